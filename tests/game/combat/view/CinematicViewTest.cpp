// The cinematic view over a real battle: the camera path chosen by species
// and drawn on a seed, its fallbacks, the intro anchor of the battle's
// script, the fade that runs with the simulation, and the intro's end.
#include "game/combat/view/NoHUD.h"

#include "engine/core/Log.h"
#include "engine/fx/OrbitCamera.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputEvent.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

class CinematicViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(true); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        ASSERT_NE(s_pDefinitions, nullptr);
        battletest::RegisterCommandsOnce();
        battletest::LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        m_pScreen = std::make_unique<CombatScreen>(m_pBattle.get(), "Tessaly", true);
        // The screen owns the view and this is only a borrowed pointer. The cast gives null if the
        // view is of another type, which the assertion catches.
        m_pView = dynamic_cast<NoHUD*>(m_pScreen->GetView(CombatView::VIEW_CINEMATIC));
        ASSERT_NE(m_pView, nullptr);
    }
    void TearDown() override
    {
        battletest::LogCapture quiet(0);
        // The screen was built on a raw pointer to the battle, so it goes first.
        m_pScreen.reset();
        m_pBattle.reset();
    }
    // Starts the path of the species and returns what was logged.
    std::string Start(int32_t species, uint32_t seed)
    {
        // The capture is in place before the path starts, so warnings from loading end up in the
        // returned text.
        qvtest::LogCapture log(4);
        m_pView->StartPath(species, seed);
        return log.Text();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
    std::unique_ptr<CombatScreen> m_pScreen;
    NoHUD* m_pView = nullptr;
};

std::unique_ptr<GameDefinitions> CinematicViewTest::s_pDefinitions;

// Restores a family's values after a test changed them.
class FamilyGuard {
public:
    // Copies the whole family before the test edits it. GetPathFamily hands out shared data, so a
    // change left behind would reach the other tests.
    explicit FamilyGuard(CameraPathFamily* family) : m_pFamily(family), m_Saved(*family) {}
    // Restoring in the destructor also covers a test that leaves early through a failed assertion.
    ~FamilyGuard() { *m_pFamily = m_Saved; }

private:
    CameraPathFamily* m_pFamily;
    CameraPathFamily m_Saved;
};

TEST(CameraPathChoice, SpeciesPickTheirFamilyAndTheSeedPicksAPathInItsRange)
{
    // Compares pointers, not contents: the two species use the very same family object.
    EXPECT_EQ(NoHUD::GetPathFamily(0), NoHUD::GetPathFamily(5)) << "both human species share a family";
    for (int32_t species : {0, 1, 2, 3})
        EXPECT_NE(NoHUD::GetPathFamily(species), nullptr) << species;
    EXPECT_NE(NoHUD::GetPathFamily(1), NoHUD::GetPathFamily(2));
    for (int32_t species : {4, 6, -1})
        EXPECT_EQ(NoHUD::GetPathFamily(species), nullptr) << species;

    // x = seed * 1664525 + 1013904223 wraps at 32 bits; k = 1 + |x| mod N.
    EXPECT_EQ(NoHUD::DrawPathNumber(0, 3), 1 + 1013904223 % 3);
    // 0x80000000 as signed has no positive twin in 32 bits.
    const uint32_t toMostNegative = (0x80000000u - 1013904223u) * 4276115653u; // 1664525^-1 mod 2^32
    // Confirms the inverse before relying on it. The unsigned arithmetic wraps at 32 bits, so the
    // seed lands exactly on the sign bit.
    EXPECT_EQ(toMostNegative * 1664525u + 1013904223u, 0x80000000u);
    // The LL suffix does the sum in 64 bits, where 2147483648 is positive. 2147483648 % 3 is 2, so
    // path 3 is expected.
    EXPECT_EQ(NoHUD::DrawPathNumber(toMostNegative, 3), 1 + static_cast<int32_t>(2147483648LL % 3));
    std::set<int32_t> seen;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        // Multiplying by 7919 spreads the seeds out instead of trying only neighbouring ones.
        const int32_t k = NoHUD::DrawPathNumber(seed * 7919u, 3);
        EXPECT_GE(k, 1);
        EXPECT_LE(k, 3);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 3u) << "every path of the family comes up";
    // A count of 0 has to be caught before the modulo, which would divide by zero.
    EXPECT_EQ(NoHUD::DrawPathNumber(12345, 0), 1) << "a family without a count plays path 1";
}

TEST_F(CinematicViewTest, TheShippedFamiliesNameTheirPathFilesAndEachPlaysFromTheAnchor)
{
    EXPECT_EQ(NoHUD::GetPathFamily(1)->m_NumPaths, 3);
    for (int32_t species : {0, 1, 2, 3}) {
        const CameraPathFamily* family = NoHUD::GetPathFamily(species);
        for (uint32_t seed = 0; seed < 40; ++seed) {
            const std::string log = Start(species, seed);
            // The fallback warnings contain "Cannot", so a log without it shows that the drawn
            // file and its animation loaded directly.
            EXPECT_EQ(log.find("Cannot"), std::string::npos) << species << ": " << log;
            EXPECT_TRUE(m_pView->IsDrivingCamera());
            // The end time is on the battle's clock, so a path that plays must end later than the
            // current battle time.
            EXPECT_GT(m_pView->GetPathEndTime(), m_pBattle->GetTime());
            // rfind with position 0 can only match at the start, which makes this a prefix test.
            EXPECT_EQ(m_pView->GetPathName().rfind(family->m_Base, 0), 0u);
        }
    }
    // The camera follows the path: it moves as the animation plays.
    Start(1, 7);
    // The zero step places the camera at the start of the path, giving a position to measure from.
    m_pView->UpdateCamera(0.0f);
    const Vec3 before = m_pScreen->GetCamera()->GetPosition();
    {
        battletest::LogCapture quiet(0);
        // Two seconds of battle time. The battle is stepped before the view is told, as the path
        // runs on the battle's clock; the camera updates around the loop add no time of their own.
        for (int i = 0; i < 20; ++i) {
            m_pBattle->Update(0.1f, true);
            m_pView->OnSimulationTick();
        }
    }
    // Rules out that the movement measured below comes from a switch to the tactical camera.
    EXPECT_EQ(m_pScreen->GetViewIndex(), CombatView::VIEW_CINEMATIC) << "the path has not played yet";
    m_pView->UpdateCamera(0.0f);
    const Vec3 after = m_pScreen->GetCamera()->GetPosition();
    const float moved = std::hypot(after.x - before.x, after.y - before.y, after.z - before.z);
    EXPECT_GT(moved, 1.0f);
}

TEST_F(CinematicViewTest, AWrongSpeciesOrMissingFilesLeaveTheCameraStillWithTheirMessages)
{
    // Species 4 has no family, so nothing is loaded; an end time of 0 stands for no path playing.
    std::string log = Start(4, 1);
    EXPECT_NE(log.find(" Wrong species!\n"), std::string::npos) << log;
    EXPECT_FALSE(m_pView->IsDrivingCamera());
    EXPECT_EQ(m_pView->GetPathEndTime(), 0.0f);

    // Path 9 does not exist: both warnings, then path 1 plays.
    CameraPathFamily* human = NoHUD::GetPathFamily(0);
    // Must come before the first edit, or it would save the changed values.
    FamilyGuard guard(human);
    human->m_NumPaths = 9;
    uint32_t seed = 0;
    // Searches for a seed that draws the missing path, so the test does not depend on a
    // hand-picked number.
    while (NoHUD::DrawPathNumber(seed, 9) != 9)
        ++seed;
    log = Start(0, seed);
    EXPECT_NE(log.find("Cannot find camera path:  " + human->m_Base + "9" + human->m_Ext), std::string::npos)
        << log;
    EXPECT_NE(log.find("Trying to load " + human->m_Base + "1" + human->m_Ext), std::string::npos) << log;
    // Path 1 was found, so the last of the warnings must stay out.
    EXPECT_EQ(log.find("Cannot find default camera path"), std::string::npos);
    EXPECT_TRUE(m_pView->IsDrivingCamera());
    EXPECT_EQ(m_pView->GetPathName(), human->m_Base + "1" + human->m_Ext);

    // A missing animation set keeps the nodes but plays nothing.
    human->m_NumPaths = 1;
    // With one path, |x| mod 1 is 0 and any seed draws path 1, so the animation name is the only
    // thing wrong here.
    human->m_AnimName = "NoSuchFlight";
    log = Start(0, 3);
    EXPECT_NE(log.find("Cannot find animation NoSuchFlight"), std::string::npos) << log;
    EXPECT_EQ(m_pView->GetPathEndTime(), 0.0f);

    // Neither file: the default warning and no camera motion.
    human->m_Base = "Data/Combat/CameraPaths/NoSuchPath";
    log = Start(0, 3);
    EXPECT_NE(log.find("Cannot find default camera path"), std::string::npos) << log;
    EXPECT_NE(log.find("Cannot find CameraNode and/or TargetNode nodes in"), std::string::npos) << log;
    // Without a file there are no camera nodes to follow, so the view must leave the camera alone
    // altogether.
    EXPECT_FALSE(m_pView->IsDrivingCamera());
    EXPECT_EQ(m_pView->GetPathEndTime(), 0.0f);
}

TEST(CameraIntroPosition, TheScriptBlockGivesPositionRadiusAndTurnAndMissingKeysKeepTheirDefaults)
{
    qvtest::ScopedTempDir dir;
    // An earlier test may have left the file system running, so it is closed before being reopened
    // on the current directory, where the files below are written.
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    // Another block comes first, so the reader has to find the right one. The rotation is a
    // quarter turn about z: its z and w are both 0.7071068.
    qvtest::WriteFile("full.combat",
                      "CombatEnv\n{\n    local_star 0\n}\ncameraintropos\n{\n"
                      "    pos \"100, -200, 30\"\n    radius 450\n    rot \"0 0 0.7071068 0.7071068\"\n}\n");
    // The position has only two numbers, and it follows the radius, so the result shows that a bad
    // value does not undo a good one.
    qvtest::WriteFile("partial.combat", "cameraintropos\n{\n    radius 80\n    pos \"1 2\"\n}\n");
    qvtest::WriteFile("none.combat", "CombatEnv\n{\n    local_star 0\n}\n");
    IntroPosition read;
    {
        qvtest::LogCapture quiet(0);
        EXPECT_TRUE(NoHUD::ReadIntroPosition("full.combat", read));
    }
    EXPECT_FLOAT_EQ(read.m_Position.x, 100.0f);
    EXPECT_FLOAT_EQ(read.m_Position.y, -200.0f);
    EXPECT_FLOAT_EQ(read.m_Position.z, 30.0f);
    EXPECT_FLOAT_EQ(read.m_Radius, 450.0f);
    EXPECT_NEAR(read.m_Orientation.z, 0.7071068f, 1e-6f);
    // The script has no scale key, so the default of 1 must survive.
    EXPECT_FLOAT_EQ(read.m_Scale, 1.0f);

    IntroPosition partial;
    {
        qvtest::LogCapture log(4);
        // Finding the block is enough for success; a broken value inside it only logs a message.
        EXPECT_TRUE(NoHUD::ReadIntroPosition("partial.combat", partial));
        EXPECT_NE(log.Text().find("is not three numbers"), std::string::npos);
    }
    EXPECT_FLOAT_EQ(partial.m_Radius, 80.0f);
    EXPECT_FLOAT_EQ(partial.m_Position.x, 0.0f) << "a broken position keeps the origin";
    EXPECT_FLOAT_EQ(partial.m_Orientation.w, 1.0f);

    IntroPosition untouched;
    // Set beforehand so that a write by a failing read would show. A file without the block and a
    // file that does not exist must both leave it alone.
    untouched.m_Radius = 5.0f;
    {
        qvtest::LogCapture quiet(0);
        EXPECT_FALSE(NoHUD::ReadIntroPosition("none.combat", untouched));
        EXPECT_FALSE(NoHUD::ReadIntroPosition("missing.combat", untouched));
    }
    EXPECT_FLOAT_EQ(untouched.m_Radius, 5.0f);
    // Closed while the temporary folder still exists; that is removed only when dir goes out of
    // scope.
    FileSystem::Shutdown();
}

TEST_F(CinematicViewTest, TheFadeRunsOnFrameTimeWithTheStepsAndTheIntroEndsOnEscape)
{
    ASSERT_EQ(m_pScreen->GetViewIndex(), CombatView::VIEW_CINEMATIC);
    EXPECT_TRUE(m_pView->IsFading());
    // The alpha is the time left over the full fade: 2 / 2 = 1 at the start.
    EXPECT_FLOAT_EQ(m_pView->GetFadeColour()[3], 1.0f);
    // Frames without a simulation step leave the fade where it is.
    m_pScreen->Update(0.5f);
    m_pScreen->Update(0.5f);
    EXPECT_FLOAT_EQ(m_pView->GetFadeLeft(), 2.0f);
    // Without the manager the first step would end the intro, as the next test shows, and the
    // checks after the tick would fail.
    ASSERT_NE(m_pBattle->GetArrivalManager(), nullptr);
    // The step uses the length of the latest frame, 0.5 s, and not the 1.0 s that both frames add
    // up to: 2.0 - 0.5 = 1.5, and 1.5 / 2 gives an alpha of 0.75.
    m_pScreen->TickView();
    EXPECT_FLOAT_EQ(m_pView->GetFadeLeft(), 1.5f) << "one frame's duration per step";
    EXPECT_FLOAT_EQ(m_pView->GetFadeColour()[3], 0.75f);
    EXPECT_EQ(m_pScreen->GetViewIndex(), CombatView::VIEW_CINEMATIC) << "the arrivals are not ready";

    // Escape: the tactical view at once, with the rig's smoothing at 2 s.
    InputEvent escape;
    escape.type = InputEventType::Key;
    escape.key = KeyEventData{KEY_ACTION_PRESSED, KEY_ESCAPE, 1};
    // The view reports the key as handled and has already switched by the time it returns; no
    // further step is needed.
    EXPECT_TRUE(m_pView->OnInput(escape));
    EXPECT_EQ(m_pScreen->GetViewIndex(), CombatView::VIEW_TACTICAL);
    EXPECT_FLOAT_EQ(m_pScreen->GetCameraRig()->GetMoveTime(), NoHUD::kIntroSmoothing);
}

TEST_F(CinematicViewTest, WithoutAnArrivalManagerTheIntroEndsAtTheFirstStep)
{
    // Makes sure there was a manager to remove, so the test really covers its loss.
    ASSERT_NE(m_pBattle->GetArrivalManager(), nullptr);
    {
        battletest::LogCapture quiet(0);
        m_pBattle->DestroyEntity(m_pBattle->GetArrivalManager());
    }
    // The battle must forget the destroyed manager, since the view asks it again on the next step.
    ASSERT_EQ(m_pBattle->GetArrivalManager(), nullptr);
    m_pScreen->TickView();
    EXPECT_EQ(m_pScreen->GetViewIndex(), CombatView::VIEW_TACTICAL);
}

} // namespace
