// Texts and colours of the front-end screens that read them from the string
// table and Data/globals.txt: the game type chooser, the profile manager, the
// lobby with its password dialog, status and player setup panels, the game
// lists and the game browser, the message of the day and the key binding
// screen. Each screen's file takes its block over when the screen is built.
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"

#include <cstdint>

namespace {

constexpr const char* kGlobalsFile = "Data/globals.txt";

// Game type chooser.
DECLARE_LOCALIZED_STRING(s_GamesetupfeBtnCustom, "GAMESETUPFE_BTN_CUSTOM");
DECLARE_LOCALIZED_STRING(s_GamesetupfeBtnScenario, "GAMESETUPFE_BTN_SCENARIO");
DECLARE_LOCALIZED_STRING(s_GamesetupfeBtnSingleplayer, "GAMESETUPFE_BTN_SINGLEPLAYER");
DECLARE_LOCALIZED_STRING(s_GamesetupfeBtnInternet, "GAMESETUPFE_BTN_INTERNET");
DECLARE_LOCALIZED_STRING(s_GamesetupfeBtnLan, "GAMESETUPFE_BTN_LAN");
DECLARE_LOCALIZED_STRING(s_GamesetupfeTitleSingleplayer, "GAMESETUPFE_TITLE_SINGLEPLAYER");
DECLARE_LOCALIZED_STRING(s_GamesetupfeTitleHostmulti, "GAMESETUPFE_TITLE_HOSTMULTI");
DECLARE_LOCALIZED_STRING(s_GamesetupfeTitleJoinmulti, "GAMESETUPFE_TITLE_JOINMULTI");
DECLARE_LOCALIZED_STRING(s_GamesetupfeTitleLoadgame, "GAMESETUPFE_TITLE_LOADGAME");
float s_GamesetupoptionsDlgBorder[4] = {};
GlobalConstEntry s_GamesetupoptionsDlgBorderEntry(s_GamesetupoptionsDlgBorder, "GAMESETUPOPTIONS_DLG_BORDER",
                                                  ParseConstColor, kGlobalsFile);
float s_GamesetupoptionsDlgFillhl[4] = {};
GlobalConstEntry s_GamesetupoptionsDlgFillhlEntry(s_GamesetupoptionsDlgFillhl, "GAMESETUPOPTIONS_DLG_FILLHL",
                                                  ParseConstColor, kGlobalsFile);
float s_GamesetupoptionsDlgFill[4] = {};
GlobalConstEntry s_GamesetupoptionsDlgFillEntry(s_GamesetupoptionsDlgFill, "GAMESETUPOPTIONS_DLG_FILL",
                                                ParseConstColor, kGlobalsFile);
float s_GamesetupoptionsDlgGroupbg[4] = {};
GlobalConstEntry s_GamesetupoptionsDlgGroupbgEntry(s_GamesetupoptionsDlgGroupbg,
                                                   "GAMESETUPOPTIONS_DLG_GROUPBG", ParseConstColor,
                                                   kGlobalsFile);

// Profile manager and its questions.
DECLARE_LOCALIZED_STRING(s_ProfilemanTitle, "PROFILEMAN_TITLE");
DECLARE_LOCALIZED_STRING(s_ProfilemanBtnCreate, "PROFILEMAN_BTN_CREATE");
DECLARE_LOCALIZED_STRING(s_ProfilemanBtnDelete, "PROFILEMAN_BTN_DELETE");
// The profile dialogs' texts are in ProfileDialogs.cpp.
DECLARE_LOCALIZED_STRING(s_ProfilemanStatsSpecies, "PROFILEMAN_STATS_SPECIES");
DECLARE_LOCALIZED_STRING(s_ProfilemanStatsGames, "PROFILEMAN_STATS_GAMES");
DECLARE_LOCALIZED_STRING(s_ProfilemanStatsWins, "PROFILEMAN_STATS_WINS");
DECLARE_LOCALIZED_STRING(s_ProfilemanStatsLosses, "PROFILEMAN_STATS_LOSSES");
DECLARE_LOCALIZED_STRING(s_ProfilemanBadgesEmpty, "PROFILEMAN_BADGES_EMPTY");
DECLARE_LOCALIZED_STRING(s_ProfilemanBadgesTitle, "PROFILEMAN_BADGES_TITLE");

// Lobby screen, its password dialog, status panel and player setup panel.
DECLARE_LOCALIZED_STRING(s_LobbyPlayersetup, "LOBBY_PLAYERSETUP");
DECLARE_LOCALIZED_STRING(s_LobbySlotopen, "LOBBY_SLOTOPEN");
DECLARE_LOCALIZED_STRING(s_LobbySlotclosed, "LOBBY_SLOTCLOSED");
DECLARE_LOCALIZED_STRING(s_LobbyLaunch, "LOBBY_LAUNCH");
DECLARE_LOCALIZED_STRING(s_LobbyCancel, "LOBBY_CANCEL");
DECLARE_LOCALIZED_STRING(s_LobbyLeave, "LOBBY_LEAVE");
DECLARE_LOCALIZED_STRING(s_LobbyReady, "LOBBY_READY");
DECLARE_LOCALIZED_STRING(s_LobbyChangepwQuerytext, "LOBBY_CHANGEPW_QUERYTEXT");
DECLARE_LOCALIZED_STRING(s_LobbyAttemptpwQuerytext, "LOBBY_ATTEMPTPW_QUERYTEXT");
DECLARE_LOCALIZED_STRING(s_LobbySlotpassAccepted, "LOBBY_SLOTPASS_ACCEPTED");
DECLARE_LOCALIZED_STRING(s_LobbySlotpassRejected, "LOBBY_SLOTPASS_REJECTED");
// The slot password dialogs' texts are in SlotPasswordDialogs.cpp.
DECLARE_LOCALIZED_STRING(s_LobbystatusTitle, "LOBBYSTATUS_TITLE");
DECLARE_LOCALIZED_STRING(s_LobbystatusStrategyRound, "LOBBYSTATUS_STRATEGY_ROUND");
DECLARE_LOCALIZED_STRING(s_LobbystatusCombatRound, "LOBBYSTATUS_COMBAT_ROUND");
DECLARE_LOCALIZED_STRING(s_LobbystatusQueryingRound, "LOBBYSTATUS_QUERYING_ROUND");
DECLARE_LOCALIZED_STRING(s_LobbystatusTime, "LOBBYSTATUS_TIME");
DECLARE_LOCALIZED_STRING(s_LobbystatusPlayers, "LOBBYSTATUS_PLAYERS");
DECLARE_LOCALIZED_STRING(s_LobbystatusBattles, "LOBBYSTATUS_BATTLES");
DECLARE_LOCALIZED_STRING(s_PlayersetupTitle, "PLAYERSETUP_TITLE");
DECLARE_LOCALIZED_STRING(s_PlayersetupNameLabel, "PLAYERSETUP_NAME_LABEL");
DECLARE_LOCALIZED_STRING(s_PlayersetupSpeciesLabel, "PLAYERSETUP_SPECIES_LABEL");
DECLARE_LOCALIZED_STRING(s_PlayersetupColorLabel, "PLAYERSETUP_COLOR_LABEL");
DECLARE_LOCALIZED_STRING(s_PlayersetupBadgeLabel, "PLAYERSETUP_BADGE_LABEL");
DECLARE_LOCALIZED_STRING(s_PlayersetupAvatarLabel, "PLAYERSETUP_AVATAR_LABEL");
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
float s_LobbyProgressFillColor[4] = {};
GlobalConstEntry s_LobbyProgressFillColorEntry(s_LobbyProgressFillColor, "LOBBY_PROGRESS_FILL_COLOR",
                                               ParseConstColor, kGlobalsFile);
float s_LobbyProgressBorderColor[4] = {};
GlobalConstEntry s_LobbyProgressBorderColorEntry(s_LobbyProgressBorderColor, "LOBBY_PROGRESS_BORDER_COLOR",
                                                 ParseConstColor, kGlobalsFile);

// Game lists, game information panels and the game browser's server rows.
DECLARE_LOCALIZED_STRING(s_GamelistItemTurn, "GAMELIST_ITEM_TURN");
DECLARE_LOCALIZED_STRING(s_GamelistItemNumplayers, "GAMELIST_ITEM_NUMPLAYERS");
DECLARE_LOCALIZED_STRING(s_GamelistBtnDelete, "GAMELIST_BTN_DELETE");
float s_GamelistTabColor[4] = {};
GlobalConstEntry s_GamelistTabColorEntry(s_GamelistTabColor, "GAMELIST_TAB_COLOR", ParseConstColor,
                                         kGlobalsFile);
float s_GameinfoFillColor[4] = {};
GlobalConstEntry s_GameinfoFillColorEntry(s_GameinfoFillColor, "GAMEINFO_FILL_COLOR", ParseConstColor,
                                          kGlobalsFile);
float s_GameinfoBorderColor[4] = {};
GlobalConstEntry s_GameinfoBorderColorEntry(s_GameinfoBorderColor, "GAMEINFO_BORDER_COLOR", ParseConstColor,
                                            kGlobalsFile);
float s_GameinfoGradientColor[4] = {};
GlobalConstEntry s_GameinfoGradientColorEntry(s_GameinfoGradientColor, "GAMEINFO_GRADIENT_COLOR",
                                              ParseConstColor, kGlobalsFile);
float s_GamebrowserServerbgColor[4] = {};
GlobalConstEntry s_GamebrowserServerbgColorEntry(s_GamebrowserServerbgColor, "GAMEBROWSER_SERVERBG_COLOR",
                                                 ParseConstColor, kGlobalsFile);

// Message of the day caption (lobby and front-end panel).
DECLARE_LOCALIZED_STRING(s_CommonMotd, "COMMON_MOTD");

// Key binding screen; its title also captions the options menu's input button.

// ---- Game setup screens and their panels, options menu, game browser: registered
// here until the setup screens take them. ----
float s_GamesetupBorderColor[4] = {};
float s_GamesetupFillColor[4] = {};
float s_GamesetupShadowColor[4] = {};
GlobalConstEntry s_GamesetupShadowColorEntry(s_GamesetupShadowColor, "GAMESETUP_SHADOW_COLOR",
                                             ParseConstColor, kGlobalsFile);
int32_t s_GamesetupCustomOptionsHeight = 0;
GlobalConstEntry s_GamesetupCustomOptionsHeightEntry(&s_GamesetupCustomOptionsHeight,
                                                     "GAMESETUP_CUSTOM_OPTIONS_HEIGHT", ParseConstInt,
                                                     kGlobalsFile);
int32_t s_GamesetupCustomSpeciesWidth = 0;
GlobalConstEntry s_GamesetupCustomSpeciesWidthEntry(&s_GamesetupCustomSpeciesWidth,
                                                    "GAMESETUP_CUSTOM_SPECIES_WIDTH", ParseConstInt,
                                                    kGlobalsFile);
// ---- end of the game setup screens' block ----

} // namespace

void RegisterFrontEndTextsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
