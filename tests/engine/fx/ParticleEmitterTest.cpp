// Emitters and the particle step: emission shapes and spreads, the emitter's
// velocity, visibility by view, distance and the level-of-detail scale, and
// the particle's wander and lifetime.
#include "ParticleTestSupport.h"
#include "engine/core/CameraGeometry.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticlePools.h"
#include "engine/fx/ParticleRandom.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qvtest::SetConstant;
using qvtest::SetCreation;

// Moves the system by writing the translation row of its matrix and leaves the rotation entries as
// they are, so a turn set earlier is kept. UpdateWorld comes last so that the world matrix takes
// in both.
void PlaceAt(ParticleSystem& system, const Vec3& position)
{
    Mat4& local = system.GetToParentMatrix();
    local(3, 0) = position.x;
    local(3, 1) = position.y;
    local(3, 2) = position.z;
    system.UpdateWorld();
}

TEST(ParticleEmitterTest, PointEmissionStartsAtTheOriginFacingTheSystemsForwardAxis)
{
    ParticleSystem system(nullptr);
    qvtest::AddSimpleTracker(system);
    ParticleEmitter* emitter = system.GetEmitter(0);
    Vec3 position(9.0f, 9.0f, 9.0f);
    Mat3 frame;
    uint32_t random = 1;
    emitter->Emit(position, frame, 0.0f, false, random);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(frame.m[i], Mat3().m[i], 1e-6f);

    // A world-space particle starts where the system is, turned with it:
    // forward along the world's y axis after a quarter turn about z.
    Mat4& local = system.GetToParentMatrix();
    Mat3 turn;
    Mat3FromAxisAngle(turn, Vec3(0.0f, 0.0f, 1.0f), 1.5707964f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            local(r, c) = turn(r, c);
    PlaceAt(system, Vec3(3.0f, 4.0f, 5.0f));
    emitter->Emit(position, frame, 0.0f, true, random);
    EXPECT_FLOAT_EQ(position.x, 3.0f);
    EXPECT_FLOAT_EQ(position.z, 5.0f);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(frame(1, c), turn(1, c), 1e-6f);
}

TEST(ParticleEmitterTest, BallLineAndCrossShapesStayWithinTheirSize)
{
    struct Case {
        int shape;
        float size;
    } cases[] = {{ParticleEmitter::SHAPE_BALL, 2.0f},
                 {ParticleEmitter::SHAPE_BALL, 3.5f},
                 {ParticleEmitter::SHAPE_LINE, 1.5f},
                 {ParticleEmitter::SHAPE_CROSS, 1.5f}};
    for (const Case& c : cases) {
        ParticleSystem system(nullptr);
        ParticleEmitter* emitter = system.AddEmitter();
        emitter->SetShape(c.shape);
        emitter->SetSize(c.size);
        uint32_t random = 77;
        float farthest = 0.0f;
        bool offX = false, offZ = false;
        for (int i = 0; i < 400; ++i) {
            Vec3 position;
            Mat3 frame;
            emitter->Emit(position, frame, 0.0f, false, random);
            farthest = std::max(farthest, Vec3Length(position));
            offX = offX || position.x != 0.0f;
            offZ = offZ || position.z != 0.0f;
            if (c.shape == ParticleEmitter::SHAPE_LINE) {
                EXPECT_EQ(position.y, 0.0f);
            }
        }
        // The upper bound allows for rounding and the lower one shows that the size is really
        // used: for size 2 the farthest of 400 points must lie between 1.6 and 2.0002. The fixed
        // seed draws the same points on each run, so the lower bound does not fail by chance.
        EXPECT_LE(farthest, c.size * 1.0001f) << c.shape;
        EXPECT_GT(farthest, c.size * 0.8f) << c.shape;
        // A line runs along the system's x axis; a cross along x and z.
        EXPECT_TRUE(offX);
        EXPECT_EQ(offZ, c.shape != ParticleEmitter::SHAPE_LINE) << c.shape;
    }
}

TEST(ParticleEmitterTest, SpreadDrawsYawThenPitchFromTheTrackersState)
{
    ParticleSystem system(nullptr);
    ParticleEmitter* emitter = system.AddEmitter();
    // A range is the full width of the spread, centred on straight ahead: 1.0 gives yaws from -0.5
    // to 0.5, and 0.5 gives pitches from -0.25 to 0.25.
    SetConstant(emitter->GetCrossRange(), 1.0f);
    SetConstant(emitter->GetUpRange(), 0.5f);
    uint32_t random = 5;
    Vec3 position;
    Mat3 frame;
    emitter->Emit(position, frame, 0.0f, false, random);

    // Repeats the draws from the same seed. With draws of 0.75 and 0.5, yaw would be 0.25 and
    // pitch 0. Ending in the same state shows that Emit took two numbers, and the angles show that
    // yaw took the first; another order or an extra draw would change the particles a given seed
    // produces.
    uint32_t replay = 5;
    const float yaw = -0.5f + RandomFloat(replay) * 1.0f;
    const float pitch = -0.25f + RandomFloat(replay) * 0.5f;
    EXPECT_EQ(random, replay);
    // Forward (row 1) of Rx(pitch) . Rz(yaw).
    EXPECT_NEAR(frame(1, 0), std::cos(pitch) * std::sin(yaw), 1e-6f);
    EXPECT_NEAR(frame(1, 1), std::cos(pitch) * std::cos(yaw), 1e-6f);
    EXPECT_NEAR(frame(1, 2), -std::sin(pitch), 1e-6f);
}

TEST(ParticleEmitterTest, FirstUpdateGivesZeroVelocityAndAStepOfNoTimeKeepsIt)
{
    ParticleSystem system(nullptr);
    ParticleEmitter* emitter = system.AddEmitter();
    PlaceAt(system, Vec3(100.0f, 0.0f, 0.0f));
    system.Update(0.5f);
    EXPECT_EQ(emitter->GetVelocity().x, 0.0f);
    PlaceAt(system, Vec3(101.0f, 0.0f, 0.0f));
    system.Update(0.5f);
    EXPECT_FLOAT_EQ(emitter->GetVelocity().x, 2.0f);
    PlaceAt(system, Vec3(105.0f, 0.0f, 0.0f));
    // The system has moved by 4 in no time. The emitter must keep its last velocity, as dividing
    // by the step would give infinity.
    system.Update(0.0f);
    EXPECT_FLOAT_EQ(emitter->GetVelocity().x, 2.0f);
    EXPECT_TRUE(std::isfinite(emitter->GetVelocity().x));

    // A copy starts afresh wherever its source was.
    ParticleSystem copy(nullptr);
    ParticleEmitter copied(&copy, *emitter, false);
    PlaceAt(copy, Vec3(-50.0f, 0.0f, 0.0f));
    copied.Update(0.5f);
    EXPECT_EQ(copied.GetVelocity().x, 0.0f);
}

class ParticleVisibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pManager = ParticleSystemManager::Create();
        // A view with no planes in the way: the eye at the origin.
        Frustum open;
        // A point is inside a plane when its distance along the normal is at least d, so a d far
        // below zero lets every place used in these tests pass. A test that wants a real frustum
        // sets a plane of its own.
        for (Plane& plane : open.planes)
            plane.d = -1e9f;
        m_pManager->SetView(open, Mat4());
        m_pSystem = new ParticleSystem(m_pManager);
        m_pTracker = qvtest::AddSimpleTracker(*m_pSystem);
        m_pSystem->GetEmitter(0)->SetFlag(ParticleEmitter::FLAG_UPDATE_WHEN_NOT_VISIBLE, false);
    }
    void TearDown() override
    {
        // The system was made with the manager, so it goes first. The render settings are shared
        // outside this fixture and are put back to their defaults, or a level-of-detail scale set
        // here would reach later tests.
        delete m_pSystem;
        ParticleSystemManager::Destroy(&m_pManager);
        SetRenderSettings(RenderSettings());
    }
    void SetLodScale(float scale)
    {
        RenderSettings settings;
        settings.m_ParticleLODScale = scale;
        SetRenderSettings(settings);
    }

    ParticleSystemManager* m_pManager = nullptr;
    ParticleSystem* m_pSystem = nullptr;
    ParticleTracker* m_pTracker = nullptr;
};

TEST_F(ParticleVisibilityTest, DistanceIsScaledByTheLevelOfDetailSetting)
{
    ParticleEmitter* emitter = m_pSystem->GetEmitter(0);
    emitter->SetDistance(100.0f);
    // The limit is the distance times the scale: at 0.5 it is 50, so x 49 is visible and x 51 is
    // not. A negative scale switches the distance test off, which is why x 5000 passes.
    struct Case {
        float scale;
        float x;
        bool visible;
    } cases[] = {{0.5f, 49.0f, true},
                 {0.5f, 51.0f, false},
                 {1.0f, 99.0f, true},
                 {1.0f, 101.0f, false},
                 {-1.0f, 5000.0f, true}};
    for (const Case& c : cases) {
        SetLodScale(c.scale);
        PlaceAt(*m_pSystem, Vec3(c.x, 0.0f, 0.0f));
        emitter->UpdateVisibility();
        EXPECT_EQ(emitter->IsVisible(), c.visible) << c.scale << " " << c.x;
        EXPECT_EQ(m_pTracker->IsVisible(), c.visible) << c.scale << " " << c.x;
        EXPECT_EQ((m_pTracker->GetUpdateFlags() & ParticleTracker::UPDATE_REQUESTED) != 0, c.visible);
    }
}

TEST_F(ParticleVisibilityTest, SphereTestAgainstTheFrustumPlanes)
{
    ParticleEmitter* emitter = m_pSystem->GetEmitter(0);
    Frustum frustum;
    for (Plane& plane : frustum.planes)
        plane.d = -1e9f;
    frustum.planes[0].normal = Vec3(0.0f, 1.0f, 0.0f); // inside where y >= 10
    frustum.planes[0].d = 10.0f;
    m_pManager->SetView(frustum, Mat4());
    emitter->SetSphereSize(2.0f);
    // The sphere may reach across the plane: at y 8.5 the centre lies 1.5 outside, less than the
    // radius of 2, so it still shows. At y 7.5 it lies 2.5 outside and the emitter is hidden.
    PlaceAt(*m_pSystem, Vec3(0.0f, 8.5f, 0.0f));
    emitter->UpdateVisibility();
    EXPECT_TRUE(emitter->IsVisible());
    PlaceAt(*m_pSystem, Vec3(0.0f, 7.5f, 0.0f));
    emitter->UpdateVisibility();
    EXPECT_FALSE(emitter->IsVisible());
    emitter->SetSphereSize(0.0f); // no frustum test
    emitter->UpdateVisibility();
    EXPECT_TRUE(emitter->IsVisible());
}

TEST_F(ParticleVisibilityTest, InvisibleWorldSpaceTrackersDropTheirParticlesAndLocalOnesAgeThem)
{
    ParticleEmitter* emitter = m_pSystem->GetEmitter(0);
    ParticleTracker* local = m_pTracker;
    ParticleTracker* world = emitter->AddTracker(0);
    SetCreation(*world, 0, 1.0f);
    SetCreation(*local, 0, 1.0f);
    world->SetWorldSpace(true);
    for (ParticleTracker* tracker : {local, world})
        SetConstant(tracker->GetCreationRate(), 20.0f);
    for (int i = 0; i < 4; ++i)
        m_pSystem->Update(0.1f);
    ASSERT_EQ(local->GetParticleCount(), 8);
    ASSERT_EQ(world->GetParticleCount(), 8);

    emitter->SetDistance(10.0f);
    PlaceAt(*m_pSystem, Vec3(0.0f, 500.0f, 0.0f));
    emitter->UpdateVisibility();
    // The updating bit follows the request at the end of the next update.
    m_pSystem->Update(0.1f);
    // The step just done still created 2 local particles, hence 10, because the tracker counts as
    // updating until the step ends. From the next step on it creates none and only ages those it
    // has, so they run out as each passes its lifetime. The world-space tracker gives its
    // particles up at once.
    EXPECT_EQ(world->GetParticleCount(), 0);
    EXPECT_EQ(local->GetParticleCount(), 10);
    for (int i = 0; i < 6; ++i)
        m_pSystem->Update(0.1f);
    EXPECT_EQ(world->GetParticleCount(), 0);
    EXPECT_LT(local->GetParticleCount(), 10);
    EXPECT_GT(local->GetParticleCount(), 0);
    for (int i = 0; i < 10; ++i)
        m_pSystem->Update(0.1f);
    EXPECT_EQ(local->GetParticleCount(), 0);
}

TEST_F(ParticleVisibilityTest, HiddenEmittersTurnInvisibleWithinTwoTestsAndMayDie)
{
    ParticleEmitter* emitter = m_pSystem->GetEmitter(0);
    emitter->SetFlag(ParticleEmitter::FLAG_SHOWN, false);
    // The emitter turns invisible in the first test but its trackers follow only in the second, so
    // the tracker still counts as visible in between.
    emitter->UpdateVisibility();
    EXPECT_FALSE(emitter->IsVisible());
    EXPECT_TRUE(m_pTracker->IsVisible());
    emitter->UpdateVisibility();
    EXPECT_FALSE(m_pTracker->IsVisible());

    ParticleEmitter* dying = m_pSystem->AddEmitter();
    dying->SetFlag(ParticleEmitter::FLAG_DIE_WHEN_NOT_VISIBLE, true);
    dying->SetDistance(10.0f);
    PlaceAt(*m_pSystem, Vec3(0.0f, 500.0f, 0.0f));
    // The visibility test only marks the emitter as dead; the next Update takes it out of the
    // list. That is why the count is still 2 right after the test and 1 after the step.
    m_pSystem->UpdateVisibility();
    EXPECT_TRUE(dying->IsDead());
    EXPECT_EQ(m_pSystem->GetEmitterCount(), 2);
    m_pSystem->Update(0.1f);
    EXPECT_EQ(m_pSystem->GetEmitterCount(), 1);
}

// A particle with the values of the given types (all at their value).
struct PooledParticle {
    // The outputs run parallel to the particle's values, one entry for each in the same order,
    // since Update gets them as a plain array with a count. At most kParticleDataTypeCount values
    // may be listed, as that is the size of the local array.
    PooledParticle(std::initializer_list<std::pair<int, float>> typed)
    {
        ParticleValue* values[kParticleDataTypeCount];
        int count = 0;
        for (const auto& [type, value] : typed)
            values[count++] = ParticlePools::Get().AllocNode(ParticleValue{value, 1.0f, type});
        particle = ParticlePools::Get().AllocParticle(ParticleInitValues{values, count});
        for (int i = 0; i < count; ++i)
            outputs.push_back(ParticleOutput{1.0f, values[i]->m_DataType});
    }
    ~PooledParticle()
    {
        // The nodes are reached through the particle, which leaves freeing them to its user, so
        // they go back to the pool before the particle does.
        for (int i = 0; i < particle->GetValueCount(); ++i)
            ParticlePools::Get().FreeNode(particle->GetValue(i));
        ParticlePools::Get().FreeParticle(particle);
    }
    bool Update(float dt) { return particle->Update(dt, outputs.data(), int(outputs.size())); }
    Particle* particle;
    std::vector<ParticleOutput> outputs;
};

TEST(ParticleStepTest, LifetimeOneWithQuarterStepsDiesOnTheFifthUpdate)
{
    // Type 0 is the lifetime and type 1 the speed along the forward axis. Quarter steps add up
    // exactly in binary, so after four the age is exactly 1.0 and the distance 2.0. A particle
    // whose age has just reached its lifetime still lives; the next update finds it used up.
    PooledParticle test({{0, 1.0f}, {1, 2.0f}});
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(test.Update(0.25f)) << i;
    EXPECT_FLOAT_EQ(test.particle->GetAge(), 1.0f);
    EXPECT_FLOAT_EQ(test.particle->m_Position.y, 2.0f);
    EXPECT_FALSE(test.Update(0.25f));

    PooledParticle aging({{0, 1.0f}});
    EXPECT_TRUE(aging.particle->AgeOnly(0.25f)); // the first step only starts the clock
    EXPECT_EQ(aging.particle->GetAge(), 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(aging.particle->AgeOnly(0.25f));
    EXPECT_FALSE(aging.particle->AgeOnly(0.25f));
}

TEST(ParticleStepTest, WanderStaysWithinHalfItsValueAndDrawsFromTheSharedState)
{
    // The lifetime of 1000 outlasts 500 steps of 0.1. A wander of 0.4 is a full width, so each
    // angle stays within 0.2 either way.
    PooledParticle test({{0, 1000.0f}, {3, 0.4f}, {1, 1.0f}});
    const uint32_t before = GetParticleSharedState();
    float widest = 0.0f;
    for (int i = 0; i < 500; ++i) {
        test.Update(0.1f);
        for (float angle : {test.particle->m_WanderAngles.x, test.particle->m_WanderAngles.y,
                            test.particle->m_WanderAngles.z}) {
            EXPECT_LE(std::fabs(angle), 0.2f);
            widest = std::max(widest, std::fabs(angle));
        }
    }
    EXPECT_GT(widest, 0.1f);
    EXPECT_NE(GetParticleSharedState(), before);
}

TEST(ParticleStepTest, InheritedVelocityAndAccumulators)
{
    PooledParticle test({{0, 10.0f}, {1, 0.0f}, {5, 2.0f}, {8, 1.0f}, {9, 3.0f}, {10, 4.0f}});
    test.particle->m_InheritedVelocity = Vec3(10.0f, 0.0f, 0.0f);
    test.Update(0.5f); // no inherited move on the first update
    EXPECT_EQ(test.particle->m_Position.x, 0.0f);
    test.Update(0.5f);
    EXPECT_FLOAT_EQ(test.particle->m_Position.x, 5.0f);
    EXPECT_FLOAT_EQ(test.particle->m_Accumulators.x, 6.0f);
    EXPECT_FLOAT_EQ(test.particle->m_Accumulators.y, 6.0f);
    EXPECT_FLOAT_EQ(test.particle->m_Accumulators.z, 8.0f);
}

TEST(ParticleStepTest, WorldFrameTurnsByTheWanderAndCarriesLocalParticlesWithTheSystem)
{
    PooledParticle test({{0, 10.0f}, {3, 0.0f}});
    Mat3 quarter; // a quarter turn about z
    // Row 0 becomes (0, 1, 0) and row 1 (-1, 0, 0), so entry 1 of the result tells whether the
    // system's turn was applied. With true, for a world-space particle, the turn is left out; with
    // false it is applied.
    quarter.m[0] = 0.0f;
    quarter.m[1] = 1.0f;
    quarter.m[3] = -1.0f;
    quarter.m[4] = 0.0f;
    Mat3 frame;
    test.particle->WorldFrame(frame, quarter, true);
    EXPECT_EQ(frame.m[1], 0.0f);
    test.particle->WorldFrame(frame, quarter, false);
    EXPECT_EQ(frame.m[1], 1.0f);

    // A positive wander turns the frame by the wander angles (here yaw).
    test.particle->GetValue(1)->m_Base = 1.0f;
    test.particle->m_WanderAngles = Vec3(0.5f, 0.0f, 0.0f);
    test.particle->WorldFrame(frame, quarter, true);
    EXPECT_NEAR(frame(1, 0), std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(frame(1, 1), std::cos(0.5f), 1e-6f);
}

} // namespace
