// Locust nests in battle: the nests the encounter brings in, what the result
// hands back, the locusts' choice of target, their launches, landings and
// rams, and the curved-approach navigators they and the crows fly by.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/net/BitStream.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameDefinitions.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/CurvedNavigators.h"
#include "game/encounters/combat/Locust.h"
#include "game/encounters/combat/LocustEncounter.h"
#include "game/encounters/combat/LocustNest.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Drives locust battles built from launch parameters and checks single decisions as well as a few
// seconds of free play. LocustLaunch describes the nests and their resources, the sim turns them
// into a LocustEncounter that holds the nests, and Field adds prey or lone locusts at chosen
// points. The encounter's counters m_Launched and m_PlanetHits are shared by its nests and
// locusts, so a test can write them to reach a limit at once. Single steps call Update or
// OnCollision on one object directly; the release test runs the whole battle frame by frame.
constexpr float kLocustFrame = 1.0f / 30.0f;

class LocustBattleTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        m_pDefinitions = battletest::LoadShippedDefinitions(true);
        // A fatal failure in SetUp keeps gtest from running the test body, so no battle is built
        // without definitions.
        ASSERT_NE(m_pDefinitions, nullptr);
    }
    void TearDown() override
    {
        // The file system is pointed back at the data directory first and the temporary directory
        // is released last, so nothing still reads from it when it goes.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDefinitions.reset();
        m_pDir.reset();
    }

    // Player 2 is the locusts' side (species 4); the nests are the given
    // strategy ship ids, each with the resources the table gives it.
    static CombatLaunchParams LocustLaunch(const std::vector<int32_t>& nestIds,
                                           const std::map<int32_t, int32_t>& resources)
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_Players[2].m_Species = 4;
        launch.m_TerrainFlags = 0;
        for (const int32_t id : nestIds) {
            ShipLaunchParams nest;
            // The ship id is the key that later ties this nest to its entry in the resource table;
            // the player index and encounter id tie it to the locusts' side.
            nest.m_DesignName = "Nest";
            nest.m_CombatPlayerIndex = 2;
            nest.m_Species = 4;
            nest.m_ShipId = id;
            nest.m_EncounterId = ENCOUNTER_LOCUST;
            ShipSectionEntry section;
            section.m_SectionPath = swarmsections::kLocustNest;
            nest.m_Sections.push_back(section);
            launch.m_Ships.push_back(nest);
        }
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        record.m_KindMask = 1 << ENCOUNTER_LOCUST;
        launch.SetEncounter(record);
        // An empty table leaves the combat data unset, which lets a test cover a battle that
        // carries none. Otherwise the data goes into the launch's own m_Encounter after
        // SetEncounter has filled it, and not into the local record.
        if (!resources.empty()) {
            EncounterCombatData data = *CreateEncounterCombatData(ENCOUNTER_LOCUST);
            data.m_Table = resources;
            launch.m_Encounter.m_CombatData = {data};
        }
        return launch;
    }
    static LocustEncounter* LocustsOf(GameCombatSim& battle) { return GetLocustEncounter(&battle); }
    static LocustNest* NestAt(LocustEncounter& encounter, size_t index)
    {
        // An index past the last nest throws, and an entry of another class gives null.
        return dynamic_cast<LocustNest*>(encounter.GetNests().at(index).Get());
    }
    // A ship of the player built from a section, fielded and spawned at the point.
    static ShipBase* Field(GameCombatSim& battle, int32_t player, const Vec3& at, const ClassDesc& kind,
                           const char* section)
    {
        // The entity is created without spawning because it still needs its section, place and
        // owner. The order matters: the spawn record builds the ship, StandShip places it, the
        // fielded event tells the battle about it, and the base Spawn comes last, when the ship is
        // complete. The cast is unchecked, so the class passed in must derive from ShipBase.
        auto* ship = static_cast<ShipBase*>(battle.CreateEntity(&kind, CombatSim::CREATE_NO_SPAWN));
        EXPECT_TRUE(ship->Spawn(MonsterSpawnRecord(battle, player, section)));
        // Tests put locusts inside the planet's bounding sphere, so death by nearness to it is
        // switched off.
        ship->m_bDeathByPlanetProximity = false;
        StandShip(*ship, at, Vec3(0.0f, 1.0f, 0.0f));
        battle.OnShipEvent(ship, SHIP_EVENT_RESERVE_FIELDED);
        // The qualified name picks the base class's Spawn without arguments, as opposed to the
        // overload above that takes a record.
        ship->EntityBase::Spawn();
        return ship;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
};

TEST_F(LocustBattleTest, EachEntryBringsANestWithItsResourcesAndNoEntryOneDefaultNest)
{
    {
        // With no nest ships in the launch the encounter makes one itself, for player 2 and
        // without resources. The inner scope ends this battle before the next one is built.
        GameCombatSim battle(LocustLaunch({}, {}), 0);
        LocustEncounter* locusts = LocustsOf(battle);
        ASSERT_NE(locusts, nullptr);
        ASSERT_EQ(locusts->GetNests().size(), 1u);
        LocustNest* nest = NestAt(*locusts, 0);
        ASSERT_NE(nest, nullptr);
        EXPECT_EQ(nest->GetResources(), 0);
        EXPECT_EQ(nest->GetPlayerIndex(), 2);
        EXPECT_EQ(nest->GetRunways().size(), 4u);
        EXPECT_EQ(nest->GetWaitingFighters().size(), static_cast<size_t>(LocustNest::kLocustCount));
        EXPECT_EQ(battle.GetReserves()->CountReserveShips(2), 1) << "the reserves bring it in";
    }
    // The table and the ships need not match. Ship 71 finds its 500, ship 72 has no entry and gets
    // 0, and the entry for 9 has no ship and brings no third nest.
    GameCombatSim battle(LocustLaunch({71, 72}, {{71, 500}, {9, 40}}), 0);
    LocustEncounter* locusts = LocustsOf(battle);
    ASSERT_EQ(locusts->GetNests().size(), 2u);
    EXPECT_EQ(NestAt(*locusts, 0)->GetResources(), 500);
    EXPECT_EQ(NestAt(*locusts, 1)->GetResources(), 0) << "a ship the table lacks has none";
}

TEST_F(LocustBattleTest, SurvivingNestsTakeTheirResourcesBackAndNoneLeftResolves)
{
    GameCombatSim battle(LocustLaunch({71, 72}, {{71, 500}, {72, 30}}), 0);
    LocustEncounter* locusts = LocustsOf(battle);
    // The dead nest drops out of the result at once, with no battle frame in between, so the table
    // handed back holds ship 71 alone.
    NestAt(*locusts, 1)->Die();
    EncounterResult one(ENCOUNTER_LOCUST);
    locusts->FillResult(one);
    EXPECT_EQ(one.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
    EXPECT_EQ(one.m_Resources, (std::map<int32_t, int32_t>{{71, 500}}));

    // The record carries the table through a stream.
    BitStream out;
    one.Save(out);
    // The reader works on the writer's own buffer, so the first stream has to outlive the second.
    BitStream in(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()));
    EncounterResult read(ENCOUNTER_LOCUST);
    read.Load(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(read.m_Resources, one.m_Resources);

    // Read after the first nest has died, so the difference below covers the bonus of one nest and
    // not of two.
    const int32_t resources = battle.GetCombatPlanet()->GetStats()->m_Resources;
    NestAt(*locusts, 0)->Die();
    // A negative bonus counts as none, so the planet never loses resources by a nest's death.
    EXPECT_EQ(battle.GetCombatPlanet()->GetStats()->m_Resources,
              resources + std::max(0, g_LocustNestDeathResourceBonus))
        << "a dying nest feeds the planet";
    EncounterResult none(ENCOUNTER_LOCUST);
    locusts->FillResult(none);
    // The outcome turns when the last nest dies: with one of two left it was still unresolved.
    EXPECT_EQ(none.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    EXPECT_TRUE(none.m_Resources.empty());
}

TEST_F(LocustBattleTest, ALocustSkipsASaturatedDestroyerForACruiserAndFallsBackOnThePlanet)
{
    GameCombatSim battle(LocustLaunch({}, {}), 0);
    const Vec3 from(0.0f, 5000.0f, 0.0f);
    // The destroyer stands 400 from the searching point and the cruiser 1000, so a choice by
    // distance alone would take the destroyer. Both are built from the same section and told apart
    // by the class set by hand below.
    ShipBase* destroyer =
        Field(battle, 0, Vec3(0.0f, 5400.0f, 0.0f), Ship::s_ClassDesc, swarmsections::kDrone);
    ShipBase* cruiser = Field(battle, 0, Vec3(0.0f, 6000.0f, 0.0f), Ship::s_ClassDesc, swarmsections::kDrone);
    destroyer->m_ShipClass = ShipBase::kClassDestroyer;
    cruiser->m_ShipClass = ShipBase::kClassCruiser;
    // Five pursuers are enough to rule the destroyer out, while a cruiser with nine still has
    // room. The tenth, added after the first pick, fills the cruiser too.
    for (int32_t i = 0; i < 5; ++i)
        destroyer->IncTargetedBy();
    for (int32_t i = 0; i < 9; ++i)
        cruiser->IncTargetedBy();
    EXPECT_EQ(PickLocustTarget(battle, 2, from, true), cruiser);
    cruiser->IncTargetedBy();
    EXPECT_EQ(PickLocustTarget(battle, 2, from, true), battle.GetCombatPlanet()) << "every ship saturated";
    // The last argument says whether the planet may serve as a fallback; without it a field of
    // saturated ships gives no target.
    EXPECT_EQ(PickLocustTarget(battle, 2, from, false), nullptr);
}

TEST_F(LocustBattleTest, AFullSkyHoldsTheNextLaunchAndTheTwentyFirstLandingIsRefused)
{
    GameCombatSim battle(LocustLaunch({}, {}), 0);
    LocustEncounter* locusts = LocustsOf(battle);
    LocustNest* nest = NestAt(*locusts, 0);
    StandShip(*nest, Vec3(6000.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f));
    nest->EntityBase::Spawn();
    // The counter is written directly, so the limit is reached without launching a hundred
    // locusts. At the limit the nest holds back, and one below it the next Update releases a
    // single fighter and fills the count again.
    locusts->m_Launched = LocustEncounter::kMaxLaunched;
    nest->Update();
    EXPECT_TRUE(nest->GetLaunchingFighters().empty()) << "100 out: no launch";
    locusts->m_Launched = LocustEncounter::kMaxLaunched - 1;
    nest->Update();
    ASSERT_EQ(nest->GetLaunchingFighters().size(), 1u);
    EXPECT_EQ(locusts->m_Launched, LocustEncounter::kMaxLaunched);
    auto* first = nest->GetLaunchingFighters().front()->m_Fighter.GetAs<Locust>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsLaunched());
    // The loss of a launched locust lowers the shared counter straight away, which frees a place
    // for another launch.
    first->Die();
    EXPECT_EQ(locusts->m_Launched, LocustEncounter::kMaxLaunched - 1) << "a launched locust lost counts off";

    // A free locust beside the planet dives while landings remain.
    const Sphere& planet = battle.GetCombatPlanet()->GetBoundingSphere();
    // The locust starts half a radius from the planet's centre, already inside its sphere, so one
    // Update is enough to land it.
    auto* locust = static_cast<Locust*>(
        Field(battle, 2, Vec3(planet.center.x, planet.center.y + planet.radius * 0.5f, 0.0f),
              Locust::s_ClassDesc, swarmsections::kLocust));
    // One landing is left. The locust below uses it up, which sets up the refusal of the one after
    // it.
    locusts->m_PlanetHits = LocustEncounter::kMaxPlanetHits - 1;
    EXPECT_TRUE(CanHitPlanet(*locust));
    locust->TakeTarget(battle.GetCombatPlanet());
    // A landing adds one ground unit to the planet. The count is kept so that the refused locust
    // can be shown to add nothing.
    const int32_t units = battle.GetCombatPlanet()->GetGroundUnitCount();
    locust->Update();
    EXPECT_TRUE(locust->IsLanded());
    EXPECT_EQ(locusts->m_PlanetHits, LocustEncounter::kMaxPlanetHits);
    EXPECT_EQ(battle.GetCombatPlanet()->GetGroundUnitCount(), units + 1);
    EXPECT_FALSE(CanHitPlanet(*locust)) << "a locust lands once";

    auto* late = static_cast<Locust*>(
        Field(battle, 2, Vec3(planet.center.x, planet.center.y + planet.radius * 0.5f, 0.0f),
              Locust::s_ClassDesc, swarmsections::kLocust));
    EXPECT_FALSE(CanHitPlanet(*late)) << "the twenty-first is refused";
    // The planet is forced on it as a target although it may not land. Its Update has to give that
    // target up, and neither the landed flag nor the ground units may change.
    late->TakeTarget(battle.GetCombatPlanet());
    late->Update();
    EXPECT_FALSE(late->IsLanded());
    EXPECT_NE(late->GetTarget(), battle.GetCombatPlanet());
    EXPECT_EQ(battle.GetCombatPlanet()->GetGroundUnitCount(), units + 1);
}

TEST_F(LocustBattleTest, ATouchBeforeTheArmTimeBouncesAndAfterItRams)
{
    GameCombatSim battle(LocustLaunch({}, {}), 0);
    ShipBase* prey = Field(battle, 0, Vec3(0.0f, 8000.0f, 0.0f), Ship::s_ClassDesc, swarmsections::kSwarmer);
    auto* locust = static_cast<Locust*>(
        Field(battle, 2, Vec3(0.0f, 7900.0f, 0.0f), Locust::s_ClassDesc, swarmsections::kLocust));
    locust->TakeTarget(prey);
    // The arm time is drawn between 20 and 60 seconds from now, so the test checks a range and not
    // one value.
    EXPECT_GE(locust->GetArmTime(), battle.GetTime() + 20.0f);
    EXPECT_LE(locust->GetArmTime(), battle.GetTime() + 60.0f);
    const float health = prey->GetHealth();
    // The contact is made up by hand and given to the locust alone, so any loss of health comes
    // from its own handler and not from the physics.
    CollisionInfo touch;
    touch.m_pOther = prey;
    touch.m_Normal = Vec3(0.0f, 1.0f, 0.0f);
    locust->OnCollision(touch);
    EXPECT_FLOAT_EQ(prey->GetHealth(), health) << "before the arm time it only bounces";
    EXPECT_FALSE(locust->IsKillQueued());

    // An arm time equal to the present already counts as armed, so the same contact now does
    // damage and uses up the locust.
    locust->SetArmTime(battle.GetTime());
    locust->OnCollision(touch);
    EXPECT_LT(prey->GetHealth(), health);
    // The locust may be waiting for removal or already dead after the ram; either one shows that
    // it is spent.
    EXPECT_TRUE(locust->IsKillQueued() || locust->HasDied());
}

TEST_F(LocustBattleTest, ALocustCirclesItsTargetUntilArmedAndThenFliesStraightAtIt)
{
    GameCombatSim battle(LocustLaunch({}, {}), 0);
    ShipBase* prey = Field(battle, 0, Vec3(0.0f, 8000.0f, 0.0f), Ship::s_ClassDesc, swarmsections::kSwarmer);
    auto* locust = static_cast<Locust*>(
        Field(battle, 2, Vec3(0.0f, 7000.0f, 0.0f), Locust::s_ClassDesc, swarmsections::kLocust));
    locust->TakeTarget(prey);
    locust->Update();
    const Sphere& sphere = prey->GetWorldPickingSphere();
    // The expected point comes from the locust's own HoverPoint, with the same sphere its target
    // shows.
    const CombatWaypoint hover = locust->HoverPoint(sphere, Vec3());
    EXPECT_NEAR(locust->GetWaypoint().Position.x, hover.Position.x, 0.01f);
    EXPECT_NEAR(locust->GetWaypoint().Position.z, hover.Position.z, 0.01f);
    const Vec3& w = locust->GetWanderDirection();
    // The hover point lies along the wander direction from the target's centre. The margin is
    // added to the target's radius, and the minimum distance takes over for small targets, so a
    // locust does not circle too close to them.
    const float reach = std::max(sphere.radius + Locust::kHoverMargin, Locust::kMinHoverDistance);
    EXPECT_NEAR(hover.Position.x, sphere.center.x + reach * w.x, 0.01f);
    // The wander direction has to be of unit length, or the reach would be scaled by it.
    EXPECT_NEAR(w.x * w.x + w.y * w.y + w.z * w.z, 1.0f, 0.0001f);
    EXPECT_TRUE(locust->GetNavigator().m_bDetour);
    EXPECT_FALSE(locust->GetNavigator().m_bCurvedApproach);

    locust->SetArmTime(battle.GetTime());
    locust->Update();
    EXPECT_NEAR(locust->GetWaypoint().Position.y, prey->GetRigidBody().m_ActiveConfig.m_Centroid.y, 0.01f);
    // Arming swaps the two navigator flags: the detour serves the circling, the curve serves the
    // final run.
    EXPECT_FALSE(locust->GetNavigator().m_bDetour);
    EXPECT_TRUE(locust->GetNavigator().m_bCurvedApproach);
}

TEST_F(LocustBattleTest, ANestInTheFieldReleasesLocustsThatGoHunting)
{
    GameCombatSim battle(LocustLaunch({}, {}), 0);
    LocustEncounter* locusts = LocustsOf(battle);
    LocustNest* nest = NestAt(*locusts, 0);
    StandShip(*nest, Vec3(6000.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f));
    nest->EntityBase::Spawn();
    ShipBase* prey = Field(battle, 0, Vec3(4000.0f, 0.0f, 0.0f), Ship::s_ClassDesc, swarmsections::kSwarmer);
    // 150 frames of a thirtieth of a second make five seconds of battle.
    for (int32_t frame = 0; frame < 150; ++frame)
        battle.Update(kLocustFrame, true);
    EXPECT_GT(locusts->m_Launched, 0);
    EXPECT_LE(locusts->m_Launched, LocustEncounter::kMaxLaunched);
    int32_t hunting = 0;
    // The cast passes over player 2's ships that are not locusts, and those still waiting or
    // without a target do not count as hunting.
    for (ShipBase* ship : battle.GetPlayer(2)->m_Ships)
        if (auto* locust = dynamic_cast<Locust*>(ship); locust && locust->IsLaunched() && locust->GetTarget())
            ++hunting;
    EXPECT_GT(hunting, 0);
    EXPECT_NE(prey, nullptr);
}

// ------------------------------------------------------------ navigators

TEST(CurvedNavigatorTest, StraightFlightKeepsTheHeadingAndSquareFlightTurnsAgainstTheDrift)
{
    const Vec3 goal(0.0f, 1000.0f, 0.0f);
    const struct {
        Vec3 m_Velocity;
        Vec3 m_Heading;
    } cases[] = {
        {{0.0f, 50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},  // straight at it
        {{0.0f, -50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, // straight away
        {{50.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}, // square across
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},   // no velocity: no heading
    };
    for (const auto& c : cases) {
        // Flying at the goal and flying straight away from it give the same heading, towards the
        // goal. Flying square across gives the reverse of the velocity, and no velocity gives a
        // zero vector and not a division by zero.
        const Vec3 h = CurvedHeading(Vec3(), c.m_Velocity, goal);
        EXPECT_NEAR(h.x, c.m_Heading.x, 1e-5f) << c.m_Velocity.x << "," << c.m_Velocity.y;
        EXPECT_NEAR(h.y, c.m_Heading.y, 1e-5f);
        EXPECT_NEAR(h.z, c.m_Heading.z, 1e-5f);
    }
    // In between, the nose leans against the sideways part.
    const Vec3 h = CurvedHeading(Vec3(), Vec3(30.0f, 30.0f, 0.0f), goal);
    EXPECT_GT(h.y, 0.0f);
    EXPECT_LT(h.x, 0.0f);
}

TEST_F(LocustBattleTest, ALocustWithoutTheCurveTakesTheOrdersOrientationOnlyWithinAHundred)
{
    GameCombatSim battle(LocustLaunch({}, {}), 0);
    auto* locust = static_cast<Locust*>(
        Field(battle, 2, Vec3(0.0f, 0.0f, 500.0f), Locust::s_ClassDesc, swarmsections::kLocust));
    // A navigator separate from the locust's own is used, so its flags can be set and its plan
    // read without the locust's Update touching them.
    LocustNavigator navigator(*locust);
    navigator.m_bCurvedApproach = false;
    navigator.m_bDetour = false;
    Quat turned;
    Mat3 axes;
    // The order's orientation points along x while the ordered point lies along y, so the
    // resulting nose direction shows which of the two was followed.
    Mat3FromDirUp(axes, Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    QuatFromMat3(turned, axes);
    // The limit itself still counts as near: 100 takes the order's orientation, 100.5 turns to the
    // point.
    for (const float distance : {100.0f, 100.5f}) {
        CombatWaypoint order;
        order.Position = Vec3(0.0f, distance, 500.0f);
        order.Orientation = turned;
        locust->m_nav.m_Waypoint = order;
        CombatWaypoint target;
        // A fresh copy for each pass keeps whatever Compute does with the limits away from the
        // ship.
        ShipDynamics limits = locust->m_forceLimits;
        navigator.Compute(locust->m_nav, target, limits, kLocustFrame);
        // A ship's nose is its local y axis, so that axis turned into the world is its heading.
        const Vec3 forward = RotateToWorld(target.Orientation, Vec3(0.0f, 1.0f, 0.0f));
        if (distance <= LocustNavigator::kFacePointDistance)
            EXPECT_NEAR(forward.x, 1.0f, 1e-4f) << "within 100 it takes the order's orientation";
        else
            EXPECT_NEAR(forward.y, 1.0f, 1e-4f) << "beyond 100 it faces the point";
        const MovementPlan& plan = navigator.GetDetour();
        EXPECT_EQ(plan.m_Lead.x, 0.0f);
        EXPECT_EQ(plan.m_Waypoint.Position.x, 0.0f) << "no detour: the record stays zero";
    }
}

} // namespace
