// The empire summary panel's frame, layout and instance count, the six-page
// icon panel's page drawing and the naming dialog's preferred size, drawn
// offscreen where the pixels matter (kept as empire_summary.tga and
// page_icons.tga).
#include "ControlsDrawRig.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/EmpireSummaryPanel.h"
#include "game/ui/controls/NameDialog.h"
#include "game/ui/controls/PageIconPanel.h"

#include <gtest/gtest.h>

#include <memory>

namespace summary_panels_test {

class SummaryPanelsTest : public qvtest::ControlsDrawRig {};

TEST_F(SummaryPanelsTest, EmpireSummaryFrameEntriesAndInstanceCount)
{
    // The count is compared with this starting value, so panels alive elsewhere don't matter. The
    // inner scope ends before the last check, because the destructor has to run for the count to
    // drop back.
    const int32_t before = EmpireSummaryPanel::GetInstanceCount();
    {
        EmpireSummaryPanel panel("Empire", 20);
        EXPECT_EQ(EmpireSummaryPanel::GetInstanceCount(), before + 1);
        EmpireSummaryPanel::SetEntryLayout(120, 30, 6);
        panel.AddEntry(std::make_unique<Panel>());
        panel.AddEntry(std::make_unique<Panel>());
        panel.SetRect(Rect{20, 20, 300, 200});
        Rect inner;
        panel.GetFrame().GetInnerRect(&inner, panel.GetRect());
        ASSERT_GT(inner.x, 20) << "the frame has edges";
        EXPECT_EQ(panel.GetTitle().GetRect().y, inner.y);
        EXPECT_EQ(panel.GetTitle().GetRect().height, 20);
        const Rect& second = panel.GetEntries()[1]->GetRect();
        // Entries line up on the right edge of the inner rectangle. The second one starts one step
        // lower, its 30 pixel height plus the gap of 6, so 36 below the inner top.
        EXPECT_EQ(second.x + second.width, inner.x + inner.width);
        EXPECT_EQ(second.y, inner.y + 30 + 6);
        EXPECT_EQ(second.width, 120);

        Frame([&] { panel.Draw(); });
        Save("empire_summary.tga");
        // The counted area is 298 by 198, or 59004 pixels, and more than 37500 of them must be
        // lit, so a border without its fill would fail.
        EXPECT_GT(CountLit(21, 21, 319, 219), 250 * 150) << "filled";
        EXPECT_NE(m_Pixels.Rgb(21, 120), m_Pixels.Rgb(170, 120)) << "the border over the fill";
        EXPECT_EQ(CountLit(330, 0, kWidth, kHeight), 0);
    }
    EXPECT_EQ(EmpireSummaryPanel::GetInstanceCount(), before);
}

TEST_F(SummaryPanelsTest, PageIconPanelDrawsOnlyTheVisibleItemsOfAValidPage)
{
    PageIconPanel panel;
    PageIconPanel::Page* page = panel.GetPage(2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(panel.GetPage(6), nullptr);
    page->m_Items.resize(3);
    page->m_Items[0].m_Rect = Rect{10, 10, 40, 40};
    page->m_Items[1].m_Rect = Rect{60, 10, 40, 40};
    page->m_Items[1].m_bVisible = false;
    page->m_Items[2].m_Rect = Rect{110, 10, 40, 40};
    page->m_Selected = 2;
    // Starting at -1 means that a 2 or a 0 below can come only from DrawPage.
    int32_t drawn = -1;
    Frame([&] { drawn = panel.DrawPage(2); });
    Save("page_icons.tga");
    EXPECT_EQ(drawn, 2);
    EXPECT_GT(CountLit(10, 10, 50, 50), 0);
    EXPECT_EQ(CountLit(60, 10, 100, 50), 0) << "a hidden item";
    // Both points are the centres of their 40 pixel icons, so without the highlight they would
    // show the same spot of the same drawing.
    EXPECT_NE(m_Pixels.Rgb(130, 30), m_Pixels.Rgb(30, 30)) << "the selected item is highlighted";
    // Pages 6 and -1 are out of range, while page 0 exists but has no items. Both cases return 0
    // and leave the frame blank.
    for (int32_t outside : {6, -1, 0}) {
        Frame([&] { drawn = panel.DrawPage(outside); });
        EXPECT_EQ(drawn, 0) << outside;
        EXPECT_EQ(CountLit(0, 0, kWidth, kHeight), 0) << outside;
    }
}

TEST_F(SummaryPanelsTest, NameDialogPreferredSize)
{
    const FrameStyle& frame = GetThinBorderFrame();
    NameDialog empty("", "", 14);
    // With no entries the inner width falls back to its minimum of 300, and the frame adds its
    // edges to that.
    EXPECT_EQ(empty.GetPreferredWidth(), frame.OuterWidth(300));
    const int32_t s = GetPanelSeparation();
    EXPECT_EQ(empty.GetPreferredHeight(0), frame.OuterHeight(4 * 14 + s));

    NameDialog named("Name your empire", "Ada", 14);
    const std::string longLine(60, 'W');
    named.SetEntries({"short", longLine});
    NameDialog::SetLabelWidth(70);
    EXPECT_EQ(named.GetPreferredWidth(),
              frame.OuterWidth(std::max(300, 70 + s + MeasureTextWidth(longLine, 14) + 20)));
    named.SetHeights({3, 4, 12, 6, 22, 9});
    // Four 14 pixel text lines give 56, the single heights add 34, and each of the two entries
    // adds 22 plus a separation, so the inner height is 134 + 3 * s.
    EXPECT_EQ(named.GetPreferredHeight(0), frame.OuterHeight(4 * 14 + 3 + 4 + s + 12 + 6 + 2 * (22 + s) + 9));
    // The label width is shared by all dialogs, so it goes back to 0 before another test measures
    // one.
    NameDialog::SetLabelWidth(0);
}

} // namespace summary_panels_test
