/*
 * Gives a derived panel's scene its own viewport with fresh depth, and steers the camera through
 * the orbit controller. The focus and target setters write m_pFocus and m_Target, then call
 * UpdateTarget, which passes one world point to the orbit. A set focus wins over the stored point.
 * The zoom shortcuts keep no mode of their own: they read the orbit's current distance and choose
 * the next one from it.
 */
#include "game/ui/starmap/StarMapPanel.h"

#include "engine/render/DrawDevice.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include <algorithm>

namespace {

// Falls back to the texture device when no manager, or a manager without a device, is current; the
// result can still be null.
DrawDevice* CurrentDevice()
{
    PanelManager* manager = PanelManager::GetCurrent();
    DrawDevice* device = manager ? manager->GetDrawDevice() : nullptr;
    return device ? device : GetTextureDevice();
}

} // namespace

// The orbit keeps working on m_Camera by address, so the camera must stay declared before it.
StarMapPanel::StarMapPanel() : m_Orbit(&m_Camera)
{
    m_Camera.SetProjection(kFieldOfView, kAspect, kNearPlane, kFarPlane);
}

StarMapPanel::~StarMapPanel() = default;

void StarMapPanel::Draw()
{
    DrawDevice* device = CurrentDevice();
    // Without a device there is no viewport to set or restore, but the scene hook still runs.
    if (!device) {
        RenderScene();
        return;
    }
    Viewport saved;
    device->GetViewport(&saved);
    const Rect& r = GetRect();
    Viewport panel;
    // Negative values are raised to 0 before the cast, since -5 would otherwise become a huge
    // unsigned number.
    panel.x = static_cast<uint32_t>(std::max(r.x, 0));
    panel.y = static_cast<uint32_t>(std::max(r.y, 0));
    panel.width = static_cast<uint32_t>(std::max(r.width, 0));
    panel.height = static_cast<uint32_t>(std::max(r.height, 0));
    panel.minZ = 0.0f;
    panel.maxZ = 1.0f;
    device->SetViewport(&panel);
    // Depth only: the panels behind the map stay visible around its scene.
    device->Clear(nullptr, CLEAR_ZBUFFER);
    // A clip rectangle left on by other drawing could cut the scene, so it is off for the scene
    // and put back afterwards.
    const bool scissor = device->GetScissorTest();
    device->SetScissorTest(false);
    RenderScene();
    device->SetViewport(&saved);
    device->SetScissorTest(scissor);
}

bool StarMapPanel::OnEvent(const InputEvent& event)
{
    const bool consumed = m_Orbit.HandleInput(event);
    if (consumed)
        return true;
    PanelManager* manager = PanelManager::GetCurrent();
    if (!manager)
        return false;
    // Capture begins with a drag event, not with the press itself, and is released only if this
    // panel holds it. Both cases still return false, so the event stays unconsumed.
    if (event.type == InputEventType::MouseButton && event.mouseButton.up) {
        if (manager->GetCapture() == this)
            manager->ReleaseCapture();
    } else if (event.type == InputEventType::Drag) {
        manager->SetCapture(this);
    }
    return false;
}

void StarMapPanel::OnResize(const Rect& rect)
{
    // An empty rectangle keeps the previous aspect and avoids dividing by a zero height.
    if (rect.width <= 0 || rect.height <= 0)
        return;
    m_Camera.SetProjection(m_Camera.GetFov(),
                           static_cast<float>(rect.width) / static_cast<float>(rect.height),
                           m_Camera.GetNearPlane(), m_Camera.GetFarPlane());
}

void StarMapPanel::GetObjectPosition(const StarMapNode* object, Vec3& outPosition) const
{
    outPosition = object ? object->GetPosition() : Vec3(0.0f, 0.0f, 0.0f);
}

void StarMapPanel::SetFocusObject(StarMapNode* object)
{
    m_pFocus = object;
    // Three FLT_MAX values mark "no target"; IsNoTarget tests for exactly these.
    m_Target = object ? object->GetPosition() : Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    UpdateTarget();
}

void StarMapPanel::SetTargetPoint(const Vec3& point)
{
    m_pFocus = nullptr;
    m_Target = point;
    UpdateTarget();
}

// Compares pointers without reading the node; any node other than the focus leaves the target
// alone.
void StarMapPanel::ClearFocusIf(const StarMapNode* object)
{
    if (!object || object != m_pFocus)
        return;
    m_pFocus = nullptr;
    m_Target = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    UpdateTarget();
}

void StarMapPanel::UpdateTarget()
{
    Vec3 point;
    // A focus is asked for its position on each call, through the virtual hook, so a moved node is
    // followed only when this runs again.
    if (m_pFocus) {
        GetObjectPosition(m_pFocus, point);
    } else {
        if (IsNoTarget(m_Target))
            return;
        point = m_Target;
    }
    m_Orbit.SetTarget(MapToWorld(point));
}

void StarMapPanel::PlayZoomSound(const char* event)
{
    m_pLastZoomSound = event;
    PlayUIEvent(event);
}

void StarMapPanel::ToggleZoomOnObject(const StarMapNode* object)
{
    if (!object || object != m_pFocus)
        return;
    // The distance is read before SetZoom so that m_SavedZoom keeps the view being left: closing
    // in from 120 saves 120, and the next toggle returns there.
    const float distance = m_Orbit.GetDistance();
    if (distance - kCloseMargin <= OrbitCamera::kMinDistance) {
        PlayZoomSound("UI_RES_ZOOMOUT");
        m_Orbit.SetZoom(m_SavedZoom > 0.0f ? m_SavedZoom : OrbitCamera::kDefaultDistance);
    } else {
        PlayZoomSound("UI_RES_ZOOMIN_ACROSS");
        m_Orbit.SetZoom(OrbitCamera::kMinDistance);
        m_SavedZoom = distance;
    }
}

void StarMapPanel::CycleZoom()
{
    const float distance = m_Orbit.GetDistance();
    if (distance - kCloseMargin <= OrbitCamera::kMinDistance) {
        PlayZoomSound("UI_RES_ZOOMOUT");
        // This cycle neither reads nor writes m_SavedZoom. The margin makes nearly far count as
        // far: 345 + 10 reaches 350, so the next step goes close.
        m_Orbit.SetZoom(kCycleMiddle);
    } else if (distance + kCloseMargin >= kCycleFar) {
        PlayZoomSound("UI_RES_ZOOMIN_ACROSS");
        m_Orbit.SetZoom(OrbitCamera::kMinDistance);
    } else {
        PlayZoomSound("UI_RES_ZOOMOUT");
        m_Orbit.SetZoom(kCycleFar);
    }
}
