// The political map in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa); Space through the
// application's event entry swaps the star map for the political map, which
// shows its status line while the worker builds the territories and the
// local player's tile; Space again returns to the star map.
#include "AppDriving.h"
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

// Plays one tap-by-tap scenario inside qvtest::WithSinglePlayerGame, whose callback gets the
// running application and its client. Input goes in through PressSpace, while the results are read
// straight from the current screen's panels. The order matters: the panel must be hidden, then
// shown and generating, and its map and player buttons are read only after frames have run until
// generation ends. PressSpace runs no frame, so the checks right after it see what event handling
// alone changed.
void PressSpace(Application& application)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, KEY_SPACE, 1};
    application.HandleEvent(event);
    // The same event is sent again with only its action changed, so the release names the same key
    // and the next tap starts from a key that is up.
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
}

} // namespace politicalmapapp

using namespace politicalmapapp;

TEST(PoliticalMapAppTest, SpaceShowsThePoliticalMapWithItsStatusLineUntilTheTerritoriesAreBuilt)
{
    qvtest::WithSinglePlayerGame("Polmap", [&](Application& application, StarMapScreen&,
                                               StrategyClient& shownClient) {
        [[maybe_unused]] StrategyNetworkServer* server = application.GetStrategyServer();
        StrategyClient* client = &shownClient;
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        // A missing screen gives a null panel, so the one expectation below covers both.
        PoliticalMapPanel* panel = screen ? screen->GetPoliticalMapView() : nullptr;
        EXPECT_NE(panel, nullptr);
        if (screen && panel) {
            EXPECT_TRUE(panel->IsHidden());
            PressSpace(application);
            EXPECT_FALSE(panel->IsHidden()) << "Space shows the political map";
            EXPECT_TRUE(screen->GetStarMapView()->IsHidden());
            EXPECT_TRUE(panel->IsGenerating()) << "the status line while the territories are built";
            // The limit of 60.0 turns a build that never ends into a failed expectation instead of
            // a hang.
            EXPECT_TRUE(qvtest::RunFramesUntil(
                application, [&] { return !panel->IsGenerating(); }, 60.0));
            const int32_t local = client->GetLocalPlayerIndex();
            // The surfaces are keyed by player index, so a count of 1 means the local player has
            // an entry.
            EXPECT_EQ(panel->GetMap().GetPlayerSurfaces().count(local), 1u);
            int32_t tiles = 0;
            // Hidden buttons are passed over: the panel may hold more of them, but exactly one may
            // be visible and it must be the local player's.
            for (const auto& button : panel->GetPlayerButtons())
                if (!button->IsHidden()) {
                    ++tiles;
                    EXPECT_EQ(button->GetPlayer(), client->GetLocalPlayer());
                }
            EXPECT_EQ(tiles, 1);
            // These frames draw the finished territories before the count of drawn cores is read.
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
    });
}
