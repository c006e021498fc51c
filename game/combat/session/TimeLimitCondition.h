#pragma once
// The battle's time limit as an end condition: final and optional (10) while
// the battle's time is below the limit, met as well (11) from the limit on.
// It ends the battle as a draw.
#include "game/combat/session/BattleCondition.h"

class CombatSim;

class TimeLimitCondition final : public BattleCondition {
public:
    TimeLimitCondition(const CombatSim& battle, float limitSeconds) : m_Battle(battle), m_Limit(limitSeconds)
    {
    }
    ~TimeLimitCondition() = default;

    uint32_t Evaluate() override;
    // The "COMBAT_DRAW" text.
    std::string Describe() override;

    float GetLimit() const { return m_Limit; }
    void SetLimit(float seconds) { m_Limit = seconds; }

private:
    const CombatSim& m_Battle;
    float m_Limit = 0.0f;
};

// Registers the conditions' texts; part of the combat session's labels.
void RegisterBattleConditionLabels();
