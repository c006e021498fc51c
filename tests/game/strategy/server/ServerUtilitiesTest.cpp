/*
 * Tests server duties that follow from other rules: cleaning up after removed fleets and ships,
 * filtering flight paths per viewer, cancelling builds, transferring ships, passing project
 * completions to scripts and judging encounters. The tests build their objects in a
 * ShipActionWorld, call the server and read its public lists directly. The recording classes take
 * the place of the script and scenario objects and write down the calls they receive, so order and
 * arguments can be compared. They are locals while the server belongs to the fixture, so their
 * pointers are cleared before a test ends.
 */
#include "ShipActionWorld.h"

#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/ScriptObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;

class ServerUtilities : public ::testing::Test {
protected:
    StrategyServer& Server() { return m_World.m_Server; }
    ShipActionWorld m_World{2, 3};
};

// What the non-player side's script object hears: "event code" from the
// generic handler, "fleet"/"ship" from the typed operations.
class RecordingScript : public ScriptObject {
public:
    // Runs ahead of the typed operation for the same event, which is why the expected lists below
    // put an "event N" entry before the typed entry.
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override
    {
        m_Heard.push_back("event " + std::to_string(code));
        return 0;
    }
    void OnFleetDeleted(StarFleet* fleet) override { m_Heard.push_back("fleet"); }
    void OnShipDeleted(StarShip* ship) override { m_Heard.push_back("ship"); }
    void OnProjectCompleted(StrategyPlayer* player, SpecialProject* project) override
    {
        // Copies the names into a string at once, because the finished project has left the
        // player's list by the time the test looks.
        m_Heard.push_back("project " + project->m_Info.m_Name + " of " + player->m_Name);
    }
    std::vector<std::string> m_Heard;
};

// A project in development that finishes with the next turn's work.
class FinishingProject : public SpecialProject {
public:
    // Starts in the developing state, so the next project update reaches Develop, whose true
    // result completes the project at once.
    explicit FinishingProject(StrategyPlayer* owner) : SpecialProject(owner, KIND_RESEARCH)
    {
        m_Info.m_Name = "Lens";
        m_Info.m_Status = SpecialProjectInfo::STATUS_DEVELOPING;
    }
    bool Investigate(int32_t, RandomSource&) override { return false; }
    bool Develop(int32_t, RandomSource&) override { return true; }
};

// The scenario object's view of the server's notifications.
class RecordingScenario : public IScenarioObject {
public:
    void OnNotification(int32_t code, int32_t a, int32_t b, int32_t c) override
    {
        m_Notified.push_back({code, a, b, c});
    }
    void CallScriptEntry(int32_t a, int32_t b, int32_t c) override { m_Entries.push_back({a, b, c}); }
    std::vector<std::vector<int32_t>> m_Notified;
    std::vector<std::vector<int32_t>> m_Entries;
};

// Deleting a fleet has to clean up references to its id, tell the script side and, once the game
// is initialised, queue a removal record for the clients.
TEST_F(ServerUtilities, RemovedFleetLeavesArrivalNoticesAndIsRecordedOnceInitialised)
{
    StarFleet* stays = m_World.AddFleet(0, 0);
    StarFleet* goes = m_World.AddFleet(1, 0);
    goes->m_SensorWordB = 0xC;
    // Read before the deletion, since the fleet object must not be touched afterwards.
    const uint32_t goneId = goes->GetID();
    // A notice holds player, fleet and node id. The removed fleet is the node of the first notice
    // and the fleet of the second, which covers both ways to mention it: the first survives with
    // its node set to 0, the second is dropped.
    Server().m_ArrivalNotices = {{m_World.Player(0).GetID(), stays->GetID(), goneId},
                                 {m_World.Player(1).GetID(), goneId, m_World.System(0).GetID()}};
    RecordingScript npc;
    Server().SetNPCScriptObject(&npc);
    Server().m_bGameInitialised = true;

    Server().DeleteFleet(goes, true, 0);

    ASSERT_EQ(Server().m_ArrivalNotices.size(), 1u);
    EXPECT_EQ(Server().m_ArrivalNotices[0].m_FleetID, stays->GetID());
    EXPECT_EQ(Server().m_ArrivalNotices[0].m_NodeID, 0u);
    ASSERT_EQ(Server().m_RemovedFleets.size(), 1u);
    EXPECT_EQ(Server().m_RemovedFleets[0].m_ID, goneId);
    EXPECT_EQ(Server().m_RemovedFleets[0].m_KnownMask, 0xCu);
    EXPECT_EQ(npc.m_Heard, (std::vector<std::string>{"event 0", "fleet"}));

    // Before the game is set up nothing is recorded for the clients.
    Server().m_bGameInitialised = false;
    Server().DeleteFleet(stays, true, 0);
    EXPECT_EQ(Server().m_RemovedFleets.size(), 1u);
    Server().SetNPCScriptObject(nullptr);
}

TEST_F(ServerUtilities, OnlyADestroyedShipCountsAsItsOwnersLoss)
{
    struct Case {
        uint32_t m_Abilities;
        int32_t m_Class;
        int32_t m_Reason;
        int32_t m_ShipsLost;
        int32_t m_SatsLost;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0},     // taken out without being destroyed
        {0, 1, 1, 1, 0},     // destroyed
        {0x400, 2, 1, 0, 1}, // a destroyed defence platform counts apart
    };
    Server().m_bGameInitialised = true;
    for (const Case& c : cases) {
        ShipActionWorld world(1, 1);
        world.m_Server.m_bGameInitialised = true;
        StarFleet* fleet = world.AddFleet(0, 0);
        StarShip* ship = world.AddShip(fleet, world.MakeDesign(c.m_Abilities, c.m_Class));
        // A second ship stays behind, so detaching the first does not empty the fleet.
        world.AddShip(fleet, world.MakeDesign(0, 0));
        // The removal records what the clients were told, not what is seen now.
        ship->m_KnownLevels = 0x3;
        ship->m_SensorLevels = 0xC;
        // The ids and the statistics pointer are fetched before DetachShip, after which the ship
        // is no longer used.
        const uint32_t id = ship->GetID();
        PlayerStats* stats = world.Player(0).GetTurnStatistics();
        const int32_t designId = static_cast<int32_t>(ship->m_pDesign->GetID());
        ShipRecords& records = world.Player(0).m_ShipRecords;
        // Puts the design on file as built, so that FindDesign has an entry to return even in the
        // case that records no loss.
        records.AddBuilt(designId, c.m_Class);

        world.m_Server.DetachShip(ship, true, c.m_Reason);

        SCOPED_TRACE(c.m_Reason);
        EXPECT_EQ(stats->ClassCounter(PlayerStats::COUNTER_SHIPS_LOST, c.m_Class), c.m_ShipsLost);
        EXPECT_EQ(stats->ClassCounter(PlayerStats::COUNTER_SATS_LOST, c.m_Class), c.m_SatsLost);
        // The player's own records count the loss by class and by design.
        const int32_t lost = c.m_Reason != 0 ? 1 : 0;
        EXPECT_EQ(records.m_Classes[c.m_Class].m_Lost, lost);
        EXPECT_EQ(records.FindDesign(designId)->m_Lost, lost);
        ASSERT_EQ(world.m_Server.m_RemovedShips.size(), 1u);
        EXPECT_EQ(world.m_Server.m_RemovedShips[0].m_ID, id);
        EXPECT_EQ(world.m_Server.m_RemovedShips[0].m_KnownMask, 0x3u);
    }
}

// A fleet's owner gets the whole path. Another player gets the first leg once its destination is
// visible to him, and nothing while that node is hidden or the fleet has not left the plan's
// origin.
TEST_F(ServerUtilities, ForeignViewerSeesTheFirstVisibleLegOnly)
{
    StarFleet* fleet = m_World.AddFleet(0, 0);
    FlightPlan& plan = fleet->m_FlightPlan;
    plan.m_Waypoints = {Waypoint(m_World.System(1).GetID(), 0), Waypoint(m_World.System(2).GetID(), 0)};
    // Differs from the fleet's position at (0, 0, 0), which makes the fleet count as under way.
    plan.m_Origin = Vec3(-5.0f, 0.0f, 0.0f);
    FlightPlan seen;

    Server().FleetPathForViewer(seen, fleet, &m_World.Player(0));
    EXPECT_EQ(seen.m_Waypoints.size(), 2u);
    // The first leg's node is hidden from the other player.
    Server().FleetPathForViewer(seen, fleet, &m_World.Player(1));
    EXPECT_TRUE(seen.IsEmpty());
    m_World.System(1).SetSensorLevelA(1, 1);
    // The result replaces what seen held before, so one plan object can serve for all the calls.
    Server().FleetPathForViewer(seen, fleet, &m_World.Player(1));
    ASSERT_EQ(seen.m_Waypoints.size(), 1u);
    EXPECT_EQ(seen.m_Waypoints[0].GetDestID(), m_World.System(1).GetID());
    // Still standing where the plan was set: nothing shows.
    plan.m_Origin = fleet->m_Position;
    Server().FleetPathForViewer(seen, fleet, &m_World.Player(1));
    EXPECT_TRUE(seen.IsEmpty());
}

TEST_F(ServerUtilities, CancelledBuildIsNoticedForTheOwner)
{
    ServerSystem& system = m_World.System(0);
    system.SetOwner(&m_World.Player(1));
    BuildOrder order;
    // Remaining and initial construction cost are both 30, so none of it is paid yet, and the
    // expected refund equals m_InitialSavCost, which is 12.
    order.m_DesignID = 77;
    order.m_InitialConCost = 30;
    order.m_InitialSavCost = 12;
    order.m_RemainingConCost = 30;
    order.m_OrderID = 5;
    system.m_BuildQueue.push_back(order);
    int32_t refund = -1;

    EXPECT_FALSE(Server().CancelBuildRecorded(&system, 6, true, refund));
    EXPECT_TRUE(Server().m_SystemNotices.empty());
    EXPECT_TRUE(Server().CancelBuildRecorded(&system, 5, true, refund));
    EXPECT_EQ(refund, 12);
    EXPECT_TRUE(system.m_BuildQueue.empty());
    ASSERT_EQ(Server().m_SystemNotices.size(), 1u);
    const StrategyServer::SystemNotice& notice = Server().m_SystemNotices[0];
    EXPECT_EQ(notice.m_OwnerID, m_World.Player(1).GetID());
    EXPECT_EQ(notice.m_SystemID, system.GetID());
    // The five words in order are design id, m_InitialConCost, m_InitialSavCost,
    // m_RemainingConCost and order id.
    EXPECT_EQ(std::vector<int32_t>(notice.m_Words, notice.m_Words + 5),
              (std::vector<int32_t>{77, 30, 12, 30, 5}));
}

TEST_F(ServerUtilities, SmallOperations)
{
    Server().AddWinningPlayer(&m_World.Player(1));
    // A winner is entered once however often it is added, and null is ignored, so three calls
    // leave one id.
    Server().AddWinningPlayer(&m_World.Player(1));
    Server().AddWinningPlayer(nullptr);
    EXPECT_EQ(Server().m_Winners, std::vector<int32_t>{static_cast<int32_t>(m_World.Player(1).GetID())});

    std::vector<int32_t> kinds;
    StrategyServer::AllShipActionKinds(kinds);
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));

    EXPECT_FALSE(Server().QueueScriptedEncounter(nullptr, 3));
    EXPECT_TRUE(Server().QueueScriptedEncounter(&m_World.System(2), 3));
    ASSERT_EQ(Server().m_PendingScriptedEncounters.size(), 1u);
    EXPECT_EQ(Server().m_PendingScriptedEncounters[0].m_pSystem, &m_World.System(2));
    EXPECT_EQ(Server().m_PendingScriptedEncounters[0].m_Kind, 3);

    // The members are alliance id, alliance mask and non-aggression mask, as the checks on
    // states[1] show.
    m_World.Player(1).m_Team = {2, 0x3u, 0x1u};
    // Five entries go in and two come out, because the call resizes the list to the number of
    // players.
    std::vector<AllianceState> states(5);
    Server().CopyAllianceStates(states);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].m_AllianceId, -1);
    EXPECT_EQ(states[1].m_AllianceId, 2);
    EXPECT_EQ(states[1].m_AllianceMask, 0x3u);
    EXPECT_EQ(states[1].m_NonAggressionMask, 0x1u);

    Server().AnnounceDesign(41);
    EXPECT_EQ(Server().m_NewDesignIds, std::vector<uint32_t>{41});
    EXPECT_FALSE(Server().IssueCommand(nullptr, nullptr, 0));
}

TEST_F(ServerUtilities, SubmitTransferMovesShipsIntoANewFleet)
{
    StarFleet* source = m_World.AddFleet(0, 0);
    ShipDesign* design = m_World.MakeDesign(0);
    StarShip* moving = m_World.AddShip(source, design);
    // Keeps the source fleet alive once the other ship has left, since its id and ship count are
    // read afterwards.
    m_World.AddShip(source, design);
    StarShip* ships[] = {moving};

    RecordingScenario scenario;
    Server().SetScenarioObject(&scenario);

    // With null as the target, SubmitTransfer creates a fleet for the moved ships and returns it.
    StarFleet* target = Server().SubmitTransfer(&m_World.Player(0), source, ships, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target, source);
    EXPECT_EQ(target->GetShipCount(), 1);
    EXPECT_EQ(source->GetShipCount(), 1);
    EXPECT_EQ(moving->m_pFleet, target);
    // The scenario hears of the moved ship: ship, old fleet, new fleet.
    const auto id = [](const NetworkObject* object) { return static_cast<int32_t>(object->GetID()); };
    const std::vector<int32_t> moved = {id(moving), id(source), id(target)};
    ASSERT_EQ(scenario.m_Notified.size(), 1u);
    // The same three ids go out twice: behind kServerNotification through OnNotification, and bare
    // through CallScriptEntry.
    EXPECT_EQ(scenario.m_Notified[0],
              (std::vector<int32_t>{IScenarioObject::kServerNotification, moved[0], moved[1], moved[2]}));
    EXPECT_EQ(scenario.m_Entries, std::vector<std::vector<int32_t>>{moved});
    // Another player's ships are not moved, and nothing is told.
    EXPECT_EQ(Server().SubmitTransfer(&m_World.Player(1), source, ships, nullptr), nullptr);
    EXPECT_EQ(scenario.m_Notified.size(), 1u);
    Server().SetScenarioObject(nullptr);
}

TEST_F(ServerUtilities, ACompletedProjectReachesTheNPCScriptAndOtherEventsAreDropped)
{
    RecordingScript npc;
    Server().SetNPCScriptObject(&npc);
    ServerPlayer& player = m_World.Player(1);
    player.m_Name = "Ann";
    // The player takes over ownership and, once Develop reports success, drops the project, so the
    // count is 0 after the update.
    player.AddProject(std::make_unique<FinishingProject>(&player));
    player.UpdateSpecialProjects(100, Server().GetRandom());
    EXPECT_EQ(player.GetSpecialProjectCount(), 0);
    EXPECT_EQ(npc.m_Heard, (std::vector<std::string>{"event 12", "project Lens of Ann"}));

    modeltest::LogCapture log;
    // This code is not forwarded when posted directly: it ends in a warning, and the script's list
    // keeps the two entries of the completion.
    Server().PostStrategyEvent(&player, ScriptObject::CODE_FLEET_DELETED, nullptr);
    EXPECT_NE(log.Warnings().find("StrategyServer::PostStrategyEvent: event 0"), std::string::npos);
    EXPECT_EQ(npc.m_Heard.size(), 2u);
    Server().SetNPCScriptObject(nullptr);
}

// Players whose stance is fight or observe end up in the mask; ignore and auto leave the bit
// clear. A participant without a recorded stance gets a default from its state.
TEST_F(ServerUtilities, TacticalChoiceMaskTakesRecordedOrDefaultStances)
{
    ShipActionWorld world(3, 1);
    auto participant = [&world](int32_t player, int32_t state) {
        TurnEncounter::Participant entry;
        entry.m_pPlayer = &world.Player(player);
        entry.m_State = state;
        return entry;
    };
    TurnEncounter first;
    first.m_ID = 1;
    first.m_Participants = {participant(0, TurnEncounter::kFightingState),
                            participant(1, TurnEncounter::kPassiveState),
                            participant(2, TurnEncounter::kFightingState)};
    TurnEncounter second;
    second.m_ID = 2;
    second.m_Participants = {participant(1, TurnEncounter::kFightingState)};
    // In the stances below, the second number of an entry is the participant's slot and not the
    // player's index: {2, 0, ...} stands for player 1, who is slot 0 of encounter 2.
    TurnEncounter* encounters[] = {&first, &second};
    // Player 0 fights in the first; player 1 looks on there (a default
    // ignore) but observes in the second; player 2 keeps the default auto.
    const std::vector<StanceEntry> stances = {{1, 0, STANCE_FIGHT, 0}, {2, 0, STANCE_OBSERVE, 0}};
    int32_t flag = 0;
    // Starts with all low bits set to prove that the call overwrites the mask instead of adding to
    // it.
    uint32_t mask = 0xFFu;

    StrategyServer::PlayersWithTacticalChoice(encounters, stances, flag, mask);
    EXPECT_EQ(flag, 1);
    // Player 0 gives bit 0x1 and player 1, through the second encounter, bit 0x2, together 0x3;
    // bit 0x4 for player 2 stays clear.
    EXPECT_EQ(mask, 0x3u);
}

// The list is cleared first and then filled with ships from the fleets of the player set by
// SetNPCPlayer, in fleet order.
TEST_F(ServerUtilities, NpcShipIdsComeFromTheNonPlayerSideAtASystem)
{
    ShipActionWorld world(2, 1);
    world.m_Server.SetNPCPlayer(&world.Player(1));
    ShipDesign* design = world.MakeDesign(0);
    StarFleet* npcFleet = world.AddFleet(1, 0);
    const uint32_t a = world.AddShip(npcFleet, design)->GetID();
    const uint32_t b = world.AddShip(npcFleet, design)->GetID();
    StarFleet* playerFleet = world.AddFleet(0, 0);
    world.AddShip(playerFleet, design);
    TurnEncounter encounter;
    encounter.m_Participants.resize(2);
    encounter.m_Participants[0].m_pPlayer = &world.Player(0);
    encounter.m_Participants[0].m_Fleets = {playerFleet};
    encounter.m_Participants[1].m_pPlayer = &world.Player(1);
    encounter.m_Participants[1].m_Fleets = {npcFleet};
    // A stale entry that has to vanish even when the encounter yields no ships.
    std::vector<uint32_t> ids = {99};

    world.m_Server.NpcShipIdsInEncounter(ids, &encounter);
    EXPECT_TRUE(ids.empty()); // not at a system
    encounter.m_pSystem = &world.System(0);
    world.m_Server.NpcShipIdsInEncounter(ids, &encounter);
    EXPECT_EQ(ids, (std::vector<uint32_t>{a, b}));
}

} // namespace
