// List boxes in a real panel manager: the scroll range from the rows, the bar's
// side and when it shows, and the click notifications.
#include "engine/ui/ListBox.h"

#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"

#include "ManagerRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ListBoxListener : public Panel {
public:
    bool OnNotify(Panel*, const void* data) override
    {
        // The notification data is read as one int32_t. The tests below see 0 for a changed
        // selection, 1 for a double-click and 2 for a click.
        m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

// A list box at (10, 10, 120, 64) under a listener, rows 16 high and a scroll
// bar track 16 wide.
class ListBoxTest : public qvtest::ManagerRig {
protected:
    void SetUp() override
    {
        // The base class must run first, because Add needs the rig it prepares.
        ManagerRig::SetUp();
        const int32_t rect[4] = {0, 0, 16, 4};
        AppearanceState* idle = m_Track.GetOrCreateState(CONTROL_STATE_IDLE);
        for (int32_t part = 0; part < 4; ++part)
            ASSERT_TRUE(m_Track.GetOrCreatePart(*idle, part)->Load("GUI/parts.tga", rect));
        m_Appearance.m_pTrack = &m_Track;
        m_Listener = Add<ListBoxListener>(Rect{0, 0, kWidth, kHeight});
    }
    ListBox* Make(uint32_t style, int rows)
    {
        m_Box = std::make_unique<ListBox>();
        // Clears the three low style bits first, so the box has only the style bits the case asks
        // for, whatever the constructor sets.
        m_Box->SetStyle(0x07, false);
        m_Box->SetStyle(style, true);
        m_Box->GetScrollBar().SetAppearances(&m_Appearance);
        m_Box->GetRows().SetRowHeight(16);
        m_Box->SetParent(m_Listener);
        m_Box->SetRect(Rect{10, 10, 120, 64});
        for (int i = 0; i < rows; ++i) {
            ListBoxRow row;
            row.m_Text = "Row " + std::to_string(i);
            row.m_Data1 = i;
            m_Box->GetRows().AddRow(row);
        }
        // Drops codes sent while the box was being filled, so a test counts only what its own
        // clicks cause.
        m_Listener->m_Codes.clear();
        return m_Box.get();
    }
    void ClickRow(int row, bool isDouble = false)
    {
        // The row must be in view, since the click goes through the manager at screen position.
        // With 64 / 16 = 4 rows visible and no scrolling, rows 0 to 3 can be clicked. The offset
        // of 8 is the middle of a row.
        const Rect r = m_Box->GetRows().GetRowRect(row);
        for (int up : {0, 1}) {
            InputEvent event;
            event.type = InputEventType::MouseButton;
            event.mouseButton = MouseButtonEventData{r.x + 4, r.y + 8, up, KEY_MOUSE_LEFT, isDouble ? 1 : 0};
            m_Manager->HandleInput(event);
        }
    }
    void TearDown() override
    {
        // The box goes first, while its parent, the listener, and the manager still exist.
        m_Box.reset();
        ManagerRig::TearDown();
    }

    // The appearance points to the track and the box's scroll bar is given the appearance's
    // address. Members are destroyed in reverse order, so keep both declared before m_Box.
    AppearanceSet m_Track;
    ScrollBarAppearance m_Appearance;
    ListBoxListener* m_Listener = nullptr;
    std::unique_ptr<ListBox> m_Box;
};

TEST_F(ListBoxTest, TheRowsGiveTheScrollRangeAndTheBarItsSide)
{
    struct Case {
        uint32_t style;
        int rows;
        bool barShown;
        int viewX, viewWidth, barX;
    };
    // Three rows take 48 of the 64 pixels and need no bar, while ten take 160 and do. A shown bar
    // takes 16 of the 120 pixels and leaves 104. On the right it starts at 10 + 104 = 114, and on
    // the left it starts at 10 and moves the rows to 26.
    const Case cases[] = {
        {0, 3, false, 10, 120, 0},
        {LISTBOX_ALWAYS_SHOW_SCROLLBAR, 3, true, 10, 104, 114},
        {0, 10, true, 10, 104, 114},
        {LISTBOX_SCROLLBAR_LEFT, 10, true, 26, 104, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style * 100 + c.rows);
        ListBox* box = Make(c.style, c.rows);
        // The upper end is the last pixel of the content, so three rows give 47 and ten give 159.
        EXPECT_EQ(box->GetScrollBar().GetRange(), std::make_pair(0, c.rows * 16 - 1));
        EXPECT_EQ(box->GetScrollBar().IsHidden(), !c.barShown);
        const Rect& view = box->GetRows().GetViewRect();
        EXPECT_EQ(view.x, c.viewX);
        EXPECT_EQ(view.width, c.viewWidth);
        if (c.barShown)
            EXPECT_EQ(box->GetScrollBar().GetRect().x, c.barX);
    }
    // Emptying the rows shrinks the range and hides the bar again.
    m_Box->SetStyle(LISTBOX_SCROLLBAR_LEFT, false);
    m_Box->GetRows().Clear();
    // With no rows the formula above would give -1, so the range must stop at 0.
    EXPECT_EQ(m_Box->GetScrollBar().GetRange(), std::make_pair(0, 0));
    EXPECT_TRUE(m_Box->GetScrollBar().IsHidden());
    EXPECT_EQ(m_Box->GetRows().GetSelectedRow(), nullptr);
}

TEST_F(ListBoxTest, ClicksNotifyTheChangeTheClickAndTheDoubleClick)
{
    ListBox* box = Make(0, 10);
    ClickRow(2);
    EXPECT_EQ(m_Listener->m_Codes, std::vector<int32_t>{0});
    ASSERT_NE(box->GetRows().GetSelectedRow(), nullptr);
    EXPECT_EQ(box->GetRows().GetSelectedRow()->m_Data1, 2);
    // The selected row again: nothing without the click style.
    m_Listener->m_Codes.clear();
    ClickRow(2);
    EXPECT_TRUE(m_Listener->m_Codes.empty());
    box->SetStyle(LISTBOX_NOTIFY_CLICK, true);
    ClickRow(2, true);
    // The row was already selected, so there is no 0. The flag is set on both press and release,
    // yet each code arrives once, the click before the double-click.
    EXPECT_EQ(m_Listener->m_Codes, (std::vector<int32_t>{2, 1}));
    m_Listener->m_Codes.clear();
    ClickRow(3);
    // The change is reported before the click, so a listener handling the click already knows of
    // the new selection.
    EXPECT_EQ(m_Listener->m_Codes, (std::vector<int32_t>{0, 2}));
}

TEST_F(ListBoxTest, TheScrollBarPositionMovesTheRowsUnderTheMouse)
{
    ListBox* box = Make(0, 10);
    // The position is in pixels, and 32 is two rows of 16. The point at y 12 lies 2 below the
    // box's top, so it hits content pixel 34, which is in row 2.
    box->GetScrollBar().SetPosition(32);
    EXPECT_EQ(box->GetRows().GetScrollOffset(), 32);
    // The top row of the view is now row 2.
    EXPECT_TRUE(box->GetRows().SelectAt(Point{20, 12}));
    EXPECT_EQ(box->GetRows().GetSelectedIndex(), 2);
    // False here means that the selection did not change, not that no row was hit.
    EXPECT_FALSE(box->GetRows().SelectAt(Point{20, 12}));
    // Below the last row there is none.
    box->GetScrollBar().SetPosition(0);
    // The point lies 161 pixels below the top of the rows, which end at 160.
    EXPECT_FALSE(box->GetRows().SelectAt(Point{20, 10 + 10 * 16 + 1}));
}

} // namespace
