// The sensor plot's geometry: shadows and jammers, the coverage test, the
// ship triangle and its dashed and dotted edges, and the timed rings.
#include "game/combat/view/SensorDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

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
    EXPECT_FALSE(PassesSensorCoverage(records, Vec3(101, 0, 0), 1.0f)) << "touching the range is not inside";
    // A moon's shadow inside the range: still shown.
    records[0].m_Shapes.push_back(
        std::make_unique<SensorQueryShape>(SensorQueryShape::KIND_SHADOW, Vec3(50, 0, 0), 20.0f));
    EXPECT_TRUE(PassesSensorCoverage(records, Vec3(50, 0, 0), 1.0f));
    // A jammer of another record hides the contact even inside this range.
    records.emplace_back();
    records[1].m_Centre = Vec3(1000, 0, 0);
    records[1].m_Range = 10.0f;
    records[1].m_Shapes.push_back(
        std::make_unique<SensorQueryShape>(SensorQueryShape::KIND_JAMMER, Vec3(-40, 0, 0), 15.0f));
    EXPECT_FALSE(PassesSensorCoverage(records, Vec3(-30, 0, 0), 1.0f));
    EXPECT_TRUE(PassesSensorCoverage(records, Vec3(30, 0, 0), 1.0f));
}

TEST(SensorSymbols, TheTriangleSitsAThirdAheadAndACloakedEdgeOfTenShowsThreeDashes)
{
    const BlipTriangle t = MakeBlipTriangle(Vec3(100, 200, 50), Vec3(0, 2, 7), 30.0f);
    EXPECT_NEAR(t.m_Corners[0].x, 100.0f, 1e-4f);
    EXPECT_NEAR(t.m_Corners[0].y, 200.0f + 0.3333f * 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.m_Corners[0].z, 0.0f) << "flattened onto the battle plane";
    EXPECT_NEAR(t.m_Corners[1].x, 110.0f, 1e-3f) << "one third across, to the right";
    EXPECT_NEAR(t.m_Corners[2].x, 90.0f, 1e-3f);
    EXPECT_NEAR(t.m_Corners[1].y, 200.0f - (1.0f - 0.3333f) * 30.0f, 1e-3f);

    const Vec3 a(0, 0, 0), b(6, 8, 0); // length 10
    const std::vector<Vec3> dashes = DashedEdge(a, b);
    ASSERT_EQ(dashes.size(), 6u);
    const float expected[] = {0, 2, 4, 6, 8, 10};
    for (size_t i = 0; i < dashes.size(); ++i)
        EXPECT_NEAR(Along(a, dashes[i]), expected[i], 1e-4f) << i;
    const std::vector<Vec3> dots = DottedEdge(a, b);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_NEAR(Along(a, dots[2]), 8.0f, 1e-4f);
    EXPECT_TRUE(DashedEdge(a, a).empty());
}

TEST(SensorSymbols, TheNodeRingShrinksEveryHalfSecondTargetsBreatheAndPulsesGrow)
{
    float outer = 0.0f;
    EXPECT_TRUE(NodeRingRadius(10.0f, 60.0f, outer));
    EXPECT_FLOAT_EQ(outer, 60.0f);
    EXPECT_TRUE(NodeRingRadius(10.25f, 60.0f, outer));
    EXPECT_FLOAT_EQ(outer, 30.0f);
    EXPECT_FALSE(NodeRingRadius(10.45f, 60.0f, outer)) << "hidden once 10 units or less";
    EXPECT_TRUE(NodeRingRadius(10.5f, 60.0f, outer)) << "and back at the node's radius";

    EXPECT_FLOAT_EQ(TargetRingRadius(0.0f, 20.0f), 16.0f);
    EXPECT_NEAR(TargetRingRadius(1.4999f, 20.0f), 22.0f, 1e-2f);
    EXPECT_FLOAT_EQ(TargetRingRadius(1.5f, 20.0f), 16.0f);

    EXPECT_FLOAT_EQ(PulseOuterRadius(1.0f, 10.0f), 10.5f) << "1.05 times the size after a second";
}

} // namespace
