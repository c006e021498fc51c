// What the client's view answers (alliance leaders, attitudes, pacts, flight
// plans, user names), its screen attachment and what it tells its AI.
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/ClientWorld.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/server/StrategyServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using clienttest::ClientWorld;
using clienttest::PlayerId;
using clienttest::Relation;
using ::testing::ElementsAre;

namespace {

// Loads the string table at most once per test process, because the static flag outlives the test
// that set it. The file system is shut down before Initialise so that only the test data directory
// is mounted, and again afterwards so that no later test finds it mounted. The texts are looked up
// after that second shutdown, so they have to come from the loaded table and not from the file.
void LoadEnglishTexts()
{
    static bool s_bLoaded = false;
    if (s_bLoaded)
        return;
    s_bLoaded = true;
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    StringTable::LoadStrings("Locale/English/Strings.csv");
    FileSystem::Shutdown();
}

// Gives the alliance state that ClientPlayer keeps beside m_Team. The reference cast throws
// std::bad_cast if the world holds a player of another class, so a wrong setup fails loudly
// instead of touching a wrong field.
AllianceState& Pending(StrategyPlayer& player)
{
    return dynamic_cast<ClientPlayer&>(player).m_ClientTeam;
}

// Two other players of one alliance, 3 systems each, both under treaty with
// the local player: the earlier one stands for the alliance.
TEST(StrategyClientViewTest, AllianceLeaderIsTheTreatyPartnerWithMostSystems)
{
    ClientWorld world(3, 7);
    StrategyClient& client = world.m_Client;
    // The treaty bits are set on the local player's side alone, which is the side the leader
    // search reads.
    for (int32_t i = 1; i < 3; ++i) {
        world.Player(i).m_Team.m_AllianceId = 5;
        world.Player(0).m_Team.m_NonAggressionMask |= world.Player(i).GetPlayerBit();
    }
    // The division s / 3 is 0 for systems 0 to 2 and 1 for systems 3 to 5, so players 1 and 2 hold
    // three each and the tie falls to the earlier one. System 6 is left out here and breaks the
    // tie below.
    for (int32_t s = 0; s < 6; ++s)
        world.System(s).SetOwner(&world.Player(1 + s / 3));
    EXPECT_EQ(client.GetAllianceLeader(-1), nullptr);
    EXPECT_EQ(client.GetAllianceLeader(5), &world.Player(1));
    // Player 2 now has four systems against three, so the count outweighs the order of the
    // players.
    world.System(6).SetOwner(&world.Player(2));
    EXPECT_EQ(client.GetAllianceLeader(5), &world.Player(2));
    // Without a treaty a player never stands for an alliance.
    world.Player(0).m_Team.m_NonAggressionMask = world.Player(1).GetPlayerBit();
    EXPECT_EQ(client.GetAllianceLeader(5), &world.Player(1));
    // Player 1 held the one treaty left. Once it is eliminated nobody qualifies, since player 2
    // still lacks the treaty bit despite its four systems.
    world.Player(1).m_bEliminated = true;
    EXPECT_EQ(client.GetAllianceLeader(5), nullptr);
    // The local player's own pending alliance is its own.
    Pending(world.Player(0)).m_AllianceId = 5;
    // All seven systems belong to players 1 and 2 by now, so the local player wins by its pending
    // alliance id and not by a count of systems.
    EXPECT_EQ(client.GetAllianceLeader(5), &world.Player(0));
    EXPECT_EQ(client.GetLocalPlayerAllianceState(), &Pending(world.Player(0)));
}

// The AI's attitude: 1 for a human, an NPC or an old record; a record of the
// same turn never replaces the stored one.
TEST(StrategyClientViewTest, AIAttitudeComesFromThisTurnsRelationValues)
{
    ClientWorld world(3, 1);
    StrategyClient& client = world.m_Client;
    StrategyPlayer& ai = world.Player(1);
    ai.m_bComputerControlled = true;
    client.SetCurrentTurn(4);

    SNMAIRelationValues message;
    // The second record runs between players 2 and 1 and does not involve the local player. The
    // count of 1 below shows that one record is kept, and attitude 0 shows that it is the first.
    message.m_Values = {Relation(PlayerId(1), PlayerId(0), 4, 0.2f, 0.5f),
                        Relation(PlayerId(2), PlayerId(1), 4, 0.9f, 0.1f)};
    client.ReceiveAIRelationValues(message);
    EXPECT_EQ(client.GetAIRelationValues().size(), 1u);
    // The pair 0.2 and 0.5 gives attitude 0, while 0.9 and 0.1 gives 2 further down. The middle
    // value 1 is the answer when no usable record applies.
    EXPECT_EQ(client.GetAIAttitude(&ai), 0);
    EXPECT_EQ(client.GetAIAttitude(&world.Player(2)), 1);
    EXPECT_EQ(client.GetAIAttitude(nullptr), 1);

    // Same pair of players and same turn 4, so the stored record stands and the attitude stays 0
    // instead of becoming 2.
    message.m_Values = {Relation(PlayerId(1), PlayerId(0), 4, 0.9f, 0.1f)};
    client.ReceiveAIRelationValues(message);
    EXPECT_EQ(client.GetAIAttitude(&ai), 0);
    // A record of a later turn does replace the one of turn 4, but it counts only when the
    // client's turn equals its own: the answer is 1 on turn 4 and 2 after SetCurrentTurn(5).
    message.m_Values = {Relation(PlayerId(1), PlayerId(0), 5, 0.9f, 0.1f)};
    client.ReceiveAIRelationValues(message);
    EXPECT_EQ(client.GetAIAttitude(&ai), 1); // turn 5's record on turn 4
    client.SetCurrentTurn(5);
    EXPECT_EQ(client.GetAIAttitude(&ai), 2);
    message.m_Values = {Relation(PlayerId(1), PlayerId(0), 5, 0.5f, 0.5f)};
    client.ReceiveAIRelationValues(message);
    EXPECT_EQ(client.GetAIAttitude(&ai), 2);
    // The record of turn 5 is still stored and current, so the change from 2 to 1 comes from this
    // flag alone.
    ai.m_bComputerControlled = false;
    EXPECT_EQ(client.GetAIAttitude(&ai), 1);
}

// A pact may be offered only to a player the local player has met, with
// alliances on, no NPC and no exclusion; not yet being allied is no bar.
TEST(StrategyClientViewTest, CanDeclareFollowsTheContactMaskAndExclusions)
{
    ClientWorld world(3, 1);
    StrategyClient& client = world.m_Client;
    StrategyPlayer& other = world.Player(1);
    EXPECT_FALSE(client.CanDeclare(&other, 1));
    world.Player(0).m_Team.m_AllianceMask = other.GetPlayerBit();
    EXPECT_FALSE(client.CanDeclare(&other, 1)) << "an unmet ally is still unmet";
    // The ally bit is taken away again so that the positive checks below prove that contact alone
    // is enough.
    world.Player(0).m_Team.m_AllianceMask = 0;
    world.Player(0).MarkDiscovered(&other);
    EXPECT_TRUE(client.CanDeclare(&other, 1));
    EXPECT_TRUE(client.CanDeclare(&other, 2));
    EXPECT_FALSE(client.CanDeclare(&world.Player(0), 1));
    EXPECT_FALSE(client.CanDeclare(nullptr, 1));
    // An exclusion covers one pair of players and one kind of pact, numbered like the second
    // argument of CanDeclare: kind 2 is barred while 1 and 3 stay open.
    client.AddExclusion(PlayerId(0), PlayerId(1), 2);
    EXPECT_TRUE(client.CanDeclare(&other, 1));
    EXPECT_FALSE(client.CanDeclare(&other, 2));
    EXPECT_TRUE(client.CanDeclare(&other, 3));
    other.m_bNPC = true;
    EXPECT_FALSE(client.CanDeclare(&other, 1));
    // The flag is put back before alliances are switched off, so the last refusal can only come
    // from m_bEnAl.
    other.m_bNPC = false;
    client.m_bEnAl = false;
    EXPECT_FALSE(client.CanDeclare(&other, 1));
}

// The text depends on whose fleet it is. For the local player's fleet it names the last waypoint
// and uses the stored ETA; for another player's it names the first waypoint and works from the
// fleet's position. The English table has to be loaded first, since the expected sentences are its
// entries.
TEST(StrategyClientViewTest, FlightPlanTexts)
{
    LoadEnglishTexts();
    ClientWorld world(2, 3);
    StrategyClient& client = world.m_Client;
    EXPECT_EQ(client.GetFlightPlanText(nullptr, false), "");
    StarFleet* own = world.AddFleet(0, 0);
    EXPECT_EQ(client.GetFlightPlanText(own, false), "");

    // System 1 is the last of the two waypoints, so it is the destination, and System 2 on the way
    // is not mentioned.
    own->m_FlightPlan.m_Waypoints = {Waypoint(world.System(2).GetID(), 1),
                                     Waypoint(world.System(1).GetID(), 1)};
    own->m_FlightPlan.m_ETA = 3;
    EXPECT_EQ(client.GetFleetDestination(own), &world.System(1));
    EXPECT_EQ(client.GetFlightPlanText(own, false), "Arrives at System 1 in 3 turns");
    EXPECT_EQ(client.GetFlightPlanText(own, true), "System 1 (3)");
    // The wording changes with the ETA: 3 gives a number of turns, 1 gives "next turn", and 0
    // gives a heading without a time.
    own->m_FlightPlan.m_ETA = 1;
    EXPECT_EQ(client.GetFlightPlanText(own, false), "Arrives at System 1 next turn");
    own->m_FlightPlan.m_ETA = 0;
    EXPECT_EQ(client.GetFlightPlanText(own, false), "Heading for System 1");
    // The position outweighs the stored ETA: a fleet standing where its destination lies has
    // arrived, even with an ETA of 1.
    own->m_Position = world.System(1).m_Position;
    own->m_FlightPlan.m_ETA = 1;
    EXPECT_EQ(client.GetFlightPlanText(own, false), "Arrived at System 1");
    // An id the view does not hold.
    own->m_FlightPlan.m_Waypoints = {Waypoint(0x7000F000u, 1)};
    own->m_FlightPlan.m_ETA = 2;
    EXPECT_EQ(client.GetFleetDestination(own), nullptr);
    EXPECT_EQ(client.GetFlightPlanText(own, false), "Arrives at Unknown in 2 turns");

    // Another player's fleet: its first waypoint, the estimate from here.
    StarFleet* theirs = world.AddFleet(1, 2);
    // No ETA is set here, and the fleet stands at System 2, its first waypoint, so it reads as
    // arrived. The later waypoint, System 1, must not show through for a fleet of another player.
    theirs->m_FlightPlan.m_Waypoints = {Waypoint(world.System(2).GetID(), 1),
                                        Waypoint(world.System(1).GetID(), 1)};
    EXPECT_EQ(client.GetFleetDestination(theirs), &world.System(2));
    EXPECT_EQ(client.GetFlightPlanText(theirs, false), "Arrived at System 2");
}

// The user names come from the host; -1 and a missing host give nothing.
class NamingHost : public IClientHost {
public:
    // Only slot 2 and player 0 have names, so a lookup that mixes up slots and players gets an
    // empty string and fails the test.
    std::string GetUserNameForSlot(int32_t slot) const override { return slot == 2 ? "Rhea" : ""; }
    std::string GetUserNameForPlayer(int32_t index) const override { return index == 0 ? "Ode" : ""; }
    // Compares addresses. While m_pCurrent is null no client counts as the current one.
    bool IsCurrentClient(const StrategyClient& client) const override { return &client == m_pCurrent; }
    bool IsSinglePlayerGame() const override { return m_bSingle; }
    // Writes to the same log as the test's send callback, which makes the order of saving and
    // sending visible. The log is borrowed and has to be set before a save can happen.
    void AutoSave() override { m_Log->push_back("autosave"); }

    const StrategyClient* m_pCurrent = nullptr;
    bool m_bSingle = true;
    std::vector<std::string>* m_Log = nullptr;
};

TEST(StrategyClientViewTest, UserNamesAndTheSinglePlayerAutosave)
{
    ClientWorld world(1, 1);
    StrategyClient& client = world.m_Client;
    EXPECT_EQ(client.GetNetworkUserNameForSlot(2), "");
    std::vector<std::string> log;
    NamingHost host;
    host.m_Log = &log;
    client.SetHost(&host);
    EXPECT_EQ(client.GetNetworkUserNameForSlot(2), "Rhea");
    EXPECT_EQ(client.GetNetworkUserNameForSlot(-1), "");
    EXPECT_EQ(client.GetNetworkUserNameForPlayer(0), "Ode");
    EXPECT_EQ(client.GetNetworkUserNameForPlayer(-1), "");

    // The current client of a single-player game saves before it sends.
    client.SetSendCallback([&log](NetMessage&) { log.push_back("sent"); });
    // The game is single-player but m_pCurrent is still null, so this end of turn sends without
    // saving: both conditions are needed.
    ASSERT_TRUE(client.EndTurn(true));
    EXPECT_THAT(log, ElementsAre("sent"));
    log.clear();
    host.m_pCurrent = &client;
    // The first end of turn left the orders closed, and EndTurn is refused while they are, so they
    // are reopened for the second round.
    client.SetOrdersClosed(false);
    ASSERT_TRUE(client.EndTurn(true));
    EXPECT_THAT(log, ElementsAre("autosave", "sent"));
}

// Records what the client tells its AI.
class ListeningAI : public StrategyAIContext {
public:
    void AttachClient(StrategyClient*) override {}
    void CreateCustomData(AICustomDataRequest&) override {}
    void UseCustomData(std::unique_ptr<ISerializable>) override {}
    ISerializable* GetCustomData() override { return nullptr; }
    // Keeps the ids alone, since the test compares which events arrive and in what order, not what
    // they carry.
    void OnClientEvent(int32_t eventId, const StrategyEvent*) override { m_Events.push_back(eventId); }
    std::vector<int32_t> m_Events;
};

// Installs itself through a static setter, so it serves each client made while it lives, and takes
// itself out in the destructor so that no later test meets a dangling pointer. The context is a
// member handed out by address, which is why ReleaseAIContext has nothing to free.
class ListeningRunner : public IClientAIRunner {
public:
    ListeningRunner() { StrategyClient::SetAIRunner(this); }
    ~ListeningRunner() override { StrategyClient::SetAIRunner(nullptr); }
    StrategyAIContext* CreateAIContext(StrategyClient&, bool) override { return &m_AI; }
    void ReleaseAIContext(StrategyAIContext*) override {}
    ListeningAI m_AI;
};

// The AI hears of fleets coming and going, ships removed, a timed-out turn
// and a cancelled end of turn.
TEST(StrategyClientViewTest, EventsReachTheListener)
{
    // Declared before the world, so it is destroyed after it and outlives the client that was
    // given the address of m_AI.
    ListeningRunner runner;
    ClientWorld world(1, 1);
    StrategyClient& client = world.m_Client;
    // The AI has to be attached before the fleet is added, or SEFleetCreated would have no
    // listener.
    ASSERT_TRUE(client.CreateAI(false));
    StarFleet* fleet = world.AddFleet(0, 0);
    world.AddShip(fleet, world.MakeDesign(0));
    // Deleting a fleet that still has a ship reports the ship first: SEShipRemoved comes before
    // SEFleetDeleted.
    client.DeleteFleet(fleet, true, 0);
    ASSERT_TRUE(client.EndTurn(false));
    ASSERT_TRUE(client.CancelEndTurn());
    const ValueEventRecord record;
    // The forced end runs a complete end of turn, so SEForceEndTurn is followed by a request and a
    // sent event. The cancelled attempt before it sent nothing, which leaves one message in
    // m_Sent.
    client.ForceEndTurn(&record);
    // The end of turn's own events go through the client's handlers too.
    EXPECT_THAT(runner.m_AI.m_Events,
                ElementsAre(SEFleetCreated, SEShipRemoved, SEFleetDeleted, SEEndTurnRequested,
                            SEEndTurnCancelled, SEForceEndTurn, SEEndTurnRequested, SEEndTurnSent));
    EXPECT_EQ(world.m_Sent.size(), 1u);
    client.ReleaseAttachments();
    EXPECT_EQ(client.GetAIContext(), nullptr);
}

// Screens attached to the client's UI get its refreshes; without them every
// refresh does nothing.
class RecordingScreens : public IClientScreens {
public:
    // The log is held by reference because AttachScreens takes ownership of the object, while the
    // test goes on reading the entries from outside.
    explicit RecordingScreens(std::vector<std::string>& log) : m_Log(log) {}
    void OnClientEvent(int32_t eventId, const StrategyEvent*) override
    {
        m_Log.push_back("event " + std::to_string(eventId));
    }
    void RefreshTurnStart() override { m_Log.push_back("turn start"); }
    void RefreshFleet(StarFleet*) override { m_Log.push_back("fleet"); }
    void RefreshCommMarkers() override { m_Log.push_back("markers"); }
    void OnCommMessageAdded(const CommMessage&) override { m_Log.push_back("comm added"); }
    void OnCommMessageRemoved(int32_t commId) override
    {
        m_Log.push_back("comm removed " + std::to_string(commId));
    }
    std::vector<std::string>& m_Log;
};

TEST(StrategyClientViewTest, ScreensGetTheClientsRefreshes)
{
    ClientWorld world(2, 2);
    StrategyClient& client = world.m_Client;
    StarFleet* fleet = world.AddFleet(0, 0);
    world.AddShip(fleet, world.MakeDesign(0));
    StarMapNode* target = &world.System(1);

    ASSERT_TRUE(client.CreateUI());
    ClientUI* ui = client.GetClientUI();
    ASSERT_NE(ui, nullptr);
    // No screens are attached yet. The refresh, the fleet order and the message must pass without
    // effect, and the log checked below starts with what follows AttachScreens.
    ui->RefreshScreen();
    ASSERT_TRUE(client.OrderFleetMove(fleet, &target, 1));
    const CommMessage message(0);
    client.OnCommMessageAdded(&world.Player(0), message);

    std::vector<std::string> log;
    ui->AttachScreens(std::make_unique<RecordingScreens>(log));
    ui->RefreshScreen();
    ASSERT_TRUE(client.OrderFleetMove(fleet, nullptr, 0));
    client.OnCommMessageAdded(&world.Player(0), message);
    // Player 1 is not the local player, so this message leaves no entry. The two "markers" entries
    // belong to player 0's added and removed messages.
    client.OnCommMessageAdded(&world.Player(1), message);
    client.OnCommMessageRemoved(&world.Player(0), 9);
    EXPECT_THAT(log,
                ElementsAre("turn start", "fleet", "comm added", "markers", "comm removed 9", "markers"));

    // A new attachment replaces the old one.
    ASSERT_TRUE(client.CreateUI());
    // Screens do not carry over to the new ClientUI and have to be attached again. The pointer
    // taken earlier belongs to the replaced one.
    EXPECT_NE(client.GetClientUI(), nullptr);
    EXPECT_EQ(client.GetClientUI()->GetScreens(), nullptr);
}

TEST(StrategyClientViewTest, RelationColoursAndAnimation)
{
    ClientWorld world(4, 1);
    StrategyClient& client = world.m_Client;
    ASSERT_TRUE(client.CreateUI());
    const ClientUI& ui = *client.GetClientUI();
    StrategyPlayer& local = world.Player(0);
    // Player 1 is an ally, player 2 a pact partner and player 3 neither. With the local player
    // itself that makes the four relations compared below.
    local.m_Team.m_AllianceMask = world.Player(1).GetPlayerBit();
    local.m_Team.m_NonAggressionMask = world.Player(2).GetPlayerBit();
    const float* own = ui.GetRelationColor(&local);
    ASSERT_NE(own, nullptr);
    // Each relation has its own colour; the local player its own.
    const float* colours[4] = {own, ui.GetRelationColor(&world.Player(1)),
                               ui.GetRelationColor(&world.Player(2)), ui.GetRelationColor(&world.Player(3))};
    // Pointers are compared, not colour values. Since j starts at i + 1, the six pairs are each
    // checked once.
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = i + 1; j < 4; ++j)
            EXPECT_NE(colours[i], colours[j]) << i << " " << j;

    ClientUI& animated = *client.GetClientUI();
    animated.AdvanceAnimation(40.0f);
    // The angle grows by 0.17453293 radians, which is 10 degrees, per unit and wraps at a full
    // circle: 40 units give about 6.981, less 6.283 leaves about 0.698.
    EXPECT_NEAR(animated.GetAnimationAngle(), std::fmod(40.0f * 0.17453293f, 6.2831855f), 1e-5f);
    EXPECT_NEAR(animated.GetAnimationPulse(), 0.4f, 1e-6f);
    animated.AdvanceAnimation(70.0f);
    // The time adds up over the calls: 40 and 70 make 110. The pulse is a hundredth of that
    // without its whole part, so 1.1 gives 0.1.
    EXPECT_NEAR(animated.GetAnimationPulse(), 0.1f, 1e-5f);
    EXPECT_LT(animated.GetAnimationAngle(), 6.2831855f);
}

// The local player's view of the others' alliances.
TEST(StrategyClientViewTest, AllianceViewsFollowTheLocalPlayersPendingState)
{
    ClientWorld world(3, 1);
    StrategyClient& client = world.m_Client;
    StrategyPlayer& local = world.Player(0);
    const uint32_t bit0 = local.GetPlayerBit();
    const uint32_t bit1 = world.Player(1).GetPlayerBit();
    const uint32_t bit2 = world.Player(2).GetPlayerBit();
    // The local player joins player 1 in alliance 7 and holds a pact with 2.
    Pending(local) = {7, bit0 | bit1, bit2};
    // Neither player has an alliance in m_Team, so what their pending states show after the
    // refresh comes from the local player's pending state.
    world.Player(1).m_Team = {-1, 0, 0};
    world.Player(2).m_Team = {-1, 0, 0};
    client.RefreshAllianceViews();
    EXPECT_EQ(Pending(world.Player(1)).m_AllianceId, 7);
    EXPECT_EQ(Pending(world.Player(1)).m_AllianceMask, bit0 | bit1);
    // The local player's pact with player 2 is not handed on to its ally.
    EXPECT_EQ(Pending(world.Player(1)).m_NonAggressionMask, 0u);
    EXPECT_EQ(Pending(world.Player(2)).m_AllianceId, -1);
    // The pact is mirrored: the local player's mask holds player 2's bit, so player 2's view gets
    // the local player's bit, without joining the alliance.
    EXPECT_EQ(Pending(world.Player(2)).m_NonAggressionMask, bit0);

    // Player 1 leaves: the alliance of two is gone from its view.
    local.m_Team = {7, bit0 | bit1, 0};
    world.Player(1).m_Team = {7, bit0 | bit1, 0};
    // The local player's pending state gives up the alliance while both m_Team values still hold
    // it. With fewer than two members left, player 1's view falls back to no alliance.
    Pending(local) = {-1, 0, 0};
    client.RefreshAllianceViews();
    EXPECT_EQ(Pending(world.Player(1)).m_AllianceId, -1);
    EXPECT_EQ(Pending(world.Player(1)).m_AllianceMask, 0u);
}

// The battle reports of a span of turns in which the local player fought,
// and the local player's statistics of a span from the machine's server.
class StatisticsHost : public IClientHost {
public:
    StrategyServer* GetMachineServer() const override { return m_pServer; }
    StrategyServer* m_pServer = nullptr;
};

TEST(StrategyClientViewTest, ReportsAndStatisticsOfATurnSpan)
{
    ClientWorld world(2, 1);
    StrategyClient& client = world.m_Client;
    for (int32_t turn = 1; turn <= 4; ++turn) {
        auto report = std::make_unique<CombatDescriptor>();
        report->m_CombatId = 100 + turn;
        report->m_Turn = turn;
        // Turn 3's battle lists player 1 alone and the other three list player 0, so a span across
        // turn 3 has to leave it out. Ids are 100 plus the turn, which keeps ids and turns from
        // being mixed up.
        report->m_Players.emplace_back().m_PlayerId = static_cast<int32_t>(PlayerId(turn == 3 ? 1 : 0));
        client.AddCombatReport(std::move(report));
    }
    client.AddCombatReport(nullptr);
    EXPECT_EQ(client.FindCombatReport(103)->m_Turn, 3);
    EXPECT_EQ(client.FindCombatReport(99), nullptr);
    // The null entry shows that the list is replaced and not appended to. Both ends of the span
    // count: turns 2 to 4 give reports 102 and 104.
    std::vector<CombatDescriptor*> reports = {nullptr};
    client.ListCombatReports(reports, 2, 4);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]->m_CombatId, 102);
    EXPECT_EQ(reports[1]->m_CombatId, 104);

    std::vector<const PlayerStats*> stats = {nullptr};
    // Without a host there is no server to ask, yet the entry already in the list must be removed.
    client.ListTurnStatistics(stats, 0, 10);
    EXPECT_TRUE(stats.empty());
    StrategyServer server(1);
    for (int32_t turn = 1; turn <= 5; ++turn) {
        PlayerStats snapshot;
        snapshot.m_Turn = static_cast<uint16_t>(turn);
        server.GetStatsHistory().Add(client.GetLocalPlayerIndex(), turn, &snapshot);
    }
    StatisticsHost host;
    host.m_pServer = &server;
    client.SetHost(&host);
    client.ListTurnStatistics(stats, 2, 3);
    // The host and the server are locals that are destroyed before the world, so the client is
    // detached from them here.
    client.SetHost(nullptr);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0]->m_Turn, 2);
    EXPECT_EQ(stats[1]->m_Turn, 3);
}

} // namespace
