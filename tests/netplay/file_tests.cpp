/*
 * Tests CFile and CStdioFile on real files in a scratch folder. Buffered writes and seeks must
 * keep one logical position, line reads and raw reads must share one position, and a CR LF split
 * across two buffer fills must still fold into one break. A failing seek, read or open must raise
 * CFileException with its cause and the file named. Each file object is scoped, so its handle
 * closes when the scope ends.
 */
#include "platform/stdio_file.h"
#include "tests/support/file_test_fixture.h"

namespace
{

using CFileTest = ScratchFolderTest;

// The position and length count bytes still in the write buffer. Seeking back to 1 and writing "X"
// must overwrite the 'b' on disk, not append, and seeking to the end returns 3 + 300000.
TEST_F(CFileTest, BufferedWritesKeepTheLogicalPosition)
{
    const std::string big(300000, 'q'); // more than one write buffer
    {
        CFile file(u"out.bin", CFile::modeCreate | CFile::modeWrite);
        file.Write("abc", 3);
        EXPECT_EQ(file.GetPosition(), 3u);
        EXPECT_EQ(file.GetLength(), 3u);
        file.Write(big.data(), static_cast<uint32_t>(big.size()));
        EXPECT_EQ(file.GetPosition(), 3u + big.size());
        EXPECT_EQ(file.Seek(1, CFile::begin), 1u);
        file.Write("X", 1);
        EXPECT_EQ(file.Seek(0, CFile::end), 3u + big.size());
    }
    EXPECT_EQ(ReadBytes("out.bin"), "aXc" + big);
}

// The 14-byte file puts "one" at 0, "two" at 5 and "three" at 9.
TEST_F(CFileTest, LineReadingAndRawReadingShareOnePosition)
{
    WriteBytes("in.txt", "one\r\ntwo\nthree");
    CStdioFile file(u"in.txt", CFile::modeRead);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"one");
    // ReadString consumed the CR LF, so the position is 5, not 3.
    EXPECT_EQ(file.GetPosition(), 5u);

    char raw[3] = {};
    EXPECT_EQ(file.Read(raw, 3), 3u);
    EXPECT_EQ(std::string(raw, 3), "two");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u""); // the rest of the line after the raw read

    // 14 - 5 = 9, the start of "three".
    EXPECT_EQ(file.Seek(-5, CFile::end), 9u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"three");
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_EQ(file.Read(raw, 3), 0u);

    // At the end, 14 - 3 = 11, which leaves "ree".
    EXPECT_EQ(file.Seek(-3, CFile::current), 11u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"ree");
}

// Without folding across the fill, an empty line would appear between the two lines.
TEST_F(CFileTest, CarriageReturnAtTheEndOfTheReadBufferStillFolds)
{
    const std::string first(64 * 1024 - 1, 'a'); // the CR is the last byte of one buffer fill
    WriteBytes("in.txt", first + "\r\nb");
    CStdioFile file(u"in.txt", CFile::modeRead);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, Widened(first));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"b");
}

// A seek before the start fails, and the message names the full path rather than the name as
// passed.
TEST_F(CFileTest, SeekFailureNamesTheFullPath)
{
    WriteBytes("in.txt", "abc");
    CFile file(u"in.txt", CFile::modeRead);
    const CFileException error = ExpectFileError([&] { file.Seek(-10, CFile::begin); });
    EXPECT_EQ(error.m_cause, CFileException::badSeek);
    EXPECT_EQ(error.GetErrorMessage(), u"Seek failed on " + FullPathOf("in.txt"));
}

// Both a read-only open and a create-for-write open of a folder are refused with the name as
// passed.
TEST_F(CFileTest, OpeningAFolderIsDenied)
{
    std::filesystem::create_directory("folder");
    for (unsigned flags : {0u, CFile::modeCreate | CFile::modeWrite})
    {
        const CFileException error = ExpectFileError([&] { CFile file(u"folder", flags); });
        EXPECT_EQ(error.GetErrorMessage(), u"Access to folder was denied.") << "flags " << flags;
    }
}

TEST_F(CFileTest, FileIsClosedWhenItGoesOutOfScope)
{
    {
        CFile file(u"out.bin", CFile::modeCreate | CFile::modeWrite);
        file.Write("x", 1);
    }
    // Opening is exclusive, so this only succeeds once the first handle is gone.
    CFile again(u"out.bin", CFile::modeRead);
    EXPECT_EQ(again.GetLength(), 1u);
}

#ifndef _WIN32
// A generic cause comes from a read error the file calls do not map to anything more specific.
TEST_F(CFileTest, ReadFailureIsGenericWithTheFullPath)
{
    // Reading a process's own memory at address 0 fails with an I/O error.
    std::filesystem::create_symlink("/proc/self/mem", "mem.txt");
    CStdioFile file(u"mem.txt", CFile::modeRead);
    CString line;
    const CFileException error = ExpectFileError([&] { file.ReadString(line); });
    EXPECT_EQ(error.m_cause, CFileException::genericException);
    EXPECT_EQ(error.GetErrorMessage(),
              u"An unknown error occurred while accessing " + FullPathOf("mem.txt") + u".");
}
#endif

} // namespace
