// What scenarios build their galaxies with: territories grown around the
// players' rows, the nearest positions taken in order, and a galaxy split in
// two groups along x.
#include "GalaxyTestSupport.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/StarMapShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Positions on the x axis at the given coordinates, with players rows.
MapGenParams LineMap(const std::vector<float>& xs, int32_t players)
{
    MapGenParams map;
    map.SetSystemCount(static_cast<int32_t>(xs.size()));
    for (size_t i = 0; i < xs.size(); ++i)
        map.GetPositionList()[i] = Vec3(xs[i], 0.0f, 0.0f);
    map.SetPlayerCount(players);
    return map;
}

TEST(MapGenTerritories, RequestsTakeOnePositionPerRoundNearestToAnyOfTheirRow)
{
    //            0     1     2     3     4     5      6
    MapGenParams map = LineMap({0.0f, 1.0f, 2.0f, 10.0f, 11.0f, 20.0f, 5.0f}, 3);
    map.AddToGroup(0, 0);
    map.AddToGroup(1, 3);
    // Player 0 asks for three, player 1 for two; player 2 has an empty row
    // and grows from its point; a player without a row is passed over.
    map.GrowTerritories(
        {{Vec3(0, 0, 0), 0, 3}, {Vec3(10, 0, 0), 1, 2}, {Vec3(21, 0, 0), 2, 1}, {Vec3(0, 0, 0), 7, 4}});
    // Round 1: 0 takes 1, 1 takes 4, 2 takes 5 (nearest its point); round 2:
    // 0 takes 2 (nearer to 1 than 6 is to 0 or 1), 1 takes the last, 6;
    // round 3: 0 still wants one, but none is left.
    EXPECT_EQ(map.GetStartList(0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(map.GetStartList(1), (std::vector<int32_t>{3, 4, 6}));
    EXPECT_EQ(map.GetStartList(2), (std::vector<int32_t>{5}));
}

TEST(MapGenTerritories, GrowthStopsWhenNoPositionIsLeft)
{
    MapGenParams map = LineMap({0.0f, 1.0f, 2.0f}, 2);
    map.AddToGroup(0, 0);
    map.AddToGroup(1, 2);
    map.GrowTerritories({{Vec3(0, 0, 0), 0, 5}, {Vec3(2, 0, 0), 1, 5}});
    EXPECT_EQ(map.GetRowValue(0) + map.GetRowValue(1), 3);
    EXPECT_EQ(map.GetStartList(0), (std::vector<int32_t>{0, 1}));
}

TEST(MapGenTerritories, TakeNearestPositionsTakesInOrderAndRemovesThem)
{
    const std::vector<Vec3> points = {Vec3(5, 0, 0), Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(3, 0, 0)};
    std::vector<int32_t> candidates = {0, 1, 2, 3};
    // 1 and 2 are equally near: the earlier candidate first.
    EXPECT_EQ(TakeNearestPositions(Vec3(0, 0, 0), points, candidates, 3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(candidates, (std::vector<int32_t>{0}));
    EXPECT_EQ(TakeNearestPositions(Vec3(0, 0, 0), points, candidates, 4), (std::vector<int32_t>{0}));
    EXPECT_TRUE(candidates.empty());
    EXPECT_EQ(FindNearestPosition(Vec3(0, 0, 0), points, candidates), -1);
    EXPECT_EQ(FindFarthestPosition(Vec3(0, 0, 0), points, {1, 0, 3}), 0);
}

TEST(MapGenTerritories, ASplitGalaxyHasTwoGroupsAcrossTheGapAndKeepsItsRows)
{
    for (int32_t shape :
         {StarMapShape::SHAPE_SPHERE, StarMapShape::SHAPE_TOURNAMENT, StarMapShape::SHAPE_RING}) {
        SCOPED_TRACE(shape);
        MapGenParams map;
        map.SetSeed(99);
        map.SetShape(shape);
        map.SetPlayerCount(3);
        std::vector<int32_t> left, right;
        map.GenerateSplit(80, 7.5f, 0.5f, left, right);
        ASSERT_EQ(map.GetPositionCount(), 80);
        EXPECT_EQ(map.GetStartListCount(), 3);
        EXPECT_EQ(left.size(), 40u);
        EXPECT_EQ(right.size(), 40u);
        std::set<int32_t> all(left.begin(), left.end());
        all.insert(right.begin(), right.end());
        EXPECT_EQ(all.size(), 80u);
        for (int32_t i : left)
            EXPECT_LE(map.GetPosition(i).x, -3.75f + 1e-4f);
        for (int32_t i : right)
            EXPECT_GE(map.GetPosition(i).x, 3.75f - 1e-4f);
        // At least one line bridges the gap.
        bool bridged = false;
        for (const MapNodeLine& line : map.GetNodeLines())
            bridged = bridged ||
                      (map.GetPosition(line.GetFirst()).x < 0) != (map.GetPosition(line.GetSecond()).x < 0);
        EXPECT_TRUE(bridged);
    }
}

} // namespace
