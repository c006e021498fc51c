#pragma once
// The battle's elimination rule as an end condition: met (17) once no two
// hostile players both still have assets, unmet (16) before. A player's
// assets are counted by CountPlayerAssets. When met, the winners are the
// players with assets that no later player with assets is hostile to.
#include "game/combat/session/BattleCondition.h"

#include <cstdint>

class GameCombatSim;

// The assets that keep the player in the battle: its reserves not yet
// fielded, its ships, defence platforms and deployed gates in play, one for
// its own populated planet, and what each encounter of the battle adds or
// takes (GetAssetAdjustment). 0 for an index outside the players.
int32_t CountPlayerAssets(const GameCombatSim& battle, int32_t playerIndex);

class EliminationCondition final : public BattleCondition {
public:
    static constexpr int32_t kMaxPlayers = 14;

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
