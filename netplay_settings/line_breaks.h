// The UTF-16 code units that break lines, for the reader and its fast scan.
#pragma once

#include <string_view>

inline constexpr char16_t kLineFeed = 0x000A;
inline constexpr char16_t kCarriageReturn = 0x000D;
// What every line is written with, whatever broke it in the file read.
inline constexpr std::u16string_view kLineBreak = u"\r\n";

inline bool IsLineBreak(char16_t unit)
{
    return unit == kCarriageReturn || unit == kLineFeed;
}
