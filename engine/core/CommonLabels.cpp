/*
 * Defines the shared interface texts as pairs: a global pointer that other code reads and a
 * file-local LocalizedString that ties this pointer to a key of the text table. The pointers start
 * at a literal rather than null, so they can be read before the table loads. A new label needs
 * both halves here, with the pointer first because the entry takes its address.
 */
#include "engine/core/CommonLabels.h"

#include "engine/core/LocalizedString.h"

// Each variable points at its entry's text once the table loads.

const char* g_strCommonOk = "";
// The entry gets the address of the variable, not its value, so the variable can be redirected
// later. Code that copied the pointer before the table loaded keeps the old text. Nothing here
// refers to the entry again; it exists for what its constructor sets up.
static LocalizedString s_CommonOkEntry(&g_strCommonOk, "COMMON_OK");
const char* g_strCommonCancel = "";
static LocalizedString s_CommonCancelEntry(&g_strCommonCancel, "COMMON_CANCEL");
const char* g_strCommonDone = "";
static LocalizedString s_CommonDoneEntry(&g_strCommonDone, "COMMON_DONE");
const char* g_strCommonTurn = "";
static LocalizedString s_CommonTurnEntry(&g_strCommonTurn, "COMMON_TURN");
// Singular and plural are separate entries, so neither text is built from the other.
const char* g_strCommonTurns = "";
static LocalizedString s_CommonTurnsEntry(&g_strCommonTurns, "COMMON_TURNS");
const char* g_strCommonRange = "";
static LocalizedString s_CommonRangeEntry(&g_strCommonRange, "COMMON_RANGE");
const char* g_strCommonPlayer = "";
static LocalizedString s_CommonPlayerEntry(&g_strCommonPlayer, "COMMON_PLAYER");
const char* g_strCommonEta = "";
static LocalizedString s_CommonEtaEntry(&g_strCommonEta, "COMMON_ETA");
const char* g_strCommonFleet = "";
static LocalizedString s_CommonFleetEntry(&g_strCommonFleet, "COMMON_FLEET");
const char* g_strCommonDestination = "";
static LocalizedString s_CommonDestinationEntry(&g_strCommonDestination, "COMMON_DESTINATION");
const char* g_strCommonUnknown = "";
static LocalizedString s_CommonUnknownEntry(&g_strCommonUnknown, "COMMON_UNKNOWN");
const char* g_strCommonBudgetBarLeft = "";
static LocalizedString s_CommonBudgetBarLeftEntry(&g_strCommonBudgetBarLeft, "COMMON_BUDGETBAR_LEFT");
const char* g_strCommonBudgetBarRight = "";
static LocalizedString s_CommonBudgetBarRightEntry(&g_strCommonBudgetBarRight, "COMMON_BUDGETBAR_RIGHT");
const char* g_strCommonDeepSpace = "";
static LocalizedString s_CommonDeepSpaceEntry(&g_strCommonDeepSpace, "COMMON_DEEPSPACE");
const char* g_strCommonNodeSpace = "";
static LocalizedString s_CommonNodeSpaceEntry(&g_strCommonNodeSpace, "COMMON_NODESPACE");
const char* g_strCommonYes = "";
static LocalizedString s_CommonYesEntry(&g_strCommonYes, "COMMON_YES");
const char* g_strCommonNo = "";
static LocalizedString s_CommonNoEntry(&g_strCommonNo, "COMMON_NO");
const char* g_strCommonNotAvail = "";
static LocalizedString s_CommonNotAvailEntry(&g_strCommonNotAvail, "COMMON_NOTAVAIL");
const char* g_strCommonSortBy = "";
static LocalizedString s_CommonSortByEntry(&g_strCommonSortBy, "COMMON_SORTBY");
const char* g_strCommonSend = "";
static LocalizedString s_CommonSendEntry(&g_strCommonSend, "COMMON_SEND");
const char* g_strCommonClose = "";
static LocalizedString s_CommonCloseEntry(&g_strCommonClose, "COMMON_CLOSE");
const char* g_strCommonSave = "";
static LocalizedString s_CommonSaveEntry(&g_strCommonSave, "COMMON_SAVE");
const char* g_strCommonEarth = "";
static LocalizedString s_CommonEarthEntry(&g_strCommonEarth, "COMMON_EARTH");

void RegisterCommonLabels()
{
    // __FILE__ expands to the path of the source it is written in, so this call has to stay in the
    // same file as the entries; moved elsewhere it would name another file.
    RegisterLabelsDeclaredIn(__FILE__);
}
