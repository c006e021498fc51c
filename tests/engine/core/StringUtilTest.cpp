/*
 * Compares the results of the string helpers with literal text: digit grouping, minutes and
 * seconds, trimming, newline detection and text substitution. The rows lean on the edges, such as
 * the smallest 64-bit value, empty strings, missing arguments and buffers that run full.
 */
#include "engine/core/StringUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(StringUtil, NumbersAndTrimming)
{
    struct Grouped {
        int64_t value;
        const char* text;
    };
    // INT64_MIN has no positive counterpart in int64_t, so a formatter that simply negated its
    // input would overflow on the last row.
    for (const Grouped& c : {Grouped{0, "0"}, Grouped{999, "999"}, Grouped{1000, "1,000"},
                             Grouped{1234567, "1,234,567"}, Grouped{-1234, "-1,234"}, Grouped{-999, "-999"},
                             Grouped{-100000, "-100,000"}, Grouped{INT64_MIN, "-9,223,372,036,854,775,808"}})
        EXPECT_EQ(FormatGroupedNumber(c.value), c.text) << c.value;

    EXPECT_EQ(FormatMinSec(0), "0:00");
    EXPECT_EQ(FormatMinSec(65), "1:05");
    // Minutes are not carried into hours: 3600 seconds are 60 minutes and a padded "00".
    EXPECT_EQ(FormatMinSec(3600), "60:00");
    EXPECT_EQ(IntToString(-42), "-42");

    EXPECT_EQ(TrimString(" \t\r\n a b \r\n"), "a b");
    EXPECT_EQ(TrimString(" \t\r\n"), "");
    EXPECT_EQ(TrimString(""), "");
    EXPECT_TRUE(EndsWithNewline("line\n"));
    EXPECT_FALSE(EndsWithNewline("line\r"));
    EXPECT_FALSE(EndsWithNewline(""));
}

TEST(StringUtil, FormatStringArgsFillsTextsOnly)
{
    char buffer[64];
    struct Case {
        const char* format;
        const char* expected;
    };
    // Every case gets the arguments "Ann", null, "c", null, "e", "f".
    const Case cases[] = {
        {"%s joined %s", "Ann joined "},
        {"100%% of %s", "100% of Ann"},
        {"[%5s|%-4s]", "[  Ann|    ]"},
        {"%.2s", "An"},
        // Conversions that would read missing arguments or write through one stay text.
        {"%d %n %x %*s %s", "%d %n %x %*s Ann"},
        {"trailing %", "trailing %"},
        // A seventh placeholder has no argument and stays empty.
        {"%s|%s|%s|%s|%s|%s|%s", "Ann||c||e|f|"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(
            FormatStringArgs(buffer, sizeof(buffer), c.format, "Ann", nullptr, "c", nullptr, "e", "f"),
            c.expected)
            << c.format;

    char small[6];
    // Six bytes hold five characters and the terminator, so "ab" and "XYZ" fill the buffer and the
    // trailing "cd" is dropped.
    EXPECT_STREQ(FormatStringArgs(small, sizeof(small), "ab%scd", "XYZ"), "abXYZ");
    EXPECT_STREQ(FormatStringArgs(small, sizeof(small), nullptr), "");

    std::string longArg(2000, 'z');
    // The result stops at 1023 characters: one '<' and 1022 of the 2000 'z', so the closing '>' is
    // lost.
    EXPECT_EQ(FormatToString("<%s>", longArg.c_str()), "<" + std::string(1022, 'z'));
}

} // namespace
