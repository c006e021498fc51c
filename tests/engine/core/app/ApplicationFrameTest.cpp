// The engine's application frame driven in-process through a small derived
// application, headless (CTest sets the offscreen video driver).
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/LoadingProgress.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace platform;

class TestApplication : public IApplication {
public:
    const char* GetName() override { return "Frame Test"; }
    void Update() override { ++m_Updates; }
    bool IsRunning() override { return m_Updates < m_RunFrames; }
    void OnRender() override { ++m_Renders; }
    void QueryHotKey(int32_t commandId, uint32_t* state) override
    {
        m_Queried.push_back(commandId);
        *state = 1;
    }
    void ExecuteHotKey(int32_t commandId) override { m_Executed.push_back(commandId); }
    bool PostHandleEvent(const InputEvent& event) override
    {
        if (event.type == InputEventType::Key)
            m_Keys.push_back(event.key.key);
        return false;
    }

    int m_RunFrames = 3;
    int m_Updates = 0;
    int m_Renders = 0;
    std::vector<int32_t> m_Queried;
    std::vector<int32_t> m_Executed;
    std::vector<int32_t> m_Keys;
};

uint32_t s_Modifiers = 0;
uint32_t TestModifiers()
{
    return s_Modifiers;
}

class ApplicationFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
        SetModifierStateSource(TestModifiers);
        s_Modifiers = 0;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(m_App.Startup(info));
        ASSERT_NE(m_App.GetWindow(), nullptr);
        ASSERT_NE(m_App.GetDrawDevice(), nullptr);
    }
    void TearDown() override
    {
        m_App.Shutdown();
        SetModifierStateSource(nullptr);
    }
    // A key message as the window layer makes it: repeat count in the low bits.
    void SendKey(uint32_t message, int virtualKey, int repeat)
    {
        IApplication::WindowProc(m_App.GetWindow(), message, uint64_t(virtualKey), int64_t(repeat));
    }

    qvtest::ScopedTempDir m_Dir;
    TestApplication m_App;
};

TEST_F(ApplicationFrameTest, RunsFramesUntilTheApplicationStopsAndPollsHotKeys)
{
    m_App.GetCommandRegistry()->RegisterCommand(7, "TEST_COMMAND", KEY_A, 0, 0, 0);
    m_App.Run();
    EXPECT_EQ(m_App.m_Updates, 3);
    EXPECT_EQ(m_App.m_Renders, 2); // the last frame is not rendered
    // Polled on the first frame, then at most every half second.
    ASSERT_FALSE(m_App.m_Queried.empty());
    EXPECT_LE(m_App.m_Queried.size(), 3u);
    EXPECT_EQ(m_App.m_Queried[0], 7);
    EXPECT_TRUE(m_App.IsStreamingThreadRunning());

    // A key press runs the bound command; the registry asks for its state first.
    SendKey(WM_KEYDOWN, VK_A, 1);
    EXPECT_EQ(m_App.m_Executed, std::vector<int32_t>{7});
    s_Modifiers = MODIFIER_SHIFT; // modifiers must match exactly
    SendKey(WM_KEYDOWN, VK_A, 1);
    EXPECT_EQ(m_App.m_Executed.size(), 1u);
}

TEST_F(ApplicationFrameTest, CloseAsksAndQuitsOnYes)
{
    // Headless, the question answers Yes.
    EXPECT_EQ(IApplication::WindowProc(m_App.GetWindow(), WM_CLOSE, 0, 0), 1);
    EXPECT_FALSE(m_App.PumpMessages());
    m_App.m_RunFrames = 1000;
    m_App.GetWindow()->PostMessage(WM_CLOSE);
    EXPECT_FALSE(m_App.RunFrame()); // the close and the quit arrive in the same pump
}

TEST_F(ApplicationFrameTest, AltEnterTogglesOnceAndIgnoresRepeats)
{
    bool windowed = m_App.GetDisplayOptions().m_Windowed;
    SendKey(WM_SYSKEYDOWN, VK_RETURN, 2);
    EXPECT_EQ(m_App.GetDisplayOptions().m_Windowed, windowed);
    EXPECT_FALSE(fs::exists("display.cfg"));

    SendKey(WM_SYSKEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(m_App.GetDisplayOptions().m_Windowed, !windowed);
    EXPECT_NE(qvtest::ReadFile("display.cfg").find(windowed ? "0" : "1"), std::string::npos);
    SendKey(WM_SYSKEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(m_App.GetDisplayOptions().m_Windowed, windowed);
}

TEST_F(ApplicationFrameTest, StartUpGivesTheRendererItsSettingsTexturesAndSprites)
{
    // The renderer's copy of the display settings follows every change.
    EXPECT_EQ(GetRenderSettings().m_TextureQuality, m_App.GetDisplayOptions().m_TextureQuality);
    EXPECT_EQ(GetRenderSettings().m_ShaderLevel, m_App.GetDisplayOptions().m_ShaderLevel);
    DisplayOptions options = m_App.GetDisplayOptions();
    options.m_TextureQuality = options.m_TextureQuality == 1 ? 0 : 1;
    options.m_ParticleLODScale = 0.5f;
    m_App.SetDisplayOptions(options);
    EXPECT_EQ(GetRenderSettings().m_TextureQuality, options.m_TextureQuality);
    EXPECT_FLOAT_EQ(GetRenderSettings().m_ParticleLODScale, 0.5f);

    // The shipped sprite table and its textures, drawn through the shared batch.
    ASSERT_TRUE(AreSpritesReady());
    std::unique_ptr<Sprite> sprite;
    ASSERT_TRUE(CreateSpriteFromTable("LOADBAR_TRACK_L", sprite));
    EXPECT_NE(sprite->GetTexture().GetGLTexture(), 0u);
    EXPECT_FALSE(sprite->GetTexture().IsPlaceholder());
    DrawDevice* device = m_App.GetDrawDevice();
    ASSERT_TRUE(device->BeginScene());
    const uint64_t before = device->GetDrawCallCount();
    Sprite::BeginBatch();
    for (int i = 0; i < 20; ++i)
        DrawSpritePart(*sprite, Rect{i * 8, 0, 8, 16}, nullptr, 0);
    Sprite::EndBatch();
    EXPECT_EQ(device->GetDrawCallCount() - before, 1u);
    device->EndScene();
    sprite.reset(); // before the texture system shuts down

    ASSERT_NE(LoadingProgress::Get(), nullptr);
    EXPECT_FLOAT_EQ(LoadingProgress::Get()->GetProgress(), 0.0f);
}

TEST_F(ApplicationFrameTest, CtrlAltF2CyclesTheVerbosity)
{
    unsigned before = GetConsoleVerbosity();
    s_Modifiers = MODIFIER_CTRL | MODIFIER_ALT | MODIFIER_SHIFT; // Shift does not matter
    std::vector<unsigned> seen;
    for (int i = 0; i < 5; ++i) {
        // With Alt held the window layer reports a system key.
        SendKey(WM_SYSKEYDOWN, VK_F1 + 1, 1);
        seen.push_back(GetConsoleVerbosity());
    }
    EXPECT_EQ(GetConsoleVerbosity(), before);
    EXPECT_EQ(seen[0], (before + 1) % 5);
    EXPECT_TRUE(m_App.m_Keys.empty()); // handled before the application sees it

    // Without Ctrl and Alt the key is an ordinary key.
    s_Modifiers = MODIFIER_CTRL;
    SendKey(WM_KEYDOWN, VK_F1 + 1, 1);
    EXPECT_EQ(GetConsoleVerbosity(), before);
    EXPECT_EQ(m_App.m_Keys, std::vector<int32_t>{KEY_F1 + 1});

    s_Modifiers = MODIFIER_CTRL | MODIFIER_ALT;
    bool passes = g_bRenderByPasses;
    SendKey(WM_SYSKEYDOWN, VK_F1 + 5, 1);
    EXPECT_NE(g_bRenderByPasses, passes);
    SendKey(WM_SYSKEYDOWN, VK_F1 + 5, 1);
    EXPECT_EQ(g_bRenderByPasses, passes);
}

TEST_F(ApplicationFrameTest, ActivationDecidesSleeping)
{
    EXPECT_FALSE(m_App.IsActive());
    IApplication::WindowProc(m_App.GetWindow(), WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(m_App.IsActive());
    IApplication::WindowProc(m_App.GetWindow(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(m_App.IsActive());
}

// CPU time of the whole process (the renderer's threads too), in seconds.
// The loop waits on the thread that runs it, so that thread's time is what a
// busy wait would show. The software renderer's own threads draw the frames
// on as many cores as the machine has; counting them would measure the
// renderer, not the loop.
double LoopThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct FrameRun {
    int m_Frames = 0;
    double m_WallSeconds = 0.0;
    double m_CpuSeconds = 0.0;
};

// Runs frames for about the given wall time.
FrameRun RunFramesFor(TestApplication& app, double seconds)
{
    using Clock = std::chrono::steady_clock;
    app.m_RunFrames = 1 << 30;
    FrameRun run;
    const double cpu = LoopThreadCpuSeconds();
    const Clock::time_point start = Clock::now();
    while (run.m_WallSeconds < seconds) {
        EXPECT_TRUE(app.RunFrame());
        ++run.m_Frames;
        run.m_WallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    run.m_CpuSeconds = LoopThreadCpuSeconds() - cpu;
    return run;
}

// The offscreen display's swap never waits: the loop waits for the next
// refresh itself. In focus it draws at most the refresh rate (sixty a second
// when the display gives none), and its thread uses well under a core (a
// loop that does not wait uses all of one).
TEST_F(ApplicationFrameTest, AFrameLoopWhoseSwapDoesNotWaitKeepsToTheRefreshRate)
{
    IApplication::WindowProc(m_App.GetWindow(), WM_ACTIVATEAPP, 1, 0);
    const double period = m_App.GetFramePeriod();
    const int rate = m_App.GetWindow()->GetRefreshRate();
    EXPECT_NEAR(period, 1.0 / (rate > 0 ? rate : 60), 0.1 / (rate > 0 ? rate : 60));
    m_App.RunFrame(); // the first frame may start at once
    const int renders = m_App.m_Renders;
    const FrameRun run = RunFramesFor(m_App, 1.5);
    EXPECT_EQ(m_App.m_Renders - renders, run.m_Frames);
    EXPECT_LE(run.m_Frames, static_cast<int>(run.m_WallSeconds / period) + 1);
    EXPECT_LT(run.m_CpuSeconds, 0.8 * run.m_WallSeconds) << run.m_Frames << " frames";
}

// Minimised or hidden, the window is not drawn and the loop sleeps between
// frames that keep the game going; restored or shown, drawing resumes.
TEST_F(ApplicationFrameTest, AHiddenOrMinimisedWindowIsNotDrawnAndTheLoopSleeps)
{
    IApplication::WindowProc(m_App.GetWindow(), WM_ACTIVATEAPP, 1, 0);
    const double drawing = m_App.GetFramePeriod();
    struct Case {
        const char* m_Name;
        uint32_t m_Away, m_Back;
        uint64_t m_AwayParam, m_BackParam;
    };
    const Case cases[] = {
        {"minimised", WM_SIZE, WM_SIZE, SIZE_MINIMIZED, SIZE_RESTORED},
        {"hidden", WM_SHOWWINDOW, WM_SHOWWINDOW, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        IApplication::WindowProc(m_App.GetWindow(), c.m_Away, c.m_AwayParam, 0);
        EXPECT_FALSE(m_App.IsShowing());
        EXPECT_GE(m_App.GetFramePeriod(), 0.1);
        const int renders = m_App.m_Renders;
        const int updates = m_App.m_Updates;
        const FrameRun run = RunFramesFor(m_App, 1.0);
        EXPECT_EQ(m_App.m_Renders, renders);
        EXPECT_EQ(m_App.m_Updates - updates, run.m_Frames) << "the game goes on";
        EXPECT_LE(run.m_Frames, static_cast<int>(run.m_WallSeconds / 0.1) + 1);
        EXPECT_LT(run.m_CpuSeconds, 0.2 * run.m_WallSeconds);

        IApplication::WindowProc(m_App.GetWindow(), c.m_Back, c.m_BackParam, 0);
        EXPECT_TRUE(m_App.IsShowing());
        EXPECT_DOUBLE_EQ(m_App.GetFramePeriod(), drawing);
        m_App.RunFrame();
        EXPECT_EQ(m_App.m_Renders, renders + 1);
    }
}

TEST(ApplicationHelpersTest, GammaRamp)
{
    uint16_t ramp[256];
    ComputeGammaRamp(1.0f, ramp);
    EXPECT_EQ(ramp[0], 256);
    EXPECT_EQ(ramp[127], 32768);
    EXPECT_EQ(ramp[255], 65535);
    ComputeGammaRamp(0.0f, ramp); // exponent 2
    EXPECT_EQ(ramp[127], 16384);
    EXPECT_EQ(ramp[0], 1);
    ComputeGammaRamp(2.0f, ramp); // exponent 0: every entry full
    EXPECT_EQ(ramp[0], 65535);
}

TEST(ApplicationHelpersTest, SizingStopsAtTheMinimumAndGrowsFreely)
{
    struct Case {
        int edge;
        SizingRect in;
        SizingRect out;
    };
    const Case cases[] = {
        {WMSZ_BOTTOMRIGHT, {100, 50, 600, 400}, {100, 50, 1124, 818}},
        {WMSZ_TOPLEFT, {100, 50, 600, 400}, {-424, -368, 600, 400}},
        {WMSZ_LEFT, {0, 0, 500, 900}, {-524, 0, 500, 900}},
        {WMSZ_BOTTOM, {0, 0, 2000, 100}, {0, 0, 2000, 768}},
        {WMSZ_RIGHT, {0, 0, 1500, 1000}, {0, 0, 1500, 1000}},
    };
    for (const Case& c : cases) {
        SizingRect rect = c.in;
        EXPECT_TRUE(ClampSizingRect(true, c.edge, 1024, 768, rect)) << c.edge;
        EXPECT_EQ(rect.left, c.out.left) << c.edge;
        EXPECT_EQ(rect.top, c.out.top) << c.edge;
        EXPECT_EQ(rect.right, c.out.right) << c.edge;
        EXPECT_EQ(rect.bottom, c.out.bottom) << c.edge;
    }
    SizingRect rect{0, 0, 10, 10};
    EXPECT_FALSE(ClampSizingRect(true, 0, 1024, 768, rect));

    int left = 0, top = 0;
    CenterWindowOnMonitor(1024, 768, 0, 0, 1920, 1081, left, top);
    EXPECT_EQ(left, 448);
    EXPECT_EQ(top, 156);
    CenterWindowOnMonitor(1024, 768, 10, 0, 1023, 700, left, top);
    EXPECT_EQ(left, 10); // (1023 - 1024) / 2 rounds toward zero
    EXPECT_EQ(top, -34);
}

#if defined(__x86_64__) || defined(__i386__)
TEST(ApplicationHelpersTest, FloatingPointControlRoundsToNearestAndKeepsDenormals)
{
    unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8000 | 0x0040 | 0x2000); // flush-to-zero, denormals-are-zero, round down
    SetFloatingPointControl();
    unsigned csr = _mm_getcsr();
    EXPECT_EQ(csr & (0x8000 | 0x0040 | 0x6000), 0u);
    EXPECT_EQ(csr & 0x1F80, saved & 0x1F80); // exception masks untouched
    volatile float tiny = 1e-38f;
    volatile float half = tiny / 4.0f;
    EXPECT_NE(half, 0.0f);
    _mm_setcsr(saved);
}
#endif

// An application left to its destructor without a shutdown (a test stopped
// by a failed assertion, a start-up given up) stops its streaming thread
// instead of ending the process.
TEST(ApplicationLifetimeTest, ADestroyedApplicationStopsItsStreamingThread)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    auto application = std::make_unique<TestApplication>();
    StartupInfo info;
    info.m_ShowCommand = 0;
    ASSERT_TRUE(application->Startup(info));
    application->Run();
    ASSERT_TRUE(application->IsStreamingThreadRunning());
    application.reset();
    SUCCEED() << "the process goes on";
}

} // namespace
