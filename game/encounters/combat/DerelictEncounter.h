#pragma once
// The derelict, encounter kind 4: one drifting, slowly tumbling wreck of the
// non-player side with working guns near the planet. Silencing every gun
// (neutralized) or destroying it resolves the encounter and pays the
// attackers a research bonus; while its guns are silent the wreck no longer
// counts among its side's assets.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <cstdint>
#include <memory>
#include <string>

class DerelictEncounter;
class ShipBase;

// 2 for no ship or a destroyed one, 1 when none of its weapon banks has a
// gun left, 0 while it is armed.
int32_t DerelictState(const ShipBase* ship);

// Met once the wreck is neutralized or destroyed, or once no hostile
// non-observer player of the battle has reserves, ships or deployed gates
// left (defence platforms do not count). Its text is COMBAT_DEFEAT while the
// wreck is armed, else COMBAT_DERELICT_NEUTRALIZED or _DESTROYED.
class DerelictCondition final : public BattleCondition {
public:
    explicit DerelictCondition(DerelictEncounter& encounter) : m_Encounter(encounter) {}
    ~DerelictCondition() = default;

    uint32_t Evaluate() override;
    std::string Describe() override;

private:
    DerelictEncounter& m_Encounter;
};

class DerelictEncounter : public CombatEncounterBase {
public:
    DerelictEncounter();
    // Takes its condition off the battle's end condition.
    ~DerelictEncounter() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void HandlePostInit() override;
    void FillResult(EncounterResult& result) override;
    // A neutralized wreck takes one from its player's assets.
    int32_t GetAssetAdjustment(int32_t playerIndex) const override;

    // The wreck while it lives, else null.
    ShipBase* GetDerelict() const;
    int32_t GetState() const { return DerelictState(GetDerelict()); }
    DerelictCondition* GetCondition() const { return m_pCondition.get(); }

    static ClassDesc s_ClassDesc;

private:
    std::unique_ptr<DerelictCondition> m_pCondition;
    NetworkObjectRef m_Derelict;
};

// COMBAT_DERELICT_NEUTRALIZED and COMBAT_DERELICT_DESTROYED.
void RegisterDerelictEncounterLabels();
