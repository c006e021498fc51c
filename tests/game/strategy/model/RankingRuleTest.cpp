/*
 * Checks that a player's rank is the number of entries whose value is at least as high as its own,
 * so tied players share the worst place of their group.
 */
#include "game/strategy/model/PlayerRankings.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(RankingRule, TiedPlayersTakeTheWorstPlaceOfTheirGroup)
{
    struct Case {
        std::vector<std::pair<int32_t, int64_t>> m_Values;
        std::vector<int32_t> m_Ranks; // of players 1, 2, ... in turn
    };
    // In the first case 10, 8 and 8 are not below 8, so players 2 and 3 both rank 3.
    const Case cases[] = {
        {{{1, 10}, {2, 8}, {3, 8}, {4, 5}}, {1, 3, 3, 4}},
        {{{1, 5}, {2, 8}, {3, 10}, {4, 8}}, {4, 3, 1, 3}},
        {{{1, 7}, {2, 7}, {3, 2}}, {2, 2, 3}},
        {{{1, 0}, {2, 0}}, {2, 2}},
        {{{1, -3}, {2, 4000000000LL}}, {2, 1}},
    };
    for (const Case& entry : cases)
        for (size_t i = 0; i < entry.m_Ranks.size(); ++i)
            EXPECT_EQ(RankPlayerByValue(entry.m_Values, static_cast<int32_t>(i) + 1), entry.m_Ranks[i]) << i;
    // A player without an entry gets -1.
    EXPECT_EQ(RankPlayerByValue({{1, 10}}, 9), -1);
    EXPECT_EQ(RankPlayerByValue({}, 1), -1);
}

} // namespace
