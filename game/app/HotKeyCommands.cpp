/*
 * Registers the user commands with the engine's registry, binds their keys, and decides who
 * answers each command. The application handles options, chat, the tooltip and the hot-key list
 * itself; the other ids go to the battle or the strategy main screen through the pointers in
 * m_HotKeyScreens. GetCommandState and ExecuteCommand route by the same id ranges and have to be
 * changed together. The two dialogs opened here belong to the application, which drops each one
 * when its result callback arrives.
 */
#include "game/app/HotKeyCommands.h"

#include "game/ui/panels/HotkeysScreen.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/Dialog.h"
#include "game/app/Application.h"
#include "game/combat/session/GameCombatSim.h"

namespace {

// Command ids the application handles itself or routes by hand.
constexpr int32_t kOptions = 0;
constexpr int32_t kToggleChat = 1;
constexpr int32_t kBeginChat = 2;
constexpr int32_t kShowTooltip = 3;
constexpr int32_t kHotKeys = 4;
constexpr int32_t kQuitGame = 49;
// The ids are positions in kEntries and in the key binding table. An entry inserted in the middle
// moves those after it, so these constants have to move too: @UICSTR_QUITGAME stands at position
// 49 and the first battle entry at 53.
constexpr int32_t kFirstBattleCommand = 53;

// Bits of the state word. They are only ever ORed in here, so a bit the caller left set would
// survive; that is why the word has to arrive as 0.
constexpr uint32_t kEnabled = 1;
constexpr uint32_t kTicked = 2;

constexpr int32_t kChatChannel = 0;
// Only width and height count; ShowOptionsMenu centres the rectangle in the root panel before it
// is used.
constexpr Rect kOptionsMenuSize{0, 0, 180, 210};

constexpr HotKeyContext kAny = HOTKEY_CONTEXT_ANY;
constexpr HotKeyContext kStrategy = HOTKEY_CONTEXT_STRATEGY;
constexpr HotKeyContext kBattle = HOTKEY_CONTEXT_BATTLE;

// By command id; the names and default keys are the key binding table's.
constexpr HotKeyCommandEntry kEntries[kUICommandCount] = {
    {"@UICSTR_OPTIONS", kAny, 0},
    {"@UICSTR_TOGGLE_CHAT", kAny, 0},
    {"@UICSTR_BEGIN_CHAT", kAny, 0},
    {"@UICSTR_SHOW_TOOLTIP", kAny, 0},
    {"@UICSTR_HOTKEYS", kAny, 0},
    {"@UICSTR_FOCUSHOME", kStrategy, 8},
    {"@UICSTR_PREV_COLONY", kStrategy, 8},
    {"@UICSTR_NEXT_COLONY", kStrategy, 8},
    {"@UICSTR_PREV_IDLE_FLEET", kStrategy, 8},
    {"@UICSTR_NEXT_IDLE_FLEET", kStrategy, 8},
    {"@UICSTR_PREV_TRADESECTOR", kStrategy, 8},
    {"@UICSTR_NEXT_TRADESECTOR", kStrategy, 8},
    {"@UICSTR_OPEN_BUILD", kStrategy, 6},
    {"@UICSTR_OPEN_RESEARCH", kStrategy, 6},
    {"@UICSTR_OPEN_DESIGN", kStrategy, 6},
    {"@UICSTR_OPEN_EMPIRE", kStrategy, 6},
    {"@UICSTR_OPEN_FLEETMAN", kStrategy, 6},
    {"@UICSTR_TOGGLE_PLAYERS", kStrategy, 9},
    {"@TOOLTIP_BARBUTTON_STARS", kStrategy, 9},
    {"@TOOLTIP_BARBUTTON_FLEETLINES", kStrategy, 9},
    {"@TOOLTIP_BARBUTTON_ENEMYNODES", kStrategy, 9},
    {"@UICSTR_TOGGLE_OBJECTIVES", kStrategy, 6},
    {"@UICSTR_TOGGLE_TRADE", kStrategy, 6},
    {"@UICSTR_TOGGLE_ALLY", kStrategy, 6},
    {"@UICSTR_TOGGLE_RANKS", kStrategy, 6},
    {"@UICSTR_TOGGLE_EVENTS", kStrategy, 6},
    {"@UICSTR_TOGGLE_SLAVES", kStrategy, 6},
    {"@TOOLTIP_BARBUTTON_POLMAP", kStrategy, 9},
    {"@TOOLTIP_BARBUTTON_TRADE", kStrategy, 9},
    {"@TOOLTIP_BARBUTTON_SENSORNET", kStrategy, 9},
    {"@UICSTR_NOTES", kStrategy, 6},
    {"@UICSTR_MOVEFLEET", kStrategy, 7},
    {"@UICSTR_FOCUS", kStrategy, 8},
    {"@UICSTR_ZOOM", kStrategy, 8},
    {"@UICSTR_COLONIZE", kStrategy, 7},
    {"@UICSTR_DEPLOY", kStrategy, 7},
    {"@UICSTR_REFUEL", kStrategy, 7},
    {"@UICSTR_REPAIR", kStrategy, 7},
    {"@UICSTR_REFINE", kStrategy, 7},
    {"@UICSTR_MINE", kStrategy, 7},
    {"@UICSTR_STOP", kStrategy, 7},
    {"@UICSTR_DUMPORE", kStrategy, 7},
    {"@UICSTR_SCUTTLE", kStrategy, 7},
    {"@UICSTR_DUMPSLAVES", kStrategy, 7},
    {"@UICSTR_AUTOREFUEL", kStrategy, 7},
    {"@UICSTR_AUTOREPAIR", kStrategy, 7},
    {"@UICSTR_GUARD", kStrategy, 7},
    {"@UICSTR_SETAIPOLICY", kStrategy, 10},
    {"@UICSTR_SAVEGAME", kStrategy, 10},
    {"@UICSTR_QUITGAME", kStrategy, 10},
    {"@UICSTR_SETTIMERS", kStrategy, 10},
    {"@UICSTR_ENDTURN", kStrategy, 10},
    {"@UICSTR_BEGIN_COMM", kStrategy, 10},
    {"@UICSTR_TAC_TIMECOMPRESS_INC", kBattle, 5},
    {"@UICSTR_TAC_TIMECOMPRESS_DEC", kBattle, 5},
    {"@UICSTR_TAC_PAUSE", kBattle, 5},
    {"@UICSTR_TAC_SINGLE_STEP", kBattle, 5},
    {"@UICSTR_TAC_TOGGLE_SENSORS", kBattle, 4},
    {"@UICSTR_TAC_ALL_STOP", kBattle, 1},
    {"@UICSTR_TAC_MANEUVER_ROLL_RIGHT", kBattle, 1},
    {"@UICSTR_TAC_MANEUVER_ROLL_LEFT", kBattle, 1},
    {"@UICSTR_TAC_FOCUS", kBattle, 2},
    {"@UICSTR_TAC_FOCUS_REINFORCEMENTS", kBattle, 2},
    {"@UICSTR_TAC_ZOOM", kBattle, 2},
    {"@UICSTR_TAC_CLEAR_TARGETS", kBattle, 1},
    {"@UICSTR_TAC_CLEAR_SELECTION", kBattle, 1},
    {"@UICSTR_TAC_RELEASE_GRAPPLE", kBattle, 1},
    {"@UICSTR_TAC_TOGGLE_HUD", kBattle, 4},
    {"@UICSTR_TAC_TOGGLE_RESERVES", kBattle, 4},
    {"@UICSTR_TAC_TOGGLE_WEAPONS", kBattle, 4},
    {"@UICSTR_TAC_TOGGLE_CLOAK", kBattle, 1},
    {"@UICSTR_TAC_TOGGLE_AEAUTOFIRE", kBattle, 1},
    {"@UICSTR_TAC_NEXT_SHIP", kBattle, 2},
    {"@UICSTR_TAC_PREV_SHIP", kBattle, 2},
    {"@UICSTR_TAC_TOGGLE_SHIPOVERLAY", kBattle, 4},
    {"@UICSTR_TAC_FRAMERATE", kBattle, 4},
    {"@UICSTR_TAC_NEXT_ENEMY", kBattle, 2},
    {"@UICSTR_TAC_PREV_ENEMY", kBattle, 2},
    {"@UICSTR_TAC_RETREAT", kBattle, 3},
    {"@UICSTR_TAC_BREAK_OFF", kBattle, 3},
    {"@UICSTR_TAC_NORMAL", kBattle, 3},
    {"@UICSTR_TAC_STANDOFF", kBattle, 3},
    {"@UICSTR_TAC_CLOSE_TO_ATTACK", kBattle, 3},
    {"@UICSTR_TAC_PURSUE", kBattle, 3},
    {"@UICSTR_TAC_FLEET_RETREAT", kBattle, 3},
    {"@UICSTR_TAC_FLEET_NORMAL", kBattle, 3},
    {"@UICSTR_TAC_FLEET_STANDOFF", kBattle, 3},
    {"@UICSTR_TAC_FLEET_CLOSE_TO_ATTACK", kBattle, 3},
    {"@UICSTR_TAC_FLEET_PURSUE", kBattle, 3},
    {"@UICSTR_TAC_FLEET_TOGGLE_HOLD_FIRE", kBattle, 3},
};

// The five commands of every context go in first, the tooltip and the hot-key
// list ahead of the chat entry; the rest follow in id order.
constexpr int32_t kRegistrationOrder[] = {kOptions, kToggleChat, kShowTooltip, kHotKeys, kBeginChat};

// The label is localised here and handed over as text, so the string table has to be loaded first,
// and labels in another language need a new ApplyKeyBindings. The id is not checked: callers keep
// it from 0 to kUICommandCount - 1.
void RegisterEntry(CommandRegistry& registry, int32_t id)
{
    const HotKeyCommandEntry& entry = kEntries[id];
    registry.RegisterCommand(id, Localize(entry.m_pLabel), 0, 0, entry.m_Context, entry.m_Group);
}

// Commands the strategy main screen handles: 5-48 and 50-52 (49 is shared
// with the battle).
bool IsStrategyCommand(int32_t id)
{
    // The three tests leave 5 to 48 and 50 to 52. Id 49 has a case of its own in both switches and
    // does not reach the default branch that asks this.
    return id > kHotKeys && id < kFirstBattleCommand && id != kQuitGame;
}

bool IsBattleCommand(int32_t id)
{
    return id >= kFirstBattleCommand && id < kUICommandCount;
}

} // namespace

// Points into the constant table, so the entry stays valid for the whole run and is not the
// caller's to free.
const HotKeyCommandEntry* GetHotKeyCommandEntry(int32_t id)
{
    if (id < 0 || id >= kUICommandCount)
        return nullptr;
    return &kEntries[id];
}

// Starts from an empty registry, so it can be called again after the bindings or the language
// change. All commands are registered before the first key is bound.
void ApplyKeyBindings(CommandRegistry& registry, const KeyBindingTable* table)
{
    registry.Clear();
    for (int32_t id : kRegistrationOrder)
        RegisterEntry(registry, id);
    // kRegistrationOrder has covered ids 0 to 4, so this pass begins at 5 and no id goes in twice.
    for (int32_t id = kHotKeys + 1; id < kUICommandCount; ++id)
        RegisterEntry(registry, id);

    KeyBindingTable defaults;
    // Filled even when a table was given, because the warning below compares against the defaults.
    GetDefaultKeyBindings(defaults);
    const KeyBindingTable& bindings = table ? *table : defaults;
    for (int32_t id = 0; id < kUICommandCount; ++id) {
        const KeyBinding& binding = bindings.m_Bindings[id];
        // A key of 0 is passed on as well; it stands for a command without a key.
        registry.Rebind(id, binding.key, uint32_t(binding.modifiers));
        // Warns only about a key that was lost. A command whose default is also 0 stays quiet, and
        // without a table the defaults are compared with themselves, so nothing is logged.
        if (binding.key == 0 && defaults.m_Bindings[id].key != 0)
            LogWarning("%s unbound.\n", GetCommandName(id));
    }
}

// A null state or an id out of range leaves everything untouched. A command nobody answers keeps
// the state 0 and so is neither enabled nor ticked.
void Application::GetCommandState(int32_t id, uint32_t* state)
{
    if (!state || id < 0 || id >= kUICommandCount)
        return;
    // Read again on every call, since the screens behind these pointers come and go.
    IHotKeyCommandTarget* strategy = m_HotKeyScreens.m_pStrategyMainScreen;
    IHotKeyCommandTarget* battle = m_HotKeyScreens.m_pBattle;
    switch (id) {
    case kOptions:
        *state |= kEnabled | (m_pOptionsMenu ? kTicked : 0);
        return;
    case kToggleChat: {
        IHotKeyChatWindow* chat = m_HotKeyScreens.m_pChatWindow;
        if (strategy || battle)
            *state |= kEnabled;
        if (chat && chat->IsOpen())
            *state |= kTicked;
        return;
    }
    case kBeginChat:
        if (CanBeginChat())
            *state |= kEnabled;
        return;
    case kShowTooltip:
    case kHotKeys:
        *state |= kEnabled;
        return;
    case kQuitGame:
        // With both pointers set the battle answers, as it does in ExecuteCommand.
        if (strategy && !battle)
            strategy->GetCommandState(id, state);
        else if (battle)
            battle->GetCommandState(id, state);
        return;
    default:
        // Battle ids need a battle, and strategy ids need the strategy screen with no battle
        // loaded. During a battle an id such as 51 therefore keeps its state 0, and the hot keys
        // cannot act on the strategy game behind it.
        if (IsBattleCommand(id)) {
            if (battle)
                battle->GetCommandState(id, state);
        } else if (IsStrategyCommand(id) && strategy && !battle) {
            strategy->GetCommandState(id, state);
        }
        return;
    }
}

// Does not ask GetCommandState first; the null checks here have to stop a command that has no
// screen to run it.
void Application::ExecuteCommand(int32_t id)
{
    if (id < 0 || id >= kUICommandCount)
        return;
    IHotKeyCommandTarget* strategy = m_HotKeyScreens.m_pStrategyMainScreen;
    IHotKeyCommandTarget* battle = m_HotKeyScreens.m_pBattle;
    switch (id) {
    case kOptions:
        // Always asks to show, so pressing the key again while the menu is open changes nothing.
        // The hot-key list below toggles instead.
        ShowOptionsMenu(true);
        return;
    case kToggleChat:
        if (IHotKeyChatWindow* chat = m_HotKeyScreens.m_pChatWindow) {
            if (chat->IsOpen())
                chat->Close();
            else
                chat->Open(kChatChannel);
        }
        return;
    case kBeginChat:
        BeginChat();
        return;
    case kShowTooltip:
        // The panel manager's tooltip timer comes with the UI framework's tooltips.
        return;
    case kHotKeys:
        // The pointer is null while the list is closed, so its negation asks for the opposite of
        // what is on screen now.
        ShowHotKeyScreen(!m_pHotkeysScreen);
        return;
    case kQuitGame:
        if (battle)
            battle->ExecuteCommand(id);
        else if (strategy)
            strategy->ExecuteCommand(id);
        return;
    default:
        if (IsBattleCommand(id)) {
            if (battle)
                battle->ExecuteCommand(id);
        } else if (IsStrategyCommand(id) && strategy && !battle) {
            strategy->ExecuteCommand(id);
        }
        return;
    }
}

bool Application::CanBeginChat() const
{
    // The browser and the lobby count only while their chat entry can be typed in; a strategy
    // screen or a battle counts by being there.
    const HotKeyScreens& screens = m_HotKeyScreens;
    if (screens.m_pGameBrowser && screens.m_pGameBrowser->HasChatEntry())
        return true;
    if (screens.m_pLobby && screens.m_pLobby->HasChatEntry())
        return true;
    return screens.m_pStrategyMainScreen || screens.m_pBattle;
}

// Tries the screens in the same order as CanBeginChat. The browser and the lobby have a field of
// their own that takes the focus, while a running game opens its chat window instead.
void Application::BeginChat()
{
    const HotKeyScreens& screens = m_HotKeyScreens;
    if (screens.m_pGameBrowser && screens.m_pGameBrowser->HasChatEntry()) {
        screens.m_pGameBrowser->FocusChatEntry();
    } else if (screens.m_pLobby && screens.m_pLobby->HasChatEntry()) {
        screens.m_pLobby->FocusChatEntry();
    } else if ((screens.m_pStrategyMainScreen || screens.m_pBattle) && screens.m_pChatWindow) {
        screens.m_pChatWindow->Open(kChatChannel);
    }
}

// Does nothing when the menu is already in the wanted state. Hiding destroys the dialog, and
// showing builds a new one, so the in-game flag is worked out afresh at each opening.
void Application::ShowOptionsMenu(bool show)
{
    if ((m_pOptionsMenu != nullptr) == show)
        return;
    m_pOptionsMenu.reset();
    // Without a factory the menu cannot be built, and the request ends quietly with m_pOptionsMenu
    // still null.
    if (!show || !m_HotKeyScreens.m_pOptionsMenu)
        return;
    // A running battle (its session, or its screen's commands while it loads)
    // or strategy game restricts what the pages may change.
    const bool inGame =
        GameCombatSim::GetInstance() != nullptr || m_HotKeyScreens.m_pBattle || m_pStrategyApp->IsRunning();
    m_pOptionsMenu = m_HotKeyScreens.m_pOptionsMenu->Create(inGame);
    if (!m_pOptionsMenu)
        return;
    // The result arrives outside panel code, where the menu may go.
    m_pOptionsMenu->SetCallback(
        [](Dialog*, int32_t, void* application) {
            // The callback is a plain function without captures, so the application travels as its
            // last argument. Resetting the pointer destroys the dialog, clears the tick in
            // GetCommandState and lets the next request open a new menu.
            static_cast<Application*>(application)->m_pOptionsMenu.reset();
        },
        this);
    m_pOptionsMenu->Show(CenterRectIn(kOptionsMenuSize, GetRootPanelRect()), true, nullptr,
                         GetDialogManager());
}

// Follows the same steps as ShowOptionsMenu, with its own pointer and factory.
void Application::ShowHotKeyScreen(bool show)
{
    if ((m_pHotkeysScreen != nullptr) == show)
        return;
    m_pHotkeysScreen.reset();
    if (!show || !m_HotKeyScreens.m_pHotkeysScreen)
        return;
    // The flag has no effect here; the factory works out the context by itself.
    m_pHotkeysScreen = m_HotKeyScreens.m_pHotkeysScreen->Create(false);
    if (!m_pHotkeysScreen)
        return;
    m_pHotkeysScreen->SetCallback(
        [](Dialog*, int32_t, void* application) {
            static_cast<Application*>(application)->m_pHotkeysScreen.reset();
        },
        this);
    // The list brings its own size, unlike the options menu. Its position is replaced by 0, 0
    // before centring.
    const Rect& own = m_pHotkeysScreen->GetRect();
    m_pHotkeysScreen->Show(CenterRectIn(Rect{0, 0, own.width, own.height}, GetRootPanelRect()), true, nullptr,
                           GetDialogManager());
}

namespace {

// Keeps only a reference, so the application has to outlive the factory. The registry and the
// screens are looked up at each Create.
class HotkeysScreenFactory : public IHotKeyDialogFactory {
public:
    explicit HotkeysScreenFactory(Application& application) : m_Application(application) {}
    std::unique_ptr<Dialog> Create(bool /*inGame*/) override
    {
        CommandRegistry* registry = m_Application.GetCommandRegistry();
        // A null result is expected by ShowHotKeyScreen, which then opens nothing.
        if (!registry)
            return nullptr;
        const HotKeyScreens& screens = m_Application.GetHotKeyScreens();
        StrategyApp* strategy = m_Application.GetStrategyApp();
        // The battle is tested first, so it decides the tab even while a strategy game is running
        // too.
        const int32_t context = screens.m_pBattle                   ? HOTKEY_CONTEXT_BATTLE
                                : strategy && strategy->IsRunning() ? HOTKEY_CONTEXT_STRATEGY
                                                                    : HOTKEY_CONTEXT_ANY;
        return std::make_unique<HotkeysScreen>(*registry, context);
    }

private:
    Application& m_Application;
};

} // namespace

// The caller owns the factory and has to keep it alive for as long as HotKeyScreens points to it,
// since that struct holds a bare pointer.
std::unique_ptr<IHotKeyDialogFactory> MakeHotkeysScreenFactory(Application& application)
{
    return std::make_unique<HotkeysScreenFactory>(application);
}
