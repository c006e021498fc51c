// The shared pieces of the strategy panels without a display: the grid of up
// to eight cells, the split of a row between two labels, the faded skins' use
// counts, the text label's layout and sign colours, and the title bar's
// caption placement. Texts are measured at ten pixels a character.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/BalancePulse.h"
#include "game/ui/controls/FadedBox.h"
#include "game/ui/controls/SpriteBars.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/controls/TitleBar.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panel_pieces_test {

int32_t TenPerCharacter(const char*, size_t length, int32_t)
{
    return static_cast<int32_t>(length) * 10;
}

class PanelPiecesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTextWidthFunction(TenPerCharacter);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        GlobalConsts::LoadAll();
        ASSERT_TRUE(SpriteTable::Load());
        BalancePulse::Get().Reset();
    }
    void TearDown() override
    {
        SpriteTable::Clear();
        FileSystem::Shutdown();
        SetTextWidthFunction(nullptr);
    }
};

TEST(GridLayoutTest, TablesAndCellSizes)
{
    const int32_t columns[8] = {1, 2, 3, 4, 3, 3, 4, 4};
    const int32_t rows[8] = {1, 1, 1, 1, 2, 2, 2, 2};
    for (int32_t n = 1; n <= 8; ++n) {
        EXPECT_EQ(GridColumns(n), columns[n - 1]) << n;
        EXPECT_EQ(GridRows(n), rows[n - 1]) << n;
    }
    EXPECT_EQ(GridColumns(0), 0);
    EXPECT_EQ(GridRows(9), 0);
    EXPECT_EQ(GridCellWidth(450, 10), 100);
    EXPECT_EQ(GridCellHeight(190, 10), 80);
    // Rounding toward zero, also below zero.
    EXPECT_EQ(GridCellWidth(53, 10), 0);
    EXPECT_EQ(GridCellWidth(40, 10), -2);
}

TEST(GridLayoutTest, CellsAreCentredInRowsOfTheTable)
{
    // Five cells: two rows of three, the fifth at column 1 of row 1.
    Rect cells[8];
    LayoutGridCells(cells, 5, Rect{7, 11, 600, 300}, 100, 80, 10);
    const int32_t xs[5] = {140, 250, 360, 140, 250};
    const int32_t ys[5] = {65, 65, 65, 155, 155};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cells[i].x, 7 + xs[i]) << i;
        EXPECT_EQ(cells[i].y, 11 + ys[i]) << i;
        EXPECT_EQ(cells[i].width, 100);
        EXPECT_EQ(cells[i].height, 80);
    }
    // Eight cells: two rows of four.
    LayoutGridCells(cells, 8, Rect{0, 0, 450, 190}, 100, 80, 10);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(cells[i].x, 10 + (i % 4) * 110) << i;
        EXPECT_EQ(cells[i].y, 10 + (i / 4) * 90) << i;
    }
    // A narrow area counts as 4a + 5c wide: the cells overflow, never overlap.
    LayoutGridCells(cells, 4, Rect{0, 0, 50, 50}, 100, 80, 10);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(cells[i].x - cells[i - 1].x, 110);
    EXPECT_EQ(cells[0].x, 10);
    // Nothing is written for no cells.
    Rect untouched[1] = {Rect{1, 2, 3, 4}};
    LayoutGridCells(untouched, 0, Rect{0, 0, 450, 190}, 100, 80, 10);
    EXPECT_EQ(untouched[0].x, 1);
}

TEST(SplitRowTest, TheThreeCasesOfTwoLabels)
{
    struct Case {
        int32_t m_Left, m_Right, m_OutLeft, m_OutRight;
    };
    // Available 200, half 100.
    const Case cases[] = {
        {20, 90, 100, 100},   // both short: half each, however short one is
        {150, 130, 100, 100}, // both long: half each
        {30, 150, 50, 150},   // only the right is long
        {170, 10, 170, 30},   // only the left is long
        {20, 260, 0, 260},    // the rest never falls below 0
    };
    for (const Case& c : cases) {
        int32_t left = -1, right = -1;
        SplitRowWidths(200, c.m_Left, c.m_Right, left, right);
        EXPECT_EQ(left, c.m_OutLeft) << c.m_Left << " " << c.m_Right;
        EXPECT_EQ(right, c.m_OutRight) << c.m_Left << " " << c.m_Right;
    }
}

TEST_F(PanelPiecesTest, SplitRowPlacesTwoShortLabelsOnHalvesAtTheEdges)
{
    TextBox left("ab", 14), right("abcdefgh", 14);
    const int32_t s = GetPanelSeparation();
    SplitRowBetweenLabels(Rect{10, 20, 208 + s, 30}, left, right);
    EXPECT_EQ(left.GetRect().x, 10);
    EXPECT_EQ(left.GetRect().width, 104);
    EXPECT_EQ(right.GetRect().width, 104);
    EXPECT_EQ(right.GetRect().x + right.GetRect().width, 10 + 208 + s);
    EXPECT_EQ(right.GetRect().height, 30);
}

TEST_F(PanelPiecesTest, FadedSkinsLiveWhileOneUserHoldsThem)
{
    ASSERT_EQ(FadedBox::GetSkinUsers(), 0);
    FadedBox::AcquireSkin();
    FadedBox::AcquireSkin();
    const SpriteEntry& fill = SpriteTable::Get("FADEDBOX_EDGE_FILL");
    EXPECT_EQ(FadedBox::GetEdgeHeight(), fill.m_Height);
    EXPECT_FALSE(FadedBox::GetPiece(FadedBox::BODY_RIGHT).IsEmpty());
    FadedBox::ReleaseSkin();
    EXPECT_FALSE(FadedBox::GetPiece(FadedBox::BODY_RIGHT).IsEmpty()) << "one user still holds it";
    FadedBox::ReleaseSkin();
    EXPECT_EQ(FadedBox::GetSkinUsers(), 0);
    EXPECT_TRUE(FadedBox::GetPiece(FadedBox::BODY_RIGHT).IsEmpty());
    FadedBox::ReleaseSkin();
    EXPECT_EQ(FadedBox::GetSkinUsers(), 0) << "an extra release never goes below zero";

    FadedSeparator::AcquireSkin();
    EXPECT_FALSE(FadedSeparator::GetPiece(FadedSeparator::END).IsEmpty());
    EXPECT_TRUE(FadedBox::GetPiece(FadedBox::EDGE_FILL).IsEmpty()) << "the two skins count apart";
    FadedSeparator::ReleaseSkin();
    EXPECT_TRUE(FadedSeparator::GetPiece(FadedSeparator::FILL).IsEmpty());
}

TEST_F(PanelPiecesTest, TextLabelLayoutByAlignmentAndWidths)
{
    const int32_t s = GetPanelSeparation();
    struct Case {
        const char* m_Caption;
        const char* m_Value;
        int m_Horizontal;
        int32_t m_Width;
        Rect m_CaptionRect, m_ValueRect;
    };
    const Case cases[] = {
        // An empty caption: the value at the left edge, no separation.
        {"", "123", 0, 200, {5, 6, 0, 20}, {5, 6, 200, 20}},
        // Left-aligned: the value follows the caption at the separation.
        {"Income", "-35", 0, 200, {5, 6, 60 + s, 20}, {5 + 60 + s, 6, 140 - s, 20}},
        // Right-aligned: the value ends at the right edge.
        {"Income", "1234", 2, 200, {5, 6, 160, 20}, {165, 6, 40, 20}},
        // A value wider than the label takes the whole width.
        {"Income", "12345678901234567890123", 0, 200, {5, 6, 0, 20}, {5, 6, 200, 20}},
    };
    for (const Case& c : cases) {
        TextLabel label;
        label.SetCaption(c.m_Caption);
        label.SetValue(c.m_Value);
        label.SetFormat(TextAlign(c.m_Horizontal, 0, 0));
        label.SetRect(Rect{5, 6, c.m_Width, 20});
        EXPECT_TRUE(label.IsLayoutDirty());
        label.UpdateLayout();
        EXPECT_FALSE(label.IsLayoutDirty());
        const Rect& cr = label.GetCaptionRect();
        const Rect& vr = label.GetValueRect();
        EXPECT_EQ(std::vector<int32_t>({cr.x, cr.y, cr.width, cr.height}),
                  std::vector<int32_t>(
                      {c.m_CaptionRect.x, c.m_CaptionRect.y, c.m_CaptionRect.width, c.m_CaptionRect.height}))
            << c.m_Caption << " / " << c.m_Value;
        EXPECT_EQ(std::vector<int32_t>({vr.x, vr.y, vr.width, vr.height}),
                  std::vector<int32_t>(
                      {c.m_ValueRect.x, c.m_ValueRect.y, c.m_ValueRect.width, c.m_ValueRect.height}))
            << c.m_Caption << " / " << c.m_Value;
    }
}

TEST_F(PanelPiecesTest, TextLabelValueColourFollowsTheSignAndThePulse)
{
    TextLabel label;
    label.SetCaption("Balance");
    label.SetValue("-3");
    label.SetValueSign(-3.0f);
    label.SetRect(Rect{0, 0, 200, 20});
    label.UpdateLayout();
    const BalancePulse& pulse = BalancePulse::Get();
    EXPECT_EQ(label.GetValueColor(), pulse.GetNegativeColour());
    label.SetValueSign(4.0f);
    label.UpdateLayout();
    EXPECT_EQ(label.GetValueColor(), pulse.GetPositiveColour());

    // Back to zero: white at the next layout.
    label.SetValueSign(-3.0f);
    label.UpdateLayout();
    label.SetValueSign(0.0f);
    EXPECT_TRUE(label.IsLayoutDirty());
    label.UpdateLayout();
    const float* colour = label.GetValueColor();
    EXPECT_EQ(std::vector<float>(colour, colour + 4), std::vector<float>({1.0f, 1.0f, 1.0f, 1.0f}));

    // The label points at the pulse's current colour: it follows the pulse
    // without a new layout.
    label.SetValueSign(2.0f);
    label.UpdateLayout();
    BalancePulse::Get().Update(0.25f);
    EXPECT_EQ(label.GetValueColor(), pulse.GetPositiveColour());
    EXPECT_EQ(label.GetValueColor()[0], pulse.GetPositive().m_Current[0]);
    // A resize only marks the layout dirty.
    label.SetRect(Rect{0, 0, 100, 20});
    EXPECT_TRUE(label.IsLayoutDirty());
}

TEST_F(PanelPiecesTest, TitleBarIndentsItsCaptionByHalfItsHeight)
{
    TitleBarDesc desc;
    {
        TitleBar plain(desc);
        EXPECT_EQ(plain.GetCaption().GetText(), "");
        EXPECT_EQ(std::vector<float>(plain.GetColor(), plain.GetColor() + 4),
                  std::vector<float>({1.0f, 1.0f, 1.0f, 1.0f}));
    }
    desc.m_Caption = std::string(200, 'W');
    desc.m_Color[1] = 0.5f;
    TitleBar bar(desc);
    desc.m_Caption = "changed later";
    EXPECT_EQ(bar.GetCaption().GetText(), std::string(200, 'W')) << "the description is copied";
    EXPECT_FLOAT_EQ(bar.GetColor()[1], 0.5f);
    bar.SetRect(Rect{0, 0, 800, 40});
    const Rect& caption = bar.GetCaption().GetRect();
    EXPECT_EQ(caption.x, 20);
    EXPECT_EQ(caption.width, 780);
    EXPECT_EQ(caption.height, 40);
    EXPECT_EQ(bar.GetCaption().GetParent(), &bar);
    EXPECT_EQ(bar.GetCaption().GetFontHeight(), 36);
    // A caption far longer than the bar stays on one line without a scroll bar.
    EXPECT_EQ(bar.GetCaption().GetStyleFlags() & TEXTBOX_SHOW_SCROLLBAR, 0u);
    EXPECT_TRUE(bar.GetCaption().GetScrollBar().IsHidden());
    EXPECT_EQ(bar.GetCaption().GetTextBlock().GetAlignment().GetVertical(), 1);
    EXPECT_FALSE(bar.GetBackground().IsEmpty());
}

} // namespace panel_pieces_test
