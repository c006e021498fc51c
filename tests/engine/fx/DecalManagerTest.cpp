// The decal manager on an offscreen device with the real effect library,
// textures and meshes: kinds from definition files and their fallbacks, the
// group limit with held decals, removal, the batch limits, the badge file,
// and decals drawn onto a quad without fighting it.
#include "engine/fx/DecalManager.h"
#include "BackBuffer.h"
#include "FlatEffect.h"
#include "HiddenWindow.h"
#include "LoggedCall.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DynamicMeshBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ImageFileSupport.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;

// A 10 x 10 square in the XZ plane centred on the origin, facing -Y (towards
// a camera standing on the -Y side and looking along +Y).
const char* const kSquare = "xof 0303txt 0032\n"
                            "Mesh Square { 4; -5;0;-5;, 5;0;-5;, 5;0;5;, -5;0;5;;\n"
                            "  1; 4;0,1,2,3;; }\n";

// Builds the text of a definition file; a null scale leaves the SCALE line out altogether.
std::string Definition(const char* texture, const char* shader, const char* scale)
{
    std::string text = "TXT\n";
    text += std::string("TEXTUREFILENAME \"") + texture + "\"\n";
    text += std::string("SHADERFILENAME \"") + shader + "\"\n";
    if (scale)
        text += std::string("SCALE ") + scale + "\n";
    return text;
}

// Starts the real systems in order of dependence for each test and stops them in reverse. Tests
// describe a decal with Request, project it onto the square with Hit, and then inspect the
// manager, which is global.
class DecalManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("decal test", kSize, kSize);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kSize, kSize, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        // A file system left from before is closed first. The new one has two roots: the temporary
        // directory and the data directory with the shipped files.
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        // Textures, effects and meshes have to be ready before the decals that use them. A failed
        // step ends SetUp, so the later ones do not run on a missing system.
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        // The decals work on the address of m_Clock, so a test moves fade time by assigning it.
        ASSERT_TRUE(InitDecals(&m_Clock, m_Device));
        qvtest::WriteFile("square.x", kSquare);
        m_Mesh = std::make_unique<Mesh>();
        ASSERT_TRUE(m_Mesh->Load("square.x", false));
        // Decals created on the mesh take this frame as their parent and follow it when it moves.
        m_Mesh->SetFrame(&m_MeshFrame);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped early, so the manager may be null. Decals go
        // first, since they use the textures, the effects and the mesh's frame; the device and
        // then its window go last.
        if (GetDecalManager())
            GetDecalManager()->Clear();
        ShutdownDecals();
        // The badge list is global too and would otherwise carry over into the next test.
        ClearBadgeDefinitions();
        m_Mesh.reset();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // Projects along +Y onto the point (x, 0, z), given in the mesh's own space. The result is
    // null when the projection misses the mesh.
    Decal* Hit(const DecalRequest& request, float x = 0.0f, float z = 0.0f)
    {
        return GetDecalManager()->CreateDecal(m_Mesh.get(), Vec3(x, 0, z), Vec3(0, 1, 0), request);
    }
    DecalRequest Request(const char* name, float size = 4.0f)
    {
        // The box is square across the projection and 1 deep. No up direction is given, so the
        // request's default applies.
        DecalRequest request;
        request.m_Name = name;
        request.m_Width = request.m_Height = size;
        request.m_Depth = 1.0f;
        return request;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    float m_Clock = 0.0f;
    Frame m_MeshFrame;
    std::unique_ptr<Mesh> m_Mesh;
};

TEST_F(DecalManagerTest, KindsComeFromDefinitionFilesOrFallBackToTheDefaults)
{
    DecalManager* manager = GetDecalManager();
    ASSERT_NE(manager, nullptr);
    // Both files have to exist before the first request, because a kind is set up once and then
    // kept as its group's template.
    qvtest::WriteBinary("red.tga", qvtest::SolidTga(2, 2, 0xFFFF0000u));
    qvtest::WriteFile("red.decal", Definition("red.tga", "decals/decal.fx", "2.5"));

    Decal* red = Hit(Request("red.decal"));
    ASSERT_NE(red, nullptr);
    // Groups stand in the order in which their kinds were first asked for: red.decal is 0, test 1,
    // the weapon mark 2 and broken.decal 3.
    const Decal* redTemplate = manager->GetGroups()[0].m_pTemplate;
    EXPECT_FLOAT_EQ(redTemplate->GetScale(), 2.5f);
    EXPECT_FALSE(const_cast<Decal*>(redTemplate)->GetTexture().IsPlaceholder());
    ASSERT_NE(redTemplate->GetEffect(), nullptr);
    EXPECT_NE(redTemplate->GetWorldViewHandle(), 0);
    EXPECT_NE(redTemplate->GetProjectionHandle(), 0);
    EXPECT_NE(redTemplate->GetTextureHandle(), 0);
    EXPECT_EQ(red->GetParent(), &m_MeshFrame) << "the decal rides on the mesh's frame";
    // A copy's scale is 1: the request's box is used as it stands.
    EXPECT_FLOAT_EQ(red->GetScale(), 1.0f);
    // Planes 0 and 1 face each other across the box, so their offsets add up to its size: 2 + 2 =
    // 4. With the template's scale of 2.5 applied the sum would be 10.
    const DecalPlane* planes = red->GetClipPlanes();
    EXPECT_NEAR(planes[0].m_Offset + planes[1].m_Offset, 4.0f, 1e-5f);

    // An empty name cannot be loaded and ends up as the kind named test, built from the defaults.
    // The failure is logged when that kind is made, so the second request finds it and does not
    // log it again.
    std::string log = qvtest::Logged([&] { EXPECT_NE(Hit(Request("")), nullptr); });
    EXPECT_NE(log.find("Can't load decal ."), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to create decal from \"test\"!"), std::string::npos) << log;
    log = qvtest::Logged([&] { EXPECT_NE(Hit(Request("")), nullptr); });
    EXPECT_EQ(log.find("Failed to create decal"), std::string::npos) << "the kind exists now";
    ASSERT_EQ(manager->GetGroups().size(), 2u);
    const DecalGroup& test = manager->GetGroups()[1];
    EXPECT_EQ(test.m_Name, "test");
    EXPECT_EQ(test.m_Decals.size(), 2u);
    EXPECT_EQ(test.m_pTemplate->GetEffect()->GetName().find("decals/decal.fx") != std::string::npos, true)
        << test.m_pTemplate->GetEffect()->GetName();
    EXPECT_FLOAT_EQ(test.m_pTemplate->GetScale(), 1.0f);

    // The shipped damage mark reads its own texture and effect.
    Decal* hit = Hit(Request("decals/WeaponHit.decal"));
    ASSERT_NE(hit, nullptr);
    Decal* hitTemplate = manager->GetGroups()[2].m_pTemplate;
    EXPECT_FALSE(hitTemplate->GetTexture().IsPlaceholder());
    // A width of 64 tells this texture from the 2 by 2 one written above.
    EXPECT_EQ(hitTemplate->GetTexture().GetWidth(), 64);

    // A broken definition logs and still gives a drawable kind.
    qvtest::WriteFile("broken.decal", "TXT\nSCALE lots\n");
    // SCALE is followed by a word where a number belongs. The log names the file, and the template
    // still gets an effect to draw with.
    log = qvtest::Logged([&] { EXPECT_NE(Hit(Request("broken.decal")), nullptr); });
    EXPECT_NE(log.find("broken.decal"), std::string::npos) << log;
    EXPECT_NE(manager->GetGroups()[3].m_pTemplate->GetEffect(), nullptr);

    // A projection that misses the mesh gives nothing and leaves no decal behind.
    EXPECT_EQ(Hit(Request("red.decal"), 40.0f, 0.0f), nullptr);
    EXPECT_EQ(manager->GetGroups()[0].m_Decals.size(), 1u);
}

TEST_F(DecalManagerTest, AFullGroupPushesItsOldestOutWithoutLosingAHeldOne)
{
    DecalManager* manager = GetDecalManager();
    Decal* held = Hit(Request("kind"));
    ASSERT_NE(held, nullptr);
    // A use count above 0 marks a decal that somebody still points to: the manager may push it out
    // of its group but must not delete it.
    held->AddUse();
    // held is the first of the 200, so the loop starts at 1 and fills the group exactly to its
    // limit.
    for (int i = 1; i < 200; ++i)
        ASSERT_NE(Hit(Request("kind")), nullptr);
    const DecalGroup& group = manager->GetGroups()[0];
    ASSERT_EQ(group.m_Decals.size(), 200u);
    // Once the first decal leaves, this one is the next in line to be pushed out.
    Decal* second = group.m_Decals[1];
    second->AddUse();
    second->AddUse();

    Decal* newest = Hit(Request("kind")); // the 201st
    EXPECT_EQ(group.m_Decals.size(), 200u);
    EXPECT_EQ(group.m_Decals.back(), newest);
    EXPECT_EQ(group.m_Decals.front(), second) << "the first one left the group";
    ASSERT_EQ(manager->GetOrphans().size(), 1u);
    EXPECT_EQ(manager->GetOrphans()[0], held) << "held by its owner, so kept";

    // RemoveDecal deletes only at a count of 0. It leaves second in its group and held among the
    // orphans, until ReleaseUse brings held down to 0.
    manager->RemoveDecal(second);
    EXPECT_EQ(group.m_Decals.front(), second) << "a use count of 2 keeps it";
    manager->RemoveDecal(held);
    EXPECT_EQ(manager->GetOrphans().size(), 1u);
    held->ReleaseUse();
    manager->RemoveDecal(held);
    EXPECT_TRUE(manager->GetOrphans().empty()) << "removal finds the pushed-out decal";

    // An unheld oldest one is deleted as it leaves (the sanitized run sees any leak).
    Decal* third = group.m_Decals[1];
    EXPECT_EQ(third->GetUseCount(), 0);
    Hit(Request("kind"));
    Hit(Request("kind"));
    EXPECT_EQ(manager->GetOrphans().size(), 1u) << "only the held second one is kept";
    // Update also has to run with an orphan in the list. Clear then empties the orphans whatever
    // their use count, so second is not touched after it.
    manager->Update();
    manager->Clear();
    EXPECT_TRUE(manager->GetGroups().empty());
    EXPECT_TRUE(manager->GetOrphans().empty());
}

TEST_F(DecalManagerTest, FillingStopsBeforeTheBatchLimits)
{
    Decal* decal = Hit(Request("kind"));
    ASSERT_NE(decal, nullptr);
    // The vertex count depends on how the box cuts the mesh, so the limits below are worked out
    // from it and not written as fixed numbers.
    const uint32_t vertices = uint32_t(decal->GetVertices().size());
    decal->Update();
    DynamicMeshBuilder* builder = GetDecalMeshBuilder();
    ASSERT_NE(builder, nullptr);
    // Commit and FillBuffers work on a locked builder, so the fills all stand between this call
    // and the Unlock at the end.
    builder->Lock();
    // Room for the decal exactly, then one vertex too few.
    ASSERT_TRUE(builder->Commit(3199 - vertices, 0));
    EXPECT_TRUE(decal->FillBuffers(*builder));
    EXPECT_EQ(builder->GetVertexCount(), 3199u);
    builder->Clear();
    ASSERT_TRUE(builder->Commit(3200 - vertices, 0));
    EXPECT_FALSE(decal->FillBuffers(*builder)) << "the batch must be drawn first";
    EXPECT_EQ(builder->GetVertexCount(), 3200 - vertices);
    builder->Clear();

    // Hidden and faded-out decals are done without writing anything.
    decal->SetVisible(false);
    // True means nothing is left to do for this decal, not that it was written; false asks the
    // caller to draw the batch and try again.
    EXPECT_TRUE(decal->FillBuffers(*builder));
    decal->SetVisible(true);
    // The fade takes 0.5 and the clock goes to 1.0, past its end. Update has to run before the
    // fill so that the decal sees the new time.
    decal->FadeOut(0.5f);
    m_Clock = 1.0f;
    decal->Update();
    EXPECT_TRUE(decal->FillBuffers(*builder));
    EXPECT_EQ(builder->GetVertexCount(), 0u);

    // 600 triangles cut by the box into quads: 2400 vertices and 3600
    // indices, which fit the batch and are drawn.
    std::vector<Vec3> positions;
    std::vector<int32_t> faces;
    for (int i = 0; i < 600; ++i) {
        // The box is 4 wide and ends at x = 2, so it cuts off the tip at x = 2.5. Three corners
        // become four, and the resulting quad takes two triangles, or 6 indices.
        positions.insert(positions.end(), {Vec3(1.5f, 0, 0), Vec3(2.5f, 0.2f, 0), Vec3(1.5f, 0.4f, 0)});
        faces.insert(faces.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    // This decal belongs to the test and not to the manager, and is built straight from a triangle
    // list, so its vertex count is known in advance.
    Decal many(nullptr);
    many.Build(positions, faces, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), 4, 4, 1);
    ASSERT_EQ(many.GetVertices().size(), 2400u);
    ASSERT_EQ(many.GetIndices().size(), 3600u);
    many.Update();
    EXPECT_TRUE(many.FillBuffers(*builder));
    EXPECT_EQ(builder->GetVertexCount(), 2400u);
    // Three indices make a triangle: 3600 / 3 = 1200.
    EXPECT_EQ(builder->GetTriangleCount(), 1200u);
    builder->Clear();
    builder->Unlock();
}

TEST_F(DecalManagerTest, BadgeBlocksAreReadAndEverythingElseSkipped)
{
    // Only the two badge blocks at the top level count. The one nested in colour and the loose
    // pair are skipped, the keyword also matches in capitals, and width 99 in the inner extra
    // block must not replace the 2.
    qvtest::WriteFile("badges.def", "// badges\n"
                                    "colour { name skipped  badge { name nested } }\n"
                                    "BADGE { name \"decals/ShipBadge.decal\" width 2 height 3 depth 0.5\n"
                                    "        orientation 45  extra { width 99 } }\n"
                                    "loose 1\n"
                                    "badge { width wide }\n");
    EXPECT_TRUE(LoadBadgeDefinitions("badges.def"));
    const std::vector<BadgeDefinition>& badges = GetBadgeDefinitions();
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_EQ(badges[0].m_Name, "decals/ShipBadge.decal");
    EXPECT_FLOAT_EQ(badges[0].m_Width, 2.0f);
    EXPECT_FLOAT_EQ(badges[0].m_Height, 3.0f);
    EXPECT_FLOAT_EQ(badges[0].m_Depth, 0.5f);
    EXPECT_FLOAT_EQ(badges[0].m_Orientation, 45.0f);
    EXPECT_EQ(badges[1].m_Name, "");
    EXPECT_FLOAT_EQ(badges[1].m_Width, 1.0f) << "a value that is not a number keeps the default";

    // A missing file is not an error and leaves the list as it was.
    EXPECT_TRUE(LoadBadgeDefinitions("missing.def"));
    EXPECT_EQ(GetBadgeDefinitions().size(), 2u);
    // The list is emptied so that the loop below sees only the badges from the shipped file.
    ClearBadgeDefinitions();
    EXPECT_TRUE(LoadBadgeDefinitions("Species/ShipBadges.def"));
    ASSERT_FALSE(GetBadgeDefinitions().empty());
    for (const BadgeDefinition& badge : GetBadgeDefinitions()) {
        Decal* decal = Hit(Request(badge.m_Name.c_str(), badge.m_Width));
        ASSERT_NE(decal, nullptr) << badge.m_Name;
    }
    // No decal was made before the loop, so group 0 is the kind of the first badge.
    EXPECT_FALSE(GetDecalManager()->GetGroups()[0].m_pTemplate->GetTexture().IsPlaceholder());
}

TEST_F(DecalManagerTest, InitDecalsFailsCleanlyWithoutADevice)
{
    // SetUp has already started the decals, so they are stopped before a start without a device
    // can be tried.
    ShutdownDecals();
    ShutdownTextureSystem(); // no application device to fall back on
    EXPECT_FALSE(InitDecals(&m_Clock, nullptr));
    // After the failure both getters give null, so callers cannot reach a half-built manager.
    EXPECT_EQ(GetDecalManager(), nullptr);
    EXPECT_EQ(GetDecalMeshBuilder(), nullptr);
    // The texture system comes back first, because InitDecals falls back on its device when it is
    // passed null.
    ASSERT_TRUE(InitTextureSystem(m_Device));
    EXPECT_TRUE(InitDecals(&m_Clock, nullptr)) << "the application's device when none is given";
}

// Screen pixels of the back buffer, y from the top.
class DecalPixels {
public:
    // The pixels are read when the object is made, so it has to be created after the drawing is
    // done. If the read fails, At gives 0 and does not reach into an empty buffer.
    explicit DecalPixels(DrawDevice* device) : m_Pixels(qvtest::ReadBackBuffer(device, "decals.tga"))
    {
        EXPECT_FALSE(m_Pixels.IsEmpty());
    }
    uint32_t At(int x, int y) const { return m_Pixels.IsEmpty() ? 0 : m_Pixels.Rgb(x, y); }

private:
    qvtest::BackBufferPixels m_Pixels;
};

TEST_F(DecalManagerTest, DecalsShowOverTheirQuadWithoutFightingIt)
{
    qvtest::WriteBinary("red.tga", qvtest::SolidTga(2, 2, 0xFFFF0000u));
    qvtest::WriteFile("red.decal", Definition("red.tga", "decals/decal.fx", "1"));
    // The quad writes depth, so a decal lying in the very same plane meets equal depths and would
    // flicker against it without an offset.
    const std::string flatText =
        std::string(qvtest::kFlatEffectText) +
        "technique T { pass P { vertex VS fragment PS depthwrite true zfunc less } }\n";
    ShaderEffect* flat = ShaderEffect::Create(flatText, "flat.fx");
    ASSERT_NE(flat, nullptr);

    // The mesh's frame moves the quad 3 to the right; decals ride along.
    Mat4 moved;
    // Decals are placed in the mesh's space: local x of 0, -3 and 3 show up at world x of 3, 0 and
    // 6, which is where the pixels are looked up.
    moved(3, 0) = 3.0f;
    m_MeshFrame.GetToParentMatrix() = moved;
    m_MeshFrame.UpdateWorld();
    Camera camera;
    camera.GetToParentMatrix()(3, 1) = -10.0f;
    camera.SetProjection(1.2f, 1.0f, 1.0f, 100.0f);
    // The world matrix has to be current before the view is updated from it.
    camera.UpdateWorld();
    camera.UpdateView();

    DecalManager* manager = GetDecalManager();
    Decal* centre = Hit(Request("red.decal", 3.0f)); // no up given: (0, 1, 0) lies along the projection
    ASSERT_NE(centre, nullptr);
    Decal* faded = Hit(Request("red.decal", 2.0f), -3.0f, 0.0f);
    ASSERT_NE(faded, nullptr);
    Decal* hidden = Hit(Request("red.decal", 2.0f), 3.0f, 0.0f);
    ASSERT_NE(hidden, nullptr);
    hidden->SetVisible(false);
    // A kind whose decals are all hidden draws nothing.
    Decal* unseen = Hit(Request("unseen.decal", 2.0f), 0.0f, 3.0f);
    ASSERT_NE(unseen, nullptr);
    unseen->SetVisible(false);
    manager->Update();
    // The fade starts at clock 0 and lasts 1, so at 0.5 the decal is drawn at half strength.
    faded->FadeOut(1.0f);
    m_Clock = 0.5f;
    manager->Update();

    ASSERT_TRUE(m_Device->BeginScene());
    const float blue[4] = {0, 0, 1, 1};
    m_Device->Clear(blue, CLEAR_TARGET | CLEAR_ZBUFFER);
    Mat4 viewProjection, worldViewProjection;
    Mat4Multiply(viewProjection, camera.GetProjection(), camera.GetView());
    // The quad is drawn with its frame's matrix, so it shifts by the same 3 as the decals on it.
    Mat4Multiply(worldViewProjection, viewProjection, m_MeshFrame.GetToRootMatrix());
    flat->SetValue(flat->FindParameterBySemantic("WORLDVIEWPROJECTION"), worldViewProjection.m, sizeof(Mat4));
    const float green[4] = {0, 1, 0, 1};
    flat->SetValue(flat->FindParameter("Diffuse"), green, sizeof(green));
    ASSERT_EQ(flat->Begin(), 1u);
    ASSERT_TRUE(flat->BeginPass(0));
    m_Mesh->Draw();
    flat->EndPass();
    flat->End();

    GLboolean depthWrite = GL_TRUE;
    // Known values that Render has to put back. Units of 2 differ from OpenGL's default of 0, so a
    // plain reset to the default would not pass as a restore.
    glDepthMask(GL_TRUE);
    glPolygonOffset(0.5f, 2.0f);
    const uint64_t draws = m_Device->GetDrawCallCount();
    manager->Render(camera);
    // centre and faded are of the same kind and go into one batch. hidden adds nothing to it, and
    // the unseen kind makes no draw call.
    EXPECT_EQ(m_Device->GetDrawCallCount(), draws + 1) << "one kind with visible decals, one batch";
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_EQ(depthWrite, GL_TRUE) << "the depth write state is put back";
    GLfloat units = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_FLOAT_EQ(units, 2.0f);
    EXPECT_EQ(manager->GetCamera(), &camera);
    m_Device->EndScene();
    // The test holds its own reference to the effect and gives it up before TearDown closes the
    // effect library.
    flat->Release();

    Viewport viewport;
    m_Device->GetViewport(&viewport);
    // Projects a point of the quad's plane, y = 0, through the camera and viewport used for
    // drawing, and cuts the result to whole pixels.
    auto pixelOf = [&](float x, float z) {
        Vec3 world(x, 0.0f, z), screen;
        camera.Project(viewport, &screen, &world, 1);
        return std::pair<int, int>(int(screen.x), int(screen.y));
    };
    DecalPixels pixels(m_Device);
    const auto [cx, cy] = pixelOf(3.0f, 0.0f);
    // Every pixel of the decal's middle is the decal's: none lost to the quad below.
    int lost = 0;
    // Checks a block of 7 by 7 = 49 pixels. Depth fighting would show as scattered green pixels
    // among the red, which a single sample could miss.
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x)
            lost += pixels.At(x, y) != 0xFF0000u;
    EXPECT_EQ(lost, 0) << "the decal, whole, over the quad";
    const auto [gx, gy] = pixelOf(3.0f, 3.5f);
    EXPECT_EQ(pixels.At(gx, gy), 0x00FF00u) << "the quad around the decal";
    const auto [hx, hy] = pixelOf(6.0f, 0.0f);
    EXPECT_EQ(pixels.At(hx, hy), 0x00FF00u) << "a hidden decal is not drawn";
    const auto [fx, fy] = pixelOf(0.0f, 0.0f);
    const uint32_t half = pixels.At(fx, fy);
    // Half red over the green quad leaves about 255 / 2 in both channels; the margin of 3 allows
    // for rounding.
    EXPECT_NEAR(int(half >> 16), 128, 3) << "a decal halfway through its fade-out";
    EXPECT_NEAR(int((half >> 8) & 0xFF), 127, 3);
    const auto [ux, uy] = pixelOf(3.0f, 3.0f);
    EXPECT_EQ(pixels.At(ux, uy), 0x00FF00u) << "the hidden kind left the quad as it was";
    // The quad covers world x from -2 to 8, so at -4 the clear colour shows.
    const auto [bx, by] = pixelOf(-4.0f, 0.0f);
    EXPECT_EQ(pixels.At(bx, by), 0x0000FFu) << "beside the quad";
}

} // namespace
