// One-shot sounds on OpenAL's null device: they play, are counted by
// category and are released when they end.
#include "engine/sound/SoundOnce.h"

#include "engine/core/AudioOptions.h"
#include "engine/core/FileSystem.h"
#include "engine/sound/SoundManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A 16-bit mono PCM WAV of the given number of samples at 8000 Hz.
std::string MakeWav(int samples)
{
    auto le = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    std::string data(static_cast<size_t>(samples) * 2, '\0');
    for (int i = 0; i < samples; ++i)
        data[size_t(i) * 2 + 1] = static_cast<char>((i % 16) < 8 ? 0x20 : 0xE0);
    std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
    std::string body =
        "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" + le(uint32_t(data.size()), 4) + data;
    return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

TEST(SoundOnceTest, PlaysCountsAndReleasesOnTheNullDevice)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    qvtest::WriteFile("beep.wav", MakeWav(400)); // 50 ms
    qvtest::WriteFile("noise.wav", "RIFF....not a sound");

    // No manager yet: nothing plays.
    EXPECT_FALSE(PlaySoundOnce("beep.wav", 5, 1.0f));
    EXPECT_EQ(CountPlayingSounds(5), 0);

    AudioOptions options;
    ASSERT_TRUE(SoundManager::Init(options));
    ASSERT_NE(SoundManager::Get(), nullptr);
    ASSERT_TRUE(PlaySoundOnce("beep.wav", 5, 1.0f));
    EXPECT_EQ(CountPlayingSounds(5), 1);
    EXPECT_EQ(CountPlayingSounds(4), 0);
    {
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(PlaySoundOnce("noise.wav", 5, 1.0f));
        EXPECT_FALSE(PlaySoundOnce("missing.wav", 5, 1.0f));
        EXPECT_FALSE(PlaySoundOnce("beep.wav", kSoundCategoryCount, 1.0f));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CountPlayingSounds(5) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(CountPlayingSounds(5), 0) << "the sound ended";

    ASSERT_TRUE(PlaySoundOnce("beep.wav", 5, 1.0f));
    StopAllSounds();
    EXPECT_EQ(CountPlayingSounds(5), 0);
    SoundManager::Shutdown();
    FileSystem::Shutdown();
}

} // namespace
