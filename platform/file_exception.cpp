/*
 * Turns a cause code or an operating system error number into the raised exception and its message
 * for the user. kCauseMessages is indexed by cause code, so its order must follow the Cause enum.
 * kOsErrorCauses maps system numbers to causes, with one table for Windows error codes and one for
 * errno values, chosen when compiling. ThrowOsError finds the cause through OsErrorToCause and
 * raises; GetErrorMessage later puts the file name into that cause's message.
 */
#include "platform/file_exception.h"

#include <array>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace
{

// Fifteen entries, none at index 0 through endOfFile at index 14; a new cause needs its message at
// the same index, and the array size must grow with it.
const std::array<const char16_t*, 15> kCauseMessages = {
    u"No error occurred.",
    u"An unknown error occurred while accessing %1.",
    u"%1 was not found.",
    u"%1 contains an invalid path.",
    u"%1 could not be opened because there are too many open files.",
    u"Access to %1 was denied.",
    u"An invalid file handle was associated with %1.",
    u"%1 could not be removed because it is the current directory.",
    u"%1 could not be created because the directory is full.",
    u"Seek failed on %1",
    u"A hardware I/O error was reported while accessing %1.",
    u"A sharing violation occurred while accessing %1.",
    u"A locking violation occurred while accessing %1.",
    u"Disk full while accessing %1.",
    u"An attempt was made to access %1 past its end.",
};

// One system error number and the Cause it stands for; several numbers may share a cause.
struct OsErrorCause
{
    long osError;
    int cause;
};

#ifdef _WIN32
// Searched from the top, so if a number were listed twice, its first entry would decide the cause.
const OsErrorCause kOsErrorCauses[] = {
    {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
    {ERROR_PATH_NOT_FOUND, CFileException::badPath},
    {ERROR_INVALID_NAME, CFileException::badPath},
    {ERROR_BAD_PATHNAME, CFileException::badPath},
    {ERROR_INVALID_DRIVE, CFileException::badPath},
    {ERROR_BAD_NETPATH, CFileException::badPath},
    {ERROR_BAD_NET_NAME, CFileException::badPath},
    {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
    {ERROR_DIRECTORY, CFileException::badPath},
    {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
    {ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {ERROR_WRITE_PROTECT, CFileException::accessDenied},
    {ERROR_NETWORK_ACCESS_DENIED, CFileException::accessDenied},
    {ERROR_INVALID_HANDLE, CFileException::invalidFile},
    {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
    {ERROR_CANNOT_MAKE, CFileException::directoryFull},
    {ERROR_SEEK, CFileException::badSeek},
    {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
    {ERROR_SEEK_ON_DEVICE, CFileException::badSeek},
    {ERROR_CRC, CFileException::hardIO},
    {ERROR_SECTOR_NOT_FOUND, CFileException::hardIO},
    {ERROR_WRITE_FAULT, CFileException::hardIO},
    {ERROR_READ_FAULT, CFileException::hardIO},
    {ERROR_GEN_FAILURE, CFileException::hardIO},
    {ERROR_IO_DEVICE, CFileException::hardIO},
    {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
    {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
    {ERROR_DISK_FULL, CFileException::diskFull},
    {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
    {ERROR_HANDLE_EOF, CFileException::endOfFile},
};
#else
// POSIX has fewer, coarser numbers; each is placed with the cause nearest in meaning.
const OsErrorCause kOsErrorCauses[] = {
    {ENOENT, CFileException::fileNotFound},      {ENOTDIR, CFileException::badPath},
    {ENAMETOOLONG, CFileException::badPath},     {ELOOP, CFileException::badPath},
    {EMFILE, CFileException::tooManyOpenFiles},  {ENFILE, CFileException::tooManyOpenFiles},
    {EACCES, CFileException::accessDenied},      {EPERM, CFileException::accessDenied},
    {EISDIR, CFileException::accessDenied},      {EROFS, CFileException::accessDenied},
    {EBADF, CFileException::invalidFile},        {EMLINK, CFileException::directoryFull},
    {ESPIPE, CFileException::badSeek},           {EIO, CFileException::hardIO},
    {ETXTBSY, CFileException::sharingViolation}, {ENOLCK, CFileException::lockViolation},
    {EDEADLK, CFileException::lockViolation},    {ENOSPC, CFileException::diskFull},
    {EDQUOT, CFileException::diskFull},          {EFBIG, CFileException::diskFull},
};
#endif

} // namespace

CFileException::CFileException(int cause, long lOsError, const CString& strFileName)
    : m_cause(cause),
      m_lOsError(lOsError),
      m_strFileName(strFileName)
{
}

CString CFileException::GetErrorMessage() const
{
    // A cause below 0 or above 14 would index past the table, so it falls back to the generic
    // message. For example, cause 20 gives "An unknown error occurred while accessing %1." with
    // the name filled in.
    const bool known = m_cause >= 0 && static_cast<size_t>(m_cause) < kCauseMessages.size();
    return ReplaceAll(kCauseMessages[known ? m_cause : genericException], u"%1", m_strFileName);
}

int CFileException::OsErrorToCause(long lOsError)
{
    // A linear scan is enough for a table of a few dozen entries.
    for (const OsErrorCause& entry : kOsErrorCauses)
    {
        if (entry.osError == lOsError)
            return entry.cause;
    }
    return genericException;
}

void CFileException::ThrowOsError(long lOsError, const CString& strFileName)
{
    // The exception keeps the raw number next to the cause, so callers can still tell apart
    // numbers that share a cause. For example, ENOTDIR and ELOOP both give badPath.
    throw CFileException(OsErrorToCause(lOsError), lOsError, strFileName);
}
