// The player's sensor picture: its covers and the visibility, targeting and
// shadow tests on them, the grid that answers the covers as a scan does, the
// aim point on a target ship, AcquirePTS, and the battle's visibility pass
// writing what each player sees.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Random.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/session/BattleSensing.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/ObserverUnion.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace sensorpicturetest {

using battletest::LogCapture;

// An actor placed by hand: its bounding sphere is what the tests say.
class PlacedActor : public Actor {
public:
    // The actor can be cloaked from the start, so a test picks owner, place, size and cloak in one
    // line. The sphere goes straight into m_WorldPicking, with no model or frame update behind it.
    PlacedActor(int32_t owner, const Vec3& at, float radius, bool cloaked = false)
    {
        SetPlayerIndex(owner);
        m_WorldPicking = Sphere{at, radius};
        SetCloaked(cloaked);
    }
};

// A ship placed by hand with bare sections (health, capability bits).
class PlacedShip : public ShipBase {
public:
    // The position is written twice, as the rigid body's centroid and as the picking sphere of
    // radius 50, so code that reads either one finds the ship at the same place.
    PlacedShip(int32_t owner, const Vec3& at, int32_t shipClass = kClassCruiser)
    {
        SetPlayerIndex(owner);
        m_ShipClass = shipClass;
        GetRigidBody().m_ActiveConfig.m_Centroid = at;
        m_WorldPicking = Sphere{at, 50.0f};
    }
    // Callers finish with the returned reference before they add another section, so nothing rests
    // on it surviving growth of m_Sections. The capability bits go into word 0; the other words
    // keep their defaults.
    ShipSectionInstance& AddSection(float health, uint32_t capabilities = 0)
    {
        m_Sections.emplace_back();
        m_Sections.back().m_Health = health;
        m_Sections.back().m_Capabilities[0] = capabilities;
        return m_Sections.back();
    }
    // A derived destructor runs before its base's, so the hand-made sections are already gone when
    // ShipBase's own destructor starts.
    ~PlacedShip() override { m_Sections.clear(); }
};

// The tunable constants (ranges, shadow times) as the data files give them.
void LoadConstants()
{
    // The initialiser of a function-local static runs once per process, so the tests that call
    // this share a single load. Shutdown comes first because another suite may have left the file
    // system initialised.
    static const bool s_Loaded = [] {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        return true;
    }();
    ASSERT_TRUE(s_Loaded);
    // Zero would empty the tests that use these constants: with a shadow time of 0 the halfway
    // point and the end of a lingering shadow would fall on the same moment.
    ASSERT_GT(DYING_SHADOW_TIME, 0.0f);
    ASSERT_GT(SHIP_SPOTTER_RANGE, 0.0f);
}

// A player with covers given sphere by sphere.
struct CoverCase {
    const char* name;
    // Becomes m_NumShipsFielded. With 0 the player sees the enemy whatever the covers say, while
    // targeting still asks them.
    int32_t fielded;
    bool cloaked;
    bool spotted;
    bool cloakDetected;
    bool sensed;
    bool jammed;
    // Expected answer of IsIgnoredActor, which returns true when the player does see the actor.
    // IsExcludedTarget likewise returns true when the actor may be targeted, so read both results
    // as permissions.
    bool seen;
    bool targetable;     // IsExcludedTarget with sensors
    bool targetableBare; // IsExcludedTarget without sensors
};

// The table separates the rules. Sight needs the spotter cover, and for a cloaked enemy also cloak
// detection and no jammer. Targeting ignores the spotter cover but refuses a cloaked, undetected
// enemy. The sensor and jammer covers count for targeting when the second argument is true.
TEST(SensorPictureTest, VisibilityAndTargetingFollowTheCovers)
{
    // The enemy at (1000, 0, 0), r 50; a sphere at (0, 0, 0) r 2000 covers it,
    // one at (-9000, 0, 0) r 100 does not.
    const Sphere over{{0.0f, 0.0f, 0.0f}, 2000.0f};
    // The enemy is 10000 from this centre while the radii add up to 150, so it misses clearly. For
    // the other sphere the distance is 1000 against 2050.
    const Sphere away{{-9000.0f, 0.0f, 0.0f}, 100.0f};
    const CoverCase cases[] = {
        {"plain enemy in spotting and sensors", 1, false, true, false, true, false, true, true, true},
        {"enemy outside spotting", 1, false, false, true, true, false, false, true, true},
        {"no fielded ships: seen, but targeting keeps the rules", 0, true, false, false, false, false, true,
         false, false},
        {"cloaked and detected", 1, true, true, true, true, false, true, true, true},
        {"cloaked, undetected", 1, true, true, false, true, false, false, false, false},
        {"cloaked in a jammer", 1, true, true, true, true, true, false, false, true},
        {"uncloaked in a jammer", 1, false, true, true, true, true, true, false, true},
        {"outside sensors", 1, false, true, false, false, false, true, false, true},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        CombatPlayer player;
        player.m_PlayerIndex = 0;
        player.m_NumShipsFielded = c.fielded;
        // A cover that should not reach the enemy still gets a sphere, so a negative answer comes
        // from the geometry and not from an empty union.
        player.m_SpotterCover.Add(c.spotted ? over : away);
        player.m_CloakDetectCover.Add(c.cloakDetected ? over : away);
        player.m_SensorCover.Add(c.sensed ? over : away);
        player.m_JammerCover.Add(c.jammed ? over : away);
        PlacedActor enemy(1, Vec3(1000.0f, 0.0f, 0.0f), 50.0f, c.cloaked);
        EXPECT_EQ(player.IsIgnoredActor(&enemy), c.seen);
        EXPECT_EQ(player.IsExcludedTarget(&enemy, true), c.targetable);
        EXPECT_EQ(player.IsExcludedTarget(&enemy, false), c.targetableBare);
    }
    // Own actors are always seen and targetable; a null actor is no target.
    CombatPlayer player;
    player.m_PlayerIndex = 0;
    player.m_NumShipsFielded = 1;
    // Cloaked, far out and with no cover added, and the player has a ship fielded, so ownership is
    // the one thing left that can make this actor seen and targetable.
    PlacedActor own(0, Vec3(50000.0f, 0.0f, 0.0f), 10.0f, true);
    EXPECT_TRUE(player.IsIgnoredActor(&own));
    EXPECT_TRUE(player.IsExcludedTarget(&own, true));
    EXPECT_FALSE(player.IsExcludedTarget(nullptr, true));
    EXPECT_FALSE(player.IsInSensorShadow(nullptr));
}

// Covers the whole path from ships and registered jammers to the four unions. Own ships feed the
// spotter, sensor and cloak detection covers; the jammer cover comes from the registered list,
// filtered by hostility.
TEST(SensorPictureTest, RebuildCoverMakesTheFourUnionsFromOwnShipsAndHostileJammers)
{
    LoadConstants();
    CombatPlayer player;
    player.m_PlayerIndex = 0;
    PlacedShip scout(0, Vec3(100.0f, 0.0f, 0.0f));
    // Bit 0x20 on a live section is what brings a ship into the cloak detection cover, as the
    // single sphere at x = 100 shows below.
    scout.AddSection(1.0f, 0x20);
    PlacedShip wrecked(0, Vec3(200.0f, 0.0f, 0.0f));
    scout.AddSection(1.0f);
    wrecked.AddSection(0.0f, 0x20); // a dead section detects nothing
    player.m_Ships = {&scout, &wrecked};
    PlacedShip hostileJammer(1, Vec3(5000.0f, 0.0f, 0.0f));
    hostileJammer.AddSection(1.0f, SECTIONFLAG_SENSORJAM);
    PlacedShip ownJammer(0, Vec3(6000.0f, 0.0f, 0.0f));
    ownJammer.AddSection(1.0f, SECTIONFLAG_SENSORJAM);
    BattleSensing sensing;
    sensing.RegisterJammer(&hostileJammer);
    sensing.RegisterJammer(&ownJammer);
    sensing.RegisterJammer(&hostileJammer);
    sensing.RegisterJammer(nullptr);
    // Four calls leave two entries: registering the same ship again adds nothing, and null is
    // dropped. The own jammer does stay in the list, since it is hostile to somebody else; the
    // filtering happens per player in RebuildCover.
    ASSERT_EQ(sensing.GetJammers().size(), 2u);

    player.m_JammerCover.Add(Sphere{{1.0f, 1.0f, 1.0f}, 1.0f}); // stale: the rebuild clears it
    player.RebuildCover(&sensing);
    // The wrecked ship still spots: its dead section costs it cloak detection, not its place in
    // this cover. The spheres follow the order of m_Ships, so index 1 is the ship at x = 200.
    ASSERT_EQ(player.m_SpotterCover.m_Observers.size(), 2u);
    EXPECT_FLOAT_EQ(player.m_SpotterCover.m_Observers[1].radius, SHIP_SPOTTER_RANGE);
    EXPECT_FLOAT_EQ(player.m_SpotterCover.m_Observers[1].center.x, 200.0f);
    EXPECT_EQ(player.m_SensorCover.m_Observers.size(), 2u);
    // The cover holds one sphere per detecting ship. The scout has two live sections and appears
    // once, and the wrecked ship's dead section adds none.
    ASSERT_EQ(player.m_CloakDetectCover.m_Observers.size(), 1u);
    EXPECT_FLOAT_EQ(player.m_CloakDetectCover.m_Observers[0].center.x, 100.0f);
    // One sphere remains out of three candidates: the stale one was cleared, the player's own
    // jammer was skipped, and the hostile one at x = 5000 was kept.
    ASSERT_EQ(player.m_JammerCover.m_Observers.size(), 1u);
    EXPECT_FLOAT_EQ(player.m_JammerCover.m_Observers[0].center.x, 5000.0f);
    EXPECT_FLOAT_EQ(player.m_JammerCover.m_Observers[0].radius, SHIP_JAMMER_RANGE);
    // Rebuilding keeps the storage.
    const Sphere* storage = player.m_SpotterCover.m_Observers.data();
    player.RebuildCover(&sensing);
    // An equal address shows that the second rebuild emptied and refilled the vector within its
    // capacity. Code that frees the storage and allocates it again on a rebuild can break this.
    EXPECT_EQ(player.m_SpotterCover.m_Observers.data(), storage);
}

TEST(SensorPictureTest, NotesOfSensedEnemiesAndMines)
{
    CombatPlayer player;
    Vec3 out(7.0f, 7.0f, 7.0f);
    // With nothing noted yet the call returns false and leaves the caller's vector as it was, so
    // out still reads 7.
    EXPECT_FALSE(player.GetLastSensedEnemyPos(out));
    EXPECT_FLOAT_EQ(out.x, 7.0f);
    player.NoteSensedEnemy(Vec3(1.0f, 2.0f, 3.0f));
    player.NoteSensedEnemy(Vec3(4.0f, 5.0f, 6.0f));
    ASSERT_TRUE(player.GetLastSensedEnemyPos(out));
    // The later note replaces the earlier one; there is no list and no averaging.
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    EXPECT_FLOAT_EQ(out.z, 6.0f);
    EXPECT_FALSE(player.m_bStealthShipSensed);
    player.NoteStealthShipSensed();
    EXPECT_TRUE(player.m_bStealthShipSensed);

    PlacedActor mine(1, Vec3(300.0f, 0.0f, 0.0f), 5.0f);
    player.SpotMine(&mine);
    EXPECT_TRUE(player.m_bMineSpotted);
    EXPECT_FLOAT_EQ(player.m_MineSpottedPos.x, 300.0f);
    // This player belongs to no battle, so the expiry counts from time 0 and equals the bare
    // duration. The battle test further down checks the same sum with a running clock.
    EXPECT_FLOAT_EQ(player.m_MineSpottedExpireTime, CombatPlayer::kMineSpottedSeconds);
    LogCapture log(2);
    // A null mine is reported in the log under the function's name, and the call returns normally.
    player.SpotMine(nullptr);
    EXPECT_NE(log.Text().find("CombatPlayer::SpotMine"), std::string::npos);
}

TEST(SensorPictureTest, LingeringShadowsGrowAndEnd)
{
    LoadConstants();
    BattleSensing sensing;
    sensing.AddLingeringShadow(nullptr);
    EXPECT_EQ(sensing.GetLingeringShadowCount(), 0);
    auto shadow = std::make_unique<LingeringShadow>();
    shadow->m_Shadow = Sphere{{0.0f, 0.0f, 0.0f}, 100.0f};
    shadow->m_StartRadius = 100.0f;
    shadow->m_StartTime = 10.0f;
    // Ownership moves into sensing here, so from now on the shadow is reached through
    // GetLingeringShadow, and that pointer is good only while the shadow is still listed.
    sensing.AddLingeringShadow(std::move(shadow));
    const float half = 10.0f + DYING_SHADOW_TIME * 0.5f;
    sensing.UpdateLingeringShadows(half);
    ASSERT_EQ(sensing.GetLingeringShadowCount(), 1);
    // The radius grows linearly with age: start radius times (1 + age fraction times scale). At
    // half the lifetime a scale of 0.5 would give 100 + 0.5 * 100 * 0.5 = 125.
    EXPECT_FLOAT_EQ(sensing.GetLingeringShadow(0)->m_Shadow.radius,
                    100.0f + 0.5f * 100.0f * DYING_SHADOW_RADIUS_SCALE);
    const float reach = sensing.GetLingeringShadow(0)->m_Shadow.radius;
    EXPECT_TRUE(sensing.IsPointInShadow(Vec3(reach - 0.5f, 0.0f, 0.0f)));
    EXPECT_FALSE(sensing.IsPointInShadow(Vec3(reach + 0.5f, 0.0f, 0.0f)));
    // An age equal to the full lifetime already ends the shadow; it does not live on for one more
    // update.
    sensing.UpdateLingeringShadows(10.0f + DYING_SHADOW_TIME);
    EXPECT_EQ(sensing.GetLingeringShadowCount(), 0);

    // Asteroid shadows reach radius + shadow distance; removal ends them.
    SensorShadowCaster rock;
    // The reach is 40 + 60 = 100 around y = 1000, so y = 1100 lies exactly on the edge and counts
    // as inside, while 1100.5 is outside.
    rock.m_Position = Vec3(0.0f, 1000.0f, 0.0f);
    rock.m_Radius = 40.0f;
    rock.m_ShadowDistance = 60.0f;
    sensing.AddShadowCaster(&rock);
    // Adding the same caster twice keeps one entry, which is why the single removal below is
    // enough to end its shadow.
    sensing.AddShadowCaster(&rock);
    EXPECT_EQ(sensing.GetShadowCasters().size(), 1u);
    EXPECT_TRUE(sensing.IsPointInShadow(Vec3(0.0f, 1100.0f, 0.0f)));
    EXPECT_FALSE(sensing.IsPointInShadow(Vec3(0.0f, 1100.5f, 0.0f)));
    sensing.RemoveShadowCaster(&rock);
    EXPECT_FALSE(sensing.IsPointInShadow(Vec3(0.0f, 1000.0f, 0.0f)));
}

// IntersectsScan is the reference and Intersects must agree with it on every query, whether or not
// Build made an index. Any change to the grid's cell size or bounds has to keep this equality,
// down to spheres that just touch.
TEST(SensorPictureTest, TheGridAnswersAsTheScanOnRandomScenes)
{
    // A fixed seed, advanced by each draw, makes the scenes repeatable, so the scene and query
    // numbers in a failure message lead back to the same case.
    uint32_t seed = 20261218;
    int hits = 0, misses = 0, indexed = 0;
    for (int scene = 0; scene < 1000; ++scene) {
        ObserverUnion cover;
        // Zero is a possible count, so empty unions take part too; the touching queries below
        // check count before they pick a sphere.
        const int count = RandomIntInRange(seed, 0, 60);
        const float field = RandomFloatInRange(seed, 100.0f, 20000.0f);
        const float maxRadius = RandomFloatInRange(seed, 1.0f, 4000.0f);
        for (int i = 0; i < count; ++i) {
            const Vec3 at(RandomFloatInRange(seed, -field, field), RandomFloatInRange(seed, -field, field),
                          RandomFloatInRange(seed, -field * 0.1f, field * 0.1f));
            cover.Add(Sphere{at, RandomFloatInRange(seed, 0.0f, maxRadius)});
        }
        cover.Build();
        indexed += cover.IsIndexed() ? 1 : 0;
        for (int q = 0; q < 40; ++q) {
            // Queries are drawn from a box 1.3 times as wide as the field and twice as deep, so
            // some of them start beyond the area where spheres were placed and test the grid's
            // outer limits.
            Sphere query{{RandomFloatInRange(seed, -1.3f * field, 1.3f * field),
                          RandomFloatInRange(seed, -1.3f * field, 1.3f * field),
                          RandomFloatInRange(seed, -0.2f * field, 0.2f * field)},
                         RandomFloatInRange(seed, 0.0f, 300.0f)};
            // Some queries just touch a sphere: the boundary must agree too.
            if (count > 0 && q % 4 == 0) {
                const Sphere& s = cover.m_Observers[RandomIntInRange(seed, 0, count - 1)];
                // The centre is moved until the distance along x equals the two radii added.
                // Rounding may put the result on either side of contact, so the test asks for
                // agreement with the scan and not for a hit.
                query.center = Vec3(s.center.x + s.radius + query.radius, s.center.y, s.center.z);
            }
            const bool scan = cover.IntersectsScan(query);
            ASSERT_EQ(cover.Intersects(query), scan) << "scene " << scene << " query " << q;
            (scan ? hits : misses) += 1;
        }
    }
    // These floors keep the comparison from passing emptily. Of 1000 scenes more than half must
    // have used the index, and of 40000 queries both answers must have come up over 1000 times.
    EXPECT_GT(indexed, 500);
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);

    // Non-finite spheres and a stale index still answer as the scan.
    ObserverUnion odd;
    for (int i = 0; i < 20; ++i)
        odd.Add(Sphere{{i * 100.0f, 0.0f, 0.0f}, 10.0f});
    // An infinite radius has no finite range of cells, yet it has to cover the query at 1e7, which
    // the twenty small spheres ending near x = 1910 cannot reach.
    odd.Add(Sphere{{0.0f, 0.0f, 0.0f}, std::numeric_limits<float>::infinity()});
    odd.Build();
    EXPECT_TRUE(odd.Intersects(Sphere{{1e7f, 1e7f, 0.0f}, 1.0f}));
    odd.Clear();
    for (int i = 0; i < 20; ++i)
        odd.Add(Sphere{{i * 100.0f, 0.0f, 0.0f}, 10.0f});
    odd.Build();
    // Added after Build, so the index knows nothing of this sphere. The query 5 units from its
    // centre must hit all the same, which means Intersects has to notice that the index is out of
    // date.
    odd.Add(Sphere{{5000.0f, 0.0f, 0.0f}, 10.0f});
    EXPECT_TRUE(odd.Intersects(Sphere{{5005.0f, 0.0f, 0.0f}, 1.0f}));
    // Comparisons with NaN are false, so a NaN centre must give a miss. The grid must not turn
    // such a coordinate into a cell number.
    EXPECT_FALSE(odd.Intersects(Sphere{{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, 1.0f}));
    // With no spheres the answer is a miss however large the query is.
    EXPECT_FALSE(ObserverUnion().Intersects(Sphere{{0.0f, 0.0f, 0.0f}, 1e9f}));
}

// Runs the pass without a battle, on bare ships, and checks both of its results: the seen flags on
// the ships and the covers that IsExcludedTarget reads afterwards.
TEST(SensorPictureTest, ThePassWritesSeenBytesAndBuildsTheCoversHostilePlayersTargetThrough)
{
    LoadConstants();
    // Sections that sense 4000 around their ship; the scout's detects cloaks.
    SectionDictionary::Section sensor;
    // At 4000 the scout's sensors reach the ship at x = 1000 and fall well short of the one at x =
    // 20000.
    sensor.m_TacticalSensorRange = 4000.0f;
    CombatPlayer p0, p1;
    p0.m_PlayerIndex = 0;
    p1.m_PlayerIndex = 1;
    PlacedShip scout(0, Vec3(0.0f, 0.0f, 0.0f));
    scout.AddSection(1.0f, 0x20).m_pDefinition = &sensor;
    PlacedShip near(1, Vec3(1000.0f, 0.0f, 0.0f));
    near.AddSection(1.0f).m_pDefinition = &sensor;
    PlacedShip far(1, Vec3(20000.0f, 0.0f, 0.0f));
    far.AddSection(1.0f).m_pDefinition = &sensor;
    p0.m_Ships = {&scout};
    // The count is set by hand because no battle fields these ships. Left at 0, the player would
    // see everything and the check on the far ship would fail.
    p0.m_NumShipsFielded = 1;
    p1.m_Ships = {&near, &far};
    p1.m_NumShipsFielded = 2;
    // Cloaked outright: the ship's own fade is another test's business.
    near.m_DesiredCloakState = true;
    // The qualified call runs Actor's version directly, so the cloak is complete at once.
    near.Actor::SetCloaked(true);
    // The flags start as the opposite of what is expected, so a pass that wrote nothing would
    // fail: true has to be cleared as well as false set.
    far.SetSeen(0, true);
    scout.SetSeen(1, false);
    BattleSensing sensing;
    sensing.RunVisibilityPass({&p0, &p1}, {&scout, &near, &far}, 0.0f);
    EXPECT_TRUE(near.GetSeen(0));
    EXPECT_FALSE(far.GetSeen(0));
    EXPECT_TRUE(scout.GetSeen(1));
    EXPECT_TRUE(scout.GetSeen(0));
    EXPECT_TRUE(p0.IsExcludedTarget(&near, true));
    EXPECT_FALSE(p0.IsExcludedTarget(&far, true));
    EXPECT_TRUE(p1.IsExcludedTarget(&scout, true));
    // A jammer aboard the cloaked ship hides it from sight and sensors.
    near.GetSection(0)->m_Capabilities[0] |= SECTIONFLAG_SENSORJAM;
    // RegisterJammer is not called between the two passes, so the pass itself must find the jammer
    // from the ship's section flags before it builds the covers.
    sensing.RunVisibilityPass({&p0, &p1}, {&scout, &near, &far}, 0.0f);
    EXPECT_FALSE(near.GetSeen(0));
    EXPECT_FALSE(p0.IsExcludedTarget(&near, true));
    // The sections point at a definition on this test's stack; the loop cuts that link before the
    // ships are torn down.
    for (PlacedShip* ship : {&scout, &near, &far})
        ship->GetSection(0)->m_pDefinition = nullptr;
}

// A battle of real ships: the visibility pass, shadows, aim points, AcquirePTS.
constexpr float kFrame = 1.0f / 30.0f;

// Gives three sections, and they stay in list order. The aim point test needs exactly three,
// because a preferred section number of 3 then lies past the last index.
ShipLaunchParams HumanDestroyer(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    return record;
}

// The definitions are loaded once and shared by the suite, while each test gets a battle of its
// own, built without ships so that a test places just the ones it needs.
class SensorBattleTest : public ::testing::Test {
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
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        // The result is kept in a flag and asserted in SetUp, so a failed load shows up as a
        // failure of each test and its body is skipped.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override
    {
        LogCapture quiet(0);
        // The battle is destroyed while the log capture is still in scope, so messages from the
        // teardown are captured as well.
        m_pBattle.reset();
    }

    // Can return null, so callers assert on the ship before they use it. The battle hands out a
    // plain pointer that the tests do not delete.
    ShipBase* Make(int32_t player, const Vec3& at)
    {
        LogCapture quiet(0);
        return m_pBattle->SpawnShip(HumanDestroyer(player), at, Quat());
    }
    void Step()
    {
        LogCapture quiet(0);
        m_pBattle->Update(kFrame, true);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> SensorBattleTest::s_pDefinitions;
bool SensorBattleTest::s_bLoaded = false;

TEST_F(SensorBattleTest, AFrameWritesWhatEachPlayerSeesAndNotesSensedEnemies)
{
    // Player 0 (allied with 1) against player 2, well away from the planet.
    ShipBase* own = Make(0, Vec3(0.0f, 8000.0f, 0.0f));
    ShipBase* near = Make(2, Vec3(1000.0f, 8000.0f, 0.0f));
    // This ship is 16000 away from the own one, against 1000 for the near enemy, so one frame has
    // to produce both answers.
    ShipBase* far = Make(2, Vec3(0.0f, -8000.0f, 0.0f));
    ASSERT_TRUE(own && near && far);
    CombatPlayer* p0 = m_pBattle->GetPlayer(0);
    CombatPlayer* p2 = m_pBattle->GetPlayer(2);
    ASSERT_GT(p0->m_NumShipsFielded, 0);
    near->SetSeen(0, false);
    far->SetSeen(0, true);
    Step();
    EXPECT_TRUE(near->GetSeen(0));
    EXPECT_FALSE(far->GetSeen(0));
    EXPECT_TRUE(own->GetSeen(0));
    EXPECT_TRUE(own->GetSeen(2)); // within the near enemy's spotting
    EXPECT_TRUE(p0->m_bEnemySensed);
    EXPECT_TRUE(p2->m_bEnemySensed);

    // Cloaked, the near enemy stays in sight only for cloak detection; with a
    // jammer aboard it drops out of sight and out of the sensors.
    near->m_DesiredCloakState = true;
    near->Actor::SetCloaked(true);
    Step();
    // Whether the scout section detects cloaks depends on the data files, so the expected value is
    // asked of the ship and not written down as true or false.
    EXPECT_EQ(near->GetSeen(0), own->HasCapability5());
    near->GetSection(0)->m_Capabilities[0] |= SECTIONFLAG_SENSORJAM;
    Step();
    EXPECT_FALSE(near->GetSeen(0));
    EXPECT_FALSE(p0->IsExcludedTarget(near, true));
    // The jammer was switched on through its section flag and registered by the frame. Exactly one
    // entry after several frames shows that it is not added again each time.
    EXPECT_EQ(m_pBattle->GetSensing().GetJammers().size(), 1u);
}

TEST_F(SensorBattleTest, LazyChecksNoteOnlyShipsOfAPlayerThatItsSensorsReach)
{
    // Player 0 watches with a ship of its own; its ally 1 and the outsider 3
    // have no ships and so no sensors.
    struct Case {
        const char* name;
        int32_t owner;
        bool platform;
        bool canCloak;
        float distance;
        bool sensedBy0;
    };
    const Case cases[] = {
        {"enemy ship in range", 2, false, false, 1000.0f, true},
        {"enemy ship that can cloak", 2, false, true, 1000.0f, true},
        {"enemy ship out of range", 2, false, false, 15000.0f, false},
        {"defence platform", 2, true, false, 1000.0f, false},
        {"ship of nobody", -1, false, false, 1000.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh battle by calling the fixture's own steps, so a note made in one
        // case cannot carry over into the next.
        TearDown();
        SetUp();
        ASSERT_NE(Make(0, Vec3(0.0f, 8000.0f, 0.0f)), nullptr);
        ShipBase* watched = Make(c.owner, Vec3(c.distance, 8000.0f, 0.0f));
        ASSERT_NE(watched, nullptr);
        // Both flags are set after the spawn but before the first frame, so no visibility pass has
        // yet looked at the ship without them.
        watched->m_bDefencePlatform = c.platform;
        watched->m_bCanCloak = c.canCloak;
        for (int frame = 0; frame < 3; ++frame)
            Step();
        const CombatPlayer* p0 = m_pBattle->GetPlayer(0);
        EXPECT_EQ(p0->m_bEnemySensed, c.sensedBy0);
        if (c.sensedBy0)
            EXPECT_NEAR(p0->m_LastSensedEnemyPos.x, c.distance, 1.0f);
        // Noting a stealth ship depends on the ability to cloak, not on being cloaked now: the
        // ship in the second case flies uncloaked and still counts.
        EXPECT_EQ(p0->m_bStealthShipSensed, c.sensedBy0 && c.canCloak);
        // Notes are kept per player. Player 1 is allied with player 0 and still has none, because
        // the sensor contact was not its own.
        EXPECT_FALSE(m_pBattle->GetPlayer(1)->m_bEnemySensed);
        EXPECT_FALSE(m_pBattle->GetPlayer(3)->m_bEnemySensed);
    }
}

TEST_F(SensorBattleTest, ShadowsHideAllButDreadnoughtsAndMinesAreSpottedWhenTheyComeIntoView)
{
    ShipBase* own = Make(0, Vec3(0.0f, 8000.0f, 0.0f));
    ShipBase* enemy = Make(2, Vec3(1000.0f, 8000.0f, 0.0f));
    ASSERT_TRUE(own && enemy);
    Step();
    CombatPlayer* p0 = m_pBattle->GetPlayer(0);
    // This is the starting point: the enemy can be targeted before the rock is there, so the
    // change below must come from the shadow.
    ASSERT_TRUE(p0->IsExcludedTarget(enemy, true));
    SensorShadowCaster rock;
    // The enemy is 100 from this centre and the shadow reaches 50 + 200 = 250, so it is well
    // inside. The own ship is about 1005 away and stays out.
    rock.m_Position = Vec3(1000.0f, 8100.0f, 0.0f);
    rock.m_Radius = 50.0f;
    rock.m_ShadowDistance = 200.0f;
    m_pBattle->GetSensing().AddShadowCaster(&rock);
    EXPECT_TRUE(p0->IsInSensorShadow(enemy));
    // The shadow blocks targeting even when sensors are left out of the question, unlike the
    // jammer and sensor covers. No frame is run in between, so the casters are consulted at the
    // time of the call.
    EXPECT_FALSE(p0->IsExcludedTarget(enemy, false));
    enemy->m_ShipClass = ShipBase::kClassDreadnought;
    EXPECT_FALSE(p0->IsInSensorShadow(enemy));
    EXPECT_TRUE(p0->IsExcludedTarget(enemy, true));
    m_pBattle->GetSensing().RemoveShadowCaster(&rock);

    // A hostile mine: spotted once as it comes into view, again after leaving it.
    PlacedActor mine(2, Vec3(0.0f, 8500.0f, 0.0f), 5.0f);
    m_pBattle->GetSensing().AddMine(&mine);
    Step();
    EXPECT_TRUE(mine.GetSeen(0));
    EXPECT_TRUE(p0->m_bMineSpotted);
    const float spottedUntil = p0->m_MineSpottedExpireTime;
    EXPECT_FLOAT_EQ(spottedUntil, m_pBattle->GetTime() + CombatPlayer::kMineSpottedSeconds);
    Step();
    // The mine was already in view, so a second frame does not spot it again and the expiry stays
    // put while the clock moves on.
    EXPECT_FLOAT_EQ(p0->m_MineSpottedExpireTime, spottedUntil);
    // The mine lives on this test's stack and the battle lasts until TearDown, so it has to be
    // taken off the list before it goes out of scope.
    m_pBattle->GetSensing().RemoveMine(&mine);
}

TEST_F(SensorBattleTest, AimPointsDrawOnlyPastTheSectionsAndSkipDeadOnes)
{
    ShipBase* target = Make(2, Vec3(0.0f, 8000.0f, 0.0f));
    ASSERT_TRUE(target);
    ASSERT_EQ(target->GetSectionCount(), 3);
    ASSERT_TRUE(m_pBattle->HasPlanetFlag());
    Step();
    // Gives a section's origin in the ship's frame, with the translation taken from row 3 of the
    // matrix. Aim points are compared in that frame, so the ship's place at y = 8000 does not
    // enter into them.
    const auto sectionOrigin = [&](int32_t index) {
        Mat4 m;
        EXPECT_TRUE(target->GetSection(index)->GetCurrentModel()->GetRoot().GetRelativeMatrix(
            &m, &target->GetShipFrame()));
        return Vec3(m(3, 0), m(3, 1), m(3, 2));
    };
    const auto expectNear = [](const Vec3& a, const Vec3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    };
    // A human player with a planet prefers section 3 on a destroyer: with
    // three sections the section is drawn with the caller's seed.
    CombatPlayer* p0 = m_pBattle->GetPlayer(0);
    ASSERT_EQ(p0->m_Options.m_Species, 0);
    for (uint32_t start : {1u, 77u, 123456u}) {
        uint32_t seed = start;
        uint32_t copy = start;
        // A second copy of the seed repeats the draw PickAimPoint is expected to make: one number
        // from 0 to 2, both ends included.
        const int32_t drawn = RandomIntInRange(copy, 0, 2);
        expectNear(p0->PickAimPoint(target, seed), sectionOrigin(drawn));
        // Equal seeds afterwards show that exactly this one draw was made. An extra draw would
        // shift all later random results that use the same seed.
        EXPECT_EQ(seed, copy);
    }
    // A Rezid player prefers section 1 and draws nothing; a dead section
    // passes to the next live one.
    CombatPlayer* p1 = m_pBattle->GetPlayer(1);
    p1->m_Options.m_Species = SPECIES_REZID;
    uint32_t seed = 5;
    expectNear(p1->PickAimPoint(target, seed), sectionOrigin(1));
    EXPECT_EQ(seed, 5u);
    target->GetSection(1)->m_Health = 0.0f;
    // The search moves forward from the dead section 1 to section 2, again without touching the
    // seed.
    expectNear(p1->PickAimPoint(target, seed), sectionOrigin(2));
    // All dead: section 0.
    for (int32_t i = 0; i < 3; ++i)
        target->GetSection(i)->m_Health = 1e-8f;
    // A health of 1e-8 already counts as dead, so the test for life is a small threshold and not a
    // comparison with exactly zero. With no live section left the choice falls back to index 0.
    expectNear(p1->PickAimPoint(target, seed), sectionOrigin(0));
    // Not a ship, or a ship without sections: zero.
    PlacedActor rock(2, Vec3(1.0f, 2.0f, 3.0f), 5.0f);
    // The rock sits at (1, 2, 3), so the zero vector shows that the actor's own position is not
    // used as a substitute.
    expectNear(p1->PickAimPoint(&rock, seed), Vec3());
    expectNear(p1->PickAimPoint(nullptr, seed), Vec3());
}

// Around x = 400 with radius 1000 lie the own ship, the ally, a, b and the hidden ship. Own and
// allied ships and the untargetable one drop out, which leaves a and b; the distant ship is 4600
// away.
TEST_F(SensorBattleTest, AcquirePTSKeepsTargetableHostilesAndCapsTheCount)
{
    ShipBase* own = Make(0, Vec3(0.0f, 8000.0f, 0.0f));
    ShipBase* ally = Make(1, Vec3(200.0f, 8000.0f, 0.0f));
    ShipBase* a = Make(2, Vec3(400.0f, 8000.0f, 0.0f));
    ShipBase* b = Make(2, Vec3(600.0f, 8000.0f, 0.0f));
    ShipBase* hidden = Make(2, Vec3(800.0f, 8000.0f, 0.0f));
    ShipBase* distant = Make(2, Vec3(5000.0f, 8000.0f, 0.0f));
    ASSERT_TRUE(own && ally && a && b && hidden && distant);
    for (ShipBase* ship : {own, ally, a, b, hidden, distant})
        ship->SetTargetable(true);
    hidden->SetTargetable(false);
    Step();
    Actor* out[8] = {};
    const int32_t n = CombatPlayer::AcquirePTS(out, 8, Vec3(400.0f, 8000.0f, 0.0f), 1000.0f, 0);
    std::vector<Actor*> found(out, out + n);
    EXPECT_EQ(n, 2);
    EXPECT_NE(std::find(found.begin(), found.end(), a), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), b), found.end());

    // Five bodies meet the sphere; two are kept, of which only hostile targetable ones are written.
    LogCapture log(4);
    Actor* two[2] = {};
    const int32_t capped = CombatPlayer::AcquirePTS(two, 2, Vec3(400.0f, 8000.0f, 0.0f), 1000.0f, 0);
    const std::string text = log.Text();
    EXPECT_NE(text.find("AcquirePTS: maxActors\n"), std::string::npos) << text;
    // The cap applies to the bodies found, before the hostility filter. The two kept may include
    // the own ship or the ally, so the result can be 2, 1 or 0.
    EXPECT_LE(capped, 2);
    for (int32_t i = 0; i < capped; ++i)
        EXPECT_TRUE(two[i] == a || two[i] == b);
    // A null output array gives 0 in place of a write, even with a positive capacity.
    EXPECT_EQ(CombatPlayer::AcquirePTS(nullptr, 2, Vec3(), 10.0f, 0), 0);
}

} // namespace sensorpicturetest
