/*
 * Checks the map from network ids to objects, and the weak references to such objects. An id packs
 * a per-node counter above the low four bits, which hold the node, so counter 2 on node 1 is 0x21.
 * Init must come first: it sets the number of nodes, the local node and the starting counter.
 * Insert stores the id in the object as well as in the map, and Remove and Clear take it out of
 * both, so the tests look at both sides.
 */
#include "engine/net/NetworkIDMap.h"

#include "NetTestSupport.h"

#include "engine/net/NetworkObject.h"
#include "engine/net/SyncLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using nettest::LogCapture;

namespace {

struct Thing : NetworkObject {};

} // namespace

TEST(NetworkIDMapTest, IdsCombineCounterAndNode)
{
    Thing a, b;
    NetworkIDMap map;
    // Three nodes, local node 1, counters starting at 0. The first local id is then (1 << 4) | 1 =
    // 17 and the second 33.
    ASSERT_TRUE(map.Init(3, 1, 0));
    EXPECT_EQ(map.NextLocalID(), 17u);
    EXPECT_EQ(map.NextLocalID(), 33u);
    // Every node counts for itself: node 2 starts at counter 1 although node 1 has already handed
    // out two ids.
    EXPECT_EQ(map.NextID(2), 0x12u);
    EXPECT_EQ(map.NextID(2), 0x22u);
    EXPECT_EQ(map.NextID(2), 0x32u);
    EXPECT_EQ(map.GetCounter(1), 2u);

    map.Insert(&a, 0x22);
    map.Insert(&b, 0x11);
    EXPECT_EQ(a.m_id, 0x22u);
    EXPECT_EQ(map.Find(0x22), &a);
    EXPECT_EQ(map.Lookup(0x11), &b);
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Find(0x25), nullptr) << "node 5 is beyond the table";
    // NextID gave this id out above, but nothing was inserted under it. Handing out an id doesn't
    // reserve an entry.
    EXPECT_EQ(map.Find(0x32), nullptr);
    map.Remove(&a);
    EXPECT_EQ(a.m_id, 0u);
    EXPECT_EQ(map.Find(0x22), nullptr);
}

TEST(NetworkIDMapTest, RefusalsLogAndChangeNothing)
{
    Thing unregistered;
    NetworkIDMap map;
    // The rows share one map and must run in this order: the first needs it uninitialised, the two
    // failed Init calls must leave it so, and the fourth row sets up the three nodes that the
    // later ones rely on.
    const struct {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {[&] { EXPECT_EQ(map.NextLocalID(), 0u); }, "IDMap: Map not initialized.  No local node specified."},
        {[&] { EXPECT_FALSE(map.Init(16, 0, 0)); }, "IDMap: Cannot support 16 nodes."},
        {[&] { EXPECT_FALSE(map.Init(3, 3, 0)); }, "does not exist"},
        {[&] {
             ASSERT_TRUE(map.Init(3, 0, 0));
             map.Insert(&unregistered, 0);
             EXPECT_EQ(unregistered.m_id, 0u);
         },
         "IDMap: Object with INVALID_NETWORK_ID not inserted."},
        {[&] { map.Remove(&unregistered); }, "IDMap: ID 0 not found."},
        {[&] { map.Remove(nullptr); }, "NetworkIDMap: Removing a NULL object."},
        {[&] { EXPECT_EQ(map.NextID(7), 0u); }, "IDMap: Node 7 does not exist, valid nodes are 0-2."},
        {[&] { map.Insert(&unregistered, 0x1F); }, "IDMap: Node 15 does not exist"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        c.action();
        EXPECT_NE(log.Text().find(c.message), std::string::npos) << c.message;
    }
}

TEST(NetworkIDMapTest, RaiseCountersAfterLoadingAndWrapping)
{
    Thing a, b;
    NetworkIDMap map;
    ASSERT_TRUE(map.Init(2, 0, 0));
    // Ids as they might come from a saved game, with counters 5 and 3 on node 1. RaiseCounters
    // takes the highest, not the last inserted, so the next id uses counter 6 and is 0x61.
    map.Insert(&a, 0x51);
    map.Insert(&b, 0x31);
    map.RaiseCounters();
    EXPECT_EQ(map.GetCounter(1), 5u);
    EXPECT_EQ(map.NextID(1), 0x61u);

    // Counters start where the caller says; at the end of 32 bits they wrap to 1.
    ASSERT_TRUE(map.Init(2, 0, 0xFFFFFFFFu));
    LogCapture quiet;
    // Adding 1 to 0xFFFFFFFF gives 0, which is skipped: counter 0 on node 0 would produce id 0,
    // the invalid one. Counter 1 gives 0x10.
    EXPECT_EQ(map.NextLocalID(), 0x10u);
    EXPECT_EQ(a.m_id, 0u) << "re-initialising unregisters the mapped objects";
}

TEST(NetworkIDMapTest, DuplicateInsertKeepsTheFirstObject)
{
    Thing first, second;
    NetworkIDMap map;
    ASSERT_TRUE(map.Init(2, 1, 0));
    map.Insert(&first, 0x11);
    LogCapture log;
    map.Insert(&second, 0x11);
    EXPECT_NE(log.Text().find("IDMap: Object already exists with id 17."), std::string::npos);
    EXPECT_EQ(map.Find(0x11), &first);
    // Remove has to check that the entry really belongs to this object; going by the id alone
    // would drop the first one.
    map.Remove(&second);
    EXPECT_EQ(map.Find(0x11), &first) << "removing the duplicate leaves the mapped object";
}

// Objects declared after their map are destroyed first: the map forgets them
// without touching them (under the sanitizers a write into one fails here).
// One that outlives its map keeps its id.
TEST(NetworkIDMapTest, ObjectsAndTheirMapGoInEitherOrder)
{
    Thing survivor;
    {
        NetworkIDMap gone;
        ASSERT_TRUE(gone.Init(1, 0, 0));
        gone.Insert(&survivor, 0x10);
    }
    EXPECT_EQ(survivor.m_id, 0x10u);

    NetworkIDMap map;
    ASSERT_TRUE(map.Init(2, 1, 0));
    auto early = std::make_unique<Thing>();
    map.Insert(early.get(), 0x11);
    // Destroys the object while it is still mapped, so the map must lose its entry before it is
    // destroyed itself.
    early.reset();
    Thing last;
    map.Insert(&last, 0x21);
}

// Lookups go through a flat table for the low counters and the ordered map
// above them: a long run of inserts and removals, low and high ids mixed,
// finds what a plain map of the same operations holds.
TEST(NetworkIDMapTest, FindAgreesWithAPlainMapAcrossInsertsAndRemovals)
{
    constexpr int32_t kNodes = 3;
    // Owns each object until the end, even after removal, so the pointers in both maps stay valid.
    // Declared before the map, it is also destroyed after it.
    std::vector<std::unique_ptr<Thing>> things;
    std::map<uint32_t, Thing*> expected;
    NetworkIDMap map;
    ASSERT_TRUE(map.Init(kNodes, 0, 0));
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so a failure repeats exactly. The lowest eight bits are
    // dropped because they have short cycles in this kind of generator, and the code below takes
    // small remainders.
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Values on both sides of 4096 and of 1 << 18, and 0x0FFFFFFF, the largest counter that
    // survives the shift by four in 32 bits.
    const uint32_t counters[] = {1, 2, 40, 1000, 4095, 4096, (1u << 18) - 1, 1u << 18, 0x0FFFFFFFu};
    for (int32_t step = 0; step < 4000; ++step) {
        const uint32_t counter =
            (next() % 4 == 0) ? counters[next() % std::size(counters)] : next() % 3000 + 1;
        const uint32_t id = (counter << 4) | (next() % kNodes);
        const auto found = expected.find(id);
        // An id already in use is removed about half the time and otherwise left alone; it is
        // never inserted twice, as that would only be refused.
        if (found != expected.end() && next() % 2 == 0) {
            map.Remove(found->second);
            expected.erase(found);
        } else if (found == expected.end()) {
            things.push_back(std::make_unique<Thing>());
            map.Insert(things.back().get(), id);
            expected.emplace(id, things.back().get());
        }
        // The range includes counter 0 and those from 3001 to 3099, which are never inserted, so
        // misses are tested as well as hits.
        const uint32_t probe = ((next() % 3100) << 4) | (next() % kNodes);
        const auto probed = expected.find(probe);
        ASSERT_EQ(map.Find(probe), probed == expected.end() ? nullptr : probed->second) << "id " << probe;
    }
    // The random probes stay below 3100, so the high counters are looked up here explicitly, on
    // every node.
    for (uint32_t counter : counters)
        for (uint32_t node = 0; node < kNodes; ++node) {
            const uint32_t id = (counter << 4) | node;
            const auto found = expected.find(id);
            EXPECT_EQ(map.Find(id), found == expected.end() ? nullptr : found->second) << "id " << id;
        }
    for (const auto& [id, thing] : expected)
        EXPECT_EQ(map.Find(id), thing);
    // The state sum and the clearing see the flat table's ids and the map's alike.
    uint32_t sum = kNodes + static_cast<uint32_t>(expected.size());
    for (const auto& [id, thing] : expected)
        sum += id;
    // The sum is the number of nodes, plus the ids held per node, plus the ids themselves. Both
    // sides wrap at 32 bits in the same way.
    EXPECT_EQ(map.SyncLogState(), sum);
    map.Clear();
    for (const auto& [id, thing] : expected)
        EXPECT_EQ(thing->m_id, INVALID_NETWORK_ID) << "id " << id;
}

TEST(NetworkIDMapTest, SyncLogStateSumsNodesSizesAndIds)
{
    Thing a, b;
    NetworkIDMap map;
    ASSERT_TRUE(map.Init(2, 1, 0));
    map.Insert(&a, 0x21);
    map.Insert(&b, 0x11);
    // 2 nodes; node 0 holds 0 ids; node 1 holds 2 ids.
    EXPECT_EQ(map.SyncLogState(), 2u + 0u + 2u + 0x11u + 0x21u);
    EXPECT_EQ(a.SyncLogId(), 0x21u);
}

TEST(NetworkObjectRefTest, WeakReferenceSeesObjectDisappear)
{
    auto object = std::make_unique<Thing>();
    NetworkObjectRef ref;
    EXPECT_TRUE(ref.IsNull());
    ref.Assign(object.get());
    NetworkObjectRef copy(ref);
    // Self-assignment must not release the shared block before taking it again.
    copy = copy;
    EXPECT_EQ(ref.Get(), object.get());
    EXPECT_EQ(copy.GetAs<Thing>(), object.get());

    object.reset();
    // A reference whose object has gone is not null: IsNull tells whether it was ever assigned,
    // and Get whether the object is still there.
    EXPECT_FALSE(ref.IsNull());
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    ref.Reset();
    EXPECT_TRUE(ref.IsNull());
    copy.Reset(); // frees the block: a leak or double free shows under the sanitizers
    EXPECT_TRUE(copy.IsNull());

    // A reference may outlive nothing: the object goes after its references.
    auto later = std::make_unique<Thing>();
    {
        // The reverse order: the reference goes while the object lives, and destroying the object
        // afterwards must not free the block a second time.
        NetworkObjectRef shortLived(later.get());
    }
    later.reset();
}
