/*
 * Moves a camera around an ellipsoid in two stages. Setters and mouse events change only the
 * targets of the rig's tracks; the view follows when Update advances the tracks, rebuilds the
 * rig's matrix and copies it, shaken, into the camera. Snap takes the same path without the
 * smoothing. Drags, wheel steps and auto-orbit start from a track's target and not from its
 * smoothed value, so input given during a transition adds up instead of losing the part still to
 * be covered.
 */
#include "engine/fx/OrbitCamera.h"

#include "engine/core/MathOps.h"
#include "engine/fx/CameraTunables.h"
#include "engine/render/Camera.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979323846f;

// The matrix is laid out for row vectors: rows 0 to 2 hold the axes with w 0, row 3 the position
// with w 1.
void SetRow(Mat4& m, int row, const Vec3& v, float w)
{
    m(row, 0) = v.x;
    m(row, 1) = v.y;
    m(row, 2) = v.z;
    m(row, 3) = w;
}

} // namespace

// ---- OrbitCameraRig ----

OrbitCameraRig::OrbitCameraRig()
{
    m_CurrentFocus.m_Orientation = Quat();
    m_TargetFocus.m_Orientation = Quat();
}

// The centre tracks get the focus velocity along with their target, the radii a speed of 0. The
// orientation has no track: it takes effect whole at the next Evaluate, while centre and radii may
// still be on their way.
void OrbitCameraRig::SetFocus(const FocusEllipsoid& focus, const Vec3& velocity, float duration)
{
    const float centre[3] = {focus.m_Centre.x, focus.m_Centre.y, focus.m_Centre.z};
    const float radii[3] = {focus.m_Radii.x, focus.m_Radii.y, focus.m_Radii.z};
    const float speed[3] = {velocity.x, velocity.y, velocity.z};
    for (int i = 0; i < 3; ++i) {
        m_Centre[i].SetTarget(centre[i], speed[i], duration);
        m_Radius[i].SetTarget(radii[i], 0.0f, duration);
    }
    m_Orientation = focus.m_Orientation;
    m_TargetFocus = focus;
}

void OrbitCameraRig::SetYaw(float yaw, float duration)
{
    m_Yaw.SetTarget(yaw, 0.0f, duration);
}

void OrbitCameraRig::SetPitch(float pitch, float duration)
{
    m_Pitch.SetTarget(pitch, 0.0f, duration);
}

void OrbitCameraRig::SetZoom(float range, float duration)
{
    m_Zoom.SetTarget(range, 0.0f, duration);
}

// Giving a track its own target with duration 0 ends its transition. The speed of the centre is
// dropped as well, so a moving focus needs another SetFocus to be followed again.
void OrbitCameraRig::Snap()
{
    for (int i = 0; i < 3; ++i) {
        m_Centre[i].SetTarget(m_Centre[i].GetTarget(), 0.0f, 0.0f);
        m_Radius[i].SetTarget(m_Radius[i].GetTarget(), 0.0f, 0.0f);
    }
    m_Zoom.SetTarget(m_Zoom.GetTarget(), 0.0f, 0.0f);
    m_Yaw.SetTarget(m_Yaw.GetTarget(), 0.0f, 0.0f);
    m_Pitch.SetTarget(m_Pitch.GetTarget(), 0.0f, 0.0f);
    Evaluate();
}

void OrbitCameraRig::Advance(float dt)
{
    for (int i = 0; i < 3; ++i) {
        m_Centre[i].Advance(dt);
        m_Radius[i].Advance(dt);
    }
    m_Zoom.Advance(dt);
    m_Yaw.Advance(dt);
    m_Pitch.Advance(dt);
    Evaluate();
}

void OrbitCameraRig::Evaluate()
{
    FocusEllipsoid focus;
    m_Centre[0].Evaluate(&focus.m_Centre.x, nullptr);
    m_Centre[1].Evaluate(&focus.m_Centre.y, nullptr);
    m_Centre[2].Evaluate(&focus.m_Centre.z, nullptr);
    m_Radius[0].Evaluate(&focus.m_Radii.x, nullptr);
    m_Radius[1].Evaluate(&focus.m_Radii.y, nullptr);
    m_Radius[2].Evaluate(&focus.m_Radii.z, nullptr);
    focus.m_Orientation = m_Orientation;

    float zoom = 0.0f, yaw = 0.0f, pitch = 0.0f;
    m_Zoom.Evaluate(&zoom, nullptr);
    m_Yaw.Evaluate(&yaw, nullptr);
    m_Pitch.Evaluate(&pitch, nullptr);
    const float sy = std::sin(yaw), cy = std::cos(yaw), sp = std::sin(pitch), cp = std::cos(pitch);
    // With yaw and pitch 0 the axes are right (1, 0, 0), forward (0, 1, 0) and up (0, 0, 1). A
    // growing yaw swings forward towards +X; a positive pitch tilts it down, which puts the camera
    // above the focus.
    const Vec3 right(cy, -sy, 0.0f);
    const Vec3 forward(cp * sy, cp * cy, -sp);
    const Vec3 up(sp * sy, sp * cy, cp);

    // From a point outside the focus on the line through its centre, the
    // distance along forward to the focus surface; a miss counts as 0.
    const float reach = std::max({focus.m_Radii.x, focus.m_Radii.y, focus.m_Radii.z}) + 10.0f;
    // The start lies outside the ellipsoid whatever its orientation, because reach is the largest
    // radius plus 10.
    const Vec3 p0(focus.m_Centre.x - reach * forward.x, focus.m_Centre.y - reach * forward.y,
                  focus.m_Centre.z - reach * forward.z);
    float d = 0.0f;
    // A result that is not finite is treated like a miss, or it would spread into the camera
    // position. The camera then stands reach + zoom + 2 from the centre.
    if (!RayHitsEllipsoid(p0, forward, focus, d) || !std::isfinite(d))
        d = 0.0f;
    // Sphere of radius 5, zoom 30: reach is 15, d is 10, along is -22, so the camera ends 15 + 22
    // = 37 from the centre, which is 5 + 30 + 2.
    const float along = d - zoom - 2.0f;
    const Vec3 position(p0.x + along * forward.x, p0.y + along * forward.y, p0.z + along * forward.z);
    SetRow(m_Matrix, 0, right, 0.0f);
    SetRow(m_Matrix, 1, forward, 0.0f);
    SetRow(m_Matrix, 2, up, 0.0f);
    SetRow(m_Matrix, 3, position, 1.0f);
    m_CurrentFocus = focus;
}

// ---- OrbitCameraController ----

OrbitCameraController::OrbitCameraController(Camera* camera, const float* clock)
    : m_pCamera(camera), m_pClock(clock), m_pRig(std::make_unique<OrbitCameraRig>())
{
    m_ShakeFocus.m_Orientation = Quat();
    // The limits must be loaded before the starting range is taken from their middle: 20 and 100
    // give 60. The rig's matrix is not built here; that waits for an Evaluate.
    ReloadConstants();
    m_Range = (m_MinRange + m_MaxRange) * 0.5f;
    m_pRig->SetZoom(m_Range, 0.0f);
}

OrbitCameraController::~OrbitCameraController() = default;

// These are copies, so a changed tunable has no effect on them until this runs again. The current
// range is left alone and meets the new limits at the next SetRange. The auto-orbit and shake
// tunables are read directly where they are used.
void OrbitCameraController::ReloadConstants()
{
    m_MoveTime = g_CameraMoveTransitionTime;
    m_RotateTime = g_CameraRotTransitionTime;
    m_ZoomTime = g_CameraShuttleTransitionTime;
    m_MinRange = g_CameraMinTargetRange;
    m_MaxRange = g_CameraMaxTargetRange;
    m_MaxPitch = g_CameraMaxPitch;
}

void OrbitCameraController::SetFocus(const FocusEllipsoid& focus, const Vec3& velocity)
{
    const float speed =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    // The lead shrinks as both zoom and speed grow. z reaches 1 at a zoom of 250: zoom 125 and
    // speed 0.5 give a lead of 0.75 times the move time, zoom 250 and speed 1 or more give none.
    const float z = m_pRig->GetZoomTrack().GetTarget() * 0.004f;
    const float lead = (1.0f - std::min(z, 1.0f) * std::min(speed, 1.0f)) * m_MoveTime;
    FocusEllipsoid moved = focus;
    moved.m_Centre.x += lead * velocity.x;
    moved.m_Centre.y += lead * velocity.y;
    moved.m_Centre.z += lead * velocity.z;
    m_pRig->SetFocus(moved, velocity, m_MoveTime);
}

void OrbitCameraController::SetRange(float range)
{
    // std::clamp needs its lower bound not above the upper one; if the maximum is below the
    // minimum, the minimum wins.
    m_Range = std::clamp(range, m_MinRange, std::max(m_MinRange, m_MaxRange));
    m_pRig->SetZoom(m_Range, m_ZoomTime);
}

void OrbitCameraController::Zoom(float step)
{
    SetRange(SmoothLogZoom(step, m_pRig->GetZoomTrack().GetTarget(), m_MinRange, m_MaxRange));
}

// The angles go in as given; the pitch limit is applied to mouse drags only.
void OrbitCameraController::SetAngles(float yaw, float pitch)
{
    m_pRig->SetYaw(yaw, m_RotateTime);
    m_pRig->SetPitch(pitch, m_RotateTime);
}

void OrbitCameraController::Snap()
{
    m_pRig->Snap();
    Apply();
}

void OrbitCameraController::Update(float dt)
{
    // A turn time of 0 or less would divide by it: auto-orbit stands still.
    if (m_bAutoOrbit && g_CameraAutoOrbitRotationSpeed > 0.0f) {
        // The tunable is the time of one full turn: at 60, a dt of 0.5 adds 2 pi / 120, about
        // 0.052 radians. The step is set with duration 0, as it is already small and even.
        float yaw =
            WrapAngle(m_pRig->GetYawTrack().GetTarget() + 2.0f * kPi * dt / g_CameraAutoOrbitRotationSpeed);
        m_pRig->SetYaw(yaw, 0.0f);
    }
    m_pRig->Advance(dt);
    Apply();
}

void OrbitCameraController::Apply()
{
    if (!m_pCamera)
        return;
    // The shake is applied to a copy, so the rig's matrix stays steady and shakes do not pile up
    // from frame to frame.
    Mat4 local = m_pRig->GetMatrix();
    const float now = Now();
    float amplitude = 0.0f;
    if (m_bShaking) {
        // The end is tested first, which also keeps the division below away from a zero length.
        // The strength fades in a straight line: start 10, end 12, now 11 leaves half of it.
        if (now >= m_ShakeEnd)
            m_bShaking = false;
        else
            amplitude = (1.0f - (now - m_ShakeStart) / (m_ShakeEnd - m_ShakeStart)) * m_ShakeStrength;
    }
    const float total = amplitude + m_BaseShake;
    if (total > 0.001f) {
        // Three different rates keep the axes out of step. Each angle stays within 0.05 times the
        // total and each offset within 0.5 times. The sines depend on the clock alone, so a halted
        // clock holds the camera still in its shaken pose.
        const float a = 0.05f * total * std::sin(126.606186f * now);
        const float b = 0.05f * total * std::sin(63.77433f * now);
        const float c = 0.05f * total * std::sin(159.27875f * now);
        Mat4 shake;
        Mat4Identity(shake);
        Mat4RotateEuler(shake, a, b, c);
        shake(3, 0) = 10.0f * a;
        shake(3, 1) = 10.0f * b;
        shake(3, 2) = 10.0f * c;
        // The shake turns and moves the camera in its own axes: S x local.
        Mat4 shaken;
        Mat4Multiply(shaken, local, shake);
        local = shaken;
    }
    m_pCamera->GetToParentMatrix() = local;
    m_pCamera->UpdateWorld();
    m_pCamera->UpdateView();
}

void OrbitCameraController::StartShake()
{
    const float now = Now();
    if (!m_bShaking) {
        m_bShaking = true;
        m_ShakeStart = now;
        m_ShakeEnd = now + g_CameraShakeDuration;
        m_ShakeFocus = m_pRig->GetCurrentFocus();
    } else {
        // A shake already running gets longer but keeps its start, so the fade is stretched and
        // the amplitude rises at once: halfway through a shake of 2, the new end at 4 lifts it
        // from 0.5 to 0.75. Only Apply clears the flag.
        m_ShakeEnd += g_CameraShakeDuration;
    }
}

bool OrbitCameraController::HandleEvent(const InputEvent& event, Panel* capturePanel)
{
    PanelManager* manager = PanelManager::GetCurrent();
    switch (event.type) {
    case InputEventType::Drag: {
        const int button = event.drag.button;
        // Either button dragged while the other is held means zoom. This has to be tested before
        // the plain right drag, which would otherwise take the case of both buttons.
        if ((button == KEY_MOUSE_RIGHT && !IsKeyUp(KEY_MOUSE_LEFT)) ||
            (button == KEY_MOUSE_LEFT && !IsKeyUp(KEY_MOUSE_RIGHT))) {
            m_DragMode = 2;
            m_DragStartX = event.drag.x;
            m_DragStartY = event.drag.y;
        } else if (button == KEY_MOUSE_RIGHT) {
            m_DragMode = 1;
            m_DragStartX = event.drag.x;
            m_DragStartY = event.drag.y;
            m_StartYaw = m_pRig->GetYawTrack().GetTarget();
            m_StartPitch = m_pRig->GetPitchTrack().GetTarget();
            if (capturePanel && manager)
                manager->SetCapture(capturePanel);
        }
        return false;
    }
    case InputEventType::MouseMove:
        if (m_DragMode == 1) {
            // The angles are measured from the start of the drag, 100 pixels to a radian, and set
            // without smoothing so the view keeps up with the mouse. m_MaxPitch must not be
            // negative, or the clamp bounds cross.
            m_CurrentYaw = WrapAngle(float(event.mouseMove.x - m_DragStartX) * 0.01f + m_StartYaw);
            m_CurrentPitch = std::clamp(float(event.mouseMove.y - m_DragStartY) * 0.01f + m_StartPitch,
                                        -m_MaxPitch, m_MaxPitch);
            m_pRig->SetYaw(m_CurrentYaw, 0.0f);
            m_pRig->SetPitch(m_CurrentPitch, 0.0f);
        } else if (m_DragMode == 2) {
            Zoom(float(event.mouseMove.y - m_DragStartY) * 0.02f);
            // Zoom works in steps from the current target, so the start moves along; otherwise the
            // distance already used would count again with each move.
            m_DragStartY = event.mouseMove.y;
        }
        return false;
    case InputEventType::MouseButton: {
        if (event.mouseButton.button != KEY_MOUSE_RIGHT || !event.mouseButton.up)
            return false;
        const bool consumed = m_DragMode != 0;
        // Capture is given up only if this panel still holds it, so another panel's capture
        // survives. The right button's release ends a zoom drag too.
        if (consumed && capturePanel && manager && manager->GetCapture() == capturePanel)
            manager->SetCapture(nullptr);
        m_DragMode = 0;
        return consumed;
    }
    case InputEventType::Wheel:
        Zoom(float(event.wheel.delta) * -0.2f);
        return false;
    default:
        return false;
    }
}

// Reads the tunable itself, so it can differ from the controller's GetMaxRange until the constants
// are reloaded.
float GetMaxTargetRange()
{
    return g_CameraMaxTargetRange;
}
