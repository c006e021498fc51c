#pragma once
// What the strategy model asks of the combat layer's planets: the planet of
// the battle being fought, whose state a combat result record carries back,
// and an empty planet list to read such a record into.
//
// The combat layer installs its answers (SetCombatPlanetLinks) at start-up;
// until it does, there is no battle planet and no planet list.
#include <cstdint>
#include <memory>

class ISerializable;

// The battle's planet.
class ICombatPlanet {
public:
    virtual ~ICombatPlanet() = default;
    // The planet's state block.
    virtual void GetState(int32_t (&outValues)[4]) const = 0;
    // A copy of the planet's list, as a combat result record streams it.
    virtual std::unique_ptr<ISerializable> CopyList() const = 0;
};

// The combat layer's answers; every default is none.
class ICombatPlanetLinks {
public:
    virtual ~ICombatPlanetLinks() = default;
    virtual ICombatPlanet* GetCombatPlanet() const { return nullptr; }
    // An empty planet list to read a record's list into.
    virtual std::unique_ptr<ISerializable> MakePlanetList() const { return nullptr; }
};

// Installs the combat layer's answers; null goes back to answering none. The
// links must outlive their use.
void SetCombatPlanetLinks(ICombatPlanetLinks* links);
ICombatPlanetLinks& GetCombatPlanetLinks();

// The battle's planet, or null (always null until combat planets exist).
ICombatPlanet* GetCombatPlanet();
