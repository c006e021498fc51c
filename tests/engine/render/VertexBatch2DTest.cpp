#include "engine/render/VertexBatch2D.h"

#include "engine/core/RefCounted.h"
#include "engine/render/DrawDeviceGL.h"
#include "platform/Window.h"

#include "HiddenWindow.h"
#include "TestSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class VertexBatch2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("vertex batch test", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        SafeRelease(m_Device);
        m_Window.reset();
    }
    uint32_t Pixel(int x, int y)
    {
        EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, "batch.tga", false));
        std::string bytes = qvtest::ReadFile("batch.tga");
        int width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
        int height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
        const uint8_t* p =
            reinterpret_cast<const uint8_t*>(bytes.data()) + 18 + (size_t(height - 1 - y) * width + x) * 4;
        return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    static void Box(float x0, float y0, float x1, float y1, float out[8])
    {
        const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
        std::copy(corners, corners + 8, out);
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    ASSERT_TRUE(m_Device->BeginScene());
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Device->Clear(white, CLEAR_TARGET | CLEAR_ZBUFFER);
    ASSERT_TRUE(batch.Begin());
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
    EXPECT_EQ(batch.GetQueuedQuadCount(), 4);
    batch.End();
    EXPECT_EQ(batch.GetQueuedQuadCount(), 0);
    m_Device->EndScene();

    EXPECT_EQ(Pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(12, 12), 0xFF000000u);
    EXPECT_EQ(Pixel(40, 10), 0xFF00FF00u);
    EXPECT_EQ(Pixel(56, 10), 0xFF0000FFu);
    const uint32_t blended = Pixel(10, 50);
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 127, 2);
    EXPECT_NEAR(int(blended & 0xFF), 255, 1);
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
    batch.AddQuad(quad, 0, nullptr, 0xFF000000u);
    batch.Reset();
    batch.End();
    m_Device->EndScene();
    EXPECT_EQ(Pixel(30, 30), 0xFFFFFFFFu);
}

} // namespace
