// The front end in the running game: start-up shows the intro (the partner's
// splash, two movies, the white fade and the maker's splash), then the main
// menu as the active root with its nebula, planet, title, nine buttons and
// version text; its backdrop, scene and intro overlay move on with the
// frames; Exit ends the frame loop. QV_TEST_SHOTS=<folder> keeps pictures of
// the splash, a movie frame and the menu there.
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/fx/Movie.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/defs/PlanetTextureSets.h"
#include "game/ui/controls/PlanetSphereView.h"
#include "game/ui/setup/IntroSequence.h"
#include "game/ui/setup/MainMenu.h"
#include "game/ui/setup/MainMenuBackdrop.h"
#include "game/ui/setup/MainMenuIntro.h"
#include "game/ui/setup/MainMenuScene.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace mainmenuapp {

InputEvent MouseAt(InputEventType type, int32_t x, int32_t y, int32_t up)
{
    InputEvent event;
    event.type = type;
    if (type == InputEventType::MouseMove)
        event.mouseMove = PointEventData{x, y};
    else
        event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
    return event;
}

void ClickAt(Application& application, int32_t x, int32_t y)
{
    application.HandleEvent(MouseAt(InputEventType::MouseMove, x, y, 0));
    application.HandleEvent(MouseAt(InputEventType::MouseButton, x, y, 0));
    application.HandleEvent(MouseAt(InputEventType::MouseButton, x, y, 1));
}

bool RunUntil(Application& application, const std::function<bool()>& done, int frames = 600)
{
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        application.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

void KeepShot(const char* name)
{
    const char* folder = getenv("QV_TEST_SHOTS");
    if (!folder || !*folder)
        return;
    std::error_code error;
    std::filesystem::copy_file("frame.tga", std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing, error);
}

// The settings of a player's folder: the data tree mounted, the movies
// beside it as the build puts them beside the program.
void WriteFrontEndSettings(bool withMovies)
{
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "");
    if (!withMovies)
        return;
    std::filesystem::create_directories("Movies");
    for (const char* movie : {"tqintro.bik", "qvneintro.bik"})
        std::filesystem::copy_file(qvtest::DataDir() / "Movies" / movie,
                                   std::filesystem::path("Movies") / movie);
}

// Counts the pixels of a rectangle for which the test holds.
int CountPixels(const qvtest::BackBufferPixels& pixels, const Rect& rect,
                const std::function<bool(uint32_t r, uint32_t g, uint32_t b)>& test)
{
    int count = 0;
    for (int y = std::max(0, rect.y); y < std::min(pixels.m_Height, rect.y + rect.height); ++y)
        for (int x = std::max(0, rect.x); x < std::min(pixels.m_Width, rect.x + rect.width); ++x) {
            const uint32_t rgb = pixels.Rgb(x, y);
            count += test(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF) ? 1 : 0;
        }
    return count;
}

StartupInfo Hidden()
{
    StartupInfo info;
    info.m_ShowCommand = 0;
    return info;
}

} // namespace mainmenuapp

using namespace mainmenuapp;

// The first splash shows; a click starts the first movie, two more reach the
// white fade; after the maker's splash the main menu is the active root and
// draws its nebula, planet, title, buttons and version.
TEST(MainMenuAppTest, StartUpShowsTheIntroAndThenTheMainMenu)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    WriteFrontEndSettings(true);
    MainMenu::ResetFirstUpdate();
    {
        Application application;
        ASSERT_TRUE(application.Startup(Hidden()));
        DrawDevice* device = application.GetDrawDevice();
        IntroSequence* intro = application.GetTitleSequence();
        EXPECT_NE(device, nullptr);
        EXPECT_NE(intro, nullptr);
        if (device && intro) {
            const Rect screen = application.GetRootPanelRect();
            application.RunFrame();
            EXPECT_EQ(intro->GetState(), 1);
            qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(device);
            KeepShot("intro_splash.tga");
            EXPECT_GT(CountPixels(pixels, screen, [](uint32_t r, uint32_t g, uint32_t b) { return b > 60; }),
                      1000)
                << "the partner's splash";

            ClickAt(application, screen.width / 2, screen.height / 2);
            application.RunFrame();
            EXPECT_EQ(intro->GetState(), 2);
            ASSERT_NE(intro->GetMovie(), nullptr);
            EXPECT_TRUE(intro->GetMovie()->IsOpen()) << "the first movie plays";
            EXPECT_FALSE(application.IsMainMenuShown());
            for (int i = 0; i < 12; ++i) {
                application.RunFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            pixels = qvtest::ReadBackBuffer(device);
            KeepShot("intro_movie.tga");

            ClickAt(application, 10, 10);
            application.RunFrame();
            EXPECT_EQ(intro->GetState(), 3);
            ClickAt(application, 10, 10);
            application.RunFrame();
            EXPECT_EQ(intro->GetState(), 4);
            // Clicks during the fade and the splash change nothing.
            ClickAt(application, 10, 10);
            EXPECT_TRUE(RunUntil(application, [&] { return application.IsMainMenuShown(); }));
            EXPECT_TRUE(RunUntil(application, [&] { return !application.HasTitleSequence(); }));
        }
        MainMenu* menu = application.GetMainMenu();
        EXPECT_NE(menu, nullptr);
        if (device && menu) {
            EXPECT_EQ(application.GetActivePanelRoot(), menu);
            // The opening flash ends at a click; then the menu alone.
            RunUntil(
                application, [&] { return menu->GetIntro() != nullptr; }, 20);
            ClickAt(application, 5, 5);
            for (int i = 0; i < 5; ++i)
                application.RunFrame();
            EXPECT_EQ(menu->GetIntro(), nullptr);
            qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(device);
            KeepShot("main_menu.tga");
            // Fifteen seconds on the camera rests, looking at the planet's rim.
            menu->GetScene()->Update(MainMenuScene::kCameraSeconds);
            application.RunFrame();
            pixels = qvtest::ReadBackBuffer(device);
            KeepShot("main_menu_rest.tga");
            const Rect screen = application.GetRootPanelRect();
            ASSERT_FALSE(pixels.IsEmpty());
            // The title: pale blue letters.
            EXPECT_GT(CountPixels(pixels, menu->GetTitleRect(),
                                  [](uint32_t r, uint32_t g, uint32_t b) { return b > 200 && r > 150; }),
                      500);
            // The nine buttons, one column, centred.
            int32_t previous = -1;
            for (int32_t i = 0; i < MainMenu::BUTTON_COUNT; ++i) {
                const Rect& rect = menu->GetButton(i)->GetRect();
                EXPECT_EQ(rect.x, (screen.width - rect.width) / 2) << i;
                EXPECT_GT(rect.y, previous) << i;
                previous = rect.y + rect.height;
                EXPECT_GE(rect.y, screen.height / 2) << i;
            }
            EXPECT_LE(previous, screen.height);
            // The planet below the horizon and the nebula above it.
            EXPECT_GT(CountPixels(pixels, Rect{0, screen.height * 3 / 4, screen.width, screen.height / 4},
                                  [](uint32_t r, uint32_t g, uint32_t b) { return r + g + b > 90; }),
                      screen.width * screen.height / 40)
                << "the planet";
            // The version text, right and bottom, 4 pixels in.
            const Rect corner{screen.width - 160, screen.height - 24, 156, 20};
            EXPECT_GT(CountPixels(pixels, corner,
                                  [](uint32_t r, uint32_t g, uint32_t b) { return r > 150 && g > 150; }),
                      10);
            EXPECT_EQ(
                CountPixels(pixels, Rect{screen.width - 4, screen.height - 24, 4, 24},
                            [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 200 && b > 200; }),
                0);

            // Exit ends the frame loop.
            ClickAt(application, menu->GetButton(MainMenu::BUTTON_EXIT)->GetRect().x + 10,
                    menu->GetButton(MainMenu::BUTTON_EXIT)->GetRect().y + 5);
            EXPECT_FALSE(application.Tick());
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
