#include <array>

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include "netplay_settings/utf16_file.h"
#include "tests/support/file_test_fixture.h"

namespace
{

class CUTF16FileTest : public ScratchFolderTest
{
protected:
    std::vector<CString> LinesOf(const std::string& bytes)
    {
        WriteBytes("text.txt", bytes);
        return ReadAllLines(u"text.txt");
    }
};

struct UnicodeCase
{
    const char* name;
    CString text; // code units after the mark
    std::vector<CString> lines;
};

// With the mark, fills the file's first block but for one unit.
const CString kBlockOfX(CUTF16File::kBlockBytes / 2 - 2, u'x');
const CString kLongerThanTwoBlocks(CUTF16File::kBlockBytes + 904, u'y');

const UnicodeCase kUnicodeCases[] = {
    {"CR LF after each line", u"a\r\nb\r\n", {u"a", u"b"}},
    {"last line without break", u"a\nb", {u"a", u"b"}},
    {"LF LF is one break", u"a\n\nb", {u"a", u"b"}},
    {"LF CR is one break", u"a\n\rb", {u"a", u"b"}},
    {"CR CR is one break", u"a\r\rb", {u"a", u"b"}},
    {"lone CR", u"a\rb", {u"a", u"b"}},
    {"two CR LF make an empty line", u"a\r\n\r\nb", {u"a", u"", u"b"}},
    {"three LF make one empty line", u"a\n\n\nb", {u"a", u"", u"b"}},
    {"final lone LF", u"a\n", {u"a"}},
    {"break then LF", u"\n\r\n", {u"", u""}},
    {"mark only", u"", {}},
    {"NUL units dropped", CString(u"a\0b\0\r\n\0", 7), {u"ab", u""}},
    {"surrogate pair passes", u"\xD83D\xDE00=\x00E9\x20AC", {u"\xD83D\xDE00=\x00E9\x20AC"}},
    {"CR LF split by the block boundary", kBlockOfX + u"\r\nb", {kBlockOfX, u"b"}},
    {"LF LF split by the block boundary", kBlockOfX + u"\n\nb", {kBlockOfX, u"b"}},
    {"lone CR ending the block", kBlockOfX + u"\rb", {kBlockOfX, u"b"}},
    {"block ends right after a break", kBlockOfX.substr(1) + u"\r\n\r\nb", {kBlockOfX.substr(1), u"", u"b"}},
    {"line longer than two blocks", kLongerThanTwoBlocks + u"\r\nz", {kLongerThanTwoBlocks, u"z"}},
};

TEST_F(CUTF16FileTest, ReadsLinesOfBothByteOrders)
{
    for (const UnicodeCase& testCase : kUnicodeCases)
    {
        for (Encoding encoding : {Encoding::littleEndian, Encoding::bigEndian})
        {
            const std::vector<CString> lines = LinesOf(MarkedUtf16(testCase.text, encoding));
            EXPECT_EQ(lines, testCase.lines)
                << testCase.name << " / " << NameOf(encoding) << ": got " << Printable(lines);
        }
    }
}

TEST_F(CUTF16FileTest, IgnoresAnOddFinalByte)
{
    EXPECT_EQ(LinesOf(MarkedUtf16(u"a\r\nb", Encoding::littleEndian) + "c"),
              (std::vector<CString>{u"a", u"b"}));
    EXPECT_EQ(LinesOf(MarkedUtf16(u"a\r\n", Encoding::bigEndian) + "c"), (std::vector<CString>{u"a"}));
}

struct EightBitCase
{
    const char* name;
    std::string bytes;
    std::vector<CString> lines;
};

const EightBitCase kEightBitCases[] = {
    {"CR LF folds", "a\r\nb\r\n", {u"a", u"b"}},
    {"LF alone", "a\nb", {u"a", u"b"}},
    {"lone CR stays in the line", "a\rb\n", {u"a\rb"}},
    {"CR at the end stays", "a\r", {u"a\r"}},
    {"CR CR LF keeps one CR", "a\r\r\nb", {u"a\r", u"b"}},
    {"LF LF is an empty line", "a\n\nb", {u"a", u"", u"b"}},
    {"0x1A ends the text",
     "ab\x1A"
     "cd\r\nef",
     {u"ab"}},
    {"0x1A first",
     "\x1A"
     "ab",
     {}},
    {"0x1A after a break", "ab\n\x1A\n", {u"ab"}},
    {"byte E9 is U+00E9", "t\xE9t\xFF", {u"t\x00E9t\x00FF"}},
    {"empty file", "", {}},
    {"one byte", "a", {u"a"}},
    {"one mark byte", "\xFF", {u"\x00FF"}},
    {"half a mark",
     "\xFF"
     "a\n",
     {u"\x00FF"
      u"a"}},
    {"swapped half mark",
     "\xFE"
     "a\r\n",
     {u"\x00FE"
      u"a"}},
};

TEST_F(CUTF16FileTest, ReadsUnmarkedFilesAsTextModeEightBit)
{
    for (const EightBitCase& testCase : kEightBitCases)
    {
        const std::vector<CString> lines = LinesOf(testCase.bytes);
        EXPECT_EQ(lines, testCase.lines) << testCase.name << ": got " << Printable(lines);
    }
}

TEST_F(CUTF16FileTest, CountsBytePositionOfNextUnitAndSeeksBackToIt)
{
    WriteBytes("text.txt", MarkedUtf16(CString(u"a\r\nb\0c\nd", 8), Encoding::littleEndian));
    CUTF16File file(u"text.txt", CFile::modeRead);
    EXPECT_EQ(file.GetBytePos(), 2);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(file.GetBytePos(), 2 + 2 * 3);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"bc");
    EXPECT_EQ(file.GetBytePos(), 2 + 2 * 7); // the dropped NUL is counted

    EXPECT_EQ(file.SeekAndReset(2 + 2 * 3, CFile::begin), 8u);
    EXPECT_EQ(file.GetBytePos(), 8);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"bc");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"d");
    EXPECT_FALSE(file.ReadString(line));

    EXPECT_EQ(file.SeekAndReset(-4, CFile::end), 14u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u""); // the LF at offset 14 ends an empty line
}

TEST_F(CUTF16FileTest, WritesMarkOnlyAtTheStart)
{
    struct WriteCase
    {
        const char* name;
        std::vector<CString> texts;
        std::string bytes;
    };
    const WriteCase cases[] = {
        {"one text",
         {u"ab"},
         std::string("\xFF\xFE"
                     "a\0b\0",
                     6)},
        {"second text has no mark",
         {u"ab", u"ab"},
         std::string("\xFF\xFE"
                     "a\0b\0a\0b\0",
                     10)},
        {"empty text writes the mark", {u""}, "\xFF\xFE"},
        {"empty text later writes nothing",
         {u"a", u""},
         std::string("\xFF\xFE"
                     "a\0",
                     4)},
        {"units above 0xFF low byte first",
         {u"\x20AC\xD83D\xDE00"},
         std::string("\xFF\xFE\xAC\x20\x3D\xD8\x00\xDE", 8)},
        {"long text crosses chunks", {CString(700, u'z')}, "\xFF\xFE" + Utf16Le(CString(700, u'z'))},
    };
    for (const WriteCase& testCase : cases)
    {
        {
            CUTF16File file(u"out.txt", CFile::modeCreate | CFile::modeWrite);
            for (const CString& text : testCase.texts)
                file.WriteUnicodeString(text);
        }
        EXPECT_EQ(ReadBytes("out.txt"), testCase.bytes) << testCase.name;
    }
}

#ifndef _WIN32
// 2^31 units make 2^32 bytes, one more than a 32-bit count can hold. They
// come from pages never written, and /dev/null does not read them, so the
// test costs neither memory nor time.
TEST_F(CUTF16FileTest, WritesATextTooLongForA32BitByteCountWhole)
{
    constexpr size_t kUnits = size_t{1} << 31;
    void* pages = mmap(nullptr, kUnits * 2, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    {
        CUTF16File file(u"/dev/null", CFile::modeCreate | CFile::modeWrite);
        file.WriteUnicodeString(std::u16string_view(static_cast<const char16_t*>(pages), kUnits));
        EXPECT_EQ(file.GetPosition(), 2 + uint64_t{kUnits} * 2);
    }
    munmap(pages, kUnits * 2);
}
#endif

TEST_F(CUTF16FileTest, OpenedForWritingIsNeverMarked)
{
    WriteBytes("out.txt", MarkedUtf16(u"old", Encoding::bigEndian));
    CUTF16File file(u"out.txt", CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(file.GetBytePos(), 0);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(CUTF16FileTest, OpenFailureNamesTheFileAsPassed)
{
    const CFileException error = ExpectFileError([&] { CUTF16File file(u"missing.txt", CFile::modeRead); });
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.GetErrorMessage(), u"missing.txt was not found.");
}

} // namespace
