#include "platform/file.h"

#include <algorithm>
#include <cstring>

namespace
{

// Large enough that a system call is rare, small enough to stay in cache.
constexpr size_t kReadBufferSize = 64 * 1024;
// Larger: a file system takes a few large writes at less cost per byte than
// many smaller ones.
constexpr size_t kWriteBufferSize = 256 * 1024;
constexpr size_t kFirstWriteBufferSize = 16 * 1024;

} // namespace

CFile::CFile(const CString& fileName, unsigned openFlags)
{
    // Resolved first: once the handle is ours, nothing in here may throw.
    m_strFilePath = native_file::FullPath(fileName);
    if (!native_file::Open(fileName, (openFlags & modeWrite) != 0, (openFlags & modeCreate) != 0, m_hFile))
        CFileException::ThrowOsError(native_file::LastOsError(), fileName);
}

CFile::~CFile()
{
    try
    {
        Close();
    }
    catch (const CFileException&)
    {
        // Nobody is left to tell; Close has released the handle regardless.
    }
}

uint32_t CFile::Read(void* buffer, uint32_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    const uint32_t buffered = TakeFromReadBuffer(out, count);
    if (buffered == count)
        return count;
    // What the read-ahead of line reading cannot give goes straight into the
    // caller's memory: through the buffer it would cost a copy.
    try
    {
        return buffered + ReadDirect(out + buffered, count - buffered);
    }
    catch (const CFileException&)
    {
        // A failed read takes nothing: the buffered bytes are read again next time.
        m_nReadHead -= buffered;
        m_nPosition -= buffered;
        throw;
    }
}

void CFile::Write(const void* buffer, uint32_t count)
{
    if (count == 0)
        return;
    if (count > kWriteBufferSize - m_nWriteUsed)
        WriteOutBuffer();
    if (count >= kWriteBufferSize)
    {
        WriteDirect(static_cast<const uint8_t*>(buffer), count);
    }
    else
    {
        ReserveWriteBuffer(m_nWriteUsed + count);
        std::memcpy(m_writeBuffer.get() + m_nWriteUsed, buffer, count);
        m_nWriteUsed += count;
    }
    m_nPosition += count;
}

uint64_t CFile::Seek(int64_t offset, SeekPosition origin)
{
    WriteOutBuffer();
    // The system's own position may be ahead of ours by what was read ahead,
    // so a move relative to the current position is made from the start.
    native_file::Origin nativeOrigin = native_file::Origin::begin;
    int64_t nativeOffset = offset;
    if (origin == current)
        nativeOffset = static_cast<int64_t>(m_nPosition) + offset;
    else if (origin == end)
        nativeOrigin = native_file::Origin::end;

    uint64_t newPosition = 0;
    if (!native_file::Seek(m_hFile, nativeOffset, nativeOrigin, newPosition))
        Throw(CFileException::badSeek, native_file::LastOsError());
    m_readBuffer.clear();
    m_nReadHead = 0;
    m_nPosition = newPosition;
    return newPosition;
}

uint64_t CFile::GetLength()
{
    WriteOutBuffer();
    uint64_t length = 0;
    if (!native_file::Length(m_hFile, length))
        ThrowOsError(native_file::LastOsError());
    return length;
}

void CFile::Flush()
{
    WriteOutBuffer();
    if (!native_file::FlushToDisk(m_hFile))
        ThrowOsError(native_file::LastOsError());
}

void CFile::Close()
{
    if (!IsOpen())
        return;
    try
    {
        WriteOutBuffer();
    }
    catch (const CFileException&)
    {
        long ignored = 0;
        ReleaseHandle(ignored);
        throw;
    }
    long closeError = 0;
    if (!ReleaseHandle(closeError))
        ThrowOsError(closeError);
}

void CFile::RenameOver(const CString& fromName, const CString& toName)
{
    if (!native_file::RenameOver(fromName, toName))
        CFileException::ThrowOsError(native_file::LastOsError(), toName);
}

bool CFile::ReleaseHandle(long& closeError)
{
    const bool closed = native_file::Close(m_hFile);
    closeError = native_file::LastOsError();
    m_hFile = native_file::kNoHandle;
    m_readBuffer.clear();
    m_nReadHead = 0;
    m_nWriteUsed = 0;
    m_nPosition = 0;
    return closed;
}

uint32_t CFile::TakeFromReadBuffer(uint8_t* buffer, uint32_t count)
{
    const size_t chunk = std::min<size_t>(count, m_readBuffer.size() - m_nReadHead);
    if (chunk == 0)
        return 0;
    std::memcpy(buffer, m_readBuffer.data() + m_nReadHead, chunk);
    m_nReadHead += chunk;
    m_nPosition += chunk;
    return static_cast<uint32_t>(chunk);
}

bool CFile::FillReadBuffer()
{
    m_readBuffer.resize(kReadBufferSize);
    m_nReadHead = 0;
    uint32_t bytesRead = 0;
    const bool ok = native_file::Read(m_hFile, m_readBuffer.data(), kReadBufferSize, bytesRead);
    m_readBuffer.resize(ok ? bytesRead : 0);
    if (!ok)
        ThrowReadError();
    return bytesRead > 0;
}

uint32_t CFile::ReadDirect(uint8_t* buffer, uint32_t count)
{
    uint32_t bytesRead = 0;
    if (!native_file::Read(m_hFile, buffer, count, bytesRead))
        ThrowReadError();
    m_nPosition += bytesRead;
    return bytesRead;
}

void CFile::WriteDirect(const uint8_t* buffer, uint32_t count)
{
    uint32_t written = 0;
    if (!native_file::Write(m_hFile, buffer, count, written))
        ThrowOsError(native_file::LastOsError());
    if (written < count)
        Throw(CFileException::diskFull, CFileException::kNoOsError);
}

void CFile::ReserveWriteBuffer(size_t size)
{
    if (size <= m_nWriteCapacity)
        return;
    // Grown by doubling and never cleared: a small file touches little memory.
    const size_t capacity =
        std::min(std::max({size, 2 * m_nWriteCapacity, kFirstWriteBufferSize}), kWriteBufferSize);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[capacity]);
    if (m_nWriteUsed > 0)
        std::memcpy(bytes.get(), m_writeBuffer.get(), m_nWriteUsed);
    m_writeBuffer = std::move(bytes);
    m_nWriteCapacity = capacity;
}

void CFile::WriteOutBuffer()
{
    if (m_nWriteUsed == 0)
        return;
    // Whatever happens, these bytes are not offered twice.
    const auto count = static_cast<uint32_t>(m_nWriteUsed);
    m_nWriteUsed = 0;
    WriteDirect(m_writeBuffer.get(), count);
}

void CFile::ThrowReadError()
{
    const long readError = native_file::LastOsError();
    // A read may move part of the bytes before it fails; the handle goes back
    // to where this read began, so that what it moved is read again next time.
    // Should even that fail, the read's own error is the one to tell.
    uint64_t ignored = 0;
    native_file::Seek(m_hFile, static_cast<int64_t>(m_nPosition), native_file::Origin::begin, ignored);
    Throw(CFileException::genericException, readError);
}

void CFile::ThrowOsError(long lOsError) const
{
    CFileException::ThrowOsError(lOsError, m_strFilePath);
}

void CFile::Throw(int cause, long lOsError) const
{
    throw CFileException(cause, lOsError, m_strFilePath);
}
