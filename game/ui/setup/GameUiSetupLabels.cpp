/*
 * Gathers the label registration of this library behind one call that runs twelve functions, one
 * after another. They are declared here by hand instead of through headers, so a misspelt name
 * shows up only when linking.
 */
#include "game/ui/setup/GameUiSetupLabels.h"

// One per file of this library that declares texts or constants.
void RegisterMainMenuLabels();
void RegisterGameSetupLabels();
void RegisterFrontEndTextsLabels();
void RegisterGameTypeChooserLabels();
void RegisterProfileManagerLabels();
void RegisterProfileDetailsLabels();
void RegisterLobbyScreenLabels();
void RegisterLobbySlotPanelLabels();
void RegisterMotdDialogLabels();
void RegisterPlayerSetupPanelLabels();
void RegisterSlotPasswordDialogsLabels();
void RegisterProfileDialogsLabels();

// A further file with texts or constants needs both a declaration above and a call here.
void RegisterGameUiSetupLabels()
{
    RegisterMainMenuLabels();
    RegisterGameSetupLabels();
    RegisterFrontEndTextsLabels();
    RegisterGameTypeChooserLabels();
    RegisterProfileManagerLabels();
    RegisterProfileDetailsLabels();
    RegisterLobbyScreenLabels();
    RegisterLobbySlotPanelLabels();
    RegisterMotdDialogLabels();
    RegisterPlayerSetupPanelLabels();
    RegisterSlotPasswordDialogsLabels();
    RegisterProfileDialogsLabels();
}
