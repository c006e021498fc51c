/*
 * Runs the server's node space rules against a small world of five players and six systems. The
 * fixture's helpers build designs, fleets, flight plans and paths. Each test then runs one rule
 * step, or a whole turn, and reads back the fleets, the node graph, the players' events and their
 * speech cues. System arguments are indices into the world, which the flight plan helpers turn
 * into object ids. Paths take their creation turn from the server's clock, so a test that sets the
 * turn does so before it adds paths.
 */
#include "ShipActionWorld.h"
#include "engine/core/RandomSource.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StrategyEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

// Fixture shared by the tests. Section slot 2 is the engine throughout: Design gives it a key,
// Fleet gives it health and KillEngine empties it, so the three must keep using the same index.
class NodeSpace : public ::testing::Test {
protected:
    // GoogleTest calls this after m_World has been constructed and before the test body, so the
    // ship class table is filled before a test makes its first design.
    void SetUp() override { ShipClassEdict::Init(); }

    StrategyServer& Server() { return m_World.m_Server; }
    // The cast is unchecked: it relies on the server's path store being a NodeGraph.
    NodeGraph& Graph() { return *static_cast<NodeGraph*>(Server().GetNodePathStore()); }

    // A design with an engine section, so a dead engine counts.
    ShipDesign* Design(uint32_t abilities, int32_t shipClass)
    {
        ShipDesign* design = m_World.MakeDesign(abilities, shipClass);
        design->m_Blueprint.m_Sections[2].m_Key = SectionKey(1, 31);
        design->m_Summary.m_FtlSpeed = 1.0f;
        design->m_Summary.m_NodeSpeed = 1.0f;
        design->m_Summary.m_Range = 10.0f;
        return design;
    }

    // Ships are added in the order of the designs, so GetShip(0) is the ship of ships[0]. Engine
    // health starts at 1, which leaves KillEngine as the tests' way to make an engine dead.
    StarFleet* Fleet(int32_t player, int32_t system, const std::vector<ShipDesign*>& ships, const char* name)
    {
        StarFleet* fleet = m_World.AddFleet(player, system, name);
        for (ShipDesign* design : ships)
            m_World.AddShip(fleet, design)->m_Health.m_SectionHealth[2] = 1.0f;
        return fleet;
    }

    // One leg from system a to system b by the drive, on the path (-1: a bored line).
    void Leg(StarFleet* fleet, int32_t drive, int32_t a, int32_t b, int32_t pathId)
    {
        // The route stays blank for other drives, so a warp leg ignores pathId even when the
        // caller passes a real one.
        NodeRoute route;
        if (drive == DRIVE_NODE)
            route = NodeRoute(pathId, m_World.System(a).GetID(), m_World.System(b).GetID());
        std::vector<Waypoint> legs{Waypoint(m_World.System(b).GetID(), drive, route)};
        // Only the plan is set here. The fleet stays where Fleet placed it, so a test decides
        // separately whether it waits at a system or is under way.
        fleet->SetFlightPlan(legs.data(), 1, m_World.System(a).GetID());
    }

    // Legs through the systems: the first by the drive from system 0, the
    // others by node drive on the paths given.
    void Plan(StarFleet* fleet, int32_t firstDrive, int32_t firstPath, const std::vector<int32_t>& laterPaths)
    {
        std::vector<Waypoint> legs;
        NodeRoute first;
        if (firstDrive == DRIVE_NODE)
            first = NodeRoute(firstPath, m_World.System(0).GetID(), m_World.System(1).GetID());
        legs.emplace_back(m_World.System(1).GetID(), firstDrive, first);
        // Later leg i runs from system i + 1 to i + 2. With laterPaths {doomedPath, other} the
        // plan is 0 to 1, 1 to 2 on doomedPath, then 2 to 3 on other. Six systems leave room for
        // at most four later paths.
        for (size_t i = 0; i < laterPaths.size(); ++i) {
            const int32_t from = static_cast<int32_t>(i) + 1;
            legs.emplace_back(
                m_World.System(from + 1).GetID(), DRIVE_NODE,
                NodeRoute(laterPaths[i], m_World.System(from).GetID(), m_World.System(from + 1).GetID()));
        }
        fleet->SetFlightPlan(legs.data(), static_cast<int32_t>(legs.size()), m_World.System(0).GetID());
    }

    // A path between the systems known to the players in the mask.
    int32_t AddPath(int32_t a, int32_t b, int32_t type, int32_t lifetime, uint32_t knownTo)
    {
        // The ends are stored as system indices, unlike a NodeRoute, which takes system ids.
        // Mixing the two would join the wrong systems.
        NodePath path;
        path.m_Type = type;
        path.m_From = a;
        path.m_To = b;
        // The lifetime counts from the current turn, so a lifetime of 0 gives a path that is worn
        // out at once. Tests that need an older path overwrite m_CreatedTurn afterwards.
        path.m_CreatedTurn = Server().GetCurrentTurn();
        path.m_DecayTurns = lifetime;
        const int32_t id = Graph().AddPath(path);
        // Knowledge is set on the graph's own path, found by its new id, since the local one is
        // only the template. Bit i stands for player i: 0x9 means players 0 and 3, and ~0u means
        // everyone, as bits past the last player are not looked at.
        for (int32_t i = 0; i < Server().GetPlayerCount(); ++i)
            if (knownTo & (1u << i))
                Graph().FindPathById(id)->SetCanUse(&m_World.Player(i), true);
        return id;
    }

    static void KillEngine(StarShip* ship) { ship->m_Health.m_SectionHealth[2] = 0.0f; }

    ShipActionWorld m_World{5, 6};
};

// Reaches the server's rule steps that the turn runs (protected hooks).
struct Steps : StrategyServer {
    // Naming the member through Steps satisfies the access check for a protected member. The
    // resulting pointer still has StrategyServer's type, so it can be applied to a plain server
    // without a cast. This holds only while Steps declares no member of the same name.
    static void Decay(StrategyServer& server) { (server.*(&Steps::DecayNodePaths))(); }
    static void Track(StrategyServer& server) { (server.*(&Steps::TrackNodeTravel))(); }
};

// One row of the loss table. Row i is played by player i, so the table can't have more rows than
// the world has players, which is five.
struct LossCase {
    const char* m_Name;
    int32_t m_Drive;
    std::vector<int32_t> m_Classes; // ship classes; the first ship's engine is dead
    bool m_LostBore;                // the fleet bores its line and its boring ship lost the ability
    int32_t m_ShipsLeft;            // -1: the fleet is gone
    const char* m_Label;            // nullptr: no event
    const char* m_Summary;
    const char* m_Message;
};

TEST_F(NodeSpace, ShipsAreLostOnNodeLegsByDeadEnginesOrALostBore)
{
    const std::vector<LossCase> cases = {
        {"one of two destroyers",
         DRIVE_NODE,
         {SHIPCLASS_DESTROYER, SHIPCLASS_DESTROYER},
         false,
         1,
         "EVENT_LOSTINNODESPACE_ENGINES",
         "EVENTSUM_LOSTINNODESPACE_ENGINES_1SHIP",
         "EVENTMSG_LOSTINNODESPACE_ENGINES_1SHIP"},
        {"a lone cruiser",
         DRIVE_NODE,
         {SHIPCLASS_CRUISER},
         false,
         -1,
         "EVENT_LOSTINNODESPACE_ENGINES",
         "EVENTSUM_LOSTINNODESPACE_ENGINES_1FLEET",
         "EVENTMSG_LOSTINNODESPACE_ENGINES_1SHIP"},
        {"a dreadnought", DRIVE_NODE, {SHIPCLASS_DREADNOUGHT}, false, 1, nullptr, nullptr, nullptr},
        {"a warp leg", DRIVE_WARP, {SHIPCLASS_DESTROYER}, false, 1, nullptr, nullptr, nullptr},
        {"a lost bore",
         DRIVE_NODE,
         {SHIPCLASS_DREADNOUGHT, SHIPCLASS_DREADNOUGHT, SHIPCLASS_DESTROYER},
         true,
         -1,
         "EVENT_LOSTINNODESPACE_NOBORE",
         "EVENTSUM_LOSTINNODESPACE_NOBORE_1FLEET",
         "EVENTMSG_LOSTINNODESPACE_NOBORE_NSHIPS"},
    };
    // Ids are kept instead of pointers because some of these fleets no longer exist after the
    // step.
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < cases.size(); ++i) {
        const LossCase& c = cases[i];
        const int32_t player = static_cast<int32_t>(i);
        std::vector<ShipDesign*> designs;
        for (size_t s = 0; s < c.m_Classes.size(); ++s)
            designs.push_back(
                Design(c.m_LostBore && s == 0 ? StarFleet::kPathOpeningAbility : 0, c.m_Classes[s]));
        StarFleet* fleet = Fleet(player, 0, designs, c.m_Name);
        // The first engine dies in every row. In the lost bore row that ship is a dreadnought,
        // which the dreadnought row shows is not lost for a dead engine, so the loss there comes
        // from the missing bore.
        KillEngine(fleet->GetShip(0));
        Leg(fleet, c.m_Drive, 0, 1, c.m_LostBore ? -1 : AddPath(0, 1, NodePath::TYPE_LAID_OUT, INT_MAX, ~0u));
        // The flag is cleared on the ship after its leg is planned, while the design keeps the
        // ability. The row therefore tests what the ship can do now, not what it was built for.
        if (c.m_LostBore)
            fleet->GetShip(0)->m_Flags &= ~StarFleet::kPathOpeningAbility;
        ids.push_back(fleet->GetID());
    }

    // A single call judges all five fleets. Separate owners keep the events of one row out of the
    // next.
    Server().LoseFleetsInNodeSpace();

    for (size_t i = 0; i < cases.size(); ++i) {
        const LossCase& c = cases[i];
        SCOPED_TRACE(c.m_Name);
        StarFleet* fleet = Server().LookupObject<StarFleet>(ids[i]);
        // A missing fleet counts as -1, so it can't be confused with a fleet that still exists but
        // has no ships.
        EXPECT_EQ(fleet ? fleet->GetShipCount() : -1, c.m_ShipsLeft);
        const std::vector<PlayerEvent> events = m_World.Events(static_cast<int32_t>(i));
        if (!c.m_Label) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].m_Image, c.m_Label);
        EXPECT_EQ(events[0].m_Description, Text(c.m_Summary));
        // Ships lost are those at the start less those left, with -1 taken as none left. The lost
        // bore row gives 3 - 0 = 3, and only that row's message receives the count.
        const std::string count = std::to_string(c.m_Classes.size() - std::max(c.m_ShipsLeft, 0));
        EXPECT_EQ(events[0].m_Message, FormatEventText(Text(c.m_Message).c_str(), c.m_Name,
                                                       c.m_LostBore ? count.c_str() : nullptr));
    }
}

TEST_F(NodeSpace, ACollapsingPathDeletesTheFleetsOnItAndHaltsThoseThatPlannedIt)
{
    const int32_t first = AddPath(0, 1, NodePath::TYPE_LAID_OUT, INT_MAX, ~0u);
    // A lifetime of 0 does not matter to this test, which calls the collapse directly and so
    // involves no chance.
    const int32_t doomedPath = AddPath(1, 2, NodePath::TYPE_OPENED, 0, ~0u);
    const int32_t other = AddPath(2, 3, NodePath::TYPE_LAID_OUT, INT_MAX, ~0u);
    ShipDesign* design = Design(0, SHIPCLASS_DESTROYER);

    // The system is -1 and the leg is on the doomed path, so this fleet is travelling on it. The
    // others stand at a system and have at most planned to use it.
    StarFleet* on = Fleet(0, -1, {design, design}, "On");
    Leg(on, DRIVE_NODE, 1, 2, doomedPath);
    StarFleet* warpFirst = Fleet(1, 0, {design}, "WarpFirst");
    Plan(warpFirst, DRIVE_WARP, -1, {doomedPath});
    StarFleet* nodeFirst = Fleet(2, 0, {design}, "NodeFirst");
    Plan(nodeFirst, DRIVE_NODE, first, {doomedPath, other});
    StarFleet* elsewhere = Fleet(0, 2, {design}, "Elsewhere");
    Leg(elsewhere, DRIVE_NODE, 2, 3, other);
    // Read before the collapse, since the fleet is deleted by it and the pointer must not be used
    // afterwards.
    const uint32_t onId = on->GetID();

    std::vector<NodeDecayResult> affected;
    Server().CollapseNodePath(&Graph(), doomedPath, &affected);

    EXPECT_EQ(Server().LookupObject<StarFleet>(onId), nullptr);
    // With a warp leg first, the whole plan is dropped. With a node leg first, that leg is kept
    // and the plan is cut from the doomed path on, so three legs become one. The leg on the other
    // path goes too, although that path still stands.
    EXPECT_TRUE(warpFirst->IsPathEmpty());
    ASSERT_EQ(nodeFirst->m_FlightPlan.m_Waypoints.size(), 1u);
    EXPECT_EQ(nodeFirst->m_FlightPlan.m_Waypoints[0].GetPathID(), first);
    EXPECT_EQ(elsewhere->m_FlightPlan.m_Waypoints.size(), 1u);
    EXPECT_EQ(Graph().FindPathById(doomedPath), nullptr);
    EXPECT_NE(Graph().FindPathById(other), nullptr);
    // One record for each fleet hit, here in the order the fleets were made. The fleet using only
    // the other path gets none. The first record carries the id and ship count of a fleet that can
    // no longer be asked for them.
    ASSERT_EQ(affected.size(), 3u);
    EXPECT_EQ(affected[0].m_FleetID, onId);
    EXPECT_EQ(affected[0].m_Kind, NodeDecayResult::KIND_FLEET_DESTROYED);
    EXPECT_EQ(affected[0].m_ShipCount, 2);
    EXPECT_EQ(affected[1].m_Kind, NodeDecayResult::KIND_FLEET_HALTED);
    EXPECT_EQ(affected[1].m_pOwner, &m_World.Player(1));
    EXPECT_EQ(affected[2].m_Kind, NodeDecayResult::KIND_HALTED_ON_NODE);
}

TEST_F(NodeSpace, ACollapseIsToldToTheOwnersOfTheFleetsItHitAndCuedToThoseWhoKnewThePath)
{
    // The records are set up first because the checks read the players' turn records directly.
    Server().ResetTurnRecords();
    Server().SetCurrentTurn(10);
    const int32_t first = AddPath(0, 1, NodePath::TYPE_LAID_OUT, INT_MAX, ~0u);
    // Player 1, who loses a fleet, and player 2, whose fleets are halted, are both outside the
    // mask. This separates the event, which follows fleet ownership, from the cue, which follows
    // knowledge of the path.
    const int32_t worn = AddPath(1, 2, NodePath::TYPE_OPENED, 0, 0x9); // known to players 0 and 3
    ShipDesign* design = Design(0, SHIPCLASS_DESTROYER);
    StarFleet* on = Fleet(1, -1, {design, design, design}, "On");
    Leg(on, DRIVE_NODE, 1, 2, worn);
    StarFleet* warpFirst = Fleet(2, 0, {design}, "WarpFirst");
    Plan(warpFirst, DRIVE_WARP, -1, {worn});
    StarFleet* nodeFirst = Fleet(2, 0, {design}, "NodeFirst");
    Plan(nodeFirst, DRIVE_NODE, first, {worn});

    // Each decay step collapses the worn path with even odds.
    for (int32_t step = 0; step < 40 && Graph().FindPathById(worn); ++step)
        Steps::Decay(Server());
    // The path outlasts all 40 steps with a chance of one in 2 to the 40th. The turn number stays
    // at 10 throughout, so the events are read back under the turn in which they were raised.
    ASSERT_EQ(Graph().FindPathById(worn), nullptr);

    const std::string from = m_World.System(1).m_Name;
    const std::string to = m_World.System(2).m_Name;
    const std::vector<PlayerEvent> lost = m_World.Events(1);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].m_Image, "EVENT_NODEDECAY_FLEET_DESTROYED_VIANODE");
    EXPECT_EQ(lost[0].m_Description, Text("EVENTSUM_NODEDECAY_FLEET_DESTROYED_VIANODE_1FLEET"));
    EXPECT_EQ(lost[0].m_Message,
              FormatEventText(Text("EVENTMSG_NODEDECAY_FLEET_DESTROYED_VIANODE_NSHIPS").c_str(), from.c_str(),
                              to.c_str(), "3"));
    // A destroyed fleet can't be pointed at, so its event is placed at the system where the path
    // begins. The warp fleet's halt event carries the fleet's own id.
    EXPECT_EQ(lost[0].m_Location, static_cast<int32_t>(m_World.System(1).GetID()));
    const std::vector<PlayerEvent> halted = m_World.Events(2);
    ASSERT_EQ(halted.size(), 2u);
    EXPECT_EQ(halted[0].m_Image, "EVENT_NODEDECAY_FLEET_HALTED");
    EXPECT_EQ(halted[0].m_Location, static_cast<int32_t>(warpFirst->GetID()));
    EXPECT_EQ(halted[0].m_Message,
              FormatEventText(Text("EVENTMSG_NODEDECAY_FLEET_HALTED").c_str(), from.c_str(), to.c_str()));
    EXPECT_EQ(halted[1].m_Image, "EVENT_NODEDECAY_FLEET_HALTED_VIANODE");
    EXPECT_EQ(halted[1].m_Message, FormatEventText(Text("EVENTMSG_NODEDECAY_FLEET_HALTED_VIANODE").c_str(),
                                                   from.c_str(), to.c_str(), "NodeFirst"));
    // Those who only knew the path hear the speech cue, and no event.
    for (int32_t player : {0, 3}) {
        EXPECT_TRUE(m_World.Events(player).empty()) << player;
        EXPECT_EQ(Server().GetTurnRecord(player)->m_SpeechCues[1].count(StrategyServer::kSpeechTunnelFailed),
                  1u);
    }
    // Losing a fleet on the path does not by itself earn the cue. Player 1 gets the event and the
    // posted notification instead.
    EXPECT_TRUE(Server().GetTurnRecord(1)->m_SpeechCues[1].empty());
    EXPECT_NE(std::find(m_World.m_Notifications.m_Posted.begin(), m_World.m_Notifications.m_Posted.end(),
                        std::make_pair(1, int32_t{CLIENT_NOTIFY_NODE_DECAY_FLEET_LOSS})),
              m_World.m_Notifications.m_Posted.end());
}

TEST_F(NodeSpace, WornOutPathsCollapseAboutEveryOtherTurnButNeverUnderABore)
{
    Server().ResetTurnRecords();
    Server().SetCurrentTurn(10);
    // Forty worn-out bored paths known to player 1, and one under a boring fleet.
    std::vector<int32_t> worn;
    for (int32_t i = 0; i < 40; ++i)
        worn.push_back(AddPath(i % 5, i % 5 + 1, NodePath::TYPE_OPENED, 0, 0x2));
    const int32_t held = AddPath(4, 5, NodePath::TYPE_OPENED, 0, 0x1);
    StarFleet* bore = Fleet(0, -1, {Design(StarFleet::kPathOpeningAbility, SHIPCLASS_DREADNOUGHT)}, "Bore");
    Leg(bore, DRIVE_NODE, 4, 5, held);

    for (int32_t turn = 0; turn < 6; ++turn)
        Steps::Decay(Server());
    EXPECT_NE(Graph().FindPathById(held), nullptr);
    int32_t left = 0;
    for (int32_t id : worn)
        left += Graph().FindPathById(id) ? 1 : 0;
    // Each path survives a step with a chance of one half, so six steps leave 1 in 64, or about
    // 0.6 of the 40. The bound of 5 leaves room for an unlucky run.
    EXPECT_LT(left, 5); // about 40 / 64

    const TurnReportEventRecord* record = Server().GetTurnRecord(1);
    ASSERT_NE(record, nullptr);
    // The cues are a set, so many collapses still leave one entry. Player 0 knows only the held
    // path and must hear nothing.
    EXPECT_EQ(record->m_SpeechCues[1].count(StrategyServer::kSpeechTunnelFailed), 1u);
    EXPECT_TRUE(Server().GetTurnRecord(0)->m_SpeechCues[1].empty());
}

TEST_F(NodeSpace, OneDrawPerWornOutPathInPathOrder)
{
    Server().SetCurrentTurn(10);
    for (int32_t i = 0; i < 3; ++i)
        AddPath(i, i + 1, NodePath::TYPE_OPENED, 0, 0);
    AddPath(3, 4, NodePath::TYPE_OPENED, 50, 0); // far from worn out: no draw
    AddPath(4, 5, NodePath::TYPE_LAID_OUT, INT_MAX, 0);
    // The twin must start from the same random state as the world's server. Its three draws then
    // predict the result for each path, and equal checksums show that Decay drew exactly as often.
    // An extra draw for the young or the laid-out path would break the match.
    StrategyServer twin(4242);
    std::vector<bool> expected;
    for (int32_t i = 0; i < 3; ++i)
        expected.push_back(RandomChanceU32(twin.GetRandom(), 0.5f));

    Steps::Decay(Server());

    EXPECT_EQ(Server().GetRandom().StateChecksum(), twin.GetRandom().StateChecksum());
    // The paths were added first to an empty graph, so their ids are 1 to 3 in the order of the
    // draws.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Graph().FindPathById(i + 1) == nullptr, expected[static_cast<size_t>(i)]) << i;
}

TEST_F(NodeSpace, AKnownPathTurningUnstableCuesItsPlayersOnce)
{
    Server().ResetTurnRecords();
    Server().SetCurrentTurn(10);
    const int32_t failing = AddPath(0, 1, NodePath::TYPE_OPENED, 6, 0x5);
    Graph().FindPathById(failing)->m_CreatedTurn = 9; // 6 turns left last turn, 5 now
    // Created on turn 9 with 7 turns, this path has 9 + 7 - 10 = 6 left, one short of the point
    // where the failing path, with 5 left, raises the cue.
    const int32_t steady = AddPath(1, 2, NodePath::TYPE_OPENED, 7, 0x5);
    Graph().FindPathById(steady)->m_CreatedTurn = 9;
    AddPath(2, 3, NodePath::TYPE_OPENED, 5, 0x5); // refreshed this turn

    Steps::Decay(Server());

    for (int32_t player : {0, 2})
        EXPECT_EQ(Server().GetTurnRecord(player)->m_SpeechCues[1],
                  std::set<int32_t>{StrategyServer::kSpeechTunnelFailing});
    EXPECT_TRUE(Server().GetTurnRecord(1)->m_SpeechCues[1].empty());
}

TEST_F(NodeSpace, PlayersTrackTheNodeTravelOfSpeciesTheyCanFollow)
{
    const int32_t path = AddPath(0, 1, NodePath::TYPE_LAID_OUT, INT_MAX, ~0u);
    const int32_t docked = AddPath(1, 2, NodePath::TYPE_LAID_OUT, INT_MAX, ~0u);
    m_World.Player(0).m_Species = SPECIES_HUMAN;
    m_World.Player(1).m_Species = SPECIES_REDEDO;
    m_World.Player(2).m_Species = SPECIES_REDEDO;
    // A player's mask holds the species that player can follow. Players 0 and 2 can follow the
    // fleet's species, and player 2 shares it, which does not stop the tracking. Player 3 follows
    // only another species and gets no sensor level either.
    m_World.Player(0).m_SpeciesMask = 1u << SPECIES_REDEDO;
    m_World.Player(2).m_SpeciesMask = 1u << SPECIES_REDEDO;
    m_World.Player(3).m_SpeciesMask = 1u << SPECIES_HUMAN;
    ShipDesign* design = Design(0, SHIPCLASS_DESTROYER);

    StarFleet* seen = Fleet(1, -1, {design}, "Seen");
    Leg(seen, DRIVE_NODE, 0, 1, path);
    seen->SetSensorLevelA(0, 1);
    seen->SetSensorLevelA(2, 1);
    // Same owner, and seen by player 0, but still standing at system 1. A planned leg alone must
    // not give the path away.
    StarFleet* atSystem = Fleet(1, 1, {design}, "AtSystem");
    Leg(atSystem, DRIVE_NODE, 1, 2, docked);
    atSystem->SetSensorLevelA(0, 1);

    Steps::Track(Server());

    const NodePath* tracked = Graph().FindPathById(path);
    // Everyone already knows both paths through ~0u, so the enemy mark is kept apart from the
    // right to use a path.
    EXPECT_TRUE(tracked->IsEnemyPathFor(&m_World.Player(0)));
    EXPECT_TRUE(tracked->IsEnemyPathFor(&m_World.Player(2)));
    EXPECT_FALSE(tracked->IsEnemyPathFor(&m_World.Player(3)));
    EXPECT_FALSE(Graph().FindPathById(docked)->IsEnemyPathFor(&m_World.Player(0)));
}

TEST_F(NodeSpace, SystemsOffTheLaidOutNetworkAreCounted)
{
    EXPECT_EQ(Server().CountOrphanedSystems(), 6);
    AddPath(0, 1, NodePath::TYPE_LAID_OUT, INT_MAX, 0);
    AddPath(2, 3, NodePath::TYPE_OPENED, 10, 0);
    // The laid-out path takes systems 0 and 1 off the count, giving 6 - 2 = 4. The opened path
    // between 2 and 3 takes off none.
    EXPECT_EQ(Server().CountOrphanedSystems(), 4);
}

TEST_F(NodeSpace, ATurnLosesTheDeadEngineShipBeforeTheFleetMoves)
{
    const int32_t path = AddPath(0, 1, NodePath::TYPE_LAID_OUT, INT_MAX, ~0u);
    ShipDesign* design = Design(0, SHIPCLASS_DESTROYER);
    StarFleet* fleet = Fleet(0, 0, {design, design, design}, "Limping");
    KillEngine(fleet->GetShip(1));
    Leg(fleet, DRIVE_NODE, 0, 1, path);
    const uint32_t id = fleet->GetID();

    // The calls follow the order of a turn: begin, apply orders, process, then settle encounters.
    // The last step gets one blank result for each encounter the turn produced, which may be none.
    Server().BeginTurn();
    Server().ApplyAllTurnOrders();
    Server().ProcessTurn(1.0f);
    Server().ApplyEncounterResults(std::vector<CombatResultRecord>(Server().GetEncounters().size()));

    // Looked up again by id, because the turn can delete fleets and the old pointer might not be
    // valid.
    fleet = Server().LookupObject<StarFleet>(id);
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->GetShipCount(), 2);
    EXPECT_EQ(fleet->GetLocation(), nullptr) << "the fleet went on without the ship";
    const std::vector<PlayerEvent> events = m_World.Events(0);
    // Counted by label, since a full turn may raise other events for the same player.
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(),
                      [](const PlayerEvent& e) { return e.m_Image == "EVENT_LOSTINNODESPACE_ENGINES"; }),
        1);
}

TEST_F(NodeSpace, ABoringFleetOpensAnUnstablePathOnceAndRefreshesItAfterwards)
{
    Server().ResetTurnRecords();
    Server().SetCurrentTurn(4);
    ShipDesign* borer = Design(StarFleet::kPathOpeningAbility, SHIPCLASS_DREADNOUGHT);
    StarFleet* fleet = Fleet(0, 1, {borer}, "Borer");
    Leg(fleet, DRIVE_NODE, 0, 1, -1);
    // This fleet also ends a pathless leg at system 1 but has no boring ship. The path count of 1
    // below shows that it opens nothing.
    StarFleet* plain = Fleet(1, 1, {Design(0, SHIPCLASS_DREADNOUGHT)}, "Plain");
    Leg(plain, DRIVE_NODE, 2, 1, -1);

    Server().CheckNewNodePaths(fleet, &m_World.System(1));
    Server().CheckNewNodePaths(plain, &m_World.System(1));

    ASSERT_EQ(Graph().GetPathCount(), 1);
    // A copy, so the values of turn 4 and the id stay available when the graph's own path is
    // changed further down.
    NodePath path = Graph().GetPaths()[0];
    EXPECT_EQ(path.m_Type, NodePath::TYPE_OPENED);
    EXPECT_TRUE(path.ConnectsPair(0, 1));
    EXPECT_EQ(path.m_DecayTurns, 2) << "with no drive record every system is full";
    EXPECT_TRUE(path.IsKnownTo(&m_World.Player(0)));
    ASSERT_EQ(Server().m_NewNodePaths.size(), 1u);
    EXPECT_EQ(Server().m_NewNodePaths[0].m_FleetId, fleet->GetID());
    EXPECT_EQ(Server().GetTurnRecord(0)->m_SpeechCues[1],
              std::set<int32_t>{StrategyServer::kSpeechTunnelComplete});
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_NEW_NODEPATH_UNSTABLE");
    EXPECT_EQ(events[0].m_Message, FormatEventText(Text("EVENTMSG_NEW_NODEPATH_UNSTABLE_TOOMANY").c_str(),
                                                   "System 1", "System 0", "System 1"));

    // The same line later refreshes the path: traffic cleared, the turn renewed.
    Graph().FindPathById(path.GetID())->m_Traffic = 9;
    Server().SetCurrentTurn(5);
    Server().CheckNewNodePaths(fleet, &m_World.System(1));
    ASSERT_EQ(Graph().GetPathCount(), 1);
    EXPECT_EQ(Graph().GetPaths()[0].m_Traffic, 0);
    EXPECT_EQ(Graph().GetPaths()[0].m_CreatedTurn, 5);
    // A refresh is not a new path: the list keeps its one entry from turn 4, and the graph still
    // holds a single path.
    EXPECT_EQ(Server().m_NewNodePaths.size(), 1u);
    EXPECT_EQ(m_World.Events(0).size(), 0u) << "turn 5 has no new event";
}

} // namespace
