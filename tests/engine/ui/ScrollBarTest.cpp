// The scroll bar's clamping, thumb arithmetic, notifications and input, laid
// out headless from parts of known sizes.
#include "engine/ui/ScrollBar.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void AddPart(AppearanceSet& set, int32_t part, int32_t width, int32_t height)
{
    const int32_t rect[4] = {0, 0, width, height};
    ASSERT_TRUE(
        set.GetOrCreatePart(*set.GetOrCreateState(CONTROL_STATE_IDLE), part)->Load("GUI/parts.tga", rect));
}

std::string Text(const Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

class Recorder : public Panel {
public:
    bool OnNotify(Panel*, const void* data) override
    {
        m_Notes.push_back(*static_cast<const ScrollBarNotification*>(data));
        return true;
    }
    std::vector<ScrollBarNotification> m_Notes;
};

// Buttons 16 high; track parts 16 wide; thumb cap 10 high, so the thumb is 20.
class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddPart(m_Up, 0, 16, 16);
        AddPart(m_Down, 0, 16, 16);
        AddPart(m_Track, 0, 16, 8);
        AddPart(m_Track, 1, 16, 4);
        AddPart(m_Track, 2, 16, 10);
        AddPart(m_Track, 3, 16, 4);
        m_Appearance = ScrollBarAppearance{&m_Up, &m_Down, &m_Track};
        m_Bar.SetAppearances(&m_Appearance);
        m_Bar.SetParent(&m_Parent);
        m_Bar.SetRect(Rect{0, 0, 30, 200});
    }
    MouseButtonEventData Press(int32_t y, int32_t up = 0)
    {
        return MouseButtonEventData{8, y, up, KEY_MOUSE_LEFT, 0};
    }

    AppearanceSet m_Up, m_Down, m_Track;
    ScrollBarAppearance m_Appearance;
    Recorder m_Parent;
    ScrollBar m_Bar;
};

TEST_F(ScrollBarTest, LayoutFromButtonsAndTrackPart)
{
    EXPECT_EQ(Text(m_Bar.GetUpButton().GetRect()), Text(Rect{0, 0, 16, 16}));
    EXPECT_EQ(Text(m_Bar.GetDownButton().GetRect()), Text(Rect{0, 184, 16, 16}));
    // The track is as wide as its middle part, not the bar.
    EXPECT_EQ(Text(m_Bar.GetTrackRect()), Text(Rect{0, 16, 16, 168}));
    EXPECT_EQ(Text(m_Bar.GetThumbRect()), Text(Rect{0, 16, 16, 20}));
}

TEST_F(ScrollBarTest, PositionClampsAndNotifiesOnlyChanges)
{
    m_Bar.SetPageSize(10);
    m_Bar.SetRange(0, 99);
    EXPECT_TRUE(m_Parent.m_Notes.empty());
    m_Bar.SetPosition(95);
    EXPECT_EQ(m_Bar.GetPosition(), 90);
    EXPECT_EQ(m_Bar.GetMaxPosition(), 90);
    ASSERT_EQ(m_Parent.m_Notes.size(), 1u);
    EXPECT_EQ(m_Parent.m_Notes[0].m_Code, 0);
    EXPECT_EQ(m_Parent.m_Notes[0].m_Position, 90);
    // The thumb sits at the bottom of the track at the last position.
    EXPECT_EQ(m_Bar.GetThumbRect().y, 16 + 168 - 20);
    m_Bar.SetPosition(90);
    m_Bar.SetPosition(400);
    EXPECT_EQ(m_Parent.m_Notes.size(), 1u);
    m_Bar.SetPosition(-5);
    EXPECT_EQ(m_Bar.GetPosition(), 0);
    EXPECT_EQ(m_Parent.m_Notes.size(), 2u);
    // Shrinking the range pulls the position in and says so.
    m_Bar.SetPosition(80);
    m_Bar.SetRange(0, 49);
    EXPECT_EQ(m_Bar.GetPosition(), 40);
    EXPECT_EQ(m_Parent.m_Notes.back().m_Position, 40);
}

TEST_F(ScrollBarTest, RangeSmallerThanPagePinsTheThumb)
{
    m_Bar.SetPageSize(10);
    m_Bar.SetRange(0, 5);
    EXPECT_EQ(m_Bar.GetMaxPosition(), 0);
    for (int32_t p : {3, 5, -2}) {
        m_Bar.SetPosition(p);
        EXPECT_EQ(m_Bar.GetPosition(), 0) << p;
    }
    EXPECT_EQ(m_Bar.ThumbTopFromPosition(3), 16);
    EXPECT_EQ(m_Bar.GetThumbRect().y, 16);
    EXPECT_TRUE(m_Parent.m_Notes.empty());
}

TEST_F(ScrollBarTest, TrackPressesButtonsAndWheel)
{
    m_Bar.SetPageSize(10);
    m_Bar.SetRange(0, 99);
    // Below the thumb: a page of page − line = 9; above it: back by 9.
    EXPECT_TRUE(m_Bar.OnMouseButton(Press(150)));
    EXPECT_EQ(m_Bar.GetPosition(), 9);
    EXPECT_TRUE(m_Bar.OnMouseButton(Press(17)));
    EXPECT_EQ(m_Bar.GetPosition(), 0);
    // A line step as large as the page still moves one position.
    m_Bar.SetLineStep(12);
    EXPECT_TRUE(m_Bar.OnMouseButton(Press(150)));
    EXPECT_EQ(m_Bar.GetPosition(), 1);
    m_Bar.SetLineStep(3);
    const ControlNotification click{CONTROL_NOTIFY_CLICKED};
    EXPECT_TRUE(m_Bar.OnNotify(&m_Bar.GetDownButton(), &click));
    EXPECT_EQ(m_Bar.GetPosition(), 4);
    EXPECT_TRUE(m_Bar.OnNotify(&m_Bar.GetUpButton(), &click));
    EXPECT_EQ(m_Bar.GetPosition(), 1);
    // One notch away from the user scrolls up by a line step.
    EXPECT_TRUE(m_Bar.OnMouseWheel(WheelEventData{8, 50, -2}));
    EXPECT_EQ(m_Bar.GetPosition(), 7);
    // Other buttons and a disabled bar move nothing but are still taken.
    EXPECT_TRUE(m_Bar.OnMouseButton(MouseButtonEventData{8, 150, 0, KEY_MOUSE_RIGHT, 0}));
    m_Bar.SetEnabled(false);
    EXPECT_TRUE(m_Bar.OnMouseButton(Press(150)));
    EXPECT_TRUE(m_Bar.OnMouseWheel(WheelEventData{8, 50, 1}));
    EXPECT_EQ(m_Bar.GetPosition(), 7);
}

TEST_F(ScrollBarTest, DragFollowsThePointerAndSnaps)
{
    m_Bar.SetPageSize(10);
    m_Bar.SetRange(0, 99);
    // Grab the thumb 5 pixels below its top.
    EXPECT_TRUE(m_Bar.OnMouseButton(Press(21)));
    EXPECT_TRUE(m_Bar.IsDragging());
    EXPECT_TRUE(m_Bar.OnMouseMove(PointEventData{8, 21 + 74}, HOVER_INSIDE));
    // Travel 148 over span 90: 74 pixels is position 45.
    EXPECT_EQ(m_Bar.GetThumbRect().y, 16 + 74);
    EXPECT_EQ(m_Bar.GetPosition(), 45);
    // A programmatic move during the drag leaves the thumb under the pointer.
    m_Bar.SetPosition(10);
    EXPECT_EQ(m_Bar.GetThumbRect().y, 16 + 74);
    EXPECT_TRUE(m_Bar.OnMouseButton(Press(21 + 148 + 40, 1)));
    EXPECT_FALSE(m_Bar.IsDragging());
    EXPECT_EQ(m_Bar.GetPosition(), 90);
    EXPECT_EQ(m_Bar.GetThumbRect().y, 16 + 148);
    EXPECT_FALSE(m_Bar.OnMouseMove(PointEventData{8, 40}, HOVER_INSIDE));
}

TEST_F(ScrollBarTest, ShortTrackThumbFillsItAndDragGivesMinimum)
{
    m_Bar.SetRect(Rect{0, 0, 16, 44});
    m_Bar.SetPageSize(2);
    m_Bar.SetRange(3, 20);
    EXPECT_EQ(Text(m_Bar.GetThumbRect()), Text(Rect{0, 16, 16, 12}));
    for (int32_t y : {0, 16, 30, 100})
        EXPECT_EQ(m_Bar.PositionFromThumbTop(y), 3) << y;
}

} // namespace
