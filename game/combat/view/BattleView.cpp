/*
 * Runs the tactical view: it turns mouse input into selections, orders and focus changes, and
 * draws the markers that answer them. OnActivate puts a MarkerPass into the battle's render list,
 * through which the battle calls RenderMarkers for the 3D part; Draw adds the 2D part, and
 * OnDeactivate takes the pass out again. Update rebuilds the target markers that RenderMarkers
 * later reads. PickEntity serves the cursor markers, clicks and focusing alike, so what is
 * highlighted and what is hit come from the same test. m_Drawn counts what was drawn.
 */
#include "game/combat/view/BattleView.h"

#include "engine/fx/OrbitCamera.h"
#include "game/combat/view/BattleCameraController.h"

#include "engine/core/CachedCast.h"
#include "engine/core/Frame.h"
#include "engine/core/Geometry.h"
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
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/combat/entities/CombatViewConstants.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatCommand.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/PerformanceOverlay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831853f;

// Returns 0 when there is no application or clock; time then stands still and the animations
// freeze.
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

// Bounds each query's result, and is also the size of the stack arrays that receive it.
constexpr int32_t kMaxQueryEntities = 1024;
constexpr float kPickRayLength = 10000.0f;
constexpr float kRectExtent = 10000.0f;

// The viewport's fields are unsigned, so a negative value must be clamped first: -5 would
// otherwise turn into 4294967291.
Viewport ViewportOf(const Rect& rect)
{
    Viewport viewport;
    viewport.x = static_cast<uint32_t>(std::max(0, rect.x));
    viewport.y = static_cast<uint32_t>(std::max(0, rect.y));
    viewport.width = static_cast<uint32_t>(std::max(0, rect.width));
    viewport.height = static_cast<uint32_t>(std::max(0, rect.height));
    return viewport;
}

// The plane through the eye and two far points, facing the point inside.
Plane PlaneThrough(const Vec3& eye, const Vec3& a, const Vec3& b, const Vec3& inside)
{
    // The normal is the cross product of the two edges from the eye. Its sign depends on the order
    // of a and b, which the test against the inside point settles.
    const Vec3 u(a.x - eye.x, a.y - eye.y, a.z - eye.z);
    const Vec3 v(b.x - eye.x, b.y - eye.y, b.z - eye.z);
    Vec3 n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const float length = n.Length();
    // If the eye and both points lie on one line the product is zero, and the normal is left so
    // instead of being divided by 0.
    if (length > 0.0f)
        n = Vec3(n.x / length, n.y / length, n.z / length);
    Plane plane;
    plane.normal = n;
    // Points on the plane satisfy normal . p = d. With the eye at (0, 0, 5) and a normal of (0, 0,
    // 1), d is 5; an inside point at height 0 gives -5, so both are negated and that point ends up
    // on the positive side.
    plane.d = n.x * eye.x + n.y * eye.y + n.z * eye.z;
    if (n.x * inside.x + n.y * inside.y + n.z * inside.z - plane.d < 0.0f) {
        plane.normal = Vec3(-n.x, -n.y, -n.z);
        plane.d = -plane.d;
    }
    return plane;
}

// The entities of the battle inside the pyramid from the camera's eye
// through the pixel rectangle (x0, y0) to (x1, y1).
int32_t QueryScreenRect(GameCombatSim& battle, const Camera& camera, const Viewport& viewport, int32_t x0,
                        int32_t y0, int32_t x1, int32_t y1, PhysicalEntity** out)
{
    const Vec3 eye = camera.GetPosition();
    // The corners run round the rectangle, so that each one and its successor share an edge. The
    // plane loop below depends on this; in another order some planes would cut through the middle.
    const Vec3 pixels[4] = {Vec3(static_cast<float>(x0), static_cast<float>(y0), 1.0f),
                            Vec3(static_cast<float>(x1), static_cast<float>(y0), 1.0f),
                            Vec3(static_cast<float>(x1), static_cast<float>(y1), 1.0f),
                            Vec3(static_cast<float>(x0), static_cast<float>(y1), 1.0f)};
    Vec3 far[4];
    camera.Unproject(viewport, far, pixels, 4);
    Vec3 corners[8];
    Vec3 middle(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < 4; ++i) {
        // From the eye out to the battle's far reach.
        const Vec3 d(far[i].x - eye.x, far[i].y - eye.y, far[i].z - eye.z);
        // The offset is not normalised: a point unprojected 100 units from the eye lands 100 times
        // kRectExtent away.
        far[i] = Vec3(eye.x + d.x * kRectExtent, eye.y + d.y * kRectExtent, eye.z + d.z * kRectExtent);
        corners[i] = eye;
        corners[4 + i] = far[i];
        // The average of the four far points lies within the pyramid, which is what PlaneThrough
        // needs to turn all planes inwards.
        middle = Vec3(middle.x + far[i].x * 0.25f, middle.y + far[i].y * 0.25f, middle.z + far[i].z * 0.25f);
    }
    Plane planes[4];
    for (int32_t i = 0; i < 4; ++i)
        planes[i] = PlaneThrough(eye, far[i], far[(i + 1) % 4], middle);
    // Writes at most kMaxQueryEntities pointers, so out must have room for that many.
    return battle.HullQuery(planes, 4, corners, 0, out, kMaxQueryEntities, false);
}

// Left squared, which is enough for comparing distances and saves the root.
float DistanceSquared(const Vec3& a, const Vec3& b)
{
    const Vec3 d(a.x - b.x, a.y - b.y, a.z - b.z);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Row 1 is the forward row, the same convention the marker placements in BattleOverlays use.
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
    // Keeps just a reference. The view owns this pass, so the reference stays good as long as the
    // pass exists.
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
        // Set before the attempt, so a model that fails to load is reported once and not loaded
        // again every frame. It also means that a name changed later has no effect on a marker
        // already tried.
        m_bTried = true;
        // An empty name is a marker the data leaves out.
        if (!name.empty() && !m_Model.Load(name.c_str()))
            LogWarning("BattleView: marker \"%s\" did not load\n", name.c_str());
    }
    return m_Model.IsLoaded();
}

void BattleView::MarkerModel::DrawAt(const Mat4& world, const SceneParams& scene)
{
    // One model serves all markers of its kind: the root is overwritten, the frames below it are
    // updated and the mesh is drawn before the next placement. Without UpdateWorld the parts would
    // still stand where the previous marker was.
    NamedFrame& root = m_Model.GetRoot();
    root.GetToParentMatrix() = world;
    root.UpdateWorld();
    m_Model.Draw(scene, false);
}

BattleView::BattleView(CombatScreen* screen)
    : CombatView(screen, VIEW_TACTICAL), m_pMarkerPass(std::make_unique<MarkerPass>(*this)),
      m_pPerformance(std::make_unique<PerformanceOverlay>(screen)), m_Bandbox(screen),
      m_FormationTool(this, screen)
{
    m_pPerformance->SetParent(this);
}

BattleView::~BattleView()
{
    // The battle holds a bare pointer to the marker pass, so the pass must leave the render list
    // before the members are destroyed.
    OnDeactivate();
    // Detaches the child before its destruction, so that it does not refer to a parent that is
    // half gone.
    if (m_pPerformance)
        m_pPerformance->SetParent(nullptr);
}

void BattleView::OnResize(const Rect& rect)
{
    if (m_pPerformance)
        m_pPerformance->SetRect(rect);
}

bool BattleView::ToggleStatistics()
{
    return PerformanceOverlay::ToggleStatistics();
}

void BattleView::OnActivate(CombatView* previous)
{
    // A release still expected from an earlier activation must not swallow the first right click
    // of this one.
    m_bRightDoubleClicked = false;
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (screen) {
        BattleCameraController* controller = screen->GetCameraController();
        // Coming from another working view keeps the selection and hands the focused actor to the
        // camera without a snap. The other branch also covers a first activation with no previous
        // view.
        if (previous && previous->GetViewIndex() != VIEW_CINEMATIC) {
            if (controller)
                controller->SetFollowTarget(screen->GetFocusTracker().GetFocusActor(), false);
        } else {
            // From the opening camera: the first own ship, seen from close by.
            CombatSelection& selection = screen->GetSelection();
            // Starting from an empty selection makes SelectNext begin afresh, so whatever was
            // selected before is given up.
            selection.Clear();
            selection.SelectNext(false);
            Actor* first = selection.IsEmpty() ? nullptr : selection.GetSelection().front();
            screen->GetFocusTracker().SetFocus(first, 1);
            // Without a ship the rig keeps the distance it starts with.
            OrbitCameraController* rig = screen->GetCameraRig();
            // A ship with a picking radius of 40 is seen from a range of 80.
            if (rig && first)
                rig->SetRange(2.0f * first->GetWorldPickingSphere().radius);
        }
    }
    m_ActivatedAt = ClockSeconds();
    // The flag keeps a repeated activation from adding the pass twice, which would draw every
    // marker twice.
    if (!battle || m_bRegistered)
        return;
    battle->AddRenderable(m_pMarkerPass.get());
    m_bRegistered = true;
}

// Runs both on a change of view and from the destructor, so it must bear being called twice;
// m_bRegistered makes sure the pass is removed once.
void BattleView::OnDeactivate()
{
    // A drag or formation in progress ends here, since this view gets no further input to finish
    // it.
    m_Bandbox.Cancel();
    m_FormationTool.Cancel();
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (battle && m_bRegistered)
        battle->RemoveRenderable(m_pMarkerPass.get());
    m_bRegistered = false;
    m_Drawn = DrawnCounts();
}

void BattleView::Update()
{
    // Done here and not while rendering, so the markers drawn show the orders as they stood at the
    // last update.
    if (CombatScreen* screen = GetScreen())
        m_Overlays.BuildTargetMarkers(screen->GetSelection());
}

void BattleView::RenderMarkers(SceneRenderContext& context)
{
    // Cleared before the early return, so a skipped frame reports zeros and not the counts of the
    // last one drawn.
    m_Drawn = DrawnCounts();
    CombatScreen* screen = GetScreen();
    // The battle can call the pass while another view is on the screen; the markers belong to this
    // one alone.
    if (!screen || screen->GetCurrentView() != this || !context.m_pDevice)
        return;
    const double now = ClockSeconds();
    // A negative time means that no frame was drawn yet, and the first step is then 0 instead of
    // the whole clock. The time is not updated while the view is hidden, so the first step after a
    // return spans the gap; the wrapped angles absorb it.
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
            // Bit 0 of the flags marks a waypoint to be reached at a sprint; it selects both the
            // model and the blinking.
            const bool sprint = (waypoint.Flags & 1) != 0;
            MarkerModel& model = sprint ? m_SprintModel : m_WaypointModel;
            // A missing model costs just its own ghosts: the loop goes on to the next ship.
            if (!model.Ready(sprint ? COMBATHUD_MODEL_WAYPOINTSPRINT : COMBATHUD_MODEL_WAYPOINT))
                continue;
            if (sprint && !BattleOverlays::SprintGhostVisible(now, COMBATHUD_WAYPOINT_FLASH_ON_PERIOD,
                                                              COMBATHUD_WAYPOINT_FLASH_OFF_PERIOD))
                continue;
            // The sphere's centre need not be the ship's origin, so it is turned with the waypoint
            // before being added. A centre of (0, 10, 0) at a waypoint (100, 0, 0) facing half a
            // turn round gives (100, -10, 0), where the hull's middle will be.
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
                // Uses the world sphere, which is already in place, unlike the ghosts above that
                // need the local one moved to the waypoint.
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
            // The list was filled in Update with near duplicates merged, so several ships
            // attacking one target cause one marker.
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
                // End3D is called only after Begin3D has succeeded, and DrawFiringArcs must run
                // between the two.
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
    // Wrapping keeps the angle small, so float steps stay accurate in a long battle: 6.2 plus 0.2
    // becomes about 0.117. The old angle was saved just before, and the explicit target marker
    // uses it, trailing the mouse marker by one frame.
    m_TargetSpin = std::fmod(m_TargetSpin + dt * COMBATHUD_MODEL_MOUSETARGETPOINT_ROTSPEED, kTwoPi);
    m_NavSpin = std::fmod(m_NavSpin + dt * COMBATHUD_MODEL_MOUSENAVPOINT_ROTSPEED, kTwoPi);
    const PanelManager* manager = PanelManager::GetCurrent();
    int32_t x = 0;
    int32_t y = 0;
    if (manager)
        manager->GetMousePosition(x, y);
    Vec3 point;
    // The point holds a usable position only if this returns true, so each later use tests onPlane
    // first.
    const bool onPlane = ScreenToBattlePlane(x, y, point);
    const bool selected = !screen->GetSelection().IsEmpty();
    const bool targeting = screen->IsWeaponTargetingPending();
    // The hover must be the screen itself; with the mouse over another panel no actor is picked.
    const bool overArea = manager && manager->GetHover() == screen;
    const bool alt = (GetModifierState() & MODIFIER_ALT) != 0;
    // 2. A targetable actor under the cursor that a click would attack.
    m_pHovered = nullptr;
    BattlePick pick;
    // Asking for a part restricts this to what the ray really hit: the wider pixel search in
    // PickEntity leaves the part unset. Friendly actors count only with Alt, matching what a left
    // click does.
    if (selected && overArea && PickEntity(x, y, pick) && pick.m_pPart && pick.m_pEntity->IsTargetable() &&
        (!pick.m_pEntity->IsFriendlyToLocalPlayer() || alt)) {
        if (m_MouseTargetModel.Ready(COMBATHUD_MODEL_MOUSETARGETPOINT)) {
            m_MouseTargetModel.DrawAt(
                BattleOverlays::BobbingMarker(pick.m_Point, pick.m_Normal, m_TargetSpin,
                                              COMBATHUD_MODEL_MOUSETARGETPOINT_BOBHEIGHT),
                scene);
            ++m_Drawn.m_CursorMarkers;
        }
        if (targeting && m_ExplicitModel.Ready(COMBATHUD_MODEL_EXPLICITTARGET)) {
            m_ExplicitModel.DrawAt(BattleOverlays::BobbingMarker(pick.m_Point, pick.m_Normal,
                                                                 m_PreviousTargetSpin,
                                                                 COMBATHUD_MODEL_EXPLICITTARGET_BOBHEIGHT),
                                   scene);
            ++m_Drawn.m_CursorMarkers;
        }
        // Set even when no marker model could be loaded. It also suppresses the plane marker in
        // the next step, so an armed weapon shows one aim point and not two.
        m_pHovered = pick.m_pEntity;
    }
    // 3. An armed weapon aims at the plane point.
    if (!m_pHovered && selected && targeting && onPlane &&
        m_ExplicitModel.Ready(COMBATHUD_MODEL_EXPLICITTARGET)) {
        // No surface is involved here, so the marker stands on the battle plane with its axis
        // straight up.
        m_ExplicitModel.DrawAt(BattleOverlays::BobbingMarker(point, Vec3(0.0f, 0.0f, 1.0f),
                                                             m_PreviousTargetSpin,
                                                             COMBATHUD_MODEL_EXPLICITTARGET_BOBHEIGHT),
                               scene);
        ++m_Drawn.m_CursorMarkers;
    }
    // 4. Where a move order would go.
    if (selected && onPlane && m_NavModel.Ready(COMBATHUD_MODEL_MOUSENAVPOINT)) {
        // The axis is a unit heading that goes round with the spin, from (1, 0, 0) at angle 0,
        // which makes the flat marker rotate on the spot.
        m_NavModel.DrawAt(
            BattleOverlays::FlatMarker(point, 1.0f, Vec3(std::cos(m_NavSpin), std::sin(m_NavSpin), 0.0f)),
            scene);
        ++m_Drawn.m_CursorMarkers;
    }
    // 5.
    ShowCombatMousePointer(
        BattleOverlays::ChooseMousePointer(overArea, GetModifierState(), targeting, onPlane));
}

void BattleView::DrawShipOverlays()
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    // Reset separately because this runs in the 2D pass, apart from RenderMarkers, and may return
    // early.
    m_Drawn.m_ShipOverlays = 0;
    if (!battle || !screen->IsTacticalOverlayShown() || !screen->IsHudShown())
        return;
    if (!m_bOverlaySpriteTried) {
        // As with the marker models, the sprite is tried once; if it cannot be created, the
        // overlays are left out for good.
        m_bOverlaySpriteTried = true;
        if (!CreateSpriteFromTable(COMBATHUD_SHIPOVERLAY_SPRITENAME.c_str(), m_pShipOverlaySprite))
            m_pShipOverlaySprite.reset();
    }
    if (!m_pShipOverlaySprite)
        return;
    const Camera& camera = *screen->GetCamera();
    // CollectShipOverlays stops at MAX_SELECTION_SIZE, so the array must not be smaller than that.
    BattleOverlays::ShipOverlay kept[MAX_SELECTION_SIZE];
    const int32_t count = BattleOverlays::CollectShipOverlays(*battle, camera, kept);
    const Rect& rect = GetRect();
    Viewport viewport;
    viewport.x = static_cast<uint32_t>(rect.x);
    viewport.y = static_cast<uint32_t>(rect.y);
    viewport.width = static_cast<uint32_t>(rect.width);
    viewport.height = static_cast<uint32_t>(rect.height);
    const int32_t* cell = m_pShipOverlaySprite->GetRect();
    // Entries 2 and 3 of the cell are its width and height. The scaled size is cut to whole
    // pixels: 33 at a scale of 0.5 gives 16.
    const int32_t w = static_cast<int32_t>(static_cast<float>(cell[2]) * COMBATHUD_SHIPOVERLAY_SCALE);
    const int32_t h = static_cast<int32_t>(static_cast<float>(cell[3]) * COMBATHUD_SHIPOVERLAY_SCALE);
    for (int32_t i = 0; i < count; ++i) {
        Vec3 screenPoint;
        camera.Project(viewport, &screenPoint, &kept[i].m_Position, 1);
        float colour[4] = {COMBATHUD_SHIPOVERLAY_COLOR[0], COMBATHUD_SHIPOVERLAY_COLOR[1],
                           COMBATHUD_SHIPOVERLAY_COLOR[2], COMBATHUD_SHIPOVERLAY_COLOR[3]};
        // The fade multiplies the configured alpha and does not replace it: 0.8 at a factor of
        // 0.25 gives 0.2.
        colour[3] *= BattleOverlays::ShipOverlayAlpha(kept[i].m_Distance);
        // Centres the sprite on the projected point: at x = 200 a width of 32 starts at 184.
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
    CombatScreen* shown = GetScreen();
    if (shown && shown->IsHudShown() && m_Bandbox.IsActive()) {
        const float green[4] = {0.0f, 1.0f, 0.0f, 0.4f};
        if (const GUIResources* resources = GUIResources::Get())
            resources->DrawRectOutline(m_Bandbox.GetRect(), green, 1);
    }
    if (m_pPerformance)
        m_pPerformance->DrawLines();
    if (CombatScreen* screen = GetScreen())
        screen->DrawOverlays();
}

void BattleView::OnSelectionChanged(int32_t flag)
{
    CombatScreen* screen = GetScreen();
    if (!screen || flag == 0)
        return;
    // With something selected, the focus goes to the first entry of the selection.
    if (!screen->GetSelection().IsEmpty()) {
        screen->GetFocusTracker().SetFocus(screen->GetSelection().GetSelection().front(), 1);
        return;
    }
    // Nothing selected: the camera goes back to the local player's first ship.
    GameCombatSim* battle = screen->GetBattle();
    BattleCameraController* controller = screen->GetCameraController();
    if (!battle || !controller)
        return;
    // The search ends at the first ship of the local player. Here the camera is steered directly
    // and the focus tracker is left alone.
    for (ShipBase* ship : battle->GetFieldShips()) {
        if (ship && ship->GetPlayerIndex() == battle->GetLocalPlayerIndex()) {
            controller->SetFollowTarget(ship, false);
            return;
        }
    }
}

void BattleView::OnFocusChanged(int32_t flag)
{
    (void)flag;
    // The screen's focus follower moves the camera; the enemy stepping
    // starts again from the focused entity's player.
}

void BattleView::OnFocusAt(const int32_t* point)
{
    CombatScreen* screen = GetScreen();
    if (!screen)
        return;
    int32_t x = 0;
    int32_t y = 0;
    // A null point means the current mouse position; without a panel manager it falls back to (0,
    // 0).
    if (point) {
        x = point[0];
        y = point[1];
    } else if (const PanelManager* manager = PanelManager::GetCurrent()) {
        manager->GetMousePosition(x, y);
    }
    BattlePick pick;
    // A miss passes null, so focusing on empty space clears the focus.
    screen->GetFocusTracker().SetFocus(PickEntity(x, y, pick) ? pick.m_pEntity : nullptr, 0);
}

void BattleView::OnActorLost(Actor* actor)
{
    m_FormationTool.ForgetShip(dynamic_cast<ShipBase*>(actor));
}

void BattleView::OnActorRemoved(Actor* actor)
{
    // This is a bare pointer kept from the last drawn frame; it must be dropped here or it would
    // outlive the actor.
    if (m_pHovered == actor)
        m_pHovered = nullptr;
    m_FormationTool.ForgetShip(dynamic_cast<ShipBase*>(actor));
}

bool BattleView::PickEntity(int32_t x, int32_t y, BattlePick& out)
{
    // Starts from an empty pick, so a failed search leaves nothing behind from the caller's last
    // one, and the part remains unset unless a ray hit fills it.
    out = BattlePick();
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle)
        return false;
    const Camera& camera = *screen->GetCamera();
    const Viewport viewport = ViewportOf(GetRect());
    if (viewport.width == 0 || viewport.height == 0)
        return false;
    // 1. The ray; from inside the planet it looks past the planet.
    Ray ray;
    const int point[2] = {x, y};
    Camera::ScreenRay(ray, point, viewport, camera);
    RayCastQuery query;
    query.m_Origin = ray.origin;
    query.m_Direction = ray.direction;
    query.m_Length = kPickRayLength;
    Planet* planet = battle->GetCombatPlanet();
    // A ray that starts within the planet's sphere would meet the planet before everything else,
    // so its amalgam is left out of the cast.
    if (planet && SphereContainsPoint(planet->GetBoundingSphere(), ray.origin))
        query.m_IgnoreAmalgam = planet->GetAmalgamID();
    RayCastResult hit;
    Actor* hitActor = battle->RayCast(&hit, query, false) ? dynamic_cast<Actor*>(hit.m_pEntity) : nullptr;
    // A planet hit is put aside for the last step, which lets a small ship near the cursor win
    // over the large body behind it.
    if (hitActor && !dynamic_cast<Planet*>(hitActor)) {
        out.m_pEntity = hitActor;
        // Origin plus direction times distance: from (0, 0, 100) looking along (0, 0, -1), a hit
        // at 30 lies at (0, 0, 70).
        out.m_Point = Vec3(ray.origin.x + ray.direction.x * hit.m_Distance,
                           ray.origin.y + ray.direction.y * hit.m_Distance,
                           ray.origin.z + ray.direction.z * hit.m_Distance);
        out.m_pPart = hit.m_pObject;
        out.m_Normal = hit.m_Normal;
        return true;
    }
    // 2. The nearest entity within the picking radius around the point.
    const int32_t radius = static_cast<int32_t>(COMBATHUD_MOUSE_PICKING_RADIUS);
    PhysicalEntity* found[kMaxQueryEntities];
    // The search square spans the radius on either side: a radius of 8 round (100, 50) covers (92,
    // 42) to (108, 58).
    const int32_t count =
        QueryScreenRect(*battle, camera, viewport, x - radius, y - radius, x + radius, y + radius, found);
    const Vec3 eye = camera.GetPosition();
    Actor* nearest = nullptr;
    float best = FLT_MAX;
    for (int32_t i = 0; i < count; ++i) {
        auto* actor = dynamic_cast<Actor*>(found[i]);
        if (!actor || dynamic_cast<Planet*>(actor))
            continue;
        // Nearest means nearest to the eye, not to the cursor: of two ships inside the square the
        // one in front wins.
        const float distance = DistanceSquared(actor->GetWorldPickingSphere().center, eye);
        if (distance < best) {
            best = distance;
            nearest = actor;
        }
    }
    if (nearest) {
        out.m_pEntity = nearest;
        out.m_Point = nearest->GetWorldPickingSphere().center;
        // There was no surface hit, so the view direction stands in for the normal and the
        // sphere's centre for the point.
        out.m_Normal = ray.direction;
        return true;
    }
    // 3. A planet the ray met stands last.
    if (hitActor) {
        out.m_pEntity = hitActor;
        out.m_Point = Vec3(ray.origin.x + ray.direction.x * hit.m_Distance,
                           ray.origin.y + ray.direction.y * hit.m_Distance,
                           ray.origin.z + ray.direction.z * hit.m_Distance);
        out.m_pPart = hit.m_pObject;
        out.m_Normal = hit.m_Normal;
        return true;
    }
    return false;
}

// Collects the local player's selectable actors inside a pixel rectangle. out must hold
// MAX_SELECTION_SIZE entries; an empty rectangle or a missing battle gives 0.
int32_t BattleView::CollectInRect(const Rect& rect, Actor** out)
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle || rect.width <= 0 || rect.height <= 0)
        return 0;
    PhysicalEntity* found[kMaxQueryEntities];
    // The far edge is inclusive, hence the minus 1: x = 10 with a width of 5 covers pixels 10 to
    // 14.
    const int32_t count = QueryScreenRect(*battle, *screen->GetCamera(), ViewportOf(GetRect()), rect.x,
                                          rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1, found);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* actor = dynamic_cast<Actor*>(found[i]);
        if (!actor || actor->GetPlayerIndex() != battle->GetLocalPlayerIndex() ||
            !CombatSelection::IsSelectableNow(*actor))
            continue;
        // Checked after the filter and before the write, so only actors that qualify use up room
        // and the array is not overrun.
        if (kept >= MAX_SELECTION_SIZE) {
            LogPrint(1, "BattleView::OnBandboxDone: MAX_SELECTION_SIZE\n");
            break;
        }
        out[kept++] = actor;
    }
    LogPrint(3, "%i entities bandboxed, %i allies selected\n", count, kept);
    return kept;
}

void BattleView::OnBandboxDone(const Rect& rect)
{
    CombatScreen* screen = GetScreen();
    if (!screen)
        return;
    Actor* kept[MAX_SELECTION_SIZE];
    const int32_t count = CollectInRect(rect, kept);
    CombatSelection& selection = screen->GetSelection();
    // Without Ctrl the rectangle replaces the selection; with Ctrl it adds to it.
    if ((GetModifierState() & MODIFIER_CTRL) == 0) {
        // A rectangle over nothing keeps the selection.
        if (count == 0)
            return;
        selection.Clear();
    }
    selection.Add(kept, count);
}

void BattleView::SelectReinforcements()
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle)
        return;
    std::vector<Actor*> arrived;
    for (ShipBase* ship : battle->GetFieldShips()) {
        // The cast leaves out those field entries that are a ShipBase but not a Ship.
        auto* fielded = dynamic_cast<Ship*>(ship);
        if (fielded && fielded->GetPlayerIndex() == battle->GetLocalPlayerIndex() &&
            CombatSelection::IsSelectableNow(*fielded) && fielded->GetArrivalFlag() &&
            arrived.size() < static_cast<size_t>(MAX_SELECTION_SIZE))
            arrived.push_back(fielded);
    }
    // With no ship to select, the present selection and focus are kept.
    if (arrived.empty())
        return;
    CombatSelection& selection = screen->GetSelection();
    selection.Clear();
    selection.Add(arrived.data(), static_cast<int32_t>(arrived.size()));
    // The first ship found is the fallback; the loop prefers the first one in play, because the
    // camera refuses to follow an actor that is not.
    Actor* focus = arrived.front();
    for (Actor* actor : arrived) {
        if (BattleCameraController::IsInPlay(*actor)) {
            focus = actor;
            break;
        }
    }
    screen->GetFocusTracker().SetFocus(focus, 0);
}

bool BattleView::OnInput(const InputEvent& event)
{
    CombatScreen* screen = GetScreen();
    if (!screen)
        return false;
    // The order decides who owns a click: the formation tool first, then the rectangle, then the
    // camera. What one of them takes goes no further, so the end of a drag does not also give an
    // order.
    bool handled = m_FormationTool.OnInput(event) || m_Bandbox.OnInput(event);
    if (!handled && screen->GetCameraController())
        handled = screen->GetCameraController()->HandleInput(event);
    if (!handled && event.type == InputEventType::MouseButton)
        handled = OnMouseButtonEvent(event.mouseButton);
    return handled;
}

// Left and middle act on release; right acts on release too, apart from a double click, which acts
// on the press. The caller has already made sure that there is a screen.
bool BattleView::OnMouseButtonEvent(const MouseButtonEventData& data)
{
    CombatScreen* screen = GetScreen();
    const uint32_t modifiers = GetModifierState();
    const bool alt = (modifiers & MODIFIER_ALT) != 0;
    const bool ctrl = (modifiers & MODIFIER_CTRL) != 0;
    if (data.button == KEY_MOUSE_LEFT && data.up != 0) {
        BattlePick pick;
        if (PickEntity(data.x, data.y, pick)) {
            Actor* entity = pick.m_pEntity;
            GameCombatSim* battle = screen->GetBattle();
            const bool own = battle && entity->GetPlayerIndex() == battle->GetLocalPlayerIndex();
            // An actor that is not friendly is attacked whatever keys are held; the last argument
            // tells an ordinary attack from one forced with Alt.
            if (!entity->IsFriendlyToLocalPlayer()) {
                Attack(pick, false);
            } else if (!own || alt) {
                // Another player's friendly actor is left alone without Alt, but the click still
                // counts as handled.
                if (alt)
                    Attack(pick, true);
            } else if (CombatSelection::IsSelectableNow(*entity) && !screen->IsWeaponTargetingPending()) {
                CombatSelection& selection = screen->GetSelection();
                // Must be read before Clear, which would remove the entity and lose the answer.
                // With Ctrl held the click toggles the one ship and keeps the others.
                const bool wasSelected = selection.IndexOf(entity) >= 0;
                if (!ctrl)
                    selection.Clear();
                if (wasSelected)
                    selection.Remove(&entity, 1);
                else
                    selection.Add(&entity, 1);
            }
            return true;
        }
        Vec3 point;
        // Firing at a bare point needs Alt or an armed weapon, and Alt together with Ctrl rules it
        // out even when armed. The plane is tested last, so it is searched only when an order is
        // wanted.
        if ((alt || screen->IsWeaponTargetingPending()) && !(alt && ctrl) &&
            ScreenToBattlePlane(data.x, data.y, point)) {
            WeaponBankMask mask;
            int32_t design = 0;
            // The mask is filled only when this returns true; otherwise null is passed in its
            // place.
            const bool masked = screen->GetAttackBanks(mask, design);
            screen->GetSelection().AttackPoint(point, masked ? &mask : nullptr, design);
        }
        return true;
    }
    if (data.button == KEY_MOUSE_RIGHT) {
        if (data.up == 0) {
            // A plain press is reported as unhandled, and the order waits for the release.
            if (data.isDouble == 0)
                return false;
            // A double click arrives as press, release, press, release. The first release gives a
            // normal move, the second press turns it into a sprint, and the flag swallows the last
            // release, which would otherwise order a normal move again.
            m_bRightDoubleClicked = true;
            Move(data.x, data.y, true);
            return true;
        }
        if (m_bRightDoubleClicked) {
            m_bRightDoubleClicked = false;
            return true;
        }
        // A release is spent on one thing, in this order: the menu with Alt, disarming a weapon,
        // then moving. Cancelling the targeting therefore does not send the ships off.
        if (alt) {
            screen->OpenOptionsMenu(data.x, data.y);
            return true;
        }
        if (screen->IsWeaponTargetingPending()) {
            screen->SetWeaponTargetingPending(false);
            return true;
        }
        Move(data.x, data.y, false);
        return true;
    }
    if (data.button == KEY_MOUSE_MIDDLE && data.up != 0) {
        const int32_t point[2] = {data.x, data.y};
        OnFocusAt(point);
        return true;
    }
    return false;
}

void BattleView::Attack(const BattlePick& pick, bool explicitTarget)
{
    Actor* entity = pick.m_pEntity;
    if (!entity || !entity->IsTargetable())
        return;
    // The aim point moves with the entity: in its own frame.
    Vec3 aim = pick.m_Point;
    // With a frame at (100, 0, 0) that is not turned, a hit at (110, 0, 0) is stored as (10, 0, 0)
    // and stays on that spot of the hull as it moves. Without a frame the world point is passed as
    // it is.
    if (const Frame* frame = entity->GetRootFrame())
        Mat4InvTransformPoint(aim, frame->GetToRootMatrix(), pick.m_Point);
    WeaponBankMask mask;
    int32_t design = 0;
    const bool masked = GetScreen()->GetAttackBanks(mask, design);
    GetScreen()->GetSelection().AttackEntity(entity, &aim, masked ? &mask : nullptr, design, explicitTarget);
}

void BattleView::Move(int32_t x, int32_t y, bool sprint)
{
    CombatScreen* screen = GetScreen();
    ShipBase* ships[MAX_SELECTION_SIZE];
    // The array is needed just for the count: when the selection yields no ships, the plane is not
    // searched and no order is given.
    if (screen->GetSelection().SelectionCollectShips(ships, MAX_SELECTION_SIZE, true) == 0)
        return;
    Vec3 point;
    // A cursor ray that misses the battle plane gives no destination, and the ships keep their
    // present orders.
    if (ScreenToBattlePlane(x, y, point))
        screen->GetSelection().MoveTo(point, sprint);
}

bool BattleView::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, true, out);
}
