// The chat log's word and line helpers: word lengths, fitting words to a
// width measured by a real font, and trimmed copies.
#include "engine/ui/TextLineHelpers.h"
#include "HiddenWindow.h"

#include "engine/render/DrawDevice.h"
#include "engine/render/Font.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(TextLineHelpersTest, WordsAndBlanks)
{
    struct Case {
        const char* text;
        int word;
        int blanks;
        int white;
    };
    const Case cases[] = {
        {"  hello, world", 8, 2, 2},
        {"...abc", 3, 0, 0},
        {"abc\ndef", 3, 0, 0},
        {" \nabc", 1, 1, 2},
        {"", 0, 0, 0},
        {"\nabc", 0, 0, 1},
        {"\t\vword  ", 6, 2, 2},
        {"abc!?  x", 5, 0, 0},
        {"caf\xE9 au", 4, 0, 0}, // a byte above 127 is part of a word
        {"\xA0x", 2, 0, 0},      // and is no blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextWordLength(c.text), c.word) << c.text;
        EXPECT_EQ(SkipBlanksInLine(c.text), c.blanks) << c.text;
        EXPECT_EQ(SkipWhiteSpace(c.text), c.white) << c.text;
    }
}

TEST(TextLineHelpersTest, WithoutAFontTheFirstLineFits)
{
    EXPECT_EQ(FitTextLine("hello there, world\nnext", nullptr, 0), 18);
    EXPECT_EQ(FitTextLine("one line", nullptr, 1), 8);
    EXPECT_EQ(FitTextLine("\nnext", nullptr, 0), 0);
    EXPECT_EQ(FitTextLine("", nullptr, 0), 0);
}

TEST(TextLineHelpersTest, CopyTrimmedText)
{
    struct Case {
        const char* text;
        int capacity;
        bool trimEnd;
        const char* expected;
    };
    const Case cases[] = {
        {"  hello\n\n", 1023, true, "hello"},
        {"\n\n", 1023, true, ""},
        {"", 1023, true, ""},
        {"  a b \r\n", 1023, true, "a b \r"}, // trailing spaces and CR stay
        {"abcdefgh", 5, true, "abcde"},
        {" first line\nsecond", 1023, false, "first line"},
        {" first line\nsecond", 1023, true, "first line\nsecond"},
    };
    for (const Case& c : cases) {
        char buffer[1024];
        memset(buffer, 'x', sizeof(buffer));
        const int n = CopyTrimmedText(c.text, buffer, c.capacity, c.trimEnd);
        EXPECT_EQ(n, int(strlen(c.expected))) << c.text;
        EXPECT_STREQ(buffer, c.expected) << c.text;
    }
}

TEST(TextLineHelpersTest, FitTextLineMeasuresWordsWithTheFont)
{
    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("text line test", 64, 64);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 64, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(InitFontSystem(device));
    {
        FontDesc face = GetDefaultFontDesc();
        face.m_Height = 16;
        Font font(face);
        const char* text = "alpha beta gamma\ndelta";
        // Words are measured one by one, each with its leading blank.
        const int twoWords = font.MeasureWidth(text, 5, false) + font.MeasureWidth(text + 5, 5, false);
        ASSERT_GT(twoWords, 0);
        EXPECT_EQ(FitTextLine(text, &font, twoWords), 10);    // "alpha beta"
        EXPECT_EQ(FitTextLine(text, &font, twoWords - 1), 5); // "alpha"
        EXPECT_EQ(FitTextLine(text, &font, 1), 5);            // the first word always goes
        EXPECT_EQ(FitTextLine(text, &font, 100000), 16);      // never past the line feed
        EXPECT_EQ(FitTextLine(text + 17, &font, 100000), 5);
    }
    ShutdownFontSystem();
    SafeRelease(device);
}

} // namespace
