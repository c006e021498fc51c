/*
 * Gathers the start-up registration of the strategy screens' texts and tunable constants behind a
 * single call. Each function declared here is defined elsewhere, next to the texts or constants it
 * registers, and RegisterGameUiScreensLabels runs them one after another. The declarations stand
 * in this source rather than in the header, so callers see a single entry point.
 */
#include "game/ui/screens/GameUiScreensLabels.h"

// One per file of this library that declares texts or constants.
void RegisterStarMapScreenLabels();
// A declaration with no matching call below compiles without complaint and leaves that group of
// labels unregistered, so a new group needs both lines. The reverse mistake, a call without a
// declaration, stops the build.
void RegisterStrategyScreenTextsLabels();
void RegisterEndGameSplashLabels();
void RegisterNotePanelLabels();
void RegisterSystemSummaryLabels();
void RegisterSystemInfoLabels();
void RegisterSystemInfoPanelLabels();
void RegisterSysInfoButtonBarLabels();
void RegisterFleetInfoPanelLabels();
void RegisterDesignScreenLabels();
void RegisterWeaponBanksDialogLabels();
void RegisterCommIconsLabels();
void RegisterHotkeysScreenLabels();
void RegisterSupportPanelLabels();
void RegisterBuildScreenLabels();
void RegisterPlayerStatusListLabels();
void RegisterStatusBoxLabels();
void RegisterRankingsPanelLabels();
void RegisterEmpireInfoPanelLabels();
void RegisterFleetOverviewListLabels();
void RegisterFleetFilterPanelLabels();
void RegisterEmpireFleetPageLabels();
void RegisterCombatParticipantBadgeLabels();
void RegisterChatWindowLabels();
void RegisterTechSummaryLabels();
void RegisterResearchPanelLabels();
void RegisterSaveGameTextsLabels();
void RegisterCombatReportBodyLabels();
void RegisterAIPolicyLabels();
void RegisterIntelScreenLabels();

void RegisterGameUiScreensLabels()
{
    // The calls follow the order of the declarations above, which makes the two lists easy to
    // compare.
    RegisterStarMapScreenLabels();
    RegisterStrategyScreenTextsLabels();
    RegisterEndGameSplashLabels();
    RegisterNotePanelLabels();
    RegisterSystemSummaryLabels();
    RegisterSystemInfoLabels();
    RegisterSystemInfoPanelLabels();
    RegisterSysInfoButtonBarLabels();
    RegisterFleetInfoPanelLabels();
    RegisterDesignScreenLabels();
    RegisterWeaponBanksDialogLabels();
    RegisterCommIconsLabels();
    RegisterHotkeysScreenLabels();
    RegisterSupportPanelLabels();
    RegisterBuildScreenLabels();
    RegisterPlayerStatusListLabels();
    RegisterStatusBoxLabels();
    RegisterRankingsPanelLabels();
    RegisterEmpireInfoPanelLabels();
    RegisterFleetOverviewListLabels();
    RegisterFleetFilterPanelLabels();
    RegisterEmpireFleetPageLabels();
    RegisterCombatParticipantBadgeLabels();
    RegisterChatWindowLabels();
    RegisterTechSummaryLabels();
    RegisterResearchPanelLabels();
    RegisterSaveGameTextsLabels();
    RegisterCombatReportBodyLabels();
    RegisterAIPolicyLabels();
    RegisterIntelScreenLabels();
}
