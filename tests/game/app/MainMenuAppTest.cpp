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
#include "game/app/PlayerProfiles.h"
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

#include <algorithm>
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
    // A player with a profile: its name shows under the title.
    std::filesystem::create_directories("Profiles");
    ASSERT_TRUE(CreateProfileFile("Profiles/Profile_Tessaly.ini", "Tessaly"));
    qvtest::WriteFile("qvne.ini", qvtest::ReadFile("qvne.ini") +
                                      "[Locale]\nCurrentProfile=Profiles/Profile_Tessaly.ini\n");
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
            EXPECT_FLOAT_EQ(intro->GetMovie()->GetVolume(), IntroSequence::MovieVolume())
                << "at the interface sounds' volume";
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
            // The menu opens behind the maker's splash: white with the name.
            EXPECT_TRUE(application.HasTitleSequence());
            pixels = qvtest::ReadBackBuffer(device);
            KeepShot("intro_maker.tga");
            EXPECT_GT(
                CountPixels(pixels, screen,
                            [](uint32_t r, uint32_t g, uint32_t b) { return r > 240 && g > 240 && b > 240; }),
                screen.width * screen.height / 2);
            EXPECT_GT(CountPixels(pixels, screen,
                                  [](uint32_t r, uint32_t g, uint32_t b) { return r < 80 && b < 120; }),
                      500)
                << "the maker's name";
            EXPECT_TRUE(RunUntil(application, [&] { return !application.HasTitleSequence(); }));
        }
        MainMenu* menu = application.GetMainMenu();
        EXPECT_NE(menu, nullptr);
        if (device && menu) {
            EXPECT_EQ(application.GetActivePanelRoot(), menu);
            // The opening flash ends at a click; then the menu alone.
            EXPECT_TRUE(RunUntil(
                application, [&] { return menu->GetIntro() != nullptr; }, 20));
            application.RunFrame();
            qvtest::ReadBackBuffer(device);
            KeepShot("menu_flash.tga");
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
            EXPECT_EQ(menu->GetProfileName(), "Tessaly");
            EXPECT_GT(
                CountPixels(pixels, menu->GetProfileRect(),
                            [](uint32_t r, uint32_t g, uint32_t b) { return r > 220 && g > 220 && b > 220; }),
                30)
                << "the profile line";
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
            // The nebula's gas beside the title (every picture has some there).
            const Rect side{0, 0, 200, screen.height / 2};
            EXPECT_GT(CountPixels(pixels, side,
                                  [](uint32_t r, uint32_t g, uint32_t b) {
                                      return std::max({r, g, b}) > 12;
                                  }),
                      side.width * side.height / 10)
                << "the nebula";
            // The planet below the horizon.
            EXPECT_GT(CountPixels(pixels, Rect{0, screen.height * 3 / 4, screen.width, screen.height / 4},
                                  [](uint32_t r, uint32_t g, uint32_t b) { return r + g + b > 90; }),
                      screen.width * screen.height / 40)
                << "the planet";
            // The version text, right and bottom, 4 pixels in: its rightmost
            // stroke (a column with at least five bright pixels; the
            // backdrop's stars, whose picture and field come from the clock,
            // are dots) ends within a few pixels left of the 4-pixel margin.
            const Rect corner{screen.width - 160, screen.height - 24, 156, 20};
            EXPECT_GT(CountPixels(pixels, corner,
                                  [](uint32_t r, uint32_t g, uint32_t b) { return r > 150 && g > 150; }),
                      10);
            int rightmostStroke = -1;
            for (int x = screen.width - 160; x < screen.width; ++x) {
                const int lit = CountPixels(
                    pixels, Rect{x, screen.height - 24, 1, 24},
                    [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 200 && b > 200; });
                if (lit >= 5)
                    rightmostStroke = x;
            }
            EXPECT_LT(rightmostStroke, screen.width - 4);
            EXPECT_GE(rightmostStroke, screen.width - 12);

            // Exit ends the frame loop.
            ClickAt(application, menu->GetButton(MainMenu::BUTTON_EXIT)->GetRect().x + 10,
                    menu->GetButton(MainMenu::BUTTON_EXIT)->GetRect().y + 5);
            EXPECT_FALSE(application.Tick());
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

namespace mainmenuapp {

// The running application (its texture system, effects and planet sets) with
// the intro still at its first splash.
class MainMenuPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        WriteFrontEndSettings(false);
        m_bStarted = m_Application.Startup(Hidden());
        ASSERT_TRUE(m_bStarted);
        ASSERT_NE(m_Application.GetDrawDevice(), nullptr);
    }
    void TearDown() override
    {
        if (m_bStarted)
            m_Application.Shutdown();
        FileSystem::Shutdown();
    }

    qvtest::ScopedTempDir m_Dir;
    Application m_Application;
    bool m_bStarted = false;
};

} // namespace mainmenuapp

// A missing nebula only shortens the list; the first update advances at
// once (the timer starts at three seconds) and the pictures then cross-fade.
// Two pictures swap, one stays, none draws nothing.
TEST_F(MainMenuPartsTest, TheNebulaBackdropSkipsMissingPicturesAndAdvancesOnTheFirstFrame)
{
    std::vector<std::string> files = MainMenuBackdrop::NebulaFiles();
    files.insert(files.begin() + 2, "GUI/MainMenu/NebulaMissing.tga");
    MainMenuBackdrop backdrop(files, 12345u);
    EXPECT_EQ(backdrop.GetPictureCount(), 6u);
    EXPECT_EQ(backdrop.GetWaitingCount(), 4u);
    const Sprite* next = backdrop.GetNext();
    backdrop.Update(0.016f);
    EXPECT_EQ(backdrop.GetAdvanceCount(), 1);
    EXPECT_EQ(backdrop.GetCurrent(), next);
    EXPECT_FLOAT_EQ(backdrop.GetCurrentAlpha(), 1.0f);
    backdrop.Update(1.5f);
    EXPECT_NEAR(backdrop.GetNextAlpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(backdrop.GetCurrentAlpha(), 0.5f, 1e-4f);
    for (int i = 0; i < 20; ++i)
        backdrop.Update(1.5f);
    EXPECT_EQ(backdrop.GetPictureCount(), 6u) << "advancing keeps every picture";

    MainMenuBackdrop two({"GUI/MainMenu/NebulaA.tga", "GUI/MainMenu/NebulaB.tga"}, 1u);
    const Sprite* first = two.GetCurrent();
    const Sprite* second = two.GetNext();
    two.Update(3.0f);
    EXPECT_EQ(two.GetCurrent(), second);
    EXPECT_EQ(two.GetNext(), first);
    MainMenuBackdrop one({"GUI/MainMenu/NebulaA.tga"}, 1u);
    const Sprite* only = one.GetCurrent();
    one.Update(3.0f);
    EXPECT_EQ(one.GetCurrent(), only);
    EXPECT_EQ(one.GetNext(), nullptr);
    MainMenuBackdrop none({"GUI/MainMenu/NebulaMissing.tga"}, 1u);
    none.Update(3.0f);
    none.Draw();
    EXPECT_EQ(none.GetCurrent(), nullptr);
}

// The camera swings in along Hermite curves and rests from fifteen seconds
// on; the planet keeps turning at 0.8 degrees a second; a rebuild draws a new
// planet but keeps the clock.
TEST_F(MainMenuPartsTest, TheSceneCameraRestsAfterFifteenSecondsAndThePlanetKeepsTurning)
{
    constexpr float kDegrees = 3.14159265f / 180.0f;
    float second = 0.0f, third = 0.0f;
    MainMenuScene::CameraAngles(0.0f, &second, &third);
    EXPECT_NEAR(second, -50.0f * kDegrees, 1e-5f);
    EXPECT_NEAR(third, -60.0f * kDegrees, 1e-5f);
    MainMenuScene::CameraAngles(7.5f, &second, &third);
    EXPECT_NEAR(second, -25.0f * kDegrees, 1e-4f);
    EXPECT_NEAR(third, -30.0f * kDegrees, 1e-4f);
    MainMenuScene::CameraAngles(15.0f, &second, &third);
    EXPECT_EQ(second, 0.0f);
    EXPECT_EQ(third, 0.0f);

    MainMenuScene scene;
    scene.Rebuild(7u, 0.5f);
    EXPECT_EQ(scene.GetStarCount(), 10000);
    ASSERT_NE(scene.GetPlanet(), nullptr);
    scene.Update(16.0f);
    const Mat4 rest = scene.GetCamera().GetViewInverse();
    const float angle = scene.GetPlanet()->GetAngle();
    scene.Update(1.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(scene.GetCamera().GetViewInverse().m[i], rest.m[i]) << i;
    EXPECT_NEAR(scene.GetPlanet()->GetAngle() - angle, PlanetSphereView::kSpinPerSecond, 1e-5f);
    scene.Rebuild(8u, 1.0f);
    EXPECT_FLOAT_EQ(scene.GetClock(), 17.0f) << "a rebuild keeps the clock";

    // The generator runs in 32-bit unsigned arithmetic for any seed.
    for (uint32_t seed : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        const PlanetSphereDesc desc = MainMenuScene::DescribePlanet(seed);
        EXPECT_GE(desc.m_PlanetType, 0);
        EXPECT_LT(desc.m_PlanetType, PlanetTextureSets::kSpeciesCount);
        EXPECT_GE(desc.m_PlanetVariant, 0);
        EXPECT_LT(desc.m_PlanetVariant, 4);
        EXPECT_GE(desc.m_PopulationLevel, 0);
        EXPECT_LT(desc.m_PopulationLevel, 4);
    }
}

// A view reloaded twice holds one set of meshes and textures; population
// level 7 uses the no-population layer; a description outside the texture
// sets gives no surface textures rather than a bad index.
TEST_F(MainMenuPartsTest, APlanetViewReloadedHoldsOneSetAndPicksItsLayers)
{
    PlanetSphereDesc desc;
    desc.m_PlanetType = 0;
    desc.m_PlanetVariant = 1;
    desc.m_PopulationLevel = 7;
    desc.m_Context = 0;
    desc.m_Seed = 3u;
    PlanetSphereView view(desc);
    ASSERT_EQ(view.GetSphereModel().m_Lods.size(), 1u);
    ASSERT_EQ(view.GetRingModel().m_Lods.size(), 1u);
    ASSERT_NE(view.GetSphereModel().m_Lods[0], nullptr);
    int counts[5] = {};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(view.GetTexture(i), nullptr) << i;
        EXPECT_FALSE(view.GetTexture(i)->IsPlaceholder()) << view.GetTextureName(i);
        counts[i] = view.GetTexture(i)->GetRefCount();
    }
    EXPECT_EQ(view.GetTextureName(2), PlanetTextureSets::GetTextureName(0, 0, 1, 1, 3u));
    view.LoadResources();
    view.LoadResources();
    EXPECT_EQ(view.GetSphereModel().m_Lods.size(), 1u);
    EXPECT_EQ(view.GetRingModel().m_Lods.size(), 1u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view.GetTexture(i)->GetRefCount(), counts[i]) << i;

    desc.m_PopulationLevel = 2;
    view.SetDesc(desc);
    EXPECT_EQ(view.GetTextureName(2), PlanetTextureSets::GetTextureName(0, 0, 1, 3, 3u));
    desc.m_PlanetType = 99;
    view.SetDesc(desc);
    EXPECT_EQ(view.GetTexture(1), nullptr);
    EXPECT_EQ(view.GetTexture(2), nullptr);
    EXPECT_NE(view.GetTexture(0), nullptr) << "the noise and glow stay";
    EXPECT_EQ(view.GetHazeColor()[3], 0.0f);
    view.Spin(1000.0f);
    EXPECT_GE(view.GetAngle(), 0.0f);
    EXPECT_LT(view.GetAngle(), 6.2831855f);
    EXPECT_EQ(view.GetPhase(), view.GetAngle());
}

// The opening flash: at 2 seconds picture A is gone, B is at 0.8 and C at
// full; a ten-second frame ends it at the next update; a mouse move passes,
// a click ends it at once.
TEST_F(MainMenuPartsTest, TheMenuIntroFadesItsPicturesAndEndsOnAClick)
{
    EXPECT_LT(MainMenuIntro::Intensity(0, 2.0f), 0.0f);
    EXPECT_NEAR(MainMenuIntro::Intensity(1, 2.0f), 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(MainMenuIntro::Intensity(2, 2.0f), 1.0f);

    MainMenuIntro intro(nullptr);
    intro.Update(10.0f);
    EXPECT_FLOAT_EQ(intro.GetTime(), MainMenuIntro::kDuration);
    EXPECT_FALSE(intro.HasEnded());
    intro.Update(0.016f);
    EXPECT_TRUE(intro.HasEnded());

    MainMenuIntro clicked(nullptr);
    InputEvent move = MouseAt(InputEventType::MouseMove, 10, 10, 0);
    EXPECT_FALSE(clicked.OnEvent(move));
    EXPECT_FALSE(clicked.HasEnded());
    EXPECT_TRUE(clicked.OnEvent(MouseAt(InputEventType::MouseButton, 10, 10, 0)));
    EXPECT_TRUE(clicked.HasEnded());
    EXPECT_TRUE(clicked.IsHidden());
}

// New display options rebuild the shown menu's scene; the menu holds its
// nine buttons, all working.
TEST_F(MainMenuPartsTest, DisplayOptionsRebuildTheMenuScene)
{
    m_Application.ShowMainMenu();
    MainMenu* menu = m_Application.GetMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(m_Application.IsMainMenuShown());
    ASSERT_NE(menu->GetScene()->GetPlanet(), nullptr);
    menu->OnHide();
    EXPECT_EQ(menu->GetScene()->GetPlanet(), nullptr);
    m_Application.ResetMainMenuBackground();
    EXPECT_NE(menu->GetScene()->GetPlanet(), nullptr);
    for (int32_t i = 0; i < MainMenu::BUTTON_COUNT; ++i) {
        EXPECT_TRUE(menu->GetButton(i)->IsEnabled()) << i;
    }
    // Showing it again keeps the same menu.
    m_Application.ShowMainMenu();
    EXPECT_EQ(m_Application.GetMainMenu(), menu);
}

// Without the movie files a click on the splash goes through both movies in
// the same frame to the white fade; only a press or an empty character
// skips; a resize moves the pictures and movies to the new rectangle.
TEST_F(MainMenuPartsTest, TheIntroSkipsMissingMoviesAndFollowsTheWindow)
{
    IntroSequence* intro = m_Application.GetTitleSequence();
    ASSERT_NE(intro, nullptr);
    m_Application.OnRender();
    EXPECT_EQ(intro->GetState(), 1);
    InputEvent character;
    character.type = InputEventType::Character;
    character.character = CharacterEventData{'a', 1};
    EXPECT_TRUE(intro->OnInput(character));
    EXPECT_TRUE(intro->OnInput(MouseAt(InputEventType::MouseButton, 5, 5, 1)));
    EXPECT_FALSE(intro->IsSkipSet()) << "a letter or a release does not skip";
    character.character = CharacterEventData{0, 1};
    intro->OnInput(character);
    EXPECT_TRUE(intro->IsSkipSet());
    m_Application.OnRender();
    EXPECT_EQ(intro->GetState(), 4) << "both missing movies count as finished";

    InputEvent resized;
    resized.type = InputEventType::Resized;
    resized.rect = RectEventData{0, 0, 800, 600};
    m_Application.HandleEvent(resized);
    EXPECT_EQ(intro->GetScreenRect().width, 800);
    EXPECT_EQ(intro->GetScreenRect().height, 600);
}
