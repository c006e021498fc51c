// The repair and refuel panels in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa); the home fleet's
// repair mode is opened by its command, the fill buttons, a slider and a
// ship's row are clicked and the keys pressed through the application's event
// entry. A press below a ship's own level asks for nothing; a chosen ship shows
// its figures and model. Escape leaves without orders, Return sends them and
// leaves. The refuel panel of the same fleet fills from its tanker.
// QV_TEST_SHOTS=<folder> keeps pictures of both panels there.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/StrategyApp.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/CompactShipStats.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/ShipPreview.h"
#include "game/ui/panels/SupportPanel.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace supportapp {

using qvtest::Joined;
using qvtest::RunFramesUntil;

// Clicks the centre of the rectangle with a move, a press (up 0) and a release (up 1), each handed
// to the application at the same point. The centre uses integer halves, so a caller steers the
// click by shaping the rectangle: one 2 wide at x 300 is hit at x 301.
void SupportClick(Application& application, const Rect& rect)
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

// Sends the press alone with a repeat count of 1; no release follows, so the panels have to act on
// the press itself.
void SupportKey(Application& application, int32_t key)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    application.HandleEvent(event);
}

// Lowers the ship's first three health values in order, leaving 1 in each one it drains, so the
// ship is hurt but no part reaches zero. With values of 41, 50 and 60, an amount of 70 takes 40
// from the first and 30 from the second. It expects each value to be at least 1; what the three
// cannot give is dropped.
void Wound(StarShip& ship, float amount)
{
    for (int32_t i = 0; i < 3 && amount > 0.0f; ++i) {
        const float taken = std::min(amount, ship.m_Health.Get(i) - 1.0f);
        ship.m_Health.Set(i, ship.m_Health.Get(i) - taken);
        amount -= taken;
    }
}

} // namespace supportapp

using namespace supportapp;

TEST(SupportPanelAppTest, TheRepairPanelFillsRowsByClicksAndLeavesByEscapeOrReturn)
{
    qvtest::WithSinglePlayerGame("Support", [&](Application& application, StarMapScreen&,
                                                StrategyClient& shownClient) {
        [[maybe_unused]] StrategyNetworkServer* server = application.GetStrategyServer();
        StrategyClient* client = &shownClient;
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
        // Stays 0 if the host's part below is skipped; the later lookup then has to come back with
        // a fleet before anything is done with it.
        uint32_t made = 0;
        if (screen && client && game) {
            // The host gives the player a fleet of two ships at home.
            StrategyPlayer* owner = game->FindPlayer(client->GetPlayerId());
            auto* hostHome = dynamic_cast<StarSystem*>(owner->m_pHomeSystem);
            ShipDesign* design = game->CreatePlayerDesign(owner, "DECommand", "DEArmor", "DEFission");
            if (design)
                game->AnnounceDesign(design->GetID());
            StarFleet* fleet = game->CreateFleet(game->NextObjectID(), owner, hostHome->m_Position, nullptr);
            made = fleet->GetID();
            hostHome->AddFleet(fleet);
            fleet->SetSensorLevelA(owner->GetPlayerIndex(), 0);
            // Both ships come from the one design, and each is handed to the fleet in a
            // unique_ptr, so the fleet owns it from then on.
            for (int32_t i = 0; i < 2; ++i)
                fleet->AddShip(
                    std::unique_ptr<StarShip>(game->CreateShip(game->NextObjectID(), owner, design)));
            // The owner's level on each ship is written before the first sync; WriteLevel hands
            // back the new value, which has to be stored again.
            for (auto& ship : fleet->m_Ships)
                ship->m_SensorLevels =
                    StarMapNode::WriteLevel(ship->m_SensorLevels, owner->GetPlayerIndex(), 3);
            // Two syncs see two states of the fleet: the first runs with the owner's level A at 0,
            // the second after it has been raised to 3 and level B set to 0. Keep the level
            // changes between them.
            game->SyncPlayer(client->GetPlayerId(), false, false, false);
            fleet->SetSensorLevelA(owner->GetPlayerIndex(), 3);
            fleet->SetSensorLevelB(owner->GetPlayerIndex(), 0);
            game->SyncPlayer(client->GetPlayerId(), false, false, false);
            // The fleet reaches the client only while frames run, so the test waits until the
            // client's map holds it under the same ID with both ships aboard.
            EXPECT_TRUE(RunFramesUntil(application, [&] {
                const auto* shown = dynamic_cast<StarFleet*>(client->GetNetworkIDMap()->Find(made));
                return shown && shown->GetShipCount() == 2;
            }));
        }
        // From here on fleet is the object found in the client's map, not the host's pointer of
        // the block above. A failed wait does not end the test, hence the new lookup and the null
        // checks.
        auto* fleet = client ? dynamic_cast<StarFleet*>(client->GetNetworkIDMap()->Find(made)) : nullptr;
        RepairPanel* panel = screen ? screen->GetRepairPanel() : nullptr;
        if (fleet && panel) {
            // The client's view: the first ship repairs and carries 100 points;
            // the ships lack 70 and 50; the home gives nothing.
            fleet->GetShip(0)->m_pDesign->m_AbilityFlags |= StarFleet::kRepairAbility;
            // The ships share a design, so what tells them apart as suppliers is their own
            // m_RepairCapacity: 100 on the first, 0 on the second.
            fleet->GetShip(0)->m_pDesign->m_Summary.m_RepairCapacity = 100.0f;
            fleet->GetShip(0)->m_RepairCapacity = 100.0f;
            fleet->GetShip(1)->m_RepairCapacity = 0.0f;
            // Any capacity left at the home system would add to the pool of 100 and upset the sums
            // of 70 and 30 checked below.
            auto* home = dynamic_cast<StarSystem*>(fleet->GetLocationSystem());
            if (home)
                home->m_RepairCapacity = home->m_RepairCapacityMax = 0.0f;
            Wound(*fleet->GetShip(0), 70.0f);
            Wound(*fleet->GetShip(1), 50.0f);
            // Finds a ship's request row by its ID, so the test does not depend on the order of
            // the rows; -1 means the ship has none.
            const auto rowOf = [&](const StarShip* ship) -> int32_t {
                for (int32_t i = 0; i < panel->GetRequestCount(); ++i)
                    if (panel->GetRequestShip(i) == ship->GetID())
                        return i;
                return -1;
            };
            // Selects the fleet before running the command, then lets 30 frames pass before the
            // callers read the mode and click on the rows' rectangles.
            const auto open = [&] {
                screen->SelectFleet(fleet);
                screen->RunRepairCommand();
                for (int32_t i = 0; i < 30; ++i)
                    application.RunFrame();
            };
            // Orders are counted against this size, so entries already there do not matter: Escape
            // must leave it unchanged and Return must add one.
            const size_t before = client->GetOrders().m_Supports.size();

            open();
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_REPAIR);
            EXPECT_FALSE(panel->IsHidden());
            const int32_t first = rowOf(fleet->GetShip(0));
            const int32_t second = rowOf(fleet->GetShip(1));
            EXPECT_GE(first, 0);
            EXPECT_GE(second, 0);
            if (first >= 0 && second >= 0) {
                // The fill buttons in order: 70, then the 30 left of the pool.
                SupportClick(application, panel->GetRequestRow(first)->GetFillButton().GetRect());
                // The order of the two clicks matters: the first ship takes its full 70 out of
                // 100, so the second gets 30 although it lacks 50.
                SupportClick(application, panel->GetRequestRow(second)->GetFillButton().GetRect());
                EXPECT_NEAR(panel->GetAllocation(first), 70.0, 1e-3);
                EXPECT_NEAR(panel->GetAllocation(second), 30.0, 1e-3);
                // A press at the slider's start, below the ship's own level,
                // asks for nothing: the 30 go back to the pool.
                const Rect track = panel->GetRequestRow(second)->GetSlider().GetRect();
                // The rectangle is 2 wide, so the click lands one pixel inside the slider's left
                // end, at half its height.
                SupportClick(application, Rect{track.x, track.y, 2, track.height});
                EXPECT_DOUBLE_EQ(panel->GetAllocation(second), 0.0);
                EXPECT_NEAR(panel->GetPool(), 30.0, 1e-3);
                // Fills the row again, so that Escape below has 70 and 30 to throw away and not an
                // empty request.
                SupportClick(application, panel->GetRequestRow(second)->GetFillButton().GetRect());
                EXPECT_NEAR(panel->GetAllocation(second), 30.0, 1e-3);
                // A click on a ship's row shows its design's figures.
                EXPECT_FALSE(panel->GetShipInfo().HasDesign());
                // Narrowing the row to 20 puts the click 10 pixels from its left edge. If the ship
                // has no row nothing is clicked, and the next check fails.
                if (const FleetShipRow* row = panel->GetReceiverList().RowOfShip(fleet->GetShip(1)->GetID()))
                    SupportClick(application, Rect{row->m_Rect.x, row->m_Rect.y, 20, row->m_Rect.height});
                EXPECT_TRUE(panel->GetShipInfo().HasDesign());
                for (int32_t i = 0; i < 5; ++i)
                    application.RunFrame();
                EXPECT_TRUE(panel->GetPreview().IsReady()) << "the shown panel builds the ship's model";
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/repair-panel.tga").c_str(),
                                                    false);
            }
            // Escape: back to the map, nothing sent.
            SupportKey(application, KEY_ESCAPE);
            application.RunFrame();
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
            EXPECT_EQ(client->GetOrders().m_Supports.size(), before);

            // Return: the orders go and the map comes back.
            open();
            // The row is looked up anew after the panel has been reopened. Only the second ship is
            // filled this time, so its whole 50 fits into the pool.
            const int32_t again = rowOf(fleet->GetShip(1));
            if (again >= 0)
                SupportClick(application, panel->GetRequestRow(again)->GetFillButton().GetRect());
            SupportKey(application, KEY_RETURN);
            application.RunFrame();
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
            EXPECT_EQ(client->GetOrders().m_Supports.size(), before + 1);
            // 100 less the 50 given leaves 50. This also shows that the 70 and 30 dropped by
            // Escape did not come back, and that the client's own ship changes after a single
            // frame.
            EXPECT_NEAR(fleet->GetShip(0)->m_RepairCapacity, 50.0f, 1e-3) << "the client applied the 50";

            // The refuel panel of the same fleet: the first ship carries fuel,
            // both are dry; a fill takes from the tanker, whose bar shows less.
            ShipDesign* tanker = fleet->GetShip(0)->m_pDesign;
            // The flag is added to the design's others, so the repair ability stays. As before,
            // only the ships' own capacities, 10 and 0, make the first one the supplier.
            tanker->m_AbilityFlags |= StarFleet::kRefuelAbility;
            tanker->m_Summary.m_RefuelingCapacity = 10.0f;
            fleet->GetShip(0)->m_RefuelCapacity = 10.0f;
            fleet->GetShip(1)->m_RefuelCapacity = 0.0f;
            // With no range left both ships have room for fuel, so the fill button has something
            // to ask for.
            for (int32_t i = 0; i < 2; ++i)
                fleet->GetShip(i)->m_Range = 0.0f;
            screen->SelectFleet(fleet);
            screen->RunRefuelCommand();
            for (int32_t i = 0; i < 30; ++i)
                application.RunFrame();
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_REFUEL);
            RefuelPanel* refuel = screen->GetRefuelPanel();
            int32_t taker = -1;
            // A missing panel ends the loop at once and leaves taker at -1, so the check below
            // reports it and the block using the panel is skipped.
            for (int32_t i = 0; refuel && i < refuel->GetRequestCount(); ++i)
                if (refuel->GetRequestShip(i) == fleet->GetShip(1)->GetID())
                    taker = i;
            EXPECT_GE(taker, 0);
            if (refuel && taker >= 0) {
                EXPECT_EQ(refuel->GetSupplierShip(0), fleet->GetShip(0)->GetID());
                // The supplier's widget comes as a general type; the cast gives null if it is not
                // an availability bar, and the bar's checks are then left out.
                auto* bar = dynamic_cast<ShipAvailabilityBar*>(refuel->GetSupplierWidget(0));
                EXPECT_NE(bar, nullptr) << "the refuel panel's sources show a bar";
                if (bar)
                    EXPECT_FLOAT_EQ(bar->GetFilledShare(), 1.0f);
                SupportClick(application, refuel->GetRequestRow(taker)->GetFillButton().GetRect());
                // Only a positive amount is asked for, since the fuel a ship takes is not fixed by
                // this test. The bar must fall below its full share with the click itself, as no
                // frame runs in between.
                EXPECT_GT(refuel->GetAllocation(taker), 0.0);
                if (bar)
                    EXPECT_LT(bar->GetFilledShare(), 1.0f);
                for (int32_t i = 0; i < 5; ++i)
                    application.RunFrame();
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/refuel-panel.tga").c_str(),
                                                    false);
            }
            // Stands outside the block above, so the refuel panel is left even when the ship's row
            // was not found.
            SupportKey(application, KEY_ESCAPE);
            application.RunFrame();
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
        }
    });
}
