// The star map view's list rules: fleet attachment, the preview's route finder
// choice and flags, and the marker pool's growth.
#include "game/ui/starmap/StarMapViewRules.h"

#include <gtest/gtest.h>

#include <vector>

// The first argument is the index of the fleet's own system, or -1 when it has none. Only then
// does distance decide: (3, 1, 0) lies about 1.4 from system 1 and 3.2 from system 0, so 1 wins.
TEST(StarMapViewRulesTest, FleetsAttachToTheirOwnOrTheNearestSystem)
{
    const std::vector<Vec3> systems = {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(-4, 0, 0)};
    EXPECT_EQ(FleetDisplaySystem(2, Vec3(4, 0, 0), systems), 2);
    EXPECT_EQ(FleetDisplaySystem(-1, Vec3(3, 1, 0), systems), 1);
    EXPECT_EQ(FleetDisplaySystem(-1, Vec3(2, 0, 0), systems), 0); // a tie: the first found
    EXPECT_EQ(FleetDisplaySystem(-1, Vec3(2, 0, 0), {}), -1);
}

TEST(StarMapViewRulesTest, PreviewRouteFinderChoiceFlagsAndWaypoints)
{
    struct Case {
        bool ctrl, shift;
        int32_t drive;
        bool expected;
    };
    // Drives 1 and 2 want Shift for the route finder, 0 and 3 want it up. Ctrl overrules both, as
    // in {true, true, 1}.
    for (const Case& c :
         {Case{true, false, 0, false}, Case{true, true, 1, false}, Case{false, false, 0, true},
          Case{false, true, 0, false}, Case{false, true, 1, true}, Case{false, false, 2, false},
          Case{false, true, 2, true}, Case{false, false, 3, true}})
        EXPECT_EQ(PreviewUsesRouteFinder(c.ctrl, c.shift, c.drive), c.expected)
            << c.ctrl << c.shift << c.drive;
    EXPECT_EQ(PreviewRouteFlags(false, false), 1u);
    // Both options together add 2 and 4 to the base flag: 1 + 2 + 4 = 7.
    EXPECT_EQ(PreviewRouteFlags(true, true), 7u);
    EXPECT_EQ(PreviewWaypoints(std::vector<int>{5, 6, 7}), (std::vector<int>{6, 7}));
    EXPECT_TRUE(PreviewWaypoints(std::vector<int>{}).empty());
}

TEST(StarMapViewRulesTest, MarkerPoolTopsUpToHalfTheEntriesAtMostTen)
{
    EXPECT_EQ(MissingFleetMarkers(0, 7), 3);
    // Half of 40 is 20, cut to 10, less the 2 already free leaves 8. With 12 free the result stays
    // at 0 instead of going negative.
    EXPECT_EQ(MissingFleetMarkers(2, 40), 8);
    EXPECT_EQ(MissingFleetMarkers(12, 40), 0);
    EXPECT_EQ(MissingFleetMarkers(0, 1), 0);
}
