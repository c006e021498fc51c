/*
 * Round-trips audio settings through text files in a temporary folder, then checks the calls made
 * without a file name, the name's length limit and the two ways of clearing.
 */
#include "engine/core/AudioOptions.h"
#include "engine/core/FileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioOptions, LoadKeepsDefaultsOfMissingKeysAndSaves)
{
    // Must come before the mount: "." and the relative file names below resolve to this folder.
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    // Lower-case musicvolume still sets 40. SFXVolume inside the nested block is not taken, so 100
    // stays, and BitRate after the unmatched brace stays 1.
    qvtest::WriteFile("audio.cfg",
                      "musicvolume 40\nHardwareAudio 1\nChannels 2\nextra { SFXVolume 1 }\n}\nBitRate 0\n");
    AudioOptions options;
    options.SetFileName("audio.cfg");
    options.Load();
    EXPECT_FLOAT_EQ(options.m_MusicVolume, 40.0f);
    EXPECT_FLOAT_EQ(options.m_SFXVolume, 100.0f);
    EXPECT_FLOAT_EQ(options.m_SpeechVolume, 85.0f);
    EXPECT_FLOAT_EQ(options.m_MasterVolume, 1.0f);
    EXPECT_TRUE(options.m_HardwareAudio);
    EXPECT_EQ(options.m_Channels, 2);
    EXPECT_EQ(options.m_BitRate, 1);

    options.SetFileName("saved.cfg");
    ASSERT_TRUE(options.Save());
    // Comparing the whole text fixes the key order, two decimals for volumes and plain integers
    // for the rest.
    EXPECT_EQ(qvtest::ReadFile("saved.cfg"), "MasterVolume 1.00\nSFXVolume 100.00\nGUIVolume 100.00\n"
                                             "SpeechVolume 85.00\nMusicVolume 40.00\nFrequency 1\nBitRate 1\n"
                                             "Channels 2\nHardwareAudio 1\n");
    AudioOptions missing;
    missing.SetFileName("absent.cfg");
    missing.Load();
    EXPECT_FLOAT_EQ(missing.m_SpeechVolume, 85.0f);
    FileSystem::Shutdown();
}

TEST(AudioOptions, FileNameAndSilence)
{
    qvtest::ScopedTempDir dir;
    AudioOptions options;
    qvtest::CaptureFd err(2);
    // No name is set yet, so both calls must warn on stderr.
    options.Load();
    EXPECT_FALSE(options.Save());
    std::string warnings = err.Text();
    err.Restore();
    EXPECT_NE(warnings.find("AudioOptionsFilename not set, cannot load\n"), std::string::npos);
    EXPECT_NE(warnings.find("AudioOptionsFilename not set, not saving\n"), std::string::npos);

    // Of 40 characters, 31 are kept.
    options.SetFileName(std::string(40, 'a').c_str());
    EXPECT_EQ(options.GetFileName().size(), 31u);

    options.ClearWithoutSound(true);
    EXPECT_FLOAT_EQ(options.m_MusicVolume, 80.0f);
    // Set to true so that the final check proves the call cleared it.
    options.m_HardwareAudio = true;
    options.ClearWithoutSound(false);
    EXPECT_FLOAT_EQ(options.m_MusicVolume + options.m_SFXVolume + options.m_GUIVolume +
                        options.m_SpeechVolume + options.m_MasterVolume,
                    0.0f);
    EXPECT_EQ(options.m_Frequency + options.m_BitRate + options.m_Channels, 0);
    EXPECT_FALSE(options.m_HardwareAudio);
}

} // namespace
