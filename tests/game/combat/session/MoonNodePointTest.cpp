// The battle's moon and node points: the moon made once, sized as a solid
// sphere of density 1.3 from its model, a fixed traffic obstacle, placed and
// set moving by its creation keys; node points on the range circle with the
// values of their launch records, known by the players of the node, chosen
// by FindNearestNodePoint, and drawn only where the local player knows them
// while every machine keeps the same simulation state.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Texture.h"
#include "engine/sound/WaveFile.h"
#include "game/combat/entities/ActorConstants.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/Debris.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"

#include "BattleTestSupport.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace moonnode_test {

using battletest::LogCapture;

// Builds battles from launch records and small mission scripts, steps them in frames of a
// thirtieth of a second and reads the node points and moons back through the battle's accessors.
// The definitions are loaded once for the suite and shared; the battle under test sits in
// m_pBattle and ends with its test. Node and moon pointers belong to the battle that made them, so
// a test that starts another battle resets the old one and fetches its pointers anew.
// Moon::GetMoon() without an argument is state of the whole process, which is why several tests
// check what it returns after a battle or a moon has gone.
constexpr float kFrame = 1.0f / 30.0f;
// Ninety degrees in radians: the heading of "Orm", and also the speed that the scripts' "rotspeed
// 90" must come to.
constexpr float kHalfPi = 1.5707964f;

// Given the same vector twice it yields the squared length, which the ring test uses to check for
// unit axes.
float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The matrices keep their axes in rows: in the ring's basis row 0 is right, 1 forward and 2 up,
// while row 3 of a frame's matrix holds its position.
Vec3 Row(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

// Two records: "Orm" at heading pi/2, threshold 40, known by the strategy
// players 12 and 14 (combat players 1 and 3) and one not in the battle;
// "Vell" at heading 0, known by nobody.
CombatLaunchParams NodeLaunch()
{
    CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
    // Empties the list first, so that a battle from this launch has exactly the two node points
    // below, whatever the base launch brings.
    launch.m_NodePoints.clear();
    NodePointRecord orm;
    orm.m_Heading = kHalfPi;
    orm.m_NodeId = 31;
    orm.m_Name = "Orm";
    orm.m_Threshold = 40.0f;
    orm.m_LinkId = 7;
    // Players 1 and 3 set bits 1 and 3, so the mask comes to 0b1010, which is 10; 99 matches no
    // player of the battle and adds no bit.
    orm.m_PlayerIds = {12, 14, 99};
    launch.m_NodePoints.push_back(orm);
    // Left at the record's defaults apart from id and name, which the first test sees as link -1,
    // threshold 0 and an empty mask.
    NodePointRecord vell;
    vell.m_NodeId = 32;
    vell.m_Name = "Vell";
    launch.m_NodePoints.push_back(vell);
    return launch;
}

// Holds what the tests share: definitions loaded once per suite, since loading them for each test
// would repeat the same work, and one battle per test.
class MoonNodePointTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Another suite in the same process may have left a file system with other folders, so it
        // is shut down before the data folder is mounted.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        // Kept in a flag instead of asserted here, so that SetUp can fail each test of the suite
        // with it.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test's body, so no test runs on
        // definitions that did not load.
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
    }
    // Runs after a failed assertion too, so a battle left open by one test cannot leave its moon
    // as the current one for the next.
    void TearDown() override { m_pBattle.reset(); }

    // Create runs before the assignment lets go of the old battle, so a test that starts a second
    // one resets m_pBattle first; otherwise both would live side by side for a moment.
    void Start(const CombatLaunchParams& launch, int32_t localPlayer)
    {
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(launch, localPlayer);
        ASSERT_NE(m_pBattle, nullptr);
    }
    // Thirty frames make one second of battle time, the measure the moving moon is checked by.
    void Run(int frames)
    {
        LogCapture quiet(0);
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> MoonNodePointTest::s_pDefinitions;
bool MoonNodePointTest::s_bLoaded = false;

// Starts the same launch twice, as player 0 who knows no node point and as player 1 who knows
// "Orm", because knowledge is judged for the local player and decides what the map shows.
TEST_F(MoonNodePointTest, NodePointsStandOnTheRangeCircleWithTheirRecordsAndTheirPlayersMarked)
{
    CombatLaunchParams launch = NodeLaunch();
    launch.m_TerrainFlags |= GameCombatSim::TERRAIN_NODEPOINT;
    Start(launch, 0);
    const std::vector<NodePoint*>& nodes = m_pBattle->GetNodePoints();
    ASSERT_EQ(nodes.size(), 3u) << "the terrain's own, then one per record";
    const float range = COMBAT_NODEPOINT_RANGE;
    ASSERT_GT(range, 0.0f);

    // The terrain's node point: 10000 out, known by nobody.
    EXPECT_NEAR(std::hypot(nodes[0]->GetPosition().x, nodes[0]->GetPosition().y), 10000.0f, 0.5f);
    EXPECT_EQ(nodes[0]->GetKnownByMask(), 0u);

    // The mask has one bit per combat player index, not per strategy player id; id, link and
    // threshold are expected just as the record gave them.
    struct Expected {
        const char* name;
        Vec3 position;
        int32_t id, link;
        float threshold;
        uint32_t mask;
    };
    // Heading 0 points along y and a quarter turn points along x, so "Orm" at pi/2 stands at
    // (range, 0) and "Vell" at 0 stands at (0, range).
    const Expected expected[] = {
        {"Orm", Vec3(range, 0.0f, 0.0f), 31, 7, 40.0f, 0b1010u},
        {"Vell", Vec3(0.0f, range, 0.0f), 32, -1, 0.0f, 0u},
    };
    for (size_t i = 0; i < 2; ++i) {
        // Skips index 0, the terrain's own node point, which has no record.
        const NodePoint* node = nodes[i + 1];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(node->m_Name, e.name);
        // The tolerance grows with the range because pi/2 is rounded as a float: its cosine is
        // about 4e-8 instead of 0, so "Orm" ends up that fraction of the range off the x axis,
        // well inside the 1e-6 allowed.
        EXPECT_NEAR(node->GetPosition().x, e.position.x, range * 1e-6f);
        EXPECT_NEAR(node->GetPosition().y, e.position.y, range * 1e-6f);
        EXPECT_EQ(node->GetPosition().z, 0.0f);
        EXPECT_EQ(node->m_NodeId, e.id);
        EXPECT_EQ(node->m_LinkId, e.link);
        EXPECT_EQ(node->m_Threshold, e.threshold);
        EXPECT_EQ(node->GetKnownByMask(), e.mask);
        EXPECT_FLOAT_EQ(node->GetRadius(), COMBAT_NODEPOINT_RADIUS);
        EXPECT_TRUE(node->IsTerrain());
        EXPECT_TRUE(node->IsInvulnerable());
        EXPECT_FALSE(node->IsTargetable());
        EXPECT_FALSE(node->IsFocal());
        EXPECT_EQ(node->GetTargetClassBits(), 0);
    }
    EXPECT_TRUE(nodes[1]->IsKnownBy(1));
    // 33 modulo 32 is 1, the bit of player 1, so the answer is the same as for that player.
    EXPECT_TRUE(nodes[1]->IsKnownBy(33)) << "the mask's bits wrap at 32";
    EXPECT_FALSE(nodes[1]->IsKnownBy(0));

    // The local player 0 knows none of them: the map shows none.
    for (NodePoint* node : nodes) {
        EXPECT_FALSE(node->IsKnownToLocalPlayer());
        EXPECT_EQ(node->GetSensorMarker().m_IconKind, SensorMarker::KIND_NONE);
    }
    // The list reference and the pointers taken from it end here; the second battle's list is read
    // afresh.
    m_pBattle.reset();

    // Player 1 knows "Orm" alone, which the map shows as a node point.
    Start(launch, 1);
    const std::vector<NodePoint*>& seen = m_pBattle->GetNodePoints();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0]->IsKnownToLocalPlayer());
    EXPECT_TRUE(seen[1]->IsKnownToLocalPlayer());
    EXPECT_FALSE(seen[2]->IsKnownToLocalPlayer());
    EXPECT_EQ(seen[1]->GetSensorMarker().m_IconKind, SensorMarker::KIND_NODE_POINT);
    EXPECT_EQ(seen[2]->GetSensorMarker().m_IconKind, SensorMarker::KIND_NONE);

    // A node point that leaves the world leaves the list.
    NodePoint* orm = seen[1];
    {
        LogCapture quiet(0);
        ASSERT_TRUE(m_pBattle->DestroyEntity(orm));
    }
    // "Vell" moves from index 2 to 1 as soon as "Orm" is destroyed, without a frame in between, so
    // an index into this list does not outlast a removal.
    ASSERT_EQ(m_pBattle->GetNodePoints().size(), 2u);
    EXPECT_EQ(m_pBattle->GetNodePoints()[1]->m_Name, "Vell");
}

// Covers the choice by table: a node point counts if the value reaches its threshold and, with
// knownOnly, if the given player knows it; among those that count the nearest wins.
TEST_F(MoonNodePointTest, FindNearestNodePointWeighsKnowledgeThresholdAndDistance)
{
    Start(NodeLaunch(), 0);
    ASSERT_EQ(m_pBattle->GetNodePoints().size(), 2u);
    // Without the terrain's node point the list holds the records alone, in launch order, so "Orm"
    // is at 0 and "Vell" at 1.
    NodePoint* orm = m_pBattle->GetNodePoints()[0];
    NodePoint* vell = m_pBattle->GetNodePoints()[1];
    const CombatPlayer* knows = m_pBattle->GetPlayer(1);
    const CombatPlayer* stranger = m_pBattle->GetPlayer(0);
    // Nine tenths of the way out to one node: a tenth of the range from it, and about 1.35 ranges
    // from the other, since the square root of 1 + 0.81 is 1.345.
    const Vec3 nearVell = Vec3(0.0f, 0.9f * COMBAT_NODEPOINT_RANGE, 0.0f);
    const Vec3 nearOrm = Vec3(0.9f * COMBAT_NODEPOINT_RANGE, 0.0f, 0.0f);
    struct Case {
        const char* what;
        const CombatPlayer* player;
        Vec3 position;
        float value;
        bool knownOnly;
        NodePoint* expected;
    };
    // With 39 against its threshold of 40 "Orm" drops out and "Vell", with threshold 0, wins
    // though it is some 13 times as far; at 40 "Orm" counts again, so the threshold itself is
    // enough. From the centre both are equally far and the earlier entry is kept, so a later node
    // must be nearer to replace it.
    const Case cases[] = {
        {"any node: the nearest", nullptr, nearVell, 100.0f, false, vell},
        {"known only without a player", nullptr, nearOrm, 100.0f, true, nullptr},
        {"known only: the unknown nearer one is passed over", knows, nearVell, 100.0f, true, orm},
        {"known only: a player who knows none", stranger, nearOrm, 100.0f, true, nullptr},
        {"a value below the nearest one's threshold", nullptr, nearOrm, 39.0f, false, vell},
        {"a value at the threshold", nullptr, nearOrm, 40.0f, false, orm},
        {"known only and below every threshold it knows", knows, nearOrm, 39.0f, true, nullptr},
        {"equally far: the first in the list", nullptr, Vec3(), 100.0f, false, orm},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNearestNodePoint(*m_pBattle, c.player, c.position, c.value, c.knownOnly), c.expected)
            << c.what;

    m_pBattle.reset();
    CombatLaunchParams empty = NodeLaunch();
    empty.m_NodePoints.clear();
    Start(empty, 0);
    // With no node points the answer is null, however large the value.
    EXPECT_EQ(FindNearestNodePoint(*m_pBattle, nullptr, Vec3(), 1e9f, false), nullptr);
}

// Runs one launch as two machines would, one per local player, and compares the state sums frame
// by frame. The ring exists on one side alone, so if making it changed the simulation, the two
// runs would part.
TEST_F(MoonNodePointTest, OnlyAPlayerWhoKnowsTheNodeGetsItsRingAndTheSyncStateStaysTheSame)
{
    std::vector<uint32_t> sums[2];
    // The local player's number also picks the slot in sums, so it has to stay within 0 and 1.
    for (int32_t local : {0, 1}) {
        SCOPED_TRACE(local);
        Start(NodeLaunch(), local);
        const std::vector<NodePoint*> nodes = m_pBattle->GetNodePoints();
        ASSERT_EQ(nodes.size(), 2u);
        // A node point is not set up when it is created; that happens once the battle is updated,
        // as the check after the frames shows.
        EXPECT_FALSE(nodes[0]->IsSetUp());
        for (int frame = 0; frame < 90; ++frame) {
            Run(1);
            sums[local].push_back(m_pBattle->SyncLogState());
        }
        for (const NodePoint* node : nodes)
            EXPECT_TRUE(node->IsSetUp());
        // The frame stands on the node point.
        EXPECT_NEAR(nodes[0]->GetRootFrame()->GetToRootMatrix()(3, 0), COMBAT_NODEPOINT_RANGE, 0.01f);
        // The mask of "Orm", 0b1010, has bit 1 but not bit 0, so it has a visual for player 1 and
        // none for player 0.
        EXPECT_EQ(nodes[0]->GetVisual() != nullptr, local == 1);
        EXPECT_EQ(nodes[1]->GetVisual(), nullptr) << "nobody knows it";
        if (local == 1)
            EXPECT_TRUE(nodes[0]->GetVisual()->HasRing());
        m_pBattle.reset();
    }
    // Two empty lists would also compare equal, so the length is checked first.
    ASSERT_EQ(sums[0].size(), 90u);
    EXPECT_EQ(sums[0], sums[1]);
}

// FacingBasis works from its arguments alone, so no battle is started. Each result must be a
// right-handed set of unit axes at right angles, with forward running from the camera to the node.
TEST_F(MoonNodePointTest, TheRingFacesTheCamera)
{
    struct Case {
        const char* what;
        Vec3 camera;
        Vec3 node;
    };
    // In the last case the node is 500 straight above the camera, so the direction is (0, 0, 1),
    // the same as the camera's up axis. A cross product of the two is zero there and gives no
    // sideways axis, so the basis needs another way to find one.
    const Case cases[] = {
        {"level", Vec3(), Vec3(10000.0f, 0.0f, 0.0f)},
        {"from above and aside", Vec3(300.0f, -200.0f, 900.0f), Vec3(0.0f, 10000.0f, 0.0f)},
        {"straight along the camera's up axis", Vec3(0.0f, 10000.0f, -500.0f), Vec3(0.0f, 10000.0f, 0.0f)},
    };
    const Mat4 camera; // right x, forward y, up z
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mat4 basis = NodePointVisual::FacingBasis(c.camera, camera, c.node);
        Vec3 direction;
        Vec3Subtract(direction, c.node, c.camera);
        Vec3Normalize(direction, direction);
        const Vec3 right = Row(basis, 0), forward = Row(basis, 1), up = Row(basis, 2);
        // Two unit vectors have a dot product of 1 only when they point the same way; -1 would be
        // a ring turned away.
        EXPECT_NEAR(Dot(forward, direction), 1.0f, 1e-5f);
        for (const Vec3& axis : {right, forward, up})
            EXPECT_NEAR(Dot(axis, axis), 1.0f, 1e-5f);
        EXPECT_NEAR(Dot(right, forward), 0.0f, 1e-5f);
        EXPECT_NEAR(Dot(right, up), 0.0f, 1e-5f);
        EXPECT_NEAR(Dot(forward, up), 0.0f, 1e-5f);
        Vec3 cross;
        // Right cross forward gives up in a right-handed basis; a mirrored one would still pass
        // the length and angle checks but yield -1 here.
        Vec3Cross(cross, right, forward);
        EXPECT_NEAR(Dot(cross, up), 1.0f, 1e-5f) << "right-handed";
    }
}

TEST_F(MoonNodePointTest, WithADisplayTheRingLoadsItsEffectAndTextureAndDraws)
{
    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("node point", 64, 64);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 64, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    // The effect and texture systems are started before the battle, so that they are there when
    // the ring loads its files.
    ASSERT_TRUE(InitEffectLibrary(device));
    ASSERT_TRUE(InitTextureSystem(device));
    std::string log;
    {
        LogCapture capture(2);
        // Created for player 1, who knows "Orm"; for player 0 there would be no ring to load or
        // draw. A local battle is used so that it can end before the device does.
        std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(NodeLaunch(), 1);
        ASSERT_NE(battle, nullptr);
        battle->Update(kFrame, true);
        NodePoint* orm = battle->GetNodePoints()[0];
        const NodePointVisual* visual = orm->GetVisual();
        ASSERT_NE(visual, nullptr);
        EXPECT_TRUE(visual->HasRing());
        EXPECT_TRUE(visual->HasEffect());
        EXPECT_TRUE(visual->HasTexture());
        // Parameter values come back as raw bytes, so the type in the cast has to match what the
        // ring stored: one float for the radius, a row of floats for the origin.
        const float radius = *reinterpret_cast<const float*>(
            visual->GetLookParams().GetValueBytes(NodePointVisual::PARAM_RADIUS));
        EXPECT_EQ(radius, COMBAT_NODEPOINT_RADIUS);

        SceneRenderContext context;
        context.m_pDevice = device;
        context.m_CameraPos = Vec3(0.0f, 0.0f, 500.0f);
        orm->Render(context);
        // Read after the draw, the origin must be the place of "Orm", (range, 0), and not that of
        // the camera, which hangs 500 above the centre.
        const float* origin = reinterpret_cast<const float*>(
            visual->GetPlacementParams().GetValueBytes(NodePointVisual::PARAM_ORIGIN));
        EXPECT_NEAR(origin[0], COMBAT_NODEPOINT_RANGE, 0.01f);
        EXPECT_NEAR(origin[1], 0.0f, 0.01f);
        // Ended before the text is taken, so that the log covers the ring's destruction too, and
        // before the systems its effect and texture came from are shut down.
        battle.reset();
        log = capture.Text();
    }
    // Closed in the reverse order of starting, with the device last because both systems were
    // started with it.
    ShutdownTextureSystem();
    ShutdownEffectLibrary();
    SafeRelease(device);
    // Looks for the ring's own names instead of an empty log, so messages from other parts of the
    // battle do not fail the test.
    EXPECT_EQ(log.find("NodePointVisual"), std::string::npos) << log;
    EXPECT_EQ(log.find("NodePoint.fx"), std::string::npos) << log;
}

TEST_F(MoonNodePointTest, EnsureMoonMakesOneMoonAndASecondOneOnlyWarns)
{
    Start(NodeLaunch(), 0);
    ASSERT_EQ(Moon::GetMoon(), nullptr) << "the launch asks for no moon";
    // Creates the moon but does not spawn it, which is why the count below walks the unspawned
    // entities; a second call returns the same moon.
    Moon* moon = Moon::EnsureMoon(*m_pBattle);
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(Moon::GetMoon(), moon);
    EXPECT_FALSE(moon->IsSpawned());
    EXPECT_EQ(Moon::EnsureMoon(*m_pBattle), moon);
    int moons = 0;
    for (EntityBase* entity : m_pBattle->GetUnspawned())
        moons += dynamic_cast<Moon*>(entity) ? 1 : 0;
    EXPECT_EQ(moons, 1);
    EXPECT_TRUE(moon->IsTerrain());
    EXPECT_TRUE(moon->IsInvulnerable());
    EXPECT_TRUE(moon->IsFocal());
    EXPECT_FALSE(moon->IsTargetable());
    EXPECT_EQ(moon->GetTargetClassBits(), 0);
    EXPECT_EQ(moon->GetMarkerKind(), SensorMarker::KIND_MOON);
    EXPECT_EQ(moon->GetRootFrame(), &moon->GetModel().GetRoot());

    // The view's objects are the moon's to delete.
    struct Counted : MoonViewObject {
        // Counts itself in and out of the caller's variable, so a destroyed object shows as a
        // falling number. The variable is held by reference and has to outlive the objects.
        explicit Counted(int& alive) : m_Alive(alive) { ++m_Alive; }
        ~Counted() override { --m_Alive; }
        int& m_Alive;
    };
    int alive = 0;
    // Starts from an empty list, whatever view objects the moon may have made for itself.
    moon->ClearViewObjects();
    EXPECT_TRUE(moon->GetViewObjects().empty());
    moon->GetViewObjects().push_back(std::make_unique<Counted>(alive));
    // An empty entry between two real ones: clearing has to pass over it and still delete the one
    // behind it.
    moon->GetViewObjects().push_back(nullptr);
    moon->GetViewObjects().push_back(std::make_unique<Counted>(alive));
    ASSERT_EQ(alive, 2);
    moon->ClearViewObjects();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(moon->GetViewObjects().empty());

    Moon* second = nullptr;
    {
        LogCapture log;
        // Creating by name goes past EnsureMoon and its check for an existing moon, so the
        // constructor meets the current moon and warns.
        second = dynamic_cast<Moon*>(m_pBattle->CreateEntityByName("Moon", CombatSim::CREATE_NO_SPAWN));
        EXPECT_NE(log.Text().find("Warning: Moon::Moon: secondary planets created, was this intentional?\n"),
                  std::string::npos)
            << log.Text();
    }
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Moon::GetMoon(), moon) << "the first stays the current moon";
    {
        LogCapture quiet(0);
        // The current moon is cleared by its own destruction alone. If any moon's end cleared it,
        // destroying the second would lose the first while it still lives.
        m_pBattle->DestroyEntity(second);
        EXPECT_EQ(Moon::GetMoon(), moon);
        m_pBattle->DestroyEntity(moon);
    }
    EXPECT_EQ(Moon::GetMoon(), nullptr);
}

TEST_F(MoonNodePointTest, TheTerrainMoonIsASolidSphereOfDensityOnePointThreeThatTrafficGoesAround)
{
    CombatLaunchParams launch = NodeLaunch();
    // Assigned rather than added to the flags, so the moon is the only terrain asked for.
    launch.m_TerrainFlags = GameCombatSim::TERRAIN_MOON;
    Start(launch, 0);
    Moon* moon = Moon::GetMoon();
    ASSERT_NE(moon, nullptr);
    EXPECT_TRUE(moon->IsSpawned());
    EXPECT_EQ(moon->GetModelInstances().size(), 1u);
    const float r = moon->GetLocalPickingSphere().radius;
    EXPECT_GT(r, 300.0f);
    const RigidBody& body = moon->GetRigidBody();
    // 4.1887903 is 4/3 pi, so this is density times the sphere's volume; a radius of 300 would
    // give 1.3 * 4.1887903 * 27,000,000, about 147 million.
    const float mass = 1.3f * 4.1887903f * r * r * r;
    EXPECT_NEAR(body.m_Mass, mass, mass * 1e-5f);
    // A solid sphere's moment of inertia is 2/5 of mass times radius squared, the same about all
    // three axes.
    for (float rot : {body.m_RotMass.x, body.m_RotMass.y, body.m_RotMass.z})
        EXPECT_NEAR(rot, 0.4f * r * r * mass, 0.4f * r * r * mass * 1e-5f);
    const Vec3 place = moon->GetPosition();
    EXPECT_FLOAT_EQ(MOON_SPAWN_DISTANCE, 2500.0f) << "Data/Combat/terrain.txt";
    EXPECT_NEAR(std::hypot(place.x, place.y), MOON_SPAWN_DISTANCE, 0.5f);
    EXPECT_EQ(place.z, 0.0f);

    // The traffic's fixed obstacle: never gives way, in the plane, around
    // the bounding sphere with 90 to spare.
    const TrafficAgent& agent = moon->GetTrafficAgent();
    bool listed = false;
    // Compares addresses, so the agent in the battle's traffic must be the moon's own and not a
    // copy, which would not follow it.
    for (const TrafficAgent* a : m_pBattle->GetTraffic().GetAgents())
        listed = listed || a == &agent;
    EXPECT_TRUE(listed);
    EXPECT_EQ(agent.m_pEntity, moon);
    EXPECT_EQ(agent.m_Priority, INT_MAX);
    EXPECT_EQ(agent.m_Mask, 0u);
    EXPECT_TRUE(agent.IsPlanar());
    EXPECT_TRUE(agent.IsEnabled());
    EXPECT_NEAR(agent.GetRadius(), r + 90.0f, 1e-3f);
    // The obstacle's centre need not be the moon's position, as a model's bounding sphere can sit
    // off its origin, but it has to lie within one radius of it.
    Vec3 offset;
    Vec3Subtract(offset, agent.GetCentre(), place);
    EXPECT_LT(Vec3Length(offset), r);

    // Invulnerable: even the kill record leaves it whole.
    const float health = moon->GetHealth();
    moon->Damage(DamageInfo::kKill);
    // Two frames pass before the check, so that a death carried out by a later update would show
    // as well.
    Run(2);
    EXPECT_EQ(moon->GetHealth(), health);
    EXPECT_EQ(Moon::GetMoon(), moon);

    m_pBattle.reset();
    EXPECT_EQ(Moon::GetMoon(), nullptr);
}

// Runs one script with a model that loads and one that does not. Without a model the radius is 0
// and the sphere formula gives a mass of 0, yet the speed and spin from the keys must come out the
// same.
TEST_F(MoonNodePointTest, CreationKeysPlaceTheMoonAndSetItMovingWhateverItsMass)
{
    struct Case {
        const char* what;
        const char* model;
        bool loads;
    };
    const Case cases[] = {
        {"the rock", "models/planets/spacepotato.X", true},
        {"a missing model", "models/planets/nosuchrock.X", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScopedTempDir dir;
        FileSystem::Shutdown();
        // Mounts the working directory beside the data folder, so that the battle finds both the
        // script written next and the shipped rock.
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        qvtest::WriteFile("moon.combat", std::string("Moon\n{\n  model \"") + c.model +
                                             "\"\n  pos \"100 200 0\"\n  vel \"10 0 0\"\n"
                                             "  rotaxis \"0 90\"\n  rotspeed 90\n  colour red\n}\n");
        std::string log;
        {
            LogCapture capture(2);
            m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips("moon.combat"), 0);
            log = capture.Text();
        }
        ASSERT_NE(m_pBattle, nullptr);
        Moon* moon = Moon::GetMoon();
        ASSERT_NE(moon, nullptr) << log;
        EXPECT_EQ(m_pBattle->GetSensing().GetMoon(), moon) << "the sensors see the script's moon";
        // The warning must be in the log exactly when the model is missing: both sides are true
        // for the missing one and false for the rock.
        EXPECT_EQ(log.find("Moon: couldn't load model " + std::string(c.model) + "\n") != std::string::npos,
                  !c.loads)
            << log;
        if (!c.loads) {
            EXPECT_EQ(moon->GetLocalPickingSphere().radius, 0.0f);
            EXPECT_TRUE(moon->GetModelInstances().empty());
        }
        EXPECT_FLOAT_EQ(moon->GetRotationSpeed(), kHalfPi);
        // The vector's length equals the rotation speed only if the axis made from the two numbers
        // of "rotaxis" has length 1.
        EXPECT_NEAR(Vec3Length(moon->GetAngularVelocity()), kHalfPi, 1e-3f) << "about a unit axis";
        const Vec3 velocity = moon->GetVelocity();
        EXPECT_NEAR(velocity.x, 10.0f, 1e-3f);
        EXPECT_NEAR(velocity.y, 0.0f, 1e-3f);
        EXPECT_NEAR(moon->GetPosition().x, 100.0f, 1e-3f);
        EXPECT_NEAR(moon->GetPosition().y, 200.0f, 1e-3f);
        // 30 frames of 1/30 second at speed 10 carry x from 100 to 110, with y unchanged; a speed
        // that faded would fall short.
        Run(30);
        const Vec3 after = moon->GetRigidBody().m_ActiveConfig.m_Centroid;
        EXPECT_NEAR(after.x, 110.0f, 0.05f) << "10 units in a second";
        EXPECT_NEAR(after.y, 200.0f, 0.05f);
        // The battle ends before its file system does. Mounting the data folder alone again
        // matters to later tests, since SetUp does not mount anything.
        m_pBattle.reset();
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }
}

// The script and the terrain flag both ask for a moon. The terrain has to take over the script's
// one, move it and give it the rock, instead of making a second.
TEST_F(MoonNodePointTest, TheEnvironmentsMoonIsTheBattlesMoonPlacedOnTheMoonCircleWithTheRock)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    qvtest::WriteFile("moon.combat",
                      "Moon\n{\n  model \"models/planets/nosuchrock.X\"\n  pos \"100 200 0\"\n}\n");
    CombatLaunchParams launch = battletest::MakeLaunchWithoutShips("moon.combat");
    launch.m_TerrainFlags = GameCombatSim::TERRAIN_MOON;
    std::string log;
    {
        LogCapture capture(2);
        m_pBattle = GameCombatSim::Create(launch, 0);
        log = capture.Text();
    }
    ASSERT_NE(m_pBattle, nullptr);
    EXPECT_EQ(log.find("secondary planets"), std::string::npos) << "the terrain takes the script's moon\n"
                                                                << log;
    int32_t moons = 0;
    // Walks spawned and unspawned entities, so that a spare moon cannot hide in either list.
    for (const std::vector<EntityBase*>* list : {&m_pBattle->GetSpawned(), &m_pBattle->GetUnspawned()}) {
        for (EntityBase* entity : *list)
            moons += dynamic_cast<Moon*>(entity) ? 1 : 0;
    }
    EXPECT_EQ(moons, 1);
    Moon* moon = m_pBattle->GetMoon();
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(Moon::GetMoon(), moon);
    EXPECT_EQ(Moon::GetMoon(*m_pBattle), moon);
    EXPECT_TRUE(moon->IsSpawned());
    const Vec3 place = moon->GetPosition();
    // The script's place is about 224 from the centre, the terrain's 2500, so the distance tells
    // which of them set it.
    EXPECT_NEAR(std::hypot(place.x, place.y), MOON_SPAWN_DISTANCE, 0.5f) << "not at the script's place";
    EXPECT_EQ(moon->GetModelInstances().size(), 1u)
        << "the rock replaces the model the script could not load";
    EXPECT_GT(moon->GetLocalPickingSphere().radius, 300.0f);
    const std::vector<EntityBase*>& terrain = m_pBattle->GetTerrain();
    // Exactly one entry: a moon taken over from the script must be listed as terrain, but not
    // twice.
    EXPECT_EQ(std::count(terrain.begin(), terrain.end(), static_cast<EntityBase*>(moon)), 1);
    EXPECT_EQ(m_pBattle->GetSensing().GetMoon(), moon);
    m_pBattle.reset();
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

// The moon has to be looked up by battle, since one pointer for the process could not serve two.
// The lookups are checked while both battles live, after the second ends, and in a battle started
// after both.
TEST_F(MoonNodePointTest, TwoBattlesInOneProcessHaveAMoonEach)
{
    CombatLaunchParams launch = NodeLaunch();
    launch.m_TerrainFlags = GameCombatSim::TERRAIN_MOON;
    Start(launch, 0);
    Moon* first = m_pBattle->GetMoon();
    ASSERT_NE(first, nullptr);
    {
        // A second battle beside the first: its own moon, no warning.
        std::string log;
        std::unique_ptr<GameCombatSim> second;
        {
            LogCapture capture(2);
            second = std::make_unique<GameCombatSim>(launch, 1);
            log = capture.Text();
        }
        // No warning, although another battle's moon exists: the check for a second moon has to
        // look within its own battle.
        EXPECT_EQ(log.find("secondary planets"), std::string::npos) << log;
        Moon* own = second->GetMoon();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, first);
        EXPECT_EQ(own->GetWorld(), second.get());
        EXPECT_TRUE(own->IsSpawned());
        EXPECT_EQ(Moon::GetMoon(*second), own);
        EXPECT_EQ(second->GetSensing().GetMoon(), own);
        LogCapture quiet(0);
        second.reset();
    }
    // The end of the second battle must leave the first one's moon in place for all three ways of
    // asking.
    EXPECT_EQ(m_pBattle->GetMoon(), first);
    EXPECT_EQ(Moon::GetMoon(*m_pBattle), first);
    EXPECT_EQ(m_pBattle->GetSensing().GetMoon(), first);
    {
        LogCapture quiet(0);
        m_pBattle.reset();
    }
    // The next battle of the process makes its moon again.
    Start(launch, 0);
    // The first battle's moon is gone by now, so the new one has to become the current moon of the
    // process as well.
    ASSERT_NE(m_pBattle->GetMoon(), nullptr);
    EXPECT_EQ(Moon::GetMoon(), m_pBattle->GetMoon());
}

TEST_F(MoonNodePointTest, TheSoundsAndDustOfCollisionsWithTheTerrainAreInTheData)
{
    for (const std::string* sound : {&ACTOR_ASTEROID_COLLIDE_SOUND, &ACTOR_MOON_COLLIDE_SOUND}) {
        // An empty name ends the test here, before an attempt to open a file without a name.
        ASSERT_FALSE(sound->empty());
        WaveFile wave;
        EXPECT_TRUE(wave.Open(*sound)) << *sound;
        // A file can open and still hold no samples, so its data size is checked too.
        EXPECT_GT(wave.GetDataSize(), 0u) << *sound;
    }
    for (const char* effect : {Moon::kCollideEffect, Asteroid::kCollideEffect, Debris::kCollideEffect})
        EXPECT_TRUE(FileSystem::Get()->Exists(effect)) << effect;
}

} // namespace moonnode_test
