/*
 * Runs the registration functions of the definition files one after another, so the caller needs a
 * single call.
 */
#include "game/defs/GameDefsLabels.h"

#include "game/defs/PlagueTypes.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/TechTree.h"

// The files whose functions no header declares.
void RegisterGameEnumsLabels();
void RegisterSectionDictionaryLabels();
void RegisterSpeciesInfoLabels();
void RegisterTechEraLabels();
void RegisterTurretArcLabels();
void RegisterWeaponPayloadLabels();

void RegisterGameDefsLabels()
{
    // A further registration function has to be added here by hand, and declared above if no
    // header does so.
    RegisterGameEnumsLabels();
    RegisterPlagueLabels();
    RegisterResearchLabels();
    RegisterSectionDictionaryLabels();
    RegisterSharedLabels();
    RegisterSpeciesInfoLabels();
    RegisterTechEraLabels();
    RegisterTurretArcLabels();
    RegisterWeaponPayloadLabels();
}
