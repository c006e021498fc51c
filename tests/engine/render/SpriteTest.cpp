// Sprites drawn through the shared batch on an offscreen GL device and read
// back: placement, mirroring, tint, batching into one draw per texture run,
// the batch messages and copies.
#include "engine/render/Sprite.h"

#include "engine/core/FileSystem.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/SpriteTable.h"
#include "platform/Window.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "ImageFileSupport.h"
#include "TestSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Draws sprites into the back buffer of a hidden window, reads pixels back and counts draw calls.
// The fixture builds the window, device, files, texture system and sprite system in that order,
// since the later ones use the earlier ones. Each test opens a scene with BeginFrame and ends it
// itself; Pixel then compares single points in the same coordinates as the destination rectangles.
constexpr uint32_t kRed = 0xFFFF0000u;
// Colours are packed as alpha, red, green, blue from the top byte down.
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// What BeginFrame's clear reads back as, so a black probe means that nothing was drawn there.
constexpr uint32_t kBlack = 0xFF000000u;

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("sprite test", 256, 128);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 256, 128, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        qvtest::WriteBinary("white.tga", qvtest::SolidTga(64, 32, kWhite));
        // Left half red, right half blue.
        qvtest::WriteBinary("halves.tga",
                            qvtest::MakeTga(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }));
        qvtest::WriteBinary("other.tga", qvtest::SolidTga(8, 8, kBlue));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitSprites(m_Device)); // the table file is missing: start-up goes on
        ASSERT_TRUE(AreSpritesReady());
    }
    // Sprites and textures go before the device they were started with, and the window goes last
    // because the device was created on it. This also runs when an ASSERT in SetUp has failed.
    void TearDown() override
    {
        ShutdownSprites();
        ShutdownTextureSystem();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // A failed ASSERT here leaves only this helper, not the calling test.
    void BeginFrame()
    {
        ASSERT_TRUE(m_Device->BeginScene());
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
    }
    // Reads the whole back buffer for every probe. The 0 returned on a failed read has no alpha
    // and so equals none of the expected colours, which makes the caller's check fail too.
    uint32_t Pixel(int x, int y)
    {
        const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device);
        EXPECT_FALSE(pixels.IsEmpty());
        return pixels.IsEmpty() ? 0 : pixels.Argb(x, y);
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    // Null until Create succeeds, so TearDown can meet a null device after a failed start.
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(SpriteTest, ASpriteCoversExactlyItsDestination)
{
    Sprite sprite("white.tga", TEXTURE_FORMAT_A8R8G8B8);
    ASSERT_FALSE(sprite.IsEmpty());
    EXPECT_EQ(sprite.GetRect()[2], 64); // the whole texture without a rectangle
    EXPECT_EQ(sprite.GetRect()[3], 32);
    BeginFrame();
    sprite.Draw(Rect{100, 50, 64, 32}, nullptr, 0);
    // The last covered pixel is 100 + 64 - 1 = 163 across and 50 + 32 - 1 = 81 down. The four
    // black probes lie one pixel outside each edge, so a placement off by one pixel shows.
    struct {
        int x, y;
        uint32_t expected;
    } const probes[] = {
        {100, 50, kWhite}, {163, 50, kWhite}, {100, 81, kWhite}, {163, 81, kWhite}, {130, 60, kWhite},
        {99, 50, kBlack},  {164, 50, kBlack}, {100, 49, kBlack}, {100, 82, kBlack},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(Pixel(probe.x, probe.y), probe.expected) << probe.x << "," << probe.y;

    // Tinted red: only red is left.
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    sprite.Draw(Rect{0, 0, 32, 16}, red, 0);
    EXPECT_EQ(Pixel(10, 10), kRed);
    // Twice the rectangle's size: drawn at scale 2.
    sprite.Draw(Rect{0, 60, 128, 64}, nullptr, 0);
    // The 64 by 32 image fills 128 by 64 from 0, 60, so its last pixel is 127, 123 and column 128
    // is still clear.
    EXPECT_EQ(Pixel(127, 123), kWhite);
    EXPECT_EQ(Pixel(128, 123), kBlack);
    m_Device->EndScene();
}

TEST_F(SpriteTest, MirrorFlagsFlipWithinTheSameDestination)
{
    // The 16 by 8 image is drawn 32 wide, so each colour takes 16 pixels: red on 0 to 15 and blue
    // on 16 to 31, then blue on 40 to 55 and red on 56 to 71 for the mirrored one.
    Sprite sprite("halves.tga", TEXTURE_FORMAT_A8R8G8B8);
    BeginFrame();
    sprite.Draw(Rect{0, 0, 32, 16}, nullptr, 0);
    sprite.Draw(Rect{40, 0, 32, 16}, nullptr, SPRITE_MIRROR_X);
    sprite.Draw(Rect{80, 0, 32, 16}, nullptr, SPRITE_MIRROR_Y);
    EXPECT_EQ(Pixel(4, 8), kRed);
    EXPECT_EQ(Pixel(28, 8), kBlue);
    EXPECT_EQ(Pixel(44, 8), kBlue);
    EXPECT_EQ(Pixel(68, 8), kRed);
    EXPECT_EQ(Pixel(40, 0), kBlue); // same destination corners
    EXPECT_EQ(Pixel(71, 15), kRed);
    EXPECT_EQ(Pixel(72, 8), kBlack);
    // The image is the same from top to bottom, so this only shows that the vertical mirror leaves
    // red on 80 to 95 and blue on 96 to 111.
    EXPECT_EQ(Pixel(84, 2), kRed); // top to bottom keeps left and right
    EXPECT_EQ(Pixel(108, 14), kBlue);

    // Another rectangle of the texture, and a transformed draw.
    sprite.DrawScaled(Rect{8, 0, 8, 8}, Rect{0, 40, 16, 16}, nullptr, 0);
    // The source rectangle starting at 8, 0 is the blue half, stretched to 16 by 16 at 0, 40.
    EXPECT_EQ(Pixel(8, 48), kBlue);
    const float position[2] = {0.0f, 80.0f};
    const float scale[2] = {1.0f, 1.0f};
    // At scale 1 the image keeps its 16 by 8 pixels: red on 0 to 7, blue on 8 to 15, nothing from
    // 16 on.
    sprite.DrawTransformed(position, scale, nullptr, 0);
    EXPECT_EQ(Pixel(2, 82), kRed);
    EXPECT_EQ(Pixel(14, 82), kBlue);
    EXPECT_EQ(Pixel(16, 82), kBlack);
    m_Device->EndScene();
}

TEST_F(SpriteTest, ABatchDrawsOneCallPerTextureRunAndPutsTheBlendStateBack)
{
    Sprite white("white.tga", TEXTURE_FORMAT_A8R8G8B8);
    Sprite other("other.tga", TEXTURE_FORMAT_A8R8G8B8);
    BeginFrame();
    // Off before the batch, so a batch that left blending on would be noticed after EndBatch.
    glDisable(GL_BLEND);
    uint64_t before = m_Device->GetDrawCallCount();
    Sprite::BeginBatch();
    // The positions repeat but stay on the 256 by 128 target, at most 199 and 99. All 500 quads
    // use one texture and so form a single run.
    for (int i = 0; i < 500; ++i)
        white.Draw(Rect{i % 200, i % 100, 4, 4}, nullptr, 0);
    EXPECT_EQ(m_Device->GetDrawCallCount(), before) << "nothing is drawn before the end";
    Sprite::EndBatch();
    EXPECT_EQ(m_Device->GetDrawCallCount() - before, 1u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    before = m_Device->GetDrawCallCount();
    Sprite::BeginBatch();
    // The runs are white, other twice, white: three calls. Sorting by texture would give two, but
    // would change which sprite covers which.
    white.Draw(Rect{0, 0, 4, 4}, nullptr, 0);
    other.Draw(Rect{0, 0, 4, 4}, nullptr, 0);
    other.Draw(Rect{4, 0, 4, 4}, nullptr, 0);
    white.Draw(Rect{8, 0, 4, 4}, nullptr, 0);
    Sprite::EndBatch();
    EXPECT_EQ(m_Device->GetDrawCallCount() - before, 3u);

    // Outside a batch each draw opens and closes one.
    before = m_Device->GetDrawCallCount();
    white.Draw(Rect{0, 0, 4, 4}, nullptr, 0);
    white.Draw(Rect{0, 0, 4, 4}, nullptr, 0);
    EXPECT_EQ(m_Device->GetDrawCallCount() - before, 2u);
    EXPECT_FALSE(Sprite::IsBatchOpen());

    qvtest::CaptureFd err(2);
    Sprite::EndBatch();
    // A second BeginBatch is reported and does not nest: the single EndBatch below closes the
    // batch.
    Sprite::BeginBatch();
    Sprite::BeginBatch();
    Sprite::EndBatch();
    const std::string text = err.Text();
    err.Restore();
    EXPECT_NE(text.find("Sprite::EndBatch() called before BeginBatch()."), std::string::npos) << text;
    EXPECT_NE(text.find("Sprite::BeginBatch() previously called."), std::string::npos) << text;
    EXPECT_FALSE(Sprite::IsBatchOpen());
    m_Device->EndScene();

    // The shared batch and its buffer come back from a device reset.
    ASSERT_TRUE(m_Device->SetDisplayMode(128, 64, 0, true));
    ASSERT_TRUE(AreSpritesReady());
    BeginFrame();
    before = m_Device->GetDrawCallCount();
    // The sprite was loaded before the reset and is drawn again without being reloaded.
    white.Draw(Rect{0, 0, 4, 4}, nullptr, 0);
    EXPECT_EQ(m_Device->GetDrawCallCount() - before, 1u);
    EXPECT_EQ(Pixel(1, 1), 0xFFFFFFFFu);
    m_Device->EndScene();
}

TEST_F(SpriteTest, CopiesTableSpritesAndFailures)
{
    // An 8 by 8 piece starting at x 8, the blue half. The file name differs in case from
    // halves.tga and must still find it.
    SpriteTable::AddSprite(SpriteEntry{"ICON_HALF", 8, 8, 0, "Halves.TGA", 8, 0});
    std::unique_ptr<Sprite> made;
    ASSERT_TRUE(CreateSpriteFromTable("icon_half", made));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRect()[0], 8);
    // Both failures leave the sprite already in made as it was; the copy and the last draw below
    // depend on that.
    EXPECT_FALSE(CreateSpriteFromTable("ICON_NOWHERE", made));
    EXPECT_FALSE(CreateSpriteFromTable(nullptr, made));

    // A copy shares the GL texture and takes a reference of its own, so the count goes from 1 to
    // 2.
    Sprite copy(*made);
    EXPECT_EQ(copy.GetTexture().GetGLTexture(), made->GetTexture().GetGLTexture());
    EXPECT_EQ(copy.GetRect()[2], 8);
    EXPECT_EQ(TextureDictionary::Get()->GetRefCount(made->GetTexture().GetKey()), 2);
    Sprite empty;
    // Assigning an empty sprite gives that reference back, which leaves only made's.
    copy = empty;
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.GetTexture().GetGLTexture(), 0u);
    EXPECT_EQ(TextureDictionary::Get()->GetRefCount(made->GetTexture().GetKey()), 1);

    // A missing texture: the placeholder, a zero rectangle, nothing drawn.
    Sprite missing;
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(missing.Load("nowhere.tga", nullptr));
    err.Restore();
    EXPECT_EQ(missing.GetRect()[2], 0);
    EXPECT_FALSE(missing.Load("", nullptr));

    BeginFrame();
    const uint64_t before = m_Device->GetDrawCallCount();
    // A sprite with a zero rectangle is skipped before any draw call is made.
    DrawSpritePart(missing, Rect{0, 0, 8, 8}, nullptr, 0);
    EXPECT_EQ(m_Device->GetDrawCallCount(), before);
    DrawSpritePart(*made, Rect{0, 0, 8, 8}, nullptr, 0);
    EXPECT_EQ(m_Device->GetDrawCallCount() - before, 1u);
    EXPECT_EQ(Pixel(4, 4), kBlue);
    m_Device->EndScene();
}

} // namespace
