// Any bytes as the netplay tool's file: read line by line with CUTF16File,
// then rewritten by SetNetplayPort. The rewritten file must read back as the
// same lines with the port set, and the copy made in runs of lines must be
// byte for byte the copy made one line at a time. Runs in a private folder
// under TMPDIR (scripts/fuzz.sh points it at a RAM disk: every update
// flushes its copy to disk). The build reads in tiny blocks, so that inputs
// cross many of them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "netplay_settings/netplay_port.h"
#include "tests/support/netplay_files.h"
#include "tests/support/scratch_folder.h"

namespace
{

const CString kValue = u"7000";
const CString kKeyPrefix = kPortKeyPrefix;

// Made at the first input, removed when the fuzzer exits.
void EnterScratchFolder()
{
    static const CScratchFolder folder("skirmlet-fuzz-");
}

// A CR kept inside an 8-bit line becomes a line break once the line is
// written as UTF-16, so such files cannot read back line for line.
bool ReadsBackLineForLine(const std::vector<CString>& lines)
{
    for (const CString& line : lines)
    {
        if (line.find(u'\r') != CString::npos)
            return false;
    }
    return true;
}

// What reading the rewritten file gives for a line: the port set, and the NUL
// bytes an 8-bit line may hold dropped as NUL code units are.
CString AsReadBack(CString line)
{
    if (IsPortLine(line))
        line = kKeyPrefix + kValue;
    line.erase(std::remove(line.begin(), line.end(), u'\0'), line.end());
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterScratchFolder();
    WriteBytes("lang_0.txt", std::string(reinterpret_cast<const char*>(data), size));
    std::vector<CString> expected = ReadAllLines(kLangFile);
    for (CString& line : expected)
        line = AsReadBack(line);

    if (CopyWithPortSet(kValue, true) != CopyWithPortSet(kValue, false))
    {
        std::fprintf(stderr, "the copy in runs of lines differs from the copy line by line\n");
        abort();
    }

    SetNetplayPort(kValue);

    if (ReadsBackLineForLine(expected) && ReadAllLines(kLangFile) != expected)
    {
        std::fprintf(stderr, "rewritten file does not read back as the same lines\n");
        abort();
    }
    return 0;
}
