/*
 * Chains the label registration of the libraries into one explicit pass. RegisterDefinitionLabels
 * calls one registrar per library and ends with RegisterGameAppLabels, which does the same for the
 * files of this library.
 */
#include "game/app/DefinitionLabels.h"

#include "engine/core/EngineCoreLabels.h"
#include "engine/core/app/EngineCoreAppLabels.h"
#include "engine/fx/EngineFxLabels.h"
#include "engine/ui/EngineUiLabels.h"
#include "game/combat/munitions/GameCombatMunitionsLabels.h"
#include "game/combat/session/GameCombatSessionLabels.h"
#include "game/combat/view/GameCombatViewLabels.h"
#include "game/defs/GameDefsLabels.h"
#include "game/encounters/EncounterFramework.h"
#include "game/strategy/client/GameStrategyClientLabels.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "game/strategy/server/GameStrategyServerLabels.h"
#include "game/ui/controls/GameUiControlsLabels.h"
#include "game/ui/screens/GameUiScreensLabels.h"
#include "game/ui/setup/GameUiSetupLabels.h"
#include "game/ui/starmap/GameUiStarmapLabels.h"

// One per file of this library that declares texts.
void RegisterStrategyAppLabels();
void RegisterStrategyAppGameLabels();
void RegisterAppCommandLineLabels();
void RegisterAppServicesLabels();
void RegisterMessageBoxQueueLabels();

// The registrars are declared by hand above, so a new file with texts needs both a declaration and
// a call here. A declaration alone still compiles and leaves its labels unregistered.
void RegisterGameAppLabels()
{
    RegisterStrategyAppLabels();
    RegisterStrategyAppGameLabels();
    RegisterAppCommandLineLabels();
    RegisterAppServicesLabels();
    RegisterMessageBoxQueueLabels();
}

void RegisterDefinitionLabels()
{
    RegisterEngineCoreLabels();
    RegisterEngineUiLabels();
    RegisterEngineCoreAppLabels();
    RegisterEngineFxLabels();
    RegisterGameDefsLabels();
    RegisterGameStrategyModelLabels();
    RegisterGameStrategyServerLabels();
    RegisterGameStrategyClientLabels();
    RegisterGameCombatSessionLabels();
    RegisterGameCombatMunitionsLabels();
    // The other libraries have a labels header of their own; this registrar comes with
    // EncounterFramework.h.
    RegisterGameEncountersLabels();
    RegisterGameUiControlsLabels();
    RegisterGameCombatViewLabels();
    RegisterGameUiStarmapLabels();
    RegisterGameUiScreensLabels();
    RegisterGameUiSetupLabels();
    // Last, because this library sits on top of all those before it.
    RegisterGameAppLabels();
}
