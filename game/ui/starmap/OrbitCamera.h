#pragma once
// The star map's camera controller: it keeps the camera circling a target
// point at a distance, driven by mouse drags and the wheel and by smooth tracks
// so that moves and zooms glide. A right drag turns the camera, a drag with
// both buttons zooms, the wheel zooms in log steps. Points given to it are
// world points (map points doubled). The battle has its own rig
// (engine/fx/OrbitCamera.h); this one answers to the star map panels only.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

class Camera;
struct InputEvent;

class OrbitCamera {
public:
    static constexpr float kDefaultDistance = 115.69f;
    static constexpr float kMinDistance = 3.0f;
    static constexpr float kMaxDistance = 500.0f;
    static constexpr float kMaxPitch = 85.0f * 0.017453292519943295f;
    static constexpr float kFullTurn = 6.2831854820251465f;
    static constexpr float kTargetTime = 0.8f;
    static constexpr float kZoomTime = 0.25f;
    static constexpr float kRotatePerPixel = 0.01f;
    static constexpr float kZoomPerPixel = 0.02f;
    static constexpr float kZoomPerWheelNotch = -0.2f;

    // Drag modes.
    enum DragMode : int32_t { DRAG_NONE = 0, DRAG_ROTATE = 1, DRAG_ZOOM = 2 };

    // Moves the camera (not owned), which must outlive the controller.
    explicit OrbitCamera(Camera* camera);
    ~OrbitCamera();
    OrbitCamera(const OrbitCamera&) = delete;
    OrbitCamera& operator=(const OrbitCamera&) = delete;

    // Takes over the other controller's camera placement and projection, its
    // tracks and its drag and last-update state, then places the camera.
    void CopyFrom(const OrbitCamera& other);
    // Advances the target and distance tracks and places the camera.
    void Update(float dt);
    void SetTarget(const Vec3& worldPoint);
    // The distance is clamped to 3..500 and reached in a quarter second.
    void SetZoom(float distance);
    // Log-space zoom steps from the distance goal (positive zooms out).
    void ZoomBy(float steps);
    // Each angle track turns the shorter way.
    void SetAngles(float yaw, float pitch, float duration);
    // Mouse drags and the wheel; only the wheel is consumed.
    bool HandleInput(const InputEvent& event);

    // The distance as the track stands now, and the one it glides to.
    float GetDistance() const;
    float GetDistanceGoal() const;
    float GetYawGoal() const;
    float GetPitchGoal() const;
    Vec3 GetTarget() const;
    int32_t GetDragMode() const { return m_DragMode; }
    // Whether the last update moved or turned the camera.
    bool HasMoved() const { return m_bMoved; }
    Camera* GetCamera() const { return m_pCamera; }

private:
    struct Tracks;

    void PlaceCamera();

    Camera* m_pCamera = nullptr;
    std::unique_ptr<Tracks> m_pTracks;
    int32_t m_DragMode = DRAG_NONE;
    int32_t m_DragX = 0;
    int32_t m_DragY = 0;
    float m_DragYaw = 0.0f;
    float m_DragPitch = 0.0f;
    bool m_bMoved = false;
    float m_LastYaw = 0.0f;
    float m_LastPitch = 0.0f;
    Vec3 m_LastEye;
};
