// The sound readers over the broken files of broken_sounds/ (damaged WAVs,
// Ogg streams cut short or bent, empty files): each is refused with a log
// line by the wave reader, the sound buffer and the music stream, and nothing
// is allocated for the sizes a file merely states.
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/StreamingSound.h"
#include "engine/sound/WaveFile.h"

#include "BrokenInputs.h"
#include "LoggedCall.h"
#include "engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(BrokenSoundFiles, EveryFileIsRefusedWithALogLine)
{
    qvtest::ScopedTempDir dir;
    qvtest::LoopbackSound sound;
    ASSERT_TRUE(sound.IsStarted());
    const auto corpus = qvtest::ReadCorpus("engine/sound/broken_sounds");
    ASSERT_GE(corpus.size(), 10u);
    for (const auto& [name, bytes] : corpus) {
        SCOPED_TRACE(name);
        qvtest::WriteFile(name, bytes);
        WaveFile wave;
        bool opened = true;
        std::string log = qvtest::Logged([&] { opened = wave.Open(name); });
        EXPECT_FALSE(opened);
        EXPECT_EQ(wave.GetDataSize(), 0u);
        EXPECT_NE(log.find("WaveFile::Open: " + name), std::string::npos) << log;

        SoundBuffer* buffer = nullptr;
        log = qvtest::Logged([&] { buffer = LoadSound(name.c_str(), 0); });
        EXPECT_EQ(buffer, nullptr);
        delete buffer;
        EXPECT_NE(log.find("Failed to Load sound \"" + name + "\"!"), std::string::npos) << log;

        if (EndsWith(name, ".ogg")) {
            StreamingSound* stream = nullptr;
            log = qvtest::Logged([&] { stream = LoadOggSound(name.c_str(), SOUND_CATEGORY_MUSIC, true, 0); });
            EXPECT_EQ(stream, nullptr);
            if (stream)
                stream->Release();
            EXPECT_NE(log.find("Bad Ogg file:  " + name), std::string::npos) << log;
        }
    }
}

// A data chunk that states 4 GB in a file of a few bytes: refused, where it
// used to become a buffer of that size filled with silence.
TEST(BrokenSoundFiles, StatedDataSizeBeyondTheLimitIsRefused)
{
    qvtest::ScopedTempDir dir;
    qvtest::LoopbackSound sound;
    qvtest::WriteFile("huge.wav",
                      qvtest::MakeWavFile(std::string(4, '\0'), 1, 22050, 16, 1, 16, 0xFFFFFFF0u));
    WaveFile wave;
    bool opened = true;
    const std::string log = qvtest::Logged([&] { opened = wave.Open("huge.wav"); });
    EXPECT_FALSE(opened);
    EXPECT_NE(log.find("WaveFile::Open: huge.wav has no data chunk of at most 67108864 bytes"),
              std::string::npos)
        << log;
    // The limit itself still opens, the missing bytes being silence.
    qvtest::WriteFile("limit.wav",
                      qvtest::MakeWavFile(std::string(4, '\0'), 1, 22050, 16, 1, 16, kMaxWaveDataBytes));
    ASSERT_TRUE(wave.Open("limit.wav"));
    EXPECT_EQ(wave.GetDataSize(), kMaxWaveDataBytes);
}

} // namespace
