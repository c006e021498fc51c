/*
 * Checks the settings helpers at three levels: text conversions, splitting a raw section into
 * pairs, and reading and writing real files. The file tests run inside a temporary directory,
 * because relative names resolve against the current one. Each builds on the state its earlier
 * calls left on disk, so the order of the calls matters.
 */
#include "engine/core/IniSettings.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(IniSettings, BoolAndIntConversions)
{
    struct Case {
        const char* text;
        bool expected;
    };
    // The word "true" counts in any letter case; other text goes by its leading number, so "7" is
    // true while "yes" has no number and is false.
    for (const Case& c : {Case{"true", true}, Case{"TRUE", true}, Case{"1", true}, Case{"False", false},
                          Case{"0", false}, Case{"yes", false}, Case{"", false}, Case{"7", true}})
        EXPECT_EQ(IniToBool(c.text), c.expected) << c.text;
    EXPECT_EQ(IniToInt("42"), 42);
    // Conversion stops at the first character that is not part of a number, and text without one
    // gives 0.
    EXPECT_EQ(IniToInt("-3x"), -3);
    EXPECT_EQ(IniToInt("abc"), 0);
    EXPECT_EQ(BoolToIniString(true), "True");
    EXPECT_EQ(BoolToIniString(false), "False");
    EXPECT_EQ(IntToIniString(-12), "-12");
    // 4000000000 is above the signed 32-bit limit of 2147483647, hence the separate unsigned form.
    EXPECT_EQ(UIntToIniString(4000000000u), "4000000000");
    EXPECT_STREQ(GetSettingsFileName(), "qvne.ini");
}

TEST(IniSettings, ParseSectionSkipsEmptyKeys)
{
    // Pairs are separated by NULs and an empty string ends the list; the literal's own terminator
    // supplies that last NUL. A digit placed right after \0 would be read as part of the escape.
    const char text[] = "key=value\0=orphan\0key2=\0a=b=c\0key=again\0";
    IniSection pairs;
    ParseIniSection(text, pairs);
    // The split is at the first '=', so "a=b=c" keeps "b=c" as its value. Repeated keys stay, in
    // order.
    IniSection expected = {{"key", "value"}, {"key2", ""}, {"a", "b=c"}, {"key", "again"}};
    EXPECT_EQ(pairs, expected);
}

TEST(IniSettings, ParseSectionCutsLongKeysAndValues)
{
    std::string text = std::string(1500, 'k') + "=" + std::string(1500, 'v');
    // This NUL ends the pair, and the one c_str() adds ends the list.
    text.push_back('\0');
    IniSection pairs;
    ParseIniSection(text.c_str(), pairs);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first.size(), 1023u);
    EXPECT_EQ(pairs[0].second.size(), 1023u);
}

TEST(IniSettings, ReadWriteRoundTripInCurrentDirectory)
{
    qvtest::ScopedTempDir dir;
    std::string value;
    // The file does not exist yet, so the default comes back.
    ReadIniString("test.ini", "Locale", "Language", value, "English");
    EXPECT_EQ(value, "English");

    EXPECT_TRUE(WriteIniString("test.ini", "Locale", "Language", "German"));
    EXPECT_TRUE(WriteIniString("test.ini", "Network", "HostPort", IntToIniString(7777)));
    // Section and key names match in any case. A rewrite changes the value in place and keeps the
    // first spelling and position, as the pair list below shows.
    EXPECT_TRUE(WriteIniString("test.ini", "locale", "CurrentProfile", "Ann"));
    EXPECT_TRUE(WriteIniString("test.ini", "LOCALE", "language", "French"));

    ReadIniString("test.ini", "locale", "LANGUAGE", value, "English");
    EXPECT_EQ(value, "French");
    ReadIniString("test.ini", "Network", "HostPort", value, "");
    EXPECT_EQ(IniToInt(value), 7777);

    IniSection pairs;
    ReadIniSection("test.ini", "Locale", pairs);
    IniSection expected = {{"Language", "French"}, {"CurrentProfile", "Ann"}};
    EXPECT_EQ(pairs, expected);

    EXPECT_TRUE(ClearIniSection("test.ini", "Locale"));
    ReadIniSection("test.ini", "Locale", pairs);
    EXPECT_TRUE(pairs.empty());
    ReadIniString("test.ini", "Network", "HostPort", value, "");
    EXPECT_EQ(value, "7777");
}

TEST(IniSettings, FileIsAlwaysInCurrentDirectory)
{
    qvtest::ScopedTempDir dir;
    std::filesystem::create_directory("sub");
    qvtest::WriteFile("sub/p.ini", "[Identity]\nName=Inner\n");
    qvtest::WriteFile("p.ini", "[Identity]\nName=Outer\n");
    std::string value;
    ReadIniString("p.ini", "Identity", "Name", value, "");
    EXPECT_EQ(value, "Outer");
    ReadIniString("sub/p.ini", "Identity", "Name", value, "");
    EXPECT_EQ(value, "Inner");
    EXPECT_EQ(GetIniFilePath("p.ini"), (dir.Path() / "p.ini").string());
}

} // namespace
