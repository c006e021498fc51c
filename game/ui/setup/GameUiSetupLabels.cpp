#include "game/ui/setup/GameUiSetupLabels.h"

// One per file of this library that declares texts or constants.
void RegisterMainMenuLabels();
void RegisterGameSetupLabels();
void RegisterFrontEndTextsLabels();
void RegisterSlotPasswordDialogsLabels();
void RegisterProfileDialogsLabels();

void RegisterGameUiSetupLabels()
{
    RegisterMainMenuLabels();
    RegisterGameSetupLabels();
    RegisterFrontEndTextsLabels();
    RegisterSlotPasswordDialogsLabels();
    RegisterProfileDialogsLabels();
}
