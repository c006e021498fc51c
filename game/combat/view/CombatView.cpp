/*
 * Supplies what the battle views share: hearing the screen's selection and focus changes, and
 * finding the battle plane point under a pixel. Two small forwarders pass the events on to the
 * view's virtual methods, so a derived view only overrides what it needs. They are registered when
 * the view is given a parent and taken off again in the destructor. A pick turns the panel's
 * rectangle into a viewport, casts a ray through the pixel and accepts a hit only in front of the
 * camera.
 */
#include "game/combat/view/CombatView.h"

#include "engine/core/CameraGeometry.h"
#include "engine/render/Camera.h"
#include "engine/ui/PanelManager.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/PerformanceOverlay.h"

// Holds a plain reference to the view that owns it. It must be off the selection's listener list
// before the view goes, which the view's destructor sees to.
class CombatView::SelectionForwarder : public SelectionListener {
public:
    explicit SelectionForwarder(CombatView& view) : m_View(view) {}
    void OnSelectionChanged(int32_t flag) override { m_View.OnSelectionChanged(flag); }
    void OnTargetOrdered(Actor* target, int32_t shipCount) override
    {
        m_View.OnTargetOrdered(target, shipCount);
    }

private:
    CombatView& m_View;
};

class CombatView::FocusForwarder : public FocusListener {
public:
    explicit FocusForwarder(CombatView& view) : m_View(view) {}
    void OnFocusChanged(int32_t flag) override { m_View.OnFocusChanged(flag); }

private:
    CombatView& m_View;
};

CombatView::CombatView(CombatScreen* screen, int32_t viewIndex)
    : m_pScreen(screen), m_ViewIndex(viewIndex),
      m_pSelectionListener(std::make_unique<SelectionForwarder>(*this)),
      m_pFocusListener(std::make_unique<FocusForwarder>(*this))
{
    // Hit tests go to the view's children; the screen takes the open area.
    SetMouseTransparent(true);
}

// Removes the listeners in the body, while the forwarders still exist; the owning pointers free
// them only afterwards.
CombatView::~CombatView()
{
    if (m_pScreen) {
        m_pScreen->GetSelection().RemoveListener(m_pSelectionListener.get());
        m_pScreen->GetFocusTracker().RemoveListener(m_pFocusListener.get());
    }
}

void CombatView::OnParentChanged(Panel* parent)
{
    if (!m_pScreen)
        return;
    // Each listener has its own flag, so moving the view to another parent does not add it twice
    // and bring each event in double.
    if (!m_bSelectionListenerAdded && m_pSelectionListener) {
        m_pScreen->GetSelection().AddListener(m_pSelectionListener.get());
        m_bSelectionListenerAdded = true;
    }
    if (!m_bFocusListenerAdded && m_pFocusListener) {
        m_pScreen->GetFocusTracker().AddListener(m_pFocusListener.get());
        m_bFocusListenerAdded = true;
    }
    SetHudVisible(m_pScreen->IsHudShown());
}

bool CombatView::ToggleStatistics()
{
    return PerformanceOverlay::IsStatisticsShown();
}

bool CombatView::PickBattlePlane(int32_t x, int32_t y, bool requireScreenHover, Vec3& out) const
{
    if (!m_pScreen)
        return false;
    // Lets a caller ignore the cursor while another panel lies under it. Without a panel manager
    // the hover is unknown, and the pick fails.
    if (requireScreenHover) {
        const PanelManager* manager = PanelManager::GetCurrent();
        if (!manager || manager->GetHover() != m_pScreen)
            return false;
    }
    const Rect& rect = GetRect();
    Viewport viewport;
    // A negative value cast to unsigned would wrap to a huge one, so it becomes 0. A width or
    // height of 0 then makes the pick fail.
    viewport.x = static_cast<uint32_t>(rect.x < 0 ? 0 : rect.x);
    viewport.y = static_cast<uint32_t>(rect.y < 0 ? 0 : rect.y);
    viewport.width = static_cast<uint32_t>(rect.width < 0 ? 0 : rect.width);
    viewport.height = static_cast<uint32_t>(rect.height < 0 ? 0 : rect.height);
    return PickBattlePlanePoint(*m_pScreen->GetCamera(), viewport, x, y, out);
}

bool PickBattlePlanePoint(const Camera& camera, const Viewport& viewport, int32_t x, int32_t y, Vec3& out)
{
    if (viewport.width == 0 || viewport.height == 0)
        return false;
    Ray ray;
    const int point[2] = {x, y};
    Camera::ScreenRay(ray, point, viewport, camera);
    const float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    Vec3 hit;
    // The plane test takes two points of the line, so a second one is made one direction step from
    // the origin.
    const Vec3 ahead(ray.origin.x + ray.direction.x, ray.origin.y + ray.direction.y,
                     ray.origin.z + ray.direction.z);
    if (!RayPlaneHit(hit, ray.origin, ahead, plane))
        return false;
    // The line may also cross the plane behind the camera, for instance when looking up from above
    // it. The output is written only after this test, so a failed pick leaves the caller's point
    // as it was.
    if (!camera.IsInFront(hit))
        return false;
    out = hit;
    return true;
}
