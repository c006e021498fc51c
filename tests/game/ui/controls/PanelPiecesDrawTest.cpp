// The shared panel pieces drawn offscreen with the shipped art: a faded box
// without edges covers its whole rectangle with its body and one with both
// edges shows them at the top and bottom, a hidden row icon draws nothing,
// the title bar's background keeps its own width on a wider bar, and a text
// label's value in white next to its caption.
#include "ControlsDrawRig.h"

#include "game/ui/controls/BalancePulse.h"
#include "game/ui/controls/FadedBox.h"
#include "game/ui/controls/SpriteBars.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/controls/TitleBar.h"

namespace panel_pieces_draw_test {

class PanelPiecesDrawTest : public qvtest::ControlsDrawRig {
protected:
    // Lit pixels of the column x from y0 to y1.
    int LitInColumn(int x, int y0, int y1) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            count += m_Pixels.Rgb(x, y) != 0;
        return count;
    }
};

TEST_F(PanelPiecesDrawTest, FadedBoxesRowIconsTitleBarsAndLabelsDrawWhereTheyShould)
{
    FadedBox::AcquireSkin();
    FadedSeparator::AcquireSkin();
    const int32_t e = FadedBox::GetEdgeHeight();
    ASSERT_GT(e, 0);
    const float white[4] = {1, 1, 1, 1};
    FadedBox plain(FadedBox::FLAG_BATCH);
    FadedBox edged(FadedBox::FLAG_BATCH | FadedBox::FLAG_TOP_EDGE | FadedBox::FLAG_BOTTOM_EDGE);
    RowIcon hidden;
    hidden.m_pSprite = &FadedBox::GetPiece(FadedBox::BODY_FILL);
    hidden.m_bVisible = false;
    RowIcon shown = hidden;
    shown.m_bVisible = true;
    TitleBarDesc desc;
    desc.m_Caption = "Design Ships";
    TitleBar bar(desc);
    // Wider than its element (400), reaching past the window's left edge.
    bar.SetRect(Rect{-150, 250, kWidth + 150, 48});
    BalancePulse::Get().Reset();
    TextLabel label;
    label.SetCaption("Income");
    label.SetValue("35");
    label.SetRect(Rect{210, 10, 180, 20});

    Frame([&] {
        plain.Draw(Rect{10, 10, 80, 60}, white);
        edged.Draw(Rect{110, 10, 80, 60}, white);
        hidden.Draw(Rect{10, 100, 80, 30}, white);
        shown.Draw(Rect{110, 100, 80, 30}, white);
        DrawEdgeAndFillBar(Rect{10, 150, 180, 4}, nullptr, false);
        bar.Render(bar.GetRect());
        label.Render(label.GetRect());
    });
    Save("panel_pieces.tga");

    // The body alone: every row of the box's middle column is covered.
    EXPECT_EQ(LitInColumn(50, 10, 70), 60);
    // With both edges the middle column still spans the box, fading at its ends.
    EXPECT_GT(LitInColumn(150, 10 + e, 70 - e), 60 - 2 * e - 2);
    EXPECT_EQ(CountLit(0, 95, 100, 135), 0) << "a hidden row icon draws nothing";
    EXPECT_GT(CountLit(110, 95, 200, 135), 0);
    EXPECT_GT(CountLit(60, 150, 190, 154), 0) << "the separator's fill";
    // The title background keeps its own width: the far right of the bar is
    // bare, the caption indented by half the bar's height.
    const int32_t own = bar.GetBackground().GetRect()[2];
    ASSERT_LT(own - 150, kWidth);
    EXPECT_EQ(CountLit(own - 150 + 1, 250, kWidth, 298), 0);
    EXPECT_GT(CountLit(0, 250, own - 150, 298), 0);
    EXPECT_EQ(bar.GetCaption().GetRect().x, -150 + 24);
    // The value is drawn in white beside its caption.
    bool white_value = false;
    const Rect& v = label.GetValueRect();
    for (int y = v.y; y < v.y + v.height; ++y)
        for (int x = v.x; x < v.x + v.width; ++x)
            white_value = white_value || m_Pixels.Rgb(x, y) == 0xFFFFFF;
    EXPECT_TRUE(white_value);
    EXPECT_EQ(v.x, 210 + label.TextWidth("Income") + GetPanelSeparation());

    FadedSeparator::ReleaseSkin();
    FadedBox::ReleaseSkin();
}

} // namespace panel_pieces_draw_test
