// A ship's EMP shutdown, maneuvering limits, slow-downs, mine alarm, crew,
// mass and prisoners, on real ships of a running battle.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;

// Every test steps the battle at this rate, so 30 frames make one simulated second, and the
// tolerances below are stated as one or two of these steps.
constexpr float kManeuverFrame = 1.0f / 30.0f;

// Sections go in as mission, command, engine, so index 0 is the mission section and index 2 the
// engine. Tests below replace or kill sections by those indexes. The folder is joined to the file
// name as it stands and must end with a slash.
ShipLaunchParams ManeuverRecord(int32_t player, int32_t species, const char* folder, const char* mission,
                                const char* command, const char* engine)
{
    ShipLaunchParams record;
    record.m_DesignName = "Trial";
    record.m_CombatPlayerIndex = player;
    record.m_Species = species;
    for (const char* name : {mission, command, engine}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string(folder) + name;
        record.m_Sections.push_back(entry);
    }
    return record;
}

ShipLaunchParams HumanDestroyerRecord(int32_t player)
{
    return ManeuverRecord(player, 0, "Species/Human/sections/", "DEScout.shipsection",
                          "DECommand.shipsection", "DEFusion.shipsection");
}

ShipLaunchParams HumanCruiserRecord(int32_t player)
{
    return ManeuverRecord(player, 0, "Species/Human/sections/", "CRCarrier.shipsection",
                          "CRCommand.shipsection", "CRFusion.shipsection");
}

ShipLaunchParams RoruDestroyerRecord(int32_t player)
{
    return ManeuverRecord(player, 3, "Species/Roru/sections/", "DEArmor.shipsection", "DECommand.shipsection",
                          "DEFission.shipsection");
}

// The eight limits that the floors, factors and minimums act on.
std::array<float, 8> LimitValues(const ShipDynamics& d)
{
    // The order matters to callers: 0 to 5 are forces and torques, 6 is top speed and 7 top
    // angular speed, and the tests check those last two by different rules.
    return {d.m_Forces.x,  d.m_Forces.y,  d.m_Forces.z, d.m_Torques.x,
            d.m_Torques.y, d.m_Torques.z, d.m_MaxSpeed, d.m_MaxAngularSpeed};
}

// Counts the places where the line begins. The search resumes one character after each hit, so
// overlapping matches would count too.
size_t CountOf(const std::string& text, const char* line)
{
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

// The definitions are loaded once and shared by the whole suite, while each test gets a battle of
// its own, so ships and elapsed time never carry over from one test to the next.
class ShipManeuveringTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Drops whatever file system an earlier suite in the same process left behind, so the
        // loads that follow see only the test data directory.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        // The result is kept rather than checked here; SetUp asserts it, so a failed load shows up
        // as a failure of each test.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    // Released here rather than left to static destruction, whose order across source files is not
    // fixed.
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    // A fatal assertion here makes GoogleTest skip the test body, so the tests can use m_pBattle
    // without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        // The battle starts with no ships, so the ones a test spawns are the only ones that affect
        // its numbers.
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override { m_pBattle.reset(); }

    // The default position is the origin, where the planet is. The cast is unchecked, so the
    // record must be one that spawns a Ship. The returned pointer must not be used once m_pBattle
    // is reset.
    Ship* Make(const ShipLaunchParams& record, const Vec3& at = Vec3())
    {
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(record, at, Quat()));
        // The battle's planet sits at the origin: these ships stay clear of its kill zone.
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        return ship;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_pBattle->Update(kManeuverFrame, true);
    }
    // Stops after the first step that reaches the given time, so it can overshoot by up to one
    // frame. It does nothing if that time has already passed.
    void RunUntil(float time)
    {
        while (m_pBattle->GetTime() < time)
            m_pBattle->Update(kManeuverFrame, true);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> ShipManeuveringTest::s_pDefinitions;
bool ShipManeuveringTest::s_bLoaded = false;

TEST_F(ShipManeuveringTest, EmpHitsAddShutdownTimeByClassAndTheShutdownEndsTheStepAfterItRunsOut)
{
    Ship* cruiser = Make(HumanCruiserRecord(0));
    ASSERT_EQ(cruiser->GetShipClass(), ShipBase::kClassCruiser);
    std::string text;
    {
        LogCapture log(2);
        cruiser->ApplyEMP(2.0f);
        EXPECT_FALSE(cruiser->IsEMPShutdown()) << "the shutdown starts with the ship's step";
        Frames(1);
        EXPECT_TRUE(cruiser->IsEMPShutdown());
        const Vec3 spin = cruiser->GetRigidBody().m_ActiveConfig.m_RotMomentum;
        EXPECT_GT(Vec3Length(spin), 0.0f) << "the hull tumbles";
        cruiser->ApplyEMP(3.0f);
        // The first hit has already run for one frame when the second lands, so the time left is
        // the scaled sum of 2 and 3 less that frame. Adding the frame back shows that hits add up
        // instead of replacing each other.
        EXPECT_FLOAT_EQ(cruiser->GetEMPTimeRemaining() + kManeuverFrame, 5.0f * SHIP_CR_EMPSHUTDOWNFACTOR);
        EXPECT_GE(cruiser->m_nav.GetResumeTime(), 2.0f * SHIP_CR_EMPSHUTDOWNFACTOR);
        // The guns keep restarting their recharge all through the shutdown.
        int frames = 1;
        // The cap of 1000 frames, about 33 seconds, ends the loop with a failed check instead of a
        // hang if the time never runs down.
        while (cruiser->GetEMPTimeRemaining() > 0.0f && frames < 1000) {
            Frames(1);
            ++frames;
            for (const Gun* gun : cruiser->GetTurrets())
                EXPECT_TRUE(!gun || !gun->IsRecharged());
        }
        // The count started at 1 for the frame run before the second hit, so it covers the whole
        // shutdown from its first step.
        EXPECT_NEAR(frames * kManeuverFrame, 5.0f * SHIP_CR_EMPSHUTDOWNFACTOR, kManeuverFrame);
        // Running out of time and clearing the state take two separate steps, which is why one
        // more frame is needed before the ship is up again.
        EXPECT_TRUE(cruiser->IsEMPShutdown()) << "still down on the step its time reached 0";
        Frames(1);
        EXPECT_FALSE(cruiser->IsEMPShutdown());
        text = log.Text();
    }
    // The second hit landed while the ship was already down, so it must lengthen the same shutdown
    // and not log a second start.
    EXPECT_EQ(CountOf(text, "ShipBase: EMP shutdown has started\n"), 1u) << text;
    EXPECT_EQ(CountOf(text, "ShipBase: EMP shutdown has ended\n"), 1u) << text;
    // The line gives this hit's share, 2.2 scaled from a base of 3.0, and not the running total of
    // both hits.
    EXPECT_NE(text.find("ShipBase: Accumulated EMP shutdown time 2.2-s for Cruiser (base 3.0-s)\n"),
              std::string::npos)
        << text;

    // Each class has its factor; a ship with no class keeps the raw amount,
    // and an amount below 2^-23 does nothing.
    ShipLaunchParams unknown = HumanDestroyerRecord(0);
    // Only the first path is broken and the other two sections remain valid destroyer parts, yet
    // the ship is expected to end up with no class.
    unknown.m_Sections[0].m_SectionPath = "Species/Human/sections/NoSuchSection.shipsection";
    ShipLaunchParams dreadnought = HumanDestroyerRecord(0);
    // Cut down to one section, so that section alone decides the class.
    dreadnought.m_Sections.resize(1);
    dreadnought.m_Sections[0].m_SectionPath = "Species/Human/sections/DNArmor.shipsection";
    struct Case {
        ShipLaunchParams record;
        int32_t shipClass;
        float amount;
        float seconds;
    };
    // The last row's 1e-8 lies under the threshold of about 1.19e-7, so even the destroyer's
    // factor is never seen and the time stays at exactly 0.
    const Case cases[] = {
        {HumanDestroyerRecord(0), ShipBase::kClassDestroyer, 4.0f, 4.0f * SHIP_DE_EMPSHUTDOWNFACTOR},
        {dreadnought, ShipBase::kClassDreadnought, 4.0f, 4.0f * SHIP_DN_EMPSHUTDOWNFACTOR},
        {unknown, ShipBase::kClassNone, 4.0f, 4.0f},
        {HumanDestroyerRecord(0), ShipBase::kClassDestroyer, 1e-8f, 0.0f},
    };
    for (const Case& c : cases) {
        LogCapture quiet(0);
        Ship* ship = Make(c.record);
        ASSERT_EQ(ship->GetShipClass(), c.shipClass);
        ship->ApplyEMP(c.amount);
        EXPECT_FLOAT_EQ(ship->GetEMPTimeRemaining(), c.seconds) << c.shipClass << " " << c.amount;
    }
}

TEST_F(ShipManeuveringTest, ADreadnoughtShutDownHoldsOnlyTheBanksOfOneSection)
{
    ShipLaunchParams record = HumanDestroyerRecord(0);
    record.m_Sections[0].m_SectionPath = "Species/Human/sections/DNArmor.shipsection";
    record.m_Sections[1].m_SectionPath = "Species/Human/sections/DNCommand.shipsection";
    record.m_Sections[2].m_SectionPath = "Species/Human/sections/DNFusion.shipsection";
    Ship* dread = Make(record);
    ASSERT_EQ(dread->GetShipClass(), ShipBase::kClassDreadnought);
    {
        LogCapture quiet(0);
        dread->ApplyEMP(10.0f);
        // 90 frames are three seconds, well inside a shutdown started by a hit of 10, and the
        // assertion below confirms the ship is still down.
        Frames(90);
    }
    ASSERT_TRUE(dread->IsEMPShutdown());
    ASSERT_GE(dread->m_EMPVariant, 0);
    ASSERT_LT(dread->m_EMPVariant, 3);
    // m_EMPVariant is compared with the gun's section index, so it names the section whose guns
    // are held. Turret slots can be null and are skipped.
    for (const Gun* gun : dread->GetTurrets()) {
        if (gun && gun->GetSectionIndex() == dread->m_EMPVariant) {
            EXPECT_FALSE(gun->IsRecharged());
        }
    }
}

TEST_F(ShipManeuveringTest, TheTumbleAndTheHeldSectionComeFromTheBattlesOwnRandomState)
{
    // Two runs of the same battle give bit-equal tumbles, held sections and seeds.
    struct Outcome {
        Vec3 spin;
        int32_t variant;
        uint32_t seed;
    };
    auto run = [&] {
        // The old battle has to go before the next is created, since only one may live at a time;
        // assigning over it would build the second while the first still existed.
        m_pBattle.reset();
        {
            LogCapture quiet(0);
            m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        }
        ShipLaunchParams record = HumanDestroyerRecord(0);
        record.m_Sections[0].m_SectionPath = "Species/Human/sections/DNArmor.shipsection";
        record.m_Sections[1].m_SectionPath = "Species/Human/sections/DNCommand.shipsection";
        record.m_Sections[2].m_SectionPath = "Species/Human/sections/DNFusion.shipsection";
        Ship* dread = Make(record);
        Ship* cruiser = Make(HumanCruiserRecord(2), Vec3(500.0f, 0.0f, 0.0f));
        LogCapture quiet(0);
        Frames(3);
        dread->ApplyEMP(4.0f);
        cruiser->ApplyEMP(4.0f);
        Frames(10);
        std::vector<Outcome> out;
        // The seed belongs to the battle, so both entries hold the same value. Comparing it
        // between runs also catches a random draw that left the spins unchanged.
        for (Ship* ship : {dread, cruiser})
            out.push_back({ship->GetRigidBody().m_ActiveConfig.m_RotMomentum, ship->m_EMPVariant,
                           m_pBattle->GetSeed()});
        return out;
    };
    const std::vector<Outcome> first = run();
    const std::vector<Outcome> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Without this check two runs that never tumbled would compare equal and the test would
        // prove nothing.
        EXPECT_GT(Vec3Length(first[i].spin), 0.0f);
        EXPECT_TRUE(Vec3Equal(first[i].spin, second[i].spin)) << i;
        EXPECT_EQ(first[i].variant, second[i].variant) << i;
        EXPECT_EQ(first[i].seed, second[i].seed) << i;
    }
}

TEST_F(ShipManeuveringTest, ForceLimitsKeepTheirFloorsMinimumsAndTheRoruDeepSpaceRule)
{
    // A dead engine and a near-total slow-down: every limit still reaches
    // the dead-section factor times its smallest section value.
    Ship* ship = Make(HumanDestroyerRecord(0));
    std::array<float, 8> floors;
    // Starting from the largest float lets the first section set each floor, after which only
    // smaller values replace it.
    floors.fill(FLT_MAX);
    for (const ShipSectionInstance& section : ship->GetSections()) {
        const std::array<float, 8> v = LimitValues(section.GetDefinition()->m_ForceLimits);
        for (size_t i = 0; i < 8; ++i)
            floors[i] = std::min(floors[i], v[i] * SHIP_DEAD_SECTION_MANEUVER_FACTOR);
    }
    ship->GetSection(2)->SetHealth(0.0f);
    // A factor of 1e-4 pushes the computed limits far below the floors, so what remains to be read
    // is the floors themselves.
    ship->ApplyHitSlowdown(20.0f, 1e-4f);
    const std::array<float, 8> limits = LimitValues(ship->m_forceLimits);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(limits[i], floors[i]) << "value " << i;
    // The two speeds have an absolute minimum besides the section floor, and the higher of the two
    // wins; forces and torques have only the floor.
    EXPECT_FLOAT_EQ(limits[6], std::max(floors[6], SHIP_MIN_SPEED));
    EXPECT_FLOAT_EQ(limits[7], std::max(floors[7], SHIP_MIN_ROTSPEED));

    // Cloaked with every section dead and the slow-down: never below the minimums.
    for (int32_t i = 0; i < ship->GetSectionCount(); ++i)
        ship->GetSection(i)->SetHealth(0.0f);
    // The qualified name calls Actor's own version even if the function is virtual and Ship
    // overrides it.
    ship->Actor::SetCloaked(true);
    // No time has passed since the first slow-down, so the two multiply to 1e-8 and the limits
    // stay on their floors.
    ship->ApplyHitSlowdown(20.0f, 1e-4f);
    EXPECT_GE(ship->m_forceLimits.m_MaxSpeed, SHIP_MIN_SPEED);
    EXPECT_GE(ship->m_forceLimits.m_MaxAngularSpeed, SHIP_MIN_ROTSPEED);
    // Cloaking scales the section floor itself, but the minimum speed is applied after that and is
    // not scaled.
    EXPECT_FLOAT_EQ(ship->m_forceLimits.m_MaxSpeed,
                    std::max(floors[6] * (1.0f - CombatTechVars::GetCloakSpeedMod()), SHIP_MIN_SPEED));

    // Roru stutterwarp: faster forces and torques only in a battle without a
    // planet (one battle lives at a time).
    ASSERT_TRUE(m_pBattle->HasPlanetFlag());
    // These are copies, not references, because the ships they come from are gone once the battle
    // is reset below.
    const ShipDynamics roruNear = Make(RoruDestroyerRecord(0))->m_forceLimits;
    const ShipDynamics humanNear = Make(HumanDestroyerRecord(0))->m_forceLimits;
    m_pBattle.reset();
    CombatLaunchParams deep = battletest::MakeLaunchWithoutShips();
    deep.ClearPlanet();
    {
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(deep, 0);
    }
    ASSERT_NE(m_pBattle, nullptr);
    ASSERT_FALSE(m_pBattle->HasPlanetFlag());
    const ShipDynamics roruDeep = Make(RoruDestroyerRecord(0))->m_forceLimits;
    const ShipDynamics humanDeep = Make(HumanDestroyerRecord(0))->m_forceLimits;
    const std::array<float, 8> a = LimitValues(roruNear);
    const std::array<float, 8> b = LimitValues(roruDeep);
    // Only the six forces and torques gain the factor. Top speed stays the same, and the human
    // ship shows that the missing planet alone changes nothing.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(b[i], a[i] * SHIP_STUTTERWARP_DEEPSPACE_MANEUVER_FACTOR) << "value " << i;
    EXPECT_FLOAT_EQ(b[6], a[6]);
    EXPECT_FLOAT_EQ(humanDeep.m_Forces.y, humanNear.m_Forces.y);
}

TEST_F(ShipManeuveringTest, SlowDownsMultiplyWithinTwentySecondsOfTheFirstAndThenLapse)
{
    Ship* ship = Make(HumanDestroyerRecord(0));
    const float forward = ship->m_forceLimits.m_Forces.y;
    RunUntil(1.0f);
    // The time is read back because RunUntil may stop slightly past 1.0, and the expiry below is
    // measured from this exact moment.
    const float first = m_pBattle->GetTime();
    ship->ApplyHitSlowdown(20.0f, 0.9f);
    RunUntil(5.0f);
    ship->ApplyHitSlowdown(20.0f, 0.9f);
    RunUntil(12.0f);
    ship->ApplyHitSlowdown(20.0f, 0.9f);
    // Three slow-downs of 0.9 give 0.9 x 0.9 x 0.9 = 0.729.
    EXPECT_FLOAT_EQ(ship->m_ManeuverFactor, 0.729f);
    EXPECT_FLOAT_EQ(ship->m_forceLimits.m_Forces.y, forward * 0.729f);
    // Two frames of margin leave the ship still short of expiry even if the run overshoots by one.
    // The hits at about 5 and 12 seconds do not extend the window, so all three lapse together
    // near 21 seconds rather than at 25 or 32.
    RunUntil(first + 20.0f - 2.0f * kManeuverFrame);
    EXPECT_FLOAT_EQ(ship->m_ManeuverFactor, 0.729f);
    RunUntil(first + 20.0f + kManeuverFrame);
    EXPECT_EQ(ship->m_ManeuverFactor, 1.0f);
    EXPECT_FLOAT_EQ(ship->m_forceLimits.m_Forces.y, forward);

    // A fresh slow-down after the lapse starts over.
    ship->ApplyHitSlowdown(20.0f, 0.9f);
    EXPECT_FLOAT_EQ(ship->m_ManeuverFactor, 0.9f);
}

TEST_F(ShipManeuveringTest, AComputerPlayersEscortsSlowDownNearASightedMine)
{
    m_pBattle->GetPlayer(2)->SetAI(true);
    ASSERT_TRUE(m_pBattle->GetPlayer(2)->IsAI());
    ShipLaunchParams dreadnought = HumanDestroyerRecord(2);
    dreadnought.m_Sections.resize(1);
    dreadnought.m_Sections[0].m_SectionPath = "Species/Human/sections/DNArmor.shipsection";
    // This is only a point handed to OnMineSighted; no mine is spawned.
    const Vec3 mine(1000.0f, 0.0f, 0.0f);
    struct Case {
        const char* name;
        ShipLaunchParams record;
        Vec3 at;
        bool slowed;
    };
    // Each row that must not slow fails for one reason: 400 away is out of range, the dreadnought
    // is the wrong class, and the last ship's player is not a computer. "Human" there means the
    // player, as all five ships share one species. The first row sits exactly at the range, which
    // still counts as near.
    const Case cases[] = {
        {"computer destroyer at the range", HumanDestroyerRecord(2),
         Vec3(1000.0f - SHIP_MINE_ALARM_RANGE, 0, 0), true},
        {"computer cruiser near", HumanCruiserRecord(2), Vec3(1100.0f, 0, 0), true},
        {"computer destroyer beyond the range", HumanDestroyerRecord(2), Vec3(1000.0f, 400.0f, 0), false},
        {"computer dreadnought", dreadnought, Vec3(1000.0f, 10.0f, 0), false},
        {"human destroyer", HumanDestroyerRecord(0), Vec3(1000.0f, 10.0f, 0), false},
    };
    std::vector<Ship*> ships;
    for (const Case& c : cases)
        ships.push_back(Make(c.record, c.at));
    Frames(1);
    const float sighted = m_pBattle->GetTime();
    std::vector<float> speeds;
    for (Ship* ship : ships) {
        // Taken before the alarm, both to show the drop and to check later that the full speed
        // comes back.
        speeds.push_back(ship->m_forceLimits.m_MaxSpeed);
        ship->OnMineSighted(mine);
    }
    for (size_t i = 0; i < ships.size(); ++i) {
        EXPECT_EQ(ships[i]->m_bEmergencySlow, cases[i].slowed) << cases[i].name;
        if (cases[i].slowed) {
            EXPECT_LT(ships[i]->m_forceLimits.m_MaxSpeed, speeds[i]) << cases[i].name;
        }
    }
    // A second alarm does not lengthen it; it ends at the first step after expiry.
    RunUntil(sighted + 1.0f);
    ships[0]->OnMineSighted(mine);
    // The alarm repeated a second later leaves the expiry counted from the first sighting.
    EXPECT_FLOAT_EQ(ships[0]->m_EmergencySlowExpireTime, sighted + SHIP_EMERGENCY_SLOW_DURATION);
    RunUntil(sighted + SHIP_EMERGENCY_SLOW_DURATION + kManeuverFrame);
    EXPECT_FALSE(ships[0]->m_bEmergencySlow);
    EXPECT_FLOAT_EQ(ships[0]->m_forceLimits.m_MaxSpeed, speeds[0]);
}

TEST_F(ShipManeuveringTest, ACrewLostImmobilisesTheShipAndSlowsItsGunsUntilCrewReturns)
{
    Ship* ship = Make(HumanDestroyerRecord(0));
    ASSERT_TRUE(ship->m_bHasCrew);
    const int32_t full = ship->m_NumCrew;
    // More than one is needed so that half the crew, rounded down, is still at least 1 and the
    // division below is valid.
    ASSERT_GT(full, 1);
    EXPECT_FLOAT_EQ(ship->GetRechargeTimeModifier(), 1.0f);
    const Gun* gun = nullptr;
    // Keeps the first turret that is not null and ignores the rest.
    for (const Gun* g : ship->GetTurrets())
        gun = gun ? gun : g;
    ASSERT_NE(gun, nullptr);
    float crewedRecharge = 0.0f;
    {
        LogCapture quiet(0);
        crewedRecharge = gun->GetRechargeTime();
    }
    ASSERT_GT(crewedRecharge, 0.0f);
    ship->SetNumCrew(full / 2);
    // The modifier is full crew over present crew. The half is an integer division, so 15 would
    // become 7 and give about 2.14 rather than 2.
    EXPECT_FLOAT_EQ(ship->GetRechargeTimeModifier(), static_cast<float>(full) / (full / 2));
    EXPECT_TRUE(ship->AcceptsMoveOrders());

    // The ship is given some momentum so that the check for zero below shows that losing the crew
    // stops it.
    ship->GetRigidBody().m_ActiveConfig.m_Momentum = Vec3(5.0f, 0.0f, 0.0f);
    ship->SetNumCrew(0);
    // With nobody aboard the ratio would divide by zero, so a fixed huge value stands in and the
    // guns practically never recharge.
    EXPECT_FLOAT_EQ(ship->GetRechargeTimeModifier(), 1e7f);
    {
        LogCapture quiet(0);
        EXPECT_FLOAT_EQ(gun->GetRechargeTime(), crewedRecharge * 1e7f);
    }
    EXPECT_FALSE(ship->AcceptsMoveOrders());
    EXPECT_TRUE(ship->IsImmobilized());
    EXPECT_EQ(Vec3Length(ship->GetRigidBody().m_ActiveConfig.m_Momentum), 0.0f);
    // Between two counts at or below 0 nothing else changes; nor between two positive ones.
    ship->SetNumCrew(-3);
    // Immobilisation is a count, not a flag, so going from 0 to -3 must not add a second hold; the
    // single release when crew returns would then leave the ship stuck.
    EXPECT_EQ(ship->m_ImmobilizedCount, 1);
    ship->SetNumCrew(4);
    EXPECT_EQ(ship->m_ImmobilizedCount, 0);
    EXPECT_TRUE(ship->AcceptsMoveOrders());
    ship->SetNumCrew(6);
    EXPECT_EQ(ship->m_ImmobilizedCount, 0);

    // Boarders killing the crew go through the same path.
    ship->SetCrew(0);
    EXPECT_TRUE(ship->IsImmobilized());
    EXPECT_FALSE(ship->AcceptsMoveOrders());
    // Back to full crew, so the modifiers below start from 1.0 and show one effect at a time.
    ship->SetCrew(full);

    // The slow-guns flag doubles; docked boarding craft give the boarding
    // defence's pace (a destroyer's 0.5); a ship that needs no crew is never slowed.
    ship->SetShipFlag(ShipBase::SHIPFLAG_SLOW_GUNS, true);
    EXPECT_FLOAT_EQ(ship->GetRechargeTimeModifier(), 2.0f);
    ship->SetShipFlag(ShipBase::SHIPFLAG_SLOW_GUNS, false);
    Ship* boarder = Make(HumanDestroyerRecord(2));
    ship->AddAttachedShip(boarder);
    // The flag is off again, so this 2.0 comes from the docked craft alone: 1 divided by the pace
    // of 0.5.
    EXPECT_FLOAT_EQ(ship->GetRechargeTimeModifier(), 2.0f);
    ship->RemoveAttachedShip(boarder);
    EXPECT_FLOAT_EQ(ship->GetRechargeTimeModifier(), 1.0f);
    // Cleared before the count drops to 0, so the same empty crew that gave 1e7 above now gives
    // 1.0.
    ship->m_bHasCrew = false;
    ship->SetNumCrew(0);
    EXPECT_FLOAT_EQ(ship->GetRechargeTimeModifier(), 1.0f);
}

TEST_F(ShipManeuveringTest, MassComesFromTheSectionsAndADeployedGateIsImmovable)
{
    Ship* ship = Make(HumanDestroyerRecord(0));
    float mass = 0.0f;
    for (const ShipSectionInstance& section : ship->GetSections())
        mass += section.GetDefinition()->m_Mass;
    ASSERT_GT(mass, 0.0f);
    // A reference, so the checks after UpdateMass read the new values from the same body.
    const RigidBody& body = ship->GetRigidBody();
    EXPECT_FLOAT_EQ(body.m_Mass, mass);
    Vec3 unit;
    // The result is inertia per unit of mass, and multiplying it by the total mass gives the
    // body's values.
    ship->ComputeUnitInertia(unit);
    EXPECT_FLOAT_EQ(body.m_RotMass.x, unit.x * mass);
    EXPECT_FLOAT_EQ(body.m_RotMass.y, unit.y * mass);
    EXPECT_FLOAT_EQ(body.m_RotMass.z, unit.z * mass);
    // The hull's length runs along y, so turning about x swings it end over end while turning
    // about y only rolls it.
    EXPECT_GT(body.m_RotMass.x, body.m_RotMass.y) << "a long ship turns hardest end over end";

    ship->m_bDeployedGate = true;
    // Setting the flag does not change the body by itself; the mass has to be worked out again for
    // it to take effect.
    ship->UpdateMass();
    EXPECT_EQ(body.m_Mass, 1e9f);
    EXPECT_EQ(body.m_RotMass.z, 1e9f);
}

TEST_F(ShipManeuveringTest, PrisonersMoveIntoTheReceiversFreeRoomAndItsOwnerIsCredited)
{
    Ship* from = Make(HumanDestroyerRecord(2));
    Ship* to = Make(HumanDestroyerRecord(0));
    from->m_PrisonerHold.SetCapacity(100);
    from->m_PrisonerHold.SetSpeciesCount(1, 30);
    from->m_PrisonerHold.SetSpeciesCount(4, 20);
    // Capacity 45 with 5 already held leaves room for 40. Species 1 goes first and moves all 30,
    // then species 4 fills the last 10 places and keeps its other 10 behind.
    to->m_PrisonerHold.SetCapacity(45);
    to->m_PrisonerHold.SetSpeciesCount(0, 5);
    const int32_t before = m_pBattle->GetPlayer(0)->m_PrisonersTaken;

    // A null ship at either end must move nothing, or the exact counts checked below would be off.
    TransferPrisoners(from, nullptr);
    TransferPrisoners(nullptr, to);
    TransferPrisoners(from, to);
    EXPECT_EQ(to->m_PrisonerHold.GetSpeciesCount(1), 30);
    EXPECT_EQ(to->m_PrisonerHold.GetSpeciesCount(4), 10);
    EXPECT_EQ(to->m_PrisonerHold.GetTotal(), 45);
    EXPECT_EQ(from->m_PrisonerHold.GetSpeciesCount(1), 0);
    EXPECT_EQ(from->m_PrisonerHold.GetSpeciesCount(4), 10);
    // The credit is the 40 moved, not the 45 now held.
    EXPECT_EQ(m_pBattle->GetPlayer(0)->m_PrisonersTaken, before + 40);

    // A full hold takes nothing and credits nothing.
    TransferPrisoners(from, to);
    EXPECT_EQ(from->m_PrisonerHold.GetSpeciesCount(4), 10);
    EXPECT_EQ(m_pBattle->GetPlayer(0)->m_PrisonersTaken, before + 40);
}

TEST_F(ShipManeuveringTest, AHardKnockSetsTheShipDriftingWithoutCuttingALongerDriftShort)
{
    Ship* ship = Make(HumanDestroyerRecord(0));
    Frames(1);
    // No frame runs after this, so every resume time below is measured from the same moment.
    const float now = m_pBattle->GetTime();
    CollisionInfo soft;
    soft.m_Speed = SHIP_COLL_DRIFT_SPEED_THRESHOLD * 0.5f;
    {
        LogCapture quiet(0);
        ship->OnCollision(soft);
    }
    EXPECT_LT(ship->m_nav.GetResumeTime(), now);
    CollisionInfo hard;
    // Exactly the threshold, which is already enough to start a drift.
    hard.m_Speed = SHIP_COLL_DRIFT_SPEED_THRESHOLD;
    {
        LogCapture quiet(0);
        ship->OnCollision(hard);
    }
    EXPECT_FLOAT_EQ(ship->m_nav.GetResumeTime(), now + SHIP_COLL_DRIFT_DURATION);
    // This suspension outlasts the collision drift, so the next hard knock must leave the later
    // resume time in place.
    ship->m_nav.SuspendFor(100.0f);
    {
        LogCapture quiet(0);
        ship->OnCollision(hard);
    }
    EXPECT_FLOAT_EQ(ship->m_nav.GetResumeTime(), now + 100.0f);
}

TEST_F(ShipManeuveringTest, AShipHungUnderAnotherBodyRidesAtItsPlaceWithItsVelocity)
{
    Ship* carrier = Make(HumanCruiserRecord(0), Vec3(100.0f, 0.0f, 0.0f));
    Ship* rider = Make(HumanDestroyerRecord(0));
    Frame& frame = rider->GetShipFrame();
    frame.SetParent(&carrier->GetShipFrame());
    Mat4Identity(frame.GetToParentMatrix());
    // Row 3 holds the translation, so this places the rider 50 along the carrier's y axis.
    frame.GetToParentMatrix()(3, 1) = 50.0f;
    RigidBody& body = carrier->GetRigidBody();
    // Momentum is mass times velocity, so the carrier moves at 3 along x.
    body.m_ActiveConfig.m_Momentum = Vec3(body.m_Mass * 3.0f, 0.0f, 0.0f);
    // With no spin, the rider's offset adds no velocity of its own and the expected value stays a
    // plain 3.
    body.m_ActiveConfig.m_RotMomentum = Vec3();
    // Only the rider is stepped, not the battle, so the carrier is still at exactly x = 100 when
    // the place is checked.
    rider->Step();
    const RigidBody::Config& ride = rider->GetRigidBody().m_ActiveConfig;
    EXPECT_FLOAT_EQ(ride.m_Centroid.x, 100.0f);
    EXPECT_FLOAT_EQ(ride.m_Centroid.y, 50.0f);
    // The rider takes over the velocity, not the momentum, so its own mass is what multiplies the
    // 3.
    EXPECT_FLOAT_EQ(ride.m_Momentum.x, rider->GetRigidBody().m_Mass * 3.0f);
    EXPECT_FLOAT_EQ(frame.GetToParentMatrix()(3, 1), 50.0f) << "the place under the parent stays";
    // The frames are unlinked before the battle is torn down, so the rider never holds a parent
    // that has already been destroyed.
    frame.SetParent(nullptr);
}

} // namespace
