// Star map lines drawn offscreen: a node line shows its end caps at both ends,
// and a fleet line's arrow train moves from the first node towards the second
// as the phase grows.
#include "FakeStarMapView.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RefCounted.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Texture.h"
#include "game/ui/starmap/FleetLineRenderer.h"
#include "game/ui/starmap/NodeLineRenderer.h"
#include "game/ui/starmap/TradeLine.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class StarMapLinePixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("star map lines", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
    }
    void TearDown() override
    {
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // One channel (0 blue, 1 green, 2 red) of a back buffer row.
    std::string Row(int y, int channel = 2)
    {
        EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, "lines.tga", false));
        std::string bytes = qvtest::ReadFile("lines.tga");
        int width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
        int height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
        std::string row;
        for (int x = 0; x < width; ++x)
            row += char(bytes[18 + (size_t(height - 1 - y) * width + x) * 4 + channel]);
        return row;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(StarMapLinePixelsTest, FleetLineArrowsMoveTowardsTheSecondNode)
{
    qvtest::WriteFile("Lines.script",
                      "FleetLine { ArrowLength 3\n GapLength 3\n LineWidth 0.5\n ArrowWidth 2 }\n");
    FleetLineRenderer renderer(m_Device, "Lines.script");
    FakeStarMapView view;
    view.m_ScreenOrigin[0] = 2.0f;
    view.m_ScreenOrigin[1] = 32.0f;
    view.m_ScreenScale = 3.0f;
    StarMapNode from(StarMapNode::KIND_STARSYSTEM), to(StarMapNode::KIND_STARSYSTEM);
    to.m_Position = Vec3(10.0f, 0.0f, 0.0f);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};

    int previous = -1;
    for (float phase : {0.0f, 0.2f, 0.4f}) {
        ASSERT_TRUE(m_Device->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        renderer.DrawLine(view, &from, &to, 0, red, phase);
        m_Device->EndScene();
        // A row through the arrows but beside the body: the first full-strength
        // pixel is the front third of the first arrow.
        std::string row = Row(27);
        int front = -1;
        for (int x = 0; x < int(row.size()) && front < 0; ++x) {
            if (uint8_t(row[x]) > 240)
                front = x;
        }
        EXPECT_GT(front, previous) << phase;
        previous = front;
        // Nothing beyond the line's end, which stops short of the second node.
        EXPECT_LT(uint8_t(row[62]), 10) << phase;
    }
    // The line's body runs through the middle row from end to end.
    std::string middle = Row(32);
    EXPECT_GT(uint8_t(middle[7]), 200);
    EXPECT_GT(uint8_t(middle[56]), 200);
    EXPECT_LT(uint8_t(middle[2]), 10);
}

TEST_F(StarMapLinePixelsTest, NodeLineShowsItsEndCapsAtBothEnds)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    ASSERT_TRUE(InitTextureSystem(m_Device));
    ASSERT_TRUE(InitEffectLibrary(m_Device));
    qvtest::WriteFile("Lines.script", "NodeLine {\n  SourceTexture \"GUI/StarMap/NodeLines.tga\"\n"
                                      "  EndRect \"0 0 16 16\"\n  LineRect \"16 0 48 16\"\n"
                                      "  SystemRadiusMod 1.0\n  LineWidth 2\n  EndLength 3\n}\n");
    {
        NodeLineRenderer renderer(m_Device, "Lines.script");
        ASSERT_TRUE(renderer.IsReady());
        EXPECT_FLOAT_EQ(renderer.GetStyle().m_EndRect[2], 0.25f); // texels turned into coordinates
        // x and y from -8 to 8 fill the screen; depth 0.5.
        Mat4 projection;
        projection(0, 0) = 1.0f / 8.0f;
        projection(1, 1) = 1.0f / 8.0f;
        projection(2, 2) = 0.0f;
        projection(3, 2) = 0.5f;
        renderer.SetViewProjection(projection);
        NodeLineVertex vertices[kNodeLineVertexCount];
        BuildNodeLineQuads(Vec3(0, 0, -50), Vec3(-6, 0, 0), Vec3(6, 0, 0), 0.0f, renderer.GetStyle(),
                           vertices);

        ASSERT_TRUE(m_Device->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        const float white[4] = {1, 1, 1, 1};
        renderer.Begin(white);
        renderer.AddLine(vertices);
        renderer.Flush();
        m_Device->EndScene();
    }
    // The caps' amber (strong red, little blue) at both ends; the white ribbon between.
    std::string red = Row(32, 2), blue = Row(32, 0);
    for (int x : {14, 50}) {
        EXPECT_GT(uint8_t(red[x]), 200) << x;
        EXPECT_LT(uint8_t(blue[x]), 120) << x;
    }
    EXPECT_GT(uint8_t(blue[32]), 200);
    EXPECT_LT(uint8_t(red[4]), 10); // before the start
    ShutdownEffectLibrary();
    ShutdownTextureSystem();
}

TEST_F(StarMapLinePixelsTest, TradeBandCoversTheSpanBetweenTheMarkerEdgesAndOverlappingMarkersDrawNothing)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    ASSERT_TRUE(InitTextureSystem(m_Device));
    ASSERT_TRUE(InitEffectLibrary(m_Device));
    qvtest::WriteFile("Lines.script", "NodeLine { LineWidth 3 }\nTradeLine {\n  LineWidth 1\n}\n");
    {
        TradeLineStyle style("Lines.script", "TradeLine", m_Device);
        EXPECT_FLOAT_EQ(style.m_LineWidth, 1.0f) << "its own block only";
        // The camera at the origin looks along +y; x from -10 to 10 fills the width at y = 10.
        Camera camera;
        camera.SetProjection(1.5707964f, 1.0f, 1.0f, 100.0f);
        camera.UpdateWorld();
        camera.UpdateView();
        const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        ASSERT_TRUE(m_Device->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        // Systems 12 apart with markers of 1: the band runs from x = -5 to 5.
        style.DrawBand(camera, Vec3(-6, 10, 0), Vec3(6, 10, 0), 1.0f, 1.0f, green);
        // Markers that overlap: nothing.
        style.DrawBand(camera, Vec3(-6, 10, 6), Vec3(-5, 10, 6), 1.0f, 1.0f, green);
        m_Device->EndScene();
        EXPECT_EQ(style.GetDrawnBands(), 1);
        std::string row = Row(32, 1);
        for (int x : {19, 32, 45})
            EXPECT_GT(uint8_t(row[x]), 200) << x;
        for (int x : {10, 54})
            EXPECT_LT(uint8_t(row[x]), 10) << x << ": inside a marker";
        EXPECT_LT(uint8_t(Row(32 - 19, 1)[12]), 10) << "the overlapping pair drew nothing";

        float colour[4];
        TradeRouteStatusColor(1, colour);
        EXPECT_FLOAT_EQ(colour[2], 1.0f);
        TradeRouteStatusColor(9, colour);
        EXPECT_FLOAT_EQ(colour[0], 96.0f / 255.0f);
        Vec3 corners[4];
        EXPECT_TRUE(
            TradeLineStyle::BandCorners(Vec3(0, 0, 0), Vec3(10, 0, 0), 1, 1, Vec3(0, -5, 0), 0.0f, corners));
        EXPECT_FLOAT_EQ(corners[0].x, 9.0f);
        EXPECT_FLOAT_EQ(corners[2].x, 1.0f);
        EXPECT_FLOAT_EQ(corners[0].z, corners[1].z) << "no width without a LineWidth";
    }
    ShutdownEffectLibrary();
    ShutdownTextureSystem();
}

} // namespace
