/*
 * Pins down the numeric results and edge cases of the sphere, plane, ray and quadratic helpers.
 * The cases use small whole-number layouts, so each expected value can be worked out by hand.
 * Several tests fill the outputs with odd values beforehand, to show whether a call writes them or
 * leaves them alone. Much of the weight lies on boundaries: touching, tangent, coincident and
 * empty input.
 */
#include "engine/core/Geometry.h"
#include "engine/core/MathOps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const Sphere kUnitAtOrigin{{0, 0, 0}, 1};

} // namespace

TEST(GeometryTest, PointAndPlaneTests)
{
    // Plane z = 0 facing +Z: a sphere exactly radius behind still touches.
    const Plane floor{{0, 0, 1}, 0};
    const Plane wall{{1, 0, 0}, 5}; // x = 5 facing +X
    struct Case {
        Sphere s;
        bool expected;
    };
    for (const Case& c :
         {Case{{{0, 0, -2}, 2}, true}, Case{{{0, 0, -3}, 2}, false}, Case{{{0, 0, 10}, 1}, true}}) {
        // A sphere fails once its centre lies more than its radius behind a plane: z = -2 with
        // radius 2 passes, z = -3 does not.
        EXPECT_EQ(SphereIntersectsPlanes(&floor, 1, c.s), c.expected) << c.s.center.z;
    }
    const Plane both[2] = {floor, wall};
    EXPECT_TRUE(SphereIntersectsPlanes(both, 2, Sphere{{5, 0, 0}, 1}));
    // One failing plane is enough: the centre lies on the floor, but it is 2 behind the wall with
    // a radius of 1.
    EXPECT_FALSE(SphereIntersectsPlanes(both, 2, Sphere{{3, 0, 0}, 1}));
    // With no planes nothing can reject the sphere, and the null array is accepted.
    EXPECT_TRUE(SphereIntersectsPlanes(nullptr, 0, Sphere{{3, 0, 0}, 1}));

    const Sphere s{{1, 2, 3}, 2};
    EXPECT_TRUE(SphereContainsPoint(s, Vec3(1, 2, 5))); // on the surface
    EXPECT_FALSE(SphereContainsPoint(s, Vec3(1, 2, 5.001f)));
    // The point is 5 from the centre, so the near surface is 5 - 2 = 3 away and the far one 5 + 2
    // = 7. Inside the sphere the signed distance is negative, down to minus the radius at the
    // centre.
    EXPECT_FLOAT_EQ(SphereSignedDistance(Vec3(1, 2, 8), s), 3.0f);
    EXPECT_FLOAT_EQ(SphereSignedDistance(Vec3(1, 2, 3), s), -2.0f);
    EXPECT_FLOAT_EQ(SphereFarDistance(Vec3(1, 2, 8), s), 7.0f);
}

TEST(GeometryTest, SphereTransforms)
{
    Mat4 m;
    Mat4RotateAboutAxis(m, 2, 0.9f);
    m(3, 0) = 10;
    m(3, 1) = -4;
    const Sphere s{{1, 2, 3}, 1.5f};
    Sphere world, local;
    TransformSphere(world, m, s);
    EXPECT_FLOAT_EQ(world.radius, 1.5f);
    // Taking the transformed sphere back through the same matrix must restore the original, within
    // rounding for the centre.
    SphereToLocal(local, m, world);
    EXPECT_NEAR(local.center.x, 1, 1e-5f);
    EXPECT_NEAR(local.center.y, 2, 1e-5f);
    EXPECT_NEAR(local.center.z, 3, 1e-5f);
    EXPECT_EQ(local.radius, 1.5f);

    Mat4ScaleRows(m, Vec3(1, 3, 2)); // the longest row scales the radius
    Sphere scaled = s;
    // Input and output are the same object here, so the result must not depend on a separate
    // destination. The radius becomes 1.5 * 3 = 4.5.
    TransformSphere(scaled, m, scaled);
    EXPECT_FLOAT_EQ(scaled.radius, 4.5f);
}

TEST(GeometryTest, SphereOverlapAndMovingContact)
{
    float depth = 0;
    Vec3 normal;
    // Centres 1.5 apart with radii summing to 2 overlap by 0.5, and the normal points from the
    // first sphere to the second.
    EXPECT_TRUE(SphereSphereOverlap(kUnitAtOrigin, Sphere{{0, 1.5f, 0}, 1}, &depth, &normal));
    EXPECT_FLOAT_EQ(depth, 0.5f);
    EXPECT_TRUE(Vec3Equal(normal, Vec3(0, 1, 0)));
    EXPECT_TRUE(SphereSphereOverlap(kUnitAtOrigin, Sphere{{2, 0, 0}, 1}, nullptr, nullptr)); // touching
    EXPECT_FALSE(SphereSphereOverlap(kUnitAtOrigin, Sphere{{2.01f, 0, 0}, 1}, &depth, &normal));
    // Coincident centres still give a finite unit normal.
    EXPECT_TRUE(SphereSphereOverlap(kUnitAtOrigin, kUnitAtOrigin, &depth, &normal));
    EXPECT_FLOAT_EQ(depth, 2.0f);
    EXPECT_FLOAT_EQ(Vec3Length(normal), 1.0f);

    float t0 = -1, t1 = -1;
    // Already overlapping.
    EXPECT_TRUE(
        MovingSpheresContact(1, Vec3(0, 0, 0), Vec3(5, 0, 0), 1, Vec3(1, 0, 0), Vec3(9, 0, 0), t0, t1));
    EXPECT_EQ(t0, 0.0f);
    EXPECT_EQ(t1, 0.0f);
    // Moving together, separated: no relative motion, no contact.
    EXPECT_FALSE(
        MovingSpheresContact(1, Vec3(0, 0, 0), Vec3(5, 0, 0), 1, Vec3(10, 0, 0), Vec3(15, 0, 0), t0, t1));
    // Head-on: gap 8 closes at 10 per step; contact at 0.8, leaving at 1.2.
    EXPECT_TRUE(
        MovingSpheresContact(1, Vec3(0, 0, 0), Vec3(5, 0, 0), 1, Vec3(10, 0, 0), Vec3(5, 0, 0), t0, t1));
    EXPECT_FLOAT_EQ(t0, 0.8f);
    // The spheres part once they have closed 10 + 2 = 12 units, so t1 = 12 / 10. It is not clamped
    // to the end of the step at 1.
    EXPECT_FLOAT_EQ(t1, 1.2f);
    // Passing wide of each other.
    EXPECT_FALSE(
        MovingSpheresContact(1, Vec3(0, 0, 0), Vec3(5, 0, 0), 1, Vec3(10, 5, 0), Vec3(0, 5, 0), t0, t1));
}

TEST(GeometryTest, QuadraticSolver)
{
    struct Case {
        float a, b, c;
        int count;
        float t0, t1;
    };
    // The root with the minus sign before the square root comes first. For -1, 3, -2 that is (-3 -
    // 1) / -2 = 2, then (-3 + 1) / -2 = 1, so callers cannot assume t0 <= t1. The nearly linear
    // case solves 2t - 4 = 0, counts one root and stores it in both outputs.
    const Case cases[] = {
        {1, -3, 2, 2, 1, 2},         // (t - 1)(t - 2)
        {-1, 3, -2, 2, 2, 1},        // negative a: the order follows the formula
        {1, 0, 1, 0, 99, 99},        // no real root: outputs untouched
        {0.000001f, 2, -4, 1, 2, 2}, // nearly linear
        {0, 0, 5, 0, 99, 99},
    };
    for (const Case& c : cases) {
        float t0 = 99, t1 = 99;
        EXPECT_EQ(SolveQuadratic(c.a, c.b, c.c, t0, t1), c.count) << c.a << " " << c.b << " " << c.c;
        EXPECT_FLOAT_EQ(t0, c.t0);
        EXPECT_FLOAT_EQ(t1, c.t1);
    }
}

TEST(GeometryTest, LineAndSegmentIntersections)
{
    const Sphere s{{5, 0, 0}, 1};
    struct Case {
        Vec3 p0, p1;
        bool line, segment;
        float t0, t1; // segment results
    };
    // Parameters are fractions of the way from p0 to p1. The sphere spans x = 4 to 6, so a segment
    // from 0 to 10 gives 0.4 and 0.6. An end that falls outside the segment becomes -kFloatMax
    // before the start or kFloatMax past the end: from 5 to 10 the entry is dropped and the exit
    // is (6 - 5) / 5 = 0.2.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, true, true, 0.4f, 0.6f},               // crosses
        {{5, 0, 0}, {10, 0, 0}, true, true, -kFloatMax, 0.2f},         // starts inside
        {{0, 0, 0}, {5, 0, 0}, true, true, 0.8f, kFloatMax},           // ends inside
        {{0, 0, 0}, {2, 0, 0}, true, false, kFloatMax, kFloatMax},     // sphere ahead
        {{10, 0, 0}, {20, 0, 0}, true, false, -kFloatMax, -kFloatMax}, // sphere behind
        {{0, 3, 0}, {10, 3, 0}, false, false, kFloatMax, kFloatMax},   // line misses
        {{0, 1, 0}, {10, 1, 0}, true, true, 0.5f, 0.5f},               // tangent inside the segment
        {{3, 3, 3}, {3, 3, 3}, false, false, kFloatMax, kFloatMax},    // no direction
    };
    for (const Case& c : cases) {
        float t0, t1;
        EXPECT_EQ(LineSphereIntersect(t0, t1, s, c.p0, c.p1), c.line) << c.p0.x << "->" << c.p1.x;
        // This call must follow the line test, because both write t0 and t1 and the table holds
        // the segment's values.
        EXPECT_EQ(SegmentSphereIntersect(&t0, &t1, s, c.p0, c.p1), c.segment) << c.p0.x << "->" << c.p1.x;
        EXPECT_NEAR(t0, c.t0, 1e-6f);
        EXPECT_NEAR(t1, c.t1, 1e-6f);
        EXPECT_EQ(SegmentSphereIntersect(nullptr, nullptr, s, c.p0, c.p1), c.segment);
    }
    // A tangent point beyond the segment does not count.
    float t0, t1;
    EXPECT_FALSE(SegmentSphereIntersect(&t0, &t1, s, Vec3(0, 1, 0), Vec3(2, 1, 0)));
    // The tangent parameter 5 / 2 is still reported although the segment is not hit, unlike the
    // kFloatMax given for a sphere ahead that the line crosses.
    EXPECT_FLOAT_EQ(t0, 2.5f);
}

TEST(GeometryTest, RayTests)
{
    const Sphere s{{0, 5, 0}, 1};
    const Vec3 up(0, 1, 0);
    struct Case {
        Vec3 o;
        bool touches, crosses, hits;
        float t;
    };
    // The direction has unit length, so t is a distance: from y = 10 the entry at y = 4 gives -6.
    // A hit behind the origin still returns true, so callers who want only forward hits must check
    // the sign of t. The tangent row is where touching and crossing differ.
    const Case cases[] = {
        {{0, 0, 0}, true, true, true, 4},    // in front
        {{0, 5, 0}, true, true, true, -1},   // inside: the hit lies behind
        {{0, 10, 0}, true, true, true, -6},  // behind
        {{1, 0, 0}, true, false, true, 5},   // tangent
        {{2, 0, 0}, false, false, false, 0}, // miss
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineTouchesSphere(c.o, up, s), c.touches) << c.o.x << "," << c.o.y;
        EXPECT_EQ(LineCrossesSphere(s, c.o, up), c.crosses) << c.o.x << "," << c.o.y;
        float t = 0;
        EXPECT_EQ(RayFirstHitSphere(c.o, up, s, t), c.hits);
        EXPECT_FLOAT_EQ(t, c.t);
    }

    Vec3 point(9, 9, 9), normal(9, 9, 9);
    // The normal points from the sphere towards the query point.
    ClosestPointOnSphere(Vec3(0, 0, 0), s, &point, &normal);
    EXPECT_TRUE(Vec3Equal(point, Vec3(0, 4, 0)));
    EXPECT_TRUE(Vec3Equal(normal, Vec3(0, -1, 0)));
    ClosestPointOnSphere(Vec3(0, 5, 0), s, &point, &normal); // at the centre
    // At the centre no direction exists, so the centre itself comes back with a zero normal, which
    // must not be taken for a unit vector.
    EXPECT_TRUE(Vec3Equal(point, Vec3(0, 5, 0)));
    EXPECT_TRUE(Vec3Equal(normal, Vec3(0, 0, 0))); // -0 compares equal to 0
    normal = Vec3(9, 9, 9);
    ClosestPointOnSphere(Vec3(0, 0, 0), s, nullptr, &normal); // no point: nothing
    EXPECT_TRUE(Vec3Equal(normal, Vec3(9, 9, 9)));
}

TEST(GeometryTest, EnclosingSpheres)
{
    const Sphere pair[2] = {{{0, 0, 0}, 1}, {{10, 0, 0}, 3}};
    Sphere out{{7, 7, 7}, 7};
    BoundingSphereOfSpheres(out, pair, 2);
    // The expected centre matches weights of radius squared: (1 * 0 + 9 * 10) / 10 = 9. The radius
    // must then reach the far side of the small sphere, 9 + 1 = 10. The result encloses both but
    // is not the tightest fit, which would have radius 7.
    EXPECT_TRUE(Vec3Equal(out.center, Vec3(9, 0, 0)));
    EXPECT_EQ(out.radius, 10.0f);

    BoundingSphereOfSpheres(out, pair + 1, 1);
    EXPECT_TRUE(Vec3Equal(out.center, Vec3(10, 0, 0)));
    EXPECT_EQ(out.radius, 3.0f);
    BoundingSphereOfSpheres(out, nullptr, 2);
    EXPECT_TRUE(Vec3Equal(out.center, Vec3(0, 0, 0)));
    EXPECT_EQ(out.radius, 0.0f);
    // The radius is set again so that the reset by a zero count is visible.
    out.radius = 5;
    BoundingSphereOfSpheres(out, pair, 0);
    EXPECT_EQ(out.radius, 0.0f);
    // Zero radii: the unweighted (zero) sum is kept as the centre.
    const Sphere points[2] = {{{2, 0, 0}, 0}, {{4, 0, 0}, 0}};
    BoundingSphereOfSpheres(out, points, 2);
    EXPECT_TRUE(Vec3Equal(out.center, Vec3(0, 0, 0)));
    EXPECT_EQ(out.radius, 4.0f);

    const Vec3 cloud[4] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}};
    BoundingSphereFromPoints(out, cloud, 4);
    EXPECT_TRUE(Vec3Equal(out.center, Vec3(1, 1, 1)));
    // The centre is the mean of the points, and the radius reaches the farthest one: (4, 0, 0) is
    // (3, -1, -1) away, so the square root of 9 + 1 + 1.
    EXPECT_FLOAT_EQ(out.radius, std::sqrt(11.0f));
    BoundingSphereFromPoints(out, cloud + 1, 1);
    EXPECT_TRUE(Vec3Equal(out.center, Vec3(4, 0, 0)));
    EXPECT_EQ(out.radius, 0.0f);
    // A negative count is treated as empty and gives a zero centre.
    BoundingSphereFromPoints(out, cloud, -1);
    EXPECT_TRUE(Vec3Equal(out.center, Vec3(0, 0, 0)));

    EXPECT_FLOAT_EQ(SphereVolume(1), 4.1887903f);
    EXPECT_FLOAT_EQ(SphereVolume(2), 8 * 4.1887903f);
    Vec3 inertia;
    SphereInertia(inertia, 2, 5);
    // For a solid sphere this is 2/5 * mass * radius squared, so the arguments are radius 2, then
    // mass 5: 0.4 * 5 * 4 = 8 on each axis.
    EXPECT_TRUE(Vec3Equal(inertia, Vec3(8, 8, 8)));
}
