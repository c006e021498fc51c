// The tech tree display: matching meshes to a tree, what is shown, picking,
// turning, label places, drawing offscreen through the GL draw device, and the
// shipped display content for every species' full tree.
#include "game/defs/TechTreeDisplay.h"
#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "TechTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/RandomSource.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Model.h"
#include "game/defs/TechTree.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

using techtest::Contains;

namespace {

// For Human: Root and A researched; B, Far and NoMesh researchable; C known
// (it waits for B); Never and Extra outside the tree.
const char* const kTechText = R"(
tech { name DRV_Root
       allows "DRV_A RP:0"
       allows "DRV_B RP:100"
       allows "DRV_NoMesh RP:100"
       allows "DRV_Never RP:10 Human:0" }
tech { name DRV_A
       allows "DRV_C RP:100"
       allows "DRV_Far RP:100" }
tech { name DRV_B }
tech { name DRV_C
       requires DRV_B }
tech { name DRV_Far }
tech { name DRV_NoMesh }
tech { name DRV_Never
       allows "DRV_Extra RP:70" }
tech { name DRV_Extra }
)";

// A box mesh of half sizes hx, hy, hz around a point, in .X text.
std::string BoxMesh(float cx, float cy, float cz, float hx, float hy, float hz)
{
    // Bits 0, 1 and 2 of i choose the sign of the x, y and z half size, so corner 5 lies at +hx,
    // -hy, +hz. The twelve triangles further down index the corners by this numbering, so the two
    // must change together.
    std::string text = "Mesh {\n8;\n";
    for (int i = 0; i < 8; ++i) {
        text += std::to_string(cx + ((i & 1) ? hx : -hx)) + ";" + std::to_string(cy + ((i & 2) ? hy : -hy)) +
                ";" + std::to_string(cz + ((i & 4) ? hz : -hz)) + (i == 7 ? ";;\n" : ";,\n");
    }
    text += "12;\n3;0,1,3;,3;0,3,2;,3;4,5,7;,3;4,7,6;,3;0,1,5;,3;0,5,4;,"
            "3;2,3,7;,3;2,7,6;,3;0,2,6;,3;0,6,4;,3;1,3,7;,3;1,7,5;;\n}\n";
    return text;
}

// The matrix is the identity with the offset in its last row, so the frame moves what is inside it
// without turning it. Nested frames add their own offset to this one.
std::string Frame(const std::string& name, float x, float y, float z, const std::string& inside)
{
    return "Frame " + name + " {\nFrameTransformMatrix {\n1,0,0,0,0,1,0,0,0,0,1,0," + std::to_string(x) +
           "," + std::to_string(y) + "," + std::to_string(z) + ",1;;\n}\n" + inside + "}\n";
}

// The camera looks along +y from the origin; the techs stand 40 ahead.
std::string TestModel()
{
    // The catalogue's DRV_NoMesh and the branch from A to Far have no frame here, and the tests
    // expect a warning for both.
    std::string text = "xof 0303txt 0032\n";
    text += "template Frame {\n<3D82AB46-62DA-11cf-AB39-0020AF71E433>\n[...]\n}\n";
    text += Frame("DRV_A", 0, 40, 0, BoxMesh(0, 0, 0, 2, 0.5f, 1.5f));
    // The name is in lower case while the catalogue has DRV_B, so this mesh is found only if case
    // is ignored.
    text += Frame("drv_b", -12, 40, 0, BoxMesh(0, 0, 0, 2, 0.5f, 1.5f));
    text += Frame("DRV_C", 12, 40, 0, BoxMesh(0, 0, 0, 2, 0.5f, 1.5f));
    // Far shares A's x and z at twice the distance, which puts A in front of it for a ray from the
    // origin.
    text += Frame("DRV_Far", 0, 80, 0, BoxMesh(0, 0, 0, 2, 0.5f, 1.5f));
    // The branch reaches from x 2.5 to 9.5 and fills the gap between A, which ends at 2, and C,
    // which starts at 10, without touching either.
    text += Frame("Branch_DRV_A_DRV_C", 6, 40, 0, BoxMesh(0, 0, 0, 3.5f, 0.5f, 1.0f));
    // Matched through the parent of its unnamed frame.
    text += Frame("DRV_Extra", 0, 40, 15, Frame("", 0, 0, 0, BoxMesh(0, 0, 0, 1, 1, 1)));
    text += Frame("Branch_DRV_Never_DRV_Extra", 0, 40, 10, BoxMesh(0, 0, 0, 0.3f, 0.3f, 2));
    text += Frame("Static_Floor", 0, 40, -20, BoxMesh(0, 0, 0, 30, 30, 0.2f));
    // This frame has no mesh and gives just a position, the place of the model's own label.
    text += Frame("Label", 0, 40, 20, "");
    return text;
}

// Two of the four names contain "Left", which decides the direction in which a part turns. The
// script gives two speeds for the four parts.
std::string BackgroundModel()
{
    std::string text = "xof 0303txt 0032\n";
    const char* names[] = {"Ring_A", "Ring_LeftB", "Ring_C", "Ring_LeftD"};
    for (int i = 0; i < 4; ++i)
        text += Frame(names[i], 0, 300, float(i * 10), BoxMesh(0, 0, 0, 1, 1, 1));
    return text;
}

// The script mixes entries to be used with entries to be stepped over: a colour of three numbers,
// an unknown key, a nested block that repeats a known key, a model file that is not there and a
// block type the display does not know.
const char* const kScript = R"(// test display
techcolors
{
    researched_tech "0.2 0.6 0.4 1"
    researchable_tech "0.8 0.4 0.2"
    hidden_tech "0.4 0.2 0.6 1"
    researched_branch "0.1 0.1 0.1 1"
    researchable_branch "0.5 0.5 0.9 0.8"
    static_mesh "0.1 0.3 0.2 1"
    unknown_colour "1 0 0 1"
    nested { researched_tech "0 0 0 0" }
}
TechTreeModelInfo
{
    ModelFilename "Models/Test.x"
    Label "Test family"
}
TechTreeModelInfo
{
    ModelFilename "Models/Missing.x"
    Label "Nothing"
}
SomethingElse
{
    key value
}
TechTreeBackground
{
    ModelFilename "Models/Background.x"
    rotation_speed 0.5
    rotation_speed 0.25
}
)";

// Gives each test a folder with a display script and two models, a catalogue read from memory and
// a tree grown from it. The display is not made here, because the tests want the warnings that its
// creation logs.
class TechTreeDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::WriteFile("TechTree/TechTreeDisplay.script", "");
        std::filesystem::create_directories("TechTree");
        std::filesystem::create_directories("Models");
        qvtest::WriteFile("TechTree/TechTreeDisplay.script", kScript);
        qvtest::WriteFile("Models/Test.x", TestModel());
        qvtest::WriteFile("Models/Background.x", BackgroundModel());
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        techtest::LoadWarnings(kTechText, &m_pMaster);
        // The tree gets a plain pointer to the catalogue, so m_pMaster has to stay alive as long
        // as the tree does.
        m_pTree = std::make_unique<TechTree>(nullptr, m_pMaster.get());
        RandomSource random(3);
        // Building all that is possible takes branches by their odds being above zero and draws no
        // random value, so the seed has no effect on the tree.
        ASSERT_TRUE(m_pTree->Init(0, random, TechTree::BUILD_ALL_POSSIBLE));
    }
    void TearDown() override
    {
        m_pTree.reset();
        FileSystem::Shutdown();
    }
    Tech* T(const char* name) const { return m_pMaster->FindTech(name); }
    // Gives -1 for a tech outside the tree, which no real state uses in these tests: 1 is known, 2
    // researchable and 4 researched.
    int32_t State(const char* name) const
    {
        const TechEx* te = m_pTree->GetTechEx(T(name));
        return te ? te->m_State : -1;
    }
    // Makes the display with level-2 warnings shown; returns them.
    std::string CreateDisplay()
    {
        // The verbosity is shared by the whole process, so the old value is put back for the tests
        // that run later.
        const unsigned verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(2);
        qvtest::CaptureFd capture(2);
        m_pTree->CreateDisplay();
        std::string warnings = capture.Text();
        capture.Restore();
        SetConsoleVerbosity(verbosity);
        return warnings;
    }
    // From the origin along +y, square.
    static void LookAlongY(Camera& camera)
    {
        camera.SetProjection(camera.GetFov(), 1.0f, 1.0f, 1000.0f);
        camera.UpdateWorld();
        camera.UpdateView();
    }

    // Members are destroyed from last to first, so the tree goes before the catalogue it points
    // to.
    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<MasterTechTree> m_pMaster;
    std::unique_ptr<TechTree> m_pTree;
};

TEST_F(TechTreeDisplayTest, MatchesMeshesByNameAndReportsWhatIsMissing)
{
    // The three states rest on the catalogue text: A costs 0 and comes with the root, B costs 100
    // and is open, and C waits for B although A leads to it.
    ASSERT_EQ(State("DRV_A"), 4);
    ASSERT_EQ(State("DRV_B"), 2);
    ASSERT_EQ(State("DRV_C"), 1);
    std::string warnings = CreateDisplay();
    TechTreeDisplay* display = m_pTree->GetDisplay();
    ASSERT_NE(display, nullptr);

    EXPECT_TRUE(Contains(warnings, "Unable to find mesh for tech DRV_NoMesh.\n")) << warnings;
    EXPECT_FALSE(Contains(warnings, "mesh for tech DRV_Root")) << "roots have no mesh of their own";
    EXPECT_FALSE(Contains(warnings, "branch from DRV_Root")) << warnings;
    EXPECT_TRUE(Contains(warnings, "Unable to find mesh for branch from DRV_A to DRV_Far.\n")) << warnings;
    EXPECT_TRUE(Contains(warnings, "Model Models/Missing.x failed to load.\n")) << warnings;
    EXPECT_FALSE(Contains(warnings, "missing \"Label\"")) << warnings;

    // The script names two models, but the one whose file is missing is reported and not counted.
    EXPECT_EQ(display->GetModelCount(), 1u);
    EXPECT_EQ(display->GetStaticMeshCount(), 1u);
    EXPECT_EQ(display->GetBackgroundPartCount(), 4u);
    EXPECT_NE(display->GetTechMesh(T("DRV_A")), nullptr);
    EXPECT_NE(display->GetTechMesh(T("DRV_B")), nullptr) << "names match without regard to case";
    EXPECT_EQ(display->GetTechMesh(T("DRV_NoMesh")), nullptr);
    EXPECT_EQ(display->GetTechMesh(T("DRV_Never")), nullptr) << "not in the tree";
    // The branches come in catalogue order, C and then Far, so the first has a mesh and the second
    // has none.
    auto branches = display->GetBranchMeshes(T("DRV_A"));
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_NE(branches[0].second, nullptr);
    EXPECT_EQ(branches[1].second, nullptr);

    // Colours: four numbers each, missing ones 1; unknown keys and nested
    // blocks skipped; researched branches take the interface colour.
    EXPECT_FLOAT_EQ(display->GetColour(TTC_RESEARCHED_TECH)[1], 0.6f);
    EXPECT_FLOAT_EQ(display->GetColour(TTC_RESEARCHABLE_TECH)[3], 1.0f);
    EXPECT_FLOAT_EQ(display->GetColour(TTC_SELECTED_BRANCH)[0], 0.5f) << "not in the script";
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(display->GetColour(TTC_RESEARCHED_BRANCH)[i], g_BrimDefaultColor[i]);

    Vec3 position;
    EXPECT_TRUE(display->GetTechPosition(T("DRV_C"), position));
    EXPECT_NEAR(position.x, 12.0f, 1e-4f);
    EXPECT_NEAR(position.y, 40.0f, 1e-4f);
    EXPECT_FALSE(display->GetTechPosition(T("DRV_NoMesh"), position));
    // position still held C's x of 12 from the lookup before, so the zero shows that a failed
    // lookup clears its result.
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_FALSE(display->GetTechPosition(T("DRV_Never"), position));
}

TEST_F(TechTreeDisplayTest, BranchesAddedByRefreshGetTheirMeshesAtTheNextSync)
{
    CreateDisplay();
    TechTreeDisplay* display = m_pTree->GetDisplay();
    EXPECT_TRUE(display->GetBranchMeshes(T("DRV_Never")).empty());
    // Acquiring Extra adds Never and Extra and refreshes the branches.
    ASSERT_TRUE(m_pTree->AcquireByName("DRV_Extra", true, true));
    EXPECT_EQ(m_pTree->GetDisplay(), display) << "the display is kept";
    // CreateDisplay is not called again: the display made before the refresh has to pick up the
    // new branch from Never to Extra by itself.
    auto branches = display->GetBranchMeshes(T("DRV_Never"));
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0].first->m_pTo, T("DRV_Extra"));
    EXPECT_NE(branches[0].second, nullptr);
    EXPECT_NE(display->GetTechMesh(T("DRV_Extra")), nullptr) << "found by its frame's parent";
    Vec3 position;
    ASSERT_TRUE(display->GetTechPosition(T("DRV_Extra"), position));
    // The unnamed inner frame adds no offset, so the height is that of the parent frame, 15.
    EXPECT_NEAR(position.z, 15.0f, 1e-4f);
}

TEST_F(TechTreeDisplayTest, ShownTechsArePickedNearestFirst)
{
    CreateDisplay();
    TechTreeDisplay* display = m_pTree->GetDisplay();
    const Vec3 eye(0, 0, 0), ahead(0, 1, 0);
    // A stands in front of Far.
    EXPECT_EQ(display->PickTech(eye, ahead), T("DRV_A"));
    EXPECT_EQ(display->PickTech(Vec3(0, 60, 0), ahead), T("DRV_Far"));
    // C is only known: not shown, not pickable, until everything is shown.
    Vec3 towardC;
    Vec3Normalize(towardC, Vec3(12, 40, 0));
    EXPECT_FALSE(display->IsTechShown(T("DRV_C")));
    EXPECT_EQ(display->PickTech(eye, towardC), nullptr);
    display->SetFlag(TechTreeDisplay::FLAG_SHOW_ALL, true);
    EXPECT_EQ(display->PickTech(eye, towardC), T("DRV_C"));
    // A ray straight up from the origin meets no tech even with everything shown, since they stand
    // at y 40 and beyond.
    EXPECT_EQ(display->PickTech(eye, Vec3(0, 0, 1)), nullptr);
    display->SetFlag(TechTreeDisplay::FLAG_SHOW_ALL, false);
    EXPECT_EQ(display->GetFlags(), 0u);
}

TEST_F(TechTreeDisplayTest, SelectedTechsTurnTowardTheCameraAndBackgroundPartsTurnAtTheirSpeed)
{
    CreateDisplay();
    TechTreeDisplay* display = m_pTree->GetDisplay();
    Camera camera;
    camera.GetToParentMatrix()(3, 2) = 500.0f; // far from every tech
    camera.UpdateWorld();
    camera.UpdateView();
    TechTreeRenderTarget target;
    // Each Render moves time on by a quarter second. The selected tech turns 1 radian in that time
    // and stops at a quarter turn, so the second frame adds about 0.57 and the third nothing.
    target.m_FrameTime = 0.25f;
    display->SetSelectedTech(T("DRV_B"));
    const float expected[] = {1.0f, 1.5707964f, 1.5707964f};
    for (float angle : expected) {
        display->Render(camera, target);
        EXPECT_NEAR(display->GetTechAngle(T("DRV_B")), angle, 1e-5f);
    }
    EXPECT_EQ(display->GetTechAngle(T("DRV_Far")), 0.0f);
    display->SetSelectedTech(nullptr);
    // Without the selection the tech turns back by the same step: 1.5708 - 1 = 0.5708.
    display->Render(camera, target);
    EXPECT_NEAR(display->GetTechAngle(T("DRV_B")), 0.5707964f, 1e-5f);

    // Two speeds for four parts: the later parts keep the last speed; parts
    // named "Left" turn the other way. Angles stay within 0 .. 2 pi.
    const float twoPi = 6.2831853f;
    // Four frames of 0.25 make one second, so the expected angles equal the speeds. A "Left" part
    // goes back from 0 by 0.25 and wraps to 2 pi - 0.25.
    const float turned[] = {0.5f, twoPi - 0.25f, 0.25f, twoPi - 0.25f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(display->GetBackgroundAngle(i), turned[i] * 4.0f * 0.25f, 1e-4f) << i;
}

TEST_F(TechTreeDisplayTest, LabelsSitAboveTheirMeshesInView)
{
    CreateDisplay();
    TechTreeDisplay* display = m_pTree->GetDisplay();
    Camera camera;
    LookAlongY(camera);
    Viewport viewport{0, 0, 64, 64, 0.0f, 1.0f};
    std::vector<TechTreeLabel> labels;
    display->CollectTechLabels(camera, viewport, labels);
    EXPECT_TRUE(labels.empty()) << "labels are off until flag bit 2";

    display->SetFlag(TechTreeDisplay::FLAG_LABELS, true);
    display->SetLabelOpacity(0.5f);
    display->CollectTechLabels(camera, viewport, labels);
    // A, B and Far are shown; C is not; NoMesh has no mesh.
    ASSERT_EQ(labels.size(), 3u);
    const TechTreeLabel& a = labels[0];
    EXPECT_EQ(a.m_Text, T("DRV_A")->GetDisplayName());
    // The label point is the mesh centre raised by the length of the box's half diagonal, sqrt(4 +
    // 0.25 + 2.25), about 2.55. Projecting that point here gives the screen height to compare
    // with.
    Vec3 above(0, 40, std::sqrt(2.0f * 2.0f + 0.5f * 0.5f + 1.5f * 1.5f)), screen;
    camera.Project(viewport, &screen, &above, 1);
    EXPECT_NEAR(a.m_X, 32.0f, 1e-3f);
    EXPECT_NEAR(a.m_Y, screen.y, 1e-3f);
    // Screen y grows downward, so a value below 32, the middle of the viewport, lies above the
    // mesh centre.
    EXPECT_LT(a.m_Y, 32.0f);
    EXPECT_FLOAT_EQ(a.m_Colour[0], g_BrimDefaultColor[0]) << "researched";
    EXPECT_FLOAT_EQ(a.m_Colour[3], g_BrimDefaultColor[3] * 0.5f);
    const TechTreeLabel& b = labels[1];
    EXPECT_FLOAT_EQ(b.m_Colour[2], 0.9f) << "not researched: the researchable branch colour";
    // The label opacity multiplies the colour's own alpha: 0.8 from the script times 0.5 gives
    // 0.4.
    EXPECT_FLOAT_EQ(b.m_Colour[3], 0.4f);

    display->SetLabelOpacity(0.0f);
    labels.clear();
    display->CollectTechLabels(camera, viewport, labels);
    EXPECT_TRUE(labels.empty());

    // The opacity is still 0 here, so the model's label has to appear without regard to it.
    display->CollectModelLabels(camera, viewport, labels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].m_Text, "Test family");
    EXPECT_NEAR(labels[0].m_X, 32.0f, 1e-3f);
    // Behind the camera nothing is placed.
    Camera back;
    // From y 100, looking along +y, the techs at 40 and 80 and the label frame at 40 are behind
    // the camera. Labels and opacity are both on, so an empty list can come only from the
    // position.
    back.GetToParentMatrix()(3, 1) = 100.0f;
    back.UpdateWorld();
    back.UpdateView();
    labels.clear();
    display->SetLabelOpacity(1.0f);
    display->CollectTechLabels(back, viewport, labels);
    display->CollectModelLabels(back, viewport, labels);
    EXPECT_TRUE(labels.empty());
}

// Draws the test tree into a 64 x 64 back buffer under flat light (ambient
// only), so that every pixel of a mesh shows its colour as it is.
class TechTreeDisplayDrawTest : public TechTreeDisplayTest {
protected:
    void SetUp() override
    {
        TechTreeDisplayTest::SetUp();
        m_Window = qvtest::CreateHiddenWindow("tech tree display test", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(InitEffectLibrary(m_Device));
    }
    void TearDown() override
    {
        // The tree goes first, while the effect library and the device still exist, and the device
        // goes before the window it was made for. The base TearDown resets the tree again, which
        // does nothing to an empty pointer.
        m_pTree.reset();
        ShutdownEffectLibrary();
        SafeRelease(m_Device);
        m_Window.reset();
        TechTreeDisplayTest::TearDown();
    }
    void Draw()
    {
        Camera camera;
        LookAlongY(camera);
        TechTreeRenderTarget target;
        target.m_pDrawDevice = m_Device;
        m_Device->GetViewport(&target.m_Viewport);
        // Full ambient light and no other lights leave a mesh's colour unchanged, which is what
        // lets Shows compare pixels with the display's colours directly.
        target.m_Lights.m_Ambient[0] = target.m_Lights.m_Ambient[1] = target.m_Lights.m_Ambient[2] = 1.0f;
        target.m_Lights.m_NumLights = 0;
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(nullptr, CLEAR_TARGET | CLEAR_ZBUFFER);
        m_pTree->GetDisplay()->Render(camera, target);
        EXPECT_TRUE(m_Device->GetDepthWrite()) << "switched off for the model labels only";
        m_Device->EndScene();
        m_Image = qvtest::ReadBackBuffer(m_Device, "tree.tga");
        ASSERT_FALSE(m_Image.IsEmpty());
    }
    // 0xRRGGBB of the pixel at x, y from the top-left corner.
    uint32_t Pixel(int x, int y) const { return m_Image.Rgb(x, y); }
    // True when every channel of the pixel is within one step of the colour's.
    bool Shows(int x, int y, const float* colour) const
    {
        uint32_t pixel = Pixel(x, y);
        for (int i = 0; i < 3; ++i) {
            // A channel of 0.6 becomes 0.6 * 255 + 0.5, cut to 153. The clamp turns a brightened
            // value such as 1.2 into 255, the most the buffer can hold.
            int expected = int(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f + 0.5f);
            int got = int((pixel >> (16 - 8 * i)) & 0xFF);
            if (std::abs(got - expected) > 1)
                return false;
        }
        return true;
    }

    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    qvtest::BackBufferPixels m_Image;
};

TEST_F(TechTreeDisplayDrawTest, ColoursShowTheStatesAndHiddenTechsStayUndrawn)
{
    CreateDisplay();
    TechTreeDisplay* display = m_pTree->GetDisplay();
    Draw();
    // B and C stand 12 to the left and right of the middle and show 13 pixels from it, at 19 and
    // 45. The branch is centred at 6, half as far out, so it shows near 38.
    const int cX = 45, branchX = 38; // C and the branch from A to it
    EXPECT_TRUE(Shows(32, 32, display->GetColour(TTC_RESEARCHED_TECH))) << std::hex << Pixel(32, 32);
    EXPECT_TRUE(Shows(19, 32, display->GetColour(TTC_RESEARCHABLE_TECH))) << std::hex << Pixel(19, 32);
    EXPECT_EQ(Pixel(cX, 32), 0u) << "a known tech is hidden";
    EXPECT_EQ(Pixel(branchX, 32), 0u) << "and so is the researched tech's branch to it";
    EXPECT_TRUE(Shows(32, 62, display->GetColour(TTC_STATIC_MESH))) << "the floor";

    display->SetFlag(TechTreeDisplay::FLAG_SHOW_ALL, true);
    Draw();
    EXPECT_TRUE(Shows(cX, 32, display->GetColour(TTC_HIDDEN_TECH))) << std::hex << Pixel(cX, 32);
    EXPECT_TRUE(Shows(branchX, 32, display->GetColour(TTC_HIDDEN_TECH))) << std::hex << Pixel(branchX, 32);

    // The selected tech is three times as bright (limited by the buffer); its
    // branch takes the selected colour.
    display->SetSelectedTech(T("DRV_C"));
    Draw();
    const float* hidden = display->GetColour(TTC_HIDDEN_TECH);
    // The hidden colour 0.4, 0.2, 0.6 becomes 1.2, 0.6, 1.8, which Shows limits to 1, 0.6, 1.
    const float brighter[4] = {hidden[0] * 3.0f, hidden[1] * 3.0f, hidden[2] * 3.0f, 1.0f};
    EXPECT_TRUE(Shows(cX, 32, brighter)) << std::hex << Pixel(cX, 32);
    EXPECT_TRUE(Shows(branchX, 32, display->GetColour(TTC_SELECTED_BRANCH)))
        << std::hex << Pixel(branchX, 32);

    display->SetFlag(TechTreeDisplay::FLAG_SIMPLE, true);
    Draw();
    // A is researched, yet in simple mode it takes the colour of the static meshes, not that of
    // its state.
    EXPECT_TRUE(Shows(32, 32, display->GetColour(TTC_STATIC_MESH))) << std::hex << Pixel(32, 32);
}

TEST(ShippedTechTreeDisplayTest, EverySpeciesFullTreeFindsAllItsMeshes)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    auto master = std::make_unique<MasterTechTree>();
    // An empty catalogue would let the checks in the loop pass without testing a tech, so the test
    // stops here.
    ASSERT_GT(master->GetTechCount(), 100);
    for (int32_t species = 0; species < 6; ++species) {
        TechTree tree(nullptr, master.get());
        RandomSource random(11);
        // This mode keeps even branches whose odds are zero for the species, so techs that a
        // normal game would leave out need their meshes too.
        ASSERT_TRUE(tree.Init(species, random, TechTree::BUILD_EVERYTHING));
        const unsigned verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(4);
        qvtest::CaptureFd capture(2);
        TechTreeDisplay* display = tree.CreateDisplay();
        std::string warnings = capture.Text();
        capture.Restore();
        SetConsoleVerbosity(verbosity);
        EXPECT_FALSE(Contains(warnings, "Unable to find mesh")) << species << "\n" << warnings;
        EXPECT_FALSE(Contains(warnings, "failed to load")) << warnings;
        EXPECT_FALSE(Contains(warnings, "Unable to load background")) << warnings;
        EXPECT_FALSE(Contains(warnings, "missing \"Label\"")) << warnings;
        EXPECT_FALSE(Contains(warnings, "REMOVED scaling")) << warnings;
        EXPECT_EQ(display->GetModelCount(), 9u);
        EXPECT_EQ(display->GetBackgroundPartCount(), 4u);
        const std::vector<Tech*>& roots = master->GetRootTechs();
        for (const auto& te : tree.GetTechList()) {
            // The list can hold empty entries for techs outside the tree. Roots are passed over
            // because they have no mesh of their own.
            if (!te || std::find(roots.begin(), roots.end(), te->m_pTech) != roots.end())
                continue;
            EXPECT_NE(display->GetTechMesh(te->m_pTech), nullptr) << te->m_pTech->GetName();
        }
    }
    FileSystem::Shutdown();
}

} // namespace
