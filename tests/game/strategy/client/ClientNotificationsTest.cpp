/*
 * Checks the per-player queues of notification numbers, which are filled through the
 * IClientNotifications interface and read back through the concrete class. Numbers leave a queue
 * in the order they were posted, repeats included, and one player's queue is unaffected by
 * another's. Reading only looks at the front number, while popping removes it, so the tests drain
 * a queue by popping until it reports empty.
 */
#include "game/strategy/client/ClientNotifications.h"

#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using modeltest::LogCapture;

// Empties the player's queue as it reads, so a count taken afterwards is 0.
std::vector<int32_t> Drain(ClientNotifications& notifications, int32_t playerIndex)
{
    std::vector<int32_t> numbers;
    int32_t number = 0;
    while (notifications.PopNotification(playerIndex, number))
        numbers.push_back(number);
    return numbers;
}

// Each player reads its own numbers, oldest first; reading leaves the number
// in place, popping takes it.
TEST(ClientNotifications, EachPlayerReadsItsOwnQueueInPostOrder)
{
    ClientNotifications notifications;
    // Posting goes through the interface, which is how a caller that knows nothing of the reading
    // side would use it.
    IClientNotifications& rules = notifications;
    EXPECT_TRUE(rules.PostNotification(0, CLIENT_NOTIFY_RESEARCH_UNDERBUDGET));
    EXPECT_TRUE(rules.PostNotification(13, CLIENT_NOTIFY_ORE_DROPPED));
    EXPECT_TRUE(rules.PostNotification(0, CLIENT_NOTIFY_NO_RESOURCES));
    EXPECT_TRUE(rules.PostNotification(0, CLIENT_NOTIFY_RESEARCH_UNDERBUDGET));

    int32_t number = -1;
    // A failed read leaves the caller's variable as it was, here -1.
    EXPECT_FALSE(notifications.ReadNotification(5, number));
    EXPECT_EQ(number, -1);
    EXPECT_TRUE(notifications.ReadNotification(0, number));
    EXPECT_EQ(number, 40);
    EXPECT_EQ(notifications.GetNotificationCount(0), 3);
    // The earlier read removed nothing, so all three numbers are still there, and the repeated 40
    // is not merged with the first.
    EXPECT_EQ(Drain(notifications, 0), (std::vector<int32_t>{40, 21, 40}));
    EXPECT_EQ(notifications.GetNotificationCount(0), 0);
    EXPECT_EQ(Drain(notifications, 13), (std::vector<int32_t>{36}));
}

TEST(ClientNotifications, ClearEmptiesOneQueueOrAll)
{
    ClientNotifications notifications;
    for (int32_t player : {1, 2, 3})
        notifications.PostNotification(player, CLIENT_NOTIFY_OVERHARVEST);
    notifications.PostNotification(2, CLIENT_NOTIFY_NODE_DECAY_FLEET_LOSS);
    notifications.Clear(2);
    // Clearing an index nobody posted to must leave the other queues alone.
    notifications.Clear(99);
    EXPECT_EQ(notifications.GetNotificationCount(2), 0);
    EXPECT_EQ(notifications.GetNotificationCount(1), 1);
    notifications.ClearAll();
    for (int32_t player : {1, 3})
        EXPECT_EQ(notifications.GetNotificationCount(player), 0);
    notifications.PostNotification(3, CLIENT_NOTIFY_MINING_SHIP_FULL);
    EXPECT_EQ(Drain(notifications, 3), (std::vector<int32_t>{32}));
}

// An index that names no player is refused with a log line and never touches
// a queue.
TEST(ClientNotifications, RefusesIndexesOutsideThePlayers)
{
    ClientNotifications notifications;
    // kMaxPlayers is the first index past the end, so valid indexes run from 0 to one less.
    for (int32_t player : {-1, ClientNotifications::kMaxPlayers, 1000}) {
        // A fresh capture for each index makes every refusal show its own log line.
        LogCapture log;
        EXPECT_FALSE(notifications.PostNotification(player, CLIENT_NOTIFY_OVERHARVEST)) << player;
        EXPECT_NE(log.Err().find("ClientNotifications::PostNotification: no player"), std::string::npos);
        int32_t number = 0;
        EXPECT_FALSE(notifications.ReadNotification(player, number));
        EXPECT_FALSE(notifications.PopNotification(player, number));
        EXPECT_EQ(notifications.GetNotificationCount(player), 0);
    }
}

} // namespace
