#include "netplay_settings/plain_lines.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>

#include "netplay_settings/line_breaks.h"

namespace
{

constexpr int kBlockUnits = 16;
constexpr int kHalfUnits = kBlockUnits / 2;
// Each block looks two units past its end: at the unit after each unit, and
// at the unit after that, for the second unit of a line's prefix.
constexpr int kLookAhead = 2;

// The start of the line that holds the unit at, looking back no further than lineStart.
const char16_t* StartOfLine(const char16_t* lineStart, const char16_t* at)
{
    while (at != lineStart && at[-1] != kLineFeed)
        --at;
    return at;
}

struct CPattern
{
    __m128i carriageReturns;
    __m128i lineFeeds;
    __m128i prefix0;
    __m128i prefix1;
    __m128i nuls;
};

__attribute__((target("sse2"))) __m128i Load(const char16_t* units)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
}

// For eight units, all ones where a unit i breaks the rules: it is a NUL; it
// is a CR and unit i + 1 no LF, or unit i + 1 is an LF and unit i no CR; or
// it is an LF and the line after it begins with the prefix's first two units.
__attribute__((target("sse2"))) __m128i Faults(const char16_t* units, const CPattern& pattern)
{
    const __m128i unit = Load(units);
    const __m128i next = Load(units + 1);
    const __m128i afterNext = Load(units + 2);
    const __m128i nul = _mm_cmpeq_epi16(unit, pattern.nuls);
    const __m128i unpaired = _mm_xor_si128(_mm_cmpeq_epi16(unit, pattern.carriageReturns),
                                           _mm_cmpeq_epi16(next, pattern.lineFeeds));
    const __m128i prefixedLine = _mm_and_si128(
        _mm_cmpeq_epi16(unit, pattern.lineFeeds),
        _mm_and_si128(_mm_cmpeq_epi16(next, pattern.prefix0), _mm_cmpeq_epi16(afterNext, pattern.prefix1)));
    return _mm_or_si128(nul, _mm_or_si128(unpaired, prefixedLine));
}

// Sixteen units at a time, each checked together with the unit after it, so
// that a CR LF split between two blocks is seen whole.
__attribute__((target("sse2"))) const char16_t* SkipPlainLinesSse2(const char16_t* lineStart,
                                                                   const char16_t* last, char16_t prefix0,
                                                                   char16_t prefix1)
{
    // What the blocks see of a line only after its first unit: an LF there
    // breaks the line at once, and a prefix begins there.
    if (lineStart[0] == kLineFeed || (lineStart[0] == prefix0 && lineStart[1] == prefix1))
        return lineStart;
    const CPattern pattern = {
        _mm_set1_epi16(static_cast<short>(kCarriageReturn)),
        _mm_set1_epi16(static_cast<short>(kLineFeed)),
        _mm_set1_epi16(static_cast<short>(prefix0)),
        _mm_set1_epi16(static_cast<short>(prefix1)),
        _mm_setzero_si128(),
    };
    const char16_t* block = lineStart;
    for (; last - block >= kBlockUnits + kLookAhead; block += kBlockUnits)
    {
        const __m128i faults = _mm_packs_epi16(Faults(block, pattern), Faults(block + kHalfUnits, pattern));
        const unsigned faultBits = static_cast<unsigned>(_mm_movemask_epi8(faults));
        if (faultBits != 0)
        {
            // The line of a fault at unit i may begin right after it, when i is an LF.
            const char16_t* fault = block + __builtin_ctz(faultBits);
            return StartOfLine(lineStart, fault + 1);
        }
    }
    return StartOfLine(lineStart, block);
}

bool HasSse2()
{
#ifdef __SSE2__
    return true;
#else
    return __builtin_cpu_supports("sse2");
#endif
}

} // namespace

const char16_t* SkipPlainLines(const char16_t* lineStart, const char16_t* last, std::u16string_view prefix)
{
    if (prefix.size() < 2 || last - lineStart < kBlockUnits + kLookAhead || !HasSse2())
        return lineStart;
    return SkipPlainLinesSse2(lineStart, last, prefix[0], prefix[1]);
}

#else

const char16_t* SkipPlainLines(const char16_t* lineStart, const char16_t*, std::u16string_view)
{
    return lineStart;
}

#endif
