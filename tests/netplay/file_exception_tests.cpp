/*
 * Checks CFileException and FormatMessageNumber against tables of expected values, checking each
 * row in a loop whose failure message names that row. One test builds an exception for every cause
 * with no system error and a fixed file name, then compares its message. Another maps the
 * platform's error codes to causes. A third checks what a thrown system error keeps, and the last
 * checks decimal insert filling.
 */
#include "platform/file_exception.h"
#include "platform/format_message.h"
#include "tests/support/file_test_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace
{

TEST(CFileExceptionTest, MessageOfEveryCauseNamesTheFile)
{
    // The array is indexed by the cause value itself. Its order must therefore follow the causes
    // from none through endOfFile, and a new cause needs its text at the matching position.
    const CString messages[] = {
        u"No error occurred.",
        u"An unknown error occurred while accessing lang_0.txt.",
        u"lang_0.txt was not found.",
        u"lang_0.txt contains an invalid path.",
        u"lang_0.txt could not be opened because there are too many open files.",
        u"Access to lang_0.txt was denied.",
        u"An invalid file handle was associated with lang_0.txt.",
        u"lang_0.txt could not be removed because it is the current directory.",
        u"lang_0.txt could not be created because the directory is full.",
        u"Seek failed on lang_0.txt",
        u"A hardware I/O error was reported while accessing lang_0.txt.",
        u"A sharing violation occurred while accessing lang_0.txt.",
        u"A locking violation occurred while accessing lang_0.txt.",
        u"Disk full while accessing lang_0.txt.",
        u"An attempt was made to access lang_0.txt past its end.",
    };
    for (int cause = CFileException::none; cause <= CFileException::endOfFile; ++cause)
    {
        // With kNoOsError and the same name in every row, only the cause varies from one expected
        // text to the next.
        const CFileException error(cause, CFileException::kNoOsError, u"lang_0.txt");
        EXPECT_EQ(error.GetErrorMessage(), messages[cause]) << "cause " << cause;
    }
}

TEST(CFileExceptionTest, MapsSystemErrorsByMeaning)
{
    struct Mapping
    {
        long osError;
        int cause;
    };
    // Rows are chosen per platform, with Windows error codes under _WIN32 and errno values
    // elsewhere. Several codes may share a cause, such as ERROR_PATH_NOT_FOUND and
    // ERROR_INVALID_NAME for badPath. A code with no file meaning, like ENOMEM, is expected to
    // give genericException.
    const Mapping mappings[] = {
#ifdef _WIN32
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_INVALID_NAME, CFileException::badPath},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_INVALID_HANDLE, CFileException::invalidFile},
        {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
        {ERROR_CANNOT_MAKE, CFileException::directoryFull},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_CRC, CFileException::hardIO},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
#else
        {ENOENT, CFileException::fileNotFound},      {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},     {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},      {EISDIR, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},       {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},           {EIO, CFileException::hardIO},
        {ETXTBSY, CFileException::sharingViolation}, {ENOLCK, CFileException::lockViolation},
        {ENOSPC, CFileException::diskFull},          {ENOMEM, CFileException::genericException},
#endif
    };
    for (const Mapping& mapping : mappings)
        EXPECT_EQ(CFileException::OsErrorToCause(mapping.osError), mapping.cause)
            << "system error " << mapping.osError;
}

TEST(CFileExceptionTest, ThrowOsErrorKeepsNumberAndName)
{
    // The test expects this number to give genericException as the cause, while m_lOsError keeps
    // the number unchanged.
    const CFileException error = ExpectFileError([&] { CFileException::ThrowOsError(12345678, u"x.txt"); });
    EXPECT_EQ(error.m_cause, CFileException::genericException);
    EXPECT_EQ(error.m_lOsError, 12345678);
    EXPECT_EQ(error.m_strFileName, u"x.txt");
}

TEST(FormatMessageNumberTest, FillsDecimalInserts)
{
    struct FormatCase
    {
        CString messageTemplate;
        int number;
        CString expected;
    };
    // The rows cover a positive and a negative number, an insert used twice, and a template with
    // no insert. The same expectations are checked against whichever path the platform uses.
    const FormatCase cases[] = {
        {u"%1!d!=", 106, u"106="},
        {u"%1!d!", -42, u"-42"},
        {u"<%1!d!|%1!d!>", 7, u"<7|7>"},
        {u"no insert", 1, u"no insert"},
    };
    for (const FormatCase& testCase : cases)
        EXPECT_EQ(FormatMessageNumber(testCase.messageTemplate, testCase.number), testCase.expected)
            << Printable(testCase.messageTemplate);
}

} // namespace
