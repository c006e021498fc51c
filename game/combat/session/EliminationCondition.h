#pragma once
// The battle's elimination rule as an end condition: met (17) once no two
// hostile players both still have forces, unmet (16) before. A player's
// strength is its total forces, plus one for its populated planet, minus one
// for an unclaimed derelict playing as it. When met, the winners are the
// players with strength that no later player with strength is hostile to.
#include "game/combat/session/BattleCondition.h"

#include <cstdint>

class GameCombatSim;

class EliminationCondition final : public BattleCondition {
public:
    static constexpr int32_t kMaxPlayers = 14;
    static constexpr int32_t kDerelictKind = 4;

    explicit EliminationCondition(GameCombatSim& battle) : m_Battle(battle) {}
    ~EliminationCondition() = default;

    uint32_t Evaluate() override;
    // "COMBAT_DONE_FOR_OBSERVER" for an observer, "COMBAT_VICTORY" for a
    // winner, else "COMBAT_DEFEAT".
    std::string Describe() override;

    int32_t GetStrength(int32_t player) const;
    bool IsWinner(int32_t player) const;
    bool HasEnded() const { return m_bEnded; }

private:
    GameCombatSim& m_Battle;
    int32_t m_Strength[kMaxPlayers] = {};
    bool m_bWinner[kMaxPlayers] = {};
    bool m_bEnded = false;
};

// Registers the texts of victory and defeat; part of the combat session's labels.
void RegisterEliminationLabels();
