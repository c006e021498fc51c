/*
 * Checks how a split tree files scene objects, and how the visible set and the draw queue are
 * built from it. Most tests build a tree over a field, place box models through PlacedObject,
 * insert them, and then read the node an object reports, or call Draw and read the visible list.
 * The queue test skips the tree: it adds objects by hand, runs Prepare before Draw, and compares
 * the calls that effects and models write to one shared log. An object that moves has to be
 * inserted again, because the tree files it by the bounds it has at that moment.
 */
#include "engine/core/sim/ScenePartition.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/core/sim/Entity.h"

#include "SceneTestModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qvtest::BoxModel;
using qvtest::PlacedObject;

// A frustum whose planes never cull and whose corners straddle every split.
Frustum OpenFrustum()
{
    // With d at -1e9 the test objects lie far on the kept side of the planes; the distance test
    // raises one d to 1e9 to get the opposite.
    Frustum f;
    for (Plane& p : f.planes) {
        p.normal = Vec3(1, 0, 0);
        p.d = -1e9f;
    }
    // Bit 0 of i picks the sign of x and bit 1 that of y, so i = 1 gives (1e6, -1e6, 0). Bit 2 is
    // not used: corners 4 to 7 repeat 0 to 3.
    for (int i = 0; i < 8; ++i)
        f.corners[i] = Vec3((i & 1) ? 1e6f : -1e6f, (i & 2) ? 1e6f : -1e6f, 0);
    return f;
}

TEST(ScenePartitionTest, SquareFieldSplitsOnYThenX)
{
    ScenePartition partition;
    partition.Build({0, 0}, {1024, 1024});
    // Going from 1024 to 128 takes three halvings on each axis, six levels of splits in all, so
    // the full tree has 1 + 2 + ... + 64 = 127 nodes.
    EXPECT_EQ(partition.GetNodeCount(), 127u);
    const TreeNode* root = partition.GetRoot();
    EXPECT_EQ(root->axis, 1);
    EXPECT_FLOAT_EQ(root->split, 512);
    EXPECT_EQ(root->above->axis, 0);
    EXPECT_FLOAT_EQ(root->above->split, 512);
    EXPECT_FLOAT_EQ(root->below->split, 512);

    // Down the above side: splits at 768 (y), 768 (x), ... until a 128 by 128 leaf.
    const TreeNode* node = root;
    // Depth counts nodes and starts with the root. The path splits at y 512, x 512, y 768, x 768,
    // y 896 and x 896, so the leaf is node 7 and the last split on both axes is 1024 - 128 = 896.
    int depth = 1;
    float lastSplit[2] = {0, 0};
    while (!node->IsLeaf()) {
        lastSplit[node->axis] = node->split;
        node = node->above;
        ++depth;
    }
    EXPECT_EQ(depth, 7);
    EXPECT_FLOAT_EQ(lastSplit[0], 896);
    EXPECT_FLOAT_EQ(lastSplit[1], 896);
}

TEST(ScenePartitionTest, ObjectsSettleInTheDeepestNodeTheyDoNotStraddle)
{
    ScenePartition partition;
    partition.Build({0, 0}, {1024, 1024});
    BoxModel model(1.0f);
    // With a half size of 1 this box covers y from 511 to 513, across the root's split at 512, so
    // neither child can hold it whole.
    PlacedObject crossing(&model, Vec3(100, 512, 0));
    PlacedObject corner(&model, Vec3(10, 10, 0));
    // Past the field's edge, but on the above side of every split, so it still reaches a leaf
    // instead of being refused.
    PlacedObject outside(&model, Vec3(5000, 5000, 0));
    partition.Insert(&crossing.object);
    partition.Insert(&corner.object);
    partition.Insert(&outside.object);
    EXPECT_EQ(crossing.object.m_pTreeNode, partition.GetRoot());
    ASSERT_NE(corner.object.m_pTreeNode, nullptr);
    EXPECT_TRUE(corner.object.m_pTreeNode->IsLeaf());
    EXPECT_TRUE(outside.object.m_pTreeNode->IsLeaf());

    // Moving and re-inserting refiles it; removing twice is harmless.
    crossing.MoveTo(Vec3(100, 100, 0));
    partition.Insert(&crossing.object);
    // Both objects now lie inside the leaf that runs from 0 to 128 on each axis, and the one
    // inserted last is its LastObject until it is removed.
    EXPECT_EQ(crossing.object.m_pTreeNode, corner.object.m_pTreeNode);
    EXPECT_EQ(corner.object.m_pTreeNode->LastObject(), &crossing.object);
    partition.Remove(&crossing.object);
    partition.Remove(&crossing.object);
    EXPECT_EQ(corner.object.m_pTreeNode->LastObject(), &corner.object);
}

// The queries walk a node's array, kept in step with every filing, refiling,
// removal and destruction: it must never miss a change.
TEST(ScenePartitionTest, NodeArrayFollowsEveryChange)
{
    ScenePartition partition;
    partition.Build({0, 0}, {1024, 1024});
    BoxModel model(1.0f);
    PlacedObject a(&model, Vec3(10, 10, 0));
    PlacedObject b(&model, Vec3(12, 12, 0));
    partition.Insert(&a.object);
    partition.Insert(&b.object);
    // The leaf pointer stays good while objects come and go: filing changes a node's array, not
    // the tree.
    const TreeNode* leaf = a.object.m_pTreeNode;
    ASSERT_NE(leaf, nullptr);
    using List = std::vector<SceneObject*>;
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(leaf->NewestFirst(), (List{&b.object, &a.object}));

    partition.Insert(&a.object); // refiled in place: now the newest
    EXPECT_EQ(leaf->NewestFirst(), (List{&a.object, &b.object}));
    a.MoveTo(Vec3(1000, 1000, 0));
    partition.Insert(&a.object);
    EXPECT_EQ(leaf->NewestFirst(), (List{&b.object}));
    EXPECT_EQ(a.object.m_pTreeNode->NewestFirst(), (List{&a.object}));
    partition.Remove(&b.object);
    EXPECT_TRUE(leaf->NewestFirst().empty());
    {
        // There is no Remove here: c going out of scope must take its object out of the leaf, or
        // the array would keep a dangling pointer.
        PlacedObject c(&model, Vec3(11, 11, 0));
        partition.Insert(&c.object);
        EXPECT_EQ(leaf->NewestFirst(), (List{&c.object}));
    }
    EXPECT_TRUE(leaf->NewestFirst().empty());
}

TEST(ScenePartitionTest, ClassifyPoints)
{
    // The result is a mask: 1 for points above the split, 2 for points below, 3 for both. A point
    // exactly on the split counts as both.
    TreeNode node;
    node.axis = 0;
    node.split = 5;
    const Vec3 left[] = {Vec3(1, 0, 0), Vec3(2, 0, 0)};
    const Vec3 right[] = {Vec3(6, 0, 0)};
    const Vec3 on[] = {Vec3(5, 0, 0)};
    const Vec3 both[] = {Vec3(1, 0, 0), Vec3(9, 0, 0)};
    EXPECT_EQ(ScenePartition::ClassifyPoints(left, 2, node), 2);
    EXPECT_EQ(ScenePartition::ClassifyPoints(right, 1, node), 1);
    EXPECT_EQ(ScenePartition::ClassifyPoints(on, 1, node), 3);
    EXPECT_EQ(ScenePartition::ClassifyPoints(both, 2, node), 3);
}

TEST(ScenePartitionTest, FadeFollowsTheDrawDistance)
{
    struct Case {
        float distance, fade;
    };
    // Full strength holds up to 80 of the draw distance of 100 and is gone at 100; 90 is halfway
    // between, hence 0.5. Beyond the draw distance the fade stays at 0 and does not go negative.
    const Case cases[] = {{90, 0.5f}, {80, 1}, {10, 1}, {100, 0}, {150, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(DrawQueue::ComputeFade(c.distance, 100), c.fade, 1e-6f) << c.distance;
}

TEST(ScenePartitionTest, CollectsByDistanceAndEntityFlags)
{
    ScenePartition partition;
    partition.Build({-512, -512}, {512, 512});
    BoxModel model(1.0f); // sphere radius ~1.73
    PhysicalEntity entity;
    // The limit is 100 + 1.73 = 101.73 from the origin: 90 and 101 fall inside it, 102 just
    // outside.
    PlacedObject near(&model, Vec3(90, 0, 0));
    PlacedObject edge(&model, Vec3(101, 0, 0));
    PlacedObject far(&model, Vec3(102, 0, 0));
    for (PlacedObject* p : {&near, &edge, &far}) {
        p->object.m_DrawDistance = 100;
        PhysicalEntity::AttachObject(&entity, &p->object);
        partition.Insert(&p->object);
    }
    SceneRenderContext context;
    context.m_Frustum = OpenFrustum();
    partition.Draw(context, nullptr);
    // Within draw distance plus radius: the first two.
    ASSERT_EQ(partition.GetVisible().size(), 2u);
    ASSERT_EQ(partition.GetDrawQueue().GetObjects().size(), 2u);
    EXPECT_NEAR(near.object.m_Fade, 0.5f, 1e-5f);

    entity.SetEnabled(false);
    // Draw rebuilds the visible list, so nothing is left over from the call before.
    partition.Draw(context, nullptr);
    EXPECT_TRUE(partition.GetVisible().empty());

    // Either flag alone keeps it drawn.
    entity.SetEnabled(true);
    PhysicalEntity::AttachObject(nullptr, &far.object);
    partition.Draw(context, nullptr);
    EXPECT_EQ(partition.GetVisible().size(), 2u);

    // A plane with everything behind it culls all.
    context.m_Frustum.planes[3].d = 1e9f;
    partition.Draw(context, nullptr);
    EXPECT_TRUE(partition.GetVisible().empty());
}

TEST(ScenePartitionTest, DrawQueueBatchesOpaqueAndSortsTransparent)
{
    std::vector<std::string> log;
    // Solid has two passes, so the log shows that the objects are drawn again in the second one.
    qvtest::RecordingEffect solid(&log, "solid", 2), glass(&log, "glass");
    BoxModel a, b, c;
    a.m_Name = "a";
    b.m_Name = "b";
    c.m_Name = "c";
    for (BoxModel* m : {&a, &b, &c}) {
        m->m_pLog = &log;
        // Part 0 is opaque and part 1 blended, so each object feeds both sides of the queue.
        m->m_Parts = {{false, &solid}, {true, &glass}};
    }
    PhysicalEntity entity;
    PlacedObject pa(&a, Vec3(0, 10, 0)), pb(&b, Vec3(10, 0, 0)), pc(&c, Vec3(0, 20, 0));
    DrawQueue queue;
    for (PlacedObject* p : {&pa, &pb, &pc}) {
        PhysicalEntity::AttachObject(&entity, &p->object);
        queue.Add(&p->object);
    }
    SceneRenderContext context;
    int device = 0;
    // The queue only needs a pointer that is not null: the recording model and effects do not use
    // the device, and nothing may read through this address.
    context.m_pDevice = reinterpret_cast<DrawDevice*>(&device);
    queue.Prepare(context);
    // The three opaque parts share one effect and therefore one list.
    EXPECT_EQ(queue.GetOpaqueListCount(), 1u);
    ASSERT_EQ(queue.GetTransparent().size(), 3u);
    // c is farthest; a and b tie at 10 and keep their queue order.
    EXPECT_EQ(queue.GetTransparent()[0].object, &pc.object);
    EXPECT_EQ(queue.GetTransparent()[1].object, &pa.object);
    EXPECT_EQ(queue.GetTransparent()[2].object, &pb.object);

    queue.Draw(context, nullptr);
    // The opaque list opens solid once and draws a, b and c in both passes: 1 + 2 * 4 + 1 = 10
    // entries. A transparent part opens and closes glass for itself, because the order from far to
    // near comes before batching: 3 * 4 = 12 entries.
    const std::vector<std::string> expected = {
        "solid.Begin", "solid.Pass0", "a.Draw0",     "b.Draw0",     "c.Draw0",     "solid.Pass1",
        "a.Draw0",     "b.Draw0",     "c.Draw0",     "solid.End",   "glass.Begin", "glass.Pass0",
        "c.Draw1",     "glass.End",   "glass.Begin", "glass.Pass0", "a.Draw1",     "glass.End",
        "glass.Begin", "glass.Pass0", "b.Draw1",     "glass.End"};
    EXPECT_EQ(log, expected);

    // Headless: nothing drawn.
    log.clear();
    // The queue is still prepared from before, so the empty log comes from the null device alone.
    context.m_pDevice = nullptr;
    queue.Draw(context, nullptr);
    EXPECT_TRUE(log.empty());
}

} // namespace
