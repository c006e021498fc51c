/*
 * Drives a CommandRegistry with synthetic key events and checks which command ids come back
 * through its run callback. The registry reads each command's state and the held modifiers through
 * plain functions that carry no context, so the tests steer it through file-level variables. The
 * fixture resets those variables and installs the functions before each test; a test then
 * registers commands, fills in their states and sends events. The last test checks modifier
 * widening on its own.
 */
#include "engine/ui/CommandRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// State bits by command id. Bit 0 lets a command run: the tests expect 1 and 3 to run, 0 and 2 not
// to.
std::map<int32_t, uint32_t> s_RegistryStates;
std::vector<int32_t> s_RegistryExecuted;
uint32_t s_Modifiers = 0;

// An id missing from the map is inserted with state 0, so a command runs from a key only after its
// test has given it a state.
void RegistryStateOf(int32_t id, uint32_t* state)
{
    *state = s_RegistryStates[id];
}
bool RegistryRunCommand(int32_t id)
{
    s_RegistryExecuted.push_back(id);
    return true;
}
uint32_t Modifiers()
{
    return s_Modifiers;
}

// KeyEventData takes the action before the key, the reverse of this function's parameters.
InputEvent KeyEvent(int32_t key, int32_t action)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{action, key, 1};
    return event;
}

class CommandRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_RegistryStates.clear();
        s_RegistryExecuted.clear();
        s_Modifiers = 0;
        SetModifierStateSource(Modifiers);
        m_Registry.SetCallbacks(RegistryStateOf, RegistryRunCommand);
    }
    // The modifier source is set through a free function, not on m_Registry, so it would outlive
    // the fixture if it were left in place.
    void TearDown() override { SetModifierStateSource(nullptr); }
    CommandRegistry m_Registry;
};

TEST_F(CommandRegistryTest, KeyRunsEnabledCommandsWithExactlyTheHeldModifiers)
{
    ASSERT_TRUE(m_Registry.RegisterCommand(1, "PLAIN", KEY_A, 0, 0, 0));
    // The single bit 0x40 must be widened on registration, or the comparison with the full
    // MODIFIER_CTRL mask below fails.
    ASSERT_TRUE(m_Registry.RegisterCommand(2, "CTRL", KEY_A, MODIFIER_CTRL & 0x40, 0, 0)); // normalised
    ASSERT_TRUE(m_Registry.RegisterCommand(3, "DISABLED", KEY_A, 0, 0, 0));
    // A duplicate id is refused and the first entry keeps its name.
    EXPECT_FALSE(m_Registry.RegisterCommand(1, "AGAIN", KEY_Z, 0, 0, 0));
    EXPECT_EQ(m_Registry.Find(1)->m_Name, "PLAIN");
    EXPECT_EQ(m_Registry.Find(2)->m_Modifiers, MODIFIER_CTRL);
    s_RegistryStates = {{1, 1}, {2, 3}, {3, 2}};

    struct Case {
        uint32_t modifiers;
        int32_t action;
        std::vector<int32_t> executed;
    };
    // All three commands share KEY_A. With nothing held, 1 and 3 both match, but 3 has state 2,
    // without bit 0, so only 1 runs. Ctrl with Shift equals neither binding, so nothing runs.
    const Case cases[] = {
        {0, KEY_ACTION_PRESSED, {1}},
        {MODIFIER_CTRL, KEY_ACTION_PRESSED, {2}},
        {MODIFIER_CTRL | MODIFIER_SHIFT, KEY_ACTION_PRESSED, {}},
        {0, KEY_ACTION_REPEAT, {}},
        {0, KEY_ACTION_RELEASED, {}},
    };
    for (const Case& c : cases) {
        s_RegistryExecuted.clear();
        s_Modifiers = c.modifiers;
        EXPECT_TRUE(m_Registry.HandleKey(KeyEvent(KEY_A, c.action))); // every key event is handled
        EXPECT_EQ(s_RegistryExecuted, c.executed) << c.modifiers << " " << c.action;
    }
    // States are refreshed before dispatch and by polling.
    EXPECT_EQ(m_Registry.Find(3)->m_State, 2u);
    // Changing the map alone does not reach the registry's stored m_State; PollStates fetches it.
    s_RegistryStates[3] = 1;
    m_Registry.PollStates();
    EXPECT_EQ(m_Registry.Find(3)->m_State, 1u);

    InputEvent move;
    move.type = InputEventType::MouseMove;
    EXPECT_FALSE(m_Registry.HandleKey(move));
}

// Bindings hold their modifiers widened; the held state is the plain union of
// the held keys' masks. Letter keys are their lower-case codes.
TEST_F(CommandRegistryTest, AltAndFourthModifierBindingsRunWhileTheirKeyIsHeld)
{
    ASSERT_TRUE(m_Registry.RegisterCommand(1, "ALT", 'k', MODIFIER_ALT, 0, 0));
    ASSERT_TRUE(m_Registry.RegisterCommand(2, "META", 'm', MODIFIER_META, 0, 0));
    ASSERT_TRUE(m_Registry.RegisterCommand(3, "CTRL_ALT", 'j', MODIFIER_CTRL | MODIFIER_ALT, 0, 0));
    ASSERT_TRUE(m_Registry.RegisterCommand(4, "SHIFT", 's', MODIFIER_SHIFT, 0, 0));
    ASSERT_TRUE(m_Registry.RegisterCommand(5, "REBOUND", KEY_F1, 0, 0, 0));
    ASSERT_TRUE(m_Registry.Rebind(5, 'r', MODIFIER_ALT)); // stored as given
    s_RegistryStates = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};

    struct Case {
        int32_t key;
        uint32_t modifiers;
        std::vector<int32_t> executed;
    };
    // Matching fails both ways: an extra modifier blocks 'k' under Ctrl and Alt, and a missing one
    // blocks 'j' under Alt alone.
    const Case cases[] = {
        {'k', MODIFIER_ALT, {1}},
        {'k', 0, {}},
        {'k', MODIFIER_CTRL | MODIFIER_ALT, {}},
        {'m', MODIFIER_META, {2}},
        {'m', 0, {}},
        {'j', MODIFIER_CTRL | MODIFIER_ALT, {3}},
        {'j', MODIFIER_ALT, {}},
        {'j', MODIFIER_CTRL, {}},
        {'s', MODIFIER_SHIFT, {4}},
        {'s', MODIFIER_SHIFT | MODIFIER_ALT, {}},
        {'r', MODIFIER_ALT, {5}},
        {'r', 0, {}},
    };
    for (const Case& c : cases) {
        s_RegistryExecuted.clear();
        s_Modifiers = c.modifiers;
        EXPECT_TRUE(m_Registry.HandleKey(KeyEvent(c.key, KEY_ACTION_PRESSED)));
        EXPECT_EQ(s_RegistryExecuted, c.executed) << c.key << " " << c.modifiers;
    }
}

TEST_F(CommandRegistryTest, RebindAndExecute)
{
    ASSERT_TRUE(m_Registry.RegisterCommand(5, "FIVE", KEY_F1, 0, 0, 0));
    s_RegistryStates[5] = 1;
    // Key 0 removes the binding but keeps the command, which Execute can still run by id below.
    EXPECT_TRUE(m_Registry.Rebind(5, 0, 0)); // unbound
    EXPECT_TRUE(m_Registry.HandleKey(KeyEvent(KEY_F1, KEY_ACTION_PRESSED)));
    EXPECT_TRUE(s_RegistryExecuted.empty());
    EXPECT_FALSE(m_Registry.Rebind(99, KEY_F1, 0));

    EXPECT_TRUE(m_Registry.Execute(5, true));
    // No poll follows this change, so the refusal below shows that Execute with true asks for the
    // current state. With false the state does not matter, hence two recorded runs from three
    // calls.
    s_RegistryStates[5] = 0;
    EXPECT_FALSE(m_Registry.Execute(5, true));
    EXPECT_TRUE(m_Registry.Execute(5, false));
    EXPECT_EQ(s_RegistryExecuted, (std::vector<int32_t>{5, 5}));
}

TEST(ModifierTest, NormalizeFillsEachModifiersMask)
{
    // One bit brings in its whole group: 0x040 gains 0x080, and 0x100 gains 0x200 and 0x400. Zero
    // stays zero, so a plain binding gains no modifier.
    EXPECT_EQ(NormalizeModifiers(0x040), 0x0C0u);
    EXPECT_EQ(NormalizeModifiers(0x001), 0x003u);
    EXPECT_EQ(NormalizeModifiers(0x100), 0x700u); // Alt shares a bit with the fourth modifier
    EXPECT_EQ(NormalizeModifiers(0), 0u);
}

} // namespace
