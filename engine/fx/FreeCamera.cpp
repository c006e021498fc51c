/*
 * Flies a camera from held keys and a right-button drag. HandleEvent passes keys to the base
 * tracker and, for the mouse, notes where the drag began and the angles at that moment. Update
 * turns this into yaw, pitch, roll and position in the shared FreeCameraState and rebuilds the
 * camera's matrix from them. Releasing the button also applies the last turn to the state, and the
 * camera shows it at the next Update.
 */
#include "engine/fx/FreeCamera.h"

#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kMaxPitch = 1.2566371f;  // 72 degrees
constexpr float kRollRate = 0.08726646f; // 5 degrees a second

} // namespace

FreeCameraController::FreeCameraController(FreeCameraState* state, Panel* capturePanel,
                                           const platform::Window* window)
    : m_pState(state), m_pCapturePanel(capturePanel), m_pWindow(window)
{
    static const int32_t kKeys[] = {KEY_LEFT,     KEY_RIGHT, KEY_UP,  KEY_DOWN,  KEY_PAGEUP,
                                    KEY_PAGEDOWN, KEY_HOME,  KEY_END, KEY_DELETE};
    SetWatchedKeys(kKeys, int32_t(sizeof(kKeys) / sizeof(kKeys[0])));
}

void FreeCameraController::GetCursor(int& x, int& y) const
{
    x = y = 0;
    // Without a window of its own the camera reads the panel manager's.
    const platform::Window* window = m_pWindow;
    if (!window && PanelManager::GetCurrent())
        window = PanelManager::GetCurrent()->GetWindow();
    if (window)
        window->GetCursorClientPos(x, y);
}

bool FreeCameraController::HandleEvent(const InputEvent& event)
{
    if (event.type == InputEventType::Key)
        return OnKey(event.key);
    if (event.type != InputEventType::MouseButton || event.mouseButton.button != KEY_MOUSE_RIGHT)
        return false;
    PanelManager* manager = PanelManager::GetCurrent();
    const MouseButtonEventData& button = event.mouseButton;
    if (!button.up) {
        if (GetModifierState() != 0)
            return false;
        m_bDragging = true;
        m_DragStartX = button.x;
        m_DragStartY = button.y;
        m_StartYaw = m_pState ? m_pState->m_Yaw : 0.0f;
        m_StartPitch = m_pState ? m_pState->m_Pitch : 0.0f;
        if (manager && m_pCapturePanel)
            manager->SetCapture(m_pCapturePanel);
        return true;
    }
    if (!m_bDragging)
        return false;
    // The turn is applied before the drag ends, so cursor movement since the last Update is not
    // lost.
    MouseLook();
    m_bDragging = false;
    // Capture is given up only while this panel still holds it; one taken by another panel since
    // then is left alone.
    if (manager && m_pCapturePanel && manager->GetCapture() == m_pCapturePanel)
        manager->SetCapture(nullptr);
    // A plain right click still reaches other handlers.
    return std::abs(button.x - m_DragStartX) > 1 || std::abs(button.y - m_DragStartY) > 1;
}

void FreeCameraController::MouseLook()
{
    if (!m_pState)
        return;
    int x = 0, y = 0;
    GetCursor(x, y);
    // Both angles are worked out from the drag's start rather than added up, so repeated calls
    // with the same cursor give the same result. At 0.01 radian a pixel, 100 pixels turn the view
    // by 1 radian, about 57 degrees; pitch stops at 72 degrees either way.
    m_pState->m_Yaw = std::fmod(float(x - m_DragStartX) * 0.01f + m_StartYaw, kTwoPi);
    m_pState->m_Pitch = std::clamp(float(y - m_DragStartY) * 0.01f + m_StartPitch, -kMaxPitch, kMaxPitch);
}

void FreeCameraController::Update(float dt)
{
    if (!m_pState || !m_pState->m_pCamera)
        return;
    Camera& camera = *m_pState->m_pCamera;
    if (m_bDragging) {
        int x = 0, y = 0;
        GetCursor(x, y);
        if (std::abs(x - m_DragStartX) > 1 || std::abs(y - m_DragStartY) > 1)
            MouseLook();
    }

    // The rows are the camera's axes as its current matrix has them, before this call's mouse turn
    // is built in, so that turn steers movement from the next call on.
    const Mat4& local = camera.GetToParentMatrix();
    auto row = [&](int r) { return Vec3(local(r, 0), local(r, 1), local(r, 2)); };
    Vec3 direction(0.0f, 0.0f, 0.0f);
    auto add = [&](const Vec3& v, float sign) {
        direction.x += sign * v.x;
        direction.y += sign * v.y;
        direction.z += sign * v.z;
    };
    const bool keys[6] = {IsHeld(KEY_LEFT), IsHeld(KEY_RIGHT),    IsHeld(KEY_DOWN),
                          IsHeld(KEY_UP),   IsHeld(KEY_PAGEDOWN), IsHeld(KEY_PAGEUP)};
    if (keys[0])
        add(row(0), -1.0f);
    if (keys[1])
        add(row(0), 1.0f);
    if (keys[2])
        add(row(1), -1.0f);
    if (keys[3])
        add(row(1), 1.0f);
    if (keys[4])
        add(row(2), -1.0f);
    if (keys[5])
        add(row(2), 1.0f);

    if (IsHeld(KEY_HOME))
        m_Roll -= kRollRate * dt;
    if (IsHeld(KEY_END))
        m_Roll += kRollRate * dt;
    if (IsHeld(KEY_DELETE))
        m_Roll = 0.0f;

    if (keys[0] || keys[1] || keys[2] || keys[3] || keys[4] || keys[5]) {
        // Speed gains 100 units a second for each second of holding, even while opposite keys
        // cancel. The division by length below keeps two keys together no faster than one.
        m_Speed += 100.0f * dt;
        // Opposite keys cancel: a zero sum stays zero.
        const float length =
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        if (length > 0.0f) {
            const float step = m_Speed * dt / length;
            m_pState->m_Position.x += direction.x * step;
            m_pState->m_Position.y += direction.y * step;
            m_pState->m_Position.z += direction.z * step;
        }
    } else {
        m_Speed = 0.0f;
    }
    // The controller's own roll overwrites the state's on each call, so a roll written into the
    // state from outside does not last.
    m_pState->m_Roll = m_Roll;

    Mat4 matrix;
    Mat4Identity(matrix);
    Mat4RotateEuler(matrix, m_pState->m_Yaw, m_pState->m_Pitch, m_pState->m_Roll);
    // The position is added to row 3 after the rotation is built, so it is not itself rotated.
    matrix(3, 0) += m_pState->m_Position.x;
    matrix(3, 1) += m_pState->m_Position.y;
    matrix(3, 2) += m_pState->m_Position.z;
    camera.GetToParentMatrix() = matrix;
    camera.UpdateWorld();
    camera.UpdateView();
}
