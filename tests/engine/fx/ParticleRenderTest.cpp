// Particles drawn on an offscreen GL device through the manager's Render:
// a billboard's texture lands at the projected place with the particle's
// alpha (through a shipped effect and through the built-in program), the quad
// buffer keeps its quad indices over a display-mode reset and drawing goes
// on, Render puts the GL state back, and the shipped effects draw.
#include "engine/fx/ParticleSystemManager.h"

#include "ParticleTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleQuadBuffer.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ImageFileSupport.h"
#include "engine/render/MeshData.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;

class ParticleRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("particle test", kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device =
            static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        FileSystem::Shutdown();
        // Two roots: the temporary directory, where the tests write their textures and effects,
        // and the shipped data, where the shaders are. The texture system and effect library come
        // up after this and before the particle manager, whose StartUp works on the texture
        // system's device.
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        // Null: the device the texture system works on.
        ASSERT_TRUE(ParticleSystemManager::StartUp(nullptr));
        m_pManager = ParticleSystemManager::Create();
        // The camera stays where it starts and looks along the y axis, so placing a system at y 10
        // puts it ten units in front, between the near plane at 1 and the far plane at 100.
        m_Camera.SetProjection(1.0f, float(kWidth) / kHeight, 1.0f, 100.0f);
        m_Camera.UpdateWorld();
        m_Camera.UpdateView();
    }
    void TearDown() override
    {
        // Goes in the reverse order of SetUp: whatever holds GL objects is released while the
        // device still exists, and the device goes before its window.
        ParticleSystemManager::Destroy(&m_pManager);
        ParticleSystemManager::ShutDown();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }

    // An effect of one still billboard of size 2 and the given alpha, its
    // texture left half red and right half green.
    void WriteBillboardEffect(const char* name, const char* shader, float alpha)
    {
        qvtest::WriteBinary("halves.tga", qvtest::MakeTga(8, 8, [](int x, int) {
                                return x < 4 ? 0xFFFF0000u : 0xFF00FF00u;
                            }));
        ParticleSystem system(nullptr);
        ParticleTracker* tracker = qvtest::AddSimpleTracker(system, 0);
        // No steady creation and one initial particle leave exactly one billboard. Types 1, 3 and
        // 5 at 0 keep it still; type 2 is the alpha and type 6 the size.
        qvtest::SetConstant(tracker->GetCreationRate(), 0.0f);
        tracker->SetInitialParticles(1);
        for (int type : {1, 3, 5})
            qvtest::SetCreation(*tracker, type, 0.0f);
        qvtest::SetCreation(*tracker, 2, alpha);
        qvtest::SetCreation(*tracker, 6, 2.0f);
        ASSERT_TRUE(tracker->SetTexture("halves.tga"));
        tracker->SetShader(shader);
        qvtest::WriteEffect(system, name);
    }
    // An instance placed at (0, y, 0), updated once.
    ParticleSystem* Place(const char* name, float y)
    {
        ParticleSystem* system = m_pManager->Load(name);
        // EXPECT_NE and an explicit return stand in for ASSERT_NE, which cannot be used in a
        // function that returns a value.
        EXPECT_NE(system, nullptr);
        if (!system)
            return nullptr;
        system->GetToParentMatrix()(3, 1) = y;
        // The matrix is set before the update so that the first step already works from that
        // place. The same step creates the initial particle, so there is something to draw.
        m_pManager->Update(0.01f);
        return system;
    }
    std::vector<uint32_t> DrawFrame()
    {
        static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        EXPECT_TRUE(m_Device->BeginScene());
        m_Device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
        m_pManager->Render(&m_Camera);
        m_Device->EndScene();
        qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device);
        EXPECT_FALSE(pixels.IsEmpty());
        // PixelAt needs the row width of the picture just read, so a frame has to be drawn before
        // pixels are looked up.
        m_FrameWidth = pixels.m_Width;
        return pixels.m_Argb;
    }
    // The pixel where a world point lands.
    uint32_t PixelAt(const std::vector<uint32_t>& pixels, const Vec3& point)
    {
        Viewport viewport;
        m_Device->GetViewport(&viewport);
        Vec3 projected;
        m_Camera.Project(viewport, &projected, &point, 1);
        // Rows of m_FrameWidth pixels follow one another, so the index is row times width plus
        // column. The point must project inside the picture.
        return pixels[size_t(int(projected.y)) * size_t(m_FrameWidth) + size_t(int(projected.x))];
    }
    static void ExpectColour(uint32_t pixel, int red, int green, const std::string& what)
    {
        // The channels are unpacked from 0xAARRGGBB. A difference of 3 out of 255 allows for
        // rounding in blending and in the 8-bit target.
        EXPECT_NEAR(int((pixel >> 16) & 0xFF), red, 3) << what;
        EXPECT_NEAR(int((pixel >> 8) & 0xFF), green, 3) << what;
        EXPECT_LE(int(pixel & 0xFF), 3) << what;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    ParticleSystemManager* m_pManager = nullptr;
    Camera m_Camera;
    int m_FrameWidth = kWidth;
};

TEST_F(ParticleRenderTest, BillboardDrawsItsTextureWhereTheCameraProjectsItWithItsAlpha)
{
    struct Case {
        const char* shader;
        float alpha;
        bool loads;
    } cases[] = {{"Effects/Particles/ParticleAlphaBlend.fx", 0.5f, true},
                 {"", 0.5f, false},
                 {"Effects/Particles/ParticleAdditive.fx", 1.0f, true},
                 // The empty fallback effect draws with the built-in program too.
                 {"Effects/Particles/Missing.fx", 0.5f, false}};
    for (const Case& c : cases) {
        // The position in the array gives each case its own file name, so no case loads the effect
        // of another.
        const std::string name = std::string("billboard") + std::to_string(&c - cases) + ".effect";
        WriteBillboardEffect(name.c_str(), c.shader, c.alpha);
        ParticleSystem* system = Place(name.c_str(), 10.0f);
        ASSERT_NE(system, nullptr);
        const ParticleTracker* tracker = system->GetEmitter(0)->GetTracker(0);
        ASSERT_EQ(tracker->GetParticleCount(), 1);
        // A missing file leaves the empty fallback effect (or, asked again, nothing loaded).
        const ShaderEffect* effect = tracker->GetShaderEffect();
        EXPECT_EQ(effect && effect->GetTechniqueName() != "EmptyTechnique", c.loads);
        const std::vector<uint32_t> pixels = DrawFrame();
        // On the black clear colour a blended pixel is the texture colour times the alpha: 0.5
        // gives 128 and 1.0 gives 255.
        const int level = int(c.alpha * 255.0f + 0.5f);
        // The quad spans x and z from -2 to 2 at y 10; u runs left to right.
        ExpectColour(PixelAt(pixels, Vec3(-1.0f, 10.0f, 0.5f)), level, 0, name + " left");
        ExpectColour(PixelAt(pixels, Vec3(1.0f, 10.0f, -0.5f)), 0, level, name + " right");
        ExpectColour(PixelAt(pixels, Vec3(-3.0f, 10.0f, 0.0f)), 0, 0, name + " outside");
        ExpectColour(PixelAt(pixels, Vec3(0.5f, 10.0f, 2.5f)), 0, 0, name + " above");
        m_pManager->Remove(system);
    }
}

TEST_F(ParticleRenderTest, QuadIndicesSurviveADisplayModeResetAndDrawingGoesOn)
{
    ParticleQuadBuffer* buffer = ParticleSystemManager::GetQuadBuffer();
    ASSERT_NE(buffer, nullptr);
    std::vector<uint16_t> expected(ParticleQuadBuffer::kMaxIndices);
    ParticleQuadBuffer::FillQuadIndices(expected.data());
    std::vector<uint16_t> indices;
    ASSERT_TRUE(buffer->ReadQuadIndices(indices));
    EXPECT_EQ(indices, expected);

    WriteBillboardEffect("reset.effect", "", 1.0f);
    ASSERT_NE(Place("reset.effect", 10.0f), nullptr);
    const uint64_t draws = m_Device->GetDrawCallCount();
    ExpectColour(PixelAt(DrawFrame(), Vec3(-1.0f, 10.0f, 0.0f)), 255, 0, "before");
    EXPECT_EQ(m_Device->GetDrawCallCount(), draws + 1); // one batch for the one tracker

    // Windowed, the buffers keep the window's size; every client goes through the reset.
    ASSERT_TRUE(m_Device->SetDisplayMode(kWidth, kHeight, 0, true));
    // A loss on its own leaves no buffers; the reset makes and fills them again.
    buffer->OnLostDevice();
    EXPECT_FALSE(buffer->ReadQuadIndices(indices));
    ASSERT_TRUE(buffer->OnResetDevice());
    // Emptied so that the match below can only come from the new read and not from the indices
    // fetched before the loss.
    indices.clear();
    ASSERT_TRUE(buffer->ReadQuadIndices(indices));
    EXPECT_EQ(indices, expected);
    ExpectColour(PixelAt(DrawFrame(), Vec3(-1.0f, 10.0f, 0.0f)), 255, 0, "after");
    ExpectColour(PixelAt(DrawFrame(), Vec3(1.0f, 10.0f, 0.0f)), 0, 255, "after");
}

TEST_F(ParticleRenderTest, RenderPutsTheGLStateBack)
{
    WriteBillboardEffect("state.effect", "Effects/Particles/ParticleAdditive.fx", 1.0f);
    WriteBillboardEffect("plain.effect", "", 1.0f);
    ASSERT_NE(Place("state.effect", 10.0f), nullptr);
    ASSERT_NE(Place("plain.effect", 12.0f), nullptr);
    ASSERT_EQ(m_pManager->GetBuckets().size(), 2u);
    // Blending off, depth writes on and no program form a known state that drawing particles has
    // to leave, since it blends and binds a program. One system draws through a shader effect and
    // the other through the built-in program, so the checks below cover both ways of drawing.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    DrawFrame();
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_EQ(depthWrite, GL_TRUE);
    EXPECT_FALSE(ParticleSystemManager::GetQuadBuffer()->IsLocked());
}

TEST_F(ParticleRenderTest, ShippedEffectsLoadTheirTexturesAndShadersAndDraw)
{
    for (const char* name :
         {"effects/ricochet.effect", "effects/smoke.effect", "effects/collide_asteroid.effect"}) {
        ParticleSystem* system = m_pManager->Load(name);
        ASSERT_NE(system, nullptr) << name;
        const ParticleTracker* tracker = system->GetEmitter(0)->GetTracker(0);
        EXPECT_TRUE(tracker->IsTextureLoaded()) << name;
        EXPECT_FALSE(tracker->GetTexture()->IsPlaceholder()) << name;
        ASSERT_TRUE(tracker->IsShaderLoaded()) << name;
        // A missing shader file can leave the empty fallback effect in place, so a loaded shader
        // alone proves little; the technique name tells a real effect apart.
        EXPECT_NE(tracker->GetShaderEffect()->GetTechniqueName(), "EmptyTechnique") << name;
        system->GetToParentMatrix()(3, 1) = 12.0f;
        for (int frame = 0; frame < 5; ++frame)
            m_pManager->Update(1.0f / 30.0f);
        ASSERT_GT(tracker->GetParticleCount(), 0) << name;
        const std::vector<uint32_t> pixels = DrawFrame();
        int lit = 0;
        for (uint32_t pixel : pixels)
            lit += (pixel & 0xFFFFFFu) != 0 ? 1 : 0;
        EXPECT_GT(lit, 20) << name;
        m_pManager->Remove(system);
    }
}

TEST_F(ParticleRenderTest, TrackersShareBatchesUntilTheBufferWouldOverflow)
{
    // Two trackers of one effect and texture: 1,000 billboards each go in one
    // draw; 6,000 each (48,000 vertices) need a flush before the second.
    for (int count : {1000, 6000}) {
        const std::string name = "batch" + std::to_string(count) + ".effect";
        WriteBillboardEffect(name.c_str(), "Effects/Particles/ParticleAdditive.fx", 1.0f);
        ParticleSystem* first = Place(name.c_str(), 10.0f);
        ParticleSystem* second = Place(name.c_str(), 10.0f);
        ASSERT_TRUE(first && second);
        for (ParticleSystem* system : {first, second}) {
            ParticleTracker* tracker = system->GetEmitter(0)->GetTracker(0);
            // Place has already made the file's one initial particle. It is freed, the new count
            // is set and the time put back to 0, so that the next update creates the initial
            // particles over again. Updating this emitter directly leaves the other system as it
            // is.
            tracker->FreeAllParticles();
            tracker->SetInitialParticles(count);
            system->SetTime(0.0f);
            system->GetEmitter(0)->Update(0.01f);
            ASSERT_EQ(tracker->GetParticleCount(), count);
        }
        ASSERT_EQ(m_pManager->GetBuckets().size(), 1u);
        const uint64_t draws = m_Device->GetDrawCallCount();
        DrawFrame();
        // A billboard takes 4 vertices: 1,000 from each tracker make 8,000 and fit in one draw,
        // while 6,000 make 24,000 and a second 24,000 no longer fits. Taking the difference leaves
        // out earlier draws.
        EXPECT_EQ(m_Device->GetDrawCallCount() - draws, count == 1000 ? 1u : 2u) << count;
        m_pManager->Remove(first);
        m_pManager->Remove(second);
    }
}

TEST_F(ParticleRenderTest, MeshParticlesCopyTheMeshScaledAndIndexedAfterWhatTheBufferHolds)
{
    qvtest::WriteFile("tri.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n");
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(system, 5);
    ASSERT_TRUE(tracker->SetMesh("tri.x"));
    qvtest::SetConstant(tracker->GetCreationRate(), 0.0f);
    tracker->SetInitialParticles(2);
    for (int type : {1, 3, 8, 9, 10})
        qvtest::SetCreation(*tracker, type, 0.0f);
    qvtest::SetCreation(*tracker, 2, 1.0f);
    qvtest::SetCreation(*tracker, 6, 2.0f);
    system.Update(0.01f);
    ASSERT_EQ(tracker->GetParticleCount(), 2);
    // The places are written after the update, the last step before drawing, so no movement can
    // shift them.
    tracker->GetParticles()[0]->m_Position = Vec3(10, 0, 0);
    tracker->GetParticles()[1]->m_Position = Vec3(20, 0, 0);

    std::vector<ParticleVertex> vertices;
    std::vector<uint16_t> indices;
    // Declared after the vectors its callback fills by reference, so they outlive it. In memory,
    // Flush hands the batch to the callback, which copies it out for the checks; a triangle takes
    // three indices.
    ParticleQuadBuffer buffer;
    buffer.InitInMemory([&](const ParticleBatch& batch) {
        vertices.assign(batch.m_pVertices, batch.m_pVertices + batch.m_VertexCount);
        indices.assign(batch.m_pIndices, batch.m_pIndices + 3 * batch.m_TriangleCount);
    });
    ASSERT_TRUE(buffer.Lock());
    // This puts 5 vertices and 1 triangle ahead of the meshes. The mesh's own indices 0, 1, 2 must
    // therefore be raised by 5 for the first copy and by 8 for the second, and 5 + 2 * 3 gives the
    // 11 vertices.
    buffer.Reserve(5, 1); // what an earlier tracker left
    tracker->DrawInto(buffer, *m_pManager);
    buffer.Flush(false);
    ASSERT_EQ(vertices.size(), 11u);
    // The first three indices belong to the reserved triangle and are skipped, as nothing here
    // fills them.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 3, indices.end()),
              (std::vector<uint16_t>{5, 6, 7, 8, 9, 10}));
    // Each corner is the mesh vertex times the size 2 plus the position: (1, 0, 0) becomes (2, 0,
    // 0) and then (12, 0, 0).
    const Vec3 expected[3] = {Vec3(10, 0, 0), Vec3(12, 0, 0), Vec3(10, 2, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(vertices[size_t(5 + i)].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(vertices[size_t(5 + i)].y, expected[i].y) << i;
        EXPECT_EQ(vertices[size_t(5 + i)].nx, 0.0f);
    }
    EXPECT_FLOAT_EQ(vertices[8].x, 20.0f);
    buffer.Unlock();
}

} // namespace
