// Debris on a real battle: the three spawners with their seed-A draws in
// order, the body a chunk builds from its model, sparks, the self-kill at the
// expiry time, creation keys read by the world's environment loader, chunks
// that pass through the ship they came from, and the effects hung on a hulk.
#include "game/combat/entities/Debris.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/render/Model.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;

// One fixed battle step. Checks against think times allow one extra step, because an event that
// falls due between two updates shows up at the next one.
constexpr float kDebrisFrame = 1.0f / 30.0f;
const char* const kChunkModel = "Species/Human/art/debris/debris02.X";
const char* const kSectionModel = "Species/Human/art/sections/DEScout.X";

Vec3 Minus(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Comparing the result with 0 demands bit-equal positions; the tests do so where a value must be
// copied unchanged and use a small bound where it was computed.
float Gap(const Vec3& a, const Vec3& b)
{
    return Vec3Length(Minus(a, b));
}

Vec3 Times(const Vec3& v, float s)
{
    return Vec3(v.x * s, v.y * s, v.z * s);
}

// Matrices here keep the translation in the fourth row, the same cells the tests write as world(3,
// 0) and world(3, 1).
Vec3 TranslationOf(const Mat4& m)
{
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

// The draws a spawner makes, replayed on a copy of seed A.
struct Replay {
    // Advanced by every Next(). Once the expected draws are replayed, equality with the battle's
    // seed state shows that the spawner drew exactly as many numbers.
    uint32_t seed;
    float Next() { return RandomFloat(seed); }
    // Takes three draws, x then y then z, in separate statements so their order is fixed; as
    // arguments of one constructor call the order would be unspecified. A draw of 0.75 gives the
    // component 0.5 before normalising.
    Vec3 Axis()
    {
        Vec3 axis;
        axis.x = 2.0f * Next() - 1.0f;
        axis.y = 2.0f * Next() - 1.0f;
        axis.z = 2.0f * Next() - 1.0f;
        Vec3 unit;
        Vec3Normalize(unit, axis);
        return unit;
    }
};

// Builds the launch record of a three-section ship owned by the given player, which the collision
// test puts in the chunks' way.
ShipLaunchParams ScoutDestroyer(int32_t player)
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

std::unique_ptr<Model> LoadModel(const char* path)
{
    auto model = std::make_unique<Model>();
    // EXPECT rather than ASSERT, since a fatal assertion cannot leave a function that returns a
    // value. After a failed load the caller still gets a non-null model.
    EXPECT_TRUE(model->Load(path, true)) << path;
    return model;
}

class DebrisTest : public ::testing::Test {
protected:
    // Runs once per suite, so again for the derived ShownDebrisTest; shutting the file system down
    // first lets the second run start afresh. The data directory must be mounted before the
    // species, constants and definitions are loaded. The outcome is kept in s_bLoaded for SetUp to
    // assert.
    static void SetUpTestSuite()
    {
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

    // Gives each test its own battle without ships. A fatal failure here makes gtest skip the test
    // body, so the tests can use m_pBattle unchecked.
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
        // Declared ahead of the reset so that whatever the battle logs while it is destroyed is
        // still captured.
        LogCapture quiet(0);
        m_pBattle.reset();
    }

    // Replaces the battle in mid-test, which starts the clock again. Entity pointers taken from
    // the old battle must not be used afterwards.
    void Restart()
    {
        LogCapture quiet(0);
        // Destroys the old battle before the new one is created; the assignment alone would keep
        // both alive during Create.
        m_pBattle.reset();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    // The chunk a spawner made last: spawned at once, it ends the list.
    Debris* LastDebris() const
    {
        // Walks from the back and skips entities of other classes, so the newest Debris is found
        // even if something else was spawned after it. Null when there is none.
        const std::vector<EntityBase*>& spawned = m_pBattle->GetSpawned();
        for (auto it = spawned.rbegin(); it != spawned.rend(); ++it)
            if (auto* debris = dynamic_cast<Debris*>(*it))
                return debris;
        return nullptr;
    }
    // Compares addresses and does not read through the pointer, so it can be asked about an entity
    // that has already been destroyed.
    bool IsInWorld(const EntityBase* entity) const
    {
        const std::vector<EntityBase*>& spawned = m_pBattle->GetSpawned();
        return std::find(spawned.begin(), spawned.end(), entity) != spawned.end();
    }
    void Step()
    {
        LogCapture quiet(0);
        m_pBattle->Update(kDebrisFrame, true);
    }
    // Stops at the first update at or past the given time, so the clock may end up to one step
    // beyond it.
    void RunUntil(float time)
    {
        LogCapture quiet(0);
        while (m_pBattle->GetTime() < time)
            m_pBattle->Update(kDebrisFrame, true);
    }
    // Frames until the chunk queues its own death; the battle time then, or
    // -1 when it never does within the limit.
    float RunUntilKillQueued(Debris* debris, float limit)
    {
        LogCapture quiet(0);
        while (m_pBattle->GetTime() < limit) {
            // The flag is read after every single update. Stepping further first could let the
            // world delete the chunk and leave the pointer dangling.
            m_pBattle->Update(kDebrisFrame, true);
            if (debris->IsKillQueued())
                return m_pBattle->GetTime();
        }
        return -1.0f;
    }
    // The chunk leaves the world within a few frames of its queued death.
    void ExpectGoneSoon(Debris* debris)
    {
        // Stops at the first frame without the chunk; only the address is used here, since the
        // object may be gone after any step.
        for (int frame = 0; frame < 4 && IsInWorld(debris); ++frame)
            Step();
        EXPECT_FALSE(IsInWorld(debris));
    }

    // Shared by the tests of a suite and released in TearDownTestSuite, after the last battle is
    // gone.
    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> DebrisTest::s_pDefinitions;
bool DebrisTest::s_bLoaded = false;

TEST_F(DebrisTest, AChunkDrawsItsValuesInOrderAndKillsItselfAtTheFirstThinkOfItsWindow)
{
    // A few seeds: the expiry lands anywhere from 1 to 3 s after the spawn.
    for (uint32_t seed : {1u, 77u, 123456u, 0x9E3779B9u}) {
        SCOPED_TRACE(seed);
        // A spawn time well away from zero shows that release and expiry are counted from the
        // battle clock. The clock then reads between 10 and 10 plus one step.
        RunUntil(10.0f);
        const float now = m_pBattle->GetTime();
        const Vec3 at(100.0f, -40.0f, 5.0f);
        // Already of unit length, 0.36 + 0.64 = 1, so the momentum's length equals the drawn value
        // and the vector can serve directly as a rotation axis.
        const Vec3 along(0.0f, 0.6f, 0.8f);
        // Set right before the spawn, so draws made by the ten seconds of battle do not enter the
        // comparison.
        m_pBattle->GetSeedState() = seed;
        SpawnDebrisChunk(*m_pBattle, 4242, SPECIES_REZID, at, along);
        Debris* debris = LastDebris();
        ASSERT_NE(debris, nullptr);

        // The statements below must stay in the spawner's order: think delay, mass, model, angle,
        // three for the axis, spin, speed, expiry. Swapping two of them would keep the count of
        // ten but give wrong values.
        Replay replay{seed};
        const float thinkDelay = replay.Next() * 0.2f;
        const float mass =
            SHIP_DEBRIS_MIN_MASS + replay.Next() * (SHIP_DEBRIS_MAX_MASS - SHIP_DEBRIS_MIN_MASS);
        const float pick = replay.Next();
        const float angle = replay.Next() * 6.2831855f;
        const Vec3 axis = replay.Axis();
        const float spin = replay.Next() * 942.4778f;
        // Ranges from 500 to 1000; a draw of 0.25 gives 625. It is compared with the momentum as
        // it stands, without a factor for the mass.
        const float speed = (replay.Next() + 1.0f) * 500.0f;
        // One to three seconds after the spawn: a draw of 0.25 gives now + 1.5.
        const float expiry = now + 1.0f + 2.0f * replay.Next();
        EXPECT_EQ(m_pBattle->GetSeedState(), replay.seed) << "ten draws of seed A";

        const std::vector<std::string>& models = SpeciesInfo::Get(SPECIES_REZID).m_DebrisModels;
        ASSERT_EQ(models.size(), 3u);
        ASSERT_NE(debris->GetModel(), nullptr);
        // Thirds of the draw pick the model: 0.5 * 3 = 1.5 gives index 1. The cap at 2 keeps a
        // draw of exactly 1 inside the list.
        EXPECT_EQ(debris->GetModel()->GetFileName(), models[std::min<size_t>(2, size_t(pick * 3.0f))]);
        EXPECT_EQ(debris->GetModelInstances().size(), 1u);
        EXPECT_FLOAT_EQ(debris->GetRigidBody().m_Mass, mass);
        EXPECT_NEAR(debris->GetThinkTime(), now + thinkDelay, 1e-4f);
        const RigidBody::Config& config = debris->GetRigidBody().m_ActiveConfig;
        EXPECT_EQ(Gap(config.m_Centroid, at), 0.0f);
        EXPECT_LT(Gap(config.m_Momentum, Times(along, speed)), 1e-3f);
        EXPECT_LT(Gap(config.m_RotMomentum, Times(axis, spin)), 1e-3f);
        Quat turn;
        QuatFromAxisAngle(turn, along, angle);
        // The axis has no x part, so z and w describe the turn well: z is 0.8 times the sine of
        // half the angle, w its cosine.
        EXPECT_NEAR(config.m_Orientation.z, turn.z, 1e-6f);
        EXPECT_NEAR(config.m_Orientation.w, turn.w, 1e-6f);
        EXPECT_EQ(debris->GetAmalgamID(), 4242u);
        EXPECT_EQ(debris->GetReleaseTime(), now);
        EXPECT_FLOAT_EQ(debris->GetExpiryTime(), expiry);
        EXPECT_GE(expiry, 11.0f);
        // The latest possible spawn, 10 s plus one step, and the longest life of 3 s.
        EXPECT_LE(expiry, 13.0f + kDebrisFrame);
        EXPECT_EQ(debris->GetHealth(), 30.0f);
        EXPECT_EQ(debris->GetTargetClassBits(), 0);
        EXPECT_TRUE(debris->IsTargetable());

        // Released at its first think, killed at the first think at or
        // after its expiry, gone from the world after the kill list ran.
        const float killed = RunUntilKillQueued(debris, 14.0f);
        // Read while the chunk still exists; after ExpectGoneSoon the pointer must not be
        // followed.
        EXPECT_EQ(debris->GetInstanceDrawFlags(), 0u);
        EXPECT_GE(killed, expiry);
        // Expiry is noticed by a think, and thinks are up to 0.2 s apart, to which one step is
        // added. The latest kill is thus near 13.3 s, inside the limit of 14.
        EXPECT_LT(killed, expiry + 0.2f + kDebrisFrame + 1e-4f);
        ExpectGoneSoon(debris);
        // The next seed needs a clock below 10 s again. In the old battle RunUntil would return at
        // once at some time past 11 and the expiry bounds would fail.
        Restart();
    }
}

TEST_F(DebrisTest, TheBodyIsTheModelsVolumeOrTheGivenMassWithASolidSpheresInertia)
{
    // A mass handed to SetModel and whether the volume should replace it. Zero counts like a
    // negative value: both ask for the volume.
    struct Case {
        float mass;
        bool byVolume;
    };
    for (const Case& c : {Case{-1.0f, true}, Case{0.0f, true}, Case{50.0f, false}}) {
        SCOPED_TRACE(c.mass);
        auto* debris =
            static_cast<Debris*>(m_pBattle->CreateEntity(&Debris::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        debris->SetModel(kChunkModel, c.mass);
        const Sphere picking = debris->GetLocalPickingSphere();
        const float r = picking.radius;
        // Keeps the relative tolerances below meaningful; with a radius of 0 the expected mass and
        // inertia would be 0 as well.
        ASSERT_GT(r, 0.5f);
        // Volume of the picking sphere, four thirds of pi times the radius cubed, at density 1: a
        // radius of 2 gives a mass of about 33.5.
        const float expected = c.byVolume ? 4.1887903f * r * r * r : 50.0f;
        const RigidBody& body = debris->GetRigidBody();
        EXPECT_NEAR(body.m_Mass, expected, expected * 1e-5f);
        // Two fifths of mass times radius squared on each axis. With mass 50 and radius 2 that is
        // 0.4 * 4 * 50 = 80.
        for (float rot : {body.m_RotMass.x, body.m_RotMass.y, body.m_RotMass.z})
            EXPECT_NEAR(rot, 0.4f * r * r * expected, 0.4f * r * r * expected * 1e-5f);
        if (!c.byVolume) {
            EXPECT_NEAR(body.m_RotMass.x, 20.0f * r * r, 20.0f * r * r * 1e-5f);
        }
        EXPECT_EQ(Gap(debris->GetModelCentreOffset(), picking.center), 0.0f);

        // The model centre sits on the body's position, turned with it.
        Quat turn;
        QuatFromAxisAngle(turn, Vec3(0.0f, 0.0f, 1.0f), 1.2f);
        const Vec3 at(30.0f, 40.0f, -8.0f);
        // Place takes the position of the body, not of the model's origin. The root frame must
        // therefore be shifted by the turned centre offset, which the transform below checks.
        debris->Place(at, turn);
        Vec3 centre;
        Mat4TransformPoint(centre, debris->GetRootFrame()->GetToRootMatrix(), picking.center);
        EXPECT_LT(Gap(centre, at), 1e-4f);
        // The chunk was created without being spawned, so the test destroys it itself before the
        // next case.
        m_pBattle->DestroyEntity(debris);
    }

    // A missing file leaves a chunk without meshes: radius 0, and the body's
    // smallest mass.
    auto* empty =
        static_cast<Debris*>(m_pBattle->CreateEntity(&Debris::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    {
        LogCapture log(0);
        empty->SetModel("Species/Human/art/debris/missing.X", -1.0f);
        EXPECT_FALSE(log.Text().empty()) << "the loader says why";
    }
    EXPECT_TRUE(empty->GetModelInstances().empty());
    EXPECT_EQ(empty->GetLocalPickingSphere().radius, 0.0f);
    // Radius 0 makes the volume 0, so the mass is raised to the lower limit exactly.
    EXPECT_EQ(empty->GetRigidBody().m_Mass, MASS_EPSILON);
}

TEST_F(DebrisTest, EverySpeciesDebrisModelLoadsAsASmallSolidChunk)
{
    for (int32_t species = 0; species < SPECIES_COUNT; ++species) {
        const std::vector<std::string>& models = SpeciesInfo::Get(species).m_DebrisModels;
        // The chunk spawner's draw is checked against thirds, which fits a list of three.
        EXPECT_EQ(models.size(), 3u) << species;
        for (const std::string& name : models) {
            auto* debris = static_cast<Debris*>(
                m_pBattle->CreateEntity(&Debris::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
            debris->SetModel(name.c_str(), -1.0f);
            const float r = debris->GetLocalPickingSphere().radius;
            EXPECT_GT(r, 1.0f) << name;
            EXPECT_LT(r, 10.0f) << name;
            Frame* frame = nullptr;
            Vec3 point, normal;
            // Sparks need a point on the hull, so a model without triangles could not show them.
            // The point itself does not matter here.
            EXPECT_TRUE(debris->GetSurfacePointAndNormal(frame, point, normal)) << name << " has triangles";
            m_pBattle->DestroyEntity(debris);
        }
    }
}

TEST_F(DebrisTest, SparksComeEveryThinkAtOrAfterEachIntervalAndNeverWithoutOne)
{
    for (float interval : {0.0f, 0.5f}) {
        SCOPED_TRACE(interval);
        const float start = m_pBattle->GetTime();
        Mat4 world;
        world(3, 0) = 300.0f;
        // The zero after the mass scales the random push and spin, so this chunk gets neither. The
        // interval follows it.
        SpawnDebrisFromModel(*m_pBattle, 9, 20.0f, 0.0f, interval, LoadModel(kChunkModel), nullptr, nullptr,
                             30.0f, world, Vec3(1, 0, 0), Vec3(), Vec3(), nullptr, nullptr, 0);
        Debris* debris = LastDebris();
        ASSERT_NE(debris, nullptr);
        EXPECT_EQ(debris->GetSparkInterval(), interval);
        // Without an interval the due time is the no-limit mark, which the clock does not reach.
        EXPECT_EQ(debris->GetNextSparkTime(), interval > 0.0f ? start + interval : Actor::kNoLimit);

        int sparks = 0;
        float due = debris->GetNextSparkTime();
        // Three seconds stay below the shortest life of such a chunk, 3.5 s, so the pointer
        // remains valid throughout the loop and the direct Think calls after it.
        while (m_pBattle->GetTime() < start + 3.0f) {
            Step();
            // An unchanged due time means that no spark came in this step. With interval 0 every
            // step ends here.
            if (debris->GetNextSparkTime() == due)
                continue;
            // The think that sparked came at or after the due time, less
            // than one think period after it, and set the next one.
            const float t = m_pBattle->GetTime();
            EXPECT_GE(t, due);
            EXPECT_LT(t, due + 0.2f + kDebrisFrame + 1e-4f);
            // Counted from the think that sparked, not from the old due time, so delays add up:
            // due at 0.5 but sparked at 0.6 gives 1.1 next.
            EXPECT_NEAR(debris->GetNextSparkTime(), t + interval, 1e-4f);
            due = debris->GetNextSparkTime();
            ++sparks;
        }
        EXPECT_EQ(sparks > 0, interval > 0.0f) << sparks;
        if (interval > 0.0f) {
            // The longest gap is 0.5 + 0.2 + 0.033 = 0.733 s, so the fourth spark comes by about
            // 2.93 s even in the worst case.
            EXPECT_GE(sparks, 4);
            // A spark picks a hull point: two draws of seed A; a think with
            // no spark due draws nothing.
            debris->SetNextSparkTime(m_pBattle->GetTime());
            Replay replay{m_pBattle->GetSeedState()};
            replay.Next();
            replay.Next();
            debris->Think();
            EXPECT_EQ(m_pBattle->GetSeedState(), replay.seed);
            debris->Think();
            EXPECT_EQ(m_pBattle->GetSeedState(), replay.seed);
        }
    }

    // Without meshes there is no point to spark at: no draw, but the next
    // spark time still moves on.
    {
        LogCapture quiet(0); // the body's smallest masses are warned about
        SpawnDebrisFromModel(*m_pBattle, 9, 20.0f, 0.0f, 0.5f, std::make_unique<Model>(), nullptr, nullptr,
                             30.0f, Mat4(), Vec3(1, 0, 0), Vec3(), Vec3(), nullptr, nullptr, 0);
    }
    Debris* bare = LastDebris();
    ASSERT_NE(bare, nullptr);
    bare->SetNextSparkTime(m_pBattle->GetTime());
    // Taken after the spawn, whose own draws would otherwise be counted against the think.
    const uint32_t before = m_pBattle->GetSeedState();
    bare->Think();
    EXPECT_EQ(m_pBattle->GetSeedState(), before);
    EXPECT_FLOAT_EQ(bare->GetNextSparkTime(), m_pBattle->GetTime() + 0.5f);
}

TEST_F(DebrisTest, CreationKeysOfAnEnvironmentBlockPlaceAChunkThatExplodesAtItsFirstThink)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // The current directory is mounted beside the data, so the block file is found by its bare
    // name and the model it refers to still loads.
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    // No mass is given, so the body must take the model's volume. The interval sits in a nested
    // block and must not reach the chunk.
    qvtest::WriteFile("chunk.combat", "Debris\n{\n"
                                      "  HEALTH 12\n"
                                      "  model Species/Rezid/art/debris/debris03.X\n"
                                      "  pos \"10 20 30\"\n"
                                      "  vel \"1 -2 3\"\n"
                                      "  rot \"0 0 90\"\n"
                                      "  sparks { interval 3 }\n"
                                      "  rotaxis \"90 30\"\n"
                                      "  rotspeed 45\n"
                                      "}\n");
    const float start = m_pBattle->GetTime();
    bool loaded = false;
    std::string log;
    {
        // The capture ends with this scope; its text is copied out first so that a failed load can
        // report it.
        LogCapture capture(0);
        loaded = m_pBattle->LoadEnvironment("chunk.combat");
        log = capture.Text();
    }
    ASSERT_TRUE(loaded) << log;
    // Puts the mount back to the data directory alone, as the suite set it up, for the tests that
    // follow.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    Debris* debris = LastDebris();
    ASSERT_NE(debris, nullptr);
    ASSERT_NE(debris->GetModel(), nullptr);
    EXPECT_EQ(debris->GetModel()->GetFileName(), "Species/Rezid/art/debris/debris03.X");

    const RigidBody& body = debris->GetRigidBody();
    const float r = debris->GetLocalPickingSphere().radius;
    EXPECT_NEAR(body.m_Mass, 4.1887903f * r * r * r, body.m_Mass * 1e-5f) << "the model's volume";
    EXPECT_EQ(debris->GetHealth(), 12.0f);
    EXPECT_EQ(Gap(body.m_ActiveConfig.m_Centroid, Vec3(10, 20, 30)), 0.0f);
    // The key holds a velocity while the body stores momentum, hence the factor of the mass.
    EXPECT_LT(Gap(body.m_ActiveConfig.m_Momentum, Times(Vec3(1, -2, 3), body.m_Mass)), 1e-3f);
    Quat turn;
    // The expected turn comes from the same parser the keys use, so the check does not depend on
    // the order or sense of the three angles.
    ParseOrientation("0 0 90", turn);
    EXPECT_EQ(body.m_ActiveConfig.m_Orientation.x, turn.x);
    EXPECT_EQ(body.m_ActiveConfig.m_Orientation.w, turn.w);
    Vec3 axis;
    ParseDirection("90 30", axis);
    // The speed is in degrees per second: 45 becomes about 0.785 radians, which the body's inertia
    // then turns into angular momentum.
    const Vec3 spin = debris->AngularMomentumFor(Times(axis, 45.0f * 0.017453292f));
    EXPECT_LT(Gap(body.m_ActiveConfig.m_RotMomentum, spin), 1e-3f);
    // Rules out that the comparison above passed with two zero vectors.
    EXPECT_GT(Vec3Length(spin), 0.0f);
    EXPECT_EQ(debris->GetReleaseTime(), 0.0f);
    // No spawner set a life span, so the expiry stays at 0 and has already passed when the chunk
    // first thinks, at most 0.2 s after creation.
    EXPECT_EQ(debris->GetExpiryTime(), 0.0f);
    EXPECT_EQ(debris->GetNextSparkTime(), Actor::kNoLimit) << "the nested block is skipped";

    const float killed = RunUntilKillQueued(debris, start + 2.0f);
    EXPECT_GE(killed, start);
    EXPECT_LE(killed, start + 0.2f + kDebrisFrame + 1e-4f);
    ExpectGoneSoon(debris);
}

TEST_F(DebrisTest, ChunksOfOneShipShareItsAmalgamIdAndPassThroughItAndEachOther)
{
    // Two chunks flung at each other through a ship; with the ship's id they
    // meet nothing, with ids of their own they hit the ship.
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        Restart();
        ShipBase* ship = nullptr;
        {
            LogCapture quiet(0);
            ship = m_pBattle->SpawnShip(ScoutDestroyer(0), Vec3(), Quat());
        }
        ASSERT_NE(ship, nullptr);
        const uint32_t shipId = ship->GetAmalgamID();
        Debris* chunks[2] = {};
        for (int i = 0; i < 2; ++i) {
            // Chunk 0 starts at x = -60 and flies towards +x, chunk 1 mirrors it, and the ship
            // stands between them at the origin.
            const float side = i == 0 ? -1.0f : 1.0f;
            const uint32_t id = shared ? shipId : m_pBattle->AllocateAmalgamID();
            SpawnDebrisChunk(*m_pBattle, id, SPECIES_HUMAN, Vec3(60.0f * side, 0.0f, 0.0f),
                             Vec3(-side, 0, 0));
            chunks[i] = LastDebris();
            ASSERT_NE(chunks[i], nullptr);
            EXPECT_EQ(chunks[i]->GetAmalgamID() == shipId, shared);
            // A steady 150 a second: they cross the ship after 0.4 s, before
            // the first can expire.
            RigidBody& body = chunks[i]->GetRigidBody();
            // Replaces the drawn momentum, so both chunks have the same speed whatever their
            // masses are.
            body.m_ActiveConfig.m_Momentum = Vec3(-side * 150.0f * body.m_Mass, 0.0f, 0.0f);
        }
        // Copies taken after both chunks are set up. A free flight leaves the momentum bit-equal,
        // so any difference from these values means a contact.
        const Vec3 momenta[2] = {chunks[0]->GetRigidBody().m_ActiveConfig.m_Momentum,
                                 chunks[1]->GetRigidBody().m_ActiveConfig.m_Momentum};
        bool disturbed = false;
        // 24 steps are 0.8 s, or 120 units at this speed: chunk 0 gets from -60 to about +60, past
        // the 40 asked for below. The shortest life is 1 s, so both chunks still exist.
        for (int frame = 0; frame < 24; ++frame) {
            Step();
            for (int i = 0; i < 2; ++i)
                disturbed =
                    disturbed || Gap(chunks[i]->GetRigidBody().m_ActiveConfig.m_Momentum, momenta[i]) > 0.0f;
        }
        EXPECT_EQ(disturbed, !shared);
        if (shared) {
            EXPECT_GT(chunks[0]->GetRigidBody().m_ActiveConfig.m_Centroid.x, 40.0f) << "went right through";
        }
    }
}

TEST_F(DebrisTest, AHulkStartsWhereItsPieceOfTheShipWasAndATurretChunkFromItsFile)
{
    // The hulk: a piece of the ship's model, turned a quarter about z and
    // moved away.
    Mat4 world;
    // Sine and cosine of 45 degrees, the half angle, make a turn of 90 degrees about z.
    Mat4FromQuat(world, Quat(0.0f, 0.0f, 0.70710677f, 0.70710677f));
    world(3, 0) = 100.0f;
    world(3, 1) = 200.0f;
    const Vec3 along(0.0f, 1.0f, 0.0f), baseMomentum(10.0f, 0.0f, 0.0f), baseSpin(0.0f, 0.0f, 5.0f);
    const float now = m_pBattle->GetTime();
    // A copy from before the spawn, from which the draws are replayed.
    const uint32_t seed = m_pBattle->GetSeedState();
    SpawnDebrisFromModel(*m_pBattle, 31, 400.0f, 2.0f, 0.4f, LoadModel(kSectionModel), "effects/hulk.effect",
                         "effects/fire.effect", 55.0f, world, along, baseMomentum, baseSpin, nullptr, nullptr,
                         0);
    Debris* hulk = LastDebris();
    ASSERT_NE(hulk, nullptr);
    // Mass, model and orientation are given here, so they cost no draws: one for the think, three
    // for the axis, and one each for spin, speed and expiry make seven.
    Replay replay{seed};
    replay.Next(); // the first think
    const Vec3 axis = replay.Axis();
    const float spin = 2.0f * replay.Next() * 188495.56f;
    // The leading 2 is the scale passed to the spawner; it multiplies the spin too. A draw of 0
    // gives 100000, so the momentum check below uses a bound relative to the speed.
    const float speed = 2.0f * (replay.Next() + 1.0f) * 50000.0f;
    const float expiry = now + 3.5f + 3.0f * replay.Next();
    EXPECT_EQ(m_pBattle->GetSeedState(), replay.seed) << "seven draws of seed A";

    const RigidBody::Config& config = hulk->GetRigidBody().m_ActiveConfig;
    EXPECT_EQ(hulk->GetRigidBody().m_Mass, 400.0f);
    Vec3 centre;
    Mat4TransformPoint(centre, world, hulk->GetModelCentreOffset());
    // The body's position is the model's centre carried through the ship's transform, not the
    // translation of that transform.
    EXPECT_LT(Gap(config.m_Centroid, centre), 1e-4f);
    EXPECT_NEAR(config.m_Orientation.z, 0.70710677f, 1e-6f);
    EXPECT_NEAR(config.m_Orientation.w, 0.70710677f, 1e-6f);
    // The random push along y is added to the momentum handed in, which is why x keeps its 10; the
    // spin below keeps its 5 about z in the same way.
    EXPECT_LT(Gap(config.m_Momentum, Vec3(10.0f, speed, 0.0f)), speed * 1e-6f);
    const Vec3 expectedSpin(axis.x * spin, axis.y * spin, axis.z * spin + 5.0f);
    EXPECT_LT(Gap(config.m_RotMomentum, expectedSpin), spin * 1e-6f);
    EXPECT_FLOAT_EQ(hulk->GetExpiryTime(), expiry);
    EXPECT_EQ(hulk->GetHealth(), 55.0f);
    EXPECT_EQ(hulk->GetDeathEffect(), "effects/hulk.effect");
    EXPECT_EQ(hulk->GetAmalgamID(), 31u);
    EXPECT_FLOAT_EQ(hulk->GetNextSparkTime(), now + 0.4f);
    // The model is placed as the body stands.
    Vec3 placed;
    Mat4TransformPoint(placed, hulk->GetRootFrame()->GetToRootMatrix(), hulk->GetModelCentreOffset());
    EXPECT_LT(Gap(placed, config.m_Centroid), 1e-3f);

    // The turret chunk: its file's volume as mass, velocities through the
    // mass and the world inertia, no draw but the think and the expiry.
    const uint32_t before = m_pBattle->GetSeedState();
    // The negative mass asks for the volume. Two linear and two angular velocities are passed, and
    // each pair is summed: (5, 0, 0) and (0, 0, 15) to (5, 0, 15), (0, 0, 1) and (1, 0, 0) to (1,
    // 0, 1).
    SpawnDebrisFromFile(*m_pBattle, 32, -1.0f, Vec3(5, 0, 0), Vec3(0, 0, 1), "Weapons/art/DefaultTurret.X",
                        nullptr, nullptr, nullptr, 20.0f, world, Vec3(0, 0, 15), Vec3(1, 0, 0));
    Debris* turret = LastDebris();
    ASSERT_NE(turret, nullptr);
    // Makes sure that LastDebris found a new chunk and not the hulk again.
    ASSERT_NE(turret, hulk);
    Replay draws{before};
    draws.Next();
    const float turretExpiry = m_pBattle->GetTime() + 3.5f + 3.0f * draws.Next();
    EXPECT_EQ(m_pBattle->GetSeedState(), draws.seed);
    const RigidBody& body = turret->GetRigidBody();
    const float r = turret->GetLocalPickingSphere().radius;
    ASSERT_GT(r, 0.0f);
    EXPECT_NEAR(body.m_Mass, 4.1887903f * r * r * r, body.m_Mass * 1e-5f);
    EXPECT_LT(Gap(body.m_ActiveConfig.m_Momentum, Times(Vec3(5, 0, 15), body.m_Mass)), body.m_Mass * 1e-5f);
    EXPECT_LT(Gap(body.m_ActiveConfig.m_RotMomentum, turret->AngularMomentumFor(Vec3(1, 0, 1))), 1e-3f);
    Mat4TransformPoint(centre, world, turret->GetModelCentreOffset());
    EXPECT_LT(Gap(body.m_ActiveConfig.m_Centroid, centre), 1e-4f);
    // Shows that the centre offset is not zero; otherwise the check before it would also pass for
    // a body placed at the transform's origin.
    EXPECT_GT(Gap(body.m_ActiveConfig.m_Centroid, TranslationOf(world)), 0.1f)
        << "the turret's centre is above its base";
    EXPECT_FLOAT_EQ(turret->GetExpiryTime(), turretExpiry);
    EXPECT_EQ(turret->GetHealth(), 20.0f);
    // No death effect was passed, so the default one is used.
    EXPECT_EQ(turret->GetDeathEffect(), Debris::kDefaultDeathEffect);
    EXPECT_EQ(turret->GetAmalgamID(), 32u);
    EXPECT_EQ(turret->GetNextSparkTime(), Actor::kNoLimit);

    // Damage kills a chunk early, like any actor.
    DamageInfo hit;
    // More than the chunk's health of 20, so one hit is enough.
    hit.amount = 25.0f;
    turret->Damage(hit);
    EXPECT_TRUE(turret->IsKillQueued());
    ExpectGoneSoon(turret);
}

// A battle whose services show particle effects, as a drawing machine's does.
class ShownDebrisTest : public DebrisTest {
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp, because the battle gets its services when it is
        // created.
        SetCombatSimServicesFactory(&CreateBattleRenderServices);
        DebrisTest::SetUp();
    }
    void TearDown() override
    {
        // The battle goes first, then the factory is cleared so that later tests run without
        // render services again.
        DebrisTest::TearDown();
        SetCombatSimServicesFactory(nullptr);
    }
};

TEST_F(ShownDebrisTest, EffectsHungOnAHulksNodesFollowItAndStayWhereItDied)
{
    ParticleSystemManager* manager = m_pBattle->GetParticleSystems();
    ASSERT_NE(manager, nullptr);
    std::unique_ptr<Model> model = LoadModel(kSectionModel);
    // The indices are looked up before the model is moved into the spawner, which leaves the local
    // pointer null.
    const int32_t nodes[2] = {model->FindFrameIndex("Mount01", 0), model->FindFrameIndex("EngineNode", 0)};
    ASSERT_GE(nodes[0], 0);
    ASSERT_GE(nodes[1], 0);
    // A plain pointer into the model. It survives the move, since only ownership changes hands,
    // but must not be used once the hulk is gone.
    NamedFrame* mount = model->GetFrames()[size_t(nodes[0])].get();
    Mat4 transforms[2];
    transforms[1](1, 1) = -1.0f; // the engine's effect looks aft
    // Counts are compared with this value, so effects that the battle may already hold do not
    // matter.
    const int before = manager->GetTotalInstanceCount();
    SpawnDebrisFromModel(*m_pBattle, 5, 300.0f, 1.0f, 0.0f, std::move(model), nullptr,
                         ParticleSystemManager::kFallbackEffect, 30.0f, Mat4(), Vec3(1, 0, 0), Vec3(), Vec3(),
                         transforms, nodes, 2);
    Debris* hulk = LastDebris();
    ASSERT_NE(hulk, nullptr);
    ASSERT_EQ(manager->GetTotalInstanceCount(), before + 2);
    ParticleSystem* onMount = nullptr;
    // The effect is attached as a child of the node's frame, so it is looked for among the
    // children by type.
    for (Frame* child = mount->GetFirstChild(); child; child = child->GetNextSibling())
        if (auto* system = dynamic_cast<ParticleSystem*>(child))
            onMount = system;
    ASSERT_NE(onMount, nullptr);
    EXPECT_EQ(onMount->GetDetachPolicy(), KeepInPlacePolicy::Get());

    // The hulk flies off; the effect on its mount goes along.
    for (int frame = 0; frame < 10; ++frame)
        Step();
    // Both positions are taken to the root, so equality shows that the effect inherits the hulk's
    // motion and has no offset of its own.
    const Vec3 mountAt = TranslationOf(mount->GetToRootMatrix());
    EXPECT_GT(mountAt.x, 1.0f);
    EXPECT_LT(Gap(TranslationOf(onMount->GetToRootMatrix()), mountAt), 1e-3f);

    // Killed: the effect no longer has a frame to follow and stays put.
    hulk->Damage(DamageInfo::kKill);
    ExpectGoneSoon(hulk);
    // Both node effects play on beside the death's explosion.
    ASSERT_EQ(manager->GetTotalInstanceCount(), before + 3);
    // From here on only the effect may be followed; its mount was destroyed with the hulk.
    EXPECT_EQ(onMount->GetParent(), nullptr);
    const Vec3 leftAt = TranslationOf(onMount->GetToRootMatrix());
    // A detached effect that kept only its position relative to the mount would fall back to the
    // origin.
    EXPECT_GT(Gap(leftAt, Vec3()), 1.0f);
    Step();
    Step();
    // Exactly equal after two more steps: nothing moves the effect any longer.
    EXPECT_EQ(Gap(TranslationOf(onMount->GetToRootMatrix()), leftAt), 0.0f);
}

} // namespace
