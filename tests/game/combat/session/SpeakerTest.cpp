// Ambient speakers: the keys of their environment blocks, the channel's sound
// category, silent speakers, and what OpenAL's loopback device really plays.
#include "game/combat/session/Speaker.h"

#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"

#include "engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kFrames50ms = 2205;

class SpeakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Sound.IsStarted());
        SetListenerMatrix(Mat4());
        qvtest::WriteFile("tone.wav",
                          qvtest::MakeWavFile(qvtest::SineSamples16(1000, 44100, 44100, 0.5), 1, 44100, 16));
    }
    void TearDown() override { m_Sim.DestroyAllEntities(); }

    // Loads the script and returns its speakers in order.
    std::vector<Speaker*> Load(const std::string& script)
    {
        qvtest::WriteFile("battle.env", script);
        EXPECT_TRUE(m_Sim.LoadEnvironment("battle.env"));
        std::vector<Speaker*> speakers;
        for (EntityBase* e : m_Sim.GetSpawned())
            if (auto* s = dynamic_cast<Speaker*>(e))
                speakers.push_back(s);
        return speakers;
    }
    // The 1 kHz tone's amplitude over the last 50 ms of a 0.1 s render, after a sound update.
    double Tone()
    {
        UpdateSounds();
        const std::vector<float> out = m_Sound.Render(0.1);
        const size_t frames = out.size() / 2;
        return qvtest::ToneAmplitude(out, 1000, frames - kFrames50ms, frames);
    }

    qvtest::LoopbackSound m_Sound;
    CombatSim m_Sim{5};
};

TEST_F(SpeakerTest, KeysChannelsAndCategories)
{
    const std::vector<Speaker*> speakers =
        Load("Speaker\n{\n  sound tone.wav\n}\n"
             "Speaker\n{\n  SOUND tone.wav\n  channel 3\n  pos \"5 6 7\"\n  minrange 4\n}\n"
             "Speaker\n{\n  sound tone.wav\n  channel 7\n}\n"
             "Speaker\n{\n  sound tone.wav\n  channel -2\n}\n"
             "Speaker\n{\n  sound tone.wav\n  channel 1\n  inner\n  {\n    channel 2\n  }\n"
             "  maxrange 300\n  pos \"1 2 3\"\n  pos \"4 5 6\"\n  odd key\n}\n");
    ASSERT_EQ(speakers.size(), 5u);

    // Only "sound": category 1, looping, at the origin, the default ranges.
    Sound3D* plain = speakers[0]->GetSound();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCategory(), SOUND_CATEGORY_WEAPON);
    EXPECT_TRUE(plain->IsLooping());
    EXPECT_TRUE(plain->Is3D());
    EXPECT_FLOAT_EQ(plain->GetMinDistance(), 10.0f);
    EXPECT_FLOAT_EQ(plain->GetMaxDistance(), 1000000000.0f);
    EXPECT_FLOAT_EQ(plain->GetToRootMatrix()(3, 0), 0.0f);

    // Channel 3: flat music; the position and ranges are not applied.
    Sound3D* music = speakers[1]->GetSound();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetCategory(), SOUND_CATEGORY_MUSIC);
    EXPECT_FALSE(music->Is3D());
    EXPECT_FLOAT_EQ(music->GetMinDistance(), 1.0f);
    EXPECT_FLOAT_EQ(music->GetToParentMatrix()(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(speakers[1]->GetPosition().y, 6.0f);

    // Channels 7 and -2 are channel 0.
    EXPECT_EQ(speakers[2]->GetSound()->GetCategory(), SOUND_CATEGORY_WEAPON);
    EXPECT_EQ(speakers[3]->GetSound()->GetCategory(), SOUND_CATEGORY_WEAPON);

    // The nested block is skipped whole; keys after it are read; the last
    // of a repeated key holds.
    Speaker* engine = speakers[4];
    EXPECT_EQ(engine->GetChannel(), 1);
    EXPECT_EQ(engine->GetSound()->GetCategory(), SOUND_CATEGORY_ENGINE);
    EXPECT_FLOAT_EQ(engine->GetMaxRange(), 300.0f);
    EXPECT_FLOAT_EQ(engine->GetSound()->GetMaxDistance(), 300.0f);
    EXPECT_FLOAT_EQ(engine->GetSound()->GetToRootMatrix()(3, 0), 4.0f);
    EXPECT_FLOAT_EQ(engine->GetSound()->GetToRootMatrix()(3, 2), 6.0f);
}

TEST_F(SpeakerTest, WithoutASoundTheBlockIsStillReadToItsEnd)
{
    const std::vector<Speaker*> speakers = Load("Speaker\n{\n  pos \"1 1 1\"\n  channel 2\n}\n"
                                                "Speaker\n{\n  sound missing.wav\n  minrange 3\n}\n"
                                                "Speaker\n{\n  sound tone.wav\n}\n");
    ASSERT_EQ(speakers.size(), 3u);
    EXPECT_EQ(speakers[0]->GetSound(), nullptr);
    EXPECT_EQ(speakers[0]->GetChannel(), 2);
    EXPECT_EQ(speakers[1]->GetSound(), nullptr);
    EXPECT_FLOAT_EQ(speakers[1]->GetMinRange(), 3.0f);
    EXPECT_NE(speakers[2]->GetSound(), nullptr) << "the next block is read as its own";

    // A block cut off by the end of the data gives the reader's result.
    qvtest::WriteFile("cut.env", "sound tone.wav\n");
    ScriptReader reader;
    ASSERT_TRUE(reader.Open("cut.env"));
    Speaker speaker;
    EXPECT_NE(speaker.ParseKeys(reader), 0);
    EXPECT_NE(speaker.GetSound(), nullptr);
}

TEST_F(SpeakerTest, ASpeakerPlaysLoopingFadingInAndStopsWhenDestroyed)
{
    // An engine-channel speaker 20 units ahead, its minimum distance 10.
    const std::vector<Speaker*> speakers =
        Load("Speaker\n{\n  sound tone.wav\n  channel 1\n  pos \"0 0 20\"\n  minrange 1\n}\n");
    ASSERT_EQ(speakers.size(), 1u);
    std::vector<double> heard;
    for (int i = 0; i < 25; ++i) // 2.5 s: longer than the one-second file, so it loops
        heard.push_back(Tone());
    // A steady fade-in over about a second, then the full level for as long
    // as it plays (the file is one second long: it loops).
    EXPECT_LT(heard[0], heard[24] * 0.05) << "it starts silent";
    EXPECT_NEAR(heard[4], heard[24] * 0.4, heard[24] * 0.1) << "halfway up after half a second";
    EXPECT_NEAR(heard[11], heard[24], heard[24] * 0.02) << "full after about a second";
    EXPECT_GT(heard[24], 0.1);

    speakers[0]->Destroy();
    m_Sim.Update(0.1f, true);
    EXPECT_TRUE(m_Sim.GetSpawned().empty());
    double last = 1.0;
    for (int i = 0; i < 25; ++i)
        last = Tone();
    EXPECT_LT(last, 0.001) << "destroying the speaker stops its sound";
}

TEST(SpeakerWithoutSound, KeysAreReadWithoutASoundDevice)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    ASSERT_EQ(SoundManager::Get(), nullptr);
    qvtest::WriteFile("tone.wav",
                      qvtest::MakeWavFile(qvtest::SineSamples16(1000, 8000, 800, 0.5), 1, 8000, 16));
    qvtest::WriteFile("battle.env", "Speaker\n{\n  sound tone.wav\n  channel 2\n  pos \"1 2 3\"\n}\n");
    CombatSim sim(1);
    EXPECT_TRUE(sim.LoadEnvironment("battle.env"));
    ASSERT_EQ(sim.GetSpawned().size(), 1u);
    auto* speaker = dynamic_cast<Speaker*>(sim.GetSpawned()[0]);
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->GetSound(), nullptr);
    EXPECT_EQ(speaker->GetChannel(), 2);
    EXPECT_FLOAT_EQ(speaker->GetPosition().z, 3.0f);
    sim.DestroyAllEntities();
    FileSystem::Shutdown();
}

} // namespace
