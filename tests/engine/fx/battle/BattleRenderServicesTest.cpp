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
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "HiddenWindow.h"
#include "TestSupport.h"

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
        if (m_pAdapter)
            AttachObject(nullptr, &m_Object);
    }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    bool ReadScriptBlock(ScriptReader& reader) override
    {
        ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
            if (strcasecmp(entry.m_Key, "position") == 0)
                ParseVec3(entry.m_Value, m_Start);
        });
        return true;
    }
    void OnSpawn() override
    {
        RandomSource& random = GetWorld()->GetRandom();
        RigidBody& body = GetRigidBody();
        body.SetMass(2.0f);
        body.m_ActiveConfig.m_Centroid = m_Start;
        body.m_ActiveConfig.m_Momentum =
            Vec3(random.FloatInRange(-4, 4), random.FloatInRange(-4, 4), random.FloatInRange(-1, 1));
        body.m_ActiveConfig.m_RotMomentum = Vec3(0, 0, random.FloatInRange(-1, 1));
        Update();
    }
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
    static Model* s_pModel;
    static ClassDesc s_ClassDesc;
};
Model* Drifter::s_pModel = nullptr;
const EntityFactoryOf<Drifter> s_DrifterFactory;
ClassDesc Drifter::s_ClassDesc("TestBattleDrifter", "PhysicalEntity", &s_DrifterFactory);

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
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("battle render services test", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        qvtest::WriteFile("cube.x", kCube);
        qvtest::WriteFile("field.txt", EnvironmentScript());
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        ASSERT_TRUE(InitModelSystem());
    }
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
        SetCombatSimServicesFactory(drawn ? &CreateBattleRenderServices : nullptr);
        Model model;
        EXPECT_TRUE(model.Load("cube.x"));
        // Both worlds collide with the same models; only one draws them.
        Drifter::s_pModel = &model;
        std::vector<uint32_t> sums;
        {
            CombatSim sim(4242);
            EXPECT_EQ(sim.GetParticleSystems() != nullptr, drawn);
            sim.CreateDynamics({-200, -200}, {200, 200});
            EXPECT_TRUE(sim.LoadEnvironment("field.txt"));
            EXPECT_EQ(sim.GetSpawned().size(), 12u);
            ParticleSystemHandle* smoke = nullptr;
            if (drawn) {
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
                sums.push_back(sim.SyncLogState());
            }
            if (drawn) {
                EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, "frame.tga", false));
                m_Image = qvtest::ReadFile("frame.tga");
            }
            ParticleSystemHandle::Release(&smoke);
            sim.DestroyAllEntities();
        }
        Drifter::s_pModel = nullptr;
        return sums;
    }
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
    DrawDeviceGL* m_Device = nullptr;
    std::string m_Image;
};

TEST_F(BattleRenderServicesTest, DrawnAndHeadlessWorldsAgreeEveryFrame)
{
    std::vector<uint32_t> headless = RunWorld(false, 300);
    std::vector<uint32_t> drawn = RunWorld(true, 300);
    ASSERT_EQ(headless.size(), drawn.size());
    for (size_t i = 0; i < headless.size(); ++i)
        ASSERT_EQ(headless[i], drawn[i]) << "frame " << i;
    EXPECT_NE(headless.front(), headless.back()) << "the world moved";
    EXPECT_GT(RedPixels(), 0) << "the cubes are drawn through the scene effect";
}

TEST_F(BattleRenderServicesTest, TheChosenSkyFillsTheWorldsStarPainterAndIsDrawnBehindTheScene)
{
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    CombatSim sim(99);
    CombatStarPainter* painter = sim.GetStarPainter();
    ASSERT_NE(painter, nullptr);
    SkyEnvironment env;
    env.m_bInSystem = true;
    env.m_StarColorName = "yellow";
    SkyDefs::SelectSkyDef(sim, env);
    ASSERT_TRUE(env.m_bSkyApplied);
    EXPECT_EQ(env.m_SkyName, "InSystem-Yellow");
    EXPECT_GE(painter->GetSkyspheres().GetCount(), 1u);
    EXPECT_EQ(int(painter->GetStarField().GetPoints().size()), env.m_StarPointCount);
    EXPECT_FALSE(painter->GetStarField().GetLocalStar().empty()) << "a battle in a system has its star";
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
    int lit = 0;
    for (size_t i = 18; i + 3 < m_Image.size(); i += 4)
        lit += (uint8_t(m_Image[i]) | uint8_t(m_Image[i + 1]) | uint8_t(m_Image[i + 2])) != 0 ? 1 : 0;
    EXPECT_GT(lit, 64 * 64 / 2) << "the sky sphere covers the background";
}

TEST_F(BattleRenderServicesTest, WithoutADeviceNothingIsDrawn)
{
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    CombatSim sim(1);
    SceneRenderContext context;
    EXPECT_NE(sim.GetServices().GetSceneParams(), nullptr);
    EXPECT_FALSE(sim.GetServices().BeginRender(sim, context)) << "no device in the context";
}

} // namespace
