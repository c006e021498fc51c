// Models and effects as the battle world sees them: the collision level is
// the same whatever the object-detail setting, so two machines that differ
// in it ray-test and bound a model alike; the drawn parts go through the
// draw queue offscreen.
#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/core/sim/Entity.h"
#include "engine/fx/battle/SceneEffectAdapter.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectParams.h"
#include "engine/render/MeshData.h"
#include "engine/render/Model.h"
#include "engine/render/ModelData.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "FlatEffect.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A physical entity carrying one scene object whose frame is the model's root.
class ModelHolder : public PhysicalEntity {
public:
    ModelHolder() { SetRootFrame(&m_Frame); }
    // The world must let go of m_Object before the members are destroyed, which happens as soon as
    // this body ends.
    ~ModelHolder() override { AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Hold(ISceneModel* model, Frame* frame, const Vec3& at)
    {
        m_Object.m_Model.m_pModel = model;
        m_Object.m_Model.m_pFrame = frame;
        AttachObject(this, &m_Object);
        // Row 3 holds the translation, and it is written before UpdateWorld so that the bounds use
        // the new place. Only the passed frame is moved: for a model's root, the Hull frame below
        // it keeps its own lift of 1 in z.
        Mat4& m = frame->GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        frame->UpdateWorld();
        m_Object.UpdateBounds();
    }

    Frame m_Frame;
    SceneObject m_Object;
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<ModelHolder> s_HolderFactory;
ClassDesc ModelHolder::s_ClassDesc("ModelHolder", "PhysicalEntity", &s_HolderFactory);

// A hull of two frames; the level files shrink the quad: half size 4 in the
// file itself, 3, 2 and 1 in the levels.
std::string HullFile(float half)
{
    auto v = [&](float x, float y) { return std::to_string(x) + ";" + std::to_string(y) + ";0;"; };
    // The Hull matrix turns the quad a quarter turn about z and lifts it by 1: the corner (4, -4,
    // 0) lands on (4, 4, 1). A square centred on the origin keeps its extents under that turn, so
    // the tests can compare them with the half size directly. Deck has no matrix of its own and
    // takes its place from Hull. The Diffuse value is pure blue, which the drawing test looks for.
    return "xof 0303txt 0032\nFrame Hull {\n"
           "  FrameTransformMatrix { 0,1,0,0, -1,0,0,0, 0,0,1,0, 0,0,1,1;; }\n"
           "  Frame Deck { Mesh { 4; " +
           v(-half, -half) + ", " + v(half, -half) + ", " + v(half, half) + ", " + v(-half, half) +
           "; 1; 4;0,1,2,3;;\n"
           "    MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; EffectInstance { "
           "\"../flat.fx\"; EffectParamFloats { \"Diffuse\"; 4; 0,0,1,1; } } } } } } }\n";
}

const std::string kFlatEffect =
    std::string(qvtest::kFlatEffectText) + "technique T { pass P { vertex VS fragment PS } }\n";

// What one world answers about the model.
struct WorldAnswers {
    // Filled in a fixed order so that two worlds can be compared index by index: six bounds values
    // of the scene object, then distance, normal x and normal z for each of five rays, then four
    // bounds values of a ModelInstance. That makes 25 numbers, with the first ray's distance at
    // index 6.
    std::vector<float> numbers;
    // One entry per ray, 1 for a hit and 0 for a miss, in the order the rays are cast.
    std::vector<int> hits;
    std::string drawnMesh;
};

// Fixture with a tiny 32 x 32 device and a model in four files, whose quads have half sizes 4, 3,
// 2 and 1. Since the levels differ in size, a measured extent or a ray hit tells which level
// answered. The tests change the global render settings, so these are saved once set-up has
// succeeded and put back in TearDown.
class SceneAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("battle adapter test", 32, 32);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 32, 32, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // The model files go into Ships, so the directory has to exist before they are written.
        // They name their effect as "../flat.fx", which is why flat.fx is written one level above
        // them.
        std::filesystem::create_directories("Ships");
        qvtest::WriteFile("flat.fx", kFlatEffect);
        qvtest::WriteFile("Ships/L.x", HullFile(4.0f));
        for (int n = 1; n <= 3; ++n)
            qvtest::WriteFile("Ships/L_LOD" + std::to_string(n) + ".x", HullFile(4.0f - float(n)));
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        ASSERT_TRUE(InitModelSystem());
        m_Saved = GetRenderSettings();
    }
    void TearDown() override
    {
        // RunWorld changes the object detail for the whole process, so the saved settings are
        // restored for the tests that follow.
        SetRenderSettings(m_Saved);
        ShutdownModelSystem();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
    }

    // Loads the model into a world of its own at that object detail.
    WorldAnswers RunWorld(int detail)
    {
        // Starts from the current settings and changes only the object detail. This is done before
        // Load, because the level to draw is already read from the model right after loading.
        RenderSettings settings = GetRenderSettings();
        settings.m_ObjectDetail = detail;
        SetRenderSettings(settings);
        WorldAnswers answers;
        Model model;
        EXPECT_TRUE(model.Load("Ships/L.x", true, nullptr, true));
        SceneModelAdapter adapter(&model);
        // The name of the mesh behind the first drawn level shows whether the detail setting took
        // effect. Without it, equal answers from both worlds could simply mean that both had
        // loaded the same level.
        answers.drawnMesh = model.GetMeshLists()[0]->m_Lods[0]->GetData()->GetName();
        {
            // The inner scope ends the sim before the adapter and the model, which the holder's
            // object points to.
            CombatSim sim(7);
            sim.CreateDynamics({-1024, -1024}, {1024, 1024});
            auto* holder = static_cast<ModelHolder*>(sim.CreateEntity(&ModelHolder::s_ClassDesc, 0));
            holder->Hold(&adapter, &model.GetRoot(), Vec3(20, 0, 0));
            sim.Update(0.0f, false);
            const SceneObject& object = holder->m_Object;
            answers.numbers.insert(answers.numbers.end(),
                                   {object.m_WorldSphere.center.x, object.m_WorldSphere.center.z,
                                    object.m_WorldSphere.radius, object.m_Hull.m_Box.center.z,
                                    object.m_Hull.m_Box.extent[0], object.m_Hull.m_Box.extent[1]});
            // Rays straight down onto the hull at several distances from its middle.
            for (float x : {0.0f, 1.5f, 2.5f, 3.5f, 4.5f}) {
                RayCastQuery ray;
                // The rays start at z = 10 above a quad at z = 1. With y at 0.5 and these x
                // offsets no ray falls on a diagonal of the square, so none hits the edge shared
                // by its two triangles.
                ray.m_Origin = Vec3(20.0f + x, 0.5f, 10.0f);
                ray.m_Direction = Vec3(0, 0, -1);
                ray.m_Length = 100.0f;
                RayCastResult result;
                bool hit = sim.RayCast(&result, ray, false);
                answers.hits.push_back(hit ? 1 : 0);
                // Misses are recorded too. The result is a new object for each ray, so a miss
                // can't carry values over from the hit before it.
                answers.numbers.insert(answers.numbers.end(),
                                       {result.m_Distance, result.m_Normal.x, result.m_Normal.z});
            }
            ModelInstance instance;
            // A ModelInstance takes its bounds from the mesh list itself, without the adapter, so
            // this path is checked for independence from the detail setting as well.
            instance.m_pMeshList = model.GetMeshLists()[0].get();
            instance.UpdateBounds();
            answers.numbers.insert(answers.numbers.end(),
                                   {instance.m_Sphere.center.x, instance.m_Sphere.radius,
                                    instance.m_Box.center.x, instance.m_Box.extent[0]});
            sim.DestroyAllEntities();
        }
        return answers;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    RenderSettings m_Saved;
};

TEST_F(SceneAdapterTest, WorldsOfDifferentObjectDetailAnswerAlike)
{
    WorldAnswers low = RunWorld(0);
    WorldAnswers high = RunWorld(2);
    // The drawn meshes differ...
    EXPECT_EQ(low.drawnMesh, "Ships/L_LOD1.x:0");
    EXPECT_EQ(high.drawnMesh, "Ships/L.x:0");
    // ...but every answer of the simulation is the same, bit for bit.
    EXPECT_EQ(low.hits, high.hits);
    // Has to be fatal, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(low.numbers.size(), high.numbers.size());
    for (size_t i = 0; i < low.numbers.size(); ++i)
        EXPECT_EQ(low.numbers[i], high.numbers[i]) << i;
    // The level-1 hull (half size 3) is what the rays meet.
    EXPECT_EQ(low.hits, (std::vector<int>{1, 1, 1, 0, 0}));
    // Index 6 follows the six bounds values and is the distance of the first ray: from z = 10 down
    // to z = 1 is 9.
    EXPECT_FLOAT_EQ(low.numbers[6], 9.0f) << "the hull sits 1 above the model's origin";
}

TEST_F(SceneAdapterTest, BoxesSpheresAndLevels)
{
    Model model;
    ASSERT_TRUE(model.Load("Ships/L.x", true, nullptr, true));
    SceneModelAdapter adapter(&model);
    // The file has one mesh but the adapter reports two entries: index 0 is the collision level
    // and index 1 the drawn one.
    EXPECT_EQ(adapter.GetMeshCount(), 2);
    OrientedBox collision, drawn;
    ASSERT_TRUE(adapter.GetMeshBox(0, collision));
    ASSERT_TRUE(adapter.GetMeshBox(1, drawn));
    EXPECT_FALSE(adapter.GetMeshBox(2, drawn));
    // The quad in Ships/L.x has half size 4. An extent of 3 shows that the box comes from the
    // level-1 file.
    EXPECT_FLOAT_EQ(collision.extent[0], 3.0f);
    EXPECT_FLOAT_EQ(collision.center.z, 1.0f);
    EXPECT_FLOAT_EQ(adapter.GetLocalSphere().radius, model.GetMeshLists()[0]->GetCollisionSphere().radius);
    float t = 0.0f;
    Vec3 normal;
    // The quad is 9 away from the ray's start, so a reach of 5 misses it and the reach of 50 below
    // finds it.
    EXPECT_FALSE(adapter.RayIntersect(0, t, normal, Vec3(0, 0, 10), Vec3(0, 0, -1), 5.0f)) << "beyond reach";
    EXPECT_TRUE(adapter.RayIntersect(0, t, normal, Vec3(0, 0, 10), Vec3(0, 0, -1), 50.0f));
    EXPECT_FLOAT_EQ(t, 9.0f);
    // Only the size of z is checked, so the test doesn't depend on which way the quad's face
    // points.
    EXPECT_FLOAT_EQ(std::fabs(normal.z), 1.0f);
    // The collision level's quad as two triangles in model space (the Deck
    // frame lifts it 1 above the model's origin).
    ASSERT_EQ(adapter.GetTriangleCount(0), 2);
    for (int i = 0; i < 2; ++i) {
        Vec3 corners[3];
        ASSERT_TRUE(adapter.GetTriangle(0, i, corners[0], corners[1], corners[2]));
        for (const Vec3& p : corners) {
            EXPECT_FLOAT_EQ(p.z, 1.0f);
            // Each corner of the half-size-3 square has x and y of plus or minus 3, so absolute
            // values cover all corners in whatever order the triangles give them.
            EXPECT_FLOAT_EQ(std::fabs(p.x), 3.0f);
            EXPECT_FLOAT_EQ(std::fabs(p.y), 3.0f);
        }
    }
    Vec3 a, b, c;
    // Two triangles make 0 and 1 the valid indices, so 2 and -1 test both ends of the range.
    EXPECT_FALSE(adapter.GetTriangle(0, 2, a, b, c));
    EXPECT_FALSE(adapter.GetTriangle(0, -1, a, b, c));
    EXPECT_EQ(adapter.GetTriangleCount(2), 0);

    // A model that was never loaded must answer with zero counts and false, not fail on missing
    // mesh data.
    Model empty;
    SceneModelAdapter none(&empty);
    EXPECT_EQ(none.GetMeshCount(), 0);
    EXPECT_FALSE(none.GetMeshBox(0, collision));
    EXPECT_FALSE(none.RayIntersect(0, t, normal, Vec3(0, 0, 10), Vec3(0, 0, -1), 50.0f));
    EXPECT_EQ(none.GetTriangleCount(0), 0);
}

// The adapter keeps the collision box and sphere between calls: a moved or
// re-parented frame, a reload and an unload must each show at once.
TEST_F(SceneAdapterTest, KeptBoundsFollowFramesAndReloads)
{
    Model model;
    ASSERT_TRUE(model.Load("Ships/L.x", true, nullptr, true));
    SceneModelAdapter adapter(&model);
    // Asks for box and sphere singly and then together, so that the separate calls and
    // GetCollisionBounds can't drift apart. The result lists whether there is a box, the box's
    // centre z and half extent, then the sphere's centre z and radius.
    const auto answers = [&] {
        OrientedBox box;
        const bool hasBox = adapter.GetMeshBox(0, box);
        const Sphere sphere = adapter.GetLocalSphere();
        Sphere both;
        OrientedBox bothBox;
        EXPECT_EQ(adapter.GetCollisionBounds(both, bothBox), hasBox);
        EXPECT_EQ(both.center.z, sphere.center.z);
        EXPECT_EQ(both.radius, sphere.radius);
        // Without a box the joint call has returned false, so its box is not compared.
        if (hasBox)
            EXPECT_EQ(bothBox.center.z, box.center.z);
        return std::vector<float>{hasBox ? 1.0f : 0.0f, box.center.z, box.extent[0], sphere.center.z,
                                  sphere.radius};
    };
    const std::vector<float> first = answers();
    EXPECT_FLOAT_EQ(first[1], 1.0f);
    EXPECT_FLOAT_EQ(first[2], 3.0f);
    EXPECT_EQ(answers(), first) << "asked twice, answered alike";

    NamedFrame* hull = model.FindFrame("Hull", 0);
    NamedFrame* deck = model.FindFrame("Deck", 0);
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(deck, nullptr);
    // No UpdateWorld or Refresh follows: the adapter has to notice the changed local matrix by
    // itself.
    hull->GetToParentMatrix()(3, 2) = 6.0f; // as an animation writes a frame's local matrix
    std::vector<float> moved = answers();
    EXPECT_FLOAT_EQ(moved[1], 6.0f);
    // The Hull frame went from z = 1 to z = 6, so the sphere's centre must rise by the same 5.
    EXPECT_FLOAT_EQ(moved[3], first[3] + 5.0f);
    hull->GetToParentMatrix()(3, 2) = 1.0f;
    // Compared exactly, so putting the matrix back must give the very same floats as the first
    // time.
    EXPECT_EQ(answers(), first);

    // Changes the parent but no matrix, so watching the matrices alone wouldn't reveal it. Hull's
    // lift of 1 drops out of the chain and the box centre falls to 0.
    deck->SetParent(&model.GetRoot());
    std::vector<float> lifted = answers();
    EXPECT_FLOAT_EQ(lifted[1], 0.0f) << "without the Hull frame the deck sits at the origin";
    deck->SetParent(hull);
    EXPECT_EQ(answers(), first);

    // Another file into the same model, without Refresh: the level-2 quad is half size 2.
    model.Unload();
    // The adapter still points at the same Model object, now empty. Bounds kept from before the
    // unload would show here as a box or a radius other than 0.
    EXPECT_EQ(answers()[0], 0.0f);
    EXPECT_EQ(answers()[4], 0.0f);
    ASSERT_TRUE(model.Load("Ships/L_LOD2.x", true));
    std::vector<float> other = answers();
    EXPECT_EQ(other[0], 1.0f);
    EXPECT_FLOAT_EQ(other[2], 2.0f);
}

TEST_F(SceneAdapterTest, TheDrawQueueDrawsTheModelThroughItsEffect)
{
    Model model;
    ASSERT_TRUE(model.Load("Ships/L.x"));
    SceneModelAdapter adapter(&model);
    ASSERT_EQ(adapter.GetPartCount(), 1);
    EXPECT_FALSE(adapter.IsPartBlended(0));
    ASSERT_NE(adapter.GetPartEffect(0), nullptr);

    // Scaled into clip space by the projection: the hull covers the middle of the screen.
    SceneObject object;
    // A separate frame places the object in the scene, while the model's own root is used below
    // only to squeeze its depth.
    Frame place;
    object.m_Model.m_pModel = &adapter;
    object.m_Model.m_pFrame = &place;
    model.GetRoot().GetToParentMatrix()(2, 2) = 0.0f; // flatten the depth...
    model.GetRoot().GetToParentMatrix()(3, 2) = 0.5f; // ...into the middle of the range
    // The matrix was written directly, so the world matrices below the root have to be recomputed
    // before drawing.
    model.GetRoot().UpdateWorld();
    SceneParams scene;
    Mat4 projection;
    // At a scale of 0.1, the half size of 4 from Ships/L.x becomes 0.4 in clip space, about 6 of
    // the 16 pixels on each side of the centre. That covers pixel (16, 16) and leaves the corner
    // at (1, 1) empty.
    Mat4ScaleRotation(projection, 0.1f);
    scene.SetTransforms(Mat4(), Mat4(), projection);

    SceneRenderContext context;
    context.m_pDevice = m_Device;
    DrawQueue queue;
    queue.Add(&object);
    // Add and Prepare come before BeginScene; only Draw runs inside the scene.
    queue.Prepare(context);
    ASSERT_TRUE(m_Device->BeginScene());
    m_Device->Clear(nullptr, CLEAR_TARGET | CLEAR_ZBUFFER);
    queue.Draw(context, &scene);
    m_Device->EndScene();
    ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "queue.tga", false));
    std::string image = qvtest::ReadFile("queue.tga");
    auto pixel = [&](int x, int y) {
        // Rows are stored bottom up with blue first, and the lambda returns the colour as
        // 0xRRGGBB. Pixel (16, 16) lies in stored row 15, at byte 18 + (15 * 32 + 16) * 4 = 2002.
        const uint8_t* p =
            reinterpret_cast<const uint8_t*>(image.data()) + 18 + (size_t(31 - y) * 32 + x) * 4;
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    };
    // Pure blue is the Diffuse value in the model file, so the effect's parameter has reached the
    // shader.
    EXPECT_EQ(pixel(16, 16), 0x0000FFu);
    EXPECT_EQ(pixel(1, 1), 0u);
}

} // namespace
