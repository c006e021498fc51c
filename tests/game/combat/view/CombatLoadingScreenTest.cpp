// The battle's loading screen without a device: the slide-in's 0.015 s
// steps, the layout scaled by the screen height and laid out again on a
// resize, the emblem an observer sees, the planet only at a planet, and the
// splash mode's halves.
#include "game/combat/view/CombatLoadingScreen.h"

#include "engine/core/FileSystem.h"
#include "engine/render/Sprite.h"
#include "game/combat/session/CombatLoadScreenInfo.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <algorithm>
#include <memory>

namespace {

// Runs the loading screen against a recording progress bar, a root rectangle and a clock that the
// fixture owns, so layout and timing need no window and no waiting. Make passes two callbacks that
// read m_Root and m_Now at the time of the call; a test resizes the screen or moves time by
// assigning to those fields. The first StepSlide lays the screen out, and later ones move the
// frames from their start towards their targets. The getters then expose both the current and the
// final rectangles.
class RecordingBar : public ICombatLoadBar {
public:
    void Place(int32_t x, int32_t y, int32_t width) override
    {
        m_X = x;
        m_Y = y;
        m_Width = width;
    }
    void SetProgress(float progress) override { m_Progress = progress; }
    void Draw() override {}

    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    // Starts below the range of real progress, so a later value of 0 or more proves that
    // SetProgress was called.
    float m_Progress = -1.0f;
};

class CombatLoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        qvtest::LogCapture quiet(0);
        // Sprite names such as the backgrounds below are looked up in this table, which is read
        // through the file system mounted just before.
        ASSERT_TRUE(LoadSpriteTable());
        m_Desc.m_Title = "Battle at Tessaly";
        m_Desc.m_Left = {"Aster", {0.2f, 0.4f, 1.0f, 1.0f}, "COMBATLOAD_PLAYERBG_Human"};
        m_Desc.m_Right = {"Corvo", {1.0f, 0.3f, 0.1f, 1.0f}, "COMBATLOAD_PLAYERBG_Rezid"};
    }
    void TearDown() override { FileSystem::Shutdown(); }
    std::unique_ptr<CombatLoadingScreen> Make(const CombatLoadingSplash& splash = CombatLoadingSplash())
    {
        auto bar = std::make_unique<RecordingBar>();
        // Taken before the move, which leaves the local pointer empty. The screen owns the bar, so
        // m_pBar is valid only while the screen made last is alive.
        m_pBar = bar.get();
        // Both callbacks capture the fixture, so the screen must not outlive the test.
        return std::make_unique<CombatLoadingScreen>(
            m_Desc, nullptr, std::move(bar), splash, [this] { return m_Root; }, [this] { return m_Now; });
    }
    // One update a little more than a step after the last.
    void Step(CombatLoadingScreen& screen)
    {
        // 0.016 s exceeds the 0.015 s step, so each call gives one step. The surplus is not
        // carried over: 67 calls would save up 0.067 s, enough for four more steps, yet the slide
        // counts exactly 67.
        m_Now += 0.016;
        screen.StepSlide();
    }

    CombatLoadingDesc m_Desc;
    // A height of 768 makes the layout scale exactly 1, so the unscaled sizes can be read off
    // directly.
    Rect m_Root{0, 0, 1024, 768};
    double m_Now = 100.0;
    RecordingBar* m_pBar = nullptr;
};

TEST_F(CombatLoadingScreenTest, TheSlideTakes67StepsTheLeftFrameInTheFirstHalfTheRightInTheSecond)
{
    auto screen = Make();
    // The first update lays out; it is no step yet.
    EXPECT_FALSE(screen->StepSlide());
    EXPECT_EQ(screen->GetSteps(), 0);
    // Updates closer together than a step change nothing.
    m_Now += 0.010;
    // The clock has moved 0.010 s, less than a step. The loop's first Step then comes 0.026 s
    // after the layout, which still counts as one step and not two.
    EXPECT_FALSE(screen->Update());
    EXPECT_EQ(screen->GetSteps(), 0);

    const Rect left = screen->GetLeftFrameTarget();
    const Rect right = screen->GetRightFrameTarget();
    EXPECT_EQ(left.x, 0);
    EXPECT_EQ(right.x + right.width, 1024);
    EXPECT_EQ(left.width, 160) << "scaled by h / 768 at 768 pixels";
    int32_t lastLeftX = screen->GetLeftFrameRect().x;
    EXPECT_LT(lastLeftX, 0) << "the left frame starts outside the screen";
    // The loop covers steps 1 to 66, all unfinished, and the 67th follows it. At 0.015 s each, 66
    // steps make 0.99 s and 67 make 1.005 s.
    for (int32_t step = 1; step < 67; ++step) {
        Step(*screen);
        ASSERT_FALSE(screen->IsSlideDone()) << step;
        const Rect& l = screen->GetLeftFrameRect();
        const Rect& r = screen->GetRightFrameRect();
        EXPECT_GE(l.x, lastLeftX);
        lastLeftX = l.x;
        // The two frames never move at the same time: below 0.5 the right one has no width, and
        // from 0.5 on the left one must already rest on its target.
        if (screen->GetProgress() < 0.5f) {
            EXPECT_EQ(r.width, 0) << "the right frame waits at the right edge";
            EXPECT_EQ(r.x, 1024);
        } else {
            EXPECT_EQ(l.x, left.x);
            // The right frame has its full width at once and slides by x alone, its excess lying
            // beyond the screen's edge.
            EXPECT_EQ(r.width, right.width);
            EXPECT_GE(r.x, right.x);
            EXPECT_LE(r.x, 1024);
        }
    }
    Step(*screen);
    EXPECT_EQ(screen->GetSteps(), 67);
    EXPECT_TRUE(screen->IsSlideDone());
    // Both frames must end exactly on their targets, with no pixel lost to rounding.
    EXPECT_EQ(screen->GetLeftFrameRect().x, left.x);
    EXPECT_EQ(screen->GetRightFrameRect().x, right.x);
}

TEST_F(CombatLoadingScreenTest, TheLayoutScalesWithTheHeightAndFollowsAResizeOnTheNextProgressCall)
{
    auto screen = Make();
    screen->StepSlide();
    EXPECT_EQ(screen->GetPlanetRect().width, 675);
    EXPECT_EQ(screen->GetPlanetRect().x, (1024 - 675) / 2);
    // Integer arithmetic: 2048 / 5 gives 409.
    EXPECT_EQ(m_pBar->m_Width, 1024 * 2 / 5);
    EXPECT_EQ(m_pBar->m_Y, 768 - 40);
    EXPECT_EQ(screen->GetTitleRect().y, 16);
    EXPECT_GE(screen->GetTitleRect().width, 1024 / 3);
    const Rect emblem = screen->GetEmblemRect();
    EXPECT_EQ(emblem.width, 96);
    EXPECT_EQ(emblem.x, (1024 - 96) / 2);

    // Half as large again in both directions, a scale of 1.5. No StepSlide follows, so
    // ShowProgress itself has to notice the new size and lay out again.
    m_Root = Rect{0, 0, 1536, 1152};
    screen->ShowProgress();
    EXPECT_EQ(screen->GetScreenRect().width, 1536);
    // Multiplied before dividing: 777600 / 768 is 1012.5, cut to 1012.
    EXPECT_EQ(screen->GetPlanetRect().width, 1152 * 675 / 768);
    EXPECT_EQ(screen->GetEmblemRect().width, 144) << "96 x 1152 / 768";
    EXPECT_EQ(screen->GetLeftFrameTarget().width, 240);
    EXPECT_EQ(m_pBar->m_Width, 1536 * 2 / 5);
    EXPECT_GE(m_pBar->m_Progress, 0.0f) << "the bar takes the loader's progress";
}

TEST_F(CombatLoadingScreenTest, AnObserverSeesTheObserveEmblemAndOnlyAPlanetBattleHasAPlanet)
{
    auto fighting = Make();
    EXPECT_FALSE(fighting->HasPlanet()) << "deep space";
    // A reference sprite made from the same table; equal left and top source coordinates show that
    // the screen picked that entry.
    std::unique_ptr<Sprite> versus;
    ASSERT_TRUE(CreateSpriteFromTable("COMBATLOAD_VERSUS", versus));
    EXPECT_EQ(fighting->GetEmblemSprite().GetRect()[0], versus->GetRect()[0]);
    EXPECT_EQ(fighting->GetEmblemSprite().GetRect()[1], versus->GetRect()[1]);

    // The second screen is built from the changed description, while the first one is no longer
    // examined.
    m_Desc.m_bObserver = true;
    m_Desc.m_bHasPlanet = true;
    auto watching = Make();
    std::unique_ptr<Sprite> observe;
    ASSERT_TRUE(CreateSpriteFromTable("COMBATLOAD_OBSERVE", observe));
    EXPECT_EQ(watching->GetEmblemSprite().GetRect()[0], observe->GetRect()[0]);
    EXPECT_TRUE(watching->HasPlanet());
    // The planet turns with the slide's steps.
    watching->StepSlide();
    // The call before the loop just lays out; these ten are the steps that turn the planet.
    for (int i = 0; i < 10; ++i)
        Step(*watching);
    EXPECT_GT(watching->GetPlanet()->GetAngle(), 0.0f);

    // The record of a battle: its planet flag and sides carry over.
    CombatLoadScreenInfo info;
    info.m_Title = "Tessaly";
    info.m_OwnSide = {"Aster", "Brisk"};
    info.m_Enemies = {"Corvo"};
    info.m_OwnBackground = "COMBATLOAD_PLAYERBG_Human";
    info.m_bNonCombatant = true;
    // Two names stand on the own side and the left frame takes the first. The non-combatant flag
    // becomes the observer flag, and as the record names no enemy background, the right emblem
    // stays empty.
    const CombatLoadingDesc desc = MakeCombatLoadingDesc(info);
    EXPECT_EQ(desc.m_Left.m_Name, "Aster");
    EXPECT_EQ(desc.m_Right.m_Name, "Corvo");
    EXPECT_TRUE(desc.m_bObserver);
    EXPECT_FALSE(desc.m_bHasPlanet);
    EXPECT_TRUE(desc.m_Right.m_Emblem.empty());
}

TEST_F(CombatLoadingScreenTest, ASplashPictureIsSplitIntoTwoHalvesAndAMissingOneFallsBackToTheEmblems)
{
    CombatLoadingSplash splash;
    // Without a device the picture's size is not known: the source rectangle gives it.
    splash.m_File = "GUI/SplashArt/Loading/Loading01.tga";
    const int32_t source[4] = {0, 0, 800, 600};
    std::copy(source, source + 4, splash.m_Rect);
    auto split = Make(splash);
    EXPECT_TRUE(split->IsSplashMode());
    const int32_t* l = split->GetLeftFrame().GetRect();
    const int32_t* r = split->GetRightFrame().GetRect();
    EXPECT_EQ(l[0], 0);
    EXPECT_EQ(r[0], l[2]) << "the right half starts where the left ends";
    split->StepSlide();
    const Rect& lt = split->GetLeftFrameTarget();
    const Rect& rt = split->GetRightFrameTarget();
    EXPECT_EQ(lt.x + lt.width, rt.x);
    EXPECT_LE(rt.x + rt.width, 1024);
    // The scale is 1024 / 800 = 1.28, and 600 x 1.28 = 768, so the joined halves fill the screen
    // in both directions.
    EXPECT_EQ(lt.width + rt.width, 1024) << "800 x 600 fits the width";
    EXPECT_EQ(lt.height, 768);

    // Reset as a whole so that the earlier source rectangle cannot stand in for the missing
    // picture's size.
    splash = CombatLoadingSplash();
    splash.m_File = "GUI/SplashArt/Loading/NoSuchPicture.tga";
    qvtest::LogCapture log(4);
    auto fallback = Make(splash);
    EXPECT_FALSE(fallback->IsSplashMode());
}

} // namespace
