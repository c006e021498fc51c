/*
 * Holds the texts, colours and sizes of the strategy screens as plain globals and ties them to
 * named keys. A value usually takes two definitions: the global that drawing code reads, and a
 * static entry object that is built with the global's address and its key. Text entries carry only
 * a key, while constant entries also carry a parser and the path of the globals file. The entries
 * are constructed during static initialisation, and RegisterStrategyScreenTextsLabels must then be
 * called to register what this file declares. Screens share the globals directly, so a changed
 * value reaches every reader that looks at the global again.
 */
#include "game/ui/screens/StrategyScreenTexts.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"

// These pointers are initialised with literals at compile time, so they are valid and non-null
// before any constructor in the program runs. The pointer is deliberately not const, since its
// entry below takes its address. The characters are const and not owned by the reader: nobody may
// free them or write through them.
const char* g_strBuildQueueTitle = "";
// Variable and key follow one pattern: TOOLTIP_BUILDPANEL_REMOVE_ORDER loses its underscores, each
// part keeps one capital, and the result is g_strTooltipBuildpanelRemoveOrder, with
// s_TooltipBuildpanelRemoveOrderEntry as its entry. Keeping to it lets a search for the key's
// parts find all three places.
const char* g_strTooltipBuildpanelRemoveOrder = "";
// The other EMPIRE_TABTITLE texts stand further down, in two more groups. Position carries no
// meaning in this list, because an entry finds its pointer by address and its text by key, so a
// definition can move without any change to its entry.
const char* g_strEmpireTabtitleTrade = "";
// Three of the FLEETMAN texts are here and the other five follow after the budget and empire tab
// texts. Look in both places before adding one, as a second definition of the same name would not
// compile.
const char* g_strFleetmanFirstwave = "";
const char* g_strFleetmanReserves = "";
const char* g_strFleetmanSquads = "";
// Read the pointer at the moment of drawing or filling a list. A copy of the pointer taken earlier
// goes on pointing to the old characters when the global is later set to another string.
const char* g_strFleetsortName = "";
const char* g_strFleetsortLocation = "";
const char* g_strFleetsortDestination = "";
const char* g_strFleetsortEta = "";
const char* g_strFleetsortNumships = "";
const char* g_strFleetactionGuarding = "";
const char* g_strCombatoptionsLabel = "";
const char* g_strGamecardMapshape = "";
const char* g_strGamecardNumstars = "";
// These names have external linkage, so another file reaches them through an extern declaration of
// the same type. Declaring one there as an array instead of a pointer would link on many
// toolchains and then read the pointer's own bytes as text.
const char* g_strFleetmenuitemCreateFleet = "";
const char* g_strFleetmenuitemSplitFleet = "";
const char* g_strBuildTitle = "";
const char* g_strBuildDesignlistTitle = "";
const char* g_strBuildMainbuttonLabel = "";
const char* g_strBuildInservice = "";
const char* g_strBuildNumbuilt = "";
const char* g_strBuildNumdestroyed = "";
// One text for each reason a build can be refused, with BUILDERROR_GENERIC beside the specific
// ones. Nothing in this file chooses between them: the code that finds the reason also has to pick
// the pointer, so a new reason needs a text here and a branch there.
const char* g_strBuilderrorMaxdefsats = "";
const char* g_strBuilderrorNodefsats = "";
const char* g_strBuilderrorNoaitechs = "";
const char* g_strBuilderrorNocolonists = "";
const char* g_strBuilderrorBudgetrestricted = "";
const char* g_strBuilderrorClassrestricted = "";
const char* g_strBuilderrorGeneric = "";
const char* g_strBuilderrorTurnended = "";
// Savings has three separate texts: this one, BUDGET_SAVINGS and EMPIREINFO_SAVINGS. They share
// neither pointer nor key, so a change to one leaves the other two as they were.
const char* g_strBuildBudgetSavings = "";
const char* g_strBuildBudgetTitle = "";
// The maintenance block has a title and three rows, for current, queued and total. The total is
// only a label here; the sum belongs to the code that fills the rows.
const char* g_strBuildBudgetMaintTitle = "";
const char* g_strBuildBudgetMaintCurrent = "";
const char* g_strBuildBudgetMaintQueued = "";
const char* g_strBuildBudgetMaintTotal = "";
const char* g_strCombatsetupCardUnknownEnemy = "";
const char* g_strCombatsetupCardRaiderEnemy = "";
// The names for FIGHT and FIGHTIF differ by two letters and have the same type, so the compiler
// accepts one in place of the other. Check pointer and key together when touching either.
const char* g_strCombatsetupFightLabel = "";
const char* g_strCombatsetupFightifLabel = "";
const char* g_strCombatsetupPeaceLabel = "";
const char* g_strCombatsetupAutoLabel = "";
const char* g_strCombatsetupObserveLabel = "";
const char* g_strCombatsetupIgnoreLabel = "";
// The lines from here to BUDGET_FINALSAVINGS form one family with the BUDGET prefix. The texts of
// the build screen's budget start with BUILD_BUDGET instead, so a search for BUDGET alone finds
// both sets.
const char* g_strBudgetColonies = "";
const char* g_strBudgetBudgettitle = "";
const char* g_strBudgetSavings = "";
const char* g_strBudgetIncomeSystems = "";
const char* g_strBudgetIncomeTrade = "";
const char* g_strBudgetInterest = "";
const char* g_strBudgetExpenses = "";
const char* g_strBudgetSysdev = "";
const char* g_strBudgetFleetmaint = "";
const char* g_strBudgetResearch = "";
const char* g_strBudgetResearchaid = "";
const char* g_strBudgetProjects = "";
const char* g_strBudgetMisc = "";
const char* g_strBudgetFinalchange = "";
const char* g_strBudgetFinalsavings = "";
// These are three of the seven tab titles: Trade is near the top of the list, and Fleets, Events
// and Stats come after the empire summary tooltip. Renaming the prefix means visiting all three
// places, and their entries as well.
const char* g_strEmpireTabtitleColonies = "";
const char* g_strEmpireTabtitleExplored = "";
const char* g_strEmpireTabtitleEnemy = "";
const char* g_strFleetmanTitle = "";
const char* g_strFleetmanRenamefleet = "";
const char* g_strFleetmanNolayout = "";
const char* g_strFleetmanCommandcost = "";
const char* g_strFleetmanCommandquota = "";
const char* g_strReservessortDesign = "";
const char* g_strReservessortClass = "";
const char* g_strReservessortHealth = "";
const char* g_strTooltipEventsClose = "";
const char* g_strEmpireinfoSavings = "";
const char* g_strTooltipEmpireSummary = "";
const char* g_strEmpireTabtitleFleets = "";
const char* g_strEmpireTabtitleEvents = "";
const char* g_strEmpireTabtitleStats = "";
const char* g_strEmpireEnemycolonies = "";
const char* g_strEmpireExploredsystems = "";
const char* g_strCombatoptionsSelectcommandLabel = "";
// These texts name reasons a design is turned down. As with the build errors, the choice is made
// by the caller, and there is no generic text in this group to fall back on.
const char* g_strDesignerrAidisabled = "";
const char* g_strDesignerrMismatchedSections = "";
const char* g_strDesignerrNolinkedoption = "";
const char* g_strDesignerrNoshipstats = "";
const char* g_strDesignBarhoverOption = "";
const char* g_strDesignCreatedlgText = "";
const char* g_strDesignDesignlistTitle = "";
const char* g_strDesignTitle = "";
const char* g_strDesignWeaponsTitle = "";
const char* g_strDesignWeaponsTitleGroupmode = "";
// Two parts by two cases: bold text and plain text, each for an enemy and for the user. A dialog
// has to take both parts from the same case, or its heading and its body would speak of different
// players.
const char* g_strEliminateddlgBoldtextEnemy = "";
const char* g_strEliminateddlgBoldtextUser = "";
const char* g_strEliminateddlgTextEnemy = "";
const char* g_strEliminateddlgTextUser = "";
// Four outcomes with two texts each make eight pointers: draw, local player wins, another single
// player wins, another team wins, and for each a Bold partner. The pairing exists only in the
// names, so code that adds an outcome has to add both halves and their entries.
const char* g_strEndgamesplashDraw = "";
const char* g_strEndgamesplashDrawBold = "";
const char* g_strEndgamesplashWinLocalplayer = "";
const char* g_strEndgamesplashWinLocalplayerBold = "";
const char* g_strEndgamesplashWinOtherplayerSingle = "";
const char* g_strEndgamesplashWinOtherplayerSingleBold = "";
const char* g_strEndgamesplashWinOtherplayerTeam = "";
const char* g_strEndgamesplashWinOtherplayerTeamBold = "";
// Sixteen move warnings, again with a generic one among them. Nothing ranks them here; when
// several reasons hold at once, the order of the caller's tests decides which text the player
// sees.
const char* g_strMovewarningExceedsGateCapacity = "";
const char* g_strMovewarningFleetBusy = "";
const char* g_strMovewarningGeneric = "";
// Generic and System come as a pair for four of the warnings: node bore out of range, too many
// node bore paths, node out of range, and no node. The code that shows the warning has to choose
// the member of the pair, and any fill-in it applies has to suit the text it chose.
const char* g_strMovewarningNodeboreOutOfRangeGeneric = "";
const char* g_strMovewarningNodeboreOutOfRangeSystem = "";
const char* g_strMovewarningNodeboreTooManyPathsTogeneric = "";
const char* g_strMovewarningNodeboreTooManyPathsTosystem = "";
const char* g_strMovewarningNodeOutOfRangeGeneric = "";
const char* g_strMovewarningNodeOutOfRangeSystem = "";
const char* g_strMovewarningNotradevianodeDestNotFriendly = "";
const char* g_strMovewarningNotradevianodeFromNotFriendly = "";
const char* g_strMovewarningNoEngine = "";
const char* g_strMovewarningNoNodeGeneric = "";
// NO_NODE is the one warning family with a third member, Intercepts, next to Generic and System. A
// two-way choice that works for the other pairs does not cover it.
const char* g_strMovewarningNoNodeIntercepts = "";
const char* g_strMovewarningNoNodeSystem = "";
const char* g_strMovewarningNoRaid = "";
const char* g_strResearchBoostApplybtn = "";
const char* g_strResearchBoostSliderlabel = "";
const char* g_strResearchBoostTitle = "";
const char* g_strResearchCancelButtonLabel = "";
// Message and title exist once for cancelling and once for starting research, which makes four
// texts. Both parts of a confirmation should come from the same action.
const char* g_strResearchConfirmcancelMsg = "";
const char* g_strResearchConfirmcancelTitle = "";
const char* g_strResearchConfirmstartMsg = "";
const char* g_strResearchConfirmstartTitle = "";
const char* g_strResearchHistoryTitle = "";
const char* g_strResearchHistoryTurnacquired = "";
const char* g_strResearchOverbudget = "";
const char* g_strResearchResearching = "";
const char* g_strResearchResearchingNotech = "";
const char* g_strResearchSpecprojectsCancelbtn = "";
const char* g_strResearchSpecprojectsStartbtn = "";
const char* g_strResearchSpecprojectsTitle = "";
const char* g_strResearchStartButtonLabel = "";
const char* g_strResearchTitle = "";
// One turn and several turns have their own texts, and the trade route status below does the same
// with 1TURN and NTURNS. The caller has to test the count for 1; the text itself cannot adapt its
// wording.
const char* g_strResearchTurnsleftNturns = "";
const char* g_strResearchTurnsleftOneturn = "";
const char* g_strSectorsummaryBuildFreightersButton = "";
const char* g_strSectorsummaryTitle = "";
const char* g_strStratdlgTextAbandonsystem = "";
const char* g_strTechweaponDamage = "";
const char* g_strTechweaponRateoffire = "";
// TRADEROUTE and TRADESECTOR are two families with three endings in common: freighters, income and
// status. The types are equal, so a route's label used for a sector compiles without complaint and
// shows up only on the screen.
const char* g_strTraderouteFreighters = "";
const char* g_strTraderouteIncome = "";
const char* g_strTraderouteStatus = "";
const char* g_strTradesectorFreighters = "";
const char* g_strTradesectorIncome = "";
const char* g_strTradesectorMaxDistance = "";
const char* g_strTradesectorNumroutes = "";
const char* g_strTradesectorSecure = "";
const char* g_strTradesectorStatus = "";
const char* g_strTradesectorUnsecure = "";
const char* g_strTroutestatusDeveloping1turn = "";
const char* g_strTroutestatusDevelopingNturns = "";
// Bar colours come in five pairs, each with a partner ending in bg: build, design, research, fleet
// manager and diplomacy. The empty braces set all four floats to 0, and since the arrays have
// static storage this holds before any constructor runs.
float g_BarcolorBuild[4] = {};
float g_BarcolorBuildbg[4] = {};
float g_BarcolorDesign[4] = {};
float g_BarcolorDesignbg[4] = {};
float g_BarcolorResearch[4] = {};
float g_BarcolorResearchbg[4] = {};
float g_BarcolorFleetman[4] = {};
float g_BarcolorFleetmanbg[4] = {};
float g_BarcolorDiplomacy[4] = {};
float g_BarcolorDiplomacybg[4] = {};
// For a plain integer the empty braces also mean 0. Layout code that reads a size before it has
// been loaded gets 0 and no error, so it has to run after the constants are in place; a division
// by one of these sizes would need its own check.
int32_t g_BadgeDefaultSize = {};
int32_t g_AvatarDefaultSize = {};
int32_t g_SlotDefaultWidth = {};
int32_t g_SlotDefaultHeight = {};
// All colour arrays in this file have exactly four floats. The length is lost when the array is
// handed to its entry as a pointer, so neither compiler nor constructor can notice a shorter one;
// keep the size at 4 when adding a colour.
float g_SlotcolorOpen[4] = {};
float g_SlotcolorLocal[4] = {};
float g_SlotcolorPlayer[4] = {};
float g_SlotcolorMoveokA[4] = {};
float g_SlotcolorNomoveA[4] = {};
// Border, Fill and Fillhl form a set of three that returns for the endgame, alliance and trade
// colours. Each set has its own keys, so one panel can be recoloured without touching the others.
float g_PlayersetupBorderColor[4] = {};
float g_PlayersetupFillColor[4] = {};
float g_PlayersetupFillhlColor[4] = {};
float g_EndgameBorderColor[4] = {};
float g_EndgameFillColor[4] = {};
float g_EndgameFillhlColor[4] = {};
// The design colours have a fill only, with no border or Fillhl partner as the neighbouring sets
// have. Code that handles the sets alike has to treat this one apart.
float g_DesignFillColor[4] = {};
float g_AlliancemanBorderColor[4] = {};
float g_AlliancemanFillColor[4] = {};
float g_AlliancemanFillhlColor[4] = {};
// This set also has three colours, but the middle one is called Highlight, with the key
// POPUP_HIGHLIGHT_COLOR, where the other sets say FILLHL. A key written by analogy with them would
// not match.
float g_PopupBorderColor[4] = {};
float g_PopupHighlightColor[4] = {};
float g_PopupFillColor[4] = {};
float g_TradeBorderColor[4] = {};
float g_TradeFillColor[4] = {};
float g_TradeFillhlColor[4] = {};
// These sizes are mutable globals without any locking or change notice. A panel that works out its
// rectangles once keeps the old numbers when a value changes later, until it lays itself out
// again.
int32_t g_DesignSidebarWidth = {};
int32_t g_DesignDesignlistWidth = {};
int32_t g_DesignPanelsep = {};
int32_t g_BudgetbarWidth = {};
int32_t g_SysinfoRateslidersWidth = {};
int32_t g_SysinfoSystemsumMargin = {};
int32_t g_SysinfoButtonbarMargin = {};
int32_t g_FleetinfoButtonbarMargin = {};
// De, Cr and Dn each have a Gridx, a Gridy and an Inset, nine integers in all, while Sizex and
// Sizey exist once and are shared. A change to the shared size therefore affects the layout of all
// three, and a change to one inset only its own.
int32_t g_FleetmanDeGridx = {};
int32_t g_FleetmanDeGridy = {};
int32_t g_FleetmanCrGridx = {};
int32_t g_FleetmanCrGridy = {};
int32_t g_FleetmanDnGridx = {};
int32_t g_FleetmanDnGridy = {};
int32_t g_FleetmanGridSizex = {};
int32_t g_FleetmanGridSizey = {};
int32_t g_FleetmanDeInset = {};
int32_t g_FleetmanCrInset = {};
int32_t g_FleetmanDnInset = {};
int32_t g_FleetmanFleetlistWidth = {};
// Layout, layout list and list each have colours of their own, and the names differ by one word:
// g_FleetmanLayoutTitlebgColor, g_FleetmanLayoutListTitlebgColor and g_FleetmanTitlebgColor are
// three different arrays. Check the whole name, since any of them fits wherever a colour is
// expected.
float g_FleetmanLayoutBorderColor[4] = {};
float g_FleetmanLayoutBackgroundColor[4] = {};
float g_FleetmanLayoutTitlebgColor[4] = {};
float g_FleetmanLayoutListTitlebgColor[4] = {};
float g_FleetmanListBorderColor[4] = {};
float g_FleetmanListBackgroundColor[4] = {};
float g_FleetmanTitlebgColor[4] = {};
// Rectangles are kept as four plain integers, not as the Rect type the screens use. The meaning of
// each element is fixed by ParseConstIntRect, so a reader has to follow that order when it copies
// them into a Rect.
int32_t g_CombatsetupCardAvatarRect[4] = {};
int32_t g_CombatsetupCardImageRect[4] = {};
int32_t g_CombatsetupSystemsummaryTop = {};
int32_t g_CombatsetupSystemsummaryHeight = {};
int32_t g_CombatsetupVersusVcenter = {};
int32_t g_CombatsetupVersusHcenter = {};
int32_t g_CombatsetupVersusWidth = {};
float g_StatuspanelHeadingColor[4] = {};
int32_t g_StatuspanelAlIndicatorWidth = {};
int32_t g_StatuspanelAlIndicatorHeight = {};
// A switch kept as an int32_t, because its entry reads it with ParseConstInt like the widths
// around it. Its value in the data is thus a number, and code should test it against 0.
int32_t g_StatuspanelAlNonaggressionEnable = {};
int32_t g_StatuspanelMinWidth = {};
int32_t g_SupportTitlebarTop = {};
int32_t g_SupportTitlebarHeight = {};
int32_t g_SupportMargin = {};
int32_t g_SupportPreviewHeight = {};

namespace {

// The one path handed to the constant entries below, including the slavery colours near the end of
// the file. It is a constant array with static storage, so the address stays valid for the whole
// run and is ready before the first entry is constructed. The path is relative, so it is resolved
// by whatever opens it.
const char kGlobalsFile[] = "Data/globals.txt";

// Nothing refers to these objects by name afterwards; constructing them is what matters, so an
// entry that looks unused must stay. Within this file they are constructed from top to bottom, but
// the order relative to other files is not fixed. Taking the address of a pointer above is sound
// in either case, since those pointers need no constructor.
LocalizedString s_BuildQueueTitleEntry(&g_strBuildQueueTitle, "BUILD_QUEUE_TITLE");
LocalizedString s_TooltipBuildpanelRemoveOrderEntry(&g_strTooltipBuildpanelRemoveOrder,
                                                    "TOOLTIP_BUILDPANEL_REMOVE_ORDER");
// The ampersand matters: the entry gets the address of the pointer, not the characters it points
// to now. That is what allows the global itself to be set to a different string later.
LocalizedString s_EmpireTabtitleTradeEntry(&g_strEmpireTabtitleTrade, "EMPIRE_TABTITLE_TRADE");
LocalizedString s_FleetmanFirstwaveEntry(&g_strFleetmanFirstwave, "FLEETMAN_FIRSTWAVE");
LocalizedString s_FleetmanReservesEntry(&g_strFleetmanReserves, "FLEETMAN_RESERVES");
LocalizedString s_FleetmanSquadsEntry(&g_strFleetmanSquads, "FLEETMAN_SQUADS");
LocalizedString s_FleetsortNameEntry(&g_strFleetsortName, "FLEETSORT_NAME");
LocalizedString s_FleetsortLocationEntry(&g_strFleetsortLocation, "FLEETSORT_LOCATION");
LocalizedString s_FleetsortDestinationEntry(&g_strFleetsortDestination, "FLEETSORT_DESTINATION");
LocalizedString s_FleetsortEtaEntry(&g_strFleetsortEta, "FLEETSORT_ETA");
LocalizedString s_FleetsortNumshipsEntry(&g_strFleetsortNumships, "FLEETSORT_NUMSHIPS");
LocalizedString s_FleetactionGuardingEntry(&g_strFleetactionGuarding, "FLEETACTION_GUARDING");
LocalizedString s_CombatoptionsLabelEntry(&g_strCombatoptionsLabel, "COMBATOPTIONS_LABEL");
LocalizedString s_GamecardMapshapeEntry(&g_strGamecardMapshape, "GAMECARD_MAPSHAPE");
LocalizedString s_GamecardNumstarsEntry(&g_strGamecardNumstars, "GAMECARD_NUMSTARS");
LocalizedString s_FleetmenuitemCreateFleetEntry(&g_strFleetmenuitemCreateFleet, "FLEETMENUITEM_CREATE_FLEET");
LocalizedString s_FleetmenuitemSplitFleetEntry(&g_strFleetmenuitemSplitFleet, "FLEETMENUITEM_SPLIT_FLEET");
LocalizedString s_BuildTitleEntry(&g_strBuildTitle, "BUILD_TITLE");
LocalizedString s_BuildDesignlistTitleEntry(&g_strBuildDesignlistTitle, "BUILD_DESIGNLIST_TITLE");
LocalizedString s_BuildMainbuttonLabelEntry(&g_strBuildMainbuttonLabel, "BUILD_MAINBUTTON_LABEL");
LocalizedString s_BuildInserviceEntry(&g_strBuildInservice, "BUILD_INSERVICE");
LocalizedString s_BuildNumbuiltEntry(&g_strBuildNumbuilt, "BUILD_NUMBUILT");
LocalizedString s_BuildNumdestroyedEntry(&g_strBuildNumdestroyed, "BUILD_NUMDESTROYED");
// Keys are plain strings, so the compiler cannot check them. A misspelt key, or a key copied from
// the line above along with its pointer, builds without a warning; compare the pointer name with
// the key on every new line.
LocalizedString s_BuilderrorMaxdefsatsEntry(&g_strBuilderrorMaxdefsats, "BUILDERROR_MAXDEFSATS");
LocalizedString s_BuilderrorNodefsatsEntry(&g_strBuilderrorNodefsats, "BUILDERROR_NODEFSATS");
LocalizedString s_BuilderrorNoaitechsEntry(&g_strBuilderrorNoaitechs, "BUILDERROR_NOAITECHS");
LocalizedString s_BuilderrorNocolonistsEntry(&g_strBuilderrorNocolonists, "BUILDERROR_NOCOLONISTS");
LocalizedString s_BuilderrorBudgetrestrictedEntry(&g_strBuilderrorBudgetrestricted,
                                                  "BUILDERROR_BUDGETRESTRICTED");
LocalizedString s_BuilderrorClassrestrictedEntry(&g_strBuilderrorClassrestricted,
                                                 "BUILDERROR_CLASSRESTRICTED");
LocalizedString s_BuilderrorGenericEntry(&g_strBuilderrorGeneric, "BUILDERROR_GENERIC");
LocalizedString s_BuilderrorTurnendedEntry(&g_strBuilderrorTurnended, "BUILDERROR_TURNENDED");
LocalizedString s_BuildBudgetSavingsEntry(&g_strBuildBudgetSavings, "BUILD_BUDGET_SAVINGS");
LocalizedString s_BuildBudgetTitleEntry(&g_strBuildBudgetTitle, "BUILD_BUDGET_TITLE");
LocalizedString s_BuildBudgetMaintTitleEntry(&g_strBuildBudgetMaintTitle, "BUILD_BUDGET_MAINT_TITLE");
LocalizedString s_BuildBudgetMaintCurrentEntry(&g_strBuildBudgetMaintCurrent, "BUILD_BUDGET_MAINT_CURRENT");
LocalizedString s_BuildBudgetMaintQueuedEntry(&g_strBuildBudgetMaintQueued, "BUILD_BUDGET_MAINT_QUEUED");
LocalizedString s_BuildBudgetMaintTotalEntry(&g_strBuildBudgetMaintTotal, "BUILD_BUDGET_MAINT_TOTAL");
LocalizedString s_CombatsetupCardUnknownEnemyEntry(&g_strCombatsetupCardUnknownEnemy,
                                                   "COMBATSETUP_CARD_UNKNOWN_ENEMY");
LocalizedString s_CombatsetupCardRaiderEnemyEntry(&g_strCombatsetupCardRaiderEnemy,
                                                  "COMBATSETUP_CARD_RAIDER_ENEMY");
// Where names are this alike, read each line as a pair: g_strCombatsetupFightLabel belongs to
// COMBATSETUP_FIGHT_LABEL and g_strCombatsetupFightifLabel to COMBATSETUP_FIGHTIF_LABEL. Crossing
// them would swap two captions while everything still compiles.
LocalizedString s_CombatsetupFightLabelEntry(&g_strCombatsetupFightLabel, "COMBATSETUP_FIGHT_LABEL");
LocalizedString s_CombatsetupFightifLabelEntry(&g_strCombatsetupFightifLabel, "COMBATSETUP_FIGHTIF_LABEL");
LocalizedString s_CombatsetupPeaceLabelEntry(&g_strCombatsetupPeaceLabel, "COMBATSETUP_PEACE_LABEL");
LocalizedString s_CombatsetupAutoLabelEntry(&g_strCombatsetupAutoLabel, "COMBATSETUP_AUTO_LABEL");
LocalizedString s_CombatsetupObserveLabelEntry(&g_strCombatsetupObserveLabel, "COMBATSETUP_OBSERVE_LABEL");
LocalizedString s_CombatsetupIgnoreLabelEntry(&g_strCombatsetupIgnoreLabel, "COMBATSETUP_IGNORE_LABEL");
LocalizedString s_BudgetColoniesEntry(&g_strBudgetColonies, "BUDGET_COLONIES");
LocalizedString s_BudgetBudgettitleEntry(&g_strBudgetBudgettitle, "BUDGET_BUDGETTITLE");
LocalizedString s_BudgetSavingsEntry(&g_strBudgetSavings, "BUDGET_SAVINGS");
LocalizedString s_BudgetIncomeSystemsEntry(&g_strBudgetIncomeSystems, "BUDGET_INCOME_SYSTEMS");
LocalizedString s_BudgetIncomeTradeEntry(&g_strBudgetIncomeTrade, "BUDGET_INCOME_TRADE");
LocalizedString s_BudgetInterestEntry(&g_strBudgetInterest, "BUDGET_INTEREST");
LocalizedString s_BudgetExpensesEntry(&g_strBudgetExpenses, "BUDGET_EXPENSES");
LocalizedString s_BudgetSysdevEntry(&g_strBudgetSysdev, "BUDGET_SYSDEV");
LocalizedString s_BudgetFleetmaintEntry(&g_strBudgetFleetmaint, "BUDGET_FLEETMAINT");
LocalizedString s_BudgetResearchEntry(&g_strBudgetResearch, "BUDGET_RESEARCH");
LocalizedString s_BudgetResearchaidEntry(&g_strBudgetResearchaid, "BUDGET_RESEARCHAID");
LocalizedString s_BudgetProjectsEntry(&g_strBudgetProjects, "BUDGET_PROJECTS");
LocalizedString s_BudgetMiscEntry(&g_strBudgetMisc, "BUDGET_MISC");
LocalizedString s_BudgetFinalchangeEntry(&g_strBudgetFinalchange, "BUDGET_FINALCHANGE");
LocalizedString s_BudgetFinalsavingsEntry(&g_strBudgetFinalsavings, "BUDGET_FINALSAVINGS");
// The entries keep the order of the pointer definitions above, so this trio again stands apart
// from the trade tab and from the later three. Keeping both lists in step makes a forgotten entry
// easy to spot by reading them side by side.
LocalizedString s_EmpireTabtitleColoniesEntry(&g_strEmpireTabtitleColonies, "EMPIRE_TABTITLE_COLONIES");
LocalizedString s_EmpireTabtitleExploredEntry(&g_strEmpireTabtitleExplored, "EMPIRE_TABTITLE_EXPLORED");
LocalizedString s_EmpireTabtitleEnemyEntry(&g_strEmpireTabtitleEnemy, "EMPIRE_TABTITLE_ENEMY");
LocalizedString s_FleetmanTitleEntry(&g_strFleetmanTitle, "FLEETMAN_TITLE");
LocalizedString s_FleetmanRenamefleetEntry(&g_strFleetmanRenamefleet, "FLEETMAN_RENAMEFLEET");
LocalizedString s_FleetmanNolayoutEntry(&g_strFleetmanNolayout, "FLEETMAN_NOLAYOUT");
LocalizedString s_FleetmanCommandcostEntry(&g_strFleetmanCommandcost, "FLEETMAN_COMMANDCOST");
LocalizedString s_FleetmanCommandquotaEntry(&g_strFleetmanCommandquota, "FLEETMAN_COMMANDQUOTA");
LocalizedString s_ReservessortDesignEntry(&g_strReservessortDesign, "RESERVESSORT_DESIGN");
LocalizedString s_ReservessortClassEntry(&g_strReservessortClass, "RESERVESSORT_CLASS");
LocalizedString s_ReservessortHealthEntry(&g_strReservessortHealth, "RESERVESSORT_HEALTH");
LocalizedString s_TooltipEventsCloseEntry(&g_strTooltipEventsClose, "TOOLTIP_EVENTS_CLOSE");
LocalizedString s_EmpireinfoSavingsEntry(&g_strEmpireinfoSavings, "EMPIREINFO_SAVINGS");
LocalizedString s_TooltipEmpireSummaryEntry(&g_strTooltipEmpireSummary, "TOOLTIP_EMPIRE_SUMMARY");
LocalizedString s_EmpireTabtitleFleetsEntry(&g_strEmpireTabtitleFleets, "EMPIRE_TABTITLE_FLEETS");
LocalizedString s_EmpireTabtitleEventsEntry(&g_strEmpireTabtitleEvents, "EMPIRE_TABTITLE_EVENTS");
LocalizedString s_EmpireTabtitleStatsEntry(&g_strEmpireTabtitleStats, "EMPIRE_TABTITLE_STATS");
LocalizedString s_EmpireEnemycoloniesEntry(&g_strEmpireEnemycolonies, "EMPIRE_ENEMYCOLONIES");
LocalizedString s_EmpireExploredsystemsEntry(&g_strEmpireExploredsystems, "EMPIRE_EXPLOREDSYSTEMS");
LocalizedString s_CombatoptionsSelectcommandLabelEntry(&g_strCombatoptionsSelectcommandLabel,
                                                       "COMBATOPTIONS_SELECTCOMMAND_LABEL");
LocalizedString s_DesignerrAidisabledEntry(&g_strDesignerrAidisabled, "DESIGNERR_AIDISABLED");
LocalizedString s_DesignerrMismatchedSectionsEntry(&g_strDesignerrMismatchedSections,
                                                   "DESIGNERR_MISMATCHED_SECTIONS");
LocalizedString s_DesignerrNolinkedoptionEntry(&g_strDesignerrNolinkedoption, "DESIGNERR_NOLINKEDOPTION");
LocalizedString s_DesignerrNoshipstatsEntry(&g_strDesignerrNoshipstats, "DESIGNERR_NOSHIPSTATS");
LocalizedString s_DesignBarhoverOptionEntry(&g_strDesignBarhoverOption, "DESIGN_BARHOVER_OPTION");
LocalizedString s_DesignCreatedlgTextEntry(&g_strDesignCreatedlgText, "DESIGN_CREATEDLG_TEXT");
LocalizedString s_DesignDesignlistTitleEntry(&g_strDesignDesignlistTitle, "DESIGN_DESIGNLIST_TITLE");
LocalizedString s_DesignTitleEntry(&g_strDesignTitle, "DESIGN_TITLE");
LocalizedString s_DesignWeaponsTitleEntry(&g_strDesignWeaponsTitle, "DESIGN_WEAPONS_TITLE");
LocalizedString s_DesignWeaponsTitleGroupmodeEntry(&g_strDesignWeaponsTitleGroupmode,
                                                   "DESIGN_WEAPONS_TITLE_GROUPMODE");
LocalizedString s_EliminateddlgBoldtextEnemyEntry(&g_strEliminateddlgBoldtextEnemy,
                                                  "ELIMINATEDDLG_BOLDTEXT_ENEMY");
LocalizedString s_EliminateddlgBoldtextUserEntry(&g_strEliminateddlgBoldtextUser,
                                                 "ELIMINATEDDLG_BOLDTEXT_USER");
LocalizedString s_EliminateddlgTextEnemyEntry(&g_strEliminateddlgTextEnemy, "ELIMINATEDDLG_TEXT_ENEMY");
LocalizedString s_EliminateddlgTextUserEntry(&g_strEliminateddlgTextUser, "ELIMINATEDDLG_TEXT_USER");
// Eight entries for the eight endgame texts, plain first and Bold second for each outcome. If one
// were left out, its pointer would simply keep its initial literal, with no error from compiler or
// linker.
LocalizedString s_EndgamesplashDrawEntry(&g_strEndgamesplashDraw, "ENDGAMESPLASH_DRAW");
LocalizedString s_EndgamesplashDrawBoldEntry(&g_strEndgamesplashDrawBold, "ENDGAMESPLASH_DRAW_BOLD");
LocalizedString s_EndgamesplashWinLocalplayerEntry(&g_strEndgamesplashWinLocalplayer,
                                                   "ENDGAMESPLASH_WIN_LOCALPLAYER");
LocalizedString s_EndgamesplashWinLocalplayerBoldEntry(&g_strEndgamesplashWinLocalplayerBold,
                                                       "ENDGAMESPLASH_WIN_LOCALPLAYER_BOLD");
LocalizedString s_EndgamesplashWinOtherplayerSingleEntry(&g_strEndgamesplashWinOtherplayerSingle,
                                                         "ENDGAMESPLASH_WIN_OTHERPLAYER_SINGLE");
LocalizedString s_EndgamesplashWinOtherplayerSingleBoldEntry(&g_strEndgamesplashWinOtherplayerSingleBold,
                                                             "ENDGAMESPLASH_WIN_OTHERPLAYER_SINGLE_BOLD");
LocalizedString s_EndgamesplashWinOtherplayerTeamEntry(&g_strEndgamesplashWinOtherplayerTeam,
                                                       "ENDGAMESPLASH_WIN_OTHERPLAYER_TEAM");
LocalizedString s_EndgamesplashWinOtherplayerTeamBoldEntry(&g_strEndgamesplashWinOtherplayerTeamBold,
                                                           "ENDGAMESPLASH_WIN_OTHERPLAYER_TEAM_BOLD");
LocalizedString s_MovewarningExceedsGateCapacityEntry(&g_strMovewarningExceedsGateCapacity,
                                                      "MOVEWARNING_EXCEEDS_GATE_CAPACITY");
LocalizedString s_MovewarningFleetBusyEntry(&g_strMovewarningFleetBusy, "MOVEWARNING_FLEET_BUSY");
LocalizedString s_MovewarningGenericEntry(&g_strMovewarningGeneric, "MOVEWARNING_GENERIC");
LocalizedString s_MovewarningNodeboreOutOfRangeGenericEntry(&g_strMovewarningNodeboreOutOfRangeGeneric,
                                                            "MOVEWARNING_NODEBORE_OUT_OF_RANGE_GENERIC");
LocalizedString s_MovewarningNodeboreOutOfRangeSystemEntry(&g_strMovewarningNodeboreOutOfRangeSystem,
                                                           "MOVEWARNING_NODEBORE_OUT_OF_RANGE_SYSTEM");
// The type stands on a line of its own only because the name is so long; the declaration is the
// same as its neighbours. Note the key's last part, TOGENERIC, written as one word: splitting it
// into TO_GENERIC would make a different key.
LocalizedString
    s_MovewarningNodeboreTooManyPathsTogenericEntry(&g_strMovewarningNodeboreTooManyPathsTogeneric,
                                                    "MOVEWARNING_NODEBORE_TOO_MANY_PATHS_TOGENERIC");
LocalizedString
    s_MovewarningNodeboreTooManyPathsTosystemEntry(&g_strMovewarningNodeboreTooManyPathsTosystem,
                                                   "MOVEWARNING_NODEBORE_TOO_MANY_PATHS_TOSYSTEM");
LocalizedString s_MovewarningNodeOutOfRangeGenericEntry(&g_strMovewarningNodeOutOfRangeGeneric,
                                                        "MOVEWARNING_NODE_OUT_OF_RANGE_GENERIC");
LocalizedString s_MovewarningNodeOutOfRangeSystemEntry(&g_strMovewarningNodeOutOfRangeSystem,
                                                       "MOVEWARNING_NODE_OUT_OF_RANGE_SYSTEM");
// DEST and FROM name the two ends of the move, and the rest of the two keys is identical. Both
// warnings share a long prefix, so compare the part after NOTRADEVIANODE when checking them.
LocalizedString
    s_MovewarningNotradevianodeDestNotFriendlyEntry(&g_strMovewarningNotradevianodeDestNotFriendly,
                                                    "MOVEWARNING_NOTRADEVIANODE_DEST_NOT_FRIENDLY");
LocalizedString
    s_MovewarningNotradevianodeFromNotFriendlyEntry(&g_strMovewarningNotradevianodeFromNotFriendly,
                                                    "MOVEWARNING_NOTRADEVIANODE_FROM_NOT_FRIENDLY");
LocalizedString s_MovewarningNoEngineEntry(&g_strMovewarningNoEngine, "MOVEWARNING_NO_ENGINE");
LocalizedString s_MovewarningNoNodeGenericEntry(&g_strMovewarningNoNodeGeneric,
                                                "MOVEWARNING_NO_NODE_GENERIC");
LocalizedString s_MovewarningNoNodeInterceptsEntry(&g_strMovewarningNoNodeIntercepts,
                                                   "MOVEWARNING_NO_NODE_INTERCEPTS");
LocalizedString s_MovewarningNoNodeSystemEntry(&g_strMovewarningNoNodeSystem, "MOVEWARNING_NO_NODE_SYSTEM");
LocalizedString s_MovewarningNoRaidEntry(&g_strMovewarningNoRaid, "MOVEWARNING_NO_RAID");
LocalizedString s_ResearchBoostApplybtnEntry(&g_strResearchBoostApplybtn, "RESEARCH_BOOST_APPLYBTN");
LocalizedString s_ResearchBoostSliderlabelEntry(&g_strResearchBoostSliderlabel, "RESEARCH_BOOST_SLIDERLABEL");
LocalizedString s_ResearchBoostTitleEntry(&g_strResearchBoostTitle, "RESEARCH_BOOST_TITLE");
LocalizedString s_ResearchCancelButtonLabelEntry(&g_strResearchCancelButtonLabel,
                                                 "RESEARCH_CANCEL_BUTTON_LABEL");
LocalizedString s_ResearchConfirmcancelMsgEntry(&g_strResearchConfirmcancelMsg, "RESEARCH_CONFIRMCANCEL_MSG");
LocalizedString s_ResearchConfirmcancelTitleEntry(&g_strResearchConfirmcancelTitle,
                                                  "RESEARCH_CONFIRMCANCEL_TITLE");
LocalizedString s_ResearchConfirmstartMsgEntry(&g_strResearchConfirmstartMsg, "RESEARCH_CONFIRMSTART_MSG");
LocalizedString s_ResearchConfirmstartTitleEntry(&g_strResearchConfirmstartTitle,
                                                 "RESEARCH_CONFIRMSTART_TITLE");
LocalizedString s_ResearchHistoryTitleEntry(&g_strResearchHistoryTitle, "RESEARCH_HISTORY_TITLE");
LocalizedString s_ResearchHistoryTurnacquiredEntry(&g_strResearchHistoryTurnacquired,
                                                   "RESEARCH_HISTORY_TURNACQUIRED");
LocalizedString s_ResearchOverbudgetEntry(&g_strResearchOverbudget, "RESEARCH_OVERBUDGET");
LocalizedString s_ResearchResearchingEntry(&g_strResearchResearching, "RESEARCH_RESEARCHING");
LocalizedString s_ResearchResearchingNotechEntry(&g_strResearchResearchingNotech,
                                                 "RESEARCH_RESEARCHING_NOTECH");
LocalizedString s_ResearchSpecprojectsCancelbtnEntry(&g_strResearchSpecprojectsCancelbtn,
                                                     "RESEARCH_SPECPROJECTS_CANCELBTN");
LocalizedString s_ResearchSpecprojectsStartbtnEntry(&g_strResearchSpecprojectsStartbtn,
                                                    "RESEARCH_SPECPROJECTS_STARTBTN");
LocalizedString s_ResearchSpecprojectsTitleEntry(&g_strResearchSpecprojectsTitle,
                                                 "RESEARCH_SPECPROJECTS_TITLE");
LocalizedString s_ResearchStartButtonLabelEntry(&g_strResearchStartButtonLabel,
                                                "RESEARCH_START_BUTTON_LABEL");
LocalizedString s_ResearchTitleEntry(&g_strResearchTitle, "RESEARCH_TITLE");
// The plural text is registered before the singular here, while the trade route status at the end
// of the list has the singular first. Do not rely on the position of the line when copying a pair.
LocalizedString s_ResearchTurnsleftNturnsEntry(&g_strResearchTurnsleftNturns, "RESEARCH_TURNSLEFT_NTURNS");
LocalizedString s_ResearchTurnsleftOneturnEntry(&g_strResearchTurnsleftOneturn, "RESEARCH_TURNSLEFT_ONETURN");
LocalizedString s_SectorsummaryBuildFreightersButtonEntry(&g_strSectorsummaryBuildFreightersButton,
                                                          "SECTORSUMMARY_BUILD_FREIGHTERS_BUTTON");
LocalizedString s_SectorsummaryTitleEntry(&g_strSectorsummaryTitle, "SECTORSUMMARY_TITLE");
LocalizedString s_StratdlgTextAbandonsystemEntry(&g_strStratdlgTextAbandonsystem,
                                                 "STRATDLG_TEXT_ABANDONSYSTEM");
LocalizedString s_TechweaponDamageEntry(&g_strTechweaponDamage, "TECHWEAPON_DAMAGE");
LocalizedString s_TechweaponRateoffireEntry(&g_strTechweaponRateoffire, "TECHWEAPON_RATEOFFIRE");
LocalizedString s_TraderouteFreightersEntry(&g_strTraderouteFreighters, "TRADEROUTE_FREIGHTERS");
LocalizedString s_TraderouteIncomeEntry(&g_strTraderouteIncome, "TRADEROUTE_INCOME");
LocalizedString s_TraderouteStatusEntry(&g_strTraderouteStatus, "TRADEROUTE_STATUS");
LocalizedString s_TradesectorFreightersEntry(&g_strTradesectorFreighters, "TRADESECTOR_FREIGHTERS");
LocalizedString s_TradesectorIncomeEntry(&g_strTradesectorIncome, "TRADESECTOR_INCOME");
LocalizedString s_TradesectorMaxDistanceEntry(&g_strTradesectorMaxDistance, "TRADESECTOR_MAX_DISTANCE");
LocalizedString s_TradesectorNumroutesEntry(&g_strTradesectorNumroutes, "TRADESECTOR_NUMROUTES");
LocalizedString s_TradesectorSecureEntry(&g_strTradesectorSecure, "TRADESECTOR_SECURE");
LocalizedString s_TradesectorStatusEntry(&g_strTradesectorStatus, "TRADESECTOR_STATUS");
LocalizedString s_TradesectorUnsecureEntry(&g_strTradesectorUnsecure, "TRADESECTOR_UNSECURE");
LocalizedString s_TroutestatusDeveloping1turnEntry(&g_strTroutestatusDeveloping1turn,
                                                   "TROUTESTATUS_DEVELOPING_1TURN");
LocalizedString s_TroutestatusDevelopingNturnsEntry(&g_strTroutestatusDevelopingNturns,
                                                    "TROUTESTATUS_DEVELOPING_NTURNS");

// Here the array is passed without an ampersand: its name already turns into a pointer to the
// first float. Writing one would give a pointer to the whole array, which is a different type. The
// four arguments are target, key, parser and source file.
GlobalConstEntry s_BarcolorBuildEntry(g_BarcolorBuild, "BARCOLOR_BUILD", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BarcolorBuildbgEntry(g_BarcolorBuildbg, "BARCOLOR_BUILDBG", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BarcolorDesignEntry(g_BarcolorDesign, "BARCOLOR_DESIGN", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BarcolorDesignbgEntry(g_BarcolorDesignbg, "BARCOLOR_DESIGNBG", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_BarcolorResearchEntry(g_BarcolorResearch, "BARCOLOR_RESEARCH", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_BarcolorResearchbgEntry(g_BarcolorResearchbg, "BARCOLOR_RESEARCHBG", ParseConstColor,
                                           kGlobalsFile);
GlobalConstEntry s_BarcolorFleetmanEntry(g_BarcolorFleetman, "BARCOLOR_FLEETMAN", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_BarcolorFleetmanbgEntry(g_BarcolorFleetmanbg, "BARCOLOR_FLEETMANBG", ParseConstColor,
                                           kGlobalsFile);
GlobalConstEntry s_BarcolorDiplomacyEntry(g_BarcolorDiplomacy, "BARCOLOR_DIPLOMACY", ParseConstColor,
                                          kGlobalsFile);
GlobalConstEntry s_BarcolorDiplomacybgEntry(g_BarcolorDiplomacybg, "BARCOLOR_DIPLOMACYBG", ParseConstColor,
                                            kGlobalsFile);
// Single integers do need the ampersand, unlike the colour arrays above, because the entry wants
// an address and not the current number. ParseConstInt goes with each single int32_t,
// ParseConstColor with each float array; when the type of a global changes, its parser has to
// change with it.
GlobalConstEntry s_BadgeDefaultSizeEntry(&g_BadgeDefaultSize, "BADGE_DEFAULT_SIZE", ParseConstInt,
                                         kGlobalsFile);
GlobalConstEntry s_AvatarDefaultSizeEntry(&g_AvatarDefaultSize, "AVATAR_DEFAULT_SIZE", ParseConstInt,
                                          kGlobalsFile);
GlobalConstEntry s_SlotDefaultWidthEntry(&g_SlotDefaultWidth, "SLOT_DEFAULT_WIDTH", ParseConstInt,
                                         kGlobalsFile);
GlobalConstEntry s_SlotDefaultHeightEntry(&g_SlotDefaultHeight, "SLOT_DEFAULT_HEIGHT", ParseConstInt,
                                          kGlobalsFile);
GlobalConstEntry s_SlotcolorOpenEntry(g_SlotcolorOpen, "SLOTCOLOR_OPEN", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_SlotcolorLocalEntry(g_SlotcolorLocal, "SLOTCOLOR_LOCAL", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_SlotcolorPlayerEntry(g_SlotcolorPlayer, "SLOTCOLOR_PLAYER", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_SlotcolorMoveokAEntry(g_SlotcolorMoveokA, "SLOTCOLOR_MOVEOK_A", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_SlotcolorNomoveAEntry(g_SlotcolorNomoveA, "SLOTCOLOR_NOMOVE_A", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_PlayersetupBorderColorEntry(g_PlayersetupBorderColor, "PLAYERSETUP_BORDER_COLOR",
                                               ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PlayersetupFillColorEntry(g_PlayersetupFillColor, "PLAYERSETUP_FILL_COLOR",
                                             ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PlayersetupFillhlColorEntry(g_PlayersetupFillhlColor, "PLAYERSETUP_FILLHL_COLOR",
                                               ParseConstColor, kGlobalsFile);
GlobalConstEntry s_EndgameBorderColorEntry(g_EndgameBorderColor, "ENDGAME_BORDER_COLOR", ParseConstColor,
                                           kGlobalsFile);
GlobalConstEntry s_EndgameFillColorEntry(g_EndgameFillColor, "ENDGAME_FILL_COLOR", ParseConstColor,
                                         kGlobalsFile);
// FILLHL and FILL differ by two letters in key and variable alike. With the keys crossed, the
// normal and the other fill would trade places on the screen without any message.
GlobalConstEntry s_EndgameFillhlColorEntry(g_EndgameFillhlColor, "ENDGAME_FILLHL_COLOR", ParseConstColor,
                                           kGlobalsFile);
GlobalConstEntry s_DesignFillColorEntry(g_DesignFillColor, "DESIGN_FILL_COLOR", ParseConstColor,
                                        kGlobalsFile);
GlobalConstEntry s_AlliancemanBorderColorEntry(g_AlliancemanBorderColor, "ALLIANCEMAN_BORDER_COLOR",
                                               ParseConstColor, kGlobalsFile);
GlobalConstEntry s_AlliancemanFillColorEntry(g_AlliancemanFillColor, "ALLIANCEMAN_FILL_COLOR",
                                             ParseConstColor, kGlobalsFile);
GlobalConstEntry s_AlliancemanFillhlColorEntry(g_AlliancemanFillhlColor, "ALLIANCEMAN_FILLHL_COLOR",
                                               ParseConstColor, kGlobalsFile);
GlobalConstEntry s_PopupBorderColorEntry(g_PopupBorderColor, "POPUP_BORDER_COLOR", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_PopupHighlightColorEntry(g_PopupHighlightColor, "POPUP_HIGHLIGHT_COLOR", ParseConstColor,
                                            kGlobalsFile);
GlobalConstEntry s_PopupFillColorEntry(g_PopupFillColor, "POPUP_FILL_COLOR", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_TradeBorderColorEntry(g_TradeBorderColor, "TRADE_BORDER_COLOR", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_TradeFillColorEntry(g_TradeFillColor, "TRADE_FILL_COLOR", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_TradeFillhlColorEntry(g_TradeFillhlColor, "TRADE_FILLHL_COLOR", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_DesignSidebarWidthEntry(&g_DesignSidebarWidth, "DESIGN_SIDEBAR_WIDTH", ParseConstInt,
                                           kGlobalsFile);
GlobalConstEntry s_DesignDesignlistWidthEntry(&g_DesignDesignlistWidth, "DESIGN_DESIGNLIST_WIDTH",
                                              ParseConstInt, kGlobalsFile);
GlobalConstEntry s_DesignPanelsepEntry(&g_DesignPanelsep, "DESIGN_PANELSEP", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_BudgetbarWidthEntry(&g_BudgetbarWidth, "BUDGETBAR_WIDTH", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SysinfoRateslidersWidthEntry(&g_SysinfoRateslidersWidth, "SYSINFO_RATESLIDERS_WIDTH",
                                                ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SysinfoSystemsumMarginEntry(&g_SysinfoSystemsumMargin, "SYSINFO_SYSTEMSUM_MARGIN",
                                               ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SysinfoButtonbarMarginEntry(&g_SysinfoButtonbarMargin, "SYSINFO_BUTTONBAR_MARGIN",
                                               ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetinfoButtonbarMarginEntry(&g_FleetinfoButtonbarMargin, "FLEETINFO_BUTTONBAR_MARGIN",
                                                 ParseConstInt, kGlobalsFile);
// For this group the letters in the middle of the key have to match those in the variable:
// FLEETMAN_DE_GRIDX fills g_FleetmanDeGridx. Since all of them are integers with the same parser,
// a slip moves one grid by another's numbers and nothing reports it.
GlobalConstEntry s_FleetmanDeGridxEntry(&g_FleetmanDeGridx, "FLEETMAN_DE_GRIDX", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanDeGridyEntry(&g_FleetmanDeGridy, "FLEETMAN_DE_GRIDY", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanCrGridxEntry(&g_FleetmanCrGridx, "FLEETMAN_CR_GRIDX", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanCrGridyEntry(&g_FleetmanCrGridy, "FLEETMAN_CR_GRIDY", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanDnGridxEntry(&g_FleetmanDnGridx, "FLEETMAN_DN_GRIDX", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanDnGridyEntry(&g_FleetmanDnGridy, "FLEETMAN_DN_GRIDY", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanGridSizexEntry(&g_FleetmanGridSizex, "FLEETMAN_GRID_SIZEX", ParseConstInt,
                                          kGlobalsFile);
GlobalConstEntry s_FleetmanGridSizeyEntry(&g_FleetmanGridSizey, "FLEETMAN_GRID_SIZEY", ParseConstInt,
                                          kGlobalsFile);
GlobalConstEntry s_FleetmanDeInsetEntry(&g_FleetmanDeInset, "FLEETMAN_DE_INSET", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanCrInsetEntry(&g_FleetmanCrInset, "FLEETMAN_CR_INSET", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanDnInsetEntry(&g_FleetmanDnInset, "FLEETMAN_DN_INSET", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanFleetlistWidthEntry(&g_FleetmanFleetlistWidth, "FLEETMAN_FLEETLIST_WIDTH",
                                               ParseConstInt, kGlobalsFile);
GlobalConstEntry s_FleetmanLayoutBorderColorEntry(g_FleetmanLayoutBorderColor, "FLEETMAN_LAYOUT_BORDER_COLOR",
                                                  ParseConstColor, kGlobalsFile);
GlobalConstEntry s_FleetmanLayoutBackgroundColorEntry(g_FleetmanLayoutBackgroundColor,
                                                      "FLEETMAN_LAYOUT_BACKGROUND_COLOR", ParseConstColor,
                                                      kGlobalsFile);
GlobalConstEntry s_FleetmanLayoutTitlebgColorEntry(g_FleetmanLayoutTitlebgColor,
                                                   "FLEETMAN_LAYOUT_TITLEBG_COLOR", ParseConstColor,
                                                   kGlobalsFile);
GlobalConstEntry s_FleetmanLayoutListTitlebgColorEntry(g_FleetmanLayoutListTitlebgColor,
                                                       "FLEETMAN_LAYOUT_LIST_TITLEBG_COLOR", ParseConstColor,
                                                       kGlobalsFile);
GlobalConstEntry s_FleetmanListBorderColorEntry(g_FleetmanListBorderColor, "FLEETMAN_LIST_BORDER_COLOR",
                                                ParseConstColor, kGlobalsFile);
GlobalConstEntry s_FleetmanListBackgroundColorEntry(g_FleetmanListBackgroundColor,
                                                    "FLEETMAN_LIST_BACKGROUND_COLOR", ParseConstColor,
                                                    kGlobalsFile);
GlobalConstEntry s_FleetmanTitlebgColorEntry(g_FleetmanTitlebgColor, "FLEETMAN_TITLEBG_COLOR",
                                             ParseConstColor, kGlobalsFile);
// These two arrays are the only targets read with ParseConstIntRect. They are passed without an
// ampersand like the colours, but hold integers, so ParseConstColor would be the wrong parser
// although the length of four is the same.
GlobalConstEntry s_CombatsetupCardAvatarRectEntry(g_CombatsetupCardAvatarRect, "COMBATSETUP_CARD_AVATAR_RECT",
                                                  ParseConstIntRect, kGlobalsFile);
GlobalConstEntry s_CombatsetupCardImageRectEntry(g_CombatsetupCardImageRect, "COMBATSETUP_CARD_IMAGE_RECT",
                                                 ParseConstIntRect, kGlobalsFile);
GlobalConstEntry s_CombatsetupSystemsummaryTopEntry(&g_CombatsetupSystemsummaryTop,
                                                    "COMBATSETUP_SYSTEMSUMMARY_TOP", ParseConstInt,
                                                    kGlobalsFile);
GlobalConstEntry s_CombatsetupSystemsummaryHeightEntry(&g_CombatsetupSystemsummaryHeight,
                                                       "COMBATSETUP_SYSTEMSUMMARY_HEIGHT", ParseConstInt,
                                                       kGlobalsFile);
GlobalConstEntry s_CombatsetupVersusVcenterEntry(&g_CombatsetupVersusVcenter, "COMBATSETUP_VERSUS_VCENTER",
                                                 ParseConstInt, kGlobalsFile);
GlobalConstEntry s_CombatsetupVersusHcenterEntry(&g_CombatsetupVersusHcenter, "COMBATSETUP_VERSUS_HCENTER",
                                                 ParseConstInt, kGlobalsFile);
GlobalConstEntry s_CombatsetupVersusWidthEntry(&g_CombatsetupVersusWidth, "COMBATSETUP_VERSUS_WIDTH",
                                               ParseConstInt, kGlobalsFile);
GlobalConstEntry s_StatuspanelHeadingColorEntry(g_StatuspanelHeadingColor, "STATUSPANEL_HEADING_COLOR",
                                                ParseConstColor, kGlobalsFile);
GlobalConstEntry s_StatuspanelAlIndicatorWidthEntry(&g_StatuspanelAlIndicatorWidth,
                                                    "STATUSPANEL_AL_INDICATOR_WIDTH", ParseConstInt,
                                                    kGlobalsFile);
GlobalConstEntry s_StatuspanelAlIndicatorHeightEntry(&g_StatuspanelAlIndicatorHeight,
                                                     "STATUSPANEL_AL_INDICATOR_HEIGHT", ParseConstInt,
                                                     kGlobalsFile);
// Read as a number like the widths before it, although it acts as a switch; the entry does nothing
// to limit it to 0 and 1, so any integer may end up in the global.
GlobalConstEntry s_StatuspanelAlNonaggressionEnableEntry(&g_StatuspanelAlNonaggressionEnable,
                                                         "STATUSPANEL_AL_NONAGGRESSION_ENABLE", ParseConstInt,
                                                         kGlobalsFile);
GlobalConstEntry s_StatuspanelMinWidthEntry(&g_StatuspanelMinWidth, "STATUSPANEL_MIN_WIDTH", ParseConstInt,
                                            kGlobalsFile);
GlobalConstEntry s_SupportTitlebarTopEntry(&g_SupportTitlebarTop, "SUPPORT_TITLEBAR_TOP", ParseConstInt,
                                           kGlobalsFile);
GlobalConstEntry s_SupportTitlebarHeightEntry(&g_SupportTitlebarHeight, "SUPPORT_TITLEBAR_HEIGHT",
                                              ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SupportMarginEntry(&g_SupportMargin, "SUPPORT_MARGIN", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SupportPreviewHeightEntry(&g_SupportPreviewHeight, "SUPPORT_PREVIEW_HEIGHT", ParseConstInt,
                                             kGlobalsFile);

} // namespace

// Needs to be called once the static objects exist, which is certain from main onwards. It then
// covers the entries further down as well, because their place after this function matters only to
// the compiler. Called from another file's static initialisation it could run before some entries
// have been constructed.
void RegisterStrategyScreenTextsLabels()
{
    // __FILE__ expands to the path of this source file, so both calls are bound to the file they
    // stand in. Moved to another file, or wrapped in a helper there, they would name that file
    // instead and pass over the declarations here.
    RegisterLabelsDeclaredIn(__FILE__);
    // Texts and constants are registered by separate calls. Dropping this one would leave the
    // colours and sizes out while the texts still worked, which shows as missing layout and not as
    // missing words.
    RegisterConstantsDeclaredIn(__FILE__);
}

// ---- Strategy screens not built yet: each one's file takes its block over. ----
namespace {

// Timers dialog.

// Player fleet list and the fleet filter list.

// The deployed marker of the strategy panels.

// Slave management panel.
// Surrender dialog and its confirmations.
// Number spinner panel.

} // namespace

// ---- Status box and player status list: registered here until those panels take them. ----
namespace {
} // namespace
// ---- end of the status box and player status list block ----

// ---- Rankings panel: registered here until the panel takes them. ----
namespace {
float s_RankingsBorderColor[4] = {};
float s_RankingsFillColor[4] = {};
float s_RankingsFillhlColor[4] = {};
} // namespace
// ---- end of the rankings panel block ----

// ---- Refuel and repair panels: registered here until the support panels take them. ----
namespace {
// The macro takes just a name and a key, where the other texts spell out pointer and entry
// separately. As these stand in an unnamed namespace, another file cannot reach them through an
// extern declaration; a panel that takes them over has to declare them itself.
DECLARE_LOCALIZED_STRING(s_SupportRefuelAvail, "SUPPORT_REFUEL_AVAIL");
DECLARE_LOCALIZED_STRING(s_SupportRefuelReq, "SUPPORT_REFUEL_REQ");
DECLARE_LOCALIZED_STRING(s_SupportRefuelShiptype, "SUPPORT_REFUEL_SHIPTYPE");
DECLARE_LOCALIZED_STRING(s_SupportRepairAvail, "SUPPORT_REPAIR_AVAIL");
DECLARE_LOCALIZED_STRING(s_SupportRepairReq, "SUPPORT_REPAIR_REQ");
DECLARE_LOCALIZED_STRING(s_SupportRepairShiptype, "SUPPORT_REPAIR_SHIPTYPE");
} // namespace
// ---- end of the refuel and repair panels block ----

// ---- Build screen: registered here until the build screen takes it. ----
namespace {
} // namespace
// ---- end of the build screen block ----

// The slave manager, surrender and timers dialogs' texts and colours.
const char* g_strTimersdlgTitle = "";
// From here on an entry follows close behind its global, and outside any unnamed namespace. The
// entry names therefore have external linkage and must be unique in the whole program: a panel
// that takes its block over has to remove the definitions here, or the linker reports duplicates.
LocalizedString s_TimersdlgTitleEntry(&g_strTimersdlgTitle, "TIMERSDLG_TITLE");
const char* g_strSlavemanTitle = "";
const char* g_strSlavemanOutput = "";
const char* g_strSlavemanNosystem = "";
const char* g_strSlavemanNoslaves = "";
const char* g_strSlavemanDeathrate = "";
// Five entries for the five pointers just above, in the same order. They need no call of their
// own, because the registration function works by file and not by a list of names.
LocalizedString s_SlavemanTitleEntry(&g_strSlavemanTitle, "SLAVEMAN_TITLE");
LocalizedString s_SlavemanOutputEntry(&g_strSlavemanOutput, "SLAVEMAN_OUTPUT");
LocalizedString s_SlavemanNosystemEntry(&g_strSlavemanNosystem, "SLAVEMAN_NOSYSTEM");
LocalizedString s_SlavemanNoslavesEntry(&g_strSlavemanNoslaves, "SLAVEMAN_NOSLAVES");
LocalizedString s_SlavemanDeathrateEntry(&g_strSlavemanDeathrate, "SLAVEMAN_DEATHRATE");
float g_SlaveryBorderColor[4] = {};
// kGlobalsFile and the parser are usable here although the path was defined in an unnamed
// namespace further up, since that namespace is open to the rest of the same file. In a file of
// its own this block would need its own path constant.
GlobalConstEntry s_SlaveryBorderColorEntry(g_SlaveryBorderColor, "SLAVERY_BORDER_COLOR", ParseConstColor,
                                           kGlobalsFile);
float g_SlaveryFillColor[4] = {};
GlobalConstEntry s_SlaveryFillColorEntry(g_SlaveryFillColor, "SLAVERY_FILL_COLOR", ParseConstColor,
                                         kGlobalsFile);

// The confirmation exists in two forms, each with a title and a message: one for surrendering to a
// chosen player, ending in Toplayer, and one without. Title and message have to be taken from the
// same form.
const char* g_strSurrenderdlgTitle = "";
const char* g_strSurrenderdlgSurrenderto = "";
const char* g_strSurrenderdlgNoplayers = "";
const char* g_strSurrenderdlgConfirmTitleToplayer = "";
const char* g_strSurrenderdlgConfirmMsgToplayer = "";
const char* g_strSurrenderdlgConfirmTitle = "";
const char* g_strSurrenderdlgConfirmMsg = "";
LocalizedString s_SurrenderdlgTitleEntry(&g_strSurrenderdlgTitle, "SURRENDERDLG_TITLE");
LocalizedString s_SurrenderdlgSurrendertoEntry(&g_strSurrenderdlgSurrenderto, "SURRENDERDLG_SURRENDERTO");
LocalizedString s_SurrenderdlgNoplayersEntry(&g_strSurrenderdlgNoplayers, "SURRENDERDLG_NOPLAYERS");
// The key puts TOPLAYER at the end, after TITLE or MSG, so the two forms are told apart only by
// that last part. SURRENDERDLG_CONFIRM_TITLE is a prefix of this key, which matters for a search
// or a replace across the text data.
LocalizedString s_SurrenderdlgConfirmTitleToplayerEntry(&g_strSurrenderdlgConfirmTitleToplayer,
                                                        "SURRENDERDLG_CONFIRM_TITLE_TOPLAYER");
LocalizedString s_SurrenderdlgConfirmMsgToplayerEntry(&g_strSurrenderdlgConfirmMsgToplayer,
                                                      "SURRENDERDLG_CONFIRM_MSG_TOPLAYER");
LocalizedString s_SurrenderdlgConfirmTitleEntry(&g_strSurrenderdlgConfirmTitle, "SURRENDERDLG_CONFIRM_TITLE");
LocalizedString s_SurrenderdlgConfirmMsgEntry(&g_strSurrenderdlgConfirmMsg, "SURRENDERDLG_CONFIRM_MSG");
