// Materials of loaded meshes drawn offscreen with the standard material: the
// texture, the per-object parameters and the material defaults.
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "HiddenWindow.h"
#include "ImageFileSupport.h"
#include "TestSupport.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// A quad over the whole screen with a white texture.
const char* const kQuad =
    "xof 0303txt 0032\n"
    "Mesh { 4; -1;-1;0;, 1;-1;0;, 1;1;0;, -1;1;0;; 1; 4;0,1,2,3;;\n"
    "  MeshTextureCoords { 4; 0;1;, 1;1;, 1;0;, 0;0;; }\n"
    "  MeshMaterialList { 1; 1; 0;;\n"
    "    Material { 1;1;1;1;; 8; 0;0;0;; 0;0;0;; TextureFilename { \"white.tga\"; } } } }\n";

// Fixture that gives a test a hidden 32 by 32 window, a GL device and the texture, effect and mesh
// systems. A test writes its mesh and texture files, loads them through Mesh, draws a subset with
// Draw and samples the result with Pixel. GoogleTest builds a new fixture object for each test, so
// SetUp and TearDown run around each one.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("material test", 32, 32);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 32, 32, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // Shut down first, so that a file system set up earlier in the process does not carry over
        // into these roots.
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: meshes, effects, textures, then the
        // device they were given, and the window last because the device was created on it.
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
    }

    // Draws subset 0 with its binding and returns the pixel (RGBA) at x, y.
    void Draw(Mesh& mesh)
    {
        MaterialBinding* binding = mesh.GetBinding(0);
        // An ASSERT returns only from the function it stands in, and that function must return
        // void. A failure here leaves Draw, and the calling test goes on to its pixel check.
        ASSERT_NE(binding, nullptr);
        ShaderEffect* effect = binding->GetEffect();
        ASSERT_NE(effect, nullptr);
        SceneParams scene;
        ASSERT_TRUE(scene.Bind(effect));
        Mat4 identity;
        // With identity matrices the quad's corners at -1 and 1 are already clip coordinates, so
        // it covers the whole target.
        scene.SetTransforms(identity, identity, identity);
        const float ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        scene.SetValue(SceneParams::LIGHT_AMBIENT, ambient);
        // No lights and a white ambient leave the ambient term as the only light, which is why a
        // white texture is expected to come out as pure white.
        scene.SetInt(SceneParams::NUM_LIGHTS, 0);
        binding->GetTransforms().SetWorld(identity, identity, identity);
        ASSERT_TRUE(m_Device->BeginScene());
        // Colour and depth are both cleared because a test draws the same quad at the same depth
        // several times; leftovers of one draw must not show in the next or reject it.
        m_Device->Clear(nullptr, CLEAR_TARGET | CLEAR_ZBUFFER);
        unsigned passes = effect->Begin();
        for (unsigned pass = 0; pass < passes; ++pass) {
            if (!effect->BeginPass(pass))
                continue;
            // The scene values, the object's transforms and the material's own block are set
            // inside the pass and then committed, so that DrawSubset sees all three.
            effect->SetParams(&scene);
            effect->SetParams(&binding->GetTransforms());
            // Changes a test makes through GetParamCopy(0) are expected to reach the shader
            // through this block, without loading the mesh again.
            effect->SetParams(binding->GetParamBlock());
            effect->CommitChanges();
            mesh.DrawSubset(0);
            effect->EndPass();
        }
        effect->End();
    }
    // Packs the pixel as red, green, blue, alpha from the highest byte down, so opaque red is
    // 0xFF0000FF and the alpha is the value & 0xFF. OpenGL counts y from the bottom row.
    uint32_t Pixel(int x, int y)
    {
        // glReadPixels writes nothing when it raises an error, so the zeros make a failed read
        // come out as 0.
        uint8_t p[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        // The bytes are widened before the shift: 255 << 24 would not fit the signed int they
        // otherwise promote to.
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    // Starts null because TearDown runs even when an assertion stops SetUp before the device is
    // created.
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(MaterialTest, StandardMaterialShowsTextureAndObjectParameters)
{
    qvtest::WriteBinary("white.tga", qvtest::SolidTga(4, 4, 0xFFFFFFFFu));
    qvtest::WriteFile("quad.x", kQuad);
    Mesh mesh;
    ASSERT_TRUE(mesh.Load("quad.x", false));
    ASSERT_EQ(mesh.GetMaterialCount(), 1);
    const Material* material = mesh.GetData()->GetMaterials()[0].get();
    ASSERT_NE(material, nullptr);
    // kQuad's material has no EffectInstance block, and that is what selects the standard
    // material.
    EXPECT_TRUE(material->GetParams().GetFlags() & EffectParams::FLAG_STANDARD_MATERIAL);
    EXPECT_FALSE(material->IsTranslucent());
    EffectParams* params = mesh.GetParamCopy(0);
    // Starts at -1 so that the 0 expected below can only come from the copied bytes. Parameter
    // values are raw bytes, hence memcpy instead of a pointer cast.
    int32_t usePlayerColour = -1;
    memcpy(&usePlayerColour, params->GetValueBytes(Material::USE_PLAYER_COLOUR), 4);
    EXPECT_EQ(usePlayerColour, 0);

    Draw(mesh);
    EXPECT_EQ(Pixel(16, 16), 0xFFFFFFFFu) << "the white texture, fully lit";

    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    params->SetInt(Material::USE_PLAYER_COLOUR, 1);
    params->SetValue(Material::PLAYER_COLOUR, red);
    Draw(mesh);
    EXPECT_EQ(Pixel(16, 16), 0xFF0000FFu) << "tinted by the player colour";

    params->SetInt(Material::USE_PLAYER_COLOUR, 0);
    const float half = 0.5f;
    params->SetValue(Material::MANUAL_FADE_AMOUNT, &half);
    Draw(mesh);
    // Half of 255 is 127.5, which may round to 127 or 128, so the check allows a difference of
    // one. Only the alpha byte is compared.
    EXPECT_NEAR(int(Pixel(16, 16) & 0xFF), 128, 1) << "half the alpha";

    params->SetValue(Material::MANUAL_FADE_AMOUNT, &(const float&)1.0f);
    // The plane (1, 0, 0, 0) keeps points with x >= 0. Pixel 24 has its centre at 24.5 / 16 - 1 =
    // 0.53 and stays; pixel 8 lies at -0.47 and is cut away.
    const float plane[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    params->SetInt(Material::ENABLED_CLIP_PLANES, 1);
    params->SetValue(Material::CLIP_PLANE0, plane);
    Draw(mesh);
    EXPECT_EQ(Pixel(24, 16), 0xFFFFFFFFu) << "the kept half";
    EXPECT_NE(Pixel(8, 16), 0xFFFFFFFFu) << "the clipped half";
}

} // namespace

namespace {

// The test below counts entries in this order: Ambient 0, Diffuse 1, Specular 2, Mode 3, Texture0
// 4, with WORLDVIEWPROJECTION left out. The shaders use each uniform, so the GLSL linker has no
// inactive one to drop.
const char* const kPlainEffect = R"(shared
{
uniform mat4 WORLDVIEWPROJECTION;
uniform vec4 Ambient;
uniform vec4 Diffuse;
uniform vec3 Specular;
uniform int Mode;
uniform sampler2D Texture0;
}
vertex VS
{
layout(location = 0) in vec3 inPosition;
void main() { gl_Position = WORLDVIEWPROJECTION * vec4(inPosition, 1.0); }
}
fragment PS
{
out vec4 outColour;
void main() { outColour = Ambient + Diffuse + vec4(Specular, float(Mode)) + texture(Texture0, vec2(0.5)); }
}
technique T level "High" { pass P0 { vertex VS fragment PS } }
)";

// Records the subset numbers in the order the mesh reports them. The mesh is given its address, so
// the hook has to live until the last DrawSubset.
class HookCounter : public ISubsetHook {
public:
    void OnSubset(int32_t subset) override { m_Calls.push_back(subset); }
    std::vector<int32_t> m_Calls;
};

TEST_F(MaterialTest, EffectDefaultsAndAMaterialWithoutFaces)
{
    std::filesystem::create_directory("Ships");
    // Lies in the folder of two.x, which names it as plain "Plain.fx", so the effect has to be
    // found relative to the mesh file.
    qvtest::WriteFile("Ships/Plain.fx", kPlainEffect);
    qvtest::WriteBinary("Ships/PC_hull.dds", qvtest::SolidDxt1(4, 4, 0xF800));
    // The only face uses material 1, which leaves material 0 without faces. Material 1 brings its
    // own effect and a default for each of its five parameters.
    const char* text = "xof 0303txt 0032\n"
                       "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                       "  MeshMaterialList { 2; 1; 1;;\n"
                       "    Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n"
                       "    Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;;\n"
                       "      EffectInstance { \"Plain.fx\";\n"
                       "        EffectParamFloats { \"Ambient\"; 4; 0.9, 0.9, 0.9, 0.9; }\n"
                       "        EffectParamFloats { \"Diffuse\"; 4; 1, 1, 1, 0.5; }\n"
                       "        EffectParamFloats { \"Specular@high\"; 3; 0.25, 0.5, 0.75; }\n"
                       "        EffectParamDWord { \"Mode\"; 3; }\n"
                       "        EffectParamString { \"Texture0\"; \"PC_hull.tga\"; } } } } }\n";
    qvtest::WriteFile("Ships/two.x", text);
    Mesh mesh;
    ASSERT_TRUE(mesh.Load("Ships/two.x", false));
    const auto& materials = mesh.GetData()->GetMaterials();
    ASSERT_EQ(materials.size(), 2u);
    ASSERT_TRUE(materials[0] && materials[1]);

    const Material& plain = *materials[1];
    const EffectParams& params = plain.GetParams();
    EXPECT_TRUE(plain.IsTranslucent()) << "Diffuse alpha 0.5";
    EXPECT_FALSE(params.GetFlags() & EffectParams::FLAG_STANDARD_MATERIAL);
    float ambient[4];
    memcpy(ambient, params.GetValueBytes(0), 16);
    // The mesh file gives Ambient as 0.9 in all four components, yet 0.15 with an alpha of 1 is
    // expected: the file's value does not win for this parameter.
    EXPECT_FLOAT_EQ(ambient[0], 0.15f);
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);
    // The file's name for this default is "Specular@high"; the entry carries the plain uniform
    // name. The kinds follow the shader's declarations: vec3, int and sampler2D.
    EXPECT_EQ(params.GetEntry(2)->m_Name, "Specular");
    EXPECT_EQ(params.GetEntry(2)->m_Kind, EP_VECTOR3);
    EXPECT_EQ(params.GetEntry(3)->m_Kind, EP_INT);
    EXPECT_EQ(params.GetEntry(4)->m_Kind, EP_TEXTURE);
    ASSERT_EQ(plain.GetTextures().size(), 1u);
    EXPECT_EQ(plain.GetTextures()[0]->GetKey().m_Name, "Ships/PC_hull.dds")
        << "the .dds beside the missing .tga";
    EXPECT_FALSE(plain.GetTextures()[0]->IsPlaceholder());
    int32_t usePlayerColour = 0;
    memcpy(&usePlayerColour, params.GetValueBytes(Material::USE_PLAYER_COLOUR), 4);
    EXPECT_EQ(usePlayerColour, 1) << "a PC_ texture";
    // USE_PLAYER_COLOUR is not a fixed position in the block: GetEntry maps it past the effect's
    // own entries 0 to 4, here to entry 5.
    EXPECT_EQ(params.GetEntry(Material::USE_PLAYER_COLOUR), params.GetEntry(5))
        << "after the five own entries";

    // Material 0 has no faces: an all-zero range, the hook runs, nothing is drawn.
    const AttributeRange& none = materials[0]->GetRange();
    EXPECT_EQ(none.m_FaceCount + none.m_VertexCount + none.m_FaceStart + none.m_AttribId, 0u);
    EXPECT_EQ(materials[1]->GetRange().m_FaceCount, 1u);
    HookCounter hook;
    mesh.SetSubsetHook(&hook);
    mesh.DrawSubset(0);
    mesh.DrawSubset(1);
    EXPECT_EQ(hook.m_Calls, (std::vector<int32_t>{0, 1}));
}

} // namespace
