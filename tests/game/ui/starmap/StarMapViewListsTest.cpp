// The view's lists over a launched game, rebuilt and updated frame by frame:
// display records, fleet attachment, line visibility, the effect direction,
// the political map's surfaces from the worker, and the political-map colours.
#include "game/ui/starmap/StarMapViewLists.h"
#include "StarMapServedGame.h"
#include "engine/core/GlobalConsts.h"
#include "engine/render/Camera.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/starmap/StarMapSurfaceWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

class StarMapViewListsTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        GlobalConsts::LoadAll(); // the shipped star map tunables
        SetActiveStarMapView(&m_View);
    }
    void TearDown() override
    {
        SetActiveStarMapView(nullptr);
        starmaptest::ServedGame::TearDown();
    }

    // A camera at the point looking along +y (its forward axis), z up.
    void PlaceCamera(const Vec3& at)
    {
        Mat4& m = m_Camera.GetToParentMatrix();
        m = Mat4();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Camera.UpdateWorld();
        m_Camera.UpdateView();
    }

    // Frames until every political-map entry has its surface (or a minute passes).
    void RunUntilSurfaces(StarMapViewLists& lists, StrategyClient& client)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            lists.Update(m_View, client, m_Camera);
            bool pending = false;
            for (const PoliticalMapEntry& entry : lists.GetPoliticalMap())
                pending = pending || entry.m_bPending;
            if (!pending || std::chrono::steady_clock::now() > deadline)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Camera m_Camera;
};

TEST_F(StarMapViewListsTest, FrameUpdatePlacesRecordsAttachesFleetsAndHidesFarNodeLines)
{
    StrategyClient& client = Client(0);
    StarFleet* own = OwnFleets(client).front();
    auto* home = dynamic_cast<StarSystem*>(own->GetLocation());
    ASSERT_NE(home, nullptr);
    // A fleet in flight, just off another system.
    StarSystem* near = client.GetSystem(0) == home ? client.GetSystem(1) : client.GetSystem(0);
    StarFleet* flying =
        client.CreateFleet(client.NextObjectID(), client.GetPlayer(),
                           Vec3(near->m_Position.x + 0.1f, near->m_Position.y, near->m_Position.z), nullptr);
    // Two node paths of the local player, one of them at the home system.
    NodePathStore* store = client.GetNodePathStore();
    std::vector<NodePath> paths(2);
    paths[0].m_From = home->GetNodeIndex();
    paths[0].m_To = near->GetNodeIndex();
    paths[1].m_From = near->GetNodeIndex() == 2 ? 3 : 2;
    paths[1].m_To = near->GetNodeIndex() == 4 ? 5 : 4;
    for (NodePath& path : paths)
        path.SetCanUse(client.GetPlayer(), true);
    store->SetPaths(paths);
    store->Rebuild();

    // A trade route of the local player from its home.
    client.GetPlayer()->m_bCanTrade = true;
    TradeRoute route;
    route.m_OwnerId = static_cast<int32_t>(client.GetPlayer()->GetID());
    route.m_FromIndex = home->GetNodeIndex();
    route.m_ToIndex = near->GetNodeIndex();
    client.GetTradeSectors()->AddRoute(route);

    StarMapViewLists lists;
    lists.Rebuild(client);
    ASSERT_EQ(lists.GetLines().GetTradeRoutes().size(), 1u);
    EXPECT_EQ(lists.GetFleetSystem(own), home);
    EXPECT_EQ(lists.GetFleetSystem(flying), near);
    ASSERT_EQ(lists.GetLines().GetNodeLines().size(), 2u);

    // Close to the home system, looking at the galaxy from below it.
    const Vec3 homeShown(home->m_Position.x * 2, home->m_Position.y * 2, home->m_Position.z * 2);
    PlaceCamera(Vec3(homeShown.x, homeShown.y - 30.0f, homeShown.z));
    lists.Update(m_View, client, m_Camera);
    const StarMapDisplayEntry* system = lists.FindDisplayEntry(home);
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->m_Anchor.x, homeShown.x);
    EXPECT_FLOAT_EQ(system->m_DisplayFactor, 0.5f);
    EXPECT_NEAR(system->m_Fade, (30.0f - 20.0f) * 0.025f, 1e-4f);
    EXPECT_TRUE(system->m_bOwnFleetsHere);
    const StarMapDisplayEntry* fleet = lists.FindDisplayEntry(flying);
    ASSERT_NE(fleet, nullptr);
    EXPECT_FLOAT_EQ(fleet->m_DisplayFactor, 0.4f);
    EXPECT_FLOAT_EQ(fleet->m_Anchor.x, 2 * flying->GetPosition().x);
    EXPECT_FALSE(lists.FindDisplayEntry(near)->m_bOwnFleetsHere); // the flying fleet is not at it
    ASSERT_GT(client.GetTradeSectors()->GetSectorCount(), 0);
    const StarMapDisplayEntry* sector = lists.FindDisplayEntry(client.GetTradeSectors()->GetSector(0));
    ASSERT_NE(sector, nullptr);
    EXPECT_FLOAT_EQ(sector->m_DisplayFactor, 0.5f);
    EXPECT_FLOAT_EQ(sector->m_Anchor.y, 2 * client.GetTradeSectors()->GetSector(0)->GetPosition().y);
    const StarMapLineObject& homeLine = *lists.GetLines().GetNodeLines()[0];
    EXPECT_TRUE(homeLine.m_bVisible);
    const Vec3 eye = m_Camera.GetPosition();
    auto distanceTo = [&](const StarMapNode* node) {
        const Vec3 p = node->GetPosition();
        return Vec3(2 * p.x - eye.x, 2 * p.y - eye.y, 2 * p.z - eye.z).Length();
    };
    EXPECT_NEAR(homeLine.m_Distance, std::min(distanceTo(home), distanceTo(near)), 1e-3f);
    EXPECT_LE(homeLine.m_Distance, 30.001f);
    // The effect direction: up turned by -45 degrees about forward.
    EXPECT_NEAR(lists.GetEffectDirection().x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(lists.GetEffectDirection().z, std::sqrt(0.5f), 1e-5f);

    // Far beyond the node-line distance: node lines go unless an end is picked.
    const float far = g_StarMapImageMaxNodeLineDistance * 10.0f;
    ASSERT_GT(far, 0.0f);
    PlaceCamera(Vec3(homeShown.x, homeShown.y - far, homeShown.z));
    lists.Update(m_View, client, m_Camera);
    EXPECT_FALSE(homeLine.m_bVisible);
    EXPECT_FLOAT_EQ(system->m_Fade, 1.0f);
    // Trade routes keep showing at any distance.
    EXPECT_TRUE(lists.GetLines().GetTradeRoutes()[0]->m_bVisible);
    EXPECT_GT(lists.GetLines().GetTradeRoutes()[0]->m_Distance, g_StarMapImageMaxNodeLineDistance);
    m_View.m_pHovered = home;
    lists.Update(m_View, client, m_Camera);
    EXPECT_TRUE(homeLine.m_bVisible);
    EXPECT_FALSE(lists.GetLines().GetNodeLines()[1]->m_bVisible);
    // Behind the camera nothing shows, picked or not.
    PlaceCamera(Vec3(homeShown.x, homeShown.y + far, homeShown.z));
    lists.Update(m_View, client, m_Camera);
    EXPECT_FALSE(homeLine.m_bVisible);

    // Move mode: the marker pool fills and the preview follows the hovered node.
    m_View.m_Mode = StarMapPathPreview::kMoveMode;
    m_View.m_pSelected = own;
    m_View.m_pHovered = near;
    lists.Update(m_View, client, m_Camera);
    EXPECT_EQ(lists.GetMarkerPool().GetFreeCount(),
              std::min(10, static_cast<int32_t>(OwnFleets(client).size()) / 2));
    EXPECT_EQ(lists.GetPreview().GetTrackedNode(), near);
    // The location panel follows the rebuilds.
    lists.SetLocation(client, home);
    EXPECT_FALSE(lists.GetLocationList().GetFleets().empty());
    lists.Rebuild(client);
    EXPECT_TRUE(lists.GetLocationList().HasOwnForces());
    EXPECT_EQ(lists.GetPreview().GetTrackedNode(), nullptr);
}

TEST_F(StarMapViewListsTest, PoliticalMapSurfacesComeFromTheWorkerAndGoWithTheirRegion)
{
    StrategyClient& client = Client(0);
    StrategyPlayer* varu = client.GetPlayer(1);
    // The Humans have heard of three Varu systems.
    for (int32_t s = 0, given = 0; s < client.GetSystemCount() && given < 3; ++s)
        if (!client.GetSystem(s)->GetOwner()) {
            client.GetSystem(s)->m_pOwner = varu;
            ++given;
        }
    PlaceCamera(Vec3(0.0f, -100.0f, 0.0f));
    StarMapViewLists lists;
    lists.Rebuild(client);
    ASSERT_EQ(lists.GetPoliticalMap().size(), 2u);
    EXPECT_EQ(lists.GetPoliticalMap()[1].m_Player, varu->GetPlayerIndex());
    for (const PoliticalMapEntry& entry : lists.GetPoliticalMap())
        EXPECT_TRUE(entry.m_bPending);
    RunUntilSurfaces(lists, client);
    for (const PoliticalMapEntry& entry : lists.GetPoliticalMap()) {
        ASSERT_FALSE(entry.m_bPending) << entry.m_Player;
        EXPECT_FALSE(entry.m_Mesh.m_Indices.empty()) << entry.m_Player;
        EXPECT_GE(entry.m_IsoValue, 0.6f);
        EXPECT_EQ(entry.m_ColourMask, 1u << entry.m_Player);
    }
    std::vector<PoliticalMapGlow> glows;
    lists.CollectGlows(client, false, glows);
    EXPECT_FALSE(glows.empty());
    for (const PoliticalMapGlow& glow : glows)
        EXPECT_FLOAT_EQ(glow.m_Size, 4.0f * g_PolMapHaloSize);

    // Colours: owned systems in the view's owner colour, unowned ones subdued
    // while the political map shows.
    m_View.m_OwnerColour[0] = 0.25f;
    std::vector<StarMapSystemColour> colours;
    lists.CollectSystemColours(client, true, colours);
    ASSERT_EQ(static_cast<int32_t>(colours.size()), client.GetSystemCount());
    for (const StarMapSystemColour& colour : colours)
        EXPECT_FLOAT_EQ(colour.m_Colour[0],
                        colour.m_pSystem->GetOwner() ? 0.25f : g_PolMapSysColorSubdued[0]);

    // The Varu lose every system the Humans see: their region and its job go.
    for (int32_t s = 0; s < client.GetSystemCount(); ++s)
        if (client.GetSystem(s)->GetOwner() == varu)
            client.GetSystem(s)->m_pOwner = nullptr;
    lists.Rebuild(client);
    ASSERT_EQ(lists.GetPoliticalMap().size(), 1u);
    EXPECT_NE(lists.GetPoliticalMap()[0].m_Player, varu->GetPlayerIndex());
    RunUntilSurfaces(lists, client);
    lists.Clear();
    EXPECT_EQ(lists.GetSurfaceWorker().GetQueuedCount(), 0u);
}

TEST(PoliticalMapColoursTest, GlowFollowsTheWeightAndTheColourMode)
{
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    struct Case {
        float weight, radius;
        bool premultiplied, drawn;
        float r, alpha;
    };
    for (const Case& c :
         {Case{0.0f, 1.0f, false, false, 0, 0}, Case{1e-9f, 1.0f, false, false, 0, 0},
          Case{5.0f, 0.0f, false, false, 0, 0}, Case{1.0f, 2.0f, false, true, 0.5f, 0.3f},
          Case{100.0f, 2.0f, false, true, 1.0f, 0.8f}, Case{1e6f, 2.0f, false, true, 1.0f, 0.8f},
          Case{100.0f, 2.0f, true, true, 0.8f, 0.8f}, Case{50.5f, 2.0f, false, true, 0.75f, 0.55f}}) {
        PoliticalMapPoint item{Vec3(1, 2, 3), c.weight, 1u};
        PoliticalMapGlow glow;
        ASSERT_EQ(MakePoliticalMapGlow(item, c.radius, red, c.premultiplied, glow), c.drawn) << c.weight;
        if (!c.drawn)
            continue;
        EXPECT_NEAR(glow.m_Colour[0], c.r, 1e-5f) << c.weight;
        EXPECT_NEAR(glow.m_Colour[1], 0.0f, 1e-5f);
        EXPECT_NEAR(glow.m_Colour[3], c.alpha, 1e-5f) << c.weight;
        EXPECT_FLOAT_EQ(glow.m_Size, 4.0f * c.radius);
        EXPECT_FLOAT_EQ(glow.m_Position.z, 3.0f);
    }
}

TEST_F(StarMapViewListsTest, AllianceMembersShareTheFirstMembersColour)
{
    StrategyClient& client = Client(0);
    StrategyPlayer* human = client.GetPlayer(0);
    StrategyPlayer* varu = client.GetPlayer(1);
    EXPECT_EQ(PoliticalMapColourPlayer(client, varu), varu);
    EXPECT_EQ(PoliticalMapColourPlayer(client, nullptr), nullptr);
    human->m_Team.m_AllianceId = 4;
    varu->m_Team.m_AllianceId = 4;
    EXPECT_EQ(PoliticalMapColourPlayer(client, varu), human);
    EXPECT_EQ(PoliticalMapColourPlayer(client, human), human);
}

} // namespace
