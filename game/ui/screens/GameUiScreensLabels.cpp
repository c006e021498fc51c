#include "game/ui/screens/GameUiScreensLabels.h"

// One per file of this library that declares texts or constants.
void RegisterStarMapScreenLabels();
void RegisterStrategyScreenTextsLabels();
void RegisterSystemSummaryLabels();
void RegisterSystemInfoLabels();
void RegisterSystemInfoPanelLabels();
void RegisterSysInfoButtonBarLabels();

void RegisterGameUiScreensLabels()
{
    RegisterStarMapScreenLabels();
    RegisterStrategyScreenTextsLabels();
    RegisterSystemSummaryLabels();
    RegisterSystemInfoLabels();
    RegisterSystemInfoPanelLabels();
    RegisterSysInfoButtonBarLabels();
}
