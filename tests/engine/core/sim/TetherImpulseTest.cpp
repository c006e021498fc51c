// The beams' tether: which pairs it leaves alone and how it cancels the
// separating motion of two bodies along the line between the tether's ends.
#include "engine/core/sim/TetherImpulse.h"
#include "engine/core/sim/RigidBody.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
    Pair(Vec3 momentumA, Vec3 momentumB)
    {
        a.SetAmalgamID(1);
        b.SetAmalgamID(2);
        a.m_ActiveConfig.m_Momentum = momentumA;
        b.m_ActiveConfig.m_Momentum = momentumB;
    }
    // A at the origin, B on the x axis at the distance.
    void Pull(float distance, float length)
    {
        ApplyTetherImpulse(a, b, Vec3(), Vec3(distance, 0, 0), length);
    }
    RigidBody a;
    RigidBody b;
};

void ExpectVec(const Vec3& v, float x, float y, float z, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
}

TEST(TetherImpulse, LeavesSlackSameAmalgamAndUnflaggedPairsAlone)
{
    struct Case {
        const char* name;
        float distance;
        float length;
        uint32_t flagsB;
        uint32_t amalgamB;
    };
    const Case cases[] = {
        {"closer than the length", 9.0f, 10.0f, 1, 2}, {"same amalgam", 10.0f, 10.0f, 1, 1},
        {"B without bit 0", 10.0f, 10.0f, 0x6, 2},     {"zero length", 10.0f, 0.0f, 1, 2},
        {"negative length", 10.0f, -1.0f, 1, 2},
    };
    for (const Case& c : cases) {
        Pair pair(Vec3(-3, 0, 0), Vec3(0, 1, 0));
        pair.b.m_Flags = c.flagsB;
        pair.b.SetAmalgamID(c.amalgamB);
        pair.Pull(c.distance, c.length);
        ExpectVec(pair.a.m_ActiveConfig.m_Momentum, -3, 0, 0, c.name);
        ExpectVec(pair.b.m_ActiveConfig.m_Momentum, 0, 1, 0, c.name);
    }
}

TEST(TetherImpulse, CancelsTheSeparatingMotion)
{
    struct Case {
        const char* name;
        Vec3 pA, pB;
        float distance, length;
        Vec3 wantA, wantB;
    };
    const Case cases[] = {
        // A leaves a resting B: both get 3 toward each other.
        {"A away, B at rest", Vec3(-3, 0, 0), Vec3(), 10, 10, Vec3(0, 0, 0), Vec3(-3, 0, 0)},
        // Stretched to twice the length: the pull doubles.
        {"stretched", Vec3(-3, 0, 0), Vec3(), 20, 10, Vec3(3, 0, 0), Vec3(-6, 0, 0)},
        // Both away at 2: the difference of the approach momenta is 0.
        {"both away alike", Vec3(-2, 0, 0), Vec3(2, 0, 0), 10, 10, Vec3(-2, 0, 0), Vec3(2, 0, 0)},
        // Both away, at 5 and 2: the difference, 3.
        {"both away unlike", Vec3(-5, 0, 0), Vec3(2, 0, 0), 10, 10, Vec3(-2, 0, 0), Vec3(-1, 0, 0)},
        // Both close in: nothing.
        {"both closing", Vec3(1, 0, 0), Vec3(-1, 0, 0), 10, 10, Vec3(1, 0, 0), Vec3(-1, 0, 0)},
        // A closes faster than B leaves: they close in, nothing.
        {"A chases B", Vec3(4, 0, 0), Vec3(1, 0, 0), 10, 10, Vec3(4, 0, 0), Vec3(1, 0, 0)},
        // Both at rest, or moving across the line: nothing to cancel.
        {"at rest", Vec3(), Vec3(), 10, 10, Vec3(), Vec3()},
        {"across", Vec3(0, 2, 0), Vec3(0, 0, 1), 10, 10, Vec3(0, 2, 0), Vec3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        Pair pair(c.pA, c.pB);
        pair.Pull(c.distance, c.length);
        ExpectVec(pair.a.m_ActiveConfig.m_Momentum, c.wantA.x, c.wantA.y, c.wantA.z, c.name);
        ExpectVec(pair.b.m_ActiveConfig.m_Momentum, c.wantB.x, c.wantB.y, c.wantB.z, c.name);
    }
}

TEST(TetherImpulse, ATinyMomentumCountsAsRest)
{
    // Below FLT_EPSILON the momentum normalises to zero: B counts as at rest.
    Pair pair(Vec3(-3, 0, 0), Vec3(1e-8f, 0, 0));
    pair.Pull(10, 10);
    ExpectVec(pair.a.m_ActiveConfig.m_Momentum, 0, 0, 0, "A");
    ExpectVec(pair.b.m_ActiveConfig.m_Momentum, -3 + 1e-8f, 0, 0, "B");
}

} // namespace
