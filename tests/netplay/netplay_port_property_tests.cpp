// Random files against a plain whole-file reading of the same rules: the
// block-wise reader must give the same lines, and the update the same bytes.
#include <random>

#include "netplay_settings/netplay_port.h"
#include "netplay_settings/utf16_file.h"
#include "tests/support/file_test_fixture.h"

namespace
{

bool IsBreak(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

std::vector<CString> ReferenceUnicodeLines(const CString& units)
{
    std::vector<CString> lines;
    size_t i = 0;
    while (i < units.size())
    {
        CString line;
        for (; i < units.size() && !IsBreak(units[i]); ++i)
        {
            if (units[i] != u'\0')
                line += units[i];
        }
        if (i < units.size())
            ++i;
        if (i < units.size() && IsBreak(units[i]))
            ++i;
        lines.push_back(line);
    }
    return lines;
}

std::vector<CString> ReferenceEightBitLines(const std::string& bytes)
{
    const std::string text = bytes.substr(0, bytes.find('\x1A'));
    std::vector<CString> lines;
    size_t i = 0;
    while (i < text.size())
    {
        CString line;
        while (i < text.size())
        {
            const char byte = text[i++];
            if (byte == '\n')
                break;
            if (byte == '\r' && i < text.size() && text[i] == '\n')
            {
                ++i;
                break;
            }
            line += static_cast<char16_t>(static_cast<unsigned char>(byte));
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<CString> ReferenceLines(const std::string& bytes)
{
    const bool littleEndian = bytes.compare(0, 2, "\xFF\xFE") == 0;
    const bool bigEndian = bytes.compare(0, 2, "\xFE\xFF") == 0;
    if (!littleEndian && !bigEndian)
        return ReferenceEightBitLines(bytes);
    CString units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(littleEndian ? first | second << 8 : second | first << 8);
    }
    return ReferenceUnicodeLines(units);
}

std::string ReferenceRewrite(const std::vector<CString>& lines, const CString& value)
{
    if (lines.empty())
        return "";
    CString text;
    for (const CString& line : lines)
        text += (line.compare(0, 4, u"106=") == 0 ? u"106=" + value : line) + u"\r\n";
    return MarkedUtf16(text, Encoding::littleEndian);
}

// Files whose sizes lie just around the reader's block and buffer sizes,
// dense in line breaks so that breaks land on the boundaries.
class RandomFileMaker
{
public:
    std::string Make()
    {
        const Encoding encoding = static_cast<Encoding>(Pick(3));
        // The last: the blocks a marked file is read in, its mark in the first.
        const size_t boundaries[] = {4096, 8192, 64 * 1024, CUTF16File::kBlockBytes};
        const size_t size = boundaries[Pick(std::size(boundaries))] + Pick(13) - 6;
        std::string bytes;
        if (encoding == Encoding::eightBit)
        {
            while (bytes.size() < size)
                bytes += EightBitPiece();
            return bytes.substr(0, size);
        }
        CString units;
        while (units.size() * 2 + 2 < size)
            units += UnicodePiece();
        bytes = MarkedUtf16(units, encoding).substr(0, size);
        return bytes;
    }

private:
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }

    CString UnicodePiece()
    {
        // Whole plain lines too, some beginning like the port line, so that
        // runs of lines a copy takes over unchanged occur.
        const CString pieces[] = {u"\r",
                                  u"\n",
                                  u"\r\n",
                                  u"106=",
                                  u"a",
                                  u"bcd",
                                  CString(1, u'\0'),
                                  u"\x00E9",
                                  u"\xD83D\xDE00",
                                  u"\x0A0D",
                                  u"\x0D0A",
                                  CString(40, u'w'),
                                  u"\r\n12=text\r\n",
                                  u"\r\n10=x\r\n"};
        return pieces[Pick(std::size(pieces))];
    }

    std::string EightBitPiece()
    {
        // Ctrl+Z is rare, or almost every file would end at once.
        if (Pick(2000) == 0)
            return "\x1A";
        const char* pieces[] = {
            "\r", "\n", "\r\n", "106=", "a", "bcd", "\xE9", "\xFF", "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww"};
        return pieces[Pick(std::size(pieces))];
    }

    std::mt19937 m_random{20240611};
};

using PropertyTest = ScratchFolderTest;

TEST_F(PropertyTest, ReadingAndRewritingMatchTheReference)
{
    RandomFileMaker maker;
    constexpr int kIterations = 150;
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        const std::string bytes = maker.Make();
        const std::vector<CString> expected = ReferenceLines(bytes);
        WriteBytes("lang_0.txt", bytes);

        const std::vector<CString> lines = ReadAllLines(kLangFile);
        ASSERT_EQ(lines, expected) << "iteration " << iteration;
        // Compared whole rather than printed: the files are large.
        ASSERT_TRUE(CopyWithPortSet(u"7000", true) == CopyWithPortSet(u"7000", false))
            << "iteration " << iteration;

        SetNetplayPort(u"7000");
        ASSERT_TRUE(ReadBytes("lang_0.txt") == ReferenceRewrite(expected, u"7000"))
            << "iteration " << iteration;
    }
}

} // namespace
