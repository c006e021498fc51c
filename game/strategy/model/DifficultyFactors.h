#pragma once
// The difficulty table: per level, one factor triple for computer players that
// are not non-player actors and one for everybody else. The first factor divides
// a cost figure of the budget, the second multiplies a rate of the server, the
// third multiplies research points.
#include <cstdint>

class StrategyPlayer;

struct DifficultyTriple {
    float m_CostDivisor = 1.0f;
    float m_Rate = 1.0f;
    float m_Research = 1.0f;
};

struct DifficultyFactors {
    DifficultyTriple m_Computer;
    DifficultyTriple m_Other;

    // The computer triple for a computer-controlled player that is no NPC.
    const DifficultyTriple& ForPlayer(const StrategyPlayer* player) const;
    // The row of a level 0-2; all factors 1.0 for any other level.
    static DifficultyFactors ForLevel(int32_t level);
};

// What the strategy simulation keeps: the level and a copy of its row. A new
// game has no level yet and all factors 1.0.
struct DifficultyState {
    int32_t m_Level = -1;
    DifficultyFactors m_Factors;
};

// Takes a level 0-2 that differs from the current one; other values are ignored.
void SetDifficultyLevel(DifficultyState& state, int32_t level);
