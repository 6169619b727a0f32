#include "bench_files.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "netplay_settings/line_breaks.h"
#include "netplay_settings/netplay_port.h"
#include "netplay_settings/utf16_file.h"
#include "tests/support/netplay_files.h"

const CString kBenchPort = u"7500";

namespace
{

// What the files are made with: the first update has a port to change.
const CString kFilePort = u"7000";

CString Ascii(const std::string& text)
{
    return CString(text.begin(), text.end());
}

std::filesystem::path BenchBase()
{
    const char* base = std::getenv("SKIRMLET_BENCH_DIR");
    return base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
}

} // namespace

CBenchFolder::CBenchFolder() : CScratchFolder("skirmlet-bench-", BenchBase()) {}

std::vector<CString> TypicalLines()
{
    std::vector<CString> lines;
    for (int key = 1; key <= 300; ++key)
    {
        lines.push_back(key == kPortKey
                            ? kPortKeyPrefix + kFilePort
                            : Ascii(std::to_string(key) + "=Message text of setting " + std::to_string(key)));
    }
    return lines;
}

std::vector<CString> ShortLinesOf10MiB()
{
    constexpr size_t kTargetBytes = 10 * 1024 * 1024;
    std::vector<CString> lines = {kPortKeyPrefix + kFilePort};
    size_t bytes = 2;
    for (int key = 0; bytes < kTargetBytes; ++key)
    {
        lines.push_back(key % 1000 == kPortKey ? kPortKeyPrefix + kFilePort
                                               : Ascii(std::to_string(key % 1000) + "=x"));
        bytes += (lines.back().size() + 2) * 2;
    }
    return lines;
}

void WriteLangFile(const std::vector<CString>& lines)
{
    CUTF16File file(kLangFile, CFile::modeCreate | CFile::modeWrite);
    for (const CString& line : lines)
    {
        file.WriteUnicodeString(line);
        file.WriteUnicodeString(kLineBreak);
    }
}

void CopyAndFlush(const CString& from, const CString& to)
{
    // Reused, so that no round pays for fresh pages.
    static std::vector<char> buffer(256 * 1024);
    CFile source(from, CFile::modeRead);
    CFile copy(to, CFile::modeCreate | CFile::modeWrite);
    while (const uint32_t count = source.Read(buffer.data(), static_cast<uint32_t>(buffer.size())))
        copy.Write(buffer.data(), count);
    copy.Flush();
}

void DurableCopy(const CString& from, const CString& through)
{
    CopyAndFlush(from, through);
    CFile::RenameOver(through, from);
}

namespace
{

template <typename Action>
double MillisecondsOf(Action action)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

void CRoundTimes::TimeOneRound()
{
    // What one kind of work leaves behind (pages to free, a journal to
    // commit) falls on the next, so each kind goes first in turn.
    const size_t first = m_update.size() % 3;
    for (size_t step = 0; step < 3; ++step)
    {
        switch ((first + step) % 3)
        {
        case 0:
            m_update.push_back(MillisecondsOf([] { SetNetplayPort(kBenchPort); }));
            break;
        case 1:
            m_copy.push_back(MillisecondsOf([] { CopyAndFlush(kLangFile, u"copy.txt"); }));
            break;
        case 2:
            m_durable.push_back(MillisecondsOf([] { DurableCopy(kLangFile, u"durable.txt"); }));
            break;
        }
    }
}

void ExpectThePortWritten()
{
    const CString written = kPortKeyPrefix + kBenchPort;
    size_t portLines = 0;
    for (const CString& line : ReadAllLines(kLangFile))
    {
        if (!IsPortLine(line))
            continue;
        if (line != written)
            throw std::runtime_error("the timed update left the port line \"" + Printable(line) +
                                     "\" in lang_0.txt, where it should have written \"" +
                                     Printable(written) + "\"");
        ++portLines;
    }
    if (portLines == 0)
        throw std::runtime_error("lang_0.txt has no port line left to check");
}

double Quickest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

double Median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double MedianRatio(const std::vector<double>& update, const std::vector<double>& floor)
{
    std::vector<double> ratios(update.size());
    std::transform(update.begin(), update.end(), floor.begin(), ratios.begin(), std::divides<>());
    return Median(ratios);
}
