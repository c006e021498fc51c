// Text wrapping of text boxes and the preferred sizes of text.
#include "engine/ui/TextBox.h"
#include "HiddenWindow.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Font.h"
#include "engine/ui/FrameStyle.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Ten pixels per character at any height.
int32_t TenPerChar(const char*, size_t length, int32_t)
{
    return static_cast<int32_t>(length) * 10;
}

class TextBoxTest : public ::testing::Test {
protected:
    void SetUp() override { SetTextWidthFunction(TenPerChar); }
    void TearDown() override { SetTextWidthFunction(nullptr); }
};

TEST_F(TextBoxTest, TextWrapsAtSpacesToTheWidth)
{
    TextBlock block;
    block.SetFontHeight(20);
    block.SetText("one two three\nfour extraordinarily");
    block.UpdateLayout(70);
    // "one two" is 70 wide and fits; a word wider than the line stays whole.
    EXPECT_EQ(block.GetLines(), (std::vector<std::string>{"one two", "three", "four", "extraordinarily"}));
    EXPECT_EQ(block.GetHeight(), 80);

    TextBox box("one two three", 22);
    EXPECT_EQ(box.GetPreferredHeight(1000), 22);
    EXPECT_EQ(box.GetPreferredHeight(40), 66);
    EXPECT_EQ(TextBox("", 22).GetPreferredHeight(100), 0);
}

TEST_F(TextBoxTest, WithoutAMeasureTextBreaksOnlyAtLineEnds)
{
    SetTextWidthFunction(nullptr);
    TextBox box("a long line of words\nsecond", 10);
    EXPECT_EQ(box.GetPreferredHeight(1), 20);
}

} // namespace

TEST(TextBlockWidthTest, WidestLineAndFrameSizes)
{
    SetTextWidthFunction(
        [](const char*, size_t length, int32_t) { return static_cast<int32_t>(length) * 7; });
    TextBlock block;
    block.SetText("ab\nabcdef\nabc");
    block.UpdateLayout(1000);
    EXPECT_EQ(block.GetWidth(), 42);
    SetTextWidthFunction(nullptr);

    const FrameStyle& frame = GetThinBorderFrame();
    Rect inner;
    EXPECT_EQ(frame.GetInnerRect(&inner, Rect{10, 10, 100, 50}), frame.InnerHeight(50));
    Rect outer;
    frame.GetOuterRect(outer, inner);
    EXPECT_EQ(outer.x, 10);
    EXPECT_EQ(outer.width, 100);
    EXPECT_EQ(frame.OuterWidth(frame.InnerWidth(100)), 100);
    EXPECT_EQ(frame.OuterHeight(20), 20 + (50 - inner.height));
}

namespace {

// Without a hook of its own a text box measures with the default face of the
// started font system, as drawing will.
TEST(TextBoxFontTest, TextsAreMeasuredWithTheDefaultFace)
{
    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("text box font test", 64, 64);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 64, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(InitFontSystem(device));
    SetTextWidthFunction(nullptr);
    {
        FontDesc face = GetDefaultFontDesc();
        face.m_Height = 20;
        Font font(face);
        EXPECT_EQ(MeasureTextWidth("Wide words", 20), font.GetTextWidth("Wide words", false));
        EXPECT_GT(MeasureTextWidth("Wide words", 20), MeasureTextWidth("Wide", 20));
        TextBlock block;
        block.SetFontHeight(20);
        block.SetText("Wide words wrap");
        block.UpdateLayout(font.GetTextWidth("Wide words", false));
        EXPECT_EQ(block.GetLines(), (std::vector<std::string>{"Wide words", "wrap"}));
    }
    ShutdownFontSystem();
    EXPECT_EQ(MeasureTextWidth("Wide words", 20), 0);
    SafeRelease(device);
}

} // namespace
