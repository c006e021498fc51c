#pragma once
// The locust nests, encounter kind 14: roaming carriers of 500 kamikaze
// craft that circle a target while their guns fire, then ram it; those that
// go for the planet dive into it and land as ground units (at most 20 in a
// battle). Each nest comes in through the battle's reserves, one per ship
// entry (or one default nest), with the resources the strategy side's combat
// data gives its ship. The encounter is resolved when no nest survives; each
// surviving nest's resources go back to the strategy layer in the result.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <cstdint>
#include <vector>

class Actor;
class CombatPlayer;
class GameCombatSim;
class Locust;
class LocustNest;

class LocustEncounter : public CombatEncounterBase {
public:
    static constexpr int32_t kMaxPlanetHits = 20;
    static constexpr int32_t kMaxLaunched = 100;

    LocustEncounter();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void HandlePostInit() override;
    void FillResult(EncounterResult& result) override;

    // Creates a nest from the record with its resources, arms it and hands it
    // to the reserves; null, with a log line, when it does not build.
    LocustNest* BringNest(const ShipLaunchParams& record);
    // The first nest still alive, in spawn order, or null.
    LocustNest* FirstLiveNest() const;
    const std::vector<NetworkObjectRef>& GetNests() const { return m_Nests; }

    int32_t m_Launched = 0;
    int32_t m_PlanetHits = 0;

    static ClassDesc s_ClassDesc;

private:
    std::vector<NetworkObjectRef> m_Nests;
};

// The battle's Locust encounter, or null.
LocustEncounter* GetLocustEncounter(const GameCombatSim* battle);
// Whether the locust may still dive into the planet: not landed yet, and
// fewer than 20 landings in the battle.
bool CanHitPlanet(const Locust& locust);
// The nearest ship hostile or neutral to the player (relation 0 or less)
// with fewer attackers than its class allows (10 a cruiser, 15 a
// dreadnought, 5 any other); else the battle's planet when allowed, else null.
Actor* PickLocustTarget(GameCombatSim& battle, int32_t playerIndex, const Vec3& position, bool planetAllowed);

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkLocustEncounter();
