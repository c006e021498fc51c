// Models loaded through the Model Dictionary: level-of-detail files by the
// object-detail setting, the collision slot, shared data, the origin rule,
// animation outputs and controllers, callback key files, model instances, and
// the two draw passes drawn offscreen.
#include "engine/render/Model.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/render/AnimSet.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectParams.h"
#include "engine/render/MatrixHelpers.h"
#include "engine/render/MeshData.h"
#include "engine/render/ModelData.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "FlatEffect.h"
#include "HiddenWindow.h"
#include "LoggedCall.h"
#include "TestSupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

bool ModelContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Counts overlapping matches as well, since each search starts one character after the last hit.
int ModelCount(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A square of half size h around (x, y) at depth z, in one quad.
std::string Square(float x, float y, float z, float h)
{
    // Writes one vector in the .X form, x;y;z; with the separators between vectors left to the
    // caller.
    auto v = [&](float px, float py) {
        return std::to_string(px) + ";" + std::to_string(py) + ";" + std::to_string(z) + ";";
    };
    // The corners run counter-clockwise from the lower left, matching the face 0,1,2,3. No
    // separator follows the last one, so a caller can close the list with ";" or append a second
    // square after ",".
    return v(x - h, y - h) + ", " + v(x + h, y - h) + ", " + v(x + h, y + h) + ", " + v(x - h, y + h);
}

// frames nested frames, the innermost holding a quad of half size h.
std::string HullFile(int frames, float h)
{
    std::string text = "xof 0303txt 0032\n";
    // Opens all frames before the mesh and closes them after it. HullFile(2, h) therefore has one
    // frame more than HullFile(1, h), which the mismatch test relies on.
    for (int i = 0; i < frames; ++i)
        text += "Frame F" + std::to_string(i) + " {\n";
    text += "Mesh { 4; " + Square(0, 0, 0, h) + "; 1; 4;0,1,2,3;; }\n";
    for (int i = 0; i < frames; ++i)
        text += "}\n";
    return text;
}

// The common start of both effect files. It holds no technique; SetUp appends one to each file.
const char* const kFlatEffect = qvtest::kFlatEffectText;

// Builds a material that names its own effect and sets only Diffuse. The effect path is relative
// to the mesh file, so a mesh in Anim needs "../flat.fx"; the colour is four numbers separated by
// commas.
std::string Material(const char* effect, const char* colour)
{
    return std::string("Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; EffectInstance { \"") + effect +
           "\"; EffectParamFloats { \"Diffuse\"; 4; " + colour + "; } } }";
}

// Fixture for tests that load whole models and may draw them into a 32 by 32 window. Besides the
// setup it checks after each test that no model, animation set or mesh is still held.
class ModelLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("model test", 32, 32);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 32, 32, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // The folders must exist before a test writes files into them.
        std::filesystem::create_directories("Ships");
        std::filesystem::create_directories("Anim");
        qvtest::WriteFile("flat.fx",
                          std::string(kFlatEffect) + "technique T { pass P { vertex VS fragment PS } }\n");
        // Differs from flat.fx in two ways: it declares itself not opaque, and its pass blends by
        // alpha. The draw-order test needs one effect of each kind.
        qvtest::WriteFile("blend.fx", std::string(kFlatEffect) +
                                          "opaque false\n"
                                          "technique T { pass P { vertex VS fragment PS blend alpha } }\n");
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        // Started last, since models are built from meshes, which in turn use effects and
        // textures. TearDown goes the other way.
        ASSERT_TRUE(InitModelSystem());
        m_Saved = GetRenderSettings();
    }
    void TearDown() override
    {
        // The settings outlive the fixture, so a detail level changed by one test must not reach
        // the next.
        SetRenderSettings(m_Saved);
        // The locals of the test body are destroyed before TearDown, so an entry left here means a
        // reference that was not given back. The counts have to be read before the systems shut
        // down.
        EXPECT_EQ(GetModelDictionary()->GetEntryCount(), 0u);
        EXPECT_EQ(GetAnimSetDictionary()->GetEntryCount(), 0u);
        EXPECT_EQ(GetMeshDictionary()->GetEntryCount(), 0u);
        ShutdownModelSystem();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
    }
    // Changes the object detail and keeps all other settings. Call it before Load, because the
    // level files are picked while the model loads.
    static void SetDetail(int detail)
    {
        RenderSettings settings = GetRenderSettings();
        settings.m_ObjectDetail = detail;
        SetRenderSettings(settings);
    }
    // Names the mesh in each slot. An empty slot and a mesh without data both read as "null".
    static std::vector<std::string> Slots(const ModelMeshList& list)
    {
        std::vector<std::string> names;
        for (const auto& mesh : list.m_Lods)
            names.push_back(mesh && mesh->GetData() ? mesh->GetData()->GetName() : "null");
        return names;
    }
    // Draws the model with identity view and projection; the pixel at x, y (RGB).
    uint32_t DrawAndRead(Model& model, int x, int y)
    {
        SceneParams scene;
        Mat4 identity;
        scene.SetTransforms(identity, identity, identity);
        EXPECT_TRUE(m_Device->BeginScene());
        m_Device->Clear(nullptr, CLEAR_TARGET | CLEAR_ZBUFFER);
        model.Draw(scene, true);
        m_Device->EndScene();
        // The image is kept in the fixture, so a test can sample more points with Pixel without
        // drawing again.
        m_Image = qvtest::ReadBackBuffer(m_Device, "shot.tga");
        EXPECT_FALSE(m_Image.IsEmpty());
        return Pixel(x, y);
    }
    // A missing image reads as 0, the same as black, so DrawAndRead checks separately that the
    // image is not empty.
    uint32_t Pixel(int x, int y) const { return m_Image.IsEmpty() ? 0 : m_Image.Rgb(x, y); }

    qvtest::ScopedTempDir m_Dir;
    qvtest::BackBufferPixels m_Image;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    RenderSettings m_Saved;
};

TEST_F(ModelLoadTest, LevelFilesFillTheSlotsByObjectDetailAndTheCollisionSlotStaysPut)
{
    qvtest::WriteFile("Ships/A.x", HullFile(1, 4.0f));
    // The half sizes are 4 for A.x and 3, 2 and 1 for the level files, so a sphere radius tells
    // which file a mesh came from.
    for (int n = 1; n <= 3; ++n)
        qvtest::WriteFile("Ships/A_LOD" + std::to_string(n) + ".x", HullFile(1, 4.0f - float(n)));
    // The suffix goes before the extension and the folder is kept. Only the name is computed; A.x
    // in the root does not exist.
    EXPECT_EQ(ModelData::LevelFileName("Ships/A.x", 2), "Ships/A_LOD2.x");
    EXPECT_EQ(ModelData::LevelFileName("A.x", 1), "A_LOD1.x");
    struct Case {
        int detail;
        std::vector<std::string> slots;
    };
    const Case cases[] = {
        {0, {"Ships/A_LOD1.x:0", "Ships/A_LOD2.x:0", "Ships/A_LOD3.x:0"}},
        {1, {"Ships/A.x:0", "Ships/A_LOD1.x:0", "Ships/A_LOD2.x:0"}},
        {2, {"Ships/A.x:0", "Ships/A_LOD1.x:0", "Ships/A_LOD2.x:0", "Ships/A_LOD3.x:0"}},
    };
    // Detail 0 leaves out the full file and starts at level 1, detail 1 leaves out level 3, and
    // detail 2 takes all four files.
    for (const Case& c : cases) {
        SetDetail(c.detail);
        Model model;
        ASSERT_TRUE(model.Load("Ships/A.x", true, nullptr, true)) << c.detail;
        ASSERT_EQ(model.GetMeshLists().size(), 1u);
        const ModelMeshList& list = *model.GetMeshLists()[0];
        EXPECT_EQ(Slots(list), c.slots) << c.detail;
        // The simulation's mesh is the level-1 file's whatever is drawn.
        ASSERT_NE(list.GetCollisionMesh(), nullptr);
        EXPECT_EQ(list.GetCollisionMesh()->GetData()->GetName(), "Ships/A_LOD1.x:0") << c.detail;
        EXPECT_FALSE(list.GetCollisionMesh()->GetData()->GetCollisionTree().IsEmpty());
        // The corner of a square with half size 3 lies 3 * sqrt(2), about 4.24, from the centre.
        // A.x itself would give 4 * sqrt(2).
        EXPECT_FLOAT_EQ(list.GetCollisionSphere().radius, 3.0f * std::sqrt(2.0f));
        EXPECT_EQ(list.GetCollisionMesh()->GetFrame(), model.GetFrames()[0].get());
        // In all three cases this is the slot that holds A_LOD1.x: slot 0 when the full file is
        // left out, slot 1 otherwise.
        EXPECT_EQ(list.GetActiveSlot(), c.detail == 0 ? 0 : 1);
    }

    // Collision without level files: only the level-1 file, in slot 1; the
    // draw falls back to it with a message.
    SetDetail(1);
    Model model;
    ASSERT_TRUE(model.Load("Ships/A.x", true, nullptr, false));
    // Slot 0 stays empty so that the level-1 mesh keeps the same slot number it has with all
    // levels loaded at this detail.
    EXPECT_EQ(Slots(*model.GetMeshLists()[0]), (std::vector<std::string>{"null", "Ships/A_LOD1.x:0"}));
    // Drawn only for the message; the pixel is ignored.
    std::string log = qvtest::Logged([&] { DrawAndRead(model, 0, 0); });
    EXPECT_TRUE(ModelContains(log, "NULL lodmesh.  Was \"loadLODs\" specified?")) << log;
    // Neither flag: the file itself.
    Model plain;
    ASSERT_TRUE(plain.Load("Ships/A.x"));
    EXPECT_EQ(Slots(*plain.GetMeshLists()[0]), (std::vector<std::string>{"Ships/A.x:0"}));
}

TEST_F(ModelLoadTest, LevelsAddedFromFilesTakeOneSlotEach)
{
    qvtest::WriteFile("Ships/P.x", HullFile(1, 3.0f));
    qvtest::WriteFile("Ships/P_LOD1.x", HullFile(1, 2.0f));
    qvtest::WriteFile("Ships/P_LOD2.x", HullFile(1, 1.0f));
    // A list that belongs to no model. Its meshes are loaded as whole files, so their names carry
    // no ":0" index.
    ModelMeshList list;
    for (const char* path : {"Ships/P.x", "Ships/P_LOD1.x", "Ships/P_LOD2.x"})
        ASSERT_TRUE(list.AddLodFromFile(path, false)) << path;
    {
        // Catches what the expected failure writes to standard error. The failed call must not
        // leave a slot behind, which the list of three names below confirms.
        qvtest::CaptureFd quiet(2);
        EXPECT_FALSE(list.AddLodFromFile("Ships/Missing.x", false));
    }
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"Ships/P.x", "Ships/P_LOD1.x", "Ships/P_LOD2.x"}));
    ASSERT_NE(list.GetMesh(0), nullptr);
    EXPECT_FLOAT_EQ(list.GetMesh(0)->GetBoundingSphere().radius, 3.0f * std::sqrt(2.0f));
}

TEST_F(ModelLoadTest, LoadFailuresLeaveNothingCached)
{
    qvtest::WriteFile("B.x", HullFile(1, 1.0f));
    qvtest::WriteFile("B_LOD1.x", HullFile(1, 1.0f));
    // Two nested frames where B.x has one, so the second frame has no counterpart in the base
    // hierarchy.
    qvtest::WriteFile("B_LOD2.x", HullFile(2, 1.0f));
    // The face refers to vertex 7 of a mesh with only three vertices.
    qvtest::WriteFile("Bad.x",
                      "xof 0303txt 0032\nFrame A { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; } }");
    // At this detail the level files beside B.x are read when loadLODs is set, so the mismatch in
    // B_LOD2.x is reached.
    SetDetail(2);
    struct Case {
        const char* name;
        bool loadLODs;
        const char* message;
    };
    const Case cases[] = {
        {"B.x", true, "Model: Out of frame space. (LOD hierarchies probably do not match up.)"},
        {"Bad.x", false, "[Bad.x] Model load failed."},
        {"Missing.x", false, "[Missing.x] Model load failed."},
    };
    for (const Case& c : cases) {
        Model model;
        // Starts true so that only a Load that really returns false passes the check.
        bool ok = true;
        std::string log = qvtest::Logged([&] { ok = model.Load(c.name, false, nullptr, c.loadLODs); });
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(ModelContains(log, c.message)) << log;
        EXPECT_FALSE(model.IsLoaded());
        EXPECT_TRUE(model.GetMeshLists().empty());
        // A file that failed must not stay cached, or the next Load of the same name could be
        // handed a half-built entry.
        EXPECT_EQ(GetModelDictionary()->GetEntryCount(), 0u);
    }
    // The level files are not needed without loadLODs.
    Model model;
    EXPECT_TRUE(model.Load("B.x", false, nullptr, false));
}

TEST_F(ModelLoadTest, ModelsOfOneFileShareTheirDataAndKeepTheirOwnFrames)
{
    qvtest::WriteFile("S.x", "xof 0303txt 0032\nFrame Top {\n"
                             "  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 5,6,7,1;; }\n"
                             "  Frame origin { Frame Mount { } }\n"
                             "  Mesh { 4; " +
                                 Square(0, 0, 0, 1) + "; 1; 4;0,1,2,3;; } }\n");
    Model a, b, c;
    // a and b ask for the same thing and share one entry, while c passes true for the second
    // argument and needs another. The file is read twice for three loads, which the scaling
    // message, written once per read, makes visible.
    std::string log = qvtest::Logged([&] {
        ASSERT_TRUE(a.Load("S.x"));
        ASSERT_TRUE(b.Load("S.x"));
        ASSERT_TRUE(c.Load("S.x", true));
    });
    EXPECT_EQ(ModelCount(log, "REMOVED scaling <2.0,2.0,2.0> @ S.x:Top"), 2) << "read once per entry: " << log;
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_NE(a.GetData(), c.GetData());
    // The key is the file name plus a letter for each option: a and b get _f_f, and c, with its
    // second argument true, gets _t_f.
    EXPECT_EQ(GetModelDictionary()->GetRefCount(ModelKey{"S.x_f_f"}), 2);
    EXPECT_EQ(GetModelDictionary()->GetRefCount(ModelKey{"S.x_t_f"}), 1);
    // Frames and mesh handles are separate for each model, so moving one model does not move the
    // other; only the geometry behind the handles is shared.
    EXPECT_NE(a.GetFrames()[0].get(), b.GetFrames()[0].get());
    EXPECT_NE(a.GetMeshLists()[0]->GetMesh(0), b.GetMeshLists()[0]->GetMesh(0));
    EXPECT_EQ(a.GetMeshLists()[0]->GetMesh(0)->GetData(), b.GetMeshLists()[0]->GetMesh(0)->GetData());

    // The origin rule: a re-centring frame puts the top frame at the identity.
    ASSERT_EQ(a.GetFrames().size(), 4u);
    // The file spells it "Top", so the lookup ignores case.
    NamedFrame* top = a.FindFrame("top", 1);
    ASSERT_NE(top, nullptr);
    // Top was written with an offset of 5, 6, 7. The nameless frame between the root and Top
    // cancels it.
    EXPECT_TRUE(Mat4Equal(top->GetToRootMatrix(), Mat4()));
    EXPECT_EQ(a.GetFrames()[3]->m_Name, "");
    EXPECT_EQ(top->GetParent(), a.GetFrames()[3].get());
    EXPECT_EQ(a.GetFrames()[3]->GetParent(), &a.GetRoot());
    // The extra frame is added at the end, so the indices of the file's own frames do not shift.
    EXPECT_EQ(a.IndexOfFrame(top), 0);

    std::vector<NamedFrame*> found;
    CollectFramesByPrefix(a.GetFrames(), "O", found);
    // The second call appends to the same vector, giving two results in the end. The prefixes
    // match regardless of case: "O" finds origin and "m" finds Mount.
    CollectFramesByPrefix(a.GetFrames(), "m", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->m_Name, "origin");
    EXPECT_EQ(found[1]->m_Name, "Mount");
    log = qvtest::Logged([&] { EXPECT_EQ(a.FindFrameIndex("Nowhere", 1), -1); });
    EXPECT_TRUE(ModelContains(log, "[S.x] Requested frame does not exist (Nowhere).")) << log;

    // Something hung on a model frame is let go, the model's own frames stay.
    Frame foreign;
    foreign.SetParent(found[1]);
    a.DetachForeignChildren();
    EXPECT_EQ(foreign.GetParent(), nullptr);
    EXPECT_EQ(found[1]->GetParent(), a.FindFrame("origin", 1));

    Sphere sphere;
    a.ComputeBoundingSphere(sphere);
    // The square has a half size of 1, hence sqrt(2). Had the scaling of 2 in the frame not been
    // removed, the radius would be twice that.
    EXPECT_NEAR(sphere.radius, std::sqrt(2.0f), 1e-5f);

    b.Unload();
    EXPECT_EQ(GetModelDictionary()->GetRefCount(ModelKey{"S.x_f_f"}), 1);
    a.Unload();
    c.Unload();
}

TEST_F(ModelLoadTest, ControllersDriveFramesAndCallbackKeysArriveFromTheKeyFile)
{
    qvtest::WriteFile(
        "Anim/Slider.x",
        "xof 0303txt 0032\n"
        "Frame Mover { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
        "  Mesh { 4; " +
            Square(0, 0, 0.5f, 0.25f) + "; 1; 4;0,1,2,3;;\n" + "    MeshMaterialList { 1; 1; 0;; " +
            Material("../flat.fx", "0,1,0,1") +
            " } } }\n"
            "AnimationSet Slide { Animation { { Mover }\n"
            "  AnimationKey { 2; 2; 0;3;-0.5,0,0;;, 4800;3;0.5,0,0;;; } } }\n"
            "AnimationSet Idle { Animation { { Nowhere } AnimationKey { 2; 1; 0;3;0,0,0;;; } } }\n");
    // Has the same base name as the .x file, and Load is not told about it. The name "slide" must
    // match the set "Slide" without regard to case.
    qvtest::WriteFile("Anim/Slider.cbkeys", "// events\ncbkeys { anim slide cbkey { name mid time 0.5 } }\n");
    Model model;
    AnimController* controller = nullptr;
    ASSERT_TRUE(model.Load("Anim/Slider.x", false, &controller));
    // Load hands the controller out through the pointer, and the caller has to delete it.
    std::unique_ptr<AnimController> owned(controller);
    ASSERT_NE(controller, nullptr);
    // Slide drives Mover, and Idle names a frame that is not in the file. The controller still
    // counts both sets.
    ASSERT_EQ(model.GetOutputs().size(), 1u) << "the missing frame gets no output";
    EXPECT_EQ(model.FindFrame("Mover", 1)->m_OutputIndex, 0);
    EXPECT_EQ(controller->GetAnimSetCount(), 2);
    int slide = -1;
    ASSERT_TRUE(controller->FindAnimSet("SLIDE", slide));
    ASSERT_EQ(model.GetAnimSets()[0]->GetSet()->GetCallbackKeys().size(), 1u);
    EXPECT_TRUE(model.GetAnimSets()[1]->GetUnique()->m_bFinalised) << "finalised without keys";

    controller->BindAnimSet(0, controller->GetAnimSet(slide));
    AnimTrackDesc desc;
    desc.m_bEnabled = true;
    // Looping is off because the test advances exactly to the last key, where a looping track
    // could wrap round to the start.
    desc.m_bLoop = false;
    controller->SetTrackDesc(0, &desc);

    struct Names : IAnimCallbackHandler {
        void OnCallbackKey(int, const CallbackKeyRecord& key) override { m_Names.push_back(key.m_Name); }
        std::vector<std::string> m_Names;
    } handler;
    // The same chain precedes each draw: Advance evaluates the track, ApplyAnimOutputs carries the
    // results to the frames, and UpdateWorld refreshes the matrices below the root. Advancing by 0
    // puts the mesh at its first key.
    controller->Advance(0.0f, &handler);
    model.ApplyAnimOutputs();
    model.GetRoot().UpdateWorld();
    // At x = -0.5 the square spans -0.75 to -0.25, which is pixels 4 to 12 of 32, so pixel 8 is
    // green and pixel 24 still shows the cleared background.
    EXPECT_EQ(DrawAndRead(model, 8, 16), 0x00FF00u);
    EXPECT_EQ(Pixel(24, 16), 0u);
    EXPECT_TRUE(handler.m_Names.empty());

    // One second reaches the last key, at x = 0.5, where the square covers pixels 20 to 28. On the
    // way it passes 0.5, the time of the key "mid".
    controller->Advance(1.0f, &handler);
    model.ApplyAnimOutputs();
    model.GetRoot().UpdateWorld();
    EXPECT_EQ(DrawAndRead(model, 24, 16), 0x00FF00u) << "the animated frame moved the mesh";
    EXPECT_EQ(Pixel(8, 16), 0u);
    EXPECT_EQ(handler.m_Names, (std::vector<std::string>{"mid"}));
    owned.reset();
}

// A faulty key file costs at most its keys and a message; the model loads in each case and its
// animation set is finalised.
TEST_F(ModelLoadTest, CallbackKeyFilesAreToleratedInEveryShape)
{
    qvtest::WriteFile("K.x",
                      "xof 0303txt 0032\nFrame Arm { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }\n"
                      "AnimationSet Spin { Animation { { Arm } AnimationKey { 2; 1; 0;3;0,0,0;;; } } }\n");
    // Forty keys at times 0.5, 1.5 and so on, each with a nested block the parser does not need.
    // The set's name comes after the keys and in quotes, so neither order nor quoting may matter.
    std::string forty = "cbkeys {\n";
    for (int i = 0; i < 40; ++i)
        forty +=
            " cbkey { name k" + std::to_string(i) + " time " + std::to_string(i) + ".5 nested { x 1 } }\n";
    forty += " anim \"Spin\"\n}\n";
    struct Case {
        const char* text; // null: no file
        size_t keys;
        const char* message;
    };
    // A null message means that the parser must stay silent: a file without a cbkeys block at the
    // top, and no file at all.
    const Case cases[] = {
        {forty.c_str(), 32, "Model::ParseCallbackKeys: max keys"},
        {"cbkeys { cbkey { name a time 1 } }", 0, "Model::ParseCallbackKeys: no anim"},
        {"cbkeys { anim Spin }", 0, "Model::ParseCallbackKeys: no keys"},
        {"cbkeys { anim Walk cbkey { name a } }", 0, "Model::ParseCallbackKeys: anim not found: Walk"},
        {"other { cbkeys 1 } width 3", 0, nullptr},
        {nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Removes the file of the case before, otherwise the case without a file would read it.
        std::filesystem::remove(m_Dir.Path() / "K.cbkeys");
        if (c.text)
            qvtest::WriteFile("K.cbkeys", c.text);
        Model model;
        std::string log = qvtest::Logged([&] { ASSERT_TRUE(model.Load("K.x")); });
        if (c.message) {
            // Reported once, although eight of the forty keys are over the limit.
            EXPECT_EQ(ModelCount(log, c.message), 1) << log;
        } else {
            EXPECT_FALSE(ModelContains(log, "Model::Parse")) << log;
        }
        const AnimSetRecord& record = *model.GetAnimSets()[0];
        EXPECT_TRUE(record.GetUnique()->m_bFinalised);
        ASSERT_EQ(record.GetSet()->GetCallbackKeys().size(), c.keys) << log;
        // The first 32 keys are kept and the rest dropped, so the last one is k31 at time 31.5.
        if (c.keys == 32) {
            EXPECT_EQ(record.GetSet()->GetCallbackKeys()[31].m_pRecord->m_Name, "k31");
            EXPECT_FLOAT_EQ(record.GetSet()->GetCallbackKeys()[31].m_Time, 31.5f);
        }
    }
}

TEST_F(ModelLoadTest, TheOpaquePassComesFirstAndTranslucentMaterialsBlendOverIt)
{
    // The first material is translucent and nearer: drawn in file order it
    // would hide the opaque square behind it.
    qvtest::WriteFile("Two.x", "xof 0303txt 0032\nFrame Both { Mesh { 8; " + Square(0, 0, 0.2f, 2.0f) + ", " +
                                   Square(0, 0, 0.6f, 2.0f) + "; 2; 4;0,1,2,3;, 4;4,5,6,7;;\n" +
                                   "  MeshMaterialList { 2; 2; 0, 1;; " + Material("blend.fx", "1,0,0,0.5") +
                                   " " + Material("flat.fx", "0,1,0,1") + " } } }\n");
    // Both squares have a half size of 2 and cover the whole target, so any pixel shows the
    // result.
    Model model;
    ASSERT_TRUE(model.Load("Two.x"));
    uint32_t pixel = DrawAndRead(model, 16, 16);
    int red = int(pixel >> 16), green = int((pixel >> 8) & 0xFF), blue = int(pixel & 0xFF);
    // Red at alpha 0.5 over green gives 0.5 * 255 = 127.5 for each of them. Without the green
    // behind it, the green part would be 0.
    EXPECT_NEAR(red, 128, 2) << std::hex << pixel;
    EXPECT_NEAR(green, 128, 2) << std::hex << pixel;
    EXPECT_EQ(blue, 0);
}

TEST_F(ModelLoadTest, InstancesKeepTheirListsAndBoundsFromTheCollisionMesh)
{
    qvtest::WriteFile("I.x", "xof 0303txt 0032\nFrame P { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, "
                             "10,0,0,1;; }\n  Mesh { 4; " +
                                 Square(0, 0, 0, 1) + "; 1; 4;0,1,2,3;; } }\n");
    Model model;
    ASSERT_TRUE(model.Load("I.x", true));
    // Both lists are declared outside the inner block, so they outlive the instance linked into
    // them.
    ModelInstanceLinkList owner;
    ModelInstanceList boxes;
    {
        ModelInstance instance;
        EXPECT_FLOAT_EQ(instance.m_Range, FLT_MAX);
        EXPECT_FLOAT_EQ(instance.m_Scale, 1.0f);
        instance.m_pMeshList = model.GetMeshLists()[0].get();
        instance.UpdateBounds();
        // The square is centred on its own frame, which stands at x = 10, so the bounds include
        // the frame's position. The size is unchanged: half size 1 and radius sqrt(2).
        EXPECT_FLOAT_EQ(instance.m_Sphere.center.x, 10.0f);
        EXPECT_FLOAT_EQ(instance.m_Sphere.radius, std::sqrt(2.0f));
        EXPECT_FLOAT_EQ(instance.m_Box.center.x, 10.0f);
        EXPECT_FLOAT_EQ(instance.m_Box.extent[0], 1.0f);

        instance.SetFlags(1);
        instance.SetLists(&owner, &boxes);
        EXPECT_FALSE(owner.IsEmpty());
        EXPECT_TRUE(boxes.m_Boxes.IsEmpty()) << "flag bit 0 keeps the box out";
        // Clearing the bit enters the box at once. The instance remembers the list from SetLists,
        // so it need not be passed again.
        instance.SetFlags(0);
        EXPECT_FALSE(boxes.m_Boxes.IsEmpty());

        struct Guard : IModelInstanceGuard {
            bool IsBusy() const override { return true; }
        } busy;
        boxes.m_pGuard = &busy;
        instance.SetFlags(2);
        EXPECT_FALSE(boxes.m_Boxes.IsEmpty()) << "no removal while busy";
        // The guard is taken away again because Detach below is expected to empty the box list.
        boxes.m_pGuard = nullptr;

        struct Listener : IModelInstanceListener {
            void OnDetach(ModelInstance& instance) override
            {
                ++m_Calls;
                m_Link.Unlink(); // may leave during the call
            }
            int m_Calls = 0;
        } first, second;
        // Each listener unlinks itself while it is being called. With two of them, a walk that
        // lost its place at the first removal would leave the second with 0 calls.
        instance.AddListener(first);
        instance.AddListener(second);
        instance.Detach();
        EXPECT_EQ(first.m_Calls, 1);
        EXPECT_EQ(second.m_Calls, 1);
        EXPECT_TRUE(owner.IsEmpty());
        EXPECT_TRUE(boxes.m_Boxes.IsEmpty());
        // Leaving the list is not enough: the pointer to it must be cleared as well, so the
        // instance does not refer to a list it is no longer in.
        EXPECT_EQ(instance.m_pOwnerList, nullptr);

        instance.SetLists(&owner, nullptr);
        // This time the list is emptied from its own side, and the instance's link has to notice,
        // because the instance lives on and is destroyed afterwards.
        ListClear(owner);
        EXPECT_TRUE(owner.IsEmpty());
        EXPECT_FALSE(instance.m_OwnerLink.IsLinked());
    }
}

TEST(MatrixHelpersTest, InverseOfSingularAndGeneralMatrices)
{
    Mat4 singular;
    // A new Mat4 is the identity. A zero on its diagonal makes the determinant 0, so there is no
    // inverse.
    singular.m[0] = 0.0f;
    Mat4 out;
    // A marker value that the identity does not contain, to show whether the failed call writes to
    // its output.
    out.m[5] = 7.0f;
    // The return value is the only sign of failure, so a caller must check it for 0 before using
    // the output.
    EXPECT_EQ(Mat4Inverse(out, singular), 0.0f);
    EXPECT_EQ(out.m[5], 7.0f) << "left untouched";

    Mat4 b;
    Mat4ScaleAll(b, Mat4(), 2.0f);
    // Set back to 1 so that b is an ordinary transform: a scale by 2 with a shift of 3 along x.
    b.m[15] = 1.0f;
    b.m[12] = 3.0f;
    Mat4 m;
    m.m[13] = 5.0f;
    Mat4 result = m;
    // The result is passed in as the left factor and overwritten. Dividing by b and multiplying by
    // b again must give back m with its shift of 5 along y.
    MatrixMultiplyInverse(result, b, b);
    EXPECT_TRUE(Mat4Equal(result, m)) << "m x inverse(b) x b";
    EXPECT_FALSE(Mat4Equal(result, b));
}

} // namespace
