// The options menu in the running application: opened from the main menu's
// Options button and by Ctrl+O in a game, its layout, and its two pages as
// the player uses them: audio volumes heard at once and taken back by
// Cancel, a format change alone enabling OK and being applied, the display
// page's particle slider ends, brightness applied in a game without the
// warning and a shader change asked first; both settings files in their key
// order. QV_TEST_SHOTS=<folder> keeps pictures of the menu and pages there.
#include "AppDriving.h"
#include "LoggedCall.h"
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/MessageDialog.h"
#include "game/app/Application.h"
#include "game/app/MessageBoxQueue.h"
#include "game/ui/setup/AudioOptionsDialog.h"
#include "game/ui/setup/DisplayOptionsDialog.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/MainMenu.h"
#include "game/ui/setup/OptionsMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace optionsmenuapp {

// The command id that the game test hands to PressCommandKey, so the menu is reached there through
// a key press and not by a direct call to ShowOptionsMenu.
constexpr int32_t kOptionsCommand = 0;

// Draws one more frame and, when a picture folder is given, saves the back buffer there. An unset
// variable or a missing draw device skips the picture quietly, so the checks around a call don't
// depend on either.
void OptionsShot(Application& application, const char* name)
{
    // This frame runs whether or not a picture is kept, so a test passes through the same frames
    // with and without QV_TEST_SHOTS. It also brings the latest clicks onto the back buffer before
    // it is saved.
    application.RunFrame();
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

// The first word of every line of the file.
std::vector<std::string> FileKeys(const char* path)
{
    // Keys are kept in file order and repeats are not merged, so comparing the whole list catches
    // a missing, doubled or misplaced key. A file that cannot be opened gives an empty list.
    std::vector<std::string> keys;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string key;
        // A blank line holds no word and adds nothing.
        if (words >> key)
            keys.push_back(key);
    }
    return keys;
}

// Clicks the middle of the user's path: the press goes to the panel through the application, then
// two frames pass so that its effect has arrived before the next check. The panel is not touched
// after the click, because a click on Done, for example, ends the menu it belongs to.
void OptionsClick(Application& application, const Panel& panel)
{
    qvtest::ClickPanel(application, panel);
    qvtest::RunFrames(application, 2);
}

// The application on its main menu in a fresh folder.
class OptionsMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mounts left by an earlier test are dropped first; the application takes its own from the
        // qvne.ini written next, which lists the test folder before the shipped data.
        FileSystem::Shutdown();
        qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
        qvtest::WriteFile("qvne.cfg", "");
    }
    void TearDown() override { FileSystem::Shutdown(); }
    // Brings the application to a main menu that takes clicks. It returns false at the first step
    // that fails, with m_pMenu possibly still null, so a test must assert the result before it
    // calls OpenFromMenu.
    bool Start()
    {
        StartupInfo info;
        info.m_ShowCommand = 0;
        if (!m_Application.Startup(info))
            return false;
        // The order matters: the intro has to end before the main menu can be waited for, and the
        // menu must be shown before its pointer is fetched.
        qvtest::RunIntroToItsEnd(m_Application);
        if (!qvtest::RunFramesUntil(m_Application, [&] { return m_Application.IsMainMenuShown(); }))
            return false;
        m_pMenu = m_Application.GetMainMenu();
        if (!m_pMenu)
            return false;
        // The result of this wait is not checked. If the menu's own intro doesn't appear within
        // the limit, the start goes on with the corner click all the same.
        qvtest::RunFramesUntil(
            m_Application, [&] { return m_pMenu->GetIntro() != nullptr; }, 2.0);
        qvtest::ClickAt(m_Application, 5, 5);
        qvtest::RunFrames(m_Application, 5);
        return true;
    }
    // Needs a successful Start, since m_pMenu is dereferenced without a check. The cast gives null
    // both when no menu opened and when the panel is of another type, so callers need only one
    // test.
    OptionsMenu* OpenFromMenu()
    {
        OptionsClick(m_Application, *m_pMenu->GetButton(MainMenu::BUTTON_OPTIONS));
        return dynamic_cast<OptionsMenu*>(m_Application.GetOptionsMenu());
    }

    // Declared before the application and so destroyed after it: the folder is still there while
    // the application is taken down.
    qvtest::ScopedTempDir m_Dir;
    Application m_Application;
    // Set by Start and owned by the application, not by the fixture.
    MainMenu* m_pMenu = nullptr;
};

} // namespace optionsmenuapp

using namespace optionsmenuapp;

TEST_F(OptionsMenuTest, TheMenusButtonsAreStackedAndItsAudioPageTakesChangesBackOnCancel)
{
    ASSERT_TRUE(Start());
    OptionsMenu* options = OpenFromMenu();
    // A fatal assertion would return from the test and skip the Shutdown at its end. A missing
    // menu is therefore recorded here and the rest is guarded by the if.
    EXPECT_NE(options, nullptr);
    if (options) {
        EXPECT_FALSE(options->IsInGame());
        const Rect root = m_Application.GetRootPanelRect();
        EXPECT_EQ(options->GetRect().width, OptionsMenu::kWidth);
        // The menu is centred across the root panel with whole-number division: a root 1024 wide
        // and a menu 400 wide would give x = 312.
        EXPECT_EQ(options->GetRect().x, (root.width - OptionsMenu::kWidth) / 2);
        const Rect& display = options->GetDisplayButton().GetRect();
        const Rect& audio = options->GetAudioButton().GetRect();
        const Rect& input = options->GetInputButton().GetRect();
        const Rect& done = options->GetDoneButton().GetRect();
        const int32_t h = options->GetDoneButton().GetPreferredHeight();
        // Each button starts one button height plus a gap of 8 below the one above it, so with a
        // height of 24 the tops would lie 32 apart.
        EXPECT_EQ(audio.y - display.y, h + 8);
        EXPECT_EQ(input.y - audio.y, h + 8);
        EXPECT_EQ(display.width, done.width);
        EXPECT_EQ(display.x, done.x);
        // Written as an equality so that it holds on machines with and without sound: without a
        // sound manager the button has to be disabled.
        EXPECT_EQ(SoundManager::Get() != nullptr, options->GetAudioButton().IsEnabled());
        OptionsShot(m_Application, "options_menu.tga");

        // Audio: the format rows outside a game; the defaults leave OK off.
        OptionsClick(m_Application, options->GetAudioButton());
        // The reference stays in use through every Cancel and OK below, because closing the page
        // hides it and the next click on the audio button shows the same object. It ends with the
        // menu.
        AudioOptionsDialog& page = options->GetAudioPage();
        EXPECT_FALSE(page.IsHidden());
        EXPECT_TRUE(page.HasFormatRows());
        EXPECT_EQ(page.GetRect().width, AudioOptionsDialog::kWidth);
        EXPECT_EQ(page.GetRect().height, AudioOptionsDialog::kHeight);
        EXPECT_FALSE(page.GetOKButton().IsEnabled()) << "the defaults are slider positions";
        OptionsShot(m_Application, "options_audio.tga");

        // A volume moved is heard at once; Cancel puts control and gain back.
        const float gain = GetCategoryVolume(SOUND_CATEGORY_WEAPON);
        page.GetSlider(AudioOptionsDialog::ROW_SFX).SetValue(40.0f, true);
        EXPECT_FLOAT_EQ(page.GetWorkingRecord().m_SFXVolume, 40.0f);
        EXPECT_NE(GetCategoryVolume(SOUND_CATEGORY_WEAPON), gain);
        EXPECT_TRUE(page.GetOKButton().IsEnabled());
        // OK follows a comparison with the saved settings and not a flag that something was once
        // touched: 100 to 40 turns it on, and 40 back to 100 turns it off.
        page.GetSlider(AudioOptionsDialog::ROW_SFX).SetValue(100.0f, true);
        EXPECT_FALSE(page.GetOKButton().IsEnabled()) << "moved back to its saved value";
        // Moved away from the saved value again, so that the Cancel further down has something to
        // undo.
        page.GetSlider(AudioOptionsDialog::ROW_SFX).SetValue(40.0f, true);
        page.GetSlider(AudioOptionsDialog::ROW_SPEECH).SetValue(1.0f, true);
        EXPECT_FLOAT_EQ(page.GetWorkingRecord().m_SpeechVolume, 0.0f) << "1 or less counts as 0";
        // Releasing the effects thumb plays the effects' test sound in its
        // category; releasing the music thumb plays nothing there.
        if (SoundManager::Get()) {
            // The music slider goes first, while no sound of the category is playing. The single
            // sound counted after the second click can then only come from the effects slider.
            const Rect& musicRect = page.GetSlider(AudioOptionsDialog::ROW_MUSIC).GetRect();
            qvtest::ClickAt(m_Application, musicRect.x + musicRect.width / 2,
                            musicRect.y + musicRect.height / 2);
            EXPECT_EQ(GetActiveSounds(SOUND_CATEGORY_ENGINE).size(), 0u);
            const Rect& sfxRect = page.GetSlider(AudioOptionsDialog::ROW_SFX).GetRect();
            qvtest::ClickAt(m_Application, sfxRect.x + sfxRect.width / 2, sfxRect.y + sfxRect.height / 2);
            EXPECT_EQ(GetActiveSounds(SOUND_CATEGORY_ENGINE).size(), 1u);
        }
        OptionsClick(m_Application, page.GetCancelButton());
        EXPECT_TRUE(page.IsHidden());
        // Cancel has to restore three things together: the slider, the gain that is heard, and the
        // application's stored options, which must never have taken the 40.
        EXPECT_FLOAT_EQ(page.GetSlider(AudioOptionsDialog::ROW_SFX).GetValue(), 100.0f);
        EXPECT_FLOAT_EQ(GetCategoryVolume(SOUND_CATEGORY_WEAPON), gain);
        EXPECT_FLOAT_EQ(m_Application.GetAudioOptions().m_SFXVolume, 100.0f);

        // The bit rate alone enables OK, which applies and writes it.
        OptionsClick(m_Application, options->GetAudioButton());
        // A reopened page must start from the saved settings. Anything left over from the
        // cancelled visit would show up here as an enabled OK.
        EXPECT_FALSE(page.GetOKButton().IsEnabled());
        DropList& bits = page.GetFormatList(AudioOptionsDialog::ROW_BITRATE);
        EXPECT_EQ(bits.GetEntryCount(), SoundManager::Get() ? 2 : 1);
        // The stored bit rate matches the entry's index in both selections of this test: entry 0
        // gives 0 here, and entry 1 gives 1 further down.
        bits.Select(0, true);
        EXPECT_TRUE(page.GetOKButton().IsEnabled());
        OptionsClick(m_Application, page.GetOKButton());
        EXPECT_TRUE(page.IsHidden());
        EXPECT_EQ(m_Application.GetAudioOptions().m_BitRate, 0);
        EXPECT_EQ(FileKeys("audio.cfg"), (std::vector<std::string>{"MasterVolume", "SFXVolume", "GUIVolume",
                                                                   "SpeechVolume", "MusicVolume", "Frequency",
                                                                   "BitRate", "Channels", "HardwareAudio"}));

        // A file that cannot be written: the settings stay applied and the
        // player is told in a message box.
        std::filesystem::remove("audio.cfg");
        // A directory under the file's name makes opening it for writing fail without any change
        // to access rights.
        std::filesystem::create_directory("audio.cfg");
        OptionsClick(m_Application, options->GetAudioButton());
        page.GetFormatList(AudioOptionsDialog::ROW_BITRATE).Select(1, true);
        // The click and its two frames run inside the capture, so the message is caught in
        // whichever of them it is written.
        const std::string logged = qvtest::Logged([&] { OptionsClick(m_Application, page.GetOKButton()); });
        EXPECT_NE(logged.find("AudioOptionsDialog: could not write audio.cfg"), std::string::npos) << logged;
        EXPECT_TRUE(page.IsHidden());
        // The new value was applied although the write failed; the failure doesn't roll it back.
        EXPECT_EQ(m_Application.GetAudioOptions().m_BitRate, 1);
        MessageBoxQueue* messages = m_Application.GetMessageQueue();
        // The box may be on screen already or still waiting in the queue, and either counts. The
        // null test comes first because the queue pointer is used right after it.
        EXPECT_TRUE(messages && (messages->GetCurrent() || messages->GetPendingCount() > 0));
        qvtest::RunFrames(m_Application, 2);
        // The box is dismissed before Done is clicked, so that the next click meets the menu
        // alone.
        if (messages && messages->GetCurrent())
            OptionsClick(m_Application, messages->GetCurrent()->GetOKButton());

        // Done closes the menu with both pages.
        OptionsClick(m_Application, options->GetDoneButton());
        qvtest::RunFrames(m_Application, 2);
        // The menu is gone from here on, so neither options nor page may be used after this check.
        EXPECT_EQ(m_Application.GetOptionsMenu(), nullptr);
    }
    m_Application.Shutdown();
}

TEST_F(OptionsMenuTest, TheParticleSlidersRightEndMeansAlwaysAndTheDisplayFileKeepsItsOrder)
{
    ASSERT_TRUE(Start());
    OptionsMenu* options = OpenFromMenu();
    EXPECT_NE(options, nullptr);
    if (options) {
        OptionsClick(m_Application, options->GetDisplayButton());
        DisplayOptionsDialog& page = options->GetDisplayPage();
        EXPECT_FALSE(page.IsHidden());
        EXPECT_EQ(page.GetRect().height, DisplayOptionsDialog::kHeight);
        EXPECT_FALSE(page.GetOKButton().IsEnabled());
        // The start-up mode depends on the settings in force, so these checks apply only to a
        // window. Its single entry carries a refresh rate of 0.
        if (m_Application.GetDisplayOptions().m_Windowed) {
            EXPECT_EQ(page.GetResolutionList().GetEntryCount(), 1) << "the window size alone";
            EXPECT_EQ(page.GetModes()[0].m_Refresh, 0);
        }
        OptionsShot(m_Application, "options_display.tga");

        // Full screen: every mode with its rate, valued (w << 16) | h; the
        // last mode of the stored size not above the stored rate is chosen,
        // the first entry when none is.
        const std::vector<DisplayMode> modes = {
            {1024, 768, 60}, {1280, 1024, 60}, {1280, 1024, 75}, {1280, 1024, 85}, {1600, 1200, 60}};
        // The page is given the address of a local vector. The source is set back to null further
        // down, before that vector goes out of scope.
        page.SetModeSourceForTest(&modes);
        struct Case {
            int m_Refresh;
            int32_t m_Selected;
        };
        // Traced over the 1280x1024 entries at indexes 1 to 3: a stored rate of 75 picks index 2,
        // 80 also picks 2 because 85 is above it, and 100 picks 3. A rate of 0 is below every
        // mode, so index 0 is chosen although its size is 1024x768.
        for (const Case& c : {Case{75, 2}, Case{80, 2}, Case{100, 3}, Case{0, 0}}) {
            DisplayOptions record;
            record.m_Windowed = false;
            record.m_FullscreenWidth = 1280;
            record.m_FullscreenHeight = 1024;
            record.m_Refresh = c.m_Refresh;
            page.FillResolutions(record);
            EXPECT_EQ(page.GetResolutionList().GetEntryCount(), 5);
            EXPECT_EQ(page.GetResolutionList().GetSelectedIndex(), c.m_Selected) << c.m_Refresh;
        }
        // The value is 83887104 and holds only the size. Entries 1, 2 and 3 therefore share it,
        // and only the index tells their rates apart.
        EXPECT_EQ(page.GetResolutionList().GetEntryValue(1), (1280 << 16) | 1024);
        page.GetResolutionList().Select(1, false);
        EXPECT_EQ(page.GetResolutionList().GetHeadText(), "1280x1024 @ 60Hz");
        DisplayOptions windowed;
        windowed.m_Width = 1100;
        windowed.m_Height = 800;
        // The five test modes are still installed, so a single entry proves that a window ignores
        // them. The windowed flag is left at the record's default here.
        page.FillResolutions(windowed);
        EXPECT_EQ(page.GetResolutionList().GetEntryCount(), 1) << "a window: its size alone";
        EXPECT_EQ(page.GetResolutionList().GetHeadText(), "1100x800");
        page.SetModeSourceForTest(nullptr);
        // The list is filled again from the application's own settings, so that the OK pressed
        // later doesn't work on a test mode.
        page.FillResolutions(m_Application.GetDisplayOptions());

        Slider& particles = page.GetSlider(DisplayOptionsDialog::ROW_PARTICLES);
        // The last step is not a larger number but the special value -1, and the number beside the
        // slider is then left blank. One step to the left gives the ordinary value 3.9 with its
        // text.
        particles.SetStep(particles.GetMaxStep(), true);
        EXPECT_FLOAT_EQ(page.GetWorkingRecord().m_ParticleLODScale, -1.0f);
        EXPECT_EQ(page.GetParticleEndText(), g_strOptionsAlways);
        EXPECT_EQ(page.GetParticleValueText(), "");
        particles.SetStep(particles.GetMaxStep() - 1, true);
        EXPECT_FLOAT_EQ(page.GetWorkingRecord().m_ParticleLODScale, 3.9f);
        EXPECT_EQ(page.GetParticleEndText(), g_strOptionsMore);
        EXPECT_EQ(page.GetParticleValueText(), "3.9");
        EXPECT_TRUE(page.GetOKButton().IsEnabled());

        // Recommend then Cancel leaves the application's settings alone.
        const DisplayOptions before = m_Application.GetDisplayOptions();
        OptionsClick(m_Application, page.GetRecommendButton());
        OptionsClick(m_Application, page.GetCancelButton());
        EXPECT_TRUE(page.IsHidden());
        EXPECT_TRUE(m_Application.GetDisplayOptions().Equals(before));
        OptionsClick(m_Application, options->GetDisplayButton());
        // Cancel dropped the earlier 3.9 along with the recommended values, so the slider has to
        // be moved again before OK can have an effect.
        particles.SetStep(particles.GetMaxStep() - 1, true);

        // Outside a game OK applies at once and writes display.cfg.
        OptionsClick(m_Application, page.GetOKButton());
        EXPECT_TRUE(page.IsHidden());
        EXPECT_EQ(page.GetWarning(), nullptr);
        EXPECT_FLOAT_EQ(m_Application.GetDisplayOptions().m_ParticleLODScale, 3.9f);
        // Only the particle scale was changed, yet the file holds the full set of keys.
        EXPECT_EQ(FileKeys("display.cfg"),
                  (std::vector<std::string>{
                      "adapter", "width", "height", "fullscreenWidth", "fullscreenHeight", "refresh",
                      "windowed", "objectDetail", "shaderLevel", "textureQuality", "filtering",
                      "antialiasing", "maxLights", "numBackgroundStarsModifier", "specularEnabled",
                      "badgesEnabled", "decalsEnabled", "brightness", "particleLODScale"}));
        m_Application.ShowOptionsMenu(false);
    }
    m_Application.Shutdown();
}

TEST(OptionsMenuGameTest, InAGameCtrlOOpensTheMenuAndOnlyDetailChangesAskFirst)
{
    // The body is a lambda, so the early return on a missing menu leaves only the lambda and
    // control goes back to WithSinglePlayerGame.
    qvtest::WithSinglePlayerGame("Opal", [](Application& application, StarMapScreen&, StrategyClient&) {
        EXPECT_TRUE(qvtest::PressCommandKey(application, kOptionsCommand));
        auto* options = dynamic_cast<OptionsMenu*>(application.GetOptionsMenu());
        EXPECT_NE(options, nullptr);
        if (!options)
            return;
        EXPECT_TRUE(options->IsInGame());
        OptionsClick(application, options->GetAudioButton());
        EXPECT_FALSE(options->GetAudioPage().HasFormatRows()) << "only the five volume rows in a game";
        OptionsClick(application, options->GetAudioPage().GetCancelButton());

        // Brightness alone: applied without the warning.
        OptionsClick(application, options->GetDisplayButton());
        DisplayOptionsDialog& page = options->GetDisplayPage();
        page.GetSlider(DisplayOptionsDialog::ROW_BRIGHTNESS).SetValue(1.2f, true);
        OptionsClick(application, page.GetOKButton());
        EXPECT_EQ(page.GetWarning(), nullptr);
        EXPECT_TRUE(page.IsHidden());
        EXPECT_NEAR(application.GetDisplayOptions().m_Brightness, 1.2f, 1e-5f);
        // Brightness must leave this flag unset. That also gives the check after the shader change
        // its meaning, since the flag is known to be off before it.
        EXPECT_FALSE(application.IsRefreshEffectsSet());

        // Shader detail: the warning first; closing it applies.
        OptionsClick(application, options->GetDisplayButton());
        const int shader = application.GetDisplayOptions().m_ShaderLevel;
        // The value is chosen to differ from the stored one, whatever that is: a stored 0 becomes
        // 1 and anything else becomes 0. An unchanged value would leave nothing to apply.
        page.GetSlider(DisplayOptionsDialog::ROW_SHADERDETAIL).SetValue(shader == 0 ? 1.0f : 0.0f, true);
        OptionsClick(application, page.GetOKButton());
        InGameWarningDialog* warning = page.GetWarning();
        EXPECT_NE(warning, nullptr);
        EXPECT_FALSE(page.IsHidden()) << "nothing applied yet";
        EXPECT_EQ(application.GetDisplayOptions().m_ShaderLevel, shader);
        if (warning) {
            OptionsShot(application, "options_warning.tga");
            // The warning goes away with this click, so its pointer is not used again and the page
            // is asked afresh below.
            OptionsClick(application, warning->GetOKButton());
            qvtest::RunFrames(application, 2);
        }
        EXPECT_EQ(page.GetWarning(), nullptr);
        EXPECT_TRUE(page.IsHidden());
        EXPECT_TRUE(application.IsRefreshEffectsSet());
        application.ShowOptionsMenu(false);
        EXPECT_EQ(application.GetOptionsMenu(), nullptr);
    });
}
