/*
 * Feeds the steering functions small hand-worked cases and checks the forces, torques, waypoints
 * and limits they return. Each test builds its own bodies and vectors, so no state passes between
 * tests and their order is free. Linear and angular laws take gains and largest accelerations per
 * axis, and the expected values come from mass or inertia times those limits.
 */
#include "game/combat/entities/Steering.h"

#include "engine/core/sim/RigidBody.h"
#include "game/defs/ShipDynamics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kDt = 1.0f / 30.0f;

// The same gain and acceleration on each axis, so an expected limit doesn't depend on the axis
// tested.
SteeringAxes Law(float gain, float accel)
{
    return {Vec3(gain, gain, gain), Vec3(accel, accel, accel)};
}

// Half angles, with w last. Past half a turn w goes negative: an angle of 4 gives cos(2), about
// -0.42, which the short-way test relies on.
Quat AboutZ(float angle)
{
    return Quat(0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2));
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(SteeringTest, BodyOnItsTargetAtTheTargetVelocityGetsNoForce)
{
    const Vec3 position(10, -4, 2), velocity(3, 1, 0);
    // Both errors are exactly zero, so the result is compared exactly; the turned body must add no
    // rounding residue.
    const Vec3 force = SteerLinear(position, velocity, AboutZ(0.7f), 5.0f, position, velocity, Vec3(),
                                   Law(2, 10), kDt, Vec3(100, 100, 100));
    EXPECT_EQ(force.x, 0.0f);
    EXPECT_EQ(force.y, 0.0f);
    EXPECT_EQ(force.z, 0.0f);
}

TEST(SteeringTest, LargePositionErrorSaturatesAtTheLargestAcceleration)
{
    // Target far ahead along +Y, body at rest: F = -1 on Y, so H = e, force = m e.
    const Vec3 force = SteerLinear(Vec3(), Vec3(), Quat(), 2.0f, Vec3(0, 5000, 0), Vec3(), Vec3(), Law(1, 7),
                                   kDt, Vec3(100, 100, 100));
    // Mass 2 times the largest acceleration 7.
    EXPECT_FLOAT_EQ(force.y, 14.0f);
    EXPECT_EQ(force.x, 0.0f);
}

TEST(SteeringTest, BodyPastItsSpeedLimitIsBroughtBackInOneStep)
{
    // Moving +Y at 120 with a limit of 100, target further ahead: the law
    // would push on; instead the acceleration brings the velocity to 100.
    const Vec3 velocity(0, 120, 0);
    // Getting from 120 to 100 in one step of 1/30 takes a force near -600 at mass 1, far beyond
    // the law's 7: the speed limit overrides the acceleration limit.
    const Vec3 force = SteerLinear(Vec3(), velocity, Quat(), 1.0f, Vec3(0, 5000, 0), Vec3(0, 200, 0), Vec3(),
                                   Law(1, 7), kDt, Vec3(100, 100, 100));
    EXPECT_NEAR(velocity.y + kDt * force.y, 100.0f, 1e-3f);
}

TEST(SteeringTest, RotationBeyondHalfATurnIsTakenTheShortWay)
{
    struct Case {
        float current, target, expected;
    };
    // The result is current minus target, so 0 to 0.5 gives -0.5. For 0 to 4 the plain difference
    // -4 leaves the range, and a full turn is added: about 2.28.
    const Case cases[] = {
        {0.0f, 0.5f, -0.5f}, {0.0f, -0.5f, 0.5f}, {0.0f, 4.0f, 6.2831855f - 4.0f}, {1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        const Vec3 r = RotationVector(AboutZ(c.current), AboutZ(c.target));
        EXPECT_NEAR(r.z, c.expected, 1e-4f) << c.current << " to " << c.target;
        EXPECT_GT(r.z, -3.1416f);
        EXPECT_LE(r.z, 3.1416f);
    }
}

TEST(SteeringTest, RotationsAndLookRotationAgree)
{
    const Vec3 forward(0.6f, 0.8f, 0.0f);
    // Local +Y is the look direction and local +Z is up.
    const Quat q = LookRotation(forward, Vec3(0, 0, 1));
    ExpectNear(RotateToWorld(q, Vec3(0, 1, 0)), forward);
    ExpectNear(RotateToWorld(q, Vec3(0, 0, 1)), Vec3(0, 0, 1));
    ExpectNear(RotateToLocal(q, forward), Vec3(0, 1, 0));
    // A backward look goes through another branch of the conversion.
    const Quat back = LookRotation(Vec3(0, -1, 0), Vec3(0, 0, 1));
    ExpectNear(RotateToWorld(back, Vec3(0, 1, 0)), Vec3(0, -1, 0));
    ExpectNear(RotateToWorld(back, Vec3(1, 0, 0)), Vec3(-1, 0, 0));
}

TEST(SteeringTest, WaypointFromTheSameHorizontalPlaceFacesForward)
{
    CombatWaypoint w;
    w.Flags = 5;
    // The two places differ in height only, which leaves no horizontal direction to normalise; +Y
    // stands in for it.
    MakeWaypoint(w, Vec3(3, 4, 0), Vec3(3, 4, 100), 20.0f);
    ExpectNear(w.Velocity, Vec3(0, 20, 0));
    ExpectNear(RotateToWorld(w.Orientation, Vec3(0, 1, 0)), Vec3(0, 1, 0));
    EXPECT_EQ(w.Flags, 5);
    // Height counts for the position but not the velocity: the offset (-10, 0, 7) gives the
    // direction (-1, 0, 0) times speed 2.
    MakeWaypoint(w, Vec3(0, 0, 0), Vec3(-10, 0, 7), 2.0f);
    ExpectNear(w.Velocity, Vec3(-2, 0, 0));
    ExpectNear(w.Position, Vec3(-10, 0, 7));
}

TEST(SteeringTest, ClampsKeepTheirRules)
{
    // Axes are cut separately with their signs kept, so the direction may change.
    ExpectNear(ClampPerAxis(Vec3(5, -5, 1), Vec3(2, 3, 4)), Vec3(2, -3, 1));
    // Direction kept: the tightest axis sets the scale.
    ExpectNear(ScaleWithinLimits(Vec3(4, 2, 0), Vec3(2, 10, 10)), Vec3(2, 1, 0));
    // A zero limit on an axis the vector doesn't use must not shrink it.
    ExpectNear(ScaleWithinLimits(Vec3(1, 1, 0), Vec3(2, 2, 0)), Vec3(1, 1, 0));
    // Each component becomes its share of the limit, held to -1..1: 3/2 gives 1, 1/4 stays 0.25.
    ExpectNear(RatioClamp(Vec3(3, -3, 1), Vec3(2, 2, 4)), Vec3(1, -1, 0.25f));
    const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    // The second axis alone gives 5 * 0.8 = 4; adding the first axis's 0.6 would make 4.6.
    EXPECT_FLOAT_EQ(MaxAccelerationAlong(axes, Vec3(1, 5, 2), Vec3(0.6f, 0.8f, 0)), 4.0f);
}

TEST(SteeringTest, FarMissileCruisesThenSteersToTheRealTarget)
{
    RigidBody body;
    body.SetMass(1.0f);
    ShipDynamics dynamics;
    dynamics.m_Forces = Vec3(10, 10, 10);
    dynamics.m_MaxSpeed = 50.0f;
    const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};

    // At rest, far away: cruise toward the target from the midpoint.
    Vec3 target(0, 1000, 0), targetVelocity;
    // Target and velocity are both read and overwritten: the target becomes the midpoint, the
    // velocity the top speed toward it.
    CruiseOrBrakeLinear(body, axes, dynamics, kDt, target, targetVelocity);
    ExpectNear(targetVelocity, Vec3(0, 50, 0));
    ExpectNear(target, Vec3(0, 500, 0));

    // Fast and near: braking distance 45 * 45 / 20 > 100 - 2 * 50 * dt keeps the target.
    body.m_ActiveConfig.m_Momentum = Vec3(0, 45, 0);
    // The first call changed both values, so they are set afresh. Braking needs 101.25 and the
    // reduced distance is about 96.7, so neither may change this time.
    target = Vec3(0, 100, 0);
    targetVelocity = Vec3();
    CruiseOrBrakeLinear(body, axes, dynamics, kDt, target, targetVelocity);
    ExpectNear(target, Vec3(0, 100, 0));
    ExpectNear(targetVelocity, Vec3());
}

TEST(SteeringTest, AngularLawTurnsTowardTheTargetAndStopsOnIt)
{
    RigidBody body;
    body.SetMass(1.0f);
    body.SetRotMass(Vec3(2, 2, 2));
    const SteeringAxes law = Law(2, 1);
    // By RotationVector's convention this error is -1 about Z, so a positive torque shows the law
    // working against it.
    Vec3 torque = SteerAngular(body, AboutZ(1.0f), Vec3(), Vec3(), law, kDt, Vec3(3, 3, 3));
    EXPECT_GT(torque.z, 0.0f);
    EXPECT_FLOAT_EQ(torque.z, 2.0f); // saturated: inertia 2 x largest acceleration 1
    // A fresh body already has the identity orientation, so there is nothing to correct.
    torque = SteerAngular(body, Quat(), Vec3(), Vec3(), law, kDt, Vec3(3, 3, 3));
    ExpectNear(torque, Vec3());
}

} // namespace
