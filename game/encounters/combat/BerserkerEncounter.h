#pragma once
// The Berserker, encounter kind 15: the Von Neumann machines' revenge on a
// system where they were defeated (the strategy side is VonNeumannScript).
// The encounter brings the Berserker in through the battle's reserves with
// its escort aboard: fourteen pyramids that circle the planet and sterilise
// it, and ten discs, one of each kind, that hunt the defenders.
//
// Result: 1 (the machines defeated) once the Berserker is gone, whatever
// became of the planet; while it lives, 2 when the planet's population is
// below 0.9999999, else 0.
//
// The discs report their targets here; a pair is dropped as soon as its
// disc or its target is gone.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <cstdint>
#include <utility>
#include <vector>

class Actor;
class Berserker;
class GameCombatSim;
class VNDisc;

class BerserkerEncounter : public CombatEncounterBase {
public:
    static constexpr const char* kBerserkerSection = "Species/_NPC/sections/_VNeumannBerserker.shipsection";
    static constexpr const char* kPyramidSection = "Species/_NPC/sections/_VNeumannPyramid.shipsection";
    static constexpr int32_t kPyramidCount = 14;
    static constexpr float kPyramidRunwayRange = 300.0f;
    static constexpr float kDiscRunwayRange = 250.0f;

    BerserkerEncounter();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Brings the Berserker and its escort.
    void HandlePostInit() override;
    // Drops the pairs whose disc or target is gone.
    void Update() override;
    void FillResult(EncounterResult& result) override;

    // Builds the Berserker from the record with its escort and hands it to
    // the reserves; null, with a log line, when it does not build.
    Berserker* BringBerserker(const ShipLaunchParams& record);
    // The runways and the craft: at most 14 "PyramidNode" runways (groups
    // 1-14), fourteen pyramids whatever their number, "DiscLauncher" runways
    // (group 0) and ten discs, kinds 0 to 9.
    void BuildEscort(Berserker& berserker);

    void AddDiscTarget(VNDisc* disc, Actor* target);
    const std::vector<std::pair<NetworkObjectRef, NetworkObjectRef>>& GetDiscTargets() const
    {
        return m_DiscTargets;
    }
    // The Berserker while it is there, else null.
    Berserker* GetBerserker() const;

    static ClassDesc s_ClassDesc;

private:
    std::vector<std::pair<NetworkObjectRef, NetworkObjectRef>> m_DiscTargets;
    NetworkObjectRef m_Berserker;
};

// The battle's Berserker encounter, or null.
BerserkerEncounter* GetBerserkerEncounter(const GameCombatSim* battle);
// The launch record of the Berserker for the player.
ShipLaunchParams BerserkerSpawnRecord(const CombatPlayer* player);

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkBerserkerEncounter();
