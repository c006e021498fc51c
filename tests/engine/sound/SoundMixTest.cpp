// What the sound system really mixes, read back from OpenAL's loopback
// device: category volumes, distance, the per-category limit and music.
#include "engine/core/GlobalConsts.h"
#include "engine/core/SignalEvent.h"
#include "engine/sound/Music.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"
#include "engine/sound/StreamingSound.h"

#include "LoggedCall.h"
#include "engine/core/ZipTestUtil.h"
#include "engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr size_t kFrames50ms = 2205;

class SoundMixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Sound.IsStarted());
        SetListenerMatrix(Mat4());
    }
    // The tone's amplitude over the last 50 ms of a render of the seconds.
    double Tone(double frequency, double seconds = 0.15)
    {
        const std::vector<float> out = m_Sound.Render(seconds);
        const size_t frames = out.size() / 2;
        return qvtest::ToneAmplitude(out, frequency, frames - kFrames50ms, frames);
    }
    // Renders the seconds in steps of 50 ms with a music step after each; the
    // samples of the whole time.
    std::vector<float> PlayMusicFor(double seconds)
    {
        std::vector<float> all;
        for (int i = 0; i < int(std::lround(seconds / 0.05)); ++i) {
            const std::vector<float> out = m_Sound.Render(0.05);
            all.insert(all.end(), out.begin(), out.end());
            UpdateMusicStream();
        }
        return all;
    }

    qvtest::LoopbackSound m_Sound;
};

TEST_F(SoundMixTest, HalfVolumeAndTwiceTheDistanceScaleTheAmplitude)
{
    qvtest::WriteFile("tone.wav",
                      qvtest::MakeWavFile(qvtest::SineSamples16(1000, 44100, 44100, 0.5), 1, 44100, 16));
    Sound3D* flat = CreateSound("tone.wav", SOUND_CATEGORY_GUI, true, 0);
    ASSERT_NE(flat, nullptr);
    flat->Play(1.0f);
    const double full = Tone(1000);
    ASSERT_GT(full, 0.05);
    SetCategoryVolume(SOUND_CATEGORY_GUI, 50.0f);
    EXPECT_NEAR(Tone(1000) / full, std::pow(10.0, -1386.0 / 2000.0), 0.01);
    flat->StopNow();
    flat->Release();

    // A one-shot engine sound ahead at its minimum distance, then at twice it.
    Sound3D* placed = CreateSound("tone.wav", SOUND_CATEGORY_ENGINE, false, 0);
    ASSERT_NE(placed, nullptr);
    placed->SetMinDistance(0.2f); // 2 units
    placed->GetToParentMatrix()(3, 2) = 2.0f;
    placed->Play(1.0f);
    const double atMinimum = Tone(1000);
    ASSERT_GT(atMinimum, 0.01);
    placed->GetToParentMatrix()(3, 2) = 4.0f;
    placed->UpdateWorld();
    qvtest::ManualSoundClock::Now() += 0.01;
    UpdateSounds();
    EXPECT_NEAR(Tone(1000) / atMinimum, 0.5, 0.01);
    placed->Release();
}

TEST_F(SoundMixTest, AWeaponLimitOfTwoLetsOnlyTheTwoNearestBeHeard)
{
    const int limit = g_SoundMaxActiveSoundsWeapon;
    g_SoundMaxActiveSoundsWeapon = 2;
    const double tones[3] = {400.0, 1300.0, 3100.0};
    const float distances[3] = {30.0f, 10.0f, 20.0f};
    // Weapons play detuned: the same draws, made ahead, give each tone's pitch.
    SeedSoundDetune(99);
    double heard[3];
    for (int i = 0; i < 3; ++i)
        heard[i] = tones[i] * (22050.0 + NextSoundDetune()) / 22050.0;
    SeedSoundDetune(99);
    Sound3D* sounds[3];
    for (int i = 0; i < 3; ++i) {
        const std::string name = "weapon" + std::to_string(i) + ".wav";
        qvtest::WriteFile(
            name, qvtest::MakeWavFile(qvtest::SineSamples16(tones[i], 22050, 22050, 0.5), 1, 22050, 16));
        sounds[i] = CreateSound(name.c_str(), SOUND_CATEGORY_WEAPON, true, 0);
        ASSERT_NE(sounds[i], nullptr);
        sounds[i]->SetMinDistance(1.0f); // 10 units
        sounds[i]->GetToParentMatrix()(3, 2) = distances[i];
        sounds[i]->Play(1.0f);
    }
    // Past the fade-in, a second and a half of updates.
    for (int i = 0; i < 15; ++i) {
        m_Sound.Render(0.1);
        UpdateSounds();
    }
    const std::vector<float> out = m_Sound.Render(0.1);
    const size_t frames = out.size() / 2;
    const double nearest = qvtest::ToneAmplitude(out, heard[1], frames - kFrames50ms, frames);
    const double second = qvtest::ToneAmplitude(out, heard[2], frames - kFrames50ms, frames);
    const double farthest = qvtest::ToneAmplitude(out, heard[0], frames - kFrames50ms, frames);
    EXPECT_GT(nearest, 0.05);
    EXPECT_NEAR(second / nearest, 0.5, 0.05) << "at twice the minimum distance";
    EXPECT_LT(farthest, nearest * 0.001);
    EXPECT_EQ(sounds[0]->GetState(), SOUND_SUSPENDED);
    for (Sound3D* sound : sounds)
        sound->Release();
    g_SoundMaxActiveSoundsWeapon = limit;
}

TEST_F(SoundMixTest, MusicLoopsWithoutAGapAndFadesToSilence)
{
    // One second of a 441 Hz tone: a whole number of periods, so the loop is seamless.
    qvtest::WriteFile("loop.ogg", qvtest::SineOgg(441, 44100, 44100, 2));
    PlayMusic("loop.ogg", true);
    StreamingSound* music = GetCurrentMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetBufferSize(), 529200u);
    EXPECT_EQ(music->GetQuarterSize(), 132300u);
    EXPECT_EQ(CountPlayingSounds(SOUND_CATEGORY_MUSIC), 1);

    const std::vector<float> out = PlayMusicFor(3.5);
    const double steady = qvtest::PeakOf(out, 44100, 2 * 44100);
    ASSERT_GT(steady, 0.1);
    // No 5 ms stretch after the start is quieter than half the tone's peak: the
    // seams at 1, 2 and 3 seconds and the buffer refills leave no gap.
    for (size_t from = 2205; from + 220 <= out.size() / 2; from += 220)
        ASSERT_GT(qvtest::PeakOf(out, from, from + 220), steady * 0.5) << "gap at frame " << from;
    EXPECT_FALSE(music->IsEndOfData());

    FadeOutMusic(1.0f);
    const std::vector<float> fading = PlayMusicFor(1.05);
    const size_t frames = fading.size() / 2;
    EXPECT_LT(qvtest::PeakOf(fading, 0, kFrames50ms), steady * 1.01);
    EXPECT_LT(qvtest::PeakOf(fading, frames / 2, frames / 2 + kFrames50ms), steady * 0.5);
    const std::vector<float> after = m_Sound.Render(0.05);
    EXPECT_LT(qvtest::PeakOf(after, kFrames50ms / 2, kFrames50ms), 1e-4) << "silent after one second";
    UpdateMusicStream();
    EXPECT_EQ(GetCurrentMusic(), nullptr) << "a faded stream is let go";
}

TEST_F(SoundMixTest, RequestsWaitForTheFadeAndBadFilesAreReported)
{
    qvtest::WriteFile("a.ogg", qvtest::SineOgg(441, 22050, 22050, 1));
    // A long name is kept whole.
    const std::string b = "b_" + std::string(80, 'x') + ".ogg";
    qvtest::WriteFile(b, qvtest::SineOgg(441, 22050, 22050, 1));
    qvtest::WriteFile("c.ogg", qvtest::SineOgg(441, 22050, 22050, 1));
    qvtest::WriteFile("empty.ogg", qvtest::EncodeOgg({}, 1, 22050));
    qvtest::WriteFile("bad.ogg", "OggS but not really");

    PlayMusic("a.ogg", true);
    StreamingSound* first = GetCurrentMusic();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetBufferSize(), 132300u);
    EXPECT_EQ(first->GetQuarterSize(), 33074u) << "whole sample frames";
    PlayMusic(b.c_str(), true);
    EXPECT_EQ(GetCurrentMusic(), first) << "queued while the music plays";
    FadeOutMusic(0.0f);
    PlayMusic("c.ogg", true);
    PlayMusic(b.c_str(), true);
    UpdateMusicStream(); // the fade gain becomes 0 at once
    EXPECT_EQ(GetCurrentMusic(), first);
    EXPECT_EQ(first->GetFadeGain(), 0.0f);
    UpdateMusicStream(); // then the next request replaces it
    ASSERT_NE(GetCurrentMusic(), nullptr);
    EXPECT_EQ(GetCurrentMusic()->GetFileName(), b);
    EXPECT_FALSE(HasPendingMusic()) << "only the last request was kept";

    // A looping stream that decodes nothing ends with silence instead of looping.
    StopMusic();
    PlayMusic("empty.ogg", true);
    ASSERT_NE(GetCurrentMusic(), nullptr);
    EXPECT_TRUE(GetCurrentMusic()->IsEndOfData());
    PlayMusicFor(0.2);
    StopMusic();

    EXPECT_EQ(qvtest::Logged([] { PlayMusic("bad.ogg", true); }),
              "Warning: Bad Ogg file:  bad.ogg\n"
              "Warning: [bad.ogg] cannot open music file for playback\nPlayMusic: bad.ogg (looping)\n");
    EXPECT_EQ(GetCurrentMusic(), nullptr);

    // Music is read from plain files only, never from a mounted archive.
    ASSERT_TRUE(qvtest::WriteZip("music.zip", {{"Music/inside.ogg", qvtest::SineOgg(441, 22050, 22050, 1)}}));
    FileSystem::Shutdown();
    FileSystem::Initialise({"music.zip"});
    ASSERT_TRUE(FileSystem::Get()->Open("Music/inside.ogg"));
    FileSystem::Get()->CloseCurrent();
    EXPECT_EQ(qvtest::Logged([] { PlayMusic("Music/inside.ogg", true); }),
              "Warning: [Music/inside.ogg] cannot open music file for playback\n"
              "PlayMusic: Music/inside.ogg (looping)\n");
}

// The streaming thread re-applies every category volume to the listed sounds
// while the main thread plays them, changes their gains and the volumes, and
// fades the music (under the thread sanitizer, with no race between them).
TEST_F(SoundMixTest, VolumesChangeWhileTheStreamingThreadReappliesThem)
{
    qvtest::WriteFile("tone.wav",
                      qvtest::MakeWavFile(qvtest::SineSamples16(1000, 44100, 44100, 0.5), 1, 44100, 16));
    qvtest::WriteFile("loop.ogg", qvtest::SineOgg(441, 22050, 22050, 1));
    Sound3D* flat = CreateSound("tone.wav", SOUND_CATEGORY_GUI, true, 0);
    ASSERT_NE(flat, nullptr);
    SignalEvent update;
    SignalEvent quit;
    std::thread streaming([&] { StreamingThreadProc(&update, &quit); });
    PlayMusic("loop.ogg", true);
    const unsigned start = GetMusicStreamUpdateCount();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; GetMusicStreamUpdateCount() < start + 40 && std::chrono::steady_clock::now() < deadline;
         ++i) {
        flat->Play(i % 2 ? 0.25f : 0.75f);
        SetMasterVolume(i % 3 ? 1.0f : 0.5f);
        SetCategoryVolume(SOUND_CATEGORY_GUI, float(50 + i % 5));
        PlaySoundOnce("tone.wav", SOUND_CATEGORY_VOICE, 0, 0.5f);
        if (i % 8 == 0)
            UpdateSounds();
        if (i == 20)
            FadeOutMusic(0.05f);
        if (i == 40)
            PlayMusic("loop.ogg", true);
        if (i % 4 == 0)
            update.Set();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    quit.Set();
    streaming.join();
    EXPECT_GE(GetMusicStreamUpdateCount(), start + 40);

    // Whatever the thread applied last, the volumes set last hold.
    SetMasterVolume(1.0f);
    flat->Play(0.5f);
    SetCategoryVolume(SOUND_CATEGORY_GUI, 80.0f);
    EXPECT_EQ(flat->GetAttenuation(), VolumeToAttenuation(40.0f));
    StopMusic();
    flat->StopNow();
    flat->Release();
}

// Starting music prunes the music list alone: the streaming thread starts
// streams, and must never drop (and so maybe delete) another list's sound.
TEST_F(SoundMixTest, StartingMusicLeavesTheOtherListsToTheMainThread)
{
    qvtest::WriteFile("blip.wav",
                      qvtest::MakeWavFile(qvtest::SineSamples16(1000, 44100, 441, 0.5), 1, 44100, 16));
    qvtest::WriteFile("loop.ogg", qvtest::SineOgg(441, 22050, 22050, 1));
    Sound3D* blip = CreateSound("blip.wav", SOUND_CATEGORY_GUI, false, 0);
    ASSERT_NE(blip, nullptr);
    blip->Play(1.0f);
    ASSERT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI).size(), 1u);
    blip->StopNow(); // ended, still listed until the main thread prunes
    PlayMusic("loop.ogg", true);
    ASSERT_NE(GetCurrentMusic(), nullptr);
    EXPECT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI).size(), 1u);
    EXPECT_EQ(blip->GetRefCount(), 2) << "the list's reference is kept";
    PruneSounds();
    EXPECT_TRUE(GetActiveSounds(SOUND_CATEGORY_GUI).empty());
    EXPECT_EQ(blip->GetRefCount(), 1);
    blip->Release();
    StopMusic();
}

} // namespace
