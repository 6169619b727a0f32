/*
 * Tests SetNetplayPort on real files in a scratch folder. A table of inputs checks that the result
 * is always UTF-16LE with its mark and CR LF line ends, and that only lines starting exactly with
 * "106=" take the new value. The other tests stage failures: a missing file, folders in place of
 * either file, a copy on /dev/full, an unreadable file and an immutable folder. Each checks the
 * cause and message, and that lang_0.txt keeps its old bytes.
 */
#include "netplay_settings/netplay_port.h"

#include <array>

#include "platform/file_exception.h"
#include "tests/support/file_test_fixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace
{

using SetNetplayPortTest = ScratchFolderTest;

// Every successful rewrite has this form, whatever the input's encoding or line ends.
std::string Rewritten(const CString& text)
{
    return MarkedUtf16(text, Encoding::littleEndian);
}

struct RewriteCase
{
    const char* name;
    std::string before;
    CString value;
    std::string after;
};

// The near-miss lines keep their text, because the match is on the first four units only. An empty
// file or one holding only a mark stays empty, with no mark added. In the NUL case the length 8
// keeps the embedded NUL, so "1\0" "06=1" reads as "106=1" once the NUL is dropped.
const RewriteCase kRewriteCases[] = {
    {"port line in the middle", MarkedUtf16(u"105=x\r\n106=77\r\n107=y\r\n", Encoding::littleEndian), u"88",
     Rewritten(u"105=x\r\n106=88\r\n107=y\r\n")},
    {"no port line", MarkedUtf16(u"105=x\n107=y", Encoding::littleEndian), u"88",
     Rewritten(u"105=x\r\n107=y\r\n")},
    {"every port line", MarkedUtf16(u"106=1\r\na\r\n106=2\r\n106=", Encoding::littleEndian), u"88",
     Rewritten(u"106=88\r\na\r\n106=88\r\n106=88\r\n")},
    {"near-miss port lines",
     MarkedUtf16(u"1060=5\r\n 106=5\r\n106\r\nx106=5\r\n10=6", Encoding::littleEndian), u"88",
     Rewritten(u"1060=5\r\n 106=5\r\n106\r\nx106=5\r\n10=6\r\n")},
    {"8-bit in, UTF-16LE out", "105=caf\xE9\r\n106=1\r\n", u"88", Rewritten(u"105=caf\x00E9\r\n106=88\r\n")},
    {"8-bit lone CR kept in the line", "a\rb\n106=1", u"88", Rewritten(u"a\rb\r\n106=88\r\n")},
    {"big-endian in, little-endian out", MarkedUtf16(u"106=77\r\n\x20AC\r\n", Encoding::bigEndian), u"88",
     Rewritten(u"106=88\r\n\x20AC\r\n")},
    {"last line gets CR LF", MarkedUtf16(u"a\r\n106=1", Encoding::littleEndian), u"88",
     Rewritten(u"a\r\n106=88\r\n")},
    {"same value is still written", MarkedUtf16(u"106=88\n", Encoding::littleEndian), u"88",
     Rewritten(u"106=88\r\n")},
    {"value written as passed", MarkedUtf16(u"106=1\r\n", Encoding::littleEndian), u" x:1 ",
     Rewritten(u"106= x:1 \r\n")},
    {"empty value", MarkedUtf16(u"106=1\r\n", Encoding::littleEndian), u"", Rewritten(u"106=\r\n")},
    {"empty lines kept", MarkedUtf16(u"\r\n\r\n", Encoding::littleEndian), u"88", Rewritten(u"\r\n\r\n")},
    {"NUL units dropped",
     MarkedUtf16(CString(u"1\0"
                         u"06=1\r\n",
                         8),
                 Encoding::littleEndian),
     u"88", Rewritten(u"106=88\r\n")},
    {"empty file", "", u"88", ""},
    {"little-endian mark only", "\xFF\xFE", u"88", ""},
    {"big-endian mark only", "\xFE\xFF", u"88", ""},
};

TEST_F(SetNetplayPortTest, RewritesEveryLineAsLittleEndianWithCrLf)
{
    for (const RewriteCase& testCase : kRewriteCases)
    {
        WriteBytes("lang_0.txt", testCase.before);
        SetNetplayPort(testCase.value);
        EXPECT_EQ(ReadBytes("lang_0.txt"), testCase.after) << testCase.name;
        // A successful update leaves no temporary copy behind.
        EXPECT_FALSE(Exists("lang_0_temp.txt")) << testCase.name;
    }
}

// The stale copy is larger than the new content, so the result matching exactly shows the copy was
// truncated, not overwritten in place.
TEST_F(SetNetplayPortTest, ReplacesAnOldTemporaryCopy)
{
    WriteBytes("lang_0.txt", Rewritten(u"106=1\r\n"));
    WriteBytes("lang_0_temp.txt", std::string(10000, 'z'));
    SetNetplayPort(u"2");
    EXPECT_EQ(ReadBytes("lang_0.txt"), Rewritten(u"106=2\r\n"));
}

// A failed open of the source must come before the copy is created, or a stray temp file would
// remain.
TEST_F(SetNetplayPortTest, MissingFileIsNotFoundAndNothingIsCreated)
{
    const CFileException error = UpdateExpectingError();
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.GetErrorMessage(), u"lang_0.txt was not found.");
    EXPECT_FALSE(Exists("lang_0_temp.txt"));
    EXPECT_FALSE(Exists("lang_0.txt"));
}

const std::string kOriginal = MarkedUtf16(u"105=x\r\n106=77\r\n", Encoding::littleEndian);

// The copy's open fails on the folder before anything is renamed, so lang_0.txt is untouched.
TEST_F(SetNetplayPortTest, FolderInPlaceOfTheCopyIsDeniedAndFileStaysWhole)
{
    WriteBytes("lang_0.txt", kOriginal);
    std::filesystem::create_directory("lang_0_temp.txt");
    const CFileException error = UpdateExpectingError();
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(error.GetErrorMessage(), u"Access to lang_0_temp.txt was denied.");
    EXPECT_EQ(ReadBytes("lang_0.txt"), kOriginal);
}

TEST_F(SetNetplayPortTest, FolderInPlaceOfTheFileIsDenied)
{
    std::filesystem::create_directory("lang_0.txt");
    const CFileException error = UpdateExpectingError();
    EXPECT_EQ(error.GetErrorMessage(), u"Access to lang_0.txt was denied.");
    EXPECT_FALSE(Exists("lang_0_temp.txt"));
}

#ifndef _WIN32
// /dev/full accepts the open but fails every write with ENOSPC, which maps to diskFull. The
// message uses the full path of the linked name.
TEST_F(SetNetplayPortTest, FailedWriteIsDiskFullWithFullPathAndFileStaysWhole)
{
    WriteBytes("lang_0.txt", kOriginal);
    std::filesystem::create_symlink("/dev/full", "lang_0_temp.txt");
    const CFileException error = UpdateExpectingError();
    EXPECT_EQ(error.m_cause, CFileException::diskFull);
    EXPECT_EQ(error.GetErrorMessage(), u"Disk full while accessing " + FullPathOf("lang_0_temp.txt") + u".");
    EXPECT_EQ(ReadBytes("lang_0.txt"), kOriginal);
}

// Reading /proc/self/mem at offset 0 fails with an I/O error on the first read.
TEST_F(SetNetplayPortTest, FailedReadIsGenericWithFullPath)
{
    std::filesystem::create_symlink("/proc/self/mem", "lang_0.txt");
    const CFileException error = UpdateExpectingError();
    EXPECT_EQ(error.m_cause, CFileException::genericException);
    EXPECT_EQ(error.GetErrorMessage(),
              u"An unknown error occurred while accessing " + FullPathOf("lang_0.txt") + u".");
}

// An immutable folder refuses the rename while its existing files stay writable.
// Needs a file system with the flag and the right to set it; skipped otherwise.
class ImmutableFolder
{
public:
    // m_set is true only if the open, the flag read and the flag write all succeed, so the
    // destructor restores the original flags only when it changed them.
    explicit ImmutableFolder(const std::filesystem::path& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY))
    {
        m_set =
            m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) == 0 && SetFlags(m_flags | FS_IMMUTABLE_FL);
    }
    ~ImmutableFolder()
    {
        if (m_set)
            SetFlags(m_flags);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsSet() const { return m_set; }

private:
    // The ioctl takes a pointer, so the flags are passed through the local copy.
    bool SetFlags(int flags) { return ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0; }

    int m_fd;
    int m_flags = 0;
    bool m_set = false;
};

// The copy is created before the folder becomes immutable, since no new entry could be made
// afterwards. The existing copy stays writable, so only the final rename fails, and the error
// names lang_0.txt as passed.
TEST_F(SetNetplayPortTest, FailedReplaceNamesTheFileAndKeepsItWhole)
{
    WriteBytes("lang_0.txt", kOriginal);
    WriteBytes("lang_0_temp.txt", "");
    ImmutableFolder immutable(Folder());
    // A skip leaves the folder's flags as they were, because m_set is false.
    if (!immutable.IsSet())
        GTEST_SKIP() << "cannot make the folder immutable here";
    const CFileException error = UpdateExpectingError();
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(error.GetErrorMessage(), u"Access to lang_0.txt was denied.");
    EXPECT_EQ(ReadBytes("lang_0.txt"), kOriginal);
}
#endif

} // namespace
