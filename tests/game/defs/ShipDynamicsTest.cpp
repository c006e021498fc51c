/*
 * Feeds short script blocks to the parser of ShipDynamics and checks which fields they reach and
 * in which units, then checks combining, resetting and the sync checksum. ParseText hands over a
 * block from just after its opening brace, and ExpectDefaults describes the state that both an
 * empty block and a reset must give. Each test builds its own objects, so the tests share no
 * state.
 */
#include "game/defs/ShipDynamics.h"

#include "engine/net/SyncLog.h"

#include "DefsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// The text starts inside the block, so it needs a closing brace but no opening one. The result is
// 0 on success and something else on failure.
int ParseText(ShipDynamics& dynamics, const std::string& text)
{
    ScriptReader reader;
    defstest::OpenText(reader, text);
    return dynamics.Parse(reader);
}

// The error dynamics default to 8 on each axis, not to zero like the forces, torques and speeds.
void ExpectDefaults(const ShipDynamics& d)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(d.m_LinearErrorDynamics[i], 8.0f);
        EXPECT_FLOAT_EQ(d.m_AngularErrorDynamics[i], 8.0f);
    }
    EXPECT_EQ(d.m_Forces.x + d.m_Forces.y + d.m_Forces.z, 0.0f);
    EXPECT_EQ(d.m_Torques.x + d.m_Torques.y + d.m_Torques.z, 0.0f);
    EXPECT_EQ(d.m_MaxSpeed, 0.0f);
    EXPECT_EQ(d.m_MaxAngularSpeed, 0.0f);
}

TEST(ShipDynamics, EmptyBlockKeepsDefaults)
{
    ShipDynamics d;
    EXPECT_EQ(ParseText(d, "}\n"), 0);
    ExpectDefaults(d);
}

// Angles are given in degrees and stored in radians: dyn_yaw 180 becomes pi. The plain torque key
// is the exception, storing 90 unchanged on all three axes. Key case is ignored, a quoted "5 6"
// fills x and y, and an unknown key is no error. The speed inside the nested block and the one
// after the closing brace must not replace 150.
TEST(ShipDynamics, KeysAndTheirUnits)
{
    ShipDynamics d;
    ASSERT_EQ(ParseText(d, "TORQUE 90\n"
                           "force \"5 6\"\n"
                           "force_up 7\n"
                           "dyn_forward 2\ndyn_right 3\ndyn_up 4\n"
                           "dyn_yaw 180\ndyn_pitch 90\ndyn_roll 0\n"
                           "speed 150\nrotspeed 180\n"
                           "unknown_key 1\n"
                           "nested { speed 999 }\n"
                           "}\n"
                           "speed 12345\n"),
              0);
    EXPECT_FLOAT_EQ(d.m_Torques.x, 90.0f);
    EXPECT_FLOAT_EQ(d.m_Torques.y, 90.0f);
    EXPECT_FLOAT_EQ(d.m_Torques.z, 90.0f);
    EXPECT_FLOAT_EQ(d.m_Forces.x, 5.0f);
    EXPECT_FLOAT_EQ(d.m_Forces.y, 6.0f);
    EXPECT_FLOAT_EQ(d.m_Forces.z, 7.0f);
    EXPECT_FLOAT_EQ(d.m_LinearErrorDynamics[0], 2.0f);
    EXPECT_FLOAT_EQ(d.m_LinearErrorDynamics[2], 4.0f);
    EXPECT_FLOAT_EQ(d.m_AngularErrorDynamics[0], kPi);
    EXPECT_FLOAT_EQ(d.m_AngularErrorDynamics[1], kPi / 2);
    EXPECT_FLOAT_EQ(d.m_AngularErrorDynamics[2], 0.0f);
    EXPECT_FLOAT_EQ(d.m_MaxSpeed, 150.0f);
    EXPECT_FLOAT_EQ(d.m_MaxAngularSpeed, kPi);

    // The keys for one axis do convert, and yaw, pitch and roll go to z, x and y: torque_pitch 45
    // gives pi / 4 in x. A value that is no number leaves the force at 0 without failing the
    // parse.
    ShipDynamics single;
    ASSERT_EQ(ParseText(single, "torque_yaw 90\ntorque_pitch 45\ntorque_roll 30\nforce_forward 11\n"
                                "force_right nothing\n}\n"),
              0);
    EXPECT_FLOAT_EQ(single.m_Torques.z, kPi / 2);
    EXPECT_FLOAT_EQ(single.m_Torques.x, kPi / 4);
    EXPECT_FLOAT_EQ(single.m_Torques.y, kPi / 6);
    EXPECT_FLOAT_EQ(single.m_Forces.y, 11.0f);
    EXPECT_FLOAT_EQ(single.m_Forces.x, 0.0f);
}

// Text that ends before the closing brace is an error, whether the open block is the outer one, a
// nested one or has no content.
TEST(ShipDynamics, BlockWithoutClosingBraceFails)
{
    ShipDynamics d;
    EXPECT_NE(ParseText(d, "speed 10\n"), 0);
    ShipDynamics nested;
    EXPECT_NE(ParseText(nested, "inner {\nspeed 10\n"), 0);
    ShipDynamics empty;
    EXPECT_NE(ParseText(empty, ""), 0);
}

TEST(ShipDynamics, UnboundedCombinedWithDefaultsAndReset)
{
    ShipDynamics a;
    a.SetUnbounded();
    EXPECT_FLOAT_EQ(a.m_MaxSpeed, 1000.0f);
    EXPECT_FLOAT_EQ(a.m_MaxAngularSpeed, 4 * kPi);
    ShipDynamics b;
    b.m_MaxSpeed = 10.0f;
    // Speeds are added, 1000 + 10 = 1010, but the error dynamics are not: with the default 8 in b,
    // a sum could not come out as 4.5 unless a held a negative value.
    a.Combine(b);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(a.m_LinearErrorDynamics[i], 4.5f);
        EXPECT_FLOAT_EQ(a.m_AngularErrorDynamics[i], 4.5f);
    }
    EXPECT_FLOAT_EQ(a.m_Forces.y, 1e15f);
    EXPECT_FLOAT_EQ(a.m_Torques.z, 1e15f);
    EXPECT_FLOAT_EQ(a.m_MaxSpeed, 1010.0f);
    a.Reset();
    ExpectDefaults(a);
}

TEST(ShipDynamics, SyncChecksumFollowsEveryField)
{
    ShipDynamics a;
    ShipDynamics b;
    EXPECT_EQ(a.SyncLogState(), b.SyncLogState());
    b.m_MaxAngularSpeed = 1.0f;
    EXPECT_NE(a.SyncLogState(), b.SyncLogState());
    // The reset undoes the speed change, so the next difference comes from the one array element
    // alone.
    b.Reset();
    b.m_AngularErrorDynamics[2] = 9.0f;
    EXPECT_NE(a.SyncLogState(), b.SyncLogState());
}

} // namespace
