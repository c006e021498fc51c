#include "engine/sound/SoundManager.h"
#include "engine/core/AudioOptions.h"
#include "engine/core/SignalEvent.h"
#include "engine/sound/Music.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

TEST(StreamingThreadTest, RefillsOnUpdateAndEndsOnQuit)
{
    SignalEvent update;
    SignalEvent quit;
    int result = -1;
    std::thread thread([&] { result = StreamingThreadProc(&update, &quit); });
    unsigned before = GetMusicStreamUpdateCount();
    update.Set();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetMusicStreamUpdateCount() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(GetMusicStreamUpdateCount(), before + 1);
    quit.Set();
    thread.join();
    EXPECT_EQ(result, 0);
    // The signal was consumed by the thread; an auto-reset event is clear again.
    EXPECT_FALSE(update.TryWait());
    EXPECT_FALSE(quit.TryWait());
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
    SoundManager::Shutdown();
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
    bool silent = GetMasterVolume() == 0.0f;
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
