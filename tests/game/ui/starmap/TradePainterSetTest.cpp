// The star map's trade painters: the sector cube's table and placement, and
// the cube drawn offscreen through its own effect with both sides of its
// faces; the painter set holds the route line beside it.
#include "game/ui/starmap/TradePainterSet.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Texture.h"
#include "game/ui/starmap/TradeLine.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>

namespace {

Vec3 Transform(const Mat4& m, float x, float y, float z)
{
    return Vec3(x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0),
                x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1),
                x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2));
}

TEST(TradeSectorPainterTest, TheUnitCubeBecomesTheCubeOfTheEdgeAroundTheCentre)
{
    EXPECT_EQ(sizeof(TradeSectorPainter::Vertex), 20u);
    // Every face: four corners of one side of the unit cube, at the four
    // texture corners in order, drawn as two triangles of its own vertices.
    for (int32_t face = 0; face < 6; ++face) {
        const TradeSectorPainter::Vertex* v = &TradeSectorPainter::kVertices[4 * face];
        const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(v[k].u, uv[k][0]) << face;
            EXPECT_EQ(v[k].v, uv[k][1]) << face;
        }
        const uint16_t* i = &TradeSectorPainter::kIndices[6 * face];
        const int32_t b = 4 * face;
        EXPECT_EQ((std::vector<int32_t>{i[0], i[1], i[2], i[3], i[4], i[5]}),
                  (std::vector<int32_t>{b, b + 1, b + 2, b + 2, b + 3, b}));
    }
    // Edge 2 at (10, 0, 5): x 9 to 11, y -1 to 1, z 4 to 6.
    const Mat4 world = TradeSectorPainter::WorldMatrix(Vec3(10.0f, 0.0f, 5.0f), 2.0f);
    Vec3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const TradeSectorPainter::Vertex& v : TradeSectorPainter::kVertices) {
        const Vec3 p = Transform(world, v.x, v.y, v.z);
        low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    EXPECT_FLOAT_EQ(low.x, 9.0f);
    EXPECT_FLOAT_EQ(high.x, 11.0f);
    EXPECT_FLOAT_EQ(low.y, -1.0f);
    EXPECT_FLOAT_EQ(high.y, 1.0f);
    EXPECT_FLOAT_EQ(low.z, 4.0f);
    EXPECT_FLOAT_EQ(high.z, 6.0f);
}

class TradeSectorPixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("trade sectors", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
    }
    void TearDown() override
    {
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // The red channel of a back buffer pixel.
    int Red(int x, int y)
    {
        EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, "sector.tga", false));
        const std::string bytes = qvtest::ReadFile("sector.tga");
        const int width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
        const int height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
        return uint8_t(bytes[18 + (size_t(height - 1 - y) * width + x) * 4 + 2]);
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(TradeSectorPixelsTest, TheCubeDrawsBothSidesOfItsFacesInItsColour)
{
    std::unique_ptr<TradePainterSet> set = TradePainterSet::Create(m_Device);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->GetTradeLine(), nullptr);
    TradeSectorPainter* painter = set->GetSectorPainter();
    ASSERT_NE(painter, nullptr);
    ASSERT_TRUE(painter->IsReady());
    // x and y from -8 to 8 fill the screen; every depth at 0.5, so the near
    // and the far face of the cube lie over each other.
    Mat4 projection;
    projection(0, 0) = 1.0f / 8.0f;
    projection(1, 1) = 1.0f / 8.0f;
    projection(2, 2) = 0.0f;
    projection(3, 2) = 0.5f;
    const Mat4 view;
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(m_Device->BeginScene());
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
    painter->Draw(Vec3(0.0f, 0.0f, 0.0f), 8.0f, red, view, projection);
    m_Device->EndScene();
    EXPECT_EQ(painter->GetDrawCount(), 1);
    // Outside the cube: nothing.
    EXPECT_LT(Red(4, 4), 10);
    EXPECT_LT(Red(60, 32), 10);
    // The faces' rim is solid.
    EXPECT_GT(Red(16, 32), 200);
    // Inside: the faint face seen from the front and the one seen from behind,
    // one over the other (0.35 alone would give about 89).
    EXPECT_GT(Red(32, 32), 120);
    EXPECT_LT(Red(32, 32), 200);
}

} // namespace
