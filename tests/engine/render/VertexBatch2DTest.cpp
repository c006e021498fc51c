// The vertex batch: the ring of slices, the quad description's texture
// coordinates and colours, flips on screen, the GL state it puts back, and
// the quads of screen pictures.
#include "engine/render/VertexBatch2D.h"

#include "engine/core/FileSystem.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives VertexBatch2D on a real GL device in a hidden 64 by 64 window. SetUp builds the window,
// the device, the file system and the texture system, and TearDown goes the other way, because
// textures need the device and the device needs the window. Some tests ask the batch for its
// cursor, its draw counts or the vertices it writes. Others draw between BeginScene and EndScene
// and then read pixels back. The helpers supply corners, triangles and a two-coloured texture, so
// a wrong mapping shows up as a wrong colour.
class VertexBatch2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("vertex batch test", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // Shut down first, so that Initialise starts afresh with the temporary directory as its
        // one root.
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
    }
    void TearDown() override
    {
        ShutdownTextureSystem();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // Reads the whole back buffer again at each call. A failed read is recorded as a test failure
    // and gives 0, which equals none of the colours the tests expect.
    uint32_t Pixel(int x, int y)
    {
        const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device, "batch.tga");
        EXPECT_FALSE(pixels.IsEmpty());
        return pixels.IsEmpty() ? 0 : pixels.Argb(x, y);
    }
    // The corners go clockwise on screen from the top left as x, y pairs, the order AddQuad is
    // given them in: 0, 0, 32, 32 becomes (0,0), (32,0), (32,32), (0,32).
    static void Box(float x0, float y0, float x1, float y1, float out[8])
    {
        const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
        std::copy(corners, corners + 8, out);
    }

    // An uncompressed TGA: green on the left half, blue on the right.
    static void WriteHalvesTga(const char* name, int width, int height)
    {
        std::string bytes(18, '\0');
        // Image type 2 is uncompressed true colour.
        bytes[2] = 2;
        // Sizes are stored low byte first: a width of 256 is written as 0, then 1.
        bytes[12] = char(width & 0xFF);
        bytes[13] = char(width >> 8);
        bytes[14] = char(height & 0xFF);
        bytes[15] = char(height >> 8);
        bytes[16] = 32;
        // 0x28 is 8 alpha bits (0x08) plus the top-left origin bit (0x20). Without the origin bit
        // the rows would count from the bottom.
        bytes[17] = 0x28;
        // TGA stores a pixel as blue, green, red, alpha, so 0, 255, 0, 255 is green and 255, 0, 0,
        // 255 is blue.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bytes += x < width / 2 ? std::string{0, char(255), 0, char(255)}
                                       : std::string{char(255), 0, 0, char(255)};
        qvtest::WriteFile(name, bytes);
    }
    // A quad as the two triangles of a VertexBatch2D.
    static std::vector<float> QuadTriangles(float x0, float y0, float x1, float y1)
    {
        // Three floats a vertex, z being 0: top left, top right, bottom left, then top right,
        // bottom right, bottom left. The second triangle starts at float 9, and the expected
        // texture coordinates below follow this same order.
        return {x0, y0, 0, x1, y0, 0, x0, y1, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    // Held as a raw pointer: TearDown releases it, and must do so before the window goes.
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(VertexBatch2DTest, SlicesRunRoundTheBufferAndTheCursorSurvivesAReset)
{
    VertexBatch2D batch;
    EXPECT_FALSE(batch.Begin()) << "not attached";
    // 96 vertices in slices of 12 make 8 slices, each with room for two quads of 6 vertices.
    ASSERT_TRUE(batch.Attach(m_Device, 96, 12));
    ASSERT_TRUE(batch.IsReady());
    ASSERT_TRUE(m_Device->BeginScene());
    const std::vector<float> quad = QuadTriangles(0, 0, 8, 8);
    const uint64_t draws = m_Device->GetDrawCallCount();
    ASSERT_TRUE(batch.Begin());
    // Eight slices of two quads fill the buffer; the ninth starts at 0 again.
    for (int slice = 0; slice < 8; ++slice) {
        EXPECT_EQ(batch.GetCursor(), uint32_t(slice * 12));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(batch.AddVertices(quad.data(), 6, nullptr));
        // The draw is already recorded here, without a call to End: filling the slice is what
        // sends it.
        EXPECT_EQ(batch.GetLastDrawStart(), uint32_t(slice * 12));
        EXPECT_EQ(batch.GetLastDrawCount(), 12u);
    }
    EXPECT_EQ(m_Device->GetDrawCallCount(), draws + 8) << "one draw per slice";
    EXPECT_EQ(batch.GetCursor(), 0u) << "the ninth slice begins at 0";
    ASSERT_TRUE(batch.AddVertices(quad.data(), 6, nullptr));
    EXPECT_EQ(batch.GetWritten(), 6u);
    // The refused call must leave the 6 vertices before it alone, as the draw count after End
    // shows.
    EXPECT_FALSE(batch.AddVertices(quad.data(), 4, nullptr)) << "not whole triangles";
    batch.End();
    EXPECT_EQ(batch.GetLastDrawStart(), 0u);
    EXPECT_EQ(batch.GetLastDrawCount(), 6u);
    // A half-filled slice is used up whole: 6 vertices were drawn from 0, yet the cursor goes to
    // 12.
    EXPECT_EQ(batch.GetCursor(), 12u);
    ASSERT_TRUE(batch.Begin());
    batch.End();
    EXPECT_EQ(batch.GetCursor(), 24u) << "an empty batch still moves the cursor on";
    EXPECT_EQ(m_Device->GetDrawCallCount(), draws + 9);

    // Outside a batch a primitive gets one of its own.
    ASSERT_TRUE(batch.AddVertices(quad.data(), 6, nullptr));
    // The primitive opened and closed its own batch, taking the slice at 24 and leaving the cursor
    // at 36.
    EXPECT_FALSE(batch.IsInside());
    EXPECT_EQ(batch.GetLastDrawStart(), 24u);
    m_Device->EndScene();

    // The mode change resets the device between two scenes. The batch must come through it ready
    // to draw, with no second Attach.
    ASSERT_TRUE(m_Device->SetDisplayMode(48, 48, 0, true));
    EXPECT_TRUE(batch.IsReady());
    EXPECT_EQ(batch.GetCursor(), 36u);
    ASSERT_TRUE(m_Device->BeginScene());
    EXPECT_TRUE(batch.AddVertices(quad.data(), 6, nullptr));
    EXPECT_EQ(batch.GetLastDrawStart(), 36u) << "drawing goes on after the reset";
    m_Device->EndScene();

    // Slices are cut to whole triangles.
    VertexBatch2D odd;
    // A slice of 10 is cut to 9, and 11 such slices fit into 100 vertices, hence a capacity of 99.
    ASSERT_TRUE(odd.Attach(m_Device, 100, 10));
    EXPECT_EQ(odd.GetSliceSize(), 9u);
    EXPECT_EQ(odd.GetCapacity(), 99u);
    VertexBatch2D detached;
    EXPECT_FALSE(detached.Attach(nullptr, 96, 12));
}

TEST_F(VertexBatch2DTest, QuadDescriptionsGiveTextureCoordinatesAndClampedColours)
{
    WriteHalvesTga("wide.tga", 256, 128);
    Texture texture;
    TextureKey key;
    key.m_Name = "wide.tga";
    ASSERT_TRUE(texture.Load(key, false));
    VertexBatch2D batch(m_Device);
    batch.SetTexture(&texture);
    const std::vector<float> positions = QuadTriangles(0, 0, 1, 1);
    // One description with the coordinates both of its triangles should get.
    struct Case {
        const char* what;
        QuadDesc desc;
        float uv[2][6]; // first and second triangle: u, v of each corner
    };
    QuadDesc whole;
    QuadDesc flipped;
    flipped.m_FlipHorizontally = 1;
    QuadDesc part;
    // On the 256 by 128 texture, u runs from 64/256 = 0.25 to 192/256 = 0.75 and v from 32/128 =
    // 0.25 to 96/128 = 0.75. The vertical flip then gives the top corners 0.75.
    part.m_X = 64;
    part.m_Y = 32;
    part.m_Width = 128;
    part.m_Height = 64;
    part.m_FlipVertically = 1;
    const Case cases[] = {
        {"0, 0, 0, 0 is the whole texture", whole, {{0, 0, 1, 0, 0, 1}, {1, 0, 1, 1, 0, 1}}},
        {"flipped horizontally u runs from 1 to 0", flipped, {{1, 0, 0, 0, 1, 1}, {0, 0, 0, 1, 1, 1}}},
        {"a source rectangle, flipped vertically",
         part,
         {{0.25f, 0.75f, 0.75f, 0.75f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f, 0.25f, 0.25f, 0.25f}}},
    };
    VertexBatch2D::Vertex out[3];
    for (const Case& c : cases) {
        ASSERT_TRUE(batch.Begin()); // the pairing starts again
        for (int triangle = 0; triangle < 2; ++triangle) {
            // WriteTriangle is not told which half of the quad it gets: it takes calls in pairs,
            // so the two must follow each other directly after Begin.
            batch.WriteTriangle(out, positions.data() + 9 * triangle, c.desc);
            for (int corner = 0; corner < 3; ++corner) {
                EXPECT_FLOAT_EQ(out[corner].u, c.uv[triangle][2 * corner])
                    << c.what << " " << triangle << corner;
                EXPECT_FLOAT_EQ(out[corner].v, c.uv[triangle][2 * corner + 1])
                    << c.what << " " << triangle << corner;
            }
        }
        batch.End();
    }
    // The array still holds the last triangle written, whose middle corner is the bottom right one
    // at (1, 1).
    EXPECT_FLOAT_EQ(out[1].x, 1.0f);
    EXPECT_FLOAT_EQ(out[1].nx, 1.0f);

    QuadDesc colours;
    colours.m_Red = 1.5f;
    colours.m_Green = -0.5f;
    colours.m_Blue = 0.5f;
    colours.m_Alpha = 1.0f;
    batch.WriteTriangle(out, positions.data(), colours);
    // The order is alpha, red, green, blue. Blue 0.5 is 127.5 of 255 and rounds up to 0x80.
    EXPECT_EQ(out[0].colour, 0xFFFF0080u) << "above 1 gives 255, below 0 gives 0";
    batch.SetTexture(nullptr);
}

TEST_F(VertexBatch2DTest, AFlippedQuadShowsItsTextureMirroredAndTheStateIsPutBack)
{
    WriteHalvesTga("halves.tga", 64, 64);
    Texture texture;
    TextureKey key;
    key.m_Name = "halves.tga";
    ASSERT_TRUE(texture.Load(key, false));
    VertexBatch2D batch(m_Device);
    batch.SetTexture(&texture);
    ASSERT_TRUE(m_Device->BeginScene());
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Device->Clear(white, CLEAR_TARGET | CLEAR_ZBUFFER);
    // Known values for the state the batch must put back, checked again after End.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(0);
    ASSERT_TRUE(batch.Begin());
    QuadDesc plain;
    const std::vector<float> top = QuadTriangles(0, 0, 64, 32);
    ASSERT_TRUE(batch.AddVertices(top.data(), 6, &plain));
    QuadDesc flipped;
    flipped.m_FlipHorizontally = 1;
    const std::vector<float> bottom = QuadTriangles(0, 32, 64, 64);
    ASSERT_TRUE(batch.AddVertices(bottom.data(), 6, &flipped));
    batch.End();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    glDisable(GL_DEPTH_TEST);
    m_Device->EndScene();

    // The samples lie 8 pixels from the window's sides, far from the seam at x = 32, where
    // filtering could mix the colours. The mask leaves alpha out of the comparison.
    EXPECT_EQ(Pixel(8, 16) & 0xFFFFFFu, 0x00FF00u) << "green on the left as the texture has it";
    EXPECT_EQ(Pixel(56, 16) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(Pixel(8, 48) & 0xFFFFFFu, 0x0000FFu) << "mirrored: blue on the left";
    EXPECT_EQ(Pixel(56, 48) & 0xFFFFFFu, 0x00FF00u);
    batch.SetTexture(nullptr);
}

TEST_F(VertexBatch2DTest, DrawsColouredAndTexturedQuadsInOrder)
{
    VertexBatch2D batch(m_Device);
    ASSERT_TRUE(batch.IsReady());
    EXPECT_FALSE(batch.AddQuad(nullptr, 0, nullptr, 0xFFFFFFFFu)); // outside Begin

    // A 2x1 texture: green on the left, blue on the right.
    const uint8_t texels[8] = {0, 255, 0, 255, 0, 0, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The default minifying filter needs mipmaps, which this texture lacks. Nearest filtering also
    // keeps each texel one flat colour, with the border at x = 48 on screen.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    ASSERT_TRUE(m_Device->BeginScene());
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Device->Clear(white, CLEAR_TARGET | CLEAR_ZBUFFER);
    const uint64_t before = m_Device->GetDrawCallCount();
    ASSERT_TRUE(batch.Begin());
    // A batch that is already open refuses a second Begin and goes on accepting quads.
    EXPECT_FALSE(batch.Begin());
    float quad[8];
    Box(0, 0, 32, 32, quad);
    EXPECT_TRUE(batch.AddQuad(quad, 0, nullptr, 0xFFFF0000u));
    // The whole texture over the right half of the top row.
    Box(32, 0, 64, 32, quad);
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_TRUE(batch.AddQuad(quad, texture, whole, 0xFFFFFFFFu));
    // Only the right texel, tinted at half alpha over the bottom-left.
    Box(0, 32, 32, 64, quad);
    const float rightTexel[4] = {0.5f, 0.0f, 1.0f, 1.0f};
    EXPECT_TRUE(batch.AddQuad(quad, texture, rightTexel, 0x80FFFFFFu));
    // Drawn later, so over the first quad.
    Box(8, 8, 16, 16, quad);
    EXPECT_TRUE(batch.AddQuad(quad, 0, nullptr, 0xFF000000u));
    // The second quad brings a texture and sends the first, the third shares that texture and
    // waits, and the fourth goes back to no texture and sends both. Two draws are done and one
    // quad is left for End.
    EXPECT_EQ(batch.GetQueuedQuadCount(), 1) << "a change of texture drew the quads before it";
    const uint64_t draws = m_Device->GetDrawCallCount();
    batch.End();
    EXPECT_EQ(draws + 1, m_Device->GetDrawCallCount());
    EXPECT_EQ(batch.GetQueuedQuadCount(), 0);
    EXPECT_EQ(m_Device->GetDrawCallCount(), before + 3) << "one draw per run of a texture";
    m_Device->EndScene();

    // (20, 20) is in the red quad but outside the black one, which covers 8 to 16; (12, 12) is
    // inside both and shows the later quad.
    EXPECT_EQ(Pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(12, 12), 0xFF000000u);
    EXPECT_EQ(Pixel(40, 10), 0xFF00FF00u);
    EXPECT_EQ(Pixel(56, 10), 0xFF0000FFu);
    // Blue at alpha 128/255 over white: red falls to 255 * (1 - 0.502) = 127, while blue is 255 in
    // both colours and stays there.
    const uint32_t blended = Pixel(10, 50);
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 127, 2);
    EXPECT_NEAR(int(blended & 0xFF), 255, 1);
    // No quad covers the bottom right, so the clear colour must remain.
    EXPECT_EQ(Pixel(50, 50), 0xFFFFFFFFu);
    glDeleteTextures(1, &texture);
}

TEST_F(VertexBatch2DTest, ResetDropsQueuedQuads)
{
    VertexBatch2D batch(m_Device);
    ASSERT_TRUE(m_Device->BeginScene());
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Device->Clear(white, CLEAR_TARGET);
    ASSERT_TRUE(batch.Begin());
    float quad[8];
    Box(0, 0, 64, 64, quad);
    // A black quad over the whole window: had it outlived Reset, End would draw it and the white
    // pixel checked below would be black.
    batch.AddQuad(quad, 0, nullptr, 0xFF000000u);
    batch.Reset();
    batch.End();
    m_Device->EndScene();
    EXPECT_EQ(Pixel(30, 30), 0xFFFFFFFFu);
}

} // namespace
