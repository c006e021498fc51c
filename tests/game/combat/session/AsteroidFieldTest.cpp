// Asteroid fields and asteroids on a real battle: the count limits, the
// generation's seed-B draws in order and its volumes, the overlap pass,
// traffic from a bounding radius of 20, sensor shadows and their quiet
// removal, fragments from seed A and the creation keys. A small kind table
// of the test's own, with rocks of exactly known radii, stands in front of
// the shipped data.
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/Asteroid.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/render/Model.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;

// An octahedron with its corners at the radius: its bounding sphere is
// exactly the radius about the origin.
std::string AstTestRockModel(float r)
{
    // std::to_string writes six decimals, so 20 becomes "20.000000" and 19.9 becomes "19.900000".
    // The six corners lie at plus and minus that value on x, y and z, in that order, and the eight
    // faces below index them as 0 to 5, so a changed corner order would break the faces.
    const std::string s = std::to_string(r);
    const std::string n = "-" + s;
    return "xof 0303txt 0032\n"
           "Frame Rock {\n"
           " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
           " Mesh Rock_Mesh {\n"
           "  6;\n"
           "   " +
           s + ";0;0;,\n   " + n + ";0;0;,\n   0;" + s + ";0;,\n   0;" + n +
           ";0;,\n"
           "   0;0;" +
           s + ";,\n   0;0;" + n +
           ";;\n"
           "  8;\n"
           "   3;0,2,4;,\n   3;2,1,4;,\n   3;1,3,4;,\n   3;3,0,4;,\n"
           "   3;2,0,5;,\n   3;1,2,5;,\n   3;3,1,5;,\n   3;0,3,5;;\n"
           "  MeshMaterialList { 1; 1; 0;;\n"
           "   Material { 0.5;0.5;0.5;1;; 4; 0;0;0;; 0;0;0;; }\n"
           "  }\n"
           " }\n"
           "}\n";
}

// Kinds by id: 1 a large rock of radius 20 breaking into two of kind 2; 2 a
// small rock of radius 19.9; 3 a rock of no size class with radius 6.
const char* const kAstTestTable = "1 30 Models/Test/Rock20.x 500 400 0 0 \"\" \"\" 0 2 2 2 2\n"
                                  "2 10 Models/Test/Rock199.x 500 150 0 0 \"\" \"\" 0 0 0 0 1\n"
                                  "3 5 Models/Test/Rock6.x 500 50 0 0 \"\" \"\" 0 0 0 0 0\n";

// Walks the battle's spawned entities and keeps those that are asteroids, in the order the battle
// lists them. The seed replays match rocks to draws by that order. A rock that has died is still
// listed until the next Update, so a caller may have to skip it.
std::vector<Asteroid*> AstTestRocks(GameCombatSim& battle)
{
    std::vector<Asteroid*> rocks;
    for (EntityBase* entity : battle.GetSpawned()) {
        if (auto* rock = dynamic_cast<Asteroid*>(entity))
            rocks.push_back(rock);
    }
    return rocks;
}

// Compares pointers only and never reads through the agent. A null agent answers false without a
// search.
bool AstTestHasAgent(GameCombatSim& battle, const TrafficAgent* agent)
{
    const auto& agents = battle.GetTraffic().GetAgents();
    return agent && std::find(agents.begin(), agents.end(), agent) != agents.end();
}

// The definitions are loaded once for the suite, because they come from the shipped data. Each
// test gets its own folder and its own battle, so rocks, seeds and shadows don't carry over from
// one test to the next.
class AsteroidFieldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The shipped data has to be mounted before the loads below can read it. The outcome of
        // the last load is only stored here, and SetUp asserts it, so a failed load shows up as a
        // failure of each test.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        EntityClassRegistry::RelinkHierarchy();
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    // The test's table and rocks in a folder in front of the data tree.
    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        // Comes before the relative writes and the mount of ".", which both resolve against the
        // working directory.
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        std::filesystem::create_directories("Models/Asteroids");
        std::filesystem::create_directories("Models/Test");
        qvtest::WriteFile("Models/Asteroids/Asteroids.txt", kAstTestTable);
        qvtest::WriteFile("Models/Test/Rock20.x", AstTestRockModel(20.0f));
        qvtest::WriteFile("Models/Test/Rock199.x", AstTestRockModel(19.9f));
        qvtest::WriteFile("Models/Test/Rock6.x", AstTestRockModel(6.0f));
        // The file system is started again with "." ahead of the data folder, so the test's table
        // and rocks are found first while other files still come from the shipped tree. The battle
        // is created after this, because it takes its asteroid table from what is mounted at that
        // time.
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        Start(NoBelt());
    }
    void TearDown() override
    {
        {
            LogCapture quiet(0);
            // The order of the teardown matters: the battle goes while its files are still
            // mounted, then the mounts return to the shipped data alone, and the folder is deleted
            // last, when no mount points at it.
            m_pBattle.reset();
        }
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    // Clearing the terrain flags starts the battle without the belt, so a test can count exactly
    // the rocks it made. The belt test leaves the flags as they come and gets its belt that way.
    static CombatLaunchParams NoBelt()
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_TerrainFlags = 0;
        return launch;
    }
    // The old battle is destroyed before the new one is created. A plain assignment would build
    // the new battle first and have two alive at once. Pointers to rocks, fields or kinds from the
    // earlier battle are dead after this call.
    void Start(const CombatLaunchParams& launch)
    {
        LogCapture quiet(0);
        m_pBattle.reset();
        m_pBattle = GameCombatSim::Create(launch, 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    // Looks up by the id in the table's first column, 1 to 3 here. The random draws in the tests
    // pick by position through GetAt instead, so the two numbers must not be mixed.
    const AsteroidKind* Kind(int32_t id) const { return m_pBattle->GetAsteroidDefinitions()->FindById(id); }
    // A rock of the kind at the position, spawned.
    Asteroid* MakeRock(int32_t kindId, const Vec3& position)
    {
        // Created without spawning, so that the kind and the position are set by the time Spawn
        // runs. Whether the rock joins traffic depends on its radius, which comes with the kind.
        // The battle owns the rock, and tests remove it through the battle.
        auto* rock = static_cast<Asteroid*>(
            m_pBattle->CreateEntity(&Asteroid::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        EXPECT_TRUE(rock->SetKind(Kind(kindId)));
        rock->Place(position, Quat());
        rock->Spawn();
        return rock;
    }
    // The parameters must be set before Spawn, since the rocks are made within that call and no
    // Update is needed to see them. The rotation speed is in radians per second and is the upper
    // bound of a rock's spin.
    AsteroidField* SpawnField(const SpawnVolume& volume, int32_t count, float rotationSpeed)
    {
        auto* field = static_cast<AsteroidField*>(
            m_pBattle->CreateEntity(&AsteroidField::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        field->SetParams(volume, count, rotationSpeed);
        field->Spawn();
        return field;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    // Declared before the battle because members are destroyed in reverse order, so even without
    // TearDown the battle would go before its folder.
    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> AsteroidFieldTest::s_pDefinitions;
bool AsteroidFieldTest::s_bLoaded = false;

TEST_F(AsteroidFieldTest, TheTableAndTheRocksAreTheTestsOwn)
{
    ASSERT_EQ(m_pBattle->GetAsteroidDefinitions()->GetCount(), 3);
    Asteroid* big = MakeRock(1, Vec3(0.0f, 0.0f, 0.0f));
    Asteroid* small = MakeRock(2, Vec3(500.0f, 0.0f, 0.0f));
    // Compared exactly, because 20 survives the trip through the model's text unchanged and the
    // traffic limit is tested right on that value. 19.9 has no exact float, so the other rock gets
    // a tolerance.
    EXPECT_EQ(big->GetLocalPickingSphere().radius, 20.0f);
    EXPECT_NEAR(small->GetLocalPickingSphere().radius, 19.9f, 1e-4f);
    EXPECT_EQ(big->GetMarkerKind(), 2);
    EXPECT_TRUE(big->IsTerrain());
    EXPECT_TRUE(big->IsTargetable());
    EXPECT_EQ(big->GetPlayerIndex(), -1);
    EXPECT_FLOAT_EQ(big->GetHealth(), 400.0f);
    // The body of a sphere of the picking radius.
    const float r = big->GetLocalPickingSphere().radius;
    // A solid sphere of density one: 4/3 pi times 20 cubed gives a mass of about 33510, and 0.4 m
    // r squared gives about 5.36 million for the inertia. The tolerances of 1 and 100 are small
    // beside those sizes.
    EXPECT_NEAR(big->GetRigidBody().m_Mass, 4.1887903f * r * r * r, 1.0f);
    EXPECT_NEAR(big->GetRigidBody().m_RotMass.x, 0.4f * r * r * big->GetRigidBody().m_Mass, 100.0f);
}

TEST_F(AsteroidFieldTest, CountIsHeldBetweenNoneAndFiveHundredTwelve)
{
    struct Case {
        int32_t asked;
        int32_t held;
        bool warns;
    };
    // A negative count becomes zero without a warning, 512 sits on the limit and is still silent,
    // and only 600 is cut and logged. The field here is a plain local that is never spawned, so
    // SetParams alone does the limiting.
    for (const Case& c :
         {Case{-5, 0, false}, Case{0, 0, false}, Case{512, 512, false}, Case{600, 512, true}}) {
        AsteroidField field;
        LogCapture log(2);
        field.SetParams(SpawnVolume::Ball(Vec3(), 100.0f), c.asked, 1.0f);
        const std::string text = log.Text();
        EXPECT_EQ(field.GetCount(), c.held) << c.asked;
        EXPECT_EQ(text.find("AsteroidField: MAX_COUNT\n") != std::string::npos, c.warns) << c.asked << text;
    }

    // A field of -5 makes no rock; one of 600 makes 512 (spread so wide that
    // none overlaps).
    SpawnField(SpawnVolume::Ball(Vec3(), 1000.0f), -5, 1.0f);
    EXPECT_TRUE(AstTestRocks(*m_pBattle).empty());
    LogCapture log(2);
    SpawnField(SpawnVolume::Box(Vec3(-9000.0f, -9000.0f, -9000.0f), Vec3(9000.0f, 9000.0f, 9000.0f)), 600,
               1.0f);
    const std::string text = log.Text();
    EXPECT_NE(text.find("AsteroidField: MAX_COUNT\n"), std::string::npos) << text;
    EXPECT_EQ(AstTestRocks(*m_pBattle).size(), 512u) << text;
}

TEST_F(AsteroidFieldTest, EachRockDrawsKindSpinPitchHeadingAndOrientationFromSeedBInOrder)
{
    const SpawnVolume ring = SpawnVolume::Ring(Vec3(100.0f, -50.0f, 0.0f), 1000.0f, 3000.0f);
    const float rotationSpeed = 0.5f;
    // A copy of seed B taken before the field spawns. The random helpers advance this copy by
    // reference and leave the battle's seed alone, so at the end the two are equal only if the
    // field made exactly the same number of draws.
    uint32_t replay = m_pBattle->GetSecondSeed();
    const uint32_t worldSeed = m_pBattle->GetSeedState();
    SpawnField(ring, 3, rotationSpeed);
    const std::vector<Asteroid*> rocks = AstTestRocks(*m_pBattle);
    ASSERT_EQ(rocks.size(), 3u);

    // The points first (angle, then distance), all of them ...
    std::vector<Vec3> points;
    for (int i = 0; i < 3; ++i) {
        // Angle zero points along +y, since x takes the sine and y the cosine. Draws of 0.25 and
        // 0.5 give a quarter turn and a distance of 2000, so the point is (2100, -50, 0). Each
        // draw has its own statement because C++ doesn't fix the order in which function arguments
        // are evaluated.
        const float angle = RandomFloat(replay) * 6.2831855f;
        const float distance = 1000.0f + RandomFloat(replay) * 2000.0f;
        points.push_back(
            Vec3(100.0f + distance * std::sin(angle), -50.0f + distance * std::cos(angle), 0.0f));
    }
    // ... then each rock's five draws.
    const AsteroidEdictDB& table = *m_pBattle->GetAsteroidDefinitions();
    for (size_t i = 0; i < rocks.size(); ++i) {
        SCOPED_TRACE(i);
        const AsteroidKind* kind = table.GetAt(SeedIndex(RandomStep(replay), table.GetCount()));
        const float spin = RandomFloat(replay) * rotationSpeed;
        const float pitch = RandomFloat(replay) * 6.2831855f - 3.1415927f;
        const float heading = RandomFloat(replay) * 6.2831855f;
        Vec3 axis;
        // Only the first axis is wanted, so the other two are passed as null. The angular velocity
        // is this axis times the spin, which lies between 0 and 0.5 here.
        AnglesToAxes(&axis, nullptr, nullptr, heading, pitch, 0.0f);
        Quat orientation;
        RandomUnitQuaternion(orientation, replay);

        const RigidBody::Config& config = rocks[i]->GetRigidBody().m_ActiveConfig;
        EXPECT_EQ(rocks[i]->GetKind(), kind);
        EXPECT_NEAR(config.m_Centroid.x, points[i].x, 1e-2f);
        EXPECT_NEAR(config.m_Centroid.y, points[i].y, 1e-2f);
        EXPECT_FLOAT_EQ(config.m_Centroid.z, 0.0f);
        EXPECT_FLOAT_EQ(config.m_Orientation.x, orientation.x);
        EXPECT_FLOAT_EQ(config.m_Orientation.w, orientation.w);
        EXPECT_EQ(Vec3Length(config.m_Momentum), 0.0f);
        const Vec3 w = rocks[i]->GetAngularVelocity();
        EXPECT_NEAR(w.x, axis.x * spin, 1e-4f);
        EXPECT_NEAR(w.y, axis.y * spin, 1e-4f);
        EXPECT_NEAR(w.z, axis.z * spin, 1e-4f);
    }
    EXPECT_EQ(m_pBattle->GetSecondSeed(), replay) << "no other draw of seed B";
    EXPECT_EQ(m_pBattle->GetSeedState(), worldSeed) << "the generation leaves seed A alone";
}

TEST_F(AsteroidFieldTest, TheBeltIsTheSameForTheSameSecondSeed)
{
    // The shipped table and rocks.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    // Builds a whole new battle for the seed and returns the positions by value, because the next
    // call destroys the rocks they came from.
    auto belt = [&](int32_t secondSeed) {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_SecondSeed = secondSeed;
        Start(launch);
        std::vector<Vec3> where;
        for (Asteroid* rock : AstTestRocks(*m_pBattle))
            where.push_back(rock->GetRigidBody().m_ActiveConfig.m_Centroid);
        return where;
    };
    const std::vector<Vec3> first = belt(7654321);
    ASSERT_GT(first.size(), 30u) << "a belt of ASTEROIDBELT_ASTEROID_COUNT less its overlaps";
    ASSERT_LE(first.size(), static_cast<size_t>(ASTEROIDBELT_ASTEROID_COUNT));
    for (const Vec3& p : first) {
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_GE(r, 3000.0f - 1.0f);
        EXPECT_LE(r, ASTEROIDBELT_OUTER_RADIUS + 1.0f);
    }
    const std::vector<Vec3> again = belt(7654321);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(Vec3Equal(first[i], again[i])) << i;
    const std::vector<Vec3> other = belt(1234);
    // The seeds may leave different numbers of rocks after the overlap pass, and that alone proves
    // the belts differ. The first positions are compared only when the sizes match, so other[0]
    // exists whenever it is read.
    EXPECT_FALSE(other.size() == first.size() && Vec3Equal(other[0], first[0]));
}

TEST_F(AsteroidFieldTest, CreationKeysGiveBoxAndSphereVolumes)
{
    // The first field has an extra block with its own mins ahead of the box, and those must not
    // end up in the box. The second field leaves out count and rotspeed, so it shows the defaults.
    qvtest::WriteFile("fields.combat",
                      "AsteroidField\n{\n"
                      "  count 6\n  rotspeed 45\n"
                      "  other\n  {\n    mins \"0 0 0\"\n  }\n"
                      "  box\n  {\n    mins \"100 200 -300\"\n    maxs \"2100 2200 -100\"\n  }\n"
                      "}\n"
                      "AsteroidField\n{\n"
                      "  sphere\n  {\n    pos \"-3000 0 500\"\n    radius 800\n  }\n"
                      "}\n");
    LogCapture quiet(0);
    ASSERT_TRUE(m_pBattle->LoadEnvironment("fields.combat"));
    std::vector<AsteroidField*> fields;
    for (EntityBase* entity : m_pBattle->GetSpawned()) {
        if (auto* field = dynamic_cast<AsteroidField*>(entity))
            fields.push_back(field);
    }
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->GetVolume().m_Shape, SpawnVolume::SHAPE_BOX);
    EXPECT_EQ(fields[0]->GetCount(), 6);
    EXPECT_NEAR(fields[0]->GetRotationSpeed(), 45.0f * 0.017453292f, 1e-6f);
    EXPECT_EQ(fields[1]->GetVolume().m_Shape, SpawnVolume::SHAPE_SPHERE);
    EXPECT_EQ(fields[1]->GetCount(), 8) << "the default count";
    EXPECT_FLOAT_EQ(fields[1]->GetRotationSpeed(), 1.5707964f) << "the default spin";

    // The two volumes lie far apart, the box from x 100 upwards and the sphere from -3800 to
    // -2200, so no rock is counted twice. The exact counts also need the overlap pass to have
    // removed none.
    int inBox = 0;
    int inSphere = 0;
    bool offPlane = false;
    for (Asteroid* rock : AstTestRocks(*m_pBattle)) {
        const Vec3& p = rock->GetRigidBody().m_ActiveConfig.m_Centroid;
        if (p.x >= 100.0f && p.x <= 2100.0f && p.y >= 200.0f && p.y <= 2200.0f && p.z >= -300.0f &&
            p.z <= -100.0f)
            ++inBox;
        const Vec3 d(p.x + 3000.0f, p.y, p.z - 500.0f);
        if (Vec3Length(d) <= 800.0f) {
            ++inSphere;
            offPlane = offPlane || std::fabs(d.z) > 1.0f;
        }
    }
    EXPECT_EQ(inBox, 6);
    EXPECT_EQ(inSphere, 8);
    EXPECT_TRUE(offPlane) << "a sphere fills all three axes";
}

TEST_F(AsteroidFieldTest, TheOverlapPassRemovesRocksQuietlyOldOnesToo)
{
    // An older large rock where the field puts its first rock; the field's
    // two rocks at one point are pushed 10 apart and still overlap.
    Asteroid* older = MakeRock(1, Vec3(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(older->IsShadowCasting());
    const int shadowsBefore = m_pBattle->GetSensing().GetLingeringShadowCount();
    LogCapture log(2);
    // Both corners at the origin put the field's rocks on one point. Even two of the smallest kind
    // reach 6 + 6 = 12, more than the push of 10, so the result doesn't depend on which kinds are
    // drawn. Three rocks overlap and two go, the older one among them.
    SpawnField(SpawnVolume::Box(Vec3(), Vec3()), 2, 0.0f);
    const std::string text = log.Text();
    const std::vector<Asteroid*> rocks = AstTestRocks(*m_pBattle);
    ASSERT_EQ(rocks.size(), 1u) << text;
    EXPECT_NE(rocks[0], older);
    EXPECT_NE(text.find("Destroyed 2 overlapped asteroids.\n"), std::string::npos) << text;
    EXPECT_EQ(m_pBattle->GetSensing().GetLingeringShadowCount(), shadowsBefore) << "quiet removals";
}

TEST_F(AsteroidFieldTest, OnlyARockOfRadiusTwentyOrMoreJoinsTraffic)
{
    Asteroid* under = MakeRock(2, Vec3(0.0f, 0.0f, 0.0f));
    Asteroid* at = MakeRock(1, Vec3(1000.0f, 0.0f, 0.0f));
    EXPECT_EQ(at->GetLocalPickingSphere().radius, 20.0f);
    EXPECT_EQ(under->GetTrafficAgent(), nullptr);
    TrafficAgent* agent = at->GetTrafficAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(AstTestHasAgent(*m_pBattle, agent));
    EXPECT_EQ(agent->m_Priority, SHIP_TRAFFIC_PRI_DN - 1);
    EXPECT_EQ(agent->m_Kind, 1);
    EXPECT_EQ(agent->m_MaxAcceleration, 0.0f);
    EXPECT_NEAR(agent->GetCentre().x, 1000.0f, 1e-3f);
    EXPECT_NEAR(agent->GetRadius(), 20.0f, 1e-4f);

    // The agent follows the drifting rock and leaves with it.
    at->SetVelocity(Vec3(3.0f, 0.0f, 0.0f));
    m_pBattle->Update(1.0f / 30.0f, true);
    EXPECT_NEAR(agent->m_Velocity.x, 3.0f, 1e-4f);
    // The count is taken before the rock leaves, so the check afterwards needs only the list's
    // size and doesn't read the agent once the rock has given it up.
    const size_t agents = m_pBattle->GetTraffic().GetAgents().size();
    at->Unspawn();
    EXPECT_EQ(at->GetTrafficAgent(), nullptr);
    EXPECT_EQ(m_pBattle->GetTraffic().GetAgents().size(), agents - 1);
}

TEST_F(AsteroidFieldTest, SensorShadowsByKindSize)
{
    struct Case {
        int32_t sizeClass;
        float distance;
    };
    // A copy, so that changing the size class doesn't alter the battle's table. Class 3 lies past
    // the two known sizes and has to answer zero, as class 0 does.
    AsteroidKind kind = *Kind(3);
    auto* rock =
        static_cast<Asteroid*>(m_pBattle->CreateEntity(&Asteroid::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    EXPECT_EQ(rock->GetSensorShadowDistance(), 0.0f) << "no kind";
    for (const Case& c : {Case{0, 0.0f}, Case{1, SMALL_ASTEROID_SENSOR_SHADOW_DIST},
                          Case{2, LARGE_ASTEROID_SENSOR_SHADOW_DIST}, Case{3, 0.0f}}) {
        kind.m_SizeClass = c.sizeClass;
        rock->SetKind(&kind);
        EXPECT_EQ(rock->GetSensorShadowDistance(), c.distance) << c.sizeClass;
    }
    m_pBattle->DestroyEntity(rock);
    ASSERT_GT(SMALL_ASTEROID_SENSOR_SHADOW_DIST, 0.0f);

    // A small rock answers its distance but casts nothing and leaves nothing.
    BattleSensing& sensing = m_pBattle->GetSensing();
    Asteroid* small = MakeRock(2, Vec3(-2000.0f, 0.0f, 0.0f));
    EXPECT_FALSE(small->IsShadowCasting());
    EXPECT_TRUE(sensing.GetShadowCasters().empty());
    m_pBattle->DestroyEntity(small);
    EXPECT_EQ(sensing.GetLingeringShadowCount(), 0);

    // A large one casts while it lives and leaves a shadow in the plane.
    Asteroid* large = MakeRock(1, Vec3(2000.0f, 500.0f, 40.0f));
    ASSERT_EQ(sensing.GetShadowCasters().size(), 1u);
    const SensorShadowCaster& caster = *sensing.GetShadowCasters()[0];
    EXPECT_EQ(caster.m_ShadowDistance, LARGE_ASTEROID_SENSOR_SHADOW_DIST);
    EXPECT_NEAR(caster.m_Radius, 20.0f, 1e-4f);
    // The point lies 19 plus the shadow distance from the centre along x, one unit short of the
    // rock's radius plus that distance.
    EXPECT_TRUE(
        sensing.IsPointInShadow(Vec3(2000.0f + 19.0f + LARGE_ASTEROID_SENSOR_SHADOW_DIST, 500.0f, 40.0f)));
    m_pBattle->Update(1.0f / 30.0f, true);
    // Position and time are read before the rock is destroyed, to compare with what it leaves
    // behind. The caster reference above must not be used after that either. The shadow keeps x
    // and y but drops from height 40 to zero, and starts at the shadow distance rather than the
    // rock's radius.
    const Vec3 at = large->GetRigidBody().m_ActiveConfig.m_Centroid;
    const float now = m_pBattle->GetTime();
    m_pBattle->DestroyEntity(large);
    EXPECT_TRUE(sensing.GetShadowCasters().empty());
    ASSERT_EQ(sensing.GetLingeringShadowCount(), 1);
    const LingeringShadow* left = sensing.GetLingeringShadow(0);
    EXPECT_FLOAT_EQ(left->m_Shadow.center.x, at.x);
    EXPECT_FLOAT_EQ(left->m_Shadow.center.y, at.y);
    EXPECT_EQ(left->m_Shadow.center.z, 0.0f);
    EXPECT_EQ(left->m_StartRadius, LARGE_ASTEROID_SENSOR_SHADOW_DIST);
    EXPECT_EQ(left->m_StartTime, now);
}

TEST_F(AsteroidFieldTest, RemoveAsteroidsInSphereTakesOnlyRocksReachingIn)
{
    Asteroid* inside = MakeRock(1, Vec3(0.0f, 0.0f, 0.0f));
    Asteroid* touching = MakeRock(1, Vec3(115.0f, 0.0f, 0.0f)); // its edge at 95
    Asteroid* outside = MakeRock(1, Vec3(125.0f, 0.0f, 0.0f));  // its edge at 105
    (void)inside;
    (void)touching;
    ASSERT_EQ(m_pBattle->GetSensing().GetShadowCasters().size(), 3u);
    // A rock goes when its centre is nearer than 100 + 20 = 120: the one at 115 does, the one at
    // 125 stays. The pointers to the two removed rocks are dead from here on.
    EXPECT_EQ(RemoveAsteroidsInSphere(*m_pBattle, Vec3(0.0f, 0.0f, 0.0f), 100.0f), 2);
    const std::vector<Asteroid*> rocks = AstTestRocks(*m_pBattle);
    ASSERT_EQ(rocks.size(), 1u);
    EXPECT_EQ(rocks[0], outside);
    EXPECT_EQ(m_pBattle->GetSensing().GetShadowCasters().size(), 1u);
    EXPECT_EQ(m_pBattle->GetSensing().GetLingeringShadowCount(), 0) << "no shadow is left behind";
    EXPECT_EQ(RemoveAsteroidsInSphere(*m_pBattle, Vec3(5000.0f, 0.0f, 0.0f), 100.0f), 0);
}

TEST_F(AsteroidFieldTest, ARockBreaksIntoFragmentsDrawnFromSeedA)
{
    Asteroid* parent = MakeRock(1, Vec3(300.0f, 0.0f, 0.0f));
    parent->SetVelocity(Vec3(0.0f, 5.0f, 0.0f));
    const Sphere sphere = parent->GetBoundingSphere();
    const uint32_t amalgam = parent->GetAmalgamID();
    const uint32_t secondSeed = m_pBattle->GetSecondSeed();
    uint32_t replay = m_pBattle->GetSeedState();
    parent->OnDeath();

    // One step for the count (2 + |x| mod 1), then per fragment a turn, a
    // distance, an orientation, a speed and a spin.
    RandomStep(replay);
    std::vector<Asteroid*> fragments;
    // The dead parent is still in the battle's list until the next Update, so it is left out by
    // pointer.
    for (Asteroid* rock : AstTestRocks(*m_pBattle)) {
        if (rock != parent)
            fragments.push_back(rock);
    }
    ASSERT_EQ(fragments.size(), 2u);
    for (Asteroid* fragment : fragments) {
        Quat turn;
        RandomUnitQuaternion(turn, replay);
        Mat3 m;
        Mat3FromQuat(m, turn);
        // One row of a rotation matrix has length one, so it serves as a random direction. The
        // same direction gives both the offset from the parent's centre and the velocity, so a
        // fragment flies straight outward, with the parent's 5 along y added.
        const Vec3 d(m(1, 0), m(1, 1), m(1, 2));
        const float reach = RandomFloat(replay) * sphere.radius;
        Quat orientation;
        RandomUnitQuaternion(orientation, replay);
        // A draw of 0 gives 10, 0.5 gives 25 and a draw near 1 comes close to 40.
        const float speed = (RandomFloat(replay) * 0.75f + 0.25f) * 40.0f;
        // Not checked, but it has to be drawn, or the next fragment's replay and the final seed
        // would be one step behind.
        RandomFloat(replay); // the spin

        EXPECT_EQ(fragment->GetKind(), Kind(2));
        EXPECT_EQ(fragment->GetAmalgamID(), amalgam);
        const RigidBody::Config& config = fragment->GetRigidBody().m_ActiveConfig;
        EXPECT_NEAR(config.m_Centroid.x, sphere.center.x + reach * d.x, 1e-3f);
        EXPECT_NEAR(config.m_Centroid.y, sphere.center.y + reach * d.y, 1e-3f);
        EXPECT_FLOAT_EQ(config.m_Orientation.w, orientation.w);
        const Vec3 v = fragment->GetVelocity();
        EXPECT_NEAR(v.x, speed * d.x, 1e-3f);
        EXPECT_NEAR(v.y, speed * d.y + 5.0f, 1e-3f);
        EXPECT_GE(speed, 10.0f);
        EXPECT_LE(speed, 40.0f);
    }
    EXPECT_EQ(m_pBattle->GetSeedState(), replay);
    EXPECT_EQ(m_pBattle->GetSecondSeed(), secondSeed);

    // The parent goes at the next update; a kind without fragments makes none
    // but still takes its one step.
    m_pBattle->Update(1.0f / 30.0f, true);
    EXPECT_EQ(AstTestRocks(*m_pBattle).size(), 2u);
    Asteroid* plain = MakeRock(3, Vec3(-300.0f, 0.0f, 0.0f));
    // Read again here, after the update and the new rock, so that only the draws made by OnDeath
    // are compared.
    replay = m_pBattle->GetSeedState();
    plain->OnDeath();
    RandomStep(replay);
    EXPECT_EQ(m_pBattle->GetSeedState(), replay);
    m_pBattle->Update(1.0f / 30.0f, true);
    EXPECT_EQ(AstTestRocks(*m_pBattle).size(), 2u);
}

TEST_F(AsteroidFieldTest, CreationKeysPickTheKindFromSeedA)
{
    // The health of 7 matches no kind in the table (400, 150 and 50), so the check below can tell
    // the key from the kind whichever kind is drawn.
    qvtest::WriteFile("rock.combat", "Asteroid\n{\n  health 7\n  pos \"100 200 0\"\n  vel \"0 5 0\"\n"
                                     "  rotaxis \"0 0\"\n  rotspeed 10\n}\n");
    uint32_t replay = m_pBattle->GetSeedState();
    LogCapture quiet(0);
    ASSERT_TRUE(m_pBattle->LoadEnvironment("rock.combat"));
    const std::vector<Asteroid*> rocks = AstTestRocks(*m_pBattle);
    ASSERT_EQ(rocks.size(), 1u);
    const AsteroidEdictDB& table = *m_pBattle->GetAsteroidDefinitions();
    const AsteroidKind* kind = table.GetAt(SeedIndex(RandomStep(replay), table.GetCount()));
    EXPECT_EQ(rocks[0]->GetKind(), kind);
    EXPECT_EQ(rocks[0]->GetHealth(), kind->m_Health) << "the kind's health wins over the key";
    const RigidBody::Config& config = rocks[0]->GetRigidBody().m_ActiveConfig;
    EXPECT_FLOAT_EQ(config.m_Centroid.x, 100.0f);
    EXPECT_FLOAT_EQ(config.m_Centroid.y, 200.0f);
    EXPECT_NEAR(rocks[0]->GetVelocity().y, 5.0f, 1e-4f);
    // The key is in degrees: 10 becomes about 0.1745 radians per second. Only the length is
    // compared, so the check doesn't depend on how rotaxis is turned into a direction.
    EXPECT_NEAR(Vec3Length(rocks[0]->GetAngularVelocity()), 10.0f * 0.017453292f, 1e-5f);
}

} // namespace
