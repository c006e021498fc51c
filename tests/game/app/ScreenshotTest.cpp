// The screenshot key of a started application under SDL's offscreen driver:
// the saved picture is the back buffer, without the interface unless Shift is
// held.
#include "game/app/Screenshot.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"

#include <gtest/gtest.h>

#include "IntroSkip.h"
#include "TestSupport.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Draws a red 8x8 square as its interface, so pictures show whether the
// interface was drawn.
class MarkedApplication : public Application {
public:
    void OnRender() override
    {
        Application::OnRender();
        DrawDevice* device = GetDrawDevice();
        if (!device || !IsUIVisible())
            return;
        Viewport saved;
        device->GetViewport(&saved);
        Viewport square = saved;
        square.width = 8;
        square.height = 8;
        device->SetViewport(&square);
        static const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        device->Clear(kRed, CLEAR_TARGET);
        device->SetViewport(&saved);
    }
};

// The red pixels of a 32-bit TGA; -1 when the file is not one.
int CountRedPixels(const fs::path& path)
{
    std::string data = qvtest::ReadFile(path);
    if (data.size() < 18 || data[2] != 2 || uint8_t(data[16]) != 32)
        return -1;
    int width = uint8_t(data[12]) | uint8_t(data[13]) << 8;
    int height = uint8_t(data[14]) | uint8_t(data[15]) << 8;
    if (data.size() != 18 + size_t(width) * height * 4)
        return -1;
    int red = 0;
    for (size_t i = 18; i + 3 < data.size(); i += 4) {
        // Blue, green, red, alpha.
        if (uint8_t(data[i]) < 16 && uint8_t(data[i + 1]) < 16 && uint8_t(data[i + 2]) > 240)
            ++red;
    }
    return red;
}

InputEvent KeyEvent(int32_t key, int32_t action)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key.action = action;
    event.key.key = key;
    event.key.countBits = 0;
    return event;
}

uint32_t ShiftHeld()
{
    return MODIFIER_SHIFT;
}

TEST(ScreenshotTest, PrintScreenSavesTheBackBuffer)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    ResetScreenshotCounter();
    MarkedApplication application;
    StartupInfo info;
    info.m_ShowCommand = 0;
    ASSERT_TRUE(application.Startup(info));
    ASSERT_NE(application.GetDrawDevice(), nullptr);
    ASSERT_TRUE(qvtest::RunIntroToItsEnd(application));

    // Key down alone takes nothing, and the event goes on to others.
    EXPECT_FALSE(application.PreHandleEvent(KeyEvent(KEY_PRINT, KEY_ACTION_PRESSED)));
    application.HandleEvent(KeyEvent(KEY_PRINT, KEY_ACTION_PRESSED));
    EXPECT_FALSE(fs::exists("Screenshots"));
    EXPECT_FALSE(application.PreHandleEvent(KeyEvent(KEY_F1, KEY_ACTION_RELEASED)));

    // The release: the picture without the interface.
    EXPECT_TRUE(application.HandleEvent(KeyEvent(KEY_PRINT, KEY_ACTION_RELEASED)));
    ASSERT_TRUE(fs::exists("Screenshots/screen0000.tga"));
    EXPECT_EQ(CountRedPixels("Screenshots/screen0000.tga"), 0);
    EXPECT_TRUE(application.IsUIVisible());

    // The next frame has the interface again.
    application.Render();
    ASSERT_TRUE(SaveScreenshot(application.GetDrawDevice(), false));
    EXPECT_EQ(CountRedPixels("Screenshots/screen0001.tga"), 64);

    // With Shift held the interface stays in the picture.
    SetModifierStateSource(ShiftHeld);
    EXPECT_TRUE(application.HandleEvent(KeyEvent(KEY_PRINT, KEY_ACTION_RELEASED)));
    SetModifierStateSource(nullptr);
    EXPECT_EQ(CountRedPixels("Screenshots/screen0002.tga"), 64);
    EXPECT_FALSE(fs::exists("Screenshots/screen0003.tga"));
    application.Shutdown();
}

TEST(ScreenshotTest, NamesSkipExistingFiles)
{
    qvtest::ScopedTempDir dir;
    ResetScreenshotCounter();
    fs::create_directory("Screenshots");
    qvtest::WriteFile("Screenshots/screen0000.tga", "x");
    qvtest::WriteFile("Screenshots/screen0001.tga", "x");
    char name[1024];
    NextScreenshotName(name, "tga", sizeof(name));
    EXPECT_STREQ(name, "Screenshots/screen0002.tga");
    // The counter goes on from the last number tried.
    NextScreenshotName(name, "bmp", sizeof(name));
    EXPECT_STREQ(name, "Screenshots/screen0003.bmp");
    // Always terminated within the size.
    char small[12];
    memset(small, 'z', sizeof(small));
    NextScreenshotName(small, "tga", sizeof(small));
    EXPECT_STREQ(small, "Screenshots");
}

} // namespace
