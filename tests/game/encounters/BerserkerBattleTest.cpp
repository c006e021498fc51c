// The Berserker in a battle: its discs' targets, rally points and pulses,
// its pyramids' orbits and dust beams, and the Berserker itself with its
// escort, its launches and the result it reports.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/fx/ParticleSystemManager.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Shield.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/munitions/BoardingPod.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/Berserker.h"
#include "game/encounters/combat/BerserkerEncounter.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/encounters/combat/VNDisc.h"
#include "game/encounters/combat/VNPyramid.h"
#include "game/encounters/combat/VonNeumannTunables.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixed step for each Update call. Tests turn seconds into frames by dividing by it, so 60 frames
// make one second of battle, and several tolerances are given as a few of these steps.
constexpr float kBerserkerFrame = 1.0f / 60.0f;
// Player index of the machines' side. The launch, the encounter record and the spawn records must
// agree on it, or the craft would be fielded for a side other than the one the encounter acts for.
constexpr int32_t kMachines = 2;
constexpr const char* kCruiserSection = "Species/Human/sections/CRArmor.shipsection";
constexpr const char* kDreadnoughtSection = "Species/Human/sections/DNArmor.shipsection";

float DistanceBetween(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Returns a reference into the live rigid body, not a snapshot: it follows the ship as the battle
// runs, so callers read it in the same expression in which they compare it.
const Vec3& At(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}

// Fixture for the whole suite. Each test builds its own battle from MachinesLaunch, fields craft
// with the static helpers, steps it with Run and then reads the craft's state. The definitions
// loaded in SetUp must outlive the battle, which they do because the battle is local to the test
// body and is gone before TearDown runs.
class BerserkerBattleTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        m_pDefinitions = battletest::LoadShippedDefinitions(true);
        ASSERT_NE(m_pDefinitions, nullptr);
        // Read after the definitions are loaded, so the value put back later is the one in force
        // at the start of the test body, whatever loading may have done to it.
        m_SavedRate = g_BerserkerSterilizerBeamDamagePopRate;
    }
    void TearDown() override
    {
        // The rate is a global that outlives the fixture, and some tests raise it far above its
        // normal value. Without this line, later tests in the same process would run with the
        // raised beam.
        g_BerserkerSterilizerBeamDamagePopRate = m_SavedRate;
        FileSystem::Shutdown();
        // Starting the file system again on the data directory alone gives the next test the same
        // single root, whatever this one had set up.
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDefinitions.reset();
        m_pDir.reset();
    }

    // Player 2 (species 4) is the machines' side; 0 (with the planet) and 1
    // are allied against it, 3 watches. With the kind the encounter brings
    // the Berserker; without it the tests field the craft themselves.
    static CombatLaunchParams MachinesLaunch(bool berserker, bool planet = true,
                                             float population = 1000000.0f)
    {
        // Starts from a launch with no ships, so the craft in a battle are the ones a test fields
        // plus those the encounter brings.
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_Players[kMachines].m_Species = 4;
        launch.m_TerrainFlags = 0;
        // The player's flag and the launch's planet are cleared together, so the two do not
        // disagree about whether there is a world to fight over.
        if (!planet) {
            launch.m_Players[0].m_bHasPlanet = false;
            launch.ClearPlanet();
        } else {
            CombatPlanetFigures figures;
            figures.m_Population = population;
            figures.m_Infrastructure = 30.0f;
            figures.m_Suitability = 8.0f;
            figures.m_Resources = 3;
            launch.SetPlanet(0, "Tessaly Prime", figures, 5);
        }
        if (berserker) {
            CombatEncounterRecord record;
            record.m_ActorIndex = kMachines;
            // The record takes a mask, not the kind itself: the enumerator is a bit position, so
            // it has to be shifted.
            record.m_KindMask = 1 << ENCOUNTER_BERSERKER;
            launch.SetEncounter(record);
        }
        return launch;
    }
    // Steps the battle by whole frames, so elapsed time is frames / 60: Run(battle, 120) is two
    // seconds. The log capture lives as long as the loop and ends with the call.
    static void Run(GameCombatSim& battle, int32_t frames)
    {
        battletest::LogCapture quiet(0);
        for (int32_t i = 0; i < frames; ++i)
            battle.Update(kBerserkerFrame, true);
    }
    // Moves a ship at once, whether or not it has been spawned yet. Its momentum is zeroed as
    // well, so speed gained before the move does not carry it off the new spot in the next frame.
    static void Put(ShipBase& ship, const Vec3& at)
    {
        StandShip(ship, at, Vec3(0.0f, 1.0f, 0.0f));
        ship.GetRigidBody().m_ActiveConfig.m_Momentum = Vec3();
    }
    // A disc of the kind for the player, spawned at the point.
    static VNDisc* FieldDisc(GameCombatSim& battle, int32_t player, int32_t kind, const Vec3& at)
    {
        // Created without spawning, so that the record, the proximity flag and the position are
        // all in place before the disc enters the battle. The cast gives null when the class made
        // for the kind is no disc.
        auto* disc =
            dynamic_cast<VNDisc*>(battle.CreateEntity(&DiscClassForKind(kind), CombatSim::CREATE_NO_SPAWN));
        EXPECT_NE(disc, nullptr);
        if (!disc)
            return nullptr;
        ShipLaunchParams record = BuildDiscSpawnRecord(battle.GetPlayer(player), kind);
        record.m_CombatPlayerIndex = player;
        EXPECT_TRUE(disc->Spawn(record, kind));
        // Cleared before the disc enters the battle, since tests put craft wherever the
        // measurement needs them, the planet's neighbourhood included.
        disc->m_bDeathByPlanetProximity = false;
        Put(*disc, at);
        // The second of two spawn steps. Spawn(record, kind) sets the disc up from its record;
        // this qualified call picks the base class's version without arguments and brings the disc
        // into the battle at the position set just above.
        disc->EntityBase::Spawn();
        return disc;
    }
    // A crewed ship of the player built from a section, spawned at the point.
    static ShipBase* FieldShip(GameCombatSim& battle, int32_t player, const char* section, const Vec3& at)
    {
        // The static cast rests on Ship's class descriptor making something derived from ShipBase.
        // The order is the same as for a disc: record, flag, position, then entry into the battle.
        auto* ship =
            static_cast<ShipBase*>(battle.CreateEntity(&Ship::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        EXPECT_TRUE(ship->Spawn(MonsterSpawnRecord(battle, player, section)));
        ship->m_bDeathByPlanetProximity = false;
        Put(*ship, at);
        ship->EntityBase::Spawn();
        return ship;
    }
    // Fields a pyramid for the machines. The angle, in radians, is its place on the orbit and is
    // independent of the position: a test may pass Vec3() here and later set the body onto the
    // orbit point itself.
    static VNPyramid* FieldPyramid(GameCombatSim& battle, const Vec3& at, float angle)
    {
        auto* pyramid = dynamic_cast<VNPyramid*>(
            battle.CreateEntity(&VNPyramid::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        EXPECT_NE(pyramid, nullptr);
        if (!pyramid)
            return nullptr;
        pyramid->SetOrbitAngle(angle);
        EXPECT_TRUE(
            pyramid->Spawn(MonsterSpawnRecord(battle, kMachines, BerserkerEncounter::kPyramidSection)));
        pyramid->m_bDeathByPlanetProximity = false;
        Put(*pyramid, at);
        pyramid->EntityBase::Spawn();
        return pyramid;
    }

    // Declared before the definitions, so it is destroyed after them even without the resets in
    // TearDown, which keep the same order.
    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    float m_SavedRate = 0.0f;
};

// ------------------------------------------------------------ discs

TEST_F(BerserkerBattleTest, EachKindHasItsClassSectionAndCombatTechnologies)
{
    // Indexed by kind number, so the order here is the order of the kinds. A new kind needs its
    // entry at the same index, since the loop runs to kKindCount.
    const char* const classes[] = {"VNAbsorber", "VNPossessor", "VNCloaker",  "VNDisintegrator", "VNEmitter",
                                   "VNEMPulsar", "VNOppressor", "VNScreamer", "VNShield",        "VNTank"};
    for (int32_t kind = 0; kind < VNDisc::kKindCount; ++kind)
        EXPECT_STREQ(DiscClassForKind(kind).Name(), classes[kind]) << kind;
    // The two lookups fall back differently out of range: the class lookup gives the plain disc on
    // either side of the table, while the section lookup past the end gives the last kind's name.
    EXPECT_STREQ(DiscClassForKind(10).Name(), "VNDisc");
    EXPECT_STREQ(DiscClassForKind(-1).Name(), "VNDisc");
    // The section is spelled with an e where the class has an a. Both are lookup names, so neither
    // can be changed to match the other.
    EXPECT_STREQ(DiscSectionName(5), "_VNeumannDisc_EMPulser");
    EXPECT_STREQ(DiscSectionName(11), "_VNeumannDisc_Tank") << "past the table: the Tank's";
    EXPECT_EQ(DiscSectionPath(8), "Species/_NPC/sections/_VNeumannDisc_Shielder.shipsection");

    GameCombatSim battle(MachinesLaunch(false), 0);
    const ShipLaunchParams record = BuildDiscSpawnRecord(battle.GetPlayer(kMachines), VNDisc::KIND_TANK);
    ASSERT_EQ(record.m_Sections.size(), 1u);
    EXPECT_EQ(record.m_CombatPlayerIndex, kMachines);
    EXPECT_EQ(record.m_Species, 4);
    // Masks of single technologies are joined by or. The comparison below is for equality, so a
    // fourth technology in the record fails it just as a lost one does.
    CombatTechMask three = CombatTechVars::FindByName("SLD_MkFour");
    three |= CombatTechVars::FindByName("SLD_ImpClk");
    three |= CombatTechVars::FindByName("IND_MagLat");
    EXPECT_EQ(record.m_Sections[0].m_CombatTechMask, three);
    // Without this check the equality above could hold between two empty masks and prove nothing.
    EXPECT_NE(three.m_Low | three.m_High, 0u) << "the names are known technologies";

    // The Screamer and the Absorber add their own bit to a copy of the record.
    struct Extra {
        int32_t kind;
        const char* tech;
    } extras[] = {{VNDisc::KIND_SCREAMER, "CCC_QntChaf"}, {VNDisc::KIND_ABSORBER, "SLD_ErgAb"}};
    for (const Extra& extra : extras) {
        SCOPED_TRACE(extra.tech);
        const CombatTechMask bit = CombatTechVars::FindByName(extra.tech);
        ASSERT_NE(bit.m_Low | bit.m_High, 0u);
        VNDisc* disc = FieldDisc(battle, kMachines, extra.kind, Vec3(20000.0f, 0.0f, 0.0f));
        ASSERT_NE(disc, nullptr);
        EXPECT_EQ(disc->GetDiscKind(), extra.kind);
        const ShipSectionInstance* section = disc->GetSection(0);
        ASSERT_NE(section, nullptr);
        // The expected options are the common three plus this kind's own bit. Equality also shows
        // that the second disc did not pick up the first one's bit: the Absorber's section must
        // not carry CCC_QntChaf.
        CombatTechMask wanted = three;
        wanted |= bit;
        EXPECT_EQ(section->m_Options, wanted);
    }
}

// A disc of no kind has an enemy cruiser 300 away and still must not take it or change its
// waypoint. Its traffic record, however, has to go on following the hull.
TEST_F(BerserkerBattleTest, ADiscWithoutAKindNeverTargetsAndOnlyKeepsItsTrafficRecord)
{
    GameCombatSim battle(MachinesLaunch(false), 0);
    VNDisc* disc = FieldDisc(battle, kMachines, VNDisc::KIND_NONE, Vec3(20000.0f, 0.0f, 0.0f));
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->GetClassDesc().Name(), std::string("VNDisc"));
    FieldShip(battle, 0, kCruiserSection, Vec3(20300.0f, 0.0f, 0.0f));
    ASSERT_NE(disc->GetTrafficRecord(), nullptr);
    EXPECT_EQ(disc->m_nav.GetAgent(), disc->GetTrafficRecord()) << "its own record, not the ship's";
    EXPECT_EQ(disc->GetTrafficAgent(), nullptr);
    // Moved by 1000 in x and 500 in y, about 1118 in all. A record left at the spawn point would
    // miss the 1.0 tolerance below by far, so passing means that the update refreshed it.
    Put(*disc, Vec3(21000.0f, 500.0f, 0.0f));
    // Read after the move, so any change the move itself makes to the waypoint is not mistaken for
    // an approach.
    const Vec3 order = disc->GetWaypoint().Position;
    Run(battle, 3);
    EXPECT_FALSE(disc->GetTarget().HasTarget());
    EXPECT_EQ(disc->GetWaypoint().Position.x, order.x) << "no approach";
    const TrafficAgent* record = disc->GetTrafficRecord();
    EXPECT_NEAR(DistanceBetween(record->GetCentre(), disc->GetWorldPickingSphere().center), 0.0f, 1.0f);
    EXPECT_NEAR(record->GetRadius(), disc->GetWorldPickingSphere().radius * VNDisc::kTrafficScale, 0.01f);
}

// Needs the encounter as well as the discs, because a disc's chosen target is also listed with the
// encounter. The first half follows that list through a target's death; the second half checks the
// rally choice.
TEST_F(BerserkerBattleTest, FightingDiscsTakeTheNearestEnemyAndSupportDiscsRallyAtTheCrowd)
{
    GameCombatSim battle(MachinesLaunch(true), 0);
    BerserkerEncounter* encounter = GetBerserkerEncounter(&battle);
    ASSERT_NE(encounter, nullptr);
    const Vec3 base(20000.0f, 0.0f, 0.0f);
    VNDisc* tank = FieldDisc(battle, kMachines, VNDisc::KIND_TANK, base);
    ShipBase* near = FieldShip(battle, 1, kCruiserSection, Vec3(20400.0f, 0.0f, 0.0f));
    // An enemy 1500 away against the one at 400. They belong to different allied players, so
    // distance decides and not which player owns the ship.
    FieldShip(battle, 0, kCruiserSection, Vec3(21500.0f, 0.0f, 0.0f));
    Run(battle, 1);
    EXPECT_EQ(tank->GetTarget().GetActor(), near);
    // Just one pair, though the encounter has ten discs of its own: those are still waiting aboard
    // the Berserker and choose nothing.
    ASSERT_EQ(encounter->GetDiscTargets().size(), 1u) << "the pair is reported";
    EXPECT_EQ(encounter->GetDiscTargets()[0].second.Get(), near);
    EXPECT_NEAR(DistanceBetween(tank->GetWaypoint().Position, At(*near)), 0.0f, 1.0f);

    // Its target dies: the pair goes, and the next one is taken.
    near->Damage(DamageInfo::kKill);
    // Two frames give the death and the disc's next choice time to go through. The checks after it
    // ask only that the dead ship is gone, not which ship replaced it.
    Run(battle, 2);
    for (const auto& pair : encounter->GetDiscTargets())
        EXPECT_NE(pair.second.Get(), near);
    EXPECT_NE(tank->GetTarget().GetActor(), near);

    // A support disc rallies at the machine with the most machines within 900.
    VNDisc* a = FieldDisc(battle, kMachines, VNDisc::KIND_TANK, Vec3(30000.0f, 0.0f, 0.0f));
    // With the next disc this makes a tie. The first is 300 from both others, and those are about
    // 424 from each other, so each of the three counts the same crowd within 900 and the first one
    // fielded wins.
    FieldDisc(battle, kMachines, VNDisc::KIND_TANK, Vec3(30300.0f, 0.0f, 0.0f));
    FieldDisc(battle, kMachines, VNDisc::KIND_TANK, Vec3(30000.0f, 300.0f, 0.0f));
    VNDisc* shield = FieldDisc(battle, kMachines, VNDisc::KIND_SHIELD, Vec3(25000.0f, 0.0f, 0.0f));
    Run(battle, 1);
    // Asks for the choice directly, so the result comes from the discs' present positions and not
    // from a target stored during the update.
    const TargetRef rally = shield->ChooseTarget();
    EXPECT_TRUE(rally.HasTarget());
    EXPECT_EQ(rally.GetActor(), nullptr) << "a point";
    EXPECT_NEAR(DistanceBetween(rally.GetWorldPosition(), At(*a)), 0.0f, 1.0f) << "the first of the crowd";
}

TEST_F(BerserkerBattleTest, SupportDiscsWithoutAFriendlyMachineRallyAtTheCentre)
{
    GameCombatSim battle(MachinesLaunch(false), 0);
    // Two support discs on sides that are no friends of each other.
    VNDisc* cloaker = FieldDisc(battle, kMachines, VNDisc::KIND_CLOAKER, Vec3(20000.0f, 0.0f, 0.0f));
    // Given to player 1 on purpose. Were both discs on one side, each would be a friendly machine
    // the other could rally at, and the fallback to the centre would not be reached.
    VNDisc* screamer = FieldDisc(battle, 1, VNDisc::KIND_SCREAMER, Vec3(20200.0f, 0.0f, 0.0f));
    ASSERT_LE(battle.GetRelation(kMachines, 1), 0);
    Run(battle, 1);
    for (VNDisc* disc : {cloaker, screamer}) {
        // The centre is a real point target, not the lack of one, so HasTarget must be true
        // although the position is all zeros.
        EXPECT_TRUE(disc->GetTarget().HasTarget());
        EXPECT_NEAR(DistanceBetween(disc->GetTarget().GetWorldPosition(), Vec3()), 0.0f, 1e-3f);
        EXPECT_NEAR(DistanceBetween(disc->GetWaypoint().Position, Vec3()), 0.0f, 1e-3f);
    }
}

// The smaller ship stands 300 away and the larger 800 away, so choosing by distance and choosing
// by size give different answers. Everything is immobilized to keep those distances over a full
// pulse period.
TEST_F(BerserkerBattleTest, ThePossessorTakesTheLargestBoardableShipNotTheNearest)
{
    GameCombatSim battle(MachinesLaunch(false), 0);
    ShipBase* cruiser = FieldShip(battle, 0, kCruiserSection, Vec3(20300.0f, 0.0f, 0.0f));
    ShipBase* dreadnought = FieldShip(battle, 0, kDreadnoughtSection, Vec3(20000.0f, 800.0f, 0.0f));
    ASSERT_EQ(cruiser->GetShipClass(), ShipBase::kClassCruiser);
    ASSERT_EQ(dreadnought->GetShipClass(), ShipBase::kClassDreadnought);
    for (ShipBase* ship : {cruiser, dreadnought})
        ship->SetImmobilized(true);
    VNDisc* possessor = FieldDisc(battle, kMachines, VNDisc::KIND_POSSESSOR, Vec3(20000.0f, 0.0f, 0.0f));
    possessor->SetImmobilized(true);
    // Its first pulse comes before its side has seen anything; the second sees both.
    Run(battle, static_cast<int32_t>(VNPossessor::kPeriod / kBerserkerFrame) + 4);
    // Both ships have to pass the boarding rule here. If the cruiser failed it, the dreadnought
    // would win for lack of a rival and its size would not have been tested.
    ASSERT_TRUE(IsBoardableShip(possessor->GetCombatPlayer(), dreadnought));
    ASSERT_TRUE(IsBoardableShip(possessor->GetCombatPlayer(), cruiser));
    ShipWeapons* weapons = possessor->GetWeapons();
    ASSERT_NE(weapons, nullptr);
    // The loops over the banks would pass without checking anything if there were none.
    ASSERT_FALSE(weapons->GetBanks().empty());
    for (const WeaponBank& bank : weapons->GetBanks())
        EXPECT_EQ(bank.GetFrontActor(), dreadnought);
    // Shows that the second pulse has just happened. It came within the last few of the period
    // plus 4 frames, so the next is due almost a whole period from now; five frames of slack cover
    // that gap.
    EXPECT_GT(possessor->GetNextPulse(), battle.GetTime() + VNPossessor::kPeriod - 5.0f * kBerserkerFrame);

    // Nothing boardable in range at the next pulse: the banks keep their target.
    dreadnought->SetCrew(0);
    // The two ships drop out for different reasons: the dreadnought stays in reach but has no
    // crew, while the cruiser keeps its crew and is some 60000 away.
    Put(*cruiser, Vec3(-40000.0f, 0.0f, 0.0f));
    // The next pulse is less than a period off, so a period plus two frames is sure to include it.
    Run(battle, static_cast<int32_t>(VNPossessor::kPeriod / kBerserkerFrame) + 2);
    for (const WeaponBank& bank : weapons->GetBanks())
        EXPECT_EQ(bank.GetFrontActor(), dreadnought);
}

// Pins the reach as inclusive: a disc at exactly 500.0 is served and one at 500.1 is not. Both
// support discs stand at the same base in turn, so the same two tanks serve for the cloak and the
// shield.
TEST_F(BerserkerBattleTest, CloakerAndShieldReachTheDiscsWithin500AndLetGoOnUnspawn)
{
    GameCombatSim battle(MachinesLaunch(false), 0);
    const Vec3 base(20000.0f, 0.0f, 0.0f);
    VNDisc* cloaker = FieldDisc(battle, kMachines, VNDisc::KIND_CLOAKER, base);
    VNDisc* in = FieldDisc(battle, kMachines, VNDisc::KIND_TANK, Vec3(base.x + 500.0f, 0.0f, 0.0f));
    VNDisc* out = FieldDisc(battle, kMachines, VNDisc::KIND_TANK, Vec3(base.x, 500.1f, 0.0f));
    // Each tank starts with the order opposite to the one expected. The cloaker therefore has to
    // act on both, switching one on and the other off, and a cloaker that did nothing would fail
    // twice.
    in->SetCloakOrder(false);
    out->SetCloakOrder(true);
    // The support disc rallies; the others hold still for the measure.
    in->SetImmobilized(true);
    out->SetImmobilized(true);
    cloaker->SetImmobilized(true);
    Run(battle, 1);
    EXPECT_TRUE(in->m_DesiredCloakState) << "500.0 cloaks";
    EXPECT_FALSE(out->m_DesiredCloakState) << "500.1 uncloaks";
    EXPECT_FALSE(cloaker->m_DesiredCloakState) << "not itself";
    cloaker->Unspawn();
    // No frame is run in between: the cloak order is withdrawn within Unspawn itself, not at some
    // later update.
    EXPECT_FALSE(in->m_DesiredCloakState);

    VNDisc* shielder = FieldDisc(battle, kMachines, VNDisc::KIND_SHIELD, base);
    shielder->SetImmobilized(true);
    // Checked before use, because the projection checks below go through these pointers.
    ASSERT_NE(in->GetShield(), nullptr) << "a disc's Mk IV shield";
    ASSERT_NE(out->GetShield(), nullptr);
    Run(battle, 1);
    EXPECT_TRUE(in->GetShield()->IsProjected());
    EXPECT_FALSE(out->GetShield()->IsProjected());
    EXPECT_FALSE(out->GetShield()->IsAttached()) << "its hull is down";
    shielder->Unspawn();
    EXPECT_FALSE(in->GetShield()->IsProjected());
}

// Three ships around one pulsar separate the rules: an ally at 100, an enemy at 150 and another
// enemy at 900. Only the middle one may be shut down, which tests side and distance apart from
// each other.
TEST_F(BerserkerBattleTest, TheEMPulsarShutsDownOtherSidesWithin250Every14Seconds)
{
    GameCombatSim battle(MachinesLaunch(false), 0);
    const Vec3 base(20000.0f, 0.0f, 0.0f);
    VNDisc* own = FieldDisc(battle, kMachines, VNDisc::KIND_TANK, Vec3(base.x + 100.0f, 0.0f, 0.0f));
    ShipBase* enemy = FieldShip(battle, 0, kCruiserSection, Vec3(base.x, 150.0f, 0.0f));
    ShipBase* far = FieldShip(battle, 0, kCruiserSection, Vec3(base.x, -900.0f, 0.0f));
    // The cast gives the list a single element type. A disc pointer next to ship pointers would
    // leave the braces without a common type to deduce, and the loop would not compile.
    for (ShipBase* ship : {static_cast<ShipBase*>(own), enemy, far})
        ship->SetImmobilized(true);
    // The others stand in the battle's world before the pulsar comes.
    Run(battle, 1);
    VNDisc* pulsar = FieldDisc(battle, kMachines, VNDisc::KIND_EMPULSAR, base);
    pulsar->SetImmobilized(true);
    Run(battle, 1);
    // 15 s x 0.75 = 11.25 s. The tolerance of 0.1 s leaves room for a frame or so of countdown,
    // about 0.017 s each.
    EXPECT_NEAR(enemy->GetEMPTimeRemaining(), VNEMPulsar::kSeconds * 0.75f, 0.1f)
        << "a cruiser's share of 15 s";
    EXPECT_EQ(far->GetEMPTimeRemaining(), 0.0f);
    EXPECT_EQ(own->GetEMPTimeRemaining(), 0.0f) << "its own side is spared";
    EXPECT_EQ(pulsar->GetEMPTimeRemaining(), 0.0f);
    // The slack of one and a half frames allows for the pulse being timed from the clock before or
    // after the frame's step.
    EXPECT_NEAR(pulsar->GetNextPulse(), battle.GetTime() + VNEMPulsar::kPeriod, kBerserkerFrame * 1.5f);
}

TEST_F(BerserkerBattleTest, TheOppressorStandsOnItsTargetsPlanetSide)
{
    GameCombatSim battle(MachinesLaunch(false), 0);
    const Planet* planet = battle.GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    const Sphere& world = planet->GetBoundingSphere();
    // Puts the disc on the planet's x axis, 3000 beyond the surface, with its target 1000 nearer
    // in. The planet side of the target is then simply the direction of falling x, and the wanted
    // point needs no vector maths.
    const Vec3 base(world.center.x + world.radius + 3000.0f, world.center.y, world.center.z);
    VNDisc* oppressor = FieldDisc(battle, kMachines, VNDisc::KIND_OPPRESSOR, base);
    ShipBase* target = FieldShip(battle, 0, kCruiserSection, Vec3(base.x - 1000.0f, base.y, base.z));
    Run(battle, 1);
    ASSERT_EQ(oppressor->GetTarget().GetActor(), target);
    const Sphere& sphere = target->GetWorldPickingSphere();
    // The gap is measured from the target's hull, not its centre, so the sphere's radius is added
    // to it: a target of radius 50 is met at 50 plus the gap from its centre.
    const Vec3 wanted(sphere.center.x - (sphere.radius + VNDisc::kOppressorGap), sphere.center.y,
                      sphere.center.z);
    EXPECT_NEAR(DistanceBetween(oppressor->GetWaypoint().Position, wanted), 0.0f, 2.0f);
}

// ------------------------------------------------------------ pyramids

TEST_F(BerserkerBattleTest, APyramidOrbitsThePlanetAndItsBeamTakesThePopulation)
{
    // People per second before the owner's damage factor. At 60 frames a second that is about 167
    // a frame, small against the population of 1000000, so the planet cannot run out during the
    // measurement.
    g_BerserkerSterilizerBeamDamagePopRate = 10000.0f;
    GameCombatSim battle(MachinesLaunch(false), 0);
    Planet* planet = battle.GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    VNPyramid* pyramid = FieldPyramid(battle, Vec3(), 1.0f);
    ASSERT_NE(pyramid, nullptr);
    ASSERT_NE(pyramid->GetTrafficRecord(), nullptr);
    EXPECT_NEAR(pyramid->GetTrafficRecord()->GetRadius(),
                pyramid->GetWorldPickingSphere().radius * VNPyramid::kTrafficScale, 0.01f);
    Vec3 centre;
    float radius = 0.0f;
    pyramid->GetOrbitSphere(centre, radius);
    // The 700 is 500 from the planet's surface out to its sensor radius, plus the 200 that the
    // orbit keeps beyond it.
    EXPECT_NEAR(radius, planet->GetBoundingSphere().radius + 700.0f, 1e-3f) << "sensor radius + 200";
    const CombatWaypoint point = pyramid->OrbitPoint(pyramid->GetOrbitAngle());
    EXPECT_NEAR(DistanceBetween(point.Position, centre), radius, 0.01f);
    EXPECT_NEAR(DistanceBetween(point.Velocity, Vec3()), 0.2f * pyramid->m_forceLimits.m_MaxSpeed, 1e-3f);

    // The angle advances by 0.2 x top speed / radius x dt each frame.
    const float before = pyramid->GetOrbitAngle();
    Run(battle, 1);
    // Angular speed is linear speed over radius. With a top speed of 100 and a radius of 2000, for
    // example, the step would be 20 / 2000 / 60, about 0.00017 radians.
    EXPECT_NEAR(pyramid->GetOrbitAngle() - before,
                0.2f * pyramid->m_forceLimits.m_MaxSpeed / radius * kBerserkerFrame, 1e-6f);
    EXPECT_NEAR(DistanceBetween(pyramid->m_nav.m_Waypoint.Position,
                                pyramid->OrbitPoint(pyramid->GetOrbitAngle()).Position),
                0.0f, 1e-3f)
        << "the orbit point is its order";

    // On station: within 10 of the orbit point, facing along it. One second
    // of beam at 60 frames a second takes the rate's population.
    pyramid->SetImmobilized(true);
    const float population = planet->GetPopulation();
    const CombatPlayer* owner = battle.GetPlayer(0);
    // Species and player options both scale what the beam does to a planet. Taking the factor from
    // the owner keeps the expected loss right whichever species player 0 has.
    const float factor =
        SpeciesInfo::GetPlanetDamageFactor(owner->m_Options.m_Species) * owner->m_Options.m_Factor;
    int32_t dustingFrames = 0;
    for (int32_t frame = 0; frame < 60; ++frame) {
        // The update moves the angle on before it looks at the station, so the body is placed
        // where the orbit point will be after this frame's step and not where it is now.
        const CombatWaypoint next = pyramid->OrbitPoint(
            pyramid->GetOrbitAngle() + 0.2f * pyramid->m_forceLimits.m_MaxSpeed / radius * kBerserkerFrame);
        RigidBody& body = pyramid->GetRigidBody();
        body.m_ActiveConfig.m_Centroid = next.Position;
        body.m_ActiveConfig.m_Orientation = next.Orientation;
        // The pose was written straight into the rigid body. The frame has to be brought into line
        // with it before the update, or the two would disagree about where the pyramid is.
        pyramid->RefreshRootFrame();
        Run(battle, 1);
        dustingFrames += pyramid->IsDusting() ? 1 : 0;
    }
    // Every frame must dust, the first included. The population check that follows counts on a
    // full second of beam without gaps.
    EXPECT_EQ(dustingFrames, 60);
    EXPECT_NEAR(population - planet->GetPopulation(), 10000.0f * factor, 10000.0f * factor * 1e-3f);

    // Off station the beam stops, and comes back no sooner than 5 s after its start.
    const float started = pyramid->GetNextStart() - VNPyramid::kRestartDelay;
    // Three orbit radii from the centre is at least two radii from any point of the orbit, far
    // outside the reach of 10.
    Put(*pyramid, Vec3(centre.x + radius * 3.0f, centre.y, centre.z));
    Run(battle, 1);
    EXPECT_FALSE(pyramid->IsDusting());
    EXPECT_GE(pyramid->GetNextStart(), started + VNPyramid::kRestartDelay);
}

TEST_F(BerserkerBattleTest, WithoutAPlanetPyramidsCircleTheCentreAt1000AndNeverDust)
{
    GameCombatSim battle(MachinesLaunch(false, false), 0);
    ASSERT_EQ(battle.GetCombatPlanet(), nullptr);
    VNPyramid* pyramid = FieldPyramid(battle, Vec3(1000.0f, 0.0f, 0.0f), 0.0f);
    // Starts away from zero so that the zero centre checked below can only come from
    // GetOrbitSphere writing it.
    Vec3 centre(1.0f, 1.0f, 1.0f);
    float radius = 0.0f;
    pyramid->GetOrbitSphere(centre, radius);
    EXPECT_EQ(radius, VNPyramid::kOpenOrbitRadius);
    EXPECT_EQ(DistanceBetween(centre, Vec3()), 0.0f);
    // Sat exactly on its orbit point it still never dusts.
    const CombatWaypoint point = pyramid->OrbitPoint(pyramid->GetOrbitAngle());
    pyramid->GetRigidBody().m_ActiveConfig.m_Centroid = point.Position;
    pyramid->GetRigidBody().m_ActiveConfig.m_Orientation = point.Orientation;
    Run(battle, 120);
    EXPECT_FALSE(pyramid->IsDusting());
    EXPECT_FALSE(pyramid->IsOnStation());
    // Having no planet does not stop the orbit: after 120 frames, two seconds, the waypoint is
    // still on the circle of 1000 around the origin.
    EXPECT_NEAR(DistanceBetween(pyramid->m_nav.m_Waypoint.Position, Vec3()), 1000.0f, 0.01f);
}

// A pyramid needs to get to its orbit point before it dusts. Here the point lies inside a
// dreadnought, so the pyramid has to stay outside the station reach and the planet must lose
// nobody.
TEST_F(BerserkerBattleTest, APyramidWhoseOrbitPointIsInsideAnObstacleNeverDusts)
{
    g_BerserkerSterilizerBeamDamagePopRate = 10000.0f;
    GameCombatSim battle(MachinesLaunch(false), 0);
    Planet* planet = battle.GetCombatPlanet();
    VNPyramid* pyramid = FieldPyramid(battle, Vec3(), 0.0f);
    Vec3 centre;
    float radius = 0.0f;
    pyramid->GetOrbitSphere(centre, radius);
    // The pyramid stands still, so its orbit point runs on; a dreadnought
    // stands where that point will be and the pyramid starts just short of it.
    const float ahead = 0.2f * pyramid->m_forceLimits.m_MaxSpeed / radius * kBerserkerFrame * 600.0f;
    // The angle is 600 frames, ten seconds, of orbit travel from angle 0, where the pyramid's body
    // is placed. Body and orbit point therefore start well apart on the same circle.
    const CombatWaypoint blocked = pyramid->OrbitPoint(ahead);
    ShipBase* obstacle = FieldShip(battle, 0, kDreadnoughtSection, blocked.Position);
    obstacle->SetImmobilized(true);
    const CombatWaypoint start = pyramid->OrbitPoint(0.0f);
    pyramid->GetRigidBody().m_ActiveConfig.m_Centroid = start.Position;
    pyramid->GetRigidBody().m_ActiveConfig.m_Orientation = start.Orientation;
    pyramid->SetOrbitAngle(ahead);
    // From then on the orbit point stays inside the obstacle.
    const float population = planet->GetPopulation();
    bool everDusted = false;
    for (int32_t frame = 0; frame < 300; ++frame) {
        // Each update advances the angle, so it is set back every frame. Otherwise the orbit point
        // would creep along the circle and in time leave the obstacle.
        pyramid->SetOrbitAngle(ahead);
        Run(battle, 1);
        // Keeps a single dusting frame on record. Looking only after the last frame would let a
        // short burst go unnoticed.
        everDusted = everDusted || pyramid->IsDusting();
    }
    EXPECT_FALSE(everDusted);
    // Compared exactly: with no beam there is no loss at all, so no rounding has to be allowed
    // for.
    EXPECT_EQ(planet->GetPopulation(), population);
    EXPECT_GT(DistanceBetween(At(*pyramid), blocked.Position), VNPyramid::kStationReach);
}

// ------------------------------------------------------------ the Berserker

TEST_F(BerserkerBattleTest, TheEncounterBringsTheBerserkerWithItsRunwaysAndEscort)
{
    GameCombatSim battle(MachinesLaunch(true), 0);
    BerserkerEncounter* encounter = GetBerserkerEncounter(&battle);
    ASSERT_NE(encounter, nullptr);
    EXPECT_STREQ(encounter->GetClassDesc().Name(), "BerserkerEncounter");
    Berserker* berserker = encounter->GetBerserker();
    ASSERT_NE(berserker, nullptr);
    EXPECT_EQ(berserker->GetPlayerIndex(), kMachines);
    EXPECT_EQ(battle.GetReserves()->CountReserveShips(kMachines), 1) << "the reserves bring it in";
    EXPECT_EQ(berserker->GetNodeFrameCount(), 14);
    // 14 pyramid runways in groups 1-14 leaving away from the hull, and the disc launcher.
    int32_t pyramidRunways = 0;
    int32_t discRunways = 0;
    // Translation sits in row 3 of the matrices and the axes in rows 0 to 2, which is how the
    // direction checks below read them too.
    const Vec3 root(berserker->GetShipFrame().GetToRootMatrix()(3, 0),
                    berserker->GetShipFrame().GetToRootMatrix()(3, 1),
                    berserker->GetShipFrame().GetToRootMatrix()(3, 2));
    for (const std::unique_ptr<Runway>& runway : berserker->GetRunways()) {
        if (runway->m_Kind == 0) {
            ++discRunways;
            EXPECT_EQ(runway->m_Length, BerserkerEncounter::kDiscRunwayRange);
            continue;
        }
        ++pyramidRunways;
        // The kind must equal the running count, so the groups have to come in order from 1 to 14.
        // A repeated or skipped group fails here even if the total is right.
        EXPECT_EQ(runway->m_Kind, pyramidRunways) << "group i + 1";
        EXPECT_EQ(runway->m_Length, BerserkerEncounter::kPyramidRunwayRange);
        ASSERT_NE(runway->m_pDirection, nullptr);
        const Mat4& exit = runway->m_pDirection->GetToRootMatrix();
        const Mat4& origin = runway->m_pOrigin->GetToRootMatrix();
        const Vec3 at(origin(3, 0), origin(3, 1), origin(3, 2));
        // The direction frame stands at the same point as the pyramid's node and differs from it
        // only in how it is turned.
        EXPECT_NEAR(DistanceBetween(Vec3(exit(3, 0), exit(3, 1), exit(3, 2)), at), 0.0f, 1e-3f);
        Vec3 out;
        Vec3Normalize(out, Vec3(at.x - root.x, at.y - root.y, at.z - root.z));
        // Row 1 is the frame's y axis. Its dot product with the unit vector from the hull is 1
        // when it points straight out; a tolerance of 1e-4 lets it stray by about 0.8 degrees.
        EXPECT_NEAR(exit(1, 0) * out.x + exit(1, 1) * out.y + exit(1, 2) * out.z, 1.0f, 1e-4f) << "faces out";
    }
    EXPECT_EQ(pyramidRunways, 14);
    EXPECT_EQ(discRunways, 1);
    // Fourteen pyramids, one per group, spaced around the orbit; ten discs of
    // every kind in group 0.
    int32_t pyramids = 0;
    int32_t discs = 0;
    for (const std::unique_ptr<Carrier::WaitingFighter>& waiting : berserker->GetWaitingFighters()) {
        if (auto* pyramid = dynamic_cast<VNPyramid*>(waiting->m_Fighter.Get())) {
            EXPECT_EQ(waiting->m_Kind, pyramids + 1);
            // Fourteen equal parts of a full turn, about 0.449 radians each: the first pyramid is
            // at 0 and the fourth at about 1.346.
            EXPECT_NEAR(pyramid->GetOrbitAngle(), static_cast<float>(pyramids) * 6.2831853f / 14.0f, 1e-5f);
            EXPECT_FALSE(pyramid->IsSpawned());
            ++pyramids;
        } else if (auto* disc = dynamic_cast<VNDisc*>(waiting->m_Fighter.Get())) {
            EXPECT_EQ(waiting->m_Kind, 0);
            // The discs wait in kind order, so the running count doubles as the expected kind and
            // each kind appears once.
            EXPECT_EQ(disc->GetDiscKind(), discs);
            EXPECT_EQ(disc->GetClassDesc().Name(), std::string(DiscClassForKind(discs).Name()));
            ++discs;
        }
    }
    EXPECT_EQ(pyramids, 14);
    EXPECT_EQ(discs, 10);
}

TEST_F(BerserkerBattleTest, TheDiscsLeaveWhenAnEnemyComesWithin2500OrTheBerserkerIsHurt)
{
    // Three cases keep the two causes apart: near enough and unhurt, too far and unhurt, too far
    // but hurt. The second is the control, without which the third would not show that the damage
    // caused the release.
    struct Case {
        float enemyAt;
        bool hurt;
        bool released;
    } cases[] = {{2400.0f, false, true}, {2600.0f, false, false}, {2600.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enemyAt << (c.hurt ? " hurt" : ""));
        // A new battle for each case, so that discs launched in one are not counted in the next.
        GameCombatSim battle(MachinesLaunch(true), 0);
        Berserker* berserker = GetBerserkerEncounter(&battle)->GetBerserker();
        ASSERT_NE(berserker, nullptr);
        const Vec3 base(30000.0f, 0.0f, 0.0f);
        Put(*berserker, base);
        // Fields the Berserker by hand instead of waiting for the reserves. The battle is told
        // first, then the ship enters, and its arriving state is ended so that it acts from the
        // first frame.
        battle.OnShipEvent(berserker, SHIP_EVENT_RESERVE_FIELDED);
        berserker->EntityBase::Spawn();
        berserker->ClearArriving();
        berserker->SetImmobilized(true);
        // Placed straight along y from the Berserker, so the distance between them is exactly the
        // case's figure.
        ShipBase* enemy = FieldShip(battle, 0, kCruiserSection, Vec3(base.x, base.y + c.enemyAt, 0.0f));
        enemy->SetImmobilized(true);
        if (c.hurt) {
            DamageInfo hit;
            hit.amount = 10.0f;
            hit.flags = DamageInfo::FLAG_IGNORE_ALLIANCE;
            berserker->Damage(hit);
            EXPECT_TRUE(berserker->IsHurt());
        }
        Run(battle, 2);
        // Only discs that are actually launching count, since pyramids use the same list. One is
        // enough: the check is whether the discs were let go, not how many are out already.
        int32_t launching = 0;
        for (const auto& launch : berserker->GetLaunchingFighters())
            launching += launch->m_bLaunching && dynamic_cast<VNDisc*>(launch->m_Fighter.Get()) ? 1 : 0;
        EXPECT_EQ(launching > 0, c.released);
        // This binds only in the case without a release, where the Berserker must not feel
        // threatened. In the other two it holds whatever IsThreatened says.
        EXPECT_FALSE(berserker->IsThreatened() && !c.released);
    }
}

TEST_F(BerserkerBattleTest, WithinReachOfItsStationAllFourteenPyramidGroupsLaunchInOneFrame)
{
    GameCombatSim battle(MachinesLaunch(true), 0);
    Berserker* berserker = GetBerserkerEncounter(&battle)->GetBerserker();
    ASSERT_NE(berserker, nullptr);
    const Planet* planet = battle.GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    const Sphere& world = planet->GetBoundingSphere();
    // The station lies 2500 beyond the surface on its side.
    const float out = world.radius + Berserker::kStationGap + 2000.0f;
    Put(*berserker, Vec3(world.center.x + out, world.center.y, world.center.z));
    // Read after the move, because the station lies on the side of the planet where the Berserker
    // is and changes with its position.
    const Vec3 station = berserker->GetStation();
    EXPECT_NEAR(DistanceBetween(station, world.center), world.radius + Berserker::kStationGap, 0.01f);
    battle.OnShipEvent(berserker, SHIP_EVENT_RESERVE_FIELDED);
    berserker->EntityBase::Spawn();
    // Held still so that only the test changes its distance from the station, first 2000 and then
    // 499.
    berserker->SetImmobilized(true);
    Run(battle, 1);
    EXPECT_TRUE(berserker->GetLaunchingFighters().empty()) << "2000 out: none yet";
    EXPECT_NEAR(DistanceBetween(berserker->m_nav.m_Waypoint.Position, station), 0.0f, 0.01f) << "its order";

    // Still on the same line out from the planet, so the station stays where it was and only the
    // distance to it shrinks.
    Put(*berserker, Vec3(station.x + 499.0f, station.y, station.z));
    Run(battle, 1);
    int32_t groups = 0;
    for (const auto& launch : berserker->GetLaunchingFighters())
        groups += launch->m_bLaunching && dynamic_cast<VNPyramid*>(launch->m_Fighter.Get()) ? 1 : 0;
    // All the groups must be launching after the one frame run since the move, so they cannot be
    // started one after another over several frames.
    EXPECT_EQ(groups, 14);
}

TEST_F(BerserkerBattleTest, TheResultIsTwoWhileTheBerserkerLivesOverADeadPlanetAndOneOnceItIsGone)
{
    // A population of 0.5 is less than one person and counts as a dead planet; 1000000 is a living
    // one. The third case repeats the dead planet with the Berserker killed, showing that its
    // death outweighs the planet's.
    struct Case {
        float population;
        bool killed;
        int32_t outcome;
    } cases[] = {{0.5f, false, ENCOUNTER_OUTCOME_ENTITYVICTORY},
                 {1000000.0f, false, ENCOUNTER_OUTCOME_UNRESOLVED},
                 {0.5f, true, ENCOUNTER_OUTCOME_ENTITYDEFEAT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.population << (c.killed ? " killed" : ""));
        GameCombatSim battle(MachinesLaunch(true, true, c.population), 0);
        BerserkerEncounter* encounter = GetBerserkerEncounter(&battle);
        ASSERT_NE(battle.GetCombatPlanet(), nullptr);
        ASSERT_EQ(battle.GetCombatPlanet()->GetPopulation(), c.population);
        // The ship has to be in the battle before it can be killed, and a frame is run so that the
        // battle takes in the death. In the other cases it stays in reserve without being spawned
        // and still counts as alive.
        if (c.killed) {
            Berserker* berserker = encounter->GetBerserker();
            battle.OnShipEvent(berserker, SHIP_EVENT_RESERVE_FIELDED);
            berserker->EntityBase::Spawn();
            berserker->ClearArriving();
            berserker->Damage(DamageInfo::kKill);
            Run(battle, 1);
        }
        EncounterResult result(ENCOUNTER_BERSERKER);
        // The result is asked for directly, so it reflects the state at this moment and the battle
        // does not have to end first.
        encounter->FillResult(result);
        EXPECT_EQ(result.m_Outcome, c.outcome);
    }
}

// ------------------------------------------------------------ content

TEST_F(BerserkerBattleTest, EveryNameTheBerserkerUsesIsInTheData)
{
    // The sections the encounter builds from.
    const SectionDictionary* sections = m_pDefinitions->GetSectionDictionary();
    ASSERT_NE(sections, nullptr);
    std::vector<std::string> paths = {BerserkerEncounter::kBerserkerSection,
                                      BerserkerEncounter::kPyramidSection};
    for (int32_t kind = 0; kind < VNDisc::kKindCount; ++kind)
        paths.push_back(DiscSectionPath(kind));
    for (const std::string& path : paths)
        EXPECT_NE(sections->FindSection(path), nullptr) << path;
    // The effects load; the sounds are RIFF/WAVE files.
    ParticleSystemManager* particles = ParticleSystemManager::Create();
    ASSERT_NE(particles, nullptr);
    for (const char* effect : {VNPyramid::kDustEffect, VNEMPulsar::kEffect})
        EXPECT_NE(particles->Load(effect), nullptr) << effect;
    // Taken by address and given up before the battle below is built, so this manager serves only
    // the loading check.
    ParticleSystemManager::Destroy(&particles);
    for (const char* sound : {VNPyramid::kDustSound, VNEMPulsar::kSound}) {
        MemoryFile* file = nullptr;
        ASSERT_TRUE(LoadDataFile(sound, file)) << sound;
        // The usual WAVE header takes 44 bytes, so a longer file has sound data after it and is
        // not just a header.
        ASSERT_GT(file->GetSize(), 44u) << sound;
        EXPECT_EQ(std::memcmp(file->GetData(), "RIFF", 4), 0) << sound;
        // A RIFF file has its tag in bytes 0 to 3, a size in bytes 4 to 7 and the form type in
        // bytes 8 to 11, hence the offset of 8.
        EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(file->GetData()) + 8, "WAVE", 4), 0) << sound;
        file->Release();
    }
    // The tunable has its line in the data (the code's default is 10000).
    MemoryFile* tunables = nullptr;
    ASSERT_TRUE(LoadDataFile("Data/encounters.txt", tunables));
    // Copied with its explicit size, so the text needs no terminating zero in the file data and
    // stays usable after the file is released.
    const std::string text(reinterpret_cast<const char*>(tunables->GetData()), tunables->GetSize());
    tunables->Release();
    // The newline before the name and the space after it make this match a whole key at the start
    // of a line, not part of a longer name or an indented line.
    EXPECT_NE(text.find("\nBERSERKER_STERILIZER_BEAM_DAMAGE_POP_RATE "), std::string::npos);
    EXPECT_GT(g_BerserkerSterilizerBeamDamagePopRate, 0.0f);
    // The models' frames: fourteen pyramid nodes and the disc launcher on the
    // Berserker, the beam's frame on the pyramid (whole and damaged).
    GameCombatSim battle(MachinesLaunch(true), 0);
    Berserker* berserker = GetBerserkerEncounter(&battle)->GetBerserker();
    ASSERT_NE(berserker, nullptr);
    for (int32_t i = 1; i <= 14; ++i) {
        char name[16];
        // Two digits with a leading zero: PyramidNode01 to PyramidNode14. That is 13 characters
        // and the terminator, which fits the 16.
        std::snprintf(name, sizeof(name), "PyramidNode%02d", i);
        std::vector<Frame*> frames;
        berserker->FindSectionNodes(0, name, frames);
        // Exactly one node for each name: none would leave a group without its place on the hull,
        // and two would make that place ambiguous.
        EXPECT_EQ(frames.size(), 1u) << name;
    }
    std::vector<Frame*> launchers;
    berserker->FindSectionNodes(0, "DiscLauncher", launchers);
    EXPECT_EQ(launchers.size(), 1u);
    // The whole model is checked through a fielded pyramid. The damaged one is not in use on it
    // yet, so its file is read as text further down.
    VNPyramid* pyramid = FieldPyramid(battle, Vec3(20000.0f, 0.0f, 0.0f), 0.0f);
    std::vector<Frame*> dusters;
    pyramid->FindSectionNodes(0, VNPyramid::kDusterFrame, dusters);
    EXPECT_EQ(dusters.size(), 1u);
    const SectionDictionary::Section* definition = sections->FindSection(BerserkerEncounter::kPyramidSection);
    ASSERT_NE(definition, nullptr);
    MemoryFile* damaged = nullptr;
    ASSERT_TRUE(LoadDataFile(definition->m_DamagedModel, damaged)) << definition->m_DamagedModel;
    const std::string model(reinterpret_cast<const char*>(damaged->GetData()), damaged->GetSize());
    damaged->Release();
    // The spaces and the brace around the name make it match a complete frame declaration, not a
    // longer name that merely begins the same way.
    EXPECT_NE(model.find(std::string(" Frame ") + VNPyramid::kDusterFrame + " {"), std::string::npos);
}

} // namespace

// Left alone for the battle's four minutes, the Berserker crosses the field
// to its station at speed, its pyramids cross to their orbits and their
// beams empty the planet: the machines' navigators cruise, they do not creep.
TEST_F(BerserkerBattleTest, LeftAloneTheBerserkerAndItsPyramidsReachTheirStationsAndEmptyThePlanet)
{
    // So high that one frame of beam, some 1.7e13 people before the owner's factor, empties a
    // planet of a million. The time measured is then the journey to the stations and not the
    // dusting.
    g_BerserkerSterilizerBeamDamagePopRate = 1.0e15f;
    // The shipped spin.
    const float savedSpin = g_VNeumannMomRotateSpeed;
    // Also a global, so the old value is kept and put back at the end. It is set before the battle
    // is built, so the whole run uses it.
    g_VNeumannMomRotateSpeed = 6.0f;
    GameCombatSim battle(MachinesLaunch(true), 0);
    const Planet* planet = battle.GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    // Negative means not yet. The first success stores the second it happened in, which is at
    // least 1, so the checks at the end only need to ask for more than zero.
    float stationReachedAt = -1.0f;
    float emptiedAt = -1.0f;
    for (int32_t second = 1; second <= 240 && emptiedAt < 0.0f; ++second) {
        // One second of battle per turn of the loop, so both times are known only to the second.
        // The loop gives up after 240 of them, or stops sooner once the planet is empty.
        Run(battle, 60);
        const Berserker* berserker = GetBerserkerEncounter(&battle)->GetBerserker();
        ASSERT_NE(berserker, nullptr);
        if (stationReachedAt < 0.0f && berserker->IsSpawned() &&
            DistanceBetween(At(*berserker), berserker->GetStation()) < 10.0f)
            stationReachedAt = static_cast<float>(second);
        // Tested after the station check of the same second, so a Berserker that arrives in the
        // very second the planet empties is still recorded before the loop ends.
        if (planet->GetPopulation() < 0.5f)
            emptiedAt = static_cast<float>(second);
    }
    EXPECT_GT(stationReachedAt, 0.0f) << "the Berserker never reached its station";
    EXPECT_GT(emptiedAt, 0.0f) << "the pyramids never dusted the planet within the battle";
    g_VNeumannMomRotateSpeed = savedSpin;
}
