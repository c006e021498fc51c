// Fleet route segments over a launched game: one chain per fleet, the whole
// route for the local player's and its allies' fleets and one hop for anyone
// else's, segments reused as routes shrink and cut at unresolved nodes, and
// hide-others showing only the selected fleet.
#include "StarMapServedGame.h"
#include "game/defs/GameEnums.h"
#include "game/ui/starmap/FleetLineRenderer.h"
#include "game/ui/starmap/FleetLineSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RouteSegmentsTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        m_pClient = &Client(0);
        m_Set.SetLocalPlayer(m_pClient->GetPlayer());
    }

    // A fleet of the player on the local client, in flight, with a route
    // through the first count systems (or the given ids).
    StarFleet* MakeFleet(StrategyPlayer* owner, int32_t count)
    {
        StarFleet* fleet =
            m_pClient->CreateFleet(m_pClient->NextObjectID(), owner, Vec3(0.5f, 0.5f, 0.0f), nullptr);
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < count; ++i)
            ids.push_back(m_pClient->GetSystem(i)->GetID());
        SetRoute(fleet, ids);
        return fleet;
    }
    static void SetRoute(StarFleet* fleet, const std::vector<uint32_t>& ids)
    {
        fleet->m_FlightPlan.m_Waypoints.clear();
        for (uint32_t id : ids)
            fleet->m_FlightPlan.m_Waypoints.emplace_back(id, DRIVE_WARP);
    }
    StrategyPlayer* OtherPlayer() const
    {
        for (int32_t i = 0; i < 4; ++i) {
            StrategyPlayer* player = m_pClient->GetPlayer(i);
            if (player && player != m_pClient->GetPlayer())
                return player;
        }
        return nullptr;
    }
    size_t Segments(const StarFleet* fleet) const
    {
        const FleetLineSet::SegmentList* list = m_Set.GetLines(fleet);
        return list ? list->size() : 0;
    }

    StrategyClient* m_pClient = nullptr;
    FleetLineSet m_Set{nullptr};
};

TEST_F(RouteSegmentsTest, HostileFleetsShowOneHopOwnAndAlliedFleetsTheirWholeRoute)
{
    StrategyPlayer* other = OtherPlayer();
    ASSERT_NE(other, nullptr);
    StarFleet* hostile = MakeFleet(other, 5);
    ASSERT_TRUE(m_Set.UpdateFleetSegments(hostile));
    ASSERT_EQ(Segments(hostile), 1u);
    const FleetLine& hop = *m_Set.GetLines(hostile)->front();
    EXPECT_EQ(hop.m_pFrom, hostile);
    EXPECT_EQ(hop.m_pTo, m_pClient->GetSystem(0));
    EXPECT_EQ(hop.m_Transport, DRIVE_WARP);

    StarFleet* own = MakeFleet(m_pClient->GetPlayer(), 5);
    ASSERT_TRUE(m_Set.UpdateFleetSegments(own));
    ASSERT_EQ(Segments(own), 5u);
    const FleetLine* third = (*m_Set.GetLines(own))[2].get();
    EXPECT_EQ(third->m_pFrom, m_pClient->GetSystem(1));
    EXPECT_EQ(third->m_pTo, m_pClient->GetSystem(2));

    // The route shrinks to two: the first two segments stay, the rest go.
    const FleetLine* first = (*m_Set.GetLines(own))[0].get();
    SetRoute(own, {m_pClient->GetSystem(3)->GetID(), m_pClient->GetSystem(4)->GetID()});
    m_Set.UpdateFleetSegments(own);
    ASSERT_EQ(Segments(own), 2u);
    EXPECT_EQ((*m_Set.GetLines(own))[0].get(), first);
    EXPECT_EQ(first->m_pTo, m_pClient->GetSystem(3));

    // An ally's fleet shows its whole route too.
    other->m_Team.m_AllianceMask |= m_pClient->GetPlayer()->GetPlayerBit();
    StarFleet* allied = MakeFleet(other, 4);
    m_Set.UpdateFleetSegments(allied);
    EXPECT_EQ(Segments(allied), 4u);
    other->m_Team.m_AllianceMask = 0;
}

TEST_F(RouteSegmentsTest, UnresolvedNodesEndTheChainAndEmptyRoutesDropIt)
{
    StarFleet* own = MakeFleet(m_pClient->GetPlayer(), 5);
    m_Set.UpdateFleetSegments(own);
    ASSERT_EQ(Segments(own), 5u);
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < 5; ++i)
        ids.push_back(m_pClient->GetSystem(i)->GetID());
    ids[2] = 0x7fff0000u; // no such node
    SetRoute(own, ids);
    m_Set.UpdateFleetSegments(own);
    EXPECT_EQ(Segments(own), 2u);

    SetRoute(own, {});
    m_Set.UpdateFleetSegments(own);
    EXPECT_EQ(Segments(own), 0u);

    // A fleet whose first waypoint cannot be resolved gets no record at all.
    StarFleet* lost = MakeFleet(m_pClient->GetPlayer(), 0);
    SetRoute(lost, {0x7fff0001u});
    EXPECT_EQ(m_Set.CreateFleetSegments(lost), nullptr);
    EXPECT_EQ(m_Set.GetLines(lost), nullptr);
}

TEST_F(RouteSegmentsTest, HideOthersShowsOnlyTheSelectedFleet)
{
    StarFleet* a = MakeFleet(m_pClient->GetPlayer(), 3);
    StarFleet* b = MakeFleet(m_pClient->GetPlayer(), 2);
    m_Set.UpdateFleetSegments(a);
    m_Set.UpdateFleetSegments(b);
    m_Set.SetSelectedFleet(a);
    m_Set.ToggleHidden();
    auto hidden = [this](const StarFleet* fleet) {
        bool all = true;
        for (const auto& segment : *m_Set.GetLines(fleet))
            all = all && segment->m_bHidden;
        return all;
    };
    EXPECT_FALSE(hidden(a));
    EXPECT_TRUE(hidden(b));
    m_Set.SetSelectedFleet(b);
    EXPECT_TRUE(hidden(a));
    EXPECT_FALSE(hidden(b));
    // A later update keeps the rule.
    m_Set.UpdateFleetSegments(a);
    EXPECT_TRUE(hidden(a));
}

TEST_F(RouteSegmentsTest, MarkerRadiusEndsSegmentsAtTheMarkers)
{
    StarFleet* fleet = MakeFleet(m_pClient->GetPlayer(), 1);
    EXPECT_FLOAT_EQ(FleetLineRenderer::MarkerRadius(fleet), 0.4f); // in flight
    StarSystem* system = m_pClient->GetSystem(0);
    fleet->SetLocation(system);
    EXPECT_FLOAT_EQ(FleetLineRenderer::MarkerRadius(fleet), 0.5f);
    EXPECT_FLOAT_EQ(FleetLineRenderer::MarkerRadius(system), 0.5f);
    EXPECT_FLOAT_EQ(FleetLineRenderer::MarkerRadius(nullptr), 0.0f);
    fleet->SetLocation(nullptr);
}

} // namespace
