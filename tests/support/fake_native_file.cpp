#include "tests/support/fake_native_file.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/native_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace fake_native_file
{

namespace
{

struct CStoredFile
{
    std::string bytes;
    bool onDisk = true;
};

struct COpenFile
{
    CString name;
    bool forWriting = false;
    uint64_t position = 0;
};

#ifdef _WIN32
// Handles are pointers on Windows: each open file's record serves as its handle.
native_file::Handle NewHandle(COpenFile* file)
{
    return file;
}
#else
int g_lastHandle = 2;
native_file::Handle NewHandle(COpenFile*)
{
    return ++g_lastHandle;
}
#endif

std::map<CString, CStoredFile> g_files;
std::map<native_file::Handle, std::unique_ptr<COpenFile>> g_open;
std::map<Call, int> g_callsUntilFault; // counts down to the failing call
long g_lastError = 0;

// Counts the call; true when it is the one armed to fail, with its error set.
bool FaultFor(Call call)
{
    auto armed = g_callsUntilFault.find(call);
    if (armed == g_callsUntilFault.end() || --armed->second > 0)
        return false;
    g_callsUntilFault.erase(armed);
    g_lastError = ErrorOf(call);
    return true;
}

bool Fail(long error)
{
    g_lastError = error;
    return false;
}

COpenFile* Find(native_file::Handle handle)
{
    auto open = g_open.find(handle);
    return open == g_open.end() ? nullptr : open->second.get();
}

// The system errors the fake reports, as each system numbers them.
#ifdef _WIN32
constexpr long kNotFound = ERROR_FILE_NOT_FOUND;
constexpr long kBadHandle = ERROR_INVALID_HANDLE;
constexpr long kBadSeek = ERROR_NEGATIVE_SEEK;
constexpr long kAccessDenied = ERROR_ACCESS_DENIED;
constexpr long kDiskFull = ERROR_DISK_FULL;
constexpr long kReadFault = ERROR_READ_FAULT;
constexpr long kDeviceError = ERROR_IO_DEVICE;
#else
constexpr long kNotFound = ENOENT;
constexpr long kBadHandle = EBADF;
constexpr long kBadSeek = EINVAL;
constexpr long kAccessDenied = EACCES;
constexpr long kDiskFull = ENOSPC;
constexpr long kReadFault = EIO;
constexpr long kDeviceError = EIO;
#endif

} // namespace

#ifdef _WIN32
const CString kFolder = u"C:\\game\\";
#else
const CString kFolder = u"/game/";
#endif

void Reset()
{
    g_files.clear();
    g_open.clear();
    g_callsUntilFault.clear();
    g_lastError = 0;
}

void PutFile(const CString& name, const std::string& bytes)
{
    g_files[name] = CStoredFile{bytes, true};
}

bool HasFile(const CString& name)
{
    return g_files.count(name) != 0;
}

std::string BytesOf(const CString& name)
{
    return HasFile(name) ? g_files[name].bytes : std::string();
}

bool IsOnDisk(const CString& name)
{
    return HasFile(name) && g_files[name].onDisk;
}

int OpenHandleCount()
{
    return static_cast<int>(g_open.size());
}

void FailCall(Call call, int n)
{
    g_callsUntilFault[call] = n;
}

long ErrorOf(Call call)
{
    switch (call)
    {
    case Call::open:
    case Call::rename:
        return kAccessDenied;
    case Call::write:
        return kDiskFull;
    case Call::seek:
        return kBadSeek;
    case Call::read:
    case Call::partialRead:
        return kReadFault;
    case Call::shortWrite:
        return 0;
    default:
        return kDeviceError;
    }
}

} // namespace fake_native_file

namespace native_file
{

using namespace fake_native_file;

#ifdef _WIN32
const Handle kNoHandle = INVALID_HANDLE_VALUE;
#else
const Handle kNoHandle = -1;
#endif

long LastOsError()
{
    return g_lastError;
}

bool Open(const CString& name, bool forWriting, bool create, Handle& handle)
{
    if (FaultFor(Call::open))
        return false;
    if (create)
        g_files[name] = CStoredFile{std::string(), false};
    else if (!HasFile(name))
        return Fail(kNotFound);
    auto file = std::make_unique<COpenFile>(COpenFile{name, forWriting, 0});
    handle = NewHandle(file.get());
    g_open[handle] = std::move(file);
    return true;
}

bool Read(Handle handle, void* buffer, uint32_t count, uint32_t& bytesRead)
{
    COpenFile* file = Find(handle);
    if (file == nullptr || file->forWriting)
        return Fail(kBadHandle);
    // Both counted first, so that every read counts towards both.
    const bool partial = FaultFor(Call::partialRead);
    if (FaultFor(Call::read))
        return false;
    // A partial read moves half, then fails: the handle has moved on regardless.
    const std::string& bytes = g_files[file->name].bytes;
    const uint64_t available = bytes.size() > file->position ? bytes.size() - file->position : 0;
    const uint32_t wanted = partial ? count / 2 : count;
    bytesRead = static_cast<uint32_t>(std::min<uint64_t>(wanted, available));
    std::copy_n(bytes.data() + file->position, bytesRead, static_cast<char*>(buffer));
    file->position += bytesRead;
    return !partial;
}

bool Write(Handle handle, const void* buffer, uint32_t count, uint32_t& bytesWritten)
{
    COpenFile* file = Find(handle);
    if (file == nullptr || !file->forWriting)
        return Fail(kBadHandle);
    bytesWritten = 0;
    // Both counted first, so that every write counts towards both.
    const bool shortWrite = FaultFor(Call::shortWrite);
    if (FaultFor(Call::write))
        return false;
    // A short write takes half and then no more, with no error to tell why.
    const uint32_t taken = shortWrite ? count / 2 : count;
    CStoredFile& stored = g_files[file->name];
    if (stored.bytes.size() < file->position + taken)
        stored.bytes.resize(file->position + taken);
    std::copy_n(static_cast<const char*>(buffer), taken,
                stored.bytes.begin() + static_cast<std::ptrdiff_t>(file->position));
    stored.onDisk = false;
    file->position += taken;
    bytesWritten = taken;
    return true;
}

bool Seek(Handle handle, int64_t offset, Origin origin, uint64_t& newPosition)
{
    COpenFile* file = Find(handle);
    if (file == nullptr)
        return Fail(kBadHandle);
    if (FaultFor(Call::seek))
        return false;
    const int64_t base = origin == Origin::begin ? 0 : static_cast<int64_t>(g_files[file->name].bytes.size());
    if (base + offset < 0)
        return Fail(kBadSeek);
    file->position = static_cast<uint64_t>(base + offset);
    newPosition = file->position;
    return true;
}

bool Length(Handle handle, uint64_t& length)
{
    COpenFile* file = Find(handle);
    if (file == nullptr)
        return Fail(kBadHandle);
    if (FaultFor(Call::length))
        return false;
    length = g_files[file->name].bytes.size();
    return true;
}

bool FlushToDisk(Handle handle)
{
    COpenFile* file = Find(handle);
    if (file == nullptr)
        return Fail(kBadHandle);
    if (FaultFor(Call::flush))
        return false;
    g_files[file->name].onDisk = true;
    return true;
}

bool Close(Handle handle)
{
    // As on both systems, the handle is gone even when closing reports an error.
    if (g_open.erase(handle) == 0)
        return Fail(kBadHandle);
    return !FaultFor(Call::close);
}

CString FullPath(const CString& name)
{
    return kFolder + name;
}

bool RenameOver(const CString& fromName, const CString& toName)
{
    if (FaultFor(Call::rename))
        return false;
    if (!HasFile(fromName))
        return Fail(kNotFound);
    g_files[toName] = g_files[fromName];
    g_files.erase(fromName);
    return true;
}

} // namespace native_file
