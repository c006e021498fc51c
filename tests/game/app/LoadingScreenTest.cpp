// The strategy loading screen and the battle's load progress bar: what they
// draw, when, and where. The screen draws on a real GL device under SDL's
// offscreen driver; the last test starts a strategy game through the real
// application and its strategy half.
#include "game/app/LoadingScreen.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Random.h"
#include "engine/core/StringTable.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/LoadingProgress.h"
#include "engine/render/SpriteTable.h"
#include "game/app/Application.h"
#include "game/app/LoadProgressBar.h"
#include "game/strategy/model/GameSetupParams.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "HiddenWindow.h"
#include "TestSupport.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

namespace {

namespace fs = std::filesystem;

const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// The red pixels of the device's back buffer; -1 when it cannot be read.
int CountRedPixels(DrawDevice* device)
{
    if (!device->SaveBackBufferToTGA(0, "back.tga", true))
        return -1;
    const std::string data = qvtest::ReadFile("back.tga");
    if (data.size() < 18 || data[2] != 2 || uint8_t(data[16]) != 32)
        return -1;
    int red = 0;
    for (size_t i = 18; i + 3 < data.size(); i += 4) {
        // Blue, green, red, alpha.
        if (uint8_t(data[i]) < 16 && uint8_t(data[i + 1]) < 16 && uint8_t(data[i + 2]) > 240)
            ++red;
    }
    return red;
}

// The real window, with a drawable size the test sets (0 x 0: minimised).
class SizedWindow : public platform::Window {
public:
    explicit SizedWindow(platform::Window* real) : m_Real(real) {}
    bool HasGLContext() const override { return m_Real->HasGLContext(); }
    bool MakeCurrent() override { return m_Real->MakeCurrent(); }
    void SwapBuffers() override { m_Real->SwapBuffers(); }
    void GetDrawableSize(int& width, int& height) const override
    {
        width = m_Width;
        height = m_Height;
    }
    platform::Window* m_Real;
    int m_Width = 64;
    int m_Height = 48;
};

// A hidden 64x48 window with a GL device, the current folder a fresh one
// mounted first, and a clock the test moves by hand.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
        m_Window = qvtest::CreateHiddenWindow("loading screen test", 64, 48);
        ASSERT_NE(m_Window, nullptr) << "no GL 3.3 core context on the offscreen video driver";
        m_pSized = std::make_unique<SizedWindow>(m_Window.get());
        m_pDevice = DrawDevice::Create(m_pSized.get(), 64, 48, 0, 0, true, true);
        ASSERT_NE(m_pDevice, nullptr);
    }
    void TearDown() override
    {
        SafeRelease(m_pDevice);
        m_pSized.reset();
        m_Window.reset();
        FileSystem::Shutdown();
    }
    std::unique_ptr<LoadingScreen> MakeScreen(uint32_t seed = 7)
    {
        return std::make_unique<LoadingScreen>(
            m_pDevice, [this] { return m_Now; }, seed);
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    std::unique_ptr<SizedWindow> m_pSized;
    DrawDevice* m_pDevice = nullptr;
    double m_Now = 100.0;
};

TEST_F(LoadingScreenTest, ForcedDrawsStepThroughTheFourFramesAndClearTheScreen)
{
    auto screen = MakeScreen();
    // No splash pictures: only the frame is drawn, on a cleared screen.
    EXPECT_EQ(screen->GetBackground(), "");
    m_pDevice->Clear(kRed, CLEAR_TARGET);
    ASSERT_EQ(CountRedPixels(m_pDevice), 64 * 48);
    for (int i = 0; i < 5; ++i)
        screen->Draw(true);
    EXPECT_EQ(screen->GetFrame(), 1);
    EXPECT_EQ(CountRedPixels(m_pDevice), 0);
    ASSERT_EQ(screen->GetLastDrawn().size(), 1u);
    // The fifth draw showed the first frame again.
    EXPECT_EQ(screen->GetLastDrawn()[0].m_Image, "GUI/LoadScreen_Anim00.tga");
}

TEST_F(LoadingScreenTest, UnforcedDrawsWaitForAFrameTime)
{
    auto screen = MakeScreen();
    // Built at 100.0: a draw 0.1 seconds later shows nothing.
    m_Now = 100.1;
    screen->Draw(false);
    EXPECT_EQ(screen->GetFrame(), 0);
    m_Now = 100.26;
    screen->Draw(false);
    EXPECT_EQ(screen->GetFrame(), 1);
    // Two draws 0.1 seconds apart draw once; forced, the second draws too.
    m_Now = 100.36;
    screen->Draw(false);
    EXPECT_EQ(screen->GetFrame(), 1);
    m_Now = 100.46;
    screen->Draw(true);
    EXPECT_EQ(screen->GetFrame(), 2);
    EXPECT_EQ(screen->GetLastDrawn()[0].m_Image, "GUI/LoadScreen_Anim01.tga");
}

TEST_F(LoadingScreenTest, ALostDeviceDrawsNothingButKeepsTheTime)
{
    auto screen = MakeScreen();
    // Minimised: the device is lost.
    m_pSized->m_Width = m_pSized->m_Height = 0;
    m_pDevice->UpdateDeviceState();
    ASSERT_TRUE(m_pDevice->IsLost());
    m_Now = 101.0;
    screen->Draw(false);
    EXPECT_EQ(screen->GetFrame(), 0);
    EXPECT_TRUE(screen->GetLastDrawn().empty());
    // The skipped frame still counts as drawn for the timing.
    m_pSized->m_Width = 80;
    m_pSized->m_Height = 60;
    m_pDevice->UpdateDeviceState();
    ASSERT_FALSE(m_pDevice->IsLost());
    m_Now = 101.1;
    screen->Draw(false);
    EXPECT_EQ(screen->GetFrame(), 0);
    m_Now = 101.2;
    screen->Draw(false);
    EXPECT_EQ(screen->GetFrame(), 1);
}

TEST_F(LoadingScreenTest, TheSplashIsPickedBySeedAndTheAnimationSitsInTheCorner)
{
    fs::create_directories("GUI/SplashArt/Loading");
    for (const char* name : {"b.tga", "a.tga", "c.tga", "notes.txt"})
        qvtest::WriteFile(fs::path("GUI/SplashArt/Loading") / name, "x");
    // The files in name order; one more step of the seed picks |seed| mod 3.
    for (uint32_t seed : {0u, 7u, 0x80000000u, 123456789u}) {
        uint32_t step = seed * 1664525u + 1013904223u;
        const int32_t magnitude = static_cast<int32_t>(step);
        const int64_t index = std::abs(static_cast<int64_t>(magnitude)) % 3;
        auto screen = MakeScreen(seed);
        EXPECT_EQ(screen->GetBackground(), std::string("GUI/SplashArt/Loading/") + "abc"[index] + ".tga")
            << seed;
    }

    auto screen = MakeScreen();
    screen->SetRect(Rect{10, 20, 300, 200});
    // Without a texture the frames have no size yet: 4 pixels in from the corner.
    EXPECT_FLOAT_EQ(screen->GetAnimationX(), 306.0f);
    EXPECT_FLOAT_EQ(screen->GetAnimationY(), 216.0f);
    screen->Draw(true);
    ASSERT_EQ(screen->GetLastDrawn().size(), 2u);
    const LoadingQuad& splash = screen->GetLastDrawn()[0];
    EXPECT_EQ(splash.m_Image, screen->GetBackground());
    EXPECT_EQ(splash.m_X, 10.0f);
    EXPECT_EQ(splash.m_Y, 20.0f);
    EXPECT_EQ(splash.m_Width, 300.0f);
    EXPECT_EQ(splash.m_Height, 200.0f);
    EXPECT_EQ(screen->GetLastDrawn()[1].m_X, 306.0f);

    // The application's screen covers the device.
    auto whole = LoadingScreen::Create(m_pDevice, nullptr);
    EXPECT_EQ(whole->GetRect().width, 64);
    EXPECT_EQ(whole->GetRect().height, 48);
    EXPECT_EQ(LoadingScreen::Create(nullptr, nullptr)->GetRect().width, 1024);
}

// The skin's sprites with sizes, so the bar's pieces can be measured.
class LoadProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpriteTable::Clear();
        const struct {
            const char* name;
            int32_t width, height;
        } sprites[] = {{"LOADBAR_TRACK_L", 6, 16}, {"LOADBAR_TRACK_M", 4, 16}, {"LOADBAR_TRACK_R", 6, 16},
                       {"LOADBAR_BAR_L", 5, 12},   {"LOADBAR_BAR_M", 4, 12},   {"LOADBAR_BAR_R", 7, 12},
                       {"LOADBAR_DOT", 8, 8},      {"LOADBAR_GLOW", 20, 24}};
        for (const auto& sprite : sprites) {
            SpriteEntry entry;
            entry.m_Name = sprite.name;
            entry.m_File = "GUI/LoadBar.tga";
            entry.m_Width = sprite.width;
            entry.m_Height = sprite.height;
            SpriteTable::AddSprite(entry);
        }
    }
    void TearDown() override { SpriteTable::Clear(); }
};

TEST_F(LoadProgressBarTest, TheBarMovesATenthOfTheWayEachDraw)
{
    struct Case {
        float target;
        float afterOne;
        float afterTwo;
    };
    // A target outside 0-1 counts as the nearer end.
    const Case cases[] = {
        {1.0f, 0.1f, 0.19f}, {5.0f, 0.1f, 0.19f}, {0.5f, 0.05f, 0.095f}, {-2.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        LoadProgressBar bar;
        bar.SetProgress(c.target);
        bar.Draw();
        EXPECT_NEAR(bar.GetShownProgress(), c.afterOne, 1e-6) << c.target;
        bar.Draw();
        EXPECT_NEAR(bar.GetShownProgress(), c.afterTwo, 1e-6) << c.target;
    }
}

TEST_F(LoadProgressBarTest, PiecesTrackBarDotAndGlow)
{
    LoadProgressBar bar;
    bar.SetPosition(100, 50);
    bar.SetWidth(213);
    bar.SetProgress(1.0f);
    bar.Draw();
    const std::vector<LoadingQuad>& drawn = bar.GetLastDrawn();
    ASSERT_EQ(drawn.size(), 8u);
    // The track: caps in their own size, the middle between them.
    EXPECT_EQ(drawn[0].m_X, 100.0f);
    EXPECT_EQ(drawn[0].m_Width, 6.0f);
    EXPECT_EQ(drawn[1].m_X, 106.0f);
    EXPECT_EQ(drawn[1].m_Width, 201.0f);
    EXPECT_EQ(drawn[1].m_Height, 16.0f);
    EXPECT_EQ(drawn[2].m_X, 307.0f);
    // The bar: m = 5 + 7 + 1 = 13, 13 + 200 x 0.1 = 33 wide.
    EXPECT_EQ(bar.GetBarWidth(), 33);
    EXPECT_EQ(drawn[3].m_X, 100.0f);
    EXPECT_EQ(drawn[4].m_X, 105.0f);
    EXPECT_EQ(drawn[4].m_Width, 21.0f);
    EXPECT_EQ(drawn[5].m_X, 126.0f);
    // The end point (126, 56): the dot centred there, the glow's corner half
    // its width up and left, at full alpha with phase 0.
    EXPECT_EQ(drawn[6].m_X, 122.0f);
    EXPECT_EQ(drawn[6].m_Y, 52.0f);
    EXPECT_EQ(drawn[6].m_Alpha, 1.0f);
    EXPECT_EQ(drawn[7].m_X, 116.0f);
    EXPECT_EQ(drawn[7].m_Y, 46.0f);
    EXPECT_EQ(drawn[7].m_Height, 24.0f);
    EXPECT_FLOAT_EQ(drawn[7].m_Alpha, 1.0f);

    // The glow pulses with the phase, 0.03 a draw.
    bar.Draw();
    EXPECT_NEAR(bar.GetPulsePhase(), 0.06, 1e-12);
    const double expected = (std::cos(2.0 * std::numbers::pi * 2.0 * 0.03) + 1.0) * 0.5;
    EXPECT_NEAR(bar.GetLastDrawn()[7].m_Alpha, expected, 1e-6);
}

TEST_F(LoadProgressBarTest, ANarrowBarKeepsItsCaps)
{
    LoadProgressBar bar;
    bar.SetWidth(4);
    bar.SetProgress(1.0f);
    for (int i = 0; i < 3; ++i)
        bar.Draw();
    EXPECT_EQ(bar.GetBarWidth(), 13);
    // The track between its caps is empty rather than negative.
    EXPECT_EQ(bar.GetLastDrawn()[1].m_Width, 0.0f);
    // Without sprites the bar still works out its pieces.
    SpriteTable::Clear();
    LoadProgressBar bare;
    bare.SetWidth(100);
    bare.SetProgress(1.0f);
    bare.Draw();
    EXPECT_EQ(bare.GetBarWidth(), 10);
}

// The application makes the loading screen that its strategy half shows while
// a strategy game starts, with the game's own pictures: a forced draw clears
// the application's device.
TEST(ApplicationLoadingScreenTest, StartingAStrategyGameDrawsTheApplicationsLoadingScreen)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        DrawDevice* device = application.GetDrawDevice();
        StrategyApp* strategy = application.GetStrategyApp();
        // No ASSERT from here on: the application must shut down.
        EXPECT_NE(device, nullptr);
        EXPECT_NE(strategy, nullptr);
        if (device && strategy) {
            std::unique_ptr<ILoadingScreen> made = application.CreateLoadingScreen();
            auto* screen = dynamic_cast<LoadingScreen*>(made.get());
            EXPECT_NE(screen, nullptr);
            if (screen) {
                // The one splash picture the game ships.
                EXPECT_EQ(screen->GetBackground(), "GUI/SplashArt/Loading/Loading01.tga");
                int width = 0, height = 0;
                device->GetSize(&width, &height);
                EXPECT_EQ(screen->GetRect().width, width);
                EXPECT_EQ(screen->GetRect().height, height);
            }

            // The progress bar's skin is in the shipped sprite table.
            LoadProgressBar bar;
            EXPECT_EQ(bar.GetSkin().m_Glow.GetTextureName(), "GUI/LoadBar.tga");
            EXPECT_EQ(bar.GetSkin().m_TrackRight.GetRect()[2], 6);

            device->Clear(kRed, CLEAR_TARGET);
            EXPECT_GT(CountRedPixels(device), 0);
            GameSetupParams launch;
            launch.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
            for (int32_t i = 0; i < 2; ++i) {
                PlayerSetupRecord setup;
                setup.m_Name = "Player " + std::to_string(i);
                setup.m_Species = i;
                launch.m_PlayerSetups.push_back(setup);
            }
            EXPECT_TRUE(strategy->StartGame(launch, 0, false));
            EXPECT_EQ(strategy->GetLoadingScreen(), nullptr);
            EXPECT_EQ(CountRedPixels(device), 0);
            // The start reported each of its steps; the screen has gone as
            // the progress's display.
            const LoadingProgress* progress = LoadingProgress::Get();
            EXPECT_EQ(progress->m_Done, 3);
            EXPECT_EQ(progress->m_Total, 3);
            EXPECT_EQ(progress->m_pDisplay, nullptr);
            strategy->EndGame();
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

// Counts the early updates, which the loading progress runs too.
class CountingApplication : public Application {
public:
    void Update() override
    {
        ++m_Updates;
        Application::Update();
    }
    int m_Updates = 0;
};

// From start-up the application listens to the loading progress, and the
// loading screen it makes is the progress's display while it exists: a
// reported step services the application and moves the screen's bar.
TEST(ApplicationLoadingScreenTest, TheLoadingScreensBarFollowsTheReportedProgress)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    {
        CountingApplication application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        LoadingProgress* progress = LoadingProgress::Get();
        // No ASSERT from here on: the application must shut down.
        EXPECT_NE(progress, nullptr);
        if (progress) {
            const int updates = application.m_Updates;
            progress->Notify();
            EXPECT_EQ(application.m_Updates, updates + 1);

            std::unique_ptr<ILoadingScreen> made = application.CreateLoadingScreen();
            auto* screen = dynamic_cast<LoadingScreen*>(made.get());
            EXPECT_NE(screen, nullptr);
            EXPECT_EQ(progress->m_pDisplay, screen);
            if (screen) {
                progress->Reset();
                progress->m_Total = 4;
                progress->AddSteps(2);
                EXPECT_EQ(application.m_Updates, updates + 2);
                EXPECT_FLOAT_EQ(screen->GetProgressBar().GetTargetProgress(), 0.5f);
                // Each drawn frame moves the bar a tenth of the way there. The
                // update a report runs may draw a frame of its own when the
                // machine is slow, so each step is measured from where it starts.
                float shown = screen->GetProgressBar().GetShownProgress();
                screen->Draw(true);
                EXPECT_NEAR(screen->GetProgressBar().GetShownProgress(), shown + (0.5f - shown) * 0.1f, 1e-6);
                progress->AddSteps(2);
                EXPECT_FLOAT_EQ(screen->GetProgressBar().GetTargetProgress(), 1.0f);
                shown = screen->GetProgressBar().GetShownProgress();
                EXPECT_GT(shown, 0.0f);
                screen->Draw(true);
                EXPECT_NEAR(screen->GetProgressBar().GetShownProgress(), shown + (1.0f - shown) * 0.1f, 1e-6);
                // The bar lies half the screen wide across its lower part.
                const std::vector<LoadingQuad>& bar = screen->GetProgressBar().GetLastDrawn();
                EXPECT_EQ(bar.size(), 8u);
                if (!bar.empty()) {
                    EXPECT_EQ(bar[0].m_X, float(screen->GetRect().width / 4));
                    EXPECT_GT(bar[0].m_Y, float(screen->GetRect().height / 2));
                }
            }
            made.reset();
            EXPECT_EQ(progress->m_pDisplay, nullptr);
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

} // namespace
