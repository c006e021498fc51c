// Ships steering toward their orders in a real battle: formations at their
// slowest member's speed, followers running ahead slowing down, orders kept
// clear of the planet and flattened, arrival, suspension, traffic
// registration, and the steering callback's facing, banking, pitch limits
// and roll manoeuvres.
#include "game/combat/entities/ShipMovement.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipSteering.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/Formation.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace shipmovement_test {

using battletest::LogCapture;

// Length of one simulated frame. The tests count time in these: 30 frames make one second, so the
// 900-frame loops below cover 30 s.
constexpr float kMoveFrame = 1.0f / 30.0f;

// Builds the launch data for a ship of three Human sections. shipClass indexes the table
// unchecked, so it must be 0 (destroyer), 1 (cruiser) or 2 (dreadnought). The order of the
// sections matters to callers: the facing test overwrites entry 0 to put a torpedo section in
// place of DEScout.
ShipLaunchParams HumanShip(int32_t shipClass, int32_t player)
{
    static const char* const kSections[3][3] = {
        {"DEScout", "DECommand", "DEFusion"},
        {"CRArmor", "CRCommand", "CRFusion"},
        {"DNArmor", "DNCommand", "DNFusion"},
    };
    ShipLaunchParams record;
    record.m_DesignName = "Mover";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* name : kSections[shipClass]) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + name + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

Vec3 Minus(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vec3 Plus(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
float Length(const Vec3& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
// Reads the centroid of the body's active state, the same field the follower test writes when it
// places a ship without running a frame.
Vec3 PositionOf(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}
// False as soon as one component is NaN or infinite, which is what a division by zero thrust or
// torque would leave behind.
bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// An order to stand at a point with the nose along +y and the top along +z, the same axes the
// facing checks rotate into the world. Velocity and flags keep their defaults, so a test that
// needs them sets them on the returned copy.
CombatWaypoint OrderAt(const Vec3& position)
{
    CombatWaypoint waypoint;
    waypoint.Position = position;
    waypoint.Orientation = LookRotation(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    return waypoint;
}

// Loads the game definitions once for the suite and makes a new battle for each test. TearDown
// destroys the battle after each test, so no battle outlives the definitions that
// TearDownTestSuite releases.
class ShipMovementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        // The loads below read their data through this directory, so it has to be set before them.
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            // The braces end this capture before the next one starts, so the two do not overlap.
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        // The result is kept instead of asserted here; SetUp asserts it, so a failed load shows up
        // as a failure of each test.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the battle
        // and the planet without checking them again.
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        ASSERT_NE(m_pBattle->GetCombatPlanet(), nullptr);
        // Open space well away from the planet.
        m_Open = Plus(m_pBattle->GetCombatPlanet()->GetTrafficSphere().center, Vec3(6000.0f, 0.0f, 0.0f));
    }
    void TearDown() override { m_pBattle.reset(); }

    // Spawns a ship that stays put until a test gives it an order. Returns null when the spawn
    // fails, so callers assert on the result. Invulnerability keeps a collision or stray shot from
    // ending a long run early.
    Ship* Make(int32_t shipClass, const Vec3& at, int32_t player = 0)
    {
        LogCapture quiet(0);
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(HumanShip(shipClass, player), at, Quat()));
        if (ship) {
            ship->SetInvulnerable(true);
            // Hold still until the test orders otherwise.
            ship->m_nav.SetOrder(OrderAt(at), 0);
        }
        return ship;
    }
    // Advances the battle frame by frame. Tests that need a peak or a minimum call it with 1 in a
    // loop and sample after each step, since a longer run would hide what happened in between.
    void Run(int frames)
    {
        LogCapture quiet(0);
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kMoveFrame, true);
    }
    float Now() const { return m_pBattle->GetTime(); }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    Vec3 m_Open;
};

std::unique_ptr<GameDefinitions> ShipMovementTest::s_pDefinitions;
bool ShipMovementTest::s_bLoaded = false;

TEST_F(ShipMovementTest, AFormationOfThreeClassesMovesAtItsSlowestMembersSpeed)
{
    std::vector<Ship*> ships;
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        // The ships stand 400 apart along x: at 0, 400 and 800 from the open point.
        ships.push_back(Make(shipClass, Plus(m_Open, Vec3(400.0f * shipClass, 0.0f, 0.0f))));
        ASSERT_NE(ships.back(), nullptr);
        ASSERT_EQ(ships.back()->GetShipClass(), shipClass);
    }
    float slowest = ships[0]->m_forceLimits.m_MaxSpeed;
    for (Ship* ship : ships)
        slowest = std::min(slowest, ship->m_forceLimits.m_MaxSpeed);
    // Without this gap the test would prove nothing: the limits below would hold even if each ship
    // flew at its own speed. With a slowest speed of 100 the destroyer must be able to exceed 120,
    // while in formation it may reach 102 at most.
    ASSERT_GT(ships[0]->m_forceLimits.m_MaxSpeed, 1.2f * slowest) << "the destroyer must be the faster";

    std::vector<FormationMember> members;
    for (Ship* ship : ships) {
        FormationMember member;
        // The slots are taken from where the ships already stand, so each one starts in its slot
        // and no time goes into forming up.
        const Vec3 offset = Minus(PositionOf(*ship), m_Open);
        member.m_SlotOffset[0] = offset.x;
        member.m_SlotOffset[1] = offset.y;
        member.m_SlotOffset[2] = offset.z;
        member.m_pShip = ship;
        members.push_back(member);
        // Each member gets its own order 6000 further along +y, which keeps the spacing of the
        // orders equal to that of the slots.
        ship->m_nav.SetOrder(OrderAt(Plus(PositionOf(*ship), Vec3(0.0f, 6000.0f, 0.0f))), 0);
    }
    ASSERT_NE(m_pBattle->GetPlayer(0)->CreateFormation(members, -1), nullptr);
    ASSERT_EQ(ships[0]->GetFormation(), ships[2]->GetFormation());

    std::vector<float> fastest(3, 0.0f);
    for (int frame = 0; frame < 900; ++frame) {
        Run(1);
        for (size_t i = 0; i < ships.size(); ++i)
            fastest[i] = std::max(fastest[i], Length(ships[i]->GetVelocity()));
    }
    for (size_t i = 0; i < ships.size(); ++i) {
        // The upper limit allows 2 percent of overshoot. The lower one makes sure the ships really
        // got up to the group's speed and did not pass by crawling.
        EXPECT_LE(fastest[i], slowest * 1.02f) << "class " << i;
        EXPECT_GT(fastest[i], slowest * 0.9f) << "class " << i;
        // Half the distance covered in 30 s at the slowest speed, which leaves room for the time
        // spent speeding up. At a speed of 100 that is 1500 of the 6000 units ordered.
        EXPECT_GT(PositionOf(*ships[i]).y - m_Open.y, 0.5f * slowest * 30.0f) << "class " << i;
    }

    // Alone, the destroyer flies at its own speed.
    Ship* lone = Make(0, Plus(m_Open, Vec3(0.0f, -1500.0f, 0.0f)));
    // The lone ship starts behind the formation and flies the opposite way along y, so the others
    // do not get in its path.
    lone->m_nav.SetOrder(OrderAt(Plus(PositionOf(*lone), Vec3(0.0f, -6000.0f, 0.0f))), 0);
    float top = 0.0f;
    for (int frame = 0; frame < 900; ++frame) {
        Run(1);
        top = std::max(top, Length(lone->GetVelocity()));
    }
    // Above the 1.02 allowed in formation, yet below the 1.2 asserted at the start, so the
    // destroyer need not quite reach its top speed to pass.
    EXPECT_GT(top, 1.1f * slowest);
    EXPECT_LE(top, lone->m_forceLimits.m_MaxSpeed * 1.02f);
}

// Calls ComputeFormationSpeed directly on placed ships and runs no frame, so the leader stays
// exactly at the open point while the follower is moved around its slot.
TEST_F(ShipMovementTest, AFollowerRunningAheadOfItsSlotSlowsAndItsLeaderWaitsForLaggards)
{
    Ship* leader = Make(1, m_Open);
    Ship* follower = Make(0, Plus(m_Open, Vec3(300.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(leader && follower);
    std::vector<FormationMember> members(2);
    members[0].m_pShip = leader;
    members[1].m_pShip = follower;
    members[1].m_SlotOffset[0] = 300.0f;
    m_pBattle->GetPlayer(0)->CreateFormation(members, -1);
    // The speed the formation can hold together, the lower of the two maxima. The expected values
    // below are this speed or 0.4 of it.
    const float group = std::min(leader->m_forceLimits.m_MaxSpeed, follower->m_forceLimits.m_MaxSpeed);
    // Both head north; the follower's slot lies at the leader's side.
    leader->m_nav.SetOrder(OrderAt(Plus(m_Open, Vec3(0.0f, 5000.0f, 0.0f))), 0);
    follower->m_nav.SetOrder(OrderAt(Plus(m_Open, Vec3(300.0f, 5000.0f, 0.0f))), 0);

    struct Case {
        // How far along +y, the direction of travel, the follower stands from its slot; negative
        // means it lags.
        float ahead;
        float followerSpeed;
        float leaderSpeed;
    };
    // Being 50 ahead still counts as in place. At 150 ahead the follower drops to 0.4 of the group
    // speed while the leader keeps on; at 150 behind the roles swap and the leader slows so the
    // follower can catch up.
    const Case cases[] = {
        {0.0f, group, group},
        {50.0f, group, group},
        {150.0f, 0.4f * group, group},
        {-150.0f, group, 0.4f * group},
    };
    for (const Case& c : cases) {
        // Written straight into the body, so both ships are judged on the same placement with no
        // steering in between.
        follower->GetRigidBody().m_ActiveConfig.m_Centroid = Plus(m_Open, Vec3(300.0f, c.ahead, 0.0f));
        // A speed that cannot be a result, so a follower call that returned true without writing
        // its output would be caught.
        float speed = -1.0f;
        ASSERT_TRUE(follower->GetSteering()->ComputeFormationSpeed(follower->m_nav, speed));
        EXPECT_FLOAT_EQ(speed, c.followerSpeed) << "ahead " << c.ahead;
        ASSERT_TRUE(leader->GetSteering()->ComputeFormationSpeed(leader->m_nav, speed));
        EXPECT_FLOAT_EQ(speed, c.leaderSpeed) << "ahead " << c.ahead;
    }

    // Outside the Normal stance, holding position, or with the order free
    // of formation speed, the ship flies on its own.
    float speed = 0.0f;
    // The loop above got true for this ship, so each refusal from here on has one cause. The
    // stance and then the flag are put back before the next cause is tried; otherwise a refusal
    // could come from the earlier one.
    follower->SetStance(STANCE_AGGRESSIVE);
    EXPECT_FALSE(follower->GetSteering()->ComputeFormationSpeed(follower->m_nav, speed));
    follower->SetStance(STANCE_NORMAL);
    follower->m_nav.m_Waypoint.Flags = 0x1;
    EXPECT_FALSE(follower->GetSteering()->ComputeFormationSpeed(follower->m_nav, speed));
    follower->m_nav.m_Waypoint.Flags = 0;
    follower->m_nav.SetTrackAllStop();
    EXPECT_FALSE(follower->GetSteering()->ComputeFormationSpeed(follower->m_nav, speed));
}

// Checks what SetOrder stores for each flag, then flies one such order. The ship starts 3000 out
// along +x from the planet's centre, so an order that is pushed back toward the ship moves along
// x.
TEST_F(ShipMovementTest, OrdersIntoThePlanetStopAtItsSurfaceAndFlattenedOrdersLieOnThePlane)
{
    const Sphere planet = m_pBattle->GetCombatPlanet()->GetTrafficSphere();
    Ship* ship = Make(0, Plus(planet.center, Vec3(3000.0f, 0.0f, 0.0f)));
    ASSERT_NE(ship, nullptr);
    const TrafficAgent* agent = ship->m_nav.GetAgent();
    ASSERT_NE(agent, nullptr);
    // The distance between centres at which the planet's traffic sphere and the ship's just touch.
    const float reach = planet.radius + agent->GetRadius();
    const uint32_t both = ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN;

    // Straight into the planet: the order stops where the spheres meet.
    ship->m_nav.SetOrder(OrderAt(planet.center), ShipMovement::ORDER_AVOID_PLANET);
    const Vec3 stop = ship->m_nav.m_Waypoint.Position;
    // Height is left out by giving the stop the planet's own z, so the distance is measured in the
    // plane. With a planet radius of 500 and an agent radius of 50 the stop would lie 550 from the
    // centre.
    EXPECT_NEAR(Length(Minus(Vec3(stop.x, stop.y, planet.center.z), planet.center)), reach, 1.0f);
    EXPECT_NEAR(stop.y, planet.center.y, 1.0f);
    // The stop is on the side the ship comes from, not on the far side.
    EXPECT_GT(stop.x, planet.center.x);

    // A path that crosses the planet toward a point beyond it is not examined.
    const Vec3 beyond = Minus(planet.center, Vec3(planet.radius + 500.0f, 0.0f, 0.0f));
    // The end point lies 500 past the far surface and is kept as given, although the straight line
    // to it runs through the centre. Only the end point is tested here, not the way there.
    ship->m_nav.SetOrder(OrderAt(beyond), ShipMovement::ORDER_AVOID_PLANET);
    EXPECT_FLOAT_EQ(ship->m_nav.m_Waypoint.Position.x, beyond.x);

    // Without the flag the planet is ignored.
    ship->m_nav.SetOrder(OrderAt(planet.center), 0);
    EXPECT_FLOAT_EQ(ship->m_nav.m_Waypoint.Position.x, planet.center.x);

    // High above the planet lies outside its sphere, until flattened.
    const Vec3 above = Plus(planet.center, Vec3(0.0f, 0.0f, planet.radius + 300.0f));
    ship->m_nav.SetOrder(OrderAt(above), ShipMovement::ORDER_AVOID_PLANET);
    EXPECT_FLOAT_EQ(ship->m_nav.m_Waypoint.Position.x, above.x);
    // Flattening has to act before the planet test. The raised point lies outside the sphere and
    // would pass, but once dropped to z = 0 it falls inside and is pushed out toward the ship,
    // which is why x ends beyond the radius.
    ship->m_nav.SetOrder(OrderAt(above), both);
    EXPECT_FLOAT_EQ(ship->m_nav.m_Waypoint.Position.z, 0.0f);
    EXPECT_GT(ship->m_nav.m_Waypoint.Position.x, planet.center.x + planet.radius);

    // Flattening alone drops a height of 300 to the plane.
    ship->m_nav.SetOrder(OrderAt(Plus(m_Open, Vec3(0.0f, 0.0f, 300.0f))), ShipMovement::ORDER_FLATTEN);
    EXPECT_FLOAT_EQ(ship->m_nav.m_Waypoint.Position.z, 0.0f);
    EXPECT_FLOAT_EQ(ship->m_nav.m_Waypoint.Position.x, m_Open.x);

    // Flown for real, the ship stays clear of the planet.
    ship->m_nav.SetOrder(OrderAt(planet.center), both);
    float closest = 1e9f;
    // 1200 frames are 40 s of flight. The distance is sampled after each frame, because the
    // nearest approach can come in the middle of the run.
    for (int frame = 0; frame < 1200; ++frame) {
        Run(1);
        closest = std::min(closest, Length(Minus(PositionOf(*ship), planet.center)));
    }
    EXPECT_FALSE(ship->HasDied());
    // The planet's traffic obstacle turns it aside before it reaches the body.
    EXPECT_GT(closest, m_pBattle->GetCombatPlanet()->GetBoundingSphere().radius);
}

TEST_F(ShipMovementTest, ArrivalSuspensionAndAllStop)
{
    // A ship entering the battle holds its place until ordered.
    const Vec3 placed = Plus(m_Open, Vec3(0.0f, 700.0f, 0.0f));
    Ship* fresh = nullptr;
    {
        LogCapture quiet(0);
        // Spawned directly and not through Make, which would give the ship an order and hide the
        // place it takes by itself.
        fresh = static_cast<Ship*>(m_pBattle->SpawnShip(HumanShip(0, 0), placed, Quat()));
    }
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->m_nav.m_Waypoint.Position.y, placed.y);
    Run(60);
    EXPECT_LT(Length(Minus(PositionOf(*fresh), placed)), 1.0f);

    Ship* ship = Make(0, m_Open);
    ASSERT_NE(ship, nullptr);
    // Within 5 units and 5 units per second of the order: arrived.
    struct Case {
        // Position of the order relative to the ship.
        Vec3 offset;
        // Velocity asked for at the order; the ship itself is at rest, so this is also the
        // difference in speed.
        Vec3 velocity;
        bool arrived;
    };
    // The second case is a 3-4-5 triangle, exactly 5 units away, and still counts as arrived. The
    // last one is at the right place but misses the ordered speed by 6.
    const Case cases[] = {
        {Vec3(3.0f, 0.0f, 0.0f), Vec3(), true},
        {Vec3(3.0f, 4.0f, 0.0f), Vec3(), true},
        {Vec3(6.0f, 0.0f, 0.0f), Vec3(), false},
        {Vec3(), Vec3(0.0f, 6.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        CombatWaypoint order = OrderAt(Plus(PositionOf(*ship), c.offset));
        order.Velocity = c.velocity;
        ship->m_nav.SetOrder(order, 0);
        // Arrival is worked out in Update. Calling it directly leaves the battle clock and the
        // ship's place alone, so the cases do not affect each other through movement.
        ship->m_nav.Update(*ship, kMoveFrame);
        EXPECT_EQ(ship->m_nav.HasArrived(), c.arrived) << c.offset.x << " " << c.offset.y;
    }

    // Suspended until the latest of the asked times: no steering meanwhile.
    const float start = Now();
    ship->m_nav.SuspendFor(2.0f);
    // The shorter request comes second on purpose: it must not bring the resume time forward.
    ship->m_nav.SuspendFor(1.0f);
    EXPECT_FLOAT_EQ(ship->m_nav.GetResumeTime(), start + 2.0f);
    ship->m_nav.SetOrder(OrderAt(Plus(m_Open, Vec3(0.0f, 3000.0f, 0.0f))), 0);
    // 45 frames are 1.5 s, still inside the 2 s. The next 30 bring the time to 2.5 s, which leaves
    // half a second of thrust to measure.
    Run(45);
    EXPECT_LT(Length(ship->GetVelocity()), 0.01f) << "still suspended";
    Run(30);
    EXPECT_GT(Length(ship->GetVelocity()), 0.5f) << "steering again";

    // An immobilised ship does not steer.
    ship->SetImmobilized(true);
    // A marker value: if Update steered, it would overwrite the force, so the 2 still being there
    // shows it left the body alone.
    ship->GetRigidBody().m_NetForce = Vec3(1.0f, 2.0f, 3.0f);
    ship->m_nav.Update(*ship, kMoveFrame);
    EXPECT_FLOAT_EQ(ship->GetRigidBody().m_NetForce.y, 2.0f);
    // Has to be undone before the all-stop, which needs the ship to steer in order to brake.
    ship->SetImmobilized(false);

    // All-stop: the order becomes the ship's own place, level, at rest.
    ship->m_nav.SetTrackAllStop();
    // SetTrackAllStop only selects the mode; this Update is what moves the waypoint to the ship.
    ship->m_nav.Update(*ship, kMoveFrame);
    EXPECT_FLOAT_EQ(ship->m_nav.m_Waypoint.Position.y, PositionOf(*ship).y);
    EXPECT_FLOAT_EQ(Length(ship->m_nav.m_Waypoint.Velocity), 0.0f);
    const Vec3 up = RotateToWorld(ship->m_nav.m_Waypoint.Orientation, Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(up.z, 1.0f, 1e-5f);
    // 5 s for the ship to lose the speed it gained above.
    Run(150);
    EXPECT_LT(Length(ship->GetVelocity()), 1.0f);
}

TEST_F(ShipMovementTest, TrafficRegistrationFollowsTheEnabledAndActiveBits)
{
    Ship* ship = Make(0, m_Open);
    ASSERT_NE(ship, nullptr);
    TrafficManager& traffic = m_pBattle->GetTraffic();
    TrafficAgent* agent = ship->GetTrafficAgent();
    ASSERT_NE(agent, nullptr);
    // Searches the manager's list anew on each call and compares pointers, so it shows the state
    // after the latest change.
    auto listed = [&] {
        const auto& agents = traffic.GetAgents();
        return std::find(agents.begin(), agents.end(), agent) != agents.end();
    };
    EXPECT_TRUE(listed());
    ship->m_nav.SetTrafficActive(false);
    EXPECT_FALSE(listed());
    // Disabled while already inactive, so the next line sets the active bit alone. The agent must
    // stay off the list until EnableTraffic supplies the other bit.
    ship->m_nav.DisableTraffic();
    ship->m_nav.SetTrafficActive(true);
    EXPECT_FALSE(listed()) << "enabled and active are both needed";
    ship->m_nav.EnableTraffic();
    EXPECT_TRUE(listed());
    ship->m_nav.UnregisterAgents();
    EXPECT_FALSE(listed());
    EXPECT_FALSE(ship->m_nav.HasFlag(ShipMovement::FLAG_AGENTS_REGISTERED));

    // A list with an agent that has no entity is refused.
    TrafficAgent orphans[2] = {TrafficAgent(ship), TrafficAgent(nullptr)};
    ShipMovement other;
    std::string text;
    {
        LogCapture capture(4);
        EXPECT_FALSE(other.SetAgents(orphans, 2, &traffic));
        // Read while the capture is still alive.
        text = capture.Text();
    }
    EXPECT_NE(text.find("ShipMovement::SetAgents: agent 1 has no entity"), std::string::npos) << text;
    // The list is refused as a whole: agent 0 has an entity, yet it is not kept either.
    EXPECT_EQ(other.GetAgentCount(), 0);
}

// Calls ComputeFacing on copies of the orders and reads back the orientation, turn rates and
// returned bias. In a ship's frame x is the right wing, y the nose and z the top, so the z of a
// rotated axis is the sine of its pitch or roll.
TEST_F(ShipMovementTest, FacingPitchLimitsBankingAndTheTravelBias)
{
    Ship* dread = Make(2, m_Open);
    Ship* cruiser = Make(1, Plus(m_Open, Vec3(1500.0f, 0.0f, 0.0f)));
    Ship* destroyer = Make(0, Plus(m_Open, Vec3(3000.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(dread && cruiser && destroyer);
    const Vec3 up(0.0f, 0.0f, 1.0f);

    // A steep target orientation near the ship: large ships keep near the
    // plane and carry no roll.
    struct Case {
        Ship* ship;
        float limitDegrees;
    };
    for (const Case& c : {Case{dread, 5.0f}, Case{cruiser, 20.0f}}) {
        CombatWaypoint order = OrderAt(Plus(PositionOf(*c.ship), Vec3(0.0f, 10.0f, 0.0f)));
        // About 60 degrees of climb (sine 0.866), well over both limits, so each ship's own limit
        // decides the result.
        order.Orientation = LookRotation(Vec3(0.0f, 0.5f, 0.866f), up);
        order.RotVelocity = Vec3(0.3f, 0.2f, 0.1f);
        c.ship->m_nav.SetOrder(order, 0);
        // ComputeFacing rewrites the target it is given; working on a copy leaves the ship's order
        // as it was.
        CombatWaypoint target = c.ship->m_nav.m_Waypoint;
        c.ship->GetSteering()->ComputeFacing(c.ship->m_nav, target, c.ship->m_forceLimits, up, false);
        const Vec3 forward = RotateToWorld(target.Orientation, Vec3(0.0f, 1.0f, 0.0f));
        const Vec3 right = RotateToWorld(target.Orientation, Vec3(1.0f, 0.0f, 0.0f));
        EXPECT_NEAR(std::asin(forward.z), c.limitDegrees * 0.017453292f, 1e-4f);
        EXPECT_NEAR(right.z, 0.0f, 1e-5f) << "no roll";
        // The pitch rate is dropped together with the steep pitch, while the yaw rate passes
        // through.
        EXPECT_FLOAT_EQ(target.RotVelocity.x, 0.0f);
        EXPECT_FLOAT_EQ(target.RotVelocity.z, 0.1f);
    }

    // Flown for real toward a point high above, the dreadnought's nose stays
    // within 5 degrees of the plane.
    dread->m_nav.SetOrder(OrderAt(Plus(PositionOf(*dread), Vec3(0.0f, 2000.0f, 2000.0f))), 0);
    float steepest = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        Run(1);
        Vec3 axes[3];
        BodyAxes(dread->GetRigidBody(), axes);
        // The clamp guards asin against an axis component that rounding has pushed just past 1,
        // which would give NaN.
        steepest = std::max(steepest, std::fabs(std::asin(std::clamp(axes[1].z, -1.0f, 1.0f))));
    }
    EXPECT_LE(steepest, 5.2f * 0.017453292f);

    // Nothing to face and a far order: face it, with the travel bias.
    destroyer->m_nav.SetOrder(OrderAt(Plus(PositionOf(*destroyer), Vec3(2000.0f, 0.0f, 0.0f))), 0);
    CombatWaypoint target = destroyer->m_nav.m_Waypoint;
    const float bias =
        destroyer->GetSteering()->ComputeFacing(destroyer->m_nav, target, destroyer->m_forceLimits, up, true);
    EXPECT_FLOAT_EQ(bias, ShipSteering::kTravelBias);
    const Vec3 facing = RotateToWorld(target.Orientation, Vec3(0.0f, 1.0f, 0.0f));
    // The order's own orientation points along +y, so a nose along +x shows that the direction to
    // the order replaced it.
    EXPECT_NEAR(facing.x, 1.0f, 1e-4f);
    // Nearer than the class distance the order's own orientation stays.
    destroyer->m_nav.SetOrder(OrderAt(Plus(PositionOf(*destroyer), Vec3(30.0f, 0.0f, 0.0f))), 0);
    target = destroyer->m_nav.m_Waypoint;
    EXPECT_FLOAT_EQ(
        destroyer->GetSteering()->ComputeFacing(destroyer->m_nav, target, destroyer->m_forceLimits, up, true),
        0.0f);
    EXPECT_NEAR(RotateToWorld(target.Orientation, Vec3(0.0f, 1.0f, 0.0f)).y, 1.0f, 1e-4f);

    // Within 140 of the order, the bank's front target decides.
    ShipWeapons* weapons = destroyer->GetWeapons();
    ASSERT_TRUE(weapons && !weapons->GetBanks().empty());
    TargetRef point;
    point.SetPoint(Plus(PositionOf(*destroyer), Vec3(-500.0f, 0.0f, 0.0f)), 1.0f);
    // The destroyer's order is still the one 30 units away, so the ship is near enough for a bank
    // target to count. The point lies along -x, away from both the order and its orientation.
    weapons->GetBanks()[0].m_TargetQueue.push_back(point);
    target = destroyer->m_nav.m_Waypoint;
    EXPECT_FLOAT_EQ(
        destroyer->GetSteering()->ComputeFacing(destroyer->m_nav, target, destroyer->m_forceLimits, up, true),
        0.0f);
    EXPECT_NEAR(RotateToWorld(target.Orientation, Vec3(0.0f, 1.0f, 0.0f)).x, -1.0f, 1e-4f);
    // Emptied because the banking cases below use the same destroyer and must not face this point.
    weapons->GetBanks()[0].m_TargetQueue.clear();

    // A fixed forward weapon (a torpedo) turns the ship to its own bank's
    // target, from the gun's place, even when another bank's lies more ahead.
    ShipLaunchParams record = HumanShip(0, 0);
    record.m_Sections[0].m_SectionPath = "Species/Human/sections/DETorpedo.shipsection";
    Ship* torpedo = nullptr;
    {
        LogCapture quiet(0);
        torpedo =
            static_cast<Ship*>(m_pBattle->SpawnShip(record, Plus(m_Open, Vec3(0.0f, 3000.0f, 0.0f)), Quat()));
    }
    ASSERT_NE(torpedo, nullptr);
    const Gun* primary = torpedo->GetWeapons()->GetPrimaryGun();
    ASSERT_TRUE(primary && primary->GetWeapon());
    ASSERT_EQ(primary->GetWeapon()->m_WeaponFamily, WEAPONFAMILY_TORPEDO);
    // 100 units away, inside the 140 within which targets are considered.
    torpedo->m_nav.SetOrder(OrderAt(Plus(PositionOf(*torpedo), Vec3(0.0f, 100.0f, 0.0f))), 0);
    TargetRef behind;
    behind.SetPoint(Plus(PositionOf(*torpedo), Vec3(-800.0f, -800.0f, 0.0f)), 1.0f);
    TargetRef ahead;
    ahead.SetPoint(Plus(PositionOf(*torpedo), Vec3(0.0f, 900.0f, 0.0f)), 1.0f);
    for (WeaponBank& bank : torpedo->GetWeapons()->GetBanks()) {
        // The bank that owns the primary gun gets the target behind, and the others get the one
        // ahead. A choice by smallest turn would therefore pick the wrong target and fail.
        const bool own = bank.GetGun(0) == primary || bank.m_pRepresentative == primary;
        bank.m_TargetQueue.push_back(own ? behind : ahead);
    }
    target = torpedo->m_nav.m_Waypoint;
    torpedo->GetSteering()->ComputeFacing(torpedo->m_nav, target, torpedo->m_forceLimits, up, true);
    const Vec3 wanted = Minus(behind.GetWorldPosition(), primary->GetWorldPosition());
    const Vec3 got = RotateToWorld(target.Orientation, Vec3(0.0f, 1.0f, 0.0f));
    // Compares headings alone, measured from +y, so pitch does not matter. Seen from the ship's
    // centre the target lies at -135 degrees, far from the jump at 180; the gun's offset shifts
    // that a little.
    EXPECT_NEAR(std::atan2(got.x, got.y), std::atan2(wanted.x, wanted.y), 1e-3f);
    // Farther than 140 from its order, with no volley under way, it faces the order.
    torpedo->m_nav.SetOrder(OrderAt(Plus(PositionOf(*torpedo), Vec3(0.0f, 1000.0f, 0.0f))), 0);
    target = torpedo->m_nav.m_Waypoint;
    torpedo->GetSteering()->ComputeFacing(torpedo->m_nav, target, torpedo->m_forceLimits, up, true);
    EXPECT_NEAR(RotateToWorld(target.Orientation, Vec3(0.0f, 1.0f, 0.0f)).y, 1.0f, 1e-4f);
    for (WeaponBank& bank : torpedo->GetWeapons()->GetBanks())
        bank.m_TargetQueue.clear();

    // A destroyer turning left while it moves banks into the turn (left wing
    // down, right wing up) by 0.003 x forward speed x yaw rate, at most 72 degrees.
    const struct {
        float speed;
        float yawRate;
        float bank;
    } banks[] = {{100.0f, 0.5f, 0.15f}, {-100.0f, -0.5f, -0.15f}, {400.0f, 2.0f, 1.2566371f}};
    // 0.003 x 100 x 0.5 gives 0.15 rad. With both signs reversed the bank reverses as well. 0.003
    // x 400 x 2 would be 2.4 rad and is held at 72 degrees, 1.2566 rad.
    for (const auto& b : banks) {
        destroyer->SetVelocity(Vec3(0.0f, b.speed, 0.0f));
        destroyer->SetAngularVelocity(Vec3(0.0f, 0.0f, b.yawRate));
        target = destroyer->m_nav.m_Waypoint;
        destroyer->GetSteering()->ComputeFacing(destroyer->m_nav, target, destroyer->m_forceLimits, up, true);
        const Vec3 right = RotateToWorld(target.Orientation, Vec3(1.0f, 0.0f, 0.0f));
        // The order is level, so the height of the right wing comes from the bank alone; positive
        // means right wing up.
        EXPECT_NEAR(std::asin(right.z), b.bank, 2e-3f) << b.speed << " " << b.yawRate;
    }
}

TEST_F(ShipMovementTest, ARollManoeuvreTurnsOnceAboutTheNoseAndEnds)
{
    Ship* ship = Make(1, m_Open);
    ASSERT_NE(ship, nullptr);
    // Fixes the roll rate: with a limit of 1 the manoeuvre turns at 0.6, so the times below do not
    // depend on the ship's data.
    ship->m_forceLimits.m_MaxAngularSpeed = 1.0f;
    // Kind 2 rolls in the positive direction and kind 1, used further down, in the negative; 0
    // means none. The steering sets it back to 0 itself when the roll ends.
    ship->m_Maneuver = 2;
    const float start = Now();
    Run(1);
    const RollManoeuvre* roll = ship->GetSteering()->GetRollManoeuvre();
    ASSERT_NE(roll, nullptr);
    EXPECT_FLOAT_EQ(roll->m_Direction, 1.0f);
    EXPECT_FLOAT_EQ(roll->m_Rate, 0.6f);
    // A full turn of 2 pi at 0.6 rad/s takes 10.47 s. The margin of one and a half frames covers
    // the moment within the frame at which the roll began.
    EXPECT_NEAR(roll->m_EndTime - start, 6.2831855f / 0.6f, kMoveFrame * 1.5f);
    float steepestRoll = 0.0f;
    int frames = 1;
    // The bound of 400 frames, about 13.3 s, makes a roll that does not end fail the test instead
    // of hanging it.
    while (ship->m_Maneuver != 0 && frames < 400) {
        Run(1);
        ++frames;
        Vec3 axes[3];
        BodyAxes(ship->GetRigidBody(), axes);
        // The height of the right wing is the sine of the roll angle. It passes 1 a quarter of the
        // way round, so a real turn must show a value near 1.
        steepestRoll = std::max(steepestRoll, std::fabs(axes[0].z));
    }
    EXPECT_NEAR(frames * kMoveFrame, 10.47f, 0.1f);
    EXPECT_EQ(ship->GetSteering()->GetRollManoeuvre(), nullptr);
    EXPECT_GT(steepestRoll, 0.9f) << "the ship rolled through its side";

    // A change of kind drops the running manoeuvre.
    ship->m_Maneuver = 1;
    Run(1);
    ASSERT_NE(ship->GetSteering()->GetRollManoeuvre(), nullptr);
    EXPECT_FLOAT_EQ(ship->GetSteering()->GetRollManoeuvre()->m_Direction, -1.0f);
    ship->m_Maneuver = 0;
    Run(1);
    EXPECT_EQ(ship->GetSteering()->GetRollManoeuvre(), nullptr);
}

TEST_F(ShipMovementTest, TheCallbackCruisesTowardFarOrdersAndBrakesForNearOnes)
{
    Ship* ship = Make(0, m_Open);
    ASSERT_NE(ship, nullptr);
    const float speed = ship->m_forceLimits.m_MaxSpeed;
    // Gives an order relative to the open point and returns what the callback plans for it. No
    // frame runs in this test, so the ship stays at that point and the order's offset is also its
    // distance from the ship.
    auto compute = [&](const Vec3& offset) {
        ship->m_nav.SetOrder(OrderAt(Plus(m_Open, offset)), 0);
        CombatWaypoint target;
        ShipDynamics limits;
        ship->GetSteering()->Compute(ship->m_nav, target, limits, kMoveFrame);
        return target;
    };
    // Far ahead: full speed along the nose.
    CombatWaypoint target = compute(Vec3(0.0f, 2000.0f, 0.0f));
    EXPECT_NEAR(target.Velocity.y, speed, 1e-3f);
    EXPECT_NEAR(target.Velocity.x, 0.0f, 1e-3f);
    // Far behind: the travel bias keeps the ship going forward as it turns.
    target = compute(Vec3(0.0f, -2000.0f, 0.0f));
    // Positive y is along the nose, away from the order: the ship flies a turn instead of backing
    // up.
    EXPECT_NEAR(target.Velocity.y, speed, 1e-3f);
    // Without the bias (no yaw torque) a target behind gives no drive at all.
    const ShipDynamics saved = ship->m_forceLimits;
    ship->m_forceLimits.m_Torques = Vec3();
    target = compute(Vec3(0.0f, -2000.0f, 0.0f));
    EXPECT_NEAR(Length(target.Velocity), 0.0f, 1e-3f);
    // Braking at 100 units/s^2 from full speed takes speed^2 / 200: an
    // order a little beyond that is the target itself, to brake onto it,
    // while a ship at rest cruises toward it.
    ship->m_forceLimits.m_Forces = Vec3(0.0f, 100.0f * ship->GetRigidBody().m_Mass, 0.0f);
    // Braking distance plus one frame of travel. At a speed of 60 that is 3600 / 200 = 18, plus 2,
    // so 20 units. The torques are still zero here, but the order lies dead ahead and needs no
    // turn.
    const float ahead = speed * speed / 200.0f + speed * kMoveFrame;
    target = compute(Vec3(0.0f, ahead, 0.0f));
    EXPECT_NEAR(target.Velocity.y, speed, 1e-3f) << "at rest";
    ship->SetVelocity(Vec3(0.0f, speed, 0.0f));
    target = compute(Vec3(0.0f, ahead, 0.0f));
    // The moving ship gets the order itself with zero velocity as its target, not a cruising speed
    // toward it.
    EXPECT_FLOAT_EQ(target.Position.y, m_Open.y + ahead);
    EXPECT_FLOAT_EQ(Length(target.Velocity), 0.0f);
    ship->m_forceLimits = saved;
}

TEST_F(ShipMovementTest, WithoutThrustOrTorqueTheCallbackPlansNoBrakingAndStaysFinite)
{
    Ship* ship = Make(0, m_Open);
    ASSERT_NE(ship, nullptr);
    // The ship must be moving and turning, since at rest there would be nothing to brake and the
    // zero thrust and torque would not matter.
    ship->SetVelocity(Vec3(0.0f, 30.0f, 0.0f));
    ship->SetAngularVelocity(Vec3(0.0f, 0.0f, 0.4f));
    ship->m_nav.SetOrder(OrderAt(Plus(m_Open, Vec3(0.0f, 2000.0f, 0.0f))), 0);
    ship->m_forceLimits.m_Forces = Vec3();
    ship->m_forceLimits.m_Torques = Vec3();
    CombatWaypoint target;
    ShipDynamics limits = ship->m_forceLimits;
    ship->GetSteering()->Compute(ship->m_nav, target, limits, kMoveFrame);
    EXPECT_TRUE(Finite(target.Position) && Finite(target.Velocity) && Finite(target.RotVelocity));
    // No braking counted: the ship cruises at its speed toward the order.
    EXPECT_NEAR(Length(target.Velocity), limits.m_MaxSpeed, 1e-3f);
    // The same through Update, so the force and torque derived from the plan are checked too, not
    // just the plan.
    ship->m_nav.Update(*ship, kMoveFrame);
    EXPECT_TRUE(Finite(ship->GetRigidBody().m_NetForce) && Finite(ship->GetRigidBody().m_NetTorque));
}

} // namespace shipmovement_test
