// The political map in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa); Space through the
// application's event entry swaps the star map for the political map, which
// shows its status line while the worker builds the territories and the
// local player's tile; Space again returns to the star map.
#include "IntroSkip.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/controls/GameSetupIconButton.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/PoliticalMap.h"
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "game/ui/starmap/StarMapView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace politicalmapapp {

bool RunFramesUntil(Application& application, const std::function<bool()>& done, double seconds = 60.0)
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

bool GameJoined(StrategyNetworkServer& server)
{
    if (server.GetClients().size() != 1)
        return false;
    for (NetClientRecord* record : server.GetClients())
        if (server.GetSlotList()->FindSlotByOwner(record->m_ID) == -1)
            return false;
    return true;
}

void PressSpace(Application& application)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, KEY_SPACE, 1};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
}

} // namespace politicalmapapp

using namespace politicalmapapp;

TEST(PoliticalMapAppTest, SpaceShowsThePoliticalMapWithItsStatusLineUntilTheTerritoriesAreBuilt)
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
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile("Profiles/Profile_Polmap.ini", "Polmap"));
        EXPECT_TRUE(SwitchProfile("Profiles/Profile_Polmap.ini"));
        GameSetupParams setup;
        setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        setup.m_Game.m_Settings.m_GameName = "Polmap";
        setup.m_Game.m_Settings.m_MaxPlayers = 1;
        setup.m_Game.m_Settings.m_SystemCount = 40;
        EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_LOCAL, false, setup));
        StrategyNetworkServer* server = application.GetStrategyServer();
        EXPECT_TRUE(server && RunFramesUntil(application, [&] { return GameJoined(*server); }));
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        EXPECT_TRUE(client && RunFramesUntil(application, [&] { return !client->AreOrdersClosed(); }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        PoliticalMapPanel* panel = screen ? screen->GetPoliticalMapView() : nullptr;
        EXPECT_NE(panel, nullptr);
        if (screen && panel) {
            EXPECT_TRUE(panel->IsHidden());
            PressSpace(application);
            EXPECT_FALSE(panel->IsHidden()) << "Space shows the political map";
            EXPECT_TRUE(screen->GetStarMapView()->IsHidden());
            EXPECT_TRUE(panel->IsGenerating()) << "the status line while the territories are built";
            EXPECT_TRUE(RunFramesUntil(application, [&] { return !panel->IsGenerating(); }));
            const int32_t local = client->GetLocalPlayerIndex();
            EXPECT_EQ(panel->GetMap().GetPlayerSurfaces().count(local), 1u);
            int32_t tiles = 0;
            for (const auto& button : panel->GetPlayerButtons())
                if (!button->IsHidden()) {
                    ++tiles;
                    EXPECT_EQ(button->GetPlayer(), client->GetLocalPlayer());
                }
            EXPECT_EQ(tiles, 1);
            for (int i = 0; i < 3; ++i)
                application.RunFrame();
            EXPECT_GT(panel->GetMap().GetDrawnCores(), 0);
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/political-map-app.tga").c_str(),
                                                false);
            PressSpace(application);
            EXPECT_TRUE(panel->IsHidden()) << "Space again returns to the star map";
            EXPECT_FALSE(screen->GetStarMapView()->IsHidden());
        }
        application.RequestLeaveStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
