// A text file that reads UTF-16 little-endian or big-endian text (told by its
// byte-order mark) or 8-bit text (no mark) line by line, and writes UTF-16
// little-endian text with a byte-order mark.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/stdio_file.h"

// The fuzzer builds with tiny blocks, so that its small inputs cross many of them.
#ifndef SKIRMLET_UTF16_BLOCK_BYTES
#define SKIRMLET_UTF16_BLOCK_BYTES (256 * 1024)
#endif

class CUTF16File : public CStdioFile
{
public:
    // Bytes a marked file is read and decoded in at a time, at most; the first
    // block holds the mark. Which units a line is made of does not depend on
    // it; how many system calls a file costs does.
    static constexpr uint32_t kBlockBytes = SKIRMLET_UTF16_BLOCK_BYTES;
    static_assert(kBlockBytes % 2 == 0 && kBlockBytes >= 4, "a block holds whole code units");

    // Opens fileName with the CFile open flags; a file opened for reading is
    // checked for a byte-order mark. Raises CFileException when the open fails.
    CUTF16File(const CString& fileName, unsigned openFlags);

    // One line without its break; false at the end of the file. A break is a
    // CR or LF plus at most one directly following CR or LF. NUL code units
    // are dropped from the line.
    bool ReadString(CString& line) override;

    // Seeks, then restarts decoding at the new position.
    uint64_t SeekAndReset(int32_t offset, SeekPosition origin);

    // Writes the code units little-endian, preceded by the mark when the file
    // position is 0. Adds no line break. Any length is written whole.
    void WriteUnicodeString(std::u16string_view text);

    // Writes every line not yet read to copy, each followed by CR LF, with
    // replacement in place of every line that begins with prefix. Gives the
    // bytes and the state of CopyLinesOneByOne, but copies a marked file
    // straight from the decoded block, many lines per write.
    void CopyLines(CUTF16File& copy, std::u16string_view prefix, std::u16string_view replacement);
    // The same, one ReadString and its WriteUnicodeString calls per line.
    void CopyLinesOneByOne(CUTF16File& copy, std::u16string_view prefix, std::u16string_view replacement);

    // The byte offset of the next code unit ReadString hands out, mark included.
    int32_t GetBytePos() const { return m_nBytePos; }

private:
    // The units of the block last read that are not yet handed out, from a
    // cursor on. A block is read only once the one before is used up, so it
    // always goes to the start of the one buffer.
    class CDecodedBlock
    {
    public:
        bool IsEmpty() const { return m_nCursor == m_nEnd; }
        const char16_t* Front() const { return m_units.get() + m_nCursor; }
        size_t Size() const { return m_nEnd - m_nCursor; }
        void PopFront(size_t count) { m_nCursor += count; }
        void Clear() { m_nCursor = m_nEnd = 0; }
        // Made once, when the mark is read; every later block fits in it.
        void Allocate(size_t capacity);
        char16_t* Buffer() const { return m_units.get(); }
        size_t Capacity() const { return m_nCapacity; }
        // The first count units of the buffer are the new block.
        void Refill(size_t count)
        {
            m_nCursor = 0;
            m_nEnd = count;
        }

    private:
        std::unique_ptr<char16_t[]> m_units;
        size_t m_nCapacity = 0;
        size_t m_nCursor = 0;
        size_t m_nEnd = 0;
    };

    void ReadByteOrderMark(uint64_t length);
    // Decodes the next block of the file into m_pending, which must be empty.
    void FillPending();
    // Makes the bytesRead bytes just read into m_pending's buffer its block.
    void DecodeBlock(uint32_t bytesRead);
    void ConsumeUnits(size_t count);
    // Copies the lines that lie whole in m_pending, up to the first that does
    // not or that holds a NUL unit.
    void CopyWholeLinesOfBlock(CUTF16File& copy, std::u16string_view prefix, std::u16string_view replacement);

    bool m_bUnicode = false;
    bool m_bBigEndian = false;
    CDecodedBlock m_pending;
    int32_t m_nBytePos = 0;
};
