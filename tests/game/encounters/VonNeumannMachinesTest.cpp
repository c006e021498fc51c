// The Von Neumann machines in a battle: the mother's arrival with her pool
// and spare, her decisions by resource units and mission, her flight and
// the result it reports, the salvage bonus, the children's choice of
// targets, their collection from the planet and from ships, the beams'
// glow curve and look, and a machine made in a battle without the kind.
#include "HiddenWindow.h"
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/StringTable.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderEffect.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/VonNeumannBeam.h"
#include "game/encounters/combat/VonNeumannChild.h"
#include "game/encounters/combat/VonNeumannEncounter.h"
#include "game/encounters/combat/VonNeumannMom.h"
#include "game/encounters/combat/VonNeumannTunables.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/EncounterRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The step of Run, and of the single updates that follow a change of positions.
constexpr float kMachineFrame = 1.0f / 30.0f;
// Used both as an index into the launch's players and as the record's actor index, which have to
// name the same player.
constexpr int32_t kNpc = 2;

// The tunables a test sets, put back afterwards.
struct SavedTunables {
    // The defaults copy the globals at construction, so a new object is a snapshot of that moment.
    // A tunable that a test changes needs a member here and a line in Restore, or its value leaks
    // into the following tests.
    float think = g_VNeumannThinkPeriod;
    int32_t perShip = g_VNeumannNumShipsPerChild, perSat = g_VNeumannNumSatsPerChild;
    int32_t childCost = g_VNeumannChildRUCost, momCost = g_VNeumannMomRUCost,
            minChildren = g_VNeumannMinChildren;
    int32_t capacity = g_VNeumannChildPlanetRUCapacity, rusPerUnit = g_VNeumannNumRUsPerPlanetRU;
    int32_t planetRate = g_VNeumannRUTransferRateVsPlanet, shipRate = g_VNeumannRUTransferRate;
    float childTime = g_VNeumannChildIntegrateTime, reached = g_VNeumannReachedFleeDest;
    float bonus = g_VNeumannSalvageResearchBonus;
    void Restore() const
    {
        g_VNeumannThinkPeriod = think;
        g_VNeumannNumShipsPerChild = perShip;
        g_VNeumannNumSatsPerChild = perSat;
        g_VNeumannChildRUCost = childCost;
        g_VNeumannMomRUCost = momCost;
        g_VNeumannMinChildren = minChildren;
        g_VNeumannChildPlanetRUCapacity = capacity;
        g_VNeumannNumRUsPerPlanetRU = rusPerUnit;
        g_VNeumannRUTransferRateVsPlanet = planetRate;
        g_VNeumannRUTransferRate = shipRate;
        g_VNeumannChildIntegrateTime = childTime;
        g_VNeumannReachedFleeDest = reached;
        g_VNeumannSalvageResearchBonus = bonus;
    }
};

// Every test builds its own battles on top of the definitions and tunables prepared here. The
// static helpers launch a battle with the machines, find its encounter, let time pass and place
// ships.
class VonNeumannMachinesTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        m_pDefinitions = battletest::LoadShippedDefinitions(true);
        ASSERT_NE(m_pDefinitions, nullptr);
        // Taken again after the definitions are loaded and before the overrides below, so that
        // TearDown returns to the values as they stood after loading, not to those from the
        // fixture's construction.
        m_Saved = SavedTunables();
        // Thinks run only when a test calls them.
        g_VNeumannThinkPeriod = 10000.0f;
        // The expected numbers in the tests rest on these values. With 3 ships or 2 platforms per
        // child, for instance, 6 ships and 4 platforms call for 2 + 2 = 4 children.
        g_VNeumannNumShipsPerChild = 3;
        g_VNeumannNumSatsPerChild = 2;
        g_VNeumannChildRUCost = 20;
        g_VNeumannMomRUCost = 150;
        g_VNeumannMinChildren = 3;
        g_VNeumannSalvageResearchBonus = 0.25f;
    }
    void TearDown() override
    {
        // The tunables go back first. The file system is then restarted on the data directory
        // alone, and the temporary directory is removed last, when the restart is done.
        m_Saved.Restore();
        m_pDefinitions.reset();
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    // Player 2 (species 4) brings the machines; 0 and 1 are hostile to it, 3 watches.
    static CombatLaunchParams MachinesLaunch(int32_t mission = 0)
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_Players[kNpc].m_Species = 4;
        CombatEncounterRecord record;
        record.m_ActorIndex = kNpc;
        record.m_KindMask = 1 << ENCOUNTER_VONNEUMANN;
        EncounterCombatData data(ENCOUNTER_VONNEUMANN);
        // The mission travels as the plain value of the encounter's combat data. The tests use 0
        // for the ordinary visit and 1 for the Berserker mission.
        data.m_Value = mission;
        record.m_CombatData.push_back(data);
        launch.SetEncounter(record);
        return launch;
    }
    // Gives null for a battle launched without the kind. Most tests here use the result directly,
    // as MachinesLaunch puts the kind in.
    static VonNeumannEncounter* EncounterOf(GameCombatSim& battle)
    {
        return FindVonNeumannEncounter(&battle);
    }
    static void Run(GameCombatSim& battle, float seconds)
    {
        // Time passes in whole frames, so a run lasts at least as long as asked: 0.05 seconds
        // takes two frames. Because of the long think period the machines do not decide anything
        // meanwhile; a test calls Think itself.
        for (float t = 0.0f; t < seconds; t += kMachineFrame)
            battle.Update(kMachineFrame, true);
    }
    static void Put(ShipBase& ship, const Vec3& at)
    {
        // The momentum is cleared so that the ship does not drift off the new place, and the root
        // frame is refreshed to follow the body. The tests run one battle update after placing
        // ships, before they score or think.
        ship.GetRigidBody().m_ActiveConfig.m_Centroid = at;
        ship.GetRigidBody().m_ActiveConfig.m_Momentum = Vec3();
        ship.RefreshRootFrame();
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    // Filled once with the fixture and again in SetUp; the second snapshot is the one that counts.
    SavedTunables m_Saved;
};

TEST_F(VonNeumannMachinesTest, DesiredChildrenAndThePoolFollowTheBattlesShips)
{
    // 10 ships of which 4 are platforms: 6 / 3 + 4 / 2.
    EXPECT_EQ(DesiredChildrenFor(4, 6), 4);
    // Even an empty field calls for one child.
    EXPECT_EQ(DesiredChildrenFor(0, 0), 1);
    // The pool is three times the desired children, kept between 15 and 50: 4 gives 12, raised to
    // 15; 6 gives 18; 20 gives 60, cut to 50.
    struct PoolCase {
        int32_t desired, pool;
    } pools[] = {{1, 15}, {4, 15}, {6, 18}, {16, 48}, {20, 50}};
    for (const PoolCase& c : pools)
        EXPECT_EQ(VonNeumannEncounter::PoolSizeFor(c.desired), c.pool) << c.desired;

    // The same 4 platforms and 6 other ships as in the first check, this time counted from a
    // battle, so both ways must agree on 4.
    GameCombatSim battle(battletest::MakeLaunchWithoutShips(), 0);
    for (int32_t i = 0; i < 10; ++i) {
        ShipBase* ship = battletest::FieldShip(battle, 0, ShipBase::kClassDestroyer);
        ship->m_bDefencePlatform = i < 4;
    }
    EXPECT_EQ(VonNeumannDesiredChildren(battle), 4);
}

TEST_F(VonNeumannMachinesTest, TheMotherArrivesWithHerPoolAndSpareAndHoldsFireUntilHit)
{
    GameCombatSim battle(MachinesLaunch(), 0);
    VonNeumannEncounter* encounter = EncounterOf(battle);
    ASSERT_NE(encounter, nullptr);
    VonNeumannMom* mom = encounter->GetMother();
    ASSERT_NE(mom, nullptr);
    EXPECT_TRUE(mom->IsSpawned());
    EXPECT_EQ(mom->GetPlayerIndex(), kNpc);
    // The mother has already taken her first decision point here: later tests rely on her starting
    // in THINK_COLLECT with one child released.
    EXPECT_EQ(mom->GetState(), VonNeumannMom::THINK_COLLECT);
    EXPECT_FALSE(mom->IsImmobilized()) << "the arrival releases her lock";
    const Vec3& at = mom->GetRigidBody().m_ActiveConfig.m_Centroid;
    // The arrival range is measured in the x-y plane; her height does not enter.
    EXPECT_NEAR(std::sqrt(at.x * at.x + at.y * at.y), g_VNeumannMomArriveAtRange, 1.0f);
    // No ship in the field: one child desired, released at once from a pool of 15.
    ASSERT_TRUE(mom->HasSpare());
    // The spare is the second mother she carries. It exists from the start but stays out of the
    // battle until it is emitted.
    EXPECT_FALSE(mom->GetSpare()->IsSpawned());
    // 15 in the pool less the one child released on arrival.
    EXPECT_EQ(mom->GetPoolSize(), 14);
    ASSERT_EQ(mom->GetChildren().size(), 1u);
    VonNeumannChild* child = mom->GetChildren().front();
    EXPECT_TRUE(child->IsSpawned());
    EXPECT_EQ(child->GetState(), VonNeumannChild::CHILD_SEEK);
    EXPECT_FALSE(child->IsHolding());
    EXPECT_EQ(encounter->GetChildCount(), 1);
    // The end condition waits for a retreat.
    ASSERT_NE(encounter->GetCondition(), nullptr);
    // Final without met: the condition has not come true, because nobody has retreated yet.
    EXPECT_EQ(encounter->GetCondition()->Evaluate(), BattleCondition::STATE_FINAL);

    ASSERT_NE(mom->GetWeapons(), nullptr);
    ASSERT_FALSE(mom->GetWeapons()->GetBanks().empty());
    for (const WeaponBank& bank : mom->GetWeapons()->GetBanks())
        EXPECT_TRUE(bank.IsHoldFire());
    // A single point of damage is enough to free the weapons, so the mother survives and her banks
    // can be looked at again.
    DamageInfo hit;
    hit.amount = 1.0f;
    hit.flags = DamageInfo::FLAG_IGNORE_ALLIANCE;
    mom->Damage(hit);
    for (const WeaponBank& bank : mom->GetWeapons()->GetBanks())
        EXPECT_FALSE(bank.IsHoldFire()) << "the first hit frees her weapons";
}

// Each case starts a fresh battle, gives the mother her RUs and lets her think once from
// THINK_COLLECT. The checks cover the state she chooses and what the decision alone does to her
// RUs.
TEST_F(VonNeumannMachinesTest, TheMothersDecisionsFollowHerRUsChildrenAndMission)
{
    struct Case {
        const char* what;
        int32_t mission, rus, childCost;
        // The row with 7 RUs ends with 20: short of children, she is topped up to the exact price
        // instead of having to collect it. With the largest int32_t as the price there is no
        // top-up and she goes on collecting. Reaching 150 is enough for a mother, and choosing to
        // build one does not spend anything yet.
        int32_t state, rusAfter;
    } cases[] = {
        {"too few children: exactly one child's cost", 0, 7, 20, VonNeumannMom::THINK_EMITCHILD, 20},
        {"a child that cannot be paid for never comes", 0, 0, 2147483647, VonNeumannMom::THINK_COLLECT, 0},
        {"a mother's cost builds a mother", 0, 150, 20, VonNeumannMom::THINK_EMITMOM, 150},
        {"the Berserker mission flees with the hoard", 1, 160, 20, VonNeumannMom::THINK_INITFLEE, 160},
    };
    for (const Case& c : cases) {
        // Set before the battle is made, since the row's price has to hold from the mother's
        // arrival onwards.
        g_VNeumannChildRUCost = c.childCost;
        GameCombatSim battle(MachinesLaunch(c.mission), 0);
        VonNeumannMom* mom = EncounterOf(battle)->GetMother();
        ASSERT_NE(mom, nullptr) << c.what;
        mom->SetRUs(c.rus);
        mom->Think();
        EXPECT_EQ(mom->GetState(), c.state) << c.what;
        EXPECT_EQ(mom->GetRUs(), c.rusAfter) << c.what;
    }
}

TEST_F(VonNeumannMachinesTest, AChildIsEmittedThroughABeamAndReleasedWhenItHasMaterialised)
{
    // Short enough to wait for, long enough that the second Think below still finds the beam at
    // work.
    g_VNeumannChildIntegrateTime = 0.5f;
    GameCombatSim battle(MachinesLaunch(), 0);
    VonNeumannEncounter* encounter = EncounterOf(battle);
    VonNeumannMom* mom = encounter->GetMother();
    // Exactly one child's cost, so paying for it leaves 0.
    mom->SetRUs(20);
    mom->SetState(VonNeumannMom::THINK_EMITCHILD);
    mom->Think();
    EXPECT_EQ(mom->GetState(), VonNeumannMom::THINK_INTEGRATECHILD);
    EXPECT_EQ(mom->GetRUs(), 0);
    // 15 at the start, less the child released on arrival and the one just emitted.
    EXPECT_EQ(mom->GetPoolSize(), 13);
    ASSERT_NE(mom->GetBeam(), nullptr);
    EXPECT_EQ(mom->GetBeam()->GetMode(), VonNeumannBeam::MODE_EMIT);
    auto* child = dynamic_cast<VonNeumannChild*>(mom->GetBeam()->GetTarget());
    ASSERT_NE(child, nullptr);
    // While it materialises the child is idle and holding, so it cannot go looking for targets. It
    // is nevertheless already counted by the encounter, which then has 2.
    EXPECT_EQ(child->GetState(), VonNeumannChild::CHILD_IDLE);
    EXPECT_TRUE(child->IsHolding());
    EXPECT_EQ(encounter->GetChildCount(), 2);

    // No time has passed since the beam was opened, so thinking again must change nothing.
    mom->Think();
    EXPECT_NE(mom->GetBeam(), nullptr) << "still materialising";
    // 0.6 seconds outlast the integrate time of 0.5. The Think after it notices the end, drops the
    // beam, releases the child and returns the mother to collecting.
    Run(battle, 0.6f);
    mom->Think();
    EXPECT_EQ(mom->GetBeam(), nullptr);
    EXPECT_EQ(mom->GetState(), VonNeumannMom::THINK_COLLECT);
    EXPECT_EQ(child->GetState(), VonNeumannChild::CHILD_SEEK);
    EXPECT_FALSE(child->IsImmobilized()) << "its own lock and the beam's are both given back";

    // An empty pool sends her back without spending anything.
    while (mom->EmitChild(false, nullptr)) {
    }
    // The loop above ran until EmitChild gave null, so the pool is used up. Her 20 RUs would pay
    // for a child; that they are still there afterwards shows that nothing is charged when no
    // child comes.
    mom->SetRUs(20);
    mom->SetState(VonNeumannMom::THINK_EMITCHILD);
    mom->Think();
    EXPECT_EQ(mom->GetState(), VonNeumannMom::THINK_COLLECT);
    EXPECT_EQ(mom->GetRUs(), 20);
}

TEST_F(VonNeumannMachinesTest, OnTheBerserkerMissionSheFleesAloneAndReportsTheMothersCost)
{
    // Any distance below this counts as arrived, so no flight has to be simulated and the states
    // follow each other from Think to Think.
    g_VNeumannReachedFleeDest = 1.0e7f; // she is at her flee point at once
    GameCombatSim battle(MachinesLaunch(1), 0);
    VonNeumannEncounter* encounter = EncounterOf(battle);
    VonNeumannMom* mom = encounter->GetMother();
    VonNeumannChild* child = mom->GetChildren().front();
    // Far from the mother's cost of 150, so the harvest reported at the end cannot be mistaken for
    // what she held.
    mom->SetRUs(987);
    // One Think moves her on by one state, from collecting to INITFLEE, FLEE and VANISH. It takes
    // a fourth Think, below, for the retreat itself.
    for (int32_t state :
         {VonNeumannMom::THINK_INITFLEE, VonNeumannMom::THINK_FLEE, VonNeumannMom::THINK_VANISH}) {
        mom->Think();
        EXPECT_EQ(mom->GetState(), state);
    }
    EXPECT_EQ(child->GetState(), VonNeumannChild::CHILD_INITFLEE) << "her children ride along";
    // The child's target is now the mother it follows, no longer something to harvest.
    EXPECT_EQ(child->GetTargetRef().Get(), mom);
    ASSERT_TRUE(mom->HasSpare());
    EXPECT_FALSE(mom->GetSpare()->IsSpawned()) << "no second mother";
    mom->Think();
    EXPECT_TRUE(encounter->HasRetreated());
    // The retreat adds the met bit to the final one that the condition showed from the start.
    EXPECT_EQ(encounter->GetCondition()->Evaluate(),
              BattleCondition::STATE_MET | BattleCondition::STATE_FINAL);
    VonNeumannResultRecord result(ENCOUNTER_VONNEUMANN);
    encounter->FillResult(result);
    EXPECT_EQ(result.m_Outcome, ENCOUNTER_OUTCOME_ENTITYVICTORY);
    // The report names the fixed cost of 150, not her 987 RUs.
    EXPECT_EQ(result.m_Harvested, g_VNeumannMomRUCost) << "whatever she held";
}

TEST_F(VonNeumannMachinesTest, TheSalvageBonusGoesOnceToHerEnemiesOnly)
{
    CombatLaunchParams launch = MachinesLaunch();
    launch.m_Relations[2] = 1; // player 1 is allied to the machines' player
    GameCombatSim battle(launch, 0);
    // The bonus depends on these relations, so they are checked first: above 0 is allied, 0 or
    // below is not.
    ASSERT_EQ(battle.GetRelation(1, kNpc), 1);
    ASSERT_LE(battle.GetRelation(0, kNpc), 0);
    VonNeumannEncounter* encounter = EncounterOf(battle);
    VonNeumannMom* mom = encounter->GetMother();
    // A negative amount must be reported as a harvest of 0, and with the mother alive and not
    // retreated the outcome stays unresolved.
    mom->SetRUs(-40);
    VonNeumannResultRecord alive(ENCOUNTER_VONNEUMANN);
    encounter->FillResult(alive);
    EXPECT_EQ(alive.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
    EXPECT_EQ(alive.m_Harvested, 0) << "never negative";

    VonNeumannChild* child = mom->GetChildren().front();
    // The child may be destroyed during the run below. The reference then gives null, whereas the
    // plain pointer must not be used any more.
    NetworkObjectRef childRef(child);
    mom->Damage(DamageInfo::kKill);
    // The kill is followed up by the battle's updates, so a few frames have to pass before the
    // award, the child's fate and the defeat can be read.
    Run(battle, 0.2f);
    EXPECT_TRUE(encounter->IsSalvageAwarded());
    EXPECT_FLOAT_EQ(battle.GetPlayer(0)->m_Result.m_ResearchBonus, 0.25f);
    // The ally, the machines' own player and the one who merely watches get nothing; player 0
    // alone gets the 0.25 set in SetUp.
    for (int32_t other : {1, kNpc, 3})
        EXPECT_EQ(battle.GetPlayer(other)->m_Result.m_ResearchBonus, 0.0f) << "player " << other;
    EXPECT_TRUE(childRef.Get() == nullptr || static_cast<VonNeumannChild*>(childRef.Get())->HasDied())
        << "her children die with her";
    VonNeumannResultRecord gone(ENCOUNTER_VONNEUMANN);
    encounter->FillResult(gone);
    EXPECT_EQ(gone.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);

    // A second mother's death gives nothing more.
    battle.GetPlayer(0)->m_Result.m_ResearchBonus = 0.0f;
    // Made directly and not through the encounter's arrival. Player 0's bonus was set to 0 just
    // before, so a second award would show as 0.25.
    VonNeumannMom* second = CreateVonNeumannMom(battle, battle.GetPlayer(kNpc));
    ASSERT_NE(second, nullptr);
    second->Spawn();
    second->Damage(DamageInfo::kKill);
    Run(battle, 0.2f);
    EXPECT_EQ(battle.GetPlayer(0)->m_Result.m_ResearchBonus, 0.0f);
}

// Scores are negative and the one nearest to zero wins. Distance lowers a score, a platform is
// worse than a ship at the same distance, and the planet may be chosen from much further away.
TEST_F(VonNeumannMachinesTest, ChildrenScoreTheirCandidatesAndNeverShareAShip)
{
    GameCombatSim battle(MachinesLaunch(), 0);
    VonNeumannEncounter* encounter = EncounterOf(battle);
    VonNeumannMom* mom = encounter->GetMother();
    VonNeumannChild* a = mom->GetChildren().front();
    // The second child comes straight from EmitChild, without a beam, so both can be placed at
    // once.
    VonNeumannChild* b = mom->EmitChild(true, nullptr);
    ASSERT_NE(b, nullptr);
    Planet* planet = battle.GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    ASSERT_GT(planet->GetResources(), 0);
    const Vec3 c = planet->GetBoundingSphere().center;
    // Child a 2000 from the planet; a ship 600 and a platform 10 from it.
    const Vec3 spot(c.x + 2000.0f, c.y, c.z);
    ShipBase* ship = battletest::FieldShip(battle, 0, ShipBase::kClassDestroyer);
    ShipBase* platform = battletest::FieldShip(battle, 0, ShipBase::kClassDestroyer);
    platform->m_bDefencePlatform = true;
    // Locked, so that the update after the placing does not move them and the distances stay
    // exact.
    for (ShipBase* body :
         {static_cast<ShipBase*>(a), static_cast<ShipBase*>(b), ship, platform, static_cast<ShipBase*>(mom)})
        body->SetImmobilized(true);
    Put(*a, spot);
    // 400 away from the first child, so the two children see the same candidates at different
    // distances.
    Put(*b, Vec3(spot.x, spot.y, spot.z + 400.0f));
    Put(*ship, Vec3(spot.x, spot.y + 600.0f, spot.z));
    Put(*platform, Vec3(spot.x, spot.y - 10.0f, spot.z));
    // One frame brings the bounds up to date with the new places, on which the scores depend.
    battle.Update(kMachineFrame, true);

    // The ship scores its distance, -600. The platform is 10 away but carries another 500: -10 -
    // 500 = -510. The planet at 2000 gets -500 and so wins by 10 over the platform.
    EXPECT_NEAR(a->ScoreOf(*planet), -500.0f, 0.01f);
    EXPECT_NEAR(a->ScoreOf(*ship), -600.0f, 0.01f);
    EXPECT_NEAR(a->ScoreOf(*platform), -510.0f, 0.01f);
    EXPECT_EQ(a->FindTarget(), planet) << "the planet beats both";
    a->SetTarget(planet);
    b->SetTarget(planet);
    EXPECT_EQ(a->GetTarget(), planet) << "any number may harvest the planet";

    // Without resources the planet is no candidate; a ship is never shared.
    planet->TakeResources(planet->GetResources());
    // Both children let go of the planet before they choose again, so that no current target takes
    // part in the comparison.
    a->SetTarget(nullptr);
    b->SetTarget(nullptr);
    // By the scores above the platform comes first now, -510 against -600. The second child must
    // pass over it for as long as the first one holds it.
    Actor* first = a->FindTarget();
    ASSERT_NE(first, nullptr);
    a->SetTarget(first);
    Actor* second = b->FindTarget();
    EXPECT_NE(second, first);
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(encounter->IsClaimed(first));
    // Dropping the target is enough to end the claim; no separate release is needed.
    a->SetTarget(nullptr);
    EXPECT_FALSE(encounter->IsClaimed(first)) << "a dropped target is free again";
}

TEST_F(VonNeumannMachinesTest, ABetterTargetIsTakenOnlyTwentyPointsAhead)
{
    GameCombatSim battle(MachinesLaunch(), 0);
    VonNeumannMom* mom = EncounterOf(battle)->GetMother();
    VonNeumannChild* child = mom->GetChildren().front();
    // Far more than the planet holds, so it is empty and drops out of the choice between the two
    // ships.
    battle.GetCombatPlanet()->TakeResources(1000);
    const Vec3 spot(5000.0f, 5000.0f, 0.0f);
    ShipBase* current = battletest::FieldShip(battle, 0, ShipBase::kClassDestroyer);
    ShipBase* other = battletest::FieldShip(battle, 0, ShipBase::kClassDestroyer);
    // Nothing may drift here: the two cases differ by a single unit of distance.
    for (ShipBase* body : {static_cast<ShipBase*>(child), current, other, static_cast<ShipBase*>(mom)})
        body->SetImmobilized(true);
    Put(*child, spot);
    // The current target is 600 away and so scores -600.
    Put(*current, Vec3(spot.x + 600.0f, spot.y, spot.z));
    // With a gain of 19 the other ship is 581 away and scores -581, not enough to switch. With 20
    // it is 580 away, and exactly 20 points ahead already switches.
    for (const float gain : {19.0f, 20.0f}) {
        Put(*other, Vec3(spot.x, spot.y + 600.0f - gain, spot.z));
        battle.Update(kMachineFrame, true);
        // Set again in each pass, since FindTarget measures the others against the target held at
        // the moment. Its null means that the current target is kept.
        child->SetTarget(current);
        Actor* found = child->FindTarget();
        if (gain < 20.0f)
            EXPECT_EQ(found, nullptr) << "19 better does not switch";
        else
            EXPECT_EQ(found, other) << "20 better does";
    }
}

TEST_F(VonNeumannMachinesTest, APlanetCollectionTakesWhatThePlanetHasAndAFullLoadGoesHome)
{
    // The planet has 3 resources. At 10 RUs each that makes 30 pending, which the rate of 1000
    // moves in 0.03 seconds.
    g_VNeumannChildPlanetRUCapacity = 5;
    g_VNeumannNumRUsPerPlanetRU = 10;
    g_VNeumannRUTransferRateVsPlanet = 1000;
    struct Case {
        // The load grows by the 3 resources taken, not by the 30 RUs: 0 + 3 = 3 and 2 + 3 = 5 stay
        // within the capacity of 5, while 3 + 3 = 6 goes beyond it and sends the child home.
        int32_t loadBefore, loadAfter, state;
    } cases[] = {
        {0, 3, VonNeumannChild::CHILD_SEEK},
        {2, 5, VonNeumannChild::CHILD_SEEK}, // exactly the capacity keeps collecting
        {3, 6, VonNeumannChild::CHILD_GOTOMOM},
    };
    for (const Case& c : cases) {
        GameCombatSim battle(MachinesLaunch(), 0);
        VonNeumannMom* mom = EncounterOf(battle)->GetMother();
        VonNeumannChild* child = mom->GetChildren().front();
        Planet* planet = battle.GetCombatPlanet();
        // The pending amount and all three final loads follow from this number.
        ASSERT_EQ(planet->GetResources(), 3);
        child->SetLoad(c.loadBefore);
        child->SetTarget(planet);
        // The child skips the approach and starts at the planet. The first Think opens the beam;
        // the second, after the run, settles the account.
        child->SetState(VonNeumannChild::CHILD_STARTCOLLECT);
        child->Think();
        EXPECT_EQ(child->GetState(), VonNeumannChild::CHILD_COLLECT);
        EXPECT_EQ(child->GetPending(), 30);
        ASSERT_NE(child->GetBeam(), nullptr);
        EXPECT_EQ(child->GetBeam()->GetMode(), VonNeumannBeam::MODE_COLLECT);
        EXPECT_EQ(planet->GetFadeAlpha(), 0.0f) << "the planet dissolves into the beam";
        // Longer than the 0.03 seconds the transfer needs. The planet's resources and look are
        // checked after the next Think, which ends the beam.
        Run(battle, 0.1f);
        child->Think();
        EXPECT_EQ(planet->GetResources(), 0);
        EXPECT_EQ(planet->GetFadeAlpha(), 1.0f) << "the finished beam gives the look back";
        EXPECT_EQ(child->GetBeam(), nullptr);
        EXPECT_EQ(child->GetLoad(), c.loadAfter);
        EXPECT_EQ(child->GetState(), c.state);
        if (c.state == VonNeumannChild::CHILD_GOTOMOM)
            EXPECT_EQ(child->GetTargetRef().Get(), mom);
    }
}

TEST_F(VonNeumannMachinesTest, AShipIsEatenWholeAndTheLoadReachesTheMother)
{
    // A high rate and a short integrate time let each beam finish within a few frames.
    g_VNeumannRUTransferRate = 1000;
    g_VNeumannChildIntegrateTime = 0.1f;
    // With a capacity of 0 the first load of whatever size is already too much, so the child heads
    // home after a single ship.
    g_VNeumannChildPlanetRUCapacity = 0;
    GameCombatSim battle(MachinesLaunch(), 0);
    VonNeumannMom* mom = EncounterOf(battle)->GetMother();
    VonNeumannChild* child = mom->GetChildren().front();
    Quat facing;
    ShipLaunchParams record = battletest::MakeShip("Warden", 0, 0);
    record.m_Sections.front().m_SectionPath = "Species/Human/sections/DEArmor.shipsection";
    record.m_Sections.front().m_BankWeaponIds.clear();
    ShipBase* prey = battle.SpawnShip(record, Vec3(1500.0f, 0.0f, 0.0f), facing);
    ASSERT_NE(prey, nullptr);
    // A ship is worth the command points of its sections together; a section without a definition
    // counts 0.
    int32_t cpoints = 0;
    for (const ShipSectionInstance& section : prey->GetSections())
        cpoints += section.GetDefinition() ? section.GetDefinition()->m_CommandPoints : 0;
    ASSERT_GT(cpoints, 0);
    // Taken while the prey still exists, so that its removal can be seen later without touching
    // the plain pointer.
    NetworkObjectRef preyRef(prey);
    child->SetTarget(prey);
    child->SetState(VonNeumannChild::CHILD_STARTCOLLECT);
    child->Think();
    EXPECT_EQ(child->GetPending(), cpoints);
    // The child holds its place for as long as it eats, and is let go when the Think after the run
    // has booked the load.
    EXPECT_TRUE(child->IsHolding());
    EXPECT_TRUE(prey->IsImmobilized()) << "the beam holds its prey";
    Run(battle, 0.1f);
    child->Think();
    EXPECT_EQ(child->GetLoad(), cpoints);
    EXPECT_FALSE(child->IsHolding());
    EXPECT_EQ(child->GetState(), VonNeumannChild::CHILD_GOTOMOM);
    // A few more frames pass before the reference is read, as the prey's removal is not expected
    // at the moment of the Think.
    Run(battle, 0.1f);
    EXPECT_EQ(preyRef.Get(), nullptr) << "the prey is gone";

    // The hand-over: in range of the mother, a beam of mode 2, then her RUs.
    Put(*child, mom->GetRigidBody().m_ActiveConfig.m_Centroid);
    battle.Update(kMachineFrame, true);
    // The first Think finds the mother in range and changes the state; the beam is opened by the
    // second.
    child->Think();
    EXPECT_EQ(child->GetState(), VonNeumannChild::CHILD_STARTTRANSFER);
    child->Think();
    ASSERT_NE(child->GetBeam(), nullptr);
    EXPECT_EQ(child->GetBeam()->GetMode(), VonNeumannBeam::MODE_TRANSFER);
    // Read while the beam is open, so the comparison after it shows exactly what the hand-over
    // adds to her RUs.
    const int32_t before = mom->GetRUs();
    Run(battle, 0.2f);
    child->Think();
    EXPECT_EQ(mom->GetRUs(), before + cpoints);
    // The load is emptied into the mother and the child looks for new targets, which closes the
    // circle.
    EXPECT_EQ(child->GetLoad(), 0);
    EXPECT_EQ(child->GetState(), VonNeumannChild::CHILD_SEEK);
}

TEST_F(VonNeumannMachinesTest, TheGlowRisesHoldsAndFadesWhileTheTargetMaterialisesOrDissolves)
{
    // For a beam of length 10 the glow climbs evenly to 0.5 at 7, is still 0.5 at 8, and is back
    // to 0.25 at 9.5 and to 0 at 10. The death value does not move before 7, is half way at 8 and
    // complete at 9.5, so the change of the target happens under the full glow.
    struct Case {
        float t, glow, emitDeath, collectDeath;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 1.0f}, {3.5f, 0.25f, 0.0f, 1.0f}, {7.0f, 0.5f, 0.0f, 1.0f},
        {8.0f, 0.5f, 0.5f, 0.5f}, {9.5f, 0.25f, 1.0f, 0.0f}, {10.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Both modes share the glow. Their death values mirror each other and add up to 1 at every
        // point of the table: emitting runs from 0 to 1, collecting from 1 to 0.
        const auto emit = VonNeumannBeam::GlowCurve(VonNeumannBeam::MODE_EMIT, c.t, 10.0f);
        const auto collect = VonNeumannBeam::GlowCurve(VonNeumannBeam::MODE_COLLECT, c.t, 10.0f);
        EXPECT_NEAR(emit.m_GlowInterp, c.glow, 1e-5f) << c.t;
        EXPECT_NEAR(collect.m_GlowInterp, c.glow, 1e-5f) << c.t;
        EXPECT_NEAR(emit.m_DeathInterp, c.emitDeath, 1e-5f) << c.t;
        EXPECT_NEAR(collect.m_DeathInterp, c.collectDeath, 1e-5f) << c.t;
    }
}

TEST_F(VonNeumannMachinesTest, AMachineWithoutTheEncounterHarvestsForNoneAndSaysSoOnce)
{
    GameCombatSim battle(battletest::MakeLaunchWithoutShips(), 0);
    ASSERT_EQ(FindVonNeumannEncounter(&battle), nullptr);
    VonNeumannMom* mom = CreateVonNeumannMom(battle, battle.GetPlayer(kNpc));
    ASSERT_NE(mom, nullptr);
    std::string text;
    // No state has been read yet; the real one is copied inside the capture and checked after it.
    int32_t stateAfterCollect = -1;
    bool emitted = false;
    {
        // The capture spans the thinking, the child's work and the mother's death, so a message
        // repeated at a later step would be counted as well.
        qvtest::LogCapture log(2);
        // No encounter arranges her arrival here, so the test does it by hand: pool, lock and
        // state first, then the spawn.
        mom->PreparePool();
        mom->ReleaseMotionLock();
        mom->SetState(VonNeumannMom::THINK_COLLECT);
        mom->Spawn();
        mom->Think();
        stateAfterCollect = mom->GetState();
        // The first Think decided to emit, and this one carries it out. That gives her the child
        // used below.
        mom->Think();
        // Guarded, because front() on an empty list is undefined; the flag turns a missing child
        // into a failed check further down.
        if (!mom->GetChildren().empty()) {
            emitted = true;
            VonNeumannChild* child = mom->GetChildren().front();
            child->MakeReady();
            child->Think();
            child->Think();
        }
        // Her death is part of the case, since it too has to do without an encounter.
        mom->Damage(DamageInfo::kKill);
        Run(battle, 0.2f);
        text = log.Text();
    }
    EXPECT_EQ(stateAfterCollect, VonNeumannMom::THINK_EMITCHILD) << "she counts no children";
    EXPECT_TRUE(emitted);
    const std::string line = "VonNeumannMom: the battle has no Von Neumann encounter";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // The search resumes one character after the first hit, so finding nothing means the line was
    // logged once. The assertion before it guarantees that there is a first hit.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "once";
    EXPECT_NE(text.find("VonNeumannChild: the battle has no Von Neumann encounter"), std::string::npos);
}

TEST_F(VonNeumannMachinesTest, EveryNameTheMachinesUseIsInTheData)
{
    // The sound names are tunables that data can change, so they are checked for being set as well
    // as for naming a file that exists.
    for (const std::string* name : {&g_VNeumannIntegrateChildSound, &g_VNeumannIntegrateMomSound,
                                    &g_VNeumannDisintegrateTargetSound, &g_VNeumannTransferToMomSound}) {
        ASSERT_FALSE(name->empty());
        EXPECT_TRUE(FileSystem::Get()->Exists(*name)) << *name;
    }
    // These names are constants of the beam class, so a file renamed in the data would show up
    // here.
    for (const char* file : {VonNeumannBeam::kHarvestEffect, VonNeumannBeam::kBeamEffect,
                             VonNeumannBeam::kGlowEffect, VonNeumannBeam::kGlowShader})
        EXPECT_TRUE(FileSystem::Get()->Exists(file)) << file;
    std::string text;
    EXPECT_TRUE(StringTable::Find(text, "COMBAT_VONNEUMANN_MOM_RETREATED"));
    // The beams start at the machines' frames.
    GameCombatSim battle(MachinesLaunch(), 0);
    VonNeumannMom* mom = EncounterOf(battle)->GetMother();
    std::vector<Frame*> frames;
    // Exactly one frame of the name is expected in section 0; with none or several the beam's
    // starting point would not be clear.
    mom->FindSectionNodes(0, "Emitter", frames);
    EXPECT_EQ(frames.size(), 1u);
    // Emptied so that the count below covers the child's frames alone.
    frames.clear();
    mom->GetChildren().front()->FindSectionNodes(0, "Collector", frames);
    EXPECT_EQ(frames.size(), 1u);
}

// The glow's shader builds on the machine's GL and takes the five glow
// parameters the beams set.
TEST(VonNeumannGlowShader, BuildsWithTheGlowParameters)
{
    // This program keeps the leak check, which Mesa's driver would fail.
    if (qvtest::kSanitized)
        GTEST_SKIP() << "the GL driver runs in the plain build only";
    // The device needs a window to draw to, so a small hidden one comes first.
    auto window = qvtest::CreateHiddenWindow("glow shader", 32, 32);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), 32, 32, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    // Settings and file system are in place before the effect library starts, as the shader is
    // then read through it from the data directory.
    SetRenderSettings(RenderSettings());
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(InitEffectLibrary(device));
    ShaderEffect* effect = nullptr;
    // A failed load is reported here, and the null check after it stops the test before the effect
    // is used.
    EXPECT_TRUE(GetEffectLibrary()->GetEffect(VonNeumannBeam::kGlowShader, &effect));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTechniqueName(), "VonNeumannGlow");
    // FindParameter gives an index, so a negative result means that the built shader does not know
    // the name.
    for (const char* name : VonNeumannBeam::kGlowParams)
        EXPECT_GE(effect->FindParameter(name), 0) << name;
    // Taken down in the reverse order of the setup: the effect before its library, the library
    // before the device, and the device before its window.
    effect->Release();
    ShutdownEffectLibrary();
    SafeRelease(device);
    window.reset();
    // Restarted on the data directory, so the tests that follow start from a fresh file system.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

} // namespace
