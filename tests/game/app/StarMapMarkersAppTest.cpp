// The star systems' markers in the running game: a single-player game hosted
// in process by the real Application (SDL offscreen, Mesa) shows the main
// screen's map. The home system's marker carries the home ring and the sun;
// close up their effects draw (the pixels round the system change when they
// are stopped), far off the system gives way to a glow quad; the overlay
// pass draws its sphere; an attack
// request on the home system, arriving through the client, adds its marker.
// QV_TEST_SHOTS=<folder> keeps the screenshots.
#include "AppDriving.h"
#include "BackBuffer.h"
#include "TestSupport.h"
#include "engine/render/DrawDevice.h"
#include "game/app/Application.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/OrbitCamera.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/StarMapView.h"
#include "game/ui/starmap/SystemMarkerSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace starmapmarkersapp {

void MarkersShot(Application& application, const char* name)
{
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

// Pixels of a box round (x, y) that differ by more than 40 in a channel.
int32_t ChangedPixels(const qvtest::BackBufferPixels& a, const qvtest::BackBufferPixels& b, int32_t x,
                      int32_t y, int32_t half)
{
    int32_t changed = 0;
    if (a.IsEmpty() || b.IsEmpty() || a.m_Width != b.m_Width || a.m_Height != b.m_Height)
        return 0;
    for (int32_t py = std::max(0, y - half); py < std::min(a.m_Height, y + half); ++py)
        for (int32_t px = std::max(0, x - half); px < std::min(a.m_Width, x + half); ++px) {
            const uint32_t p = a.Rgb(px, py);
            const uint32_t q = b.Rgb(px, py);
            for (int shift : {0, 8, 16})
                if (std::abs(int32_t((p >> shift) & 0xFF) - int32_t((q >> shift) & 0xFF)) > 40) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

} // namespace starmapmarkersapp

using namespace starmapmarkersapp;

TEST(StarMapMarkersAppTest, TheHomeSystemsMarkersDrawCloseUpGiveWayToAGlowQuadFarOffAndTakeCommRequests)
{
    qvtest::WithSinglePlayerGame("Markers", [&](Application& application, StarMapScreen&,
                                                StrategyClient& client) {
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        StarSystem* home = screen ? screen->GetSelectedSystem() : nullptr;
        StrategyPlayer* local = client.GetLocalPlayer();
        ASSERT_NE(home, nullptr);
        ASSERT_NE(local, nullptr);
        StarMapView* view = screen->GetStarMapView();
        StarMapScene& scene = view->GetScene();
        const uint32_t flags = scene.GetMarkerFlags(home);
        EXPECT_TRUE(flags & StarMapScene::MARKER_LOCAL_HOME);
        EXPECT_FALSE(flags & (StarMapScene::MARKER_LOCAL_OWNED | StarMapScene::MARKER_OTHER_OWNED |
                              StarMapScene::MARKER_UNEXPLORED | StarMapScene::kCommMarkerFlags));
        SystemMarkerSet* marker = scene.GetMarker(home);
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(marker->IsShown(SystemMarkerSet::SLOT_HOME));
        EXPECT_TRUE(marker->IsShown(SystemMarkerSet::SLOT_SUN));
        EXPECT_FALSE(marker->IsShown(SystemMarkerSet::SLOT_ENEMY));
        EXPECT_FALSE(marker->IsShown(SystemMarkerSet::SLOT_ATTACK));

        // Close up the marker's effects draw.
        view->SetTargetPoint(home->GetPosition());
        view->GetOrbit().SetAngles(0.0f, OrbitCamera::kMaxPitch, 0.0f);
        view->GetOrbit().SetZoom(10.0f);
        view->GetOrbit().Update(10.0f);
        EXPECT_TRUE(qvtest::RunFramesUntil(application, [&] { return marker->AreEffectsShown(); }));
        qvtest::RunFrames(application, 40); // the effects emit their particles
        DrawDevice* device = application.GetDrawDevice();
        ASSERT_NE(device, nullptr);
        const qvtest::BackBufferPixels with = qvtest::ReadBackBuffer(device, "markers-with.tga");
        MarkersShot(application, "starmap-markers-near.tga");
        const Rect area = view->GetRect();
        const int32_t cx = area.x + area.width / 2;
        const int32_t cy = area.y + area.height / 2;
        // Stopped, the system is drawn as a glow quad in their place.
        marker->StopAll();
        qvtest::RunFrames(application, 3);
        const qvtest::BackBufferPixels without = qvtest::ReadBackBuffer(device, "markers-without.tga");
        MarkersShot(application, "starmap-markers-stopped.tga");
        EXPECT_GT(ChangedPixels(with, without, cx, cy, 120), 200)
            << "the home system's effects change the pixels round it";

        // The overlay pass draws a translucent sphere round the system.
        scene.EditOverlaySpheres().push_back(StarMapScene::OverlaySphere{1.5f, home->GetPosition(), 0});
        scene.ToggleOverlayPass();
        qvtest::RunFrames(application, 2);
        EXPECT_EQ(scene.GetDrawnOverlaySpheres(), 1);
        const qvtest::BackBufferPixels sphere = qvtest::ReadBackBuffer(device, "markers-sphere.tga");
        MarkersShot(application, "starmap-markers-sphere.tga");
        EXPECT_GT(ChangedPixels(sphere, without, cx, cy, 120), 200) << "the overlay sphere shows";
        scene.ToggleOverlayPass();
        scene.EditOverlaySpheres().clear();

        // An attack request on the home system marks it (through the client's comm hand-over).
        std::unique_ptr<CommMessage> request = CreateCommMessage(StarMapScene::kCommAttack);
        ASSERT_NE(request, nullptr);
        request->m_TargetSystem = home->GetID();
        local->m_CommMessages.AddCopy(*request);
        client.OnCommMessageAdded(local, *request);
        EXPECT_TRUE(scene.GetMarkerFlags(home) & StarMapScene::MARKER_ATTACK);
        EXPECT_FALSE(scene.GetMarkerFlags(home) & (StarMapScene::MARKER_RALLY | StarMapScene::MARKER_DEFEND));
        EXPECT_TRUE(marker->IsShown(SystemMarkerSet::SLOT_ATTACK));
        EXPECT_TRUE(marker->IsShown(SystemMarkerSet::SLOT_HOME)) << "the other slots are shown again";

        // Far off the effects are hidden and the systems are glow quads.
        view->GetOrbit().SetZoom(OrbitCamera::kMaxDistance);
        view->GetOrbit().Update(10.0f);
        EXPECT_TRUE(qvtest::RunFramesUntil(
            application, [&] { return !marker->AreEffectsShown() && scene.GetGlowQuadCount() > 0; }));
        qvtest::RunFrames(application, 3); // the shot reads the frame before last
        EXPECT_FALSE(marker->AreEffectsShown());
        MarkersShot(application, "starmap-markers-far.tga");
    });
}
