// The combat screen over a real battle: the views it makes, the result that
// waits out the cinematic intro and an open quit confirmation, and the
// camera's far plane after a resize.
#include "game/combat/view/CombatScreen.h"

#include "engine/ui/MessageDialog.h"
#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DecidedCondition : public BattleCondition {
public:
    uint32_t Evaluate() override { return STATE_MET | STATE_FINAL | m_Extra; }
    std::string Describe() override { return "Decided."; }
    // STATE_OPTIONAL makes it decide as a time limit does: a draw.
    uint32_t m_Extra = 0;
};

class CombatScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        ASSERT_NE(s_pDefinitions, nullptr);
        battletest::RegisterCommandsOnce();
        battletest::LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override
    {
        battletest::LogCapture quiet(0);
        if (EndCondition* end = m_pBattle->GetEndCondition())
            end->RemoveCondition(&m_Decided);
        m_pBattle.reset();
    }
    // The battle again, seen by another local player.
    void Rebuild(int32_t localPlayer)
    {
        battletest::LogCapture quiet(0);
        if (EndCondition* end = m_pBattle->GetEndCondition())
            end->RemoveCondition(&m_Decided);
        m_pBattle.reset();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), localPlayer);
    }
    // The battle's end condition takes the decided condition and decides.
    bool Decide()
    {
        EndCondition* end = m_pBattle->GetEndCondition();
        if (!end)
            return false;
        end->AddCondition(&m_Decided);
        end->Think();
        return end->IsDecided();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
    DecidedCondition m_Decided;
};

std::unique_ptr<GameDefinitions> CombatScreenTest::s_pDefinitions;

TEST_F(CombatScreenTest, ABattleEndingDuringTheIntroShowsItsResultOnlyAfterTheSwitchToTheTacticalView)
{
    // Player 2 loses: no speech shortens the wait.
    Rebuild(2);
    ASSERT_NE(m_pBattle, nullptr);
    CombatScreen screen(m_pBattle.get(), "Sol", true);
    EXPECT_EQ(screen.GetViewIndex(), 0) << "every battle opens in the cinematic view";
    for (int32_t view = 0; view < 3; ++view)
        EXPECT_NE(screen.GetView(view), nullptr) << view;
    ASSERT_TRUE(Decide());
    screen.Update(1.0f);
    EXPECT_EQ(screen.GetResultCountdown(), CombatScreen::kResultDelay);
    for (int i = 0; i < 20; ++i)
        screen.Update(1.0f);
    EXPECT_EQ(screen.GetResultCountdown(), CombatScreen::kResultDelay) << "the intro holds the countdown";
    EXPECT_EQ(screen.GetResultDialog(), nullptr);

    EXPECT_TRUE(screen.SetView(1));
    for (int i = 0; i < 7; ++i)
        screen.Update(1.0f);
    EXPECT_EQ(screen.GetResultDialog(), nullptr);
    screen.Update(1.0f);
    ASSERT_NE(screen.GetResultDialog(), nullptr) << "7 s after the end in the tactical view";
    EXPECT_TRUE(screen.GetResultDialog()->HasTwoButtons()) << "outside a strategy game the player may stay";
}

// The speech of the result in the local player's voice, and the countdown
// waiting for it. Player 0 (Human) holds the planet, so the elimination rule
// counts it a winner; player 2 has nothing left; player 3 looks on.
TEST_F(CombatScreenTest, TheResultIsAnnouncedByTheDrawOrVictorySpeechAndWaitsForIt)
{
    struct Case {
        const char* m_Name;
        bool m_bDraw;
        int32_t m_LocalPlayer;
        const char* m_Heard;
        float m_Countdown;
    };
    const Case cases[] = {
        {"a draw", true, 0, "Sound/Speech/SPEECH_TAC_DRAW.wav;", 4.0f},
        {"a draw for an observer", true, 3, "", CombatScreen::kResultDelay},
        {"a victory", false, 0, "Sound/Speech/SPEECH_TAC_PLAYER_WINS.wav;", 1.0f},
        {"a defeat", false, 2, "", CombatScreen::kResultDelay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        battletest::HeardSpeech heard;
        ASSERT_TRUE(heard.m_bReady);
        Rebuild(c.m_LocalPlayer);
        ASSERT_NE(m_pBattle, nullptr);
        m_Decided.m_Extra = c.m_bDraw ? uint32_t(BattleCondition::STATE_OPTIONAL) : 0u;
        CombatScreen screen(m_pBattle.get(), "Sol", true);
        EXPECT_TRUE(screen.SetView(1));
        heard.Take();
        ASSERT_TRUE(Decide());
        screen.Update(0.0f);
        EXPECT_EQ(heard.Take(), c.m_Heard);
        EXPECT_FLOAT_EQ(screen.GetResultCountdown(), c.m_Countdown);
        screen.Update(0.0f);
        EXPECT_EQ(heard.Take(), "") << "announced once";
    }
}

TEST_F(CombatScreenTest, AnOpenQuitConfirmationHoldsTheResultBack)
{
    CombatScreen screen(m_pBattle.get(), "Sol", true);
    EXPECT_TRUE(screen.SetView(1));
    ASSERT_TRUE(Decide());
    screen.RequestQuit(UIC_OPTIONS);
    EXPECT_EQ(screen.GetQuitDialog(), nullptr) << "only the quit command asks";
    screen.RequestQuit(UIC_QUIT_GAME);
    ASSERT_NE(screen.GetQuitDialog(), nullptr);
    for (int i = 0; i < 12; ++i)
        screen.Update(1.0f);
    EXPECT_LE(screen.GetResultCountdown(), 0.0f);
    EXPECT_EQ(screen.GetResultDialog(), nullptr);
}

TEST_F(CombatScreenTest, AResizeGivesTheCameraTheWindowsAspectAndTheBattlesFarPlane)
{
    CombatScreen screen(m_pBattle.get(), "Sol", true);
    screen.SetRect(Rect{0, 0, 1600, 900});
    EXPECT_FLOAT_EQ(screen.GetCamera()->GetAspect(), 1600.0f / 900.0f);
    EXPECT_EQ(screen.GetView(2)->GetRect().width, 1600);
    // A far plane of 20000: a point 15000 ahead still projects inside depth 1.
    Camera& camera = *screen.GetCamera();
    camera.UpdateWorld();
    camera.UpdateView();
    const Viewport viewport{0, 0, 1600, 900, 0.0f, 1.0f};
    const Vec3 ahead(camera.GetPosition().x + camera.GetViewInverse()(1, 0) * 15000.0f,
                     camera.GetPosition().y + camera.GetViewInverse()(1, 1) * 15000.0f,
                     camera.GetPosition().z + camera.GetViewInverse()(1, 2) * 15000.0f);
    Vec3 projected;
    camera.Project(viewport, &projected, &ahead, 1);
    EXPECT_LT(projected.z, 1.0f);
}

} // namespace
