// Orbits around the battle's planet: their keys and slots, the members that
// join and leave through the ship, the arrangement that makes the classes
// alternate, the even placement at the slowest member's speed, the spreading
// of angles, the per-frame advance with its periodic re-layout, and a battle
// whose defence platforms take their orbit on construction.
#include "game/combat/entities/Orbit.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/ScriptReader.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "../session/BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace orbittest {

using battletest::LogCapture;

// A full turn in radians. Quarter and half turns below are written as fractions of it, so expected
// angles share one float constant.
constexpr float kTwoPi = 6.2831855f;
// The step handed to the battle on each update: 30 steps make one second of battle time, which the
// five-second layout tests count on.
constexpr float kFrame = 1.0f / 30.0f;

// Indexed by ship class: 0 destroyer, 1 cruiser, 2 dreadnought. The battle tests pick a section
// with the class number, so the order matters.
const char* const kPlatformSections[3] = {"Species/Human/sections/DEDefencePlatform.shipsection",
                                          "Species/Human/sections/CRArmor.shipsection",
                                          "Species/Human/sections/DNArmor.shipsection"};

// Loads the game definitions once for the suite and gives each test its own battle. Orbits and
// ships come from that battle as raw pointers, so they are good only until DestroyEntity or until
// m_pBattle is reset.
class OrbitTest : public ::testing::Test {
protected:
    // The file system must come up first, since the constants and definitions are loaded through
    // it. The outcome is kept in s_bLoaded rather than asserted here, so SetUp can fail each test
    // that depends on it.
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
        // The data has a destroyer platform only: a cruiser and a dreadnought
        // hull stand in for the other two classes.
        for (int i = 1; s_bLoaded && i < 3; ++i) {
            // Index 0 is skipped because that section already is a platform. The sections changed
            // here belong to the shared definitions, so the extra behaviour flag holds for the
            // whole suite. A section that isn't found clears s_bLoaded, which also ends the loop.
            SectionDictionary::Section* section =
                s_pDefinitions->GetSectionDictionary()->FindSection(kPlatformSections[i]);
            if (section)
                section->m_Behaviour |= SECTIONBEHAVIOUR_DEFENCEPLATFORM;
            s_bLoaded = section != nullptr;
        }
    }
    // Runs after the last TearDown, so no battle is left when the definitions its ships were built
    // from are released.
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
    }
    void TearDown() override { m_pBattle.reset(); }

    // ASSERT_NE only compiles in a void function, so the battle is handed over through m_pBattle
    // instead of being returned.
    void MakeBattle(const CombatLaunchParams& launch)
    {
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(launch, 0);
        ASSERT_NE(m_pBattle, nullptr);
    }

    // A bare orbit of radius 5000 about the origin.
    Orbit* MakeOrbit()
    {
        // The battle owns the orbit; tests remove it with DestroyEntity and never delete it.
        // Centre and planet radius are overwritten so that the expected values don't depend on the
        // planet of the battle.
        auto* orbit = static_cast<Orbit*>(m_pBattle->CreateEntity(&Orbit::s_ClassDesc, 0));
        orbit->m_CentreX = orbit->m_CentreY = 0.0f;
        orbit->m_PlanetRadius = 0.0f;
        orbit->m_Radius = 5000.0f;
        return orbit;
    }

    // Fields a ship of the given class for player 0 and lets it join through SetOrbit, the same
    // path by which ships later leave. The top speed is set before joining; PlaceMembers takes the
    // lowest one as the orbit's speed.
    ShipBase* Member(Orbit* orbit, int32_t shipClass, float speed = 10.0f)
    {
        LogCapture quiet(0);
        ShipBase* ship = battletest::FieldShip(*m_pBattle, 0, shipClass);
        ship->m_forceLimits.m_MaxSpeed = speed;
        ship->SetOrbit(orbit);
        return ship;
    }

    // Lists the ships in the orbit's own order, so one comparison checks both who is a member and
    // how they are arranged.
    static std::vector<ShipBase*> Ships(const Orbit& orbit)
    {
        std::vector<ShipBase*> ships;
        for (const Orbit::Member& member : orbit.GetMembers())
            ships.push_back(member.m_pShip);
        return ships;
    }

    // Runs the whole battle, not just one orbit. Step(30) is one second, and Step(160) is about
    // 5.33 seconds.
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> OrbitTest::s_pDefinitions;
bool OrbitTest::s_bLoaded = false;

TEST(OrbitFunctions, TypesHeadingsAndChords)
{
    // The four flags have a ranking. In these cases the second beats the rest, the third beats the
    // fourth, and the fourth beats the first; with none set the type is attacker.
    EXPECT_EQ(OrbitTypeFor(false, false, false, false), ORBIT_ATTACKER);
    EXPECT_EQ(OrbitTypeFor(true, false, false, false), ORBIT_DEFENDER);
    EXPECT_EQ(OrbitTypeFor(true, true, true, true), ORBIT_RAIDER);
    EXPECT_EQ(OrbitTypeFor(true, false, true, true), ORBIT_SMALLSAT);
    EXPECT_EQ(OrbitTypeFor(true, false, false, true), ORBIT_MEETINGENCOUNTER);
    EXPECT_EQ(OrbitTypeFromName("MeetingEncounter"), ORBIT_MEETINGENCOUNTER);
    // An unknown name gives the count, one past the last valid value, so a caller can tell it from
    // a real type. The count itself has an empty name, not a null one. Transports follow the same
    // rule with kOrbitTransports.
    EXPECT_EQ(OrbitTypeFromName("moon"), ORBIT_TYPE_COUNT);
    EXPECT_STREQ(OrbitTypeName(ORBIT_TYPE_COUNT), "");
    EXPECT_EQ(OrbitTransportFromName("FARCAST"), 5);
    EXPECT_EQ(OrbitTransportFromName("hyperspace"), kOrbitTransports);

    // Headings start at +y and grow towards +x, so x goes with the sine and y with the cosine.
    // PositionAt uses the same convention.
    EXPECT_FLOAT_EQ(HeadingOf(Vec3(0.0f, 1.0f, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ(HeadingOf(Vec3(1.0f, 0.0f, 0.0f)), kTwoPi / 4.0f);

    // The angle is 2 asin(chord / (2 radius)): 200 on radius 100 gives asin(1), half a turn. For
    // 500 the ratio is 2.5, outside the range of asin, so it is held at 1. A radius close to zero
    // gives 0 instead of half a turn.
    EXPECT_FLOAT_EQ(ChordAngle(200.0f, 100.0f), kTwoPi / 2.0f);
    EXPECT_FLOAT_EQ(ChordAngle(500.0f, 100.0f), kTwoPi / 2.0f) << "clamped";
    EXPECT_FLOAT_EQ(ChordAngle(100.0f, 0.0001f), 0.0f);
    EXPECT_FLOAT_EQ(ChordAngle(100.0f, 100.0f), 2.0f * std::asin(0.5f));
}

TEST_F(OrbitTest, KeysFileTheOrbitInItsSlotAndWarnOfBadNames)
{
    MakeBattle(battletest::MakeLaunchWithoutShips());
    struct Case {
        const char* keys;
        int32_t slot;
        float radius;
        const char* warning;
    };
    // A bad name costs only its own key and the block still reads successfully. "moon" leaves the
    // type at zero while "warp" still counts, which gives slot 1. The radius of 5000 is the
    // default, kept where no radius key appears. The four slots differ, so the cases can share one
    // battle.
    const Case cases[] = {
        {"radius 7000\ntype raider\ntransport node\n}\n", 45, 7000.0f, nullptr},
        {"tangent 3\n}\n", 0, 5000.0f,
         "Orbit tangent no longer supported (no support for ellipsoid orbits)\n"},
        {"type moon\ntransport warp\n}\n", 1, 5000.0f, "Bad orbit type moon!\n"},
        {"type LargeSat\ntransport hyperspace\n}\n", 12, 5000.0f, "Bad orbit transport hyperspace!\n"},
    };
    for (const Case& c : cases) {
        // The text starts inside the block, after the opening brace, because ReadScriptBlock reads
        // only the keys and the closing brace.
        qvtest::WriteFile("orbit.keys", c.keys);
        ScriptReader reader;
        ASSERT_TRUE(reader.Open("orbit.keys"));
        auto* orbit = static_cast<Orbit*>(m_pBattle->CreateEntity(&Orbit::s_ClassDesc, 0));
        bool read = false;
        std::string text;
        {
            LogCapture log(2);
            read = orbit->ReadScriptBlock(reader);
            // The text has to be copied out while the capture is alive. The capture ends with this
            // scope, before the checks below report anything.
            text = log.Text();
        }
        EXPECT_TRUE(read) << c.keys;
        EXPECT_EQ(m_pBattle->GetOrbit(c.slot), orbit) << c.keys;
        EXPECT_FLOAT_EQ(orbit->m_Radius, c.radius) << c.keys;
        // "rbit" leaves out the first letter so that it matches both "Orbit tangent" and "Bad
        // orbit"; a clean block must log neither.
        if (c.warning)
            EXPECT_NE(text.find(c.warning), std::string::npos) << c.keys << text;
        else
            EXPECT_EQ(text.find("rbit"), std::string::npos) << c.keys << text;
    }
}

TEST_F(OrbitTest, ASlotAskedForButEmptyGetsANewOrbitWithAWarning)
{
    MakeBattle(battletest::MakeLaunchWithoutShips());
    Orbit* orbit = nullptr;
    std::string text;
    {
        LogCapture log(2);
        // Transport 2 is the one logged as "stutter". The slot is found as type times
        // kOrbitTransports plus transport, and the new orbit must be filed there or the next
        // search would miss it.
        orbit = FindSpawnOrbit(*m_pBattle, 2, ORBIT_LARGESAT);
        text = log.Text();
    }
    EXPECT_NE(text.find("No matching orbit (largesat,stutter)\n"), std::string::npos) << text;
    ASSERT_NE(orbit, nullptr);
    EXPECT_EQ(orbit->m_Type, ORBIT_LARGESAT);
    EXPECT_EQ(orbit->m_Transport, 2);
    EXPECT_EQ(m_pBattle->GetOrbit(ORBIT_LARGESAT * kOrbitTransports + 2), orbit);
    // The planet gives the centre and adds its radius to the circle.
    const Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    EXPECT_FLOAT_EQ(orbit->m_CentreX, planet->GetPosition().x);
    EXPECT_FLOAT_EQ(orbit->m_CentreY, planet->GetPosition().y);
    EXPECT_FLOAT_EQ(orbit->GetCircleRadius(), 5000.0f + orbit->m_PlanetRadius);

    Orbit* again = nullptr;
    {
        LogCapture log(2);
        // The second search must return the orbit made by the first, without a warning. Otherwise
        // each spawning ship would get a circle of its own.
        again = FindSpawnOrbit(*m_pBattle, 2, ORBIT_LARGESAT);
        text = log.Text();
    }
    EXPECT_EQ(again, orbit);
    EXPECT_EQ(text.find("No matching orbit"), std::string::npos) << text;
}

TEST_F(OrbitTest, PointsAndTransformsOnTheCircle)
{
    MakeBattle(battletest::MakeLaunchWithoutShips());
    Orbit* orbit = MakeOrbit();
    // Centre and planet radius are all non-zero so that leaving one out shows. The circle has
    // radius 5000 + 500, and at angle 0.5 the point is about (2736.8, 4776.7).
    orbit->m_CentreX = 100.0f;
    orbit->m_CentreY = -50.0f;
    orbit->m_PlanetRadius = 500.0f;
    const float a = 0.5f;
    Vec3 position, radial, tangent;
    orbit->PositionAt(a, &position, &radial, &tangent);
    EXPECT_FLOAT_EQ(position.x, 100.0f + 5500.0f * std::sin(a));
    EXPECT_FLOAT_EQ(position.y, -50.0f + 5500.0f * std::cos(a));
    EXPECT_FLOAT_EQ(position.z, 0.0f);
    // The tangent (cos a, -sin a) is the direction in which the angle grows. Placement gives the
    // ships their momentum along it.
    EXPECT_FLOAT_EQ(tangent.x, std::cos(a));
    EXPECT_FLOAT_EQ(tangent.y, -std::sin(a));
    // Each output is optional; with all of them null the call must simply return.
    orbit->PositionAt(a, nullptr, nullptr, nullptr);

    // Facing 1 looks away from the planet; anything else turns to face it.
    for (int32_t facing : {1, 0}) {
        Mat4 m;
        orbit->TransformAt(a, facing, m);
        // Row 0 is the tangent, row 1 the radial and row 3 the position. Turning round negates the
        // first two rows together, a half turn about z, so z stays up and the matrix remains a
        // rotation.
        const float sign = facing == 1 ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(m(0, 0), sign * tangent.x);
        EXPECT_FLOAT_EQ(m(0, 1), sign * tangent.y);
        EXPECT_FLOAT_EQ(m(1, 0), sign * radial.x);
        EXPECT_FLOAT_EQ(m(1, 1), sign * radial.y);
        EXPECT_FLOAT_EQ(m(2, 2), 1.0f);
        EXPECT_FLOAT_EQ(m(3, 0), position.x);
        EXPECT_FLOAT_EQ(m(3, 1), position.y);
        EXPECT_FLOAT_EQ(m(3, 3), 1.0f);
    }
}

TEST_F(OrbitTest, ArrangementAlternatesTheClassesTakingEachFromTheBackOfItsQueue)
{
    MakeBattle(battletest::MakeLaunchWithoutShips());
    struct Case {
        std::vector<int32_t> classes;
        std::vector<size_t> order; // the members' joining indices after the arrangement
    };
    // In the first case the last destroyer (1) comes out first, then the last dreadnought (3),
    // then destroyer 0 and dreadnought 2. In the third case the dreadnought with joining index 2
    // is left over; it stays at the front and the taken members line up behind it, giving 2, 0, 1,
    // 3.
    const Case cases[] = {
        {{0, 0, 2, 2}, {1, 3, 0, 2}},
        {{0, 1, 2}, {0, 1, 2}},
        // One destroyer released per four members: the first dreadnought is never taken.
        {{0, 1, 2, 2}, {2, 0, 1, 3}},
        // Cruisers have two turns per pass: the second comes before the next destroyer.
        {{0, 0, 1, 1, 1}, {1, 4, 3, 0, 2}},
        // An unknown class counts as a destroyer.
        {{1, ShipBase::kClassNone}, {1, 0}},
    };
    for (const Case& c : cases) {
        Orbit* orbit = MakeOrbit();
        std::vector<ShipBase*> joined;
        for (int32_t shipClass : c.classes)
            joined.push_back(Member(orbit, shipClass));
        orbit->ArrangeMembers();
        std::vector<ShipBase*> expected;
        for (size_t index : c.order)
            expected.push_back(joined[index]);
        EXPECT_EQ(Ships(*orbit), expected) << "classes " << ::testing::PrintToString(c.classes);
        // Reordering must not break the link between ship and orbit: the ship still points to this
        // orbit, and its handle still names its own entry in the list.
        for (const Orbit::Member& member : orbit->GetMembers()) {
            EXPECT_EQ(member.m_pShip->GetOrbit(), orbit);
            EXPECT_EQ(member.m_pShip->m_OrbitHandle, member.m_Handle);
        }
    }
}

TEST_F(OrbitTest, PlacementSpacesEvenlyAtHeightsByClassAndTheSlowestSpeed)
{
    MakeBattle(battletest::MakeLaunchWithoutShips());
    Orbit* orbit = MakeOrbit();
    // The speed is a minimum that starts at FLT_MAX, so an empty orbit keeps that value.
    orbit->PlaceMembers();
    EXPECT_EQ(orbit->GetOrbitSpeed(), FLT_MAX) << "no members";

    orbit->m_CentreX = 300.0f;
    orbit->m_PlanetRadius = 1000.0f;
    // Joined dreadnought, destroyer, cruiser; the cruiser is the slowest.
    ShipBase* dreadnought = Member(orbit, 2, 25.0f);
    ShipBase* destroyer = Member(orbit, 0, 40.0f);
    ShipBase* cruiser = Member(orbit, 1, 12.0f);
    for (ShipBase* ship : {dreadnought, destroyer, cruiser}) {
        // A known mass turns speed into a predictable momentum, 500 * 12 = 6000. The turned
        // orientation and the spin are planted so that placement has something to reset; without
        // them the checks for identity and zero would prove nothing.
        ship->GetRigidBody().SetMass(500.0f);
        ship->GetRigidBody().m_ActiveConfig.m_Orientation = Quat(0.0f, 0.6f, 0.0f, 0.8f);
        ship->GetRigidBody().m_ActiveConfig.m_RotMomentum = Vec3(1.0f, 2.0f, 3.0f);
    }
    orbit->PlaceMembers();

    // PlaceMembers arranges before it places, so the joining order 2, 0, 1 has become 0, 1, 2.
    // This has to hold before the loop below, which indexes three members and expects their
    // heights in class order.
    ASSERT_EQ(Ships(*orbit), (std::vector<ShipBase*>{destroyer, cruiser, dreadnought}));
    EXPECT_FLOAT_EQ(orbit->GetOrbitSpeed(), 12.0f);
    // The angular speed is the linear speed over the full circle radius: 12 / (5000 + 1000) =
    // 0.002 radians per second.
    EXPECT_FLOAT_EQ(orbit->m_AngularSpeed, 12.0f / 6000.0f);
    const float heights[3] = {33.0f, -33.0f, 0.0f};
    for (size_t k = 0; k < 3; ++k) {
        const ShipBase& ship = *orbit->GetMembers()[k].m_pShip;
        // Member k of n sits at k/n of a turn, here 0, 2.094 and 4.189. Member 0 is therefore at
        // (300, 6000) and moves along +x.
        const float a = static_cast<float>(k) * kTwoPi / 3.0f;
        EXPECT_FLOAT_EQ(ship.m_OrbitAngle, a);
        const RigidBody::Config& body = ship.GetRigidBody().m_ActiveConfig;
        EXPECT_NEAR(body.m_Centroid.x, 300.0f + 6000.0f * std::sin(a), 1e-2f) << k;
        EXPECT_NEAR(body.m_Centroid.y, 6000.0f * std::cos(a), 1e-2f) << k;
        EXPECT_FLOAT_EQ(body.m_Centroid.z, heights[k]) << k;
        EXPECT_NEAR(body.m_Momentum.x, 500.0f * 12.0f * std::cos(a), 1e-2f) << k;
        EXPECT_NEAR(body.m_Momentum.y, -500.0f * 12.0f * std::sin(a), 1e-2f) << k;
        EXPECT_FLOAT_EQ(body.m_Momentum.z, 0.0f);
        EXPECT_FLOAT_EQ(body.m_Orientation.w, 1.0f);
        EXPECT_FLOAT_EQ(body.m_Orientation.y, 0.0f);
        EXPECT_FLOAT_EQ(body.m_RotMomentum.z, 0.0f);
    }

    // Two members are spread to 0 and pi.
    cruiser->SetOrbit(nullptr);
    orbit->SpreadEvenly();
    EXPECT_FLOAT_EQ(orbit->GetMembers()[1].m_pShip->m_OrbitAngle, kTwoPi / 2.0f);
}

TEST_F(OrbitTest, SpreadingMovesLaterAnglesApartWithoutWrappingAgain)
{
    MakeBattle(battletest::MakeLaunchWithoutShips());
    const Orbit* orbit = MakeOrbit();
    struct Case {
        const char* name;
        std::vector<float> angles;
        std::vector<float> sizes;
        float margin;
        std::vector<float> expected;
    };
    // Neighbours need a chord of both sizes plus the margin, and 2 * 5000 is the divisor: 50 + 50
    // + 10 gives 110, and 100 + 0 + 20 gives 120.
    const float chord110 = 2.0f * std::asin(110.0f / 10000.0f);
    const float chord120 = 2.0f * std::asin(120.0f / 10000.0f);
    // Angles are handled in ascending order but written back to their own places, so in the fourth
    // case the first entry is the one that moves. Pushes add up: the middle of the three goes to
    // 1.024, and the last is measured from there, to 1.048. 0.0 and 6.27 are only 0.013 apart
    // across the full turn, yet both stay.
    const Case cases[] = {
        // 200 apart on a circle of 5000 needs 2 asin(0.02) = 0.04.
        {"too close", {0.1f, 0.12f}, {100.0f, 100.0f}, 0.0f, {0.1f, 0.1f + 2.0f * std::asin(0.02f)}},
        {"far enough", {0.1f, 0.15f}, {100.0f, 100.0f}, 0.0f, {0.1f, 0.15f}},
        {"wrapped once", {7.0f}, {10.0f}, 0.0f, {7.0f - kTwoPi}},
        {"sorted by angle", {0.12f, 0.1f}, {100.0f, 100.0f}, 0.0f, {0.1f + 2.0f * std::asin(0.02f), 0.1f}},
        {"equal angles keep their order", {0.3f, 0.3f}, {50.0f, 50.0f}, 10.0f, {0.3f, 0.3f + chord110}},
        {"each from the moved one",
         {1.0f, 1.01f, 1.02f},
         {100.0f, 0.0f, 100.0f},
         20.0f,
         {1.0f, 1.0f + chord120, 1.0f + 2.0f * chord120}},
        {"last not held against first", {0.0f, 6.27f}, {100.0f, 100.0f}, 0.0f, {0.0f, 6.27f}},
    };
    for (const Case& c : cases) {
        std::vector<float> angles = c.angles;
        // The angles are changed in place, so the call works on a copy and the case keeps its
        // input.
        orbit->SpreadAngles(angles.data(), c.sizes.data(), static_cast<int32_t>(angles.size()), c.margin);
        ASSERT_EQ(angles.size(), c.expected.size());
        for (size_t i = 0; i < angles.size(); ++i)
            EXPECT_NEAR(angles[i], c.expected[i], 1e-6f) << c.name << " #" << i;
    }
    // Missing sizes or a count of zero must leave the array alone. 9.0 lies beyond a full turn, so
    // even the initial wrapping would show.
    float untouched = 9.0f;
    orbit->SpreadAngles(&untouched, nullptr, 1, 0.0f);
    orbit->SpreadAngles(&untouched, &untouched, 0, 0.0f);
    EXPECT_EQ(untouched, 9.0f);
}

TEST_F(OrbitTest, AnglesAdvanceEveryFrameAndFollowThePlatformsEveryFiveSeconds)
{
    MakeBattle(battletest::MakeLaunchWithoutShips());
    Orbit* orbit = MakeOrbit();
    // The first layout is due five seconds after creation, not at once.
    EXPECT_FLOAT_EQ(orbit->m_NextLayoutTime, m_pBattle->GetTime() + 5.0f);
    ShipBase* a = Member(orbit, 0);
    ShipBase* b = Member(orbit, 0);
    // Without angular speed nothing moves between re-layouts.
    a->m_OrbitAngle = 1.0f;
    b->m_OrbitAngle = 2.0f;
    // One second is well short of the layout time, so the made-up angles are not replaced by the
    // ships' real headings.
    Step(30);
    EXPECT_EQ(a->m_OrbitAngle, 1.0f);
    EXPECT_EQ(b->m_OrbitAngle, 2.0f);

    // The advance wraps at a full turn.
    orbit->m_AngularSpeed = 0.3f;
    a->m_OrbitAngle = kTwoPi - 0.005f;
    orbit->Update();
    EXPECT_NEAR(a->m_OrbitAngle, kTwoPi - 0.005f + kFrame * 0.3f - kTwoPi, 1e-5f);
    EXPECT_NEAR(b->m_OrbitAngle, 2.0f + kFrame * 0.3f, 1e-6f);

    // At the layout time the angles are taken from where the platforms are.
    orbit->m_CentreX = 1000.0f;
    // Only the direction from the centre in the plane counts. The offsets (800, 0) and (0, -300)
    // read as a quarter and a half turn, although neither ship is on the circle and one is 40
    // above it.
    a->GetRigidBody().m_ActiveConfig.m_Centroid = Vec3(1800.0f, 0.0f, 40.0f);   // +x of the centre
    b->GetRigidBody().m_ActiveConfig.m_Centroid = Vec3(1000.0f, -300.0f, 0.0f); // -y of the centre
    // Setting the layout time to now makes it due in the next update. That update first reads the
    // angles and then advances them, hence the extra 0.01 in both expectations.
    orbit->m_NextLayoutTime = m_pBattle->GetTime();
    orbit->Update();
    EXPECT_NEAR(a->m_OrbitAngle, kTwoPi / 4.0f + kFrame * 0.3f, 1e-5f);
    EXPECT_NEAR(b->m_OrbitAngle, std::fmod(kTwoPi / 2.0f + kFrame * 0.3f, kTwoPi), 1e-5f);
    EXPECT_FLOAT_EQ(orbit->m_NextLayoutTime, m_pBattle->GetTime() + 5.0f);
}

TEST_F(OrbitTest, MembersLeaveWithTheirShipAndTheOrbitLetsGoOfThemWhenDestroyed)
{
    MakeBattle(battletest::MakeLaunchWithoutShips());
    Orbit* first = MakeOrbit();
    Orbit* second = MakeOrbit();
    ShipBase* a = Member(first, 0);
    ShipBase* b = Member(first, 1);
    ShipBase* c = Member(first, 2);
    // Handle 0 stands for no membership, so a member must have another value, and two members of
    // one orbit must not share one.
    EXPECT_NE(a->m_OrbitHandle, 0u);
    EXPECT_NE(a->m_OrbitHandle, b->m_OrbitHandle);

    // Joining a second orbit leaves the first one in the same call; a ship must not be listed in
    // two orbits.
    b->SetOrbit(second);
    EXPECT_EQ(Ships(*first), (std::vector<ShipBase*>{a, c}));
    EXPECT_EQ(Ships(*second), std::vector<ShipBase*>{b});
    EXPECT_EQ(b->GetOrbit(), second);

    {
        LogCapture quiet(0);
        // A destroyed ship has to take itself off the list, since the orbit holds plain pointers
        // to its members and uses them every frame.
        m_pBattle->DestroyEntity(c);
    }
    EXPECT_EQ(Ships(*first), std::vector<ShipBase*>{a});

    // The other direction: the orbit clears pointer and handle in its remaining members. The ship
    // that moved to the second orbit must keep its own.
    m_pBattle->DestroyEntity(first);
    EXPECT_EQ(a->GetOrbit(), nullptr);
    EXPECT_EQ(a->m_OrbitHandle, 0u);
    EXPECT_EQ(b->GetOrbit(), second);
    Step(3); // the remaining orbit and ships keep running
}

TEST_F(OrbitTest, ABattlesTwelvePlatformsAlternateByClassEvenlySpacedAtTheSlowestSpeed)
{
    CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
    // Four platforms of each class for the planet's owner, joined class by class.
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        for (int32_t i = 0; i < 4; ++i) {
            ShipLaunchParams record;
            record.m_DesignName = "Bastion";
            record.m_CombatPlayerIndex = 0;
            record.m_Species = 0;
            // The ids run 100 to 103, 110 to 113 and 120 to 123, so no two platforms share one.
            record.m_ShipId = 100 + shipClass * 10 + i;
            ShipSectionEntry entry;
            entry.m_SectionPath = kPlatformSections[shipClass];
            record.m_Sections.push_back(entry);
            launch.m_Ships.push_back(record);
        }
    }
    std::string text;
    {
        LogCapture log(2);
        m_pBattle = GameCombatSim::Create(launch, 0);
        text = log.Text();
    }
    ASSERT_NE(m_pBattle, nullptr);
    EXPECT_NE(
        text.find("GameCombatSim::AddReserves: no matching orbit for defence platform (smallsat,stl)\n"),
        std::string::npos)
        << text;

    // Without a script orbit the battle makes one for the platforms in the smallsat slot of
    // transport 0, which the log calls "stl".
    Orbit* orbit = m_pBattle->GetOrbit(ORBIT_SMALLSAT * kOrbitTransports);
    ASSERT_NE(orbit, nullptr);
    const std::vector<Orbit::Member>& members = orbit->GetMembers();
    ASSERT_EQ(members.size(), 12u);
    const Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    const float r = orbit->GetCircleRadius();
    EXPECT_FLOAT_EQ(r, 5000.0f + orbit->m_PlanetRadius);

    float slowest = FLT_MAX;
    for (const Orbit::Member& member : members)
        slowest = std::min(slowest, member.m_pShip->m_forceLimits.m_MaxSpeed);
    float fastest = 0.0f;
    for (const Orbit::Member& member : members)
        fastest = std::max(fastest, member.m_pShip->m_forceLimits.m_MaxSpeed);
    // If all classes had the same top speed, the checks for the slowest one would pass whichever
    // ship was used.
    ASSERT_LT(slowest, fastest) << "the classes fly at different speeds";
    EXPECT_FLOAT_EQ(orbit->GetOrbitSpeed(), slowest);
    EXPECT_FLOAT_EQ(orbit->m_AngularSpeed, slowest / r);

    const float heights[3] = {33.0f, -33.0f, 0.0f};
    std::vector<const ShipBase*> byClass[3];
    for (size_t k = 0; k < members.size(); ++k) {
        const ShipBase& ship = *members[k].m_pShip;
        EXPECT_TRUE(ship.IsDefencePlatform());
        // With four of each class the pattern destroyer, cruiser, dreadnought repeats without
        // leftovers, so the class follows from the index.
        EXPECT_EQ(ship.GetShipClass(), static_cast<int32_t>(k % 3)) << "member " << k;
        byClass[k % 3].push_back(&ship);
        const float a = static_cast<float>(k) * kTwoPi / 12.0f;
        EXPECT_FLOAT_EQ(ship.m_OrbitAngle, a) << k;
        const RigidBody::Config& body = ship.GetRigidBody().m_ActiveConfig;
        EXPECT_NEAR(body.m_Centroid.x, planet->GetPosition().x + r * std::sin(a), 0.05f) << k;
        EXPECT_NEAR(body.m_Centroid.y, planet->GetPosition().y + r * std::cos(a), 0.05f) << k;
        EXPECT_FLOAT_EQ(body.m_Centroid.z, heights[ship.GetShipClass()]) << k;
        // Momentum times inverse mass gives the speed, so the check works although the classes
        // differ in mass.
        const float speed = ship.GetRigidBody().m_InvMass * std::hypot(body.m_Momentum.x, body.m_Momentum.y);
        EXPECT_NEAR(speed, slowest, 1e-3f) << k;
    }
    // Each class was released from the back of its queue: the reverse of the
    // order in which the platforms were fielded.
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        // Inserting at the front turns the fielding order round, which gives the expected release
        // order directly.
        std::vector<const ShipBase*> fielded;
        for (const ShipBase* ship : m_pBattle->GetFieldShips()) {
            if (ship->GetShipClass() == shipClass)
                fielded.insert(fielded.begin(), ship);
        }
        EXPECT_EQ(byClass[shipClass], fielded) << "class " << shipClass;
    }

    // The battle runs the orbit: past five seconds it has re-read the angles
    // and moved on to its next layout time.
    const float start = orbit->m_NextLayoutTime;
    {
        LogCapture quiet(0);
        // 160 frames are about 5.33 seconds: past the first layout but well before a second.
        Step(160);
    }
    EXPECT_GT(orbit->m_NextLayoutTime, start);
    // The new time counts from the frame in which the layout ran, which may be slightly after it
    // was due, so a tolerance of two frames is allowed.
    EXPECT_NEAR(orbit->m_NextLayoutTime, start + 5.0f, 2.0f * kFrame);
}

TEST_F(OrbitTest, AnOrbitOfTheEnvironmentScriptCirclesThePlanetThatComesAfterIt)
{
    // The environment's orbit is read before the battle sets up its planet;
    // the platforms of the launch ride it, around the planet.
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // Two roots are needed: the current directory for the script written below and the data
    // directory for the sections and definitions.
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    // The orbit block names no transport, so it is filed under transport 0, the slot in which the
    // battle looks for its platforms' orbit.
    qvtest::WriteFile("ring.combat", "CombatEnv\n{\n    local_star 1\n}\n"
                                     "Orbit\n{\n    type smallsat\n    radius 3000\n}\n");
    CombatLaunchParams launch = battletest::MakeLaunchWithoutShips("ring.combat");
    for (int32_t i = 0; i < 3; ++i) {
        ShipLaunchParams record;
        record.m_DesignName = "Bastion";
        record.m_CombatPlayerIndex = 0;
        record.m_Species = 0;
        record.m_ShipId = 300 + i;
        ShipSectionEntry entry;
        entry.m_SectionPath = kPlatformSections[i];
        record.m_Sections.push_back(entry);
        launch.m_Ships.push_back(record);
    }
    std::string text;
    {
        LogCapture log(2);
        m_pBattle = GameCombatSim::Create(launch, 0);
        text = log.Text();
    }
    ASSERT_NE(m_pBattle, nullptr);
    EXPECT_EQ(text.find("no matching orbit"), std::string::npos) << "the script's orbit is used\n" << text;
    Orbit* orbit = m_pBattle->GetOrbit(ORBIT_SMALLSAT * kOrbitTransports);
    ASSERT_NE(orbit, nullptr);
    Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    const Sphere& sphere = planet->GetBoundingSphere();
    ASSERT_GT(sphere.radius, 0.0f);
    EXPECT_FLOAT_EQ(orbit->m_Radius, 3000.0f);
    // The script's radius is the height above the planet and is left as read. The bounding
    // sphere's radius is kept apart and added only for the circle, so a later change of planet can
    // replace it.
    EXPECT_FLOAT_EQ(orbit->m_PlanetRadius, sphere.radius);
    EXPECT_FLOAT_EQ(orbit->GetCircleRadius(), 3000.0f + sphere.radius);
    ASSERT_EQ(orbit->GetMembers().size(), 3u);
    for (const Orbit::Member& member : orbit->GetMembers()) {
        const Vec3& at = member.m_pShip->GetRigidBody().m_ActiveConfig.m_Centroid;
        EXPECT_NEAR(std::hypot(at.x - sphere.center.x, at.y - sphere.center.y), 3000.0f + sphere.radius,
                    0.05f);
    }

    // A planet set up again elsewhere takes the orbit with it; the
    // platforms steer after the slots on the moved circle.
    planet->SetPosition(Vec3(800.0f, -400.0f, 0.0f));
    planet->Init(planet->GetPlayerIndex(), planet->GetContext(), CombatPlanetFigures{}, planet->GetName(), 0);
    EXPECT_FLOAT_EQ(orbit->m_CentreX, 800.0f);
    EXPECT_FLOAT_EQ(orbit->m_CentreY, -400.0f);
    Vec3 slot;
    // Angle 0 lies on +y, so the slot is straight above the new centre: -400 plus 3000 plus the
    // planet's radius.
    orbit->PositionAt(0.0f, &slot, nullptr, nullptr);
    EXPECT_FLOAT_EQ(slot.x, 800.0f);
    EXPECT_FLOAT_EQ(slot.y, -400.0f + 3000.0f + sphere.radius);

    // Without its planet the orbit circles the battle's centre.
    Orbit* other = FindSpawnOrbit(*m_pBattle, 0, ORBIT_FREIGHTER);
    {
        LogCapture quiet(0);
        m_pBattle->DestroyEntity(planet);
    }
    EXPECT_EQ(m_pBattle->GetCombatPlanet(), nullptr);
    for (const Orbit* o : {static_cast<const Orbit*>(orbit), static_cast<const Orbit*>(other)}) {
        EXPECT_EQ(o->m_CentreX, 0.0f);
        EXPECT_EQ(o->m_CentreY, 0.0f);
        EXPECT_EQ(o->m_PlanetRadius, 0.0f);
    }
    // An orbit that is gone hears nothing more.
    m_pBattle->DestroyEntity(other);
    // Sent by hand after the orbit was destroyed: a destroyed orbit still on the list of those
    // told would be called here.
    m_pBattle->NotifyPlanetChanged();
    {
        LogCapture quiet(0);
        Step(3);
    }
    // The battle goes before the file system it was loaded through, and the roots return to what
    // SetUpTestSuite set for the other tests.
    m_pBattle.reset();
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

} // namespace orbittest
