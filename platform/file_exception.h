// The error raised for every failure of a file operation: what went wrong
// (a cause code), the operating system's own error number and the file's name.
#pragma once

#include "platform/wide_string.h"

class CFileException
{
public:
    // The codes keep their historical values: the message table is indexed by them.
    enum Cause
    {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    // Marks "no operating system error number".
    static constexpr long kNoOsError = -1;

    explicit CFileException(int cause = none, long lOsError = kNoOsError,
                            const CString& strFileName = CString());

    // The text shown to the user: the message for the cause with %1 replaced
    // by the file name.
    CString GetErrorMessage() const;

    // Cause for an operating system error number (Win32 error code on
    // Windows, errno elsewhere); unknown numbers give genericException.
    static int OsErrorToCause(long lOsError);

    // Raises the exception for the system error with the cause it maps to.
    [[noreturn]] static void ThrowOsError(long lOsError, const CString& strFileName);

    int m_cause;
    long m_lOsError;
    CString m_strFileName;
};
