// Models from .X text, parameter blocks, the camera, and shader effects built
// from effect files and drawn offscreen through the GL draw device.
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectParams.h"
#include "engine/render/Model.h"
#include "engine/render/ShaderEffect.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "HiddenWindow.h"
#include "TestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

bool BasicsContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Body carries a scale of 2 and a move of 10 along x; Turret sits inside it, 5 along y. The mesh
// Loose lies outside both frames. The template block, its comment and a material name with no
// definition in the text must not stop the load.
const char* const kModelText = R"(xof 0303txt 0032
// a comment
template Mesh {
 <3D82AB44-62DA-11cf-AB39-0020AF71E433>
 DWORD nVertices;
 array Vector vertices[nVertices];
 [...]
}
Frame Body {
  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 10,0,0,1;; }
  Frame Turret {
    FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,5,0,1;; }
    Mesh TurretMesh {
      4; 0;0;0;, 2;0;0;, 2;2;0;, 0;2;0;;
      1; 4;0,1,2,3;;
      MeshMaterialList { 1; 1; 0;; { SomeMaterial } }
    }
  }
}
Mesh Loose { 3; 0;0;1;, 1;0;1;, 0;1;1;; 1; 3;0,1,2;; }
)";

TEST(ModelTest, FramesMeshesBoundsAndRemovedScale)
{
    Model model;
    // Descriptor 2 is standard error, where the notice about the removed scale is expected.
    qvtest::CaptureFd capture(2);
    ASSERT_TRUE(model.LoadFromMemory("Models/Test.x", kModelText, strlen(kModelText)));
    std::string log = capture.Text();
    capture.Restore();
    EXPECT_TRUE(BasicsContains(log, "REMOVED scaling <2.0,2.0,2.0> @ Models/Test.x:Body")) << log;

    ASSERT_EQ(model.GetFrames().size(), 2u);
    // The frame is spelled Turret in the text, so finding it as TURRET shows that the lookup
    // ignores case.
    NamedFrame* turret = model.FindFrame("TURRET", 1);
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->GetParent(), model.GetFrames()[0].get());
    // The model's root is not one of the two frames in the list; a top-level frame such as Body
    // hangs from it.
    EXPECT_EQ(model.GetFrames()[0]->GetParent(), &model.GetRoot());
    // The scale is gone; the translation stays.
    const Mat4& world = turret->GetToRootMatrix();
    // Matrices keep the translation in row 3. Body's (10,0,0) plus Turret's (0,5,0) gives
    // (10,5,0). Had Body's scale of 2 stayed in force, Turret's offset would have come out as 10
    // instead of 5.
    EXPECT_FLOAT_EQ(world(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(world(3, 0), 10.0f);
    EXPECT_FLOAT_EQ(world(3, 1), 5.0f);

    ASSERT_EQ(model.GetMeshLists().size(), 2u);
    // Mesh lists follow the order of the text: the quad under Turret is 0 and Loose is 1. Loose
    // has no frame of its own, so it is attached to the root.
    const ModelMeshList& quad = *model.GetMeshLists()[0];
    EXPECT_EQ(quad.m_pFrame, turret);
    const Mesh* mesh = quad.GetMesh(0);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->GetData(), nullptr);
    EXPECT_EQ(mesh->GetData()->GetName(), "Models/Test.x:0") << "the file name and the mesh index";
    EXPECT_EQ(mesh->GetTriangleCount(), 2u) << "the quad is cut into a fan";
    // The sphere is in the mesh's own space, without the frame's (10,5,0). Corners from (0,0,0) to
    // (2,2,0) give the centre (1,1,0), and each corner is sqrt(1 + 1) away from it.
    EXPECT_FLOAT_EQ(mesh->GetBoundingSphere().center.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->GetBoundingSphere().radius, std::sqrt(2.0f));
    EXPECT_EQ(model.GetMeshLists()[1]->m_pFrame, &model.GetRoot());

    float distance = 0.0f;
    Vec3 normal;
    // From z = 5 straight down to the quad at z = 0 is 5 units. The point (1,1) lies on the
    // diagonal shared by the fan's two triangles, so a hit exactly on an edge has to count. The
    // normal's sign is left open by comparing its absolute value.
    EXPECT_TRUE(mesh->RayTest(&distance, &normal, Vec3(1, 1, 5), Vec3(0, 0, -1), 100.0f));
    EXPECT_FLOAT_EQ(distance, 5.0f);
    EXPECT_FLOAT_EQ(std::fabs(normal.z), 1.0f);
    EXPECT_FALSE(mesh->RayTest(&distance, &normal, Vec3(1, 1, 5), Vec3(0, 0, -1), 4.0f)) << "too far";
    EXPECT_FALSE(mesh->RayTest(&distance, &normal, Vec3(3, 1, 5), Vec3(0, 0, -1), 100.0f)) << "beside";
    EXPECT_FALSE(mesh->RayTest(&distance, &normal, Vec3(1, 1, 5), Vec3(0, 0, 1), 100.0f)) << "behind";
}

TEST(ModelTest, DamagedFilesLoadNothing)
{
    // In order: a binary header, no header, a face index of 7 with three vertices, fewer vertices
    // than announced, a negative count, a face with two corners, frames left open, and a stray
    // character. Several fail after Frame A has been opened, yet the model must end up with no
    // frames at all.
    const std::string bad[] = {
        "xof 0303bin 0032\nFrame A {}",
        "not an x file at all",
        "xof 0303txt 0032\nFrame A { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; } }",
        "xof 0303txt 0032\nFrame A { Mesh { 3; 0;0;0;, 1;0;0;; } }",
        "xof 0303txt 0032\nFrame A { Mesh { -3; } }",
        "xof 0303txt 0032\nFrame A { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; } }",
        "xof 0303txt 0032\nFrame A { Frame B {",
        "xof 0303txt 0032\nFrame A { @ }",
    };
    for (const std::string& text : bad) {
        Model model;
        qvtest::CaptureFd capture(2);
        EXPECT_FALSE(model.LoadFromMemory("bad.x", text.data(), text.size())) << text;
        std::string log = capture.Text();
        capture.Restore();
        EXPECT_TRUE(BasicsContains(log, "[bad.x] Model load failed.")) << log;
        EXPECT_FALSE(model.IsLoaded());
        EXPECT_TRUE(model.GetFrames().empty());
        EXPECT_TRUE(model.GetMeshLists().empty());
    }
    // Nesting beyond what a model needs is refused, not followed.
    std::string deep = "xof 0303txt 0032\n";
    for (int i = 0; i < 200; ++i)
        deep += "Frame F {";
    Model model;
    qvtest::CaptureFd quiet(2);
    EXPECT_FALSE(model.LoadFromMemory("deep.x", deep.data(), deep.size()));
    EXPECT_FALSE(model.Load("Models/NoSuchFile.x"));
    // A search in a model that holds nothing gives null, so callers can look up frames after a
    // failed load.
    EXPECT_EQ(model.FindFrame("Anything", 1), nullptr);
}

TEST(EffectParamsTest, DefinitionsIndexesAndTheStandardBlocks)
{
    EffectParams params;
    params.Resize(3);
    EXPECT_TRUE(params.AddParam(0, "Colour", nullptr, EP_VECTOR4, true));
    const float xyz[3] = {1, 2, 3};
    // SetVector reads three floats and fills the fourth with 1, so {1, 2, 3} is stored in the
    // four-float entry as {1, 2, 3, 1}.
    EXPECT_TRUE(params.SetVector(0, xyz));
    const float* stored = reinterpret_cast<const float*>(params.GetValueBytes(0));
    EXPECT_EQ(stored[3], 1.0f);
    EXPECT_EQ(stored[2], 3.0f);
    EXPECT_FALSE(params.SetValue(1001, xyz)) << "no custom entries: 1001 is entry 1001";
    // Three entries have the indexes 0 to 2, so 3 is one past the end and is refused.
    EXPECT_FALSE(params.SetInt(3, 1));
    {
        qvtest::CaptureFd capture(2);
        // AddParam works out the size from the kind, so a kind it does not know cannot be added.
        // The log line names the number that was passed.
        EXPECT_FALSE(params.AddParam(1, "Bad", nullptr, 10, true));
        EXPECT_TRUE(BasicsContains(capture.Text(), "GetSize:  Unknown EP_SIZE param:  10"));
    }
    EXPECT_FALSE(params.AddParamSized(2, "Texture", nullptr, 8, EP_TEXTURE, false)) << "a texture is 4 bytes";
    // The refused call above leaves entry 2 usable: the same index is accepted once size and kind
    // agree.
    EXPECT_TRUE(params.AddParamSized(2, "Texture", nullptr, 4, EP_TEXTURE, false));

    // A block of ten entries takes the lights up to light 2's diffuse only.
    SceneParams full;
    EffectParams partial;
    partial.Resize(10);
    // The kinds are copied from the full scene block, so the ten entries match it and only the
    // absent ones can make SetLights fail.
    for (int i = 0; i < 10; ++i)
        partial.AddParam(i, nullptr, nullptr, full.GetEntry(i)->m_Kind, true);
    EXPECT_FALSE(partial.SetLights(*GetDefaultLightSet()));
    EXPECT_TRUE(full.SetLights(*GetDefaultLightSet()));
    Vec3 dir = LightDirection(90.0f, 0.0f);
    const float* light1 = reinterpret_cast<const float*>(full.GetValueBytes(SceneParams::LIGHT1_DIR));
    EXPECT_FLOAT_EQ(light1[0], dir.x);
    EXPECT_FLOAT_EQ(light1[1], dir.y);
    EXPECT_EQ(full.GetEntry(SceneParams::VIEW)->m_Semantic, "VIEW");
    EXPECT_EQ(full.GetEntry(SceneParams::LIGHT_AMBIENT)->m_Name, "LightAmbient");
    EXPECT_EQ(TransformParams().GetEntry(TransformParams::WORLDINVERSE)->m_Semantic, "WORLDINVERSE");
}

TEST(CameraTest, ViewProjectionAndScreenRays)
{
    Camera camera;
    // A new camera at the origin looks along +y: (0, 10, 0) is 10 deep.
    Vec3 ahead(0, 10, 0), view;
    Mat4TransformPoint(view, camera.GetView(), ahead);
    // View space has depth along z, so the world's y ends up in view.z and view.y stays 0.
    EXPECT_FLOAT_EQ(view.z, 10.0f);
    EXPECT_FLOAT_EQ(view.y, 0.0f);
    // The limit is a small distance, not zero: 0.0005 ahead does not count as in front, while 0.5
    // does, although that is still nearer than the default near plane at 1.
    EXPECT_FALSE(camera.IsInFront(Vec3(0, 0.0005f, 0)));
    EXPECT_TRUE(camera.IsInFront(Vec3(0, 0.5f, 0)));

    camera.SetProjection(camera.GetFov(), 2.0f, 1.0f, 100.0f);
    Viewport viewport{10, 20, 200, 100, 0.0f, 1.0f};
    // The first point is on the axis and lands on the viewport's centre: 10 + 200 / 2 = 110 and 20
    // + 100 / 2 = 70. The second lies on the near plane. The third is to the right and below the
    // axis, and since screen y grows downwards its y must exceed 70.
    Vec3 points[3] = {Vec3(0, 50, 0), Vec3(0, 1, 0), Vec3(3, 20, -2)}, screen[3], back[3];
    camera.Project(viewport, screen, points, 3);
    EXPECT_FLOAT_EQ(screen[0].x, 110.0f);
    EXPECT_FLOAT_EQ(screen[0].y, 70.0f);
    EXPECT_NEAR(screen[1].z, 0.0f, 1e-6f) << "the near plane has depth 0";
    EXPECT_GT(screen[2].x, 110.0f) << "right is right";
    EXPECT_GT(screen[2].y, 70.0f) << "down is down";
    // Unproject has to undo Project, so the world points come back within a small rounding error.
    // The depth in screen z is what makes this possible.
    camera.Unproject(viewport, back, screen, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(back[i].x, points[i].x, 1e-3f);
        EXPECT_NEAR(back[i].y, points[i].y, 1e-3f);
        EXPECT_NEAR(back[i].z, points[i].z, 1e-3f);
    }

    // Turned a quarter to the left and raised: the centre ray runs along -x.
    Mat4& placement = camera.GetToParentMatrix();
    // This writes straight into the camera's own matrix through the reference. The change is
    // carried on by UpdateWorld and then UpdateView, in that order, since the view depends on
    // where the frame now stands.
    Mat4FromDirUpPos(placement, Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 7));
    camera.UpdateWorld();
    camera.UpdateView();
    Ray ray;
    // The viewport's centre pixel, so the ray must match the viewing direction. With the near
    // plane at 1, it starts at x = 0 - 1 = -1.
    const int pixel[2] = {110, 70};
    Camera::ScreenRay(ray, pixel, viewport, camera);
    EXPECT_NEAR(ray.direction.x, -1.0f, 1e-5f);
    EXPECT_NEAR(ray.origin.z, 7.0f, 1e-4f);
    EXPECT_NEAR(ray.origin.x, -1.0f, 1e-4f) << "starts on the near plane";
}

static void ExpectVec(const Vec3& v, float x, float y, float z)
{
    // The tolerance grows with the expected values because float error does: near the origin it is
    // 0.0001, for a corner 1000 away at least 0.1.
    const float tolerance = 1e-4f * std::max(1.0f, std::fabs(x) + std::fabs(y) + std::fabs(z));
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(CameraTest, FrustumOfDefaultsAndOfAPlacedCamera)
{
    Camera camera;
    Frustum f;
    camera.ComputeFrustum(f);
    // The near plane of an identity camera is y = 1 facing forward.
    ExpectVec(f.planes[0].normal, 0, 1, 0);
    // A plane holds the points where normal · p equals d. Here that is y = 1; the far plane, with
    // normal (0,-1,0) and d = -1000, is y = 1000.
    EXPECT_FLOAT_EQ(f.planes[0].d, 1.0f);
    // The field of view is horizontal: t is half the width at distance 1, and dividing by the
    // aspect gives half the height u. Corner 0 is near, left and bottom; corner 6 is far, right
    // and top, so its offsets are 1000 times as large.
    const float t = std::tan(camera.GetFov() / 2.0f), u = t / camera.GetAspect();
    ExpectVec(f.corners[0], -t, 1, -u);
    ExpectVec(f.corners[6], t * 1000.0f, 1000, u * 1000.0f);
    ExpectVec(f.planes[1].normal, 0, -1, 0);
    EXPECT_FLOAT_EQ(f.planes[1].d, -1000.0f);

    // Every plane faces inwards: a point on the axis is inside all six, points
    // beyond each face are outside exactly that face.
    auto inside = [&](const Vec3& p, int plane) {
        const Plane& q = f.planes[plane];
        return q.normal.x * p.x + q.normal.y * p.y + q.normal.z * p.z - q.d >= 0.0f;
    };
    for (int plane = 0; plane < 6; ++plane)
        EXPECT_TRUE(inside(Vec3(0, 50, 0), plane)) << plane;
    // The points also fix the order of the planes: near, far, bottom, right, top, left. Code that
    // indexes planes by number relies on it.
    struct Case {
        Vec3 point;
        int plane;
    } outside[] = {{Vec3(0, 0.5f, 0), 0}, {Vec3(0, 1500, 0), 1}, {Vec3(0, 50, -50), 2},
                   {Vec3(50, 50, 0), 3},  {Vec3(0, 50, 50), 4},  {Vec3(-50, 50, 0), 5}};
    for (const Case& c : outside)
        EXPECT_FALSE(inside(c.point, c.plane)) << c.plane;

    // Placed at (0, 0, 7) looking along -x: the frustum moves with the frame.
    Mat4FromDirUpPos(camera.GetToParentMatrix(), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 7));
    camera.UpdateWorld();
    camera.ComputeFrustum(f);
    ExpectVec(f.planes[0].normal, -1, 0, 0);
    // The near plane is now x = -1, one unit ahead of the camera, and -1 * -1 keeps d at 1.
    EXPECT_NEAR(f.planes[0].d, 1.0f, 1e-5f);
    // Corners 0 and 3 are the bottom and top of one near edge, so their mean height is the
    // camera's own, 7.
    EXPECT_NEAR((f.corners[0].z + f.corners[3].z) / 2.0f, 7.0f, 1e-5f);

    // The matrix exchanges y and z, turning (x, y, z) into (x, z, y). Applied twice it gives the
    // original point back.
    const Mat4& swap = Camera::GetAxisSwapMatrix();
    const float expected[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(swap.m[i], expected[i]) << i;
}

// Three techniques, one for each level, share the same shaders. Lowest has a second pass without
// shaders, to test that a pass can have nothing to draw. Only Scale[0] is read, and the z line
// maps depth 0 to -w and depth w to w.
const char* const kColourEffect = R"(// one colour, no lighting
shared
{
uniform mat4 WORLDVIEWPROJECTION;
uniform vec4 Diffuse;
uniform float Scale[2];
}
vertex VS
{
layout(location = 0) in vec3 inPosition;
void main()
{
    gl_Position = WORLDVIEWPROJECTION * vec4(inPosition * Scale[0], 1.0);
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w; /* 0..1 depth to GL's */
}
}
fragment PS
{
out vec4 outColour;
void main() { outColour = Diffuse; }
}
opaque false
technique Fancy level "High" { pass P0 { vertex VS fragment PS } }
technique Plain level "Medium" { pass P0 { vertex VS fragment PS depthtest false blend alpha } }
technique Lowest level "Low" { pass P0 { vertex VS fragment PS } pass Nothing { } }
)";

class EffectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("effect test", 32, 32);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 32, 32, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
    }
    // The library was set up with the device, so it goes first, and the window outlives the device
    // created on it. The library and file system are shut down even after a test that never
    // started them.
    void TearDown() override
    {
        ShutdownEffectLibrary();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(EffectDrawTest, TechniquesByLevelParametersAndADrawnMesh)
{
    ShaderEffect* effect = ShaderEffect::Create(kColourEffect, "colour.fx");
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsTransparent());
    // A new effect starts on the technique with the highest level. SelectTechnique takes a level,
    // not a position in the file: 1 picks Medium and 0 picks Low, although Low is written last.
    EXPECT_EQ(effect->GetTechniqueName(), "Fancy");
    effect->SelectTechnique(1);
    EXPECT_EQ(effect->GetTechniqueName(), "Plain");
    effect->SelectTechnique(0);
    EXPECT_EQ(effect->GetTechniqueName(), "Lowest");
    EXPECT_NE(effect->FindParameter("Diffuse"), 0);
    EXPECT_NE(effect->FindParameterBySemantic("WORLDVIEWPROJECTION"), 0);
    // Handles are non-zero for parameters that exist; 0 means not found.
    EXPECT_EQ(effect->FindParameter("Missing"), 0);

    // A quad 30 ahead of the camera, drawn in one colour.
    Model model;
    const char* quad =
        "xof 0303txt 0032\nFrame Q { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,30,0,1;; }\n"
        "Mesh { 4; -1;0;-1;, 1;0;-1;, 1;0;1;, -1;0;1;; 1; 4;0,1,2,3;; } }";
    ASSERT_TRUE(model.LoadFromMemory("quad.x", quad, strlen(quad)));
    Camera camera;
    camera.SetProjection(camera.GetFov(), 1.0f, 1.0f, 100.0f);
    TransformParams transform;
    EffectParams material;
    material.Resize(2);
    material.AddParam(0, "Diffuse", nullptr, EP_VECTOR4, true);
    // The shader declares Scale as an array of two, but this entry holds one float, which reaches
    // element 0, the one the shader uses.
    material.AddParam(1, "Scale", nullptr, EP_FLOAT, true);
    ASSERT_TRUE(transform.Bind(effect));
    ASSERT_TRUE(material.Bind(effect));
    const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Values may be set after Bind, because SetParams hands them to the effect later, inside the
    // pass.
    material.SetValue(0, colour);
    const float scale = 4.0f;
    material.SetValue(1, &scale);
    const ModelMeshList& list = *model.GetMeshLists()[0];
    transform.SetWorld(list.m_pFrame->GetToRootMatrix(), camera.GetView(), camera.GetProjection());

    ASSERT_TRUE(m_Device->BeginScene());
    m_Device->Clear(nullptr, CLEAR_TARGET | CLEAR_ZBUFFER);
    unsigned passes = effect->Begin();
    ASSERT_EQ(passes, 2u);
    for (unsigned pass = 0; pass < passes; ++pass) {
        // A pass that returns false was not opened, so the loop skips EndPass as well as the
        // drawing. Parameters are sent between BeginPass and EndPass, before the mesh is drawn.
        if (!effect->BeginPass(pass)) {
            EXPECT_EQ(pass, 1u) << "only the empty pass draws nothing";
            continue;
        }
        effect->SetParams(&transform);
        effect->SetParams(&material);
        list.GetMesh(0)->Draw();
        effect->EndPass();
    }
    effect->End();
    m_Device->EndScene();
    ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "quad.tga", false));
    std::string image = qvtest::ReadFile("quad.tga");
    // Reads the saved image as 0xRRGGBB, with x and y from the top-left corner. The data follows
    // an 18-byte header, with the bottom row first and four bytes a pixel in the order blue,
    // green, red, alpha. Pixel (16, 16) is in stored row 31 - 16 = 15, at byte 18 + (15 * 32 + 16)
    // * 4 = 2002.
    auto pixel = [&](int x, int y) {
        const uint8_t* p =
            reinterpret_cast<const uint8_t*>(image.data()) + 18 + (size_t(31 - y) * 32 + x) * 4;
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    };
    EXPECT_EQ(pixel(16, 16), 0x00FF00u);
    EXPECT_EQ(pixel(1, 1), 0u) << "the scaled quad covers only the middle";
    effect->Release();

    EXPECT_TRUE(m_Device->GetDepthWrite()) << "the effect put the state back";
    m_Device->SetDepthWrite(false);
    EXPECT_FALSE(m_Device->GetDepthWrite());
    m_Device->SetDepthWrite(true);
}

TEST_F(EffectDrawTest, LibraryCachesEffectsAndFallsBackToTheEmptyEffect)
{
    qvtest::WriteFile("good.fx", kColourEffect);
    qvtest::WriteFile("broken.fx", "technique T { pass P { vertex Nowhere fragment Nothing } }");
    // The file system is started afresh on the temporary folder before the library is created, so
    // that the library finds the two files written above.
    FileSystem::Shutdown();
    FileSystem::Initialise({m_Dir.Path().string()});
    ASSERT_TRUE(InitEffectLibrary(m_Device));
    EffectLibrary* library = GetEffectLibrary();
    ShaderEffect* first = nullptr;
    ShaderEffect* second = nullptr;
    EXPECT_TRUE(library->GetEffect("good.fx", &first));
    EXPECT_TRUE(library->GetEffect("good.fx", &second));
    EXPECT_EQ(first, second);
    // One reference belongs to the library's cache and one to each of the two callers. Each caller
    // has to release its own.
    EXPECT_EQ(first->GetRefCount(), 3);
    SafeRelease(first);
    SafeRelease(second);

    // The first file does not exist; the second exists, but its only technique names shaders it
    // does not define. Each warning starts with the path in brackets.
    const std::pair<const char*, const char*> failures[] = {{"missing.fx", "Failed to create effect"},
                                                            {"broken.fx", "no valid technique"}};
    for (const auto& [path, warning] : failures) {
        qvtest::CaptureFd capture(2);
        ShaderEffect* fallback = nullptr;
        EXPECT_FALSE(library->GetEffect(path, &fallback)) << path;
        EXPECT_TRUE(BasicsContains(capture.Text(), std::string("[") + path + "] " + warning)) << path;
        // Even when GetEffect returns false it hands out an effect with a reference, so the caller
        // can use it without a null check but must still release it.
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(fallback->GetTechniqueName(), "EmptyTechnique");
        // The empty technique announces one pass and then declines to open it, so an ordinary
        // drawing loop runs through it and draws nothing.
        EXPECT_EQ(fallback->Begin(), 1u);
        EXPECT_FALSE(fallback->BeginPass(0));
        fallback->End();
        // Not tried again: the fallback is kept under the path.
        ShaderEffect* again = nullptr;
        // The second request returns true with the same fallback, so false reports the failure
        // only at the first attempt. Callers that need to know must check then.
        EXPECT_TRUE(library->GetEffect(path, &again));
        EXPECT_EQ(again, fallback);
        SafeRelease(again);
        SafeRelease(fallback);
    }
    EXPECT_FALSE(library->GetEffect(nullptr, &first));
}

} // namespace
