// POSIX side of the file calls, for building and testing off Windows. Names
// are UTF-16 inside the program and UTF-8 on the file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/native_file.h"

namespace native_file
{

namespace
{

constexpr char16_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80)
    {
        out += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// A lone surrogate has no UTF-8 form and becomes U+FFFD.
std::string ToUtf8(const CString& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        {
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        }
        else if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
        {
            AppendUtf8(out, kReplacementCharacter);
        }
        else
        {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

void AppendUtf16(CString& out, char32_t codePoint)
{
    if (codePoint < 0x10000)
    {
        out += static_cast<char16_t>(codePoint);
    }
    else
    {
        codePoint -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
}

// The length of the UTF-8 sequence that lead begins; 0 if lead cannot begin one.
size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Bytes that are not well-formed UTF-8 become U+FFFD each.
CString FromUtf8(const std::string& text)
{
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    CString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = Utf8SequenceLength(lead);
        char32_t codePoint = lead & kLeadBits[length];
        bool wellFormed = length != 0 && i + length <= text.size();
        for (size_t k = 1; wellFormed && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        AppendUtf16(out, wellFormed && codePoint <= 0x10FFFF ? codePoint : kReplacementCharacter);
        i += wellFormed ? length : 1;
    }
    return out;
}

bool Fail(int error)
{
    errno = error;
    return false;
}

// Calls transfer(offset, remaining) until count bytes have moved or it moves
// none (the end of the file, or a device that takes no more); an interrupted
// call is made again.
template <typename Transfer>
bool TransferAll(uint32_t count, uint32_t& transferred, Transfer transfer)
{
    transferred = 0;
    while (transferred < count)
    {
        const ssize_t moved = transfer(transferred, count - transferred);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0)
            return false;
        if (moved == 0)
            break;
        transferred += static_cast<uint32_t>(moved);
    }
    return true;
}

} // namespace

const Handle kNoHandle = -1;

long LastOsError()
{
    return errno;
}

bool Open(const CString& name, bool forWriting, bool create, Handle& handle)
{
    int flags = (forWriting ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
    if (create)
        flags |= O_CREAT | O_TRUNC;
    const int fd = ::open(ToUtf8(name).c_str(), flags, 0666);
    if (fd < 0)
        return false;
    // Windows refuses to open a folder as a file; so do we, with the same meaning.
    struct stat status
    {
    };
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
    {
        ::close(fd);
        return Fail(EISDIR);
    }
    handle = fd;
    return true;
}

bool Read(Handle handle, void* buffer, uint32_t count, uint32_t& bytesRead)
{
    return TransferAll(count, bytesRead,
                       [&](uint32_t offset, uint32_t remaining)
                       { return ::read(handle, static_cast<char*>(buffer) + offset, remaining); });
}

bool Write(Handle handle, const void* buffer, uint32_t count, uint32_t& bytesWritten)
{
    return TransferAll(count, bytesWritten,
                       [&](uint32_t offset, uint32_t remaining)
                       { return ::write(handle, static_cast<const char*>(buffer) + offset, remaining); });
}

bool Seek(Handle handle, int64_t offset, Origin origin, uint64_t& newPosition)
{
    const int whence = origin == Origin::begin ? SEEK_SET : SEEK_END;
    const off_t result = ::lseek(handle, static_cast<off_t>(offset), whence);
    if (result < 0)
        return false;
    newPosition = static_cast<uint64_t>(result);
    return true;
}

bool Length(Handle handle, uint64_t& length)
{
    struct stat status
    {
    };
    if (::fstat(handle, &status) != 0)
        return false;
    length = static_cast<uint64_t>(status.st_size);
    return true;
}

bool FlushToDisk(Handle handle)
{
    return ::fsync(handle) == 0;
}

bool Close(Handle handle)
{
    return ::close(handle) == 0;
}

CString FullPath(const CString& name)
{
    if (!name.empty() && name[0] == u'/')
        return name;
    std::string folder(4096, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr)
        return name;
    folder.resize(folder.find('\0'));
    if (folder.back() != '/')
        folder += '/';
    return FromUtf8(folder) + name;
}

bool RenameOver(const CString& fromName, const CString& toName)
{
    const std::string target = ToUtf8(toName);
    if (::rename(ToUtf8(fromName).c_str(), target.c_str()) != 0)
        return false;
    // Make the new directory entry itself durable, as a write-through move does
    // on Windows. The rename has happened either way, so a failure here changes
    // nothing for the caller.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace native_file
