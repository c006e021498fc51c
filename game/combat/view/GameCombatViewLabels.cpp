/*
 * Runs the registration functions of the combat view's sources one after another. They are
 * declared here by hand, not through headers, so a new one needs both a declaration and a call.
 */
#include "game/combat/view/GameCombatViewLabels.h"

// One per file of this library that declares texts or constants.
void RegisterWeaponIconPanelLabels();
void RegisterBattleOverlaysLabels();
void RegisterCombatScreenLabels();
void RegisterStanceButtonLabels();
void RegisterBattleCameraControllerLabels();
void RegisterCombatHUDBarLabels();
void RegisterFleetCommandPanelLabels();
void RegisterSelectionCommandPanelLabels();
void RegisterWeaponControlPanelLabels();
void RegisterNoHUDLabels();
void RegisterCombatLoadingScreenLabels();
void RegisterSensorDrawingLabels();

void RegisterGameCombatViewLabels()
{
    // A function declared above but not called here still builds; its texts and constants are then
    // not registered by this call.
    RegisterWeaponIconPanelLabels();
    RegisterBattleOverlaysLabels();
    RegisterCombatScreenLabels();
    RegisterStanceButtonLabels();
    RegisterBattleCameraControllerLabels();
    RegisterCombatHUDBarLabels();
    RegisterFleetCommandPanelLabels();
    RegisterSelectionCommandPanelLabels();
    RegisterWeaponControlPanelLabels();
    RegisterNoHUDLabels();
    RegisterCombatLoadingScreenLabels();
    RegisterSensorDrawingLabels();
}
