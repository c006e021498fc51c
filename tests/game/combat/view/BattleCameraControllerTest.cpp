// The tactical camera's follow rules over a real battle: targets it may no
// longer follow are dropped with the camera left in place, a paused battle
// gets no lead, a snap turns to the target's heading, and Ctrl+C flies free
// from exactly where the orbit camera stood and back.
#include "game/combat/view/BattleCameraController.h"

#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// KeyPress puts no modifier into its event, so a test picks what the controller sees as held by
// installing this function or NothingHeld through SetModifierStateSource before it sends a key.
uint32_t CtrlHeld()
{
    return MODIFIER_CTRL;
}

uint32_t NothingHeld()
{
    return 0;
}

InputEvent KeyPress(int32_t key)
{
    InputEvent event{};
    event.type = InputEventType::Key;
    event.key.action = KEY_ACTION_PRESSED;
    event.key.key = key;
    event.key.countBits = 1;
    return event;
}

class BattleCameraControllerTest : public ::testing::Test {
protected:
    // The definitions are loaded once and shared by the whole suite; each test builds its own
    // battle from them.
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with pointers that were never filled.
        ASSERT_NE(s_pDefinitions, nullptr);
        battletest::RegisterCommandsOnce();
        battletest::LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        // The controllers take raw pointers to the camera, the rig and the battle, so those must
        // exist first; TearDown releases them in the opposite order.
        m_pOrbit = std::make_unique<OrbitCameraController>(&m_Camera, nullptr);
        m_pController =
            std::make_unique<BattleCameraController>(m_pOrbit.get(), &m_Camera, m_pBattle.get(), nullptr);
        m_pShip = battletest::FieldShip(*m_pBattle, m_pBattle->GetLocalPlayerIndex(), 0);
        ASSERT_NE(m_pShip, nullptr);
        // Following depends on the local player seeing the ship: the first test clears this flag
        // and the target is dropped.
        m_pShip->SetSeen(m_pBattle->GetLocalPlayerIndex(), true);
    }
    void TearDown() override
    {
        // The modifier source is global and outlives the fixture; left installed, a held Ctrl
        // would leak into the next test.
        SetModifierStateSource(nullptr);
        battletest::LogCapture quiet(0);
        m_pController.reset();
        m_pOrbit.reset();
        m_pBattle.reset();
    }
    // Reads the focus the rig is heading for, so a test can compare it straight after an Update,
    // even one with a zero time step.
    Vec3 TargetCentre() const { return m_pOrbit->GetRig().GetTargetFocus().m_Centre; }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
    Camera m_Camera;
    std::unique_ptr<OrbitCameraController> m_pOrbit;
    std::unique_ptr<BattleCameraController> m_pController;
    // Belongs to the battle and is never deleted here; it dangles once TearDown has reset
    // m_pBattle.
    ShipBase* m_pShip = nullptr;
};

std::unique_ptr<GameDefinitions> BattleCameraControllerTest::s_pDefinitions;

TEST_F(BattleCameraControllerTest, ATargetThatCanNoLongerBeFollowedIsDroppedAndTheCameraStaysPut)
{
    struct Case {
        const char* name;
        void (*lose)(ShipBase& ship, int32_t localPlayer);
    };
    // Death has to come last. Lost sight is undone at the end of the loop, but nothing revives the
    // ship, and a dead one would fail the SetFollowTarget assertion of any later case.
    const Case cases[] = {
        {"undetected", [](ShipBase& ship, int32_t local) { ship.SetSeen(local, false); }},
        {"died", [](ShipBase& ship, int32_t) { ship.Die(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_pController->SetFollowTarget(m_pShip, false));
        m_pController->Update(0.1f);
        ASSERT_EQ(m_pController->GetFollowTarget(), m_pShip);
        // Taken after an Update, so the rig is already aimed at the ship when the target is lost.
        const Vec3 before = TargetCentre();

        c.lose(*m_pShip, m_pBattle->GetLocalPlayerIndex());
        m_pController->Update(0.1f);
        EXPECT_EQ(m_pController->GetFollowTarget(), nullptr);
        const Vec3 after = TargetCentre();
        // Compared exactly and not within a tolerance: dropping the target must leave the focus
        // untouched.
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(after.z, before.z);
        if (m_pShip->HasDied()) {
            EXPECT_FALSE(m_pController->SetFollowTarget(m_pShip, false)) << "an actor out of play is refused";
            EXPECT_EQ(m_pController->GetFollowTarget(), nullptr);
        }
        // Without this the second case would start with an unseen ship and could not tell death
        // from lost sight.
        m_pShip->SetSeen(m_pBattle->GetLocalPlayerIndex(), true);
    }
}

TEST_F(BattleCameraControllerTest, APausedBattleIsFollowedWithoutLeadARunningOneWithIt)
{
    // Close in, where the rig leads a moving focus at all.
    m_pOrbit->SetRange(0.0f);
    m_pShip->SetVelocity(Vec3(50.0f, 0.0f, 0.0f));
    ASSERT_TRUE(m_pController->SetFollowTarget(m_pShip, false));
    // The battle itself is not stepped in this test, so the ship stays where it is and any
    // difference from this x is lead.
    const float centreX = m_pShip->GetWorldBounds().m_Centre.x;

    m_pBattle->SetPaused(true);
    m_pController->Update(0.0f);
    EXPECT_FLOAT_EQ(TargetCentre().x, centreX);

    // Both updates use a zero step, so the pause flag is the only thing that differs between the
    // two checks.
    m_pBattle->SetPaused(false);
    m_pController->Update(0.0f);
    EXPECT_GT(TargetCentre().x, centreX) << "a running battle leads the moving ship";
}

TEST_F(BattleCameraControllerTest, ASnapTurnsToTheTargetsHeadingAtAQuarterTurnOfPitch)
{
    ASSERT_TRUE(m_pController->SetFollowTarget(m_pShip, true));
    Mat3 basis;
    Mat3FromQuat(basis, m_pShip->GetWorldBounds().m_Orientation);
    // 0.78539816 is pi/4, or 45 degrees.
    EXPECT_FLOAT_EQ(m_pOrbit->GetRig().GetPitchTrack().GetTarget(), 0.78539816f);
    // Row 1 of the basis is the ship's forward axis. An unrotated ship has (0, 1) there, and
    // atan2(0, 1) gives a yaw of 0.
    EXPECT_NEAR(m_pOrbit->GetRig().GetYawTrack().GetTarget(), std::atan2(basis(1, 0), basis(1, 1)), 1e-5f);

    // Without a snap the angles stay.
    m_pOrbit->SetAngles(1.0f, 0.2f);
    ASSERT_TRUE(m_pController->SetFollowTarget(m_pShip, false));
    // SetAngles takes yaw and then pitch. The 0.2 is far from the snap's pi/4, so a snap made by
    // mistake would show.
    EXPECT_FLOAT_EQ(m_pOrbit->GetRig().GetPitchTrack().GetTarget(), 0.2f);
}

TEST_F(BattleCameraControllerTest, CtrlCFliesFreeFromTheOrbitCamerasPoseAndBackToTheRig)
{
    m_pOrbit->SetAngles(0.7f, 0.4f);
    ASSERT_TRUE(m_pController->SetFollowTarget(m_pShip, false));
    // Three seconds of updates let the rig's smoothing settle; otherwise the pose would still be
    // drifting when it is compared at the end.
    for (int i = 0; i < 30; ++i)
        m_pController->Update(0.1f);
    // A copy, because the camera's own matrix changes with the updates that follow.
    const Mat4 orbitPose = m_Camera.GetToParentMatrix();

    SetModifierStateSource(NothingHeld);
    EXPECT_FALSE(m_pController->HandleInput(KeyPress(BattleCameraController::kFreeLookKey)))
        << "C alone is not the toggle";
    EXPECT_FALSE(m_pController->IsFreeLook());

    SetModifierStateSource(CtrlHeld);
    EXPECT_TRUE(m_pController->HandleInput(KeyPress(BattleCameraController::kFreeLookKey)));
    ASSERT_TRUE(m_pController->IsFreeLook());
    // The zero step lets free look write its pose to the camera before any flying can move it.
    m_pController->Update(0.0f);
    const Mat4& freePose = m_Camera.GetToParentMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(freePose.m[i], orbitPose.m[i], 1e-3f) << "element " << i << ": the view must not jump";

    // Flying free moves the camera; the orbit rig does not follow it.
    m_pController->HandleInput(KeyPress(KEY_UP));
    SetModifierStateSource(NothingHeld);
    m_pController->Update(0.5f);
    // Row 3 holds the translation. The sum of absolute differences is above zero as soon as one
    // axis has moved, whichever way the camera flies.
    EXPECT_GT(std::fabs(m_Camera.GetToParentMatrix()(3, 1) - orbitPose(3, 1)) +
                  std::fabs(m_Camera.GetToParentMatrix()(3, 0) - orbitPose(3, 0)) +
                  std::fabs(m_Camera.GetToParentMatrix()(3, 2) - orbitPose(3, 2)),
              0.0f);

    // Ctrl was released for the flight, and the toggle back needs it held again.
    SetModifierStateSource(CtrlHeld);
    EXPECT_TRUE(m_pController->HandleInput(KeyPress(BattleCameraController::kFreeLookKey)));
    EXPECT_FALSE(m_pController->IsFreeLook());
    m_pController->Update(0.0f);
    // This holds only because the rig kept its angles and its target during the flight.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m_Camera.GetToParentMatrix().m[i], orbitPose.m[i], 1e-3f) << "back at the rig's own pose";
}

} // namespace
