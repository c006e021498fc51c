/*
 * Registers the encounter base class under its entity name and keeps the single shared maker
 * pointer, null until one is set.
 */
#include "game/combat/session/CombatEncounter.h"

namespace {

const EntityFactoryOf<CombatEncounter> s_CombatEncounterFactory;
CombatEncounterMaker s_Maker = nullptr;

} // namespace

ClassDesc CombatEncounter::s_ClassDesc("CombatEncounter", "InfoEntity", &s_CombatEncounterFactory);

void SetCombatEncounterMaker(CombatEncounterMaker maker)
{
    s_Maker = maker;
}

CombatEncounterMaker GetCombatEncounterMaker()
{
    return s_Maker;
}
