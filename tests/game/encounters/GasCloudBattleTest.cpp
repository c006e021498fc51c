// The gas clouds in a battle: what the budget buys by turn and by the
// attackers' classes, whom a cloud hunts, what hurts it, how long a crew
// lasts inside it, and the waves of node space.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/GasCloud.h"
#include "game/encounters/combat/GasCloudEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRules.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Buying, hunting, damage, suffocation and waves are each tested in a battle of their own. Where
// the clouds a battle starts with would confuse the outcome, a test clears them and places its own
// through the encounter. Ships get a crew because the clouds' choice of victim depends on it. Most
// checks call the deciding function directly; only suffocation needs the clock, and there ship and
// cloud are pinned in place on every frame.
constexpr int32_t kCloudPlayer = 2;
constexpr float kCloudFrame = 1.0f / 30.0f;

class GasCloudBattleTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        // Needed before a battle is built, since the tests expect the battle to create the gas
        // cloud encounter by itself.
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        m_pDefinitions = battletest::LoadShippedDefinitions(true);
        ASSERT_NE(m_pDefinitions, nullptr);
    }
    void TearDown() override
    {
        // Returns the file system to the plain test data before the next test starts.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDefinitions.reset();
        m_pDir.reset();
    }

    // Starts in a star system unless told otherwise. The node space test passes another
    // environment and must also set the launch's node space flag itself.
    static CombatLaunchParams
    CloudLaunch(const char* environment = "CombatMissions/Encounter/InSystem.combat")
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips(environment);
        CombatEncounterRecord record;
        record.m_ActorIndex = kCloudPlayer;
        record.m_KindMask = 1 << ENCOUNTER_GASCLOUD;
        launch.SetEncounter(record);
        return launch;
    }
    // Null when the battle has no gas cloud encounter; each test asserts this before going on.
    static GasCloudEncounter* CloudsOf(GameCombatSim& battle) { return GetGasCloudEncounter(&battle); }
    // Clouds' classes, in their order.
    static std::vector<int32_t> Classes(const GasCloudEncounter& encounter)
    {
        std::vector<int32_t> classes;
        for (const GasCloud* cloud : encounter.GetClouds())
            classes.push_back(cloud->GetShipClass());
        return classes;
    }
    // Removes the clouds the battle made for itself, so that a test knows exactly which ones are
    // left.
    static void ClearClouds(GameCombatSim& battle, GasCloudEncounter& encounter)
    {
        for (GasCloud* cloud : encounter.GetClouds())
            battle.DestroyEntity(cloud);
    }
    static ShipBase* CrewedShip(GameCombatSim& battle, int32_t shipClass, const Vec3& at)
    {
        ShipBase* ship = battletest::FieldShip(battle, 0, shipClass);
        // Any crew above zero makes the ship a possible victim; without this the clouds would pass
        // it over.
        ship->SetCrew(20);
        ship->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        ship->RefreshRootFrame();
        return ship;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
};

TEST_F(GasCloudBattleTest, TheTurnDecidesTheLargestCloudAndTheBudgetWhatIsBought)
{
    struct Tier {
        int32_t m_Turn;
        // Each limit is tested from both sides: 59 and 60 for medium clouds, 89 and 90 for large
        // ones.
        int32_t m_Tier;
    } const tiers[] = {{1, 0}, {59, 0}, {60, 1}, {89, 1}, {90, 2}, {200, 2}};
    for (const Tier& t : tiers)
        EXPECT_EQ(GasCloudTier(t.m_Turn), t.m_Tier) << t.m_Turn;

    GameCombatSim battle(CloudLaunch(), 0);
    GasCloudEncounter* clouds = CloudsOf(battle);
    ASSERT_NE(clouds, nullptr) << "the kind has its own entity";
    EXPECT_GE(clouds->GetCloudCount(), 1) << "a system battle's clouds are there at once";
    EXPECT_LE(clouds->GetCloudCount(), GasCloudEncounter::kMaxClouds);
    for (int32_t c : Classes(*clouds))
        EXPECT_EQ(c, 0) << "turn 12 brings small clouds only";

    struct Case {
        const char* m_What;
        int32_t m_Budget;
        int32_t m_Tier;
        // Attackers' ships by class, from destroyer to dreadnought.
        std::array<int32_t, 3> m_Counts;
        // The classes expected, in the order of buying. A budget of 2 buys two small clouds and
        // one of 5 buys five, so a small one costs 1. In the fourth case the three cruisers would
        // call for medium clouds, but tier 0 turns the whole budget into small ones.
        std::vector<int32_t> m_Bought;
    } const cases[] = {
        {"two small for two destroyers", 2, 0, {2, 0, 0}, {0, 0}},
        {"two small at random", 2, 0, {0, 0, 0}, {0, 0}},
        {"one large overdraws the budget", 2, 2, {0, 0, 1}, {2}},
        {"no medium before turn 60", 5, 0, {0, 3, 0}, {0, 0, 0, 0, 0}},
        {"at most eleven", 30, 0, {20, 0, 0}, std::vector<int32_t>(11, 0)},
    };
    for (const Case& c : cases) {
        // Without this the clouds of the case before would be counted in this one.
        ClearClouds(battle, *clouds);
        clouds->BuyClouds(c.m_Budget, c.m_Tier, c.m_Counts, Vec3(0.0f, 6000.0f, 0.0f));
        EXPECT_EQ(Classes(*clouds), c.m_Bought) << c.m_What;
    }
    // Plenty to spend, so the refusal below can only come from class 1 lying above tier 0.
    int32_t budget = 5;
    EXPECT_FALSE(clouds->BuyCloud(1, 0, budget, Vec3())) << "above the tier";
    // Class 0 is within the tier, so now the empty budget is the only reason to refuse.
    budget = 0;
    EXPECT_FALSE(clouds->BuyCloud(0, 0, budget, Vec3())) << "nothing left to spend";
}

TEST_F(GasCloudBattleTest, ACloudHuntsItsClassOrSmallerAndALargeOneThePopulatedPlanetFirst)
{
    GameCombatSim battle(CloudLaunch(), 0);
    GasCloudEncounter* clouds = CloudsOf(battle);
    ASSERT_NE(clouds, nullptr);
    ClearClouds(battle, *clouds);
    ShipBase* dreadnought = CrewedShip(battle, ShipBase::kClassDreadnought, Vec3(2000.0f, 0.0f, 0.0f));
    ShipBase* cruiser = CrewedShip(battle, ShipBase::kClassCruiser, Vec3(-8000.0f, 0.0f, 0.0f));
    // The dreadnought is 1000 away and the cruiser 11000, so distance alone would pick the wrong
    // ship.
    GasCloud* medium = clouds->MakeCloud(1, Vec3(3000.0f, 0.0f, 0.0f));
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(PickGasCloudVictim(battle, *medium), cruiser) << "the nearer dreadnought is too big";

    Planet* planet = battle.GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    ASSERT_TRUE(IsGasCloudVictim(planet, 2)) << "the launch's planet is populated";
    // The dreadnought is only 500 away and a large cloud could take it, yet the populated planet
    // comes first.
    GasCloud* large = clouds->MakeCloud(2, Vec3(2500.0f, 0.0f, 0.0f));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(PickGasCloudVictim(battle, *large), planet);

    // A ship without crew is no victim; one hunted by another cloud is taken.
    cruiser->SetCrew(0);
    EXPECT_FALSE(IsGasCloudVictim(cruiser, 2));
    EXPECT_FALSE(IsGasCloudVictim(dreadnought, 1));
    EXPECT_TRUE(IsGasCloudVictim(dreadnought, 2));
    // With the class limit at 1 the dreadnought is too big and the cruiser has no crew left, so
    // there is nobody to hunt even though the asking cloud is large.
    EXPECT_EQ(NearestGasCloudVictim(battle, *large, 1), nullptr);
}

TEST_F(GasCloudBattleTest, OnlyEnergyAndTorpedoHitsLandAndEachMakesTheCloudGlow)
{
    GameCombatSim battle(CloudLaunch(), 0);
    GasCloudEncounter* clouds = CloudsOf(battle);
    ASSERT_NE(clouds, nullptr);
    GasCloud* cloud = clouds->MakeCloud(0, Vec3(0.0f, 7000.0f, 0.0f));
    ASSERT_NE(cloud, nullptr);
    EXPECT_TRUE(cloud->IsIntangible()) << "ships pass through it";
    // Kept to compare with after each hit. The damage is dealt by direct calls, so being
    // intangible does not keep the shots from reaching the cloud.
    const float health = cloud->GetTotalSectionHealth();
    ASSERT_GT(health, 0.0f);

    DamageInfo shot;
    shot.attacker = battle.GetPlayer(0);
    shot.amount = 50.0f;
    shot.flags = 0x10; // a ballistic round: no turret size
    cloud->Damage(shot);
    // Compared exactly, since a ballistic hit must take nothing at all. A glow end of zero means
    // the cloud has not been made to glow yet.
    EXPECT_EQ(cloud->GetTotalSectionHealth(), health);
    EXPECT_EQ(cloud->GetGlowEnd(), 0.0f);

    // Only the flags change; attacker and amount stay the same, so the flags alone decide whether
    // the hit lands.
    shot.flags = (2u << 28) | 0x10; // a small energy turret
    cloud->Damage(shot);
    EXPECT_LT(cloud->GetTotalSectionHealth(), health);
    // The glow is stored as the moment it ends, a fifth of a second after the hit.
    EXPECT_NEAR(cloud->GetGlowEnd(), battle.GetTime() + 0.2f, 1e-4f);

    const std::array<float, 4> calm = GasCloudColour(0, 0.0f);
    // A large cloud has more red and blue than green (0.15 and 0.2 against 0.05).
    const std::array<float, 4> lit = GasCloudColour(2, 1.0f);
    EXPECT_FLOAT_EQ(calm[0], 0.3f);
    EXPECT_FLOAT_EQ(calm[1], 0.25f);
    EXPECT_FLOAT_EQ(calm[2], 0.2f);
    EXPECT_FLOAT_EQ(lit[0], 0.15f);
    EXPECT_FLOAT_EQ(lit[1], 0.05f);
    EXPECT_FLOAT_EQ(lit[2], 0.2f);
    EXPECT_FLOAT_EQ(lit[3], 1.0f);
}

TEST_F(GasCloudBattleTest, ACrewDiesAfterTenSecondsInsideAndAShipThatLeftAWhileStartsAfresh)
{
    GameCombatSim battle(CloudLaunch(), 0);
    GasCloudEncounter* clouds = CloudsOf(battle);
    ASSERT_NE(clouds, nullptr);
    ClearClouds(battle, *clouds);
    battle.Update(kCloudFrame, true);
    const Vec3 spot(0.0f, 9000.0f, 0.0f);
    GasCloud* cloud = clouds->MakeCloud(0, spot);
    ASSERT_NE(cloud, nullptr);
    // A built ship: the cloud finds what its sphere reaches.
    ShipLaunchParams record = battletest::MakeShip("Warden", 0, 0);
    record.m_Sections.front().m_SectionPath = "Species/Human/sections/DEArmor.shipsection";
    record.m_Sections.front().m_BankWeaponIds.clear();
    ShipBase* ship = battle.SpawnShip(record, spot, Quat());
    ASSERT_NE(ship, nullptr);
    // Switched off so that the planet cannot kill the ship and have its death taken for
    // suffocation.
    ship->m_bDeathByPlanetProximity = false;
    ship->SetCrew(20);
    const Vec3 away(0.0f, -9000.0f, 0.0f);
    // Runs the battle for the given seconds with ship and cloud held still. Positions and
    // velocities are reset before every step, because the cloud would otherwise go after the ship
    // and the time inside would no longer be known. The loop ends at the first frame at or past
    // the end, so it can overrun by up to a frame.
    auto hold = [&](const Vec3& at, float seconds) {
        const float end = battle.GetTime() + seconds;
        while (battle.GetTime() < end) {
            ship->GetRigidBody().m_ActiveConfig.m_Centroid = at;
            ship->SetVelocity(Vec3());
            cloud->GetRigidBody().m_ActiveConfig.m_Centroid = spot;
            cloud->SetVelocity(Vec3());
            ship->RefreshRootFrame();
            cloud->RefreshRootFrame();
            battle.Update(kCloudFrame, true);
        }
    };

    hold(spot, 1.0f);
    ASSERT_TRUE(cloud->HasInside(*ship));
    // Three seconds away are longer than the two after which the cloud forgets a ship.
    hold(away, 3.0f);
    EXPECT_FALSE(cloud->HasInside(*ship)) << "two seconds out and it is forgotten";
    // Counted from the first entry, 1 + 3 + 8 = 12 seconds would have passed and the crew would be
    // dead. Counted from the return it is only 8.
    hold(spot, 8.0f);
    EXPECT_GT(ship->GetCrew(), 0) << "the timer started again when it came back";
    // Brings the second stay to 10.5 seconds, just past the limit of ten.
    hold(spot, 2.5f);
    EXPECT_EQ(ship->GetCrew(), 0);
    EXPECT_FALSE(ship->IsActive());
    ASSERT_EQ(cloud->GetSuffocated().size(), 1u);
    // The hulk goes two seconds later: looked up by its id, never touched once it may be gone.
    const uint32_t id = ship->GetID();
    const float end = battle.GetTime() + 2.5f;
    while (battle.GetTime() < end)
        battle.Update(kCloudFrame, true);
    // The lookup may find nothing, or an actor already marked as killed or dead; each of these
    // counts as gone.
    Actor* left = battle.FindActor(id);
    EXPECT_TRUE(!left || left->IsKilled() || left->HasDied()) << "the hulk goes two seconds later";
}

TEST_F(GasCloudBattleTest, NodeSpaceSendsWavesEveryThirtySecondsAndNeverResolves)
{
    CombatLaunchParams between = CloudLaunch("CombatMissions/Encounter/NodeSpace.combat");
    between.m_bNodeSpace = true;
    GameCombatSim battle(between, 0);
    GasCloudEncounter* clouds = CloudsOf(battle);
    ASSERT_NE(clouds, nullptr);
    ASSERT_TRUE(clouds->IsNodeSpace());
    EXPECT_EQ(clouds->GetCloudCount(), 0) << "no clouds at the start";
    ASSERT_NE(clouds->GetCondition(), nullptr);
    // In node space the condition is met from the start, with no clouds on the field and no wave
    // sent.
    EXPECT_EQ(clouds->GetCondition()->Evaluate(), BattleCondition::STATE_MET);
    EXPECT_NEAR(clouds->GetNextWaveTime(), battle.GetTime() + 30.0f, 1e-3f);
    // The waves are sent by hand, since waiting for twelve would take 12 x 30 = 360 seconds of
    // battle.
    for (int32_t wave = 0; wave < 12; ++wave)
        clouds->SendWave();
    EXPECT_EQ(clouds->GetWaveCount(), 12);
    EXPECT_GE(clouds->GetCloudCount(), 1) << "the small cloud's chance reaches 1 by the eighth wave";
    EXPECT_LE(clouds->GetCloudCount(), GasCloudEncounter::kMaxWaveClouds);
    for (const GasCloud* cloud : clouds->GetClouds()) {
        const Vec3& at = cloud->GetRigidBody().m_ActiveConfig.m_Centroid;
        // Height is left out: the clouds arrive on a circle of radius 4500 around the z axis.
        EXPECT_NEAR(std::sqrt(at.x * at.x + at.y * at.y), 4500.0f, 1.0f);
    }
    // With no clouds left a battle in a system would count as won, as the second half shows, so
    // only node space can keep this result unresolved.
    ClearClouds(battle, *clouds);
    EncounterResult result(ENCOUNTER_GASCLOUD);
    clouds->FillResult(result);
    EXPECT_EQ(result.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED) << "node space never resolves";

    GameCombatSim system(CloudLaunch(), 0);
    GasCloudEncounter* held = CloudsOf(system);
    ASSERT_NE(held, nullptr);
    ClearClouds(system, *held);
    // The same result object still holds the unresolved outcome from above, so this call itself
    // must have written the defeat.
    held->FillResult(result);
    EXPECT_EQ(result.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT) << "every cloud gone";
}

} // namespace
