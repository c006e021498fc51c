// The hot-key commands on the engine's command registry: their entries and
// bindings, and the game application's state and execution hooks with the
// screens behind them (fakes stand in for screens the game does not have yet).
#include "game/app/HotKeyCommands.h"
#include "game/ui/setup/OptionsMenu.h"

#include "engine/ui/CommandRegistry.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"

#include <gtest/gtest.h>

#include "IntroSkip.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

// Serves both as a command id in the registry and as an index into a binding table's m_Bindings,
// which share one numbering.
constexpr int32_t kEndTurn = 51;

// Static because HeldModifiers is installed as a plain function and has no object to read from;
// Press sets it before each event.
uint32_t s_HeldModifiers = 0;
uint32_t HeldModifiers()
{
    return s_HeldModifiers;
}

// The event carries no modifiers. A test that wants Ctrl held goes through Press, which supplies
// them by way of the modifier source.
InputEvent KeyPress(int32_t key)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    return event;
}

// A screen that answers every command enabled and records what it ran.
class FakeScreen : public IHotKeyCommandTarget {
public:
    // Ors in bit 0 and keeps whatever the caller had already set. Since no id is refused here, a
    // command polled as disabled was held back by the application and not by the screen.
    void GetCommandState(int32_t id, uint32_t* state) override { *state |= 1; }
    // Ids are kept in the order they ran, repeats included, so comparing the whole vector also
    // catches a command that ran twice or should not have run.
    void ExecuteCommand(int32_t id) override { m_Executed.push_back(id); }
    std::vector<int32_t> m_Executed;
};

class FakeChatWindow : public IHotKeyChatWindow {
public:
    bool IsOpen() const override { return m_bOpen; }
    void Open(int32_t channel) override
    {
        m_bOpen = true;
        m_Channel = channel;
    }
    void Close() override { m_bOpen = false; }
    bool m_bOpen = false;
    // Starts at -1 so that an Open on channel 0 can be told from no Open at all.
    int32_t m_Channel = -1;
};

class FakeChatScreen : public IHotKeyChatScreen {
public:
    bool HasChatEntry() const override { return m_bHasEntry; }
    void FocusChatEntry() override { ++m_Focused; }
    bool m_bHasEntry = false;
    int m_Focused = 0;
};

class FakeDialogFactory : public IHotKeyDialogFactory {
public:
    // Makes a new dialog on each call and hands over its ownership. The 300 by 100 size shows
    // whether the application keeps a dialog's own size, as for the hot-key list, or imposes
    // another, as for the options menu.
    std::unique_ptr<Dialog> Create(bool inGame) override
    {
        ++m_Created;
        m_bInGame = inGame;
        auto dialog = std::make_unique<Dialog>();
        dialog->SetRect(Rect{0, 0, 300, 100});
        return dialog;
    }
    // Tells a dialog that was opened again from one that was simply left open.
    int m_Created = 0;
    bool m_bInGame = false;
};

// Reads the state stored by the last PollStates and does not poll itself, so call PollStates after
// changing screens. An unknown id gives all bits set, which equals none of the whole states 0, 1
// and 3 expected here.
uint32_t PolledState(Application& application, int32_t id)
{
    const Command* command = application.GetCommandRegistry()->Find(id);
    return command ? command->m_State : 0xFFFFFFFFu;
}

// The real game application, started headless, its registry filled as a
// profile switch fills it.
class HotKeyApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before Startup, so that the current folder and the test data are configured as
        // mounts by the time the application starts.
        qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(m_Application.Startup(info));
        ASSERT_TRUE(qvtest::RunIntroToItsEnd(m_Application));
        m_pRegistry = m_Application.GetCommandRegistry();
        // A null table means the default bindings, so each test starts from the same keys whatever
        // profile could be in use.
        ApplyKeyBindings(*m_pRegistry, nullptr);
    }
    void TearDown() override { m_Application.Shutdown(); }

    // Sends the key through HandleEvent, the way real input arrives, so panels and dialogs get
    // their chance at it before the hot keys. The modifier source is set only around the event and
    // reset to null afterwards; no key release is sent.
    void Press(int32_t key, uint32_t modifiers)
    {
        s_HeldModifiers = modifiers;
        SetModifierStateSource(HeldModifiers);
        m_Application.HandleEvent(KeyPress(key));
        SetModifierStateSource(nullptr);
    }

    // Declared before m_Application, so it is constructed first and destroyed last and outlives
    // the application that uses the folder.
    qvtest::ScopedTempDir m_Dir;
    Application m_Application;
    CommandRegistry* m_pRegistry = nullptr;
};

TEST_F(HotKeyApplicationTest, NoTableAppliesTheDefaultsQuietly)
{
    std::string logged;
    {
        // Captures descriptor 2, standard error, for this one call; the text has to be copied out
        // before the block ends the capture.
        qvtest::CaptureFd err(2);
        ApplyKeyBindings(*m_pRegistry, nullptr);
        logged = err.Text();
    }
    EXPECT_EQ(logged, "");
    KeyBindingTable defaults;
    GetDefaultKeyBindings(defaults);
    for (int32_t id = 0; id < kUICommandCount; ++id) {
        const Command* command = m_pRegistry->Find(id);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->m_Key, defaults.m_Bindings[id].key) << id;
        EXPECT_EQ(command->m_Modifiers, uint32_t(defaults.m_Bindings[id].modifiers)) << id;
    }
    // Valid ids run from 0 to kUICommandCount - 1; the neighbours on both sides give null.
    EXPECT_EQ(GetHotKeyCommandEntry(-1), nullptr);
    EXPECT_EQ(GetHotKeyCommandEntry(kUICommandCount), nullptr);
    // An entry holds the label's string key, while the registered command's m_Name holds the
    // readable text, such as "End the turn".
    EXPECT_STREQ(GetHotKeyCommandEntry(74)->m_pLabel, "@UICSTR_TAC_TOGGLE_SHIPOVERLAY");
}

TEST_F(HotKeyApplicationTest, ApplyRegistersLabelledEntriesAndBindsFromTheTable)
{
    // An id outside the command table, there to show that applying bindings empties the registry
    // first: Find(500) is null afterwards.
    m_pRegistry->RegisterCommand(500, "stale", KEY_A, 0, 0, 0);
    KeyBindingTable table;
    GetDefaultKeyBindings(table);
    table.m_Bindings[kEndTurn] = KeyBinding{0, 0, 1};   // explicit "NULL"
    table.m_Bindings[0] = KeyBinding{KEY_F1 + 1, 0, 1}; // options on F2
    std::string logged;
    {
        qvtest::CaptureFd err(2);
        ApplyKeyBindings(*m_pRegistry, &table);
        logged = err.Text();
    }
    // The whole log is compared, so this is the only warning. The hot-key list, id 4, has no key
    // either, but that is its default and goes unmentioned.
    EXPECT_EQ(logged, "Warning: UIC_END_TURN unbound.\n");
    EXPECT_EQ(m_pRegistry->Find(500), nullptr);

    struct Case {
        int32_t id;
        const char* label;
        int32_t context;
        int32_t group;
        int32_t key;
        uint32_t modifiers;
    };
    // Ids 0 and 51 show the two overrides made above, the other rows the defaults. Letters are
    // offsets from KEY_A: KEY_A + 1 is B and KEY_A + 15 is P.
    const Case cases[] = {
        {0, "Options menu", 0, 0, KEY_F1 + 1, 0},
        {2, "Type a chat message", 0, 0, KEY_RETURN, 0},
        {4, "List of hot keys", 0, 0, 0, 0},
        {12, "Build screen", 1, 6, KEY_A + 1, 0},
        {18, "Show or hide the background stars", 1, 9, '=', 0},
        {47, "Set the computer's policy", 1, 10, KEY_A + 15, MODIFIER_CTRL},
        {kEndTurn, "End the turn", 1, 10, 0, 0},
        {57, "Show or hide sensor ranges", 2, 4, KEY_SPACE, 0},
        {89, "Fleet hold fire on or off", 2, 3, KEY_DELETE, MODIFIER_CTRL},
    };
    for (const Case& c : cases) {
        const Command* command = m_pRegistry->Find(c.id);
        ASSERT_NE(command, nullptr) << c.id;
        EXPECT_EQ(command->m_Name, c.label) << c.id;
        EXPECT_EQ(command->m_Value1, c.context) << c.id;
        EXPECT_EQ(command->m_Value2, c.group) << c.id;
        EXPECT_EQ(command->m_Key, c.key) << c.id;
        EXPECT_EQ(command->m_Modifiers, c.modifiers) << c.id;
    }

    // A press runs the enabled commands bound to the key with exactly these
    // modifiers: Ctrl+T (end turn) is unbound now; F2 opens the options and
    // runs the battle's break-off, which the defaults bind there too.
    FakeScreen strategy;
    FakeScreen battle;
    FakeDialogFactory menu;
    HotKeyScreens& screens = m_Application.GetHotKeyScreens();
    screens.m_pStrategyMainScreen = &strategy;
    screens.m_pBattle = &battle;
    screens.m_pOptionsMenu = &menu;
    Press(KEY_A + ('t' - 'a'), MODIFIER_CTRL);
    Press(KEY_A + ('o' - 'a'), MODIFIER_CTRL);
    Press(KEY_F1 + 1, 0);
    // Ctrl+T is unbound and Ctrl+O lost its command when the options moved to F2, so neither press
    // reaches a screen.
    EXPECT_TRUE(strategy.m_Executed.empty());
    EXPECT_EQ(battle.m_Executed, (std::vector<int32_t>{79}));
    EXPECT_NE(m_Application.GetOptionsMenu(), nullptr);
    EXPECT_TRUE(menu.m_bInGame);
    m_Application.ShowOptionsMenu(false);
    // Assigns through the reference and so clears the application's own pointers. The fakes are
    // locals and are gone by the time TearDown shuts the application down.
    screens = HotKeyScreens();
}

TEST_F(HotKeyApplicationTest, WithoutScreensOnlyTheAlwaysCommandsAreEnabled)
{
    m_pRegistry->PollStates();
    for (int32_t id = 0; id < kUICommandCount; ++id) {
        bool always = id == 0 || id == 3 || id == 4;
        EXPECT_EQ(PolledState(m_Application, id), always ? 1u : 0u) << id;
    }
    // An arbitrary value that must come back unchanged: an id one past the last command leaves the
    // state alone.
    uint32_t state = 7;
    m_Application.GetCommandState(kUICommandCount, &state);
    EXPECT_EQ(state, 7u);
    EXPECT_FALSE(m_Application.CanBeginChat());

    // Disabled commands do not run from their keys, and run to nothing when
    // forced; the options command opens the application's own options menu
    // (outside a game), the hot-key command (always enabled) the list.
    for (int32_t id = 0; id < kUICommandCount + 2; ++id)
        m_Application.ExecuteCommand(id);
    Press(KEY_A + ('t' - 'a'), MODIFIER_CTRL);
    Press(KEY_A + ('o' - 'a'), MODIFIER_CTRL);
    // With no options factory set, the application builds its own OptionsMenu.
    EXPECT_NE(dynamic_cast<OptionsMenu*>(m_Application.GetOptionsMenu()), nullptr);
    if (auto* options = dynamic_cast<OptionsMenu*>(m_Application.GetOptionsMenu()))
        EXPECT_FALSE(options->IsInGame());
    // The command toggles the list, so it is open because the loop above ran id 4 exactly once.
    EXPECT_NE(m_Application.GetHotkeysScreen(), nullptr);
    m_Application.ShowOptionsMenu(false);
}

TEST_F(HotKeyApplicationTest, OptionsKeyOpensTheMenuOnceAndItsCloseClearsIt)
{
    FakeDialogFactory factory;
    m_Application.GetHotKeyScreens().m_pOptionsMenu = &factory;
    DialogManager* dialogs = m_Application.GetDialogManager();
    ASSERT_NE(dialogs, nullptr);

    Press(KEY_A + ('o' - 'a'), MODIFIER_CTRL);
    Dialog* menu = m_Application.GetOptionsMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(factory.m_Created, 1);
    EXPECT_FALSE(factory.m_bInGame);
    EXPECT_TRUE(menu->IsModal());
    EXPECT_TRUE(dialogs->IsOpen(menu));
    Rect root = m_Application.GetRootPanelRect();
    // The factory's dialog was 300 by 100; the application resizes the options menu to 180 by 210
    // and centres it. A root 800 wide, for example, puts x at 310.
    EXPECT_EQ(menu->GetRect().width, 180);
    EXPECT_EQ(menu->GetRect().height, 210);
    EXPECT_EQ(menu->GetRect().x, (root.width - 180) / 2);
    EXPECT_EQ(menu->GetRect().y, (root.height - 210) / 2);
    m_pRegistry->PollStates();
    EXPECT_EQ(PolledState(m_Application, 0), 3u); // enabled and ticked

    // Showing a menu that is already open keeps the same dialog and does not ask the factory for
    // another.
    m_Application.ShowOptionsMenu(true);
    EXPECT_EQ(m_Application.GetOptionsMenu(), menu);
    EXPECT_EQ(factory.m_Created, 1);
    EXPECT_EQ(dialogs->GetOpenCount(), 1u);

    // The menu closes itself; its result arrives on the next running test.
    menu->Close(1);
    EXPECT_EQ(m_Application.GetOptionsMenu(), menu);
    // More than a query here: this call collects the closed menu's result and clears the pointer,
    // so the dialog must not be used through menu afterwards.
    EXPECT_TRUE(m_Application.IsRunning());
    EXPECT_EQ(m_Application.GetOptionsMenu(), nullptr);
    m_pRegistry->PollStates();
    EXPECT_EQ(PolledState(m_Application, 0), 1u);

    m_Application.ShowOptionsMenu(true);
    ASSERT_NE(m_Application.GetOptionsMenu(), nullptr);
    EXPECT_EQ(factory.m_Created, 2);
    // Closing through the application takes effect at once, with no running test in between.
    m_Application.ShowOptionsMenu(false);
    EXPECT_EQ(m_Application.GetOptionsMenu(), nullptr);
    EXPECT_EQ(dialogs->GetOpenCount(), 0u);
    m_Application.GetHotKeyScreens().m_pOptionsMenu = nullptr;
}

TEST_F(HotKeyApplicationTest, HotKeyListTogglesAndIsCentredAtItsOwnSize)
{
    FakeDialogFactory factory;
    m_Application.GetHotKeyScreens().m_pHotkeysScreen = &factory;
    m_Application.ExecuteCommand(4);
    Dialog* list = m_Application.GetHotkeysScreen();
    ASSERT_NE(list, nullptr);
    Rect root = m_Application.GetRootPanelRect();
    // Unlike the options menu, the list keeps the size its factory gave it and is centred by that
    // width.
    EXPECT_EQ(list->GetRect().x, (root.width - 300) / 2);
    EXPECT_EQ(list->GetRect().width, 300);
    m_Application.ExecuteCommand(4);
    EXPECT_EQ(m_Application.GetHotkeysScreen(), nullptr);
    EXPECT_EQ(factory.m_Created, 1);
    m_Application.GetHotKeyScreens().m_pHotkeysScreen = nullptr;
}

TEST_F(HotKeyApplicationTest, CommandsGoToTheStrategyScreenUnlessABattleRuns)
{
    FakeScreen strategy;
    FakeScreen battle;
    HotKeyScreens& screens = m_Application.GetHotKeyScreens();
    screens.m_pStrategyMainScreen = &strategy;

    m_pRegistry->PollStates();
    for (int32_t id : {1, 2, 5, 12, 48, 49, 50, 52})
        EXPECT_EQ(PolledState(m_Application, id) & 1, 1u) << id;
    // These belong to a battle and stay disabled with only a strategy screen present.
    for (int32_t id : {53, 70, 89})
        EXPECT_EQ(PolledState(m_Application, id), 0u) << id;
    Press(KEY_A + ('b' - 'a'), 0);             // open build
    Press(KEY_A + ('q' - 'a'), MODIFIER_CTRL); // quit
    Press(KEY_F1 + 3, MODIFIER_CTRL);          // a battle stance: no battle
    EXPECT_EQ(strategy.m_Executed, (std::vector<int32_t>{12, 49}));

    // The strategy screen stays set on purpose: the battle has to win while both are there.
    screens.m_pBattle = &battle;
    strategy.m_Executed.clear();
    m_pRegistry->PollStates();
    // Build (12) is off during a battle, quit (49) works in either place, and 85 needs the battle.
    EXPECT_EQ(PolledState(m_Application, 12), 0u);
    EXPECT_EQ(PolledState(m_Application, 49), 1u);
    EXPECT_EQ(PolledState(m_Application, 85), 1u);
    Press(KEY_A + ('b' - 'a'), 0);
    // Forcing the disabled command past its key must not reach either screen.
    m_Application.ExecuteCommand(12);
    Press(KEY_A + ('q' - 'a'), MODIFIER_CTRL);
    Press(KEY_F1 + 2, MODIFIER_CTRL);
    EXPECT_TRUE(strategy.m_Executed.empty());
    EXPECT_EQ(battle.m_Executed, (std::vector<int32_t>{49, 85}));

    screens.m_pStrategyMainScreen = nullptr;
    screens.m_pBattle = nullptr;
}

TEST_F(HotKeyApplicationTest, ChatGoesToTheBrowserThenTheLobbyThenTheChatWindow)
{
    FakeScreen strategy;
    FakeChatWindow chat;
    FakeChatScreen lobby;
    FakeChatScreen browser;
    HotKeyScreens& screens = m_Application.GetHotKeyScreens();
    screens.m_pChatWindow = &chat;
    screens.m_pLobby = &lobby;
    screens.m_pGameBrowser = &browser;

    // A lobby and a browser are present, but neither has a chat entry and no game runs, so even a
    // direct BeginChat opens nothing.
    EXPECT_FALSE(m_Application.CanBeginChat());
    m_Application.BeginChat();
    Press(92, 0); // backslash: the chat toggle is disabled
    EXPECT_FALSE(chat.m_bOpen) << "no game, no chat window";

    // With both entries available the browser is asked first; the lobby gets its turn only once
    // the browser's entry is gone.
    lobby.m_bHasEntry = true;
    browser.m_bHasEntry = true;
    EXPECT_TRUE(m_Application.CanBeginChat());
    Press(KEY_RETURN, 0);
    EXPECT_EQ(browser.m_Focused, 1);
    EXPECT_EQ(lobby.m_Focused, 0);
    browser.m_bHasEntry = false;
    Press(KEY_RETURN, 0);
    EXPECT_EQ(lobby.m_Focused, 1);
    lobby.m_bHasEntry = false;

    // A strategy screen counts as a game, which is what makes the chat window available.
    screens.m_pStrategyMainScreen = &strategy;
    EXPECT_TRUE(m_Application.CanBeginChat());
    Press(KEY_RETURN, 0);
    EXPECT_TRUE(chat.m_bOpen);
    EXPECT_EQ(chat.m_Channel, 0);
    m_pRegistry->PollStates();
    EXPECT_EQ(PolledState(m_Application, 1), 3u); // enabled and ticked
    Press(92, 0);                                 // backslash toggles it
    EXPECT_FALSE(chat.m_bOpen);
    Press(92, 0);
    EXPECT_TRUE(chat.m_bOpen);

    screens = HotKeyScreens();
}

TEST_F(HotKeyApplicationTest, ReadingAnotherProfileRebindsTheRunningRegistry)
{
    qvtest::WriteFile("a.ini", "[KeyBindings]\nUIC_OPTIONS=F9\n");
    qvtest::WriteFile("b.ini", "[KeyBindings]\nUIC_OPTIONS=NULL\nUIC_HOTKEYS=H+CTRL\n");
    FakeDialogFactory factory;
    m_Application.GetHotKeyScreens().m_pHotkeysScreen = &factory;

    KeyBindingTable table;
    KeyBindings("a.ini", table);
    ApplyKeyBindings(*m_pRegistry, &table);
    EXPECT_EQ(m_pRegistry->Find(0)->m_Key, KEY_F1 + 8);
    // The first profile leaves the list without a key, so Ctrl+H opens nothing yet.
    Press(KEY_A + ('h' - 'a'), MODIFIER_CTRL);
    EXPECT_EQ(m_Application.GetHotkeysScreen(), nullptr);

    // The same table is read into again, so the second profile's NULL has to replace the F9 left
    // by the first.
    KeyBindings("b.ini", table);
    ApplyKeyBindings(*m_pRegistry, &table);
    EXPECT_EQ(m_pRegistry->Find(0)->m_Key, 0);
    EXPECT_EQ(m_pRegistry->Find(4)->m_Key, KEY_A + ('h' - 'a'));
    Press(KEY_A + ('h' - 'a'), MODIFIER_CTRL);
    EXPECT_NE(m_Application.GetHotkeysScreen(), nullptr);
    m_Application.ShowHotKeyScreen(false);
    m_Application.GetHotKeyScreens().m_pHotkeysScreen = nullptr;
}

} // namespace

// Takes every button event and the keys it is told to.
class RoutedPanel : public Panel {
public:
    bool OnMouseButton(const MouseButtonEventData& data) override
    {
        m_Buttons.push_back(data.up);
        return true;
    }
    // Records the key before deciding, so keys it declines are listed too. With m_TakenKey at -1
    // it takes none of the keys pressed here.
    bool OnKey(const KeyEventData& data) override
    {
        m_Keys.push_back(data.key);
        return data.key == m_TakenKey;
    }
    std::vector<int32_t> m_Buttons;
    std::vector<int32_t> m_Keys;
    int32_t m_TakenKey = -1;
};

TEST_F(HotKeyApplicationTest, PanelsUnderTheRootTakeInputBeforeTheHotKeys)
{
    FakeScreen strategy;
    m_Application.GetHotKeyScreens().m_pStrategyMainScreen = &strategy;
    PanelManager* panels = m_Application.GetPanelManager();
    ASSERT_NE(panels, nullptr);
    RoutedPanel panel;
    panel.SetRect(Rect{10, 10, 40, 40});
    panel.SetParent(panels->GetRootPanel());
    panel.m_TakenKey = KEY_A + ('q' - 'a');

    InputEvent button;
    button.type = InputEventType::MouseButton;
    // The point (20, 20) lies inside the panel's rectangle, which spans 10 to 50 both ways.
    button.mouseButton = MouseButtonEventData{20, 20, 0, KEY_MOUSE_LEFT, 0};
    m_Application.HandleEvent(button);
    button.mouseButton.up = 1;
    m_Application.HandleEvent(button);
    EXPECT_EQ(panel.m_Buttons, (std::vector<int32_t>{0, 1}));
    // The click gave the panel the focus, which is how the key presses below come to it first.
    EXPECT_EQ(panels->GetFocus(), &panel);

    Press(KEY_A + ('q' - 'a'), MODIFIER_CTRL); // taken by the panel
    Press(KEY_A + ('b' - 'a'), 0);             // not taken: open build
    EXPECT_EQ(panel.m_Keys, (std::vector<int32_t>{KEY_A + ('q' - 'a'), KEY_A + ('b' - 'a')}));
    // The panel saw both keys, but only the one it declined went on to the registry: Ctrl+Q would
    // have added 49.
    EXPECT_EQ(strategy.m_Executed, (std::vector<int32_t>{12}));
}
