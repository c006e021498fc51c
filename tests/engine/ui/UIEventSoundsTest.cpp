// The table of interface event sounds, playing events and alerts, and the
// shipped table.
#include "engine/ui/UIEventSounds.h"
#include "engine/core/AudioOptions.h"
#include "engine/core/CsvReader.h"
#include "engine/core/FileSystem.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "LoggedCall.h"
#include "TestSupport.h"
#include "WavFile.h"

#include <filesystem>

namespace {

// A window that counts its flashes.
class FlashCountingWindow : public platform::Window {
public:
    // The alert under test reaches the window only through this override, so the count shows
    // whether an event was found without a real window on screen.
    void Flash() override { ++m_Flashes; }
    int m_Flashes = 0;
};

TEST(UIEventSoundsTest, RowsGiveSoundsAndVolumes)
{
    // The CSV is written by a relative name and read back through the root ".", so both must
    // resolve to the same directory while the test runs.
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("uisounds.csv", "# name, sound, volume\n"
                                      "UI_A,Sound/UI/a.wav\n"
                                      "UI_B,Sound/UI/b.wav,50\n"
                                      "UI_C,Sound/UI/c.wav,0\n"
                                      ",Sound/UI/none.wav,10\n"
                                      "UI_D,Sound/UI/d.wav,-20\n"
                                      "UI_E,Sound/UI/e.wav,150\n"
                                      "UI_B,Sound/UI/b2.wav,80\n"
                                      "UI_QUIET,,\n");
    // Whatever file system an earlier test left is dropped first, so the roots given here are the
    // ones in use.
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    bool loaded = false;
    // Logged returns the text, so the load's result leaves the lambda through a captured variable.
    // The exact match also shows that the negative volume, the one above 100, the repeated name
    // and the empty sound load without a warning.
    EXPECT_EQ(qvtest::Logged([&] { loaded = LoadUIEventSounds("uisounds.csv"); }),
              "Warning: [uisounds.csv,5] Empty UI event name.\n");
    // The lookups below run with the file system gone: the table must hold its own rows.
    FileSystem::Shutdown();
    ASSERT_TRUE(loaded);
    // Volumes are percentages: 80 becomes 0.8 and a missing one 1.0. Values of 0 and -20 are
    // raised to 0.01, while 150 stays 1.5, so there is a floor but no cap at full volume. The
    // later UI_B row replaces the earlier one.
    const struct {
        const char* name;
        const char* sound;
        float volume;
    } expected[] = {{"UI_A", "Sound/UI/a.wav", 1.0f},  {"UI_B", "Sound/UI/b2.wav", 0.8f},
                    {"UI_C", "Sound/UI/c.wav", 0.01f}, {"UI_D", "Sound/UI/d.wav", 0.01f},
                    {"UI_E", "Sound/UI/e.wav", 1.5f},  {"UI_QUIET", "", 1.0f}};
    for (const auto& row : expected) {
        const UIEventSoundEntry* entry = UIEventSounds::Get().Find(row.name);
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->m_Sound, row.sound) << row.name;
        EXPECT_FLOAT_EQ(entry->m_Volume, row.volume) << row.name;
    }
    // Names compare with case.
    EXPECT_STREQ(GetUIEventSound("UI_A"), "Sound/UI/a.wav");
    EXPECT_EQ(GetUIEventSound("ui_a"), nullptr);
    EXPECT_EQ(GetUIEventSound(nullptr), nullptr);

    // A file that does not load leaves no table behind.
    qvtest::Logged([] { EXPECT_FALSE(LoadUIEventSounds("missing.csv")); });
    EXPECT_EQ(GetUIEventSound("UI_A"), nullptr);
    // The table is shared by the whole program, so each test empties it before the next one runs.
    ClearUIEventSounds();
}

TEST(UIEventSoundsTest, EventsAndAlertsPlayThroughTheSoundManager)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("ping.wav", qvtest::TinyWav());
    qvtest::WriteFile("ui.csv", "UI_PING,ping.wav,50\nUI_SILENT,,\nUI_BROKEN,nothing.wav\n");
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    ASSERT_TRUE(LoadUIEventSounds("ui.csv"));
    FlashCountingWindow window;
    SetUIAlertWindow(&window);

    // Without a sound manager nothing plays and nothing is logged.
    EXPECT_EQ(qvtest::Logged([] { PlayUIEvent("UI_PING"); }), "");

    SoundManager::UseLoopbackDevice(true); // plays only when asked: nothing ends by itself
    AudioOptions options;
    ASSERT_TRUE(SoundManager::Init(options));
    // Three ways to have nothing to play: a name without a row, a row with an empty sound, and a
    // null name. All must stay silent in the log too.
    EXPECT_EQ(qvtest::Logged([] {
                  PlayUIEvent("UI_MISSING");
                  PlayUIEvent("UI_SILENT");
                  PlayUIEvent(nullptr);
              }),
              "");
    // The counts of one and two sounds below rest on starting from none.
    EXPECT_EQ(GetActiveSoundCount(), 0);
    PlayUIEvent("UI_PING");
    ASSERT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI).size(), 1u);
    // The row's 50 percent arrives as a gain of 0.5.
    EXPECT_FLOAT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI)[0]->GetGain(), 0.5f);

    // An alert ignores the volume and flashes the window; an unknown one does nothing.
    PlayUIAlert("UI_PING");
    // The loopback device has not ended the first ping, so the alert's sound is the second one, at
    // index 1. The size is asserted because the next line indexes the list.
    ASSERT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI).size(), 2u);
    EXPECT_FLOAT_EQ(GetActiveSounds(SOUND_CATEGORY_GUI)[1]->GetGain(), 1.0f);
    EXPECT_EQ(window.m_Flashes, 1);
    // The flash depends on the event being found: with no row for the name, the count stays at 1.
    PlayUIAlert("UI_UNKNOWN");
    EXPECT_EQ(window.m_Flashes, 1);

    // The registered window is a local of this test, so the pointer is withdrawn before the window
    // goes out of scope.
    SetUIAlertWindow(nullptr);
    SoundManager::Shutdown();
    // The loopback choice is made by a static call outside Init and Shutdown, so it is put back
    // for later tests.
    SoundManager::UseLoopbackDevice(false);
    FileSystem::Shutdown();
    ClearUIEventSounds();
}

// Every interface event the framework and the screens play has a row, and
// every sound the shipped table names is a file of the data tree.
TEST(UIEventSoundsTest, TheShippedTableNamesEveryEventAndExistingFiles)
{
    FileSystem::Shutdown();
    // This test reads the real data tree instead of a temporary directory, so it fails when the
    // table or a sound file there goes missing.
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(LoadUIEventSounds("sounds/sound_ui.csv"));
    // The list is kept by hand: a new event is checked only once its name is added here. Rows of
    // the table that are not listed are not looked at.
    const char* events[] = {"UI_BUTTON_CLICK",
                            "UI_BUTTON_ROLLOVER",
                            "UI_CHECKBOX_ON",
                            "UI_CHECKBOX_OFF",
                            "UI_DIALOG_OK",
                            "UI_DIALOG_CANCEL",
                            "UI_LIST_OPEN",
                            "UI_LIST_CLOSE",
                            "UI_CHAT_CHARACTER",
                            "UI_THUMB_PRESS",
                            "UI_THUMB_RELEASE",
                            "UI_DRAG_STOP",
                            "UI_ALLIANCE_ACCEPTED",
                            "UI_ALLIANCE_BROKEN",
                            "UI_ALLIANCE_REJECTED",
                            "UI_ALLY_SEND_AID",
                            "UI_AUTO_REFUEL",
                            "UI_AUTO_REPAIR",
                            "UI_CHAT_CLOSE",
                            "UI_CHAT_OPEN",
                            "UI_COMBAT_STING",
                            "UI_COMBAT_WILL_FIGHT",
                            "UI_COMBAT_WONT_FIGHT",
                            "UI_DESIGN_SECTION_CHANGED",
                            "UI_DESIGN_WEAPON_ROLLOVER",
                            "UI_DESIGN_WEAPON_SELECTED",
                            "UI_DIALOG_QUERY",
                            "UI_DRAG_START",
                            "UI_EXIT_SCREEN",
                            "UI_GAMESETUP_CONFIRM",
                            "UI_GAMESETUP_ROLLOVER",
                            "UI_TELLWYN_SPLASH",
                            "UI_LAST_PLAYING",
                            "UI_NEWS_CHANGE",
                            "UI_NEWS_CLOSE",
                            "UI_NEWS_OPEN",
                            "UI_RES_BOOST",
                            "UI_RES_COMPLETE",
                            "UI_RES_SELECTION",
                            "UI_RES_SHORT_AMBIENT",
                            "UI_RES_ZOOMIN_ACROSS",
                            "UI_RES_ZOOMOUT",
                            "UI_TAB_SELECTED",
                            "UI_TREE_EXPAND"};
    for (const char* event : events) {
        const char* sound = GetUIEventSound(event);
        // Null means there is no row, and an empty string means a row without a sound. The loader
        // accepts the second, but a listed event must name a file. The null check comes first
        // because the next line reads the first character.
        ASSERT_NE(sound, nullptr) << event;
        ASSERT_TRUE(sound[0]) << event;
        EXPECT_TRUE(FileSystem::Get()->Open(sound)) << event << " " << sound;
        // Closing after each Open keeps one event's file from staying open while the next is
        // tried.
        FileSystem::Get()->CloseCurrent();
    }
    FileSystem::Shutdown();
    ClearUIEventSounds();
}

} // namespace
