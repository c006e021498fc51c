// Text wrapping of text boxes and the preferred sizes of text.
#include "engine/ui/TextBox.h"
#include "HiddenWindow.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Font.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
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

namespace {

class CountingBlock : public TextBlock {
public:
    void OnLayoutChanged() override { ++m_Layouts; }
    int m_Layouts = 0;
};

// Box 80 × 25, ten pixels a character, lines 10 high; the bar's track part is
// 16 wide, so with the bar the text keeps 80 − 19 = 61 pixels.
class TextBoxBarTest : public TextBoxTest {
protected:
    void SetUp() override
    {
        TextBoxTest::SetUp();
        const int32_t rect[4] = {0, 0, 16, 4};
        AppearanceState* idle = m_Track.GetOrCreateState(CONTROL_STATE_IDLE);
        for (int32_t part = 0; part < 4; ++part)
            ASSERT_TRUE(m_Track.GetOrCreatePart(*idle, part)->Load("GUI/parts.tga", rect));
        m_Appearance.m_pTrack = &m_Track;
        m_Box.GetScrollBar().SetAppearances(&m_Appearance);
        m_Box.SetRect(Rect{0, 0, 80, 25});
    }
    AppearanceSet m_Track;
    ScrollBarAppearance m_Appearance;
    TextBox m_Box{"aaa bbb ccc ddd", 10};
};

TEST_F(TextBoxBarTest, BarAppearsAtTheLeftAndTheTextRewraps)
{
    m_Box.UpdateLayout();
    EXPECT_EQ(m_Box.GetBlock().GetTextHeight(), 20);
    EXPECT_TRUE(m_Box.GetScrollBar().IsHidden());
    EXPECT_EQ(m_Box.GetBlock().GetRect().width, 80);

    // "aaa bbb" fits 80 but not 61: one word per line once the bar shows.
    m_Box.SetText("aaa bbb ccc ddd eee fff");
    EXPECT_FALSE(m_Box.GetScrollBar().IsHidden());
    EXPECT_EQ(m_Box.GetScrollBar().GetRect().x, 0);
    EXPECT_EQ(m_Box.GetScrollBar().GetRect().width, 19);
    EXPECT_EQ(m_Box.GetBlock().GetRect().x, 19);
    EXPECT_EQ(m_Box.GetBlock().GetLines().size(), 6u);
    EXPECT_EQ(m_Box.GetBlock().GetTextHeight(), 60);
    EXPECT_EQ(m_Box.GetScrollBar().GetRange().second, 59);
    EXPECT_EQ(m_Box.GetScrollBar().GetPageSize(), 25);

    // The bar's position is the text's scroll offset; a wheel notch towards
    // the user moves one line.
    m_Box.GetScrollBar().SetPosition(7);
    EXPECT_EQ(m_Box.GetBlock().GetScrollOffset(), 7);
    EXPECT_TRUE(m_Box.OnMouseWheel(WheelEventData{50, 10, -1}));
    EXPECT_EQ(m_Box.GetBlock().GetScrollOffset(), 17);

    // Without bit 0x2 the bar goes to the right; without 0x4 it hides and the
    // text takes the whole box.
    m_Box.SetStyleFlags(TEXTBOX_SCROLLBAR_LEFT, false);
    m_Box.SetRect(Rect{0, 0, 80, 26});
    EXPECT_EQ(m_Box.GetScrollBar().GetRect().x, 61);
    EXPECT_EQ(m_Box.GetBlock().GetRect().x, 0);
    m_Box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Box.SetRect(Rect{0, 0, 80, 25});
    EXPECT_TRUE(m_Box.GetScrollBar().IsHidden());
    EXPECT_EQ(m_Box.GetBlock().GetRect().width, 80);
}

TEST_F(TextBoxBarTest, ZeroWidthAndRepeatedRects)
{
    m_Box.SetText("aaa bbb ccc ddd eee fff ggg hhh");
    m_Box.SetRect(Rect{0, 0, 0, 25});
    EXPECT_EQ(m_Box.GetBlock().GetTextHeight(), 0);
    EXPECT_TRUE(m_Box.GetScrollBar().IsHidden());

    CountingBlock block;
    block.SetText("x");
    block.SetRect(Rect{1, 2, 30, 40});
    block.SetRect(Rect{1, 2, 30, 40});
    EXPECT_EQ(block.m_Layouts, 1);
    block.SetRect(Rect{1, 2, 30, 41});
    EXPECT_EQ(block.m_Layouts, 2);
}

} // namespace
