// The setup screens' galaxy preview, drawn offscreen: at most 800 stars, an
// empty preview, colours only for points that exist, squares facing the
// camera, and a star at the centre of the view lit on the back buffer.
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Texture.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class GalaxyPreviewPanelTest : public ::testing::Test {
protected:
    // Each step needs the one before: the device draws into the window, and the texture and effect
    // systems are given the device. The file system gets its roots before those two start. A
    // failed ASSERT leaves at once, so the later steps never run on a null device.
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("galaxy preview", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // Clears any roots set earlier in the process before this test's own are put in place.
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
    }
    // Undoes SetUp in reverse. The texture and effect systems were started with the device, so
    // they go before it is released, and the window goes last.
    void TearDown() override
    {
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // Reads one pixel, counted from the top left, by saving the back buffer as a TGA file and
    // picking out its bytes. The result holds blue in the low byte, then green, then red. Alpha is
    // left out, so opaque black compares equal to 0.
    uint32_t Pixel(int x, int y)
    {
        EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, "preview.tga", false));
        const std::string bytes = qvtest::ReadFile("preview.tga");
        const int width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
        const int height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
        // The pixels follow an 18-byte header, four bytes each, with the bottom row first, hence
        // the flipped y. In a 64 by 64 image, pixel (2, 2) lies in stored row 61, at 18 + (61 * 64
        // + 2) * 4 = 15642.
        const size_t at = 18 + (size_t(height - 1 - y) * width + x) * 4;
        return uint32_t(uint8_t(bytes[at])) | (uint32_t(uint8_t(bytes[at + 1])) << 8) |
               (uint32_t(uint8_t(bytes[at + 2])) << 16);
    }

    // As a member it is created before SetUp and destroyed after TearDown, so it outlasts
    // everything the test opens.
    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(GalaxyPreviewPanelTest, AThousandPositionsGiveEightHundredStarsAndNoPointsEmptyThePreview)
{
    GalaxyPreviewPanel panel(m_Device);
    std::vector<Vec3> positions;
    // A flat grid of 40 columns and 25 rows at z = 0. Point 20 falls at (0, -12, 0), which the
    // check of the corners relies on.
    for (int i = 0; i < 1000; ++i)
        positions.emplace_back(float(i % 40) - 20.0f, float(i / 40) - 12.0f, 0.0f);
    panel.SetPoints(int32_t(positions.size()), positions.data());
    PreviewStarField& stars = panel.GetStarField();
    EXPECT_EQ(stars.GetCount(), 800);
    panel.SetRect(Rect{0, 0, 64, 64});
    ASSERT_TRUE(m_Device->BeginScene());
    panel.Draw();
    m_Device->EndScene();
    EXPECT_EQ(stars.GetBuiltSprites(), 800);

    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    panel.SetPointColour(800, red);
    // With 800 stars the last valid index is 799. Green is compared because red has none, so a
    // colour written to the neighbour would show.
    EXPECT_FLOAT_EQ(stars.GetColour(799)[1], 1.0f) << "an index equal to the count changes nothing";
    panel.SetPointColour(3, red);
    EXPECT_FLOAT_EQ(stars.GetColour(3)[1], 0.0f);

    // Each square is a unit square centred on its point, facing the eye.
    stars.SetView(Vec3(0.0f, -100.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    Vec3 corners[4];
    stars.SpriteCorners(20, corners); // the point on the camera's axis
    const Vec3& p = stars.GetPosition(20);
    const float side = std::sqrt((corners[0].x - corners[3].x) * (corners[0].x - corners[3].x) +
                                 (corners[0].y - corners[3].y) * (corners[0].y - corners[3].y) +
                                 (corners[0].z - corners[3].z) * (corners[0].z - corners[3].z));
    EXPECT_NEAR(side, 1.0f, 1e-4f);
    // Corners 0 and 2 are opposite, so their midpoint is the centre; corners 0 and 3 share a side.
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, p.x, 1e-4f);
    EXPECT_NEAR(corners[0].y, p.y, 1e-4f) << "the square stands across the line of sight";

    panel.SetPoints(0, positions.data());
    EXPECT_EQ(stars.GetCount(), 0);
}

TEST_F(GalaxyPreviewPanelTest, AStarAtTheOriginShowsInTheMiddleOfTheView)
{
    GalaxyPreviewPanel panel(m_Device);
    const Vec3 origin(0.0f, 0.0f, 0.0f);
    panel.SetPoints(1, &origin);
    panel.SetRect(Rect{0, 0, 64, 64});
    panel.GetOrbit().SetZoom(4.0f);
    panel.Update(10.0f);
    ASSERT_TRUE(m_Device->BeginScene());
    const float black[4] = {0, 0, 0, 1};
    // The corner check expects exactly 0, so the buffer must start out black and not with leftover
    // contents.
    m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
    panel.Draw();
    m_Device->EndScene();
    EXPECT_NE(Pixel(32, 32), 0u) << "the star in the middle";
    EXPECT_EQ(Pixel(2, 2), 0u) << "nothing in the corner";
}

} // namespace
