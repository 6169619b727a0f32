#include <gtest/gtest.h>

#include "platform/wide_string.h"

namespace
{

TEST(WideString, AsciiRoundTrips)
{
    EXPECT_EQ(ToAnsi(u"EFZdotNET_EX-5.exe"), "EFZdotNET_EX-5.exe");
    EXPECT_EQ(FromAnsi("EFZdotNET_EX-5.exe"), u"EFZdotNET_EX-5.exe");
    EXPECT_EQ(ToAnsi(u""), "");
    EXPECT_EQ(FromAnsi(""), u"");
}

TEST(WideString, UnrepresentableCharacterBecomesTheDefaultCharacter)
{
    // No single-byte ANSI code page holds U+4E2D: it must come out as '?',
    // not be dropped and not abort the conversion.
    EXPECT_EQ(ToAnsi(u"a\u4E2Db"), "a?b");
}

TEST(WideString, LatinLettersSurviveTheWesternCodePage)
{
    // Latin-1 here; under Wine the thread code page is 1252, which agrees on é.
    EXPECT_EQ(ToAnsi(u"caf\u00E9"), "caf\xE9");
    EXPECT_EQ(FromAnsi("caf\xE9"), u"caf\u00E9");
}

} // namespace
