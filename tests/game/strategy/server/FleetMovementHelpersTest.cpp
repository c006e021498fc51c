/*
 * Checks the server helpers that fleet movement relies on, such as gathering ships into a new
 * fleet, finding places to retreat to, stopping, passing or meeting other fleets, counting path
 * traffic and handing out names. The tests call the helpers directly and set up ships, plans,
 * owners and relations by hand, so no turn has to run. Besides results, some compare checksums of
 * the server's random generator, because machines that play the same game must use the same
 * numbers in the same order. The last test repeats one set of calls on two separate servers and
 * expects equal results.
 */
#include "ShipActionWorld.h"

#include "game/defs/ShipClass.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/server/RetreatList.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using servertest::ServerWorld;
using servertest::ShipActionWorld;

class FleetMovement : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShipClassEdict::Init();
        m_Destroyer = m_World.MakeDesign(0, 0);
        m_Cruiser = m_World.MakeDesign(0, 1);
    }

    StrategyServer& Server() { return m_World.m_Server; }

    StarFleet* FleetOf(int32_t player, int32_t system, int32_t destroyers)
    {
        StarFleet* fleet = m_World.AddFleet(player, system);
        for (int32_t i = 0; i < destroyers; ++i)
            m_World.AddShip(fleet, m_Destroyer)->m_Range = 5.0f;
        return fleet;
    }

    ShipActionWorld m_World{3, 4};
    ShipDesign* m_Destroyer = nullptr;
    ShipDesign* m_Cruiser = nullptr;
};

TEST_F(FleetMovement, GatheringTakesOnlyTheFirstOwnersShips)
{
    StarFleet* mine = FleetOf(0, 1, 2);
    StarFleet* partly = FleetOf(0, 1, 2);
    StarFleet* theirs = FleetOf(1, 1, 1);
    // Saved now because the fleet is deleted once its last ship is taken; after the call mine must
    // not be used, and a lookup by ID is the way to see that it is gone.
    const uint32_t mineId = mine->GetID();
    // The first ship sets the owner, player 0. Of the four ships, the one of player 1 is passed
    // over, so three are gathered.
    std::vector<StarShip*> ships = {mine->GetShip(0), theirs->GetShip(0), mine->GetShip(1),
                                    partly->GetShip(0)};

    StarFleet* gathered =
        Server().GatherShipsIntoNewFleet(ships.data(), static_cast<int32_t>(ships.size()), nullptr);
    ASSERT_NE(gathered, nullptr);
    EXPECT_EQ(gathered->m_pOwner, &m_World.Player(0));
    EXPECT_EQ(gathered->GetShipCount(), 3);
    EXPECT_EQ(gathered->GetLocationSystem(), &m_World.System(1));
    EXPECT_EQ(Server().LookupObject<StarFleet>(mineId), nullptr); // emptied, so deleted
    EXPECT_EQ(partly->GetShipCount(), 1);
    EXPECT_EQ(theirs->GetShipCount(), 1);

    EXPECT_EQ(Server().GatherShipsIntoNewFleet(nullptr, 0, nullptr), nullptr);
    StarShip* none = nullptr;
    EXPECT_EQ(Server().GatherShipsIntoNewFleet(&none, 1, nullptr), nullptr);
}

TEST_F(FleetMovement, GatheringAtASectorOrInFlight)
{
    TradeSector* sector = Server().CreateTradeSector(0x7F000010u);
    sector->m_Position = Vec3(4.0f, 5.0f, 6.0f);
    StarFleet* flying = FleetOf(2, -1, 1);
    flying->m_Position = Vec3(1.0f, 1.0f, 1.0f);
    StarShip* ship = flying->GetShip(0);
    // A given place wins over the ship's own: the new fleet stands at the sector's (4, 5, 6), not
    // at the old fleet's (1, 1, 1).
    StarFleet* there = Server().GatherShipsIntoNewFleet(&ship, 1, sector);
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(there->GetLocation(), sector);
    EXPECT_EQ(there->m_Position.x, 4.0f);

    // In flight the new fleet starts where the old one was.
    StarFleet* second = FleetOf(2, -1, 1);
    second->m_Position = Vec3(2.0f, 0.0f, 0.0f);
    ship = second->GetShip(0);
    StarFleet* away = Server().GatherShipsIntoNewFleet(&ship, 1, nullptr);
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(away->GetLocation(), nullptr);
    EXPECT_EQ(away->m_Position.x, 2.0f);
}

TEST_F(FleetMovement, RetreatSystemsByDistance)
{
    // Systems stand at x = 0, 3, 6 and 9.
    m_World.System(3).SetOwner(&m_World.Player(0));
    // Player 1's presence makes system 1 unfit as a friendly retreat for player 0, though it still
    // counts as any system.
    m_World.System(1).m_PlayerHasAnything = m_World.Player(1).GetPlayerBit();
    StarSystem* own = nullptr;
    StarSystem* friendly = nullptr;
    StarSystem* any = nullptr;
    // From x = 1.4 the distances are 1.4, 1.6, 4.6 and 7.6. System 0 is nearest but is the one
    // left out by the second argument, so system 1 is the nearest of any kind, system 2 the
    // nearest without a stranger and system 3 the only one player 0 owns.
    Server().FindRetreatSystems(Vec3(1.4f, 0.0f, 0.0f), &m_World.System(0), &m_World.Player(0), &own,
                                &friendly, &any);
    EXPECT_EQ(own, &m_World.System(3));
    EXPECT_EQ(friendly, &m_World.System(2));
    EXPECT_EQ(any, &m_World.System(1));

    // A tie keeps the earlier system; outputs may be left out.
    Server().FindRetreatSystems(Vec3(4.5f, 0.0f, 0.0f), nullptr, &m_World.Player(2), &own, nullptr, &any);
    EXPECT_EQ(any, &m_World.System(1));
    // own still held system 3 from the first call; an output with no match is set to null, not
    // left as it was.
    EXPECT_EQ(own, nullptr);
}

TEST_F(FleetMovement, PassingANode)
{
    StarFleet* fleet = FleetOf(0, -1, 1);
    StarFleet* stranger = FleetOf(1, -1, 1);
    StarFleet* ally = FleetOf(2, -1, 1);
    // The mask is set on player 0's side alone, which is enough for player 0's fleet to pass a
    // fleet of player 2.
    m_World.Player(0).m_Team.m_NonAggressionMask = m_World.Player(2).GetPlayerBit();
    TradeSector* sector = Server().CreateTradeSector(0x7F000020u);
    StarSystem& open = m_World.System(0);
    StarSystem& guarded = m_World.System(1);
    guarded.m_Position = open.m_Position;
    guarded.m_PlayerHasAnything = m_World.Player(1).GetPlayerBit();
    StarSystem& elsewhere = m_World.System(2);

    EXPECT_TRUE(Server().CanPassNode(fleet, nullptr));
    EXPECT_TRUE(Server().CanPassNode(fleet, &elsewhere));
    EXPECT_TRUE(Server().CanPassNode(fleet, &open));
    EXPECT_FALSE(Server().CanPassNode(fleet, &guarded));
    EXPECT_TRUE(Server().CanPassNode(fleet, sector));
    EXPECT_TRUE(Server().CanPassNode(fleet, ally));
    EXPECT_FALSE(Server().CanPassNode(fleet, stranger));
    fleet->SetFlags(StarFleet::FLAG_ENCOUNTER_TURN, true);
    EXPECT_FALSE(Server().CanPassNode(fleet, nullptr));
    EXPECT_FALSE(Server().CanPassNode(nullptr, &open));
}

TEST_F(FleetMovement, StoppingForEnginesAndFuelButNeverOnAFarcast)
{
    SectionDictionary::Section engine;
    // Slot 2 gets an engine section, and the third health value below goes with it; setting that
    // value to 0 stands for lost engines.
    m_Destroyer->m_pSections[2] = &engine;
    m_Destroyer->m_Blueprint.m_Sections[2].m_Key = SectionKey(0, 3);
    m_Destroyer->m_MaxHealth = TripleSum(1.0f, 1.0f, 1.0f);
    StarFleet* fleet = FleetOf(0, 0, 1);
    StarShip* ship = fleet->GetShip(0);
    ship->m_Health = TripleSum(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(Server().MustStopMoving(fleet)); // no plan
    fleet->m_FlightPlan.m_Waypoints.emplace_back(m_World.System(1).GetID(), 1);
    EXPECT_FALSE(Server().MustStopMoving(fleet));
    ship->m_Range = 0.0f;
    EXPECT_TRUE(Server().MustStopMoving(fleet));
    ship->m_Range = 5.0f;
    ship->m_Health = TripleSum(1.0f, 1.0f, 0.0f);
    EXPECT_TRUE(Server().MustStopMoving(fleet));
    // The third health value is still 0 from the step above and the range is 0 too, so both
    // reasons to stop hold, yet these drives go on.
    for (int32_t drive : {4, 5}) {
        fleet->m_FlightPlan.m_Waypoints.front().m_Transport = drive;
        ship->m_Range = 0.0f;
        EXPECT_FALSE(Server().MustStopMoving(fleet)) << drive;
    }
    EXPECT_FALSE(Server().MustStopMoving(nullptr));
}

TEST_F(FleetMovement, WhereANodeLiesOnThePath)
{
    StarFleet* fleet = FleetOf(0, 0, 1);
    StarSystem& first = m_World.System(1);
    StarSystem& second = m_World.System(2);
    EXPECT_EQ(Server().PathRelation(fleet, &first), 0);
    // The answer is 3 for the next waypoint, 1 for a later one and 0 for a node not in the plan.
    // The later one gives 2 instead once the first leg also uses drive 3, like the second.
    fleet->m_FlightPlan.m_Waypoints = {Waypoint(first.GetID(), 1), Waypoint(second.GetID(), 3)};
    EXPECT_EQ(Server().PathRelation(fleet, &first), 3);
    EXPECT_EQ(Server().PathRelation(fleet, &second), 1);
    EXPECT_EQ(Server().PathRelation(fleet, &m_World.System(3)), 0);
    fleet->m_FlightPlan.m_Waypoints.front().m_Transport = 3;
    EXPECT_EQ(Server().PathRelation(fleet, &second), 2);
}

TEST_F(FleetMovement, MeetingOnANodeLine)
{
    StarFleet* a = FleetOf(0, -1, 2);
    StarFleet* b = FleetOf(1, -1, 2);
    RandomSource& random = Server().GetRandom();

    // Equal strength head-on: a certain meeting, no draw.
    uint32_t before = random.StateChecksum();
    // The moves run from 0 to 0.5 and from 1 to 0.5, so the fleets touch at the very end, at
    // fraction 1 of the move.
    NodeLineMove left{a, 0.0f, 0.5f, false};
    NodeLineMove right{b, 1.0f, 0.5f, false};
    EXPECT_FLOAT_EQ(Server().LineMeetingFraction(left, right), 1.0f);
    EXPECT_EQ(random.StateChecksum(), before);

    // Fleets moving the same way from the same start never meet.
    right = NodeLineMove{b, 0.0f, 0.5f, false};
    EXPECT_EQ(Server().LineMeetingFraction(left, right), FLT_MAX);

    // Related owners never meet and draw nothing.
    m_World.Player(0).m_Team.m_AllianceMask = m_World.Player(1).GetPlayerBit();
    m_World.Player(1).m_Team.m_AllianceMask = m_World.Player(0).GetPlayerBit();
    right = NodeLineMove{b, 1.0f, 0.5f, false};
    EXPECT_EQ(Server().LineMeetingFraction(left, right), FLT_MAX);
    EXPECT_EQ(random.StateChecksum(), before);
    m_World.Player(0).m_Team.m_AllianceMask = 0;
    m_World.Player(1).m_Team.m_AllianceMask = 0;

    // Strength 1 against 2: one draw with odds 0.25 x 1.4285715, the same
    // draw a copy of the generator makes.
    StarFleet* weak = FleetOf(2, -1, 1);
    int32_t met = 0;
    for (int32_t i = 0; i < 400; ++i) {
        RandomSource copy = random;
        const bool expected = RandomChanceU32(copy, 0.25f * 1.4285715f);
        const float fraction = Server().LineMeetingFraction(NodeLineMove{weak, 0.0f, 0.5f, false}, right);
        EXPECT_EQ(fraction != FLT_MAX, expected);
        // Equal checksums show that the call took the same single draw whether or not the fleets
        // met.
        EXPECT_EQ(random.StateChecksum(), copy.StateChecksum());
        met += expected ? 1 : 0;
    }
    // The odds come to about 0.357, so some 143 of the 400 rounds should meet; the wide bounds
    // leave room for chance.
    EXPECT_GT(met, 100);
    EXPECT_LT(met, 190);

    // A chaser with at least its target's strength always catches it.
    b->m_FlightPlan.m_Waypoints.emplace_back(weak->GetID(), 1);
    before = random.StateChecksum();
    // The same pair as in the loop, but b's plan now leads to weak, so its 2 ships against 1
    // settle the matter without a draw.
    EXPECT_NE(Server().LineMeetingFraction(NodeLineMove{weak, 0.0f, 0.5f, false}, right), FLT_MAX);
    EXPECT_EQ(random.StateChecksum(), before);
}

TEST_F(FleetMovement, NodePathTrafficByShipClass)
{
    auto* graph = dynamic_cast<NodeGraph*>(Server().GetNodePathStore());
    ASSERT_NE(graph, nullptr);
    NodePath path;
    path.m_From = 0;
    path.m_To = 1;
    const int32_t id = graph->AddPath(path);
    StarFleet* fleet = FleetOf(0, 0, 1);
    m_World.AddShip(fleet, m_Cruiser);
    Server().AddNodePathTraffic(fleet); // no plan
    fleet->m_FlightPlan.m_Waypoints = {Waypoint(m_World.System(1).GetID(), 3, NodeRoute(id, 1, 2))};
    Server().AddNodePathTraffic(fleet);
    // The destroyer counts 1 and the cruiser 3. The call without a plan added nothing, or the sum
    // would be 8.
    EXPECT_EQ(graph->FindPathById(id)->m_Traffic, 1 + 3);
    // A path ID the graph does not hold is passed over and leaves the known path's 4 alone.
    fleet->m_FlightPlan.m_Waypoints.front().m_Route.m_PathId = id + 1;
    Server().AddNodePathTraffic(fleet);
    EXPECT_EQ(graph->FindPathById(id)->m_Traffic, 4);
}

TEST_F(FleetMovement, NamesAreDrawnOncePerPlayer)
{
    for (const char* name : {"Aurora", "Borealis"})
        Server().m_NameTable.AddEntry(name, "ship");
    Server().m_NameTable.AddEntry("Other", "base");
    // The tag matches in either letter case. With two ship names, the third pick for the same
    // player is empty, since Other belongs to another tag.
    const std::string first = Server().PickName("SHIP", &m_World.Player(0));
    const std::string second = Server().PickName("ship", &m_World.Player(0));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first == "Aurora" || first == "Borealis");
    EXPECT_EQ(Server().PickName("ship", &m_World.Player(0)), "");
    EXPECT_FALSE(Server().PickName("ship", &m_World.Player(1)).empty());
    EXPECT_EQ(Server().PickName("ship", nullptr), "");
}

// A server made where the game's data is holds the special project names.
TEST(ProjectNames, TheServerDrawsFromTheShippedNameTable)
{
    servertest::LoadEnglishTexts();
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    // The file system is open just while the server is built, which shows that the name table is
    // read then and that later picks need no files.
    ServerWorld world(2, 0);
    FileSystem::Shutdown();
    StrategyServer& server = world.m_Server;
    const std::string first = server.PickName("SPRJ_BACKENG_DRV_Fissn", &world.Player(0));
    const std::string second = server.PickName("SPRJ_BACKENG_DRV_Fissn", &world.Player(0));
    // The tag's two names, each handed out once per player, localized.
    const std::vector<std::string> names = {servertest::Text("SPRJ_BACKENG_DRV_Fissn_1"),
                                            servertest::Text("SPRJ_BACKENG_DRV_Fissn_2")};
    // A used-up tag gives an empty name, so an empty expected name would let a failed pick pass
    // the checks below.
    ASSERT_FALSE(names[0].empty());
    EXPECT_TRUE(first == names[0] || first == names[1]) << first;
    EXPECT_TRUE(second == names[0] || second == names[1]) << second;
    EXPECT_NE(second, first);
    EXPECT_EQ(server.PickName("SPRJ_BACKENG_DRV_Fissn", &world.Player(0)), "");
    EXPECT_FALSE(server.PickName("SPRJ_BACKENG_DRV_Fissn", &world.Player(1)).empty());
}

TEST_F(FleetMovement, RetreatGroupsByPlayerTargetAndBothKeys)
{
    RetreatList list;
    const StrategyPlayer* player = &m_World.Player(0);
    const StarMapNode* target = &m_World.System(2);
    list.FindOrAdd(player, target, 0, -1);
    list.FindOrAdd(player, target, 1, -1);
    // Equal keys return the entry already there; a second entry with 1 and -1 would be at index 2.
    EXPECT_EQ(&list.FindOrAdd(player, target, 1, -1), &list.m_Entries[1]);
    int32_t index = -5;
    EXPECT_EQ(list.Find(player, target, 1, -1, index), &list.m_Entries[1]);
    EXPECT_EQ(index, 1);
    // When nothing matches, index is set to the number of entries, here 2, one past the last.
    EXPECT_EQ(list.Find(player, target, 1, 4, index), nullptr);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.Find(nullptr, target, 0, -1, index), nullptr);
}

// Two machines making the same calls draw the same numbers and agree.
TEST(FleetMovementLockstep, TwoServersAgree)
{
    ShipClassEdict::Init();
    std::vector<std::string> outcomes[2];
    uint32_t checksums[2] = {};
    for (int32_t machine = 0; machine < 2; ++machine) {
        ShipActionWorld world(3, 2);
        ShipDesign* design = world.MakeDesign(0, 0);
        StarFleet* a = world.AddFleet(0, -1);
        StarFleet* b = world.AddFleet(1, -1);
        StarFleet* c = world.AddFleet(2, -1);
        // Fleets of 1, 3 and 2 ships avoid equal strength, where a meeting is settled without a
        // draw.
        world.AddShip(a, design);
        for (int32_t i = 0; i < 3; ++i)
            world.AddShip(b, design);
        world.AddShip(c, design);
        world.AddShip(c, design);
        for (const char* name : {"Aurora", "Borealis", "Cygnus", "Draco"})
            world.m_Server.m_NameTable.AddEntry(name, "ship");
        StrategyServer& server = world.m_Server;
        for (int32_t i = 0; i < 20; ++i) {
            const float ab = server.LineMeetingFraction({a, 0.0f, 0.4f, false}, {b, 1.0f, 0.7f, false});
            const float ac = server.LineMeetingFraction({a, 0.2f, 0.4f, true}, {c, 0.9f, 0.5f, false});
            outcomes[machine].push_back(std::to_string(ab) + "/" + std::to_string(ac));
        }
        for (int32_t player = 0; player < 3; ++player)
            outcomes[machine].push_back(server.PickName("ship", &world.Player(player)));
        // The checksum also catches a draw too many or too few that left the texts alone.
        checksums[machine] = server.GetRandom().StateChecksum();
    }
    EXPECT_EQ(outcomes[0], outcomes[1]);
    EXPECT_EQ(checksums[0], checksums[1]);
}

} // namespace
