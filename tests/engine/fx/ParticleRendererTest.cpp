// The element renderers and the quad buffer in memory: vertex layout and
// colour packing, the quad index pattern, each kind's geometry and order, the
// flush points at the buffer's limits, the rope's spring step and the
// lightning bolts.
#include "engine/fx/ParticleRenderer.h"
#include "ParticleTestSupport.h"
#include "engine/fx/ParticleQuadBuffer.h"
#include "engine/fx/ParticleRandom.h"
#include "engine/fx/ParticleSystemManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

using qvtest::SetConstant;
using qvtest::SetCreation;

struct Batch {
    std::vector<ParticleVertex> vertices;
    std::vector<uint16_t> indices; // empty for quad batches
    uint32_t triangles = 0;
    bool quad = false;
};

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

Vec3 PositionOf(const ParticleVertex& v)
{
    return Vec3(v.x, v.y, v.z);
}

class ParticleRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParticleRandom();
        m_Buffer.InitInMemory([this](const ParticleBatch& batch) {
            Batch copy;
            copy.vertices.assign(batch.m_pVertices, batch.m_pVertices + batch.m_VertexCount);
            if (batch.m_pIndices)
                copy.indices.assign(batch.m_pIndices, batch.m_pIndices + 3 * batch.m_TriangleCount);
            copy.triangles = batch.m_TriangleCount;
            copy.quad = batch.m_bQuadIndices;
            m_Batches.push_back(copy);
        });
        ASSERT_TRUE(m_Buffer.Lock());
        // The camera's rows: right x, forward y, up z.
        m_pManager->SetView(Frustum(), Mat4());
    }
    void TearDown() override
    {
        m_Buffer.Unlock();
        ParticleSystemManager::Destroy(&m_pManager);
    }

    // A tracker of the kind with count particles made at once, every data
    // type's creation value from values (by data type, 0 when absent).
    ParticleTracker* MakeTracker(int kind, int count, const std::vector<std::pair<int, float>>& values)
    {
        m_Systems.push_back(std::make_unique<ParticleSystem>(nullptr));
        ParticleSystem& system = *m_Systems.back();
        ParticleTracker* tracker = qvtest::AddSimpleTracker(system, kind);
        for (int type : tracker->GetDataTypes())
            if (type != 0)
                SetCreation(*tracker, type, 0.0f);
        for (const auto& [type, value] : values)
            SetCreation(*tracker, type, value);
        SetConstant(tracker->GetCreationRate(), 0.0f);
        tracker->SetInitialParticles(count);
        system.Update(0.01f);
        EXPECT_EQ(tracker->GetParticleCount(), count);
        int i = 0;
        for (Particle* particle : tracker->GetParticles()) {
            particle->m_Position = Vec3(float(i++), 10.0f, 0.0f);
            particle->m_StoredFrame = Mat3();
            particle->m_RenderFrame = Mat3();
            particle->m_Accumulators = Vec3();
        }
        return tracker;
    }
    // Draws and flushes what is left with the tracker's flag.
    void DrawAll(ParticleTracker& tracker)
    {
        tracker.DrawInto(m_Buffer, *m_pManager);
        m_Buffer.Flush(tracker.UsesQuadIndices());
    }

    ParticleQuadBuffer m_Buffer;
    std::vector<Batch> m_Batches;
    ParticleSystemManager* m_pManager = ParticleSystemManager::Create();
    std::vector<std::unique_ptr<ParticleSystem>> m_Systems;
};

TEST(ParticleVertexTest, LayoutAndColourPacking)
{
    EXPECT_EQ(offsetof(ParticleVertex, nx), 12u);
    EXPECT_EQ(offsetof(ParticleVertex, colour), 24u);
    EXPECT_EQ(offsetof(ParticleVertex, u), 28u);
    struct Case {
        float rgba[4];
        uint32_t packed;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f, 1.0f}, 0xFFFF0000u},
        {{0.5f, 2.0f, -1.0f, 0.25f}, 0x40 << 24 | 0x80FF00u}, // 0.5 * 255 + 0.5 = 128; 0.25 gives 64
        {{0.0f, 0.0f, 1.0f, 0.0f}, 0x000000FFu},
    };
    for (const Case& c : cases) {
        ParticleVertex v{};
        ParticleVertex::Set(v, Vec3(1, 2, 3), Vec3(0, -1, 0), c.rgba, 0.25f, 0.75f);
        EXPECT_EQ(v.colour, c.packed);
        EXPECT_EQ(v.z, 3.0f);
        EXPECT_EQ(v.ny, -1.0f);
        EXPECT_EQ(v.v, 0.75f);
    }
}

TEST_F(ParticleRendererTest, QuadBufferIndicesCountsAndEmptyFlushes)
{
    std::vector<uint16_t> quads;
    ASSERT_TRUE(m_Buffer.ReadQuadIndices(quads));
    ASSERT_EQ(quads.size(), 60000u);
    const std::vector<uint16_t> firstTwo = {0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6};
    EXPECT_EQ(std::vector<uint16_t>(quads.begin(), quads.begin() + 12), firstTwo);
    EXPECT_EQ(quads[59994], 39996);
    EXPECT_EQ(quads[59999], 39998);

    // Nothing pending: nothing drawn. Vertices without triangles are dropped.
    m_Buffer.Flush(true);
    EXPECT_EQ(m_Buffer.GetFlushCount(), 0u);
    m_Buffer.Reserve(3, 0);
    m_Buffer.Flush(false);
    EXPECT_EQ(m_Buffer.GetFlushCount(), 0u);
    EXPECT_EQ(m_Buffer.GetVertexCount(), 0u);

    ParticleVertex* base = nullptr;
    uint32_t count = 0, triangles = 0;
    uint16_t* indices = nullptr;
    m_Buffer.GetWritePointers(base, count, &indices, &triangles);
    m_Buffer.Reserve(8, 4);
    ParticleVertex* next = nullptr;
    uint16_t* nextIndices = nullptr;
    m_Buffer.GetWritePointers(next, count, &nextIndices, &triangles);
    EXPECT_EQ(next - base, 8);
    EXPECT_EQ(nextIndices - indices, 12);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(triangles, 4u);
    m_Buffer.Flush(true);
    ASSERT_EQ(m_Batches.size(), 1u);
    EXPECT_TRUE(m_Batches[0].quad);
    EXPECT_EQ(m_Batches[0].triangles, 4u);
    EXPECT_EQ(m_Buffer.GetVertexCount(), 0u);
    EXPECT_TRUE(m_Buffer.IsLocked());
}

TEST_F(ParticleRendererTest, BillboardsFaceTheCameraRollWithSpinAndFollowMotion)
{
    // Lifetime, speed, alpha, wander, size, spin.
    ParticleTracker* tracker = MakeTracker(0, 1, {{2, 0.5f}, {6, 2.0f}});
    tracker->SetColor(1.0f, 0.5f, 0.0f, 0.2f);
    Particle* particle = tracker->GetParticles()[0];
    const Vec3 c = particle->m_Position;
    DrawAll(*tracker);
    ASSERT_EQ(m_Batches.size(), 1u);
    const Batch& flat = m_Batches[0];
    ASSERT_EQ(flat.vertices.size(), 4u);
    EXPECT_EQ(flat.triangles, 2u);
    // h = right x 2, v = up x 2: c + v - h, c + v + h, c - v + h, c - v - h.
    const Vec3 corners[4] = {Vec3(c.x - 2, c.y, 2), Vec3(c.x + 2, c.y, 2), Vec3(c.x + 2, c.y, -2),
                             Vec3(c.x - 2, c.y, -2)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(PositionOf(flat.vertices[size_t(i)]), corners[i], "corner");
        EXPECT_EQ(flat.vertices[size_t(i)].u, uv[i][0]);
        EXPECT_EQ(flat.vertices[size_t(i)].v, uv[i][1]);
        EXPECT_EQ(flat.vertices[size_t(i)].ny, -1.0f); // faces the camera
        // The tracker's colour with the particle's alpha (COLOR_A is not drawn).
        EXPECT_EQ(flat.vertices[size_t(i)].colour, 0x80FF8000u);
    }

    // Spin 90 degrees: right becomes up, up becomes -right.
    particle->m_Accumulators.x = 90.0f;
    DrawAll(*tracker);
    ExpectNear(PositionOf(m_Batches[1].vertices[0]), Vec3(c.x - 2, c.y, -2), "spun");
    ExpectNear(PositionOf(m_Batches[1].vertices[1]), Vec3(c.x - 2, c.y, 2), "spun");

    // Aligned to motion along z on screen: right = unit(d x F), up = unit(right x F).
    particle->m_Accumulators.x = 0.0f;
    particle->m_RenderFrame = Mat3{{1, 0, 0, 0, 0, 1, 0, -1, 0}}; // forward (0, 0, 1)
    tracker->SetAlignToMotion(true);
    DrawAll(*tracker);
    // right (-1, 0, 0), up (0, 0, -1): the first corner c + v - h.
    ExpectNear(PositionOf(m_Batches[2].vertices[0]), Vec3(c.x + 2, c.y, -2), "aligned");
}

TEST_F(ParticleRendererTest, DrawingOrderFollowsTheBackToFrontFlag)
{
    ParticleTracker* tracker = MakeTracker(0, 3, {{6, 0.5f}});
    DrawAll(*tracker);
    tracker->SetBackToFront(false);
    DrawAll(*tracker);
    ASSERT_EQ(m_Batches.size(), 2u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m_Batches[0].vertices[size_t(4 * i)].x, float(i) - 0.5f, 1e-5f); // oldest first
        EXPECT_NEAR(m_Batches[1].vertices[size_t(4 * i)].x, float(2 - i) - 0.5f, 1e-5f);
    }
}

TEST_F(ParticleRendererTest, TenThousandBillboardsFillOneBatchExactly)
{
    for (int count : {10000, 10001}) {
        m_Batches.clear();
        ParticleSystem system(nullptr);
        ParticleTracker* tracker = qvtest::AddSimpleTracker(system, 0);
        SetConstant(tracker->GetCreationRate(), 0.0f);
        tracker->SetInitialParticles(count);
        system.Update(0.01f);
        ASSERT_EQ(tracker->GetParticleCount(), count);
        tracker->DrawInto(m_Buffer, *m_pManager);
        // The flush comes right after the 10,000th particle (40,000 > 39,996).
        ASSERT_EQ(m_Batches.size(), 1u) << count;
        EXPECT_EQ(m_Batches[0].vertices.size(), 40000u);
        EXPECT_EQ(m_Batches[0].triangles, 20000u);
        EXPECT_TRUE(m_Batches[0].quad);
        EXPECT_EQ(m_Buffer.GetVertexCount(), uint32_t(4 * (count - 10000)));
        m_Buffer.Flush(true);
    }
}

TEST_F(ParticleRendererTest, BeamOffsetsAreOrderedAlongTheForwardAxis)
{
    // Lifetime, alpha, near, far, size, wander.
    ParticleTracker* tracker = MakeTracker(2, 1, {{2, 1.0f}, {7, 5.0f}, {13, 1.0f}, {6, 0.5f}});
    Particle* particle = tracker->GetParticles()[0];
    particle->m_RenderFrame = Mat3{{0, -1, 0, 1, 0, 0, 0, 0, 1}}; // forward (1, 0, 0)
    const Vec3 c = particle->m_Position;
    DrawAll(*tracker);
    ASSERT_EQ(m_Batches.size(), 1u);
    const std::vector<ParticleVertex>& v = m_Batches[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // w = unit(d x F) x size = (0, 0, 0.5); P0 at the far end (5), P1 at the near one (1).
    ExpectNear(PositionOf(v[0]), Vec3(c.x + 5, c.y, -0.5f), "P0 - w");
    ExpectNear(PositionOf(v[1]), Vec3(c.x + 5, c.y, 0.5f), "P0 + w");
    ExpectNear(PositionOf(v[2]), Vec3(c.x + 1, c.y, 0.5f), "P1 + w");
    ExpectNear(PositionOf(v[3]), Vec3(c.x + 1, c.y, -0.5f), "P1 - w");
}

TEST_F(ParticleRendererTest, FreeParticlesKeepTheirOwnOrientation)
{
    // Lifetime, speed, alpha, wander, size, then the three rotations.
    ParticleTracker* tracker = MakeTracker(3, 1, {{2, 1.0f}, {6, 1.0f}});
    Particle* particle = tracker->GetParticles()[0];
    particle->m_RenderFrame = Mat3{{0, 0, 1, 1, 0, 0, 0, 1, 0}}; // rows: z, x, y
    const Vec3 c = particle->m_Position;
    DrawAll(*tracker);
    const std::vector<ParticleVertex>& v = m_Batches.at(0).vertices;
    // h = row 0 = (0, 0, 1), v = row 1 = (1, 0, 0), normal -row 2.
    ExpectNear(PositionOf(v[0]), Vec3(c.x + 1, c.y, c.z - 1), "c + v - h");
    ExpectNear(PositionOf(v[2]), Vec3(c.x - 1, c.y, c.z + 1), "c - v + h");
    ExpectNear(Vec3(v[0].nx, v[0].ny, v[0].nz), Vec3(0, -1, 0), "normal");
}

TEST_F(ParticleRendererTest, TrailsJoinTheirParticlesAndRunToTheEmitterWhileLaid)
{
    for (float rate : {0.0f, 5.0f}) {
        m_Batches.clear();
        ParticleTracker* tracker = MakeTracker(1, 4, {{2, 1.0f}, {6, 0.5f}});
        tracker->GetSystem()->SetTime(0.5f);
        SetConstant(tracker->GetCreationRate(), rate);
        DrawAll(*tracker);
        ASSERT_EQ(m_Batches.size(), 1u);
        const Batch& batch = m_Batches[0];
        const size_t laid = rate != 0.0f ? 1 : 0;
        EXPECT_EQ(batch.vertices.size(), 6 * 4 - 3 + 3 * laid) << rate;
        EXPECT_EQ(batch.triangles, 4 * 3 + 4 * laid) << rate;
        EXPECT_FALSE(batch.quad);
        // The first row starts the texture (v 0); the next particle's first row ends it (v 1).
        EXPECT_EQ(batch.vertices[0].v, 0.0f);
        EXPECT_EQ(batch.vertices[0].u, 1.0f);
        EXPECT_EQ(batch.vertices[3].v, 1.0f);
        // (P+, N+, Nc) joins the first row to the second.
        EXPECT_EQ(std::vector<uint16_t>(batch.indices.begin(), batch.indices.begin() + 3),
                  (std::vector<uint16_t>{2, 5, 4}));
        if (laid)
            for (size_t i = batch.vertices.size() - 3; i < batch.vertices.size(); ++i)
                ExpectNear(PositionOf(batch.vertices[i]), Vec3(), "emitter row");
    }
}

TEST_F(ParticleRendererTest, LongTrailsRestartInTheNextBatchWithoutOverflow)
{
    constexpr int kCount = 12000; // past both the index and the vertex limit
    ParticleTracker* tracker = MakeTracker(1, kCount, {{2, 1.0f}, {6, 0.5f}});
    DrawAll(*tracker);
    ASSERT_GE(m_Batches.size(), 3u);
    uint32_t triangles = 0;
    for (const Batch& batch : m_Batches) {
        EXPECT_LE(batch.vertices.size(), 40000u);
        EXPECT_LE(batch.indices.size(), 60000u);
        for (uint16_t index : batch.indices)
            ASSERT_LT(index, batch.vertices.size());
        triangles += batch.triangles;
    }
    // Every segment is drawn once: the row written again in a new batch adds none.
    EXPECT_EQ(triangles, uint32_t(4 * (kCount - 1)));
}

TEST_F(ParticleRendererTest, RopeOfTwoIsAnchoredAndEachEndMovesOnce)
{
    // Lifetime, speed, alpha, near, far, size, wander, damping, rest length, mass, stiffness.
    ParticleTracker* one = MakeTracker(
        6, 1, {{2, 1.0f}, {7, 1.0f}, {13, 3.0f}, {6, 0.2f}, {11, 0.5f}, {4, 1.0f}, {14, 2.0f}, {15, 3.0f}});
    DrawAll(*one);
    EXPECT_TRUE(m_Batches.empty()); // fewer than two particles: nothing

    ParticleTracker* rope = MakeTracker(
        6, 2, {{2, 1.0f}, {7, 1.0f}, {13, 3.0f}, {6, 0.2f}, {11, 0.5f}, {4, 1.0f}, {14, 2.0f}, {15, 3.0f}});
    rope->SetWorldSpace(true);
    for (Particle* particle : rope->GetParticles())
        particle->m_AttractorVelocity = Vec3(5, 5, 5);
    DrawAll(*rope);
    const Particle& oldest = *rope->GetParticles()[0];
    const Particle& newest = *rope->GetParticles()[1];
    // Anchored at -3 and -1 along the system's forward axis; the pair acts on
    // the newest, then on the oldest, with the spring (L - rest) x stiffness.
    const float dt = 1.0f / 30.0f;
    const float newestVelocity = (-3.0f / 2.0f * dt) * 0.5f;
    const float newestY = -1.0f + newestVelocity * dt;
    const float oldestVelocity = ((newestY + 3.0f - 1.0f) * 3.0f / 2.0f * dt) * 0.5f;
    EXPECT_NEAR(newest.m_Position.y, newestY, 1e-6f);
    EXPECT_NEAR(oldest.m_Position.y, -3.0f + oldestVelocity * dt, 1e-6f);
    EXPECT_NEAR(newest.m_AttractorVelocity.y, newestVelocity, 1e-6f);
    EXPECT_EQ(oldest.m_AttractorVelocity.x, 0.0f); // zeroed when anchored
    ASSERT_EQ(m_Batches.size(), 1u);
    EXPECT_EQ(m_Batches[0].vertices.size(), 9u); // a strip of two
    EXPECT_EQ(m_Batches[0].triangles, 4u);
}

TEST_F(ParticleRendererTest, FifteenLightningParticlesDrawTenBoltsOfTwentyOneQuads)
{
    // Lifetime, alpha, near, far, size, jag, wander.
    ParticleTracker* tracker = MakeTracker(4, 15, {{2, 1.0f}, {7, 0.0f}, {13, 10.0f}, {6, 0.5f}, {12, 0.2f}});
    for (Particle* particle : tracker->GetParticles())
        particle->m_RenderFrame = Mat3{{0, -1, 0, 1, 0, 0, 0, 0, 1}}; // forward (1, 0, 0)
    DrawAll(*tracker);
    ASSERT_EQ(m_Batches.size(), 1u);
    const Batch& batch = m_Batches[0];
    EXPECT_TRUE(batch.quad);
    ASSERT_EQ(batch.vertices.size(), size_t(10 * 21 * 4));
    EXPECT_EQ(batch.triangles, uint32_t(10 * 21 * 2));
    const auto* renderer = dynamic_cast<const LightningRenderer*>(tracker->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    for (int bolt = 0; bolt < 10; ++bolt) {
        const ParticleVertex* first = &batch.vertices[size_t(bolt * 84)];
        const Vec3 start = tracker->GetParticles()[size_t(bolt)]->m_Position;
        // The first quad starts at the bolt's start with zero width.
        ExpectNear(PositionOf(first[0]), start, "start");
        ExpectNear(PositionOf(first[1]), start, "start");
        EXPECT_EQ(first[0].u, 0.5f);
        // The last point has no width either.
        ExpectNear(PositionOf(first[82]), PositionOf(first[83]), "end");
        const LightningRenderer::BoltState& state = renderer->GetBolt(bolt);
        EXPECT_GE(state.m_Interval, 0.5f);
        EXPECT_LT(state.m_Interval, 1.5f);
        EXPECT_NEAR(state.m_Elapsed, 1.0f / 60.0f, 1e-7f);
    }
    // The next draw drifts the bolts instead of renewing them.
    const Vec3 a = renderer->GetBolt(0).m_A, c = renderer->GetBolt(0).m_C;
    DrawAll(*tracker);
    ExpectNear(renderer->GetBolt(0).m_A, Vec3(a.x + c.x / 60, a.y + c.y / 60, a.z + c.z / 60), "drift");
    EXPECT_NEAR(renderer->GetBolt(0).m_Scroll, 0.02f, 1e-7f);
}

TEST(ParticleStartUpTest, WithoutADrawDeviceStartUpFails)
{
    // No device given and no texture system: the start-up step reports failure.
    EXPECT_FALSE(ParticleSystemManager::StartUp(nullptr));
    EXPECT_EQ(ParticleSystemManager::GetQuadBuffer(), nullptr);
    ParticleSystemManager::ShutDown();
}

} // namespace
