// The table of interface event sounds; without a sound manager nothing plays.
#include "engine/sound/UIEventSounds.h"

#include <gtest/gtest.h>

namespace {

TEST(UIEventSounds, UnknownEmptyAndSilentEventsPlayNothing)
{
    ClearUIEventSounds();
    EXPECT_FALSE(PlayUIEventSound(nullptr));
    EXPECT_FALSE(PlayUIEventSound("UI_LAST_PLAYING"));

    SetUIEventSound("UI_LAST_PLAYING", "sounds/ui/lastplaying.wav", 0.5f);
    SetUIEventSound("UI_EMPTY", "", 1.0f);
    EXPECT_TRUE(HasUIEventSound("UI_LAST_PLAYING"));
    EXPECT_FALSE(HasUIEventSound("ui_last_playing"));
    EXPECT_FALSE(HasUIEventSound("UI_EMPTY"));
    // No sound manager runs in this test: the registered sound stays silent.
    EXPECT_FALSE(PlayUIEventSound("UI_LAST_PLAYING"));
    ClearUIEventSounds();
    EXPECT_FALSE(HasUIEventSound("UI_LAST_PLAYING"));
}

} // namespace
