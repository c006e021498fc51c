/*
 * Tests the bookkeeping the strategy server does around a turn: which player is the NPC, collected
 * orders, per-player entries, design ids, scenario notices, comm messages and client queues. Most
 * tests build a small world, change the server's state directly and check what it returns
 * afterwards. Two helper classes stand at the server's edges and record what it hands on: one
 * overrides its turn steps, the other plays the scenario. The order of calls matters in several
 * tests, since later steps build on the state left by earlier ones.
 */
#include "ServerWorld.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipDesign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ServerWorld;

namespace {

// Records what the turn's order step is handed.
class OrdersServer : public StrategyServer {
public:
    // Notes the call and then runs the real snapshot, so only the order is observed and nothing is
    // replaced.
    void SnapshotTurnStart() override
    {
        m_Calls.push_back("snapshot");
        StrategyServer::SnapshotTurnStart();
    }
    // Does not pass the orders on to the base class, so they are recorded but not carried out. A
    // null list is noted as "none".
    void OnCommand(PlayerOrders* orders, int32_t count) override
    {
        m_Calls.push_back(orders ? "orders" : "none");
        m_Count = count;
        for (int32_t i = 0; i < count; ++i)
            m_PlayerIds.push_back(orders[i].m_PlayerId);
    }
    std::vector<std::string> m_Calls;
    // Starts at -1 so that a call with zero orders differs from no call at all.
    int32_t m_Count = -1;
    std::vector<int32_t> m_PlayerIds;
};

// Appends the arguments of each call to one flat list per entry point, so a test can compare
// values and order at once.
class FakeScenario : public IScenarioObject {
public:
    ScriptState* GetScriptInterface() const override { return nullptr; }
    void OnNotification(int32_t code, int32_t a, int32_t b, int32_t c) override
    {
        m_Seen.insert(m_Seen.end(), {code, a, b, c});
    }
    void CallScriptEntry(int32_t a, int32_t b, int32_t c) override
    {
        m_Script.insert(m_Script.end(), {a, b, c});
    }
    std::vector<int32_t> m_Seen;
    std::vector<int32_t> m_Script;
};

} // namespace

TEST(ServerObjects, NPCPlayerIsRegisteredOnceAndWarnedAboutWhenChanged)
{
    ServerWorld world(3, 0);
    StrategyServer& server = world.m_Server;
    EXPECT_EQ(server.GetNPCPlayer(), nullptr);
    {
        modeltest::LogCapture log;
        // Setting no player while none is set is not a change and stays silent.
        server.SetNPCPlayer(nullptr);
        EXPECT_EQ(log.Err(), "");
    }
    EXPECT_EQ(server.GetNPCPlayerIndex(), -1);
    modeltest::LogCapture log;
    server.SetNPCPlayer(&world.Player(1));
    server.SetNPCPlayer(&world.Player(2));
    // The first call fills an empty place and is silent; only the second one warns, so the log
    // holds a single line.
    EXPECT_EQ(log.Err(), "Warning: NPC player is being changed after it has been set.\n");
    EXPECT_EQ(server.GetNPCPlayer(), &world.Player(2));

    // An index the players list does not reach gives no player.
    ServerPlayer stranger;
    // The world has three players, so index 5 finds nobody: the getter goes through the players
    // list and does not return the pointer it was given.
    stranger.m_PlayerIndex = 5;
    server.SetNPCPlayer(&stranger);
    EXPECT_EQ(server.GetNPCPlayer(), nullptr);
}

TEST(ServerObjects, TurnOrdersGoToTheOrderStepAfterTheSnapshot)
{
    OrdersServer server;
    ASSERT_NE(server.AddPlayer(0x1000), nullptr);
    ASSERT_NE(server.AddPlayer(0x1010), nullptr);
    // Without any orders the order step still runs, with a null list and a count of 0.
    server.ApplyAllTurnOrders();
    EXPECT_EQ(server.m_Calls, (std::vector<std::string>{"snapshot", "none"}));
    EXPECT_EQ(server.m_Count, 0);

    PlayerOrders first;
    first.m_PlayerId = 0x1000;
    PlayerOrders second;
    second.m_PlayerId = 0x1010;
    PlayerOrders again;
    again.m_PlayerId = 0x1000;
    again.m_ResearchRate = 0.5f;
    server.SetPlayerTurnOrders(first);
    server.SetPlayerTurnOrders(second);
    // Player 0x1000 already has orders, so this call adds no third entry: the count stays at 2 and
    // the player keeps the first place.
    server.SetPlayerTurnOrders(again);
    server.m_Calls.clear();
    server.ApplyAllTurnOrders();
    EXPECT_EQ(server.m_Calls, (std::vector<std::string>{"snapshot", "orders"}));
    EXPECT_EQ(server.m_Count, 2);
    EXPECT_EQ(server.m_PlayerIds, (std::vector<int32_t>{0x1000, 0x1010}));
}

TEST(ServerObjects, SnapshotKeepsEachPlayersSavings)
{
    ServerWorld world(2, 1);
    world.Player(1).SetSavings(750);
    world.m_Server.SnapshotTurnStart();
    EXPECT_EQ(world.Player(1).m_PreviousSavings, 750);
    EXPECT_EQ(world.Player(0).m_PreviousSavings, 0);
}

TEST(ServerObjects, PlayerEntriesExistOnlyInsideTheTable)
{
    ServerWorld world(2, 0);
    StrategyServer& server = world.m_Server;
    PlayerClientEntry* entry = server.GetPlayerEntry(&world.Player(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry, server.GetPlayerEntry(&world.Player(0)));
    EXPECT_EQ(server.GetPlayerEntry(nullptr), nullptr);
    // One index below the table and two past its end; all must give null instead of an entry
    // outside it.
    for (int32_t index : {-1, 14, 40}) {
        ServerPlayer stranger;
        stranger.m_PlayerIndex = index;
        EXPECT_EQ(server.GetPlayerEntry(&stranger), nullptr) << index;
    }
}

TEST(ServerObjects, ForgottenDesignsLeaveTheOthersInOrder)
{
    ServerWorld world(0, 0);
    StrategyServer& server = world.m_Server;
    ShipDesign design;
    design.m_id = 0x71;
    // The id 0x71 stands here twice and both must go. The 0 between them must stay until the last
    // step.
    server.GetDesignIds() = {0x71, 0x81, 0, 0x71, 0x91};
    server.ForgetDesign(&design);
    EXPECT_EQ(server.GetDesignIds(), (std::vector<uint32_t>{0x81, 0, 0x91}));
    // A null design counts as id 0, so this call removes the zero entry and leaves the real ids
    // alone.
    server.ForgetDesign(nullptr);
    EXPECT_EQ(server.GetDesignIds(), (std::vector<uint32_t>{0x81, 0x91}));
}

TEST(ServerObjects, ScenarioHearsNotificationsOnlyWhenThereIsOne)
{
    ServerWorld world(0, 0);
    StrategyServer& server = world.m_Server;
    // Without a scenario object the notice is dropped and the script interface is null.
    server.NotifyScenario(1, 2, 3);
    EXPECT_EQ(server.GetScenarioScriptInterface(), nullptr);
    FakeScenario scenario;
    server.SetScenarioObject(&scenario);
    server.NotifyScenario(4, -5, 6);
    // The scenario gets code 15 in front of the three arguments, and its script entry gets the
    // same three without a code.
    EXPECT_EQ(scenario.m_Seen, (std::vector<int32_t>{15, 4, -5, 6}));
    EXPECT_EQ(scenario.m_Script, (std::vector<int32_t>{4, -5, 6}));
}

TEST(ServerObjects, FiledCommMessagesRaiseTheSendersLastCommId)
{
    ServerWorld world(3, 0);
    StrategyServer& server = world.m_Server;
    // A player added to the game starts its series at counter 1.
    EXPECT_EQ(world.Player(1).GetLastObjectId(), 0x11u);
    // The mask 0b101 names players 0 and 2 as recipients, so player 1 can only get a copy as the
    // sender.
    auto message = [](int32_t sender, int32_t commId) {
        CommMessage made(0);
        made.m_Sender = static_cast<uint8_t>(sender);
        made.m_CommId = commId;
        made.m_RecipientMask = 0b101;
        return made;
    };
    struct Case {
        const char* m_What;
        CommMessage m_Message;
        uint32_t m_Expected;
    };
    // The cases run in order on one counter. After 0x71, the id 0x41 must not lower it. 0x92 is
    // higher but ends in 2, the digit of player 2's series, and 0xA1 would fit player 1's series
    // but names no sender.
    Case cases[] = {
        {"a later id of the sender's series", message(1, 0x71), 0x71u},
        {"an earlier one", message(1, 0x41), 0x71u},
        {"another player's series", message(1, 0x92), 0x71u},
        {"no sender", message(255, 0xA1), 0x71u},
    };
    for (Case& c : cases) {
        server.DeliverCommMessageToAll(c.m_Message);
        EXPECT_EQ(world.Player(1).GetLastObjectId(), c.m_Expected) << c.m_What;
    }
    // Filed with the recipients and with the sender it names; the others'
    // counters stay.
    EXPECT_EQ(world.Player(0).m_CommMessages.GetCount(), 4);
    // Player 1 keeps the three messages it sent; the fourth has no sender to be filed with.
    EXPECT_EQ(world.Player(1).m_CommMessages.GetCount(), 3);
    EXPECT_EQ(world.Player(2).m_CommMessages.GetCount(), 4);
    // The last hex digit is the player's index and the rest counts up, so these are still the
    // starting values of players 0 and 2.
    EXPECT_EQ(world.Player(0).GetLastObjectId(), 0x10u);
    EXPECT_EQ(world.Player(2).GetLastObjectId(), 0x12u);
    // The sender's next message goes on from the filed one.
    EXPECT_EQ(world.Player(1).NextObjectId(), 0x81u);
}

TEST(ServerObjects, ClientQueuesKeepOnlyEntriesForPlayersWhoAskForThem)
{
    ServerWorld world(3, 0);
    StrategyServer& server = world.m_Server;
    // Player 1 asks for no client queue entries, so its bits in a mask no longer justify keeping
    // one.
    world.Player(1).m_bReqCL = false;
    server.GetTurnOutput().push_back(ClientQueueEntry());
    auto entry = [](uint32_t mask, int32_t code) {
        ClientQueueEntry e;
        e.m_PlayerMask = mask;
        e.m_Code = code;
        return e;
    };
    // A mask has two bits per player, and one of them is enough. Code 1 names only player 1 and
    // goes, 2 names player 0 and stays, 3 has the upper bit of player 2 and stays, 4 names nobody
    // and goes.
    server.GetClientQueue(0) = {entry(TwoBitPlayerMask(1), 1), entry(TwoBitPlayerMask(0), 2),
                                entry(2u << 4, 3), entry(0, 4)};
    // Code 5 names players 1 and 2 and stays for player 2's sake; code 6 has just the lower bit of
    // player 1 and goes.
    server.GetClientQueue(1) = {entry(TwoBitPlayerMask(1) | TwoBitPlayerMask(2), 5), entry(1u << 2, 6)};
    server.PruneClientQueues();
    EXPECT_TRUE(server.GetTurnOutput().empty());
    ASSERT_EQ(server.GetClientQueue(0).size(), 2u);
    EXPECT_EQ(server.GetClientQueue(0)[0].m_Code, 2);
    EXPECT_EQ(server.GetClientQueue(0)[1].m_Code, 3);
    ASSERT_EQ(server.GetClientQueue(1).size(), 1u);
    EXPECT_EQ(server.GetClientQueue(1)[0].m_Code, 5);
}
