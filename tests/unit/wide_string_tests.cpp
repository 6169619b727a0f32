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

TEST(WideString, ReplaceAllReplacesEachOccurrenceOnceFromTheLeft)
{
    struct
    {
        const char16_t* text;
        const char16_t* from;
        const char16_t* to;
        const char16_t* expected;
    } const kCases[] = {
        {u"%1 was not found.", u"%1", u"lang_0.txt", u"lang_0.txt was not found."},
        {u"%1 and %1", u"%1", u"x", u"x and x"},
        {u"no marker", u"%1", u"x", u"no marker"},
        // A replacement that holds the marker is not replaced again.
        {u"%1 was not found.", u"%1", u"%1.txt", u"%1.txt was not found."},
        {u"%1!d!=", u"%1!d!", u"106", u"106="},
        {u"%1%1", u"%1", u"", u""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected);
}

} // namespace
