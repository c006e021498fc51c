#include "game/combat/entities/TrafficManager.h"

#include "engine/core/RandomSource.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/Formation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A ship body with its traffic agent, as a spawned ship keeps them.
struct Body {
    ShipBase ship;
    TrafficAgent agent{&ship};

    Body(uint32_t id, const Vec3& position, float radius, float thrust, int32_t priority)
    {
        ship.m_id = id;
        ship.GetRigidBody().SetMass(1.0f);
        ship.m_forceLimits.m_Forces = Vec3(thrust, thrust, thrust);
        ship.GetRigidBody().m_ActiveConfig.m_Centroid = position;
        agent.SetSphere(position, radius);
        agent.m_Priority = priority;
        agent.m_MaxAcceleration = thrust;
        agent.SampleEntity();
    }
    void SetVelocity(const Vec3& v)
    {
        ship.GetRigidBody().m_ActiveConfig.m_Momentum = v;
        agent.m_Velocity = v;
        agent.SampleEntity();
    }
};

bool SameBits(const Vec3& a, const Vec3& b)
{
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

bool SameBits(const MovementPlan& a, const MovementPlan& b)
{
    const CombatWaypoint& x = a.m_Waypoint;
    const CombatWaypoint& y = b.m_Waypoint;
    return SameBits(a.m_Lead, b.m_Lead) && SameBits(x.Position, y.Position) &&
           SameBits(x.Velocity, y.Velocity) &&
           std::memcmp(&x.Orientation, &y.Orientation, sizeof(Quat)) == 0 &&
           SameBits(x.RotVelocity, y.RotVelocity) && x.Flags == y.Flags;
}

TEST(TrafficManagerTest, AnAgentThatCannotAccelerateNeverYields)
{
    Body a(1, Vec3(0, 0, 0), 10, 10, 0), b(2, Vec3(15, 0, 0), 10, 10, 5);
    a.agent.m_MaxAcceleration = 0.00009f;
    b.SetVelocity(Vec3(-20, 0, 0));
    TrafficManager manager;
    manager.Add(&a.agent);
    manager.Add(&b.agent);
    manager.Refresh(0.0f);
    EXPECT_FALSE(TrafficAgent::Yields(a.agent, b.agent));
    EXPECT_TRUE(SameBits(manager.ComputeAvoidance(a.agent, Vec3(100, 0, 0)), Vec3()));
}

TEST(TrafficManagerTest, YieldRuleInItsOrder)
{
    Body a(7, Vec3(), 10, 10, 1), b(3, Vec3(100, 0, 0), 10, 10, 1);
    // Equal priority, agility and speed samples: the larger network id yields.
    EXPECT_TRUE(TrafficAgent::Yields(a.agent, b.agent));
    EXPECT_FALSE(TrafficAgent::Yields(b.agent, a.agent));
    // Speed samples apart by more than 1: the faster yields.
    b.agent.m_SpeedSample = Vec3(2, 0, 0);
    EXPECT_TRUE(TrafficAgent::Yields(b.agent, a.agent));
    EXPECT_FALSE(TrafficAgent::Yields(a.agent, b.agent));
    // The more agile gives way, before speed samples count.
    a.ship.m_forceLimits.m_Forces = Vec3(20, 20, 20);
    a.agent.SampleEntity();
    EXPECT_TRUE(TrafficAgent::Yields(a.agent, b.agent));
    // Priority decides before agility.
    a.agent.m_Priority = 2;
    EXPECT_TRUE(TrafficAgent::Yields(b.agent, a.agent));
    EXPECT_FALSE(TrafficAgent::Yields(a.agent, b.agent));
    // Shared mask bits: neither yields.
    a.agent.m_Mask = 0x4;
    b.agent.m_Mask = 0x6;
    EXPECT_FALSE(TrafficAgent::Yields(b.agent, a.agent));
    EXPECT_FALSE(TrafficAgent::Yields(a.agent, b.agent));
    // Two agents of one entity never meet.
    TrafficAgent second(&a.ship);
    second.m_MaxAcceleration = 10;
    EXPECT_FALSE(TrafficAgent::Yields(second, a.agent));
}

TEST(TrafficManagerTest, GroupLeaderNeverYieldsToItsFollowers)
{
    // The formation outlives its ships, as the battle's do: a ship leaving
    // takes itself out of its formation.
    Formation group;
    Body leader(1, Vec3(), 10, 10, 0), follower(9, Vec3(50, 0, 0), 10, 10, 5);
    group.m_Members.resize(3);
    group.m_Members[1].m_pShip = &leader.ship; // slot 0 empty: the first occupied slot leads
    group.m_Members[2].m_pShip = &follower.ship;
    leader.ship.SetFormation(&group);
    follower.ship.SetFormation(&group);
    leader.agent.SampleEntity();
    follower.agent.SampleEntity();
    EXPECT_FALSE(TrafficAgent::Yields(leader.agent, follower.agent));
    EXPECT_TRUE(TrafficAgent::Yields(follower.agent, leader.agent));
}

TEST(TrafficManagerTest, AGroupRebuiltSinceTheSampleIsNotTheSampledGroupWhereverItLies)
{
    // Within a frame a computer player may free a formation and make a new
    // one, which the allocator may place at the freed address or elsewhere.
    // Until the next refresh the agents hold the old group: the yield answer
    // must be the same in both cases, or two machines part ways.
    auto yieldsAfterRebuild = [](bool sameAddress) {
        std::optional<Formation> first, second;
        first.emplace();
        Body leader(1, Vec3(), 10, 10, 0), follower(9, Vec3(50, 0, 0), 10, 10, 5);
        first->m_Members.resize(2);
        first->m_Members[0].m_pShip = &leader.ship;
        first->m_Members[1].m_pShip = &follower.ship;
        leader.ship.SetFormation(&*first);
        follower.ship.SetFormation(&*first);
        leader.agent.SampleEntity();
        follower.agent.SampleEntity();
        EXPECT_FALSE(TrafficAgent::Yields(leader.agent, follower.agent));
        // The rebuild: the leader alone in a new formation.
        first.reset();
        std::optional<Formation>& rebuilt = sameAddress ? first : second;
        rebuilt.emplace();
        rebuilt->m_Members.resize(1);
        rebuilt->m_Members[0].m_pShip = &leader.ship;
        leader.ship.SetFormation(&*rebuilt);
        follower.ship.SetFormation(nullptr);
        return TrafficAgent::Yields(leader.agent, follower.agent);
    };
    const bool elsewhere = yieldsAfterRebuild(false);
    EXPECT_TRUE(elsewhere) << "the lower priority gives way once the group is gone";
    EXPECT_EQ(yieldsAfterRebuild(true), elsewhere);
}

TEST(TrafficManagerTest, RecedingThreatGivesNoBrakingAndOnlyOverlapsPush)
{
    // b sits in front of a, both at rest: a threat (g < 0) but no closing
    // speed, so neither braking nor steering around; the spheres overlap and
    // a spinning body pushes a out.
    Body a(2, Vec3(), 10, 10, 0), b(1, Vec3(15, 0, 0), 10, 10, 1);
    TrafficManager manager;
    manager.Add(&a.agent);
    manager.Add(&b.agent);
    manager.Refresh(0.0f);
    EXPECT_TRUE(SameBits(manager.ComputeAvoidance(a.agent, Vec3(0, 100, 0)), Vec3()));
    b.ship.GetRigidBody().m_ActiveConfig.m_RotMomentum = Vec3(0, 0, 3);
    manager.Refresh(0.1f); // the frame's refresh samples the new spin
    const Vec3 push = manager.ComputeAvoidance(a.agent, Vec3(0, 100, 0));
    EXPECT_FLOAT_EQ(push.x, -3.0f);
    // Moving apart: still no braking.
    a.SetVelocity(Vec3(-5, 0, 0));
    EXPECT_FLOAT_EQ(manager.ComputeAvoidance(a.agent, Vec3(0, 100, 0)).x, -3.0f);
}

TEST(TrafficManagerTest, ThreatsAreThoseInsideTheirBrakingDistance)
{
    // a (inflated radius 11, agility 10) yields to b (the same size): both
    // radii and the half unit make 22.5, and braking from a closing speed c
    // takes c * c / 20 more. Inside that reach b is a threat and a brakes;
    // outside it, nothing, whatever the speed across the line.
    struct Case {
        const char* name;
        Vec3 bAt;
        Vec3 aVelocity;
        Vec3 bVelocity;
        bool threat;
    };
    const Case cases[] = {
        {"head-on, just inside", Vec3(42.3f, 0, 0), Vec3(20, 0, 0), Vec3(), true},
        {"head-on, just outside", Vec3(42.7f, 0, 0), Vec3(20, 0, 0), Vec3(), false},
        {"b closing, just inside", Vec3(42.3f, 0, 0), Vec3(), Vec3(-20, 0, 0), true},
        {"b closing, just outside", Vec3(42.7f, 0, 0), Vec3(), Vec3(-20, 0, 0), false},
        {"both closing, just inside", Vec3(42.3f, 0, 0), Vec3(10, 0, 0), Vec3(-10, 0, 0), true},
        // Fast across the line: the relative speed is 20, the closing speed 0.
        {"passing across", Vec3(30, 0, 0), Vec3(0, 20, 0), Vec3(), false},
        // Closing at 20 * 20 / 22.36: braking takes 16, more than the gap.
        {"oblique, inside", Vec3(20, 10, 0), Vec3(20, 0, 0), Vec3(), true},
        // Closing at 14.1 from 42.4 away: 9.9 to spare.
        {"oblique, outside", Vec3(30, 30, 0), Vec3(20, 0, 0), Vec3(), false},
    };
    for (const Case& c : cases) {
        Body a(2, Vec3(), 10, 10, 0), b(1, c.bAt, 10, 10, 1);
        a.SetVelocity(c.aVelocity);
        b.SetVelocity(c.bVelocity);
        TrafficManager manager;
        manager.Add(&a.agent);
        manager.Add(&b.agent);
        manager.Refresh(0.0f);
        const Vec3 push = manager.ComputeAvoidance(a.agent, Vec3(0, 100, 0));
        EXPECT_EQ(!SameBits(push, Vec3()), c.threat) << c.name;
        if (c.threat)
            EXPECT_LT(push.x, 0.0f) << c.name;
    }
}

TEST(TrafficManagerTest, HighAgentsPassSidewaysLowOnesOverOrUnder)
{
    struct Case {
        float height;
        bool sideways;
    };
    for (const Case& c : {Case{200.0f, true}, Case{-160.0f, true}, Case{40.0f, false}, Case{0.0f, false}}) {
        // The obstacle a little below a raised agent, level with a level one.
        const float below = c.height > 0.0f ? c.height - 5.0f : c.height;
        Body a(2, Vec3(0, 0, c.height), 10, 10, 0), b(1, Vec3(0, 40, below), 10, 10, 1);
        a.SetVelocity(Vec3(0, 30, 0));
        TrafficManager manager;
        manager.Add(&a.agent);
        manager.Add(&b.agent);
        manager.Refresh(0.0f);
        const Vec3 avoid = manager.ComputeAvoidance(a.agent, Vec3(0, 500, c.height));
        EXPECT_LT(avoid.y, 0.0f) << c.height; // brakes
        if (c.sideways) {
            EXPECT_EQ(avoid.z, 0.0f) << c.height;
            EXPECT_NE(avoid.x, 0.0f) << c.height;
        } else {
            EXPECT_EQ(avoid.x, 0.0f) << c.height;
            // Level: under.
            if (c.height <= 0.0f)
                EXPECT_LT(avoid.z, 0.0f);
            else
                EXPECT_GT(avoid.z, 0.0f);
        }
    }
}

TEST(TrafficManagerTest, DetourTargetInsideAPlanetMovesToItsSurface)
{
    // Approaching from the target's side, so the planet is not in the way.
    Body ship(2, Vec3(3000, 0, 0), 20, 10, 0);
    Actor planetBody;
    planetBody.m_id = 1;
    TrafficAgent planet(&planetBody);
    planet.SetSphere(Vec3(), 1100);
    planet.m_Priority = 2147483647;
    planet.m_Mask = 0x40;
    planet.m_Flags |= TrafficAgent::FLAG_PLANAR;
    TrafficManager manager;
    manager.Add(&ship.agent);
    manager.Add(&planet);
    manager.Refresh(0.0f);
    CombatWaypoint target;
    target.Position = Vec3(100, 0, 0);
    target.Flags = 3;
    MovementPlan plan;
    manager.PlanDetour(ship.agent, target, plan);
    EXPECT_TRUE(SameBits(plan.m_Lead, Vec3()));
    EXPECT_FLOAT_EQ(plan.m_Waypoint.Position.x, 1.1f * 1100 + 1.1f * 20 + 0.5f);
    EXPECT_EQ(plan.m_Waypoint.Flags, 3);

    // No blocker and a free target: the plan is the target itself.
    manager.Remove(&planet);
    manager.PlanDetour(ship.agent, target, plan);
    EXPECT_TRUE(SameBits(plan.m_Waypoint.Position, target.Position));
}

TEST(TrafficManagerTest, DetourPassesABlockerAtItsTangent)
{
    Body a(2, Vec3(0, -500, 0), 10, 10, 0), b(1, Vec3(0, 0, 0), 50, 10, 1);
    b.agent.m_Flags |= TrafficAgent::FLAG_PLANAR;
    TrafficManager manager;
    manager.Add(&a.agent);
    manager.Add(&b.agent);
    manager.Refresh(0.0f);
    CombatWaypoint target;
    target.Position = Vec3(0, 500, 0);
    MovementPlan plan;
    manager.PlanDetour(a.agent, target, plan);
    const Vec3& p = plan.m_Waypoint.Position;
    // On the blocker's inflated sphere (plus the agent's), beside it, short of it.
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.1f * 50 + 1.1f * 10, 0.01f);
    EXPECT_NE(p.x, 0.0f);
    EXPECT_LT(p.y, 0.0f);
    EXPECT_GT(plan.m_Waypoint.Velocity.y, 0.0f);
}

TEST(TrafficManagerTest, RefreshSamplesSpeedsEveryTwoSeconds)
{
    Body a(1, Vec3(), 10, 10, 0);
    TrafficManager manager;
    manager.Add(&a.agent);
    a.agent.m_Velocity = Vec3(4, 0, 0);
    manager.Refresh(0.0f);
    EXPECT_EQ(a.agent.m_SpeedSample.x, 4.0f);
    a.agent.m_Velocity = Vec3(9, 0, 0);
    manager.Refresh(1.9f);
    EXPECT_EQ(a.agent.m_SpeedSample.x, 4.0f);
    manager.Refresh(2.0f);
    EXPECT_EQ(a.agent.m_SpeedSample.x, 9.0f);
    EXPECT_FLOAT_EQ(manager.GetNextRefreshTime(), 4.0f);
}

// Random crowds: the grid's answers equal the whole list's bit for bit.
TEST(TrafficManagerTest, GridAnswersEqualTheFullScanOnRandomScenes)
{
    RandomSource random(20261218);
    int gridQuestions = 0;
    for (int scene = 0; scene < 2000; ++scene) {
        const int count = random.IntInRange(100, 800);
        const bool planar = random.IntInRange(0, 1) == 0;
        const bool tied = random.IntInRange(0, 1) == 0;
        const float side = std::sqrt(static_cast<float>(count)) * 90.0f;
        std::vector<std::unique_ptr<Body>> bodies;
        TrafficManager manager;
        for (int i = 0; i < count; ++i) {
            const Vec3 position(random.FloatInRange(-side, side), random.FloatInRange(-side, side),
                                planar ? 0.0f : random.FloatInRange(-250, 250));
            const float thrust = random.IntInRange(0, 9) == 0 ? 0.0f : random.FloatInRange(2, 40);
            auto body = std::make_unique<Body>(static_cast<uint32_t>(random.IntInRange(1, count)), position,
                                               random.FloatInRange(3, 70), thrust,
                                               tied ? 1 : random.IntInRange(0, 3));
            // A few fast ones stretch every question's reach well beyond most agents' own.
            const float fast = random.IntInRange(0, 19) == 0 ? 8.0f : 1.0f;
            body->SetVelocity(Vec3(fast * random.FloatInRange(-40, 40), fast * random.FloatInRange(-40, 40),
                                   planar ? 0.0f : random.FloatInRange(-10, 10)));
            body->ship.GetRigidBody().m_ActiveConfig.m_RotMomentum =
                Vec3(random.FloatInRange(-1, 1), random.FloatInRange(-1, 1), random.FloatInRange(-1, 1));
            body->agent.m_SpeedSample = Vec3(random.FloatInRange(-3, 3), 0, 0);
            if (random.IntInRange(0, 9) == 0)
                body->agent.m_Mask = 1u << random.IntInRange(0, 3);
            if (random.IntInRange(0, 4) == 0)
                body->agent.m_Flags |= TrafficAgent::FLAG_PLANAR;
            if (random.IntInRange(0, 19) == 0)
                body->agent.m_Flags &= ~TrafficAgent::FLAG_ENABLED;
            // The sphere sits a little off the body's centre, as a ship's does.
            body->agent.SetSphere(Vec3(position.x + 2, position.y, position.z), body->agent.GetRadius());
            manager.Add(&body->agent);
            bodies.push_back(std::move(body));
        }
        manager.Refresh(0.0f);
        // Bodies move after the refresh, some within the grid's slack, some
        // far; some leave.
        for (int m = 0; m < count / 10; ++m) {
            TrafficAgent& moving = bodies[random.IntInRange(0, count - 1)]->agent;
            const float step = random.IntInRange(0, 1) ? 20.0f : side;
            const Vec3& c = moving.GetCentre();
            const float grow = random.IntInRange(0, 3) == 0 ? 3.0f : 1.0f;
            moving.SetSphere(
                Vec3(c.x + random.FloatInRange(-step, step), c.y + random.FloatInRange(-step, step), c.z),
                grow * moving.GetRadius());
        }
        // Some speed up after the refresh: their grid places were filed slower.
        for (int m = 0; m < count / 20; ++m)
            bodies[random.IntInRange(0, count - 1)]->SetVelocity(
                Vec3(random.FloatInRange(-300, 300), random.FloatInRange(-300, 300), 0.0f));
        if (scene % 3 == 0)
            manager.Remove(&bodies[random.IntInRange(0, count - 1)]->agent);
        for (int q = 0; q < 6; ++q) {
            const TrafficAgent& asking = bodies[random.IntInRange(0, count - 1)]->agent;
            const TrafficAgent& other = bodies[random.IntInRange(0, count - 1)]->agent;
            Vec3 target(random.FloatInRange(-side, side), random.FloatInRange(-side, side),
                        planar ? 0.0f : random.FloatInRange(-250, 250));
            if (q % 2)
                target = Vec3(other.GetCentre().x + random.FloatInRange(-20, 20), other.GetCentre().y,
                              other.GetCentre().z);
            CombatWaypoint waypoint;
            waypoint.Position = target;
            manager.SetUseGrid(false);
            const Vec3 scanAvoid = manager.ComputeAvoidance(asking, target);
            MovementPlan scanPlan;
            manager.PlanDetour(asking, waypoint, scanPlan);
            manager.SetUseGrid(true);
            const int before = manager.GetGridQuestionCount();
            const Vec3 gridAvoid = manager.ComputeAvoidance(asking, target);
            MovementPlan gridPlan;
            manager.PlanDetour(asking, waypoint, gridPlan);
            gridQuestions += manager.GetGridQuestionCount() - before;
            ASSERT_TRUE(SameBits(scanAvoid, gridAvoid)) << "scene " << scene << " query " << q;
            ASSERT_TRUE(SameBits(scanPlan, gridPlan)) << "scene " << scene << " query " << q;
        }
    }
    // The grid answered most questions itself.
    EXPECT_GT(gridQuestions, 2000 * 6);
}

} // namespace
