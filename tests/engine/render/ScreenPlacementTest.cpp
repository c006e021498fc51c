// Screen-anchored labels on an offscreen GL device: the placement's origin and
// scale from the camera, the label box of each alignment, the placement's
// alpha and the sprite text font's shadow.
#include "engine/render/ScreenPlacement.h"

#include "engine/core/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteTextFont.h"
#include "engine/render/Texture.h"
#include "platform/Window.h"

#include "HiddenWindow.h"
#include "ImageFileSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The sizes give an aspect of 4 to 3 and put the middle of the target at pixel 128, 96, which the
// origin checks rely on.
constexpr int kWidth = 256;
constexpr int kHeight = 192;

// Brings up a hidden window, the GL device and the texture, sprite and font systems anew for each
// test. The systems are started with the device, so they come after it in SetUp and go before it
// in TearDown.
class ScreenPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("placement test", kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device =
            static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // The file system is global, so mounts left by another test are dropped before this test's
        // folder is mounted.
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        qvtest::WriteBinary("white.tga", qvtest::SolidTga(16, 16, 0xFFFFFFFFu));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitSpriteInterface(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        // The view is rebuilt after the world matrix; a placement made from the camera later
        // depends on both being current.
        m_Camera.SetProjection(1.0f, float(kWidth) / kHeight, 1.0f, 1000.0f);
        m_Camera.UpdateWorld();
        m_Camera.UpdateView();
    }
    void TearDown() override
    {
        // The order is the reverse of SetUp: fonts, sprites, textures, then the device they were
        // started with, and last the window the device draws to.
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownTextureSystem();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    ScreenPlacementDesc Desc(const Vec3& anchor, float alpha) const
    {
        ScreenPlacementDesc desc;
        desc.m_pCamera = &m_Camera;
        desc.m_Viewport[2] = kWidth;
        desc.m_Viewport[3] = kHeight;
        desc.m_Anchor = anchor;
        desc.m_SizeFactor = 0.05f; // about one pixel per unit at distance 10
        desc.m_Alpha = alpha;
        return desc;
    }
    void BeginFrame()
    {
        static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // A failing ASSERT leaves only this helper, not the test that called it, so the test body
        // still runs on.
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
    }
    // The box of the pixels that are not black.
    Rect Covered()
    {
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, "frame.tga", false));
        std::string bytes = qvtest::ReadFile("frame.tga");
        // The box starts inside out, so the first lit pixel sets all four edges. If right is still
        // -1 after the loops, no pixel was lit.
        int left = kWidth, top = kHeight, right = -1, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The pixels follow an 18-byte header at four bytes each, with the bottom row
                // first. The top left pixel is therefore at 18 + 191 * 256 * 4 = 195602.
                const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 18 +
                                   (size_t(kHeight - 1 - y) * kWidth + x) * 4;
                // The fourth byte is alpha and is left out, since the black clear colour is itself
                // opaque.
                if (p[0] || p[1] || p[2]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        // Both edges are inclusive, hence the + 1: one lit pixel gives a width of 1. A black frame
        // gives a width of 0, which is how the tests recognise hidden output.
        return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    Camera m_Camera; // at the origin, looking along +y
};

// The low four bits of the alignment move the box sideways and the high four bits move it up. 0x21
// is the case that tells them apart: left is 100 - 512 = -412 while top is 50 - 1024 = -974. This
// needs no device, and a suite cannot mix TEST with TEST_F, so it has its own suite name.
TEST(ScreenPlacementBoxTest, TheLabelBoxFollowsTheAlignment)
{
    struct Case {
        uint8_t alignment;
        int32_t left, top;
    } const cases[] = {
        {0x00, 100, 50},
        {0x11, 100 - 512, 50 - 512},
        {0x22, 100 - 1024, 50 - 1024},
        {0x21, 100 - 512, 50 - 1024},
        {0x03, 0, 50},
    };
    for (const Case& c : cases) {
        const Rect box = ScreenPlacement::GetTextBox(c.alignment, 100, 50);
        // The cast makes the message show a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(box.x, c.left) << int(c.alignment);
        EXPECT_EQ(box.y, c.top) << int(c.alignment);
        EXPECT_EQ(box.width, 1024);
        EXPECT_EQ(box.height, 1024);
    }
}

TEST_F(ScreenPlacementTest, OriginIsTheAnchorAndScaleFollowsDistance)
{
    const ScreenPlacement near(Desc(Vec3(0, 10, 0), 1.0f));
    const ScreenPlacement far(Desc(Vec3(0, 20, 0), 1.0f));
    EXPECT_NEAR(near.m_Origin[0], kWidth / 2.0f, 0.01f);
    EXPECT_NEAR(near.m_Origin[1], kHeight / 2.0f, 0.01f);
    EXPECT_GT(near.m_Scale[0], 0.0f);
    EXPECT_GT(near.m_Scale[1], 0.0f);
    // Twice the distance, 20 against 10, halves the scale. The tolerance is one percent of the
    // nearer scale, so it holds whatever the size factor is.
    EXPECT_NEAR(near.m_Scale[0], 2.0f * far.m_Scale[0], 0.01f * near.m_Scale[0]);

    ScreenPlacementDesc noCamera = Desc(Vec3(0, 10, 0), 0.25f);
    noCamera.m_pCamera = nullptr;
    // Without a camera the scale is zero, yet the alpha is still taken from the description. 0.25
    // has an exact float value, so it can be compared with EXPECT_EQ.
    const ScreenPlacement none(noCamera);
    EXPECT_EQ(none.m_Scale[0], 0.0f);
    EXPECT_EQ(none.m_Alpha, 0.25f);
}

TEST_F(ScreenPlacementTest, ACentredLabelSitsOnItsAnchorAndAlphaZeroHidesIt)
{
    FontDesc desc;
    desc.m_Height = 20;
    SpriteTextFont font(desc);
    const ScreenPlacement placement(Desc(Vec3(0, 10, 0), 1.0f));
    BeginFrame();
    placement.DrawText(font, "Vega", 0x11, 0, 0, nullptr);
    m_Device->EndScene();
    const Rect covered = Covered();
    // An empty box would put the measured centre at 0, 0 and make the two checks below
    // meaningless.
    ASSERT_GT(covered.width, 0);
    EXPECT_NEAR(covered.x + covered.width / 2.0f, placement.m_Origin[0], 3.0f);
    // Covered measures lit pixels, not the line height, so the vertical centre of the letters may
    // lie some pixels off the anchor and gets the wider tolerance.
    EXPECT_NEAR(covered.y + covered.height / 2.0f, placement.m_Origin[1], 8.0f);

    const ScreenPlacement hidden(Desc(Vec3(0, 10, 0), 0.0f));
    Sprite sprite("white.tga", TEXTURE_FORMAT_A8R8G8B8);
    BeginFrame();
    hidden.DrawText(font, "Vega", 0x11, 0, 0, nullptr);
    hidden.DrawSprite(sprite, 0, 0, 20.0f, 20.0f, nullptr);
    m_Device->EndScene();
    EXPECT_EQ(Covered().width, 0);
    // The same sprite with the placement's alpha at 1 shows.
    BeginFrame();
    placement.DrawSprite(sprite, 0, 0, 20.0f, 20.0f, nullptr);
    m_Device->EndScene();
    const Rect shown = Covered();
    // Unlike the centred label, a sprite at 0, 0 has its left edge on the origin. Its width of 20
    // units is multiplied by the placement's scale.
    EXPECT_NEAR(shown.x, placement.m_Origin[0], 1.0f);
    EXPECT_NEAR(shown.width, 20.0f * placement.m_Scale[0], 1.0f);
}

TEST_F(ScreenPlacementTest, TheShadowedFontDrawsTwiceWithAShrunkBox)
{
    FontDesc desc;
    desc.m_Height = 20;
    desc.m_Style = FONT_STYLE_SHADOW;
    SpriteTextFont shadowed(desc);
    desc.m_Style = 0;
    SpriteTextFont plain(desc);
    // Grey lies between the white text and the black shadow, so the two can be searched for
    // separately in one picture.
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Right-aligned: the main text of the shadowed font ends 2 units further left.
    for (SpriteTextFont* font : {&plain, &shadowed}) {
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(grey, CLEAR_TARGET);
        font->BeginText(nullptr, nullptr);
        font->DrawText("Hi", 0x02, 0, 0, 100, 40, white);
        font->EndText();
        m_Device->EndScene();
        EXPECT_TRUE(m_Device->SaveBackBufferToTGA(0, font == &plain ? "plain.tga" : "shadow.tga", false));
    }
    // Returns the largest x whose three colour bytes all equal the value, or -1 if there is none.
    // Blended edge pixels match neither 0 nor 255 and are passed over.
    auto rightmost = [](const std::string& file, uint8_t value) {
        std::string bytes = qvtest::ReadFile(file);
        int found = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 18 +
                                   (size_t(kHeight - 1 - y) * kWidth + x) * 4;
                if (p[0] == value && p[1] == value && p[2] == value)
                    found = std::max(found, x);
            }
        return found;
    };
    const int plainRight = rightmost("plain.tga", 255);
    // Stops on the -1 of a picture without white text, which would otherwise be used as an edge
    // below.
    ASSERT_GT(plainRight, 0);
    EXPECT_EQ(rightmost("shadow.tga", 255), plainRight - 2);
    EXPECT_EQ(rightmost("shadow.tga", 0), plainRight); // the shadow keeps the right edge
}

} // namespace
