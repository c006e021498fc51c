// The main menu's game buttons in the running application: without a profile
// a game button asks for one over the game type chooser, and closing the
// manager empty closes the chooser too; the Tutorial button opens the
// scenario screen on the tutorial's scenarios, whose create hosts the game
// named "Tutorial" at once, launched from its lobby; the chooser's Scenario tile opens the scenario
// screen on the other scenarios, which neither Cancel nor an empty list turns
// into a game; and Load game continues a saved game from
// the load panel, by the file's own name. QV_TEST_SHOTS=<folder> keeps
// pictures of the screens there.
#include "AppDriving.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextInputDialog.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/StrategyApp.h"
#include "game/strategy/model/SavingDuringPlay.h"
#include "game/strategy/server/StrategyHost.h"
#include "game/ui/controls/GameSetupIconButton.h"
#include "game/ui/setup/GameNameDialog.h"
#include "game/ui/setup/GameTypeChooser.h"
#include "game/ui/setup/LoadGamePanel.h"
#include "game/ui/setup/MainMenu.h"
#include "game/ui/setup/ProfileDialogs.h"
#include "game/ui/setup/ProfileManager.h"
#include "game/ui/setup/ScenarioGameSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace scenariosetupapp {

// Relative to the test's own folder. SetUp writes this file and names it as the current profile;
// creating a profile called Mira through the dialog is expected to arrive at the same path.
const char* const kMiraProfile = "Profiles/Profile_Mira.ini";

void Shot(Application& application, const char* name)
{
    // Draws the current state first, so the picture includes the effect of the last click. This
    // frame runs even when no pictures are wanted.
    application.RunFrame();
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

// The application on its main menu in a fresh folder, Mira's profile
// current unless a test removes it.
class MenuGamesTest : public ::testing::Test {
protected:
    // Puts the settings and the profile on disk before Start, because Startup is what reads them.
    // A test that needs other settings rewrites the files between the two.
    void SetUp() override
    {
        FileSystem::Shutdown();
        std::filesystem::create_directory("Profiles");
        qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() +
                                          "\n[Locale]\nCurrentProfile=" + kMiraProfile +
                                          // Any free port: another test's game may hold the default one.
                                          "\n[Network]\nHostPort=-1\n");
        qvtest::WriteFile("qvne.cfg", "");
        qvtest::WriteFile(kMiraProfile, "[Identity]\nProfileName=Mira\nProfileID=23\n");
    }
    void TearDown() override { FileSystem::Shutdown(); }

    // Brings the application up to a usable main menu and sets m_pMenu. It gives false if startup
    // fails, the menu does not appear in time or there is no menu object, so tests assert on it
    // before touching the menu.
    bool Start()
    {
        StartupInfo info;
        info.m_ShowCommand = 0;
        if (!m_Application.Startup(info))
            return false;
        qvtest::RunIntroToItsEnd(m_Application);
        if (!qvtest::RunFramesUntil(m_Application, [&] { return m_Application.IsMainMenuShown(); }))
            return false;
        m_pMenu = m_Application.GetMainMenu();
        if (!m_pMenu)
            return false;
        // The result is deliberately unused: the wait is bounded, and the click in the corner
        // follows whether or not the menu's intro appeared.
        qvtest::RunFramesUntil(
            m_Application, [&] { return m_pMenu->GetIntro() != nullptr; }, 2.0);
        qvtest::ClickAt(m_Application, 5, 5);
        qvtest::RunFrames(m_Application, 5);
        return true;
    }
    // The extra frames let the menu act on the click before the caller checks it. The click may
    // close the panel's owner, so the caller should not reuse the panel without knowing it is
    // still open.
    void Click(const Panel& panel)
    {
        qvtest::ClickPanel(m_Application, panel);
        qvtest::RunFrames(m_Application, 2);
    }
    // Leaves the running game and waits for the menu.
    void LeaveGame()
    {
        // This is a request that takes effect over later frames, hence the two waits: first until
        // the star map is gone, then until the menu is up. m_pMenu is not refreshed here, so a
        // test that goes on with the menu must fetch it again.
        m_Application.RequestLeaveStrategyGame();
        EXPECT_TRUE(
            qvtest::RunFramesUntil(m_Application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        EXPECT_TRUE(qvtest::RunFramesUntil(m_Application, [&] { return m_Application.IsMainMenuShown(); }));
    }

    // Declared before the application, so it is destroyed after it and the folder outlasts
    // everything the application has open there.
    qvtest::ScopedTempDir m_Dir;
    Application m_Application;
    // Belongs to the application. A started game may destroy the menu, which leaves this pointer
    // stale until it is fetched again.
    MainMenu* m_pMenu = nullptr;
};

} // namespace scenariosetupapp

using namespace scenariosetupapp;

TEST_F(MenuGamesTest, WithoutAProfileAGameButtonAsksForOneBeforeTheChooserGoesOn)
{
    // Replaces SetUp's settings with ones that name no current profile. The file is removed as
    // well, so there is neither a selection nor a profile to select.
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() +
                                      "\n[Network]\nHostPort=-1\n");
    std::filesystem::remove(kMiraProfile);
    ASSERT_TRUE(Start());
    Click(*m_pMenu->GetButton(MainMenu::BUTTON_SINGLEPLAYER));
    EXPECT_NE(m_pMenu->GetGameTypeChooser(), nullptr);
    ProfileManager* manager = m_pMenu->GetProfileManager();
    EXPECT_NE(manager, nullptr);
    // The tests check with EXPECT and then branch, since a failed ASSERT here would return before
    // the Shutdown at the end.
    if (manager) {
        EXPECT_EQ(manager->GetChildKind(), ProfileManager::CHILD_CREATE) << "asking for a new profile";
        Shot(m_Application, "menu_no_profile.tga");
        // The manager hands out its child as a general dialog; the cast gives null if a different
        // kind is open.
        auto* create = dynamic_cast<ProfileCreateDialog*>(manager->GetChildDialog());
        EXPECT_NE(create, nullptr);
        if (create)
            EXPECT_FALSE(create->GetCancelButton().IsEnabled()) << "no game is set up without a profile";
        // Nothing is clicked first, so this also relies on the new dialog having the keyboard
        // focus. Return then confirms the name.
        qvtest::TypeText(m_Application, "Mira");
        qvtest::PressKey(m_Application, KEY_RETURN);
        qvtest::RunFrames(m_Application, 2);
        EXPECT_EQ(GetCurrentProfile(), kMiraProfile);
        // The manager may be gone after this click, so the checks below ask the menu and no longer
        // use the pointer.
        Click(manager->GetDoneButton());
        EXPECT_EQ(m_pMenu->GetProfileManager(), nullptr);
        EXPECT_NE(m_pMenu->GetGameTypeChooser(), nullptr) << "the chooser goes on with the new profile";
    }
    m_Application.Shutdown();
}

TEST_F(MenuGamesTest, TheTutorialListsItsOwnScenariosAndCreateStartsItUnnamed)
{
    ASSERT_TRUE(Start());
    LCRButton* tutorial = m_pMenu->GetButton(MainMenu::BUTTON_TUTORIAL);
    EXPECT_TRUE(tutorial->IsEnabled());
    Click(*tutorial);
    // Null if no setup screen opened or if it is a different kind, so one check covers both.
    auto* screen = dynamic_cast<ScenarioGameSetup*>(m_pMenu->GetSetupScreen());
    EXPECT_NE(screen, nullptr);
    if (screen) {
        EXPECT_TRUE(m_Application.IsTutorialGame());
        EXPECT_EQ(m_pMenu->GetProfileManager(), nullptr) << "the profile is valid";
        const std::vector<ScenarioKeyFile>& scenarios = screen->GetScenarioList().GetScenarios();
        // Exactly one scenario is expected, which is also why the screen has a key file without
        // any row being clicked.
        EXPECT_EQ(scenarios.size(), 1u);
        for (const ScenarioKeyFile& scenario : scenarios)
            EXPECT_EQ(scenario.m_KeyFilePath.rfind("Scenarios/Tutorial/", 0), 0u) << scenario.m_KeyFilePath;
        EXPECT_EQ(screen->GetKeyFilePath(), "Scenarios/Tutorial/Tutorial.txt");
        EXPECT_EQ(screen->GetScenarioList().GetCountText().GetText(), "Empires: 1");
        EXPECT_FALSE(screen->GetImage().GetSprite().IsEmpty()) << "the tutorial's picture";
        EXPECT_FALSE(
            screen->GetInfoTabs().GetTextPage(ScenarioInfoTabs::PAGE_RULES).GetTextBox().GetText().empty());
        Shot(m_Application, "tutorial_setup.tga");

        Click(screen->GetCreateButton());
        // Create closes the screen within the click's frames (and a started
        // game may take the menu with it): ask the application each time.
        screen = nullptr;
        {
            // Both steps can give null: the menu may already have gone with the started game, or
            // the screen may have closed. Either one means that no name dialog is open.
            MainMenu* menu = m_Application.GetMainMenu();
            auto* open = menu ? dynamic_cast<ScenarioGameSetup*>(menu->GetSetupScreen()) : nullptr;
            EXPECT_TRUE(!open || !open->GetNameDialog()) << "no name is asked";
        }
        // Finished when the screen has closed or the whole menu is gone, whichever the start of
        // the game brings about first.
        EXPECT_TRUE(qvtest::RunFramesUntil(
            m_Application,
            [&] {
                MainMenu* menu = m_Application.GetMainMenu();
                return !menu || !menu->GetSetupScreen();
            },
            10.0));
        // The menu may have been destroyed by now, so the old pointer is dropped and nothing below
        // can use it by mistake.
        m_pMenu = nullptr;
        StrategyNetworkServer* server = m_Application.GetStrategyServer();
        EXPECT_NE(server, nullptr);
        if (server) {
            // Refers into the server's own settings, so it is read before LeaveGame ends the game.
            const GameSettings& hosted = server->GetSetupParams().m_Game.m_Settings;
            EXPECT_EQ(hosted.m_GameName, "Tutorial");
            EXPECT_EQ(hosted.m_ScenarioName, "Scenarios/Tutorial/Tutorial.txt");
            EXPECT_EQ(hosted.m_SystemCount, 16);
            EXPECT_TRUE(m_Application.IsTutorialGame()) << "the flag stays with the started game";
            // The tutorial's slots are the scenario's: the player launches from the lobby.
            EXPECT_TRUE(qvtest::PressLobbyLaunch(m_Application));
            // Launching from the lobby takes many frames, so this waits for the star map with a
            // far longer limit than the menu steps have.
            EXPECT_TRUE(qvtest::RunFramesUntil(
                m_Application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, 60.0));
            if (StarMapScreen* map = StarMapScreen::GetCurrent())
                EXPECT_NE(map->GetPagedTextPanel(), nullptr) << "the tutorial's pages show on the map";
            Shot(m_Application, "tutorial_pages.tga");
            LeaveGame();
            EXPECT_FALSE(m_Application.IsTutorialGame()) << "over with the game";
        }
    }
    m_Application.Shutdown();
}

TEST_F(MenuGamesTest, TheChoosersScenarioTileOpensTheScenariosAndNeitherCancelNorAnEmptyListStartsAGame)
{
    ASSERT_TRUE(Start());
    Click(*m_pMenu->GetButton(MainMenu::BUTTON_SINGLEPLAYER));
    GameTypeChooser* chooser = m_pMenu->GetGameTypeChooser();
    EXPECT_NE(chooser, nullptr);
    if (chooser) {
        // Picking a tile only selects it; OK is what opens the screen.
        Click(*chooser->GetTile(GameTypeChooser::TILE_SCENARIO));
        Click(chooser->GetOKButton());
    }
    auto* screen = dynamic_cast<ScenarioGameSetup*>(m_pMenu->GetSetupScreen());
    EXPECT_NE(screen, nullptr);
    if (screen) {
        EXPECT_FALSE(m_Application.IsTutorialGame());
        // The menu's buttons are hidden while a setup screen is open. The checks after Cancel
        // expect them visible and enabled again.
        EXPECT_TRUE(m_pMenu->GetButton(MainMenu::BUTTON_SINGLEPLAYER)->IsHidden());
        const std::vector<ScenarioKeyFile>& scenarios = screen->GetScenarioList().GetScenarios();
        EXPECT_GE(scenarios.size(), 5u);
        for (const ScenarioKeyFile& scenario : scenarios)
            EXPECT_EQ(scenario.m_KeyFilePath.find("Tutorial"), std::string::npos) << scenario.m_KeyFilePath;
        // The path that create would use has to be that of the row selected in the list, not one
        // kept separately.
        EXPECT_EQ(screen->GetKeyFilePath(), screen->GetScenarioList().GetSelectedScenario()->m_KeyFilePath);
        EXPECT_GT(screen->GetPreview().GetFillCount(), 0);
        Shot(m_Application, "scenario_setup.tga");
        Click(screen->GetCancelButton());
        qvtest::RunFrames(m_Application, 2);
        EXPECT_EQ(m_pMenu->GetSetupScreen(), nullptr);
        EXPECT_FALSE(m_pMenu->GetButton(MainMenu::BUTTON_SINGLEPLAYER)->IsHidden());
        EXPECT_TRUE(m_pMenu->GetButton(MainMenu::BUTTON_SINGLEPLAYER)->IsEnabled());
    }

    // A screen with no scenario to play goes on create without starting a game.
    m_pMenu->OpenScenarioGameSetup(0, false, false);
    screen = dynamic_cast<ScenarioGameSetup*>(m_pMenu->GetSetupScreen());
    EXPECT_NE(screen, nullptr);
    if (screen) {
        // Emptied after opening, so the screen has to cope with a selection that no longer exists.
        screen->GetScenarioList().SetScenarios({});
        Click(screen->GetCreateButton());
        GameNameDialog* name = screen->GetNameDialog();
        // Unlike the tutorial, a scenario game asks for its name, even with nothing in the list;
        // confirming it must simply close the screen.
        EXPECT_NE(name, nullptr);
        if (name)
            Click(name->GetOKButton());
        EXPECT_TRUE(qvtest::RunFramesUntil(
            m_Application, [&] { return !m_pMenu->GetSetupScreen(); }, 5.0));
        EXPECT_EQ(m_Application.GetMatchmakingHost(), nullptr) << "nothing started";
        std::string stored;
        // The last argument is what comes back when the key is absent. SetUp's profile has just an
        // Identity section, so reading "<missing>" proves that create wrote no scenario into it.
        ReadIniString(kMiraProfile, "GameSettings", "Scenario_KeyFile", stored, "<missing>");
        EXPECT_EQ(stored, "<missing>") << "nothing saved";
    }
    m_Application.Shutdown();
}

TEST_F(MenuGamesTest, ALoadedGameIsFoundByItsFileNotByTheGameNameItsSummaryHolds)
{
    ASSERT_TRUE(Start());
    // A game named "Theirs" saved as Mine.sav; no Theirs.sav exists.
    const GameSetupParams game = qvtest::OnePlayerGame("Theirs", 20);
    // Hosts directly instead of going through the menu, since this game exists just to produce a
    // saved file.
    EXPECT_TRUE(m_Application.HostStrategyGame(SyncServer::MODE_LOCAL, false, game));
    StrategyNetworkServer* server = m_Application.GetStrategyServer();
    // The player must have joined before the launch. The server pointer is tested first, so a
    // failed hosting ends in a failed check and not in a null access.
    EXPECT_TRUE(server && qvtest::RunFramesUntil(m_Application, [&] { return qvtest::Joined(*server, 1); }));
    m_Application.LaunchStrategyGame();
    EXPECT_TRUE(qvtest::RunFramesUntil(
        m_Application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, 60.0));
    std::filesystem::create_directories("SavedGames");
    // Saved while the star map is up, because there has to be a running game to save. The file
    // name differs from the game's name on purpose.
    EXPECT_TRUE(SaveGameWithAIData("SavedGames/Mine.sav"));
    qvtest::WriteFile("SavedGames/Broken.sav", "not a saved game");
    LeaveGame();
    // Fetched again because the menu from before the game may no longer exist.
    m_pMenu = m_Application.GetMainMenu();
    ASSERT_NE(m_pMenu, nullptr);

    Click(*m_pMenu->GetButton(MainMenu::BUTTON_LOADGAME));
    GameTypeChooser* chooser = m_pMenu->GetGameTypeChooser();
    EXPECT_NE(chooser, nullptr);
    if (chooser) {
        // Load game goes through the same chooser as a new game, here choosing which kind of saved
        // game to list.
        Click(*chooser->GetTile(GameTypeChooser::TILE_SINGLEPLAYER));
        Click(chooser->GetOKButton());
    }
    LoadGamePanel* panel = m_pMenu->GetLoadGamePanel();
    EXPECT_NE(panel, nullptr);
    if (panel) {
        EXPECT_EQ(panel->GetRect().width, LoadGamePanel::kWidth);
        // The folder holds two files, Mine.sav and Broken.sav, and just the first can be listed.
        EXPECT_EQ(panel->GetList().GetItemCount(), 1) << "the unreadable file is left out";
        EXPECT_FALSE(panel->GetLoadButton().IsEnabled()) << "nothing selected";
        EXPECT_EQ(panel->GetOptions().GetRect().height, 0) << "a single-player game has no password options";
        SavedGameRow* row = panel->GetList().GetRow(0);
        EXPECT_NE(row, nullptr);
        if (row) {
            // A click on the row's top, where its summary is.
            const Rect& rect = row->GetRect();
            qvtest::ClickAt(m_Application, rect.x + rect.width / 2, rect.y + 4);
            qvtest::RunFrames(m_Application, 2);
            // The row keeps the game name from the summary, "Theirs", while the panel takes the
            // file's name without its extension, "Mine". Looking for the game by the summary's
            // name would lead to Theirs.sav, which does not exist.
            EXPECT_EQ(row->GetInfo().m_GameName, "Theirs");
            EXPECT_EQ(panel->GetGameName(), "Mine");
            EXPECT_TRUE(panel->GetLoadButton().IsEnabled());
            SliderRow& strategy = panel->GetTimers().GetStrategyRow();
            // No limit is shown as the slider's top position, where the edit box holds the
            // slider's own text for the maximum instead of a number.
            EXPECT_EQ(strategy.GetValue(), strategy.GetNumberSlider().GetMaximum()) << "no turn limit";
            EXPECT_EQ(strategy.GetNumberSlider().GetEditBox().GetText(),
                      strategy.GetNumberSlider().GetDesc().m_MaxText);
            Shot(m_Application, "load_game_panel.tga");
            Click(panel->GetLoadButton());
            // Asked for again, because the earlier pointer belonged to the game that LeaveGame
            // ended.
            server = m_Application.GetStrategyServer();
            EXPECT_NE(server, nullptr);
            if (server) {
                const GameSetupVariant& loaded = server->GetSetupParams().m_Game;
                // The new server must be set up as a saved game and carry the file's name, which
                // shows that the panel's choice got all the way to hosting.
                EXPECT_EQ(loaded.m_Kind, GameSetupVariant::KIND_SAVED_GAME);
                EXPECT_EQ(loaded.m_SavedGame.m_Text, "Mine");
                EXPECT_TRUE(qvtest::PressLobbyLaunch(m_Application)) << "the loaded game waits in its lobby";
                EXPECT_TRUE(qvtest::RunFramesUntil(
                    m_Application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, 60.0));
                LeaveGame();
            }
        }
    }
    m_Application.Shutdown();
}
