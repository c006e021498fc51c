// Ships moving by stance against a real enemy: pursuit closes in, standoff
// holds off at its range, aggressive runs past; the move target choice;
// breaking off; a Human ship's retreat through a node point.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace shipstance_test {

using battletest::LogCapture;

constexpr float kFrame = 1.0f / 30.0f;
// Players 0 (Human) and 1 are allied; player 2 is their enemy.
constexpr int32_t kFriend = 0;
constexpr int32_t kEnemy = 2;

ShipLaunchParams HumanShip(int32_t shipClass, int32_t player)
{
    static const char* const kSections[3][3] = {
        {"DEScout", "DECommand", "DEFusion"},
        {"CRArmor", "CRCommand", "CRFusion"},
        {"DNArmor", "DNCommand", "DNFusion"},
    };
    ShipLaunchParams record;
    record.m_DesignName = "Stancer";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* name : kSections[shipClass]) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + name + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

Vec3 Plus(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
float Distance(const Vec3& a, const Vec3& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}
Vec3 PositionOf(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}

class ShipStanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override { ASSERT_TRUE(s_bLoaded); }
    void TearDown() override { m_pBattle.reset(); }

    void StartBattle(bool withNodePoints = true)
    {
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        if (!withNodePoints)
            launch.m_NodePoints.clear();
        m_pBattle = GameCombatSim::Create(launch, 0);
        ASSERT_NE(m_pBattle, nullptr);
        ASSERT_NE(m_pBattle->GetCombatPlanet(), nullptr);
        m_Open = Plus(m_pBattle->GetCombatPlanet()->GetTrafficSphere().center, Vec3(6000.0f, 0.0f, 0.0f));
    }
    Ship* Make(int32_t shipClass, const Vec3& at, int32_t player)
    {
        LogCapture quiet(0);
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(HumanShip(shipClass, player), at, Quat()));
        if (ship) {
            ship->SetInvulnerable(true);
            ship->m_WeaponsFreeTime = 1e9f;
            ship->m_Waypoint.Position = at;
            ship->m_Waypoint.Orientation = LookRotation(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
            ship->m_nav.SetOrder(ship->m_Waypoint, 0);
        }
        return ship;
    }
    void Run(float seconds)
    {
        LogCapture quiet(0);
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    Vec3 m_Open;
};

std::unique_ptr<GameDefinitions> ShipStanceTest::s_pDefinitions;
bool ShipStanceTest::s_bLoaded = false;

TEST_F(ShipStanceTest, PursuitClosesOnTheEnemyAndStandoffHoldsOffAtItsRange)
{
    StartBattle();
    Ship* pursuer = Make(0, m_Open, kFriend);
    Ship* enemy = Make(1, Plus(m_Open, Vec3(0.0f, 4000.0f, 0.0f)), kEnemy);
    ASSERT_NE(pursuer, nullptr);
    ASSERT_NE(enemy, nullptr);
    Run(0.1f);
    const float start = Distance(PositionOf(*pursuer), PositionOf(*enemy));
    pursuer->SetStance(STANCE_PURSUE);
    Run(25.0f);
    EXPECT_EQ(pursuer->GetOrderTarget().GetActor(), enemy);
    const float pursued = Distance(PositionOf(*pursuer), PositionOf(*enemy));
    EXPECT_LT(pursued, 0.5f * start);

    // Standoff from close by: the ship keeps to about 0.9 of its range, not
    // on top of the enemy and not far beyond it.
    pursuer->SetStance(STANCE_STANDOFF);
    Run(30.0f);
    const float held = Distance(PositionOf(*pursuer), PositionOf(*enemy));
    EXPECT_GT(held, 300.0f);
    EXPECT_LT(held, 0.98f * start);
}

TEST_F(ShipStanceTest, AggressiveRunsPastTheTargetAndAPursuingDreadnoughtStopsShortLikeAnAggressiveOne)
{
    StartBattle();
    Ship* destroyer = Make(0, m_Open, kFriend);
    Ship* enemy = Make(1, Plus(m_Open, Vec3(0.0f, 3000.0f, 0.0f)), kEnemy);
    ASSERT_NE(destroyer, nullptr);
    ASSERT_NE(enemy, nullptr);
    Run(0.1f);
    destroyer->SetStance(STANCE_AGGRESSIVE);
    Run(2.5f);
    ASSERT_EQ(destroyer->GetOrderTarget().GetActor(), enemy);
    // The order lies beyond the enemy, on the far side from the ship.
    EXPECT_GT(destroyer->m_nav.m_Waypoint.Position.y, PositionOf(*enemy).y + 100.0f);

    Ship* pursuing = Make(2, Plus(m_Open, Vec3(-2000.0f, 0.0f, 0.0f)), kFriend);
    Ship* aggressive = Make(2, Plus(m_Open, Vec3(2000.0f, 0.0f, 0.0f)), kFriend);
    ASSERT_NE(pursuing, nullptr);
    ASSERT_NE(aggressive, nullptr);
    pursuing->SetStance(STANCE_PURSUE);
    aggressive->SetStance(STANCE_AGGRESSIVE);
    Run(2.5f);
    for (Ship* ship : {pursuing, aggressive}) {
        ASSERT_EQ(ship->GetOrderTarget().GetActor(), enemy);
        const Vec3 order = ship->m_nav.m_Waypoint.Position;
        // Short of the target, at the battle plane, not the pursuit station.
        EXPECT_LT(Distance(order, PositionOf(*ship)), Distance(PositionOf(*enemy), PositionOf(*ship)));
        EXPECT_FLOAT_EQ(order.z, 0.0f);
    }
}

TEST_F(ShipStanceTest, TheMoveTargetIsAForceFireBanksTargetElseTheNearestEnemyShip)
{
    StartBattle();
    Ship* ship = Make(1, m_Open, kFriend);
    Ship* nearEnemy = Make(0, Plus(m_Open, Vec3(0.0f, 1500.0f, 0.0f)), kEnemy);
    Ship* farEnemy = Make(0, Plus(m_Open, Vec3(0.0f, -3000.0f, 0.0f)), kEnemy);
    Ship* ally = Make(0, Plus(m_Open, Vec3(600.0f, 0.0f, 0.0f)), 1);
    ASSERT_TRUE(ship && nearEnemy && farEnemy && ally);
    Run(0.2f);
    ship->UpdateMoveTarget();
    EXPECT_EQ(ship->GetOrderTarget().GetActor(), nearEnemy);

    ASSERT_NE(ship->GetWeapons(), nullptr);
    ASSERT_FALSE(ship->GetWeapons()->GetBanks().empty());
    WeaponBank& bank = ship->GetWeapons()->GetBanks().back();
    bank.m_Target.Set(farEnemy, Vec3(0.0f, 0.0f, 0.0f), 0.0f, false);
    bank.m_Target.m_bForceFire = 1;
    ship->UpdateMoveTarget();
    EXPECT_EQ(ship->GetOrderTarget().GetActor(), farEnemy);
    // A force-fire move target holds while the bank keeps it.
    ship->UpdateMoveTarget();
    EXPECT_EQ(ship->GetOrderTarget().GetActor(), farEnemy);

    // Nothing hostile within 8000 of the order: no move target.
    Ship* lone = Make(1, Plus(m_Open, Vec3(0.0f, 12000.0f, 0.0f)), kFriend);
    ASSERT_NE(lone, nullptr);
    Run(0.1f);
    lone->UpdateMoveTarget();
    EXPECT_EQ(lone->GetOrderTarget().GetActor(), nullptr);
}

TEST_F(ShipStanceTest, ANearEnemyShipOrAHostilePlanetKeepsAShipFromBreakingOff)
{
    StartBattle();
    Ship* ship = Make(0, m_Open, kFriend);
    ASSERT_NE(ship, nullptr);
    // Player 0 owns the planet: for the enemy it is hostile near its surface.
    const Sphere planet = m_pBattle->GetCombatPlanet()->GetWorldPickingSphere();
    EXPECT_TRUE(
        ship->IsHostileNear(Plus(planet.center, Vec3(planet.radius + 100.0f, 0.0f, 0.0f)), kEnemy, 1.0f));
    EXPECT_FALSE(ship->IsHostileNear(m_Open, kFriend, SHIP_BREAKOFF_RANGE));
    Ship* enemy = Make(0, Plus(m_Open, Vec3(0.0f, SHIP_BREAKOFF_RANGE - 500.0f, 0.0f)), kEnemy);
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(ship->IsHostileNear(m_Open, kFriend, SHIP_BREAKOFF_RANGE));

    // With nothing in reserve and no command ship the side cannot break off.
    EXPECT_FALSE(ship->CanBreakOff());
    ship->SetStance(STANCE_BREAKOFF);
    Run(2.5f);
    EXPECT_TRUE(ship->IsSpawned());
    EXPECT_FALSE(ship->GetShipFlags() & ShipBase::SHIPFLAG_LEAVING);
}

TEST_F(ShipStanceTest, AHumanShipFarFromTheNodePointsFliesThereAndLeavesOnlyWithoutOne)
{
    for (const bool withNodes : {true, false}) {
        SCOPED_TRACE(withNodes ? "node points" : "no node points");
        StartBattle(withNodes);
        Ship* ship = Make(0, m_Open, kFriend);
        ASSERT_NE(ship, nullptr);
        float prep = 0.0f;
        ship->IsDriveReady(&prep);
        Run(prep + 0.5f);
        ship->SetStance(STANCE_RETREAT);
        Run(3.0f);
        int32_t reason = -1, node = -1, link = -1;
        if (withNodes) {
            EXPECT_FALSE(ship->GetShipFlags() & ShipBase::SHIPFLAG_LEAVING);
            EXPECT_FALSE(ship->GetDepartInfo(&reason, &node, &link));
            NodePoint* nearest =
                FindNearestNodePoint(*m_pBattle, nullptr, ship->m_Waypoint.Position, 0.0f, false);
            ASSERT_NE(nearest, nullptr);
            EXPECT_LT(Distance(ship->m_nav.m_Waypoint.Position, nearest->GetPosition()), 1.0f);
        } else {
            ASSERT_TRUE(ship->GetDepartInfo(&reason, &node, &link));
            EXPECT_EQ(reason, 0);
            EXPECT_EQ(node, 0);
            EXPECT_EQ(link, -1);
        }
        m_pBattle.reset();
    }
}

TEST_F(ShipStanceTest, ARezidShipWithoutGateTrafficLeftFleesWhileAnEnemyIsNearElseLeavesWithoutAGate)
{
    for (const bool enemyNear : {true, false}) {
        SCOPED_TRACE(enemyNear ? "enemy near" : "alone");
        StartBattle();
        CombatPlayer* rezid = m_pBattle->GetPlayer(kEnemy);
        ASSERT_NE(rezid, nullptr);
        ASSERT_EQ(rezid->m_Options.m_Species, SPECIES_REZID);
        rezid->m_Options.m_Limit = 0;
        Ship* ship = Make(0, m_Open, kEnemy);
        ASSERT_NE(ship, nullptr);
        if (enemyNear)
            ASSERT_NE(Make(0, Plus(m_Open, Vec3(0.0f, 1000.0f, 0.0f)), kFriend), nullptr);
        float prep = 0.0f;
        ship->IsDriveReady(&prep);
        Run(prep + 0.5f);
        ship->SetStance(STANCE_RETREAT);
        Run(2.5f);
        int32_t reason = -1, node = -1, link = -1;
        if (enemyNear) {
            EXPECT_FALSE(ship->GetDepartInfo(&reason, &node, &link));
            // Straight out to the edge of the battle.
            EXPECT_GT(Distance(ship->m_nav.m_Waypoint.Position, m_Open), 50000.0f);
        } else {
            ASSERT_TRUE(ship->GetDepartInfo(&reason, &node, &link));
            EXPECT_EQ(reason, 0);
        }
        m_pBattle.reset();
    }
}

TEST_F(ShipStanceTest, ARoruShipStrafesItsOwnClassAndRunsPlainlyAtALargerOne)
{
    StartBattle();
    m_pBattle->GetPlayer(kFriend)->m_Options.m_Species = SPECIES_RORU;
    Ship* roru = Make(0, m_Open, kFriend);
    Ship* small = Make(0, Plus(m_Open, Vec3(0.0f, 3000.0f, 0.0f)), kEnemy);
    ASSERT_TRUE(roru && small);
    Run(0.1f);
    roru->StrafeMove(*small);
    // Beside the target, at the shortest weapon range less its radius.
    const float r = GetShortestWeaponRange(*roru, false) - small->GetLocalPickingSphere().radius;
    const Vec3 order = roru->m_nav.m_Waypoint.Position;
    EXPECT_NEAR(Distance(order, PositionOf(*small)), r, 1.0f);
    EXPECT_NEAR(order.y, PositionOf(*small).y, 1.0f);

    Ship* large = Make(2, Plus(m_Open, Vec3(0.0f, -3000.0f, 0.0f)), kEnemy);
    ASSERT_NE(large, nullptr);
    Run(0.1f);
    roru->StrafeMove(*large);
    const Vec3 strafed = roru->m_nav.m_Waypoint.Position;
    roru->AggressiveMove(*large);
    const Vec3 aggressive = roru->m_nav.m_Waypoint.Position;
    EXPECT_LT(Distance(strafed, aggressive), 1.0f);
    // A destroyer runs past: the order lies beyond the dreadnought.
    EXPECT_LT(strafed.y, PositionOf(*large).y);
}

TEST_F(ShipStanceTest, WithAReserveWaitingAndNoEnemyNearAShipBreaksOffIntoTheReserves)
{
    StartBattle();
    Reserves* reserves = m_pBattle->GetReserves();
    ASSERT_NE(reserves, nullptr);
    {
        LogCapture quiet(0);
        ASSERT_NE(reserves->AddReserveFromParams(HumanShip(0, kFriend)), nullptr);
    }
    const int32_t waiting = reserves->CountReserveShips(kFriend);
    Ship* ship = Make(0, m_Open, kFriend);
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(ship->CanBreakOff());
    ship->SetStance(STANCE_BREAKOFF);
    Run(2.5f);
    EXPECT_FALSE(ship->IsSpawned());
    EXPECT_EQ(ship->GetStance(), STANCE_NORMAL);
    EXPECT_EQ(reserves->CountReserveShips(kFriend), waiting + 1);
}

} // namespace shipstance_test
