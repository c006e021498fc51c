#include "engine/sound/SoundManager.h"
#include "engine/core/AudioOptions.h"
#include "engine/core/SignalEvent.h"
#include "engine/sound/Music.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundOnce.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace {

TEST(StreamingThreadTest, RefillsOnUpdateAndEndsOnQuit)
{
    SignalEvent update;
    SignalEvent quit;
    int result = -1;
    std::thread thread([&] { result = StreamingThreadProc(&update, &quit); });
    // Without a signal the thread still steps every 50 ms, to see played buffers.
    unsigned before = GetMusicStreamUpdateCount();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetMusicStreamUpdateCount() < before + 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(GetMusicStreamUpdateCount(), before + 3);
    update.Set();
    quit.Set();
    thread.join();
    EXPECT_EQ(result, 0);
    // The signal was consumed by the thread; an auto-reset event is clear again.
    EXPECT_FALSE(update.TryWait());
    EXPECT_FALSE(quit.TryWait());
}

TEST(SignalEventTest, TimedWaitGivesUpOrTakesTheSignal)
{
    SignalEvent a, b;
    SignalEvent* events[2] = {&a, &b};
    EXPECT_EQ(WaitForAnyEventFor(events, 2, 5), kWaitTimeout);
    b.Set();
    EXPECT_EQ(WaitForAnyEventFor(events, 2, 5), 1);
    EXPECT_EQ(WaitForAnyEventFor(events, 0, 5), -1);
}

TEST(SoundCategoryTest, VolumesLimitsAndProperties)
{
    // Percent to hundredths of a decibel, natural logarithm, unclamped.
    const std::pair<float, float> attenuations[] = {{0.0f, -10000.0f}, {100.0f, 0.0f},    {85.0f, -325.0f},
                                                    {80.0f, -446.0f},  {50.0f, -1386.0f}, {10.0f, -4605.0f},
                                                    {1.0f, -9210.0f},  {0.01f, -18421.0f}};
    for (const auto& [volume, attenuation] : attenuations)
        EXPECT_EQ(VolumeToAttenuation(volume), attenuation) << volume;
    // The applied level stays in -10000..0, so a quieter value never keeps a louder one.
    EXPECT_FLOAT_EQ(AttenuationToGain(-18421.0f), AttenuationToGain(-10000.0f));
    EXPECT_FLOAT_EQ(AttenuationToGain(0.0f), 1.0f);

    for (int category = -1; category <= kSoundCategoryCount; ++category) {
        const bool placed = category >= 1 && category <= 3;
        EXPECT_EQ(Is3DCategory(category), placed) << category;
        EXPECT_EQ(HasRandomPitch(category), category == 1 || category == 3) << category;
    }
    EXPECT_EQ(MaxActiveSounds(-1), 0);
    EXPECT_EQ(MaxActiveSounds(kSoundCategoryCount), 0);
    EXPECT_GT(MaxActiveSounds(SOUND_CATEGORY_WEAPON), 0);

    // Random detunes stay within 1500 Hz either way.
    SeedSoundDetune(12345);
    for (int i = 0; i < 2000; ++i) {
        const int detune = NextSoundDetune();
        ASSERT_GE(detune, -1500);
        ASSERT_LE(detune, 1500);
    }
}

TEST(SignalEventTest, WaitTakesTheLowestSignalledEvent)
{
    SignalEvent a, b;
    SignalEvent* events[2] = {&a, &b};
    b.Set();
    a.Set();
    EXPECT_EQ(WaitForAnyEvent(events, 2), 0);
    EXPECT_EQ(WaitForAnyEvent(events, 2), 1);
    EXPECT_EQ(WaitForAnyEvent(events, 0), -1);
}

TEST(SoundManagerTest, StartsOnTheNullDeviceAndStops)
{
    // CTest runs the tests with OpenAL's null backend.
    AudioOptions options;
    ASSERT_TRUE(SoundManager::Init(options));
    EXPECT_EQ(options.m_MusicVolume, 80.0f);
    EXPECT_TRUE(SoundManager::IsInitialized());
    ASSERT_NE(SoundManager::Get(), nullptr);
    EXPECT_FLOAT_EQ(GetCategoryVolume(6), 80.0f); // music, from the default audio settings
    EXPECT_FLOAT_EQ(GetMasterVolume(), 1.0f);
    // Category 0 is never set from the settings: its sounds are silent.
    EXPECT_FLOAT_EQ(GetCategoryVolume(0), 0.0f);
    EXPECT_TRUE(SoundCapsHighRate() && SoundCaps16Bit() && SoundCapsStereo());
    EXPECT_EQ(SoundManager::SetOutputFormat(1, 0, 1), 0);
    EXPECT_EQ(SoundManager::Get()->GetOutputRate(), 22050);
    SoundManager::Shutdown();
    EXPECT_FALSE(SoundCapsStereo());
    EXPECT_FALSE(SoundManager::IsInitialized());
    EXPECT_EQ(SoundManager::Get(), nullptr);
}

// OpenAL reads its backend choice once per process: the check runs in a fresh one.
bool RunsSilentWithoutADevice()
{
    // No backend of that name: the default device cannot open.
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    AudioOptions options;
    if (!SoundManager::Init(options) || !SoundManager::IsInitialized() || SoundManager::Get())
        return false;
    // The caller's settings say so too.
    if (options.m_MasterVolume != 0.0f || options.m_MusicVolume != 0.0f || options.m_SFXVolume != 0.0f)
        return false;
    for (int category = 1; category < kSoundCategoryCount; ++category) {
        if (GetCategoryVolume(category) != 0.0f)
            return false;
    }
    bool silent =
        GetMasterVolume() == 0.0f && !SoundCapsHighRate() && SoundManager::SetOutputFormat(1, 1, 1) == 0;
    // Nothing is made and nothing is left behind.
    PlaySoundOnce("beep.wav", SOUND_CATEGORY_VOICE, 0, 1.0f);
    silent = silent && !CreateSound("beep.wav", 1, false, 0) && GetActiveSoundCount() == 0;
    PlayMusic("Music/none.ogg", true);
    silent = silent && !GetCurrentMusic();
    SoundManager::Shutdown();
    return silent;
}

TEST(SoundManagerTest, WithoutADeviceTheGameRunsSilent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit(RunsSilentWithoutADevice() ? 0 : 1), ::testing::ExitedWithCode(0),
                "Failed to initialize DirectSound manager.  Application will run silent.");
}

} // namespace
