// Win32 side of the file calls.
#include <windows.h>

#include "platform/native_file.h"

namespace native_file
{

namespace
{

// Calls transfer(offset, remaining, moved) until count bytes have moved or
// it moves none (the end of the file, or a device that takes no more).
template <typename Transfer>
bool TransferAll(uint32_t count, uint32_t& transferred, Transfer transfer)
{
    transferred = 0;
    while (transferred < count)
    {
        DWORD moved = 0;
        if (!transfer(transferred, count - transferred, moved))
            return false;
        if (moved == 0)
            break;
        transferred += moved;
    }
    return true;
}

} // namespace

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
    // A read at the end of the file may fail with ERROR_HANDLE_EOF: that is
    // the end, not an error.
    return TransferAll(count, bytesRead,
                       [&](uint32_t offset, uint32_t remaining, DWORD& moved)
                       {
                           return ReadFile(handle, static_cast<char*>(buffer) + offset, remaining, &moved,
                                           nullptr) ||
                                  GetLastError() == ERROR_HANDLE_EOF;
                       });
}

bool Write(Handle handle, const void* buffer, uint32_t count, uint32_t& bytesWritten)
{
    return TransferAll(count, bytesWritten,
                       [&](uint32_t offset, uint32_t remaining, DWORD& moved)
                       {
                           return WriteFile(handle, static_cast<const char*>(buffer) + offset, remaining,
                                            &moved, nullptr) != FALSE;
                       });
}

bool Seek(Handle handle, int64_t offset, Origin origin, uint64_t& newPosition)
{
    const DWORD method = origin == Origin::begin ? FILE_BEGIN : FILE_END;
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
