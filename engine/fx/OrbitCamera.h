#pragma once
// The battle's main camera. The rig is pure geometry: from the smoothed focus
// (an ellipsoid), distance and angles it places the camera zoom + 2 units in
// front of the focus surface, looking at its centre. The controller owns the
// rig, turns mouse drags and the wheel into rig targets, leads a moving focus,
// turns by itself while auto-orbit is on, and shakes the camera on the battle's
// clock, which it only reads. The world is Z-up: rows right, forward, up.
#include "engine/core/Ellipsoid.h"
#include "engine/core/Math.h"
#include "engine/fx/SmoothTrack.h"

#include <memory>

class Camera;
class Panel;
struct InputEvent;

// The object kept in view: centre, radii and orientation. An empty focus is all
// zero with an identity orientation.
using FocusEllipsoid = Ellipsoid;

class OrbitCameraRig {
public:
    OrbitCameraRig();

    void SetFocus(const FocusEllipsoid& focus, const Vec3& velocity, float duration);
    void SetYaw(float yaw, float duration);
    void SetPitch(float pitch, float duration);
    void SetZoom(float range, float duration);
    // Every track jumps to its target, then Evaluate.
    void Snap();
    void Advance(float dt);
    void Evaluate();

    const Mat4& GetMatrix() const { return m_Matrix; }
    const FocusEllipsoid& GetCurrentFocus() const { return m_CurrentFocus; }
    const FocusEllipsoid& GetTargetFocus() const { return m_TargetFocus; }
    const SmoothTrack& GetZoomTrack() const { return m_Zoom; }
    const SmoothAngleTrack& GetYawTrack() const { return m_Yaw; }
    const SmoothTrack& GetPitchTrack() const { return m_Pitch; }

private:
    SmoothTrack m_Centre[3];
    SmoothTrack m_Radius[3];
    Quat m_Orientation;
    SmoothTrack m_Zoom;
    SmoothAngleTrack m_Yaw;
    SmoothTrack m_Pitch;
    Mat4 m_Matrix;
    FocusEllipsoid m_CurrentFocus;
    FocusEllipsoid m_TargetFocus;
};

class OrbitCameraController {
public:
    // clock: the battle's simulation time, read only (null reads 0).
    OrbitCameraController(Camera* camera, const float* clock);
    ~OrbitCameraController();
    OrbitCameraController(const OrbitCameraController&) = delete;
    OrbitCameraController& operator=(const OrbitCameraController&) = delete;

    void ReloadConstants();
    // Leads a moving focus so the camera aims where it will be at the end of
    // the move; called every frame by the owner.
    void SetFocus(const FocusEllipsoid& focus, const Vec3& velocity);
    void SetRange(float range);
    void Zoom(float step);
    void SetAngles(float yaw, float pitch);
    // The smoothing times of focus moves, turns and zooms (seconds) until
    // the constants are reloaded.
    void SetTransitionTimes(float move, float rotate, float zoom)
    {
        m_MoveTime = move;
        m_RotateTime = rotate;
        m_ZoomTime = zoom;
    }
    float GetMoveTime() const { return m_MoveTime; }
    void Snap();
    void Update(float dt);
    // The rig's matrix, shaken, into the camera.
    void Apply();
    void StartShake();
    void SetShakeStrength(float strength) { m_ShakeStrength = strength; }
    void SetBaseShake(float amplitude) { m_BaseShake = amplitude; }
    void SetAutoOrbit(bool on) { m_bAutoOrbit = on; }
    // True when the event was used up; the capture panel (may be null) holds
    // the mouse during a rotate drag.
    bool HandleEvent(const InputEvent& event, Panel* capturePanel);

    OrbitCameraRig& GetRig() { return *m_pRig; }
    float GetRange() const { return m_Range; }
    float GetMinRange() const { return m_MinRange; }
    float GetMaxRange() const { return m_MaxRange; }
    int GetDragMode() const { return m_DragMode; }
    bool IsShaking() const { return m_bShaking; }
    float GetShakeEnd() const { return m_ShakeEnd; }

private:
    float Now() const { return m_pClock ? *m_pClock : 0.0f; }

    Camera* m_pCamera = nullptr;
    const float* m_pClock = nullptr;
    std::unique_ptr<OrbitCameraRig> m_pRig;
    int m_DragMode = 0; // 0 none, 1 rotate, 2 zoom
    int m_DragStartX = 0;
    int m_DragStartY = 0;
    float m_StartYaw = 0.0f;
    float m_StartPitch = 0.0f;
    bool m_bAutoOrbit = false;
    FocusEllipsoid m_ShakeFocus;
    float m_CurrentYaw = 0.0f;
    float m_CurrentPitch = 0.0f;
    bool m_bShaking = false;
    float m_ShakeStart = 0.0f;
    float m_ShakeEnd = 0.0f;
    float m_ShakeStrength = 1.0f;
    float m_BaseShake = 0.0f;
    float m_MoveTime = 0.0f;
    float m_RotateTime = 0.0f;
    float m_ZoomTime = 0.0f;
    float m_MinRange = 0.0f;
    float m_MaxRange = 0.0f;
    float m_MaxPitch = 0.0f;
    float m_Range = 0.0f;
};

// The current CAMERA_MAX_TARGET_RANGE.
float GetMaxTargetRange();
