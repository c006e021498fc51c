/*
 * Tests the Dynamics world: which bodies it accepts, which pairs it queues for a contact check,
 * when those checks fall due and what a collision does. Step moves the bodies but not their hulls,
 * so a hull has to be brought to its body's centroid before a step, and contacts come back through
 * a callback that logs them. In the tests the world is declared before the bodies, so the bodies
 * are destroyed first and the world last.
 */
#include "engine/core/sim/Dynamics.h"
#include "engine/core/MathOps.h"

#include "BoxTestUtil.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A cube from -64 to 64 with cells of 32, so four cells along each axis. The tests choose
// positions by these cell borders at -32, 0 and 32.
DynamicsParams SmallWorld(int maxBodies = 16)
{
    DynamicsParams p;
    p.maxBodies = maxBodies;
    p.boundsMin = Vec3(-64, -64, -64);
    p.boundsMax = Vec3(64, 64, 64);
    p.cellSize = 32;
    p.levelCount = 3;
    p.levelFitLow = 0.5f;
    p.levelFitHigh = 1.0f;
    return p;
}

// A body with one unit box hull that follows its centroid.
struct Ball {
    RigidBody body;
    BoxHull hull;

    explicit Ball(Vec3 at, uint32_t amalgam, Vec3 momentum = Vec3())
    {
        body.m_ActiveConfig.m_Centroid = at;
        body.m_ActiveConfig.m_Momentum = momentum;
        body.SetAmalgamID(amalgam);
        hull.m_Box = qvtest::AlignedBox(at, 0.5f, 0.5f, 0.5f);
        body.AddHull(&hull);
    }
    // Must be called after the centroid has changed, or contacts are tested against the box's old
    // place.
    void Sync() { hull.m_Box.center = body.m_ActiveConfig.m_Centroid; }
};

// A world is ended through Release and not with delete. unique_ptr skips this for null, so a
// refused Create needs no special handling.
struct Releaser {
    void operator()(Dynamics* d) const { d->Release(); }
};
using DynamicsPtr = std::unique_ptr<Dynamics, Releaser>;

struct ContactLog {
    struct Contact {
        RigidBody* a;
        RigidBody* b;
        float speed;
        Vec3 point;
        Vec3 normal;
    };
    std::vector<Contact> contacts;
    // When set, the callback tries to add this hull to the first body of each contact.
    BoxHull* hullToAdd = nullptr;

    // Static, because Step takes a plain function pointer; the log itself arrives as the context.
    static void Callback(void* context, RigidBody* a, RigidBody* b, float speed, const Vec3& point,
                         const Vec3& normal)
    {
        auto* log = static_cast<ContactLog*>(context);
        log->contacts.push_back({a, b, speed, point, normal});
        // Hull lists are frozen while the world checks contacts.
        if (log->hullToAdd)
            a->AddHull(log->hullToAdd);
    }
};

// Brings the hulls to their centroids first, so the step starts with matching positions. A test
// whose hulls lie away from the centroids must call Step directly.
void StepAll(Dynamics& world, std::vector<Ball*> balls, float dt, ContactLog& log)
{
    for (Ball* b : balls)
        b->Sync();
    world.Step(dt, &ContactLog::Callback, &log);
}

TEST(DynamicsTest, InvalidParametersAreRefused)
{
    struct Case {
        const char* what;
        void (*edit)(DynamicsParams&);
    };
    // Each case spoils one value of a set that is otherwise accepted. Once the lower bound is put
    // in order, the swapped y has -64 at both ends and is refused as flat.
    const Case cases[] = {
        {"levelFitHigh 0.9", [](DynamicsParams& p) { p.levelFitHigh = 0.9f; }},
        {"flat x", [](DynamicsParams& p) { p.boundsMax.x = p.boundsMin.x; }},
        {"negative max bodies", [](DynamicsParams& p) { p.maxBodies = -1; }},
        {"no cell size", [](DynamicsParams& p) { p.cellSize = 0.0f; }},
        {"no levels", [](DynamicsParams& p) { p.levelCount = 0; }},
        {"levelFitLow 1", [](DynamicsParams& p) { p.levelFitLow = 1.0f; }},
        {"levelFitLow 0", [](DynamicsParams& p) { p.levelFitLow = 0.0f; }},
        // Only the lower bound is put in order: max stays where it was.
        {"swapped y", [](DynamicsParams& p) { std::swap(p.boundsMin.y, p.boundsMax.y); }},
    };
    for (const Case& c : cases) {
        DynamicsParams p = SmallWorld();
        c.edit(p);
        EXPECT_EQ(Dynamics::Create(p), nullptr) << c.what;
    }
    // Room for no bodies at all is still a valid world.
    DynamicsPtr world(Dynamics::Create(SmallWorld(0)));
    EXPECT_NE(world, nullptr);
}

TEST(DynamicsTest, SlotsAndForeignBodies)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld(2)));
    DynamicsPtr other(Dynamics::Create(SmallWorld(2)));
    ASSERT_TRUE(world && other);
    Ball a(Vec3(0, 0, 0), 1), b(Vec3(5, 0, 0), 2), c(Vec3(10, 0, 0), 3);
    EXPECT_FALSE(world->AddBody(nullptr));
    ASSERT_TRUE(world->AddBody(&a.body));
    ASSERT_TRUE(world->AddBody(&b.body));
    EXPECT_EQ(a.body.m_Slot, 0);
    EXPECT_EQ(b.body.m_Slot, 1);
    {
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(world->AddBody(&a.body));
        // A body that is in a world already is refused with the same warning by that world and by
        // another one.
        EXPECT_FALSE(other->AddBody(&a.body));
        EXPECT_FALSE(world->AddBody(&c.body));
        EXPECT_FALSE(other->RemoveBody(&a.body));
        EXPECT_EQ(err.Text(), "Warning: Dynamics: Can't add body belonging to other simulation\n"
                              "Warning: Dynamics: Can't add body belonging to other simulation\n"
                              "Warning: Dynamics: max bodies\n"
                              "Warning: Dynamics: Can't remove other simulation's body\n");
    }
    // c is in no world yet, so removing it fails.
    EXPECT_FALSE(world->RemoveBody(&c.body));
    ASSERT_TRUE(world->RemoveBody(&a.body));
    EXPECT_EQ(a.body.GetWorld(), nullptr);
    EXPECT_EQ(a.body.m_Slot, -1);
    ASSERT_TRUE(world->AddBody(&c.body));
    // The slot a left is used again, but the list of bodies keeps the order of joining: b comes
    // first although c has the lower slot.
    EXPECT_EQ(c.body.m_Slot, 0);
    ASSERT_EQ(world->GetBodies().size(), 2u);
    EXPECT_EQ(world->GetBodies()[0], &b.body);
    EXPECT_EQ(world->GetBodies()[1], &c.body);
    DynamicsStats stats;
    ASSERT_TRUE(world->GetStats(stats));
    EXPECT_EQ(stats.bodies, 2);
}

TEST(DynamicsTest, HeadOnBodiesBounceWithRestitution)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    ASSERT_TRUE(world);
    // Both inside one cell of the coarsest level, so they pair as b is added.
    Ball a(Vec3(14.5f, 0, 0), 1, Vec3(1, 0, 0));
    // The gap is 3 - 1 = 2 and closes at 2, so they meet after 1 second, halfway through the 40
    // steps. They then move apart, which is why one contact is expected.
    Ball b(Vec3(17.5f, 0, 0), 2, Vec3(-1, 0, 0));
    ASSERT_TRUE(world->AddBody(&a.body));
    ASSERT_TRUE(world->AddBody(&b.body));
    BoxHull extra;
    ContactLog log;
    log.hullToAdd = &extra;
    for (int i = 0; i < 40; ++i)
        StepAll(*world, {&a, &b}, 0.05f, log);

    ASSERT_EQ(log.contacts.size(), 1u);
    const auto& c = log.contacts[0];
    // The pair's first body is the one filed last; the normal points from the
    // second towards the first.
    EXPECT_EQ(c.a, &b.body);
    EXPECT_EQ(c.b, &a.body);
    EXPECT_NEAR(c.speed, 2.0f, 1e-5f);
    EXPECT_NEAR(c.normal.x, 1.0f, 1e-6f);
    // Of the closing speed 2 a twentieth is left after the bounce: each body goes from 1 to 0.05
    // the other way.
    EXPECT_NEAR(a.body.m_ActiveConfig.m_Momentum.x, -0.05f, 1e-5f);
    EXPECT_NEAR(b.body.m_ActiveConfig.m_Momentum.x, 0.05f, 1e-5f);
    EXPECT_NEAR(a.body.m_ActiveConfig.m_RotMomentum.z, 0.0f, 1e-6f);
    // The hull offered from inside the callback was refused.
    EXPECT_FALSE(extra.IsLinked());
    EXPECT_FALSE(world->IsStepping());
}

TEST(DynamicsTest, SameAmalgamNeverScheduledNorCollides)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    Ball a(Vec3(14.5f, 0, 0), 7, Vec3(1, 0, 0));
    Ball b(Vec3(17.5f, 0, 0), 7, Vec3(-1, 0, 0));
    ASSERT_TRUE(world->AddBody(&a.body));
    ASSERT_TRUE(world->AddBody(&b.body));
    ContactLog log;
    // The bodies pass through each other during these steps. Sharing cells is not enough to be
    // scheduled when the amalgam ids are equal.
    for (int i = 0; i < 40; ++i) {
        StepAll(*world, {&a, &b}, 0.05f, log);
        EXPECT_GT(world->GetSharedCells(0, 1), 0);
        EXPECT_FALSE(world->IsPairScheduled(0, 1));
    }
    EXPECT_TRUE(log.contacts.empty());
    // Asking for the collision directly gives no contact either, and the momentum stays as it was.
    EXPECT_EQ(world->CollideBodies(a.body, b.body, &ContactLog::Callback, &log), 0);
    EXPECT_FLOAT_EQ(a.body.m_ActiveConfig.m_Momentum.x, 1.0f);
}

TEST(DynamicsTest, PairThatStopsSharingCellsLeavesTheQueue)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    Ball a(Vec3(0, 0, 0), 1);
    Ball b(Vec3(10, 0, 0), 2, Vec3(-10, 0, 0));
    ASSERT_TRUE(world->AddBody(&a.body));
    ASSERT_TRUE(world->AddBody(&b.body));
    ContactLog log;
    // The gap of 9 closes at 10, so the check is not due after 0.1 seconds and the pair is still
    // waiting in the queue.
    StepAll(*world, {&a, &b}, 0.1f, log);
    EXPECT_TRUE(world->IsPairScheduled(0, 1));
    DynamicsStats stats;
    world->GetStats(stats);
    EXPECT_EQ(stats.heapPairs, 1);
    EXPECT_GT(stats.timeToNextCheck, 0.0f);

    // Carried off to the far corner: the pair shares no cell and leaves the queue
    // in the same step, long before its check would have been due.
    b.body.m_ActiveConfig.m_Centroid = Vec3(60, 60, 60);
    b.body.m_ActiveConfig.m_Momentum = Vec3();
    StepAll(*world, {&a, &b}, 0.1f, log);
    EXPECT_EQ(world->GetSharedCells(0, 1), 0);
    EXPECT_FALSE(world->IsPairScheduled(0, 1));
    world->GetStats(stats);
    EXPECT_EQ(stats.heapPairs, 0);
    // Two more seconds, well past the time when the old check would have come due, so an entry
    // left behind would show.
    for (int i = 0; i < 20; ++i)
        StepAll(*world, {&a, &b}, 0.1f, log);
    EXPECT_FALSE(world->IsPairScheduled(0, 1));
    world->GetStats(stats);
    EXPECT_EQ(stats.heapPairs, 0);
    EXPECT_EQ(stats.sharedCells, 0);
    // With an empty queue the time to the next check is reported as -1.
    EXPECT_EQ(stats.timeToNextCheck, -1.0f);
    EXPECT_TRUE(log.contacts.empty());
}

TEST(DynamicsTest, BodiesAddedTogetherPairOnlyWithNeighbours)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    // Eight bodies, one in each corner cell of the coarsest level, and a ninth
    // right beside the first.
    std::vector<std::unique_ptr<Ball>> balls;
    // Bits 0, 1 and 2 of i choose the sign of x, y and z, so i = 0 is the corner (-48, -48, -48)
    // that the ninth body stands next to.
    for (int i = 0; i < 8; ++i)
        balls.push_back(std::make_unique<Ball>(
            Vec3((i & 1) ? 48.0f : -48.0f, (i & 2) ? 48.0f : -48.0f, (i & 4) ? 48.0f : -48.0f), i + 1));
    balls.push_back(std::make_unique<Ball>(Vec3(-46.0f, -48.0f, -48.0f), 9));
    for (auto& b : balls)
        ASSERT_TRUE(world->AddBody(&b->body));
    DynamicsStats stats;
    world->GetStats(stats);
    // Nine bodies could form 36 pairs; one is queued, and that before any step has been taken.
    EXPECT_EQ(stats.heapPairs, 1);
    EXPECT_TRUE(world->IsPairScheduled(0, 8));
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(world->GetSharedCells(0, i), 0) << i;

    ContactLog log;
    std::vector<Ball*> all;
    for (auto& b : balls)
        all.push_back(b.get());
    StepAll(*world, all, 0.1f, log);
    world->GetStats(stats);
    EXPECT_EQ(stats.heapPairs, 1);
    EXPECT_TRUE(world->IsPairScheduled(0, 8));
}

TEST(DynamicsTest, BodiesCollideWhenTheyMeetAfterBeingApart)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    // In cells of the coarsest level that are two apart, closing at 20 a second.
    Ball a(Vec3(-40, 0, 0), 1, Vec3(10, 0, 0));
    Ball b(Vec3(40, 0, 0), 2, Vec3(-10, 0, 0));
    ASSERT_TRUE(world->AddBody(&a.body));
    ASSERT_TRUE(world->AddBody(&b.body));
    ContactLog log;
    StepAll(*world, {&a, &b}, 0.05f, log);
    EXPECT_EQ(world->GetSharedCells(0, 1), 0);
    EXPECT_FALSE(world->IsPairScheduled(0, 1));
    // The gap of 79 closes at 20, so they meet after 3.95 seconds or about 79 steps; the limit of
    // 100 leaves some room.
    for (int i = 0; i < 100 && log.contacts.empty(); ++i)
        StepAll(*world, {&a, &b}, 0.05f, log);
    ASSERT_EQ(log.contacts.size(), 1u);
    EXPECT_NEAR(log.contacts[0].speed, 20.0f, 1e-3f);
    EXPECT_NEAR(a.body.m_ActiveConfig.m_Momentum.x, -0.5f, 1e-4f);
    EXPECT_NEAR(b.body.m_ActiveConfig.m_Momentum.x, 0.5f, 1e-4f);

    // Parted again and out of the queue, they meet a second time.
    a.body.m_ActiveConfig.m_Centroid = Vec3(-40, 0, 0);
    a.body.m_ActiveConfig.m_Momentum = Vec3(10, 0, 0);
    b.body.m_ActiveConfig.m_Centroid = Vec3(40, 0, 0);
    b.body.m_ActiveConfig.m_Momentum = Vec3(-10, 0, 0);
    StepAll(*world, {&a, &b}, 0.05f, log);
    EXPECT_FALSE(world->IsPairScheduled(0, 1));
    for (int i = 0; i < 100 && log.contacts.size() < 2; ++i)
        StepAll(*world, {&a, &b}, 0.05f, log);
    ASSERT_EQ(log.contacts.size(), 2u);
    EXPECT_NEAR(log.contacts[1].speed, 20.0f, 1e-3f);
}

TEST(DynamicsTest, HullsFarFromTheirCentroidsStillCollide)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    // Centroids 20 apart, hulls hung out towards each other and already
    // overlapping: the body's sphere must reach its hull, not just its centroid.
    Ball a(Vec3(-10, 0, 0), 1, Vec3(1, 0, 0));
    Ball b(Vec3(10, 0, 0), 2, Vec3(-1, 0, 0));
    // The hull centres are 0.8 apart and the boxes one unit wide, so they overlap by 0.2 although
    // the centroids are far away.
    a.hull.m_Box.center = Vec3(-0.4f, 0, 0);
    b.hull.m_Box.center = Vec3(0.4f, 0, 0);
    // A slow neighbour whose pair comes first in the queue after the step.
    Ball c(Vec3(-0.4f, 3, 0), 3, Vec3(0, -0.5f, 0));
    for (Ball* ball : {&a, &b, &c})
        ASSERT_TRUE(world->AddBody(&ball->body));
    ContactLog log;
    // Not through StepAll, which would pull the hulls back to their centroids.
    world->Step(0.05f, &ContactLog::Callback, &log);
    ASSERT_EQ(log.contacts.size(), 1u);
    // Either body may come first in the pair, so the one that is not a is compared with b.
    EXPECT_EQ(log.contacts[0].a == &a.body ? log.contacts[0].b : log.contacts[0].a, &b.body);
    EXPECT_NEAR(log.contacts[0].speed, 2.0f, 1e-3f);
}

TEST(DynamicsTest, TimeToNextCheckIsTheEarliestExactEstimate)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    // Three bodies sharing cells, all far from touching in the coming steps.
    Ball a(Vec3(0, 0, 0), 1);
    Ball b(Vec3(10, 0, 0), 2, Vec3(-1, 0, 0));
    Ball c(Vec3(0, 6, 0), 3, Vec3(0, -0.5f, 0));
    for (Ball* ball : {&a, &b, &c})
        ASSERT_TRUE(world->AddBody(&ball->body));
    // The times are compared for exact equality below, so each sum is rounded to float before the
    // smallest is picked.
    auto toFloat = [](double v) { return static_cast<float>(v); };
    ContactLog log;
    for (int i = 0; i < 5; ++i) {
        for (Ball* ball : {&a, &b, &c})
            ball->Sync();
        // The pairs' due times as estimated from the state at the start of the step.
        const double now = world->GetTime();
        const float first = std::min({toFloat(now + world->TimeToContact(a.body, b.body)),
                                      toFloat(now + world->TimeToContact(a.body, c.body)),
                                      toFloat(now + world->TimeToContact(b.body, c.body))});
        world->Step(0.1f, &ContactLog::Callback, &log);
        DynamicsStats stats;
        world->GetStats(stats);
        EXPECT_EQ(stats.heapPairs, 3);
        // The statistic is the time still left, measured from the world's time after the step and
        // not from now.
        EXPECT_EQ(stats.timeToNextCheck, toFloat(static_cast<double>(first) - world->GetTime())) << i;
    }
    EXPECT_TRUE(log.contacts.empty());
}

TEST(DynamicsTest, TinyStepAdvancesTimeWithoutIntegrating)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    Ball a(Vec3(0, 0, 0), 1, Vec3(1, 0, 0));
    ASSERT_TRUE(world->AddBody(&a.body));
    // The step is too short to move the body, yet the clock still advances by it. The callback may
    // be null.
    world->Step(1e-8f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(world->GetTime(), 1e-8f);
    EXPECT_EQ(a.body.m_ActiveConfig.m_Centroid.x, 0.0f);
    world->Step(0.5f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(a.body.m_ActiveConfig.m_Centroid.x, 0.5f);
}

TEST(DynamicsTest, TimeToContactIsConservative)
{
    // The bodies below are never added: the estimate comes from the two bodies alone.
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    Ball a(Vec3(0, 0, 0), 1, Vec3(1, 0, 0));
    Ball b(Vec3(5, 0, 0), 2, Vec3(-1, 0, 0));
    // Gap 4 closing at 2: 2 seconds.
    EXPECT_NEAR(world->TimeToContact(a.body, b.body), 2.0f, 1e-5f);
    // Apart: never.
    a.body.m_ActiveConfig.m_Momentum = Vec3(-1, 0, 0);
    b.body.m_ActiveConfig.m_Momentum = Vec3(1, 0, 0);
    EXPECT_EQ(world->TimeToContact(a.body, b.body), kFloatMax);
    // Touching: now.
    b.body.m_ActiveConfig.m_Centroid = Vec3(0.9f, 0, 0);
    // Touching is judged from the hull boxes, so b's box has to follow the centroid that was just
    // set by hand.
    b.Sync();
    EXPECT_EQ(world->TimeToContact(a.body, b.body), 0.0f);
    // No hulls: never.
    RigidBody bare;
    EXPECT_EQ(world->TimeToContact(a.body, bare), kFloatMax);
}

TEST(DynamicsTest, BodyDestroyedInsideTheWorldLeavesIt)
{
    DynamicsPtr world(Dynamics::Create(SmallWorld()));
    {
        // Ends with this inner scope while still in the world, so its destruction has to take it
        // out. The step after that would otherwise work on a body that no longer exists.
        Ball a(Vec3(0, 0, 0), 1);
        ASSERT_TRUE(world->AddBody(&a.body));
    }
    EXPECT_TRUE(world->GetBodies().empty());
    world->Step(0.1f, nullptr, nullptr);
}

} // namespace
