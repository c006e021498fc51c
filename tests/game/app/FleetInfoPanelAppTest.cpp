// The fleet info panel in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa) with the home fleet
// selected shows the panel beside the map; clicks, drags and menu choices
// through the application's event entry split ships off, form new fleets and
// move ships into another fleet; after the turn is ended only Move stays
// enabled. QV_TEST_SHOTS=<folder> keeps a picture of the panel there.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/ContextMenu.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/PanelManager.h"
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
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/panels/FleetInfoPanel.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/StarMapView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fleetinfoapp {

using qvtest::ClickAt;
using qvtest::Joined;
using qvtest::RunFramesUntil;

// Fills in just the type and the mouseMove member. No frame runs here, so a caller that needs the
// screen to catch up runs one itself.
void FleetMove(Application& application, int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
}

// The parameters put the button before the up flag, while MouseButtonEventData takes up first. An
// up of 0 is a press and 1 a release, so a click or drag needs one call of each.
void FleetButton(Application& application, int32_t x, int32_t y, int32_t button, int32_t up)
{
    InputEvent event;
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, up, button, 0};
    application.HandleEvent(event);
}

// Integer halves round down: a rect at x 10 with width 5 gives 12, still inside it. An empty rect
// gives its own corner.
Point FleetCentre(const Rect& rect)
{
    return Point{rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// Presses on the point, moves in steps to the target and releases there.
void FleetDrag(Application& application, const Point& from, const Point& to)
{
    // The pointer is brought to the start before the press, so the drag does not begin with a jump
    // from wherever it was last.
    FleetMove(application, from.x, from.y);
    FleetButton(application, from.x, from.y, KEY_MOUSE_LEFT, 0);
    // Multiplying before dividing keeps short drags exact: over 6 pixels the steps fall at 1, 3, 4
    // and 6, where dividing first would stop at 4. The fourth step is the target itself, so the
    // release below happens where the pointer already is.
    for (int32_t step = 1; step <= 4; ++step)
        FleetMove(application, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
    FleetButton(application, to.x, to.y, KEY_MOUSE_LEFT, 1);
}

// Keeps the fleets whose owner is the local player, in the order collected, and drops repeats, so
// a fleet collected twice counts once. The test compares sizes from separate calls, so the list is
// gathered anew each time.
std::vector<StarFleet*> FleetsOfLocalAt(StrategyClient& client, StarSystem* home)
{
    std::vector<StarFleet*> all;
    client.CollectFleetsAt(all, home);
    std::vector<StarFleet*> own;
    for (StarFleet* fleet : all)
        if (fleet->m_pOwner == client.GetLocalPlayer() &&
            std::find(own.begin(), own.end(), fleet) == own.end())
            own.push_back(fleet);
    return own;
}

} // namespace fleetinfoapp

using namespace fleetinfoapp;

// The steps build on one another, so their order matters. The three-ship fleet shrinks from 3 to 2
// to 1 as ships are split off by menu and by drag, and its last ship then joins the lone fleet,
// which grows to 2. The count of own fleets at home goes from before to before + 1 and before + 2
// on the way.
TEST(FleetInfoPanelAppTest, TheHomeFleetsPanelSplitsFormsAndJoinsFleetsThroughTheEventEntry)
{
    qvtest::WithSinglePlayerGame("Fleets", [&](Application& application, StarMapScreen&,
                                               StrategyClient& shownClient) {
        [[maybe_unused]] StrategyNetworkServer* server = application.GetStrategyServer();
        StrategyClient* client = &shownClient;
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        // Without a current screen home stays null as well, and the guard below then skips the
        // setup.
        StarSystem* home = screen ? screen->GetSelectedSystem() : nullptr;
        StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
        // Object IDs of the two fleets, the three-ship one first. They link the server's fleets to
        // the client's own objects, which are found by these IDs in the client's NetworkIDMap.
        uint32_t made[2] = {0, 0};
        if (screen && client && home && game) {
            // The host gives the player two fleets at home, of three ships and
            // of one, and brings the client up to date.
            StrategyPlayer* owner = game->FindPlayer(client->GetPlayerId());
            // The server's object for the home system, reached through the server's player; the
            // fleets are added to this one and not to the client's home.
            auto* hostHome = dynamic_cast<StarSystem*>(owner->m_pHomeSystem);
            ShipDesign* design = game->CreatePlayerDesign(owner, "DECommand", "DEArmor", "DEFission");
            if (design)
                game->AnnounceDesign(design->GetID());
            EXPECT_NE(design, nullptr);
            // The larger fleet is made first, and the sensor level step after the first sync
            // relies on that order.
            for (int32_t ships : {3, 1}) {
                StarFleet* fleet =
                    game->CreateFleet(game->NextObjectID(), owner, hostHome->m_Position, nullptr);
                made[ships == 3 ? 0 : 1] = fleet->GetID();
                hostHome->AddFleet(fleet);
                fleet->SetSensorLevelA(owner->GetPlayerIndex(), 0); // shown once its ships are
                for (int32_t i = 0; i < ships; ++i)
                    fleet->AddShip(
                        std::unique_ptr<StarShip>(game->CreateShip(game->NextObjectID(), owner, design)));
                // The ships get level 3 while their fleet is still at 0; that difference is what
                // separates the first sync from the second. WriteLevel returns the changed value,
                // so it has to be assigned back.
                for (auto& ship : fleet->m_Ships)
                    ship->m_SensorLevels =
                        StarMapNode::WriteLevel(ship->m_SensorLevels, owner->GetPlayerIndex(), 3);
            }
            // The client makes the ships first; its fleets then take them in.
            game->SyncPlayer(client->GetPlayerId(), false, false, false);
            // The last two fleets at the home are the ones just added: [-2] has three ships, [-1]
            // has one. Adding another fleet there between the loop above and this line would pick
            // the wrong pair.
            for (const StarFleet* fleet : {hostHome->m_Fleets.end()[-2], hostHome->m_Fleets.end()[-1]}) {
                const_cast<StarFleet*>(fleet)->SetSensorLevelA(owner->GetPlayerIndex(), 3);
                const_cast<StarFleet*>(fleet)->SetSensorLevelB(owner->GetPlayerIndex(), 0);
            }
            // Sends the fleets again now that their level is raised, after the ships went out with
            // the first sync.
            game->SyncPlayer(client->GetPlayerId(), false, false, false);
            // Looks both fleets up afresh each time, since they may not exist yet or may still
            // lack ships. Waiting for the counts 3 and 1, and not just for the fleets, keeps the
            // later steps from starting on half-filled ones.
            EXPECT_TRUE(RunFramesUntil(application, [&] {
                const auto* trio = dynamic_cast<StarFleet*>(client->GetNetworkIDMap()->Find(made[0]));
                const auto* lone = dynamic_cast<StarFleet*>(client->GetNetworkIDMap()->Find(made[1]));
                return trio && lone && trio->GetShipCount() == 3 && lone->GetShipCount() == 1;
            }));
        }
        const NetworkIDMap* ids = client ? client->GetNetworkIDMap() : nullptr;
        // From here on trio and lone are the client's objects, not the fleets made on the server
        // above.
        auto* trio = ids ? dynamic_cast<StarFleet*>(ids->Find(made[0])) : nullptr;
        auto* lone = ids ? dynamic_cast<StarFleet*>(ids->Find(made[1])) : nullptr;
        FleetInfoPanel* panel = screen ? screen->GetFleetInfoPanel() : nullptr;
        if (screen && panel && trio && lone) {
            FleetShipList& list = panel->GetList();
            // The species may start with fleets of its own at home.
            const size_t before = FleetsOfLocalAt(*client, home).size();
            // Rows are looked up by ship ID at each use, because splitting and joining fleets
            // changes the list. The result can be null, so callers test it before reading the
            // rect.
            const auto rowOf = [&](const StarShip* ship) { return list.RowOfShip(ship->GetID()); };
            const auto countHere = [&] { return FleetsOfLocalAt(*client, home).size(); };

            // Selecting the fleet on the map shows it, selected, with the lone fleet beside it.
            screen->SelectFleet(trio);
            RunFramesUntil(application, [&] { return panel->GetFleet() == trio; });
            for (int32_t i = 0; i < 30; ++i)
                application.RunFrame();
            EXPECT_FALSE(panel->IsHidden());
            EXPECT_NE(panel->GetTitle().GetText().find(home->m_Name), std::string::npos)
                << panel->GetTitle().GetText();
            // One entry for each own fleet at home: the two made here plus whatever the species
            // started with.
            EXPECT_EQ(list.GetEntries().size(), before);
            EXPECT_EQ(list.GetSelectedShips().size(), 3u) << "the shown fleet starts selected";
            EXPECT_TRUE(panel->GetMoveButton().IsEnabled());
            EXPECT_TRUE(panel->GetActionButton().IsEnabled());
            EXPECT_TRUE(panel->GetManageButton().IsEnabled());
            // A fleet that takes no orders (the species' stations) starts folded.
            for (const auto& entry : list.GetEntries())
                if (const auto* fleet = dynamic_cast<StarFleet*>(ids->Find(entry->m_FleetId)))
                    EXPECT_EQ(entry->m_bExpanded, !fleet->m_bPermanent) << fleet->m_Name;
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/fleet-info.tga").c_str(), false);

            // A tall window from here on: every entry fully in view, with room below.
            InputEvent resize;
            resize.type = InputEventType::Resized;
            resize.rect = RectEventData{0, 0, 1024, 1800};
            application.HandleEvent(resize);
            for (int32_t i = 0; i < 30; ++i)
                application.RunFrame();

            // A lone ship's fleet menu has both items disabled.
            PanelManager* manager = application.GetPanelManager();
            // The left click selects the ship alone and the right click opens the menu on that
            // selection. The centre is copied out first, so the row is not read again after a
            // click. False means the ship has no row or no menu came up.
            const auto openMenuOn = [&](const StarShip* ship) {
                const FleetShipRow* row = rowOf(ship);
                if (!row)
                    return false;
                const Point at = FleetCentre(row->m_Rect);
                ClickAt(application, at.x, at.y);
                ClickAt(application, at.x, at.y, KEY_MOUSE_RIGHT);
                application.RunFrame();
                return manager->GetContextMenu() != nullptr;
            };
            // Asks the menu which row lies at the centre of the given row's own rect; any other
            // answer is taken as disabled. It reads the menu without a null check, so call it only
            // while one is open.
            const auto menuRowEnabled = [&](int32_t row) {
                ContextMenu* menu = manager->GetContextMenu();
                const Point at = FleetCentre(menu->GetContentRect(row));
                return menu->RowAt(at.x, at.y) == row;
            };
            EXPECT_TRUE(openMenuOn(lone->GetShip(0)));
            // The click in openMenuOn has replaced the three ships selected at the start with this
            // one.
            EXPECT_EQ(list.GetSelectedShips(), std::vector<uint32_t>{lone->GetShip(0)->GetID()});
            if (manager->GetContextMenu()) {
                EXPECT_FALSE(menuRowEnabled(0)) << "create: the whole fleet is selected";
                EXPECT_FALSE(menuRowEnabled(1)) << "split: the ship is alone";
                // Escape closes the menu without choosing, so the next right click starts with
                // none open.
                InputEvent escape;
                escape.type = InputEventType::Key;
                escape.key = KeyEventData{KEY_ACTION_PRESSED, KEY_ESCAPE, 1};
                application.HandleEvent(escape);
                application.RunFrame();
            }
            EXPECT_EQ(manager->GetContextMenu(), nullptr);

            // Splitting one ship of the three makes one new fleet of it.
            StarShip* first = trio->GetShip(0);
            EXPECT_TRUE(openMenuOn(first));
            if (manager->GetContextMenu()) {
                EXPECT_TRUE(menuRowEnabled(1));
                const Point at = FleetCentre(manager->GetContextMenu()->GetContentRect(1));
                ClickAt(application, at.x, at.y);
                application.RunFrame();
            }
            EXPECT_EQ(countHere(), before + 1) << "one new fleet";
            EXPECT_EQ(trio->GetShipCount(), 2);
            EXPECT_EQ(first->m_pFleet != trio && first->m_pFleet->GetShipCount() == 1, true);

            // Part of a fleet dropped on empty space below the entries makes a new fleet.
            application.RunFrame();
            // Index 0 is a different ship now that the first one has left.
            StarShip* second = trio->GetShip(0);
            if (const FleetShipRow* row = rowOf(second)) {
                const Point from = FleetCentre(row->m_Rect);
                // Selects this ship alone before the drag, so that only part of the two-ship fleet
                // is dropped.
                ClickAt(application, from.x, from.y);
                const Rect& area = list.GetRect();
                // Finds the lowest edge of all entries, starting from the top of the list. With
                // entries ending at 300, the drop goes to 308, which must still lie inside the
                // list to count as its empty space.
                int32_t bottom = area.y;
                for (const auto& entry : list.GetEntries())
                    bottom = std::max(bottom, entry->m_EntryRect.y + entry->m_EntryRect.height);
                EXPECT_LT(bottom + 8, area.y + area.height) << "room below the entries";
                FleetDrag(application, from, Point{area.x + area.width / 2, bottom + 8});
                application.RunFrame();
            }
            EXPECT_EQ(countHere(), before + 2);
            EXPECT_EQ(trio->GetShipCount(), 1);
            EXPECT_EQ(second->m_pFleet->GetShipCount(), 1);

            // A ship dropped on another fleet's header joins it, and that fleet is selected.
            application.RunFrame();
            StarShip* third = trio->GetShip(0);
            const FleetShipEntry* target = list.EntryOfFleet(lone->GetID());
            if (const FleetShipRow* row = rowOf(third); row && target) {
                const Point from = FleetCentre(row->m_Rect);
                ClickAt(application, from.x, from.y);
                const Rect& header = target->m_HeaderRect;
                FleetDrag(application, from,
                          Point{header.x + header.width / 2, header.y + header.height / 2});
                application.RunFrame();
            }
            // The cast gives both sides the same pointer type for the comparison. This was trio's
            // last ship, so trio is not used after this point.
            EXPECT_EQ(third->m_pFleet, static_cast<IStarFleet*>(lone));
            EXPECT_EQ(lone->GetShipCount(), 2);
            EXPECT_EQ(screen->GetSelectedFleet(), lone);
            EXPECT_EQ(panel->GetFleet(), lone);

            // Move toggles the map's move mode; Manage Fleets opens the fleet manager's mode.
            const Point move = FleetCentre(panel->GetMoveButton().GetRect());
            ClickAt(application, move.x, move.y);
            EXPECT_EQ(screen->GetStarMapView()->GetOrderMode(), StarMapView::ORDER_MOVE);
            ClickAt(application, move.x, move.y);
            EXPECT_EQ(screen->GetStarMapView()->GetOrderMode(), StarMapView::ORDER_NONE);
            const Point manage = FleetCentre(panel->GetManageButton().GetRect());
            ClickAt(application, manage.x, manage.y);
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_FLEET_MANAGER);
            // Goes back to the map, since the checks after the end of the turn are about the panel
            // shown there.
            screen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
            application.RunFrame();

            // Once the turn is ended only Move stays enabled.
            client->EndTurn(true);
            // Records that the checks in the predicate ran. The result of RunFramesUntil is not
            // tested here, so without this flag a turn that never ended would leave them silently
            // undone.
            bool seen = false;
            RunFramesUntil(application, [&] {
                if (!client->HasEndedTurn())
                    return false;
                // Refreshes the panel at once, so the buttons are read in the state that follows
                // the ended turn and not in that of an earlier frame.
                panel->Update();
                seen = true;
                EXPECT_TRUE(panel->GetMoveButton().IsEnabled());
                EXPECT_FALSE(panel->GetActionButton().IsEnabled());
                EXPECT_FALSE(panel->GetManageButton().IsEnabled());
                return true;
            });
            EXPECT_TRUE(seen);
        }
    });
}
