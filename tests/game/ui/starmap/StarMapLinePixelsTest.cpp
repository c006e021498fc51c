// Fleet lines drawn offscreen through the vertex batch: the arrow train moves
// from the first node towards the second as the phase grows.
#include "FakeStarMapView.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DrawDeviceGL.h"
#include "game/ui/starmap/FleetLineRenderer.h"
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
    // The red channel of a back buffer row.
    std::string RedRow(int y)
    {
        EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, "lines.tga", false));
        std::string bytes = qvtest::ReadFile("lines.tga");
        int width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
        int height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
        std::string row;
        for (int x = 0; x < width; ++x)
            row += char(bytes[18 + (size_t(height - 1 - y) * width + x) * 4 + 2]);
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
        std::string row = RedRow(27);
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
    std::string middle = RedRow(32);
    EXPECT_GT(uint8_t(middle[7]), 200);
    EXPECT_GT(uint8_t(middle[56]), 200);
    EXPECT_LT(uint8_t(middle[2]), 10);
}

} // namespace
