#include "engine/core/Frame.h"
#include "engine/core/MathOps.h"
#include "engine/core/MatrixStack.h"
#include "engine/core/RefCounted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Records every parent change as (frame, previous parent).
struct Notice {
    const void* frame;
    const void* previous;
    bool operator==(const Notice&) const = default;
};

class TestFrame : public Frame {
public:
    explicit TestFrame(std::vector<Notice>* log = nullptr) : m_pLog(log) {}
    void OnParentChanged(Frame* previousParent) override
    {
        if (m_pLog)
            m_pLog->push_back({this, previousParent});
    }

private:
    std::vector<Notice>* m_pLog;
};

std::vector<Frame*> Children(const Frame& f)
{
    std::vector<Frame*> out;
    for (Frame* c = f.GetFirstChild(); c; c = c->GetNextSibling())
        out.push_back(c);
    return out;
}

void Translate(Frame& f, float x, float y, float z)
{
    Mat4& m = f.GetToParentMatrix();
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
}

Vec3 WorldPosition(const Frame& f)
{
    const Mat4& m = f.GetToRootMatrix();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

class Tracked : public RefCounted {
public:
    explicit Tracked(bool* deleted) : m_pDeleted(deleted) {}
    ~Tracked() override { *m_pDeleted = true; }

private:
    bool* m_pDeleted;
};

} // namespace

TEST(RefCountedTest, CountStartsAtOneAndTheLastReleaseDeletes)
{
    bool deleted = false;
    Tracked* t = new Tracked(&deleted);
    EXPECT_EQ(t->GetRefCount(), 1);
    EXPECT_EQ(t->AddRef(), 2);
    EXPECT_EQ(t->Release(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(t->Release(), 0);
    EXPECT_TRUE(deleted);

    deleted = false;
    RefCounted* p = new Tracked(&deleted);
    SafeRelease(p); // deletes through the base pointer
    EXPECT_TRUE(deleted);
    EXPECT_EQ(p, nullptr);
    SafeRelease(p); // a null pointer is left alone
}

TEST(FrameTest, SetParentAppendsAndAlwaysNotifies)
{
    std::vector<Notice> log;
    TestFrame root(&log), a(&log), b(&log), c(&log);
    a.SetParent(&root);
    b.SetParent(&root);
    c.SetParent(&root);
    EXPECT_EQ(Children(root), (std::vector<Frame*>{&a, &b, &c}));

    // Re-parenting to the same parent moves the frame to the end.
    log.clear();
    a.SetParent(&root);
    EXPECT_EQ(Children(root), (std::vector<Frame*>{&b, &c, &a}));
    EXPECT_EQ(log, (std::vector<Notice>{{&a, &root}}));

    // Detaching: the list closes up and the frame is told.
    log.clear();
    c.SetParent(nullptr);
    EXPECT_EQ(Children(root), (std::vector<Frame*>{&b, &a}));
    EXPECT_EQ(c.GetParent(), nullptr);
    EXPECT_EQ(log, (std::vector<Notice>{{&c, &root}}));

    // A root set to null is still notified.
    log.clear();
    c.SetParent(nullptr);
    EXPECT_EQ(log, (std::vector<Notice>{{&c, nullptr}}));

    // Moving between parents.
    log.clear();
    b.SetParent(&c);
    EXPECT_EQ(Children(root), (std::vector<Frame*>{&a}));
    EXPECT_EQ(Children(c), (std::vector<Frame*>{&b}));
    EXPECT_EQ(log, (std::vector<Notice>{{&b, &root}}));
    b.SetParent(nullptr);
    a.SetParent(nullptr);
    EXPECT_EQ(root.GetFirstChild(), nullptr);
}

TEST(FrameTest, UpdateWorldComposesLocalTimesParentWorld)
{
    Frame root, child, grandchild;
    child.SetParent(&root);
    grandchild.SetParent(&child);
    Translate(root, 1, 0, 0);
    Translate(child, 0, 2, 0);
    Translate(grandchild, 0, 0, 3);
    root.UpdateWorld();
    EXPECT_TRUE(Vec3Equal(WorldPosition(root), Vec3(1, 0, 0)));
    EXPECT_TRUE(Vec3Equal(WorldPosition(child), Vec3(1, 2, 0)));
    EXPECT_TRUE(Vec3Equal(WorldPosition(grandchild), Vec3(1, 2, 3)));

    // A rotated parent turns its children's offsets: 90 degrees about Z maps the
    // child's (0, 2, 0) onto (-2, 0, 0) in this convention's row-vector form.
    Mat4RotateAboutAxis(root.GetToParentMatrix(), 2, 1.5707964f);
    root.UpdateWorld();
    Vec3 expected;
    Mat4TransformPoint(expected, root.GetToRootMatrix(), Vec3(0, 2, 0));
    const Vec3 got = WorldPosition(child);
    EXPECT_NEAR(got.x, expected.x, 1e-6f);
    EXPECT_NEAR(got.y, expected.y, 1e-6f);

    // Updating from the middle refreshes only that subtree, from the parent's
    // current world matrix.
    Translate(grandchild, 0, 0, 5);
    child.UpdateWorld();
    Vec3 g;
    Mat4TransformPoint(g, child.GetToRootMatrix(), Vec3(0, 0, 5));
    EXPECT_TRUE(Vec3Equal(WorldPosition(grandchild), g));
    grandchild.SetParent(nullptr);
    child.SetParent(nullptr);
}

TEST(FrameTest, RelativeMatrixMultipliesLocalsUpToTheAncestor)
{
    Frame root, mid, leaf, other;
    mid.SetParent(&root);
    leaf.SetParent(&mid);
    Translate(root, 100, 0, 0);
    Translate(mid, 0, 10, 0);
    Mat4RotateAboutAxis(mid.GetToParentMatrix(), 2, 0.5f);
    Translate(leaf, 0, 0, 1);

    Mat4 m;
    EXPECT_FALSE(leaf.GetRelativeMatrix(nullptr, &root));
    ASSERT_TRUE(leaf.GetRelativeMatrix(&m, &leaf));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], Mat4().m[i]);

    ASSERT_TRUE(leaf.GetRelativeMatrix(&m, &root));
    Mat4 expected;
    Mat4Multiply(expected, mid.GetToParentMatrix(), leaf.GetToParentMatrix()); // leaf local x mid local
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], expected.m[i]);

    ASSERT_TRUE(leaf.GetRelativeMatrix(&m, nullptr));
    Mat4Multiply(expected, root.GetToParentMatrix(), expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], expected.m[i]);

    EXPECT_FALSE(leaf.GetRelativeMatrix(&m, &other));
    leaf.SetParent(nullptr);
    mid.SetParent(nullptr);
}

// A rotation above a translation: the two do not commute, so the relative
// matrix must apply the leaf's local first, as the world matrices do.
TEST(FrameTest, RelativeMatrixToTheTopEqualsTheWorldMatrix)
{
    Frame root, turned, moved;
    turned.SetParent(&root);
    moved.SetParent(&turned);
    Mat4RotateAboutAxis(turned.GetToParentMatrix(), 2, 1.5707964f);
    Translate(moved, 1, 0, 0);
    root.UpdateWorld();

    Mat4 m;
    ASSERT_TRUE(moved.GetRelativeMatrix(&m, &root));
    const Mat4& world = moved.GetToRootMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], world.m[i], 1e-6f) << "element " << i;
    // The leaf's origin lands a quarter turn round, not one unit along x.
    EXPECT_NEAR(m(3, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(m(3, 1)), 1.0f, 1e-6f);

    // With a moved top, the whole chain still matches the world matrix.
    Translate(root, 5, 6, 7);
    root.UpdateWorld();
    ASSERT_TRUE(moved.GetRelativeMatrix(&m, nullptr));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], moved.GetToRootMatrix().m[i], 1e-6f) << "element " << i;
    moved.SetParent(nullptr);
    turned.SetParent(nullptr);
}

// Descendants' world matrices follow a refresh when they are read: what a
// read gives must be what the refresh gave, whatever changed in between.
TEST(FrameTest, AWorldReadLateIsTheOneOfTheRefresh)
{
    Frame root, child, grandchild;
    child.SetParent(&root);
    grandchild.SetParent(&child);
    Translate(root, 1, 0, 0);
    Translate(child, 0, 2, 0);
    Translate(grandchild, 0, 0, 3);
    root.UpdateWorld();
    // Locals written after the refresh, before any world is read, wait for
    // the next refresh.
    Translate(child, 0, 20, 0);
    Translate(grandchild, 0, 0, 30);
    EXPECT_TRUE(Vec3Equal(WorldPosition(grandchild), Vec3(1, 2, 3)));
    EXPECT_TRUE(Vec3Equal(WorldPosition(child), Vec3(1, 2, 0)));
    root.UpdateWorld();
    EXPECT_TRUE(Vec3Equal(WorldPosition(grandchild), Vec3(1, 20, 30)));

    // A new parent: the world matrix stays until the new parent's tree is
    // refreshed.
    Frame other;
    Translate(other, 100, 0, 0);
    other.UpdateWorld();
    Translate(root, 5, 0, 0);
    root.UpdateWorld();
    grandchild.SetParent(&other);
    root.UpdateWorld();
    EXPECT_TRUE(Vec3Equal(WorldPosition(grandchild), Vec3(5, 20, 30)));
    other.UpdateWorld();
    EXPECT_TRUE(Vec3Equal(WorldPosition(grandchild), Vec3(100, 0, 30)));

    // A parent that goes leaves its children the world matrix they had; the
    // local stamp tells of the new parent as of every write access.
    Frame leaf;
    uint32_t stamp = 0;
    {
        Frame middle;
        middle.SetParent(&root);
        Translate(middle, 0, 0, 1);
        leaf.SetParent(&middle);
        Translate(leaf, 0, 1, 0);
        root.UpdateWorld();
        stamp = leaf.GetLocalStamp();
        (void)WorldPosition(middle);
        EXPECT_EQ(leaf.GetLocalStamp(), stamp) << "a read is no write";
    }
    EXPECT_EQ(leaf.GetParent(), nullptr);
    EXPECT_NE(leaf.GetLocalStamp(), stamp);
    EXPECT_TRUE(Vec3Equal(WorldPosition(leaf), Vec3(5, 1, 1)));
    grandchild.SetParent(nullptr);
    child.SetParent(nullptr);
}

TEST(FrameTest, DestructionFreesChildrenAndLeavesTheParentConsistent)
{
    std::vector<Notice> log;
    TestFrame root(&log), a(&log), b(&log);
    auto parent = std::make_unique<TestFrame>(&log);
    parent->SetParent(&root);
    a.SetParent(parent.get());
    b.SetParent(parent.get());
    // Each child becomes a root and is told once, the last attached first.
    const std::vector<Notice> expected{{&b, parent.get()}, {&a, parent.get()}};
    log.clear();
    parent.reset();
    EXPECT_EQ(log, expected);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(b.GetParent(), nullptr);
    // The destroyed frame is no longer in its parent's list.
    EXPECT_EQ(root.GetFirstChild(), nullptr);
    root.UpdateWorld();
    a.SetParent(&root);
    EXPECT_EQ(Children(root), (std::vector<Frame*>{&a}));
    a.SetParent(nullptr);
}

TEST(MatrixStackTest, FixedCapacityWithAPermanentBase)
{
    EXPECT_EQ(MatrixStack::Create(0), nullptr);

    MatrixStack* stack = MatrixStack::Create(2);
    ASSERT_NE(stack, nullptr);
    Mat4* base = stack->Top();
    ASSERT_NE(base, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(base->m[i], Mat4().m[i]);

    Mat4 m;
    m(3, 0) = 7;
    EXPECT_TRUE(stack->Push(m));
    EXPECT_EQ((*stack->Top())(3, 0), 7.0f);
    EXPECT_FALSE(stack->Push(m));
    EXPECT_FALSE(stack->PushTop());
    EXPECT_EQ(stack->GetCount(), 2u);
    EXPECT_TRUE(stack->Pop());
    EXPECT_FALSE(stack->Pop());
    EXPECT_EQ(stack->Top(), base); // storage never moves

    EXPECT_TRUE(stack->PushTop());
    (*stack->Top())(3, 1) = 4; // the copy is independent of the base
    EXPECT_EQ((*base)(3, 1), 0.0f);
    EXPECT_EQ(stack->Release(), 0);
}
