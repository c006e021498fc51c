// The battle cameras: the orbit rig's placement in front of the focus, the
// controller's range limits, drags, wheel, shake and auto-orbit on the battle's
// clock, and the path camera's look from its camera node to its target node.
#include "engine/fx/CameraTunables.h"
#include "engine/fx/FreeCamera.h"
#include "engine/fx/OrbitCamera.h"
#include "engine/fx/PathCamera.h"

#include "engine/core/Frame.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979323846f;

class BattleCameraTest : public ::testing::Test {
protected:
    // The tunables are globals and some tests change them, such as the turn time and the path
    // scale set to 0, so the values are put back before each test.
    void SetUp() override
    {
        g_CameraAutoOrbitRotationSpeed = 60.0f;
        g_CameraMoveTransitionTime = 1.0f;
        g_CameraRotTransitionTime = 0.5f;
        g_CameraShuttleTransitionTime = 0.5f;
        g_CameraMinTargetRange = 40.0f;
        g_CameraMaxTargetRange = 6000.0f;
        g_CameraMaxPitch = 85.0f * kPi / 180.0f;
        g_CameraShakeDuration = 0.6f;
        g_CameraPathScale = 100.0f;
    }
    static Vec3 Position(const Camera& camera)
    {
        // Row 3 of the matrix holds the translation; row 1, read directly by some tests, is the
        // forward direction.
        const Mat4& m = camera.GetToParentMatrix();
        return Vec3(m(3, 0), m(3, 1), m(3, 2));
    }
    static InputEvent Drag(int x, int y, int button)
    {
        InputEvent e;
        e.type = InputEventType::Drag;
        e.drag = {x, y, x, y, button};
        return e;
    }
    static InputEvent Move(int x, int y)
    {
        InputEvent e;
        e.type = InputEventType::MouseMove;
        e.mouseMove = {x, y};
        return e;
    }
    static InputEvent Release(int x, int y)
    {
        InputEvent e;
        e.type = InputEventType::MouseButton;
        e.mouseButton = {x, y, 1, KEY_MOUSE_RIGHT, 0};
        return e;
    }

    // Controllers get the addresses of these two, so a test moves battle time by assigning
    // m_Clock. Both outlive the controllers, which are locals of the tests.
    Camera m_Camera;
    float m_Clock = 0.0f;
};

TEST_F(BattleCameraTest, TheCameraStandsZoomPlusTwoInFrontOfTheFocus)
{
    OrbitCameraController controller(&m_Camera, &m_Clock);
    // The limits are 40 and 6000, and (40 + 6000) / 2 = 3020.
    EXPECT_FLOAT_EQ(controller.GetRange(), 3020.0f) << "the middle range";
    // Snap puts the camera at its target pose without waiting for a transition. Here that is 3020
    // + 12 = 3032 on the -Y side.
    controller.Snap();
    // An empty focus: the ray misses, so zoom + 12 behind its centre.
    EXPECT_NEAR(Position(m_Camera).y, -3032.0f, 1e-2f);
    EXPECT_FLOAT_EQ(m_Camera.GetToParentMatrix()(1, 1), 1.0f) << "looking along +Y";

    FocusEllipsoid sphere;
    // Radius 50 + zoom 100 + 2 = 152 from the centre, again on the -Y side.
    sphere.m_Radii = Vec3(50, 50, 50);
    controller.GetRig().SetFocus(sphere, Vec3(), 0.0f);
    controller.GetRig().SetZoom(100.0f, 0.0f);
    controller.Snap();
    Vec3 p = Position(m_Camera);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, -152.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);

    // A range outside the limits is clamped to the nearer one and not refused.
    controller.SetRange(1.0f);
    EXPECT_FLOAT_EQ(controller.GetRange(), 40.0f);
    controller.SetRange(1e6f);
    EXPECT_FLOAT_EQ(controller.GetRange(), 6000.0f);
}

TEST_F(BattleCameraTest, RightDragsRotateAtOnceAndReleasesAreConsumedOnlyAfterADrag)
{
    OrbitCameraController controller(&m_Camera, &m_Clock);
    EXPECT_FALSE(controller.HandleEvent(Release(10, 10), nullptr)) << "a plain right click reaches others";

    EXPECT_FALSE(controller.HandleEvent(Drag(100, 100, KEY_MOUSE_RIGHT), nullptr));
    EXPECT_EQ(controller.GetDragMode(), 1);
    // 157 pixels to the right at 0.01 radians a pixel give 1.57.
    controller.HandleEvent(Move(257, 100), nullptr);
    float yaw = 0.0f;
    // Evaluate reads the current value, not the target. No Update has run since the move, so a
    // pending transition would show here as a smaller yaw.
    controller.GetRig().GetYawTrack().Evaluate(&yaw, nullptr);
    EXPECT_NEAR(yaw, 1.57f, 1e-5f) << "no transition";
    // 900 pixels down ask for far more than the limit of 85 degrees, about 1.48 radians, and the
    // target stops there.
    controller.HandleEvent(Move(257, 1000), nullptr);
    EXPECT_FLOAT_EQ(controller.GetRig().GetPitchTrack().GetTarget(), g_CameraMaxPitch);
    EXPECT_TRUE(controller.HandleEvent(Release(257, 1000), nullptr));
    EXPECT_EQ(controller.GetDragMode(), 0);

    // The wheel zooms in log steps and still reaches other handlers.
    InputEvent wheel;
    wheel.type = InputEventType::Wheel;
    wheel.wheel = {0, 0, 1};
    float before = controller.GetRange();
    EXPECT_FALSE(controller.HandleEvent(wheel, nullptr));
    EXPECT_LT(controller.GetRange(), before);
}

TEST_F(BattleCameraTest, ShakeDecaysOnTheBattleClockAndATwiceStartedShakeLastsLonger)
{
    OrbitCameraController controller(&m_Camera, &m_Clock);
    controller.Snap();
    const Vec3 still = Position(m_Camera);
    m_Clock = 10.0f;
    // The first shake ends at 10 + 0.6 = 10.6. The second adds its 0.6 to that end and not to the
    // current time, which would give 10.6 again.
    controller.StartShake();
    EXPECT_FLOAT_EQ(controller.GetShakeEnd(), 10.6f);
    controller.StartShake();
    EXPECT_FLOAT_EQ(controller.GetShakeEnd(), 11.2f) << "extended, not restarted";
    // 10.3 lies inside the shake and 11.25, further down, just past its end at 11.2. The size and
    // direction of the offset are not predicted, so a change on one axis is enough.
    m_Clock = 10.3f;
    controller.Apply();
    Vec3 shaken = Position(m_Camera);
    EXPECT_TRUE(shaken.x != still.x || shaken.y != still.y || shaken.z != still.z);
    m_Clock = 11.25f;
    controller.Apply();
    EXPECT_FALSE(controller.IsShaking());
    Vec3 settled = Position(m_Camera);
    // The comparison is exact, so an offset that stayed in the pose after the shake would show.
    EXPECT_EQ(settled.x, still.x);
    EXPECT_EQ(settled.y, still.y);

    // Without a clock the shake reads time 0.
    OrbitCameraController clockless(&m_Camera, nullptr);
    clockless.StartShake();
    EXPECT_FLOAT_EQ(clockless.GetShakeEnd(), 0.6f);
}

TEST_F(BattleCameraTest, AutoOrbitTurnsSixDegreesASecondAndStandsStillWithoutATurnTime)
{
    OrbitCameraController controller(&m_Camera, &m_Clock);
    controller.SetAutoOrbit(true);
    // Ten steps of 0.1 make one second, and a turn time of 60 seconds gives 360 / 60 = 6 degrees.
    for (int i = 0; i < 10; ++i)
        controller.Update(0.1f);
    EXPECT_NEAR(controller.GetRig().GetYawTrack().GetTarget(), 6.0f * kPi / 180.0f, 1e-5f);

    // Dividing by a turn time of 0 would put infinity or NaN into the yaw and from there into the
    // camera, hence the check for a finite position.
    g_CameraAutoOrbitRotationSpeed = 0.0f;
    OrbitCameraController still(&m_Camera, &m_Clock);
    still.SetAutoOrbit(true);
    still.Update(1.0f);
    EXPECT_EQ(still.GetRig().GetYawTrack().GetTarget(), 0.0f);
    EXPECT_TRUE(std::isfinite(Position(m_Camera).y));
}

TEST_F(BattleCameraTest, PathCameraLooksAtTheScaledTarget)
{
    // The target node keeps its default place at the origin, so the camera node's offset from it
    // is simply (30, -40, 10).
    Frame cameraNode, targetNode;
    Mat4& a = cameraNode.GetToParentMatrix();
    a(3, 0) = 30.0f;
    a(3, 1) = -40.0f;
    a(3, 2) = 10.0f;
    for (float factor : {2.0f, 7.0f}) {
        PathCamera path(&m_Camera);
        path.SetNodes(&cameraNode, &targetNode);
        path.m_PathFactor = factor;
        path.Update();
        // The factor over the path scale of 100 is the share of the offset added beyond the camera
        // node: for 2 it is 0.02, and x becomes 30 + 0.02 * 30 = 30.6.
        const float r = factor / 100.0f;
        Vec3 p = Position(m_Camera);
        EXPECT_NEAR(p.x, 30.0f + r * 30.0f, 1e-4f);
        EXPECT_NEAR(p.y, -40.0f - r * 40.0f, 1e-4f);
        EXPECT_NEAR(p.z, 10.0f + r * 10.0f, 1e-4f);
        EXPECT_EQ(path.m_LookTarget.x, 0.0f);
        // Looking at the origin: forward points back along the position.
        const Mat4& m = m_Camera.GetToParentMatrix();
        // Forward has unit length, so the position is divided by its own length: for factor 2 that
        // is about 52.0, and the x part is -30.6 / 52.0, about -0.59.
        float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        EXPECT_NEAR(m(1, 0), -p.x / length, 1e-5f);
        EXPECT_NEAR(m(1, 1), -p.y / length, 1e-5f);
    }
    // A scale of 0 counts as 1 instead of dividing by it.
    g_CameraPathScale = 0.0f;
    // The factor is left at its default of 2; over a scale of 1 that gives a share of 2, so x is
    // 30 + 60 = 90.
    PathCamera path(&m_Camera);
    path.SetNodes(&cameraNode, &targetNode);
    path.Update();
    EXPECT_NEAR(Position(m_Camera).x, 30.0f + 2.0f * 30.0f, 1e-3f);
}

// A window whose cursor the test places.
class CursorWindow : public platform::Window {
public:
    // The free camera asks the window for the cursor during Update, so a test plays a drag by
    // changing m_X and m_Y between calls.
    void GetCursorClientPos(int& x, int& y) const override
    {
        x = m_X;
        y = m_Y;
    }
    int m_X = 0;
    int m_Y = 0;
};

InputEvent Key(int key, int action)
{
    InputEvent e;
    e.type = InputEventType::Key;
    e.key = {action, key, 1};
    return e;
}

InputEvent RightButton(int x, int y, int up)
{
    InputEvent e;
    e.type = InputEventType::MouseButton;
    // up is 1 for a release and 0 for a press.
    e.mouseButton = {x, y, up, KEY_MOUSE_RIGHT, 0};
    return e;
}

// The modifier source is a plain function pointer that cannot carry state, so the value it returns
// lives at file scope.
uint32_t s_Modifiers = 0;
uint32_t TestModifiers()
{
    return s_Modifiers;
}

TEST_F(BattleCameraTest, FreeCameraBuildsSpeedAlongItsAxesAndRollsWithHomeAndEnd)
{
    FreeCameraState state(&m_Camera);
    FreeCameraController controller(&state, nullptr);
    // True means the controller watches this key and has taken the event; false leaves it to other
    // handlers.
    EXPECT_TRUE(controller.HandleEvent(Key(KEY_UP, KEY_ACTION_PRESSED)));
    EXPECT_FALSE(controller.HandleEvent(Key('a', KEY_ACTION_PRESSED))) << "not a watched key";
    for (int i = 0; i < 60; ++i)
        controller.Update(1.0f / 60.0f);
    // Speed grows by 100 a second and is raised before each move, so the 60 steps add up to 100 /
    // 3600 * (1 + 2 + ... + 60) = 50.8, a little over the 50 of smooth acceleration.
    EXPECT_NEAR(state.m_Position.y, 50.8f, 0.5f) << "about 50 along forward";
    EXPECT_NEAR(state.m_Position.x, 0.0f, 1e-4f);
    controller.HandleEvent(Key(KEY_UP, KEY_ACTION_RELEASED));
    // With no movement key down, a single Update drops the speed to 0 instead of slowing it
    // gradually.
    controller.Update(0.1f);
    EXPECT_EQ(controller.GetSpeed(), 0.0f);

    // Opposite keys cancel the motion but the speed still grows.
    const float x = state.m_Position.x;
    controller.HandleEvent(Key(KEY_LEFT, KEY_ACTION_PRESSED));
    controller.HandleEvent(Key(KEY_RIGHT, KEY_ACTION_PRESSED));
    // Half a second at 100 a second gives a speed of 50, even though the two directions sum to
    // zero.
    controller.Update(0.5f);
    EXPECT_EQ(state.m_Position.x, x);
    EXPECT_FLOAT_EQ(controller.GetSpeed(), 50.0f);
    controller.HandleEvent(Key(KEY_LEFT, KEY_ACTION_RELEASED));
    controller.HandleEvent(Key(KEY_RIGHT, KEY_ACTION_RELEASED));

    controller.HandleEvent(Key(KEY_END, KEY_ACTION_PRESSED));
    // Two seconds of End roll the view by 0.1745 radians, which is 10 degrees, so 5 degrees a
    // second.
    controller.Update(2.0f);
    EXPECT_NEAR(state.m_Roll, 0.17453292f, 1e-6f);
    controller.HandleEvent(Key(KEY_END, KEY_ACTION_RELEASED));
    // Delete puts the roll back to 0 in one step, whatever it was.
    controller.HandleEvent(Key(KEY_DELETE, KEY_ACTION_PRESSED));
    controller.Update(0.1f);
    EXPECT_EQ(state.m_Roll, 0.0f);
}

TEST_F(BattleCameraTest, FreeCameraRightDragsLookAndPlainClicksPassOn)
{
    CursorWindow window;
    FreeCameraState state(&m_Camera);
    FreeCameraController controller(&state, nullptr, &window);
    window.m_X = 10;
    window.m_Y = 10;
    EXPECT_FALSE(controller.HandleEvent(RightButton(10, 10, 1))) << "a release without a drag";

    // The press is taken before it is known whether a drag will follow; the release then decides
    // whether the click is passed on.
    EXPECT_TRUE(controller.HandleEvent(RightButton(10, 10, 0)));
    EXPECT_FALSE(controller.HandleEvent(RightButton(11, 10, 1))) << "a click within a pixel passes on";

    EXPECT_TRUE(controller.HandleEvent(RightButton(10, 10, 0)));
    window.m_Y = 110;
    // A step of 0 seconds still turns the view: the look follows the cursor's travel, not time.
    controller.Update(0.0f);
    EXPECT_NEAR(state.m_Pitch, 1.0f, 1e-5f) << "100 pixels down pitch by 1 radian";
    window.m_Y = 400;
    controller.Update(0.0f);
    // 390 pixels from the press would be 3.9 radians; the pitch stops at 0.4 pi, which is 72
    // degrees.
    EXPECT_FLOAT_EQ(state.m_Pitch, 1.2566371f);
    EXPECT_TRUE(controller.HandleEvent(RightButton(10, 400, 1)));
    EXPECT_FALSE(controller.IsDragging());

    // A held modifier starts no drag.
    s_Modifiers = MODIFIER_SHIFT;
    SetModifierStateSource(&TestModifiers);
    EXPECT_FALSE(controller.HandleEvent(RightButton(10, 10, 0)));
    EXPECT_FALSE(controller.IsDragging());
    // The source is global, so it is cleared before other tests run.
    SetModifierStateSource(nullptr);
}

} // namespace
