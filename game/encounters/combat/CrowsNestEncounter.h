#pragma once
// The crow's nest, encounter kind 12, sprung by the "traps" script on a ship
// that colonises a trapped system. Between one and one and a half crows per
// attacking ship are loaded at the start; every half second, while a ship is
// free to be taken, the next one launches from the planet's surface towards
// it. The battle lasts exactly 120 seconds; it ends sooner when the intruders
// have nothing left, or when every crow is gone and none waits.
#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Crow;
class CrowsNestEncounter;
class GameCombatSim;

// s = 2 when no player but the nest's has assets, 1 when the nest has none
// and no crow waits, 0 otherwise (and without an encounter); met (5) for 1
// or 2 with COMBAT_DEFEAT for 2 and COMBAT_VICTORY otherwise; not met (4)
// for 0.
class CrowsNestCondition final : public BattleCondition {
public:
    explicit CrowsNestCondition(CrowsNestEncounter& encounter) : m_Encounter(encounter) {}
    uint32_t Evaluate() override;
    std::string Describe() override;
    int32_t GetState() const;

private:
    CrowsNestEncounter& m_Encounter;
};

class CrowsNestEncounter : public CombatEncounterBase {
public:
    static constexpr float kTimeLimit = 120.0f;
    static constexpr float kLaunchPeriod = 0.5f;
    static constexpr const char* kCrowSection = "Species/_NPC/sections/_mrgen.shipsection";
    static constexpr const char* kCrowCoating = "IND_RefCoat";
    static constexpr int32_t kCrowSpecies = 4;

    CrowsNestEncounter();
    // Takes its condition off the battle's end condition and frees the crows
    // that never launched.
    ~CrowsNestEncounter() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void HandlePostInit() override;
    void Think() override;
    void FillResult(EncounterResult& result) override;

    // ceil((0.5 r + 1) attackers) for r in [0, 1] from one 32-bit draw.
    static int32_t CrowCountFor(uint32_t draw, int32_t attackers);
    // The crow's launch entry for the nest's player.
    ShipLaunchParams CrowRecord() const;
    // Spawns the first waiting crow on the planet's surface facing its prey.
    void LaunchNext();

    const std::vector<Crow*>& GetPending() const { return m_Pending; }
    CrowsNestCondition* GetCondition() const { return m_pCondition.get(); }

    static ClassDesc s_ClassDesc;

private:
    GameCombatSim* Battle() const;

    std::vector<Crow*> m_Pending;
    std::unique_ptr<CrowsNestCondition> m_pCondition;
};

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkCrowsNestEncounter();
