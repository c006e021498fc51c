// The view's location lists, fleet marker pool and move-mode path preview over
// a launched game.
#include "StarMapServedGame.h"
#include "engine/ui/CommandRegistry.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/ui/starmap/StarMapFleetMarkerPool.h"
#include "game/ui/starmap/StarMapLocationList.h"
#include "game/ui/starmap/StarMapPathPreview.h"
#include "game/ui/starmap/StarMapViewRules.h"

#include <gtest/gtest.h>

namespace {

using StarMapLocationListTest = starmaptest::ServedGame;
using StarMapPathPreviewTest = starmaptest::ServedGame;

uint32_t g_Modifiers = 0;
uint32_t TestModifiers()
{
    return g_Modifiers;
}

// The keyboard reads g_Modifiers while the guard lives, even when a test stops early.
struct ModifierGuard {
    ModifierGuard() { SetModifierStateSource(&TestModifiers); }
    ~ModifierGuard() { SetModifierStateSource(nullptr); }
};

TEST_F(StarMapLocationListTest, FleetsGroupByOwnerWithCountsAndOwnForces)
{
    StrategyClient& client = Client(0);
    StrategyPlayer* human = client.GetPlayer();
    StrategyPlayer* varu = client.GetPlayer(1);
    auto* home = dynamic_cast<StarSystem*>(OwnFleets(client).front()->GetLocation());
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->GetOwner(), human);
    ShipDesign* design = OwnFleets(client).front()->GetShip(0)->m_pDesign;
    // A Varu fleet of three ships, then another Human fleet of one, at the Human home.
    auto addFleet = [&](StrategyPlayer* owner, int32_t ships) {
        StarFleet* fleet = client.CreateFleet(client.NextObjectID(), owner, home->m_Position, nullptr);
        home->AddFleet(fleet);
        for (int32_t s = 0; s < ships; ++s)
            fleet->AddShip(
                std::unique_ptr<StarShip>(client.CreateShip(client.NextObjectID(), owner, design)));
        return fleet;
    };
    StarFleet* visitor = addFleet(varu, 3);
    StarFleet* second = addFleet(human, 1);

    StarMapLocationList list;
    list.Build(client, home, human);
    const std::vector<StarFleet*>& fleets = list.GetFleets();
    const int32_t count = static_cast<int32_t>(fleets.size());
    ASSERT_GE(count, 3);
    // The Human fleets first (the later one kept after the earlier), the visitor last.
    EXPECT_EQ(fleets.back(), visitor);
    EXPECT_EQ(fleets[count - 2], second);
    EXPECT_EQ(list.GetRange(0).m_First, 0);
    EXPECT_EQ(list.GetRange(0).m_Last, count - 2);
    EXPECT_EQ(list.GetRange(1).m_First, count - 1);
    EXPECT_EQ(list.GetRange(1).m_Last, count - 1);
    EXPECT_TRUE(list.GetRange(7).IsEmpty());
    EXPECT_EQ(list.GetFleetCounts(count - 1).m_Ships + list.GetFleetCounts(count - 1).m_Deployed, 3);
    // Only the other player is summed; the viewer's own forces are at its own system.
    EXPECT_EQ(list.GetPlayerCounts(1).m_Ships + list.GetPlayerCounts(1).m_Deployed, 3);
    EXPECT_EQ(list.GetPlayerCounts(0).m_Ships + list.GetPlayerCounts(0).m_Deployed, 0);
    ASSERT_TRUE(list.HasOwnForces());
    int32_t own = 0;
    for (int32_t i = 0; i < count - 1; ++i)
        own += fleets[i]->GetShipCount();
    EXPECT_EQ(list.GetOwnForces().m_Ships + list.GetOwnForces().m_Deployed, own);
    EXPECT_EQ(list.GetName(), home->GetDisplayName());
    EXPECT_FLOAT_EQ(list.GetPosition().x, home->m_Position.x);

    // Seen by the Varu: no own forces at a foreign system, the Humans summed.
    list.Build(client, home, varu);
    EXPECT_FALSE(list.HasOwnForces());
    EXPECT_EQ(list.GetPlayerCounts(0).m_Ships + list.GetPlayerCounts(0).m_Deployed, own);
    // A fleet as the location lists every fleet at its place.
    list.Build(client, visitor, human);
    EXPECT_EQ(static_cast<int32_t>(list.GetFleets().size()), count);
    EXPECT_FALSE(list.HasOwnForces());
    list.Build(client, nullptr, human);
    EXPECT_TRUE(list.GetFleets().empty());
    EXPECT_TRUE(list.GetRange(0).IsEmpty());
}

TEST(StarMapFleetMarkerPoolTest, TopsUpInMoveModeAndRecyclesFinishedMarkers)
{
    StarMapFleetMarkerPool pool;
    pool.Update(0, 40); // not move mode
    EXPECT_EQ(pool.GetMarkerCount(), 0);
    pool.Update(StarMapFleetMarkerPool::kMoveMode, 7);
    EXPECT_EQ(pool.GetMarkerCount(), 3);
    StarMapNode* fleet = reinterpret_cast<StarMapNode*>(0x10); // never read
    StarMapFleetMarker* a = pool.Acquire(fleet);
    pool.Acquire(fleet);
    EXPECT_EQ(pool.GetFreeCount(), 1);
    pool.Update(StarMapFleetMarkerPool::kMoveMode, 7);
    EXPECT_EQ(pool.GetMarkerCount(), 5);
    EXPECT_EQ(pool.GetFreeCount(), 3);
    pool.Update(StarMapFleetMarkerPool::kMoveMode, 100); // at most ten free
    EXPECT_EQ(pool.GetFreeCount(), 10);
    StarMapFleetMarkerPool::Finish(a);
    EXPECT_EQ(pool.GetFreeCount(), 11);
    // Taken again before anything new is made.
    StarMapFleetMarker* again = nullptr;
    for (int32_t i = 0; i < 11; ++i)
        again = pool.Acquire(fleet);
    EXPECT_EQ(pool.GetMarkerCount(), 12);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0);
    pool.Acquire(fleet);
    EXPECT_EQ(pool.GetMarkerCount(), 13);
}

TEST_F(StarMapPathPreviewTest, RouteFinderOrDirectLegByModifiersAndDrive)
{
    StrategyClient& client = Client(0);
    ASSERT_NE(client.GetRouteFinder(), nullptr);
    StarFleet* fleet = OwnFleets(client).front();
    StarMapNode* home = fleet->GetLocation();
    // The system nearest to the fleet's home.
    StarSystem* target = nullptr;
    float best = 0.0f;
    for (int32_t s = 0; s < client.GetSystemCount(); ++s) {
        StarSystem* system = client.GetSystem(s);
        if (system == home)
            continue;
        const Vec3 h = home->GetPosition();
        const Vec3 d(system->m_Position.x - h.x, system->m_Position.y - h.y, system->m_Position.z - h.z);
        if (!target || d.Length() < best) {
            target = system;
            best = d.Length();
        }
    }
    ASSERT_NE(target, nullptr);
    ModifierGuard keys;
    g_Modifiers = 0;
    m_View.m_pSelected = fleet;
    m_View.m_pHovered = target;

    StarMapPathPreview preview;
    preview.Update(m_View, client); // not in move mode
    EXPECT_TRUE(preview.GetWaypoints().empty());
    EXPECT_EQ(preview.GetTrackedNode(), nullptr);

    m_View.m_Mode = StarMapPathPreview::kMoveMode;
    m_View.m_RouteOption = 1;
    const int32_t drive = fleet->GetDriveType();
    const bool warpOrStutter = drive == 1 || drive == 2;
    // The modifiers under which this fleet's preview asks the route finder.
    g_Modifiers = warpOrStutter ? MODIFIER_SHIFT : 0;
    preview.Update(m_View, client);
    EXPECT_EQ(preview.GetTrackedNode(), target);
    EXPECT_TRUE(preview.UsedRouteFinder());
    const bool nodeDrive = SpeciesInfo::GetDriveType(fleet->m_pOwner->m_Species) == RouteFinder::kNodeDrive;
    EXPECT_EQ(preview.GetLastRouteFlags(), 1u | (nodeDrive ? 2u : 0u) | 4u);
    EXPECT_LE(static_cast<int32_t>(preview.GetWaypoints().size()), kPreviewMaxWaypoints - 1);
    for (const StarMapPreviewWaypoint& waypoint : preview.GetWaypoints())
        EXPECT_NE(waypoint.m_pNode, home); // the fleet's own place is dropped
    ASSERT_FALSE(preview.GetWaypoints().empty());
    EXPECT_EQ(preview.GetWaypoints().back().m_pNode, target);
    EXPECT_FLOAT_EQ(preview.GetOpacity(), 0.5f);

    // The same node under the cursor: nothing is rebuilt, whatever the keys.
    g_Modifiers = MODIFIER_CTRL;
    preview.Update(m_View, client);
    EXPECT_TRUE(preview.UsedRouteFinder());

    // Ctrl (and the other Shift state) give the direct leg.
    for (uint32_t modifiers : {MODIFIER_CTRL, warpOrStutter ? 0u : MODIFIER_SHIFT}) {
        preview.Rebuild(m_View, client, fleet, target, modifiers);
        EXPECT_FALSE(preview.UsedRouteFinder());
        ASSERT_EQ(preview.GetWaypoints().size(), 1u);
        const StarMapPreviewWaypoint& leg = preview.GetWaypoints().front();
        EXPECT_EQ(leg.m_pNode, target);
        EXPECT_EQ(leg.m_Kind, fleet->GetRouteKind(fleet, target));
        EXPECT_FLOAT_EQ(leg.m_Time, fleet->TravelTime(fleet, target, leg.m_Kind));
        EXPECT_FLOAT_EQ(leg.m_Speed, fleet->GetSpeedFor(leg.m_Kind));
    }

    // Another node under the cursor rebuilds: the fleet's own place shows no path.
    m_View.m_pHovered = home;
    preview.Update(m_View, client);
    EXPECT_EQ(preview.GetTrackedNode(), home);
    EXPECT_TRUE(preview.GetWaypoints().empty());
    // Leaving move mode clears the preview.
    m_View.m_Mode = 0;
    preview.Update(m_View, client);
    EXPECT_TRUE(preview.GetWaypoints().empty());
    EXPECT_EQ(preview.GetTrackedNode(), nullptr);
}

} // namespace
