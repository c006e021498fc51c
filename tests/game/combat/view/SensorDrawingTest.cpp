// The sensor plot's geometry: shadows and jammers, the coverage test, the
// ship triangle and its dashed and dotted edges, the timed rings, blinking
// shields, trails, arrows, platform symbols, globes and contact picking.
#include "game/combat/view/SensorDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Distances are unsigned, so this gives a position along an edge only when p lies on the far side
// of a. The same helper measures the radius of globe points from their centre.
float Along(const Vec3& a, const Vec3& p)
{
    return std::hypot(p.x - a.x, p.y - a.y, p.z - a.z);
}

TEST(SensorQueryShapes, ShadowsAnswerOneOrZeroJammersTwoOrOne)
{
    const SensorQueryShape shadow(SensorQueryShape::KIND_SHADOW, Vec3(0, 0, 0), 10.0f);
    const SensorQueryShape jammer(SensorQueryShape::KIND_JAMMER, Vec3(0, 0, 0), 10.0f);
    struct Case {
        Vec3 centre;
        float radius;
        int32_t shadowAnswer;
        int32_t jammerAnswer;
    };
    // The shape's radius and the contact's radius add up: 10 + 2 = 12 makes the contact at 12
    // touch, while the one at 13 is clear by 1. In each row the jammer's answer is the shadow's
    // plus one, so a caller can tell a jammer from a shadow by the number alone.
    const Case cases[] = {
        {Vec3(5, 0, 0), 1.0f, 1, 2},  // inside
        {Vec3(12, 0, 0), 2.0f, 1, 2}, // touching counts
        {Vec3(13, 0, 0), 2.0f, 0, 1}, // clear of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shadow.Test(c.centre, c.radius), c.shadowAnswer) << c.centre.x;
        EXPECT_EQ(jammer.Test(c.centre, c.radius), c.jammerAnswer) << c.centre.x;
    }
}

TEST(SensorCoverage, ARangeMustReachStrictlyAJammerAnywhereHidesAShadowDoesNot)
{
    std::vector<SensorRingRecord> records;
    EXPECT_FALSE(PassesSensorCoverage(records, Vec3(0, 0, 0), 1.0f)) << "no ring record covers nothing";
    records.emplace_back();
    records[0].m_Centre = Vec3(0, 0, 0);
    records[0].m_Range = 100.0f;
    EXPECT_TRUE(PassesSensorCoverage(records, Vec3(50, 0, 0), 1.0f));
    // The contact's radius counts against it here: its near edge is at 101 - 1 = 100, exactly the
    // range, and equality fails. This is the opposite of the shape test, where touching is enough.
    EXPECT_FALSE(PassesSensorCoverage(records, Vec3(101, 0, 0), 1.0f)) << "touching the range is not inside";
    // A moon's shadow inside the range: still shown.
    records[0].m_Shapes.push_back(
        std::make_unique<SensorQueryShape>(SensorQueryShape::KIND_SHADOW, Vec3(50, 0, 0), 20.0f));
    // The contact sits at the shadow's own centre, so the shape certainly answers 1, and the
    // coverage test must still let it through.
    EXPECT_TRUE(PassesSensorCoverage(records, Vec3(50, 0, 0), 1.0f));
    // A jammer of another record hides the contact even inside this range.
    records.emplace_back();
    // This record is 1000 away with a range of 10, so it covers neither contact below. What it
    // contributes is its jammer, which shows that shapes are checked across the records and not
    // just in the one whose range reaches.
    records[1].m_Centre = Vec3(1000, 0, 0);
    records[1].m_Range = 10.0f;
    records[1].m_Shapes.push_back(
        std::make_unique<SensorQueryShape>(SensorQueryShape::KIND_JAMMER, Vec3(-40, 0, 0), 15.0f));
    // The contact at -30 is 10 from the jammer, less than 15 + 1 = 16, so it is hidden although it
    // lies well inside the first range of 100. The one at +30 is 70 from the jammer and stays
    // visible.
    EXPECT_FALSE(PassesSensorCoverage(records, Vec3(-30, 0, 0), 1.0f));
    EXPECT_TRUE(PassesSensorCoverage(records, Vec3(30, 0, 0), 1.0f));
}

TEST(SensorSymbols, TheTriangleSitsAThirdAheadAndACloakedEdgeOfTenShowsThreeDashes)
{
    // The heading (0, 2, 7) is neither flat nor of length 1. The expected corners hold only if its
    // z is dropped and the rest is normalised to (0, 1, 0); otherwise the tip would not land 10
    // units ahead, at y = 210.
    const BlipTriangle t = MakeBlipTriangle(Vec3(100, 200, 50), Vec3(0, 2, 7), 30.0f);
    EXPECT_NEAR(t.m_Corners[0].x, 100.0f, 1e-4f);
    EXPECT_NEAR(t.m_Corners[0].y, 200.0f + 0.3333f * 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.m_Corners[0].z, 0.0f) << "flattened onto the battle plane";
    // The corner order is tip, right, left. With size 30 the rear corners lie about 10 to either
    // side and 20 behind the centre, at y = 180.
    EXPECT_NEAR(t.m_Corners[1].x, 110.0f, 1e-3f) << "one third across, to the right";
    EXPECT_NEAR(t.m_Corners[2].x, 90.0f, 1e-3f);
    EXPECT_NEAR(t.m_Corners[1].y, 200.0f - (1.0f - 0.3333f) * 30.0f, 1e-3f);

    const Vec3 a(0, 0, 0), b(6, 8, 0); // length 10
    // The result is a list of point pairs, a start and an end for each dash: 0 to 2, 4 to 6 and 8
    // to 10. The gaps are as long as the dashes, and the last dash ends exactly on b.
    const std::vector<Vec3> dashes = DashedEdge(a, b);
    ASSERT_EQ(dashes.size(), 6u);
    const float expected[] = {0, 2, 4, 6, 8, 10};
    for (size_t i = 0; i < dashes.size(); ++i)
        EXPECT_NEAR(Along(a, dashes[i]), expected[i], 1e-4f) << i;
    // Dots are single points rather than pairs, so three of them take three entries. The third
    // lies at 8, where the third dash starts.
    const std::vector<Vec3> dots = DottedEdge(a, b);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_NEAR(Along(a, dots[2]), 8.0f, 1e-4f);
    // An edge of no length has no direction to step along and must give an empty list instead of
    // dividing by zero.
    EXPECT_TRUE(DashedEdge(a, a).empty());
}

TEST(SensorSymbols, TheNodeRingShrinksEveryHalfSecondTargetsBreatheAndPulsesGrow)
{
    float outer = 0.0f;
    // The return value says whether to draw the ring, and the radius comes back through the last
    // argument. It falls linearly to zero over half a second: a quarter second in, 60 has become
    // 30, and at 0.45 s it would be 60 x 0.1 = 6, under the limit of 10.
    EXPECT_TRUE(NodeRingRadius(10.0f, 60.0f, outer));
    EXPECT_FLOAT_EQ(outer, 60.0f);
    EXPECT_TRUE(NodeRingRadius(10.25f, 60.0f, outer));
    EXPECT_FLOAT_EQ(outer, 30.0f);
    EXPECT_FALSE(NodeRingRadius(10.45f, 60.0f, outer)) << "hidden once 10 units or less";
    EXPECT_TRUE(NodeRingRadius(10.5f, 60.0f, outer)) << "and back at the node's radius";

    // The ring grows from 0.8 to 1.1 times the size over 1.5 s, here from 16 to 22, then jumps
    // back to 16. The sample at 1.4999 catches it just before the jump.
    EXPECT_FLOAT_EQ(TargetRingRadius(0.0f, 20.0f), 16.0f);
    EXPECT_NEAR(TargetRingRadius(1.4999f, 20.0f), 22.0f, 1e-2f);
    EXPECT_FLOAT_EQ(TargetRingRadius(1.5f, 20.0f), 16.0f);

    EXPECT_FLOAT_EQ(PulseOuterRadius(1.0f, 10.0f), 10.5f) << "1.05 times the size after a second";
}

TEST(SensorSymbols, ShieldsBlinkTrailsFadeAndPulsesKeepTheirInnerEdgeAboveZero)
{
    struct Case {
        int32_t kind;
        bool steady;
        float time;
        bool shown;
    } cases[] = {
        {2, false, 10.1f, false},
        {2, false, 10.3f, true}, // 0.2 s of every 0.4 s
        {1, false, 10.1f, true}, // a deflector never blinks
        {5, true, 10.1f, true},  // nor a steady shield
    };
    // 10.0 s is 25 whole periods of 0.4 s, so 10.1 falls 0.1 s into a period, in the hidden half,
    // and 10.3 falls 0.3 s in, in the shown half.
    for (const Case& c : cases)
        EXPECT_EQ(ShieldRingShown(c.kind, c.steady, c.time), c.shown) << c.kind << " at " << c.time;

    // The steps are 0.1 down to 0.15, but the last entry drops straight to 0 instead of 0.05, so
    // the end of the trail vanishes completely.
    const float factors[] = {0.45f, 0.35f, 0.25f, 0.15f, 0.0f};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(TrailFactor(i), factors[i]) << i;

    // The inner edge trails the outer one by 6 units. At 0.5 s the outer radius is 5.25, which
    // would put the inner at -0.75, so it is clamped to 0; at 2 s it is 21 - 6 = 15.
    EXPECT_FLOAT_EQ(PulseInnerRadius(0.5f, 10.0f), 0.0f) << "never below 0";
    EXPECT_FLOAT_EQ(PulseInnerRadius(2.0f, 10.0f), 21.0f - 6.0f);
}

TEST(SensorSymbols, ArrowsTurnWithTheirWaypointPlatformsSpikeOutwardAndGlobesKeepTheirRadius)
{
    // Facing +x, the arrow's tip is 2 x 17 units ahead of the waypoint.
    const std::vector<Vec3> normal = WaypointArrow(false, Vec3(100.0f, 50.0f, 30.0f), Vec3(1.0f, 0.0f, 0.0f));
    // Eight points describe seven edges, because the last point repeats the first. Index 4 is the
    // tip, so reordering the outline breaks the checks below.
    ASSERT_EQ(normal.size(), 8u);
    EXPECT_NEAR(normal[4].x, 134.0f, 1e-4f);
    EXPECT_NEAR(normal[4].y, 50.0f, 1e-4f);
    EXPECT_FLOAT_EQ(normal[4].z, 0.0f) << "on the battle plane";
    EXPECT_NEAR(normal[0].x, normal[7].x, 1e-4f) << "a closed outline";
    EXPECT_EQ(WaypointArrow(true, Vec3(0, 0, 0), Vec3(0, 1, 0)).size(), 17u) << "the sprint arrow is doubled";

    std::vector<Vec3> diamond, spikes;
    PlatformSymbol(Vec3(10.0f, 20.0f, 5.0f), Vec3(0.0f, 1.0f, 0.0f), 8.0f, diamond, spikes);
    // The diamond is an outline of four corners with the first repeated, while the spikes are four
    // separate lines stored as start and end pairs. With size 8 the front corner is at 20 + 8 = 28
    // and its spike ends 8 further on, at 36.
    ASSERT_EQ(diamond.size(), 5u);
    ASSERT_EQ(spikes.size(), 8u);
    EXPECT_NEAR(diamond[0].y, 28.0f, 1e-4f);
    EXPECT_NEAR(diamond[4].y, 28.0f, 1e-4f) << "closed";
    EXPECT_NEAR(spikes[1].y, 36.0f, 1e-4f) << "a spike of the size outward from the front corner";

    const Vec3 centre(100.0f, -40.0f, 12.0f);
    const std::vector<std::vector<Vec3>> globe = GlobeCircles(centre, 50.0f, 0.3f);
    EXPECT_EQ(globe.size(), 19u) << "12 great circles, the equator and six parallels";
    // The parallels are smaller circles than the others, yet their points must also lie 50 from
    // the centre, because the circles are all drawn on one sphere.
    for (const std::vector<Vec3>& circle : globe) {
        ASSERT_EQ(circle.size(), 33u);
        for (const Vec3& p : circle)
            EXPECT_NEAR(Along(centre, p), 50.0f, 1e-2f);
    }
    // The state number rises as health falls. These samples sit inside the three bands and do not
    // fix the exact limits between them.
    EXPECT_EQ(SensorHealthState(0.9f), 0);
    EXPECT_EQ(SensorHealthState(0.5f), 1);
    EXPECT_EQ(SensorHealthState(0.1f), 2);
}

TEST(SensorPicking, PlanetsAndMoonsByTheRaysLineTheRestByItsPointOnTheBattlePlane)
{
    // A ray straight down through (50, 0).
    const Vec3 origin(50.0f, 0.0f, 1000.0f), down(0.0f, 0.0f, -1.0f), plane(50.0f, 0.0f, 0.0f);
    // Kind 0 is measured from its centre to the ray's line, which passes 50 units away at any
    // height. A radius of 60 therefore hits and 40 misses, and a null plane point does not matter.
    SensorContact planet;
    planet.m_Kind = 0;
    planet.m_Centre = Vec3(0.0f, 0.0f, 500.0f);
    planet.m_Radius = 60.0f;
    EXPECT_TRUE(ContactHitByRay(planet, origin, down, nullptr)) << "50 units from the line";
    planet.m_Radius = 40.0f;
    EXPECT_FALSE(ContactHitByRay(planet, origin, down, nullptr));

    SensorContact ship;
    // Kind 6 is measured from its centre to the plane point instead, again 50 units away. Without
    // that point the answer is a miss, even though the ray's line itself passes within the radius.
    ship.m_Kind = 6;
    ship.m_Centre = Vec3(0.0f, 0.0f, 0.0f);
    ship.m_Radius = 60.0f;
    EXPECT_TRUE(ContactHitByRay(ship, origin, down, &plane));
    EXPECT_FALSE(ContactHitByRay(ship, origin, down, nullptr)) << "no plane point, no hit";
    ship.m_Radius = 40.0f;
    EXPECT_FALSE(ContactHitByRay(ship, origin, down, &plane));
}

} // namespace
