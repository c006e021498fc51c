/*
 * Plays the clients of a turn against a HostTurnFlow. Client messages go straight into its On...
 * handlers with a chosen sender, HostLinkFake records what the flow sends back, and FakeTurnServer
 * answers its questions about the game. The order of calls matters: BeginTurn sets the players,
 * OnLocalSimUpdated opens the encounter phase, the decisions start a battle, and the host reply,
 * join replies and results then finish it. Wrong senders are mixed in between, and the sent
 * messages show that they change nothing.
 */
#include "game/strategy/model/HostTurnFlow.h"
#include "HostLinkFake.h"
#include "ModelTestSupport.h"
#include "game/strategy/model/CombatHostMessages.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

using modeltest::HostLinkFake;
using modeltest::LogCapture;

namespace {

// Decision codes as the host sees them: 0 undecided, 6 (an entry's default)
// decided.
constexpr int32_t kUndecided = 0;
constexpr int32_t kDecided = 6;

// Stands for the game behind the flow. It leaves two marks, the 7 in an update's list and m_bFlagB
// in a result, by which a test can tell that a message was filled through this object.
class FakeTurnServer : public IHostTurnServer {
public:
    // Uses find, as operator[] is not const and would insert client 0 for an unknown player; -1
    // means that no client runs the player.
    int32_t FindClientOfPlayer(int32_t playerId) const override
    {
        auto it = m_Clients.find(playerId);
        return it == m_Clients.end() ? -1 : it->second;
    }
    void FillTurnUpdate(SNMUpdate& update) override { update.m_ListA = {7}; }
    // One switch answers for every encounter; neither the index nor the decisions are looked at.
    bool NeedsBattle(int32_t index, const CombatParticipantList& decisions) override { return m_bBattles; }
    void ResolveWithoutBattle(int32_t index, const CombatParticipantList& decisions,
                              CombatResultRecord& outResult) override
    {
        outResult.m_bFlagB = true; // marks a result settled here
        // Counts calls, so a test sees both that an encounter was settled here and that it
        // happened once.
        ++m_Resolved;
    }

    std::map<int32_t, int32_t> m_Clients; // player id -> client id
    bool m_bBattles = true;
    int32_t m_Resolved = 0;
};

// Players 10 and 20 on clients 1 (the host's own) and 2; player 30, a
// computer player, runs on client 1 too.
class HostTurnFlowTest : public ::testing::Test {
protected:
    // Gives each test the same started turn. Client 3 has a name but runs no player.
    void SetUp() override
    {
        m_Link.m_HostClient = 1;
        m_Link.m_Names = {{1, "Host"}, {2, "Vess"}, {3, "Oru"}};
        m_Server.m_Clients = {{10, 1}, {20, 2}, {30, 1}};
        // The battle test reads the progress entries by position, [0] for player 10 and [1] for
        // player 20, so the order of this list matters.
        m_Flow.BeginTurn({{10, 0}, {20, 1}, {30, 2}});
    }

    // A player's place in the list is the participant number its decision must carry: in
    // Encounter(77, {10, 20}) player 20 is participant 1.
    static TurnEncounterInfo Encounter(int32_t id, std::vector<int32_t> players)
    {
        TurnEncounterInfo info;
        info.m_EncounterId = id;
        for (int32_t player : players)
            info.m_Parties.push_back({player, 0});
        return info;
    }

    // Sends one decision as if it came from clientId. Client and player are separate arguments so
    // that a test can let a client speak for a player it does not run.
    void Answer(int32_t clientId, int32_t playerId, int32_t encounterId, int32_t participant,
                int32_t decision)
    {
        SNMEncounterQueryResults results;
        results.m_PlayerId = playerId;
        results.m_Decisions.m_Entries.push_back({encounterId, participant, decision, 0});
        m_Flow.OnEncounterQueryResults(clientId, results);
    }

    // The player is named inside the orders, not in the message itself, so the flow has to compare
    // that id with the sending client.
    void EndTurn(int32_t clientId, int32_t playerId)
    {
        SNMEndTurn end;
        end.m_pOrders->m_PlayerId = playerId;
        m_Flow.OnEndTurn(clientId, end);
    }

    HostLinkFake m_Link;
    FakeTurnServer m_Server;
    // Must stay below m_Link and m_Server: members are built in the order they are declared, and
    // the flow is handed both of them.
    HostTurnFlow m_Flow{m_Link, m_Server};
};

TEST_F(HostTurnFlowTest, ATurnWithoutEncountersEndsWithAnEmptyAllCombatDone)
{
    LogCapture log(4);
    EndTurn(1, 10);
    EndTurn(2, 10); // client 2 does not run player 10
    EndTurn(1, 10); // twice
    // The foreign and the repeated end of turn are both dropped without a broadcast, so just the
    // first call is counted.
    EXPECT_EQ(m_Link.Count<SNMEndTurn>(), 1);
    EndTurn(2, 20);
    EXPECT_EQ(m_Link.Count<SNMUpdate>(), 0) << "player 30 has not ended its turn";
    // Client 1 has to end the turn once for each player it runs; the update waits for the computer
    // player 30 as well.
    EndTurn(1, 30);
    const std::vector<std::string> expected = {"SNMEndTurn>all", "SNMEndTurn>all", "SNMEndTurn>all",
                                               "SNMUpdate>all"};
    EXPECT_EQ(m_Link.Trace(), expected);
    // Index 3 is the fourth message, after the three SNMEndTurn, and the 7 shows that the server
    // filled the update before it was sent.
    EXPECT_EQ(m_Link.Get<SNMUpdate>(3)->m_ListA, std::vector<int32_t>{7});
    EXPECT_NE(log.Out().find("StrategyNetworkServer: All players have finished their turns.\n"),
              std::string::npos);

    // Cleared so that the trace below holds just what OnLocalSimUpdated sends.
    m_Link.m_Sent.clear();
    // An empty list of encounters closes the phase within this call; the 4 is the turn number that
    // appears in the log text.
    m_Flow.OnLocalSimUpdated(4, {});
    ASSERT_EQ(m_Link.Trace(), std::vector<std::string>{"SNMAllCombatDone>all"});
    EXPECT_TRUE(m_Link.Get<SNMAllCombatDone>(0)->m_Results.empty());
    EXPECT_NE(log.Out().find("StrategyNetworkServer: No encounters for turn 4.  New turn begins.\n"),
              std::string::npos);
    EXPECT_FALSE(m_Flow.IsEncounterPhase());
}

TEST_F(HostTurnFlowTest, ABattleGoesHostJoinLaunchResults)
{
    LogCapture log(4);
    // 77 is the encounter's id, which decisions carry. The battle messages and log lines use its
    // position in this list instead, here 0.
    m_Flow.OnLocalSimUpdated(4, {Encounter(77, {10, 20})});
    EXPECT_EQ(m_Link.Count<SNMDoEncounterQuery>(), 1);
    Answer(1, 10, 77, 0, kDecided);
    EXPECT_EQ(m_Link.Count<SNMHostCombat>(), 0) << "player 20 has not chosen yet";
    auto status = m_Link.Get<SNMSetPlayerStatus>(static_cast<size_t>(m_Link.FindLast<SNMSetPlayerStatus>()));
    EXPECT_EQ(status->m_PlayerId, 10);
    // Status 4 follows once player 10 has made its choice; other tests see 2 after a failed host
    // and after a decision of code 0.
    EXPECT_EQ(status->m_Status, 4);
    auto progress =
        m_Link.Get<SNMEncounterProgress>(static_cast<size_t>(m_Link.FindLast<SNMEncounterProgress>()));
    // The progress covers the three players of the turn, player 30 included, although it has no
    // part in this encounter.
    ASSERT_EQ(progress->m_Players.size(), 3u);
    EXPECT_EQ(progress->m_Players[0].m_Undecided, 0);
    EXPECT_EQ(progress->m_Players[1].m_Undecided, 1);

    // This was the last open decision, so the flow starts the battle inside this call and asks
    // client 1 to host it.
    Answer(2, 20, 77, 1, kDecided);
    const int32_t hostAt = m_Link.FindLast<SNMHostCombat>();
    ASSERT_GE(hostAt, 0);
    EXPECT_EQ(m_Link.m_Sent[static_cast<size_t>(hostAt)].m_To, 1);
    auto host = m_Link.Get<SNMHostCombat>(static_cast<size_t>(hostAt));
    EXPECT_EQ(host->m_EncounterIndex, 0);
    EXPECT_EQ(host->m_PlayerId, 10);
    // Counts clients, not players: here 10 and 20 sit on two clients, while 10 and 30 in the next
    // test share one and give 1.
    EXPECT_EQ(host->m_ClientCount, 2);
    ASSERT_EQ(host->m_SessionKey.size(), 8u);
    // isxdigit accepts lower-case letters too, hence the second check. The cast is needed because
    // a negative char is undefined for these functions.
    for (char c : host->m_SessionKey)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) &&
                    !std::islower(static_cast<unsigned char>(c)));
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Notifying Host to host encounter 0.\n"),
              std::string::npos);

    SNMHostCombatReply ready;
    ready.m_bSuccess = true;
    ready.m_Connection.m_HostName = "127.0.0.1";
    ready.m_Connection.m_Port = 5001;
    ready.m_LocalAddress = "combat-host";
    // The sender is compared with the client asked to host. Without that, client 2 could have the
    // join sent out with its own connection data.
    m_Flow.OnHostCombatReply(2, ready); // not the battle's host
    EXPECT_EQ(m_Link.Count<SNMJoinCombat>(), 0);
    // The accepted reply supplies the connection that client 2 receives, port 5001 included,
    // together with the session key already given to the host.
    m_Flow.OnHostCombatReply(1, ready);
    const int32_t joinAt = m_Link.FindLast<SNMJoinCombat>();
    ASSERT_GE(joinAt, 0);
    EXPECT_EQ(m_Link.m_Sent[static_cast<size_t>(joinAt)].m_To, 2);
    auto join = m_Link.Get<SNMJoinCombat>(static_cast<size_t>(joinAt));
    EXPECT_EQ(join->m_Connection.m_Port, 5001);
    EXPECT_EQ(join->m_SessionKey, host->m_SessionKey);
    EXPECT_EQ(join->m_PlayerId, 20);
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Notify Vess to connect to Host for encounter 0.\n"),
              std::string::npos);

    SNMJoinCombatReply joined;
    joined.m_bSuccess = true;
    joined.m_LocalAddress = "combat-vess";
    // Client 2 is the one joiner awaited, so its reply releases the launch, which goes to the
    // battle's host and not to the joiner.
    m_Flow.OnJoinCombatReply(2, joined);
    const int32_t launchAt = m_Link.FindLast<SNMLaunchCombat>();
    ASSERT_GE(launchAt, 0);
    EXPECT_EQ(m_Link.m_Sent[static_cast<size_t>(launchAt)].m_To, 1);
    auto launch = m_Link.Get<SNMLaunchCombat>(static_cast<size_t>(launchAt));
    ASSERT_EQ(launch->m_Clients.size(), 2u);
    // m_Name carries the local address the client reported in its reply, not its display name
    // "Vess".
    EXPECT_EQ(launch->m_Clients[1].m_Name, "combat-vess");
    EXPECT_EQ(launch->m_Clients[1].m_PlayerId, 20);
    EXPECT_EQ(launch->m_Decisions.m_Entries.size(), 2u);
    EXPECT_NE(log.Out().find("StrategyNetworkServer: All clients connected. Notify Host to launch combat for "
                             "encounter 0.\n"),
              std::string::npos);

    SNMEncounterResults forged;
    forged.m_EncounterIndex = 0;
    // Client 2 takes part in the battle but does not host it, so its results are dropped and the
    // phase stays open.
    m_Flow.OnEncounterResults(2, forged);
    EXPECT_EQ(m_Link.Count<SNMAllCombatDone>(), 0) << "only the battle's host reports its results";
    SNMEncounterResults results;
    results.m_EncounterIndex = 0;
    results.m_Result.m_bFlagA = true;
    // The single encounter now has its result, so the flow announces the end of all combat at
    // once.
    m_Flow.OnEncounterResults(1, results);
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Received results of encounter 0 from Host (host)\n"),
              std::string::npos);
    const int32_t doneAt = m_Link.FindLast<SNMAllCombatDone>();
    ASSERT_GE(doneAt, 0);
    auto done = m_Link.Get<SNMAllCombatDone>(static_cast<size_t>(doneAt));
    ASSERT_EQ(done->m_Results.size(), 1u);
    // The host's result is passed on with its flag; a result settled by FakeTurnServer would carry
    // m_bFlagB instead.
    EXPECT_TRUE(done->m_Results[0].m_bFlagA);
    EXPECT_FALSE(m_Flow.IsEncounterPhase());

    SNMUpdateComplete complete;
    complete.m_AutosaveName = "Autosave03.sav";
    // The save name is taken from the host's own client, m_HostClient = 1, alone; the same message
    // from client 2 leaves it empty.
    m_Flow.OnUpdateComplete(2, complete);
    EXPECT_TRUE(m_Flow.GetMigrationSave().empty());
    m_Flow.OnUpdateComplete(1, complete);
    EXPECT_EQ(m_Flow.GetMigrationSave(), "Autosave03.sav");
}

TEST_F(HostTurnFlowTest, ABattleOfOneClientLaunchesWithoutJoining)
{
    LogCapture log(4);
    // Players 10 and 30 both run on client 1, so the battle has two participants but one client.
    m_Flow.OnLocalSimUpdated(4, {Encounter(5, {10, 30})});
    Answer(1, 10, 5, 0, kDecided);
    Answer(1, 30, 5, 1, kDecided);
    ASSERT_EQ(m_Link.Count<SNMHostCombat>(), 1);
    EXPECT_EQ(m_Link.Get<SNMHostCombat>(static_cast<size_t>(m_Link.FindLast<SNMHostCombat>()))->m_ClientCount,
              1);
    SNMHostCombatReply ready;
    ready.m_bSuccess = true;
    // With nobody to wait for, the host's reply leads straight to the launch, and the log line
    // lacks the "All clients connected" part.
    m_Flow.OnHostCombatReply(1, ready);
    EXPECT_EQ(m_Link.Count<SNMJoinCombat>(), 0);
    EXPECT_EQ(m_Link.Count<SNMLaunchCombat>(), 1);
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Notify Host to launch combat for encounter 0.\n"),
              std::string::npos);
}

TEST_F(HostTurnFlowTest, AFailedHostHandsTheBattleToTheNextClient)
{
    LogCapture log(4);
    m_Flow.OnLocalSimUpdated(4, {Encounter(5, {10, 20})});
    Answer(1, 10, 5, 0, kDecided);
    Answer(2, 20, 5, 1, kDecided);
    // Cleared so that index 0 below is the first message caused by the failed reply.
    m_Link.m_Sent.clear();
    // Left at its defaults, the reply counts as a failure.
    SNMHostCombatReply failed;
    m_Flow.OnHostCombatReply(1, failed);
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Host failed to host encounter 0.\n"), std::string::npos);
    auto status = m_Link.Get<SNMSetPlayerStatus>(0);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->m_PlayerId, 10);
    EXPECT_EQ(status->m_Status, 2);
    // Held in a local so that the pointer returned by Find stays valid while it is read.
    CombatParticipantList decisions = m_Flow.GetDecisions();
    // The 5 passed to Find is the encounter id; the 5 compared with is the decision code that
    // replaces player 10's 6.
    EXPECT_EQ(decisions.Find(5, 0)->m_Decision, 5) << "back to the default of an active participant";
    const int32_t hostAt = m_Link.FindLast<SNMHostCombat>();
    // No new answer is needed: the default code 5 is not undecided, so the flow can pick the next
    // host within the same call.
    ASSERT_GE(hostAt, 0);
    EXPECT_EQ(m_Link.m_Sent[static_cast<size_t>(hostAt)].m_To, 2)
        << "the battle starts anew with Vess as host";

    // Vess fails as well: nobody is left to host; the encounter is settled here.
    m_Flow.OnHostCombatReply(2, failed);
    // The server settles the encounter although m_bBattles is still true: the lack of a host
    // overrides the wish for a battle.
    EXPECT_EQ(m_Server.m_Resolved, 1);
    auto done = m_Link.Get<SNMAllCombatDone>(static_cast<size_t>(m_Link.FindLast<SNMAllCombatDone>()));
    ASSERT_EQ(done->m_Results.size(), 1u);
    EXPECT_TRUE(done->m_Results[0].m_bFlagB);
}

TEST_F(HostTurnFlowTest, DecisionsCountOnlyForTheSendersOwnPlayer)
{
    m_Flow.OnLocalSimUpdated(4, {Encounter(5, {10, 20})});
    LogCapture log(4);
    Answer(2, 10, 5, 0, kDecided); // client 2 does not run player 10
    SNMEncounterQueryResults results;
    results.m_PlayerId = 20;
    // The entries are checked one by one. This one is dropped, while the next one in the same
    // message is still taken.
    results.m_Decisions.m_Entries.push_back({5, 0, kDecided, 0}); // player 10's place
    results.m_Decisions.m_Entries.push_back({5, 1, kUndecided, 0});
    m_Flow.OnEncounterQueryResults(2, results);
    // A size of 1 also shows that the answer client 2 sent for player 10 left nothing behind.
    EXPECT_EQ(m_Flow.GetDecisions().m_Entries.size(), 1u);
    EXPECT_EQ(m_Flow.GetDecisions().m_Entries[0].m_Participant, 1);
    auto status = m_Link.Get<SNMSetPlayerStatus>(static_cast<size_t>(m_Link.FindLast<SNMSetPlayerStatus>()));
    EXPECT_EQ(status->m_PlayerId, 20);
    EXPECT_EQ(status->m_Status, 2) << "code 0 is no decision";

    // The selection time runs out: what is open takes its default.
    m_Flow.ExpireQuery();
    // Neither participant had a valid choice, so both take the default, and that is enough to
    // start the battle.
    EXPECT_EQ(m_Link.Count<SNMHostCombat>(), 1);
}

TEST_F(HostTurnFlowTest, EncountersWithoutBattleAreSettledOnTheHost)
{
    // With no battle wanted for either encounter, the flow goes to ResolveWithoutBattle and asks
    // no client to host.
    m_Server.m_bBattles = false;
    m_Flow.OnLocalSimUpdated(4, {Encounter(5, {10, 20}), Encounter(6, {20, 30})});
    Answer(1, 10, 5, 0, kDecided);
    Answer(1, 30, 6, 1, kDecided);
    // Player 20 is part of both encounters and has not answered yet, so no end of combat is
    // announced.
    EXPECT_EQ(m_Link.Count<SNMAllCombatDone>(), 0);
    Answer(2, 20, 5, 0, kDecided);
    // One call for each encounter; both results then travel in a single SNMAllCombatDone.
    EXPECT_EQ(m_Server.m_Resolved, 2);
    EXPECT_EQ(m_Link.Count<SNMHostCombat>(), 0);
    EXPECT_EQ(m_Link.Get<SNMAllCombatDone>(static_cast<size_t>(m_Link.FindLast<SNMAllCombatDone>()))
                  ->m_Results.size(),
              2u);
}

} // namespace
