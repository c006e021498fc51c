#pragma once
// The Von Neumann machines, encounter kind 1: a mother machine arrives from
// the non-player side's direction with a pool of children made in advance,
// releases them, and the children harvest the planet, ships and platforms
// for resource units (RUs) that they carry back to her. With enough RUs she
// builds another mother and both flee, or, on the strategy side's mission
// of saving up for a Berserker (combat data value 1), she flees with her
// hoard. The players win by destroying her.
//
// The result record carries the outcome and the RUs: 2 with VNEUMANN_MOM_RU_
// COST when a mother got away, 1 when the mother is gone, else 0 with her RUs
// (never negative). VonNeumannEndCondition ends the battle once a mother has
// vanished.
//
// Lockstep: the children's claimed targets are kept by network id, and every
// decision reads only the battle time and the battle's lists in their order.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/CombatEncounterBase.h"
#include "game/strategy/model/EncounterResult.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class Actor;
class GameCombatSim;
class VonNeumannMom;

// The kind's result record: the outcome ("EROut") and the RUs ("ERHarv").
using VonNeumannResultRecord = EncounterResult;

// Met and final (3) once a mother has vanished, else final and not met (2),
// so the battle's other conditions decide until then. Its text is
// COMBAT_VONNEUMANN_MOM_RETREATED.
class VonNeumannEndCondition final : public BattleCondition {
public:
    explicit VonNeumannEndCondition(GameCombatSim& battle) : m_Battle(battle) {}
    ~VonNeumannEndCondition() = default;

    uint32_t Evaluate() override;
    std::string Describe() override;

private:
    GameCombatSim& m_Battle;
};

class VonNeumannEncounter : public CombatEncounterBase {
public:
    static constexpr float kThinkPeriod = 2.0f;

    VonNeumannEncounter();
    // Takes its condition off the battle's end condition.
    ~VonNeumannEncounter() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // The first think announces the unknown arrival once.
    void Think() override;
    // Brings in the mother with her pool and spare, and the end condition.
    void HandlePostInit() override;
    void FillResult(EncounterResult& result) override;

    // The children spawned now.
    int32_t GetChildCount() const { return m_Children; }
    void ChangeChildCount(int32_t delta) { m_Children += delta; }
    // Targets some child has chosen (platforms and ships; the planet is shared).
    bool IsClaimed(const Actor* target) const;
    void Claim(const Actor* target);
    void Unclaim(const Actor* target);
    void UnclaimId(uint32_t id) { m_Claimed.erase(id); }
    int32_t GetClaimedCount() const { return static_cast<int32_t>(m_Claimed.size()); }

    // The first mother made in the battle while she lives, or null.
    VonNeumannMom* GetMother() const { return m_pMother; }
    void SetMother(VonNeumannMom* mother) { m_pMother = mother; }
    bool IsSalvageAwarded() const { return m_bSalvageAwarded; }
    void SetSalvageAwarded() { m_bSalvageAwarded = true; }
    bool HasRetreated() const { return m_bRetreated; }
    void SetRetreated() { m_bRetreated = true; }
    bool IsSpeechPending() const { return m_bSpeechPending; }
    VonNeumannEndCondition* GetCondition() const { return m_pCondition.get(); }

    // VonNeumannDesiredChildren of its battle (1 outside one).
    int32_t DesiredChildren() const;
    // 3 x DesiredChildren, at least 15 and at most 50.
    static int32_t PoolSizeFor(int32_t desired);

    static ClassDesc s_ClassDesc;

private:
    int32_t m_Children = 0;
    std::set<uint32_t> m_Claimed;
    VonNeumannMom* m_pMother = nullptr;
    bool m_bSalvageAwarded = false;
    bool m_bSpeechPending = true;
    bool m_bRetreated = false;
    std::unique_ptr<VonNeumannEndCondition> m_pCondition;
};

// max(1, (S - P) / VNEUMANN_NUM_SHIPS_PER_CHILD + P / VNEUMANN_NUM_SATS_PER_
// CHILD) over the battle's ship list now (S entries, P defence platforms).
int32_t VonNeumannDesiredChildren(const GameCombatSim& battle);

// The battle's Von Neumann encounter, or null (a machine made by an
// environment script in a battle without one).
VonNeumannEncounter* FindVonNeumannEncounter(const GameCombatSim* battle);

// A machine's encounter: once found it is the one for good (kept in `found`,
// null after it is gone); a machine in a battle without one logs once,
// through `warned`, that `who` harvests for none.
VonNeumannEncounter* FindMachinesEncounter(const GameCombatSim* battle, bool inBattle,
                                           NetworkObjectRef& found, bool& warned, const char* who);

// COMBAT_VONNEUMANN_MOM_RETREATED and the kind's tunables.
void RegisterVonNeumannEncounterLabels();

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkVonNeumannEncounter();
