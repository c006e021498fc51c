#pragma once
// The texts and tunable constants of the strategy panels, dialogs and screens
// that the main screen's children share: the labels of Locale/<language>/Strings.csv
// (empty text until the table is loaded, or when it lacks the label) and the keys
// of Data/globals.txt (0 until the constants are loaded, and for a missing key).
// Each panel reads them at each use, never keeping a copy.
#include "game/ui/controls/BarColours.h"

#include <cstdint>

// Build queue widget and ship icons.
extern const char* g_strBuildQueueTitle;
extern const char* g_strTooltipBuildpanelRemoveOrder;

// Trade sector summary tab.
extern const char* g_strEmpireTabtitleTrade;

// Fleet layout panel.
extern const char* g_strFleetmanFirstwave;
extern const char* g_strFleetmanReserves;
extern const char* g_strFleetmanSquads;

// Empire fleet list.
extern const char* g_strFleetsortName;
extern const char* g_strFleetsortLocation;
extern const char* g_strFleetsortDestination;
extern const char* g_strFleetsortEta;
extern const char* g_strFleetsortNumships;
extern const char* g_strFleetactionGuarding;

// Combat setup participant badge.
extern const char* g_strCombatoptionsLabel;

// Saved game detail panel.
extern const char* g_strGamecardMapshape;
extern const char* g_strGamecardNumstars;

// Fleet info panel transfers and menus.
extern const char* g_strFleetmenuitemCreateFleet;
extern const char* g_strFleetmenuitemSplitFleet;

// Build screen.
extern const char* g_strBuildTitle;
extern const char* g_strBuildDesignlistTitle;
extern const char* g_strBuildMainbuttonLabel;
extern const char* g_strBuildInservice;
extern const char* g_strBuildNumbuilt;
extern const char* g_strBuildNumdestroyed;
extern const char* g_strBuilderrorMaxdefsats;
extern const char* g_strBuilderrorNodefsats;
extern const char* g_strBuilderrorNoaitechs;
extern const char* g_strBuilderrorNocolonists;
extern const char* g_strBuilderrorBudgetrestricted;
extern const char* g_strBuilderrorClassrestricted;
extern const char* g_strBuilderrorGeneric;
extern const char* g_strBuilderrorTurnended;

// Build screen panels.
extern const char* g_strBuildBudgetSavings;
extern const char* g_strBuildBudgetTitle;
extern const char* g_strBuildBudgetMaintTitle;
extern const char* g_strBuildBudgetMaintCurrent;
extern const char* g_strBuildBudgetMaintQueued;
extern const char* g_strBuildBudgetMaintTotal;

// Combat setup encounter card.
extern const char* g_strCombatsetupCardUnknownEnemy;
extern const char* g_strCombatsetupCardRaiderEnemy;
extern const char* g_strCombatsetupFightLabel;
extern const char* g_strCombatsetupFightifLabel;
extern const char* g_strCombatsetupPeaceLabel;
extern const char* g_strCombatsetupAutoLabel;
extern const char* g_strCombatsetupObserveLabel;
extern const char* g_strCombatsetupIgnoreLabel;

// Empire colonies and system list pages.
extern const char* g_strBudgetColonies;
extern const char* g_strBudgetBudgettitle;
extern const char* g_strBudgetSavings;
extern const char* g_strBudgetIncomeSystems;
extern const char* g_strBudgetIncomeTrade;
extern const char* g_strBudgetInterest;
extern const char* g_strBudgetExpenses;
extern const char* g_strBudgetSysdev;
extern const char* g_strBudgetFleetmaint;
extern const char* g_strBudgetResearch;
extern const char* g_strBudgetResearchaid;
extern const char* g_strBudgetProjects;
extern const char* g_strBudgetMisc;
extern const char* g_strBudgetFinalchange;
extern const char* g_strBudgetFinalsavings;
extern const char* g_strEmpireTabtitleColonies;
extern const char* g_strEmpireTabtitleExplored;
extern const char* g_strEmpireTabtitleEnemy;

// Fleet panel upkeep.
extern const char* g_strFleetmanTitle;
extern const char* g_strFleetmanRenamefleet;

// Fleet layout grid and ship lists.
extern const char* g_strFleetmanNolayout;
extern const char* g_strFleetmanCommandcost;
extern const char* g_strFleetmanCommandquota;
extern const char* g_strReservessortDesign;
extern const char* g_strReservessortClass;
extern const char* g_strReservessortHealth;

// News panel and turn event history.
extern const char* g_strTooltipEventsClose;

// Fleet list details and fleet manager helpers.

// Empire info panel and empire panel.
extern const char* g_strEmpireinfoSavings;
extern const char* g_strTooltipEmpireSummary;
extern const char* g_strEmpireTabtitleFleets;
extern const char* g_strEmpireTabtitleEvents;
extern const char* g_strEmpireTabtitleStats;
extern const char* g_strEmpireEnemycolonies;
extern const char* g_strEmpireExploredsystems;

// The combat options panel.
extern const char* g_strCombatoptionsSelectcommandLabel;

// Diplomacy and communications, with the intelligence screen and the ship description tooltip.

// Main screen, design, research and trade texts.
extern const char* g_strDesignerrAidisabled;
extern const char* g_strDesignerrMismatchedSections;
extern const char* g_strDesignerrNolinkedoption;
extern const char* g_strDesignerrNoshipstats;
extern const char* g_strDesignBarhoverOption;
extern const char* g_strDesignCreatedlgText;
extern const char* g_strDesignDesignlistTitle;
extern const char* g_strDesignTitle;
extern const char* g_strDesignWeaponsTitle;
extern const char* g_strDesignWeaponsTitleGroupmode;
extern const char* g_strEliminateddlgBoldtextEnemy;
extern const char* g_strEliminateddlgBoldtextUser;
extern const char* g_strEliminateddlgTextEnemy;
extern const char* g_strEliminateddlgTextUser;
extern const char* g_strEndgamesplashDraw;
extern const char* g_strEndgamesplashDrawBold;
extern const char* g_strEndgamesplashWinLocalplayer;
extern const char* g_strEndgamesplashWinLocalplayerBold;
extern const char* g_strEndgamesplashWinOtherplayerSingle;
extern const char* g_strEndgamesplashWinOtherplayerSingleBold;
extern const char* g_strEndgamesplashWinOtherplayerTeam;
extern const char* g_strEndgamesplashWinOtherplayerTeamBold;
extern const char* g_strMovewarningExceedsGateCapacity;
extern const char* g_strMovewarningFleetBusy;
extern const char* g_strMovewarningGeneric;
extern const char* g_strMovewarningNodeboreOutOfRangeGeneric;
extern const char* g_strMovewarningNodeboreOutOfRangeSystem;
extern const char* g_strMovewarningNodeboreTooManyPathsTogeneric;
extern const char* g_strMovewarningNodeboreTooManyPathsTosystem;
extern const char* g_strMovewarningNodeOutOfRangeGeneric;
extern const char* g_strMovewarningNodeOutOfRangeSystem;
extern const char* g_strMovewarningNotradevianodeDestNotFriendly;
extern const char* g_strMovewarningNotradevianodeFromNotFriendly;
extern const char* g_strMovewarningNoEngine;
extern const char* g_strMovewarningNoNodeGeneric;
extern const char* g_strMovewarningNoNodeIntercepts;
extern const char* g_strMovewarningNoNodeSystem;
extern const char* g_strMovewarningNoRaid;
extern const char* g_strResearchBoostApplybtn;
extern const char* g_strResearchBoostSliderlabel;
extern const char* g_strResearchBoostTitle;
extern const char* g_strResearchCancelButtonLabel;
extern const char* g_strResearchConfirmcancelMsg;
extern const char* g_strResearchConfirmcancelTitle;
extern const char* g_strResearchConfirmstartMsg;
extern const char* g_strResearchConfirmstartTitle;
extern const char* g_strResearchHistoryTitle;
extern const char* g_strResearchHistoryTurnacquired;
extern const char* g_strResearchOverbudget;
extern const char* g_strResearchResearching;
extern const char* g_strResearchResearchingNotech;
extern const char* g_strResearchSpecprojectsCancelbtn;
extern const char* g_strResearchSpecprojectsStartbtn;
extern const char* g_strResearchSpecprojectsTitle;
extern const char* g_strResearchStartButtonLabel;
extern const char* g_strResearchTitle;
extern const char* g_strResearchTurnsleftNturns;
extern const char* g_strResearchTurnsleftOneturn;
extern const char* g_strSectorsummaryBuildFreightersButton;
extern const char* g_strSectorsummaryTitle;
extern const char* g_strStratdlgTextAbandonsystem;
extern const char* g_strTechweaponDamage;
extern const char* g_strTechweaponRateoffire;
extern const char* g_strTraderouteFreighters;
extern const char* g_strTraderouteIncome;
extern const char* g_strTraderouteStatus;
extern const char* g_strTradesectorFreighters;
extern const char* g_strTradesectorIncome;
extern const char* g_strTradesectorMaxDistance;
extern const char* g_strTradesectorNumroutes;
extern const char* g_strTradesectorSecure;
extern const char* g_strTradesectorStatus;
extern const char* g_strTradesectorUnsecure;
extern const char* g_strTroutestatusDeveloping1turn;
extern const char* g_strTroutestatusDevelopingNturns;

// Bars of the strategy screens: overlay and background colour of each screen's bar.
extern float g_BarcolorBuild[4];
extern float g_BarcolorBuildbg[4];
extern float g_BarcolorDesign[4];
extern float g_BarcolorDesignbg[4];
extern float g_BarcolorResearch[4];
extern float g_BarcolorResearchbg[4];
extern float g_BarcolorFleetman[4];
extern float g_BarcolorFleetmanbg[4];
extern float g_BarcolorDiplomacy[4];
extern float g_BarcolorDiplomacybg[4];
// The intelligence colours are game/ui/controls/BarColours.h's (the ship popup uses them too).

// Player slot cards and badges (pixels) and their frame colours in the lobby.
extern int32_t g_BadgeDefaultSize;
extern int32_t g_AvatarDefaultSize;
extern int32_t g_SlotDefaultWidth;
extern int32_t g_SlotDefaultHeight;
extern float g_SlotcolorOpen[4];
extern float g_SlotcolorLocal[4];
extern float g_SlotcolorPlayer[4];
extern float g_SlotcolorMoveokA[4];
extern float g_SlotcolorNomoveA[4];
extern float g_PlayersetupBorderColor[4];
extern float g_PlayersetupFillColor[4];
extern float g_PlayersetupFillhlColor[4];

// Framed panels of the strategy screens: border, fill and highlighted fill.
extern float g_EndgameBorderColor[4];
extern float g_EndgameFillColor[4];
extern float g_EndgameFillhlColor[4];
extern float g_DesignFillColor[4];
extern float g_AlliancemanBorderColor[4];
extern float g_AlliancemanFillColor[4];
extern float g_AlliancemanFillhlColor[4];
extern float g_SlaveryBorderColor[4];
extern float g_SlaveryFillColor[4];
// Slave manager, surrender dialog and timers dialog.
extern const char* g_strSlavemanTitle;
extern const char* g_strSlavemanOutput;
extern const char* g_strSlavemanNosystem;
extern const char* g_strSlavemanNoslaves;
extern const char* g_strSlavemanDeathrate;
extern const char* g_strSurrenderdlgTitle;
extern const char* g_strSurrenderdlgSurrenderto;
extern const char* g_strSurrenderdlgNoplayers;
extern const char* g_strSurrenderdlgConfirmTitleToplayer;
extern const char* g_strSurrenderdlgConfirmMsgToplayer;
extern const char* g_strSurrenderdlgConfirmTitle;
extern const char* g_strSurrenderdlgConfirmMsg;
extern const char* g_strTimersdlgTitle;
extern float g_PopupBorderColor[4];
extern float g_PopupHighlightColor[4];
extern float g_PopupFillColor[4];
extern float g_TradeBorderColor[4];
extern float g_TradeFillColor[4];
extern float g_TradeFillhlColor[4];

// Widths and gaps of the design, build and research screens (pixels).
extern int32_t g_DesignSidebarWidth;
extern int32_t g_DesignDesignlistWidth;
extern int32_t g_DesignPanelsep;
extern int32_t g_BudgetbarWidth;
extern int32_t g_SysinfoRateslidersWidth;
extern int32_t g_SysinfoSystemsumMargin;
extern int32_t g_SysinfoButtonbarMargin;
extern int32_t g_FleetinfoButtonbarMargin;

// The fleet manager: formation grids (cells per row and column for destroyers,
// cruisers and dreadnoughts, cell size and insets in pixels) and its colours.
extern int32_t g_FleetmanDeGridx;
extern int32_t g_FleetmanDeGridy;
extern int32_t g_FleetmanCrGridx;
extern int32_t g_FleetmanCrGridy;
extern int32_t g_FleetmanDnGridx;
extern int32_t g_FleetmanDnGridy;
extern int32_t g_FleetmanGridSizex;
extern int32_t g_FleetmanGridSizey;
extern int32_t g_FleetmanDeInset;
extern int32_t g_FleetmanCrInset;
extern int32_t g_FleetmanDnInset;
extern int32_t g_FleetmanFleetlistWidth;
extern float g_FleetmanLayoutBorderColor[4];
extern float g_FleetmanLayoutBackgroundColor[4];
extern float g_FleetmanLayoutTitlebgColor[4];
extern float g_FleetmanLayoutListTitlebgColor[4];
extern float g_FleetmanListBorderColor[4];
extern float g_FleetmanListBackgroundColor[4];
extern float g_FleetmanTitlebgColor[4];

// The combat setup cards: avatar and picture rectangles (x y width height) and
// the system summary and versus plate (pixels).
extern int32_t g_CombatsetupCardAvatarRect[4];
extern int32_t g_CombatsetupCardImageRect[4];
extern int32_t g_CombatsetupSystemsummaryTop;
extern int32_t g_CombatsetupSystemsummaryHeight;
extern int32_t g_CombatsetupVersusVcenter;
extern int32_t g_CombatsetupVersusHcenter;
extern int32_t g_CombatsetupVersusWidth;

// The status box: heading colour, alliance marks (pixels; non-aggression marks
// shown when 1) and its least width.
extern float g_StatuspanelHeadingColor[4];
extern int32_t g_StatuspanelAlIndicatorWidth;
extern int32_t g_StatuspanelAlIndicatorHeight;
extern int32_t g_StatuspanelAlNonaggressionEnable;
extern int32_t g_StatuspanelMinWidth;

// The refuel and repair panels (pixels).
extern int32_t g_SupportTitlebarTop;
extern int32_t g_SupportTitlebarHeight;
extern int32_t g_SupportMargin;
extern int32_t g_SupportPreviewHeight;
