#include "netplay_settings/plain_lines.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>

namespace
{

constexpr char16_t kLineFeed = 0x000A;
constexpr char16_t kCarriageReturn = 0x000D;
constexpr int kBlockUnits = 16;
constexpr unsigned kBlockMask = 0xFFFF;
constexpr unsigned kLastUnitShift = kBlockUnits - 1;

// One bit per unit of a block of sixteen, from two comparisons of eight.
__attribute__((target("sse2"))) unsigned UnitBits(__m128i firstHalf, __m128i secondHalf)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(firstHalf, secondHalf)));
}

__attribute__((target("sse2"))) __m128i Load(const char16_t* units)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
}

int HighestBit(unsigned bits)
{
    return 31 - __builtin_clz(bits);
}

// Sixteen units at a time. A block is plain when each of its CRs is followed
// at once by an LF and each LF follows a CR, it holds no NUL, and no line
// starting in it begins with the prefix's first two units. The unit after
// each unit is loaded too, which is why the loop stops a unit short of last.
__attribute__((target("sse2"))) const char16_t* SkipPlainLinesSse2(const char16_t* lineStart,
                                                                   const char16_t* last, char16_t prefix0,
                                                                   char16_t prefix1)
{
    const __m128i carriageReturns = _mm_set1_epi16(static_cast<short>(kCarriageReturn));
    const __m128i lineFeeds = _mm_set1_epi16(static_cast<short>(kLineFeed));
    const __m128i firstOfPrefix = _mm_set1_epi16(static_cast<short>(prefix0));
    const __m128i secondOfPrefix = _mm_set1_epi16(static_cast<short>(prefix1));
    const __m128i nuls = _mm_setzero_si128();

    // The last block that held an LF, and its LFs: the last line start seen.
    const char16_t* lastLfBlock = nullptr;
    unsigned lastLfs = 0;
    unsigned crBeforeBlock = 0;
    unsigned lineAtBlockStart = 1;
    const char16_t* block = lineStart;
    for (; last - block > kBlockUnits; block += kBlockUnits)
    {
        const __m128i low = Load(block);
        const __m128i high = Load(block + kBlockUnits / 2);
        const __m128i lowFollowers = Load(block + 1);
        const __m128i highFollowers = Load(block + kBlockUnits / 2 + 1);
        const unsigned crs =
            UnitBits(_mm_cmpeq_epi16(low, carriageReturns), _mm_cmpeq_epi16(high, carriageReturns));
        const unsigned lfs = UnitBits(_mm_cmpeq_epi16(low, lineFeeds), _mm_cmpeq_epi16(high, lineFeeds));
        const unsigned nulUnits = UnitBits(_mm_cmpeq_epi16(low, nuls), _mm_cmpeq_epi16(high, nuls));
        const unsigned prefixes = UnitBits(
            _mm_and_si128(_mm_cmpeq_epi16(low, firstOfPrefix), _mm_cmpeq_epi16(lowFollowers, secondOfPrefix)),
            _mm_and_si128(_mm_cmpeq_epi16(high, firstOfPrefix),
                          _mm_cmpeq_epi16(highFollowers, secondOfPrefix)));
        const unsigned lineStarts = ((lfs << 1) | lineAtBlockStart) & kBlockMask;
        const unsigned lfsAfterCrs = ((crs << 1) | crBeforeBlock) & kBlockMask;
        const unsigned faults = nulUnits | (lfs ^ lfsAfterCrs) | (prefixes & lineStarts);
        if (faults != 0)
        {
            // Plain up to the start of the line that holds the first fault.
            const unsigned firstFault = faults & (0u - faults);
            const unsigned startsUpToFault = lineStarts & ((firstFault << 1) - 1);
            if (startsUpToFault != 0)
                return block + HighestBit(startsUpToFault);
            break;
        }
        if (lfs != 0)
        {
            lastLfBlock = block;
            lastLfs = lfs;
        }
        crBeforeBlock = crs >> kLastUnitShift;
        lineAtBlockStart = lfs >> kLastUnitShift;
    }
    if (lastLfBlock == nullptr)
        return lineStart;
    return lastLfBlock + HighestBit(lastLfs) + 1;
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
    if (!HasSse2())
        return lineStart;
    return SkipPlainLinesSse2(lineStart, last, prefix[0], prefix[1]);
}

#else

const char16_t* SkipPlainLines(const char16_t* lineStart, const char16_t*, std::u16string_view)
{
    return lineStart;
}

#endif
