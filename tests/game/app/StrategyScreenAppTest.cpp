// The strategy main screen in the running game: a single-player game hosted
// in process by the real Application (SDL offscreen, Mesa) shows the screen
// as the active root in the star map mode with the home system selected; a
// click on the end-turn button through the application's event entry ends
// the turn and the next turn's start refreshes the screen; the processing
// notice is the application's processing dialog; leaving the game removes
// the screen. QV_TEST_SHOTS=<folder> keeps a picture of the screen there.
#include "IntroSkip.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/screens/ProcessingPanel.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace strategyscreenapp {

bool RunFramesUntil(Application& application, const std::function<bool()>& done, double seconds = 30.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        application.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Joined(StrategyNetworkServer& server, size_t count)
{
    if (server.GetClients().size() != count)
        return false;
    for (NetClientRecord* record : server.GetClients())
        if (server.GetSlotList()->FindSlotByOwner(record->m_ID) == -1)
            return false;
    return true;
}

GameSetupParams OnePlayerGame()
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Game.m_Settings.m_GameName = "Screen";
    setup.m_Game.m_Settings.m_MaxPlayers = 1;
    setup.m_Game.m_Settings.m_SystemCount = 40;
    return setup;
}

void Click(Application& application, const Panel& panel)
{
    const Rect& rect = panel.GetRect();
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
    application.HandleEvent(event);
    event.mouseButton.up = 1;
    application.HandleEvent(event);
}

} // namespace strategyscreenapp

using namespace strategyscreenapp;

TEST(StrategyScreenAppTest, ASinglePlayerGameShowsTheMainScreenWhoseButtonEndsTheTurn)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application)) << "the intro takes every click while it runs";
        std::filesystem::create_directories("Profiles");
        const char* profile = "Profiles/Profile_Tester.ini";
        EXPECT_TRUE(CreateProfileFile(profile, "Tester"));
        EXPECT_TRUE(SwitchProfile(profile));
        EXPECT_EQ(application.GetProcessingDialog(), nullptr) << "no screen yet";

        EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_LOCAL, false, OnePlayerGame()));
        StrategyNetworkServer* server = application.GetStrategyServer();
        EXPECT_TRUE(server && RunFramesUntil(application, [&] { return Joined(*server, 1); }));
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        if (screen && client) {
            EXPECT_EQ(application.GetActivePanelRoot(), screen);
            EXPECT_EQ(screen->GetParent(), application.GetPanelManager()->GetRootPanel());
            EXPECT_EQ(screen->GetRect().width, application.GetRootPanelRect().width);
            EXPECT_EQ(&screen->GetClient(), client);
            EXPECT_EQ(client->GetClientUI()->GetScreens(), screen) << "attached to the client's screens";
            EXPECT_NE(application.GetHotKeyScreens().m_pStrategyMainScreen, nullptr);
            EXPECT_NE(application.GetProcessingDialog(), nullptr);
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
            EXPECT_NE(screen->GetSelectedSystem(), nullptr);
            EXPECT_EQ(screen->GetSelectedSystem(), client->GetLocalPlayer()->m_pHomeSystem);

            // The turn opens; the button's click ends it, and the next
            // turn's start comes back to the screen.
            StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
            EXPECT_TRUE(RunFramesUntil(application, [&] { return !client->AreOrdersClosed(); }));
            const int32_t turn = game ? game->GetCurrentTurn() : 0;
            for (int i = 0; i < 5; ++i)
                application.RunFrame();
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/starmap.tga").c_str(), false);
            EXPECT_TRUE(screen->GetEndTurnButton()->IsEnabled());
            const Rect& button = screen->GetEndTurnButton()->GetRect();
            EXPECT_GT(button.width, 0) << button.x << "," << button.y << " " << button.height;
            EXPECT_GT(button.height, 0);
            Click(application, *screen->GetEndTurnButton());
            EXPECT_TRUE(client->HasEndedTurn() || client->IsEndTurnPending()) << "the click ended the turn";
            EXPECT_TRUE(
                RunFramesUntil(application, [&] { return game && game->GetCurrentTurn() == turn + 1; }));
            EXPECT_TRUE(RunFramesUntil(application, [&] {
                return screen->GetLastTurn() == client->GetCurrentTurn();
            })) << "the turn start refreshed the screen";
            EXPECT_TRUE(RunFramesUntil(application, [&] { return screen->GetEndTurnButton()->IsEnabled(); }));

            // The processing dialog is the screen's notice.
            IProcessingDialog* dialog = application.GetProcessingDialog();
            dialog->Open("Processing");
            EXPECT_NE(screen->GetProcessingPanel(), nullptr);
            dialog->SetPlayer(client->GetLocalPlayer());
            if (ProcessingPanel* panel = screen->GetProcessingPanel())
                EXPECT_EQ(panel->GetText(), "Processing " + client->GetLocalPlayer()->m_Name);
            dialog->Close();
            EXPECT_EQ(screen->GetProcessingPanel(), nullptr);
        }
        application.RequestLeaveStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        EXPECT_EQ(application.GetHotKeyScreens().m_pStrategyMainScreen, nullptr);
        EXPECT_EQ(application.GetProcessingDialog(), nullptr);
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
