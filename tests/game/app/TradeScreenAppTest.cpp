// The trade sector panel and the empire panel's trade page in the running
// game: a single-player game hosted in process by the real Application (SDL
// offscreen, Mesa); the home's sector is selected, its trade share slider is
// clicked through the application's event entry and queues one rates order;
// the empire panel's trade tab, opened by its button, lists the sector and a
// click on its entry selects it on the map. QV_TEST_SHOTS=<folder> keeps
// pictures of both there.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "game/app/Application.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/StrategyApp.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeRoute.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/SectorSummaryPanel.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/panels/TradeScreen.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/StarMapView.h"
#include "game/ui/starmap/TradePainterSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace tradeapp {

using qvtest::Joined;
using qvtest::RunFramesUntil;

void TradeClick(Application& application, const Rect& rect)
{
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    InputEvent move;
    move.type = InputEventType::MouseMove;
    move.mouseMove = PointEventData{x, y};
    application.HandleEvent(move);
    for (int32_t up : {0, 1}) {
        InputEvent button;
        button.type = InputEventType::MouseButton;
        button.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
        application.HandleEvent(button);
    }
}

} // namespace tradeapp

using namespace tradeapp;

TEST(TradeScreenAppTest, TheHomeSectorsPanelTakesASliderClickAndTheTradePageListsTheSector)
{
    qvtest::WithSinglePlayerGame("Trade", [&](Application& application, StarMapScreen&,
                                              StrategyClient& shownClient) {
        [[maybe_unused]] StrategyNetworkServer* server = application.GetStrategyServer();
        StrategyClient* client = &shownClient;
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        StarSystem* home = screen ? screen->GetSelectedSystem() : nullptr;
        TradeSectorList* sectors = client ? client->GetTradeSectors() : nullptr;
        if (screen && home && sectors) {
            // The client's view: the home's own sector, secure and trading,
            // with two routes of the player from the home.
            StrategyPlayer* local = client->GetLocalPlayer();
            local->m_bCanTrade = true;
            TradeSector* sector = client->CreateTradeSector(client->NextObjectID());
            sector->SetName("Home Reach");
            if (std::find(sectors->m_Sectors.begin(), sectors->m_Sectors.end(), sector) ==
                sectors->m_Sectors.end())
                sectors->AddSector(sector);
            sectors->AddSystemToSector(sector, home);
            const uint32_t bit = 1u << (local->GetPlayerIndex() % 32);
            sector->m_SecurityMask = bit;
            sector->m_TradingMask = bit;
            int32_t routes = 0;
            for (int32_t i = 0; i < client->GetSystemCount() && routes < 2; ++i) {
                StarSystem* other = client->GetSystem(i);
                if (!other || other == home)
                    continue;
                TradeRoute route;
                route.m_OwnerId = static_cast<int32_t>(client->GetLocalPlayerId());
                route.m_FromIndex = home->GetNodeIndex();
                route.m_ToIndex = other->GetNodeIndex();
                route.m_bProposed = routes == 0;
                route.m_bInUse = true;
                route.m_ActivationTurn = 1;
                sectors->AddRoute(route);
                ++routes;
            }
            screen->SelectObject(sector);
            for (int32_t i = 0; i < 30; ++i)
                application.RunFrame();
            TradeScreen* panel = screen->GetTradeScreen();
            EXPECT_FALSE(panel->IsHidden());
            EXPECT_TRUE(screen->GetSystemInfoPanel()->IsHidden()) << "the trade panel takes its place";
            EXPECT_EQ(panel->GetList().GetItemCount(), 1);
            if (TradeSystemEntry* entry = panel->GetEntry(0)) {
                EXPECT_EQ(entry->GetRows().size(), 2u);
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/trade-screen.tga").c_str(),
                                                    false);
                // A click at the far end of the trade share slider: one rates order.
                const size_t before = client->GetOrders().m_SystemRates.size();
                Rect track = entry->GetHeader().GetSlider().GetRect();
                const float old = home->m_OutputRates.m_Trade;
                track.x = old > 0.5f ? track.x + 2 : track.x + track.width - 4;
                track.width = 2;
                TradeClick(application, track);
                application.RunFrame();
                EXPECT_EQ(client->GetOrders().m_SystemRates.size(), before + 1);
                EXPECT_NE(home->m_OutputRates.m_Trade, old);
                // The order reran the client's route update: the rows follow the routes it left.
                if (TradeSystemEntry* after = panel->GetEntry(0))
                    for (const auto& row : after->GetRows()) {
                        const int32_t index = row->GetRouteIndex();
                        EXPECT_TRUE(index >= 0 && index < sectors->GetRouteCount() &&
                                    sectors->m_Routes[index].m_FromIndex == home->GetNodeIndex());
                    }
            }
            // The empire panel of a trading player carries the trade tab: its
            // button shows the page, which lists the sector; a click on the
            // sector's entry selects it on the star map.
            screen->SwitchMode(StarMapScreen::MODE_EMPIRE);
            for (int32_t i = 0; i < 5; ++i)
                application.RunFrame();
            EmpirePanel* empire = screen->GetEmpirePanel();
            auto* page =
                empire ? dynamic_cast<SectorSummaryPanel*>(empire->GetPage(EmpirePanel::TAB_TRADE)) : nullptr;
            EXPECT_NE(page, nullptr) << "the trade tab joins once the player can trade";
            if (page) {
                EmpirePageRow& row = empire->GetPageRow();
                const int32_t tab = row.IndexOfPage(page);
                if (LCRButton* button = row.GetTabButton(tab))
                    TradeClick(application, button->GetRect());
                for (int32_t i = 0; i < 5; ++i)
                    application.RunFrame();
                EXPECT_EQ(row.GetSelectedPage(), page);
                EXPECT_FALSE(page->IsHidden());
                EXPECT_EQ(page->GetList().GetItemCount(), 1);
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/trade-page.tga").c_str(),
                                                    false);
                screen->SelectObject(nullptr);
                if (SectorSummaryEntry* entry = page->GetEntry(0)) {
                    // The entry's sector texts, left of its system rows.
                    const Rect& r = entry->GetRect();
                    TradeClick(application, Rect{r.x + 4, r.y + 4, 4, 4});
                    application.RunFrame();
                    EXPECT_EQ(screen->GetSelectedTradeSector(), sector);
                }
            }
            screen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
            application.RunFrame();

            // The trade display draws the sector's cube over the home.
            sector->m_Position = home->m_Position;
            if (sectors->m_SectorSize <= 0.0f)
                sectors->m_SectorSize = 4.0f;
            screen->ToggleTradeMap(true);
            for (int32_t i = 0; i < 10; ++i)
                application.RunFrame();
            TradePainterSet* painters = screen->GetStarMapView()->GetScene().GetTradePainters();
            EXPECT_TRUE(painters && painters->GetSectorPainter() &&
                        painters->GetSectorPainter()->GetDrawCount() > 0);
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/trade-map.tga").c_str(), false);
            screen->ToggleTradeMap(false);
        }
    });
}
