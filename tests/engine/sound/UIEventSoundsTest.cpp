// The table of interface event sounds; without a sound manager nothing plays.
#include "engine/sound/UIEventSounds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(UIEventSounds, UnknownEmptyAndSilentEventsPlayNothing)
{
    // The event table outlives a test, so it is emptied at the start and again at the end.
    ClearUIEventSounds();
    EXPECT_FALSE(PlayUIEventSound(nullptr));
    EXPECT_FALSE(PlayUIEventSound("UI_LAST_PLAYING"));

    SetUIEventSound("UI_LAST_PLAYING", "sounds/ui/lastplaying.wav", 0.5f);
    SetUIEventSound("UI_EMPTY", "", 1.0f);
    EXPECT_TRUE(HasUIEventSound("UI_LAST_PLAYING"));
    // Event names are matched with their case.
    EXPECT_FALSE(HasUIEventSound("ui_last_playing"));
    // Registering an empty file name leaves no entry.
    EXPECT_FALSE(HasUIEventSound("UI_EMPTY"));
    // No sound manager runs in this test: the registered sound stays silent.
    EXPECT_FALSE(PlayUIEventSound("UI_LAST_PLAYING"));
    ClearUIEventSounds();
    EXPECT_FALSE(HasUIEventSound("UI_LAST_PLAYING"));
}

TEST(UIEventSounds, TheOutputGetsTheRegisteredFileAndVolume)
{
    std::vector<std::pair<std::string, float>> played;
    // The callback holds a reference to the local vector, so it must be taken out again before
    // this test returns.
    SetUIEventSoundOutput([&played](const std::string& file, float volume) {
        played.emplace_back(file, volume);
        return true;
    });
    SetUIEventSound("UI_LAST_PLAYING", "first.wav", 0.5f);
    // A second registration of the same event replaces both file and volume.
    SetUIEventSound("UI_LAST_PLAYING", "second.wav", 0.25f);
    EXPECT_TRUE(PlayUIEventSound("UI_LAST_PLAYING"));
    EXPECT_FALSE(PlayUIEventSound("UI_OTHER"));
    SetUIEventSoundOutput(nullptr);
    ClearUIEventSounds();
    // Checked after the cleanup, so a failure that returns here leaves neither callback nor
    // entries behind.
    ASSERT_EQ(1u, played.size());
    EXPECT_EQ("second.wav", played[0].first);
    EXPECT_FLOAT_EQ(0.25f, played[0].second);
}

} // namespace
