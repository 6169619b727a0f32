#include "netplay_settings/utf16_file.h"

#include <algorithm>
#include <array>

namespace
{

constexpr uint32_t kBlockSize = 4096;
constexpr uint32_t kBytesPerUnit = 2;
constexpr char16_t kLineFeed = 0x000A;
constexpr char16_t kCarriageReturn = 0x000D;
constexpr char16_t kNul = 0x0000;
constexpr std::array<uint8_t, 2> kLittleEndianMark = {0xFF, 0xFE};
constexpr std::array<uint8_t, 2> kBigEndianMark = {0xFE, 0xFF};

// Code units are moved between memory and file as they lie in memory, which
// is the file's little-endian order on every machine this program runs on.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "code units are stored little-endian");

char16_t SwapBytes(char16_t unit)
{
    return static_cast<char16_t>((unit >> 8) | (unit << 8));
}

bool IsLineBreak(char16_t unit)
{
    return unit == kCarriageReturn || unit == kLineFeed;
}

// Appends the units before the first line break to line, leaving out NUL
// units; returns where the scan stopped: at the break, or at last.
const char16_t* AppendTextUnits(CString& line, const char16_t* first, const char16_t* last)
{
    const char16_t* runStart = first;
    const char16_t* unit = first;
    for (; unit != last; ++unit)
    {
        if (*unit > kCarriageReturn)
            continue; // by far the most units: neither NUL, LF nor CR
        if (IsLineBreak(*unit))
            break;
        if (*unit == kNul)
        {
            line.append(runStart, unit);
            runStart = unit + 1;
        }
    }
    line.append(runStart, unit);
    return unit;
}

} // namespace

void CUTF16File::CCodeUnitQueue::Clear()
{
    m_units.clear();
    m_nHead = 0;
}

char16_t* CUTF16File::CCodeUnitQueue::AppendSpace(size_t count)
{
    m_units.erase(m_units.begin(), m_units.begin() + static_cast<std::ptrdiff_t>(m_nHead));
    m_nHead = 0;
    m_units.resize(m_units.size() + count);
    return m_units.data() + m_units.size() - count;
}

void CUTF16File::CCodeUnitQueue::DropBack(size_t count)
{
    m_units.resize(m_units.size() - count);
}

CUTF16File::CUTF16File(const CString& fileName, unsigned openFlags) : CStdioFile(fileName, openFlags)
{
    if ((openFlags & modeWrite) == 0 && GetLength() >= kBytesPerUnit)
        ReadByteOrderMark();
}

void CUTF16File::ReadByteOrderMark()
{
    std::array<uint8_t, 2> mark = {};
    m_nBytePos += static_cast<int32_t>(Read(mark.data(), kBytesPerUnit));
    m_bUnicode = mark == kLittleEndianMark || mark == kBigEndianMark;
    m_bBigEndian = mark == kBigEndianMark;
    if (!m_bUnicode)
    {
        m_nBytePos = 0;
        Seek(0, begin);
    }
}

void CUTF16File::FillPending()
{
    constexpr size_t kBlockUnits = kBlockSize / kBytesPerUnit;
    char16_t* units = m_pending.AppendSpace(kBlockUnits);
    const uint32_t count = Read(units, kBlockSize);
    const size_t unitCount = count / kBytesPerUnit; // an odd last byte is dropped
    m_pending.DropBack(kBlockUnits - unitCount);
    if (m_bBigEndian)
        std::transform(units, units + unitCount, units, SwapBytes);
}

void CUTF16File::ConsumeUnits(size_t count)
{
    m_pending.PopFront(count);
    // Unsigned arithmetic: past 2 GiB the counter wraps instead of overflowing.
    m_nBytePos = static_cast<int32_t>(static_cast<uint32_t>(m_nBytePos) + count * kBytesPerUnit);
}

bool CUTF16File::ReadString(CString& line)
{
    if (!m_bUnicode)
        return CStdioFile::ReadString(line);

    line.clear();
    if (m_pending.IsEmpty())
        FillPending();
    if (m_pending.IsEmpty())
        return false;

    for (;;)
    {
        const char16_t* first = m_pending.Front();
        const char16_t* last = first + m_pending.Size();
        const char16_t* lineEnd = AppendTextUnits(line, first, last);
        ConsumeUnits(static_cast<size_t>(lineEnd - first));
        if (lineEnd != last)
            break;
        FillPending();
        if (m_pending.IsEmpty())
            return true; // a last line without a line break
    }

    ConsumeUnits(1); // the CR or LF that ended the line
    if (m_pending.IsEmpty())
        FillPending();
    // A directly following CR or LF belongs to the same break. What stays in
    // the queue is exactly what a seek back to m_nBytePos and a fresh read
    // would decode, so the queue is kept rather than read again.
    if (!m_pending.IsEmpty() && IsLineBreak(*m_pending.Front()))
        ConsumeUnits(1);
    return true;
}

uint64_t CUTF16File::SeekAndReset(int32_t offset, SeekPosition origin)
{
    const uint64_t position = Seek(offset, origin);
    m_nBytePos = static_cast<int32_t>(position);
    m_pending.Clear();
    return position;
}

void CUTF16File::WriteUnicodeString(const CString& text)
{
    if (GetPosition() == 0)
        Write(kLittleEndianMark.data(), kBytesPerUnit);
    Write(text.data(), static_cast<uint32_t>(text.size() * kBytesPerUnit));
}
