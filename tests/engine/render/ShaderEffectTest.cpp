// Shader effects from effect files: technique choice against the shader level,
// includes, semantics, samplers, pass states and the library's shared pool,
// drawn offscreen through the GL draw device and read back as pixels.
#include "engine/render/ShaderEffect.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectParams.h"
#include "engine/render/EffectPool.h"
#include "engine/render/RenderSettings.h"
#include "platform/Window.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "HiddenWindow.h"
#include "TestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The search is exact and respects case; an empty part is found in any text.
bool EffectContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A vertex shader for a quad given in clip space, and fragment shaders that
// show a colour, a light and a texture.
const char* const kQuadShaders = R"(
vertex VS
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
out vec3 vNormal;
out vec2 vUV;
void main()
{
    vNormal = inNormal;
    vUV = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.5, 1.0);
}
}
fragment Colour
{
uniform vec4 Diffuse;
out vec4 outColour;
void main() { outColour = Diffuse; }
}
)";

// Builds an effect text with one technique per entry, named T0, T1 and so on by position. An empty
// entry leaves out the level, so {"", "Medium"} gives T0 without an annotation and T1 with
// "Medium". The techniques share their shaders, so only name and level can decide a choice between
// them.
std::string TechniquesText(const std::vector<std::string>& levels)
{
    std::string text = kQuadShaders;
    for (size_t i = 0; i < levels.size(); ++i) {
        text += "technique T" + std::to_string(i);
        if (!levels[i].empty())
            text += " level \"" + levels[i] + "\"";
        text += " { pass P { vertex VS fragment Colour } }\n";
    }
    return text;
}

// SetUp makes only the window and the device. Tests that build effects from text need no more;
// tests that load files write them first and then call StartLibrary. A drawing test goes through
// BeginFrame, DrawQuad and EndFrame before it reads Pixel.
class ShaderEffectTest : public ::testing::Test {
protected:
    static constexpr int kSize = 32;

    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("shader effect test", kSize, kSize);
        ASSERT_NE(m_Window, nullptr);
        m_Device =
            static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), kSize, kSize, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // The render settings are global. They are set to their defaults here and again in
        // TearDown, so a level chosen by one test does not reach the next.
        SetRenderSettings(RenderSettings());
    }
    void TearDown() override
    {
        // The library goes before the device it was started with. The textures are deleted while
        // the GL context still exists, so that loop has to stay ahead of the device's release.
        ShutdownEffectLibrary();
        for (unsigned texture : m_Textures)
            glDeleteTextures(1, &texture);
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
        SetRenderSettings(RenderSettings());
    }

    // Mounts the test folder, then extra mounts, and starts the library.
    EffectLibrary* StartLibrary(const std::vector<std::string>& extraMounts = {})
    {
        // Ends any earlier mounting, so the list built here replaces it as a whole. The test
        // folder comes first, the extra mounts after it.
        FileSystem::Shutdown();
        std::vector<std::string> mounts = {m_Dir.Path().string()};
        mounts.insert(mounts.end(), extraMounts.begin(), extraMounts.end());
        FileSystem::Initialise(mounts);
        // The function returns a value, so a failure can only be recorded with EXPECT and the test
        // goes on.
        EXPECT_TRUE(InitEffectLibrary(m_Device));
        return GetEffectLibrary();
    }

    // When loading is expected to fail, GetEffect returns false but still hands out an effect, so
    // the pointer must not be null in either case. The caller owns one reference per call and has
    // to release it, the fallback included.
    ShaderEffect* Load(const char* path, bool expectLoaded = true)
    {
        ShaderEffect* effect = nullptr;
        EXPECT_EQ(GetEffectLibrary()->GetEffect(path, &effect), expectLoaded) << path;
        EXPECT_NE(effect, nullptr) << path;
        return effect;
    }

    // An RGBA texture of width x height texels, rows from the bottom.
    unsigned MakeTexture(int width, int height, const std::vector<uint32_t>& abgr)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The bytes are read as red, green, blue, alpha. On a little-endian machine 0xFF0000FF is
        // stored as FF 00 00 FF and is opaque red.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, abgr.data());
        // Only level 0 is supplied. Without this limit the texture would be incomplete under a
        // filter that uses mipmaps, and sampling it would not give its texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Remembered so that TearDown deletes it; tests do not delete their textures.
        m_Textures.push_back(texture);
        return texture;
    }

    // Begins a frame cleared to black.
    void BeginFrame()
    {
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(nullptr, CLEAR_TARGET | CLEAR_ZBUFFER);
    }

    // Draws the whole viewport as one quad facing +z, through every pass of
    // the effect; blocks are written after each BeginPass.
    void DrawQuad(ShaderEffect* effect, const std::vector<const EffectParams*>& blocks = {})
    {
        // Each vertex is three floats of position and three of normal, and two triangles cover
        // clip space from -1 to 1. With kQuadShaders the z given here is not used, as the vertex
        // shader writes a depth of 0.5.
        const float vertices[] = {-1, -1, 0, 0, 0, 1, 1, -1, 0, 0, 0, 1, 1,  1, 0, 0, 0, 1,
                                  -1, -1, 0, 0, 0, 1, 1, 1,  0, 0, 0, 1, -1, 1, 0, 0, 0, 1};
        GLint previousArray = 0;
        // The vertex array bound on entry is kept and bound again at the end, so drawing the quad
        // does not disturb what the device had set up.
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
        GLuint array = 0, buffer = 0;
        glGenVertexArrays(1, &array);
        glBindVertexArray(array);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        const unsigned passes = effect->Begin();
        for (unsigned pass = 0; pass < passes; ++pass) {
            // A pass that does not begin is skipped along with its EndPass, which keeps the two
            // calls paired.
            if (!effect->BeginPass(pass))
                continue;
            // The blocks are written in the order given and once per pass, so an effect with two
            // passes gets each block twice.
            for (const EffectParams* block : blocks)
                effect->SetParams(block);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            effect->EndPass();
        }
        effect->End();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &buffer);
        glBindVertexArray(GLuint(previousArray));
        glDeleteVertexArrays(1, &array);
    }

    // Ends the frame and reads it back; Pixel(x, y) counts y from the top.
    void EndFrame()
    {
        m_Device->EndScene();
        ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "frame.tga", false));
        m_Image = qvtest::ReadFile("frame.tga");
        // 18 + 32 * 32 * 4 = 4114 bytes. Pixel does no bounds check of its own, so this size is
        // what keeps its reads inside m_Image.
        ASSERT_EQ(m_Image.size(), 18u + kSize * kSize * 4);
    }
    // Each channel within one step of the expected colour.
    static bool Near(uint32_t pixel, uint32_t expected)
    {
        // Three steps of eight bits cover blue, green and red. The tolerance is needed because a
        // value such as 0.5 falls between two bytes, 127.5, and may be rounded either way.
        for (int shift = 0; shift < 24; shift += 8) {
            // Signed values let the difference go below zero; unsigned ones would wrap to a huge
            // number.
            const int a = int((pixel >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
            if (a - b > 1 || b - a > 1)
                return false;
        }
        return true;
    }
    uint32_t Pixel(int x, int y) const
    {
        // Rows are stored from the bottom, so y is turned over: Pixel(0, 31) reads the first four
        // bytes after the header.
        const uint8_t* p =
            reinterpret_cast<const uint8_t*>(m_Image.data()) + 18 + (size_t(kSize - 1 - y) * kSize + x) * 4;
        // The file stores blue, green, red, and the result is 0xRRGGBB without alpha. Expected
        // colours in the tests are written in that form.
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    std::vector<unsigned> m_Textures;
    // Holds the last frame that EndFrame read back; each EndFrame replaces it, so Pixel has to be
    // called before the next frame ends.
    std::string m_Image;
};

TEST_F(ShaderEffectTest, TechniqueChoiceFollowsTheShaderLevel)
{
    // Each case lists the levels in file order, the shader level in the settings, and the
    // technique that must win. Levels 2, 1 and 0 pick "High", "Medium" and "Low" in turn.
    struct Case {
        std::vector<std::string> levels;
        int shaderLevel;
        const char* expected;
    } cases[] = {
        {{"High", "Medium", "Low"}, 2, "T0"},
        {{"High", "Medium", "Low"}, 1, "T1"},
        {{"High", "Medium", "Low"}, 0, "T2"},
        // Nothing fits: the first valid technique.
        {{"High"}, 0, "T0"},
        // Compared with case: "high" is level 0.
        {{"Medium", "high"}, 0, "T1"},
        // Without the annotation a technique is passed over, yet still the fallback.
        {{"", "Medium"}, 1, "T1"},
        {{"", "High"}, 0, "T0"},
    };
    const unsigned verbosity = GetConsoleVerbosity();
    // The verbosity is global too. It is raised so that the message about a missing annotation is
    // printed, and the old value is put back after the loop.
    SetConsoleVerbosity(2);
    for (const Case& c : cases) {
        RenderSettings settings;
        settings.m_ShaderLevel = c.shaderLevel;
        SetRenderSettings(settings);
        // Only Create runs while stdout is captured, and each case has its own capture, so the log
        // holds the messages of this one choice and not those of the reselection further down.
        qvtest::CaptureFd capture(1); // prints go to stdout
        ShaderEffect* effect = ShaderEffect::Create(TechniquesText(c.levels), "levels.fx");
        const std::string log = capture.Text();
        capture.Restore();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetTechniqueName(), c.expected) << c.levels.size() << " at level " << c.shaderLevel;
        // Only the first technique is looked at, which is enough as long as the table puts the
        // empty level first. A case with an empty level further back would need another test here.
        const bool unannotated = c.levels[0].empty();
        EXPECT_EQ(EffectContains(log, "[levels.fx] technique without \"level\" annotation (A)"), unannotated)
            << log;
        // The quiet choice gives the same answer.
        EXPECT_TRUE(effect->ReselectTechnique());
        EXPECT_EQ(effect->GetTechniqueName(), c.expected);
        effect->Release();
    }
    SetConsoleVerbosity(verbosity);

    // The level changes after the effect was built: the library chooses again.
    SetRenderSettings(RenderSettings());
    qvtest::WriteFile("levels.fx", TechniquesText({"High", "Medium", "Low"}));
    StartLibrary();
    ShaderEffect* effect = Load("levels.fx");
    // T0 under the default settings is the starting point; without it the T2 below would not show
    // that anything changed.
    EXPECT_EQ(effect->GetTechniqueName(), "T0");
    RenderSettings low;
    low.m_ShaderLevel = 0;
    SetRenderSettings(low);
    // The effect is not loaded again: the pointer the test already holds changes its technique in
    // place.
    GetEffectLibrary()->ReselectTechniques();
    EXPECT_EQ(effect->GetTechniqueName(), "T2");
    effect->Release();
}

TEST_F(ShaderEffectTest, TechniquesThatDoNotBuildAreSkipped)
{
    // All three techniques carry the same level, so only whether they build can decide. The first
    // pass of Broken is good and its second is not, which shows that one bad pass rules out the
    // whole technique. Missing names a fragment shader that the text does not define.
    const std::string broken = std::string(kQuadShaders) + R"(
fragment Bad { out vec4 outColour; void main() { outColour = NoSuchThing; } }
technique Broken level "High" { pass P0 { vertex VS fragment Colour } pass P1 { vertex VS fragment Bad } }
technique Missing level "High" { pass P0 { vertex VS fragment Nowhere } }
technique Good level "High" { pass P0 { vertex VS fragment Colour } }
)";
    qvtest::CaptureFd capture(2);
    ShaderEffect* effect = ShaderEffect::Create(broken, "broken.fx");
    capture.Restore();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTechniqueName(), "Good");
    // One pass is the count of Good; the rejected Broken would have given two.
    EXPECT_EQ(effect->Begin(), 1u);
    effect->End();
    effect->Release();

    // Every technique fails: the library hands out the empty effect and false,
    // then the same effect and true without trying the file again.
    qvtest::WriteFile("allbad.fx", std::string(kQuadShaders) +
                                       "fragment Bad { void main() { nothing; } }\n"
                                       "technique A level \"High\" { pass P { vertex VS fragment Bad } }\n"
                                       "technique B level \"Low\" { pass P { vertex VS fragment Bad } }\n");
    StartLibrary();
    qvtest::CaptureFd libraryCapture(2);
    ShaderEffect* fallback = Load("allbad.fx", false);
    const std::string log = libraryCapture.Text();
    libraryCapture.Restore();
    EXPECT_TRUE(EffectContains(log, "[allbad.fx] no valid technique")) << log;
    EXPECT_EQ(fallback->GetTechniqueName(), "EmptyTechnique");
    // The file now holds a technique that builds. If the library read it again, the name below
    // would be T0, so "EmptyTechnique" shows that the failed entry is kept.
    qvtest::WriteFile("allbad.fx", TechniquesText({"High"}));
    ShaderEffect* again = Load("allbad.fx", true);
    EXPECT_EQ(again, fallback);
    EXPECT_EQ(again->GetTechniqueName(), "EmptyTechnique");
    // The two pointers are equal, but each Load took a reference of its own and each has to be
    // given back.
    SafeRelease(again);
    SafeRelease(fallback);
}

TEST_F(ShaderEffectTest, LibraryKeysAreRelativePathsComparedWithCase)
{
    std::filesystem::create_directories("Render");
    qvtest::WriteFile("Render/X.fx", TechniquesText({"High"}));
    StartLibrary();
    ShaderEffect* upper = Load("Render/X.fx");
    // The file was written as Render/X.fx, so finding it under this spelling shows that the file
    // lookup tolerates a difference in case, although the library's key does not.
    ShaderEffect* lower = Load("render/x.fx");
    // The folder sub is not created by this test, so the path must reduce to Render/X.fx without
    // it.
    ShaderEffect* dotted = Load("./Render/sub/../X.fx");
    EXPECT_NE(upper, lower) << "two entries, each loaded from the file";
    EXPECT_EQ(lower->GetTechniqueName(), "T0");
    EXPECT_EQ(dotted, upper) << "spellings of one relative path share an entry";
    // A path outside the current directory has no key and loads nothing.
    qvtest::CaptureFd capture(2);
    // The leading ".." still points above the start after reduction. The result is the fallback
    // effect and false, although a file of the same name exists inside the folder.
    ShaderEffect* outside = Load("../Render/X.fx", false);
    capture.Restore();
    EXPECT_EQ(outside->GetTechniqueName(), "EmptyTechnique");
    // Four loads mean four releases; upper and dotted are one object that holds a reference for
    // each.
    for (ShaderEffect* effect : {upper, lower, dotted, outside})
        effect->Release();
}

TEST_F(ShaderEffectTest, IncludesAreFoundBesideTheFileThatIncludesThem)
{
    // Effects/x.fx includes the game's Lib/SceneLighting.fxh, which includes
    // Common.fxh from its own folder, Effects/Lib; the broken Common.fxh
    // beside x.fx must not be read.
    std::filesystem::create_directories("Effects");
    // If an include were looked up beside the first file instead of beside the one that asks for
    // it, this text would be read and the effect would fail.
    qvtest::WriteFile("Effects/Common.fxh", "this is not an effect text {");
    qvtest::WriteFile("Effects/x.fx", std::string("include \"Lib/SceneLighting.fxh\"\n") + R"(
vertex VS { layout(location = 0) in vec3 inPosition; void main() { gl_Position = SceneClipPosition(inPosition); } }
fragment PS { out vec4 outColour; void main() { outColour = vec4(SceneLight(vec3(0.0, 0.0, 1.0)), 1.0); } }
technique Lit level "High" { pass P { vertex VS fragment PS } }
)");
    // The file includes itself, so loading has to end with a failure and not go round without end.
    // Both this and the next text have a good technique after the include, so only the include can
    // be at fault.
    qvtest::WriteFile("Effects/loop.fx", "include \"loop.fx\"\n" + TechniquesText({"High"}));
    qvtest::WriteFile("Effects/lost.fx", "include \"Lib/NoSuchFile.fxh\"\n" + TechniquesText({"High"}));
    // The second mount supplies Lib/SceneLighting.fxh, which the test folder does not have.
    StartLibrary({std::string(QV_SOURCE_DIR) + "/data"});

    ShaderEffect* effect = Load("Effects/x.fx");
    EXPECT_EQ(effect->GetTechniqueName(), "Lit");
    // x.fx declares neither this uniform nor the semantic below, so both handles must come from
    // the included files. A handle of 0 means not found.
    EXPECT_NE(effect->FindParameter("Light1Dir"), 0);
    EXPECT_NE(effect->FindParameterBySemantic("VIEWPROJECTION"), 0);
    effect->Release();
    // The game's own scene effect builds on the same files.
    ShaderEffect* scene = Load("Render/DefaultScene.fx");
    EXPECT_EQ(scene->GetTechniqueName(), "Scene");
    scene->Release();

    for (const char* path : {"Effects/loop.fx", "Effects/lost.fx"}) {
        qvtest::CaptureFd capture(2);
        ShaderEffect* fallback = Load(path, false);
        EXPECT_TRUE(EffectContains(capture.Text(), std::string("[") + path + "] Failed to create effect")) << path;
        EXPECT_EQ(fallback->GetTechniqueName(), "EmptyTechnique");
        fallback->Release();
    }
}

TEST_F(ShaderEffectTest, OpaqueSemanticsAndBadTexts)
{
    // The shader adds a column of each matrix to its output because a GLSL compiler may drop a
    // uniform that is not used, and it could then not be found. Wvp gets its meaning from the
    // semantic line; WORLD has no such line and is matched by its name.
    const std::string body = std::string(kQuadShaders) + R"(
fragment Wvp { uniform mat4 Wvp; uniform mat4 WORLD; out vec4 outColour; void main() { outColour = Wvp[0] + WORLD[1]; } }
semantic WORLDVIEWPROJECTION Wvp
technique T level "High" { pass P { vertex VS fragment Wvp } }
)";
    ShaderEffect* transparent = ShaderEffect::Create("opaque false\n" + body, "t.fx");
    ShaderEffect* opaque = ShaderEffect::Create(body, "o.fx");
    ASSERT_NE(transparent, nullptr);
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(transparent->IsTransparent());
    // The parameter exists only where the text has an opaque line; the same body without that line
    // has no such parameter and counts as opaque.
    EXPECT_NE(transparent->FindParameter("Opaque"), 0);
    EXPECT_FALSE(opaque->IsTransparent());
    EXPECT_EQ(opaque->FindParameter("Opaque"), 0);

    // By the semantic a line gives, and by a uniform named like the semantic.
    TransformParams transform;
    ASSERT_TRUE(transform.Bind(opaque));
    EXPECT_EQ(transform.GetEntry(TransformParams::WORLDVIEWPROJECTION)->m_Handle,
              opaque->FindParameter("Wvp"));
    EXPECT_EQ(transform.GetEntry(TransformParams::WORLD)->m_Handle, opaque->FindParameter("WORLD"));
    // Bind succeeds although the effect has nothing for WORLDVIEW; such an entry just has the
    // handle 0.
    EXPECT_EQ(transform.GetEntry(TransformParams::WORLDVIEW)->m_Handle, 0);
    transparent->Release();
    opaque->Release();

    // The texts cover words that are not valid state values, an unknown word in a sampler, blocks
    // that are not closed, and statements that end before their operands.
    const char* bad[] = {
        "technique T { pass P { srcblend sometimes } }",
        "technique T { pass P { zfunc maybe } }",
        "technique T { pass P { depthbias lots } }",
        "sampler S { filter point colour red } technique T { pass P { } }",
        "sampler S { address sideways } technique T { pass P { } }",
        "sampler S { filter point technique T { pass P { } }",
        "semantic ONLY",
        "include",
        "technique T { pass P { } ",
    };
    for (const char* text : bad) {
        // A new capture for each text, so the message of an earlier one cannot satisfy the check.
        qvtest::CaptureFd capture(2);
        // Create gives null for a text it cannot read; handing out the empty effect instead is the
        // library's doing.
        EXPECT_EQ(ShaderEffect::Create(text, "bad.fx"), nullptr) << text;
        EXPECT_TRUE(EffectContains(capture.Text(), "[bad.fx] Failed to create effect")) << text;
    }
}

TEST_F(ShaderEffectTest, SharedLightSetThroughOneEffectLightsAnother)
{
    // The writer only passes the light on; the painter reads it.
    qvtest::WriteFile("writer.fx", std::string("shared Light1Dir /* a comment\n ends the list */\n") +
                                       TechniquesText({"High"}));
    // The fragment shader takes the dot product of the normal and the reversed light direction, so
    // with no light set the result is 0 and the quad stays black.
    qvtest::WriteFile("painter.fx", std::string(kQuadShaders) + R"(
shared { uniform vec3 Light1Dir; }
shared Light1Dir
fragment Lit { in vec3 vNormal; out vec4 outColour; void main() { outColour = vec4(vec3(max(dot(vNormal, -Light1Dir), 0.0)), 1.0); } }
technique T level "High" { pass P { vertex VS fragment Lit } }
)");
    StartLibrary();
    ShaderEffect* writer = Load("writer.fx");
    ShaderEffect* painter = Load("painter.fx");

    BeginFrame();
    DrawQuad(painter);
    EndFrame();
    EXPECT_EQ(Pixel(16, 16), 0u) << "no light yet";

    SceneParams scene;
    // No shader of the writer uses Light1Dir; the handle checked below comes from its shared line
    // alone. LIGHT2_DIR is not listed there and stays 0.
    ASSERT_TRUE(scene.Bind(writer));
    ASSERT_NE(scene.GetEntry(SceneParams::LIGHT1_DIR)->m_Handle, 0);
    EXPECT_EQ(scene.GetEntry(SceneParams::LIGHT2_DIR)->m_Handle, 0);
    // The quad's normal is 0, 0, 1 and the light points down -z, so dot(normal, -light) is 1 and
    // the pixel becomes full white.
    const float down[3] = {0.0f, 0.0f, -1.0f};
    scene.SetVector(SceneParams::LIGHT1_DIR, down);
    // The light is written without a Begin on the writer, and the writer is never drawn. The
    // painter below gets no blocks, so the value can only reach it through the shared pool.
    writer->SetParams(&scene);

    BeginFrame();
    DrawQuad(painter);
    EndFrame();
    EXPECT_EQ(Pixel(16, 16), 0xFFFFFFu) << "lit by the light the other effect was given";
    writer->Release();
    painter->Release();
}

TEST_F(ShaderEffectTest, SamplersShowTheTextureOfAKind9Entry)
{
    const std::string text = std::string(kQuadShaders) + R"(
shared { uniform sampler2D DiffuseMap; }
sampler DiffuseMap { filter minFilter mipfilter none address clamp }
fragment Textured { in vec2 vUV; out vec4 outColour; void main() { outColour = texture(DiffuseMap, vUV); } }
technique T level "High" { pass P { vertex VS fragment Textured } }
)";
    ShaderEffect* effect = ShaderEffect::Create(text, "textured.fx");
    ASSERT_NE(effect, nullptr);
    // Two by two: red, green (bottom row), blue, white (top row).
    const unsigned quadrants = MakeTexture(2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
    EffectParams material;
    // The block needs its size before entry 0 can be filled in.
    material.Resize(1);
    ASSERT_TRUE(material.AddParam(0, "DiffuseMap", nullptr, EP_TEXTURE, false));
    ASSERT_TRUE(material.SetTextureName(0, quadrants));
    SceneParams scene;
    ASSERT_TRUE(material.Bind(effect));
    ASSERT_TRUE(scene.Bind(effect));
    // The sampler names minFilter as its filter instead of a fixed word, so the scene block can
    // switch the filter while the effect stays as it is.
    ASSERT_NE(scene.GetEntry(SceneParams::MIN_FILTER)->m_Handle, 0) << "the sampler's filter parameter";
    scene.SetInt(SceneParams::MIN_FILTER, 1);

    BeginFrame();
    DrawQuad(effect, {&scene, &material});
    EndFrame();
    EXPECT_EQ(Pixel(4, 28), 0xFF0000u);
    EXPECT_EQ(Pixel(28, 28), 0x00FF00u);
    EXPECT_EQ(Pixel(4, 4), 0x0000FFu);
    EXPECT_EQ(Pixel(28, 4), 0xFFFFFFu);

    // Black and white side by side, sixteen times magnified: point keeps the
    // edge hard, linear blends across it.
    const unsigned halves = MakeTexture(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    // The block stays bound; the new texture is picked up when DrawQuad writes the block again.
    material.SetTextureName(0, halves);
    // Indexed by the filter value itself, 1 for point and 2 for linear.
    uint32_t edge[3] = {};
    for (int filter = 1; filter <= 2; ++filter) {
        scene.SetInt(SceneParams::MIN_FILTER, filter);
        BeginFrame();
        DrawQuad(effect, {&scene, &material});
        EndFrame();
        // The centre of pixel 14 is at 14.5 / 32 * 2 = 0.906 texels. Point takes texel 0, black.
        // Linear blends between the centres 0.5 and 1.5, which gives about 0.41 of white or 104,
        // well inside the bounds below.
        edge[filter] = Pixel(14, 16) & 0xFF;
        // The centre of pixel 0 lies left of the first texel's centre. Clamping keeps it black
        // under linear filtering, where a repeating texture would mix in white from the other
        // side.
        EXPECT_EQ(Pixel(0, 16), 0u) << filter;
        EXPECT_EQ(Pixel(31, 16), 0xFFFFFFu) << filter;
    }
    EXPECT_EQ(edge[1], 0u) << "point";
    EXPECT_GT(edge[2], 40u) << "linear";
    EXPECT_LT(edge[2], 200u) << "linear";
    effect->Release();
}

TEST_F(ShaderEffectTest, PassStatesAndACopiedBlock)
{
    const std::string text = std::string(kQuadShaders) + R"(
technique T level "High"
{
    pass Add { vertex VS fragment Colour srcblend one destblend one depthbias 0.001 pointsprite true }
    pass Never { vertex VS fragment Colour zfunc never }
}
)";
    ShaderEffect* effect = ShaderEffect::Create(text, "states.fx");
    ASSERT_NE(effect, nullptr);
    EffectParams material;
    material.Resize(1);
    // The entry is called Diffuse like the uniform of the Colour shader, and Bind matches it by
    // that name.
    material.AddParam(0, "Diffuse", nullptr, EP_VECTOR4, true);
    const float quarter[4] = {0.25f, 0.5f, 0.0f, 1.0f};
    material.SetValue(0, quarter);
    ASSERT_TRUE(material.Bind(effect));

    // A copy has the values but no handles: it writes nothing until bound.
    EffectParams copy;
    copy.CopyFrom(material);
    EXPECT_EQ(copy.GetEntry(0)->m_Handle, 0);
    BeginFrame();
    const float clear[4] = {0.25f, 0.0f, 0.0f, 1.0f};
    // Replaces the black of BeginFrame with a colour the additive pass can build on. Only the
    // colour is cleared here, as the depth was cleared just before.
    m_Device->Clear(clear, CLEAR_TARGET);
    DrawQuad(effect, {&copy});
    EndFrame();
    // 0.25 of red is 63.75, stored as 0x40. The quad is drawn with a Diffuse of zero and adds
    // nothing to it.
    EXPECT_PRED2(Near, Pixel(16, 16), 0x400000u) << "unbound: adds the effect's own zero";

    ASSERT_TRUE(copy.Bind(effect));
    BeginFrame();
    m_Device->Clear(clear, CLEAR_TARGET);
    DrawQuad(effect, {&copy});
    EndFrame();
    // Added once onto the clear colour; the pass with zfunc never adds nothing.
    EXPECT_PRED2(Near, Pixel(16, 16), 0x808000u);

    GLint depthFunc = 0;
    // The last pass set the depth test to never, so a state left behind by End would show up here.
    // The first pass gave a depth bias and point sprites, which the two checks after this one
    // cover.
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_NE(depthFunc, GL_NEVER) << "End puts the state back";
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_FALSE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    effect->Release();
}

} // namespace
