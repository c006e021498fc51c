/*
 * Checks the ray tests against a unit sphere and a general ellipsoid, and the building of an
 * ellipsoid around a bounding box. The hit distance t is measured in lengths of the ray's
 * direction vector, and a hit may lie behind the origin. The expected values follow from simple
 * geometry.
 */
#include "engine/core/Ellipsoid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Ellipsoid, RayHitsUnitSphereTakesTheNearerRoot)
{
    struct Case {
        Vec3 origin;
        Vec3 direction;
        bool hit;
        float t;
    };
    // The line is tested in both directions and the smaller root is returned. From x = 3 along +x
    // the roots are -4 and -2, so t is -4; from the centre they are -1 and 1, so t is -1.
    const Case cases[] = {
        {{-3, 0, 0}, {1, 0, 0}, true, 2.0f},
        {{-3, 0, 0}, {2, 0, 0}, true, 1.0f},  // t in the ray's own parameter
        {{3, 0, 0}, {1, 0, 0}, true, -4.0f},  // sphere behind the origin
        {{0, 0, 0}, {0, 1, 0}, true, -1.0f},  // origin inside
        {{-3, 2, 0}, {1, 0, 0}, false, 0.0f}, // passes above
        {{-3, 1, 0}, {1, 0, 0}, true, 3.0f},  // grazes
    };
    for (const Case& c : cases) {
        // A marker value: on a miss t must come back untouched.
        float t = 123.0f;
        EXPECT_EQ(RayHitsUnitSphere(c.origin, c.direction, t), c.hit) << c.origin.x << "," << c.origin.y;
        EXPECT_FLOAT_EQ(t, c.hit ? c.t : 123.0f);
    }
}

TEST(Ellipsoid, RotatedAndScaledEllipsoid)
{
    Ellipsoid e;
    e.m_Centre = Vec3(10, 0, 0);
    e.m_Radii = Vec3(4, 1, 1);
    // A quarter turn about z: the long axis lies along world y.
    float s = std::sqrt(0.5f);
    // Both parts are the sine and cosine of 45 degrees, half the turn of 90.
    e.m_Orientation = Quat(0, 0, s, s);
    float t = 0;
    ASSERT_TRUE(RayHitsEllipsoid(Vec3(10, -10, 0), Vec3(0, 1, 0), e, t));
    // The long radius 4 now reaches down to y = -4, which is 6 away from y = -10.
    EXPECT_NEAR(t, 6.0f, 1e-4f);
    ASSERT_TRUE(RayHitsEllipsoid(Vec3(0, 0, 0), Vec3(1, 0, 0), e, t));
    // Across the long axis the radius is 1, so the surface is met at x = 9.
    EXPECT_NEAR(t, 9.0f, 1e-4f);
    // A ray at height 2 passes over the z radius of 1.
    EXPECT_FALSE(RayHitsEllipsoid(Vec3(0, 0, 2), Vec3(1, 0, 0), e, t));

    // An ellipsoid with a zero radius counts as missed.
    e.m_Radii = Vec3(0, 1, 1);
    EXPECT_FALSE(RayHitsEllipsoid(Vec3(10, -10, 0), Vec3(0, 1, 0), e, t));
}

TEST(Ellipsoid, FromBoundsPassesThroughTheCorners)
{
    Ellipsoid e;
    EllipsoidFromBounds(Vec3(-1, -2, -3), Vec3(1, 2, 3), e);
    // Half extents times the root of 3 put the corners on the surface: each axis then adds 1/3 to
    // the sum of squares, which makes 1.
    float root3 = std::sqrt(3.0f);
    EXPECT_FLOAT_EQ(e.m_Radii.x, root3);
    EXPECT_FLOAT_EQ(e.m_Radii.y, 2 * root3);
    EXPECT_FLOAT_EQ(e.m_Radii.z, 3 * root3);
    EXPECT_EQ(e.m_Centre.x, 0.0f);
    EXPECT_EQ(e.m_Orientation.w, 1.0f);

    // The centre is the midpoint of the box, for example (4 + 6) / 2 = 5 along x.
    EllipsoidFromBounds(Vec3(4, 4, 4), Vec3(6, 8, 10), e);
    EXPECT_EQ(e.m_Centre.x, 5.0f);
    EXPECT_EQ(e.m_Centre.y, 6.0f);
    EXPECT_EQ(e.m_Centre.z, 7.0f);
}

TEST(Ellipsoid, FlatBoundsGetTheCornerRadii)
{
    const float root3 = std::sqrt(3.0f);
    const struct {
        Vec3 minimum;
        Vec3 maximum;
    } kCases[] = {
        {Vec3(2, -1, 0), Vec3(2, 1, 4)},  // flat along x
        {Vec3(-1, 0, -3), Vec3(1, 0, 3)}, // flat along y, through the origin
        {Vec3(-1, -2, 5), Vec3(1, 2, 5)}, // flat along z
        {Vec3(0, 0, 0), Vec3(0, 0, 0)},   // a point
    };
    for (const auto& c : kCases) {
        Ellipsoid e;
        EllipsoidFromBounds(c.minimum, c.maximum, e);
        // A flat axis gets radius 0 while the others keep their usual size: the first box gives 0,
        // root3 * 1 and root3 * 2. The comparison is exact, so no padding may be added to a flat
        // side.
        EXPECT_EQ(e.m_Radii.x, root3 * ((c.maximum.x - c.minimum.x) * 0.5f));
        EXPECT_EQ(e.m_Radii.y, root3 * ((c.maximum.y - c.minimum.y) * 0.5f));
        EXPECT_EQ(e.m_Radii.z, root3 * ((c.maximum.z - c.minimum.z) * 0.5f));
    }
}

} // namespace
