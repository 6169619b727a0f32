// Win32 side of the file calls.
#include <windows.h>

#include "platform/native_file.h"

namespace native_file
{

const Handle kNoHandle = INVALID_HANDLE_VALUE;

long LastOsError()
{
    return static_cast<long>(GetLastError());
}

bool Open(const CString& name, bool forWriting, bool create, Handle& handle)
{
    const DWORD access = forWriting ? GENERIC_WRITE : GENERIC_READ;
    const DWORD disposition = create ? CREATE_ALWAYS : OPEN_EXISTING;
    // Share mode 0: while we hold the file nobody else may open it, and we
    // cannot open a file somebody else holds.
    const DWORD noSharing = 0;
    handle =
        CreateFileW(AsWide(name), access, noSharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle != INVALID_HANDLE_VALUE;
}

bool Read(Handle handle, void* buffer, uint32_t count, uint32_t& bytesRead)
{
    bytesRead = 0;
    while (bytesRead < count)
    {
        DWORD got = 0;
        if (!ReadFile(handle, static_cast<char*>(buffer) + bytesRead, count - bytesRead, &got, nullptr))
            return GetLastError() == ERROR_HANDLE_EOF;
        if (got == 0)
            break;
        bytesRead += got;
    }
    return true;
}

bool Write(Handle handle, const void* buffer, uint32_t count, uint32_t& bytesWritten)
{
    bytesWritten = 0;
    while (bytesWritten < count)
    {
        DWORD put = 0;
        if (!WriteFile(handle, static_cast<const char*>(buffer) + bytesWritten, count - bytesWritten, &put,
                       nullptr))
            return false;
        if (put == 0)
            break;
        bytesWritten += put;
    }
    return true;
}

bool Seek(Handle handle, int64_t offset, Origin origin, uint64_t& newPosition)
{
    const DWORD method = origin == Origin::begin     ? FILE_BEGIN
                         : origin == Origin::current ? FILE_CURRENT
                                                     : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER result;
    if (!SetFilePointerEx(handle, distance, &result, method))
        return false;
    newPosition = static_cast<uint64_t>(result.QuadPart);
    return true;
}

bool Length(Handle handle, uint64_t& length)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size))
        return false;
    length = static_cast<uint64_t>(size.QuadPart);
    return true;
}

bool FlushToDisk(Handle handle)
{
    return FlushFileBuffers(handle) != FALSE;
}

bool Close(Handle handle)
{
    return CloseHandle(handle) != FALSE;
}

CString FullPath(const CString& name)
{
    const DWORD size = GetFullPathNameW(AsWide(name), 0, nullptr, nullptr);
    if (size == 0)
        return name;
    CString path(size, u'\0');
    const DWORD length = GetFullPathNameW(AsWide(name), size, AsWideBuffer(path), nullptr);
    if (length == 0 || length >= size)
        return name;
    path.resize(length);
    return path;
}

bool RenameOver(const CString& fromName, const CString& toName)
{
    return MoveFileExW(AsWide(fromName), AsWide(toName),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

} // namespace native_file
