// A fast scan for the lines a copy can take over unchanged.
#pragma once

#include <string_view>

// Returns the start of the first line from lineStart on that is not plain,
// or an earlier line start. Plain lines end in CR LF, hold no other CR or LF
// and no NUL, and do not begin with the first two units of prefix. lineStart
// must be the start of a line. Looks at the units before last only; returns
// lineStart itself whenever it cannot tell quickly: for a prefix shorter than
// two units, or on a processor without SSE2.
const char16_t* SkipPlainLines(const char16_t* lineStart, const char16_t* last, std::u16string_view prefix);
