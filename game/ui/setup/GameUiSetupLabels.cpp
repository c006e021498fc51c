#include "game/ui/setup/GameUiSetupLabels.h"

// One per file of this library that declares texts or constants.
void RegisterMainMenuLabels();
void RegisterAIPolicyLabels();
void RegisterGameSetupLabels();
void RegisterFrontEndTextsLabels();

void RegisterGameUiSetupLabels()
{
    RegisterMainMenuLabels();
    RegisterAIPolicyLabels();
    RegisterGameSetupLabels();
    RegisterFrontEndTextsLabels();
}
