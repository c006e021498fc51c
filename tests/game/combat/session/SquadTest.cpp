// The computer player's squads in a real battle with real ships: the
// behaviour choice between the tactic and the regroup, target scores and
// ranks, the joining test, stances, the gate guards' abandon rule, the
// infiltration squad that is seen, the planet keep-out of move orders, and
// the player's rally order that leads squads without targets.
#include "game/combat/session/Squad.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FloatVec.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Random.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerAI.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/InfiltrationSquad.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace squad_test {

using battletest::LogCapture;

constexpr float kSquadFrame = 1.0f / 30.0f;
// Players 0 (the planet's owner) and 1 are allied; 2 is their enemy.
constexpr int32_t kPlanetOwner = 0;
constexpr int32_t kHostile = 2;

ShipLaunchParams SquadShip(int32_t shipClass, int32_t player)
{
    static const char* const kSections[3][3] = {
        {"DEScout", "DECommand", "DEFusion"},
        {"CRArmor", "CRCommand", "CRFusion"},
        {"DNArmor", "DNCommand", "DNFusion"},
    };
    ShipLaunchParams record;
    record.m_DesignName = "Wingman";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* name : kSections[shipClass]) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + name + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

class SquadTest : public ::testing::Test {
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
        s_pWorld = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        s_bWorldLoaded = s_pWorld->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pWorld.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bWorldLoaded);
        battletest::RegisterCommandsOnce();
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        PlayerLaunchParams& hostile = launch.m_Players[static_cast<size_t>(kHostile)];
        hostile.m_bAI = true;
        hostile.m_Species = SPECIES_HUMAN;
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(launch, 0);
        ASSERT_NE(m_pBattle, nullptr);
        ASSERT_NE(m_pBattle->GetCombatPlanet(), nullptr);
        const Vec3 centre = m_pBattle->GetCombatPlanet()->GetTrafficSphere().center;
        m_Far = Vec3(centre.x + 25000.0f, centre.y, 0.0f);
        // The AI's own update stays out of these tests: they drive the squads.
        Player(kHostile).m_pAI.reset();
        m_pAI = std::make_unique<CombatPlayerAI>(Player(kHostile));
    }
    void TearDown() override
    {
        LogCapture quiet(0);
        m_pAI.reset();
        m_pBattle.reset();
    }
    Ship* Make(int32_t shipClass, int32_t player, const Vec3& at)
    {
        LogCapture quiet(0);
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(SquadShip(shipClass, player), at, Quat()));
        if (ship) {
            ship->SetInvulnerable(true);
            ship->m_WeaponsFreeTime = 1e9f;
            ship->m_bDeathByPlanetProximity = false;
        }
        return ship;
    }
    // A squad of the kind with the ships as members.
    std::unique_ptr<Squad> SquadOf(int32_t kind, const std::vector<Ship*>& ships)
    {
        auto squad = kind == Squad::KIND_INFILTRATION ? std::make_unique<InfiltrationSquad>(*m_pAI)
                                                      : std::make_unique<Squad>(*m_pAI, kind);
        for (Ship* ship : ships)
            squad->AddRecruit(ship);
        squad->AbsorbRecruits();
        return squad;
    }
    void Run(float seconds)
    {
        LogCapture quiet(0);
        const int frames = static_cast<int>(std::lround(seconds / kSquadFrame));
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kSquadFrame, true);
    }
    CombatPlayer& Player(int32_t index) { return *m_pBattle->GetPlayer(index); }
    Vec3 At(float dx, float dy, float z = 0.0f) const { return Vec3(m_Far.x + dx, m_Far.y + dy, z); }

    static std::unique_ptr<GameDefinitions> s_pWorld;
    static bool s_bWorldLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    std::unique_ptr<CombatPlayerAI> m_pAI;
    Vec3 m_Far;
};

std::unique_ptr<GameDefinitions> SquadTest::s_pWorld;
bool SquadTest::s_bWorldLoaded = false;

TEST_F(SquadTest, SpreadDecidesBetweenRegroupAndTacticWhateverTheSeed)
{
    struct Case {
        float m_HalfGap; // each member this far from the centroid: the spread
        int32_t m_Kind;
        int32_t m_Expected; // 0 the tactic, 1 the regroup
    };
    const Case cases[] = {
        {3000.0f, Squad::KIND_BATTLE, 1},
        {2000.0f, Squad::KIND_BATTLE, 0},
        // The assault kinds never regroup.
        {3000.0f, Squad::KIND_PLANET_ASSAULT, 0},
        {3000.0f, Squad::KIND_NODE_MISSILE, 0},
    };
    for (const Case& c : cases) {
        Ship* a = Make(0, kHostile, At(-c.m_HalfGap, 0.0f));
        Ship* b = Make(0, kHostile, At(c.m_HalfGap, 0.0f));
        std::unique_ptr<Squad> squad = SquadOf(c.m_Kind, {a, b});
        ASSERT_NEAR(squad->GetSpread(), c.m_HalfGap, 1.0f);
        std::vector<Ship*> abandon;
        for (uint32_t seed : {1u, 77u, 123456u, 0xdeadbeefu, 0xffffffffu}) {
            m_pBattle->GetSeedState() = seed;
            squad->Update(abandon);
            EXPECT_EQ(squad->GetChooser().GetCurrent(), c.m_Expected)
                << "spread " << c.m_HalfGap << " kind " << c.m_Kind << " seed " << seed;
            // One step of the battle's seed per behaviour, and PickAimPoint
            // draws nothing from it for ships with all their sections.
            uint32_t walk = seed;
            RandomStep(walk);
            RandomStep(walk);
            if (c.m_Expected == 1)
                EXPECT_EQ(m_pBattle->GetSeedState(), walk);
        }
        // The regroup sends both members toward the centroid.
        if (c.m_Expected == 1) {
            for (const Ship* ship : {a, b})
                EXPECT_LT(std::fabs(ship->m_Waypoint.Position.x - m_Far.x), c.m_HalfGap) << ship->GetID();
        }
        EXPECT_TRUE(abandon.empty());
    }
}

TEST_F(SquadTest, NodeMissileSquadScoresShipsZeroAndOtherTargetsByThePlanet)
{
    Ship* member = Make(0, kHostile, At(0.0f, 0.0f));
    Ship* enemy = Make(1, kPlanetOwner, At(500.0f, 0.0f));
    std::unique_ptr<Squad> missiles = SquadOf(Squad::KIND_NODE_MISSILE, {member});
    std::unique_ptr<Squad> battle = SquadOf(Squad::KIND_BATTLE, {});
    Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_EQ(planet->GetPlayerIndex(), kPlanetOwner);
    ASSERT_NE(GetAITargetPlanet(Player(kHostile)), nullptr) << "a populated hostile planet";
    EXPECT_EQ(missiles->ScoreTarget(enemy), 0.0f);
    EXPECT_FLOAT_EQ(missiles->ScoreTarget(planet), 0.001f);
    // Other kinds: class + 1 for a ship, 0.1 for what may be attacked.
    EXPECT_FLOAT_EQ(battle->ScoreTarget(enemy), 2.0f);
    EXPECT_FLOAT_EQ(battle->ScoreTarget(planet), 0.1f);
    // A node-missile squad never picks a ship; the planet it may.
    Run(0.5f);
    EXPECT_EQ(missiles->PickBestTarget(nullptr), planet);
    Player(kHostile).m_bAIIgnorePlanet = true;
    EXPECT_EQ(missiles->ScoreTarget(planet), 0.0f);
    EXPECT_EQ(battle->ScoreTarget(planet), 0.0f);
    EXPECT_EQ(missiles->PickBestTarget(nullptr), nullptr);
    EXPECT_EQ(battle->PickBestTarget(nullptr), enemy);
}

TEST_F(SquadTest, ACandidateOffThePlaneRanksAsFiveThousandFarther)
{
    Ship* member = Make(0, kHostile, At(0.0f, 0.0f));
    Ship* level = Make(0, kPlanetOwner, At(1400.0f, 0.0f));
    Ship* high = Make(0, kPlanetOwner, At(300.0f, 0.0f, 300.0f));
    Run(0.5f);
    std::unique_ptr<Squad> squad = SquadOf(Squad::KIND_SKIRMISH, {member});
    const Vec3 from = At(0.0f, 0.0f);
    // 1 / 1401 beats 1 / (424 + 1 + 5000) although the high ship is nearer.
    EXPECT_EQ(squad->PickHeaviestNearTarget(&from), level);
    // Level with the plane, the nearer one wins.
    high->GetRigidBody().m_ActiveConfig.m_Centroid.z = 200.0f;
    EXPECT_EQ(squad->PickHeaviestNearTarget(&from), high);
}

TEST_F(SquadTest, RecruitsJoinByClassNearnessAndNearbyEnemies)
{
    // A lone dreadnought joins at once.
    Ship* dreadnought = Make(2, kHostile, At(0.0f, 5000.0f));
    std::unique_ptr<Squad> heavy = SquadOf(Squad::KIND_BATTLE, {});
    heavy->AddRecruit(dreadnought);
    std::vector<Ship*> abandon;
    heavy->Update(abandon);
    EXPECT_EQ(heavy->GetMembers(), std::vector<Ship*>{dreadnought});

    // A destroyer 1600 from the centroid waits, with stance Normal...
    Ship* member = Make(0, kHostile, At(0.0f, 0.0f));
    Ship* straggler = Make(0, kHostile, At(1600.0f, 0.0f));
    std::unique_ptr<Squad> squad = SquadOf(Squad::KIND_BATTLE, {member});
    squad->AddRecruit(straggler);
    bool nearEnemy = true;
    EXPECT_FALSE(squad->WouldJoin(*straggler, nearEnemy));
    EXPECT_FALSE(nearEnemy);
    squad->Update(abandon);
    EXPECT_EQ(squad->GetRecruits(), std::vector<Ship*>{straggler});
    EXPECT_EQ(straggler->GetStance(), STANCE_NORMAL);
    // ...and joins once an enemy ship is within 1000 of it.
    Make(0, kPlanetOwner, At(2400.0f, 0.0f));
    // The world's query finds it once a frame has placed it.
    Run(kSquadFrame);
    EXPECT_TRUE(squad->WouldJoin(*straggler, nearEnemy));
    EXPECT_TRUE(nearEnemy);
    squad->Update(abandon);
    EXPECT_TRUE(squad->GetRecruits().empty());
    EXPECT_EQ(squad->GetMembers(), (std::vector<Ship*>{member, straggler}));
    EXPECT_EQ(squad->GetSlots().size(), 2u);
    // Within 1500 of the centroid joins without an enemy near.
    Ship* close = Make(0, kHostile, At(500.0f, 800.0f));
    EXPECT_TRUE(squad->WouldJoin(*close, nearEnemy));
}

TEST_F(SquadTest, StancesSpeedAndSpacingFollowTheMembers)
{
    Ship* destroyer = Make(0, kHostile, At(0.0f, 0.0f));
    Ship* dreadnought = Make(2, kHostile, At(600.0f, 0.0f));
    std::unique_ptr<Squad> squad = SquadOf(Squad::KIND_BATTLE, {destroyer, dreadnought});
    squad->SetStance(STANCE_STANDOFF);
    EXPECT_EQ(destroyer->GetStance(), STANCE_STANDOFF);
    EXPECT_EQ(dreadnought->GetStance(), STANCE_NORMAL);
    squad->SetStance(STANCE_AGGRESSIVE);
    EXPECT_EQ(dreadnought->GetStance(), STANCE_AGGRESSIVE);

    // 0.9 once per member: three of speed v give 0.729 v.
    Ship* second = Make(0, kHostile, At(0.0f, 300.0f));
    Ship* third = Make(0, kHostile, At(0.0f, 600.0f));
    std::unique_ptr<Squad> trio = SquadOf(Squad::KIND_SKIRMISH, {destroyer, second, third});
    const float v = destroyer->m_forceLimits.m_MaxSpeed;
    ASSERT_GT(v, 0.0f);
    EXPECT_NEAR(trio->GetSpeed(), 0.729f * v, 1e-3f * v);
    EXPECT_FLOAT_EQ(trio->GetSpacing(), 30.0f);
    std::unique_ptr<Squad> heavies =
        SquadOf(Squad::KIND_BATTLE, {dreadnought, Make(2, kHostile, At(0.0f, 3000.0f)), destroyer});
    EXPECT_FLOAT_EQ(heavies->GetSpacing(), 90.0f);
    EXPECT_EQ(SquadOf(Squad::KIND_BATTLE, {})->GetSpeed(), 0.0f);
}

TEST_F(SquadTest, GateGuardsWithoutAGateAbandonEveryMemberOnce)
{
    Ship* a = Make(0, kHostile, At(0.0f, 0.0f));
    Ship* b = Make(1, kHostile, At(400.0f, 0.0f));
    for (int32_t kind : {Squad::KIND_GATE_GUARD, Squad::KIND_GATE_GUARD_AGGRESSIVE}) {
        std::unique_ptr<Squad> guards = SquadOf(kind, {a, b});
        std::vector<Ship*> abandon{b};
        guards->Update(abandon);
        EXPECT_EQ(guards->GetChooser().GetCurrent(), 0) << "the tactic";
        EXPECT_EQ(abandon, (std::vector<Ship*>{b, a})) << kind;
    }
}

TEST_F(SquadTest, ASeenInfiltrationSquadSetsTheSpottedFlagAndDisbands)
{
    Ship* a = Make(0, kHostile, At(0.0f, 0.0f));
    Ship* b = Make(0, kHostile, At(300.0f, 0.0f));
    std::unique_ptr<Squad> squad = SquadOf(Squad::KIND_INFILTRATION, {a, b});
    auto& infiltrators = static_cast<InfiltrationSquad&>(*squad);
    std::vector<Ship*> abandon;
    // Unseen: it engages and heads for its orbit point, which keeps its
    // distance from the planet.
    Run(0.2f);
    squad->Update(abandon);
    ASSERT_TRUE(infiltrators.IsEngaged());
    EXPECT_FALSE(m_pAI->IsDetected());
    EXPECT_TRUE(abandon.empty());
    const Vec3 centre = m_pBattle->GetCombatPlanet()->GetBoundingSphere().center;
    const Vec3 rally = infiltrators.GetRallyCentre();
    const Vec3 orbit = infiltrators.GetOrbitPointTarget();
    EXPECT_NEAR(std::hypot(orbit.x - centre.x, orbit.y - centre.y),
                std::hypot(rally.x - centre.x, rally.y - centre.y), 1.0f);
    EXPECT_EQ(orbit.z, 0.0f);
    // A hostile ship beside it sees it at the next scan.
    Make(0, kPlanetOwner, At(0.0f, 600.0f));
    Run(1.1f);
    squad->Update(abandon);
    EXPECT_TRUE(m_pAI->IsDetected());
    EXPECT_EQ(abandon, (std::vector<Ship*>{a, b}));
    EXPECT_FALSE(infiltrators.IsEngaged());
}

TEST_F(SquadTest, MoveOrdersKeepOutOfThePlanetAndTheCentreGoesOutAlongY)
{
    const Planet* planet = m_pBattle->GetCombatPlanet();
    const Sphere& obstacle = planet->GetTrafficSphere();
    Ship* ship = Make(0, kHostile, At(0.0f, 0.0f));
    const float keepOut = obstacle.radius + ship->GetSphere().radius + 50.0f;
    struct Case {
        Vec3 m_Offset; // the destination from the obstacle's centre
        Vec3 m_Expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, keepOut, 0.0f}},
        {{-10.0f, 0.0f, 0.0f}, {-keepOut, 0.0f, 0.0f}},
        {{0.0f, 0.0f, keepOut - 1.0f}, {0.0f, 0.0f, keepOut}},
        {{keepOut + 5.0f, 0.0f, 0.0f}, {keepOut + 5.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        CombatWaypoint order;
        MakeWaypoint(order, At(0.0f, 0.0f), fvec::Add(obstacle.center, c.m_Offset), 0.0f);
        Squad::SteerClearOfPlanet(order, *ship);
        const Vec3 expected = fvec::Add(obstacle.center, c.m_Expected);
        EXPECT_NEAR(ship->m_Waypoint.Position.x, expected.x, 0.01f) << c.m_Offset.x;
        EXPECT_NEAR(ship->m_Waypoint.Position.y, expected.y, 0.01f) << c.m_Offset.x;
        EXPECT_NEAR(ship->m_Waypoint.Position.z, expected.z, 0.01f) << c.m_Offset.z;
    }
}

// The player's rally order, executed as the command stream executes it: a
// battle squad with nothing to fight and no planet to take flies to the point
// and, told to engage, fires at it; taken back, the squad is led nowhere. An
// order whose point is no number changes nothing.
TEST_F(SquadTest, ARallyOrderLeadsASquadWithoutTargetsToItsPointUntilTakenBack)
{
    Player(kHostile).m_bAIIgnorePlanet = true;
    Ship* a = Make(1, kHostile, At(0.0f, 0.0f));
    Ship* b = Make(1, kHostile, At(300.0f, 0.0f));
    std::unique_ptr<Squad> squad = SquadOf(Squad::KIND_BATTLE, {a, b});
    std::vector<Ship*> abandon;
    Vec3 point;
    ASSERT_FALSE(GetAttackPoint(Player(kHostile), point)) << "no rally yet, no planet target";

    const Vec3 rally = At(0.0f, 6000.0f);
    CombatCommandFleetRally order(kHostile, rally, true);
    m_pBattle->ExecuteCommand(order);
    ASSERT_TRUE(GetAttackPoint(Player(kHostile), point));
    EXPECT_EQ(point.y, rally.y);
    squad->Update(abandon);
    EXPECT_EQ(squad->GetChooser().GetCurrent(), 0) << "the tactic, not the regroup";
    for (const Ship* ship : {a, b}) {
        const Vec3& to = ship->m_Waypoint.Position;
        EXPECT_LT(std::hypot(to.x - rally.x, to.y - rally.y), 1000.0f) << ship->GetID();
        bool aimed = false;
        for (const WeaponBank& bank : ship->GetWeapons()->GetBanks()) {
            for (const TargetRef& queued : bank.m_TargetQueue)
                aimed = aimed || (queued.m_bInFixedSpace && queued.GetWorldPosition().y == rally.y);
        }
        EXPECT_TRUE(aimed) << "engaged: the banks fire at the rally point";
    }

    // Points that are no place in the battle, and players outside it.
    LogCapture log(2);
    const float nan = std::nanf("");
    for (const Vec3& bad : {Vec3(nan, 0.0f, 0.0f), Vec3(0.0f, INFINITY, 0.0f), Vec3(0.0f, 0.0f, -INFINITY)}) {
        CombatCommandFleetRally broken(kHostile, bad, false);
        m_pBattle->ExecuteCommand(broken);
    }
    EXPECT_NE(log.Text().find("CombatCommandFleetRally: player 2's rally point is not a number"),
              std::string::npos);
    for (int32_t outside : {-1, 14}) {
        CombatCommandFleetRally stray(outside, At(0.0f, 0.0f), false);
        m_pBattle->ExecuteCommand(stray);
    }
    EXPECT_TRUE(Player(kHostile).m_bHasAttackPoint);
    EXPECT_TRUE(Player(kHostile).m_bEngageAttackPoint);
    EXPECT_EQ(Player(kHostile).m_AttackPoint.y, rally.y);

    CombatCommandFleetRally takeBack;
    takeBack.m_Player = kHostile;
    m_pBattle->ExecuteCommand(takeBack);
    EXPECT_FALSE(GetAttackPoint(Player(kHostile), point));
    EXPECT_FALSE(Player(kHostile).m_bEngageAttackPoint);
    a->m_Waypoint.Position = At(0.0f, 0.0f);
    squad->Update(abandon);
    EXPECT_EQ(a->m_Waypoint.Position.y, At(0.0f, 0.0f).y) << "no rally: no order";
    EXPECT_TRUE(abandon.empty());
}

} // namespace squad_test
