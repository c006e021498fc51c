/*
 * Checks the small math functions on inputs whose answers can be worked out by hand: roots,
 * distances, rounding, wrapping, curves and colour blending. Segment distances get the closest
 * look, first with chosen layouts, then over nine clamping regions, and last with generated
 * segments compared against a slow search in double precision. Segments are given as an origin and
 * a direction, so the far end is their sum.
 */
#include "engine/core/MathOps.h"

#include "engine/core/Geometry.h"
#include "engine/core/ShapeLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

// A fractional power of a negative number is not a real number for std::pow, so the negative case
// is the one that needs its sign handled apart.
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
    // Off the ends, the distance is taken to the end point itself: (-3, 4, 0) is 3 and 4 away from
    // a, and (13, 0, 4) is 3 and 4 away from b, which gives 5 both times.
    const Case cases[] = {
        {Vec3(5.0f, 3.0f, 0.0f), 3.0f},  // beside the middle
        {Vec3(-3.0f, 4.0f, 0.0f), 5.0f}, // before the start
        {Vec3(13.0f, 0.0f, 4.0f), 5.0f}, // past the end
        {Vec3(10.0f, 0.0f, 0.0f), 0.0f}, // on the end
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DistancePointSegment(c.p, a, b), c.expected) << c.p.x << "," << c.p.y;
    // Equal ends make the squared length zero, so there is no direction to project on and the
    // distance is that to the point.
    EXPECT_FLOAT_EQ(DistancePointSegment(Vec3(3.0f, 4.0f, 0.0f), a, a), 5.0f) << "a point segment";
}

namespace {

// The smallest distance by brute force in double precision: for each s the
// best t is the clamped projection, and s is sampled finely.
double BruteSegmentDistance(const Segment& a, const Segment& b)
{
    double best = 1e300;
    // The ends s = 0 and s = 1 are both sampled, as the loop runs to steps inclusive.
    const int steps = 20000;
    for (int i = 0; i <= steps; ++i) {
        const double s = double(i) / steps;
        const double px = a.origin.x + s * a.direction.x, py = a.origin.y + s * a.direction.y,
                     pz = a.origin.z + s * a.direction.z;
        const double len = double(b.direction.x) * b.direction.x + double(b.direction.y) * b.direction.y +
                           double(b.direction.z) * b.direction.z;
        double t = 0.0;
        // A zero-length b keeps t at 0, its origin, which avoids dividing by zero.
        if (len > 0.0)
            t = ((px - b.origin.x) * b.direction.x + (py - b.origin.y) * b.direction.y +
                 (pz - b.origin.z) * b.direction.z) /
                len;
        // Clamping is right here because the distance along b has a single minimum: if that lies
        // outside the segment, the nearer end is best.
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        const double dx = px - (b.origin.x + t * b.direction.x), dy = py - (b.origin.y + t * b.direction.y),
                     dz = pz - (b.origin.z + t * b.direction.z);
        best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return best;
}

} // namespace

TEST(SmallMathHelpersTest, DistanceBetweenSegmentsUsesTheirClosestPoints)
{
    // dp and dq are directions, not end points. In "past the end" the first segment stops at (10,
    // 0, 0) and the second starts at (13, 4, 0), so the gap is 3 by 4 and the distance 5.
    struct Case {
        Vec3 p, dp, q, dq;
        float expected;
        const char* what;
    };
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, -5, 3), Vec3(0, 10, 0), 3.0f,
         "crossing at different heights"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, -5, 0), Vec3(0, 10, 0), 0.0f, "crossing"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(13, 4, 0), Vec3(5, 0, 0), 5.0f, "past the end: 3-4-5"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(2, 2, 0), Vec3(5, 0, 0), 2.0f, "parallel, overlapping"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(-4, 3, 0), Vec3(-5, 0, 0), 5.0f, "parallel, apart"},
        {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(3, 4, 0), Vec3(0, 0, 0), 5.0f, "two points"},
        {Vec3(5, 3, 0), Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(10, 0, 0), 3.0f, "a point and a segment"},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, 3, 0), Vec3(0, 0, 0), 3.0f, "a segment and a point"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DistanceSegmentSegment({c.p, c.dp}, {c.q, c.dq}, nullptr, nullptr), c.expected, 1e-5f)
            << c.what;

    // The crossing's parameters.
    float s = -1.0f, t = -1.0f;
    // The segments meet at (3, 0, 0). That is 3 of 10 along the first, so s = 0.3, and 2 of 8
    // along the second, so t = 0.25.
    EXPECT_NEAR(
        DistanceSegmentSegment({Vec3(0, 0, 0), Vec3(10, 0, 0)}, {Vec3(3, -2, 0), Vec3(0, 8, 0)}, &s, &t),
        0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s, 0.3f);
    EXPECT_FLOAT_EQ(t, 0.25f);
    // Parallel and overlapping: the parallel rules' choice.
    EXPECT_FLOAT_EQ(
        DistanceSegmentSegment({Vec3(0, 0, 0), Vec3(10, 0, 0)}, {Vec3(2, 2, 0), Vec3(5, 0, 0)}, &s, &t),
        2.0f);
    // Every s from 0.2 to 0.7 has a partner at distance 2, so the closest pair is not unique. The
    // expected one is the second segment's start, t = 0, with s = 2 / 10.
    EXPECT_FLOAT_EQ(s, 0.2f);
    EXPECT_FLOAT_EQ(t, 0.0f);
}

TEST(SmallMathHelpersTest, DistanceBetweenSegmentsInEveryRegion)
{
    // Perpendicular segments whose unconstrained closest points fall before,
    // inside and past each segment: the nine regions.
    const Segment first{Vec3(0, 0, 0), Vec3(10, 0, 0)};
    for (float x0 : {-3.0f, 5.0f, 14.0f}) {
        for (float y0 : {3.0f, -5.0f, -14.0f}) {
            const Segment second{Vec3(x0, y0, 2.0f), Vec3(0, 10, 0)};
            // For perpendicular segments s and t do not affect each other, so each can be clamped
            // by itself. With x0 = 14 and y0 = -14 both go from 1.4 to 1, dx and dy are -4, and
            // with the height gap of 2 the distance is sqrt(16 + 16 + 4) = 6.
            const float s = std::clamp(x0 / 10.0f, 0.0f, 1.0f);
            const float t = std::clamp(-y0 / 10.0f, 0.0f, 1.0f);
            const float dx = 10.0f * s - x0, dy = y0 + 10.0f * t;
            float sOut = -1.0f, tOut = -1.0f;
            EXPECT_NEAR(DistanceSegmentSegment(first, second, &sOut, &tOut),
                        std::sqrt(dx * dx + dy * dy + 4.0f), 1e-5f)
                << x0 << "," << y0;
            EXPECT_NEAR(sOut, s, 1e-6f) << x0 << "," << y0;
            EXPECT_NEAR(tOut, t, 1e-6f) << x0 << "," << y0;
        }
    }
    // Oblique segments, where the regions' coupled rules decide, against brute force.
    uint32_t seed = 12345;
    // Yields numbers from -10 up to but not including 10. The unsigned product wraps around, the
    // shift keeps the upper 24 bits, which a float holds exactly, and the fixed seed repeats the
    // same sequence on each run.
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24) * 20.0f - 10.0f;
    };
    for (int i = 0; i < 300; ++i) {
        const Segment a{Vec3(next(), next(), next()), Vec3(next(), next(), next())};
        const Segment b{Vec3(next(), next(), next()), Vec3(next(), next(), next())};
        const double expected = BruteSegmentDistance(a, b);
        // The search can only overshoot the true minimum. A direction is at most about 17.3 long,
        // so one step of 1/20000 moves less than 0.001, which the fixed tolerance covers; the
        // relative part leaves room for float rounding.
        EXPECT_NEAR(DistanceSegmentSegment(a, b, nullptr, nullptr), expected, 2e-3 + expected * 1e-4) << i;
    }
}

TEST(SmallMathHelpersTest, RoundingWrappingAndClamping)
{
    // Exact halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(RoundToInt(2.5f), 2.0f);
    EXPECT_EQ(RoundToInt(3.5f), 4.0f);
    EXPECT_EQ(RoundToInt(-2.5f), -2.0f);
    EXPECT_EQ(RoundToInt(-2.6f), -3.0f);
    EXPECT_EQ(RoundToIntDouble(0.5), 0.0);
    EXPECT_EQ(RoundToIntDouble(1.5), 2.0);
    EXPECT_EQ(RoundToIntDouble(-7.4), -7.0);

    EXPECT_EQ(WrapToRange(7.0f, 0.0f, 5.0f), 2.0f);
    // The range includes its low end but not its high end: -1 moves up by the width 5 to 4, and 5
    // itself becomes 0.
    EXPECT_EQ(WrapToRange(-1.0f, 0.0f, 5.0f), 4.0f);
    EXPECT_EQ(WrapToRange(5.0f, 0.0f, 5.0f), 0.0f) << "high wraps to low";
    // 4 lies above pi, so one full turn is taken off, giving about -2.283.
    EXPECT_NEAR(WrapToRange(4.0f, -3.1415927f, 3.1415927f), 4.0f - 6.2831855f, 1e-6f);

    EXPECT_EQ(ClampDouble(5, 0, 3), 3);
    EXPECT_EQ(ClampDouble(-1, 0, 3), 0);
    EXPECT_EQ(ClampDouble(1, 4, 3), 3) << "high wins when low exceeds it";
}

TEST(SmallMathHelpersTest, QuadraticRootsAndLineDistance)
{
    float r1 = 0.0f, r2 = 0.0f;
    EXPECT_EQ(SolveQuadratic(1.0f, -3.0f, 2.0f, r1, r2), 2);
    EXPECT_FLOAT_EQ(r1, 1.0f);
    EXPECT_FLOAT_EQ(r2, 2.0f);
    // With a zero first coefficient the equation is 2x - 4 = 0. The count is 1, yet the root 2 is
    // written to both outputs.
    EXPECT_EQ(SolveQuadratic(0.0f, 2.0f, -4.0f, r1, r2), 1);
    EXPECT_FLOAT_EQ(r1, 2.0f);
    EXPECT_FLOAT_EQ(r2, 2.0f);
    EXPECT_EQ(SolveQuadratic(1.0f, 0.0f, 1.0f, r1, r2), 0);
    // No root either way: as a quadratic its discriminant is negative, and if the tiny coefficient
    // counts as zero, the linear coefficient is zero too.
    EXPECT_EQ(SolveQuadratic(0.000001f, 0.0f, 1.0f, r1, r2), 0);

    // The line goes on past both points, unlike the segment.
    EXPECT_FLOAT_EQ(DistancePointLine(Vec3(20, 3, 4), Vec3(0, 0, 0), Vec3(1, 0, 0)), 5.0f);
    // The nearest point is the end (1, 0, 0), 19 away along x, hence 19 * 19 = 361, plus 3 * 3 + 4
    // * 4 = 25 across.
    EXPECT_FLOAT_EQ(DistancePointSegment(Vec3(20, 3, 4), Vec3(0, 0, 0), Vec3(1, 0, 0)),
                    std::sqrt(361.0f + 25.0f));
}

TEST(SmallMathHelpersTest, BezierEndsAndMatrixCopy)
{
    float value = 0.0f, first = 0.0f, second = 0.0f;
    // After the parameter come start 1, start offset 2, end 10 and end offset 4. A cubic's slope
    // at an end is three times the step between that end and its neighbouring control point, so
    // the offsets give 6 and 12.
    CubicBezier(0.0f, 1.0f, 2.0f, 10.0f, 4.0f, &value, &first, &second);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(first, 6.0f); // 3 x start offset
    CubicBezier(1.0f, 1.0f, 2.0f, 10.0f, 4.0f, &value, &first, nullptr);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FLOAT_EQ(first, 12.0f);                                        // 3 x end offset
    CubicBezier(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr, nullptr); // every output skipped

    Mat4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(i);
    float out[12];
    Mat4Copy4x3(out, m);
    // Elements are numbered by position, so the list shows what is dropped: indices 3, 7, 11 and
    // 15, the last of each group of four.
    const float expected[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    ShapeLists<int> lists;
    EXPECT_TRUE(lists.m_First.empty() && lists.m_Second.empty());
}

TEST(SmallMathHelpersTest, ColorPulseRunsBetweenTheTwoColours)
{
    const float a[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float b[4] = {1.0f, 0.5f, 0.0f, 0.0f};
    float out[4];
    // The results fit a weight of 0.5 + 0.5 * sin of a full turn times the sum of the last two
    // arguments: 0.25 gives 1, 0.75 gives 0 and 0 gives 0.5.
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
