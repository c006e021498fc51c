/*
 * Ranks the player's count among all the counts and turns its lead over the next smaller one into
 * a bonus.
 */
#include "game/strategy/model/NumbersAdvantage.h"

#include <algorithm>

int32_t NumbersAdvantageBonus(const PlayerUnitCount& own, const std::vector<PlayerUnitCount>& others)
{
    // Largest first; the player's own entry goes in first, so a stable sort
    // keeps it ahead of equal counts.
    std::vector<PlayerUnitCount> ordered;
    ordered.reserve(others.size() + 1);
    ordered.push_back(own);
    ordered.insert(ordered.end(), others.begin(), others.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const PlayerUnitCount& a, const PlayerUnitCount& b) {
        return a.m_Count > b.m_Count;
    });
    // Own count 23 against 23 and 11: the tie leaves own in front, the margin is 23 - 11 = 12, and
    // 2 x (12 / 5) gives 4.
    if (ordered.front().m_PlayerIndex != own.m_PlayerIndex || ordered.front().m_Count != own.m_Count)
        return 0;

    int64_t nextSmaller = 0;
    for (const PlayerUnitCount& entry : ordered) {
        if (entry.m_Count < own.m_Count) {
            nextSmaller = entry.m_Count;
            break;
        }
    }
    // Widened to 64 bits because a negative smaller count could push the difference past 32.
    const int64_t margin = static_cast<int64_t>(own.m_Count) - nextSmaller;
    if (margin <= 0)
        return 0;
    return static_cast<int32_t>(2 * (margin / 5));
}
