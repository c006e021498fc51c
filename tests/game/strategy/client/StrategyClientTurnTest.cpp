// The client's end of turn: the three order records, sending, cancelling, the
// delay and the turn timer.
#include "game/strategy/client/ClientWorld.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using clienttest::ClientWorld;
using clienttest::NoteTexts;
using clienttest::PlayerId;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// An order given after EndTurn(false) lands in both records; once sent, the
// orders record holds only that order and the sent record lacks it.
TEST(StrategyClientTurnTest, OrdersAfterEndTurnWaitForTheNextOne)
{
    ClientWorld world(2, 2);
    StrategyClient& client = world.m_Client;
    ASSERT_TRUE(client.AddNote(&world.System(0), "before"));
    ASSERT_TRUE(client.OrderResearchRate(0.5f));

    ASSERT_TRUE(client.EndTurn(false));
    EXPECT_TRUE(client.IsEndTurnPending());
    EXPECT_TRUE(client.AreOrdersClosed());
    EXPECT_EQ(world.Player(0).m_Status, 4);
    EXPECT_TRUE(client.HasEndedTurn());
    // The snapshot carries the player and its research rate.
    EXPECT_EQ(client.GetSentOrders().m_PlayerId, static_cast<int32_t>(PlayerId(0)));
    EXPECT_TRUE(client.GetSentOrders().m_bResearchRateSet);
    EXPECT_FLOAT_EQ(client.GetSentOrders().m_ResearchRate, 0.5f);
    EXPECT_THAT(NoteTexts(client.GetSentOrders()), ElementsAre("before"));

    // Orders closed: a build is refused with the turn-ended flag; a note and
    // the performance modifiers are taken at any time.
    int32_t flags = 0;
    EXPECT_FALSE(client.CanBuild(&world.System(0), nullptr, &flags));
    EXPECT_EQ(flags & StrategySim::BUILD_TURN_ENDED, StrategySim::BUILD_TURN_ENDED);
    flags = 0;
    EXPECT_FALSE(client.OrderBuild(&world.System(0), nullptr, nullptr, &flags));
    EXPECT_EQ(flags, StrategySim::BUILD_TURN_ENDED);
    EXPECT_FALSE(client.OrderResearchRate(0.25f));
    ASSERT_TRUE(client.AddNote(&world.System(1), "late"));
    ASSERT_TRUE(client.OrderPerformanceMods(1.0f, 0.5f, 1.0f));
    EXPECT_THAT(NoteTexts(client.GetOrders()), ElementsAre("before", "late"));
    EXPECT_THAT(NoteTexts(client.GetLateOrders()), ElementsAre("late"));
    EXPECT_TRUE(client.GetLateOrders().m_bPerformanceModifiersSet);

    ASSERT_TRUE(client.CommitEndTurn());
    ASSERT_EQ(world.m_Sent.size(), 1u);
    EXPECT_THAT(NoteTexts(world.m_Sent[0]), ElementsAre("before"));
    EXPECT_FALSE(world.m_Sent[0].m_bPerformanceModifiersSet);
    EXPECT_EQ(world.m_Sent[0].m_PlayerId, static_cast<int32_t>(PlayerId(0)));
    EXPECT_THAT(NoteTexts(client.GetOrders()), ElementsAre("late"));
    EXPECT_TRUE(client.GetOrders().m_bPerformanceModifiersSet);
    EXPECT_FALSE(client.GetOrders().m_bResearchRateSet);
    EXPECT_TRUE(client.GetLateOrders().m_Notes.empty());
    EXPECT_TRUE(client.GetSentOrders().m_Notes.empty());
    EXPECT_FALSE(client.IsEndTurnPending());

    // Sent: the orders stay closed until the next turn starts.
    EXPECT_FALSE(client.EndTurn(false));
    EXPECT_FALSE(client.EndTurn(true));
    EXPECT_EQ(world.m_Sent.size(), 1u);
}

// Cancelling a pending end of turn reopens the orders and keeps every order.
TEST(StrategyClientTurnTest, CancelEndTurnKeepsEveryOrder)
{
    ClientWorld world(1, 2);
    StrategyClient& client = world.m_Client;
    EXPECT_FALSE(client.CancelEndTurn());
    ASSERT_TRUE(client.AddNote(&world.System(0), "early"));
    ASSERT_TRUE(client.EndTurn(false));
    ASSERT_TRUE(client.AddNote(&world.System(1), "late"));

    const int32_t mods = client.m_ModCount;
    ASSERT_TRUE(client.CancelEndTurn());
    EXPECT_EQ(client.m_ModCount, mods + 1);
    EXPECT_EQ(world.Player(0).m_Status, 0);
    EXPECT_FALSE(client.IsEndTurnPending());
    EXPECT_FALSE(client.AreOrdersClosed());
    EXPECT_THAT(NoteTexts(client.GetOrders()), ElementsAre("early", "late"));
    EXPECT_TRUE(client.GetLateOrders().m_Notes.empty());
    EXPECT_TRUE(client.GetSentOrders().m_Notes.empty());
    EXPECT_TRUE(client.OrderResearchRate(0.75f));
    EXPECT_FALSE(client.CancelEndTurn());
    EXPECT_TRUE(world.m_Sent.empty());
}

// Without a send callback the end of turn cannot leave: it stays pending
// with its orders instead of counting as sent.
TEST(StrategyClientTurnTest, CommitWithoutSenderKeepsTheTurnPending)
{
    ClientWorld world(1, 1, false);
    StrategyClient& client = world.m_Client;
    ASSERT_TRUE(client.AddNote(&world.System(0), "kept"));
    {
        modeltest::LogCapture log;
        EXPECT_TRUE(client.EndTurn(true));
        EXPECT_THAT(log.Err(), HasSubstr("StrategyClient::CommitEndTurn: no send callback"));
    }
    EXPECT_TRUE(client.IsEndTurnPending());
    {
        modeltest::LogCapture log;
        EXPECT_FALSE(client.CommitEndTurn());
    }
    EXPECT_TRUE(client.IsEndTurnPending());
    EXPECT_THAT(NoteTexts(client.GetSentOrders()), ElementsAre("kept"));
    EXPECT_THAT(NoteTexts(client.GetOrders()), ElementsAre("kept"));

    std::vector<PlayerOrders> sent;
    client.SetSendCallback(
        [&sent](NetMessage& message) { sent.push_back(*dynamic_cast<SNMEndTurn&>(message).m_pOrders); });
    EXPECT_TRUE(client.CommitEndTurn());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_THAT(NoteTexts(sent[0]), ElementsAre("kept"));
    EXPECT_TRUE(client.GetOrders().m_Notes.empty());
}

// A client without screens (a computer player's) has no end-turn delay: the
// next poll sends; EndTurn(true) while pending sends at once.
TEST(StrategyClientTurnTest, PendingEndOfTurnIsSentByPollOrByEndTurnNow)
{
    ClientWorld world(1, 1);
    StrategyClient& client = world.m_Client;
    ASSERT_TRUE(client.EndTurn(false));
    EXPECT_EQ(client.GetEndTurnDelay(), 0.0f);
    EXPECT_EQ(client.GetEndTurnDelayLeft(), 0.0f);
    client.PollEndTurn();
    EXPECT_EQ(world.m_Sent.size(), 1u);
    client.PollEndTurn();
    EXPECT_EQ(world.m_Sent.size(), 1u);

    ClientWorld other(1, 1);
    ASSERT_TRUE(other.m_Client.EndTurn(false));
    EXPECT_TRUE(other.m_Client.EndTurn(true));
    EXPECT_EQ(other.m_Sent.size(), 1u);
    EXPECT_FALSE(other.m_Client.IsEndTurnPending());
}

// The orders closed, or the local player missing from the view: no end of turn.
TEST(StrategyClientTurnTest, EndTurnRefusedWhenClosedOrWithoutThePlayer)
{
    ClientWorld world(1, 1);
    world.m_Client.SetOrdersClosed(true);
    EXPECT_FALSE(world.m_Client.EndTurn(false));
    EXPECT_FALSE(world.m_Client.IsEndTurnPending());

    world.m_Client.SetLocalPlayerId(0x10000F00u);
    world.m_Client.SetOrdersClosed(false);
    modeltest::LogCapture log;
    EXPECT_FALSE(world.m_Client.EndTurn(false));
    EXPECT_THAT(log.Err(), HasSubstr("OnCommand: Unable to end turn for player"));
    EXPECT_FALSE(world.m_Client.IsEndTurnPending());
    EXPECT_FALSE(world.m_Client.AreOrdersClosed());
}

// No limit between the new turn and the player's turn start; never negative.
TEST(StrategyClientTurnTest, TurnTimeLeftFollowsTheLimitAndTheStart)
{
    ClientWorld world(1, 1);
    StrategyClient& client = world.m_Client;
    EXPECT_EQ(client.GetTurnTimeLeft(), StrategyClient::kNoTimeLimit);
    client.SetTurnTimeLimit(30.0f);
    EXPECT_EQ(client.GetTurnTimeLeft(), StrategyClient::kNoTimeLimit);
    client.StartTurnTimer();
    EXPECT_LE(client.GetTurnTimeLeft(), 30.0f);
    EXPECT_GT(client.GetTurnTimeLeft(), 0.0f);
    client.SetTurnTimeLimit(0.0f);
    EXPECT_EQ(client.GetTurnTimeLeft(), 0.0f);
    client.SetTurnTimeLimit(30.0f);
    client.ResetTurnTimer();
    EXPECT_EQ(client.GetTurnTimeLeft(), StrategyClient::kNoTimeLimit);
}

// A loaded single-player game: the saved orders run on the view again and
// become the orders record.
TEST(StrategyClientTurnTest, ApplyTurnOrdersRestoresTheViewAndTheRecord)
{
    ClientWorld world(1, 1);
    PlayerOrders saved;
    saved.m_PlayerId = static_cast<int32_t>(PlayerId(0));
    PlayerNote note;
    note.m_SystemId = static_cast<int32_t>(world.System(0).GetID());
    note.m_Text = "restored";
    saved.SetNote(note);
    saved.SetResearchRate(0.4f);
    world.m_Client.ApplyTurnOrders(saved);
    EXPECT_FLOAT_EQ(world.Player(0).m_ResearchRate, 0.4f);
    EXPECT_THAT(NoteTexts(world.m_Client.GetOrders()), ElementsAre("restored"));
    PlayerOrders copy;
    EXPECT_TRUE(world.m_Client.CopyPendingOrders(copy));
    EXPECT_THAT(NoteTexts(copy), ElementsAre("restored"));
}

} // namespace
