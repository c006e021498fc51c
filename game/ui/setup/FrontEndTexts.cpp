// Texts and colours of the front-end screens that read them from the string
// table and Data/globals.txt: the lobby with its password dialog, status and
// player setup panels, the game lists and the game browser, the message of
// the day and the key binding screen. Each screen's file takes its block over when the screen is built.
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"

#include <cstdint>

namespace {

constexpr const char* kGlobalsFile = "Data/globals.txt";

// Lobby screen, its password dialog, status panel and player setup panel.
// The slot password dialogs' texts are in SlotPasswordDialogs.cpp.
float s_PlayersetupEditbgIdle[4] = {};
GlobalConstEntry s_PlayersetupEditbgIdleEntry(s_PlayersetupEditbgIdle, "PLAYERSETUP_EDITBG_IDLE",
                                              ParseConstColor, kGlobalsFile);
float s_PlayersetupEditbgMouseover[4] = {};
GlobalConstEntry s_PlayersetupEditbgMouseoverEntry(s_PlayersetupEditbgMouseover,
                                                   "PLAYERSETUP_EDITBG_MOUSEOVER", ParseConstColor,
                                                   kGlobalsFile);
float s_PlayersetupEditbgPressed[4] = {};
GlobalConstEntry s_PlayersetupEditbgPressedEntry(s_PlayersetupEditbgPressed, "PLAYERSETUP_EDITBG_PRESSED",
                                                 ParseConstColor, kGlobalsFile);
float s_PlayersetupEditbgDisabled[4] = {};
GlobalConstEntry s_PlayersetupEditbgDisabledEntry(s_PlayersetupEditbgDisabled, "PLAYERSETUP_EDITBG_DISABLED",
                                                  ParseConstColor, kGlobalsFile);

// Game lists, game information panels and the game browser's server rows.
float s_GameinfoBorderColor[4] = {};
GlobalConstEntry s_GameinfoBorderColorEntry(s_GameinfoBorderColor, "GAMEINFO_BORDER_COLOR", ParseConstColor,
                                            kGlobalsFile);

// Key binding screen; its title also captions the options menu's input button.

// ---- Game setup screens and their panels, options menu, game browser: registered
// here until the setup screens take them. ----
float s_GamesetupBorderColor[4] = {};
float s_GamesetupFillColor[4] = {};
// ---- end of the game setup screens' block ----

} // namespace

void RegisterFrontEndTextsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
