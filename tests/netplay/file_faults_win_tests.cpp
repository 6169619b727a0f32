// File faults that only Windows stages: another program holding the file,
// and a read-only file.
#include <windows.h>

#include "netplay_settings/netplay_port.h"
#include "netplay_settings/utf16_file.h"
#include "platform/file.h"
#include "platform/file_exception.h"
#include "tests/support/file_test_fixture.h"

namespace
{

// A handle of "another program" on a file, closed at the end of the scope.
class HeldFile
{
public:
    HeldFile(const wchar_t* name, DWORD access, DWORD shareMode)
        : m_handle(
              CreateFileW(name, access, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool IsHeld() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

class FileFaultTest : public ScratchFolderTest
{
protected:
    void SetUp() override { WriteBytes("lang_0.txt", kOriginal); }

    const std::string kOriginal = MarkedUtf16(u"105=x\r\n106=77\r\n", Encoding::littleEndian);
};

TEST_F(FileFaultTest, FileHeldByAnotherProgramIsASharingViolation)
{
    struct HeldCase
    {
        const wchar_t* heldName;
        CString message;
    };
    const HeldCase cases[] = {
        {L"lang_0.txt", u"A sharing violation occurred while accessing lang_0.txt."},
        {L"lang_0_temp.txt", u"A sharing violation occurred while accessing lang_0_temp.txt."},
    };
    for (const HeldCase& testCase : cases)
    {
        WriteBytes("lang_0_temp.txt", "");
        CFileException error;
        {
            HeldFile held(testCase.heldName, GENERIC_READ, 0);
            ASSERT_TRUE(held.IsHeld());
            error = UpdateExpectingError();
        }
        EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        EXPECT_EQ(error.m_lOsError, ERROR_SHARING_VIOLATION);
        EXPECT_EQ(error.GetErrorMessage(), testCase.message);
        EXPECT_EQ(ReadBytes("lang_0.txt"), kOriginal);
    }
}

// While the update holds its two files, no other program may open them, even
// one that would share them with anybody: nothing can change the file being
// read, or read or write the half-written copy.
TEST_F(FileFaultTest, NoOtherProgramCanOpenTheFilesTheUpdateHolds)
{
    // The update's own opens (SetNetplayPort).
    CUTF16File langFile(kLangFile, CFile::modeRead);
    CUTF16File tempFile(kLangTempFile, CFile::modeCreate | CFile::modeWrite);
    const DWORD fullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    for (const CString& name : {CString(kLangFile), CString(kLangTempFile)})
    {
        for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}})
        {
            HeldFile other(AsWide(name), access, fullSharing);
            const DWORD error = other.IsHeld() ? DWORD{ERROR_SUCCESS} : GetLastError();
            EXPECT_EQ(error, DWORD{ERROR_SHARING_VIOLATION})
                << "another program's open of " << Printable(name) << " for access 0x" << std::hex << access
                << ", sharing everything, while the update holds it";
        }
    }
}

// A program that keeps the file open without letting it be deleted (an
// indexer, a virus scanner) does not stop our reading, but does stop the
// replace at the very end.
TEST_F(FileFaultTest, FailedReplaceNamesTheFileAndKeepsItWhole)
{
    CFileException error;
    {
        HeldFile held(L"lang_0.txt", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.IsHeld());
        error = UpdateExpectingError();
    }
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(error.GetErrorMessage(), u"Access to lang_0.txt was denied.");
    EXPECT_EQ(ReadBytes("lang_0.txt"), kOriginal);
    EXPECT_EQ(ReadBytes("lang_0_temp.txt"), MarkedUtf16(u"105=x\r\n106=88\r\n", Encoding::littleEndian));
}

// Windows refuses to replace or truncate a read-only file. Wine, run as root
// as the tests are, does neither, so the check is only that the file holds
// its old content or the whole new one, and that a refusal names the file.
TEST_F(FileFaultTest, ReadOnlyFilesLeaveTheFileOldOrNewButWhole)
{
    const std::string updated = MarkedUtf16(u"105=x\r\n106=88\r\n", Encoding::littleEndian);
    struct ReadOnlyCase
    {
        const wchar_t* readOnlyName;
        CString message;
    };
    const ReadOnlyCase cases[] = {
        {L"lang_0.txt", u"Access to lang_0.txt was denied."},
        {L"lang_0_temp.txt", u"Access to lang_0_temp.txt was denied."},
    };
    for (const ReadOnlyCase& testCase : cases)
    {
        WriteBytes("lang_0.txt", kOriginal);
        WriteBytes("lang_0_temp.txt", "");
        SetFileAttributesW(testCase.readOnlyName, FILE_ATTRIBUTE_READONLY);
        bool replaced = true;
        try
        {
            SetNetplayPort(u"88");
        }
        catch (const CFileException& error)
        {
            replaced = false;
            EXPECT_EQ(error.GetErrorMessage(), testCase.message);
        }
        SetFileAttributesW(L"lang_0.txt", FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesW(L"lang_0_temp.txt", FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadBytes("lang_0.txt"), replaced ? updated : kOriginal);
    }
}

TEST_F(FileFaultTest, MissingFolderIsABadPath)
{
    const CFileException error =
        ExpectFileError([&] { CFile file(u"no_such_folder\\lang_0.txt", CFile::modeRead); });
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    EXPECT_EQ(error.GetErrorMessage(), u"no_such_folder\\lang_0.txt contains an invalid path.");
}

} // namespace
