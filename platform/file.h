// A binary file opened by name, in the manner of the Windows framework's CFile.
// Every failure raises CFileException: an open names the file as passed, any
// later operation names its full path.
//
// A file is opened for reading or for writing, never both. Line reading
// reads ahead and writes are buffered, so that many small calls cost no
// system call each; the position seen by callers is always the logical one,
// and buffered writes reach the file by Flush, Close or Seek at the latest.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_exception.h"
#include "platform/native_file.h"
#include "platform/wide_string.h"

class CFile
{
public:
    // Open flags. No flag asks for sharing: every file is opened exclusively.
    enum OpenFlags : unsigned
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeCreate = 0x1000, // create the file, or truncate it if it exists
    };

    enum SeekPosition
    {
        begin = 0,
        current = 1,
        end = 2
    };

    // Opens at once; raises CFileException when that fails.
    CFile(const CString& fileName, unsigned openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes a file left open, writing out what is buffered; never raises.
    virtual ~CFile();

    bool IsOpen() const { return m_hFile != native_file::kNoHandle; }

    // Returns the number of bytes read; fewer than asked only at the end of the
    // file. Reads straight into buffer, past what line reading has read ahead.
    // A read that fails takes nothing: the next one starts where it began.
    uint32_t Read(void* buffer, uint32_t count);
    void Write(const void* buffer, uint32_t count);
    uint64_t Seek(int64_t offset, SeekPosition origin);
    uint64_t GetPosition() const { return m_nPosition; }
    uint64_t GetLength();
    // Writes out what is buffered and makes the system put it on disk.
    void Flush();
    void Close();

    // Puts the file fromName in place of toName in one atomic step, replacing
    // toName if it exists; raises CFileException naming toName when that fails.
    static void RenameOver(const CString& fromName, const CString& toName);

protected:
    // Looks at the next byte without moving past it; false at the end of the
    // file. No system call while the read buffer still holds bytes.
    bool PeekByte(uint8_t& byte)
    {
        if (m_nReadHead == m_readBuffer.size() && !FillReadBuffer())
            return false;
        byte = m_readBuffer[m_nReadHead];
        return true;
    }

    // Moves past the byte PeekByte has just shown.
    void SkipByte()
    {
        ++m_nReadHead;
        ++m_nPosition;
    }

private:
    bool ReleaseHandle(long& closeError);
    bool FillReadBuffer();
    uint32_t TakeFromReadBuffer(uint8_t* buffer, uint32_t count);
    uint32_t ReadDirect(uint8_t* buffer, uint32_t count);
    void WriteDirect(const uint8_t* buffer, uint32_t count);
    void ReserveWriteBuffer(size_t size);
    void WriteOutBuffer();
    // Raises the error of the read that has just failed at m_nPosition.
    [[noreturn]] void ThrowReadError();
    [[noreturn]] void ThrowOsError(long lOsError) const;
    [[noreturn]] void Throw(int cause, long lOsError) const;

    native_file::Handle m_hFile = native_file::kNoHandle;
    CString m_strFilePath;
    uint64_t m_nPosition = 0;
    // Bytes read ahead from the system; m_nPosition is at m_nReadHead.
    std::vector<uint8_t> m_readBuffer;
    size_t m_nReadHead = 0;
    // The first m_nWriteUsed bytes were written but not yet given to the
    // system; they end at m_nPosition.
    std::unique_ptr<uint8_t[]> m_writeBuffer;
    size_t m_nWriteCapacity = 0;
    size_t m_nWriteUsed = 0;
};
