// The star map's camera panel: its projection, the orbit camera's drags and
// wheel within their limits, the focus and target rules and the two zoom
// shortcuts with their sounds.
#include "game/ui/starmap/StarMapPanel.h"
#include "engine/ui/InputEvent.h"
#include "game/strategy/galaxy/StarMapNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

InputEvent Wheel(int32_t delta)
{
    // The pointer position is left at 0,0 because the tests vary the delta alone. A positive delta
    // lowers the orbit's distance goal and a negative one raises it.
    InputEvent event;
    event.type = InputEventType::Wheel;
    event.wheel = WheelEventData{0, 0, delta};
    return event;
}

// The same point is given twice, so the press itself carries no travel. Turning comes from the
// Move events that follow it.
InputEvent Press(int32_t button, int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::Drag;
    event.drag = DragEventData{x, y, x, y, button};
    return event;
}

InputEvent Move(int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    return event;
}

InputEvent Release(int32_t button)
{
    InputEvent event;
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{0, 0, 1, button, 0};
    return event;
}

// Jumps the distance to d at once (a long update ends every glide).
void PlaceAt(StarMapPanel& panel, float d)
{
    // SetZoom sets the goal and Update carries the distance towards it, so a test that depends on
    // the current distance needs both calls.
    panel.GetOrbit().SetZoom(d);
    panel.GetOrbit().Update(10.0f);
}

TEST(StarMapPanel, ProjectionAndResizeKeepTheFieldOfView)
{
    StarMapPanel panel;
    // GetFov answers in radians: 73.3 degrees is about 1.279.
    EXPECT_FLOAT_EQ(panel.GetCamera().GetFov(), 73.3f * 0.017453292519943295f);
    EXPECT_FLOAT_EQ(panel.GetCamera().GetAspect(), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(panel.GetCamera().GetNearPlane(), 1.0f);
    EXPECT_FLOAT_EQ(panel.GetCamera().GetFarPlane(), 1000.0f);
    EXPECT_FLOAT_EQ(panel.GetOrbit().GetDistance(), 115.69f);
    panel.SetRect(Rect{0, 0, 1000, 400});
    // 1000 / 400 gives 2.5; the next rectangle, 800 by 600, brings back the 4:3 that a new panel
    // starts with.
    EXPECT_FLOAT_EQ(panel.GetCamera().GetAspect(), 2.5f);
    panel.SetRect(Rect{0, 0, 800, 600});
    EXPECT_FLOAT_EQ(panel.GetCamera().GetAspect(), 4.0f / 3.0f);
    // Two resizes later the angle is the same as at the start, so a resize may change the aspect
    // but not the field of view.
    EXPECT_FLOAT_EQ(panel.GetCamera().GetFov(), 73.3f * 0.017453292519943295f);
}

TEST(StarMapPanel, WheelAndDragsStayWithinTheirLimits)
{
    StarMapPanel panel;
    OrbitCamera& orbit = panel.GetOrbit();
    // Only the wheel is consumed.
    EXPECT_TRUE(panel.OnEvent(Wheel(1000)));
    // The goal itself is clamped, which is why the limit can be checked without an Update in
    // between.
    EXPECT_FLOAT_EQ(orbit.GetDistanceGoal(), 3.0f);
    EXPECT_TRUE(panel.OnEvent(Wheel(-1000)));
    EXPECT_FLOAT_EQ(orbit.GetDistanceGoal(), 500.0f);
    // One more notch outwards at the far limit is still consumed, though the goal may not pass
    // 500.
    EXPECT_TRUE(panel.OnEvent(Wheel(-1)));
    EXPECT_LE(orbit.GetDistanceGoal(), 500.0f);

    // A right drag turns the camera; far down the pitch stops at 85 degrees.
    EXPECT_FALSE(panel.OnEvent(Press(KEY_MOUSE_RIGHT, 100, 100)));
    EXPECT_EQ(orbit.GetDragMode(), OrbitCamera::DRAG_ROTATE);
    // x stays at 100, where the press was, so this move of 4900 pixels changes the pitch and not
    // the yaw.
    EXPECT_FALSE(panel.OnEvent(Move(100, 5000)));
    EXPECT_FLOAT_EQ(orbit.GetPitchGoal(), 85.0f * 0.017453292519943295f);
    EXPECT_FALSE(panel.OnEvent(Move(100, -5000)));
    EXPECT_FLOAT_EQ(orbit.GetPitchGoal(), -85.0f * 0.017453292519943295f);
    // Sideways the yaw stays within one turn.
    panel.OnEvent(Move(100 + 10000, 100));
    // The absolute value is taken because the turn may be wrapped to either sign.
    EXPECT_LT(std::fabs(orbit.GetYawGoal()), 6.2831854820251465f);
    EXPECT_FALSE(panel.OnEvent(Release(KEY_MOUSE_RIGHT)));
    EXPECT_EQ(orbit.GetDragMode(), OrbitCamera::DRAG_NONE);
    const float yaw = orbit.GetYawGoal();
    panel.OnEvent(Move(0, 0));
    // Compared exactly, not nearly: once the button is up, a mouse move must leave the yaw
    // untouched.
    EXPECT_EQ(orbit.GetYawGoal(), yaw);

    // The camera looks at the target from the distance.
    orbit.SetAngles(0.0f, 85.0f * 0.017453292519943295f, 0.0f);
    PlaceAt(panel, 50.0f);
    const Vec3 eye = panel.GetCamera().GetPosition();
    // No target has been set, so the camera orbits the origin and the length of its position is
    // the distance.
    EXPECT_NEAR(std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z), 50.0f, 1e-3f);
    // At 85 degrees the height is 50 * sin(85), about 49.8, so 49 leaves a small margin.
    EXPECT_GT(eye.z, 49.0f); // from above
}

TEST(StarMapPanel, CycleZoomAndToggleZoomOnTheFocus)
{
    struct Case {
        float m_From, m_To;
        const char* m_Sound;
    };
    // A start of 13 steps out to 65.39 and one of 100 steps out to 350, while 340 is far enough
    // out to wrap round to the nearest distance, 3. The sound follows the direction of the step.
    const Case cases[] = {{13.0f, 65.39f, "UI_RES_ZOOMOUT"},
                          {340.0f, 3.0f, "UI_RES_ZOOMIN_ACROSS"},
                          {100.0f, 350.0f, "UI_RES_ZOOMOUT"}};
    for (const Case& c : cases) {
        // A new panel for each case keeps the distance and the last sound of the case before from
        // leaking in.
        StarMapPanel panel;
        PlaceAt(panel, c.m_From);
        panel.CycleZoom();
        EXPECT_FLOAT_EQ(panel.GetOrbit().GetDistanceGoal(), c.m_To) << c.m_From;
        EXPECT_STREQ(panel.GetLastZoomSound(), c.m_Sound) << c.m_From;
    }

    StarMapPanel panel;
    // Both nodes are of the same kind, so what separates them below is which one has the focus.
    StarMapNode system(StarMapNode::KIND_STARSYSTEM), other(StarMapNode::KIND_STARSYSTEM);
    system.m_Position = Vec3(1.0f, 2.0f, 3.0f);
    panel.SetFocusObject(&system);
    // Placed after the focus is set, so that the long update also finishes the glide towards the
    // system.
    PlaceAt(panel, 80.0f);
    panel.ToggleZoomOnObject(&other); // not the focus: nothing
    EXPECT_EQ(panel.GetLastZoomSound(), nullptr);
    EXPECT_FLOAT_EQ(panel.GetOrbit().GetDistanceGoal(), 80.0f);
    panel.ToggleZoomOnObject(&system);
    EXPECT_FLOAT_EQ(panel.GetOrbit().GetDistanceGoal(), 3.0f);
    // The first toggle stores the distance it leaves, 80, and the second one returns to it.
    EXPECT_FLOAT_EQ(panel.GetSavedZoom(), 80.0f);
    EXPECT_STREQ(panel.GetLastZoomSound(), "UI_RES_ZOOMIN_ACROSS");
    panel.GetOrbit().Update(10.0f);
    panel.ToggleZoomOnObject(&system);
    EXPECT_FLOAT_EQ(panel.GetOrbit().GetDistanceGoal(), 80.0f);
    EXPECT_STREQ(panel.GetLastZoomSound(), "UI_RES_ZOOMOUT");
}

TEST(StarMapPanel, FocusAndTargetPointMoveTheCameraTarget)
{
    StarMapPanel panel;
    EXPECT_TRUE(StarMapPanel::IsNoTarget(panel.GetTargetPoint()));
    // No target: the camera stays.
    panel.SetFocusObject(nullptr);
    panel.GetOrbit().Update(10.0f);
    EXPECT_FLOAT_EQ(panel.GetOrbit().GetTarget().x, 0.0f);

    StarMapNode fleet(StarMapNode::KIND_FLEET);
    fleet.m_Position = Vec3(1.0f, 2.0f, 3.0f);
    panel.SetFocusObject(&fleet);
    panel.GetOrbit().Update(0.4f); // half way
    // Bounds are used here instead of a value, so the test doesn't depend on the shape of the
    // glide.
    EXPECT_GT(panel.GetOrbit().GetTarget().x, 0.0f);
    EXPECT_LT(panel.GetOrbit().GetTarget().x, 2.0f);
    panel.GetOrbit().Update(0.4f); // there after 0.8 s, doubled
    // World coordinates are twice the map's: x 1 becomes 2 and z 3 becomes 6.
    EXPECT_FLOAT_EQ(panel.GetOrbit().GetTarget().x, 2.0f);
    EXPECT_FLOAT_EQ(panel.GetOrbit().GetTarget().z, 6.0f);
    EXPECT_TRUE(panel.GetOrbit().HasMoved());

    panel.ClearFocusIf(&fleet);
    EXPECT_EQ(panel.GetFocusObject(), nullptr);
    // Dropping the focus also drops the target point, so the next update has nothing to glide to
    // and HasMoved turns false.
    EXPECT_TRUE(StarMapPanel::IsNoTarget(panel.GetTargetPoint()));
    panel.GetOrbit().Update(1.0f);
    EXPECT_FALSE(panel.GetOrbit().HasMoved());

    panel.SetTargetPoint(Vec3(-1.0f, 0.0f, 0.0f));
    panel.GetOrbit().Update(1.0f);
    // One second is longer than the 0.8 s glide, so the target has arrived at -1 * 2.
    EXPECT_FLOAT_EQ(panel.GetOrbit().GetTarget().x, -2.0f);
}

} // namespace
