// Command menus over the real panel manager, the localized key labels against
// the shipped string table, and the held-key tracker.
#include "engine/ui/CommandMenu.h"

#include "engine/ui/CommandRegistry.h"
#include "engine/ui/ContextMenu.h"
#include "engine/ui/KeyHoldTracker.h"
#include "engine/ui/KeyLabels.h"
#include "engine/ui/MenuItemList.h"

#include "ManagerRig.h"
#include "StringTableSuite.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::map<int32_t, uint32_t> s_States;
std::vector<int32_t> s_Executed;

void StateOf(int32_t id, uint32_t* state)
{
    *state = s_States[id];
}
bool RunCommand(int32_t id)
{
    s_Executed.push_back(id);
    return id != 4; // command 4 reports a failed run
}

class CommandMenuTest : public qvtest::ManagerRig {
protected:
    void SetUp() override
    {
        ManagerRig::SetUp();
        s_States = {{1, 0}, {2, 1}, {3, 2}, {4, 3}};
        s_Executed.clear();
        m_Registry.SetCallbacks(StateOf, RunCommand);
        for (int32_t id = 1; id <= 4; ++id)
            m_Registry.RegisterCommand(id, ("Command " + std::to_string(id)).c_str(), 0, 0, 0, 0);
        m_Registry.PollStates();
    }
    CommandRegistry m_Registry;
};

TEST_F(CommandMenuTest, RowsShowTheCommandStatesAndAChoiceRunsEnabledCommands)
{
    CommandMenu menu(&m_Registry, m_Manager);
    for (int32_t id : {1, 2, 3, 4, 99})
        menu.AddCommand(id); // 99 is not registered: no row
    MenuItemList* items = menu.GetItems();
    ASSERT_EQ(items->GetCount(), 4);
    // State 0 disabled; 1 enabled; 2 checked but disabled; 3 checked.
    const int32_t expected[] = {4, 0, 5, 1};
    for (int32_t row = 0; row < 4; ++row) {
        EXPECT_EQ(items->GetItem(row)->flags, expected[row]) << row;
        EXPECT_EQ(items->GetItem(row)->id, row + 1);
    }
    EXPECT_EQ(items->GetItem(2)->text, "Command 3");
    // A later state shows after the row is updated.
    s_States[1] = 1;
    m_Registry.PollStates();
    menu.UpdateItem(0);
    EXPECT_EQ(items->GetItem(0)->flags, 0);

    // Chosen with the mouse: row 1 (command 2) runs.
    MenuStyle style;
    style.lineHeight = 10;
    style.measureItem = [](const MenuItem&) { return int32_t(50); };
    const Point at{0, 0};
    menu.Show(&style, &at, nullptr);
    Move(5, 15);
    ASSERT_NE(m_Manager->GetContextMenu(), nullptr);
    Button(5, 15, 0);
    Button(5, 15, 1);
    EXPECT_EQ(s_Executed, std::vector<int32_t>{2});

    // The callback asks for the state again and returns the run's result.
    s_Executed.clear();
    s_States[2] = 0;
    EXPECT_FALSE(CommandMenuCallback(2, &m_Registry));
    EXPECT_FALSE(CommandMenuCallback(4, &m_Registry));
    EXPECT_TRUE(CommandMenuCallback(1, &m_Registry));
    EXPECT_FALSE(CommandMenuCallback(1, nullptr));
    EXPECT_EQ(s_Executed, (std::vector<int32_t>{4, 1}));
}

class KeyLabelTest : public qvtest::StringTableSuite {};

TEST_F(KeyLabelTest, BindingsReadInThePlayersLanguage)
{
    struct Case {
        int32_t key;
        int32_t modifiers;
        const char* text;
        bool result;
    };
    const Case cases[] = {
        {KEY_F1, int32_t(MODIFIER_CTRL | MODIFIER_SHIFT), "Ctrl+Shift+F1", true},
        {KEY_A, int32_t(MODIFIER_CTRL), "Ctrl+A", true},
        {KEY_PAGEUP, int32_t(MODIFIER_SHIFT), "Shift+Page Up", true},
        {KEY_RETURN, 0, "Enter", true},
        {KEY_NONE, 0, "None", true},
        {44, 0, ",", true},                              // quoted in the table
        {KEY_F1, int32_t(MODIFIER_ALT), "F1", false},    // no entry for Alt
        {KEY_LSHIFT, int32_t(MODIFIER_CTRL), "", false}, // a code without a name
    };
    for (const Case& c : cases) {
        std::string text = "old";
        KeyBinding binding;
        binding.key = c.key;
        binding.modifiers = c.modifiers;
        EXPECT_EQ(KeyBindingLabel(text, binding), c.result) << c.text;
        EXPECT_EQ(text, c.text);
    }
    EXPECT_STREQ(ModifierLabel(MODIFIER_CTRL | MODIFIER_ALT), "Ctrl"); // Alt is not part of the match
    EXPECT_EQ(ModifierLabel(MODIFIER_ALT), nullptr);
    EXPECT_EQ(KeyLabel(KEY_BACKSPACE), "@KEYID_BACKSPACE");
    EXPECT_EQ(KeyLabel(KEY_NONE), "@KEYID_UNKNOWN");
    EXPECT_EQ(KeyLabel(KEY_MOUSE_LEFT), "");

    // Every named key has its own text in the shipped table.
    for (int32_t key = 0; key < KEY_CODE_COUNT; ++key) {
        const std::string label = KeyLabel(key);
        if (label.empty())
            continue;
        std::string text;
        EXPECT_TRUE(StringTable::Find(text, label.c_str() + 1) && !text.empty()) << label;
    }
}

TEST(KeyHoldTrackerTest, WatchedKeysAreHeldFromPressToRelease)
{
    KeyHoldTracker tracker;
    EXPECT_FALSE(tracker.OnKey(KeyEventData{KEY_ACTION_PRESSED, KEY_UP, 1})); // nothing watched yet
    const int32_t watched[] = {KEY_UP, KEY_HOME, -4, 999};
    tracker.SetWatchedKeys(watched, 4);
    EXPECT_TRUE(tracker.OnKey(KeyEventData{KEY_ACTION_PRESSED, KEY_UP, 1}));
    EXPECT_TRUE(tracker.IsHeld(KEY_UP));
    EXPECT_TRUE(tracker.OnKey(KeyEventData{KEY_ACTION_REPEAT, KEY_HOME, 1}));
    EXPECT_TRUE(tracker.IsHeld(KEY_HOME));
    EXPECT_TRUE(tracker.OnKey(KeyEventData{KEY_ACTION_RELEASED, KEY_UP, 1}));
    EXPECT_FALSE(tracker.IsHeld(KEY_UP));
    EXPECT_FALSE(tracker.OnKey(KeyEventData{KEY_ACTION_PRESSED, KEY_DOWN, 1}));
    EXPECT_FALSE(tracker.IsHeld(KEY_DOWN));
    EXPECT_FALSE(tracker.OnKey(KeyEventData{KEY_ACTION_PRESSED, 999, 1}));
    // A new watched set replaces the old one.
    tracker.SetWatchedKeys(watched + 1, 1);
    EXPECT_FALSE(tracker.OnKey(KeyEventData{KEY_ACTION_RELEASED, KEY_UP, 1}));
    EXPECT_TRUE(tracker.IsWatched(KEY_HOME));
}

} // namespace
