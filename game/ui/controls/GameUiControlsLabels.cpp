/*
 * Gathers the registration functions of the controls library behind one call, made in a fixed
 * order. Each function is declared here by hand and not through a header, so a name that drifts
 * from its definition shows up only when the program is linked.
 */
#include "game/ui/controls/GameUiControlsLabels.h"

// One per file of this library that declares texts or constants.
void RegisterStockUIStylesLabels();
void RegisterShipDetailsPopupLabels();
void RegisterBalancePulseLabels();
void RegisterWeaponPanelLabels();
void RegisterWeaponIconLabels();
void RegisterDesignSectionViewLabels();
void RegisterShipStatsPanelLabels();
void RegisterBarColoursLabels();
void RegisterScreenBarLabels();
void RegisterShipItemLabels();
void RegisterPieChartColoursLabels();
void RegisterFleetShipListLabels();
void RegisterFleetDetailBlockLabels();
void RegisterShipActionDialogLabels();
void RegisterFleetActionDialogsLabels();
void RegisterPanelTextsLabels();
void RegisterEmpireSummaryPanelLabels();
void RegisterPageIconPanelLabels();
void RegisterGameSetupIconButtonLabels();
void RegisterWeaponListTabLabels();
void RegisterShipSummaryTableLabels();

// A new function needs both a declaration above and a call here. With the declaration alone the
// program still builds, but the texts and constants behind it are not registered by this call.
void RegisterGameUiControlsLabels()
{
    RegisterStockUIStylesLabels();
    RegisterShipDetailsPopupLabels();
    RegisterBalancePulseLabels();
    RegisterWeaponPanelLabels();
    RegisterWeaponIconLabels();
    RegisterDesignSectionViewLabels();
    RegisterShipStatsPanelLabels();
    RegisterBarColoursLabels();
    RegisterScreenBarLabels();
    RegisterShipItemLabels();
    RegisterPieChartColoursLabels();
    RegisterFleetShipListLabels();
    RegisterFleetDetailBlockLabels();
    RegisterShipActionDialogLabels();
    RegisterFleetActionDialogsLabels();
    RegisterPanelTextsLabels();
    RegisterEmpireSummaryPanelLabels();
    RegisterPageIconPanelLabels();
    RegisterGameSetupIconButtonLabels();
    RegisterWeaponListTabLabels();
    RegisterShipSummaryTableLabels();
}
