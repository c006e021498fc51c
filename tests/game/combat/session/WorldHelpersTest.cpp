#include "game/combat/entities/WorldHelpers.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneTestModel.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/session/GameCombatSim.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An actor with one box object whose frame follows its rigid body.
template <class Base> class BoxBody : public Base {
public:
    BoxBody()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        this->SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
    }
    ~BoxBody() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    void PlaceAt(const Vec3& at)
    {
        this->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        if (CombatSim* world = this->GetWorld()) {
            world->GetPartition().Remove(&m_Object);
            world->GetPartition().Insert(&m_Object);
        }
    }
    void ApplyEMP(float amount) override { m_EMP += amount; }

    qvtest::BoxModel m_Model{2.0f};
    Frame m_Frame;
    SceneObject m_Object;
    float m_EMP = 0.0f;
};

class BlastActor : public BoxBody<Actor> {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<BlastActor> s_BlastActorFactory;
ClassDesc BlastActor::s_ClassDesc("BlastActor", "Actor", &s_BlastActorFactory);

class BlastShip : public BoxBody<ShipBase> {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<BlastShip> s_BlastShipFactory;
ClassDesc BlastShip::s_ClassDesc("BlastShip", "ShipBase", &s_BlastShipFactory);

class WorldHelpersTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        {
            battletest::LogCapture quiet;
            // The class tree and the constants, as start-up makes them.
            EntityClassRegistry::RelinkHierarchy();
            GlobalConsts::LoadAll();
            m_pBattle = GameCombatSim::Create(battletest::MakeLaunch(), 0);
        }
        ASSERT_TRUE(m_pBattle);
    }
    void TearDown() override
    {
        battletest::LogCapture quiet;
        m_pBattle.reset();
    }
    template <class T> T* Make(const Vec3& at, int32_t player)
    {
        auto* body = static_cast<T*>(m_pBattle->CreateEntity(&T::s_ClassDesc, 0));
        body->SetPlayerIndex(player);
        body->PlaceAt(at);
        return body;
    }

    std::unique_ptr<GameCombatSim> m_pBattle;
};

TEST(WorldHelpersMath, BlastCurveRunsFromFullDamageToNoneAndIsCut)
{
    EXPECT_EQ(BlastDamageAt(50.0f, 0.0f), 50.0f);
    EXPECT_EQ(BlastDamageAt(50.0f, 1.0f), 0.0f);
    // With a small damage the tangent of +10 lifts the curve above it: cut.
    EXPECT_EQ(BlastDamageAt(1.0f, 0.2f), 1.0f);
    EXPECT_LT(BlastDamageAt(50.0f, 0.5f), 50.0f);
    EXPECT_GT(BlastDamageAt(50.0f, 0.5f), 0.0f);
}

TEST(WorldHelpersMath, SeedIndexTakesTheMagnitudeIn64Bits)
{
    EXPECT_EQ(SeedIndex(0x80000000u, 7), 2); // |-2^31| mod 7
    EXPECT_EQ(SeedIndex(0xFFFFFFFFu, 5), 1); // |-1|
    EXPECT_EQ(SeedIndex(12u, 5), 2);
}

TEST_F(WorldHelpersTest, BlastSparesTheExcludedAndFallsOffWithDistance)
{
    auto* near = Make<BlastActor>(Vec3(10, 0, 0), 2);
    auto* far = Make<BlastActor>(Vec3(60, 0, 0), 2);
    auto* excluded = Make<BlastActor>(Vec3(0, 10, 0), 2);
    auto* ship = Make<BlastShip>(Vec3(0, -10, 0), 2);
    auto* outside = Make<BlastActor>(Vec3(500, 0, 0), 2);
    RadiusDamageInfo blast;
    blast.centre = Vec3();
    blast.radius = 100.0f;
    blast.damage = 40.0f;
    blast.excluded = excluded;
    blast.excludedClass = &ShipBase::s_ClassDesc;
    ApplyRadiusDamage(*m_pBattle, blast);
    EXPECT_LT(near->GetHealth(), 100.0f);
    EXPECT_LT(far->GetHealth(), 100.0f);
    EXPECT_LT(100.0f - far->GetHealth(), 100.0f - near->GetHealth());
    EXPECT_EQ(excluded->GetHealth(), 100.0f);
    EXPECT_EQ(ship->GetHealth(), 100.0f);
    EXPECT_EQ(outside->GetHealth(), 100.0f);
    // A zero radius does nothing.
    const float health = near->GetHealth();
    blast.radius = 0.0f;
    ApplyRadiusDamage(*m_pBattle, blast);
    EXPECT_EQ(near->GetHealth(), health);
}

TEST_F(WorldHelpersTest, EMPReachesOnlyShipsOfOtherPlayers)
{
    auto* ours = Make<BlastShip>(Vec3(5, 0, 0), 0);
    auto* theirs = Make<BlastShip>(Vec3(-5, 0, 0), 2);
    auto* rock = Make<BlastActor>(Vec3(0, 5, 0), 2);
    ApplyRadiusEMP(*m_pBattle, Vec3(), 50.0f, 3.0f, 0, nullptr);
    EXPECT_EQ(ours->m_EMP, 0.0f);
    EXPECT_EQ(theirs->m_EMP, 3.0f);
    EXPECT_EQ(rock->m_EMP, 0.0f);
}

TEST_F(WorldHelpersTest, PullIsNoneAtTheCentreAndTheEdgeAndFullFromMass15000)
{
    auto* centre = Make<BlastActor>(Vec3(), 2);
    auto* edge = Make<BlastActor>(Vec3(100, 0, 0), 2);
    auto* heavy = Make<BlastActor>(Vec3(0, 50, 0), 2);
    auto* heavier = Make<BlastActor>(Vec3(0, -50, 0), 2);
    heavy->GetRigidBody().SetMass(15000.0f);
    heavier->GetRigidBody().SetMass(30000.0f);
    ApplyRadialPull(*m_pBattle, Vec3(), 100.0f, 8.0f, -5, 1.0f / 30.0f);
    EXPECT_EQ(Vec3Length(centre->GetRigidBody().m_ActiveConfig.m_Momentum), 0.0f);
    EXPECT_EQ(Vec3Length(edge->GetRigidBody().m_ActiveConfig.m_Momentum), 0.0f);
    const Vec3& a = heavy->GetRigidBody().m_ActiveConfig.m_Momentum;
    const Vec3& b = heavier->GetRigidBody().m_ActiveConfig.m_Momentum;
    EXPECT_FLOAT_EQ(a.y, -4.0f / 30.0f); // towards the centre, half strength at half radius
    EXPECT_FLOAT_EQ(b.y, -a.y);
}

TEST_F(WorldHelpersTest, CollisionsBelowTheThresholdsDoNothingAndTheHeavierTakesLess)
{
    auto* heavy = Make<BlastActor>(Vec3(0, 0, 0), 2);
    auto* light = Make<BlastActor>(Vec3(3, 0, 0), -1); // no owner: no alliance stops the damage
    heavy->GetRigidBody().SetMass(4.0f);
    // Factor 0.5 and thresholds 5 (speed) and 1 (damage) from the data.
    CollisionResponse(*heavy, light, 4.9f, Vec3(), Vec3(1, 0, 0), "", "", 10.0f);
    EXPECT_EQ(heavy->GetHealth(), 100.0f);
    CollisionResponse(*heavy, light, 40.0f, Vec3(), Vec3(1, 0, 0), "", "", 10.0f);
    CollisionResponse(*light, heavy, 40.0f, Vec3(), Vec3(-1, 0, 0), "", "", 10.0f);
    EXPECT_FLOAT_EQ(100.0f - light->GetHealth(), 20.0f);
    EXPECT_FLOAT_EQ(100.0f - heavy->GetHealth(), 5.0f);
}

TEST_F(WorldHelpersTest, PickingSphereEnclosesTheObjectsInTheActorsFrame)
{
    auto* body = Make<BlastActor>(Vec3(40, 0, 0), 2);
    body->UpdatePickingSphere();
    const Sphere local = body->GetLocalPickingSphere();
    EXPECT_NEAR(local.radius, 2.0f * 1.7320508f, 1e-4f);
    EXPECT_NEAR(Vec3Length(local.center), 0.0f, 1e-4f);
    EXPECT_NEAR(body->GetWorldPickingSphere().center.x, 40.0f, 1e-4f);
    // The world copy follows the frame once the battle time moves on.
    body->PlaceAt(Vec3(70, 0, 0));
    m_pBattle->Update(1.0f / 30.0f, true);
    EXPECT_NEAR(body->GetWorldPickingSphere().center.x, 70.0f, 1e-4f);
}

TEST_F(WorldHelpersTest, ConstantsOfBothSpellingsOfAFileLoadFromTheOneFile)
{
    // "Data/Combat/Ship.txt" and "Data/Combat/ship.txt" name one file, as do
    // the two spellings of the terrain file.
    EXPECT_EQ(SHIP_TRAFFIC_PRI_DN, 30);
    EXPECT_FLOAT_EQ(SHIP_MIN_ROTSPEED, 5.0f * 3.14159265f / 180.0f);
    EXPECT_FLOAT_EQ(REZID_SPAWN_SPEED, 120.0f);
    EXPECT_FLOAT_EQ(COMBAT_NODEPOINT_RADIUS, 150.0f);
    EXPECT_FLOAT_EQ(MOON_SPAWN_DISTANCE, 2500.0f);
    EXPECT_FLOAT_EQ(SHIP_ALLY_CLOAK_COLOR[3], 160.0f / 255.0f);
    EXPECT_EQ(REZID_SPAWN_DRED_SHIP_OFFSET[1], 260.0f);
}

} // namespace
