// Defence platforms in a battle around a planet: platforms of every class
// arrive from their launch records as platforms (never selectable, no move
// orders, their own traffic priority), steer for their slot on an orbit at
// their class's height, right themselves before they spin, die without a
// loss speech and come under their player's control once the opening wave
// is in (a player under the computer's control keeps them the computer's)
// or once the player's ordinary ships and reserves are gone.
#include "game/combat/entities/DefencePlatform.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Orbit.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TargetingOptions.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/SpeechEvents.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace defenceplatformtest {

using battletest::LogCapture;
using battletest::MakeLaunchWithoutShips;

// One simulation step. Thirty updates make a second of battle, so a loop of `30 * 20` frames flies
// for twenty seconds.
constexpr float kFrame = 1.0f / 30.0f;
// Players of the launch: 0 (local) and 1 allied, 2 hostile to both.
constexpr int32_t kOwner = 0;
// These indexes count from zero, while the script block and the log lines in the tests below count
// players from one: index 1 is `player 2` and "Combat Player 2".
constexpr int32_t kAlly = 1;
constexpr int32_t kEnemy = 2;

// Indexed by ship class. The order has to match the ShipBase class constants (destroyer, cruiser,
// dreadnought), because the tests index with those constants as well as with plain 0 to 2.
const char* const kPlatformSections[3] = {"Species/Human/sections/DEDefencePlatform.shipsection",
                                          "Species/Human/sections/CRDefencePlatform.shipsection",
                                          "Species/Human/sections/DNDefencePlatform.shipsection"};

// A platform is a whole station in a single section, so its record holds one entry. The class is
// used unchecked as an index and must be 0, 1 or 2.
ShipLaunchParams PlatformRecord(int32_t player, int32_t shipClass)
{
    ShipLaunchParams record;
    record.m_DesignName = "Bastion";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    ShipSectionEntry entry;
    entry.m_SectionPath = kPlatformSections[shipClass];
    record.m_Sections.push_back(entry);
    return record;
}

// The ordinary ship the platforms are set against. It differs from a platform record only in its
// name and its sections: three of them instead of one.
ShipLaunchParams DestroyerRecord(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* name : {"DEScout", "DECommand", "DEFusion"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + name + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

// Measures how far a unit quaternion leans from the vertical, whatever its heading: x² + y² is the
// squared sine of half the tilt angle. A roll of 0.5 rad gives sin²(0.25), about 0.061, and a turn
// about z alone gives 0.
float TiltOf(const Quat& q)
{
    return q.x * q.x + q.y * q.y;
}

// The definitions are loaded once and shared by the whole suite, while each test starts a battle
// of its own. Platforms come either from launch records through Start, or by hand through
// MakePlatform when a test needs a known place and attitude.
class DefencePlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        // The result is only stored here. SetUp asserts it, so a failed load fails every test of
        // the suite by name.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
        // The heavy platforms are not strategy sections: the battle asks for them.
        for (const char* path : kPlatformSections)
            s_pDefinitions->GetSectionDictionary()->CreateRequestedSection(path, 0);
    }
    // Runs after the last test, when TearDown has already dropped the last battle, so no battle of
    // this suite outlives the definitions it was built on.
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override { ASSERT_TRUE(s_bLoaded); }
    void TearDown() override { m_pBattle.reset(); }

    // A battle whose opening wave brings in the records.
    void Start(const std::vector<ShipLaunchParams>& ships)
    {
        battletest::RegisterCommandsOnce();
        CombatLaunchParams launch = MakeLaunchWithoutShips();
        // An empty list is valid and gives a battle with no ships from records; tests that place
        // their own platforms start that way.
        launch.m_Ships = ships;
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(launch, kOwner);
        ASSERT_NE(m_pBattle, nullptr);
    }

    // The class keeps one list for the whole process, so platforms are filtered by the battle they
    // belong to. The result is a copy, and destroying a platform does not disturb a caller that is
    // walking it.
    std::vector<DefencePlatform*> Platforms() const
    {
        std::vector<DefencePlatform*> out;
        for (DefencePlatform* platform : DefencePlatform::GetPlatforms()) {
            if (platform->GetWorld() == m_pBattle.get())
                out.push_back(platform);
        }
        return out;
    }

    // A platform built and spawned by hand, away from the planet.
    DefencePlatform* MakePlatform(int32_t player, int32_t shipClass, const Vec3& at,
                                  const Quat& orientation = Quat())
    {
        // Created without spawning, because the section, the place and the attitude must be set
        // before Spawn runs.
        auto* platform = static_cast<DefencePlatform*>(
            m_pBattle->CreateEntity(&DefencePlatform::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        // A fatal ASSERT needs a function that returns void. This one returns the platform, so a
        // failed load is recorded and the test goes on.
        EXPECT_TRUE(platform->Load(PlatformRecord(player, shipClass)));
        // The place is held twice, in the rigid body and in the entity, and both are written so
        // that they agree at spawn.
        platform->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        platform->GetRigidBody().m_ActiveConfig.m_Orientation = orientation;
        platform->SetPosition(at);
        platform->Spawn();
        return platform;
    }

    // Angular and linear speed are separate fields and have to match: the speed along the circle
    // is the angular speed times the radius. Zero gives an orbit whose slots stand still.
    Orbit* MakeOrbit(float angularSpeed)
    {
        auto* orbit = static_cast<Orbit*>(m_pBattle->CreateEntity(&Orbit::s_ClassDesc, 0));
        orbit->m_AngularSpeed = angularSpeed;
        orbit->m_OrbitSpeed = angularSpeed * orbit->GetCircleRadius();
        return orbit;
    }

    static void PutOnOrbit(DefencePlatform* platform, Orbit* orbit, float angle)
    {
        // The orbit goes first and the angle after it, so the angle asked for stands whatever
        // SetOrbit does to it.
        platform->SetOrbit(orbit);
        platform->m_OrbitAngle = angle;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> DefencePlatformTest::s_pDefinitions;
bool DefencePlatformTest::s_bLoaded = false;

// Seven records go in, a destroyer and three platform classes for each of two allied players, and
// six platforms must come out. No update is run, so this is the state straight after the battle is
// created.
TEST_F(DefencePlatformTest, PlatformsOfEveryClassArriveAsComputerControlledPlatforms)
{
    std::vector<ShipLaunchParams> ships{DestroyerRecord(kOwner)};
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        ships.push_back(PlatformRecord(kOwner, shipClass));
        ships.push_back(PlatformRecord(kAlly, shipClass));
    }
    Start(ships);

    const std::vector<DefencePlatform*> platforms = Platforms();
    ASSERT_EQ(platforms.size(), 6u);
    int32_t perClass[3] = {0, 0, 0};
    for (DefencePlatform* platform : platforms) {
        ASSERT_TRUE(platform->IsSpawned());
        // Fatal because the class indexes `perClass` and `mounts` below.
        ASSERT_TRUE(platform->GetShipClass() >= 0 && platform->GetShipClass() < 3);
        ++perClass[platform->GetShipClass()];
        EXPECT_TRUE(platform->IsDefencePlatform());
        EXPECT_FALSE(platform->IsSelectable());
        EXPECT_FALSE(platform->AcceptsMoveOrders());
        EXPECT_TRUE(platform->IsFocal());
        EXPECT_TRUE(platform->IsTargetable());
        // The same value is expected for all three classes, so a heavy platform does not answer
        // with bits that differ by its class.
        EXPECT_EQ(platform->GetTargetClassBits(), 1);
        // The local human player's platforms too are the computer's.
        EXPECT_TRUE(platform->IsAIControlled());
        EXPECT_FALSE(platform->AllowsManualLaunch());
        const TrafficAgent& agent = platform->GetTrafficAgent();
        // Compares addresses: navigation must steer the platform's own agent, not a copy. The
        // search in the traffic list below does the same.
        EXPECT_EQ(platform->m_nav.GetAgent(), &agent);
        EXPECT_EQ(agent.m_Priority, SHIP_TRAFFIC_PRI_DEFPLAT);
        EXPECT_EQ(agent.m_Kind, platform->GetShipClass());
        EXPECT_TRUE(agent.IsEnabled());
        EXPECT_FALSE(agent.IsPlanar());
        const std::list<TrafficAgent*>& registered = m_pBattle->GetTraffic().GetAgents();
        EXPECT_NE(std::find(registered.begin(), registered.end(), &agent), registered.end());
        // Every mount of the class's station has its gun and its node.
        const size_t mounts[3] = {3, 4, 5};
        EXPECT_EQ(platform->GetTurrets().size(), mounts[platform->GetShipClass()]);
        Model* model = platform->GetSection(0)->GetCurrentModel();
        ASSERT_TRUE(model && model->IsLoaded());
        // Model nodes count from one, so a destroyer-class station needs Mount01 to Mount03 and a
        // dreadnought-class one goes up to Mount05.
        for (size_t i = 1; i <= mounts[platform->GetShipClass()]; ++i) {
            const std::string node = "Mount0" + std::to_string(i);
            EXPECT_NE(model->FindFrame(node.c_str(), 5), nullptr) << node;
        }
    }
    EXPECT_EQ(perClass[0], 2);
    EXPECT_EQ(perClass[1], 2);
    EXPECT_EQ(perClass[2], 2);
    // The ordinary ship stays a ship.
    int32_t ordinary = 0;
    // Platforms are told apart by their dynamic type here, because IsDefencePlatform is itself
    // under test a few lines on.
    for (ShipBase* ship : m_pBattle->GetFieldShips()) {
        if (!dynamic_cast<DefencePlatform*>(ship)) {
            ++ordinary;
            EXPECT_NE(dynamic_cast<Ship*>(ship), nullptr);
            EXPECT_FALSE(ship->IsDefencePlatform());
        }
    }
    EXPECT_EQ(ordinary, 1);

    // A platform that goes leaves the list.
    DefencePlatform* gone = platforms[0];
    // From here on `gone` serves only as an address to look for in the list; the object behind it
    // must not be touched.
    m_pBattle->DestroyEntity(gone);
    const std::vector<DefencePlatform*>& all = DefencePlatform::GetPlatforms();
    EXPECT_EQ(std::find(all.begin(), all.end(), gone), all.end());
}

// Four platforms of each class share one orbit and are flown for twenty seconds. The test compares
// where the bodies really are with the slots they are asked to hold, so steering, flight and the
// orbit's own motion are checked together.
TEST_F(DefencePlatformTest, TwelvePlatformsOfThreeClassesFlyTheirOrbitSlots)
{
    std::vector<ShipLaunchParams> ships{DestroyerRecord(kOwner)};
    for (int i = 0; i < 4; ++i) {
        for (int32_t shipClass = 0; shipClass < 3; ++shipClass)
            ships.push_back(PlatformRecord(kOwner, shipClass));
    }
    Start(ships);
    const std::vector<DefencePlatform*> platforms = Platforms();
    // Fatal because `startAngle` has room for exactly twelve.
    ASSERT_EQ(platforms.size(), 12u);
    const Orbit* orbit = platforms[0]->GetOrbit();
    ASSERT_NE(orbit, nullptr);
    // With a resting orbit the slots would not move, and the check on the angle covered would
    // prove nothing.
    ASSERT_GT(orbit->m_AngularSpeed, 0.0f);
    float startAngle[12];
    for (size_t i = 0; i < platforms.size(); ++i) {
        EXPECT_EQ(platforms[i]->GetOrbit(), orbit);
        startAngle[i] = platforms[i]->m_OrbitAngle;
    }

    // Twenty seconds on: every platform is at its slot, which has moved on,
    // upright and at its class's height.
    for (int frame = 0; frame < 30 * 20; ++frame)
        m_pBattle->Update(kFrame, true);
    for (size_t i = 0; i < platforms.size(); ++i) {
        DefencePlatform* platform = platforms[i];
        CombatWaypoint slot;
        // Asked for after the flight, so this is where the slot is now, not where it was at the
        // start.
        platform->GetSteeringTarget(slot);
        const Vec3& at = platform->GetRigidBody().m_ActiveConfig.m_Centroid;
        EXPECT_NEAR(at.x, slot.Position.x, 1.0f) << i;
        EXPECT_NEAR(at.y, slot.Position.y, 1.0f) << i;
        EXPECT_NEAR(at.z, platform->GetClassHeight(), 1.0f) << i;
        // A limit of 1e-4 on the squared half-angle sine allows a lean of about 0.02 rad, a little
        // over one degree.
        EXPECT_LT(TiltOf(platform->GetRigidBody().m_ActiveConfig.m_Orientation), 1e-4f) << i;
        // The plain difference may jump by a full turn: from 3.1 to -3.1 it is -6.2, which wraps
        // to about 0.083, the way really travelled. This holds as long as a platform covers less
        // than half a turn in the twenty seconds.
        const float moved = WrapToRange(platform->m_OrbitAngle - startAngle[i], -3.1415927f, 3.1415927f);
        EXPECT_NEAR(moved, 20.0f * orbit->m_AngularSpeed, 0.01f) << i;
    }
}

// Reads a platform from a script block and follows it through both stages: after reading it is
// complete but neither spawned nor listed, and Spawn puts it on the list.
TEST_F(DefencePlatformTest, AScriptedPlatformIsBuiltFromOneSectionButNotSpawned)
{
    Start({});
    const std::string block = std::string("defenceplatform {\n player 2\n species Human\n") + " section " +
                              kPlatformSections[ShipBase::kClassCruiser] + "\n" + " pos \"7000 500 0\"\n}\n";
    auto* platform = static_cast<DefencePlatform*>(
        m_pBattle->CreateEntity(&DefencePlatform::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    auto* file = new MemoryFile(static_cast<uint32_t>(block.size()));
    std::memcpy(file->GetData(), block.data(), block.size());
    ScriptReader reader;
    reader.OpenMemory("platform block", file);
    // Gives up the test's own reference. The reader still works from this file in the lines below.
    file->Release();
    ScriptEntry entry;
    // ReadScriptBlock starts inside the block, so the line that names the block has to be consumed
    // first.
    reader.ReadEntry(entry); // the block's opening line
    EXPECT_TRUE(platform->ReadScriptBlock(reader));

    EXPECT_FALSE(platform->IsSpawned());
    EXPECT_EQ(platform->GetSectionCount(), 1);
    EXPECT_EQ(platform->GetShipClass(), ShipBase::kClassCruiser);
    // The script's `player 2` becomes index 1.
    EXPECT_EQ(platform->GetPlayerIndex(), 1);
    // Joints tie sections together, and a single section has nothing to be tied to.
    EXPECT_TRUE(platform->m_SectionJoints.empty());
    EXPECT_FLOAT_EQ(platform->GetRigidBody().m_ActiveConfig.m_Centroid.x, 7000.0f);
    // A reference to the live list, not a copy, which is why the second search after Spawn sees
    // the platform without fetching the list again.
    const std::vector<DefencePlatform*>& all = DefencePlatform::GetPlatforms();
    EXPECT_EQ(std::find(all.begin(), all.end(), platform), all.end()) << "listed only once spawned";
    platform->Spawn();
    EXPECT_NE(std::find(all.begin(), all.end(), platform), all.end());
    EXPECT_FALSE(platform->AcceptsMoveOrders());
}

TEST_F(DefencePlatformTest, ManualLaunchWeaponsAreNeverHeldForLaunchOnAPlatform)
{
    Start({});
    // The fortress carries boarding pods, launched by hand on a ship.
    DefencePlatform* platform = MakePlatform(kOwner, ShipBase::kClassDreadnought, Vec3(9000.0f, 0.0f, 0.0f));
    int32_t manual = 0;
    for (const WeaponBank& bank : platform->GetWeapons()->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        // A bank may have no weapon, so the pointer is tested before its fire control flags are
        // read.
        if (weapon && (weapon->m_FireControl & FC_MANUAL_LAUNCH)) {
            ++manual;
            EXPECT_FALSE(bank.IsHoldFire());
        }
    }
    // Without at least one such weapon the loop would have checked nothing and the test would pass
    // for no reason.
    EXPECT_GT(manual, 0);
}

// Checks GetSteeringTarget directly, against a point and tangent taken from the orbit itself. The
// first part shows the case without an orbit in flight, the loop then covers each class without
// and with one.
TEST_F(DefencePlatformTest, SteeringTargetIsTheOrbitSlotAtTheClassHeight)
{
    Start({});
    Orbit* orbit = MakeOrbit(0.002f);
    const float angle = 1.2f;
    Vec3 point, tangent;
    orbit->PositionAt(angle, &point, nullptr, &tangent);
    // The speed expected at the slot, worked out from the radius here rather than read back from
    // the orbit's field.
    const float speed = 0.002f * orbit->GetCircleRadius();

    // A platform without an orbit holds the place it was put at.
    const Vec3 placed(7000.0f, -3000.0f, 20.0f);
    DefencePlatform* loose = MakePlatform(kOwner, ShipBase::kClassDestroyer, placed);
    // Three seconds, time enough for a platform that wrongly steers somewhere to leave its place
    // by more than the half unit allowed.
    for (int frame = 0; frame < 90; ++frame)
        m_pBattle->Update(kFrame, true);
    const Vec3& now = loose->GetRigidBody().m_ActiveConfig.m_Centroid;
    EXPECT_NEAR(now.x, placed.x, 0.5f);
    EXPECT_NEAR(now.y, placed.y, 0.5f);
    EXPECT_NEAR(now.z, placed.z, 0.5f);

    struct Case {
        int32_t shipClass;
        float height;
    };
    // The height each class is expected to fly at. The three values differ, so platforms at the
    // same orbit angle are still on separate levels.
    const Case cases[] = {{ShipBase::kClassDestroyer, 33.0f},
                          {ShipBase::kClassCruiser, -33.0f},
                          {ShipBase::kClassDreadnought, 0.0f}};
    for (const Case& c : cases) {
        // Turned about the vertical only: upright.
        const Quat heading(0.0f, 0.0f, std::sin(0.4f), std::cos(0.4f));
        // The platforms of earlier cases stay in the battle at this same place. That does no harm,
        // since no update runs during the loop.
        DefencePlatform* platform = MakePlatform(kOwner, c.shipClass, Vec3(9000.0f, 0.0f, 0.0f), heading);

        // Without an orbit the target stays as it was given.
        CombatWaypoint target;
        // The target is passed in and changed in place, so recognisable values are put in first to
        // show that they survive.
        target.Position = Vec3(1.0f, 2.0f, 3.0f);
        platform->GetSteeringTarget(target);
        EXPECT_FLOAT_EQ(target.Position.x, 1.0f);
        EXPECT_FLOAT_EQ(target.Position.z, 3.0f);
        EXPECT_FLOAT_EQ(target.RotVelocity.z, 0.0f);

        PutOnOrbit(platform, orbit, angle);
        platform->GetSteeringTarget(target);
        EXPECT_FLOAT_EQ(target.Position.x, point.x) << c.shipClass;
        EXPECT_FLOAT_EQ(target.Position.y, point.y) << c.shipClass;
        // The height comes from the class and not from the orbit's point, of which only x and y
        // are used.
        EXPECT_FLOAT_EQ(target.Position.z, c.height) << c.shipClass;
        // The slot moves along the tangent at the orbit's speed. Giving this velocity lets a
        // platform keep pace with its slot instead of trailing it.
        EXPECT_FLOAT_EQ(target.Velocity.x, speed * tangent.x);
        EXPECT_FLOAT_EQ(target.Velocity.y, speed * tangent.y);
        EXPECT_FLOAT_EQ(target.Velocity.z, 0.0f);
        // Upright: keep the heading and spin at full rate.
        EXPECT_FLOAT_EQ(target.Orientation.z, heading.z);
        EXPECT_FLOAT_EQ(target.Orientation.w, heading.w);
        // If the limit were zero, the spin check below would pass for a platform that does not
        // spin at all.
        ASSERT_GT(platform->m_forceLimits.m_MaxAngularSpeed, 0.0f);
        EXPECT_FLOAT_EQ(target.RotVelocity.x, 0.0f);
        // Negative about z, which is clockwise seen from above.
        EXPECT_FLOAT_EQ(target.RotVelocity.z, -platform->m_forceLimits.m_MaxAngularSpeed);
        platform->SetOrbit(nullptr);
    }
}

// Has two halves: first the target alone, which must ask for an upright attitude and no spin while
// the platform leans, then a flight in which the lean must vanish before the spin is looked for.
TEST_F(DefencePlatformTest, ATiltedPlatformRightsItselfBeforeItSpins)
{
    Start({});
    // Rolled 0.5 rad about its forward axis, turned 0.3 rad in heading.
    const Quat roll(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f));
    // Quaternions hold half angles, so 0.15 here stands for a turn of 0.3 rad.
    const Quat yaw(0.0f, 0.0f, std::sin(0.15f), std::cos(0.15f));
    Quat tilted;
    QuatMultiply(tilted, yaw, roll);
    const Vec3 at(9000.0f, 0.0f, 0.0f);
    DefencePlatform* platform = MakePlatform(kOwner, ShipBase::kClassCruiser, at, tilted);
    // An orbit at rest keeps the slot in one place, which leaves the attitude as the matter under
    // test.
    Orbit* orbit = MakeOrbit(0.0f);
    PutOnOrbit(platform, orbit, 0.0f);

    CombatWaypoint target;
    platform->GetSteeringTarget(target);
    EXPECT_FLOAT_EQ(target.Orientation.x, 0.0f);
    EXPECT_FLOAT_EQ(target.Orientation.y, 0.0f);
    const Quat& q = target.Orientation;
    // With x and y at zero, z and w must make up the full unit length. Merely clearing x and y of
    // the tilted attitude would leave the sum near 0.94.
    EXPECT_NEAR(q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
    EXPECT_GT(std::fabs(q.z), 0.0f); // the heading is kept
    EXPECT_FLOAT_EQ(target.RotVelocity.z, 0.0f);

    // Flown by the battle: the tilt goes away, then the platform spins
    // clockwise seen from above about its vertical axis.
    const float before = TiltOf(platform->GetRigidBody().m_ActiveConfig.m_Orientation);
    bool upright = false;
    // Stops at the first upright frame and gives up after two minutes of battle time, so a
    // platform that does not right itself fails the test rather than hanging it.
    for (int frame = 0; frame < 30 * 120 && !upright; ++frame) {
        m_pBattle->Update(kFrame, true);
        upright = TiltOf(platform->GetRigidBody().m_ActiveConfig.m_Orientation) <
                  DefencePlatform::kUprightTolerance;
    }
    ASSERT_TRUE(upright) << "tilt " << TiltOf(platform->GetRigidBody().m_ActiveConfig.m_Orientation)
                         << " from " << before;
    // Twenty more seconds let the spin build up and show that spinning does not tip the platform
    // over again.
    for (int frame = 0; frame < 30 * 20; ++frame)
        m_pBattle->Update(kFrame, true);
    Vec3 spin;
    platform->GetRigidBody().GetAngularVelocity(spin);
    EXPECT_LT(spin.z, 0.0f);
    EXPECT_LT(TiltOf(platform->GetRigidBody().m_ActiveConfig.m_Orientation), 1e-3f);
}

// Ten platforms spawn with no update between them, so the battle time is the same for all. Their
// first thinks must still fall at different times within one period, or their work would land in
// the same frame.
TEST_F(DefencePlatformTest, PlatformsSpawnedTogetherSpreadTheirThinksOverTheUpdatePeriod)
{
    Start({});
    const float now = m_pBattle->GetTime();
    const float period = m_pBattle->GetTargetingOptions()->m_UpdatePeriod;
    std::vector<float> times;
    for (int i = 0; i < 10; ++i) {
        DefencePlatform* platform =
            MakePlatform(kOwner, i % 3, Vec3(9000.0f + 400.0f * static_cast<float>(i), 0.0f, 0.0f));
        ASSERT_TRUE(platform->IsThinkScheduled());
        times.push_back(platform->GetThinkTime());
        EXPECT_GE(platform->GetThinkTime(), now);
        EXPECT_LE(platform->GetThinkTime(), now + period);
    }
    std::sort(times.begin(), times.end());
    // After sorting, equal times lie next to each other, so looking at neighbours finds any
    // duplicate.
    EXPECT_EQ(std::adjacent_find(times.begin(), times.end()), times.end()) << "two thinks at one time";
    // Being different is not enough, as the times could still lie close together; the earliest and
    // latest must be more than 0.3 of a period apart.
    EXPECT_GT(times.back() - times.front(), 0.3f * period);
}

// Speech runs on a clock and a player supplied by the test, so each file it would play is
// collected in `played` instead of sounding.
TEST_F(DefencePlatformTest, APlatformDiesWithoutALossSpeech)
{
    Start({});
    std::vector<std::string> played;
    double clock = 1000.0;
    SpeechEvents::Reset();
    SpeechEvents::SetClock([&] { return clock; });
    SpeechEvents::SetPlayer([&](const std::string& file) { played.push_back(file); }, [] { return false; });
    SpeechEvents::SetSpeechEnabled(true);
    ASSERT_TRUE(SpeechEvents::Init("English"));
    // Moves the clock far ahead, lets speech run once, then returns and clears what was played.
    // Two files `a` and `b` come back as "a;b;", silence as an empty string.
    auto heard = [&] {
        clock += 1000.0;
        SpeechEvents::Update();
        std::string text;
        for (const std::string& file : played)
            text += file + ";";
        played.clear();
        return text;
    };

    DefencePlatform* platform = MakePlatform(kOwner, ShipBase::kClassDestroyer, Vec3(9000.0f, 0.0f, 0.0f));
    // The silence has to hold for a platform with a crew, so this is made sure of before the kill.
    ASSERT_TRUE(platform->m_bHasCrew);
    // Kept because the platform is expected to be gone after the updates; it is then looked up by
    // number and not through the pointer.
    const uint32_t id = platform->GetID();
    // Flushes anything said up to now, so the later call reports only what the death brings.
    heard();
    platform->Damage(DamageInfo::kKill);
    m_pBattle->Update(kFrame, true);
    m_pBattle->Update(kFrame, true);
    EXPECT_EQ(m_pBattle->FindActor(id), nullptr) << "the platform explodes and goes";
    EXPECT_EQ(heard(), "");

    // The clock and player callbacks refer to locals of this test, so speech is shut down and
    // reset before those go out of scope.
    SpeechEvents::Shutdown();
    SpeechEvents::Reset();
}

// The owner's only ordinary ship is killed and its three platforms must pass to it. The ally, in
// the same state but with its destroyer alive, shows that the loss is what triggers the hand-over.
TEST_F(DefencePlatformTest, APlayerWithoutShipsOrReservesTakesControlOfItsPlatforms)
{
    std::vector<ShipLaunchParams> ships{DestroyerRecord(kOwner), DestroyerRecord(kAlly),
                                        DestroyerRecord(kEnemy)};
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        ships.push_back(PlatformRecord(kOwner, shipClass));
        ships.push_back(PlatformRecord(kAlly, shipClass));
    }
    Start(ships);
    // Away from the planet, so nothing dies of it meanwhile.
    float x = 9000.0f;
    for (ShipBase* ship : m_pBattle->GetFieldShips()) {
        ship->m_bDeathByPlanetProximity = false;
        // Body and entity position are moved together, and the ships stand 500 apart so that they
        // do not share a place.
        ship->GetRigidBody().m_ActiveConfig.m_Centroid = Vec3(x, 0.0f, 0.0f);
        ship->SetPosition(Vec3(x, 0.0f, 0.0f));
        x += 500.0f;
    }
    CombatPlayer* owner = m_pBattle->GetPlayer(kOwner);
    ASSERT_EQ(owner->m_NumReserves, 0);
    // One, although three platforms are in the field too: platforms do not count as fielded ships.
    // Were they counted, losing the destroyer would not bring the number to zero.
    ASSERT_EQ(owner->m_NumShipsFielded, 1);
    for (DefencePlatform* platform : Platforms())
        ASSERT_FALSE(platform->IsSelectable());
    // Under the computer's control the opening wave's hand-over passes them by.
    owner->SetAI(true);
    m_pBattle->GetPlayer(kAlly)->SetAI(true);

    ShipBase* last = nullptr;
    for (ShipBase* ship : m_pBattle->GetFieldShips()) {
        if (ship->GetPlayerIndex() == kOwner && !ship->IsDefencePlatform())
            last = ship;
    }
    ASSERT_NE(last, nullptr);
    std::string text;
    {
        LogCapture log(4);
        // Ends the destroyer's arrival first, so that it dies as a ship already in the battle.
        last->ClearArriving();
        last->Damage(DamageInfo::kKill);
        for (int frame = 0; frame < 3; ++frame)
            m_pBattle->Update(kFrame, true);
        text = log.Text();
    }

    EXPECT_EQ(owner->m_NumShipsFielded, 0);
    EXPECT_TRUE(owner->m_bSecondaryControlEnabled);
    // The log counts players from one, so this is the owner, index 0.
    EXPECT_NE(text.find("(Combat Player 1) Acquired defence platform control.\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("(Combat Player 2) Acquired"), std::string::npos) << text;
    int32_t handed = 0;
    for (DefencePlatform* platform : Platforms()) {
        if (platform->GetPlayerIndex() == kOwner) {
            ++handed;
            EXPECT_TRUE(platform->IsSelectable());
            // From now on the owner's rule: the computer steers them while
            // it plays the owner, a human player once it does not.
            EXPECT_TRUE(platform->IsAIControlled());
            // Switching the player back and forth shows that the answer follows the owner's
            // present state and is not fixed at the hand-over. It is set back afterwards for the
            // next platform in the loop.
            owner->SetAI(false);
            EXPECT_FALSE(platform->IsAIControlled());
            owner->SetAI(true);
            // Control makes a platform selectable, yet it still takes no move orders.
            EXPECT_FALSE(platform->AcceptsMoveOrders());
        } else {
            EXPECT_FALSE(platform->IsSelectable());
            EXPECT_TRUE(platform->IsAIControlled());
        }
    }
    // Makes sure that the owner's branch ran for all three classes.
    EXPECT_EQ(handed, 3);
}

// Loads both the whole and the damaged model of every station, so a missing or broken file shows
// up here and not when a platform is first drawn or destroyed.
TEST_F(DefencePlatformTest, EveryStationAndTheWreckItLeavesLoad)
{
    for (const char* path : kPlatformSections) {
        const SectionDictionary::Section* section = s_pDefinitions->GetSectionDictionary()->FindSection(path);
        ASSERT_NE(section, nullptr) << path;
        for (const std::string* name : {&section->m_Model, &section->m_DamagedModel}) {
            ASSERT_FALSE(name->empty()) << path;
            Model model;
            // A capture for each model, so a warning is reported against the model that caused it.
            // The log is searched because a load can succeed and still warn.
            LogCapture log(2);
            EXPECT_TRUE(model.Load(name->c_str(), false)) << *name;
            EXPECT_FALSE(model.GetMeshLists().empty()) << *name;
            EXPECT_EQ(log.Text().find("Warning"), std::string::npos) << log.Text();
        }
    }
}

// Two players are human and one is under the computer's control. Up to the arrival of the first
// wave no platform may be selectable; afterwards the two humans hold theirs, and the log shows the
// hand-over happened a single time.
TEST_F(DefencePlatformTest, OnceTheOpeningWaveIsInThePlayersNotUnderTheComputerTakeTheirPlatformsOnce)
{
    // The attacker's destroyer comes in through its drive, which takes a while.
    std::vector<ShipLaunchParams> ships{DestroyerRecord(kOwner), DestroyerRecord(kAlly),
                                        DestroyerRecord(kEnemy)};
    // Must come before the platforms are added, while the last record is still the enemy's
    // destroyer.
    ships.back().m_bArriving = true;
    for (int32_t player : {kOwner, kAlly, kEnemy})
        ships.push_back(PlatformRecord(player, ShipBase::kClassDestroyer));
    Start(ships);
    for (ShipBase* ship : m_pBattle->GetFieldShips())
        ship->m_bDeathByPlanetProximity = false;
    // The computer plays the enemy: its platforms stay the computer's.
    m_pBattle->GetPlayer(kEnemy)->SetAI(true);
    ArrivalManager* arrivals = m_pBattle->GetArrivalManager();
    ASSERT_NE(arrivals, nullptr);
    ASSERT_FALSE(arrivals->IsFirstWaveArrived()) << "the destroyers are on their way";

    std::string text;
    int32_t frames = 0;
    {
        LogCapture log(4);
        // The limit of 3000 frames is 100 seconds of battle; past it the assertion after the loop
        // fails instead of the loop running on.
        while (!arrivals->IsFirstWaveArrived() && frames < 3000) {
            m_pBattle->Update(kFrame, true);
            ++frames;
            // The frame in which the wave completes is left out, since the hand-over happens
            // within that same update.
            if (!arrivals->IsFirstWaveArrived()) {
                ASSERT_TRUE(m_pBattle->IsFirstStep());
                for (DefencePlatform* platform : Platforms())
                    ASSERT_FALSE(platform->IsSelectable()) << "frame " << frames;
            }
        }
        ASSERT_TRUE(arrivals->IsFirstWaveArrived());
        EXPECT_FALSE(m_pBattle->IsFirstStep()) << "the same frame's second half hands them over";
        // One more second with the log still captured, which would catch a hand-over that is
        // repeated in later frames.
        for (int i = 0; i < 30; ++i)
            m_pBattle->Update(kFrame, true);
        text = log.Text();
    }
    for (DefencePlatform* platform : Platforms()) {
        // Owner and ally both count as human here, as only the enemy was given to the computer.
        const bool human = platform->GetPlayerIndex() != kEnemy;
        EXPECT_EQ(platform->IsSelectable(), human) << platform->GetPlayerIndex();
        EXPECT_EQ(platform->IsAIControlled(), !human) << platform->GetPlayerIndex();
    }
    EXPECT_TRUE(m_pBattle->GetPlayer(kOwner)->m_bSecondaryControlEnabled);
    EXPECT_FALSE(m_pBattle->GetPlayer(kEnemy)->m_bSecondaryControlEnabled);
    size_t lines = 0;
    // Each search starts one character past the last match, so every occurrence is counted once.
    for (size_t at = text.find("(Combat Player 1) Acquired defence platform control.\n");
         at != std::string::npos;
         at = text.find("(Combat Player 1) Acquired defence platform control.\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << "once";
    EXPECT_NE(text.find("(Combat Player 2) Acquired defence platform control.\n"), std::string::npos);
    EXPECT_EQ(text.find("(Combat Player 3) Acquired"), std::string::npos) << text;
}

} // namespace defenceplatformtest
