// Sound files, buffers and the sound dictionary, and one-shot sounds, on
// OpenAL's loopback device: WAV parsing, sharing, refusals and play positions.
#include "engine/sound/SoundOnce.h"

#include "engine/core/GlobalConsts.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundDictionary.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/WaveFile.h"

#include "LoggedCall.h"
#include "engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qvtest::LittleEndian;
using qvtest::MakeWavFile;

// Each case writes its bytes, opens them with a fresh WaveFile and expects either all 400 sample
// bytes or, on refusal, a data size of 0.
TEST(WaveFileTest, ReadsTheFormatAndRefusesBrokenFiles)
{
    // The object still makes a temporary folder and mounts it, which is what WriteFile and Open
    // work in, so whether the sound system started is not asked.
    qvtest::LoopbackSound sound(false); // the file system alone is needed here
    const std::string samples(400, '\x10');
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
    };
    // The fmt body starts at byte 20, after 12 bytes of RIFF header and 8 of chunk header, so 20 +
    // 16 is the extra-size field. Four bytes replace four, which keeps the later chunk in place.
    std::string extra = MakeWavFile(samples, 1, 8000, 16, 2, 20);
    // A non-PCM format: an extra size of 2 and two extra bytes after the 16.
    extra.replace(20 + 16, 4, LittleEndian(2, 2) + "\xAB\xCD");
    // An 18-byte fmt chunk ends right behind the extra-size field, so any size above 0 points past
    // the chunk.
    std::string shortExtra = MakeWavFile(samples, 1, 8000, 16, 2, 18);
    shortExtra.replace(20 + 16, 2, LittleEndian(6, 2)); // says 6 extra bytes, has none
    const Case cases[] = {
        {"pcm16.wav", MakeWavFile(samples, 1, 22050, 16), true},
        {"fmt14.wav", MakeWavFile(samples, 1, 22050, 16, 1, 14), false},
        {"fmt18pcm.wav", MakeWavFile(samples, 2, 22050, 8, 1, 18), true},
        {"extra.wav", extra, true},
        {"shortextra.wav", shortExtra, false},
        {"nodata.wav",
         "RIFF" + LittleEndian(4 + 24, 4) + "WAVEfmt " + LittleEndian(16, 4) + std::string(16, '\1'), false},
        {"notriff.wav", "RIFX" + MakeWavFile(samples, 1, 8000, 16).substr(4), false},
        {"empty.wav", "", false},
    };
    for (const Case& c : cases) {
        qvtest::WriteFile(c.name, c.bytes);
        WaveFile wave;
        EXPECT_EQ(wave.Open(c.name), c.opens) << c.name;
        // The size is checked for refused files too: a failed Open must leave no sample data
        // behind.
        EXPECT_EQ(wave.GetDataSize(), c.opens ? samples.size() : 0u) << c.name;
    }
    WaveFile wave;
    ASSERT_TRUE(wave.Open("extra.wav"));
    EXPECT_EQ(wave.GetFormat().m_FormatTag, 2);
    EXPECT_EQ(wave.GetFormat().m_Extra, std::vector<uint8_t>({0xAB, 0xCD}));
    // This object already holds extra.wav, so a failed Open must report false on a used WaveFile
    // as well.
    EXPECT_FALSE(wave.Open("missing.wav"));
}

TEST(WaveFileTest, ShortSampleDataLeavesSilence)
{
    qvtest::LoopbackSound sound(false);
    // The data chunk says 8 bytes, the file holds 3 of them.
    qvtest::WriteFile("cut8.wav", MakeWavFile("\x01\x02\x03", 1, 8000, 8, 1, 16, 8));
    // The three bytes make one whole 16-bit sample and the low byte of a second.
    qvtest::WriteFile("cut16.wav", MakeWavFile("\x01\x02\x03", 1, 8000, 16, 1, 16, 8));
    WaveFile wave8, wave16;
    ASSERT_TRUE(wave8.Open("cut8.wav"));
    ASSERT_TRUE(wave16.Open("cut16.wav"));
    std::vector<uint8_t> bytes;
    // Padding depends on the sample width: 8-bit WAV samples are unsigned with silence at 0x80,
    // while 16-bit ones are signed with silence at 0.
    MakeBufferSamples(wave8, 8, bytes);
    EXPECT_EQ(bytes, std::vector<uint8_t>({1, 2, 3, 0x80, 0x80, 0x80, 0x80, 0x80}));
    // The same vector is passed again, so the result must replace its contents and not be
    // appended.
    MakeBufferSamples(wave16, 8, bytes);
    EXPECT_EQ(bytes, std::vector<uint8_t>({1, 2, 3, 0, 0, 0, 0, 0}));
}

TEST(SoundBufferTest, SharesFilesTimesAndRefusesFormats)
{
    qvtest::LoopbackSound sound;
    // An ASSERT, because the manager pointer is dereferenced below.
    ASSERT_TRUE(sound.IsStarted());
    // One second of 44100 Hz 16-bit stereo, and half a second of 22050 Hz mono.
    qvtest::WriteFile("stereo.wav",
                      MakeWavFile(qvtest::SineSamples16(441, 44100, 44100, 0.5, 2), 2, 44100, 16));
    qvtest::WriteFile("mono.wav", MakeWavFile(qvtest::SineSamples16(441, 22050, 22050, 0.5), 1, 22050, 16));
    qvtest::WriteFile("adpcm.wav", MakeWavFile(std::string(400, '\0'), 1, 22050, 4, 2, 18));
    // 600 bytes are 50 whole frames of 6 channels x 2 bytes, so the data length itself is
    // consistent.
    qvtest::WriteFile("surround.wav", MakeWavFile(std::string(600, '\0'), 6, 22050, 16));
    SoundDictionary* dictionary = SoundManager::Get()->GetDictionary();

    SoundBuffer* first = LoadSound("stereo.wav", kSoundCtrlVolume);
    SoundBuffer* second = LoadSound("stereo.wav", kSoundCtrlVolume);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetWave(), second->GetWave());
    EXPECT_EQ(dictionary->GetLoadCount(), 1) << "the second sound does not read the file again";
    EXPECT_EQ(dictionary->GetRefCount(SoundKey{"stereo.wav"}), 2);
    // Each plays on a voice of its own, given back when it stops.
    EXPECT_EQ(first->GetSource(), 0u);
    // Both must be playing at once before their sources are compared; a source given back by the
    // first could otherwise be handed to the second.
    ASSERT_TRUE(first->Play(0, 0, 0.0f, -1, 0) && second->Play(0, 0, 0.0f, -1, 0));
    EXPECT_NE(first->GetSource(), second->GetSource());
    EXPECT_TRUE(first->IsPlaying() && second->IsPlaying());
    first->Stop();
    EXPECT_EQ(first->GetSource(), 0u);
    EXPECT_FALSE(first->IsPlaying());
    // The duration is still known after Stop, when no source is held: 44100 frames at 44100 Hz are
    // 1000 ms.
    EXPECT_EQ(first->GetDurationMs(), 1000u);
    // The two deletes take the reference count from 2 to 0, and only then may the dictionary entry
    // be gone.
    delete second;
    delete first;
    EXPECT_FALSE(dictionary->Contains(SoundKey{"stereo.wav"}));

    SoundBuffer* mono = LoadSound("mono.wav", kSoundCtrlVolume);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->PlayTimeToOffset(0.0f), 0u);
    // Offsets are in bytes: 22050 frames a second x 2 bytes is 44100, and half of that is 22050.
    EXPECT_EQ(mono->PlayTimeToOffset(0.5f), 22050u);
    // Offsets are whole sample frames: 0.25 s of 44100 bytes a second is 11025, down to 11024.
    EXPECT_EQ(mono->PlayTimeToOffset(0.25f), 11024u);
    delete mono;

    // The name is the exact key: another spelling is another entry.
    SoundBuffer* lower = LoadSound("mono.wav", 0);
    // Only mono.wav was written, so finding this file ignores case while the dictionary key does
    // not.
    SoundBuffer* upper = LoadSound("MONO.WAV", 0);
    ASSERT_TRUE(lower && upper);
    EXPECT_NE(lower->GetWave(), upper->GetWave());
    delete lower;
    delete upper;

    for (const char* refused : {"adpcm.wav", "surround.wav", "missing.wav"}) {
        SoundBuffer* buffer = nullptr;
        // The whole captured log is compared, so a refused file must give this one warning and
        // nothing else.
        EXPECT_EQ(qvtest::Logged([&] { buffer = LoadSound(refused, kSoundCtrlVolume); }),
                  std::string("Warning: Failed to Load sound \"") + refused + "\"!\n");
        EXPECT_EQ(buffer, nullptr);
        EXPECT_FALSE(dictionary->Contains(SoundKey{refused})) << "a later request tries the file again";
    }
    EXPECT_EQ(LoadSound(nullptr, 0), nullptr);
}

TEST(SoundOnceTest, PlaysCountsAndPrunesOneShots)
{
    qvtest::LoopbackSound sound;
    ASSERT_TRUE(sound.IsStarted());
    qvtest::WriteFile("beep.wav",
                      MakeWavFile(qvtest::SineSamples16(1000, 8000, 400, 0.5), 1, 8000, 16)); // 50 ms
    qvtest::WriteFile("beep.ogg", qvtest::SineOgg(1000, 22050, 2205, 1));

    PlaySoundOnce("beep.wav", SOUND_CATEGORY_VOICE, 0, 1.0f);
    PlaySoundOnce("beep.ogg", SOUND_CATEGORY_VOICE, 0, 1.0f);
    EXPECT_EQ(CountPlayingSounds(SOUND_CATEGORY_VOICE), 2);
    // The two voice sounds must not be counted under another category.
    EXPECT_EQ(CountPlayingSounds(SOUND_CATEGORY_GUI), 0);
    // An empty name, an unknown file and a bad category make nothing.
    qvtest::Logged([] {
        PlaySoundOnce("", SOUND_CATEGORY_VOICE, 0, 1.0f);
        PlaySoundOnce("missing.wav", SOUND_CATEGORY_VOICE, 0, 1.0f);
        // The category count is one past the last valid category.
        PlaySoundOnce("beep.wav", kSoundCategoryCount, 0, 1.0f);
    });
    // Still the two sounds from above, so none of the three refused calls left an object behind.
    EXPECT_EQ(GetActiveSoundCount(), 2);

    // 0.2 s outlasts both files, 50 ms for the WAV and 2205 / 22050 = 100 ms for the Ogg. Render
    // mixes the audio and moves the manual clock by the same amount.
    sound.Render(0.2);
    EXPECT_EQ(CountPlayingSounds(SOUND_CATEGORY_VOICE), 0) << "both ended";
    // Ended sounds stop counting as playing by themselves, but they are removed, and their files
    // released, by this call.
    PruneSounds();
    EXPECT_EQ(GetActiveSoundCount(), 0);
    EXPECT_EQ(SoundManager::Get()->GetDictionary()->GetEntryCount(), 0u) << "the files go with their sounds";

    // The count stops at the category's limit.
    const int limit = g_SoundMaxActiveSoundsVoice;
    // The limit is a global, so the old value is put back below; an ASSERT in between could return
    // early and leave 2 for later tests.
    g_SoundMaxActiveSoundsVoice = 2;
    for (int i = 0; i < 3; ++i)
        PlaySoundOnce("beep.wav", SOUND_CATEGORY_VOICE, 0, 1.0f);
    EXPECT_EQ(CountPlayingSounds(SOUND_CATEGORY_VOICE), 2);
    g_SoundMaxActiveSoundsVoice = limit;
    StopAllSounds();
    EXPECT_EQ(CountPlayingSounds(SOUND_CATEGORY_VOICE), 0);
}

} // namespace
