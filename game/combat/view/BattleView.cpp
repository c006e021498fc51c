#include "game/combat/view/BattleView.h"

#include "engine/core/Log.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/render/EffectParams.h"
#include "engine/ui/InputEvent.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"

#include <cfloat>

// The view's entry in the battle's render list: drawn after the battle's
// scene, with its camera.
class BattleView::MarkerPass : public IBattleRenderable {
public:
    explicit MarkerPass(BattleView& view) : m_View(view) {}
    // The markers are spread over the whole battle: never culled.
    Sphere GetRenderBounds() const override
    {
        Sphere all;
        all.radius = FLT_MAX;
        return all;
    }
    float GetVisibleDistance() const override { return FLT_MAX; }
    void Render(SceneRenderContext& context) override { m_View.RenderMarkers(context); }

private:
    BattleView& m_View;
};

BattleView::BattleView(CombatScreen* screen)
    : CombatView(screen, VIEW_TACTICAL), m_pMarkerPass(std::make_unique<MarkerPass>(*this))
{
}

BattleView::~BattleView()
{
    OnDeactivate();
}

void BattleView::OnActivate(CombatView* previous)
{
    (void)previous;
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle || m_bRegistered)
        return;
    battle->AddRenderable(m_pMarkerPass.get());
    m_bRegistered = true;
}

void BattleView::OnDeactivate()
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (battle && m_bRegistered)
        battle->RemoveRenderable(m_pMarkerPass.get());
    m_bRegistered = false;
    m_DrawnTargetMarkers = 0;
}

void BattleView::Update()
{
    if (CombatScreen* screen = GetScreen())
        m_Overlays.BuildTargetMarkers(screen->GetSelection());
}

void BattleView::RenderMarkers(SceneRenderContext& context)
{
    m_DrawnTargetMarkers = 0;
    CombatScreen* screen = GetScreen();
    if (!screen || screen->GetCurrentView() != this || !screen->IsTacticalOverlayShown() ||
        !context.m_pDevice)
        return;
    // Loaded once, on the first frame drawn with a device.
    if (!m_bModelsTried) {
        m_bModelsTried = true;
        if (!m_TargetModel.Load(COMBATHUD_MODEL_EXPLICITTARGET.c_str()))
            LogWarning("BattleView::RenderMarkers: marker \"%s\" did not load\n",
                       COMBATHUD_MODEL_EXPLICITTARGET.c_str());
    }
    if (!m_TargetModel.IsLoaded())
        return;
    SceneParams scene;
    scene.SetTransforms(context.m_View, context.m_CameraWorld, context.m_Projection);
    NamedFrame& root = m_TargetModel.GetRoot();
    for (const BattleOverlays::TargetMarker& marker : m_Overlays.GetTargetMarkers()) {
        root.GetToParentMatrix() =
            BattleOverlays::FacingMarker(marker.m_Centre, marker.m_Radius, context.m_CameraPos);
        root.UpdateWorld();
        m_TargetModel.Draw(scene, false);
        ++m_DrawnTargetMarkers;
    }
}

void BattleView::OnSelectionChanged(int32_t flag)
{
    CombatScreen* screen = GetScreen();
    if (!screen || flag == 0 || screen->GetSelection().IsEmpty())
        return;
    screen->GetFocusTracker().SetFocus(screen->GetSelection().GetSelection().front(), 1);
}

bool BattleView::OnInput(const InputEvent& event)
{
    CombatScreen* screen = GetScreen();
    if (!screen || event.type != InputEventType::MouseButton || event.mouseButton.button != KEY_MOUSE_RIGHT ||
        event.mouseButton.up == 0)
        return false;
    Vec3 point;
    if (!ScreenToBattlePlane(event.mouseButton.x, event.mouseButton.y, point))
        return false;
    // A double click sprints.
    screen->GetSelection().MoveTo(point, event.mouseButton.isDouble != 0);
    return true;
}

bool BattleView::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, true, out);
}
