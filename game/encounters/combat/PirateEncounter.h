#pragma once
// The pirates, encounter kind 6: raider cruisers of the non-player side come
// in by node drive, send boarding craft down to the planet, withdraw while
// their craft are out and come back to fight. Every pirate destroyed pays
// the attackers a savings bonus; pirates that leave with craft still out
// have had their way (outcome 2).
#include "engine/net/NetworkObject.h"
#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PirateEncounter;
class ShipBase;

// Adds the amount to the battle savings bonus of every combat player but the
// encounter's that is no observer and is hostile or neutral to it.
void GiveSavingsBonus(CombatEncounterBase& encounter, int32_t amount);
// True while a boarding craft (a rider of a boarding-craft weapon class) the
// ship launched still lives.
bool HasBoardingCraftOut(const ShipBase* ship);

// Met once the pirates' outcome is 1 or 2; its text is COMBAT_VICTORY for 1,
// COMBAT_DEFEAT for 2 and COMBAT_DRAW otherwise.
class PirateCondition final : public BattleCondition {
public:
    explicit PirateCondition(PirateEncounter& encounter) : m_Encounter(encounter) {}

    uint32_t Evaluate() override;
    std::string Describe() override;

private:
    PirateEncounter& m_Encounter;
};

class PirateEncounter : public CombatEncounterBase {
public:
    // A pirate's state.
    enum State : int32_t {
        STATE_ARRIVING = 0,
        STATE_CAME_WITH_CRAFT_OUT = 1,
        STATE_FIGHTING = 2,
        STATE_WITHDRAWING = 3,
        STATE_ORDERED_OUT = 4,
        STATE_LEAVING = 5,
        STATE_FIGHTING_TO_THE_END = 6,
    };
    struct Pirate {
        NetworkObjectRef m_Ship;
        int32_t m_State = STATE_ARRIVING;
    };
    // The pirates' sections, in the order mission, command, engine.
    static constexpr const char* kSections[3] = {"Species/_NPC/sections/_CRRipperMission.shipsection",
                                                 "Species/_NPC/sections/_CRRipperCommand.shipsection",
                                                 "Species/_NPC/sections/_CRRipperEngine.shipsection"};
    static constexpr float kThinkPeriod = 1.0f;
    // The arrivals' drive: the node drive's arrival sequence.
    static constexpr int32_t kNodeDriveTransport = 3;

    PirateEncounter();
    // Takes its condition off the battle's end condition.
    ~PirateEncounter() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // PirateCount(first-wave ships, defence platforms) pirates join the
    // battle's reserves, arriving by node drive.
    void HandlePostInit() override;
    // Each second: every pirate's state, then the whole band leaves or
    // fights to the end once none of its boarders is left.
    void Think() override;
    // Pays PirateBounty for the pirates gone, then the outcome.
    void FillResult(EncounterResult& result) override;

    // 2 when a pirate withdrawing, ordered out or leaving still has craft
    // out; 1 when every pirate is gone; else 0.
    int32_t GetOutcome() const;
    const std::vector<Pirate>& GetPirates() const { return m_Pirates; }
    // The pirate's ship while it lives, else null.
    static ShipBase* LiveShip(const Pirate& pirate);

    static ClassDesc s_ClassDesc;

private:
    void SetFighting(ShipBase& ship, int32_t state);
    void SetWithdrawing(ShipBase& ship, int32_t state);
    int32_t CountBoarders() const;

    std::unique_ptr<PirateCondition> m_pCondition;
    std::vector<Pirate> m_Pirates;
};

// MISC_SLAVER_SHIPDESIGNNAME.
void RegisterPirateEncounterLabels();
