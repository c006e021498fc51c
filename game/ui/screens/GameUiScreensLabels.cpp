#include "game/ui/screens/GameUiScreensLabels.h"

// One per file of this library that declares texts or constants.
void RegisterStarMapScreenLabels();
void RegisterStrategyScreenTextsLabels();
void RegisterDesignScreenLabels();
void RegisterWeaponBanksDialogLabels();

void RegisterGameUiScreensLabels()
{
    RegisterStarMapScreenLabels();
    RegisterStrategyScreenTextsLabels();
    RegisterDesignScreenLabels();
    RegisterWeaponBanksDialogLabels();
}
