#include "netplay_settings/utf16_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "netplay_settings/line_breaks.h"
#include "netplay_settings/plain_lines.h"

namespace
{

constexpr uint32_t kBytesPerUnit = 2;
constexpr char16_t kNul = 0x0000;
constexpr std::array<uint8_t, 2> kLittleEndianMark = {0xFF, 0xFE};
constexpr std::array<uint8_t, 2> kBigEndianMark = {0xFE, 0xFF};
// CFile counts bytes in 32 bits; a longer text is written in pieces of this many units.
constexpr size_t kMaxUnitsPerWrite = size_t{1} << 30;

// Code units are moved between memory and file as they lie in memory, which
// is the file's little-endian order on every machine this program runs on.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "code units are stored little-endian");

char16_t SwapBytes(char16_t unit)
{
    return static_cast<char16_t>((unit >> 8) | (unit << 8));
}

// The first NUL, CR or LF from first on, or last.
const char16_t* FindBreakOrNul(const char16_t* first, const char16_t* last)
{
    for (const char16_t* unit = first; unit != last; ++unit)
    {
        // By far the most units are above CR: one comparison settles them.
        if (*unit <= kCarriageReturn && (IsLineBreak(*unit) || *unit == kNul))
            return unit;
    }
    return last;
}

bool BeginsWith(const char16_t* text, const char16_t* textEnd, std::u16string_view prefix)
{
    if (static_cast<size_t>(textEnd - text) < prefix.size())
        return false;
    // A loop rather than memcmp: the prefix is a few units, and most lines
    // differ at the first.
    for (char16_t unit : prefix)
    {
        if (*text++ != unit)
            return false;
    }
    return true;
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

void WriteLine(CUTF16File& copy, std::u16string_view line, std::u16string_view prefix,
               std::u16string_view replacement)
{
    copy.WriteUnicodeString(line.substr(0, prefix.size()) == prefix ? replacement : line);
    copy.WriteUnicodeString(kLineBreak);
}

} // namespace

void CUTF16File::CDecodedBlock::Allocate(size_t capacity)
{
    m_units.reset(new char16_t[capacity]); // no need to clear what is read over
    m_nCapacity = capacity;
    Clear();
}

CUTF16File::CUTF16File(const CString& fileName, unsigned openFlags) : CStdioFile(fileName, openFlags)
{
    if ((openFlags & modeWrite) != 0)
        return;
    const uint64_t length = GetLength();
    if (length >= kBytesPerUnit)
        ReadByteOrderMark(length);
}

void CUTF16File::ReadByteOrderMark(uint64_t length)
{
    // The mark comes with the file's first block, in one system call, into a
    // buffer no larger than the file.
    const uint32_t firstBlock = static_cast<uint32_t>(std::min<uint64_t>(length + length % 2, kBlockBytes));
    m_pending.Allocate(firstBlock / kBytesPerUnit);
    char16_t* units = m_pending.Buffer();
    const uint32_t count = Read(units, firstBlock);
    const auto startsWith = [&](const std::array<uint8_t, 2>& mark)
    { return count >= kBytesPerUnit && std::memcmp(units, mark.data(), kBytesPerUnit) == 0; };
    m_bBigEndian = startsWith(kBigEndianMark);
    m_bUnicode = m_bBigEndian || startsWith(kLittleEndianMark);
    if (!m_bUnicode)
    {
        // No mark: the file is read again from its start, as 8-bit text.
        Seek(0, begin);
        return;
    }
    DecodeBlock(count);
    m_pending.PopFront(1); // the mark itself
    m_nBytePos = kBytesPerUnit;
}

void CUTF16File::FillPending()
{
    // Blocks the size of the first: when that one held the whole file, the
    // read that finds its end costs no more memory. The block is set only
    // after the read, so that a read that throws leaves it used up, as it was.
    DecodeBlock(Read(m_pending.Buffer(), static_cast<uint32_t>(m_pending.Capacity() * kBytesPerUnit)));
}

void CUTF16File::DecodeBlock(uint32_t bytesRead)
{
    char16_t* units = m_pending.Buffer();
    const size_t count = bytesRead / kBytesPerUnit; // an odd last byte is dropped
    if (m_bBigEndian)
        std::transform(units, units + count, units, SwapBytes);
    m_pending.Refill(count);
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
    // the block is exactly what a seek back to m_nBytePos and a fresh read
    // would decode, so the block is kept rather than read again.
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

void CUTF16File::WriteUnicodeString(std::u16string_view text)
{
    if (GetPosition() == 0)
        Write(kLittleEndianMark.data(), kBytesPerUnit);
    while (!text.empty())
    {
        const size_t units = std::min(text.size(), kMaxUnitsPerWrite);
        Write(text.data(), static_cast<uint32_t>(units * kBytesPerUnit));
        text.remove_prefix(units);
    }
}

void CUTF16File::CopyLinesOneByOne(CUTF16File& copy, std::u16string_view prefix,
                                   std::u16string_view replacement)
{
    CString line;
    while (ReadString(line))
        WriteLine(copy, line, prefix, replacement);
}

void CUTF16File::CopyLines(CUTF16File& copy, std::u16string_view prefix, std::u16string_view replacement)
{
    if (!m_bUnicode)
    {
        CopyLinesOneByOne(copy, prefix, replacement);
        return;
    }
    CString line;
    for (;;)
    {
        if (m_pending.IsEmpty())
            FillPending();
        if (m_pending.IsEmpty())
            return;
        CopyWholeLinesOfBlock(copy, prefix, replacement);
        // What is left of the block starts with a line that runs past it or holds a
        // NUL; ReadString knows how to finish it.
        if (!m_pending.IsEmpty() && ReadString(line))
            WriteLine(copy, line, prefix, replacement);
    }
}

void CUTF16File::CopyWholeLinesOfBlock(CUTF16File& copy, std::u16string_view prefix,
                                       std::u16string_view replacement)
{
    const char16_t* const first = m_pending.Front();
    const char16_t* const last = first + m_pending.Size();
    // A line that ends in CR LF, holds no NUL and is not replaced comes out as
    // it went in, so such lines are gathered into one run and written at once.
    const char16_t* runStart = first;
    const char16_t* lineStart = first;
    for (;;)
    {
        lineStart = SkipPlainLines(lineStart, last, prefix);
        const char16_t* lineBreak = FindBreakOrNul(lineStart, last);
        // The unit after the break tells whether it is one unit or two.
        if (last - lineBreak < 2 || *lineBreak == kNul)
            break;
        const char16_t* nextLine = lineBreak + (IsLineBreak(lineBreak[1]) ? 2 : 1);
        const bool crLf = lineBreak[0] == kCarriageReturn && lineBreak[1] == kLineFeed;
        const bool replaced = BeginsWith(lineStart, lineBreak, prefix);
        if (replaced || !crLf)
        {
            const char16_t* runEnd = replaced ? lineStart : lineBreak;
            copy.WriteUnicodeString(std::u16string_view(runStart, static_cast<size_t>(runEnd - runStart)));
            if (replaced)
                copy.WriteUnicodeString(replacement);
            copy.WriteUnicodeString(kLineBreak);
            runStart = nextLine;
        }
        lineStart = nextLine;
    }
    if (lineStart != runStart)
        copy.WriteUnicodeString(std::u16string_view(runStart, static_cast<size_t>(lineStart - runStart)));
    ConsumeUnits(static_cast<size_t>(lineStart - first));
}
