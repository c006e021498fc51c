/*
 * Holds the one installed links pointer and falls back to a default object while it is null, so
 * GetCombatPlanetLinks can always return a reference.
 */
#include "game/strategy/model/CombatPlanetLinks.h"

namespace {

ICombatPlanetLinks s_NoPlanets;
ICombatPlanetLinks* s_pPlanetLinks = nullptr;

} // namespace

void SetCombatPlanetLinks(ICombatPlanetLinks* links)
{
    s_pPlanetLinks = links;
}

ICombatPlanetLinks& GetCombatPlanetLinks()
{
    return s_pPlanetLinks ? *s_pPlanetLinks : s_NoPlanets;
}

ICombatPlanet* GetCombatPlanet()
{
    return GetCombatPlanetLinks().GetCombatPlanet();
}
