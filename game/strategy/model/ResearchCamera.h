#pragma once
// The camera of the research screen's 3D technology tree. Three smoothly moving
// values, an angle around the vertical axis, a height and a zoom, become the
// placement of a frame each frame, and the view's camera follows that frame:
// the camera stands (reference distance - zoom) out from the axis at the
// height, looking outwards. The right mouse button drags to turn and raise it,
// both buttons drag to zoom, and the wheel zooms.
//
// The screen hands in what the camera drives and where the mouse is captured;
// the camera owns none of them.
#include "engine/core/Math.h"
#include "engine/fx/SmoothTrack.h"

#include <cstdint>

class Camera;
class Frame;
class Panel;
class PanelManager;
struct InputEvent;

class ResearchCamera {
public:
    // Radians of turn per pixel of a rotating drag.
    static constexpr float kTurnPerPixel = 0.01f;
    // Zoom steps per pixel of a zooming drag and per wheel notch.
    static constexpr float kZoomPerPixel = 0.15f;
    static constexpr float kZoomPerNotch = -0.4f;
    // Seconds of a LookAt move and of a zoom step.
    static constexpr float kLookAtTime = 1.0f;
    static constexpr float kZoomTime = 0.2f;

    using KeyUpTest = bool (*)(int32_t key);

    // frame: the node whose placement the camera sets; camera: the view's
    // camera, set from the frame (may be null); panel and panelManager: where
    // the mouse is captured while rotating (either may be null).
    ResearchCamera(Frame* frame, Camera* camera, Panel* panel, PanelManager* panelManager, float minHeight,
                   float maxHeight, float referenceDistance);

    // Turns toward the point, moves to its height and zooms (limited) over a second.
    void LookAt(const Vec3& point, float zoom);
    void ZoomBy(float step);
    // True only for a wheel event; every other event is passed on.
    bool HandleInput(const InputEvent& event);
    // Moves the tracks on by the frame time, then Apply.
    void Update(float frameTime);
    void Apply();

    float GetAngleTarget() const { return m_Angle.GetTarget(); }
    float GetHeightTarget() const { return m_Height.GetTarget(); }
    float GetZoomTarget() const { return m_Zoom.GetTarget(); }
    // The zoom where the track stands now: the research screen's camera distance.
    float GetZoom() const;
    int GetDragMode() const { return m_DragMode; }
    float GetMinZoom() const { return m_MinZoom; }
    float GetMaxZoom() const { return m_MaxZoom; }
    // Where the held mouse buttons are read; the keyboard state by default.
    void SetKeyUpTest(KeyUpTest test);

private:
    enum DragMode { DRAG_NONE = 0, DRAG_ROTATE = 1, DRAG_ZOOM = 2 };

    float m_ReferenceDistance;
    float m_MinHeight;
    float m_MaxHeight;
    float m_MinZoom = 0.0f;
    float m_MaxZoom;
    Frame* m_pFrame;
    Camera* m_pCamera;
    Panel* m_pPanel;
    PanelManager* m_pPanelManager;
    SmoothAngleTrack m_Angle;
    SmoothTrack m_Height;
    SmoothTrack m_Zoom;
    int m_DragMode = DRAG_NONE;
    int32_t m_DragStartX = 0;
    int32_t m_DragStartY = 0;
    float m_StartAngle = 0.0f;
    float m_StartHeight = 0.0f;
    KeyUpTest m_IsKeyUp;
};
