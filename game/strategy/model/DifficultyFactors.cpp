/*
 * Picks the factor triple for a player and copies a level's table row into the simulation's state.
 * The level indexes the table directly, so both lookups first turn away anything outside 0 to 2.
 */
#include "game/strategy/model/DifficultyFactors.h"

#include "game/strategy/model/StrategyPlayer.h"

namespace {

const DifficultyFactors kDifficultyTable[3] = {
    {{1.0f, 1.0f, 1.0f}, {1.5f, 1.5f, 1.5f}},
    {{3.0f, 1.0f, 1.3f}, {1.0f, 1.0f, 1.0f}},
    {{1000000.0f, 1.5f, 1.8f}, {1.0f, 1.0f, 1.0f}},
};

} // namespace

const DifficultyTriple& DifficultyFactors::ForPlayer(const StrategyPlayer* player) const
{
    // A null player gets the other triple, as does a computer-controlled NPC.
    if (player && player->IsComputerControlled() && !player->IsNPC())
        return m_Computer;
    return m_Other;
}

DifficultyFactors DifficultyFactors::ForLevel(int32_t level)
{
    if (level < 0 || level > 2)
        return DifficultyFactors();
    return kDifficultyTable[level];
}

void SetDifficultyLevel(DifficultyState& state, int32_t level)
{
    if (level < 0 || level > 2 || level == state.m_Level)
        return;
    state.m_Factors = kDifficultyTable[level];
    state.m_Level = level;
}
