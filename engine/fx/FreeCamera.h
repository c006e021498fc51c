#pragma once
// The battle view's free-fly camera: flown with the arrow, page and Home/End
// keys (speed builds up while a movement key is held) and turned by dragging
// with the right mouse button. It writes the camera's matrix directly.
#include "engine/core/Math.h"
#include "engine/ui/KeyHoldTracker.h"

class Camera;
class Panel;
struct InputEvent;

namespace platform {
class Window;
}

struct FreeCameraState {
    explicit FreeCameraState(Camera* camera) : m_pCamera(camera) {}

    float m_Yaw = 0.0f;
    float m_Pitch = 0.0f;
    float m_Roll = 0.0f;
    Vec3 m_Position;
    Camera* m_pCamera = nullptr;
};

class FreeCameraController : public KeyHoldTracker {
public:
    // The window is where the mouse look reads the cursor; none reads the panel
    // manager's window.
    FreeCameraController(FreeCameraState* state, Panel* capturePanel,
                         const platform::Window* window = nullptr);

    // Keys go to the held-key tracker, mouse buttons to the drag; true when used up.
    bool HandleEvent(const InputEvent& event);
    void Update(float dt);

    bool IsDragging() const { return m_bDragging; }
    float GetSpeed() const { return m_Speed; }

private:
    void MouseLook();
    void GetCursor(int& x, int& y) const;

    FreeCameraState* m_pState = nullptr;
    Panel* m_pCapturePanel = nullptr;
    const platform::Window* m_pWindow = nullptr;
    bool m_bDragging = false;
    int m_DragStartX = 0;
    int m_DragStartY = 0;
    float m_StartYaw = 0.0f;
    float m_StartPitch = 0.0f;
    float m_Speed = 0.0f;
    float m_Roll = 0.0f;
};
