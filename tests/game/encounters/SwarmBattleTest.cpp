// The swarm in battle: a hive fixed at the arrival point with its swarmers
// on "Bee" runways, the larva that may escape a dying hive, the stage and
// health the result hands back, the swarmers' and drones' choice of target
// and the larva's flight.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/SwarmEncounter.h"
#include "game/encounters/combat/SwarmHive.h"
#include "game/encounters/combat/SwarmLarva.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/encounters/combat/SwarmQueen.h"
#include "game/encounters/combat/SwarmQueenEncounter.h"
#include "game/encounters/combat/SwarmTunables.h"
#include "game/encounters/combat/Swarmer.h"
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

// Fights swarm battles in a real combat simulation built from hand-made launches. A launch names
// player 2 as the swarm and carries the encounter kind and, for a hive or larva, a stage; the
// simulation then creates the encounter, which fields its monster. Tests take the hive, larva or
// queen from the encounter, drive it by direct calls or by running frames, and read the outcome
// through FillResult and the savings bonus in the players' results. The bonus limits are globals
// that SetUp fixes and TearDown restores.
class SwarmBattleTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        m_pDefinitions = battletest::LoadShippedDefinitions(true);
        ASSERT_NE(m_pDefinitions, nullptr);
        m_SavedMin = g_SwarmMinSavingsBonus;
        m_SavedMax = g_SwarmMaxSavingsBonus;
        // Fixes the range the bonus checks below spell out as numbers, so they hold whatever the
        // tunables were before.
        g_SwarmMinSavingsBonus = 15000;
        g_SwarmMaxSavingsBonus = 150000;
    }
    void TearDown() override
    {
        g_SwarmMinSavingsBonus = m_SavedMin;
        g_SwarmMaxSavingsBonus = m_SavedMax;
        // The file system is set back to the test data first; the definitions and the temporary
        // folder go after it, in the reverse of the order they were made in.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDefinitions.reset();
        m_pDir.reset();
    }

    // Player 2 is the swarm's side (species 4); players 0 and 1 are allied
    // against it, player 3 watches. Stage -2 sends no combat data.
    static CombatLaunchParams SwarmLaunch(int32_t stage)
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_Players[2].m_Species = 4;
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        record.m_KindMask = 1 << ENCOUNTER_SWARM;
        launch.SetEncounter(record);
        // Stage 0 gives a hive and 1 a larva alone, while -1 fields neither, which leaves an empty
        // battle to put ships in. With -2 the record goes without data, and a hive comes as well.
        if (stage != -2) {
            EncounterCombatData data = *CreateEncounterCombatData(ENCOUNTER_SWARM);
            data.m_Value = stage;
            launch.m_Encounter.m_CombatData = {data};
        }
        return launch;
    }
    static CombatLaunchParams QueenLaunch()
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_Players[2].m_Species = 4;
        launch.m_TerrainFlags = 0;
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        record.m_KindMask = 1 << ENCOUNTER_SWARMQUEEN;
        launch.SetEncounter(record);
        return launch;
    }
    // Null when the battle has no such encounter or it is of another type.
    static SwarmQueenEncounter* QueenOf(GameCombatSim& battle)
    {
        return dynamic_cast<SwarmQueenEncounter*>(battle.GetEncounter(ENCOUNTER_SWARMQUEEN));
    }
    // The first asteroid kind of the size class, or null.
    static const AsteroidKind* KindOfSize(GameCombatSim& battle, int32_t sizeClass)
    {
        // The definitions may be missing. The loop then doesn't run and the caller gets null, as
        // when no kind has the size.
        const AsteroidEdictDB* kinds = battle.GetAsteroidDefinitions();
        for (int32_t i = 0; kinds && i < kinds->GetCount(); ++i)
            if (kinds->GetAt(i)->m_SizeClass == sizeClass)
                return kinds->GetAt(i);
        return nullptr;
    }
    static SwarmEncounter* SwarmOf(GameCombatSim& battle)
    {
        return dynamic_cast<SwarmEncounter*>(battle.GetEncounter(ENCOUNTER_SWARM));
    }
    // A ship of the player built from a section, fielded and spawned at the point.
    static ShipBase* Field(GameCombatSim& battle, int32_t player, const Vec3& at, const ClassDesc& kind,
                           const char* section)
    {
        // Created without spawning, because the ship has to be built from its record and put in
        // place before it enters the world.
        auto* ship = static_cast<ShipBase*>(battle.CreateEntity(&kind, CombatSim::CREATE_NO_SPAWN));
        ShipLaunchParams record =
            section ? MonsterSpawnRecord(battle, player, section) : battletest::MakeShip("Warden", player, 0);
        EXPECT_TRUE(ship->Spawn(record));
        // Lets a test stand the ship anywhere without a nearby planet killing it.
        ship->m_bDeathByPlanetProximity = false;
        StandShip(*ship, at, Vec3(0.0f, 1.0f, 0.0f));
        battle.OnShipEvent(ship, SHIP_EVENT_RESERVE_FIELDED);
        // A different step from the Spawn with the record above: that one builds the ship, this
        // one puts it into the world. The qualified name picks the base version that takes no
        // record.
        ship->EntityBase::Spawn();
        return ship;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    int32_t m_SavedMin = 0;
    int32_t m_SavedMax = 0;
};

TEST_F(SwarmBattleTest, AHiveArrivesWithItsSwarmersOnBeeRunwaysAndLaunchesThemInTurn)
{
    // A launch without combat data has to give the same hive as one with stage 0.
    for (const int32_t stage : {-2, 0}) {
        GameCombatSim battle(SwarmLaunch(stage), 0);
        SwarmEncounter* swarm = SwarmOf(battle);
        ASSERT_NE(swarm, nullptr);
        SwarmHive* hive = swarm->GetHive();
        ASSERT_NE(hive, nullptr) << "stage " << stage;
        EXPECT_EQ(swarm->GetLarva(), nullptr);
        EXPECT_EQ(hive->GetPlayerIndex(), 2);
        EXPECT_TRUE(hive->IsSpawned());
        EXPECT_TRUE(hive->IsImmobilized());
        EXPECT_EQ(hive->GetStance(), STANCE_AGGRESSIVE);
        EXPECT_EQ(hive->GetRunways().size(), 6u);
        EXPECT_EQ(static_cast<int32_t>(hive->GetWaitingFighters().size()), g_SwarmNumSwarmers);
        const Vec3& at = hive->GetRigidBody().m_ActiveConfig.m_Centroid;
        // Only x and y enter the distance, so the arrival range is measured along the plane from
        // the origin.
        EXPECT_NEAR(std::sqrt(at.x * at.x + at.y * at.y), g_SwarmHiveArriveAtRange, 1.0f);
        EXPECT_NEAR(hive->GetNextLaunch(), battle.GetTime() + g_SwarmLaunchPeriod, 0.01f);
        EXPECT_EQ(swarm->GetStageOutcome(), 0);
    }

    GameCombatSim battle(SwarmLaunch(0), 0);
    SwarmHive* hive = SwarmOf(battle)->GetHive();
    ASSERT_NE(hive, nullptr);
    // Makes the first launch due at once, so the test need not run a whole period of frames.
    hive->SetNextLaunch(battle.GetTime());
    hive->Update();
    EXPECT_EQ(static_cast<int32_t>(hive->GetLaunchingFighters().size()), g_SwarmLaunchCount);
    EXPECT_EQ(static_cast<int32_t>(hive->GetWaitingFighters().size()),
              g_SwarmNumSwarmers - g_SwarmLaunchCount);
    // The next launch is counted from now. The second Update comes at the same battle time and so
    // must launch nothing.
    EXPECT_NEAR(hive->GetNextLaunch(), battle.GetTime() + g_SwarmLaunchPeriod, 0.01f);
    hive->Update();
    EXPECT_EQ(static_cast<int32_t>(hive->GetWaitingFighters().size()),
              g_SwarmNumSwarmers - g_SwarmLaunchCount)
        << "no second launch before the period is up";
}

TEST_F(SwarmBattleTest, ADeadHiveResolvesWithABonusUnlessItsLarvaEscapes)
{
    // The hive's death draws its larva's chance from the battle's seed: over
    // a run of seeds both ways come up, each with its own report.
    int32_t stayed = 0;
    int32_t escaped = 0;
    for (uint32_t round = 0; round < 16; ++round) {
        GameCombatSim battle(SwarmLaunch(0), 0);
        SwarmEncounter* swarm = SwarmOf(battle);
        ASSERT_NE(swarm->GetHive(), nullptr);
        // Copied by value, since the hive it is read from is about to die and the larva's place is
        // compared with it afterwards.
        const Vec3 place = swarm->GetHive()->GetRigidBody().m_ActiveConfig.m_Centroid;
        // Set right before the death, so whatever was drawn while building the battle has no
        // influence. The seeds are fixed, so each run of the test sees the same mix of outcomes.
        battle.GetSeedState() = 1000003u * (round + 1);
        swarm->GetHive()->Die();
        EncounterResult result(ENCOUNTER_SWARM);
        // The escape is decided within Die itself, so the larva is either there by now or stays
        // away.
        if (SwarmLarva* larva = swarm->GetLarva()) {
            // The larva escapes and lives: outcome 1 with its health,
            // unresolved, no bonus.
            ++escaped;
            EXPECT_TRUE(larva->IsSpawned());
            const Vec3& at = larva->GetRigidBody().m_ActiveConfig.m_Centroid;
            EXPECT_NEAR(at.x, place.x, 0.01f);
            EXPECT_NEAR(at.y, place.y, 0.01f);
            ASSERT_GE(larva->GetSectionCount(), 1);
            // Halved, so that a result reporting the full health of a new larva would be caught.
            larva->GetSection(0)->SetHealth(larva->GetSection(0)->GetHealth() * 0.5f);
            swarm->FillResult(result);
            EXPECT_EQ(result.m_NotAHive, 1);
            EXPECT_EQ(result.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
            EXPECT_FLOAT_EQ(result.m_Health.Get(0), larva->GetSection(0)->GetHealth());
            // The total equals the first value, so the other health slots must be zero.
            EXPECT_FLOAT_EQ(result.m_Health.GetTotal(), larva->GetSection(0)->GetHealth());
            EXPECT_EQ(battle.GetPlayer(0)->m_Result.m_SavingsBonus, 0);
            continue;
        }
        // The larva stays behind: outcome -1, resolved, a bonus in range for
        // the swarm's enemies but not for the observer.
        ++stayed;
        swarm->FillResult(result);
        EXPECT_EQ(result.m_NotAHive, -1);
        EXPECT_EQ(result.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
        EXPECT_EQ(result.m_Health.GetTotal(), 0.0f);
        const int32_t bonus = battle.GetPlayer(0)->m_Result.m_SavingsBonus;
        EXPECT_GE(bonus, 15000);
        EXPECT_LE(bonus, 150000);
        // Allies get the same amount: the bonus is drawn once for the battle and not once for each
        // player.
        EXPECT_EQ(battle.GetPlayer(1)->m_Result.m_SavingsBonus, bonus);
        EXPECT_EQ(battle.GetPlayer(2)->m_Result.m_SavingsBonus, 0);
        EXPECT_EQ(battle.GetPlayer(3)->m_Result.m_SavingsBonus, 0) << "an observer earns nothing";
    }
    // Without both counts the loop could pass while one of its branches never ran.
    EXPECT_GT(stayed, 0);
    EXPECT_GT(escaped, 0);
}

TEST_F(SwarmBattleTest, ALarvaBattleFieldsTheLarvaAloneAndOtherStagesNothing)
{
    {
        GameCombatSim battle(SwarmLaunch(1), 0);
        SwarmEncounter* swarm = SwarmOf(battle);
        ASSERT_NE(swarm->GetLarva(), nullptr);
        EXPECT_EQ(swarm->GetHive(), nullptr);
        EncounterResult alive(ENCOUNTER_SWARM);
        swarm->FillResult(alive);
        EXPECT_EQ(alive.m_NotAHive, 1);
        EXPECT_EQ(alive.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
        EXPECT_EQ(alive.m_Health.GetTotal(), 0.0f) << "only a larva that escaped a hive reports its health";
        // A larva that dies ends the encounter just as a hive does that leaves no larva: -1 and
        // defeated.
        swarm->GetLarva()->Die();
        EncounterResult dead(ENCOUNTER_SWARM);
        swarm->FillResult(dead);
        EXPECT_EQ(dead.m_NotAHive, -1);
        EXPECT_EQ(dead.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    }
    GameCombatSim battle(SwarmLaunch(-1), 0);
    EXPECT_EQ(SwarmOf(battle)->GetHive(), nullptr);
    EXPECT_EQ(SwarmOf(battle)->GetLarva(), nullptr);
}

TEST_F(SwarmBattleTest, ALarvaFleesAlongThePlaneAwayFromItsEnemies)
{
    GameCombatSim battle(SwarmLaunch(1), 0);
    SwarmLarva* larva = SwarmOf(battle)->GetLarva();
    ASSERT_NE(larva, nullptr);
    const Vec3 at = larva->GetRigidBody().m_ActiveConfig.m_Centroid;
    // Straight above: no way along the plane is away, so it takes +y.
    ShipBase* above = Field(battle, 0, Vec3(at.x, at.y, at.z + 800.0f), Ship::s_ClassDesc, nullptr);
    // An enemy right overhead has no offset along the plane, and a zero vector gives no direction,
    // hence the fixed way out along +y. The height of the larva is kept.
    Vec3 point = larva->ComputeFleePoint();
    EXPECT_NEAR(point.x, at.x, 0.01f);
    EXPECT_NEAR(point.y, at.y + SwarmLarva::kFleeDistance, 0.01f);
    EXPECT_NEAR(point.z, at.z, 0.01f);
    // Beside it on +x: it runs toward -x.
    StandShip(*above, Vec3(at.x + 500.0f, at.y, at.z), Vec3(0.0f, 1.0f, 0.0f));
    // The enemy is now 500 away on +x, so the direction is (-1, 0) and the point lies the full
    // flee distance toward -x. How near the enemy is doesn't change the length.
    point = larva->ComputeFleePoint();
    EXPECT_NEAR(point.x, at.x - SwarmLarva::kFleeDistance, 0.5f);
    EXPECT_NEAR(point.y, at.y, 0.5f);
    // Update has to turn the same point into the larva's waypoint, not just compute it.
    larva->Update();
    EXPECT_EQ(larva->GetStance(), STANCE_NORMAL);
    EXPECT_NEAR(larva->GetWaypoint().Position.x, point.x, 0.5f);
}

TEST_F(SwarmBattleTest, ASwarmerSkipsASaturatedShipAndADroneARecedingPlatform)
{
    GameCombatSim battle(SwarmLaunch(-1), 0);
    auto* swarmer = static_cast<Swarmer*>(
        Field(battle, 2, Vec3(0.0f, 3000.0f, 0.0f), Swarmer::s_ClassDesc, swarmsections::kSwarmer));
    auto* drone = static_cast<Drone*>(
        Field(battle, 2, Vec3(0.0f, -3000.0f, 0.0f), Drone::s_ClassDesc, swarmsections::kDrone));
    ASSERT_NE(swarmer->GetWeapons(), nullptr);
    // The near ship is 200 from the swarmer and the far one 600. The platform is 1000 from the
    // drone, on the far side of the field.
    ShipBase* near = Field(battle, 0, Vec3(0.0f, 3200.0f, 0.0f), Ship::s_ClassDesc, swarmsections::kDrone);
    ShipBase* far = Field(battle, 0, Vec3(0.0f, 3600.0f, 0.0f), Ship::s_ClassDesc, swarmsections::kDrone);
    ShipBase* platform =
        Field(battle, 0, Vec3(0.0f, -2000.0f, 0.0f), Ship::s_ClassDesc, swarmsections::kDrone);
    platform->m_bDefencePlatform = true;
    for (ShipBase* ship : {near, far, platform}) {
        ship->SetTargetable(true);
        // Holds the ships in place, so the distances the choices depend on stay as set.
        ship->SetImmobilized(true);
    }
    // The world's partition takes them in with its next update.
    battle.Update(1.0f / 30.0f, true);
    near->m_ShipClass = ShipBase::kClassCruiser;
    // Brings the count up to the limit itself. A ship at the limit is already passed over, not
    // only one above it.
    for (int32_t i = 0; i < Swarmer::kAttackerLimit; ++i)
        near->IncTargetedBy();
    EXPECT_EQ(swarmer->ChooseTarget(), far) << "a cruiser with five attackers is passed over";
    for (int32_t i = 0; i < Swarmer::kAttackerLimit; ++i)
        far->IncTargetedBy();
    // Saturation only ranks ships lower and doesn't rule them out. Once both are full, distance
    // decides, and 200 beats 600.
    EXPECT_EQ(swarmer->ChooseTarget(), near) << "with every ship saturated, the nearest";
    swarmer->Decide();
    EXPECT_EQ(swarmer->GetTarget(), near);
    EXPECT_EQ(swarmer->GetStance(), STANCE_AGGRESSIVE);
    // The choice has to reach the weapons as well: the first bank aims at the same ship as the
    // swarmer.
    EXPECT_EQ(swarmer->GetWeapons()->GetBanks().front().m_Target.GetActor(), near);

    // The drone has no ship in reach; platforms are its next choice.
    platform->SetVelocity(Vec3(0.0f, 30.0f, 0.0f));
    // The platform lies on the drone's +y side, so +30 takes it away and -30 brings it closer.
    // What the drone picks instead is left open here.
    EXPECT_NE(drone->ChooseTarget(), platform) << "a platform drawing away is left";
    platform->SetVelocity(Vec3(0.0f, -30.0f, 0.0f));
    EXPECT_EQ(drone->ChooseTarget(), platform) << "one closing in is taken";
}

TEST_F(SwarmBattleTest, AHiveBattleRunsAndStaysInStepOnTwoMachines)
{
    // Two machines from the same launch reach the same state: the hive's
    // launches and its swarmers' decisions draw only on the battle's sources.
    std::vector<uint32_t> sums[2];
    for (int32_t machine = 0; machine < 2; ++machine) {
        CombatLaunchParams launch = SwarmLaunch(0);
        battletest::ThroughTheWire(launch);
        // The second argument is all that differs between the two runs, so nothing that feeds the
        // simulation may depend on it.
        GameCombatSim battle(launch, machine == 0 ? 0 : 1);
        SwarmHive* hive = SwarmOf(battle)->GetHive();
        ASSERT_NE(hive, nullptr);
        hive->SetNextLaunch(battle.GetTime());
        // One enemy, so the launched swarmers have something to decide about.
        Field(battle, 0, Vec3(0.0f, 0.0f, 0.0f), Ship::s_ClassDesc, nullptr);
        for (int32_t frame = 0; frame < 90; ++frame) {
            battle.Update(1.0f / 30.0f, true);
            // Samples after frames 29, 59 and 89, once a second over three seconds. One draw too
            // many or too few on a machine shifts its seed and shows in the next sample.
            if (frame % 30 == 29)
                sums[machine].push_back(battle.GetSeedState() ^
                                        static_cast<uint32_t>(hive->GetLaunchingFighters().size()));
        }
        // Makes sure something was launched; two battles in which nothing happens would agree as
        // well.
        EXPECT_LT(static_cast<int32_t>(hive->GetWaitingFighters().size()), g_SwarmNumSwarmers);
    }
    EXPECT_EQ(sums[0], sums[1]);
}

TEST_F(SwarmBattleTest, AQueenComesThroughTheReservesWithOneCraftPerRunwayFrame)
{
    GameCombatSim battle(QueenLaunch(), 0);
    SwarmQueenEncounter* encounter = QueenOf(battle);
    ASSERT_NE(encounter, nullptr);
    SwarmQueen* queen = encounter->GetQueen();
    ASSERT_NE(queen, nullptr);
    EXPECT_FALSE(queen->IsSpawned()) << "the reserves bring it in";
    EXPECT_EQ(battle.GetReserves()->CountReserveShips(2), 1);
    ASSERT_EQ(queen->GetRunways().size(), 6u);
    int32_t craft[2] = {0, 0};
    for (const auto& waiting : queen->GetWaitingFighters()) {
        // Also guards the array below, which has room for these two kinds only.
        ASSERT_TRUE(waiting->m_Kind == 0 || waiting->m_Kind == 1);
        ++craft[waiting->m_Kind];
        const ClassDesc& kind = waiting->m_Fighter.GetAs<Ship>()->GetClassDesc();
        // Each class has a single descriptor, so comparing addresses is enough to tell a swarmer
        // from a drone.
        EXPECT_EQ(&kind, waiting->m_Kind == 0 ? &Swarmer::s_ClassDesc : &Drone::s_ClassDesc);
    }
    // Four swarmers and two drones make six craft, one for each of the six runways.
    EXPECT_EQ(craft[0], 4);
    EXPECT_EQ(craft[1], 2);
    EXPECT_TRUE(queen->GetShipFlags() & ShipBase::SHIPFLAG_AI_DISABLED);

    EncounterResult alive(ENCOUNTER_SWARMQUEEN);
    // Asking for the result while the queen lives leaves the encounter unresolved and pays no one.
    // The bonus comes with the call made after her death.
    encounter->FillResult(alive);
    EXPECT_EQ(alive.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
    EXPECT_EQ(battle.GetPlayer(0)->m_Result.m_SavingsBonus, 0);
    queen->Die();
    EncounterResult gone(ENCOUNTER_SWARMQUEEN);
    encounter->FillResult(gone);
    EXPECT_EQ(gone.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    EXPECT_GE(battle.GetPlayer(0)->m_Result.m_SavingsBonus, g_SwarmQueenMinSavingsBonus);
    EXPECT_LE(battle.GetPlayer(0)->m_Result.m_SavingsBonus, g_SwarmQueenMaxSavingsBonus);
}

TEST_F(SwarmBattleTest, TheReservesBringTheQueenIntoTheField)
{
    auto battle = std::make_unique<GameCombatSim>(QueenLaunch(), 0);
    SwarmQueen* queen = QueenOf(*battle)->GetQueen();
    ASSERT_NE(queen, nullptr);
    // Waits up to 600 frames, which is 20 seconds of battle, and stops as soon as the queen is in.
    for (int32_t frame = 0; frame < 600 && !queen->IsSpawned(); ++frame)
        battle->Update(1.0f / 30.0f, true);
    EXPECT_TRUE(queen->IsSpawned());
    for (int32_t frame = 0; frame < 150; ++frame)
        battle->Update(1.0f / 30.0f, true);
    EXPECT_EQ(QueenOf(*battle)->GetQueen(), queen);
    // Destroys the battle while the queen is in the field, so tearing it down in that state is
    // part of the test.
    battle.reset();
}

TEST_F(SwarmBattleTest, AQueenNestlesAgainstALargeRockAndWithoutOneOrATargetStops)
{
    GameCombatSim battle(QueenLaunch(), 0);
    SwarmQueen* queen = QueenOf(battle)->GetQueen();
    ASSERT_NE(queen, nullptr);
    const Vec3 at(20000.0f, 0.0f, 0.0f);
    StandShip(*queen, at, Vec3(0.0f, 1.0f, 0.0f));
    // Puts the queen into the world by hand instead of waiting for the reserves.
    queen->EntityBase::Spawn();
    // Gives her speed, so that the order to stop has something to undo.
    queen->SetVelocity(Vec3(0.0f, 40.0f, 0.0f));
    // Alone: aggressive, its order stops it where it is, and 2 s on nothing flies.
    for (int32_t frame = 0; frame < 75; ++frame)
        battle.Update(1.0f / 30.0f, true);
    EXPECT_EQ(queen->GetAsteroid(), nullptr);
    EXPECT_EQ(queen->GetStance(), STANCE_AGGRESSIVE);
    // To stop means a waypoint at her own present place with no velocity. The place is read anew,
    // as she may have drifted.
    EXPECT_NEAR(queen->GetWaypoint().Position.x, queen->GetRigidBody().m_ActiveConfig.m_Centroid.x, 1.0f);
    EXPECT_EQ(queen->GetWaypoint().Velocity.y, 0.0f);
    EXPECT_EQ(queen->GetWaitingFighters().size(), 6u);
    EXPECT_TRUE(queen->GetLaunchingFighters().empty()) << "no launch point, no launch";

    // A small rock near and a large one farther: it claims the large one and
    // sends its craft toward it.
    const AsteroidKind* small = KindOfSize(battle, 1);
    const AsteroidKind* large = KindOfSize(battle, 2);
    // Only the large kind is required. If there is no small one the loop skips it, and the test
    // goes on with one rock.
    ASSERT_NE(large, nullptr);
    std::vector<Asteroid*> rocks;
    // The small rock is nearer, 600 against 1500, so choosing by distance alone would pick the
    // wrong one. The large one comes last, which is why rocks.back() is the rock expected below.
    for (const auto& [kind, offset] : {std::pair{small, 600.0f}, std::pair{large, 1500.0f}}) {
        if (!kind)
            continue;
        auto* rock =
            dynamic_cast<Asteroid*>(battle.CreateEntity(&Asteroid::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        ASSERT_TRUE(rock->SetKind(kind));
        const Vec3& now = queen->GetRigidBody().m_ActiveConfig.m_Centroid;
        rock->Place(Vec3(now.x + offset, now.y, now.z), Quat());
        rock->Spawn();
        rocks.push_back(rock);
    }
    // One update lets the world take in the new rocks before the queen's next 75 frames, 2.5
    // seconds, begin.
    battle.Update(1.0f / 30.0f, true);
    for (int32_t frame = 0; frame < 75; ++frame)
        battle.Update(1.0f / 30.0f, true);
    EXPECT_EQ(queen->GetAsteroid(), rocks.back());
    EXPECT_EQ(queen->GetStance(), STANCE_NORMAL);
    // By claiming the rock the queen takes on its amalgam id, so the two count as one group.
    EXPECT_EQ(queen->GetAmalgamID(), rocks.back()->GetAmalgamID());
    EXPECT_LT(queen->GetWaitingFighters().size(), 6u) << "swarmers and a drone go toward the rock";
}

} // namespace
