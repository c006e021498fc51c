#pragma once
// The bonus a battle gives a player for outnumbering the players hostile to
// it. Each entry is a player index and the number of that player's combat
// units as the battle counts them.
#include <cstdint>
#include <vector>

struct PlayerUnitCount {
    int32_t m_PlayerIndex = 0;
    int32_t m_Count = 0;
};

// 2 x (margin / 5), where the margin is the player's count minus the largest
// smaller count of the others (0 when none is smaller); 0 when another player
// has more units or the margin is not positive. A tie with the largest count
// still leaves the player first.
int32_t NumbersAdvantageBonus(const PlayerUnitCount& own, const std::vector<PlayerUnitCount>& others);
