// The political map over a launched game: fleets' threats, the threat glow's
// shades, the slot table and colour rules of alliances, and a player's region
// surface built on the surface worker while the main thread draws.
#include "StarMapServedGame.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/starmap/PoliticalMap.h"
#include "game/ui/starmap/PoliticalMapJob.h"
#include "game/ui/starmap/StarMapSurfaceWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <thread>
#include <utility>

namespace {

using PoliticalMapTest = starmaptest::ServedGame;

TEST_F(PoliticalMapTest, AFleetsThreatSumsItsShipClassesAndItsRadiusIsTheLongestRange)
{
    StrategyClient& client = Client(0);
    StrategyPlayer* local = client.GetPlayer();
    // The ships are given plain pointers to their designs, so the designs are owned here. Each
    // sits in its own allocation, and growth of the vector moves only the owning pointers, not the
    // designs.
    std::vector<std::unique_ptr<ShipDesign>> designs;
    StarFleet* fleet = client.CreateFleet(client.NextObjectID(), local, Vec3(), nullptr);
    for (int32_t shipClass : {0, 0, 2}) {
        designs.push_back(std::make_unique<ShipDesign>());
        designs.back()->m_ShipClass = shipClass;
        StarShip* ship = client.CreateShip(client.NextObjectID(), local, designs.back().get());
        // Classes 0, 0 and 2 get ranges 3, 3 and 5. The expected radius of 5 is thus the largest
        // range and not the sum, 11, while the threat of 18 is summed over all three ships.
        ship->m_Range = 3.0f + float(shipClass);
        fleet->AddShip(std::unique_ptr<StarShip>(ship));
    }
    EXPECT_EQ(PoliticalMap::MilitaryThreat(fleet), 18);
    EXPECT_FLOAT_EQ(PoliticalMap::MilitaryRadius(fleet), 5.0f);
    EXPECT_EQ(PoliticalMap::MilitaryThreat(nullptr), 0);

    // A class without a threat of its own counts as a destroyer, with a warning.
    designs.push_back(std::make_unique<ShipDesign>());
    designs.back()->m_ShipClass = 5;
    fleet->AddShip(
        std::unique_ptr<StarShip>(client.CreateShip(client.NextObjectID(), local, designs.back().get())));
    std::string log;
    {
        qvtest::LogCapture capture(2);
        // The fourth ship raises the threat from 18 to 19, so an undefined class adds 1.
        EXPECT_EQ(PoliticalMap::MilitaryThreat(fleet), 19);
        // The text is copied out while the capture still exists; the check on it comes after the
        // block has ended.
        log = capture.Text();
    }
    EXPECT_NE(log.find("No political map military threat defined for ship class"), std::string::npos) << log;

    struct Shade {
        int32_t m_Threat;
        float m_Alpha, m_Brightness;
    };
    // Threat 1 gives the faintest shade and 100 the strongest. 250 gives the same as 100, so
    // larger threats are clamped and alpha never passes 0.8 here.
    for (const Shade& s : {Shade{1, 0.3f, 0.5f}, Shade{100, 0.8f, 1.0f}, Shade{250, 0.8f, 1.0f}}) {
        float alpha = 0, brightness = 0;
        PoliticalMap::ThreatShade(s.m_Threat, alpha, brightness);
        EXPECT_FLOAT_EQ(alpha, s.m_Alpha) << s.m_Threat;
        EXPECT_FLOAT_EQ(brightness, s.m_Brightness) << s.m_Threat;
    }
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    float shaded[4];
    // Brightness scales the colour and alpha comes from the shade: at threat 1, red 1.0 becomes
    // 0.5 and alpha becomes 0.3.
    PoliticalMap::ThreatColour(red, 1, shaded);
    EXPECT_NEAR(shaded[0], 0.5f, 1e-5f);
    EXPECT_NEAR(shaded[3], 0.3f, 1e-5f);
}

TEST_F(PoliticalMapTest, AlliesShareOneSurfaceInTheirRepresentativesColourAndSubduedGroupsDim)
{
    StrategyClient& client = Client(0);
    StrategyPlayer* local = client.GetPlayer();
    StrategyPlayer* ally = client.GetPlayer(1);
    // Both players must carry the same alliance number and a mask with both bits, and this is set
    // before the map builds its slots from them.
    for (StrategyPlayer* player : {local, ally}) {
        player->m_Team.m_AllianceId = 3;
        player->m_Team.m_AllianceMask = local->GetPlayerBit() | ally->GetPlayerBit();
    }
    PoliticalMap map(&client, nullptr);
    map.RebuildAll();
    EXPECT_TRUE(map.IsDirty());
    // Looked up by the ally's index, yet the representative is the local player: each member has a
    // slot of its own that points to the one who stands for the group.
    const PoliticalMap::Slot& slot = map.GetSlot(ally->GetPlayerIndex());
    EXPECT_EQ(slot.m_GroupId, 3);
    EXPECT_EQ(slot.m_pRepresentative, local);
    // Alliance surfaces are keyed by alliance number, here 3, and player surfaces by player index.
    // Members keep their own surfaces beside the shared one, so both views have something to show.
    EXPECT_EQ(map.GetAllianceSurfaces().count(3), 1u) << "one alliance job for the group";
    EXPECT_EQ(map.GetPlayerSurfaces().count(local->GetPlayerIndex()), 1u);
    EXPECT_EQ(map.GetPlayerSurfaces().count(ally->GetPlayerIndex()), 1u);
    float mine[4], theirs[4];
    map.GroupColor(local, mine);
    map.GroupColor(ally, theirs);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(mine[i], theirs[i]);

    // In the alliance view a group dims only when all its members are subdued.
    map.SetAllianceView(true);
    // Only the ally's bit is set, so the local player keeps the whole group bright. Adding the
    // local bit below completes the group and dims it.
    map.SetSubduedMask(ally->GetPlayerBit());
    EXPECT_FALSE(map.IsSubdued(ally));
    map.SetSubduedMask(ally->GetPlayerBit() | local->GetPlayerBit());
    EXPECT_TRUE(map.IsSubdued(ally));
    float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    map.AdjustColor(ally, colour);
    // Dimming takes a full channel from 1.0 down to 0.44, and alpha goes down with the colour.
    EXPECT_FLOAT_EQ(colour[0], 0.44f);
    EXPECT_FLOAT_EQ(colour[3], 0.44f);
    map.SetAllianceView(false);
    // Outside the alliance view each player is judged by their own bit alone, so the mask that
    // left the group bright above now dims the ally. A null player counts as not subdued.
    map.SetSubduedMask(ally->GetPlayerBit());
    EXPECT_TRUE(map.IsSubdued(ally));
    EXPECT_FALSE(map.IsSubdued(local));
    EXPECT_FALSE(map.IsSubdued(nullptr));
}

TEST_F(PoliticalMapTest, TwoSystemsOfOnePlayerGetOneClosedSurfaceFinishedOnTheWorker)
{
    StrategyClient& client = Client(0);
    StrategyPlayer* local = client.GetPlayer();
    auto* home = dynamic_cast<StarSystem*>(local->m_pHomeSystem);
    ASSERT_NE(home, nullptr);
    // Every system but the home and its nearest neighbour loses its owner;
    // the neighbour joins the local player, within the halo of their centre.
    StarSystem* neighbour = nullptr;
    // Larger than any distance on the map, so the first system compared becomes the nearest so
    // far.
    float nearest = 1e30f;
    for (int32_t i = 0; i < client.GetSystemCount(); ++i) {
        StarSystem* system = client.GetSystem(i);
        if (system == home)
            continue;
        Vec3 d;
        Vec3Subtract(d, system->GetPosition(), home->GetPosition());
        if (Vec3Length(d) < nearest) {
            nearest = Vec3Length(d);
            neighbour = system;
        }
    }
    ASSERT_NE(neighbour, nullptr);
    // The home system loses its owner here too and gets it back just below. That leaves exactly
    // two owned systems, whatever the launched game had given out.
    for (int32_t i = 0; i < client.GetSystemCount(); ++i)
        client.GetSystem(i)->m_pOwner = nullptr;
    home->m_pOwner = local;
    neighbour->m_pOwner = local;
    // Move the neighbour within 4 map units of the home system.
    if (nearest > 6.0f) {
        Vec3 d;
        Vec3Subtract(d, neighbour->GetPosition(), home->GetPosition());
        // Shortens the offset from the home system to a length of 6 and keeps its direction. A
        // neighbour 12 units away gets the factor 0.5; one that is already within 6 units is not
        // moved.
        Vec3Scale(d, d, 6.0f / nearest);
        neighbour->m_Position =
            Vec3(home->m_Position.x + d.x, home->m_Position.y + d.y, home->m_Position.z + d.z);
    }

    PoliticalMap map(&client, nullptr);
    // Comes after the owners and positions are final, since the surface awaited below has to
    // reflect them.
    map.RebuildAll();
    Camera camera;
    camera.UpdateWorld();
    camera.UpdateView();
    Viewport viewport;
    viewport.width = 640;
    viewport.height = 480;
    viewport.maxZ = 1.0f;
    const int32_t index = local->GetPlayerIndex();
    // The main thread goes on drawing while the worker builds the surface.
    int32_t frames = 0;
    // A worker that never delivers ends the loop after a minute, and the ASSERT after it then
    // fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The surface is looked up again on every pass, and an index list that is no longer empty is
    // the sign that the mesh has arrived.
    while (map.GetPlayerSurfaces().at(index).m_Mesh.m_Indices.empty() &&
           std::chrono::steady_clock::now() < deadline) {
        map.Update(1.0f / 60.0f, false);
        map.Draw(camera, viewport);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const PoliticalMap::Surface& surface = map.GetPlayerSurfaces().at(index);
    ASSERT_FALSE(surface.m_Mesh.m_Indices.empty());
    // At least one pass means that the mesh was still empty when RebuildAll returned, so the
    // surface was not built within that call.
    EXPECT_GT(frames, 0);
    // The floor is 0.6, so rms would have to exceed (0.6 - 0.4) * 800 = 160 before the value rose
    // above it.
    EXPECT_FLOAT_EQ(surface.m_IsoValue, 0.6f) << "0.4 + rms / 800 stays below the floor";
    // Closed: every edge belongs to two triangles.
    std::map<std::pair<uint32_t, uint32_t>, int32_t> edges;
    const std::vector<uint32_t>& indices = surface.m_Mesh.m_Indices;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            uint32_t a = indices[t + e], b = indices[t + (e + 1) % 3];
            // Two neighbouring triangles may run along their common edge in opposite directions.
            // Putting the smaller index first counts 7-3 and 3-7 as one edge. This works because
            // neighbours share vertices by index; equal positions under different indices would
            // count as separate edges.
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    int32_t open = 0;
    for (const auto& [edge, count] : edges)
        open += count == 2 ? 0 : 1;
    EXPECT_EQ(open, 0);
    // Around both systems (world units: map positions doubled).
    Vec3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (const SurfaceVertex& v : surface.m_Mesh.m_Vertices) {
        low = Vec3(std::min(low.x, v.m_Position.x), std::min(low.y, v.m_Position.y),
                   std::min(low.z, v.m_Position.z));
        high = Vec3(std::max(high.x, v.m_Position.x), std::max(high.y, v.m_Position.y),
                    std::max(high.z, v.m_Position.z));
    }
    for (const StarSystem* system :
         {static_cast<const StarSystem*>(home), static_cast<const StarSystem*>(neighbour)}) {
        // The mesh is in world units, so a map position is doubled before it is compared: 5 on the
        // map is 10 here. The strict comparisons ask for some of the mesh on both sides of each
        // system along every axis.
        const Vec3 at(system->m_Position.x * 2, system->m_Position.y * 2, system->m_Position.z * 2);
        EXPECT_TRUE(at.x > low.x && at.x < high.x && at.y > low.y && at.y < high.y && at.z > low.z &&
                    at.z < high.z)
            << system->GetDisplayName();
    }
    // Locations behind the camera have no distance and no core.
    for (const PoliticalMap::Location& location : map.GetLocations())
        if (!location.m_bVisible) {
            EXPECT_EQ(location.m_EyeDistance, FLT_MAX);
            EXPECT_EQ(location.m_CoreRect[2], 0);
        }
    // FLT_MAX is the distance given to locations that are not visible, and it has to yield a width
    // of 0. In the next check the tangent of the angle is 2, and the expected 256 equals 640 * 4 /
    // 10.
    EXPECT_FLOAT_EQ(PoliticalMap::WorldSpriteWidth(640.0f, 4.0f, FLT_MAX, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(PoliticalMap::WorldSpriteWidth(640.0f, 4.0f, 10.0f, std::atan(2.0f)), 256.0f);
}

} // namespace
