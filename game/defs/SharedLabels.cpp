/*
 * Holds the label texts that many screens share and ties each one to its string-table key. A label
 * has two halves: a global pointer that screens read, and a file-local entry that pairs the
 * pointer's address with the key. RegisterSharedLabels then registers the entries by the path of
 * this file.
 */
#include "game/defs/SharedLabels.h"

#include "engine/core/LocalizedString.h"

// These pointers start from constants, so C++ sets them before any constructor runs, and code that
// reads a label during static set-up finds a valid pointer.
const char* g_strCommonPercent = "";
const char* g_strCommonEtaStalled = "";
const char* g_strCommonEtaOneTurn = "";
const char* g_strCommonEtaNTurns = "";
const char* g_strCommonPending = "";
const char* g_strCommonSpeed = "";
const char* g_strCommonOn = "";
const char* g_strCommonOff = "";
const char* g_strCommonEnabled = "";
const char* g_strCommonDisabled = "";
const char* g_strCommonTeam = "";
const char* g_strCommon1Ship = "";
const char* g_strCommonNShips = "";
const char* g_strCommon1Turn = "";
const char* g_strCommonNTurns = "";
const char* g_strCommonMoveToTop = "";
const char* g_strCommonMoveToBottom = "";
const char* g_strChatErrCannotSend = "";
const char* g_strChatErrSystemNick = "";
const char* g_strMiscTurn = "";
const char* g_strMiscDestinationAbbr = "";
const char* g_strCommonDefaultPlayerName = "";
const char* g_strCommonGamePaused = "";

namespace {

// An entry takes the address of the pointer, not its value, so the text can be replaced later
// while screens go on reading the same variable. A new label needs a definition above, an entry
// here and an extern line in the header.
LocalizedString s_CommonPercentEntry(&g_strCommonPercent, "COMMON_PERCENT");
LocalizedString s_CommonEtaStalledEntry(&g_strCommonEtaStalled, "COMMON_ETA_STALLED");
LocalizedString s_CommonEtaOneTurnEntry(&g_strCommonEtaOneTurn, "COMMON_ETA_ONETURN");
LocalizedString s_CommonEtaNTurnsEntry(&g_strCommonEtaNTurns, "COMMON_ETA_NTURNS");
LocalizedString s_CommonPendingEntry(&g_strCommonPending, "COMMON_PENDING");
LocalizedString s_CommonSpeedEntry(&g_strCommonSpeed, "COMMON_SPEED");
LocalizedString s_CommonOnEntry(&g_strCommonOn, "COMMON_ON");
LocalizedString s_CommonOffEntry(&g_strCommonOff, "COMMON_OFF");
LocalizedString s_CommonEnabledEntry(&g_strCommonEnabled, "COMMON_ENABLED");
LocalizedString s_CommonDisabledEntry(&g_strCommonDisabled, "COMMON_DISABLED");
LocalizedString s_CommonTeamEntry(&g_strCommonTeam, "COMMON_TEAM");
LocalizedString s_Common1ShipEntry(&g_strCommon1Ship, "COMMON_1SHIP");
LocalizedString s_CommonNShipsEntry(&g_strCommonNShips, "COMMON_NSHIPS");
LocalizedString s_Common1TurnEntry(&g_strCommon1Turn, "COMMON_1TURN");
LocalizedString s_CommonNTurnsEntry(&g_strCommonNTurns, "COMMON_NTURNS");
LocalizedString s_CommonMoveToTopEntry(&g_strCommonMoveToTop, "COMMON_MOVETOTOP");
// The key is shorter than the variable's name: keys have to match the string table and can't be
// derived from the variables.
LocalizedString s_CommonMoveToBottomEntry(&g_strCommonMoveToBottom, "COMMON_MOVETOBTM");
LocalizedString s_ChatErrCannotSendEntry(&g_strChatErrCannotSend, "CHATERR_CANNOTSEND");
LocalizedString s_ChatErrSystemNickEntry(&g_strChatErrSystemNick, "CHATERR_SYSTEMNICK");
LocalizedString s_MiscTurnEntry(&g_strMiscTurn, "MISC_TURN");
LocalizedString s_MiscDestinationAbbrEntry(&g_strMiscDestinationAbbr, "MISC_DESTINATION_ABBR");
LocalizedString s_CommonDefaultPlayerNameEntry(&g_strCommonDefaultPlayerName, "COMMON_DEFAULT_PLAYER_NAME");
LocalizedString s_CommonGamePausedEntry(&g_strCommonGamePaused, "COMMON_GAMEPAUSED");

} // namespace

void RegisterSharedLabels()
{
    // __FILE__ names the file it is written in, so this call must stay beside the entries.
    RegisterLabelsDeclaredIn(__FILE__);
}
