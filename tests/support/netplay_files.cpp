#include "tests/support/netplay_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "netplay_settings/netplay_port.h"
#include "netplay_settings/utf16_file.h"

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& name, const std::string& bytes)
{
    // A fixture that was not written would make every check after it wrong.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write the fixture " + name);
}

bool Exists(const std::string& name)
{
    return fs::exists(fs::symlink_status(name));
}

const char* NameOf(Encoding encoding)
{
    switch (encoding)
    {
    case Encoding::littleEndian:
        return "UTF-16LE";
    case Encoding::bigEndian:
        return "UTF-16BE";
    case Encoding::eightBit:
        return "8-bit";
    }
    return "?";
}

std::string MarkedUtf16(const CString& text, Encoding encoding)
{
    const bool bigEndian = encoding == Encoding::bigEndian;
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text)
    {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string Utf16Le(const CString& text)
{
    return MarkedUtf16(text, Encoding::littleEndian).substr(2);
}

CString Widened(const std::string& text)
{
    CString wide;
    for (char byte : text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return wide;
}

std::vector<CString> ReadAllLines(const CString& name)
{
    CUTF16File file(name, CFile::modeRead);
    std::vector<CString> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(line);
    return lines;
}

bool IsPortLine(const CString& line)
{
    return line.rfind(kPortKeyPrefix, 0) == 0;
}

std::pair<std::string, int32_t> CopyWithPortSet(const CString& value, bool inRuns)
{
    const CString prefix = kPortKeyPrefix;
    int32_t bytePos = 0;
    {
        CUTF16File source(kLangFile, CFile::modeRead);
        CUTF16File copy(u"copy.txt", CFile::modeCreate | CFile::modeWrite);
        if (inRuns)
            source.CopyLines(copy, prefix, prefix + value);
        else
            source.CopyLinesOneByOne(copy, prefix, prefix + value);
        bytePos = source.GetBytePos();
    }
    return {ReadBytes("copy.txt"), bytePos};
}

std::string Printable(const CString& text)
{
    std::ostringstream out;
    for (char16_t unit : text)
    {
        if (unit >= 0x20 && unit < 0x7F)
            out << static_cast<char>(unit);
        else
            out << "\\u" << std::hex << static_cast<int>(unit) << std::dec;
    }
    return out.str();
}

std::string Printable(const std::vector<CString>& lines)
{
    std::string out = "[";
    for (const CString& line : lines)
        out += " \"" + Printable(line) + "\"";
    return out + " ]";
}
