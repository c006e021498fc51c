/*
 * Checks how a player's event log files, prunes and loads events, how server and client players
 * differ behind the shared StrategyPlayer interface, and how statistics are kept per turn.
 * Descriptions go through PostPlayerEvent, which turns each into a stored event inside the bucket
 * of its turn. The loading tests feed hand-written text records to the log and watch the captured
 * error output. The player tests call through a base reference, so the override of the concrete
 * class is the one that answers.
 */
#include "game/strategy/model/PlayerEvents.h"
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "RecordTestSupport.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/ServerPlayer.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using modeltest::FakeSystem;

// Summary, turn and action are the only inputs, and the message and label are fixed. Two
// descriptions built from the same three values therefore give equal events, which the duplicate
// test depends on. The location and position source are left as the description's constructor set
// them.
PlayerEventDescription Describe(const char* summary, int32_t turn, int32_t action = 0)
{
    PlayerEventDescription description;
    description.m_Summary = summary;
    description.m_Message = "A longer message";
    description.m_Turn = turn;
    description.m_pLabel = "EVENT_TEST";
    description.m_Action = action;
    return description;
}

// Gives the bucket turns in stored order, so one comparison checks which buckets exist and how
// they are sorted.
std::vector<int32_t> TurnsOf(const PlayerEvents& log)
{
    std::vector<int32_t> turns;
    for (const PlayerEventTurn& bucket : log.m_Turns)
        turns.push_back(bucket.m_Turn);
    return turns;
}

TEST(PlayerEventPosting, AnEqualEventIsFiledOnce)
{
    PlayerEvents log;
    PostPlayerEvent(log, Describe("Colony founded", 5));
    PostPlayerEvent(log, Describe("Colony founded", 5));
    ASSERT_EQ(log.m_Turns.size(), 1u);
    EXPECT_EQ(log.m_Turns[0].m_Events.size(), 1u);
    // Another action value, or another turn, is another event.
    PostPlayerEvent(log, Describe("Colony founded", 5, 1));
    PostPlayerEvent(log, Describe("Colony founded", 6));
    // Turn 5 now holds two events, the ones with action 0 and action 1, while the repeated post of
    // action 0 left no trace.
    EXPECT_EQ(log.m_Turns[0].m_Events.size(), 2u);
    EXPECT_EQ(TurnsOf(log), (std::vector<int32_t>{5, 6}));
    // The combat id is not compared.
    PlayerEvent twin = log.m_Turns[0].m_Events[0];
    // The twin is a copy, so this leaves the stored event unchanged. The address comparison below
    // then proves that the lookup returns the stored event and not the one passed in. A null
    // bucket, meaning a turn without events, finds nothing.
    twin.m_CombatId = 12;
    EXPECT_EQ(PlayerEvents::IsDuplicate(&log.m_Turns[0], twin), &log.m_Turns[0].m_Events[0]);
    EXPECT_EQ(PlayerEvents::IsDuplicate(nullptr, twin), nullptr);
}

TEST(PlayerEventPosting, LocationComesFromTheNodeOrTheSecondObject)
{
    FakeSystem system;
    system.m_id = 0x35;
    system.m_Position = Vec3(1, 2, 3);
    FakeSystem other;
    other.m_id = 0x45;
    other.m_Position = Vec3(4, 5, 6);

    PlayerEvents log;
    PlayerEventDescription located = Describe("At the node", 2);
    located.m_pLocation = &system;
    // With both sources set the location wins for the id and for the position: z comes out as 3
    // from the first system, not 6 from the other.
    located.m_pPositionSource = &other;
    PostPlayerEvent(log, located);
    PlayerEventDescription placed = Describe("At the object", 2);
    // A position source alone supplies coordinates but no id, so the location stays 0 although the
    // object itself has id 0x45.
    placed.m_pPositionSource = &other;
    PostPlayerEvent(log, placed);
    PlayerEventDescription nowhere = Describe("Nowhere", 2);
    nowhere.m_pLabel = nullptr;
    PostPlayerEvent(log, nowhere);

    // The three posts share turn 2 and so land in one bucket, in posting order.
    const std::vector<PlayerEvent>& events = log.m_Turns.at(0).m_Events;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].m_Location, 0x35);
    EXPECT_EQ(events[0].m_Position.z, 3.0f);
    EXPECT_EQ(events[0].m_Image, "EVENT_TEST");
    EXPECT_EQ(events[1].m_Location, 0);
    EXPECT_EQ(events[1].m_Position.x, 4.0f);
    EXPECT_EQ(events[2].m_Location, 0);
    // FLT_MAX in each coordinate marks an event without a place. Zero would not do, since it is an
    // ordinary coordinate. A null label likewise becomes an empty image name.
    EXPECT_EQ(events[2].m_Position.x, FLT_MAX);
    EXPECT_EQ(events[2].m_Position.y, FLT_MAX);
    EXPECT_EQ(events[2].m_Position.z, FLT_MAX);
    EXPECT_EQ(events[2].m_Image, "");
    EXPECT_EQ(events[2].m_CombatId, 0);
}

TEST(PlayerEventPosting, OldBucketsArePrunedButOneStays)
{
    PlayerEvents log;
    for (int32_t turn = 1; turn <= 100; ++turn)
        log.m_Turns.push_back({turn, {}});
    // Posting triggers the pruning. Of turns 1 to 100, the buckets 1 to 48 go and 49 to 100 stay,
    // which makes 52. Turn 49 is the one older bucket left in front of the fifty most recent
    // turns.
    PostPlayerEvent(log, Describe("Late news", 100));
    ASSERT_EQ(log.m_Turns.size(), 52u);
    EXPECT_EQ(log.m_Turns.front().m_Turn, 49);
    EXPECT_EQ(log.m_Turns.back().m_Turn, 100);
    EXPECT_EQ(log.m_Turns.back().m_Events.size(), 1u);

    // With a single bucket below the limit nothing goes.
    PlayerEvents single;
    single.m_Turns.push_back({3, {}});
    single.m_Turns.push_back({60, {}});
    // Turn 3 is far older than turn 60, yet it is the only old bucket and is kept.
    PostPlayerEvent(single, Describe("News", 60));
    EXPECT_EQ(TurnsOf(single), (std::vector<int32_t>{3, 60}));

    // Setting a bucket prunes too; a new turn's bucket is appended.
    PlayerEvents set;
    set.m_Turns = {{1, {}}, {2, {}}, {3, {}}};
    // Turns 1, 2 and 3 are all too old next to 60, so the newest of them, 3, is the one that
    // stays.
    set.SetBucket(60, std::vector<PlayerEvent>(2));
    EXPECT_EQ(TurnsOf(set), (std::vector<int32_t>{3, 60}));
    EXPECT_EQ(set.FindTurn(60)->m_Events.size(), 2u);
}

TEST(PlayerEventsRecord, OlderEventsWithoutActionAndCombatIdLoadQuietly)
{
    // The first event stops after its position, so the next field the loader meets is the
    // description of the second event. It has to treat the action and combat id as optional, leave
    // them at 0 and not consume the field that follows. The second event has both.
    const std::string text =
        "TXT\nNumTurns 1\nEvTurn 4\nNumEvs 2\n"
        "EvDsc \"First\"\nEvMsg \"\"\nEvImg \"EVENT_A\"\nEvLoc 33\nEvPos\nBEGIN\n\t1\n\t2\n\t3\nEND\n"
        "EvDsc \"Second\"\nEvMsg \"\"\nEvImg \"EVENT_B\"\nEvLoc 0\nEvPos\nBEGIN\n\t0\n\t0\n\t0\nEND\n"
        "EvAct 1\nEvCID 7\n";
    PlayerEvents log;
    // A bucket from before the load, which must be gone afterwards: loading replaces the log and
    // does not add to it.
    log.m_Turns.push_back({99, {}});
    modeltest::LogCapture capture(2);
    modeltest::LoadText(log, text);
    EXPECT_EQ(capture.Err(), "");
    EXPECT_EQ(TurnsOf(log), (std::vector<int32_t>{4}));
    const std::vector<PlayerEvent>& events = log.m_Turns[0].m_Events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].m_Action, 0);
    EXPECT_EQ(events[0].m_CombatId, 0);
    EXPECT_EQ(events[0].m_Location, 33);
    EXPECT_EQ(events[1].m_Description, "Second");
    EXPECT_EQ(events[1].m_Action, 1);
    EXPECT_EQ(events[1].m_CombatId, 7);
}

TEST(PlayerEventsRecord, AMissingFieldFailsTheLog)
{
    // The count promises 100000 events, but the first already lacks its message. The load stops
    // there, marks the stream as failed and names the missing field. The bucket for turn 4
    // remains, without the half-read event.
    const std::string text = "TXT\nNumTurns 1\nEvTurn 4\nNumEvs 100000\nEvDsc \"First\"\nEvLoc 3\n";
    PlayerEvents log;
    modeltest::LogCapture capture(2);
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    log.Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_NE(capture.Err().find("PlayerEvents::Load: \"EvMsg\" is missing"), std::string::npos);
    ASSERT_EQ(log.m_Turns.size(), 1u);
    EXPECT_TRUE(log.m_Turns[0].m_Events.empty());
}

TEST(PlayerClasses, VirtualSlotsOfServerAndClientPlayers)
{
    ServerPlayer server;
    StrategyPlayer& base = server;
    base.SetResearchErrorRoll();
    EXPECT_TRUE(server.m_bResearchErrorRoll);
    base.ClearResearchErrorRoll();
    EXPECT_FALSE(server.m_bResearchErrorRoll);
    // The project entry is given a pointer to its player, while the list in the player owns the
    // entry.
    server.m_SpecialProjects.push_back(std::make_unique<ProjectOdds>(&server));
    server.m_SpecialProjects[0]->m_Info.m_ID = 8;
    EXPECT_EQ(base.GetSpecialProjectCount(), 1);
    EXPECT_EQ(base.GetSpecialProjectAt(0)->m_ID, 8);
    // An index outside the list gives null on either side, so callers can probe without checking
    // the count first.
    EXPECT_EQ(base.GetSpecialProjectAt(1), nullptr);
    EXPECT_EQ(base.GetSpecialProjectAt(-1), nullptr);

    // The tech tree's events land in the server player's log.
    server.PostEvent("EVENT_RESEARCH_OVERBUDGET", "Over budget", "Research ran over", 12);
    // Asserted first because the next lines dereference the result.
    ASSERT_NE(server.m_Events.GetEvent(12, 0), nullptr);
    EXPECT_EQ(server.m_Events.GetEvent(12, 0)->m_Image, "EVENT_RESEARCH_OVERBUDGET");
    EXPECT_EQ(server.m_Events.GetEvent(12, 0)->m_Action, 1);

    ClientPlayer client;
    StrategyPlayer& view = client;
    view.SetResearchErrorRoll();
    // The client's override leaves the flag alone, although the same call set it on the server
    // player.
    EXPECT_FALSE(client.m_bResearchErrorRoll);
    client.m_ProjectViews.push_back(std::make_unique<SpecialProjectInfo>());
    client.m_ProjectViews[0]->m_ID = 4;
    EXPECT_EQ(view.GetSpecialProjectCount(), 1);
    // The lookup goes by project id, not by index, and returns the object the client owns.
    EXPECT_EQ(view.FindProject(4), client.m_ProjectViews[0].get());
    EXPECT_EQ(view.GetSpecialProjectAt(1), nullptr);
    EXPECT_EQ(client.m_ClientTeam.m_AllianceId, -1);
    client.PostEvent("EVENT_RESEARCH_OVERBUDGET", "Over budget", "", 12);
    // The client accepts the call but files nothing in its own log.
    EXPECT_TRUE(client.m_Events.m_Turns.empty());
}

TEST(PlayerClasses, StatisticsByTurn)
{
    ServerPlayer player;
    player.m_Statistics.m_Income = 40;
    PlayerStatsMap map;
    // Asking for an unknown turn creates its entry, already stamped with that turn and otherwise
    // zero.
    PlayerStats& snapshot = map.GetTurn(7);
    EXPECT_EQ(snapshot.m_Income, 0);
    EXPECT_EQ(snapshot.m_Turn, 7);
    snapshot = player.m_Statistics;
    // The assignment copied the whole struct, including the turn of the running statistics, so the
    // turn has to be written again.
    snapshot.m_Turn = 7;
    // A second request returns the same entry, so the reference taken earlier still points into
    // the map.
    EXPECT_EQ(&map.GetTurn(7), &snapshot);
    EXPECT_EQ(map.m_Turns.size(), 1u);
    const PlayerStatsMap copy = map;
    EXPECT_EQ(copy.m_Turns.at(7).m_Income, 40);
}

} // namespace
