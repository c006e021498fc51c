// The star map's system HUDs in the running game: a single-player game hosted
// in process by the real Application (SDL offscreen, Mesa) shows the main
// screen with the home system selected; with the camera close to it and
// another player's fleet there, a click through the application's event entry
// on that player's HUD row opens the sensor popup over that player's fleets.
#include "IntroSkip.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/FleetSensorPanel.h"
#include "game/ui/starmap/HudTracker.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/StarMapView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace starmaphudapp {

bool RunHudFramesUntil(Application& application, const std::function<bool()>& done, double seconds = 30.0)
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

bool HudGameJoined(StrategyNetworkServer& server)
{
    if (server.GetClients().size() != 1)
        return false;
    for (NetClientRecord* record : server.GetClients())
        if (server.GetSlotList()->FindSlotByOwner(record->m_ID) == -1)
            return false;
    return true;
}

GameSetupParams HudGame()
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Game.m_Settings.m_GameName = "Huds";
    setup.m_Game.m_Settings.m_MaxPlayers = 1;
    setup.m_Game.m_Settings.m_SystemCount = 40;
    return setup;
}

} // namespace starmaphudapp

using namespace starmaphudapp;

TEST(StarMapHudAppTest, AClickOnAnotherPlayersHudRowOpensTheSensorPopupForThatPlayersFleets)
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
        EXPECT_TRUE(CreateProfileFile("Profiles/Profile_Huds.ini", "Huds"));
        EXPECT_TRUE(SwitchProfile("Profiles/Profile_Huds.ini"));
        EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_LOCAL, false, HudGame()));
        StrategyNetworkServer* server = application.GetStrategyServer();
        EXPECT_TRUE(server && RunHudFramesUntil(application, [&] { return HudGameJoined(*server); }));
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunHudFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        EXPECT_TRUE(client && RunHudFramesUntil(application, [&] { return !client->AreOrdersClosed(); }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        StarSystem* home = screen ? screen->GetSelectedSystem() : nullptr;
        EXPECT_NE(home, nullptr);
        // A visitor: a fleet of another actor of the game at the home system, on this client's map.
        StrategyPlayer* visitor = nullptr;
        if (client)
            for (int32_t i = 0; i < client->GetPlayerCount() && !visitor; ++i)
                if (StrategyPlayer* player = client->GetPlayer(i);
                    player && player != client->GetLocalPlayer())
                    visitor = player;
        EXPECT_NE(visitor, nullptr);
        if (screen && home && visitor) {
            StarFleet* fleet =
                client->CreateFleet(client->NextObjectID(), visitor, home->m_Position, nullptr);
            home->AddFleet(fleet);
            StarMapView* view = screen->GetStarMapView();
            view->Refresh();
            view->SetTargetPoint(home->GetPosition());
            view->GetOrbit().SetAngles(0.0f, OrbitCamera::kMaxPitch, 0.0f);
            view->GetOrbit().SetZoom(10.0f);
            view->GetOrbit().Update(10.0f);
            HudTracker* hud = view->GetScene().FindSystemHud(home);
            EXPECT_NE(hud, nullptr);
            EXPECT_TRUE(
                hud &&
                RunHudFramesUntil(
                    application, [&] { return hud->GetZones()[HudTracker::ZONE_FIRST_OTHER_ROW].m_bActive; }))
                << "the selected home system shows the visitor's row";
            if (hud && hud->GetZones()[HudTracker::ZONE_FIRST_OTHER_ROW].m_bActive) {
                const HudZone& zone = hud->GetZones()[HudTracker::ZONE_FIRST_OTHER_ROW];
                const HudProjection& p = hud->GetProjection();
                const int32_t x =
                    int32_t(p.m_X + (float(zone.m_X) + float(zone.m_Width) / 2.0f) * p.m_PixelWidth);
                const int32_t y =
                    int32_t(p.m_Y + (float(zone.m_Y) + float(zone.m_Height) / 2.0f) * p.m_PixelHeight);
                InputEvent event;
                event.type = InputEventType::MouseMove;
                event.mouseMove = PointEventData{x, y};
                application.HandleEvent(event);
                EXPECT_EQ(hud->GetHoveredZone(), HudTracker::ZONE_FIRST_OTHER_ROW);
                event.type = InputEventType::MouseButton;
                event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
                application.HandleEvent(event);
                event.mouseButton.up = 1;
                application.HandleEvent(event);
                FleetSensorPanel* popup = view->GetPopup();
                EXPECT_NE(popup, nullptr) << x << "," << y;
                if (popup) {
                    EXPECT_EQ(popup->GetCurrentFleet(), fleet);
                    EXPECT_EQ(popup->GetCurrentFleet()->m_pOwner, visitor);
                }
                application.RunFrame();
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/starmap-hud-app.tga").c_str(),
                                                    false);
            }
        }
        application.RequestLeaveStrategyGame();
        EXPECT_TRUE(RunHudFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
