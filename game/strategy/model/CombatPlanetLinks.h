#pragma once
// What the strategy model asks of the combat layer's planets: the planet of
// the battle being fought, whose state and plague hits a combat result record
// carries back.
//
// The combat layer installs its answers (SetCombatPlanetLinks) at start-up;
// until it does, there is no battle planet.
#include "game/defs/PlagueHitList.h"

#include <cstdint>

// The battle's planet.
class ICombatPlanet {
public:
    virtual ~ICombatPlanet() = default;
    // The planet's state block.
    virtual void GetState(int32_t (&outValues)[4]) const = 0;
    // A copy of the plague hits the planet took in the battle.
    virtual PlagueHitList GetPlagueHits() const = 0;
};

// The combat layer's answers; every default is none.
class ICombatPlanetLinks {
public:
    virtual ~ICombatPlanetLinks() = default;
    virtual ICombatPlanet* GetCombatPlanet() const { return nullptr; }
};

// Installs the combat layer's answers; null goes back to answering none. The
// links must outlive their use.
void SetCombatPlanetLinks(ICombatPlanetLinks* links);
ICombatPlanetLinks& GetCombatPlanetLinks();

// The battle's planet, or null (always null until combat planets exist).
ICombatPlanet* GetCombatPlanet();
