// The table view's layout (bars, strip, body, stacked cells), scrolling,
// click selection per flag, row removal and the two-pass size computation,
// headless with parts of known sizes.
#include "engine/ui/ScrollView.h"
#include "engine/ui/Button.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string ScrollText(const Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

void ScrollAddPart(AppearanceSet& set, int32_t part, int32_t width, int32_t height)
{
    const int32_t rect[4] = {0, 0, width, height};
    ASSERT_TRUE(
        set.GetOrCreatePart(*set.GetOrCreateState(CONTROL_STATE_IDLE), part)->Load("GUI/parts.tga", rect));
}

class ScrollRecorder : public Panel {
public:
    bool OnNotify(Panel*, const void* data) override
    {
        m_Codes.push_back(static_cast<const ControlNotification*>(data)->m_Code);
        return true;
    }
    std::vector<int32_t> m_Codes;
};

uint32_t g_Modifiers = 0;
uint32_t TestModifiers()
{
    return g_Modifiers;
}

// A 200 × 100 view, header 20, rows 10 high, columns 50 and 60 wide (the
// second with margins 5 and 7), 12 rows: 120 pixels of content under an
// 80-pixel body, so the 16-pixel vertical bar shows.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScrollAddPart(m_Buttons, 0, 16, 16);
        ScrollAddPart(m_Track, 0, 16, 4);
        ScrollAddPart(m_Track, 1, 16, 4);
        ScrollAddPart(m_Track, 2, 16, 5);
        m_Appearance = ScrollBarAppearance{&m_Buttons, &m_Buttons, &m_Track};
        m_View.GetVerticalBar().SetAppearances(&m_Appearance);
        m_View.GetHorizontalBar().SetAppearances(&m_Appearance);
        m_View.SetParent(&m_Parent);
        m_View.SetRowHeight(10);
        m_View.SetHeaderHeight(20);
        m_Header = new Panel;
        EXPECT_EQ(m_View.AddColumn(nullptr, 50), 0);
        EXPECT_EQ(m_View.AddColumn(m_Header, 60), 1);
        m_View.SetColumnWidth(1, 60, 5, 7);
        for (int32_t i = 0; i < 12; ++i) {
            m_View.AddRow(&m_Data[i]);
            m_View.SetCell(i, 0, new Panel);
            if (i != 1)
                m_View.SetCell(i, 1, new Panel);
        }
        m_View.SetRect(Rect{0, 0, 200, 100});
        SetModifierStateSource(TestModifiers);
        g_Modifiers = 0;
    }
    void TearDown() override { SetModifierStateSource(nullptr); }
    bool Click(int32_t y, bool isDouble = false)
    {
        return m_View.OnMouseButton(MouseButtonEventData{10, y, 0, KEY_MOUSE_LEFT, uint8_t(isDouble)});
    }

    AppearanceSet m_Buttons, m_Track;
    ScrollBarAppearance m_Appearance;
    ScrollRecorder m_Parent;
    ScrollView m_View;
    Panel* m_Header = nullptr;
    int m_Data[12] = {};
};

TEST_F(ScrollViewTest, LayoutPlacesBarsColumnsAndCells)
{
    EXPECT_EQ(ScrollText(m_View.GetHeaderStrip().GetRect()), "0,0,184,20");
    EXPECT_EQ(ScrollText(m_View.GetBody().GetRect()), "0,20,184,80");
    EXPECT_EQ(ScrollText(m_View.GetVerticalBar().GetRect()), "184,20,16,80");
    // Columns 50 + 72 wide fit: the horizontal bar takes no space.
    EXPECT_EQ(m_View.GetHorizontalBar().GetRect().height, 0);
    EXPECT_EQ(m_View.GetVerticalBar().GetRange().second, 119);
    EXPECT_EQ(m_View.GetVerticalBar().GetPageSize(), 80);
    EXPECT_EQ(m_View.GetVerticalBar().GetLineStep(), 10);
    EXPECT_EQ(ScrollText(m_View.GetColumn(1)->GetRect()), "50,20,72,120");
    EXPECT_EQ(ScrollText(m_Header->GetRect()), "55,0,60,20");
    // The empty cell of row 1 takes no space: row 2 sits where row 1 would.
    EXPECT_EQ(ScrollText(m_View.GetCell(2, 1)->GetRect()), "55,30,60,10");
    EXPECT_EQ(ScrollText(m_View.GetCell(2, 0)->GetRect()), "0,40,50,10");
    int32_t width = 0, left = 0, right = 0;
    EXPECT_EQ(m_View.GetColumnWidth(1, &width, &left, &right), 72);
    EXPECT_EQ(width + left + right, 72);

    // Scrolling moves the columns up through the bar's notification.
    m_View.GetVerticalBar().SetPosition(25);
    EXPECT_EQ(m_View.GetColumn(0)->GetRect().y, 20 - 25);
    EXPECT_TRUE(m_Parent.m_Codes.empty());

    // No header strip; bar on the left.
    m_View.SetFlags(SCROLLVIEW_NO_HEADER | SCROLLVIEW_VSCROLL_LEFT, true);
    m_View.Layout();
    EXPECT_EQ(ScrollText(m_View.GetBody().GetRect()), "16,0,184,100");
    EXPECT_EQ(ScrollText(m_View.GetVerticalBar().GetRect()), "0,0,16,100");
}

TEST_F(ScrollViewTest, ClickSelectionPerFlag)
{
    // A plain click on a new row selects it alone and notifies {0}.
    EXPECT_TRUE(Click(20 + 35));
    EXPECT_EQ(m_View.GetSelectedRow(), 3);
    EXPECT_EQ(m_View.GetSelectedData(), &m_Data[3]);
    EXPECT_EQ(m_Parent.m_Codes, (std::vector<int32_t>{0}));
    // Again on the same row: nothing new; a double click adds {1}.
    EXPECT_TRUE(Click(20 + 35));
    EXPECT_TRUE(Click(20 + 35, true));
    EXPECT_EQ(m_Parent.m_Codes, (std::vector<int32_t>{0, 1}));
    // Outside the body (the header strip) selects nothing.
    EXPECT_TRUE(Click(5));
    EXPECT_EQ(m_View.GetSelectedRow(), 3);

    // Ctrl and click toggles with 0x010: adding notifies, removing does not.
    m_View.SetFlags(SCROLLVIEW_CTRL_TOGGLES, true);
    g_Modifiers = MODIFIER_CTRL;
    EXPECT_TRUE(Click(20 + 5));
    EXPECT_EQ(m_View.GetSelectedCount(), 2);
    EXPECT_TRUE(Click(20 + 5));
    EXPECT_EQ(m_View.GetSelectedCount(), 1);
    EXPECT_FALSE(m_View.IsRowSelected(0));
    EXPECT_EQ(m_Parent.m_Codes, (std::vector<int32_t>{0, 1, 0}));
    // Without Ctrl the click selects alone again.
    g_Modifiers = 0;
    EXPECT_TRUE(Click(20 + 15));
    EXPECT_EQ(m_View.GetSelectedCount(), 1);
    EXPECT_EQ(m_View.GetSelectedRow(), 1);

    // 0x100 toggles on every click.
    m_View.SetFlags(SCROLLVIEW_CLICK_TOGGLES, true);
    EXPECT_TRUE(Click(20 + 45));
    EXPECT_EQ(m_View.GetSelectedCount(), 2);
    // 0x008 never selects but still takes the click.
    m_View.SetFlags(SCROLLVIEW_NO_SELECT, true);
    EXPECT_TRUE(Click(20 + 65));
    EXPECT_FALSE(m_View.IsRowSelected(6));
}

TEST_F(ScrollViewTest, RemovingRows)
{
    m_View.Select(4);
    m_View.RemoveRow(4);
    EXPECT_EQ(m_View.GetSelectedRow(), -1);
    EXPECT_EQ(m_View.GetSelectedData(), nullptr);
    EXPECT_EQ(m_View.GetRowCount(), 11);
    EXPECT_EQ(m_View.GetColumn(0)->m_Cells.size(), 11u);
    // A selected row after the removed one keeps its data.
    m_View.Select(6);
    m_View.RemoveRow(0);
    EXPECT_EQ(m_View.GetSelectedData(), &m_Data[7]);
    m_View.RemoveAllRows();
    EXPECT_EQ(m_View.GetRowCount(), 0);
    EXPECT_EQ(m_View.GetSelectedRow(), -1);
    EXPECT_EQ(m_View.GetColumnCount(), 2);
    // A column added now has no cells.
    m_View.AddColumn(nullptr, 10);
    EXPECT_EQ(m_View.GetCell(0, 2), nullptr);
}

TEST_F(ScrollViewTest, ComputeSizeTwoPasses)
{
    // Free size: exactly the content (122 × 120) under the header.
    ScrollViewSize free;
    m_View.ComputeSize(free);
    EXPECT_EQ(free.m_OuterWidth, 122);
    EXPECT_EQ(free.m_OuterHeight, 140);
    // Too low: the vertical bar narrows the body below the columns, which
    // needs the horizontal bar and so shortens the body on the second pass.
    ScrollViewSize tight;
    tight.m_OuterWidth = 130;
    tight.m_OuterHeight = 100;
    m_View.ComputeSize(tight);
    EXPECT_EQ(tight.m_BodyWidth, 114);
    EXPECT_EQ(tight.m_BodyHeight, 64);
    EXPECT_EQ(tight.m_OuterWidth, 130);
    EXPECT_EQ(tight.m_OuterHeight, 100);
}

} // namespace
