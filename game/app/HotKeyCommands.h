#pragma once
// The user commands the application registers with the engine's command
// registry (label, context, group), how their key bindings are applied, and
// the screens the application routes the commands to.
#include "game/app/KeyBindings.h"

#include <cstdint>
#include <memory>

class CommandRegistry;
class Dialog;

// Where a command applies (the registry's first value).
enum HotKeyContext : int32_t {
    HOTKEY_CONTEXT_ANY = 0,
    HOTKEY_CONTEXT_STRATEGY = 1,
    HOTKEY_CONTEXT_BATTLE = 2,
};

// A command's entry in the registry: its label ("@UICSTR_OPTIONS", localised
// when registered), context and group (the hot-key list's grouping).
struct HotKeyCommandEntry {
    const char* m_pLabel;
    int32_t m_Context;
    int32_t m_Group;
};

// The entry of a command id; null for an id out of range.
const HotKeyCommandEntry* GetHotKeyCommandEntry(int32_t id);

// Rebuilds the registry's 90 commands, their labels localised now, and binds
// each from the table, or from the defaults when there is none. A command the
// defaults bind but the table leaves without a key logs "%s unbound.\n".
void ApplyKeyBindings(CommandRegistry& registry, const KeyBindingTable* table);

// A screen that answers its share of the commands: the strategy main screen
// (ids 5-52) and the battle (49 and 53-89).
class IHotKeyCommandTarget {
public:
    virtual ~IHotKeyCommandTarget() = default;
    // Bit 0 enabled, bit 1 ticked; the state arrives as 0.
    virtual void GetCommandState(int32_t id, uint32_t* state) = 0;
    virtual void ExecuteCommand(int32_t id) = 0;
};

// The chat window of a running game.
class IHotKeyChatWindow {
public:
    virtual ~IHotKeyChatWindow() = default;
    virtual bool IsOpen() const = 0;
    virtual void Open(int32_t channel) = 0;
    virtual void Close() = 0;
};

// A screen with a chat entry field of its own: the game browser's chat page
// and the lobby's chat panel.
class IHotKeyChatScreen {
public:
    virtual ~IHotKeyChatScreen() = default;
    // True while the chat entry is there to type in (the browser shows its
    // chat page; the lobby is the active screen and has its chat panel).
    virtual bool HasChatEntry() const = 0;
    // Gives the chat entry field the keyboard focus.
    virtual void FocusChatEntry() = 0;
};

// Makes one of the dialogs the hot keys open: the options menu (told whether
// a game is in progress) or the hot-key list (which ignores the flag).
class IHotKeyDialogFactory {
public:
    virtual ~IHotKeyDialogFactory() = default;
    virtual std::unique_ptr<Dialog> Create(bool inGame) = 0;
};

class Application;
// The hot-key list's maker: the list opens on the tab of where the player is
// (a battle, a strategy game, else the general tab).
std::unique_ptr<IHotKeyDialogFactory> MakeHotkeysScreenFactory(Application& application);

// The screens the application routes hot-key commands to. Each stays null
// until the part of the game that builds that screen sets it; a command whose
// screen is null stays disabled and does nothing.
struct HotKeyScreens {
    IHotKeyCommandTarget* m_pStrategyMainScreen = nullptr; // set by the strategy main screen
    IHotKeyCommandTarget* m_pBattle = nullptr;             // set by the application while a battle is loaded
    IHotKeyChatWindow* m_pChatWindow = nullptr;            // set by the chat window
    IHotKeyChatScreen* m_pLobby = nullptr;                 // set by the lobby
    IHotKeyChatScreen* m_pGameBrowser = nullptr;           // set by the game browser
    IHotKeyDialogFactory* m_pOptionsMenu = nullptr;        // set by the options menu
    IHotKeyDialogFactory* m_pHotkeysScreen = nullptr;      // set by the hot-key list
};
