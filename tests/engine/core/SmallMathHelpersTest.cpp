#include "engine/core/MathOps.h"

#include <gtest/gtest.h>

TEST(SmallMathHelpersTest, SignedCubeRootKeepsTheSign)
{
    EXPECT_NEAR(SignedCubeRoot(-8.0f), -2.0f, 1e-6f);
    EXPECT_NEAR(SignedCubeRoot(27.0f), 3.0f, 1e-6f);
    EXPECT_EQ(SignedCubeRoot(0.0f), 0.0f);
}

TEST(SmallMathHelpersTest, DistanceToASegmentClampsToItsEnds)
{
    const Vec3 a(0.0f, 0.0f, 0.0f);
    const Vec3 b(10.0f, 0.0f, 0.0f);
    struct Case {
        Vec3 p;
        float expected;
    };
    const Case cases[] = {
        {Vec3(5.0f, 3.0f, 0.0f), 3.0f},  // beside the middle
        {Vec3(-3.0f, 4.0f, 0.0f), 5.0f}, // before the start
        {Vec3(13.0f, 0.0f, 4.0f), 5.0f}, // past the end
        {Vec3(10.0f, 0.0f, 0.0f), 0.0f}, // on the end
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DistancePointSegment(c.p, a, b), c.expected) << c.p.x << "," << c.p.y;
    EXPECT_FLOAT_EQ(DistancePointSegment(Vec3(3.0f, 4.0f, 0.0f), a, a), 5.0f) << "a point segment";
}

TEST(SmallMathHelpersTest, DistanceBetweenSegmentsUsesTheirClosestPoints)
{
    struct Case {
        Vec3 p, dp, q, dq;
        float expected;
        const char* what;
    };
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, -5, 3), Vec3(0, 10, 0), 3.0f, "crossing at different heights"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, -5, 0), Vec3(0, 10, 0), 0.0f, "crossing"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(13, 4, 0), Vec3(5, 0, 0), 5.0f, "past the end: 3-4-5"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(2, 2, 0), Vec3(5, 0, 0), 2.0f, "parallel, overlapping"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(-4, 3, 0), Vec3(-5, 0, 0), 5.0f, "parallel, apart"},
        {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(3, 4, 0), Vec3(0, 0, 0), 5.0f, "two points"},
        {Vec3(5, 3, 0), Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(10, 0, 0), 3.0f, "a point and a segment"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, 3, 0), Vec3(0, 0, 0), 3.0f, "a segment and a point"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SegmentSegmentDistance(c.p, c.dp, c.q, c.dq), c.expected, 1e-5f) << c.what;
}

TEST(SmallMathHelpersTest, ColorPulseRunsBetweenTheTwoColours)
{
    const float a[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float b[4] = {1.0f, 0.5f, 0.0f, 0.0f};
    float out[4];
    BlendColorPulse(out, a, b, 0.25f, 0.0f); // sin peaks: all of b
    EXPECT_NEAR(out[0], 1.0f, 1e-6f);
    EXPECT_NEAR(out[1], 0.5f, 1e-6f);
    EXPECT_NEAR(out[3], 0.0f, 1e-6f);
    BlendColorPulse(out, a, b, 0.5f, 0.25f); // sin at its low: all of a
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[3], 1.0f, 1e-6f);
    BlendColorPulse(out, a, b, 0.0f, 0.0f); // half way
    EXPECT_NEAR(out[0], 0.5f, 1e-6f);
}
