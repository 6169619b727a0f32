// The operating system's file calls, one thin function each. Every function
// reports failure by returning false; LastOsError() then tells why.
// Private to the platform layer: CFile turns failures into CFileException.
#pragma once

#include <cstdint>

#include "platform/wide_string.h"

namespace native_file
{

#ifdef _WIN32
using Handle = void*;
#else
using Handle = int;
#endif

extern const Handle kNoHandle;

enum class Origin
{
    begin,
    end
};

long LastOsError();

bool Open(const CString& name, bool forWriting, bool create, Handle& handle);
// Reads until count bytes or the end of the file; bytesRead tells how many.
// A read that fails may have moved the handle past some bytes all the same.
bool Read(Handle handle, void* buffer, uint32_t count, uint32_t& bytesRead);
// Writes until all bytes are out or the system writes nothing more.
bool Write(Handle handle, const void* buffer, uint32_t count, uint32_t& bytesWritten);
bool Seek(Handle handle, int64_t offset, Origin origin, uint64_t& newPosition);
bool Length(Handle handle, uint64_t& length);
bool FlushToDisk(Handle handle);
bool Close(Handle handle);

// The absolute form of name; the name itself when it cannot be resolved.
CString FullPath(const CString& name);
// Puts fromName in place of toName in one step, replacing toName if it exists.
bool RenameOver(const CString& fromName, const CString& toName);

} // namespace native_file
