// The host's encounter phase, with the clients on in-process transports: the
// query, the battles one client hosts, the encounters settled on the host,
// the results and the end of the phase.
#include "engine/net/LockstepTestSupport.h"
#include "engine/net/NetTestSupport.h"

#include "ServerWorld.h"
#include "engine/net/LocalTransport.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatHostMessages.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/RandomEncounterTunables.h"
#include "game/strategy/model/StrategyMessages.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/StrategyNetworkServer.h"

#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace nettest;
using servertest::ServerWorld;

namespace {

// Keeps every message it receives.
class InboxClient : public SyncClient {
public:
    // Loading and the checksum are stubs: these tests look at messages and have no game state on
    // the client to load or compare.
    bool OnLoad(SyncLoadObject*, int32_t) override { return true; }
    uint32_t ComputeChecksum() override { return 0; }
    bool OnMessage(NetMessage* message) override
    {
        // A copy is stored because the inbox is read long after this callback has returned.
        m_Received.push_back(CopyNetMessage(*message));
        return true;
    }
    // Finds messages by the address of their static type object, so a match means exactly this
    // type. Results come in order of arrival and are borrowed from m_Received, so they last as
    // long as the client keeps its inbox.
    template <class Message> std::vector<const Message*> All() const
    {
        std::vector<const Message*> found;
        for (const NetMessagePtr& message : m_Received)
            if (message && &message->GetType() == &Message::s_Type)
                found.push_back(static_cast<const Message*>(message.get()));
        return found;
    }
    template <class Message> size_t Count() const { return All<Message>().size(); }
    std::vector<NetMessagePtr> m_Received;
};

// A host with a client per human player, every client in the game. Player 0
// is the host's own; the players from humanCount on are computer players.
class EncounterPhaseTest : public ::testing::Test {
protected:
    // Brings the host straight to the point where the encounter phase can begin. It keeps one
    // numbering throughout: client i, context i and player i belong together, which the helpers
    // below rely on.
    void Make(int32_t players, int32_t humans)
    {
        // Comes first, as the host and the clients started below exchange these message types.
        modeltest::RegisterStrategyMessagesOnce();
        m_pWorld = std::make_unique<ServerWorld>(players, 4);
        auto slots = std::make_unique<PlayerSlotList>();
        slots->GetSlots().resize(8);
        slots->SetHost(true);
        m_Server.SetSlotList(std::move(slots));
        m_Server.SetState(StrategyNetworkServer::STATE_LOBBY);
        // The qualified name calls the base class's Start directly.
        ASSERT_TRUE(m_Server.SyncServer::Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
        for (int32_t i = 0; i < humans; ++i) {
            m_Clients.push_back(std::make_unique<InboxClient>());
            ASSERT_EQ(m_Clients.back()->Start(0, m_Server.GetImplStatus(), MakeRequest()), 0);
            // The host takes in the new client during this update. Connecting one at a time makes
            // the last entry of GetClients the client just started, so its context can be paired
            // with index i.
            m_Server.Update();
            ASSERT_EQ(m_Server.GetClients().size(), static_cast<size_t>(i + 1));
            auto* context = ServerClientContext::From(m_Server.GetClients().back());
            ASSERT_NE(context, nullptr);
            // Sets by hand what joining through the lobby would establish: the client is in the
            // game and tied to its player.
            context->m_State = ServerClientContext::STATE_IN_GAME;
            context->m_bIsHost = i == 0;
            context->m_PlayerIndex = i;
            context->m_pPlayer = &m_pWorld->Player(i);
            context->m_PlayerIds = {m_pWorld->Player(i).GetID()};
            m_Contexts.push_back(context);
        }
        // Players without a client are marked as computer players, so AddEncounter does not wait
        // for a choice from them.
        for (int32_t i = humans; i < players; ++i)
            m_pWorld->Player(i).m_bComputerControlled = true;
        m_Server.SetLocalGame(&m_pWorld->m_Server);
        // Follows SetLocalGame so that the host already has its game when the odds are prepared.
        m_Server.InitRandomEncounterOdds();
        m_Server.SetState(StrategyNetworkServer::STATE_LOCAL_UPDATED);
    }
    // Clients go down before the host they are connected to. One test also calls this itself
    // between rounds, the first time before anything has been started, when the client loop has
    // nothing to do.
    void TearDown() override
    {
        for (auto& client : m_Clients)
            client->Shutdown();
        m_Server.Shutdown();
    }

    // An encounter of the players at system 0, appended to the turn's list;
    // every human participant must choose.
    TurnEncounter& AddEncounter(std::vector<int32_t> players, uint32_t kindMask = 0)
    {
        auto encounter = std::make_unique<TurnEncounter>();
        // Ids start at 100 so they cannot be mistaken for list positions: the first encounter has
        // id 100 and index 0. Decisions refer to the id, host and result messages to the index.
        encounter->m_ID = 100 + static_cast<int32_t>(m_pWorld->m_Server.m_Encounters.size());
        encounter->m_pSystem = &m_pWorld->System(0);
        encounter->m_KindMask = kindMask;
        for (int32_t p : players) {
            TurnEncounter::Participant participant;
            participant.m_pPlayer = &m_pWorld->Player(p);
            encounter->m_Participants.push_back(participant);
            // Computer players keep their status, which is how the phase can tell whose choice is
            // outstanding.
            if (!m_pWorld->Player(p).IsComputerControlled())
                m_pWorld->Player(p).m_Status = StrategyNetworkServer::ENCSTATUS_CHOOSING;
        }
        m_pWorld->m_Server.m_Encounters.push_back(std::move(encounter));
        // The list holds pointers, so the returned reference stays good when further encounters
        // are appended.
        return *m_pWorld->m_Server.m_Encounters.back();
    }

    // Lets the clients take in what the host has sent. A test must call it before it counts
    // messages in an inbox; the host's own state can be read without it.
    void Deliver()
    {
        for (auto& client : m_Clients)
            client->Update();
    }

    // The client's player's choice in every encounter it takes part in.
    void Answer(int32_t client, int32_t choice)
    {
        // The answer goes directly to the host's handler and does not travel over the transport,
        // so its effect is there as soon as the call returns.
        SNMEncounterQueryResults answer;
        StrategyPlayer* player = &m_pWorld->Player(client);
        answer.m_PlayerId = static_cast<int32_t>(player->GetID());
        for (const auto& encounter : m_pWorld->m_Server.m_Encounters) {
            const int32_t p = encounter->FindParticipant(player);
            // One call answers each encounter the player is in, with its participant index there.
            // A player without any still sends an answer, with an empty list.
            if (p >= 0)
                answer.m_Decisions.m_Entries.push_back({encounter->m_ID, p, choice, 0});
        }
        m_Server.OnEncounterQueryResults(*m_Contexts[static_cast<size_t>(client)], answer);
    }

    void HostReply(int32_t client, bool ok)
    {
        // The reply carries no encounter index; the host knows from the client's context which
        // battle is meant. The address, such as battle-0 for client 0, comes back as a name in the
        // launch message.
        SNMHostCombatReply reply;
        reply.m_bSuccess = ok;
        reply.m_LocalAddress = "battle-" + std::to_string(client);
        m_Server.OnHostCombatReply(*m_Contexts[static_cast<size_t>(client)], reply);
    }

    void Results(int32_t client, int32_t index)
    {
        SNMEncounterResults results;
        results.m_EncounterIndex = index;
        // Marks the reporter: 1000 for client 0, 1001 for client 1. The final results thus show
        // whose report was kept.
        results.m_Result.m_Figure2 = 1000 + client;
        m_Server.OnEncounterResults(*m_Contexts[static_cast<size_t>(client)], results);
    }

    // Gives null both when the message is missing and when it came more than once, so a non-null
    // check also proves that the phase ended a single time.
    const SNMAllCombatDone* AllDone(int32_t client) const
    {
        const auto all = m_Clients[static_cast<size_t>(client)]->All<SNMAllCombatDone>();
        return all.size() == 1 ? all[0] : nullptr;
    }

    // Declared before the host, which holds a pointer to the game inside it, so the world is
    // destroyed after the host.
    std::unique_ptr<ServerWorld> m_pWorld;
    StrategyNetworkServer m_Server;
    std::vector<std::unique_ptr<InboxClient>> m_Clients;
    // Borrowed from the host's client list and usable until the host shuts down.
    std::vector<ServerClientContext*> m_Contexts;
};

} // namespace

TEST_F(EncounterPhaseTest, ATurnWithoutEncountersEndsAtOnce)
{
    Make(2, 2);
    // With an empty list this one call runs the phase to its end; no answer from any client is
    // needed.
    m_Server.BeginEncounterPhase();
    Deliver();
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_RESULTS);
    // Looks at client 1, which is not the host's own, to show that the closing message reaches
    // remote players.
    ASSERT_NE(AllDone(1), nullptr);
    EXPECT_TRUE(AllDone(1)->m_Results.empty());
    EXPECT_EQ(m_Clients[1]->Count<SNMDoEncounterQuery>(), 0u);
}

TEST_F(EncounterPhaseTest, EncountersOfComputerPlayersAreSettledWithoutAQuery)
{
    Make(4, 1);
    // The one human, player 0, is in neither encounter, so nobody has a choice to make.
    AddEncounter({2, 3});
    AddEncounter({3, 2});
    int32_t settled = 0;
    // Must be installed before the phase begins, because encounters without humans are settled
    // inside BeginEncounterPhase. The counter numbers the calls, so the values 1 and 2 below show
    // that encounters are settled in list order.
    m_Server.SetEncounterResolver([&settled](const TurnEncounter&, const CombatParticipantList&,
                                             CombatResultRecord& out) { out.m_Figure2 = ++settled; });
    m_Server.BeginEncounterPhase();
    Deliver();
    EXPECT_EQ(m_Clients[0]->Count<SNMDoEncounterQuery>(), 0u);
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_RESULTS);
    ASSERT_NE(AllDone(0), nullptr);
    ASSERT_EQ(AllDone(0)->m_Results.size(), 2u);
    EXPECT_EQ(AllDone(0)->m_Results[0].m_Figure2, 1);
    EXPECT_EQ(AllDone(0)->m_Results[1].m_Figure2, 2);
}

TEST_F(EncounterPhaseTest, AnEncounterEveryoneStaysOutOfIsSettledOnTheHost)
{
    Make(2, 2);
    AddEncounter({0, 1});
    m_Server.BeginEncounterPhase();
    Deliver();
    EXPECT_EQ(m_Clients[0]->Count<SNMDoEncounterQuery>(), 1u);
    EXPECT_EQ(m_Clients[1]->Count<SNMDoEncounterQuery>(), 1u);
    Answer(0, 0); // look on, by hand
    // One answer is not enough: the phase stays open until the other human has chosen too.
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_ENCOUNTERS) << "player 1 has not answered";
    Answer(1, 4); // make peace
    Deliver();
    // Looking on and making peace both leave the battle without a fighter, so no client is asked
    // to host.
    EXPECT_EQ(m_Clients[0]->Count<SNMHostCombat>(), 0u);
    EXPECT_EQ(m_Clients[1]->Count<SNMHostCombat>(), 0u);
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_RESULTS);
    ASSERT_NE(AllDone(1), nullptr);
    ASSERT_EQ(AllDone(1)->m_Results.size(), 1u);
    // The automatic resolution's record: this encounter, this turn, both sides.
    const CombatResultRecord& result = AllDone(1)->m_Results[0];
    EXPECT_TRUE(result.m_Descriptor.m_bAutomatic);
    // The record names the encounter by its id, 100, and not by its list index 0.
    EXPECT_EQ(result.m_Descriptor.m_CombatId, 100);
    EXPECT_EQ(result.m_Descriptor.m_Turn, m_pWorld->m_Server.GetCurrentTurn());
    EXPECT_EQ(result.m_Descriptor.m_SystemId, static_cast<int32_t>(m_pWorld->System(0).GetID()));
    ASSERT_EQ(result.m_Descriptor.m_Players.size(), 2u);
    EXPECT_EQ(result.m_Descriptor.m_Players[1].m_PlayerId, static_cast<int32_t>(m_pWorld->Player(1).GetID()));
    EXPECT_EQ(result.m_ParticipantStats.size(), 2u);
    // Player 0 waited for a battle it would have watched; player 1 had nothing to do.
    const auto statuses = m_Clients[0]->All<SNMSetPlayerStatus>();
    // The list keeps the order of sending: first the status of player 0 after its own answer, then
    // that of player 1.
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0]->m_Status, StrategyNetworkServer::ENCSTATUS_WAITING);
    // The status message counts players by index, while the result record above uses the player's
    // object id.
    EXPECT_EQ(statuses[1]->m_PlayerId, 1) << "by player index";
    EXPECT_EQ(statuses[1]->m_Status, StrategyNetworkServer::ENCSTATUS_DONE);
}

TEST_F(EncounterPhaseTest, TwoEncountersOfOneHumanRunInTurn)
{
    Make(3, 1);
    // The human comes first in this encounter and second in the next, so the participant index
    // sent to the host must be 0 for one battle and 1 for the other.
    AddEncounter({0, 1});
    AddEncounter({2, 0});
    m_Server.BeginEncounterPhase();
    // A single answer carries the decisions for both encounters, but the host starts the battles
    // one after the other because the same client is needed in both.
    Answer(0, 2); // fight both by hand
    Deliver();
    auto hosts = m_Clients[0]->All<SNMHostCombat>();
    ASSERT_EQ(hosts.size(), 1u) << "one battle at a time";
    EXPECT_EQ(hosts[0]->m_EncounterIndex, 0);
    EXPECT_EQ(hosts[0]->m_PlayerId, 0) << "the host's participant index";
    EXPECT_EQ(hosts[0]->m_SessionKey.size(), 8u);
    // Computer participants have no client, so the battle expects the human's alone.
    EXPECT_EQ(hosts[0]->m_ClientCount, 1);

    HostReply(0, true);
    Deliver();
    const auto launches = m_Clients[0]->All<SNMLaunchCombat>();
    ASSERT_EQ(launches.size(), 1u) << "the battle's only client launches at once";
    EXPECT_EQ(launches[0]->m_EncounterIndex, 0);
    ASSERT_EQ(launches[0]->m_Clients.size(), 1u);
    // The name is the address the client gave in its hosting reply.
    EXPECT_EQ(launches[0]->m_Clients[0].m_Name, "battle-0");

    Results(0, 0);
    Deliver();
    hosts = m_Clients[0]->All<SNMHostCombat>();
    // The inbox still holds the first request, so a count of two means one new request.
    ASSERT_EQ(hosts.size(), 2u) << "the second battle follows the first";
    EXPECT_EQ(hosts[1]->m_EncounterIndex, 1);
    EXPECT_EQ(hosts[1]->m_PlayerId, 1);
    // The first result is in, but the phase goes on until the second battle has one as well.
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_ENCOUNTERS);

    // The launch is not checked a second time; reply and result follow each other directly.
    HostReply(0, true);
    Results(0, 1);
    Deliver();
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_RESULTS);
    ASSERT_NE(AllDone(0), nullptr);
    ASSERT_EQ(AllDone(0)->m_Results.size(), 2u);
    EXPECT_EQ(AllDone(0)->m_Results[0].m_Figure2, 1000);
    EXPECT_EQ(AllDone(0)->m_Results[1].m_Figure2, 1000);
}

// No battle host yet: hosting fails, the participant is settled
// automatically and the turn ends all the same.
TEST_F(EncounterPhaseTest, AFailedBattleHostStillEndsTheTurn)
{
    Make(2, 1);
    AddEncounter({0, 1});
    m_Server.BeginEncounterPhase();
    Answer(0, 2);
    Deliver();
    ASSERT_EQ(m_Clients[0]->Count<SNMHostCombat>(), 1u);
    HostReply(0, false);
    Deliver();
    // An index of -1 frees the client from the failed battle, and its key is cleared along with
    // it.
    EXPECT_EQ(m_Contexts[0]->m_EncounterIndex, -1);
    EXPECT_EQ(m_Contexts[0]->m_BattleKey, "");
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_RESULTS);
    ASSERT_NE(AllDone(0), nullptr);
    ASSERT_EQ(AllDone(0)->m_Results.size(), 1u);
    // No client ever sent a result, so the host had to produce the record itself.
    EXPECT_TRUE(AllDone(0)->m_Results[0].m_Descriptor.m_bAutomatic) << "settled by the automatic resolution";
    EXPECT_EQ(m_Clients[0]->Count<SNMHostCombat>(), 1u) << "not asked again";
}

TEST_F(EncounterPhaseTest, TwoHumansJoinTheBattleAndOnlyItsClientsMayAnswer)
{
    Make(3, 3);
    AddEncounter({0, 1});
    m_Server.BeginEncounterPhase();
    Answer(0, 2);
    Answer(1, 2);
    // Player 2 is in no encounter, so the choice 5 is put nowhere and the answer goes out with an
    // empty list.
    Answer(2, 5); // no part in it
    Deliver();
    ASSERT_EQ(m_Clients[0]->Count<SNMHostCombat>(), 1u);
    // Counts the two humans who chose to fight; the third client has no place in the battle.
    EXPECT_EQ(m_Clients[0]->All<SNMHostCombat>()[0]->m_ClientCount, 2);

    // A client not in the battle can neither host, join nor report it.
    HostReply(2, true);
    SNMJoinCombatReply stray;
    stray.m_bSuccess = true;
    m_Server.OnJoinCombatReply(*m_Contexts[2], stray);
    Results(2, 0);
    // None of the three calls from client 2 may change the battle, not even a result that names
    // the right index.
    EXPECT_FALSE(m_Server.GetEncounterSlots()[0].m_bDone);
    // A join reply before the host is ready is refused too.
    m_Server.OnJoinCombatReply(*m_Contexts[1], stray);
    // Client 1 does belong to the battle, but there is no ready host yet to connect to, so its
    // reply must leave no trace.
    EXPECT_FALSE(m_Contexts[1]->m_bConnectedToHost);

    HostReply(0, true);
    Deliver();
    const auto joins = m_Clients[1]->All<SNMJoinCombat>();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0]->m_EncounterIndex, 0);
    // Both sides get the same key, which is how the joining client finds the host's session.
    EXPECT_EQ(joins[0]->m_SessionKey, m_Contexts[0]->m_BattleKey);
    EXPECT_EQ(joins[0]->m_PlayerId, 1);
    // The host has replied, but the launch is held back until the announced second client has
    // replied too.
    EXPECT_EQ(m_Clients[0]->Count<SNMLaunchCombat>(), 0u) << "waits for the joining client";

    SNMJoinCombatReply joined;
    joined.m_bSuccess = true;
    joined.m_LocalAddress = "joiner";
    m_Server.OnJoinCombatReply(*m_Contexts[1], joined);
    Deliver();
    const auto launches = m_Clients[0]->All<SNMLaunchCombat>();
    ASSERT_EQ(launches.size(), 1u);
    // Order matters for the line below: the battle's host stands first and the joining client
    // second.
    ASSERT_EQ(launches[0]->m_Clients.size(), 2u);
    EXPECT_EQ(launches[0]->m_Clients[1].m_Name, "joiner");

    // The joiner's result comes first; the host's replaces it, a later
    // joiner's would not.
    Results(1, 0);
    // A joiner's result alone does not close the battle; the phase waits for the host's.
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_ENCOUNTERS);
    Results(0, 0);
    Deliver();
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_RESULTS);
    ASSERT_NE(AllDone(2), nullptr);
    // 1000 is the mark of client 0. Had the joiner's earlier report been kept, this would read
    // 1001.
    EXPECT_EQ(AllDone(2)->m_Results[0].m_Figure2, 1000);
}

// The host's odds roll decides whether a random encounter goes ahead: a
// failed roll drops it with a skipped result, a successful one brings the
// player its query.
TEST_F(EncounterPhaseTest, TheOddsRollDecidesWhetherARandomEncounterGoesAhead)
{
    // Both settings are globals shared with other tests, so they are noted here and written back
    // at the end.
    const int32_t savedMinTurn = g_RandEncMinTurn;
    const int32_t savedOdds = g_RandEncSinglePlayerOdds;
    for (const bool met : {false, true}) {
        SCOPED_TRACE(met ? "roll succeeds" : "roll fails");
        // A minimum turn of 1000 makes the roll fail, while 0 combined with odds of 100 makes it
        // succeed, so both outcomes come about without depending on chance.
        g_RandEncMinTurn = met ? 0 : 1000;
        g_RandEncSinglePlayerOdds = 100;
        // Each round needs a new host and new clients. The old ones are shut down first, then the
        // two lists are emptied so that Make can fill them again from index 0.
        EncounterPhaseTest::TearDown();
        m_Clients.clear();
        m_Contexts.clear();
        Make(3, 2);
        // An ordinary encounter between player 0 and a computer player. The roll for the random
        // encounter below it waits until this one has been answered.
        AddEncounter({0, 2});
        AddEncounter({1}, 1u << ENCOUNTER_METEOR);
        m_Server.BeginEncounterPhase();
        Deliver();
        EXPECT_EQ(m_Clients[1]->Count<SNMDoEncounterQuery>(), 0u) << "waits for the roll";
        // This is the list index of the meteor encounter, whose id is 101; it goes back to -1
        // after the roll, whichever way it turned out.
        EXPECT_EQ(m_Contexts[1]->m_PendingRandomEncounter, 1);
        // Nothing else happens between the two checks, so this answer is what sets off the roll.
        Answer(0, 1);
        Deliver();
        EXPECT_EQ(m_Contexts[1]->m_PendingRandomEncounter, -1);
        if (met) {
            EXPECT_EQ(m_Clients[1]->Count<SNMDoEncounterQuery>(), 1u);
            EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_ENCOUNTERS);
            // The query brought by a successful roll has to be answered before the phase can end;
            // this choice settles the encounter without a battle.
            Answer(1, 5);
            Deliver();
        } else {
            EXPECT_EQ(m_Clients[1]->Count<SNMDoEncounterQuery>(), 0u);
        }
        EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_RESULTS);
        ASSERT_NE(AllDone(1), nullptr);
        // A dropped encounter keeps its place, so the results still match the encounter list index
        // by index.
        ASSERT_EQ(AllDone(1)->m_Results.size(), 2u);
        EXPECT_FALSE(AllDone(1)->m_Results[0].m_bFlagA);
        // The flag is set in the failing round and clear in the other. The ordinary encounter
        // before it has it clear in both.
        EXPECT_EQ(AllDone(1)->m_Results[1].m_bFlagA, !met) << "a dropped encounter's result is skipped";
    }
    g_RandEncMinTurn = savedMinTurn;
    g_RandEncSinglePlayerOdds = savedOdds;
}

// After a failed host the battle's other client is planned anew and hosts it.
TEST_F(EncounterPhaseTest, AfterAFailedHostTheOtherClientHostsTheBattle)
{
    Make(2, 2);
    AddEncounter({0, 1});
    m_Server.BeginEncounterPhase();
    Answer(0, 2);
    Answer(1, 2);
    Deliver();
    ASSERT_EQ(m_Clients[0]->Count<SNMHostCombat>(), 1u);
    HostReply(0, false);
    Deliver();
    EXPECT_EQ(m_Contexts[0]->m_EncounterIndex, -1);
    const auto hosts = m_Clients[1]->All<SNMHostCombat>();
    ASSERT_EQ(hosts.size(), 1u);
    // The client that failed is no longer counted, so the new host plans for itself alone.
    EXPECT_EQ(hosts[0]->m_ClientCount, 1);
    // The participant index follows the new host: player 1 is the second participant of this
    // encounter.
    EXPECT_EQ(hosts[0]->m_PlayerId, 1);
    EXPECT_NE(hosts[0]->m_SessionKey, "");
    // With both clients having failed there is nobody left to host, and the phase still has to
    // end.
    HostReply(1, false);
    Deliver();
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_RESULTS);
}

// A battle host that leaves takes its battle with it; the other client's
// part is planned again, and the turn goes on without the one that left.
TEST_F(EncounterPhaseTest, AClientLeavingItsBattleDoesNotHoldUpTheTurn)
{
    Make(2, 2);
    AddEncounter({0, 1});
    m_Server.BeginEncounterPhase();
    Answer(0, 2);
    Answer(1, 2);
    HostReply(0, true);
    // Client 1 is already tied to encounter 0 although it has not yet replied to the join request,
    // so the departure below has to release it.
    ASSERT_EQ(m_Contexts[1]->m_EncounterIndex, 0);
    // Set before the call, so that the host no longer counts this client as a player in the game
    // when it plans the battle again.
    m_Contexts[0]->m_State = ServerClientContext::STATE_CONNECTED; // gone from the game
    m_Server.OnClientLeftEncounters(*m_Contexts[0]);
    Deliver();
    ASSERT_EQ(m_Clients[1]->Count<SNMHostCombat>(), 1u) << "the remaining human hosts a new battle";
    HostReply(1, true);
    Results(1, 0);
    Deliver();
    EXPECT_EQ(m_Server.GetState(), StrategyNetworkServer::STATE_RESULTS);
    ASSERT_NE(AllDone(1), nullptr);
    // 1001 shows that the result came from the remaining client and its second battle.
    EXPECT_EQ(AllDone(1)->m_Results[0].m_Figure2, 1001);
}

// Two swarm queens of the monster player meet a computer player's fleet at its
// colony: nobody is asked, the host's own resolver brings five drones and 32
// swarmers for each queen, and the result reaches the clients over the
// network with the swarm queen's outcome record.
TEST_F(EncounterPhaseTest, AMonsterEncounterOfComputerPlayersIsResolvedWithItsBrood)
{
    // The resolver needs the game's definitions for the brood it adds, so the test stops at once
    // if they cannot be loaded.
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    Make(3, 1);
    StrategyServer& server = m_pWorld->m_Server;
    StrategyPlayer& hunter = m_pWorld->Player(1);
    StrategyPlayer& swarm = m_pWorld->Player(2);
    // The monster player is marked by flag and by species, and Make has already marked it as a
    // computer player, so no client is asked on its behalf.
    swarm.m_bNPC = true;
    swarm.m_Species = SPECIES_NPC;
    ServerSystem& system = m_pWorld->System(0);
    system.SetOwner(&hunter);
    system.m_Population = 300000000;

    auto design = std::make_unique<ShipDesign>();
    design->m_ShipClass = 2;
    // Ten million in each part gives the ships so much health that the queens outlast the
    // automatic battle, which the unresolved outcome below depends on.
    design->m_MaxHealth = TripleSum(1e7f, 1e7f, 1e7f);
    // Creates a fleet in the system with the given number of ships, all of one encounter kind; 0
    // marks ordinary ships.
    auto place = [&](StrategyPlayer& owner, int32_t count, int32_t kind) {
        StarFleet* fleet = server.CreateFleet(server.NextObjectID(), &owner, Vec3(0.0f, 0.0f, 0.0f), nullptr);
        system.AddFleet(fleet);
        for (int32_t i = 0; i < count; ++i) {
            StarShip* ship = server.CreateShip(server.NextObjectID(), &owner, design.get());
            ship->m_Health = design->GetMaxHealth();
            ship->m_EncounterId = kind;
            // From here the fleet owns the ship; CreateShip hands out a bare pointer.
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
        }
        return fleet;
    };
    StarFleet* queens = place(swarm, 2, ENCOUNTER_SWARMQUEEN);
    StarFleet* guards = place(hunter, 2, 0);
    TurnEncounter& encounter = AddEncounter({1, 2}, 1u << ENCOUNTER_SWARMQUEEN);
    // AddEncounter fills in the players but no fleets. Index 0 is the hunter and index 1 the
    // swarm, in the order of the list {1, 2} above.
    encounter.m_Participants[0].AddFleet(guards);
    encounter.m_Participants[1].AddFleet(queens);

    m_Server.BeginEncounterPhase();
    Deliver();
    EXPECT_EQ(m_Clients[0]->Count<SNMDoEncounterQuery>(), 0u);
    ASSERT_NE(AllDone(0), nullptr);
    ASSERT_EQ(AllDone(0)->m_Results.size(), 1u);
    const CombatResultRecord& result = AllDone(0)->m_Results[0];
    EXPECT_TRUE(result.m_Descriptor.m_bAutomatic);
    ASSERT_EQ(result.m_ParticipantStats.size(), 2u);
    // What the colony's side saw of the swarm: two queens and their brood.
    const TacticalReport* seen = result.m_ParticipantStats[0].FindReport(&swarm);
    ASSERT_NE(seen, nullptr);
    // The report counts ships by class, and the queens' design was given class 2.
    EXPECT_EQ(seen->m_Ships[2], 2) << "the queens";
    // For two queens that makes 10 + 64 = 74 ships of class 0. None were placed by the test, so
    // the whole number comes from the resolver.
    EXPECT_EQ(seen->m_Ships[0], 2 * 5 + 2 * 32) << "ten drones and 64 swarmers";
    const EncounterResult* record = FindEncounterResult(result, ENCOUNTER_SWARMQUEEN);
    ASSERT_NE(record, nullptr) << "the outcome record came over the network";
    EXPECT_EQ(record->m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED) << "the queens stand";
    // With the queens still standing, the colony's side gets no addition to its savings.
    EXPECT_EQ(result.m_ParticipantStats[0].m_SavingsBonus, 0);
}
