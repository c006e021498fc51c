// The custom game's set-up screen in the running game, as a player meets it:
// the main menu's single-player button opens it over the menu with the
// profile's remembered choices, the preview follows the player count, create
// asks for the name, and the confirmed screen goes, its choices saved in the
// profile, while the application hosts the game it composed in its lobby:
// the player fills the open slots with computer players there and launches,
// and the game starts on that galaxy with its rivals, who end their turns
// as the player ends his. The preview with the
// scenario screens' colouring is read back from the window. QV_TEST_SHOTS=
// <folder> keeps a picture of the screen.
#include "AppDriving.h"
#include "BackBuffer.h"
#include "engine/core/IniSettings.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/PanelManager.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/defs/PlayerColor.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/server/StrategyHost.h"
#include "game/ui/setup/CustomGameSetup.h"
#include "game/ui/setup/GameNameDialog.h"
#include "game/ui/setup/GameTypeChooser.h"
#include "game/ui/setup/MainMenu.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void KeepCustomShot(const char* name)
{
    std::error_code error;
    std::filesystem::copy_file("frame.tga", std::filesystem::path(QV_BINARY_DIR) / "tests" / name,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (const char* folder = getenv("QV_TEST_SHOTS"); folder && *folder)
        std::filesystem::copy_file("frame.tga", std::filesystem::path(folder) / name,
                                   std::filesystem::copy_options::overwrite_existing, error);
}

std::string Stored(const std::string& file, const char* key)
{
    std::string text;
    ReadIniString(file.c_str(), "GameSettings", key, text, "<missing>");
    return text;
}

// Pixels of the rectangle whose colour is near the given one and clearly not grey.
int CountNear(const qvtest::BackBufferPixels& pixels, const Rect& rect, const float colour[3])
{
    int count = 0;
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, pixels.m_Height); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, pixels.m_Width); ++x) {
            const uint32_t rgb = pixels.Rgb(x, y);
            const int r = int(rgb >> 16) & 255, g = int(rgb >> 8) & 255, b = int(rgb) & 255;
            const int spread = std::max({r, g, b}) - std::min({r, g, b});
            const int want[3] = {int(colour[0] * 255), int(colour[1] * 255), int(colour[2] * 255)};
            // The stars are additive glows: compare the hue's direction, not the level.
            const int level = std::max({r, g, b});
            if (spread < 40 || level < 60)
                continue;
            const int wantLevel = std::max({want[0], want[1], want[2], 1});
            bool near = true;
            const int got[3] = {r, g, b};
            for (int i = 0; i < 3; ++i)
                near = near && std::abs(got[i] * wantLevel / level - want[i]) < 70;
            count += near ? 1 : 0;
        }
    return count;
}

// Pixels of the rectangle with a clear hue (not white, grey or black).
int CountColoured(const qvtest::BackBufferPixels& pixels, const Rect& rect)
{
    int count = 0;
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, pixels.m_Height); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, pixels.m_Width); ++x) {
            const uint32_t rgb = pixels.Rgb(x, y);
            const int r = int(rgb >> 16) & 255, g = int(rgb >> 8) & 255, b = int(rgb) & 255;
            count += std::max({r, g, b}) - std::min({r, g, b}) >= 60 ? 1 : 0;
        }
    return count;
}

TEST(CustomGameSetupAppTest, TheMainMenuOpensTheScreenAndItsConfirmationHostsTheComposedGame)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // Any free port: another test's game may hold the default one.
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() +
                                      "\n[Network]\nHostPort=-1\n");
    std::filesystem::create_directories("Profiles");
    const std::string profile = "Profiles/Profile_Orrin.ini";
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
        EXPECT_TRUE(CreateProfileFile(profile.c_str(), "Orrin"));
        EXPECT_TRUE(SwitchProfile(profile.c_str()));
        // The player's last custom game, remembered in the profile.
        WriteIniString(profile.c_str(), "GameSettings", "Custom_NumSystems", "40");
        WriteIniString(profile.c_str(), "GameSettings", "Custom_MapShape", "ring");
        WriteIniString(profile.c_str(), "GameSettings", "Custom_MaxPlayers", "3");
        WriteIniString(profile.c_str(), "GameSettings", "Custom_SystemDist", "9");
        EXPECT_TRUE(qvtest::RunFramesUntil(application, [&] { return application.IsMainMenuShown(); }));
        MainMenu* menu = application.GetMainMenu();
        EXPECT_NE(menu, nullptr);
        DrawDevice* device = application.GetDrawDevice();
        if (menu && device) {
            // The menu's opening flash ends at a click.
            qvtest::RunFramesUntil(
                application, [&] { return menu->GetIntro() != nullptr; }, 2.0);
            qvtest::ClickAt(application, 5, 5);
            qvtest::RunFrames(application, 5);
            LCRButton* single = menu->GetButton(MainMenu::BUTTON_SINGLEPLAYER);
            EXPECT_TRUE(single->IsEnabled());
            qvtest::ClickPanel(application, *single);
            // The game type chooser asks first: a custom game.
            GameTypeChooser* chooser = menu->GetGameTypeChooser();
            EXPECT_NE(chooser, nullptr);
            if (chooser) {
                qvtest::ClickPanel(application, *chooser->GetTile(GameTypeChooser::TILE_CUSTOM));
                EXPECT_TRUE(chooser->GetOKButton().IsEnabled());
                qvtest::ClickPanel(application, chooser->GetOKButton());
                qvtest::RunFrames(application, 2);
            }
            auto* screen = dynamic_cast<CustomGameSetup*>(menu->GetSetupScreen());
            int32_t playerCount = 0;
            EXPECT_NE(screen, nullptr);
            if (screen) {
                EXPECT_EQ(screen->GetRect().width, application.GetRootPanelRect().width);
                EXPECT_TRUE(single->IsHidden()) << "the screen covers the menu";
                EXPECT_EQ(screen->GetMapShapes().GetSelectedShape(), StarMapShape::SHAPE_RING);
                EXPECT_EQ(screen->GetMapShapes().GetRow(MapShapesPanel::ROW_SYSTEMS).GetValue(), 40);
                EXPECT_EQ(screen->GetSpecies().GetPlayerCount(), 3);
                EXPECT_EQ(screen->GetPreview().GetScene().GetStarField().GetCount(), 40);

                // Teams on, a click on the slider's right end for a fourth player.
                qvtest::ClickPanel(application, screen->GetGameOptions().GetTeamsBox());
                EXPECT_TRUE(screen->GetGameOptions().GetTeamsBox().IsChecked());
                const int32_t fills = screen->GetPreview().GetFillCount();
                Slider& players = screen->GetSpecies().GetPlayerCountSlider().GetSlider();
                const Rect track = players.GetRect();
                qvtest::ClickAt(application, track.x + track.width - 2, track.y + track.height / 2);
                EXPECT_GT(screen->GetSpecies().GetPlayerCount(), 3);
                playerCount = screen->GetSpecies().GetPlayerCount();
                EXPECT_GT(screen->GetPreview().GetFillCount(), fills) << "the preview follows";

                qvtest::RunFrames(application, 3);
                const qvtest::BackBufferPixels shot = qvtest::ReadBackBuffer(device);
                KeepCustomShot("custom_game_setup.tga");
                EXPECT_EQ(CountColoured(shot, screen->GetPreview().GetScene().GetRect()), 0)
                    << "the custom screen's stars are all white";

                // The scenario screens' colouring on the same preview: each start
                // group in the table's first free colours, read back from the window.
                const std::vector<PlayerColorEntry>& table = GetPlayerColorTable();
                EXPECT_GE(table.size(), 2u);
                screen->GetPreview().SetScenario(true);
                screen->GetPreview().PreviewFromShape(StarMapShape::SHAPE_SPHERE, 60, 8, 3, 0.0f);
                qvtest::RunFrames(application, 2);
                const qvtest::BackBufferPixels coloured = qvtest::ReadBackBuffer(device);
                KeepCustomShot("custom_game_setup_coloured.tga");
                const Rect scene = screen->GetPreview().GetScene().GetRect();
                int white = 0;
                const PreviewStarField& field = screen->GetPreview().GetScene().GetStarField();
                for (int32_t i = 0; i < field.GetCount(); ++i)
                    white += field.GetColour(i)[0] == 1.0f && field.GetColour(i)[1] == 1.0f &&
                                     field.GetColour(i)[2] == 1.0f
                                 ? 1
                                 : 0;
                EXPECT_EQ(white, 60 - 8 * 3) << "only the 24 start systems are coloured";
                for (size_t i = 0; i < std::min<size_t>(table.size(), 2); ++i) {
                    const PlayerColor& c = table[i].m_Color;
                    const float colour[3] = {c.m_Red, c.m_Green, c.m_Blue};
                    EXPECT_GT(CountNear(coloured, scene, colour), 0) << "group " << i;
                }
                screen->GetPreview().SetScenario(false);

                // Create asks for the name (the profile's to start with); OK confirms.
                qvtest::ClickPanel(application, screen->GetCreateButton());
                GameNameDialog* dialog = screen->GetNameDialog();
                EXPECT_NE(dialog, nullptr);
                if (dialog) {
                    qvtest::TypeText(application, " Run");
                    qvtest::ClickPanel(application, dialog->GetOKButton());
                }
                // The game may start within these frames and take the menu with
                // it: ask the application for the menu each time.
                EXPECT_TRUE(qvtest::RunFramesUntil(
                    application,
                    [&] {
                        MainMenu* shown = application.GetMainMenu();
                        return !shown || !shown->GetSetupScreen();
                    },
                    10.0));
            }
            if (MainMenu* shown = application.GetMainMenu())
                EXPECT_FALSE(shown->GetButton(MainMenu::BUTTON_SINGLEPLAYER)->IsHidden());
            menu = nullptr;
            single = nullptr;
            EXPECT_EQ(Stored(profile, "Custom_EnableTeams"), "True") << "saved on the confirmation";
            EXPECT_EQ(Stored(profile, "Custom_MapShape"), "Ring");
            EXPECT_EQ(Stored(profile, "Custom_MaxPlayers"), std::to_string(playerCount));
            EXPECT_EQ(Stored(profile, "Custom_MapFile"), "<missing>");

            StrategyNetworkServer* server = application.GetStrategyServer();
            EXPECT_NE(application.GetMatchmakingHost(), nullptr);
            EXPECT_NE(server, nullptr) << "a single-player game is hosted at once";
            if (server) {
                const GameSettings& hosted = server->GetSetupParams().m_Game.m_Settings;
                EXPECT_EQ(hosted.m_GameName, "Orrin Run");
                EXPECT_EQ(hosted.m_SystemCount, 40);
                EXPECT_EQ(hosted.m_TeamCount, 4);
                EXPECT_FLOAT_EQ(hosted.m_SystemSettings[0], 2.0f);
                EXPECT_EQ(hosted.m_Setting6, StarMapShape::SHAPE_RING);
                // The game waits in its lobby: the player fills the open slots
                // with computer players there and launches.
                EXPECT_TRUE(qvtest::RunFramesUntil(
                    application, [&] { return qvtest::ActiveLobby(application) != nullptr; }, 10.0));
                qvtest::RunFrames(application, 30);
                EXPECT_EQ(StarMapScreen::GetCurrent(), nullptr) << "nothing starts by itself";
                EXPECT_GT(qvtest::AddComputerPlayersInLobby(application), 0);
                int32_t computers = 0;
                if (LobbyScreen* lobby = qvtest::ActiveLobby(application))
                    for (const PlayerSlotInfo& slot : lobby->GetSlots().GetSlots())
                        computers += slot.IsComputer() ? 1 : 0;
                EXPECT_EQ(computers, playerCount - 1) << "every other slot a computer player";
                qvtest::RunFrames(application, 3);
                qvtest::ReadBackBuffer(device);
                KeepCustomShot("custom_game_lobby.tga");
                // The message of the day over the lobby, closed by its button.
                if (LobbyScreen* lobby = qvtest::ActiveLobby(application)) {
                    lobby->SetMOTD("Welcome, commander. Fill the empty seats and launch when ready.");
                    qvtest::ClickPanel(application, lobby->GetMotdButton());
                    qvtest::RunFrames(application, 3);
                    EXPECT_EQ(lobby->GetMotdButton().GetCaption(), "Message of the Day");
                    EXPECT_TRUE(lobby->IsMotdOpen());
                    qvtest::ReadBackBuffer(device);
                    KeepCustomShot("custom_game_motd.tga");
                    if (MotdDialog* motd = lobby->GetMotdDialog())
                        qvtest::ClickPanel(application, motd->GetCloseButton());
                    qvtest::RunFrames(application, 3);
                    EXPECT_FALSE(lobby->IsMotdOpen());
                }
                EXPECT_TRUE(qvtest::PressLobbyLaunch(application));
                EXPECT_TRUE(qvtest::RunFramesUntil(
                    application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, 60.0));
                LocalStrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
                EXPECT_NE(game, nullptr);
                if (game)
                    EXPECT_EQ(game->GetSystemCount(), 40);
                // The computer players play: they run on this machine, and
                // every turn the local player ends, theirs end too.
                auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
                EXPECT_NE(client, nullptr);
                std::vector<uint32_t> rivals;
                if (client)
                    for (int32_t i = 0; i < client->GetPlayerCount(); ++i)
                        if (StrategyPlayer* player = client->GetPlayer(i))
                            if (!player->IsNPC() && player != client->GetLocalPlayer())
                                rivals.push_back(player->GetID());
                EXPECT_EQ(static_cast<int32_t>(rivals.size()), computers)
                    << "the galaxy holds the lobby's computer players";
                EXPECT_TRUE(qvtest::RunFramesUntil(
                    application,
                    [&] {
                        for (uint32_t id : rivals)
                            if (!application.GetStrategyApp()->FindAIClient(id))
                                return false;
                        return true;
                    },
                    60.0))
                    << "each computer player runs on this machine";
                for (int round = 0; client && round < 2; ++round) {
                    EXPECT_TRUE(qvtest::RunFramesUntil(
                        application, [&] { return !client->AreOrdersClosed(); }, 60.0));
                    const int32_t turn = client->GetCurrentTurn();
                    client->EndTurn(true);
                    EXPECT_TRUE(qvtest::RunFramesUntil(
                        application,
                        [&] { return client->GetCurrentTurn() > turn && !client->AreOrdersClosed(); }, 120.0))
                        << "round " << round;
                    for (uint32_t id : rivals)
                        if (StrategyClient* computer = application.GetStrategyApp()->FindAIClient(id))
                            EXPECT_EQ(computer->GetCurrentTurn(), client->GetCurrentTurn()) << id;
                }
                application.RequestLeaveStrategyGame();
                EXPECT_TRUE(qvtest::RunFramesUntil(application,
                                                   [&] { return StarMapScreen::GetCurrent() == nullptr; }));
            }
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

} // namespace
