/*
 * Turns mouse input into targets for three smoothed tracks, and the tracks' current values into a
 * frame placement. HandleInput and LookAt only set targets; the frame moves when Apply runs, which
 * Update calls after advancing the tracks. Rotation sets its targets with zero time, while LookAt
 * and ZoomBy glide. The Drag event picks the drag mode, MouseMove acts on it and releasing the
 * right button ends it.
 */
#include "game/strategy/model/ResearchCamera.h"

#include "engine/core/Frame.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
} // namespace

ResearchCamera::ResearchCamera(Frame* frame, Camera* camera, Panel* panel, PanelManager* panelManager,
                               float minHeight, float maxHeight, float referenceDistance)
    : m_ReferenceDistance(referenceDistance), m_MinHeight(minHeight), m_MaxHeight(maxHeight),
      m_MaxZoom(2.0f * referenceDistance), m_pFrame(frame), m_pCamera(camera), m_pPanel(panel),
      m_pPanelManager(panelManager), m_IsKeyUp(&IsKeyUp)
{
    m_Angle.Clear();
    m_Height.Clear();
    m_Zoom.Clear();
    m_Angle.SetTarget(0.0f, 0.0f, 0.0f);
    m_Height.SetTarget(0.0f, 0.0f, 0.0f);
    m_Zoom.SetTarget(referenceDistance, 0.0f, 0.0f);
}

void ResearchCamera::SetKeyUpTest(KeyUpTest test)
{
    m_IsKeyUp = test ? test : &IsKeyUp;
}

void ResearchCamera::LookAt(const Vec3& point, float zoom)
{
    m_Angle.SetTarget(float(std::atan2(double(point.y), double(point.x))), 0.0f, kLookAtTime);
    m_Height.SetTarget(point.z, 0.0f, kLookAtTime);
    m_Zoom.SetTarget(std::clamp(zoom, m_MinZoom, m_MaxZoom), 0.0f, kLookAtTime);
}

float ResearchCamera::GetZoom() const
{
    float zoom = 0.0f;
    m_Zoom.Evaluate(&zoom, nullptr);
    return zoom;
}

void ResearchCamera::ZoomBy(float step)
{
    // A step counts from where the track stands now, not from its target, so a quick second step
    // builds on an unfinished glide.
    float current = 0.0f;
    m_Zoom.Evaluate(&current, nullptr);
    m_Zoom.SetTarget(SmoothLogZoom(step, current, m_MinZoom, m_MaxZoom), 0.0f, kZoomTime);
}

bool ResearchCamera::HandleInput(const InputEvent& event)
{
    switch (event.type) {
    case InputEventType::Drag: {
        // The drag-start event says which button went down and where.
        const int32_t button = event.drag.button;
        // Pressing either button while the other is held means zoom. This is tested before the
        // plain right button, which would otherwise start a rotation; a left press alone changes
        // nothing.
        if ((button == KEY_MOUSE_RIGHT && !m_IsKeyUp(KEY_MOUSE_LEFT)) ||
            (button == KEY_MOUSE_LEFT && !m_IsKeyUp(KEY_MOUSE_RIGHT))) {
            m_DragMode = DRAG_ZOOM;
            m_DragStartX = event.drag.x;
            m_DragStartY = event.drag.y;
        } else if (button == KEY_MOUSE_RIGHT) {
            m_DragMode = DRAG_ROTATE;
            m_DragStartX = event.drag.x;
            m_DragStartY = event.drag.y;
            // Moves are measured from these values and the press position: 50 pixels right gives
            // the start angle minus 0.5 radians.
            m_StartAngle = m_Angle.GetTarget();
            m_StartHeight = m_Height.GetTarget();
            if (m_pPanel && m_pPanelManager)
                m_pPanelManager->SetCapture(m_pPanel);
        }
        return false;
    }
    case InputEventType::MouseButton:
        if (event.mouseButton.button == KEY_MOUSE_RIGHT && event.mouseButton.up == 1) {
            m_DragMode = DRAG_NONE;
            // Capture is given back only if this panel still holds it, so another panel's capture
            // survives.
            if (m_pPanelManager && m_pPanel && m_pPanelManager->GetCapture() == m_pPanel)
                m_pPanelManager->ReleaseCapture();
        }
        return false;
    case InputEventType::MouseMove:
        if (m_DragMode == DRAG_ROTATE) {
            float height =
                std::clamp(m_StartHeight - float(event.mouseMove.y - m_DragStartY), m_MinHeight, m_MaxHeight);
            m_Height.SetTarget(height, 0.0f, 0.0f);
            // The remainder keeps the sign; the angle track wraps it.
            double angle = double(m_StartAngle) - double(kTurnPerPixel) * (event.mouseMove.x - m_DragStartX);
            m_Angle.SetTarget(float(std::fmod(angle, kTwoPi)), 0.0f, 0.0f);
        } else if (m_DragMode == DRAG_ZOOM) {
            int32_t dy = event.mouseMove.y - m_DragStartY;
            // The reference row moves along, so each event adds only its own travel: 10 pixels
            // down is a step of 1.5.
            m_DragStartY = event.mouseMove.y;
            ZoomBy(float(dy) * kZoomPerPixel);
        }
        return false;
    case InputEventType::Wheel:
        ZoomBy(float(event.wheel.delta) * kZoomPerNotch);
        return true;
    default:
        return false;
    }
}

void ResearchCamera::Update(float frameTime)
{
    m_Angle.Advance(frameTime);
    m_Height.Advance(frameTime);
    m_Zoom.Advance(frameTime);
    Apply();
}

void ResearchCamera::Apply()
{
    float angle = 0.0f, zoom = 0.0f, height = 0.0f;
    m_Angle.Evaluate(&angle, nullptr);
    m_Zoom.Evaluate(&zoom, nullptr);
    m_Height.Evaluate(&height, nullptr);
    // The radius may turn negative, as zoom can reach twice the reference distance. With reference
    // 100 and angle 0, zoom 30 places the camera at x = 70 and zoom 200 at x = -100, looking along
    // +x both times.
    float r = m_ReferenceDistance - zoom;
    float c = float(std::cos(double(angle))), s = float(std::sin(double(angle)));
    if (!m_pFrame)
        return;
    Mat4FromDirUpPos(m_pFrame->GetToParentMatrix(), Vec3(c, s, 0.0f), Vec3(0.0f, 0.0f, 1.0f),
                     Vec3(r * c, r * s, height));
    m_pFrame->UpdateWorld();
    if (m_pCamera)
        m_pCamera->SetFromFrame(*m_pFrame);
}
