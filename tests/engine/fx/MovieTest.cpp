// Movies on an offscreen GL device: fitting and volume rules, a generated
// Matroska movie that plays frame by frame into its fitted rectangle with its
// sound through OpenAL's loopback device, the end of a movie, a missing file,
// and whole-frame copies after a device reset.
#include "engine/fx/Movie.h"

#include "engine/core/AudioOptions.h"
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/sound/SoundManager.h"
#include "platform/Window.h"

#include "HiddenWindow.h"
#include "LoggedCall.h"
#include "TestMovieWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives movie playback from a clock that moves only when a test adds to it, so the frame due at
// any update is exact and nothing waits on real time. The fixture hands ManualClock to the player
// and makes the window, the GL device and the movie file; a test then opens a Movie, moves s_Now
// and checks pixels, copy counts or the sound queue. s_Now is shared and not reset between tests,
// so expectations rest on time differences, not on its value. The first three tests need neither
// window nor device.
double s_Now = 1000.0;
double ManualClock()
{
    return s_Now;
}

TEST(MovieRulesTest, FittingKeepsTheAspectAndCentres)
{
    struct Case {
        Rect destination;
        int32_t width, height;
        Rect expected;
    };
    const Case cases[] = {
        {{0, 0, 1024, 768}, 640, 480, {0, 0, 1024, 768}},
        {{0, 0, 1280, 720}, 640, 480, {160, 0, 960, 720}},
        {{10, 20, 640, 1000}, 640, 480, {10, 280, 640, 480}},
        {{0, 0, 0, 0}, 640, 480, {0, 0, 0, 0}},
        {{0, 0, 300, 200}, 0, 480, {150, 0, 0, 200}}, // a zero dimension stays zero
        {{0, 0, 300, 200}, 640, 0, {0, 100, 300, 0}},
        {{5, 5, 99, 99}, 64, 48, {5, 17, 99, 74}}, // 74.25 truncated; (99 - 74) / 2 = 12
    };
    for (const Case& c : cases) {
        // The side that limits the scale is kept and the other follows from the aspect, centred in
        // what is left. For 640 x 480 in 1280 x 720 the height limits: 720 * 640 / 480 = 960 wide,
        // and x = (1280 - 960) / 2 = 160.
        const Rect fitted = Movie::FitRect(c.destination, c.width, c.height);
        EXPECT_EQ(fitted.x, c.expected.x) << c.destination.width << "x" << c.destination.height;
        EXPECT_EQ(fitted.y, c.expected.y) << c.destination.width << "x" << c.destination.height;
        EXPECT_EQ(fitted.width, c.expected.width) << c.destination.width << "x" << c.destination.height;
        EXPECT_EQ(fitted.height, c.expected.height) << c.destination.width << "x" << c.destination.height;
    }
}

TEST(MovieRulesTest, VolumeCurveIsClampedToThePlayersRange)
{
    // The curve is far from linear: 50 percent gives 4530 of 32768, about 14 percent. The low end
    // stops at 1 rather than 0, and NaN has to land on the top value, as converting it to an
    // integer is undefined.
    const std::pair<float, int32_t> cases[] = {{0.0f, 1},        {1.0f, 60},      {50.0f, 4530},
                                               {90.0f, 15026},   {100.0f, 32768}, {-20.0f, 1},
                                               {100.05f, 32768}, {250.0f, 32768}, {NAN, 32768}};
    for (const auto& [percent, expected] : cases)
        EXPECT_EQ(Movie::PlayerVolume(percent), expected) << percent;
}

TEST(MovieRulesTest, WithoutAMovieNothingPlays)
{
    Movie movie(nullptr); // no draw device either
    EXPECT_TRUE(movie.IsFinished());
    movie.Update();
    movie.SetDestRect({0, 0, 100, 100});
    // The 100 x 100 destination is accepted, but with no picture size to fit, the fitted width
    // stays 0.
    EXPECT_EQ(movie.GetFittedRect().width, 0);
    EXPECT_FALSE(movie.Open(nullptr));
    EXPECT_TRUE(movie.IsFinished());
}

// Each channel within 2 of the other's.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

class MovieTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 128;

    // A fatal failure here skips the test body, but TearDown still runs, possibly with m_Device
    // still null.
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("movie test", kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device =
            static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        MoviePlayer::SetClock(&ManualClock);
        std::string error;
        ASSERT_TRUE(qvtest::WriteTestMovie("intro.mkv", qvtest::TestMovieDesc(), error)) << error;
    }
    // The device was created on the window, so it goes first. Each test keeps its Movie as a
    // local, which is therefore gone before the device it points to is released.
    void TearDown() override
    {
        MoviePlayer::SetClock(nullptr);
        SafeRelease(m_Device);
        m_Window.reset();
    }

    // Clears to black, updates the movie and reads the frame back.
    void Frame(Movie& movie)
    {
        // A failed assertion leaves only this helper, not the calling test, and m_Frame then still
        // holds the frame read before.
        ASSERT_TRUE(m_Device->BeginScene());
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_Device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        movie.Update();
        m_Device->EndScene();
        ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "frame.tga", false));
        m_Frame = qvtest::ReadFile("frame.tga");
    }
    // 0xRRGGBB of the last frame read.
    uint32_t Pixel(int x, int y) const
    {
        // The TGA has an 18-byte header, then 4 bytes a pixel with the bottom row first, hence the
        // flipped y. Pixel (2, 2) is in stored row 125, at 18 + (125 * 256 + 2) * 4 = 128026.
        // There is no bounds check: Frame must have filled m_Frame, and x and y must lie inside
        // the window.
        const uint8_t* p = reinterpret_cast<const uint8_t*>(m_Frame.data()) + 18 +
                           (size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4;
        // The bytes are stored blue, green, red, alpha; alpha is dropped, so cleared background
        // compares equal to 0.
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    // Released by hand in TearDown, unlike the window, which its unique_ptr owns.
    DrawDeviceGL* m_Device = nullptr;
    std::string m_Frame;
};

TEST_F(MovieTest, EveryFrameShowsInsideTheFittedRectangleAndNowhereElse)
{
    Movie movie(m_Device);
    const double start = s_Now;
    ASSERT_TRUE(movie.Open("intro.mkv"));
    EXPECT_EQ(movie.GetSummary().m_Width, 64);
    EXPECT_EQ(movie.GetSummary().m_Height, 48);
    EXPECT_EQ(movie.GetSummary().m_FrameCount, 24);
    EXPECT_FALSE(movie.GetSummary().m_bHasSound); // no sound device: the picture plays alone
    EXPECT_FALSE(movie.IsFinished());

    // 64 x 48 into 200 x 100 at (16, 8): 133 x 100 at (49, 8).
    movie.SetDestRect({16, 8, 200, 100});
    // The height limits: 100 * 64 / 48 = 133.33, cut to 133. The spare 67 columns halve to 33, so
    // x = 16 + 33 = 49.
    const Rect fitted = movie.GetFittedRect();
    EXPECT_EQ(fitted.x, 49);
    EXPECT_EQ(fitted.y, 8);
    EXPECT_EQ(fitted.width, 133);
    EXPECT_EQ(fitted.height, 100);

    for (int frame = 0; frame < 24; ++frame) {
        ASSERT_FALSE(movie.IsFinished()) << frame;
        Frame(movie);
        const uint32_t colour = qvtest::TestMovieColour(frame);
        // The samples sit a few pixels inside the rectangle, at (51, 10), the middle and (179,
        // 105), and the black ones just outside it, at x = 47, x = 183 and y = 109. A picture
        // shifted or scaled by a few pixels therefore fails.
        EXPECT_PRED2(Near, Pixel(fitted.x + 2, fitted.y + 2), colour) << frame;
        EXPECT_PRED2(Near, Pixel(fitted.x + fitted.width / 2, fitted.y + fitted.height / 2), colour) << frame;
        EXPECT_PRED2(Near, Pixel(fitted.x + fitted.width - 3, fitted.y + fitted.height - 3), colour) << frame;
        EXPECT_EQ(Pixel(fitted.x - 2, fitted.y + 50), 0u) << frame;
        EXPECT_EQ(Pixel(fitted.x + fitted.width + 1, fitted.y + 50), 0u) << frame;
        EXPECT_EQ(Pixel(fitted.x + 50, fitted.y + fitted.height + 1), 0u) << frame;
        EXPECT_EQ(Pixel(2, 2), 0u) << frame;
        // Not yet time for the next frame: the same picture stays.
        Frame(movie);
        EXPECT_PRED2(Near, Pixel(fitted.x + fitted.width / 2, fitted.y + fitted.height / 2), colour) << frame;
        // Computed from start instead of added up, so rounding errors don't gather over the 24
        // steps. The last step puts the clock one second after start, which ends the movie without
        // a further update.
        s_Now = start + double(frame + 1) / 24.0;
    }
    EXPECT_TRUE(movie.IsFinished());
    // Frame ran 48 times, yet each picture was copied once; the repeats drew from the texture
    // already filled.
    EXPECT_EQ(movie.GetCopyCount(), 24);
    movie.Close();
    EXPECT_TRUE(movie.IsFinished());
}

TEST_F(MovieTest, PlaysToItsEndInAboutASecondOfUpdates)
{
    Movie movie(m_Device);
    ASSERT_TRUE(movie.Open("intro.mkv"));
    movie.SetDestRect({0, 0, kWidth, kHeight});
    int updates = 0;
    // The cap of 600 updates, ten seconds of movie time, keeps a movie that never finishes from
    // hanging the test.
    while (!movie.IsFinished() && updates < 600) {
        movie.Update();
        ++updates;
        s_Now += 1.0 / 60.0;
    }
    // 24 frames at 24 a second last one second, or about 60 updates of 1/60 second; the bounds
    // leave room for rounding at both ends.
    EXPECT_GE(updates, 57);
    EXPECT_LE(updates, 62);
    // Opening again starts from the first frame.
    ASSERT_TRUE(movie.Open("intro.mkv"));
    EXPECT_FALSE(movie.IsFinished());
    EXPECT_EQ(movie.GetPlayer().GetCurrentFrame(), 0);
}

TEST_F(MovieTest, AMissingOrBrokenFileIsLoggedAndFinishedAtOnce)
{
    qvtest::WriteFile("broken.mkv", std::string("\x1A\x45\xDF\xA3 not really a movie", 24));
    Movie movie(m_Device);
    for (const char* name : {"missing.mkv", "broken.mkv"}) {
        // Starts as true so that the check below fails if Open is never called or its result is
        // lost.
        bool opened = true;
        const std::string log = qvtest::Logged([&] { opened = movie.Open(name); });
        EXPECT_FALSE(opened) << name;
        EXPECT_NE(log.find("Movie: BinkOpen: "), std::string::npos) << log;
        EXPECT_TRUE(movie.IsFinished()) << name;
    }
}

TEST_F(MovieTest, AResetCopiesTenWholeFrames)
{
    Movie movie(m_Device);
    ASSERT_TRUE(movie.Open("intro.mkv"));
    movie.SetDestRect({0, 0, kWidth, kHeight});
    movie.Update(); // frame 0
    EXPECT_EQ(movie.GetCopyCount(), 1);
    movie.Update(); // not yet time: nothing copied
    EXPECT_EQ(movie.GetCopyCount(), 1);

    movie.OnLostDevice();
    EXPECT_TRUE(movie.IsLost());
    EXPECT_EQ(movie.GetTexture(), 0u);
    movie.Update(); // nothing while lost
    EXPECT_EQ(movie.GetCopyCount(), 1);
    movie.OnResetDevice();
    EXPECT_FALSE(movie.IsLost());
    EXPECT_NE(movie.GetTexture(), 0u);
    EXPECT_EQ(movie.GetForcedCopies(), 10);

    // The device's own reset walks its clients the same way.
    ASSERT_TRUE(m_Device->ResetDevice());
    // A second reset sets the count back to 10 and does not add to what is pending, or this would
    // read 20.
    EXPECT_EQ(movie.GetForcedCopies(), 10);
    EXPECT_NE(movie.GetTexture(), 0u);

    for (int i = 0; i < 10; ++i) {
        Frame(movie);
        // The picture is complete again at once, though no new frame was due.
        EXPECT_PRED2(Near, Pixel(kWidth / 2, kHeight / 2), qvtest::TestMovieColour(0)) << i;
    }
    // One ordinary copy of frame 0 plus the ten forced ones. With those used up and the clock
    // unmoved, the next update copies nothing.
    EXPECT_EQ(movie.GetCopyCount(), 11);
    EXPECT_EQ(movie.GetForcedCopyCount(), 10);
    movie.Update();
    EXPECT_EQ(movie.GetCopyCount(), 11);
    // The index already stood past frame 0 once that was shown; the forced copies repeat the
    // picture without advancing it.
    EXPECT_EQ(movie.GetPlayer().GetCurrentFrame(), 1);
}

TEST_F(MovieTest, TheSoundTrackPlaysThroughOpenAL)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    // Has to be chosen before Init, which brings up the sound device.
    SoundManager::UseLoopbackDevice(true);
    AudioOptions options;
    options.m_SFXVolume = options.m_GUIVolume = options.m_SpeechVolume = options.m_MusicVolume = 100.0f;
    ASSERT_TRUE(SoundManager::Init(options));
    ASSERT_NE(SoundManager::Get(), nullptr);
    {
        // The inner block destroys the movie, and with it its sound, before SoundManager::Shutdown
        // below.
        Movie movie(m_Device);
        ASSERT_TRUE(movie.Open("intro.mkv"));
        EXPECT_TRUE(movie.GetSummary().m_bHasSound);
        EXPECT_EQ(movie.GetPlayer().GetVolume(0), 60); // the volume at construction is 1 percent
        movie.SetVolume(100.0f);
        EXPECT_EQ(movie.GetPlayer().GetVolume(0), 32768);
        movie.SetVolume(90.0f);
        EXPECT_EQ(movie.GetPlayer().GetVolume(0), 15026);
        movie.SetVolume(100.0f);
        // Six updates cover a quarter of a second of movie, enough for sound to be queued before
        // rendering.
        for (int i = 0; i < 6; ++i) {
            movie.Update();
            s_Now += 1.0 / 24.0;
        }
        EXPECT_GT(movie.GetPlayer().GetQueuedSoundBuffers(), 0);
        // 4410 sample frames of two channels, so the buffer needs twice as many floats as the
        // count passed to RenderSamples.
        std::vector<float> out(size_t(4410) * 2);
        ASSERT_TRUE(SoundManager::Get()->RenderSamples(out.data(), 4410));
        float peak = 0.0f;
        for (float sample : out)
            peak = std::max(peak, std::fabs(sample));
        // Silence would give a peak of 0; this shows that the track reaches the mix, not that its
        // level is exact.
        EXPECT_GT(peak, 0.05f);
    }
    SoundManager::Shutdown();
    SoundManager::UseLoopbackDevice(false);
    FileSystem::Shutdown();
}

} // namespace
