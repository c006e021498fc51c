#include "game/ui/setup/GameUiSetupLabels.h"

// One per file of this library that declares texts or constants.
void RegisterMainMenuLabels();
void RegisterAIPolicyLabels();
void RegisterGameSetupLabels();
void RegisterFrontEndTextsLabels();
void RegisterGameTypeChooserLabels();
void RegisterProfileManagerLabels();
void RegisterProfileDetailsLabels();
void RegisterLobbyScreenLabels();
void RegisterLobbySlotPanelLabels();
void RegisterPlayerSetupPanelLabels();

void RegisterGameUiSetupLabels()
{
    RegisterMainMenuLabels();
    RegisterAIPolicyLabels();
    RegisterGameSetupLabels();
    RegisterFrontEndTextsLabels();
    RegisterGameTypeChooserLabels();
    RegisterProfileManagerLabels();
    RegisterProfileDetailsLabels();
    RegisterLobbyScreenLabels();
    RegisterLobbySlotPanelLabels();
    RegisterPlayerSetupPanelLabels();
}
