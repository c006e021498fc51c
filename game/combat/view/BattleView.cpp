#include "game/combat/view/BattleView.h"

#include "engine/core/CachedCast.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/app/Application.h"
#include "engine/core/app/FrameClock.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectParams.h"
#include "engine/render/SimplePainter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/combat/entities/CombatViewConstants.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/PerformanceOverlay.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831853f;

double ClockSeconds()
{
    IApplication* application = IApplication::Get();
    const FrameClock* clock = application ? application->GetFrameClock() : nullptr;
    return clock ? clock->GetTotalSeconds() : 0.0;
}

SimplePainter* GetSimplePainter()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetSimplePainter() : nullptr;
}

Vec3 ForwardOf(const Quat& orientation)
{
    Mat3 m;
    Mat3FromQuat(m, orientation);
    return Vec3(m(1, 0), m(1, 1), m(1, 2));
}

} // namespace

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

bool BattleView::MarkerModel::Ready(const std::string& name)
{
    if (!m_bTried) {
        m_bTried = true;
        // An empty name is a marker the data leaves out.
        if (!name.empty() && !m_Model.Load(name.c_str()))
            LogWarning("BattleView: marker \"%s\" did not load\n", name.c_str());
    }
    return m_Model.IsLoaded();
}

void BattleView::MarkerModel::DrawAt(const Mat4& world, const SceneParams& scene)
{
    NamedFrame& root = m_Model.GetRoot();
    root.GetToParentMatrix() = world;
    root.UpdateWorld();
    m_Model.Draw(scene, false);
}

BattleView::BattleView(CombatScreen* screen)
    : CombatView(screen, VIEW_TACTICAL), m_pMarkerPass(std::make_unique<MarkerPass>(*this)),
      m_pPerformance(std::make_unique<PerformanceOverlay>(screen))
{
    m_pPerformance->SetParent(this);
    if (screen) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            // The fleet has no break-off order.
            if (i != 4)
                screen->GetFleetStances().GetButton(i).SetParent(this);
            screen->GetSelectionStances().GetButton(i).SetParent(this);
        }
    }
}

BattleView::~BattleView()
{
    OnDeactivate();
    if (m_pPerformance)
        m_pPerformance->SetParent(nullptr);
    if (CombatScreen* screen = GetScreen()) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            if (screen->GetFleetStances().GetButton(i).GetParent() == this)
                screen->GetFleetStances().GetButton(i).SetParent(nullptr);
            if (screen->GetSelectionStances().GetButton(i).GetParent() == this)
                screen->GetSelectionStances().GetButton(i).SetParent(nullptr);
        }
    }
}

void BattleView::LayoutStanceRows(const Rect& rect)
{
    CombatScreen* screen = GetScreen();
    if (!screen)
        return;
    constexpr int32_t kGap = 2;
    constexpr int32_t kMargin = 8;
    const int32_t size = kStanceButtonSize;
    const int32_t y = rect.y + rect.height - kMargin - size;
    int32_t x = rect.x + kMargin;
    for (int32_t i = 0; i < kStanceCount; ++i) {
        if (i == 4)
            continue;
        screen->GetFleetStances().GetButton(i).SetRect(Rect{x, y, size, size});
        x += size + kGap;
    }
    x = rect.x + rect.width - kMargin - kStanceCount * (size + kGap);
    for (int32_t i = 0; i < kStanceCount; ++i) {
        screen->GetSelectionStances().GetButton(i).SetRect(Rect{x, y, size, size});
        x += size + kGap;
    }
}

bool BattleView::OnNotify(Panel* sender, const void* data)
{
    CombatScreen* screen = GetScreen();
    const auto* notification = static_cast<const ControlNotification*>(data);
    if (!screen || !notification || notification->m_Code != CONTROL_NOTIFY_CLICKED)
        return false;
    for (int32_t i = 0; i < kStanceCount; ++i) {
        if (sender == &screen->GetFleetStances().GetButton(i)) {
            screen->SetFleetStance(i);
            return true;
        }
        if (sender == &screen->GetSelectionStances().GetButton(i)) {
            screen->SetSelectionStance(i);
            return true;
        }
    }
    return false;
}

void BattleView::DrawStanceRows()
{
    CombatScreen* screen = GetScreen();
    if (!screen || !screen->IsHudShown())
        return;
    const double now = ClockSeconds();
    StanceButtonRow* rows[2] = {&screen->GetFleetStances(), &screen->GetSelectionStances()};
    for (StanceButtonRow* row : rows) {
        bool phaseOn = true;
        const bool blinking = row->GetBlink().Update(now, phaseOn);
        for (int32_t i = 0; i < kStanceCount; ++i) {
            StanceButton& button = row->GetButton(i);
            if (button.GetParent() != this)
                continue;
            DrawStanceButton(button, 1.0f, blinking, phaseOn);
        }
    }
}

void BattleView::OnResize(const Rect& rect)
{
    if (m_pPerformance)
        m_pPerformance->SetRect(rect);
    LayoutStanceRows(rect);
}

bool BattleView::ToggleStatistics()
{
    return PerformanceOverlay::ToggleStatistics();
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
    m_Drawn = DrawnCounts();
}

void BattleView::Update()
{
    if (CombatScreen* screen = GetScreen())
        m_Overlays.BuildTargetMarkers(screen->GetSelection());
}

void BattleView::RenderMarkers(SceneRenderContext& context)
{
    m_Drawn = DrawnCounts();
    CombatScreen* screen = GetScreen();
    if (!screen || screen->GetCurrentView() != this || !context.m_pDevice)
        return;
    const double now = ClockSeconds();
    const float dt = m_LastMarkerTime < 0.0 ? 0.0f : static_cast<float>(now - m_LastMarkerTime);
    m_LastMarkerTime = now;
    SceneParams scene;
    scene.SetTransforms(context.m_View, context.m_CameraWorld, context.m_Projection);
    CombatSelection& selection = screen->GetSelection();

    if (screen->IsHudShown()) {
        // B. The selected ships, and of them those that take waypoints.
        ShipBase* allies[MAX_SELECTION_SIZE];
        Ship* movers[MAX_SELECTION_SIZE];
        const int32_t allyCount = m_Overlays.CollectAllies(selection, allies);
        const int32_t moverCount = m_Overlays.CollectWaypointShips(allies, allyCount, movers);

        // C. A ghost where each mobile ship's waypoint puts its centre.
        for (int32_t i = 0; i < moverCount; ++i) {
            Ship* ship = movers[i];
            const CombatWaypoint& waypoint = ship->GetWaypoint();
            const bool sprint = (waypoint.Flags & 1) != 0;
            MarkerModel& model = sprint ? m_SprintModel : m_WaypointModel;
            if (!model.Ready(sprint ? COMBATHUD_MODEL_WAYPOINTSPRINT : COMBATHUD_MODEL_WAYPOINT))
                continue;
            if (sprint && !BattleOverlays::SprintGhostVisible(now, COMBATHUD_WAYPOINT_FLASH_ON_PERIOD,
                                                              COMBATHUD_WAYPOINT_FLASH_OFF_PERIOD))
                continue;
            const Sphere local = ship->GetLocalPickingSphere();
            Vec3 centre;
            QuatRotateVec(centre, local.center, waypoint.Orientation);
            const Vec3 at(waypoint.Position.x + centre.x, waypoint.Position.y + centre.y,
                          waypoint.Position.z + centre.z);
            model.DrawAt(BattleOverlays::FlatMarker(at, local.radius, ForwardOf(waypoint.Orientation)),
                         scene);
            ++m_Drawn.m_WaypointGhosts;
        }

        // D. A ring under each selected ship, turned with it.
        if (m_SelectionModel.Ready(COMBATHUD_MODEL_SELECTION)) {
            for (int32_t i = 0; i < allyCount; ++i) {
                const Sphere& sphere = allies[i]->GetWorldPickingSphere();
                m_SelectionModel.DrawAt(
                    BattleOverlays::FlatMarker(sphere.center, sphere.radius,
                                               ForwardOf(allies[i]->GetWorldBounds().m_Orientation)),
                    scene);
                ++m_Drawn.m_SelectionMarkers;
            }
        }

        // E. The ordered targets, facing the camera.
        if (screen->IsTacticalOverlayShown() && m_EnemyModel.Ready(COMBATHUD_MODEL_ENEMY)) {
            for (const BattleOverlays::TargetMarker& marker : m_Overlays.GetTargetMarkers()) {
                m_EnemyModel.DrawAt(
                    BattleOverlays::FacingMarker(marker.m_Centre, marker.m_Radius, context.m_CameraPos),
                    scene);
                ++m_Drawn.m_TargetMarkers;
            }
        }

        // F. What a click would do.
        DrawCursorMarkers(scene, dt);

        // G. The arcs of the bank the player points at in the weapon panel.
        std::string design;
        int32_t group = -1;
        int32_t bank = -1;
        if (screen->GetArcBank(design, group, bank)) {
            if (SimplePainter* painter = GetSimplePainter()) {
                if (painter->Begin3D(screen->GetCamera(), nullptr)) {
                    m_Drawn.m_FiringArcs =
                        BattleOverlays::DrawFiringArcs(painter, selection, design, group, bank);
                    painter->End3D();
                }
            }
        }
    }

    // The dust drifts past the camera whatever the HUD shows.
    m_Drawn.m_bDust = screen->GetSpaceDust().Draw(*screen->GetCamera());
}

void BattleView::DrawCursorMarkers(const SceneParams& scene, float dt)
{
    CombatScreen* screen = GetScreen();
    // 1.
    m_PreviousTargetSpin = m_TargetSpin;
    m_TargetSpin = std::fmod(m_TargetSpin + dt * COMBATHUD_MODEL_MOUSETARGETPOINT_ROTSPEED, kTwoPi);
    m_NavSpin = std::fmod(m_NavSpin + dt * COMBATHUD_MODEL_MOUSENAVPOINT_ROTSPEED, kTwoPi);
    const PanelManager* manager = PanelManager::GetCurrent();
    int32_t x = 0;
    int32_t y = 0;
    if (manager)
        manager->GetMousePosition(x, y);
    Vec3 point;
    const bool onPlane = ScreenToBattlePlane(x, y, point);
    const bool selected = !screen->GetSelection().IsEmpty();
    const bool targeting = screen->IsWeaponTargetingPending();
    // 2. The pick of an actor under the cursor joins with the tactical view's picking.
    // 3. An armed weapon aims at the plane point.
    if (selected && targeting && onPlane && m_ExplicitModel.Ready(COMBATHUD_MODEL_EXPLICITTARGET)) {
        m_ExplicitModel.DrawAt(BattleOverlays::BobbingMarker(point, Vec3(0.0f, 0.0f, 1.0f),
                                                             m_PreviousTargetSpin,
                                                             COMBATHUD_MODEL_EXPLICITTARGET_BOBHEIGHT),
                               scene);
        ++m_Drawn.m_CursorMarkers;
    }
    // 4. Where a move order would go.
    if (selected && onPlane && m_NavModel.Ready(COMBATHUD_MODEL_MOUSENAVPOINT)) {
        m_NavModel.DrawAt(
            BattleOverlays::FlatMarker(point, 1.0f, Vec3(std::cos(m_NavSpin), std::sin(m_NavSpin), 0.0f)),
            scene);
        ++m_Drawn.m_CursorMarkers;
    }
    // 5.
    const bool overArea = manager && manager->GetHover() == screen;
    ShowCombatMousePointer(
        BattleOverlays::ChooseMousePointer(overArea, GetModifierState(), targeting, onPlane));
}

void BattleView::DrawShipOverlays()
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    m_Drawn.m_ShipOverlays = 0;
    if (!battle || !screen->IsTacticalOverlayShown() || !screen->IsHudShown())
        return;
    if (!m_bOverlaySpriteTried) {
        m_bOverlaySpriteTried = true;
        if (!CreateSpriteFromTable(COMBATHUD_SHIPOVERLAY_SPRITENAME.c_str(), m_pShipOverlaySprite))
            m_pShipOverlaySprite.reset();
    }
    if (!m_pShipOverlaySprite)
        return;
    const Camera& camera = *screen->GetCamera();
    BattleOverlays::ShipOverlay kept[MAX_SELECTION_SIZE];
    const int32_t count = BattleOverlays::CollectShipOverlays(*battle, camera, kept);
    const Rect& rect = GetRect();
    Viewport viewport;
    viewport.x = static_cast<uint32_t>(rect.x);
    viewport.y = static_cast<uint32_t>(rect.y);
    viewport.width = static_cast<uint32_t>(rect.width);
    viewport.height = static_cast<uint32_t>(rect.height);
    const int32_t* cell = m_pShipOverlaySprite->GetRect();
    const int32_t w = static_cast<int32_t>(static_cast<float>(cell[2]) * COMBATHUD_SHIPOVERLAY_SCALE);
    const int32_t h = static_cast<int32_t>(static_cast<float>(cell[3]) * COMBATHUD_SHIPOVERLAY_SCALE);
    for (int32_t i = 0; i < count; ++i) {
        Vec3 screenPoint;
        camera.Project(viewport, &screenPoint, &kept[i].m_Position, 1);
        float colour[4] = {COMBATHUD_SHIPOVERLAY_COLOR[0], COMBATHUD_SHIPOVERLAY_COLOR[1],
                           COMBATHUD_SHIPOVERLAY_COLOR[2], COMBATHUD_SHIPOVERLAY_COLOR[3]};
        colour[3] *= BattleOverlays::ShipOverlayAlpha(kept[i].m_Distance);
        const Rect at{static_cast<int32_t>(screenPoint.x) - w / 2,
                      static_cast<int32_t>(screenPoint.y) - h / 2, w, h};
        m_pShipOverlaySprite->Draw(at, colour, 0);
        ++m_Drawn.m_ShipOverlays;
    }
}

void BattleView::Draw()
{
    // H. The own distant ships, then the text overlay (a child) and the
    // screen's banner, tint and pause text, which the views draw last.
    DrawShipOverlays();
    DrawStanceRows();
    if (m_pPerformance)
        m_pPerformance->DrawLines();
    if (CombatScreen* screen = GetScreen())
        screen->DrawOverlays();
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
