// The battle world's render services only read the world: a world drawn every
// frame through them and a headless one, loaded from the same environment
// script, agree on every frame's sync-log checksum; and a drawn frame shows the
// entities' models through the scene effect.
#include "engine/fx/battle/BattleRenderServices.h"

#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/core/sim/Entity.h"
#include "engine/fx/CombatStarPainter.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/fx/battle/SkyDefs.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/MeshData.h"
#include "engine/render/Model.h"
#include "engine/render/ModelData.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "../ParticleTestSupport.h"
#include "FlatEffect.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/render/ImageFileSupport.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A cube of half size 2 in one red material.
const char* const kCube =
    "xof 0303txt 0032\n"
    "Mesh Cube { 8; -2;-2;-2;, 2;-2;-2;, 2;2;-2;, -2;2;-2;, -2;-2;2;, 2;-2;2;, 2;2;2;, -2;2;2;;\n"
    " 6; 4;0,3,2,1;, 4;4,5,6,7;, 4;0,1,5,4;, 4;1,2,6,5;, 4;2,3,7,6;, 4;3,0,4,7;;\n"
    " MeshMaterialList { 1; 1; 0;;\n"
    "  Material { 1;0;0;1;; 1; 0;0;0;; 1;0;0;; } } }\n";

// A drifting cube: placed by its script block, pushed by the battle's own
// random source when it spawns, drawn through its model where there is one.
class Drifter : public PhysicalEntity {
public:
    // The adapter exists only if s_pModel was set before the entity was made. The frame is tied to
    // both the entity and the model, so moving the frame in Update moves what is drawn.
    Drifter()
    {
        SetRootFrame(&m_Frame);
        if (s_pModel) {
            m_pAdapter = std::make_unique<SceneModelAdapter>(s_pModel);
            m_Object.m_Model.m_pModel = m_pAdapter.get();
            m_Object.m_Model.m_pFrame = &m_Frame;
            AttachObject(this, &m_Object);
        }
    }
    ~Drifter() override
    {
        // m_pAdapter doubles as the record that the constructor attached the object, so an entity
        // made without a model detaches nothing.
        if (m_pAdapter)
            AttachObject(nullptr, &m_Object);
    }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Keeps just the position, matching the key without regard to case, and passes over other
    // keys. The value waits in m_Start until OnSpawn copies it to the body, so the block has to be
    // read before the spawn.
    bool ReadScriptBlock(ScriptReader& reader) override
    {
        ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
            if (strcasecmp(entry.m_Key, "position") == 0)
                ParseVec3(entry.m_Value, m_Start);
        });
        return true;
    }
    // Takes four numbers from the world's own generator, so two worlds with the same seed and the
    // same spawn order start their drifters with the same motion. Any extra draw from that
    // generator in one world would shift the numbers that follow and show up in its checksums.
    void OnSpawn() override
    {
        RandomSource& random = GetWorld()->GetRandom();
        RigidBody& body = GetRigidBody();
        body.SetMass(2.0f);
        body.m_ActiveConfig.m_Centroid = m_Start;
        body.m_ActiveConfig.m_Momentum =
            Vec3(random.FloatInRange(-4, 4), random.FloatInRange(-4, 4), random.FloatInRange(-1, 1));
        body.m_ActiveConfig.m_RotMomentum = Vec3(0, 0, random.FloatInRange(-1, 1));
        // Brings the frame to the start position at once, without waiting for the first simulation
        // step.
        Update();
    }
    // Copies the body's active state into the frame: rotation from the quaternion, then the
    // centroid into row 3 as the translation. It reads the body without changing it, so the frame
    // follows the simulation and does not feed back into it. UpdateWorld comes last so that it
    // works from the finished matrix.
    void Update() override
    {
        const RigidBody::Config& c = m_RigidBody.m_ActiveConfig;
        Mat4& m = m_Frame.GetToParentMatrix();
        Mat4FromQuat(m, c.m_Orientation);
        m(3, 0) = c.m_Centroid.x;
        m(3, 1) = c.m_Centroid.y;
        m(3, 2) = c.m_Centroid.z;
        m_Frame.UpdateWorld();
    }

    Vec3 m_Start;
    Frame m_Frame;
    SceneObject m_Object;
    std::unique_ptr<SceneModelAdapter> m_pAdapter;
    // Borrowed from RunWorld, which sets it before the script is loaded and clears it before its
    // local model is destroyed. It is static because the factory creates drifters without
    // arguments.
    static Model* s_pModel;
    static ClassDesc s_ClassDesc;
};
Model* Drifter::s_pModel = nullptr;
const EntityFactoryOf<Drifter> s_DrifterFactory;
// The first string is the block name that EnvironmentScript writes, which is how a script block
// leads to this class. The factory is defined above, so it is constructed before the description
// that points to it.
ClassDesc Drifter::s_ClassDesc("TestBattleDrifter", "PhysicalEntity", &s_DrifterFactory);

// Writes twelve drifters in a slanting row, from "-30 40 0" for i = 0 to "25 73 2" for i = 11.
// They start well inside the bounds of 200 that RunWorld gives the dynamics, and RunWorld checks
// the count of twelve.
std::string EnvironmentScript()
{
    std::string text = "Summary { name \"test field\" }\n";
    for (int i = 0; i < 12; ++i)
        text += "TestBattleDrifter { position \"" + std::to_string(-30 + 5 * i) + " " +
                std::to_string(40 + 3 * i) + " " + std::to_string(i % 3) + "\" }\n";
    return text;
}

class BattleRenderServicesTest : public ::testing::Test {
protected:
    // Goes from the bottom up: window, device on that window, files, then the systems that use the
    // device. The fatal assertions stop at the first failure, so the test body does not run on a
    // half-built set.
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("battle render services test", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // Two roots are needed: the tests name files they write themselves, such as cube.x, and
        // others they expect to find, such as decals/decal.fx.
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        qvtest::WriteFile("cube.x", kCube);
        qvtest::WriteFile("field.txt", EnvironmentScript());
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        ASSERT_TRUE(InitModelSystem());
    }
    // Resets the global factory and model pointer first, so one test's choice does not reach the
    // next. The systems then shut down in the reverse order of SetUp, while the device they were
    // given still exists; the device goes before its window.
    void TearDown() override
    {
        SetCombatSimServicesFactory(nullptr);
        Drifter::s_pModel = nullptr;
        ShutdownModelSystem();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
    }

    // One checksum per frame of a world loaded from the script; drawn every
    // frame when the services are installed.
    std::vector<uint32_t> RunWorld(bool drawn, int frames)
    {
        // The factory has to be in place before the CombatSim is constructed: the check right
        // after construction expects particle systems in the drawn world and none in the headless
        // one.
        SetCombatSimServicesFactory(drawn ? &CreateBattleRenderServices : nullptr);
        Model model;
        EXPECT_TRUE(model.Load("cube.x"));
        // Both worlds collide with the same models; only one draws them.
        Drifter::s_pModel = &model;
        std::vector<uint32_t> sums;
        {
            // The fixed seed gives each run the same random sequence. The block around the sim
            // makes it end before the model that its drifters refer to.
            CombatSim sim(4242);
            EXPECT_EQ(sim.GetParticleSystems() != nullptr, drawn);
            sim.CreateDynamics({-200, -200}, {200, 200});
            EXPECT_TRUE(sim.LoadEnvironment("field.txt"));
            EXPECT_EQ(sim.GetSpawned().size(), 12u);
            ParticleSystemHandle* smoke = nullptr;
            if (drawn) {
                // This system lives in the drawn world alone, so the comparison of checksums also
                // shows that running particles leaves the simulation's state as it was.
                smoke = sim.GetParticleSystems()->Spawn(ParticleSystemManager::kFallbackEffect);
                EXPECT_NE(smoke, nullptr);
            }
            Camera camera;
            camera.SetProjection(camera.GetFov(), 1.0f, 1.0f, 1000.0f);
            camera.UpdateWorld();
            camera.UpdateView();
            for (int frame = 0; frame < frames; ++frame) {
                sim.Update(1.0f / 30.0f, true);
                if (drawn) {
                    SceneRenderContext context;
                    FillSceneRenderContext(context, camera, m_Device);
                    EXPECT_TRUE(m_Device->BeginScene());
                    sim.Render(context);
                    m_Device->EndScene();
                }
                // Taken after the draw, so a change made by rendering already appears in the same
                // frame's sum. Both kinds of run take it at the same point after an equal step of
                // 1/30 second.
                sums.push_back(sim.SyncLogState());
            }
            if (drawn) {
                // The picture of the last frame stays in m_Image for RedPixels; a headless run
                // leaves m_Image untouched.
                EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, "frame.tga", false));
                m_Image = qvtest::ReadFile("frame.tga");
            }
            // The handle and the entities are given up while the sim still exists. In a headless
            // run smoke is still null here.
            ParticleSystemHandle::Release(&smoke);
            sim.DestroyAllEntities();
        }
        Drifter::s_pModel = nullptr;
        return sums;
    }
    // Skips the 18-byte TGA header and steps through pixels of four bytes in the order blue,
    // green, red, alpha. Bytes 0, 0, 255, 255 count as red; 0, 255, 255, 255 is yellow and fails
    // the green limit. Blue is not tested. An empty image gives 0.
    int RedPixels() const
    {
        int count = 0;
        for (size_t i = 18; i + 3 < m_Image.size(); i += 4) {
            if (uint8_t(m_Image[i + 2]) > 100 && uint8_t(m_Image[i + 1]) < 60)
                ++count;
        }
        return count;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    // Held as a plain pointer and released in TearDown, before the window is reset.
    DrawDeviceGL* m_Device = nullptr;
    // Raw bytes of the last TGA read back. As char may be signed, readers cast each byte to
    // uint8_t before comparing it.
    std::string m_Image;
};

TEST_F(BattleRenderServicesTest, DrawnAndHeadlessWorldsAgreeEveryFrame)
{
    // 300 steps of 1/30 second are ten seconds of simulated time, enough for a small difference to
    // grow and be seen.
    std::vector<uint32_t> headless = RunWorld(false, 300);
    std::vector<uint32_t> drawn = RunWorld(true, 300);
    // Checked first because the loop indexes both lists with one counter. The loop's own assertion
    // is fatal, so the report names the first frame that differs, the one where the worlds part.
    ASSERT_EQ(headless.size(), drawn.size());
    for (size_t i = 0; i < headless.size(); ++i)
        ASSERT_EQ(headless[i], drawn[i]) << "frame " << i;
    // Guards against an empty success: if the checksum stayed constant, the two lists would agree
    // whatever the drawing did.
    EXPECT_NE(headless.front(), headless.back()) << "the world moved";
    EXPECT_GT(RedPixels(), 0) << "the cubes are drawn through the scene effect";
}

TEST_F(BattleRenderServicesTest, TheChosenSkyFillsTheWorldsStarPainterAndIsDrawnBehindTheScene)
{
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    // As a local of the test body, the sim is destroyed before TearDown shuts down the render
    // systems.
    CombatSim sim(99);
    CombatStarPainter* painter = sim.GetStarPainter();
    ASSERT_NE(painter, nullptr);
    SkyEnvironment env;
    env.m_bInSystem = true;
    env.m_StarColorName = "yellow";
    // env carries the request in and the result out: the checks below read the chosen name, the
    // applied flag and the star count from it. The colour goes in as "yellow" and the sky found is
    // "InSystem-Yellow", so the case of the letters does not matter here.
    SkyDefs::SelectSkyDef(sim, env);
    ASSERT_TRUE(env.m_bSkyApplied);
    EXPECT_EQ(env.m_SkyName, "InSystem-Yellow");
    EXPECT_GE(painter->GetSkyspheres().GetCount(), 1u);
    EXPECT_EQ(int(painter->GetStarField().GetPoints().size()), env.m_StarPointCount);
    EXPECT_FALSE(painter->GetStarField().GetLocalStar().empty()) << "a battle in a system has its star";
    // Set through the sim and read from the painter, which shows that the value reaches the
    // painter fetched earlier.
    sim.SetStarPainterValue(0x10);
    EXPECT_EQ(painter->GetFlareIgnoreMask(), 0x10u);

    Camera camera;
    camera.SetProjection(camera.GetFov(), 1.0f, 1.0f, 1000.0f);
    camera.UpdateWorld();
    camera.UpdateView();
    SceneRenderContext context;
    FillSceneRenderContext(context, camera, m_Device);
    ASSERT_TRUE(m_Device->BeginScene());
    sim.Render(context);
    m_Device->EndScene();
    ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "sky.tga", false));
    m_Image = qvtest::ReadFile("sky.tga");
    // Counts pixels with any colour byte above zero, leaving alpha out because it says nothing
    // about brightness. No entity was created, so the light has to come from the sky; more than
    // 2048 of the 4096 pixels must have some.
    int lit = 0;
    for (size_t i = 18; i + 3 < m_Image.size(); i += 4)
        lit += (uint8_t(m_Image[i]) | uint8_t(m_Image[i + 1]) | uint8_t(m_Image[i + 2])) != 0 ? 1 : 0;
    EXPECT_GT(lit, 64 * 64 / 2) << "the sky sphere covers the background";
}

// An entity that draws its own flat green square (x and z from -5 to 5 in its
// frame) through a flat effect, the mesh riding on the entity's frame.
class SquareHolder : public EntityBase {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Draws nothing until the test has set both the mesh and the effect. The matrix is built as
    // projection times view, then times the frame's root matrix, and is looked up in the effect by
    // its semantic, while the colour goes by parameter name. Values are set before Begin so that
    // the pass draws with them.
    void Render(SceneRenderContext& context) override
    {
        if (!s_pMesh || !s_pEffect)
            return;
        Mat4 viewProjection, worldViewProjection;
        Mat4Multiply(viewProjection, context.m_Projection, context.m_View);
        Mat4Multiply(worldViewProjection, viewProjection, s_Frame.GetToRootMatrix());
        s_pEffect->SetValue(s_pEffect->FindParameterBySemantic("WORLDVIEWPROJECTION"), worldViewProjection.m,
                            sizeof(Mat4));
        const float green[4] = {0, 1, 0, 1};
        s_pEffect->SetValue(s_pEffect->FindParameter("Diffuse"), green, sizeof(green));
        s_pEffect->Begin();
        if (s_pEffect->BeginPass(0))
            s_pMesh->Draw();
        s_pEffect->EndPass();
        s_pEffect->End();
    }
    // Static because CreateEntity takes a class description and a number, leaving no way to hand
    // over a mesh. The test owns the mesh and the effect, and clears these pointers before it
    // frees them.
    static Mesh* s_pMesh;
    static ShaderEffect* s_pEffect;
    static Frame s_Frame;
    static ClassDesc s_ClassDesc;
};
Mesh* SquareHolder::s_pMesh = nullptr;
ShaderEffect* SquareHolder::s_pEffect = nullptr;
Frame SquareHolder::s_Frame;
const EntityFactoryOf<SquareHolder> s_SquareFactory;
ClassDesc SquareHolder::s_ClassDesc("TestSquareHolder", "EntityBase", &s_SquareFactory);

// Layers four things so that each sampled pixel tells which was drawn last: a green square of side
// 10 at y = 20, a red decal of side 4 at its centre, a blue billboard nearer at y = 10, and the
// sky behind them all.
TEST_F(BattleRenderServicesTest, AFrameDrawsTheSkyTheModelsTheDecalsAndTheParticlesInThatOrder)
{
    qvtest::WriteFile("square.x",
                      "xof 0303txt 0032\n"
                      "Mesh Square { 4; -5;0;-5;, 5;0;-5;, 5;0;5;, -5;0;5;;\n  1; 4;0,1,2,3;; }\n");
    qvtest::WriteBinary("red.tga", qvtest::SolidTga(2, 2, 0xFFFF0000u));
    qvtest::WriteBinary("blue.tga", qvtest::SolidTga(2, 2, 0xFF0000FFu));
    qvtest::WriteFile("red.decal",
                      "TXT\nTEXTUREFILENAME \"red.tga\"\nSHADERFILENAME \"decals/decal.fx\"\nSCALE 1\n");
    {
        // One still blue billboard of size 2.
        ParticleSystem system(nullptr);
        ParticleTracker* tracker = qvtest::AddSimpleTracker(system, 0);
        // No particles are created over time, so the single initial one is all there is and the
        // sampled colour does not depend on how long the system has run.
        qvtest::SetConstant(tracker->GetCreationRate(), 0.0f);
        tracker->SetInitialParticles(1);
        for (int type : {1, 3, 5})
            qvtest::SetCreation(*tracker, type, 0.0f);
        qvtest::SetCreation(*tracker, 2, 1.0f);
        qvtest::SetCreation(*tracker, 6, 2.0f);
        ASSERT_TRUE(tracker->SetTexture("blue.tga"));
        tracker->SetShader("Effects/Particles/ParticleAlphaBlend.fx");
        // Saved to a file because the world spawns effects by name; the system built here ends
        // with this block.
        qvtest::WriteEffect(system, "blue.effect");
    }
    ASSERT_TRUE(ParticleSystemManager::StartUp(m_Device));
    std::unique_ptr<Mesh> mesh = std::make_unique<Mesh>();
    ASSERT_TRUE(mesh->Load("square.x", false));
    ShaderEffect* flat = ShaderEffect::Create(std::string(qvtest::kFlatEffectText) +
                                                  "technique T { pass P { vertex VS fragment PS } }\n",
                                              "flat.fx");
    ASSERT_NE(flat, nullptr);
    SquareHolder::s_pMesh = mesh.get();
    SquareHolder::s_pEffect = flat;
    // Element (3, 1) is the y part of the translation, as in Drifter::Update. UpdateWorld must
    // follow, as Render reads the root matrix.
    SquareHolder::s_Frame.GetToParentMatrix()(3, 1) = 20.0f;
    SquareHolder::s_Frame.UpdateWorld();
    // The mesh shares the frame that Render uses, so the decal placed on the mesh and the square
    // drawn by the entity line up.
    mesh->SetFrame(&SquareHolder::s_Frame);

    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    {
        // The sim has its own block so that the check after it can see that the decal manager went
        // away with the world.
        CombatSim sim(5);
        ASSERT_NE(GetDecalManager(), nullptr) << "the world claimed the decal system";
        SkyEnvironment env;
        env.m_bInSystem = true;
        env.m_StarColorName = "Yellow";
        SkyDefs::SelectSkyDef(sim, env);
        ASSERT_NE(sim.CreateEntity(&SquareHolder::s_ClassDesc, 0), nullptr);
        DecalRequest request;
        request.m_Name = "red.decal";
        request.m_Width = request.m_Height = 4.0f;
        // The position is given in the mesh's own space: (0, 0, 0) is the square's centre, and the
        // decal is looked for at y = 20 below. At width 4 it covers x from -2 to 2, so x = -1 is
        // on it and x = -4 is not.
        ASSERT_NE(GetDecalManager()->CreateDecal(mesh.get(), Vec3(0, 0, 0), Vec3(0, 1, 0), request), nullptr);
        ParticleSystemHandle* blue = sim.GetParticleSystems()->Spawn("blue.effect");
        ASSERT_NE(blue, nullptr);
        // The billboard stands at (2.5, 10, 0), in front of the square's right half.
        ASSERT_NE(blue->GetSystem(), nullptr);
        blue->GetSystem()->GetToParentMatrix()(3, 0) = 2.5f;
        blue->GetSystem()->GetToParentMatrix()(3, 1) = 10.0f;
        // The billboard is put in place before this step, so the step and the draw after it both
        // work with the new position.
        sim.Update(0.01f, true);
        Camera camera;
        camera.SetProjection(camera.GetFov(), 1.0f, 1.0f, 1000.0f);
        camera.UpdateWorld();
        camera.UpdateView();
        SceneRenderContext context;
        FillSceneRenderContext(context, camera, m_Device);
        ASSERT_TRUE(m_Device->BeginScene());
        sim.Render(context);
        m_Device->EndScene();
        ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "order.tga", false));
        m_Image = qvtest::ReadFile("order.tga");
        Viewport viewport;
        m_Device->GetViewport(&viewport);
        // Projects a world point and returns its pixel as 0xRRGGBB. Rows in the TGA run from the
        // bottom up, so screen row y is file row 63 - y: screen (10, 20) is at byte 18 + (43 * 64
        // + 10) * 4 = 11066. The point must project inside the 64 by 64 picture.
        auto pixel = [&](const Vec3& world) {
            Vec3 screen;
            camera.Project(viewport, &screen, &world, 1);
            const uint8_t* p = reinterpret_cast<const uint8_t*>(m_Image.data()) + 18 +
                               (size_t(63 - int(screen.y)) * 64 + size_t(int(screen.x))) * 4;
            return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        };
        EXPECT_EQ(pixel(Vec3(-4.0f, 20.0f, 0.0f)), 0x00FF00u) << "the entity's model";
        // The mask drops the blue byte, so red and green must match exactly while blue may have
        // any value.
        EXPECT_EQ(pixel(Vec3(-1.0f, 20.0f, 0.0f)) & 0xFFFF00u, 0xFF0000u) << "the decal over it";
        EXPECT_EQ(pixel(Vec3(2.5f, 10.0f, 0.0f)), 0x0000FFu) << "the particle over the decal and the model";
        // This point lies away from the square, the decal and the billboard. The sky has no fixed
        // colour here, so it only has to differ from black.
        EXPECT_NE(pixel(Vec3(-15.0f, 50.0f, 15.0f)), 0u) << "the sky behind";
        // The handle, the decals and the entities are released while the sim is alive, since the
        // decal manager is gone once the sim ends.
        ParticleSystemHandle::Release(&blue);
        GetDecalManager()->Clear();
        sim.DestroyAllEntities();
    }
    EXPECT_EQ(GetDecalManager(), nullptr) << "released with the world";
    // The entity class lets go of the mesh and the effect before they are freed. The particle
    // manager shuts down last, after the world that spawned from it has ended.
    SquareHolder::s_pMesh = nullptr;
    SquareHolder::s_pEffect = nullptr;
    mesh.reset();
    flat->Release();
    ParticleSystemManager::ShutDown();
}

TEST_F(BattleRenderServicesTest, WithoutADeviceNothingIsDrawn)
{
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    CombatSim sim(1);
    // Left as constructed, without FillSceneRenderContext, which is what hands over the device in
    // the other tests. The scene parameters must exist even so, while BeginRender has to refuse
    // the frame by returning false.
    SceneRenderContext context;
    EXPECT_NE(sim.GetServices().GetSceneParams(), nullptr);
    EXPECT_FALSE(sim.GetServices().BeginRender(sim, context)) << "no device in the context";
}

} // namespace
