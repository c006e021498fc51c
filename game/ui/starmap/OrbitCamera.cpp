/*
 * Turns mouse input and target, zoom and angle requests into goals on smooth tracks, then builds
 * the camera's matrix from where the tracks stand now. Requests change only the goals; Update
 * advances the target and distance tracks and PlaceCamera reads all of them, so a new goal shows
 * up over the following updates. Angles set with no duration are the exception and place the
 * camera at once. The camera is borrowed and may be null, in which case the tracks still run and
 * only the matrix writes are skipped.
 */
#include "game/ui/starmap/OrbitCamera.h"

#include "engine/fx/SmoothTrack.h"
#include "engine/render/Camera.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"

#include <algorithm>
#include <cmath>

struct OrbitCamera::Tracks {
    SmoothTrack m_Target[3];
    SmoothTrack m_Distance;
    SmoothAngleTrack m_Yaw;
    SmoothAngleTrack m_Pitch;
};

namespace {

float Value(const SmoothTrack& track)
{
    float value = 0.0f;
    track.Evaluate(&value, nullptr);
    return value;
}

float Value(const SmoothAngleTrack& track)
{
    float value = 0.0f;
    track.Evaluate(&value, nullptr);
    return value;
}

} // namespace

// Nothing is placed here: the camera keeps its old matrix until the first Update, CopyFrom or
// immediate SetAngles.
OrbitCamera::OrbitCamera(Camera* camera) : m_pCamera(camera), m_pTracks(std::make_unique<Tracks>())
{
    for (SmoothTrack& track : m_pTracks->m_Target)
        track.Clear();
    m_pTracks->m_Distance.Clear();
    m_pTracks->m_Yaw.Clear();
    m_pTracks->m_Pitch.Clear();
    m_pTracks->m_Distance.SetTarget(kDefaultDistance, 0.0f, 0.0f);
}

OrbitCamera::~OrbitCamera() = default;

// The contents of the tracks are copied, not the pointer, so both controllers keep their own set.
// The projection is carried over only when both have a camera. The last eye and angles must be
// copied before PlaceCamera, which compares the new placement with them.
void OrbitCamera::CopyFrom(const OrbitCamera& other)
{
    if (m_pCamera && other.m_pCamera) {
        m_pCamera->GetToParentMatrix() = other.m_pCamera->GetToParentMatrix();
        m_pCamera->SetProjection(other.m_pCamera->GetFov(), other.m_pCamera->GetAspect(),
                                 other.m_pCamera->GetNearPlane(), other.m_pCamera->GetFarPlane());
    }
    *m_pTracks = *other.m_pTracks;
    m_DragMode = other.m_DragMode;
    m_DragX = other.m_DragX;
    m_DragY = other.m_DragY;
    m_DragYaw = other.m_DragYaw;
    m_DragPitch = other.m_DragPitch;
    m_bMoved = other.m_bMoved;
    m_LastYaw = other.m_LastYaw;
    m_LastPitch = other.m_LastPitch;
    m_LastEye = other.m_LastEye;
    PlaceCamera();
}

void OrbitCamera::Update(float dt)
{
    m_bMoved = false;
    for (SmoothTrack& track : m_pTracks->m_Target)
        track.Advance(dt);
    // The angle tracks are always set at once (drags and SetAngles with 0).
    m_pTracks->m_Distance.Advance(dt);
    PlaceCamera();
}

void OrbitCamera::PlaceCamera()
{
    const float yaw = Value(m_pTracks->m_Yaw);
    const float pitch = Value(m_pTracks->m_Pitch);
    const float distance = Value(m_pTracks->m_Distance);
    const Vec3 target = GetTarget();
    // Yaw about the up axis, then pitch about the right axis; rows right,
    // forward, up in the engine's axes (z up).
    const float sy = std::sin(yaw), cy = std::cos(yaw), sp = std::sin(pitch), cp = std::cos(pitch);
    // With yaw and pitch 0 the rows are the plain axes: right is +x, forward +y and up +z. A
    // positive pitch tips forward downwards, so the eye rises above the target; at distance 100
    // and the 85 degree limit it stands about 99.6 units higher.
    const Vec3 right(cy, -sy, 0.0f);
    const Vec3 forward(cp * sy, cp * cy, -sp);
    const Vec3 up(sp * sy, sp * cy, cp);
    const Vec3 eye(target.x - distance * forward.x, target.y - distance * forward.y,
                   target.z - distance * forward.z);
    if (m_pCamera) {
        Mat4& m = m_pCamera->GetToParentMatrix();
        const Vec3 rows[4] = {right, forward, up, eye};
        for (int r = 0; r < 4; ++r) {
            m(r, 0) = rows[r].x;
            m(r, 1) = rows[r].y;
            m(r, 2) = rows[r].z;
            // The rows are the basis vectors with the eye as translation, so only the last row
            // ends in 1.
            m(r, 3) = r == 3 ? 1.0f : 0.0f;
        }
        m_pCamera->UpdateWorld();
        m_pCamera->UpdateView();
    }
    // The comparison is exact, so even the last tiny step of a glide counts as movement.
    m_bMoved = eye.x != m_LastEye.x || eye.y != m_LastEye.y || eye.z != m_LastEye.z || yaw != m_LastYaw ||
               pitch != m_LastPitch;
    m_LastEye = eye;
    m_LastYaw = yaw;
    m_LastPitch = pitch;
}

void OrbitCamera::SetTarget(const Vec3& worldPoint)
{
    m_pTracks->m_Target[0].SetTarget(worldPoint.x, 0.0f, kTargetTime);
    m_pTracks->m_Target[1].SetTarget(worldPoint.y, 0.0f, kTargetTime);
    m_pTracks->m_Target[2].SetTarget(worldPoint.z, 0.0f, kTargetTime);
}

void OrbitCamera::SetZoom(float distance)
{
    m_pTracks->m_Distance.SetTarget(std::clamp(distance, kMinDistance, kMaxDistance), 0.0f, kZoomTime);
}

// Steps start from the goal, not the current distance, so quick wheel notches add up instead of
// being lost while a glide is still under way.
void OrbitCamera::ZoomBy(float steps)
{
    SetZoom(SmoothLogZoom(steps, GetDistanceGoal(), kMinDistance, kMaxDistance));
}

void OrbitCamera::SetAngles(float yaw, float pitch, float duration)
{
    m_pTracks->m_Yaw.SetTarget(yaw, 0.0f, duration);
    m_pTracks->m_Pitch.SetTarget(pitch, 0.0f, duration);
    if (duration <= 0.0f)
        PlaceCamera();
}

bool OrbitCamera::HandleInput(const InputEvent& event)
{
    switch (event.type) {
    case InputEventType::Drag: { // a button went down and the mouse moved with it held
        const int32_t button = event.drag.button;
        // Whichever button starts the drag, the other one being held makes it a zoom, so this test
        // has to come before the plain right drag.
        if ((button == KEY_MOUSE_RIGHT && !IsKeyUp(KEY_MOUSE_LEFT)) ||
            (button == KEY_MOUSE_LEFT && !IsKeyUp(KEY_MOUSE_RIGHT))) {
            m_DragMode = DRAG_ZOOM;
            m_DragX = event.drag.x;
            m_DragY = event.drag.y;
        } else if (button == KEY_MOUSE_RIGHT) {
            m_DragMode = DRAG_ROTATE;
            m_DragX = event.drag.x;
            m_DragY = event.drag.y;
            // Rotation is measured from the angles at the start of the drag, so rounding does not
            // build up over many mouse moves.
            m_DragYaw = GetYawGoal();
            m_DragPitch = GetPitchGoal();
        }
        return false;
    }
    case InputEventType::MouseButton:
        if (event.mouseButton.up && event.mouseButton.button == KEY_MOUSE_RIGHT)
            m_DragMode = DRAG_NONE;
        return false;
    case InputEventType::Wheel:
        ZoomBy(static_cast<float>(event.wheel.delta) * kZoomPerWheelNotch);
        return true;
    case InputEventType::MouseMove:
        if (m_DragMode == DRAG_ROTATE) {
            // 10 pixels down add 0.1 radians of pitch. The clamp stops short of 90 degrees, so the
            // view cannot tip over the pole.
            const float pitch =
                std::clamp(m_DragPitch + static_cast<float>(event.mouseMove.y - m_DragY) * kRotatePerPixel,
                           -kMaxPitch, kMaxPitch);
            // The remainder keeps the sign of its input, so the yaw stays between minus and plus
            // one full turn, however long the drag.
            float yaw = std::fmod(
                m_DragYaw + static_cast<float>(event.mouseMove.x - m_DragX) * kRotatePerPixel, kFullTurn);
            SetAngles(yaw, pitch, 0.0f);
        } else if (m_DragMode == DRAG_ZOOM) {
            ZoomBy(static_cast<float>(event.mouseMove.y - m_DragY) * kZoomPerPixel);
            // Zoom works from move to move, unlike rotation, so the reference point follows the
            // mouse; 10 pixels down give 0.2 steps outwards once.
            m_DragY = event.mouseMove.y;
        }
        return false;
    default:
        return false;
    }
}

float OrbitCamera::GetDistance() const
{
    return Value(m_pTracks->m_Distance);
}

float OrbitCamera::GetDistanceGoal() const
{
    return m_pTracks->m_Distance.GetTarget();
}

float OrbitCamera::GetYawGoal() const
{
    return m_pTracks->m_Yaw.GetTarget();
}

float OrbitCamera::GetPitchGoal() const
{
    return m_pTracks->m_Pitch.GetTarget();
}

Vec3 OrbitCamera::GetTarget() const
{
    return Vec3(Value(m_pTracks->m_Target[0]), Value(m_pTracks->m_Target[1]), Value(m_pTracks->m_Target[2]));
}
