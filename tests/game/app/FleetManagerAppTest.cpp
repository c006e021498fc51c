// The fleet manager in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa). The F key opens the
// manager at the selected fleet's system; keys, clicks and drags through the
// application's event entry pick squads, rename a fleet, move ships into the
// first wave and the reserves; the layout store's rules hold on the real
// fleets; the orders reach the host at the end of the turn.
// QV_TEST_SHOTS=<folder> keeps a picture of the screen there.
#include "AppDriving.h"
#include "BackBuffer.h"
#include "TestSupport.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextInputDialog.h"
#include "game/app/Application.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/ShipDragPayload.h"
#include "game/ui/panels/FixLayout.h"
#include "game/ui/panels/FleetLayoutPanel.h"
#include "game/ui/panels/FleetManager.h"
#include "game/ui/panels/FleetManagerDrops.h"
#include "game/ui/panels/LayoutGrid.h"
#include "game/ui/panels/ShipList.h"
#include "game/ui/panels/SupportPanel.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace fleetmanagerapp {

using qvtest::ClickAt;
using qvtest::PressKey;
using qvtest::RunFrames;
using qvtest::RunFramesUntil;

// The key command that toggles the fleet manager.
constexpr int32_t kToggleFleetManager = 16;
constexpr int32_t kClicked = 0;

void Move(Application& application, int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
}

void Button(Application& application, int32_t x, int32_t y, int32_t up)
{
    InputEvent event;
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
    application.HandleEvent(event);
}

Point Centre(const Rect& rect)
{
    return Point{rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// Presses on the point, moves in steps to the target, running frames, and releases there.
void Drag(Application& application, const Point& from, const Point& to)
{
    Move(application, from.x, from.y);
    Button(application, from.x, from.y, 0);
    for (int32_t step = 1; step <= 6; ++step) {
        Move(application, from.x + (to.x - from.x) * step / 6, from.y + (to.y - from.y) * step / 6);
        application.RunFrame();
    }
    Button(application, to.x, to.y, 1);
    application.RunFrame();
}

StarFleet* FleetById(StrategyClient& client, uint32_t id)
{
    return dynamic_cast<StarFleet*>(client.GetNetworkIDMap()->Find(id));
}

// Every entry of the list fully open: its rows stand where a click finds them.
bool ListSettled(const FleetShipList& list)
{
    for (const auto& entry : list.GetEntries())
        if (entry->m_VisibleHeight != entry->m_FullHeight)
            return false;
    return true;
}

std::vector<int32_t> ReserveIds(const FleetLayout& layout)
{
    return layout.m_ExtraShipIds;
}

} // namespace fleetmanagerapp

using namespace fleetmanagerapp;

TEST(FleetManagerAppTest, TheKeyOpensTheManagerWhereRenamesDragsAndLayoutsBecomeOrders)
{
    qvtest::WithSinglePlayerGame("Fleets", [&](Application& application, StarMapScreen& screen,
                                               StrategyClient& client) {
        StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
        StrategyPlayer* owner = game ? game->FindPlayer(client.GetPlayerId()) : nullptr;
        auto* hostHome = owner ? dynamic_cast<StarSystem*>(owner->m_pHomeSystem) : nullptr;
        ASSERT_NE(hostHome, nullptr);
        // The host gives the player a fleet led by a command dreadnought with
        // five cruisers, and a fleet of two cruisers, at home.
        ShipDesign* leader = game->CreatePlayerDesign(owner, "DNCommand", "DNArmor", "DNFission");
        ShipDesign* cruiser = game->CreatePlayerDesign(owner, nullptr, "CRArmor", "CRFission");
        ASSERT_TRUE(leader && cruiser);
        game->AnnounceDesign(leader->GetID());
        game->AnnounceDesign(cruiser->GetID());
        uint32_t made[2] = {0, 0};
        for (int32_t which = 0; which < 2; ++which) {
            StarFleet* fleet = game->CreateFleet(game->NextObjectID(), owner, hostHome->m_Position, nullptr);
            made[which] = fleet->GetID();
            hostHome->AddFleet(fleet);
            fleet->SetSensorLevelA(owner->GetPlayerIndex(), 0);
            if (which == 0)
                fleet->AddShip(
                    std::unique_ptr<StarShip>(game->CreateShip(game->NextObjectID(), owner, leader)));
            for (int32_t i = 0; i < (which == 0 ? 5 : 2); ++i)
                fleet->AddShip(
                    std::unique_ptr<StarShip>(game->CreateShip(game->NextObjectID(), owner, cruiser)));
            for (auto& ship : fleet->m_Ships)
                ship->m_SensorLevels =
                    StarMapNode::WriteLevel(ship->m_SensorLevels, owner->GetPlayerIndex(), 3);
        }
        game->SyncPlayer(client.GetPlayerId(), false, false, false);
        for (uint32_t id : made) {
            auto* fleet = dynamic_cast<StarFleet*>(game->GetNetworkIDMap()->Find(id));
            fleet->SetSensorLevelA(owner->GetPlayerIndex(), 3);
            fleet->SetSensorLevelB(owner->GetPlayerIndex(), 0);
        }
        game->SyncPlayer(client.GetPlayerId(), false, false, false);
        ASSERT_TRUE(RunFramesUntil(application, [&] {
            const StarFleet* a = FleetById(client, made[0]);
            const StarFleet* b = FleetById(client, made[1]);
            return a && b && a->GetShipCount() == 6 && b->GetShipCount() == 2;
        }));
        StarFleet* led = FleetById(client, made[0]);
        StarFleet* pair = FleetById(client, made[1]);
        ASSERT_NE(led->GetBestShip(), nullptr) << "the dreadnought leads";
        ASSERT_EQ(pair->GetBestShip(), nullptr) << "cruisers alone lead nothing";

        // F opens the manager at the selected fleet's system, that fleet in the editor.
        screen.SelectFleet(led);
        RunFrames(application, 3);
        ASSERT_TRUE(qvtest::PressCommandKey(application, kToggleFleetManager));
        RunFrames(application, 5);
        ASSERT_EQ(screen.GetMode(), StarMapScreen::MODE_FLEET_MANAGER);
        FleetManager* manager = screen.GetFleetManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->IsActive());
        EXPECT_EQ(manager->GetLocation(), led->GetLocation());
        FleetLayoutPanel& panel = manager->GetLayoutPanel();
        FleetShipList& list = manager->GetFleetList();
        EXPECT_EQ(panel.GetFleet(), led);
        EXPECT_EQ(manager->GetLocationText().GetText(), hostHome->m_Name);
        // Only the local player's fleets that take orders are listed; the pair is
        // listed but, without a flagship, never shown in the editor.
        EXPECT_NE(list.EntryOfFleet(pair->GetID()), nullptr);
        for (const auto& entry : list.GetEntries()) {
            const StarFleet* fleet = FleetById(client, entry->m_FleetId);
            ASSERT_NE(fleet, nullptr);
            EXPECT_EQ(fleet->m_pOwner, client.GetLocalPlayer());
            EXPECT_FALSE(fleet->m_bPermanent);
        }
        const FleetShipListNotification pick{FleetShipListNotification::KIND_LAYOUT_BUTTON, pair->GetID(),
                                             true};
        manager->OnNotify(&list, &pick);
        EXPECT_EQ(panel.GetFleet(), nullptr);
        const FleetShipListNotification back{FleetShipListNotification::KIND_LAYOUT_BUTTON, led->GetID(),
                                             true};
        manager->OnNotify(&list, &back);
        EXPECT_EQ(panel.GetFleet(), led);

        // Keys 1-5 pick the squads; each toggle has room for its number.
        for (int32_t i = 0; i < FleetLayoutPanel::kSquadCount; ++i)
            EXPECT_GE(panel.GetSquadToggle(i).GetRect().width, panel.GetSquadToggle(i).GetPreferredWidth())
                << i;
        PressKey(application, '3');
        EXPECT_EQ(manager->GetSelectedFormation(), 2);
        PressKey(application, '5');
        EXPECT_EQ(manager->GetSelectedFormation(), 4);
        PressKey(application, '1');
        EXPECT_EQ(manager->GetSelectedFormation(), 0);
        if (const char* shots = std::getenv("QV_TEST_SHOTS"))
            if (DrawDevice* device = application.GetDrawDevice())
                device->SaveBackBufferToTGA(0, (std::string(shots) + "/fleet-manager.tga").c_str(), false);

        // A right-click on the flagship in the grid gives it the current squad
        // (3) and commits the layouts at once.
        PressKey(application, '3');
        RunFrames(application, 2);
        const int32_t flagIndex =
            panel.GetLayout().IndexOfShip(static_cast<int32_t>(led->GetBestShip()->GetID()));
        ASSERT_GE(flagIndex, 0);
        const Point flagAt = Centre(panel.GetGrid().GetIconRect(flagIndex));
        ClickAt(application, flagAt.x, flagAt.y, KEY_MOUSE_RIGHT);
        RunFrames(application, 2);
        const int32_t ordered = led->m_Layout.IndexOfShip(static_cast<int32_t>(led->GetBestShip()->GetID()));
        ASSERT_GE(ordered, 0);
        EXPECT_EQ(led->m_Layout.m_FormationPoints.m_Positions[static_cast<size_t>(ordered)].m_Squad, 2);
        PressKey(application, '1');

        // The grid's ships stand as class icons of the player's species: the
        // flagship's icon covers much of its box, more than its squad number could.
        for (int32_t shipClass = 0; shipClass < 3; ++shipClass)
            EXPECT_NE(panel.GetGrid().GetClassIcon(shipClass), nullptr) << "class " << shipClass;
        RunFrames(application, 2);
        {
            const Rect icon = panel.GetGrid().GetIconRect(flagIndex);
            ASSERT_GT(icon.width * icon.height, 100);
            const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(application.GetDrawDevice());
            ASSERT_FALSE(pixels.IsEmpty());
            int32_t lit = 0;
            for (int32_t y = icon.y; y < icon.y + icon.height; ++y)
                for (int32_t x = icon.x; x < icon.x + icon.width; ++x) {
                    const uint32_t rgb = pixels.Rgb(x, y);
                    if (std::max({(rgb >> 16) & 0xFFu, (rgb >> 8) & 0xFFu, rgb & 0xFFu}) > 40)
                        ++lit;
                }
            EXPECT_GT(lit * 5, icon.width * icon.height)
                << lit << " lit pixels of " << icon.width << " x " << icon.height;
        }

        // INFO hides the names on the grid; the mouse resting on a ship then
        // shows its design's name as a tooltip.
        {
            LayeredCheckbox* info = manager->GetScreenBar().GetButton(SCREENBAR_INFO);
            ASSERT_NE(info, nullptr);
            std::string text;
            EXPECT_FALSE(panel.GetGrid().GetEntryTooltip(text, flagAt)) << "the name is on the grid";
            qvtest::ClickPanel(application, *info);
            RunFrames(application, 2);
            EXPECT_FALSE(panel.GetGrid().GetGridFlags() & LayoutGrid::kShowNames);
            PanelManager* panels = PanelManager::GetCurrent();
            ASSERT_NE(panels, nullptr);
            Move(application, flagAt.x + 1, flagAt.y + 1);
            Move(application, flagAt.x, flagAt.y);
            EXPECT_TRUE(RunFramesUntil(
                application, [&] { return panels->GetTooltip() != nullptr; }, 10.0));
            if (const TooltipRecord* shown = panels->GetTooltip())
                EXPECT_EQ(shown->text, led->GetBestShip()->m_pDesign->m_Blueprint.m_Name);
            qvtest::ClickPanel(application, *info);
            RunFrames(application, 2);
            EXPECT_TRUE(panel.GetGrid().GetGridFlags() & LayoutGrid::kShowNames);
        }
        // A reserves row names its design in a tooltip only when the name is cut.
        {
            ShipList& reserves = panel.GetReserves().GetList();
            ASSERT_GT(reserves.GetItemCount(), 0);
            ShipDesign* design = reserves.GetShip(0)->m_pDesign;
            ASSERT_NE(design, nullptr);
            const std::string kept = design->m_Blueprint.m_Name;
            const Rect row = reserves.GetItemRect(0);
            const Point at{row.x + row.width / 2, row.y + row.height / 2};
            std::string text;
            EXPECT_FALSE(reserves.GetItemTooltip(text, at)) << kept << " fits";
            design->m_Blueprint.m_Name = "A cruiser design whose name runs far past its column";
            EXPECT_TRUE(reserves.GetItemTooltip(text, at));
            EXPECT_EQ(text, design->m_Blueprint.m_Name);
            design->m_Blueprint.m_Name = kept;
        }

        // The round buttons open the support panels over a dimmed screen; a
        // second one replaces the first, and Done closes both.
        qvtest::ClickPanel(application, manager->GetRefuelButton());
        RunFrames(application, 2);
        if (manager->GetRefuelButton().IsEnabled()) {
            ASSERT_NE(manager->GetSupportPanel(), nullptr);
            EXPECT_EQ(manager->GetSupportPanel()->GetMode(), 0);
        }
        manager->OnNotify(&manager->GetRepairButton(), &kClicked);
        RunFrames(application, 2);
        ASSERT_NE(manager->GetSupportPanel(), nullptr);
        EXPECT_EQ(manager->GetSupportPanel()->GetMode(), 1);
        ASSERT_NE(manager->GetSupportOverlay(), nullptr);
        EXPECT_EQ(manager->GetSupportOverlay()->GetRect().width, manager->GetRect().width);
        EXPECT_EQ(manager->GetSupportOverlay()->GetRect().height, manager->GetRect().height);
        qvtest::ClickPanel(application, manager->GetSupportPanel()->GetDoneButton());
        RunFrames(application, 2);
        EXPECT_EQ(manager->GetSupportPanel(), nullptr);
        EXPECT_EQ(manager->GetSupportOverlay(), nullptr);

        // Renaming needs exactly one selected fleet.
        LCRButton* rename = manager->GetScreenBar().GetMainButton();
        ASSERT_NE(rename, nullptr);
        list.SelectAll(true);
        ASSERT_GE(list.GetSelectedFleets().size(), 2u);
        qvtest::ClickPanel(application, *rename);
        RunFrames(application, 2);
        EXPECT_EQ(manager->GetRenameDialog(), nullptr) << "two fleets selected";
        list.SelectAll(false);
        list.SetFleetRowsSelected(pair->GetID(), true);
        ASSERT_EQ(list.GetSelectedFleets(), std::vector<uint32_t>{pair->GetID()});
        qvtest::ClickPanel(application, *rename);
        RunFrames(application, 2);
        TextInputDialog* dialog = manager->GetRenameDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetRect().width, FleetManager::kRenameDialogWidth);
        dialog->SetText("");
        qvtest::TypeText(application, "Vanguard");
        qvtest::ClickPanel(application, dialog->GetOKButton());
        EXPECT_TRUE(RunFramesUntil(
            application, [&] { return manager->GetRenameDialog() == nullptr; }, 5.0));
        EXPECT_EQ(pair->m_Name, "Vanguard");

        // The quota: without a command ship placed, a cruiser's own rating (12)
        // is the capacity: two cruisers (6 each) join, the third is refused and
        // the layout stays as it was.
        StarShip* flagship = led->GetBestShip();
        EXPECT_EQ(ShipCommandRating(flagship), 18);
        EXPECT_EQ(ShipCommandRating(led->GetShip(1)), 12);
        EXPECT_EQ(ShipCommandCost(led->GetShip(1)), 6);
        FleetLayout& stored = manager->LayoutOf(led->GetID());
        stored.m_FormationPoints.m_Positions.clear();
        stored.m_ExtraShipIds.clear();
        const Point left{-6, 4};
        const Point right{0, 4};
        EXPECT_TRUE(manager->PlaceShip(led->GetID(), led->GetShip(1)->GetID(), 1, &left));
        EXPECT_TRUE(manager->PlaceShip(led->GetID(), led->GetShip(2)->GetID(), 2, &right));
        const FleetLayout kept = stored;
        const Point far{8, 4};
        EXPECT_FALSE(manager->PlaceShip(led->GetID(), led->GetShip(3)->GetID(), 0, &far));
        EXPECT_EQ(stored.m_FormationPoints.m_Positions, kept.m_FormationPoints.m_Positions);
        // The dreadnought's 18 do not cover its own 18 and the cruisers' 12.
        EXPECT_FALSE(manager->PlaceShip(led->GetID(), flagship->GetID(), 0, &far));
        EXPECT_FALSE(manager->PlaceShip(led->GetID(), pair->GetShip(0)->GetID(), 0, &far))
            << "not of the fleet";
        // An overlapping move keeps the entry and still reports success.
        const int32_t first = stored.IndexOfShip(static_cast<int32_t>(led->GetShip(1)->GetID()));
        ASSERT_GE(first, 0);
        const FleetTemplatePosition unmoved =
            stored.m_FormationPoints.m_Positions[static_cast<size_t>(first)];
        EXPECT_TRUE(manager->PlaceShip(led->GetID(), led->GetShip(1)->GetID(), 3, &right));
        EXPECT_EQ(stored.m_FormationPoints.m_Positions[static_cast<size_t>(first)], unmoved);

        // Ships of the first wave moved before a reserve land there, in order.
        stored.m_ExtraShipIds = {static_cast<int32_t>(led->GetShip(5)->GetID()),
                                 static_cast<int32_t>(led->GetShip(4)->GetID())};
        const std::vector<uint32_t> three{led->GetShip(0)->GetID(), led->GetShip(2)->GetID(),
                                          led->GetShip(1)->GetID()};
        EXPECT_TRUE(manager->MoveToReserves(led->GetID(), three, led->GetShip(4)->GetID()));
        const std::vector<int32_t> expected{static_cast<int32_t>(led->GetShip(5)->GetID()),
                                            static_cast<int32_t>(three[0]), static_cast<int32_t>(three[1]),
                                            static_cast<int32_t>(three[2]),
                                            static_cast<int32_t>(led->GetShip(4)->GetID())};
        EXPECT_EQ(ReserveIds(stored), expected);
        for (uint32_t id : three)
            EXPECT_LT(stored.IndexOfShip(static_cast<int32_t>(id)), 0);

        // Committing sends a repaired layout (the flagship fielded) and the
        // store keeps the unrepaired one.
        manager->ShowFleet(nullptr);
        const FleetLayout unrepaired = stored;
        manager->CommitLayouts();
        EXPECT_EQ(manager->LayoutOf(led->GetID()).m_ExtraShipIds, unrepaired.m_ExtraShipIds);
        EXPECT_GE(led->m_Layout.IndexOfShip(static_cast<int32_t>(flagship->GetID())), 0)
            << "the repair fields the command ship";
        FleetLayout fixed;
        FixLayout(&fixed, unrepaired, led);
        EXPECT_EQ(led->m_Layout.m_FormationPoints.m_Positions.size(),
                  fixed.m_FormationPoints.m_Positions.size());
        EXPECT_EQ(led->m_Layout.m_ExtraShipIds, fixed.m_ExtraShipIds);
        manager->Refresh(true);
        RunFrames(application, 3);
        ASSERT_EQ(panel.GetFleet(), led);

        // A cruiser of the pair dragged from the list onto the grid joins the
        // shown fleet; the first wave is full, so it stands in the reserves.
        StarShip* joiner = pair->GetShip(0);
        const uint32_t joinerId = joiner->GetID();
        list.SelectAll(false);
        // The rebuilt list slides its entries open first.
        EXPECT_TRUE(RunFramesUntil(
            application, [&] { return ListSettled(list); }, 10.0));
        const FleetShipRow* row = list.RowOfShip(joinerId);
        ASSERT_NE(row, nullptr);
        const Point from = Centre(row->m_Rect);
        ClickAt(application, from.x, from.y);
        RunFrames(application, 2);
        EXPECT_EQ(list.GetSelectedShips(), std::vector<uint32_t>{joinerId});
        const Rect& grid = panel.GetGrid().GetRect();
        Drag(application, from, Point{grid.x + grid.width / 2 + grid.width / 4, grid.y + grid.height / 4});
        RunFrames(application, 2);
        EXPECT_EQ(joiner->m_pFleet, static_cast<IStarFleet*>(led));
        EXPECT_LT(manager->LayoutOf(led->GetID()).IndexOfShip(static_cast<int32_t>(joinerId)), 0)
            << "beyond the quota it stays in the reserves";
        const std::vector<int32_t>& reserves = manager->LayoutOf(led->GetID()).m_ExtraShipIds;
        EXPECT_NE(std::find(reserves.begin(), reserves.end(), static_cast<int32_t>(joinerId)),
                  reserves.end());

        // A reserve ship dragged from the fleet list onto the lower half of the
        // first reserves row goes in right after that row.
        {
            EXPECT_TRUE(RunFramesUntil(
                application, [&] { return ListSettled(list); }, 10.0));
            ShipList& shown = panel.GetReserves().GetList();
            ASSERT_GE(shown.GetItemCount(), 3);
            const StarShip* top = shown.GetShip(0);
            const StarShip* mover = shown.GetShip(shown.GetItemCount() - 1);
            ASSERT_TRUE(top && mover);
            const uint32_t moverId = mover->GetID();
            const FleetShipRow* source = list.RowOfShip(moverId);
            ASSERT_NE(source, nullptr);
            const Point start = Centre(source->m_Rect);
            ClickAt(application, start.x, start.y);
            const Rect first = shown.GetItemRect(0);
            Drag(application, start, Point{first.x + first.width / 2, first.y + first.height - 2});
            RunFrames(application, 2);
            const std::vector<int32_t>& order = manager->LayoutOf(led->GetID()).m_ExtraShipIds;
            ASSERT_GE(order.size(), 2u);
            EXPECT_EQ(order[0], static_cast<int32_t>(top->GetID()));
            EXPECT_EQ(order[1], static_cast<int32_t>(moverId));
        }

        // The pair's last ship, its whole fleet, dropped on empty list space stays where it is.
        ASSERT_EQ(pair->GetShipCount(), 1);
        const uint32_t lastId = pair->GetShip(0)->GetID();
        const size_t fleetsBefore = list.GetEntries().size();
        EXPECT_TRUE(RunFramesUntil(
            application, [&] { return ListSettled(list); }, 10.0));
        if (const FleetShipRow* last = list.RowOfShip(lastId)) {
            const Point start = Centre(last->m_Rect);
            ClickAt(application, start.x, start.y);
            int32_t bottom = list.GetRect().y;
            for (const auto& entry : list.GetEntries())
                bottom = std::max(bottom, entry->m_EntryRect.y + entry->m_EntryRect.height);
            ASSERT_LT(bottom + 8, list.GetRect().y + list.GetRect().height);
            Drag(application, start, Point{list.GetRect().x + list.GetRect().width / 2, bottom + 8});
        }
        EXPECT_EQ(list.GetEntries().size(), fleetsBefore);
        EXPECT_EQ(FleetById(client, lastId ? pair->GetID() : 0), pair);

        // Escape returns to the star map and commits; the orders reach the host
        // at the end of the turn.
        PressKey(application, KEY_ESCAPE);
        RunFrames(application, 2);
        EXPECT_EQ(screen.GetMode(), StarMapScreen::MODE_STAR_MAP);
        EXPECT_FALSE(manager->IsActive());
        // While another mode shows, every drop target refuses and changes nothing.
        EXPECT_EQ(GetActiveFleetManager(), nullptr);
        {
            ShipDragPayload ships({led->GetShip(1)->GetID()});
            const Point inside = Centre(grid);
            for (RefCounted* attached : {list.GetAttachedObject(), panel.GetGrid().GetAttachedObject(),
                                         panel.GetReserves().GetList().GetAttachedObject()}) {
                auto* target = dynamic_cast<FleetManagerDropTarget*>(attached);
                ASSERT_NE(target, nullptr);
                EXPECT_FALSE(target->DragEnter(&ships, inside.x, inside.y));
                EXPECT_FALSE(target->OnDrop(&ships, inside.x, inside.y));
            }
            EXPECT_EQ(led->GetShip(1)->m_pFleet, static_cast<IStarFleet*>(led));
        }
        const int32_t turn = client.GetCurrentTurn();
        const FleetLayout sent = led->m_Layout;
        client.EndTurn(true);
        EXPECT_TRUE(RunFramesUntil(
            application, [&] { return client.GetCurrentTurn() > turn && !client.AreOrdersClosed(); }));
        auto* hostPair = dynamic_cast<StarFleet*>(game->GetNetworkIDMap()->Find(made[1]));
        auto* hostLed = dynamic_cast<StarFleet*>(game->GetNetworkIDMap()->Find(made[0]));
        ASSERT_TRUE(hostPair && hostLed);
        EXPECT_EQ(hostPair->m_Name, "Vanguard");
        EXPECT_EQ(hostLed->m_Layout.m_FormationPoints.m_Positions, sent.m_FormationPoints.m_Positions);
        EXPECT_EQ(hostLed->m_Layout.m_ExtraShipIds, sent.m_ExtraShipIds);
        EXPECT_EQ(hostLed->GetShipCount(), 7);

        // Removing the edited fleet empties the editor and forgets its layout.
        ASSERT_TRUE(qvtest::PressCommandKey(application, kToggleFleetManager));
        RunFrames(application, 3);
        ASSERT_EQ(screen.GetMode(), StarMapScreen::MODE_FLEET_MANAGER);
        led = FleetById(client, made[0]);
        pair = FleetById(client, made[1]);
        ASSERT_TRUE(led && pair);
        manager->ShowFleet(led);
        std::vector<uint32_t> all;
        for (const auto& ship : led->m_Ships)
            all.push_back(ship->GetID());
        EXPECT_TRUE(manager->SubmitTransfer(led->GetID(), pair->GetID(), all));
        RunFrames(application, 2);
        EXPECT_EQ(FleetById(client, made[0]), nullptr);
        EXPECT_EQ(manager->GetLayouts().count(made[0]), 0u);
        EXPECT_NE(panel.GetFleet() ? panel.GetFleet()->GetID() : 0u, made[0]);
        screen.SwitchMode(StarMapScreen::MODE_STAR_MAP);
        RunFrames(application, 2);
    });
}
