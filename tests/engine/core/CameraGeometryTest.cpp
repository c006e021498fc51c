#include "engine/core/CameraGeometry.h"

#include "engine/core/MathOps.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

void ExpectVec(const Vec3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace

TEST(CameraGeometryTest, PlaneFromPointsFacesTheWindingAndHoldsThePoints)
{
    Plane plane;
    // Counter-clockwise seen from +z gives a normal towards -z: (p2 - p0) x (p1 - p0).
    PlaneFromPoints(plane, Vec3(0, 0, 3), Vec3(1, 0, 3), Vec3(0, 1, 3));
    ExpectVec(plane.normal, 0, 0, -1);
    EXPECT_FLOAT_EQ(plane.d, -3.0f);
    PlaneFromPoints(plane, Vec3(0, 0, 3), Vec3(0, 1, 3), Vec3(1, 0, 3));
    ExpectVec(plane.normal, 0, 0, 1);
    EXPECT_FLOAT_EQ(plane.d, 3.0f);
    // Points on one line fix no plane: a zero normal, never NaN.
    PlaneFromPoints(plane, Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(2, 2, 2));
    ExpectVec(plane.normal, 0, 0, 0);
    EXPECT_EQ(plane.d, 0.0f);
}

TEST(CameraGeometryTest, RayPlaneHitOnTheUnboundedLine)
{
    const float z0[4] = {0, 0, 1, 0};
    Vec3 hit(9, 9, 9);
    ASSERT_TRUE(RayPlaneHit(hit, Vec3(0, 0, 5), Vec3(0, 0, 4), z0));
    ExpectVec(hit, 0, 0, 0);
    // Parallel: false and the output untouched.
    hit = Vec3(9, 9, 9);
    EXPECT_FALSE(RayPlaneHit(hit, Vec3(0, 0, 5), Vec3(1, 0, 5), z0));
    ExpectVec(hit, 9, 9, 9);
    // Behind p0 counts; d is added: z + (-2) = 0 is the plane z = 2.
    const float z2[4] = {0, 0, 1, -2};
    ASSERT_TRUE(RayPlaneHit(hit, Vec3(1, 0, 0), Vec3(1, 0, -1), z2));
    ExpectVec(hit, 1, 0, 2);
}

TEST(CameraGeometryTest, SpherePlaneCircle)
{
    const Sphere unit{Vec3(0, 0, 0), 1.0f};
    Circle circle;
    ASSERT_TRUE(SpherePlaneCircle(circle, unit, Plane{Vec3(0, 0, 1), 1.0f}));
    EXPECT_FLOAT_EQ(circle.radius, 0.0f);
    ExpectVec(circle.center, 0, 0, 1);
    EXPECT_FALSE(SpherePlaneCircle(circle, unit, Plane{Vec3(0, 0, 1), 1.1f}));

    // A plane below the centre: the normal turns towards it.
    const Sphere sphere{Vec3(0, 0, 5), 2.0f};
    ASSERT_TRUE(SpherePlaneCircle(circle, sphere, Plane{Vec3(0, 0, 1), 4.0f}));
    ExpectVec(circle.center, 0, 0, 4);
    ExpectVec(circle.normal, 0, 0, -1);
    EXPECT_NEAR(circle.radius, std::sqrt(3.0f), 1e-6f);
    // Within the tolerance a grazing plane still meets the sphere.
    EXPECT_TRUE(SpherePlaneCircle(circle, sphere, Plane{Vec3(0, 0, 1), 7.000005f}));
}

TEST(CameraGeometryTest, BoxesWithinAndTranslate)
{
    const AxisBox a{Vec3(0, 0, 0), Vec3(1, 1, 1)};
    AxisBox b;
    BoxTranslate(b, a, Vec3(1.5f, 0, 0));
    ExpectVec(b.min, 1.5f, 0, 0);
    ExpectVec(b.max, 2.5f, 1, 1);
    EXPECT_FALSE(BoxesWithin(a, b, 0.25f));
    EXPECT_TRUE(BoxesWithin(a, b, 0.5f)) << "a gap equal to the margin is within";
    EXPECT_TRUE(BoxesWithin(b, a, 0.5f));
    BoxTranslate(b, a, Vec3(0, 0, -3));
    EXPECT_FALSE(BoxesWithin(a, b, 1.0f));
    EXPECT_TRUE(BoxesWithin(a, a, 0.0f));
}

TEST(CameraGeometryTest, HermiteWeightsAndEvaluation)
{
    HermiteWeights w;
    HermiteBasis(w, 0.0f);
    EXPECT_EQ(w.h00, 1.0f);
    EXPECT_EQ(w.h01, 0.0f);
    EXPECT_EQ(w.h10, 0.0f);
    EXPECT_EQ(w.h11, 0.0f);
    HermiteBasis(w, 1.0f);
    EXPECT_EQ(w.h00, 0.0f);
    EXPECT_EQ(w.h01, 1.0f);
    EXPECT_EQ(w.h10, 0.0f);
    EXPECT_EQ(w.h11, 0.0f);

    // The derivative at the ends gives the tangents back.
    HermiteWeights d;
    float value = 0.0f;
    HermiteBasisDerivative(d, 0.0f);
    HermiteEvaluate(d, 2.0f, 5.0f, 8.0f, -1.0f, &value);
    EXPECT_FLOAT_EQ(value, 5.0f);
    HermiteBasisDerivative(d, 1.0f);
    HermiteEvaluate(d, 2.0f, 5.0f, 8.0f, -1.0f, &value);
    EXPECT_FLOAT_EQ(value, -1.0f);
    // Half-way with zero tangents is the midpoint.
    HermiteBasis(w, 0.5f);
    HermiteEvaluate(w, 2.0f, 0.0f, 8.0f, 0.0f, &value);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST(CameraGeometryTest, AnglesAndDirections)
{
    Vec3 forward, right, up;
    AnglesToAxes(&forward, &right, &up, 0.0f, 0.0f, 0.0f);
    ExpectVec(forward, 0, 1, 0);
    ExpectVec(right, 1, 0, 0);
    ExpectVec(up, 0, 0, 1);
    // The axes are the rows of Mat3FromEuler; null outputs are skipped.
    Mat3 m;
    Mat3FromEuler(m, 0.7f, -0.3f, 1.1f);
    AnglesToAxes(&forward, nullptr, nullptr, 0.7f, -0.3f, 1.1f);
    ExpectVec(forward, m(1, 0), m(1, 1), m(1, 2), 0.0f);
    AnglesToAxes(nullptr, nullptr, &up, 0.7f, -0.3f, 1.1f);
    ExpectVec(up, m(2, 0), m(2, 1), m(2, 2), 0.0f);

    float yaw = 9.0f, pitch = 9.0f;
    DirectionToAngles(&yaw, &pitch, Vec3(0, 1, 0));
    EXPECT_EQ(yaw, 0.0f);
    EXPECT_EQ(pitch, 0.0f);
    // A z beyond 1 is clamped rather than giving NaN.
    DirectionToAngles(nullptr, &pitch, Vec3(0, 0, 1.5f));
    EXPECT_FLOAT_EQ(pitch, -kPi / 2.0f);
    DirectionToAngles(&yaw, nullptr, Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(yaw, kPi / 2.0f);
    // The forward axis of a yaw and pitch turns back into them.
    AnglesToAxes(&forward, nullptr, nullptr, 0.6f, 0.0f, 0.0f);
    DirectionToAngles(&yaw, &pitch, forward);
    EXPECT_NEAR(std::fabs(yaw), 0.6f, 1e-5f);
}

TEST(CameraGeometryTest, RandomUnitQuaternionDrawsFourAndNormalises)
{
    uint32_t seed = 12345, mirror = 12345;
    Quat q;
    RandomUnitQuaternion(q, seed);
    float raw[4];
    for (float& v : raw)
        v = 2.0f * RandomFloat(mirror) - 1.0f;
    EXPECT_EQ(seed, mirror) << "exactly four draws";
    const double length = std::sqrt(double(raw[0]) * raw[0] + double(raw[1]) * raw[1] +
                                    double(raw[2]) * raw[2] + double(raw[3]) * raw[3]);
    EXPECT_NEAR(q.x, raw[0] / length, 1e-6);
    EXPECT_NEAR(q.w, raw[3] / length, 1e-6);
    EXPECT_NEAR(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w, 1.0, 1e-6);
}
