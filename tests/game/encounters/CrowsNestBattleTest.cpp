// The crow's nest in a battle: how many crows a fleet meets, how many crows a
// ship takes, how a crow comes at its prey and latches on, the tow's spring,
// the launches from the planet and the end condition.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameDefinitions.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/Crow.h"
#include "game/encounters/combat/CrowsNestEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Battles are built in memory from a launch record and probed from outside, to pin the numbers and
// the order of events in the nest's behaviour. The fixture makes the launch, finds the nest in the
// battle and puts crows and prey at exact points. Most tests then call a single Update, Think or
// AcquireTarget themselves, so one decision can be seen alone; the last lets the whole battle run.
// Each battle is a local of its test and so is gone before TearDown drops the definitions.
constexpr int32_t kNestPlayer = 2;

class CrowsNestBattleTest : public qvtest::StringTableSuite {
protected:
    // The encounter framework goes in before any battle is built, since the tests expect the
    // battle to create the nest itself. A failed assertion here makes gtest skip the test body but
    // still run TearDown.
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        m_pDefinitions = battletest::LoadShippedDefinitions(true);
        ASSERT_NE(m_pDefinitions, nullptr);
    }
    void TearDown() override
    {
        // Puts the file system back on the plain test data, so the next test does not inherit the
        // mounts used with the shipped definitions.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDefinitions.reset();
        m_pDir.reset();
    }

    // The nest of player 2 at an unowned planet against the attackers' ships
    // of the launch.
    static CombatLaunchParams NestLaunch(int32_t attackers)
    {
        // Starts without ships, so NestLaunch(0) gives an empty field on which a test places
        // exactly the ships it needs.
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_Players[0].m_bHasPlanet = false;
        CombatPlanetFigures wild;
        wild.m_Resources = 2;
        launch.SetPlanet(-1, "Rookery", wild, 5);
        CombatEncounterRecord record;
        record.m_ActorIndex = kNestPlayer;
        // The mask holds one bit per encounter kind, the kind's value being the bit's index.
        record.m_KindMask = 1 << ENCOUNTER_CROWSNEST;
        launch.SetEncounter(record);
        for (int32_t i = 0; i < attackers; ++i)
            launch.m_Ships.push_back(battletest::MakeShip("Settler", 0, 0));
        return launch;
    }
    static CrowsNestEncounter* NestOf(GameCombatSim& battle)
    {
        // The cast yields null when the battle has no nest entity of this type, so every test
        // asserts the result before using it.
        return dynamic_cast<CrowsNestEncounter*>(battle.GetEncounter(ENCOUNTER_CROWSNEST));
    }
    // A crow of the nest's player, spawned at the point.
    static Crow* CrowAt(GameCombatSim& battle, CrowsNestEncounter& nest, const Vec3& at)
    {
        // Created unspawned, because the crow must first be given the nest's record through Spawn
        // and only then enter the battle through SpawnEntity. EXPECT is used below since gtest's
        // ASSERT macros cannot stand in a function that returns a value.
        auto* crow = static_cast<Crow*>(battle.CreateEntity(&Crow::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        EXPECT_TRUE(crow->Spawn(nest.CrowRecord()));
        battle.SpawnEntity(crow);
        // The position is written straight into the body's state after spawning; refreshing the
        // root frame then brings the frame in line with it. Without that the two would disagree
        // until something else refreshed it.
        crow->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        crow->RefreshRootFrame();
        return crow;
    }
    static void Place(ShipBase& ship, const Vec3& at)
    {
        ship.GetRigidBody().m_ActiveConfig.m_Centroid = at;
        ship.RefreshRootFrame();
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
};

TEST_F(CrowsNestBattleTest, TenAttackersMeetTenToFifteenCrowsInABattleOfTwoMinutes)
{
    // The first argument is a 32-bit roll that scales the attackers by 1 to 1.5. Roll 0 gives 10 x
    // 1 = 10, the highest roll 10 x 1.5 = 15, and the middle roll 3 x 1.25 = 3.75, which becomes
    // 4.
    EXPECT_EQ(CrowsNestEncounter::CrowCountFor(0u, 10), 10);
    EXPECT_EQ(CrowsNestEncounter::CrowCountFor(0xFFFFFFFFu, 10), 15);
    EXPECT_EQ(CrowsNestEncounter::CrowCountFor(0x80000000u, 3), 4) << "3.75 rounds up";

    GameCombatSim battle(NestLaunch(10), 0);
    CrowsNestEncounter* nest = NestOf(battle);
    ASSERT_NE(nest, nullptr) << "the kind has its own entity";
    // The battle's own roll is not fixed here, so only the range can be checked. The crows already
    // exist at this point but wait unspawned in the pending list.
    EXPECT_GE(nest->GetPending().size(), 10u);
    EXPECT_LE(nest->GetPending().size(), 15u);
    for (const Crow* crow : nest->GetPending()) {
        EXPECT_EQ(crow->GetPlayerIndex(), kNestPlayer);
        EXPECT_FALSE(crow->IsSpawned());
    }
    EXPECT_EQ(battle.GetMinTimeLimit(), 120.0f);
    EXPECT_EQ(battle.GetMaxTimeLimit(), 120.0f);
}

TEST_F(CrowsNestBattleTest, AShipTakesAsManyCrowsAsItsClassAllows)
{
    GameCombatSim battle(NestLaunch(0), 0);
    CrowsNestEncounter* nest = NestOf(battle);
    ASSERT_NE(nest, nullptr);
    struct Case {
        int32_t m_Class;
        int32_t m_Crows;
        float m_Stiffness;
    } const cases[] = {{ShipBase::kClassDestroyer, 1, 5000.0f},
                       {ShipBase::kClassCruiser, 4, 7000.0f},
                       {ShipBase::kClassDreadnought, 12, 12000.0f}};
    for (const Case& c : cases) {
        ShipBase* prey = battletest::FieldShip(battle, 0, c.m_Class);
        // Same class as the prey, so only its owner can keep it out of the target list.
        ShipBase* ally = battletest::FieldShip(battle, kNestPlayer, c.m_Class);
        std::vector<ShipBase*> targets;
        CollectTowTargets(battle, kNestPlayer, targets);
        ASSERT_EQ(targets.size(), 1u) << "the nest's own ships are no prey";
        EXPECT_EQ(TowStiffness(prey), c.m_Stiffness);
        int32_t taken = 0;
        // Thirteen tries are one more than the largest allowance, so each class has to refuse at
        // least one crow: a destroyer 12, a cruiser 9, a dreadnought 1. Every try uses a new crow,
        // and a comparison that holds adds 1.
        for (int32_t i = 0; i < 13; ++i)
            taken += CrowAt(battle, *nest, Vec3())->AcquireTarget() == prey;
        EXPECT_EQ(taken, c.m_Crows) << "class " << c.m_Class;
        EXPECT_FALSE(HasTowTargets(battle, kNestPlayer));
        // Both ships must go before the next class, or the check for exactly one target would
        // count the old prey too.
        battle.DestroyEntity(prey);
        battle.DestroyEntity(ally);
    }
    EXPECT_EQ(TowStiffness(battle.GetCombatPlanet()), 5000.0f) << "anything but a ship";
}

TEST_F(CrowsNestBattleTest, ACrowNearerTheNestThanItsPreySwingsOutBeyondItBeforeClosingIn)
{
    GameCombatSim battle(NestLaunch(0), 0);
    CrowsNestEncounter* nest = NestOf(battle);
    ASSERT_NE(nest, nullptr);
    const Vec3 home = NestPoint(battle);
    ShipBase* prey = battletest::FieldShip(battle, 0, ShipBase::kClassCruiser);
    Place(*prey, Vec3(home.x + 3000.0f, home.y, 0.0f));

    // 100 from its prey, on the nest's side of it.
    Crow* crow = CrowAt(battle, *nest, Vec3(home.x + 2900.0f, home.y, 0.0f));
    // Only the crow is updated, not the battle, so the positions set above still hold when the
    // goal is read. At 100 it is well inside the latching range of 300, so the side it is on is
    // what stops it. The goal lies 200 beyond the prey: 3000 + 200 = 3200.
    crow->Update();
    EXPECT_TRUE(crow->IsApproaching());
    EXPECT_FALSE(crow->IsTowing()) << "it does not latch on from the nest's side";
    EXPECT_NEAR(crow->GetGoal().x, home.x + 3200.0f, 0.01f);
    EXPECT_NEAR(crow->GetGoal().y, home.y, 0.01f);

    // Out beyond its prey it closes in and latches on within 300.
    Place(*crow, Vec3(home.x + 3250.0f, home.y, 0.0f));
    // Now 250 from the prey and farther from the nest than it is, so the goal becomes the prey
    // itself and the same update latches on.
    crow->Update();
    EXPECT_NEAR(crow->GetGoal().x, home.x + 3000.0f, 0.01f);
    EXPECT_TRUE(crow->IsTowing());
}

TEST_F(CrowsNestBattleTest, TheTowPullsPastItsRestLengthPushesInsideItAndBrakesThePrey)
{
    struct Case {
        float m_Length;
        float m_Force; // along the beam, towards the prey
    } const cases[] = {{150.0f, 0.0f}, {100.0f, 5000.0f * 50.0f}, {250.0f, -5000.0f * 100.0f}};
    for (const Case& c : cases) {
        const Vec3 force = Crow::TowForce(Vec3(c.m_Length, 0.0f, 0.0f), 5000.0f);
        EXPECT_NEAR(force.x, c.m_Force, 0.5f) << c.m_Length;
        EXPECT_EQ(force.y, 0.0f);
    }
    // By the spring's rule alone this length would give nearly 750000, along a direction too short
    // to normalise reliably.
    EXPECT_EQ(Crow::TowForce(Vec3(0.00001f, 0.0f, 0.0f), 5000.0f).x, 0.0f) << "no direction, no force";

    GameCombatSim battle(NestLaunch(0), 0);
    CrowsNestEncounter* nest = NestOf(battle);
    ASSERT_NE(nest, nullptr);
    const Vec3 home = NestPoint(battle);
    ShipBase* prey = battletest::FieldShip(battle, 0, ShipBase::kClassDestroyer);
    Place(*prey, Vec3(home.x + 3000.0f, home.y, 0.0f));
    // Starts 200 beyond the prey, on the far side and inside 300, so the first update latches on
    // without an approach.
    Crow* crow = CrowAt(battle, *nest, Vec3(home.x + 3200.0f, home.y, 0.0f));
    // Read before the first update, because towing replaces the ID and the end of the test needs
    // the old one to compare with.
    const uint32_t own = crow->GetRigidBody().GetAmalgamID();
    crow->Update();
    ASSERT_TRUE(crow->IsTowing());
    battle.Update(1.0f / 30.0f, true);

    // While towing it answers queries as the planet, and the prey is braked.
    EXPECT_EQ(crow->GetRigidBody().GetAmalgamID(), battle.GetCombatPlanet()->GetAmalgamID());
    // The velocity is set across the beam, which lies roughly along x, so a drop in y shows the
    // braking rather than the spring's pull.
    prey->SetVelocity(Vec3(0.0f, 100.0f, 0.0f));
    crow->Update();
    EXPECT_LT(prey->GetVelocity().y, 100.0f);
    EXPECT_NEAR(crow->GetGoal().x, home.x, 0.01f) << "towing, it heads for the nest";

    // Its prey gone, it lets go and gets its own identity back.
    battle.DestroyEntity(prey);
    // The crow has to notice the loss in its own update; the test does not touch the prey again
    // after destroying it.
    crow->Update();
    EXPECT_FALSE(crow->IsTowing());
    EXPECT_EQ(crow->GetRigidBody().GetAmalgamID(), own);
    EXPECT_EQ(crow->GetTarget(), nullptr);
}

TEST_F(CrowsNestBattleTest, CrowsLaunchFromThePlanetOnlyWhileAShipIsFreeAndTheConditionFollowsWhoIsLeft)
{
    GameCombatSim battle(NestLaunch(3), 0);
    CrowsNestEncounter* nest = NestOf(battle);
    ASSERT_NE(nest, nullptr);
    ASSERT_NE(nest->GetCondition(), nullptr);
    const size_t loaded = nest->GetPending().size();
    ASSERT_GE(loaded, 3u);

    // The opening wave's ships gone, nobody launches and the nest has won.
    for (ShipBase* ship : std::vector<ShipBase*>(battle.GetFieldShips()))
        if (ship->GetPlayerIndex() != kNestPlayer)
            battle.DestroyEntity(ship);
    // With no prey on the field a Think must leave the pending list as it was. The loop above
    // walks a copy of the ship list, so destroying ships cannot disturb the iteration.
    nest->Think();
    EXPECT_EQ(nest->GetPending().size(), loaded);
    EXPECT_EQ(nest->GetCondition()->GetState(), 2);
    EXPECT_EQ(nest->GetCondition()->Evaluate(), BattleCondition::STATE_BLOCKER | BattleCondition::STATE_MET);

    ShipBase* prey = battletest::FieldShip(battle, 0, ShipBase::kClassDestroyer);
    // Far out along +x, so that a crow launched towards it has a positive x velocity, which the
    // last check on the crow relies on.
    Place(*prey, Vec3(8000.0f, 0.0f, 0.0f));
    nest->Think();
    ASSERT_EQ(nest->GetPending().size(), loaded - 1);
    // The first crow has used up the destroyer's allowance of one, so this second Think finds no
    // free ship although crows are still pending.
    nest->Think();
    EXPECT_EQ(nest->GetPending().size(), loaded - 1) << "a destroyer takes one crow";

    // The crow stands on the planet's surface facing its prey.
    Crow* launched = nullptr;
    for (ShipBase* ship : battle.GetFieldShips())
        if (auto* crow = dynamic_cast<Crow*>(ship))
            launched = crow;
    ASSERT_NE(launched, nullptr);
    EXPECT_EQ(launched->GetTarget(), prey);
    const Sphere planet = battle.GetCombatPlanet()->GetBoundingSphere();
    const Vec3& at = launched->GetRigidBody().m_ActiveConfig.m_Centroid;
    const float dx = at.x - planet.center.x, dy = at.y - planet.center.y, dz = at.z - planet.center.z;
    // A distance from the planet's centre equal to its radius means the crow stands on the
    // surface, neither inside nor above it.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), planet.radius, 0.5f);
    EXPECT_GT(launched->GetVelocity().x, 0.0f) << "off towards its prey at top speed";

    EncounterResult result(ENCOUNTER_CROWSNEST);
    nest->FillResult(result);
    EXPECT_EQ(result.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
}

TEST_F(CrowsNestBattleTest, InARunningBattleTheCrowsLatchOnAndHaulTheirPreyToTheNest)
{
    CombatLaunchParams launch = NestLaunch(2);
    // Each prey becomes a real hull section with its bank weapons removed, so the haul is not
    // decided by those guns shooting the crows down.
    for (ShipLaunchParams& ship : launch.m_Ships) {
        ship.m_Sections.front().m_SectionPath = "Species/Human/sections/DEArmor.shipsection";
        ship.m_Sections.front().m_BankWeaponIds.clear();
    }
    GameCombatSim battle(launch, 0);
    CrowsNestEncounter* nest = NestOf(battle);
    ASSERT_NE(nest, nullptr);
    const Vec3 home = NestPoint(battle);
    bool towed = false;
    float closest = 1.0e9f;
    // Stops short of the 120 second limit, and earlier if the battle is shutting down. Steps of a
    // thirtieth make about 3300 updates at most.
    while (battle.GetTime() < 110.0f && !battle.IsShuttingDown()) {
        battle.Update(1.0f / 30.0f, true);
        for (ShipBase* ship : battle.GetFieldShips()) {
            auto* crow = dynamic_cast<Crow*>(ship);
            if (!crow || !crow->IsTowing())
                continue;
            towed = true;
            const Vec3& p = crow->GetTarget()->GetRigidBody().m_ActiveConfig.m_Centroid;
            // Distance is measured in the x-y plane only. It is taken only while a crow is towing,
            // so if none ever latches on, closest keeps its huge start value and the last check
            // fails as well.
            closest = std::min(closest, std::hypot(p.x - home.x, p.y - home.y));
        }
    }
    EXPECT_TRUE(towed) << "some crow latched on within 110 seconds";
    EXPECT_LT(closest, 3000.0f) << "and hauled its prey in towards the nest";
}

} // namespace
