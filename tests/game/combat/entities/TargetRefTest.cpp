// Target references: clearing, a gone actor, fixed points and the lead
// they give a projectile.
#include "game/combat/entities/TargetRef.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"

#include "../session/BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace targetreftest {

using battletest::LogCapture;

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Equality must hold although force fire was set on one side only by this test, and the exact flag
// comparison shows that no other bit outlives the clear.
TEST(TargetRefTest, ADefaultReferenceEqualsAClearedOneWhateverItsForceFire)
{
    TargetRef fresh;
    TargetRef cleared;
    cleared.SetPoint(Vec3(5.0f, 6.0f, 7.0f), 3.0f);
    cleared.m_bForceFire = 1;
    cleared.Clear();
    EXPECT_TRUE(fresh == cleared);
    EXPECT_FALSE(cleared.HasTarget());
    EXPECT_EQ(cleared.m_bForceFire, 1) << "force fire survives a clear";
    EXPECT_EQ(cleared.GetFlags(), TargetRef::FLAG_FORCE_FIRE);
    cleared.SetPoint(Vec3(5.0f, 6.0f, 7.0f), 3.0f);
    EXPECT_FALSE(fresh == cleared);
}

TEST(TargetRefTest, InterceptTimes)
{
    // A target standing still: distance over speed.
    EXPECT_FLOAT_EQ(ComputeInterceptTime(Vec3(300.0f, 400.0f, 0.0f), 100.0f, Vec3()), 5.0f);
    // No speed, or a speed equal to the target's: no lead.
    EXPECT_FLOAT_EQ(ComputeInterceptTime(Vec3(300.0f, 400.0f, 0.0f), 0.0f, Vec3(10.0f, 0.0f, 0.0f)), 0.0f);
    // The target closes at the projectile's own speed, so the squared speeds cancel (100 - 100)
    // and the usual quadratic loses its leading term; the answer is 0.
    EXPECT_FLOAT_EQ(ComputeInterceptTime(Vec3(300.0f, 0.0f, 0.0f), 10.0f, Vec3(-10.0f, 0.0f, 0.0f)), 0.0f);
    // Receding at half the speed along the line: twice as long.
    EXPECT_NEAR(ComputeInterceptTime(Vec3(100.0f, 0.0f, 0.0f), 20.0f, Vec3(10.0f, 0.0f, 0.0f)), 10.0f, 1e-4f);
}

// Definitions load once for the suite, while each test gets a new battle. The battle goes in
// TearDown, before the definitions are released.
class TargetRefBattleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            // The inner scope ends this capture before the next one starts, so the two never
            // overlap.
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        // A failed load stops here: a fatal failure in SetUp skips the test body, while TearDown
        // still runs and resets an empty pointer.
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override { m_pBattle.reset(); }

    // Static because gtest constructs a new fixture object for every test.
    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> TargetRefBattleTest::s_pDefinitions;
bool TargetRefBattleTest::s_bLoaded = false;

TEST_F(TargetRefBattleTest, APointOnAnActorMovesWithItAndFallsBackToTheRawPositionOnceItIsGone)
{
    ShipBase* ship = battletest::FieldShip(*m_pBattle, 2, ShipBase::kClassDestroyer);
    // Row 3 of the matrix holds the translation, so this puts the ship at x = 100; UpdateWorld
    // then brings the world transform up to date.
    ship->GetShipFrame().GetToParentMatrix()(3, 0) = 100.0f;
    ship->GetShipFrame().UpdateWorld();
    TargetRef target;
    // The point is relative to the ship: (0, 5, 0) on a ship at x = 100 reads as (100, 5, 0) in
    // the world.
    target.Set(ship, Vec3(0.0f, 5.0f, 0.0f), 10.0f, false);
    ExpectNear(target.GetWorldPosition(), Vec3(100.0f, 5.0f, 0.0f));
    // A projectile without speed aims where the target is, moving or not.
    ship->SetVelocity(Vec3(0.0f, 50.0f, 0.0f));
    // Speed 0 gives an intercept time of 0, so the ship's velocity of 50 adds no lead.
    ExpectNear(target.GetInterceptPoint(Vec3(), 0.0f), target.GetWorldPosition());

    // From here the ship pointer dangles; only the reference may be asked.
    m_pBattle->DestroyEntity(ship);
    EXPECT_EQ(target.GetActor(), nullptr);
    EXPECT_TRUE(target.HasTarget()) << "the holder clears it, not the loss";
    // Without the actor the stored offset is read as a world position, so the ship's 100 drops
    // out.
    ExpectNear(target.GetWorldPosition(), Vec3(0.0f, 5.0f, 0.0f));
    ExpectNear(target.GetInterceptPoint(Vec3(), 100.0f), Vec3(0.0f, 5.0f, 0.0f));
}

TEST_F(TargetRefBattleTest, AFixedPointIsItsOwnInterceptPoint)
{
    TargetRef target;
    target.SetPoint(Vec3(10.0f, 20.0f, 30.0f), 0.0f);
    EXPECT_TRUE(target.HasTarget());
    EXPECT_EQ(target.m_bInFixedSpace, 1);
    // The distance is 70, a flight of about 0.23 at speed 300, but a fixed point has no velocity
    // to lead.
    ExpectNear(target.GetInterceptPoint(Vec3(-50.0f, 0.0f, 0.0f), 300.0f), Vec3(10.0f, 20.0f, 30.0f));
}

} // namespace targetreftest
