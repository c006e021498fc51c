// Lists headless: the three-pass layout and its zero-width bar, the click
// decision per flag, drops, removal, sorting, moving and notifications.
#include "engine/ui/List.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"

#include "LoggedCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t g_ListModifiers = 0;
uint32_t ListTestModifiers()
{
    return g_ListModifiers;
}

class Recorder : public Panel {
public:
    bool OnNotify(Panel*, const void* data) override
    {
        m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

// Sorts labels by text.
class SortedList : public TextList {
public:
    bool CompareItems(const StaticControl* a, const StaticControl* b) const override
    {
        return static_cast<const Label*>(a)->GetText() < static_cast<const Label*>(b)->GetText();
    }
};

// A list at (0, 0, 100, 40) with rows 17 high and a bar 16 wide (room 19).
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int32_t rect[4] = {0, 0, 16, 4};
        AppearanceState* idle = m_Track.GetOrCreateState(CONTROL_STATE_IDLE);
        for (int32_t part = 0; part < 4; ++part)
            ASSERT_TRUE(m_Track.GetOrCreatePart(*idle, part)->Load("GUI/parts.tga", rect));
        m_Appearance.m_pTrack = &m_Track;
        m_List.GetScrollBar().SetAppearances(&m_Appearance);
        m_List.SetRowHeight(17);
        m_List.SetParent(&m_Parent);
        m_List.SetRect(Rect{0, 0, 100, 40});
        SetModifierStateSource(ListTestModifiers);
        g_ListModifiers = 0;
    }
    void TearDown() override { SetModifierStateSource(nullptr); }
    void Fill(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            m_List.AddItem(new Label(text));
        m_List.Layout();
    }
    // A press and a release on row (the row's middle), under the modifiers.
    void Click(int32_t row, uint32_t modifiers = 0, int32_t x = 50)
    {
        g_ListModifiers = modifiers;
        const int32_t y = m_List.GetItemRect(row).y + 8;
        m_List.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0});
        m_List.OnMouseButton(MouseButtonEventData{x, y, 1, KEY_MOUSE_LEFT, 0});
        g_ListModifiers = 0;
    }
    std::vector<int32_t> Selected()
    {
        std::vector<int32_t> out;
        for (const StaticControl* entry : m_List.GetSelection())
            out.push_back(entry->GetIndex());
        return out;
    }

    AppearanceSet m_Track;
    ScrollBarAppearance m_Appearance;
    Recorder m_Parent;
    TextList m_List;
};

TEST_F(ListTest, LayoutShowsTheBarOnlyWhileTheContentOverflows)
{
    Fill({"a", "b", "c"});
    EXPECT_EQ(m_List.GetContentHeight(), 51);
    EXPECT_EQ(m_List.GetScrollBar().GetRect().width, 16);
    EXPECT_EQ(m_List.GetItemArea().GetRect().x, 19);
    EXPECT_EQ(m_List.GetItemRect(0).x, 19);
    EXPECT_EQ(m_List.GetScrollExtent(), 51);
    m_List.SetScrollPosition(11);
    m_List.Layout();
    EXPECT_EQ(m_List.GetItemRect(0).y, -11);

    // Shrinking below the height: zero-width bar, position 0, rows at the top.
    m_List.RemoveItem(2);
    m_List.Layout();
    EXPECT_EQ(m_List.GetScrollBar().GetRect().width, 0);
    EXPECT_EQ(m_List.GetScrollPosition(), 0);
    EXPECT_EQ(m_List.GetItemRect(0).x, 0);
    EXPECT_EQ(m_List.GetItemRect(0).y, 0);
    // Flag 0x10 keeps the bar's room.
    m_List.SetFlags(LIST_KEEP_BAR_SPACE, true);
    m_List.Layout();
    EXPECT_EQ(m_List.GetItemRect(0).x, 19);
}

TEST_F(ListTest, PlainClicks)
{
    Fill({"a", "b", "c", "d"});
    const int32_t y1 = m_List.GetItemRect(1).y + 8;
    // A press on an unselected entry selects it alone at once.
    m_List.OnMouseButton(MouseButtonEventData{50, y1, 0, KEY_MOUSE_LEFT, 0});
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1}));
    EXPECT_EQ(m_Parent.m_Codes, (std::vector<int32_t>{0}));
    // Its release on the one selected entry says nothing more.
    m_List.OnMouseButton(MouseButtonEventData{50, y1, 1, KEY_MOUSE_LEFT, 0});
    EXPECT_EQ(m_Parent.m_Codes.size(), 1u);
    // A multiple selection collapses on the release over a selected entry.
    m_List.SetSelectedAt(2, true);
    m_List.OnMouseButton(MouseButtonEventData{50, y1, 0, KEY_MOUSE_LEFT, 0});
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2}));
    m_List.OnMouseButton(MouseButtonEventData{50, y1, 1, KEY_MOUSE_LEFT, 1});
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1}));
    // ... and a double click leaving one entry also sends {1}.
    EXPECT_EQ(m_Parent.m_Codes, (std::vector<int32_t>{0, 0, 1}));
    // A click in the bar's room changes nothing.
    Click(3, 0, 5);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1}));
    // Shift alone is the plain behaviour without a multiple-selection flag.
    Click(0, MODIFIER_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{0}));
}

TEST_F(ListTest, ClickBelowTheLastEntryDeselects)
{
    Fill({"a", "b"});
    Click(0);
    EXPECT_EQ(Selected().size(), 1u);
    m_Parent.m_Codes.clear();
    m_List.OnMouseButton(MouseButtonEventData{50, 38, 0, KEY_MOUSE_LEFT, 0});
    m_List.OnMouseButton(MouseButtonEventData{50, 38, 1, KEY_MOUSE_LEFT, 0});
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(m_Parent.m_Codes, (std::vector<int32_t>{0}));
}

TEST_F(ListTest, ToggleAndRangeFlags)
{
    struct Step {
        uint32_t flags;
        uint32_t modifiers;
        int32_t row;
        std::vector<int32_t> selected;
    };
    // Each table runs from an empty selection, step by step.
    const std::vector<std::vector<Step>> tables = {
        // 0x02: every click toggles; Shift extends from the anchor.
        {{LIST_MULTISELECT, 0, 1, {1}},
         {LIST_MULTISELECT, 0, 3, {1, 3}},
         {LIST_MULTISELECT, 0, 1, {3}},
         {LIST_MULTISELECT, MODIFIER_SHIFT, 0, {3, 0, 1}}},
        // 0x01: plain click selects one; Ctrl toggles; Ctrl+Shift extends.
        {{LIST_CTRL_MULTISELECT, 0, 0, {0}},
         {LIST_CTRL_MULTISELECT, MODIFIER_CTRL, 2, {0, 2}},
         {LIST_CTRL_MULTISELECT, MODIFIER_CTRL, 0, {2}},
         {LIST_CTRL_MULTISELECT, MODIFIER_CTRL | MODIFIER_SHIFT, 4, {2, 0, 1, 3, 4}},
         {LIST_CTRL_MULTISELECT, MODIFIER_SHIFT, 1, {1}}},
        // 0x04: the release decides; a release on a selected entry clears it.
        {{LIST_SELECT_ON_RELEASE, 0, 2, {2}}, {LIST_SELECT_ON_RELEASE, 0, 2, {}}},
    };
    // Tall enough for every row, so no bar.
    m_List.SetRect(Rect{0, 0, 100, 200});
    for (size_t t = 0; t < tables.size(); ++t) {
        m_List.Clear();
        Fill({"a", "b", "c", "d", "e"});
        for (size_t s = 0; s < tables[t].size(); ++s) {
            const Step& step = tables[t][s];
            m_List.SetFlags(0xFF, false);
            m_List.SetFlags(step.flags, true);
            Click(step.row, step.modifiers);
            EXPECT_EQ(Selected(), step.selected) << "table " << t << " step " << s;
        }
    }
}

TEST_F(ListTest, DropsReleasesAndNotifications)
{
    Fill({"a", "b", "c"});
    m_List.SetFlags(LIST_NOTIFY_RELEASE, true);
    EXPECT_EQ(m_List.Drop(nullptr, 50, 8), 1);
    // The release that caused the drop changes nothing and says nothing.
    m_List.OnMouseButton(MouseButtonEventData{50, 8, 1, KEY_MOUSE_LEFT, 0});
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(m_Parent.m_Codes.empty());
    // The next one is an ordinary click; a middle release only sends {2}.
    Click(0);
    EXPECT_EQ(m_Parent.m_Codes, (std::vector<int32_t>{0, 2}));
    m_List.OnMouseButton(MouseButtonEventData{50, 25, 1, KEY_MOUSE_MIDDLE, 0});
    EXPECT_EQ(m_Parent.m_Codes, (std::vector<int32_t>{0, 2, 2}));
    EXPECT_EQ(Selected(), (std::vector<int32_t>{0}));

    // An entry's child's notification stops at the list.
    Panel child;
    child.SetParent(m_List.GetItem(1));
    const int32_t code = 0;
    child.NotifyParents(&code);
    EXPECT_EQ(m_Parent.m_Codes.size(), 3u);
    child.SetParent(nullptr);
}

TEST_F(ListTest, RemoveSortAndMove)
{
    Fill({"d", "b", "e", "a", "c"});
    m_List.SelectOnly(4);
    const std::string log = qvtest::Logged([&] { m_List.RemoveItem(5); });
    EXPECT_NE(log.find("List: Cannot remove item 5.  Index out of range."), std::string::npos);
    EXPECT_EQ(m_List.GetItemCount(), 5);
    EXPECT_TRUE(m_List.IsDirty());

    // The base comparison keeps the order.
    m_List.Sort();
    EXPECT_EQ(m_List.GetItemText(0), "d");
    EXPECT_EQ(m_List.GetItemText(4), "c");

    SortedList sorted;
    sorted.SetRowHeight(17);
    sorted.SetRect(Rect{0, 0, 100, 40});
    for (const char* text : {"d", "b", "e", "a", "c"})
        sorted.AddItem(new Label(text));
    sorted.ScrollToEnd();
    EXPECT_GT(sorted.GetScrollPosition(), 0);
    sorted.Sort();
    EXPECT_EQ(sorted.GetScrollPosition(), 0);
    std::string order;
    for (int32_t i = 0; i < sorted.GetItemCount(); ++i)
        order += sorted.GetItemText(i);
    EXPECT_EQ(order, "abcde");

    // Moving entries 3 and 0 before entry 2 keeps their given order.
    m_List.MoveItems({3, 0, 9}, 2);
    order.clear();
    for (int32_t i = 0; i < m_List.GetItemCount(); ++i)
        order += m_List.GetItemText(i);
    EXPECT_EQ(order, "badec");
    EXPECT_EQ(m_List.GetSelectedText(), "c");
    // Moving past the end appends.
    m_List.MoveItems({0}, 10);
    EXPECT_EQ(m_List.GetItemText(4), "b");
}

} // namespace
