// A section's sounds and thrusters as they run in battle: the ambient sound's
// first play after the start delay and a random part of its interval (drawn
// from the clock, never the battle), then once per interval; the engine loop
// that switches between thrust and idle (silent idle without an idle sound);
// and thrusters that show their thrust or idle effect on their node, or
// nothing when the model lacks it.
#include "game/combat/entities/SectionSound.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/Model.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/defs/SectionDictionary.h"

#include "TestSupport.h"
#include "engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace sectionsoundtest {

// Sets SOUND_START_DELAY while the object lives.
class ScopedStartDelay {
public:
    explicit ScopedStartDelay(float delay)
    {
        const GlobalConstTable& entries = GlobalConsts::GetEntries();
        auto found = entries.find("SOUND_START_DELAY");
        if (found != entries.end())
            m_pDelay = static_cast<float*>(found->second->m_pVariable);
        if (m_pDelay) {
            m_Saved = *m_pDelay;
            *m_pDelay = delay;
        }
    }
    ~ScopedStartDelay()
    {
        if (m_pDelay)
            *m_pDelay = m_Saved;
    }
    bool IsSet() const { return m_pDelay != nullptr; }

private:
    float* m_pDelay = nullptr;
    float m_Saved = 0.0f;
};

class SectionSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Sound.IsStarted());
        SetListenerMatrix(Mat4());
        for (const char* name : {"ambient.wav", "thrust.wav", "idle.wav"})
            qvtest::WriteFile(
                name, qvtest::MakeWavFile(qvtest::SineSamples16(300, 22050, 22050, 0.5), 1, 22050, 16));
        // The sounds stand a little ahead of the listener.
        m_Placed(3, 2) = 5.0f;
    }

    qvtest::LoopbackSound m_Sound;
    Mat4 m_Placed;
    Frame m_Node;
};

TEST_F(SectionSoundTest, TheFirstPlayComesAfterTheDelayAndARandomPartOfTheIntervalThenEveryInterval)
{
    ScopedStartDelay delay(2.0f);
    ASSERT_TRUE(delay.IsSet());
    ASSERT_FLOAT_EQ(SOUND_START_DELAY, 2.0f);
    // Many sections: each first play lies 2 to 32 s after its first update,
    // and they are spread (a clock-seeded draw), so sections do not chime together.
    const double now = 100.0;
    std::vector<double> firsts;
    std::vector<std::unique_ptr<SectionSound>> sounds;
    for (int i = 0; i < 20; ++i) {
        sounds.push_back(std::make_unique<SectionSound>("ambient.wav", 30.0f));
        sounds.back()->Update(1.0f, m_Placed, &m_Node, now);
        ASSERT_NE(sounds.back()->GetSound(), nullptr);
        EXPECT_FALSE(sounds.back()->GetSound()->IsPlaying());
        const double first = sounds.back()->GetNextPlayTime() - now;
        EXPECT_GE(first, 2.0);
        EXPECT_LE(first, 32.0);
        firsts.push_back(first);
    }
    EXPECT_GT(*std::max_element(firsts.begin(), firsts.end()) -
                  *std::min_element(firsts.begin(), firsts.end()),
              1.0);

    SectionSound& sound = *sounds[0];
    const double first = sound.GetNextPlayTime();
    sound.Update(1.0f, m_Placed, &m_Node, first - 0.01);
    EXPECT_FALSE(sound.GetSound()->IsPlaying()) << "not before its time";
    sound.Update(1.0f, m_Placed, &m_Node, first + 0.01);
    EXPECT_TRUE(sound.GetSound()->IsPlaying());
    EXPECT_EQ(sound.GetSound()->GetParent(), &m_Node);
    EXPECT_NEAR(sound.GetNextPlayTime(), first + 0.01 + 30.0, 1e-9);
    EXPECT_FALSE(sound.GetSound()->IsLooping());

    // A loop (no repeat) starts once and is never restarted.
    SectionSound loop("ambient.wav", -1.0f);
    loop.Update(1.0f, m_Placed, &m_Node, now);
    ASSERT_NE(loop.GetSound(), nullptr);
    EXPECT_TRUE(loop.GetSound()->IsLooping());
    EXPECT_NEAR(loop.GetNextPlayTime() - now, 2.0, 1e-9);
    loop.Update(1.0f, m_Placed, &m_Node, now + 3.0);
    EXPECT_TRUE(loop.GetSound()->IsPlaying());
    EXPECT_GT(loop.GetNextPlayTime(), now + 1.0e6);

    sound.Stop();
    EXPECT_EQ(sound.GetSound(), nullptr);
}

TEST_F(SectionSoundTest, TheEngineSwitchesLoopsOnlyWhenTheThrustChangesAndIdlesSilentlyWithoutAnIdleSound)
{
    EngineSound engine("thrust.wav", "idle.wav");
    engine.Update(false, 1.0f, m_Placed, &m_Node);
    Sound3D* thrust = engine.GetThrustSound();
    Sound3D* idle = engine.GetIdleSound();
    ASSERT_TRUE(thrust && idle);
    EXPECT_TRUE(thrust->IsLooping());
    EXPECT_TRUE(idle->IsLooping());
    EXPECT_TRUE(idle->IsPlaying());
    EXPECT_FALSE(thrust->IsPlaying());
    // Staying idle keeps the loop where it is.
    m_Sound.Render(0.2);
    UpdateSounds();
    const float played = idle->GetPlayTime();
    ASSERT_GT(played, 0.0f) << "the loop has run a while";
    engine.Update(false, 1.0f, m_Placed, &m_Node);
    EXPECT_TRUE(idle->IsPlaying());
    EXPECT_FLOAT_EQ(idle->GetPlayTime(), played);
    // Thrust: the idle loop starts its fade out and the thrust loop starts,
    // in the same update.
    engine.Update(true, 1.0f, m_Placed, &m_Node);
    EXPECT_TRUE(idle->IsStopping());
    EXPECT_TRUE(thrust->IsActive());
    EXPECT_TRUE(engine.IsThrusting());
    engine.Update(false, 1.0f, m_Placed, &m_Node);
    EXPECT_TRUE(idle->IsActive());
    EXPECT_TRUE(thrust->IsStopping());
    engine.Stop();
    EXPECT_EQ(engine.GetThrustSound(), nullptr);
    EXPECT_EQ(engine.GetIdleSound(), nullptr);

    // Without an idle sound the engine is silent until it thrusts.
    EngineSound quiet("thrust.wav", "");
    quiet.Update(false, 1.0f, m_Placed, &m_Node);
    ASSERT_NE(quiet.GetThrustSound(), nullptr);
    EXPECT_EQ(quiet.GetIdleSound(), nullptr);
    EXPECT_FALSE(quiet.GetThrustSound()->IsPlaying());
    quiet.Update(true, 1.0f, m_Placed, &m_Node);
    EXPECT_TRUE(quiet.GetThrustSound()->IsPlaying());
    quiet.Update(false, 1.0f, m_Placed, &m_Node);
    EXPECT_TRUE(quiet.GetThrustSound()->IsStopping());
}

// ---- Thrusters on a section model ----

class ThrusterEffectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_Model.Load("Species/Human/art/sections/DEFusion.X", true));
        m_pParticles = ParticleSystemManager::Create();
        m_Definition.m_Node = "Thruster01";
        m_Definition.m_Thrust = 2000.0f;
        m_Definition.m_Effect = "effects/thruster_human.effect";
        m_Definition.m_IdleEffect = "effects/thruster_idle.effect";
        m_Thruster.m_pDefinition = &m_Definition;
    }
    void TearDown() override
    {
        m_Thruster.Detach();
        ParticleSystemManager::Destroy(&m_pParticles);
    }

    int Instances(const std::string& name) const { return m_pParticles->GetInstanceCount(name); }

    Model m_Model;
    ParticleSystemManager* m_pParticles = nullptr;
    SectionThruster m_Definition;
    ThrusterInstance m_Thruster;
};

TEST_F(ThrusterEffectTest, TheEffectOfTheStatePlaysOnTheNodeTurnedToFaceAft)
{
    m_Thruster.AttachToModel(&m_Model);
    Frame* node = m_Model.FindFrame("Thruster01", 5);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(m_Thruster.m_pNode, node);

    m_Thruster.Update(true, true, m_pParticles);
    ASSERT_NE(m_Thruster.m_pThrustEffect, nullptr);
    EXPECT_EQ(m_Thruster.m_pIdleEffect, nullptr);
    ParticleSystem* thrust = m_Thruster.m_pThrustEffect->GetSystem();
    EXPECT_EQ(thrust->GetParent(), node);
    // Half a turn about the vertical: x and y axes reversed, z kept.
    const Mat4& m = thrust->GetToParentMatrix();
    EXPECT_FLOAT_EQ(m(0, 0), -1.0f);
    EXPECT_FLOAT_EQ(m(1, 1), -1.0f);
    EXPECT_FLOAT_EQ(m(2, 2), 1.0f);
    // Thrusting on keeps the same effect.
    m_Thruster.Update(true, true, m_pParticles);
    EXPECT_EQ(m_Thruster.m_pThrustEffect->GetSystem(), thrust);
    EXPECT_EQ(Instances(m_Definition.m_Effect), 1);
    // The thruster effect loops while it is held.
    for (int i = 0; i < 200; ++i)
        m_pParticles->Update(1.0f / 30.0f);
    EXPECT_TRUE(thrust->IsPlaying());

    // Idle: the thrust effect stops and goes, the idle glow shows.
    m_Thruster.Update(false, true, m_pParticles);
    EXPECT_EQ(m_Thruster.m_pThrustEffect, nullptr);
    ASSERT_NE(m_Thruster.m_pIdleEffect, nullptr);
    EXPECT_EQ(m_Thruster.m_pIdleEffect->GetSystem()->GetParent(), node);
    m_pParticles->Update(1.0f / 30.0f);
    EXPECT_EQ(Instances(m_Definition.m_Effect), 0);
    EXPECT_EQ(Instances(m_Definition.m_IdleEffect), 1);

    // Off: nothing shows.
    m_Thruster.Update(false, false, m_pParticles);
    EXPECT_EQ(m_Thruster.m_pIdleEffect, nullptr);
    m_pParticles->Update(1.0f / 30.0f);
    EXPECT_EQ(m_pParticles->GetTotalInstanceCount(), 0);

    // A thruster without an idle effect shows nothing while idle.
    m_Definition.m_IdleEffect.clear();
    m_Thruster.Update(false, true, m_pParticles);
    EXPECT_EQ(m_Thruster.m_pIdleEffect, nullptr);
    EXPECT_EQ(m_pParticles->GetTotalInstanceCount(), 0);
}

TEST_F(ThrusterEffectTest, AThrusterWhoseNodeIsNotInTheModelShowsNothing)
{
    m_Definition.m_Node = "NoSuchNode";
    m_Thruster.AttachToModel(&m_Model);
    EXPECT_EQ(m_Thruster.m_pNode, nullptr);
    for (bool thrusting : {true, false}) {
        m_Thruster.Update(thrusting, true, m_pParticles);
        EXPECT_EQ(m_Thruster.m_pThrustEffect, nullptr);
        EXPECT_EQ(m_Thruster.m_pIdleEffect, nullptr);
    }
    EXPECT_EQ(m_pParticles->GetTotalInstanceCount(), 0);

    // Moving to a model that has the node: the earlier effects stop first.
    m_Definition.m_Node = "Thruster01";
    m_Thruster.AttachToModel(&m_Model);
    m_Thruster.Update(true, true, m_pParticles);
    ASSERT_NE(m_Thruster.m_pThrustEffect, nullptr);
    Model other;
    ASSERT_TRUE(other.Load("Species/Human/art/sections/DECommand.X", true));
    m_Thruster.AttachToModel(&other);
    EXPECT_EQ(m_Thruster.m_pThrustEffect, nullptr);
    EXPECT_EQ(m_Thruster.m_pNode, nullptr) << "the command section has no thruster node";
    m_pParticles->Update(1.0f / 30.0f);
    EXPECT_EQ(m_pParticles->GetTotalInstanceCount(), 0);
}

} // namespace sectionsoundtest
