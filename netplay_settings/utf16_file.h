// A text file that reads UTF-16 little-endian or big-endian text (told by its
// byte-order mark) or 8-bit text (no mark) line by line, and writes UTF-16
// little-endian text with a byte-order mark.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/stdio_file.h"

class CUTF16File : public CStdioFile
{
public:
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
    // position is 0. Adds no line break.
    void WriteUnicodeString(const CString& text);

    // The byte offset of the next code unit ReadString hands out, mark included.
    int32_t GetBytePos() const { return m_nBytePos; }

private:
    // First in, first out, in one reused buffer: units are handed out from
    // the front, and those handed out are dropped when new ones are added.
    // ReadString adds a block only once the queue is empty, so it never holds
    // more than one block.
    class CCodeUnitQueue
    {
    public:
        bool IsEmpty() const { return m_nHead == m_units.size(); }
        const char16_t* Front() const { return m_units.data() + m_nHead; }
        size_t Size() const { return m_units.size() - m_nHead; }
        void PopFront(size_t count) { m_nHead += count; }
        void Clear();
        // Room for count more units at the back, to be filled by the caller.
        char16_t* AppendSpace(size_t count);
        void DropBack(size_t count);

    private:
        std::vector<char16_t> m_units;
        size_t m_nHead = 0;
    };

    void ReadByteOrderMark();
    // Decodes the next block of the file onto the end of m_pending.
    void FillPending();
    void ConsumeUnits(size_t count);

    bool m_bUnicode = false;
    bool m_bBigEndian = false;
    CCodeUnitQueue m_pending;
    int32_t m_nBytePos = 0;
};
