// The research screen's camera: dragging to turn and raise, zooming, looking at
// a point, and the placement it gives the view.
#include "game/strategy/model/ResearchCamera.h"
#include "engine/core/Frame.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Button state that FakeKeyUp reports to the camera. It outlives a single test, so SetUp clears
// both flags.
bool s_LeftHeld = false;
bool s_RightHeld = false;
// Answers whether the key is up, hence the negation of the held flags. Keys other than the two
// mouse buttons count as up.
bool FakeKeyUp(int32_t key)
{
    if (key == KEY_MOUSE_LEFT)
        return !s_LeftHeld;
    if (key == KEY_MOUSE_RIGHT)
        return !s_RightHeld;
    return true;
}

InputEvent DragStart(int32_t button, int32_t x, int32_t y)
{
    InputEvent e;
    e.type = InputEventType::Drag;
    // The same point is given twice, so the drag begins without any movement of its own.
    e.drag = DragEventData{x, y, x, y, button};
    return e;
}

InputEvent Move(int32_t x, int32_t y)
{
    InputEvent e;
    e.type = InputEventType::MouseMove;
    e.mouseMove = PointEventData{x, y};
    return e;
}

// An up value of 1 is a release and 0 a press. The event data takes up before button, the reverse
// of this helper's parameters.
InputEvent Button(int32_t button, int32_t up)
{
    InputEvent e;
    e.type = InputEventType::MouseButton;
    e.mouseButton = MouseButtonEventData{0, 0, up, button, 0};
    return e;
}

InputEvent Wheel(int32_t delta)
{
    InputEvent e;
    e.type = InputEventType::Wheel;
    e.wheel = WheelEventData{0, 0, delta};
    return e;
}

class ResearchCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_LeftHeld = s_RightHeld = false;
        m_Camera.SetKeyUpTest(FakeKeyUp);
    }

    // The frame, view and panel are declared before the camera because it is built with their
    // addresses. Members are destroyed in reverse order, so the camera also goes first.
    Frame m_Frame;
    Camera m_View;
    Panel m_Panel;
    // The research screen's figures.
    ResearchCamera m_Camera{&m_Frame, &m_View, &m_Panel, nullptr, -5.0f, 140.0f, 100.0f};
};

TEST_F(ResearchCameraTest, StartsAtTheReferenceDistanceWithItsZoomRange)
{
    EXPECT_EQ(m_Camera.GetZoomTarget(), 100.0f);
    EXPECT_EQ(m_Camera.GetAngleTarget(), 0.0f);
    EXPECT_EQ(m_Camera.GetMinZoom(), 0.0f);
    EXPECT_EQ(m_Camera.GetMaxZoom(), 200.0f);
    // Zoom 100 of 100: on the vertical axis, looking outwards along the angle.
    m_Camera.Update(0.0f);
    // Row 3 holds the position, row 1 the viewing direction and row 2 the upward one. At angle 0
    // the camera therefore looks along +x with z up.
    const Mat4& world = m_Frame.GetToRootMatrix();
    EXPECT_NEAR(world(3, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(world(3, 1), 0.0f, 1e-5f);
    EXPECT_NEAR(world(1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(world(2, 2), 1.0f, 1e-6f);
    EXPECT_NEAR(m_View.GetViewInverse()(1, 0), 1.0f, 1e-6f) << "the view follows the frame";
}

TEST_F(ResearchCameraTest, RightDragTurnsAndRaisesWithinTheHeightLimits)
{
    EXPECT_FALSE(m_Camera.HandleInput(DragStart(KEY_MOUSE_RIGHT, 300, 200)));
    s_RightHeld = true;
    EXPECT_EQ(m_Camera.GetDragMode(), 1);
    EXPECT_FALSE(m_Camera.HandleInput(Move(400, 190)));
    // Turning goes at 0.01 radians per pixel against the mouse: 100 pixels to the right give -1.0.
    // Height changes by one unit per pixel, so 10 pixels up give 10.
    EXPECT_NEAR(m_Camera.GetAngleTarget(), -1.0f, 1e-6f);
    EXPECT_NEAR(m_Camera.GetHeightTarget(), 10.0f, 1e-6f);
    // Movement counts from the drag's start at (300, 200), not from the previous move. This is 200
    // pixels up, limited to 140, and the next is 200 down, limited to -5.
    m_Camera.HandleInput(Move(300, 0));
    EXPECT_EQ(m_Camera.GetHeightTarget(), 140.0f);
    m_Camera.HandleInput(Move(300, 400));
    EXPECT_EQ(m_Camera.GetHeightTarget(), -5.0f);
    EXPECT_NEAR(m_Camera.GetAngleTarget(), 0.0f, 1e-6f);
    // A long drag wraps the angle.
    m_Camera.HandleInput(Move(300 + 400, 200));
    // 400 pixels give -4.0, which is beyond -pi, so a full turn is added and the target becomes
    // about 2.283.
    EXPECT_NEAR(m_Camera.GetAngleTarget(), -4.0f + 2.0f * 3.14159265f, 1e-5f);

    // The left button's release does not end it; the right one's does.
    m_Camera.HandleInput(Button(KEY_MOUSE_LEFT, 1));
    EXPECT_EQ(m_Camera.GetDragMode(), 1);
    // This is a press of the right button, so the drag goes on. Only the release below ends it.
    m_Camera.HandleInput(Button(KEY_MOUSE_RIGHT, 0));
    EXPECT_EQ(m_Camera.GetDragMode(), 1);
    m_Camera.HandleInput(Button(KEY_MOUSE_RIGHT, 1));
    EXPECT_EQ(m_Camera.GetDragMode(), 0);
    float height = m_Camera.GetHeightTarget();
    m_Camera.HandleInput(Move(0, 0));
    EXPECT_EQ(m_Camera.GetHeightTarget(), height) << "moves after the drag change nothing";
}

TEST_F(ResearchCameraTest, BothButtonsZoomVerticallyAndTheWheelZooms)
{
    // The left button must count as held before the drag starts, because the mode is chosen at
    // that moment: 2 for zooming instead of 1 for turning.
    s_LeftHeld = true;
    m_Camera.HandleInput(DragStart(KEY_MOUSE_RIGHT, 50, 50));
    EXPECT_EQ(m_Camera.GetDragMode(), 2);
    m_Camera.HandleInput(Move(500, 50));
    EXPECT_EQ(m_Camera.GetZoomTarget(), 100.0f) << "sideways does nothing";
    EXPECT_EQ(m_Camera.GetAngleTarget(), 0.0f);
    m_Camera.HandleInput(Move(500, 60));
    // Ten pixels down from y 50 to 60 make a zoom step of 1.5, or 0.15 per pixel.
    EXPECT_NEAR(m_Camera.GetZoomTarget(), SmoothLogZoom(1.5f, 100.0f, 0.0f, 200.0f), 1e-4f);
    // The zoom drag counts from the last position seen: no move, no step (the
    // target returns to where the zoom is now).
    m_Camera.HandleInput(Move(500, 60));
    // No Update has run, so the current zoom is still 100 and the target falls back to it.
    EXPECT_EQ(m_Camera.GetZoomTarget(), 100.0f);

    // A second camera starts with its own zoom of 100, untouched by the drag above. It also works
    // without a view, panel or panel manager.
    ResearchCamera other(&m_Frame, nullptr, nullptr, nullptr, -5.0f, 140.0f, 100.0f);
    EXPECT_TRUE(other.HandleInput(Wheel(1)));
    EXPECT_NEAR(other.GetZoomTarget(), SmoothLogZoom(-0.4f, 100.0f, 0.0f, 200.0f), 1e-4f);
    EXPECT_LT(other.GetZoomTarget(), 100.0f);
}

TEST_F(ResearchCameraTest, LookAtTurnsRaisesAndZoomsWithinLimits)
{
    m_Camera.LookAt(Vec3(0.0f, 10.0f, 33.0f), 250.0f);
    // The direction (0, 10) in the ground plane gives an angle of pi/2. The point's z of 33
    // becomes the height, and the zoom of 250 is limited to 200.
    EXPECT_NEAR(m_Camera.GetAngleTarget(), 1.5707964f, 1e-6f);
    EXPECT_EQ(m_Camera.GetHeightTarget(), 33.0f);
    EXPECT_EQ(m_Camera.GetZoomTarget(), 200.0f);
    m_Camera.LookAt(Vec3(1.0f, 0.0f, 0.0f), -5.0f);
    EXPECT_EQ(m_Camera.GetZoomTarget(), 0.0f);
    // Over a second the camera gets there: zoom 0 stands at the reference distance.
    m_Camera.Update(0.5f);
    m_Camera.Update(0.5f);
    const Mat4& world = m_Frame.GetToRootMatrix();
    EXPECT_NEAR(world(3, 0), 100.0f, 1e-3f);
    EXPECT_NEAR(world(3, 1), 0.0f, 1e-3f);
    EXPECT_NEAR(world(3, 2), 0.0f, 1e-3f);
}

TEST(ResearchCameraCaptureTest, RotatingCapturesTheMouseForThePanelAndReleasesIt)
{
    // A panel manager without a window: capture bookkeeping only.
    PanelManager* panels = new PanelManager(nullptr, nullptr);
    Frame frame;
    Panel view, other;
    ResearchCamera camera(&frame, nullptr, &view, panels, -5.0f, 140.0f, 100.0f);
    // With every key reported as up, the right drag turns the camera instead of zooming.
    camera.SetKeyUpTest([](int32_t) { return true; });
    camera.HandleInput(DragStart(KEY_MOUSE_RIGHT, 0, 0));
    EXPECT_EQ(panels->GetCapture(), &view);
    camera.HandleInput(Button(KEY_MOUSE_RIGHT, 1));
    EXPECT_EQ(panels->GetCapture(), nullptr);
    // Another panel's capture is left alone.
    camera.HandleInput(DragStart(KEY_MOUSE_RIGHT, 0, 0));
    // The capture changes hands in mid-drag. On release the camera must give it up only if its own
    // panel still holds it.
    panels->SetCapture(&other);
    camera.HandleInput(Button(KEY_MOUSE_RIGHT, 1));
    EXPECT_EQ(panels->GetCapture(), &other);
    panels->Release();
}

} // namespace
