// The battle's environment entity: its keys and terrain switches, the sky it
// chooses when spawned, the spin of the scene lights, and the ship AI timings
// the battle reads from its data file.
#include "game/combat/session/CombatEnv.h"

#include "engine/core/FileSystem.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/TargetingOptions.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Loads small environment blocks, written out as files, into a bare battle simulation with a known
// starting seed, then compares the spawned entity, the scene lights and the seed with expected
// values. The environment tests go through Load, which returns the current environment or null, so
// they check the pointer first. The targeting test spawns nothing and needs the fixture only for
// its file system roots.
class CombatEnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file system is global: it restarts here with the working folder as an extra root,
        // and TearDown restarts it with the data folder alone, so later suites do not inherit that
        // root.
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
    }
    void TearDown() override
    {
        // The world outlives TearDown as a member, so its entities go now, while the roots they
        // were loaded under are still in place.
        m_World.DestroyAllEntities();
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }
    CombatEnv* Load(const std::string& block)
    {
        qvtest::WriteFile("env.combat", "CombatEnv\n{\n" + block + "}\n");
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // recorded and the test runs on.
        EXPECT_TRUE(m_World.LoadEnvironment("env.combat"));
        return CombatEnv::GetCurrent();
    }

    qvtest::ScopedTempDir m_Dir;
    CombatSim m_World{77};
};

TEST_F(CombatEnvTest, KeysSetTheSkySourceStarAndTerrain)
{
    CombatEnv* env =
        Load("  local_star true\n  asteroidbelt 1\n  moon 1\n  asteroidbelt false\n  unknown 5\n");
    ASSERT_NE(env, nullptr);
    EXPECT_TRUE(env->m_bLocalStar);
    // The belt is switched on by 1 and off again by false, leaving the moon alone; equality also
    // shows that the unknown key set no flag.
    EXPECT_EQ(env->GetTerrainFlags(), CombatEnv::TERRAIN_MOON);
    // Spawned without a battle: a deep-space sky, chosen with one seed step.
    EXPECT_EQ(env->GetSkyName().rfind("DeepSpace", 0), 0u) << env->GetSkyName();
    EXPECT_NE(m_World.GetSeed(), 77u);
}

TEST_F(CombatEnvTest, AMissingSkyFileKeepsTheDefaults)
{
    CombatEnv* env = Load("  skybox_source Models/Skysphere/none.txt\n");
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetSkyName(), "");
    EXPECT_EQ(env->m_SpaceDustNumParticles, 300);
    EXPECT_EQ(env->m_SpaceDustTexture, "Models/Skysphere/spacedust.tga");
    EXPECT_EQ(m_World.GetSeed(), 77u) << "no candidate, no step";
}

TEST_F(CombatEnvTest, LightsTurnAboutTheirSpinAxis)
{
    CombatEnv* env = Load("  skybox_source Models/Skysphere/none.txt\n");
    ASSERT_NE(env, nullptr);
    LightSet lights = m_World.GetLightSet();
    lights.m_Light1Yaw = 0.5f;
    lights.m_Light1Pitch = 0.2f;
    lights.m_Light2Yaw = 1.0f;
    lights.m_Light2Pitch = -0.3f;
    m_World.SetLightSet(lights);
    // This step supplies the frame time: 0.4 radians a second over 0.25 seconds gives the 0.1
    // expected below. The spin is set only afterwards, so the single SpinLights call accounts for
    // the whole turn.
    m_World.Update(0.25f, true);

    env->m_LightSpin[0].m_Axis = Vec3{0.0f, 0.0f, 1.0f};
    env->m_LightSpin[0].m_Rate = 0.4f;
    const Vec3 before = LightDirectionFromAngles(0.5f, 0.2f);
    env->SpinLights();
    const LightSet& after = m_World.GetLightSet();
    const Vec3 turned = LightDirectionFromAngles(after.m_Light1Yaw, after.m_Light1Pitch);
    // A turn of 0.1 radians about the vertical keeps the height and the length.
    EXPECT_NEAR(turned.z, before.z, 1e-5f);
    // Both directions have unit length and equal height, so their horizontal parts share the
    // squared length 1 - z * z; dividing by it leaves the cosine of the turn.
    const float dot = (turned.x * before.x + turned.y * before.y) / (1.0f - before.z * before.z);
    EXPECT_NEAR(dot, std::cos(0.1f), 1e-4f);
    EXPECT_NEAR(std::sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(after.m_Light2Yaw, 1.0f) << "a spin of speed 0 leaves its light";
    EXPECT_FLOAT_EQ(after.m_Light2Pitch, -0.3f);

    // Angles and direction convert both ways.
    for (float yaw : {-2.5f, 0.0f, 0.7f, 3.0f}) {
        for (float pitch : {-1.0f, 0.0f, 0.4f}) {
            const Vec3 d = LightDirectionFromAngles(yaw, pitch);
            float y = 0.0f, p = 0.0f;
            LightAnglesFromDirection(d, y, p);
            // Directions are compared instead of angles, because yaws a full turn apart describe
            // the same direction.
            const Vec3 back = LightDirectionFromAngles(y, p);
            EXPECT_NEAR(back.x, d.x, 1e-5f) << yaw << " " << pitch;
            EXPECT_NEAR(back.y, d.y, 1e-5f) << yaw << " " << pitch;
            EXPECT_NEAR(back.z, d.z, 1e-5f) << yaw << " " << pitch;
        }
    }
}

TEST_F(CombatEnvTest, TargetingOptionsReadTheirBlockAndKeepDefaultsWithoutAFile)
{
    // The other block holds its own update_period of 9, so reading 0.5 proves the value came from
    // the right block.
    qvtest::WriteFile("shipai.txt",
                      "other { update_period 9 }\nshipai_targeting\n{\n  update_period 0.5\n"
                      "  cruiser { follow_period 4  timeout 30 }\n  Frigate { timeout 1 }\n}\n");
    TargetingOptions options;
    EXPECT_TRUE(options.Load("shipai.txt"));
    EXPECT_FLOAT_EQ(options.m_UpdatePeriod, 0.5f);
    EXPECT_FLOAT_EQ(options.m_Classes[1].m_FollowPeriod, 4.0f);
    EXPECT_FLOAT_EQ(options.m_Classes[1].m_Timeout, 30.0f);
    // The Frigate timeout of 1 must not land in this entry, which keeps its default of 60.
    EXPECT_FLOAT_EQ(options.m_Classes[0].m_Timeout, 60.0f);
    EXPECT_EQ(options.m_Classes[2].m_AttackerLimit, 3);

    battletest::LogCapture log;
    // A fresh object, so the period of 1 checked below is the default and not left from the
    // earlier load.
    TargetingOptions missing;
    EXPECT_FALSE(missing.Load("Data/Combat/none.txt"));
    EXPECT_NE(
        log.Text().find("Failed to open \"Data/Combat/none.txt\" for reading, defaults will be used.\n"),
        std::string::npos);
    EXPECT_FLOAT_EQ(missing.m_UpdatePeriod, 1.0f);
}

} // namespace
