// The gravity trap in a battle: its fixed length, the planet taken out of the
// fight, the asteroid ring around player 0's reserve point, the brake on the
// ships and the pull on the rocks once it has sprung, and its end condition.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/GravTrapEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds battles from launch parameters and checks the gravity trap through the sim, the trap
// entity and its end condition. TrapLaunch supplies a battle with no ships, a populated planet and
// the trap's encounter record; TrapOf and Rocks then pick the trap and its asteroids out of the
// sim. Where time has to pass, the battle is stepped by this frame length, while direct calls to
// the trap's own Update show the effect of exactly one pass.
constexpr float kTrapFrame = 1.0f / 30.0f;

// Expected texts are looked up by label, so rewording an entry in the string table does not break
// the comparisons with Describe.
std::string TrapText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

class GravTrapBattleTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
    }
    void TearDown() override
    {
        // The file system goes back to the data directory alone before the temporary directory is
        // released, so later tests do not inherit the extra "." root.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    static CombatLaunchParams TrapLaunch()
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        CombatPlanetFigures figures;
        figures.m_Population = 5.0e9f;
        figures.m_Infrastructure = 30.0f;
        figures.m_Resources = 3;
        launch.SetPlanet(0, "Veyl", figures, 5);
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        // The mask holds one bit per encounter kind, so the kind's number is a shift count and not
        // the mask itself.
        record.m_KindMask = 1 << ENCOUNTER_GRAVTRAP;
        launch.SetEncounter(record);
        return launch;
    }
    static GravTrapEncounter* TrapOf(GameCombatSim& battle)
    {
        // The cast gives null for an entity of another class as well as for a null one, so the
        // tests assert on the result before using it.
        return dynamic_cast<GravTrapEncounter*>(battle.GetEncounter(ENCOUNTER_GRAVTRAP));
    }
    static std::vector<Asteroid*> Rocks(GameCombatSim& battle)
    {
        std::vector<Asteroid*> rocks;
        for (EntityBase* entity : battle.GetSpawned())
            if (auto* rock = dynamic_cast<Asteroid*>(entity))
                rocks.push_back(rock);
        return rocks;
    }
    static void RunTo(GameCombatSim& battle, float time)
    {
        // Stops at the first frame whose time is at or past the mark, so the battle can overshoot
        // it by up to one frame.
        while (battle.GetTime() < time)
            battle.Update(kTrapFrame, true);
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
};

TEST_F(GravTrapBattleTest, PullFallsFromNineAtTheCentreToNothingAtTenThousand)
{
    struct Case {
        float m_Distance;
        // The cases fit 9 * (1 - distance / 10000), held at zero from 10000 on: 9000 leaves a
        // tenth, 0.9, and 25000 gives 0 and not a push outwards.
        float m_Pull;
    } const cases[] = {{0.0f, 9.0f}, {5000.0f, 4.5f}, {9000.0f, 0.9f}, {10000.0f, 0.0f}, {25000.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(GravTrapEncounter::PullAt(c.m_Distance), c.m_Pull, 1e-4f) << c.m_Distance;
}

TEST_F(GravTrapBattleTest, TheTrapFixesTheBattleHidesThePlanetAndRingsTheReservePoint)
{
    GameCombatSim battle(TrapLaunch(), 0);
    GravTrapEncounter* trap = TrapOf(battle);
    ASSERT_NE(trap, nullptr) << "the kind has its own entity";
    // Equal lower and upper limits pin the battle's length to 120.
    EXPECT_EQ(battle.GetMinTimeLimit(), 120.0f);
    EXPECT_EQ(battle.GetMaxTimeLimit(), 120.0f);
    Planet* planet = battle.GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    EXPECT_FALSE(planet->IsTargetable());
    EXPECT_FALSE(planet->IsFocal());
    EXPECT_NEAR(trap->GetSpringTime(), battle.GetTime() + 10.0f, 1e-4f);

    const Mat4& start = battle.GetReserves()->GetStartPoint(0);
    // The translation sits in the matrix's fourth row, so elements (3, 0) to (3, 2) are the
    // reserve point itself.
    const Vec3 centre(start(3, 0), start(3, 1), start(3, 2));
    EXPECT_EQ(trap->GetCentre().x, centre.x);
    EXPECT_EQ(trap->GetCentre().y, centre.y);
    // The push apart may move a rock a little past the ring's edges.
    size_t inRing = 0;
    for (Asteroid* rock : Rocks(battle)) {
        const Vec3& p = rock->GetRigidBody().m_ActiveConfig.m_Centroid;
        // The distance is taken in the x-y plane, so a rock's height does not count against it.
        const float r = std::hypot(p.x - centre.x, p.y - centre.y);
        inRing += r > 1500.0f && r < 9500.0f;
    }
    EXPECT_GT(inRing, 150u) << "the ring holds 200 rocks";

    // One frame is a thirtieth of a second against a delay of ten seconds, so the trap must still
    // be unsprung in the checks below.
    battle.Update(kTrapFrame, true);
    const Vec3& placed = planet->GetPosition();
    EXPECT_EQ(placed.x, 10000.0f);
    EXPECT_EQ(placed.y, 10000.0f);
    EXPECT_EQ(placed.z, 0.0f);
    EXPECT_FALSE(trap->IsSprung());
    EncounterResult result(ENCOUNTER_GRAVTRAP);
    trap->FillResult(result);
    EXPECT_EQ(result.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
}

TEST_F(GravTrapBattleTest, OnceSprungShipsKeepSixTenthsOfTheirSpeedAndRocksArePulledIn)
{
    GameCombatSim battle(TrapLaunch(), 0);
    GravTrapEncounter* trap = TrapOf(battle);
    ASSERT_NE(trap, nullptr);
    ShipBase* ship = battletest::FieldShip(battle, 0, 0);
    ASSERT_NE(ship, nullptr);

    // Before the spring the trap leaves the ship alone.
    ship->SetVelocity(Vec3(100.0f, 0.0f, 0.0f));
    trap->Update();
    EXPECT_NEAR(ship->GetVelocity().x, 100.0f, 1e-3f);

    RunTo(battle, trap->GetSpringTime());
    EXPECT_TRUE(trap->IsSprung());
    // The speed is set afresh because the frames run since the first check may have changed it.
    ship->SetVelocity(Vec3(100.0f, 0.0f, 0.0f));
    trap->Update();
    // Each Update multiplies the current speed by 0.6 with no scaling by the step: 100 becomes 60,
    // and 60 becomes 36.
    EXPECT_NEAR(ship->GetVelocity().x, 60.0f, 1e-3f);
    trap->Update();
    EXPECT_NEAR(ship->GetVelocity().x, 36.0f, 1e-3f);

    const std::vector<Asteroid*> rocks = Rocks(battle);
    ASSERT_GE(rocks.size(), 2u);
    RigidBody& near = rocks[0]->GetRigidBody();
    RigidBody& far = rocks[1]->GetRigidBody();
    const Vec3 c = trap->GetCentre();
    // Positions and momenta are written straight into the bodies, so the single Update below
    // accounts for the momentum found afterwards. One rock lies halfway out along x, the other
    // exactly on the edge of the pull along y.
    near.m_ActiveConfig.m_Centroid = Vec3(c.x + 5000.0f, c.y, c.z);
    near.m_ActiveConfig.m_Momentum = Vec3();
    far.m_ActiveConfig.m_Centroid = Vec3(c.x, c.y + 10000.0f, c.z);
    far.m_ActiveConfig.m_Momentum = Vec3();
    trap->Update();
    // The trap's direct Update does not advance the battle, so the step of the last battle frame
    // is the one its pull is scaled by. It must be positive, as it divides below.
    const float dt = battle.GetLastStep();
    ASSERT_GT(dt, 0.0f);
    // Momentum over mass and step gives an acceleration, which keeps the check independent of the
    // rock's size. For a mass m and a step of 1/30, a pull of 4.5 adds -0.15 m along x, negative
    // because the centre lies on that side.
    EXPECT_NEAR(near.m_ActiveConfig.m_Momentum.x / (near.m_Mass * dt), -4.5f, 1e-3f);
    EXPECT_NEAR(near.m_ActiveConfig.m_Momentum.y, 0.0f, 1e-3f);
    EXPECT_EQ(far.m_ActiveConfig.m_Momentum.y, 0.0f) << "10000 away is out of reach";
}

TEST_F(GravTrapBattleTest, TheConditionIsMetOnlyWhenEveryPlayerIsSpent)
{
    // Without ships every player is spent: the planet alone does not count
    // for its owner.
    GameCombatSim empty(TrapLaunch(), 0);
    GravTrapEncounter* trap = TrapOf(empty);
    ASSERT_NE(trap, nullptr);
    ASSERT_NE(trap->GetCondition(), nullptr);
    EXPECT_TRUE(AllPlayersSpent(empty));
    // The blocker bit is set whether or not the condition is met, as the test with ships shows;
    // the met bit is what tells the two apart.
    EXPECT_EQ(trap->GetCondition()->Evaluate(), BattleCondition::STATE_BLOCKER | BattleCondition::STATE_MET);
    EXPECT_EQ(trap->GetCondition()->Describe(), TrapText("COMBAT_DEFEAT"));
}

TEST_F(GravTrapBattleTest, PlayersWithShipsAreNotSpent)
{
    CombatLaunchParams launch = battletest::MakeLaunch();
    CombatLaunchParams trapped = TrapLaunch();
    // Just the encounter record is taken from the trap launch; the ships come from MakeLaunch.
    launch.SetEncounter(trapped.m_Encounter);
    GameCombatSim battle(launch, 0);
    GravTrapEncounter* trap = TrapOf(battle);
    ASSERT_NE(trap, nullptr);
    EXPECT_FALSE(AllPlayersSpent(battle));
    EXPECT_EQ(trap->GetCondition()->Evaluate(), BattleCondition::STATE_BLOCKER);
    EXPECT_EQ(trap->GetCondition()->Describe(), TrapText("COMBAT_VICTORY"));
}

} // namespace
