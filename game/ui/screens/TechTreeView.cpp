/*
 * Draws the tech tree's 3D display inside the panel's rectangle and turns left presses into
 * technology selections. The constructor ties a camera controller to the view's own camera and
 * frame; input events move that camera, and drawing and picking both read it. Picking casts a ray
 * through the same viewport that drawing uses, so a hit matches what is on screen. Without a tree
 * or its display, nothing is rendered or picked.
 */
#include "game/ui/screens/TechTreeView.h"

#include "engine/render/Texture.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/defs/TechTree.h"
#include "game/defs/TechTreeDisplay.h"

#include <algorithm>

namespace {
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 4000.0f;
} // namespace

TechTreeView::TechTreeView()
{
    SetMouseTransparent(false);
    // The aspect ratio of 1 is a placeholder until OnResize knows the rectangle.
    m_Camera.SetProjection(m_Camera.GetFov(), 1.0f, kNearPlane, kFarPlane);
    m_pController =
        std::make_unique<ResearchCamera>(&m_CameraFrame, &m_Camera, this, PanelManager::GetCurrent(),
                                         kMinHeight, kMaxHeight, kDefaultDistance);
    m_pController->Apply();
}

TechTreeView::~TechTreeView() = default;

Viewport TechTreeView::GetViewport() const
{
    const Rect& r = GetRect();
    // The fields are unsigned, so a negative value is raised to 0 first; cast directly, -10 would
    // become 4294967286.
    return Viewport{uint32_t(std::max(r.x, 0)),
                    uint32_t(std::max(r.y, 0)),
                    uint32_t(std::max(r.width, 0)),
                    uint32_t(std::max(r.height, 0)),
                    0.0f,
                    1.0f};
}

void TechTreeView::Draw()
{
    DrawDevice* device = GetTextureDevice();
    if (!device)
        return;
    Viewport saved;
    device->GetViewport(&saved);
    const Viewport view = GetViewport();
    device->SetViewport(&view);
    // Only depth is cleared, so colours already drawn beneath the view stay.
    device->Clear(nullptr, CLEAR_ZBUFFER);
    if (TechTreeDisplay* display = m_pTree ? m_pTree->GetDisplay() : nullptr) {
        TechTreeRenderTarget target;
        target.m_pDrawDevice = device;
        target.m_Viewport = view;
        target.m_FrameTime = m_FrameTime;
        display->Render(m_Camera, target);
    }
    device->SetViewport(&saved);
}

void TechTreeView::OnResize(const Rect& rect)
{
    // An 800 by 400 rectangle gives 2; a height of 0 gives 1 instead of a division by zero.
    const float aspect = rect.height > 0 ? float(rect.width) / float(rect.height) : 1.0f;
    m_Camera.SetProjection(m_Camera.GetFov(), aspect, m_Camera.GetNearPlane(), m_Camera.GetFarPlane());
    m_pController->Apply();
}

bool TechTreeView::OnEvent(const InputEvent& event)
{
    m_pController->HandleInput(event);
    return false;
}

const Tech* TechTreeView::PickTech(int32_t x, int32_t y) const
{
    const TechTreeDisplay* display = m_pTree ? m_pTree->GetDisplay() : nullptr;
    if (!display)
        return nullptr;
    const int point[2] = {x, y};
    Ray ray;
    Camera::ScreenRay(ray, point, GetViewport(), m_Camera);
    return display->PickTech(ray.origin, ray.direction);
}

bool TechTreeView::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.button == KEY_MOUSE_LEFT && data.up == 0)
        if (const Tech* tech = PickTech(data.x, data.y)) {
            // The note lives on the stack, so parents must not keep its address after
            // NotifyParents returns.
            const TechTreeViewNotification note{0, tech, data.isDouble != 0};
            NotifyParents(&note);
        }
    return true;
}
