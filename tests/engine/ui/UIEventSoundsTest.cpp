// The table of interface event sounds, and playing them without a sound device.
#include "engine/ui/UIEventSounds.h"
#include "engine/core/FileSystem.h"
#include "engine/sound/SoundManager.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

TEST(UIEventSoundsTest, LoadsNamesAndFilesAndSkipsBrokenRows)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("uisounds.csv", "# name, file\nUI_LAST_PLAYING,Sound/UI/last.wav\n,Sound/UI/none.wav\n"
                                      "UI_RES_BOOST,Sound/UI/boost.wav\n");
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    const bool loaded = LoadUIEventSounds("uisounds.csv");
    FileSystem::Shutdown();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(FindUIEventSound("ui_last_playing"), "Sound/UI/last.wav");
    EXPECT_EQ(FindUIEventSound("UI_RES_BOOST"), "Sound/UI/boost.wav");
    EXPECT_EQ(FindUIEventSound("UI_OTHER"), "");
    EXPECT_EQ(FindUIEventSound(nullptr), "");

    // A file that does not load leaves no table behind.
    EXPECT_FALSE(LoadUIEventSounds("missing.csv"));
    EXPECT_EQ(FindUIEventSound("UI_LAST_PLAYING"), "");
    ClearUIEventSounds();
}

// A headless run has no sound manager: a registered sound plays nothing.
TEST(UIEventSoundsTest, HeadlessPlaysNothing)
{
    ASSERT_FALSE(SoundManager::IsInitialized());
    SetUIEventSound("UI_LAST_PLAYING", "Sound/UI/last.wav");
    EXPECT_FALSE(PlayUIEventSound("UI_LAST_PLAYING"));
    EXPECT_FALSE(PlayUIEventSound("UI_UNKNOWN"));
    ClearUIEventSounds();
}

} // namespace
