#include "engine/net/NetworkCast.h"

#include "engine/net/NetworkObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Classes shaped like the game's: the network base first or behind another
// base, so the target sits at an offset, and siblings the cast must refuse.
struct Extra {
    virtual ~Extra() = default;
    int m_Padding[5] = {};
};
struct Node : NetworkObject {};
struct Leaf : Node {};
struct OtherLeaf : Node {};
struct Mixed : Extra, Node {};
struct MixedLeaf : Mixed {};
struct Loose : NetworkObject {};
struct Shifted : Extra, Loose {};

} // namespace

// The remembered answers give what dynamic_cast gives, for more classes than
// the cache holds and in changing order, so entries are replaced and found
// again.
TEST(NetworkCastTest, AgreesWithDynamicCastAcrossClassesAndOffsets)
{
    std::vector<std::unique_ptr<NetworkObject>> objects;
    objects.push_back(std::make_unique<Node>());
    objects.push_back(std::make_unique<Leaf>());
    objects.push_back(std::make_unique<OtherLeaf>());
    objects.push_back(std::make_unique<Mixed>());
    objects.push_back(std::make_unique<MixedLeaf>());
    objects.push_back(std::make_unique<Loose>());
    objects.push_back(std::make_unique<Shifted>());
    for (int32_t round = 0; round < 3; ++round) {
        for (size_t step = 0; step < objects.size() * 3; ++step) {
            NetworkObject* object = objects[(step * (round + 2)) % objects.size()].get();
            EXPECT_EQ(NetworkCast<Node>(object), dynamic_cast<Node*>(object));
            EXPECT_EQ(NetworkCast<Leaf>(object), dynamic_cast<Leaf*>(object));
            EXPECT_EQ(NetworkCast<Mixed>(object), dynamic_cast<Mixed*>(object));
            EXPECT_EQ(NetworkCast<Extra>(object), dynamic_cast<Extra*>(object));
            EXPECT_EQ(NetworkCast<Loose>(object), dynamic_cast<Loose*>(object));
            const NetworkObject* constant = object;
            EXPECT_EQ(NetworkCast<MixedLeaf>(constant), dynamic_cast<const MixedLeaf*>(constant));
        }
    }
    Mixed mixed;
    EXPECT_NE(static_cast<void*>(NetworkCast<Extra>(static_cast<NetworkObject*>(&mixed))),
              static_cast<void*>(static_cast<NetworkObject*>(&mixed)))
        << "the case with an offset is covered";
    EXPECT_EQ(NetworkCast<Node>(static_cast<NetworkObject*>(nullptr)), nullptr);
}
