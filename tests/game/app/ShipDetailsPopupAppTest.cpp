// The ship details popup in the running game: a one-player game hosted in
// process by the real Application (SDL offscreen, Mesa). The popup of one of
// the player's ships names its class and design, shows the ship's status
// (its action, the tanks' fill, truncated), the design's sections in the
// order command, mission, engine and a weapon icon per distinct weapon;
// opened near the bottom right corner it lies inside the screen and moves
// inside again when the root panel shrinks; opening a second popup deletes
// the first; a left press on a ship row of a fleet ship list opens one.
// QV_TEST_SHOTS=<folder> keeps a picture of the popup there.
#include "AppDriving.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/PanelManager.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/ShipDetailsPopup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace shipdetailsapp {

StarShip* FirstOwnShip(StrategyClient& client)
{
    for (int32_t i = 0; i < client.GetFleetCount(); ++i)
        if (auto* fleet = dynamic_cast<StarFleet*>(client.GetFleetAt(i)))
            if (fleet->GetNodeOwner() == client.GetLocalPlayer())
                for (auto& ship : fleet->m_Ships)
                    if (ship && ship->m_pDesign)
                        return ship.get();
    return nullptr;
}

bool Inside(const Rect& r, const Rect& outer)
{
    return r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width &&
           r.y + r.height <= outer.y + outer.height;
}

TEST(ShipDetailsPopupAppTest, ThePopupDescribesAShipStaysInsideTheScreenAndReplacesTheLastOne)
{
    qvtest::WithSinglePlayerGame("Captain", [&](Application& application, StarMapScreen&,
                                                StrategyClient& client) {
        // The host gives the player a fleet of one ship at home and brings the client up to date.
        StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
        ASSERT_NE(game, nullptr);
        StrategyPlayer* owner = game->FindPlayer(client.GetPlayerId());
        auto* hostHome = owner ? dynamic_cast<StarSystem*>(owner->m_pHomeSystem) : nullptr;
        ShipDesign* design = game->CreatePlayerDesign(owner, "DECommand", "DEArmor", "DEFission");
        ASSERT_TRUE(hostHome && design);
        game->AnnounceDesign(design->GetID());
        StarFleet* made = game->CreateFleet(game->NextObjectID(), owner, hostHome->m_Position, nullptr);
        hostHome->AddFleet(made);
        made->AddShip(std::unique_ptr<StarShip>(game->CreateShip(game->NextObjectID(), owner, design)));
        made->SetSensorLevelA(owner->GetPlayerIndex(), 3);
        made->SetSensorLevelB(owner->GetPlayerIndex(), 0);
        for (auto& madeShip : made->m_Ships)
            madeShip->m_SensorLevels =
                StarMapNode::WriteLevel(madeShip->m_SensorLevels, owner->GetPlayerIndex(), 3);
        game->SyncPlayer(client.GetPlayerId(), false, false, false);
        game->SyncPlayer(client.GetPlayerId(), false, false, false);
        qvtest::RunFramesUntil(
            application, [&] { return FirstOwnShip(client) != nullptr; }, 10.0);
        StarShip* ship = FirstOwnShip(client);
        ASSERT_NE(ship, nullptr);
        PanelManager* manager = PanelManager::GetCurrent();
        ASSERT_NE(manager, nullptr);
        Panel* root = manager->GetRootPanel();
        const Rect screen = root->GetRect();

        // The status: the action, then a tanker's fill truncated to a whole percent.
        const int32_t oldAction = ship->m_Action;
        const uint32_t oldFlags = ship->m_Flags;
        ship->m_Action = 1;
        EXPECT_EQ(ShipStatusText(ship).rfind(", ", 0), 0u) << ShipStatusText(ship);
        ship->m_Action = 0;
        ship->m_Flags &= ~0x12u;
        const std::string healthy = ShipStatusText(ship);
        ship->m_Action = oldAction;
        ship->m_Flags = oldFlags;

        // Opened near the bottom right corner: moved inside the screen.
        ShipDetailsPopup* first = ShowShipDetailsPopup(Point{screen.width - 5, screen.height - 5},
                                                       ship->m_pDesign, ShipStatusText(ship));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(manager->GetPopup(), first);
        EXPECT_EQ(first->GetParent(), root);
        EXPECT_TRUE(Inside(first->GetRect(), screen));
        EXPECT_GT(first->GetRect().width, 0);
        EXPECT_NE(first->GetTitle().GetText().find(ship->m_pDesign->m_Blueprint.m_Name), std::string::npos);
        // The columns of the sections the design has, each as wide as its wider text.
        int32_t columns = 0;
        for (int32_t type = 0; type < 3; ++type)
            if (ship->m_pDesign->GetSection(type))
                columns += first->GetColumnWidth(type) > 0 ? 1 : 0;
        EXPECT_GT(columns, 0);
        application.RunFrame();
        if (const char* shots = std::getenv("QV_TEST_SHOTS"))
            application.GetDrawDevice()->SaveBackBufferToTGA(
                0, (std::string(shots) + "/ship_popup.tga").c_str(), false);

        // The window shrinks: the popup moves inside again, keeping its size.
        const Rect before = first->GetRect();
        const Rect smaller{screen.x, screen.y, screen.width - 200, screen.height - 150};
        root->SetRect(smaller);
        EXPECT_TRUE(Inside(first->GetRect(), smaller));
        EXPECT_EQ(first->GetRect().width, before.width);
        EXPECT_EQ(first->GetRect().height, before.height);
        root->SetRect(screen);

        // A second popup closes and deletes the first.
        ShipDetailsPopup* second = ShowShipDetailsPopup(Point{20, 20}, ship->m_pDesign, healthy);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(manager->GetPopup(), second);
        bool firstStillChild = false;
        for (Panel* child : root->GetChildren())
            firstStillChild = firstStillChild || child == static_cast<Panel*>(first);
        EXPECT_FALSE(firstStillChild) << "the first popup is gone";
        EXPECT_EQ(second->GetStatus().GetText(), healthy);
        application.RunFrame();

        // A null design shows nothing and leaves the open popup.
        EXPECT_EQ(ShowShipDetailsPopup(Point{0, 0}, nullptr, std::string()), nullptr);
        EXPECT_EQ(manager->GetPopup(), second);
        manager->SetPopup(nullptr, nullptr);
        application.RunFrame();

        // A left press on a row of a fleet ship list opens the ship's popup.
        auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
        ASSERT_NE(fleet, nullptr);
        FleetShipList list(&client);
        list.SetParent(root);
        list.SetRect(Rect{100, 100, 300, 300});
        list.AddShip(ship);
        list.RecomputeSize();
        list.SetRect(Rect{100, 100, 300, 300});
        list.Update(0.1f);
        list.Layout();
        application.RunFrame();
        bool opened = false;
        for (int32_t y = 101; y < 399 && !opened; y += 4) {
            list.OnMouseButton(MouseButtonEventData{150, y, 0, KEY_MOUSE_LEFT, 0});
            list.OnMouseButton(MouseButtonEventData{150, y, 1, KEY_MOUSE_LEFT, 0});
            opened = dynamic_cast<ShipDetailsPopup*>(manager->GetPopup()) != nullptr;
        }
        EXPECT_TRUE(opened) << "a press on a ship row";
        manager->SetPopup(nullptr, nullptr);
        list.SetParent(nullptr);
    });
}

} // namespace shipdetailsapp
