/*
 * Checks the rigid body's arithmetic against values that can be worked out by hand. The setters
 * keep each mass together with its inverse, and Integrate uses the inverses to advance the active
 * configuration, which impulses also change. Hulls supply the radius, and the last test rebuilds
 * the sync checksum from the fields' raw bits.
 */
#include "engine/core/sim/RigidBody.h"
#include "engine/core/MathOps.h"

#include "BoxTestUtil.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using qvtest::AlignedBox;

uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST(RigidBodyTest, MassesBelowEpsilonAreClampedWithOneWarning)
{
    RigidBody body;
    EXPECT_EQ(body.m_Flags, 1u);
    EXPECT_EQ(body.m_Mass, 1.0f);
    EXPECT_EQ(body.m_InvMass, 1.0f);
    {
        qvtest::CaptureFd err(2);
        body.SetMass(0.0f);
        EXPECT_EQ(err.Text(), "Warning: RigidBody: mass < MASS_EPSILON\n");
    }
    EXPECT_EQ(body.m_Mass, MASS_EPSILON);
    // The inverse belongs to the clamped mass, so a mass of 0 gives the finite 1 / MASS_EPSILON =
    // 8388608 and no division by zero.
    EXPECT_EQ(body.m_InvMass, 8388608.0f);

    {
        qvtest::CaptureFd err(2);
        body.SetRotMass(Vec3(0, 0, 5));
        EXPECT_EQ(err.Text(), "Warning: RigidBody: rotMass component(s) < MASS_EPSILON\n");
    }
    EXPECT_EQ(body.m_RotMass.x, MASS_EPSILON);
    EXPECT_EQ(body.m_RotMass.y, MASS_EPSILON);
    EXPECT_EQ(body.m_RotMass.z, 5.0f);
    EXPECT_EQ(body.m_InvRotMass.x, 8388608.0f);
    EXPECT_EQ(body.m_InvRotMass.y, 8388608.0f);
    EXPECT_EQ(body.m_InvRotMass.z, 0.2f);

    qvtest::CaptureFd err(2);
    body.SetMass(4.0f);
    body.SetRotMass(Vec3(2, 2, 2));
    EXPECT_EQ(err.Text(), "");
    EXPECT_EQ(body.m_InvMass, 0.25f);
}

TEST(RigidBodyTest, IntegrateMovesThenTakesTheForce)
{
    RigidBody body;
    body.SetMass(2.0f);
    body.m_ActiveConfig.m_Momentum = Vec3(2, 0, 0);
    const float dt = 0.125f;
    for (int i = 1; i <= 3; ++i) {
        // The same configuration is source and target, so Integrate must work in place. Momentum 2
        // over mass 2 is a speed of 1, giving x = 0.125, 0.25 and 0.375.
        RigidBody::Integrate(body.m_ActiveConfig, body.m_ActiveConfig, body.m_InvMass, body.m_InvRotMass,
                             body.m_NetForce, body.m_NetTorque, dt);
        EXPECT_FLOAT_EQ(body.m_ActiveConfig.m_Centroid.x, i * dt);
    }

    // The position uses the momentum from before the step; the momentum takes the force.
    body.m_NetForce = Vec3(0, 4, 0);
    RigidBody::Integrate(body.m_ActiveConfig, body.m_ActiveConfig, body.m_InvMass, body.m_InvRotMass,
                         body.m_NetForce, body.m_NetTorque, dt);
    EXPECT_EQ(body.m_ActiveConfig.m_Centroid.y, 0.0f);
    EXPECT_FLOAT_EQ(body.m_ActiveConfig.m_Momentum.y, 0.5f);

    RigidBody spin;
    spin.m_ActiveConfig.m_RotMomentum = Vec3(0, 0, 1);
    RigidBody::Integrate(spin.m_ActiveConfig, spin.m_ActiveConfig, spin.m_InvMass, spin.m_InvRotMass,
                         spin.m_NetForce, spin.m_NetTorque, 0.5f);
    Quat expected;
    // Half the step times the spin, 0.5 * 0.5 * 1 = 0.25, is added to z of the identity
    // quaternion; normalising gives about z = 0.243 and w = 0.970.
    QuatNormalize(expected, Quat(0, 0, 0.25f, 1));
    const Quat& q = spin.m_ActiveConfig.m_Orientation;
    EXPECT_FLOAT_EQ(q.x, expected.x);
    EXPECT_FLOAT_EQ(q.y, expected.y);
    EXPECT_FLOAT_EQ(q.z, expected.z);
    EXPECT_FLOAT_EQ(q.w, expected.w);
}

TEST(RigidBodyTest, WorldInverseInertiaFollowsTheOrientation)
{
    RigidBody body;
    body.SetRotMass(Vec3(1, 2, 4));
    // A quarter turn about Z swaps the body's X and Y in the world.
    QuatFromAxisAngle(body.m_ActiveConfig.m_Orientation, Vec3(0, 0, 1), 1.5707964f);
    Mat3 w;
    body.GetWorldInvInertia(w);
    // The body's inverses are 1, 0.5 and 0.25; after the turn world x gets 0.5 and world y gets 1,
    // while z keeps 0.25.
    EXPECT_NEAR(w(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(w(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(w(2, 2), 0.25f, 1e-6f);
    EXPECT_NEAR(w(0, 1), 0.0f, 1e-6f);
}

TEST(RigidBodyTest, ImpulsesChangeBothMomenta)
{
    RigidBody body;
    body.ApplyImpulse(2.0f, Vec3(0, 1, 0), Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(body.m_ActiveConfig.m_Momentum.x, 2.0f);
    EXPECT_FLOAT_EQ(body.m_ActiveConfig.m_RotMomentum.z, -2.0f);
    // This call takes the direction first and the point second, the reverse of ApplyImpulse. Point
    // (1, 0, 0) crossed with (0, 0.5, 0) adds 0.5 about z, so -2 becomes -1.5.
    body.AddImpulseAtPoint(Vec3(0, 1, 0), Vec3(1, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(body.m_ActiveConfig.m_Momentum.y, 0.5f);
    EXPECT_FLOAT_EQ(body.m_ActiveConfig.m_RotMomentum.z, -1.5f);
}

TEST(RigidBodyTest, HullsRadiusAndOrder)
{
    RigidBody body;
    body.UpdateRadius();
    EXPECT_EQ(body.m_Radius, 0.0f);

    BoxHull first, second;
    first.m_Box = AlignedBox(Vec3(0, 0, 0), 1, 2, 2);
    second.m_Box = AlignedBox(Vec3(0, 0, 0), 0.5f, 0.5f, 0.5f);
    body.AddHull(&first);
    body.UpdateRadius();
    // The radius reaches the box's far corner: sqrt(1 + 4 + 4) = 3.
    EXPECT_FLOAT_EQ(body.m_Radius, 3.0f);

    body.AddHull(&second);
    body.AddHull(&first); // already in a list: stays where it is
    // New hulls go to the front of the list, unlike an entity's objects, which join at the end.
    EXPECT_EQ(body.FirstHull(), &second);
    EXPECT_EQ(body.NextHull(&second), &first);
    EXPECT_EQ(body.NextHull(&first), nullptr);

    body.RemoveHull(&second);
    EXPECT_EQ(body.FirstHull(), &first);
    EXPECT_FALSE(second.IsLinked());
}

TEST(RigidBodyTest, SyncChecksumSumsEveryField)
{
    RigidBody body;
    body.SetMass(3.0f);
    body.m_ActiveConfig.m_Centroid = Vec3(1, -2, 3);
    body.m_ActiveConfig.m_Momentum = Vec3(0.5f, 0, 0);
    // Unsigned addition wraps and does not depend on order, so the fields can be summed in any
    // sequence. A field added to the checksum has to be added here too.
    uint32_t expected = Bits(3.0f) + Bits(body.m_InvMass);
    for (const Vec3* v : {&body.m_RotMass, &body.m_InvRotMass, &body.m_NetForce, &body.m_NetTorque,
                          &body.m_ActiveConfig.m_Centroid, &body.m_ActiveConfig.m_Momentum})
        expected += Bits(v->x) + Bits(v->y) + Bits(v->z);
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    expected += Bits(q.x) + Bits(q.y) + Bits(q.z) + Bits(q.w);
    const Vec3& r = body.m_ActiveConfig.m_RotMomentum;
    expected += Bits(r.x) + Bits(r.y) + Bits(r.z);
    EXPECT_EQ(body.SyncLogState(), expected);
}

} // namespace
