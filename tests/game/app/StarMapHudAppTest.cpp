// The star map's system HUDs in the running game: a single-player game hosted
// in process by the real Application (SDL offscreen, Mesa) shows the main
// screen with the home system selected; with the camera close to it and
// another player's fleet there, a click through the application's event entry
// on that player's HUD row opens the sensor popup over that player's fleets.
#include "AppDriving.h"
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

} // namespace starmaphudapp

using namespace starmaphudapp;

// The test puts a foreign fleet on the client's own map, waits until the home system's HUD has a
// row for it, and works out where that row lies on the screen. It then sends a move, a press and a
// release there and looks at the popup that results. Failed expectations don't end the test, so
// each later stage is guarded by a check on the pointers it uses.
TEST(StarMapHudAppTest, AClickOnAnotherPlayersHudRowOpensTheSensorPopupForThatPlayersFleets)
{
    qvtest::WithSinglePlayerGame("Huds", [&](Application& application, StarMapScreen&,
                                             StrategyClient& shownClient) {
        [[maybe_unused]] StrategyNetworkServer* server = application.GetStrategyServer();
        StrategyClient* client = &shownClient;
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        StarSystem* home = screen ? screen->GetSelectedSystem() : nullptr;
        EXPECT_NE(home, nullptr);
        // A visitor: a fleet of another actor of the game at the home system, on this client's map.
        StrategyPlayer* visitor = nullptr;
        // The loop ends at the first player that is neither null nor the local one, because a set
        // visitor makes the loop condition false.
        if (client)
            for (int32_t i = 0; i < client->GetPlayerCount() && !visitor; ++i)
                if (StrategyPlayer* player = client->GetPlayer(i);
                    player && player != client->GetLocalPlayer())
                    visitor = player;
        EXPECT_NE(visitor, nullptr);
        if (screen && home && visitor) {
            StarFleet* fleet =
                client->CreateFleet(client->NextObjectID(), visitor, home->m_Position, nullptr);
            // The fleet joins the system before the view is refreshed below, so the refresh
            // already finds it there.
            home->AddFleet(fleet);
            StarMapView* view = screen->GetStarMapView();
            view->Refresh();
            view->SetTargetPoint(home->GetPosition());
            view->GetOrbit().SetAngles(0.0f, OrbitCamera::kMaxPitch, 0.0f);
            view->GetOrbit().SetZoom(10.0f);
            // The orbit is updated by hand once its target, angles and zoom are set, before the
            // HUD is looked up.
            view->GetOrbit().Update(10.0f);
            HudTracker* hud = view->GetScene().FindSystemHud(home);
            EXPECT_NE(hud, nullptr);
            // A null HUD ends the expression before any frame runs, so the lambda never follows a
            // null pointer. The zones are fetched anew on each check, since the row turns active
            // only as frames run.
            EXPECT_TRUE(
                hud &&
                qvtest::RunFramesUntil(
                    application, [&] { return hud->GetZones()[HudTracker::ZONE_FIRST_OTHER_ROW].m_bActive; }))
                << "the selected home system shows the visitor's row";
            if (hud && hud->GetZones()[HudTracker::ZONE_FIRST_OTHER_ROW].m_bActive) {
                const HudZone& zone = hud->GetZones()[HudTracker::ZONE_FIRST_OTHER_ROW];
                const HudProjection& p = hud->GetProjection();
                // The zone is given in the HUD's own pixels, so its centre is scaled and then
                // shifted by the HUD's place on the screen. With m_X 100, a zone at 20 that is 40
                // wide and a pixel width of 0.5, x is 100 + (20 + 20) * 0.5 = 120. Halving as a
                // float keeps the half pixel of an odd width until the final cast cuts it off.
                const int32_t x =
                    int32_t(p.m_X + (float(zone.m_X) + float(zone.m_Width) / 2.0f) * p.m_PixelWidth);
                const int32_t y =
                    int32_t(p.m_Y + (float(zone.m_Y) + float(zone.m_Height) / 2.0f) * p.m_PixelHeight);
                InputEvent event;
                event.type = InputEventType::MouseMove;
                event.mouseMove = PointEventData{x, y};
                application.HandleEvent(event);
                // No frame runs between the move and this check, so the event handling itself must
                // have updated the hovered zone.
                EXPECT_EQ(hud->GetHoveredZone(), HudTracker::ZONE_FIRST_OTHER_ROW);
                event.type = InputEventType::MouseButton;
                // The third value is the up flag: 0 presses here, and the same event with up set
                // to 1 releases at the same point.
                event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
                application.HandleEvent(event);
                event.mouseButton.up = 1;
                application.HandleEvent(event);
                FleetSensorPanel* popup = view->GetPopup();
                EXPECT_NE(popup, nullptr) << x << "," << y;
                if (popup) {
                    // Pointers are compared, so the popup must hold the very fleet created above
                    // and not just one that looks like it.
                    EXPECT_EQ(popup->GetCurrentFleet(), fleet);
                    EXPECT_EQ(popup->GetCurrentFleet()->m_pOwner, visitor);
                }
                // The popup is drawn by this frame, which therefore has to come before the
                // screenshot.
                application.RunFrame();
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/starmap-hud-app.tga").c_str(),
                                                    false);
            }
        }
    });
}
