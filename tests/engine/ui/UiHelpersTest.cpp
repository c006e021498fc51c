// Pictures in power-of-two textures, panel dragging, colour pulses and the
// framed box's inner rectangle.
#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/Timer.h"
#include "engine/render/Texture.h"
#include "engine/ui/ColorPulse.h"
#include "engine/ui/FramedBox.h"
#include "engine/ui/PanelDragger.h"
#include "engine/ui/Picture.h"

#include "LoggedCall.h"
#include "ManagerRig.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 32-bit top-left TGA of one colour.
std::string PlainTga(int width, int height)
{
    // The header's 18 bytes start as zero, so only the fields that differ from zero are set below.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    // Sizes are stored low byte first: a width of 200 gives 0xC8 then 0x00, and 300 would give
    // 0x2C then 0x01.
    bytes[12] = char(width & 0xFF), bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF), bytes[15] = char(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    // Each pixel adds four bytes, so 200 by 100 pixels add 80000 bytes after the header. With a
    // single colour the order of the rows cannot matter.
    for (int i = 0; i < width * height; ++i)
        bytes += std::string("\x20\x40\x80\xFF", 4);
    return bytes;
}

class PictureTest : public qvtest::ManagerRig {
protected:
    void SetUp() override
    {
        // The base class supplies m_Device, which the texture system needs at the end of this
        // method.
        ManagerRig::SetUp();
        qvtest::WriteFile("wide.tga", PlainTga(200, 100));
        qvtest::WriteFile("broken.tga", "not an image");
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the textures go while the base class still has
        // its device.
        ShutdownTextureSystem();
        FileSystem::Shutdown();
        ManagerRig::TearDown();
    }
    // As a member it is created before SetUp and destroyed after TearDown, so the images exist for
    // the whole test.
    qvtest::ScopedTempDir m_Dir;
};

TEST_F(PictureTest, AnImageLoadsIntoAPowerOfTwoTextureAndFitsCentred)
{
    Picture picture;
    ASSERT_TRUE(picture.Load("wide.tga"));
    EXPECT_NE(picture.GetTexture(), 0u);
    EXPECT_EQ(picture.GetImageRect().width, 200);
    EXPECT_EQ(picture.GetImageRect().height, 100);
    // Each side is rounded up on its own: 200 to 256 and 100 to 128. The image rectangle keeps the
    // true size.
    EXPECT_EQ(picture.GetTextureRect().width, 256);
    EXPECT_EQ(picture.GetTextureRect().height, 128);
    // The smaller of 800 / 200 = 4 and 600 / 100 = 6 scales both axes. The picture becomes 800 by
    // 400, and the 200 rows left over are split, which puts y at 100.
    picture.FitInto(Rect{0, 0, 800, 600});
    EXPECT_FLOAT_EQ(picture.GetScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(picture.GetScaleY(), 4.0f);
    EXPECT_FLOAT_EQ(picture.GetX(), 0.0f);
    EXPECT_FLOAT_EQ(picture.GetY(), 100.0f);
    picture.Release();
    EXPECT_EQ(picture.GetTexture(), 0u);
}

TEST_F(PictureTest, MissingAndBrokenFilesGiveNoTexture)
{
    // Both rectangles start with non-zero values, so the zero widths below prove that a failed
    // load resets them.
    Rect image{1, 2, 3, 4}, texture{1, 2, 3, 4};
    EXPECT_NE(qvtest::Logged([&] {
                  EXPECT_EQ(Picture::LoadFromFile("", &image, &texture), 0u);
              }).find("Picture: No file specified."),
              std::string::npos);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(texture.width, 0);
    // Both output rectangles are optional: null is accepted.
    EXPECT_EQ(Picture::LoadFromFile("absent.tga", nullptr, nullptr), 0u);
    EXPECT_NE(qvtest::Logged([&] {
                  EXPECT_EQ(Picture::LoadFromFile("broken.tga", nullptr, nullptr), 0u);
              }).find("Picture: Failed to retrieve image info from broken.tga."),
              std::string::npos);
    // Exact powers such as 1 and 256 stay as they are instead of doubling. The first element names
    // std::pair so that the list's type can be deduced for the bare pairs after it.
    for (auto [size, power] : {std::pair{1, 1}, {200, 256}, {300, 512}, {256, 256}})
        EXPECT_EQ(Picture::PowerOfTwoAtLeast(size), power) << size;
}

// The events are built by hand and given straight to the dragger, so its return value tells
// whether it used each one.
class DraggerTest : public qvtest::ManagerRig {
protected:
    InputEvent Drag(int x, int y, int button)
    {
        // Both coordinate pairs hold the same point: the drag begins without movement, and the
        // MoveTo events supply it.
        InputEvent event;
        event.type = InputEventType::Drag;
        event.drag = DragEventData{x, y, x, y, button};
        return event;
    }
    InputEvent MoveTo(int x, int y)
    {
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        return event;
    }
    InputEvent Release(int x, int y, int button)
    {
        InputEvent event;
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, 1, button, 0};
        return event;
    }
};

TEST_F(DraggerTest, ADragMovesThePanelAndKeepsItOnTheScreen)
{
    Panel* window = Add<Panel>(Rect{20, 20, 60, 40});
    PanelDragger dragger;
    EXPECT_FALSE(dragger.HandleEvent(Drag(30, 30, KEY_MOUSE_LEFT))) << "no panel";
    dragger.SetPanel(window);
    EXPECT_TRUE(dragger.HandleEvent(Drag(30, 30, KEY_MOUSE_LEFT)));
    EXPECT_EQ(m_Manager->GetCapture(), window);
    // The panel was grabbed 10 pixels right of and below its corner at 20, 20. That offset is
    // kept, so a pointer at 50, 60 puts the corner at 40, 50.
    EXPECT_TRUE(dragger.HandleEvent(MoveTo(50, 60)));
    EXPECT_EQ(window->GetRect().x, 40);
    EXPECT_EQ(window->GetRect().y, 50);
    dragger.HandleEvent(MoveTo(500, 60));
    EXPECT_EQ(window->GetRect().x, kWidth - 60) << "the right edge stops on the screen's right edge";
    // Only the button that began the drag can end it; the capture is given up with the left
    // button's release.
    EXPECT_FALSE(dragger.HandleEvent(Release(500, 60, KEY_MOUSE_RIGHT)));
    EXPECT_TRUE(dragger.HandleEvent(Release(500, 60, KEY_MOUSE_LEFT)));
    EXPECT_EQ(m_Manager->GetCapture(), nullptr);
    EXPECT_FALSE(dragger.HandleEvent(MoveTo(10, 10)));

    dragger.SetButton(KEY_MOUSE_RIGHT);
    EXPECT_FALSE(dragger.HandleEvent(Drag(150, 40, KEY_MOUSE_LEFT))) << "the right button ignores left drags";
    EXPECT_FALSE(dragger.IsDragging());
}

TEST(ColorPulseTest, APulseStartsAtAAndSwingsTowardsB)
{
    ASSERT_TRUE(InitTimers());
    const float a[4] = {0, 0, 0, 1}, b[4] = {1, 0.5f, 0, 1};
    ColorPulse still;
    // A time of zero turns the pulse off: it stays at A however often it is updated.
    still.Set(a, b, 0.0f);
    still.Update(0.3f);
    EXPECT_FALSE(still.IsActive());
    EXPECT_EQ(still.GetColour()[0], 0.0f);

    ColorPulse pulse;
    pulse.Set(a, b, 1.0f);
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_EQ(pulse.GetColour()[0], 0.0f);
    pulse.Update(0.5f);
    EXPECT_NEAR(pulse.GetColour()[0], 0.0f, 1e-3f) << "half a cycle: back at A";
    // The same step of 0.5 gave A the first time and gives B now, so the pulse keeps its progress
    // between updates.
    pulse.Update(0.5f);
    EXPECT_NEAR(pulse.GetColour()[0], 1.0f, 1e-3f);
    EXPECT_NEAR(pulse.GetColour()[1], 0.5f, 1e-3f);

    ColorPulse same;
    // Equal colours leave nothing to swing between, so the pulse is inactive even with a valid
    // time.
    same.Set(a, a, 1.0f);
    EXPECT_FALSE(same.IsActive());
}

TEST(BlendColorsSineTest, TheColourSwingsFromBelowAThroughAToB)
{
    const float a[4] = {0.5f, 0.5f, 0.5f, 1}, b[4] = {0.75f, 0.5f, 0.25f, 1};
    float out[4];
    // The results fit a + (b - a) * sine, with the last two arguments added as a fraction of a
    // turn. Here 0.25 gives sine 1, so red is 0.5 + 0.25 and blue 0.5 - 0.25.
    BlendColorsSine(out, a, b, 0.25f, 0.0f);
    EXPECT_NEAR(out[0], 0.75f, 1e-5f);
    EXPECT_NEAR(out[2], 0.25f, 1e-5f);
    // 0.5 + 0.25 is three quarters of a turn, where the sine is -1. The result can therefore lie
    // outside the span from a to b.
    BlendColorsSine(out, a, b, 0.5f, 0.25f);
    EXPECT_NEAR(out[0], 0.25f, 1e-5f) << "a - (b - a)";
    BlendColorsSine(out, a, b, 0.0f, 0.0f);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f);
}

TEST(FramedBoxTest, WithoutFramesTheInnerRectangleIsTheOuter)
{
    // The default description names no frames, so nothing is taken off any side.
    FramedBox box(FramedBoxDesc{});
    const Rect& inner = box.SetRect(Rect{5, 6, 70, 80});
    EXPECT_EQ(inner.x, 5);
    EXPECT_EQ(inner.height, 80);
    EXPECT_EQ(box.GetEdgeWidth(), 0);
    box.Draw(); // nothing to draw, nothing to fail
}

} // namespace
