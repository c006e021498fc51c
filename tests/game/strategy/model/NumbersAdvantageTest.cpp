#include "game/strategy/model/NumbersAdvantage.h"

#include <gtest/gtest.h>

namespace {

TEST(NumbersAdvantageBonus, TwoPointsPerFiveUnitsOfMargin)
{
    const struct {
        int32_t own;
        std::vector<int32_t> others;
        int32_t expected;
    } cases[] = {
        {12, {5}, 2},
        // A tie keeps the player first and nobody has fewer: the whole count is the margin.
        {10, {10}, 4},
        {9, {10}, 0},
        {9, {}, 2},
        {4, {}, 0},
        {20, {20, 14, 3}, 2},
        {20, {21, 3}, 0},
        {0, {0}, 0},
        {-5, {}, 0},
    };
    for (const auto& c : cases) {
        std::vector<PlayerUnitCount> others;
        int32_t index = 1;
        for (int32_t count : c.others)
            others.push_back({index++, count});
        EXPECT_EQ(NumbersAdvantageBonus({0, c.own}, others), c.expected) << c.own;
    }
}

} // namespace
