/*
 * Turns input on the star map into selections, move orders and popups, and draws the scene with
 * its move and distance lines. Mouse events pick nodes through the scene; clicks are not applied
 * here but sent to the parents by Notify, while the SetSelected methods store the choice and pass
 * it on to the scene. In move mode Update tracks the node under the cursor and RecomputeRoute
 * rebuilds the route to it, which a left press then commits or sends as an order. Node pointers
 * held here are not owned, so OnObjectRemoved has to be told when a node goes.
 */
#include "game/ui/starmap/StarMapView.h"

#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/starmap/DistanceLine.h"
#include "game/ui/starmap/FleetSensorPanel.h"
#include "game/ui/starmap/GateLineAnimation.h"
#include "game/ui/starmap/MoveLine.h"
#include "game/ui/starmap/StarMapScene.h"

#include <algorithm>
#include <cfloat>

namespace {

// Converts a displayed node position to the space the lines and the selection effect are drawn in,
// which is twice as large: (1, 2, 3) becomes (2, 4, 6).
Vec3 Doubled(const Vec3& v)
{
    return Vec3(v.x * 2.0f, v.y * 2.0f, v.z * 2.0f);
}

bool IsShiftKey(int32_t key)
{
    return key == 303 || key == 304;
}

} // namespace

StarMapView::StarMapView(StrategyClient* client, DrawDevice* device, float starsModifier)
    : m_pClient(client), m_pDevice(device)
{
    m_pScene = std::make_unique<StarMapScene>(client, &GetCamera(), this, device, starsModifier);
    m_pMoveLine = std::make_unique<MoveLine>(device, this);
    m_pMoveLine->SetHidden(true);
    m_pDistanceLine = std::make_unique<DistanceLine>(device);
    // The scene receives the address of the member list, so later changes made by
    // UpdateGateTraffic need no second call.
    m_pScene->SetGateTraffic(&m_GateTraffic);
    if (client)
        m_pScene->Rebuild();
    UpdateGateTraffic(true);
}

StarMapView::~StarMapView()
{
    if (m_SelectionEffect)
        ParticleSystemHandle::Stop(&m_SelectionEffect);
    // The gate animations point at m_GateSystems and the scene at m_GateTraffic, so both are taken
    // down here while those members still exist.
    m_GateTraffic.clear();
    m_pMoveLine.reset();
    m_pDistanceLine.reset();
    m_pScene.reset();
    DeletePopup();
    // Another view may have become the active one by now; its registration is left alone.
    if (GetActiveStarMapView() == this)
        SetActiveStarMapView(nullptr);
}

void StarMapView::Update(float frameSeconds)
{
    GetOrbit().Update(frameSeconds);
    // The scene runs at a fixed step whatever the frame took.
    m_pScene->Update(StarMapScene::kFixedStep);
    UpdateGateTraffic(false);
    if (m_OrderMode != ORDER_MOVE) {
        m_Route.clear();
    } else {
        // Picked every frame and not only on mouse moves, because the camera or the nodes can move
        // under a resting cursor. The route is rebuilt only when the node found differs from the
        // last one.
        StarMapNode* hover = PickAll(m_CursorX, m_CursorY);
        if (hover != m_pHoverTarget) {
            m_pHoverTarget = hover;
            RecomputeRoute(GetModifierState());
        }
    }
    // Read after the orbit's update; RenderScene passes it to the scene and clears it, so a second
    // render without an update counts as unmoved.
    m_bCameraMoved = GetOrbit().HasMoved();
}

void StarMapView::SetBattleExists(bool exists)
{
    m_pScene->GetLists().SetBattleExists(exists);
}

void StarMapView::SetSelectedSystem(StarSystem* system)
{
    if (system == m_pSelectedSystem)
        return;
    m_pSelectedSystem = system;
    m_pScene->SetSelectedSystem(system);
    UpdateHighlight();
}

void StarMapView::SetSelectedFleet(StarFleet* fleet)
{
    if (fleet == m_pSelectedFleet)
        return;
    // A route belongs to the selected fleet, so move mode ends when there is no fleet left to
    // order.
    if (!fleet && m_OrderMode == ORDER_MOVE)
        LeaveMoveMode();
    m_pSelectedFleet = fleet;
    m_pScene->SetSelectedFleet(fleet);
    UpdateHighlight();
}

void StarMapView::SetSelectedSector(StarMapNode* sector)
{
    m_pScene->SetSelectedSector(sector);
}

// Changes the mode and drops the route with its committed part. Move mode is entered only with a
// selected fleet that can change course; if that is refused, the mode stays as it was, and from
// ORDER_NONE the move line is hidden again.
void StarMapView::SetOrderMode(int32_t mode)
{
    if (mode == m_OrderMode)
        return;
    m_Route.clear();
    m_CommittedCount = 0;
    m_pMoveLine->SetHidden(mode == ORDER_NONE);
    m_bDragging = false;
    if (mode == ORDER_NONE) {
        m_OrderMode = ORDER_NONE;
        m_pHoverTarget = nullptr;
        return;
    }
    if (mode == ORDER_MOVE && m_pSelectedFleet && m_pSelectedFleet->CanChangeCourse())
        m_OrderMode = ORDER_MOVE;
    else if (m_OrderMode == ORDER_NONE)
        m_pMoveLine->SetHidden(true);
}

void StarMapView::ToggleMoveMode()
{
    if (m_OrderMode != ORDER_MOVE)
        SetOrderMode(ORDER_MOVE);
    else
        LeaveMoveMode();
}

// Besides clearing the route this empties the move line's path, which was set from m_Route's
// storage and its fleet. The hover target is cleared too, so a Shift key outside move mode finds
// nothing to recompute.
void StarMapView::LeaveMoveMode()
{
    m_Route.clear();
    m_pMoveLine->SetHidden(true);
    m_pMoveLine->SetPath(nullptr, nullptr, 0);
    m_bDragging = false;
    m_OrderMode = ORDER_NONE;
    m_pHoverTarget = nullptr;
}

void StarMapView::Refresh()
{
    UpdateTarget();
    DeletePopup();
    UpdateHighlight();
    UpdateGateTraffic(true);
    m_pScene->Rebuild();
    m_bDragging = false;
    if (m_OrderMode == ORDER_MOVE)
        LeaveMoveMode();
}

void StarMapView::OnObjectRemoved(StarMapNode* node)
{
    if (!node)
        return;
    if (GetFocusObject() == node)
        ClearFocusIf(node);
    DeletePopup();
    if (node == m_pSelectedFleet) {
        // Move mode is left while the fleet pointer is still set, before the selection is cleared.
        if (m_OrderMode == ORDER_MOVE)
            LeaveMoveMode();
        m_pSelectedFleet = nullptr;
        m_pScene->SetSelectedFleet(nullptr);
    }
    if (node == m_pSelectedSystem) {
        m_pSelectedSystem = nullptr;
        m_pScene->SetSelectedSystem(nullptr);
    }
    if (node == m_pHoverTarget)
        m_pHoverTarget = nullptr;
    // Otherwise RenderScene would go on measuring a distance from the removed node during a drag.
    if (node == m_pPressedObject)
        m_pPressedObject = nullptr;
    if (node == m_pHighlighted) {
        m_pHighlighted = nullptr;
        UpdateHighlight();
    }
    m_pScene->SetHovered(nullptr);
    m_pScene->Rebuild();
}

void StarMapView::OnFleetChanged(StarFleet* fleet)
{
    m_pScene->OnFleetChanged(fleet);
}

void StarMapView::RefreshCommRequests()
{
    m_pScene->RefreshCommRequests();
}

// Opens a popup with the foreign fleets at a location. The local player's own fleets are dropped,
// and with a player given only that player's remain; null lists all other owners. The old popup
// closes in any case, and no new one opens for an empty list.
void StarMapView::ShowFleetList(StarMapNode* location, const StrategyPlayer* player)
{
    DeletePopup();
    if (!location || !m_pClient)
        return;
    std::vector<StarFleet*> fleets;
    m_pClient->CollectFleetsAt(fleets, location);
    const StrategyPlayer* local = m_pClient->GetPlayer();
    std::erase_if(fleets, [&](const StarFleet* fleet) {
        return !fleet || fleet->m_pOwner == local || (player && fleet->m_pOwner != player);
    });
    if (fleets.empty())
        return;
    m_pPopup = new FleetSensorPanel(this, m_pClient, local, fleets.data(), int32_t(fleets.size()));
}

void StarMapView::DeletePopup()
{
    // The view owns the popup through a raw pointer; deleting null does nothing, so callers need
    // not check.
    delete m_pPopup;
    m_pPopup = nullptr;
}

// Keeps up to half as many gate animations running as there are qualifying systems, capped by
// kMaxGateTraffic. With cleanup the system list is rebuilt, stopped animations are deleted and new
// ones are created; without it, stopped ones are only restarted. Any local player of another
// species gets none.
void StarMapView::UpdateGateTraffic(bool cleanup)
{
    const StrategyPlayer* local = m_pClient ? m_pClient->GetPlayer() : nullptr;
    if (!local || local->m_Species != kRezidSpecies) {
        m_GateTraffic.clear();
        return;
    }
    if (cleanup) {
        // The gate lines keep a pointer to this list: it changes only here.
        m_GateSystems.clear();
        for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i)
            if (StarSystem* system = m_pClient->GetSystem(i);
                GateLineAnimation::PassesSystemTest(system, local))
                m_GateSystems.push_back(system);
        for (auto& animation : m_GateTraffic)
            if (animation && animation->IsStopped())
                animation.reset();
    }
    std::erase(m_GateTraffic, nullptr);
    // Integer division: 5 systems give 2 animations, and 1 system gives none.
    const int32_t target = std::min(kMaxGateTraffic, int32_t(m_GateSystems.size()) / 2);
    int32_t running = GetRunningGateTraffic();
    if (running >= target)
        return;
    // Reset may leave an animation stopped, so it is tested again and counts only if it really
    // runs.
    for (auto& animation : m_GateTraffic)
        if (animation->IsStopped() && running < target) {
            animation->Reset();
            running += animation->IsStopped() ? 0 : 1;
        }
    if (cleanup)
        while (int32_t(m_GateTraffic.size()) < target)
            m_GateTraffic.push_back(std::make_unique<GateLineAnimation>(m_pDevice, local, &m_GateSystems));
}

int32_t StarMapView::GetRunningGateTraffic() const
{
    int32_t running = 0;
    for (const auto& animation : m_GateTraffic)
        running += (animation && !animation->IsStopped()) ? 1 : 0;
    return running;
}

void StarMapView::RecomputeRoute(uint32_t modifiers)
{
    if (!m_pHoverTarget || !m_pSelectedFleet || !m_pClient)
        return;
    // The scene's lists own the preview; it is edited in place, so what is drawn from it matches
    // the route built here.
    StarMapPathPreview& preview = m_pScene->GetLists().EditPreview();
    preview.Rebuild(*this, *m_pClient, m_pSelectedFleet, m_pHoverTarget, modifiers);
    // Keeps the committed start of the route and replaces the rest. With 3 committed records out
    // of 5 and 2 new waypoints, the route is cut to 3 and grows to 5 again. The minimum stops a
    // count larger than the route from adding empty records.
    m_Route.resize(size_t(std::min<int32_t>(m_CommittedCount, int32_t(m_Route.size()))));
    for (const StarMapPreviewWaypoint& waypoint : preview.GetWaypoints()) {
        RouteRecord record;
        record.m_pNode = waypoint.m_pNode;
        record.m_Time = waypoint.m_Time;
        record.m_Kind = waypoint.m_Kind;
        record.m_RangeLeft = m_pSelectedFleet->GetRange();
        record.m_Distance = record.m_RangeLeft;
        m_Route.push_back(record);
    }
    // Set again after each rebuild, since push_back can move the records to new storage.
    m_pMoveLine->SetPath(m_pSelectedFleet, m_Route.data(), int32_t(m_Route.size()));
}

void StarMapView::UpdateHighlight()
{
    // A selected system wins over a selected fleet here, while GetSelectedObject prefers the
    // fleet.
    StarMapNode* target = m_pSelectedSystem ? static_cast<StarMapNode*>(m_pSelectedSystem) : m_pSelectedFleet;
    if (target != m_pHighlighted) {
        if (m_SelectionEffect)
            ParticleSystemHandle::Stop(&m_SelectionEffect);
        if (target)
            if (ParticleSystemManager* manager = m_pScene->GetParticleManager(2))
                m_SelectionEffect = manager->Spawn(kSelectionEffect);
        m_pHighlighted = target;
        m_pScene->SetHighlighted(target);
    }
    if (m_SelectionEffect && m_pHighlighted)
        if (ParticleSystem* effect = m_SelectionEffect->GetSystem()) {
            Vec3 at;
            GetObjectPosition(m_pHighlighted, at);
            at = Doubled(at);
            effect->GetToParentMatrix()(3, 0) = at.x;
            effect->GetToParentMatrix()(3, 1) = at.y;
            effect->GetToParentMatrix()(3, 2) = at.z;
            effect->UpdateWorld();
        }
}

void StarMapView::Notify(int32_t code, const void* data)
{
    StarMapViewNotification notification;
    notification.m_Code = code;
    notification.m_pData = data;
    NotifyParents(&notification);
}

bool StarMapView::OnNotify(Panel* sender, const void* data)
{
    // The payload is read as a 32-bit code, and zero from the current popup closes it. Other
    // senders and codes are accepted without effect.
    if (sender && sender == m_pPopup && data && *static_cast<const int32_t*>(data) == 0)
        DeletePopup();
    return true;
}

bool StarMapView::ClickSelection(const MouseButtonEventData& data)
{
    // Selection happens on the press, so releases are refused, as is the right button.
    if (data.up || (data.button != KEY_MOUSE_LEFT && data.button != KEY_MOUSE_MIDDLE))
        return false;
    StarMapNode* hit = Pick(data.x, data.y, DefaultPickSet());
    if (!hit)
        return false;
    // A single middle press is reported as a double click.
    const bool twice = data.isDouble || data.button == KEY_MOUSE_MIDDLE;
    Notify(twice ? StarMapViewNotification::CODE_DOUBLE_CLICK : StarMapViewNotification::CODE_CLICK, hit);
    return true;
}

bool StarMapView::OnMouseButtonEvent(const MouseButtonEventData& data)
{
    // Remembered on a press of any button; a left drag later measures its distance from this node.
    if (!data.up)
        m_pPressedObject = Pick(data.x, data.y, DefaultPickSet());
    if (data.button == KEY_MOUSE_RIGHT) {
        const auto now = std::chrono::steady_clock::now();
        if (!data.up) {
            m_RightPress = now;
        } else if (std::chrono::duration<float>(now - m_RightPress).count() < kRightClickSeconds) {
            if (StarMapNode* hit = Pick(data.x, data.y, DefaultPickSet()))
                ShowFleetList(hit, nullptr);
        }
    }
    if (m_OrderMode == ORDER_MOVE && !data.up) {
        // In move mode the other buttons keep their usual selection, so a middle press can still
        // report a node while a route is being planned.
        if (data.button != KEY_MOUSE_LEFT)
            return ClickSelection(data);
        // The press can come before Update has found a node under the cursor, so the target is
        // picked and routed on the spot. A press on empty space is swallowed without an order.
        if (!m_pHoverTarget) {
            m_pHoverTarget = PickAll(data.x, data.y);
            if (!m_pHoverTarget)
                return true;
            RecomputeRoute(GetModifierState());
        }
        // With Ctrl the whole current route becomes the committed start and no order is sent, so
        // the next target extends it. Without Ctrl the nodes are sent in route order, committed
        // ones included.
        if ((GetModifierState() & MODIFIER_CTRL) != 0) {
            m_CommittedCount = int32_t(m_Route.size());
        } else {
            m_OrderTargets.clear();
            for (const RouteRecord& record : m_Route)
                m_OrderTargets.push_back(record.m_pNode);
            // The parents receive a pointer to the member list, which the next order overwrites.
            Notify(StarMapViewNotification::CODE_MOVE_ORDER, &m_OrderTargets);
        }
        return true;
    }
    // The release that ends a drag is consumed here and clears the start node, so the distance
    // line stops being drawn.
    if (data.button == KEY_MOUSE_LEFT && data.up && m_bDragging) {
        m_bDragging = false;
        m_pPressedObject = nullptr;
        return true;
    }
    return ClickSelection(data);
}

bool StarMapView::OnEvent(const InputEvent& event)
{
    if (event.type == InputEventType::MouseButton) {
        // Stored before the HUD and the base panel get the event, so the cursor position is right
        // even when one of them consumes it.
        m_CursorX = event.mouseButton.x;
        m_CursorY = event.mouseButton.y;
    }
    // The system and fleet HUDs take their input first.
    if (m_pScene->OnHudInput(event))
        return true;
    if (StarMapPanel::OnEvent(event))
        return true;
    switch (event.type) {
    case InputEventType::MouseButton:
        return OnMouseButtonEvent(event.mouseButton);
    case InputEventType::Drag:
        if (event.drag.button == KEY_MOUSE_LEFT && m_pPressedObject) {
            m_bDragging = true;
            m_pDistanceLine->SetHidden(false);
        }
        return true;
    case InputEventType::Key:
        // Pressing and releasing Shift both rebuild the route, since the modifiers are an input to
        // the preview. The key is still reported as unhandled so that others can use it.
        if (IsShiftKey(event.key.key))
            RecomputeRoute(GetModifierState());
        return false;
    default:
        return false;
    }
}

bool StarMapView::OnMouseMove(const PointEventData& data, int32_t hoverCode)
{
    m_CursorX = data.x;
    m_CursorY = data.y;
    m_pScene->SetCursor(data.x, data.y);
    const bool leaving = hoverCode == 2;
    m_pScene->SetHovered(leaving ? nullptr : Pick(data.x, data.y, DefaultPickSet()));
    // Sectors are hovered only while the trade overlay is shown, and with the wide flag as well as
    // the narrow one.
    m_pScene->SetHoveredSector(leaving || !m_pScene->GetTradeOverlay()
                                   ? nullptr
                                   : Pick(data.x, data.y, PICK_SECTORS | PICK_WIDE_SECTORS));
    if (m_bDragging)
        m_pDistanceLine->SetHidden(leaving);
    if (m_OrderMode == ORDER_MOVE)
        m_pMoveLine->SetHidden(leaving);
    return true;
}

uint32_t StarMapView::DefaultPickSet() const
{
    uint32_t set = PICK_SYSTEMS | PICK_FLEETS | PICK_FLEET_OPTION;
    if (m_pScene->GetTradeOverlay())
        set |= PICK_SECTORS;
    return set;
}

// Adds the wide flag for each kind already in the set and leaves the narrow ones in place.
// PICK_FLEET_OPTION has no wide form here and passes through unchanged.
uint32_t StarMapView::WidePickSet(uint32_t set)
{
    if (set & PICK_SYSTEMS)
        set |= PICK_WIDE_SYSTEMS;
    if (set & PICK_FLEETS)
        set |= PICK_WIDE_FLEETS;
    if (set & PICK_SECTORS)
        set |= PICK_WIDE_SECTORS;
    return set;
}

StarMapNode* StarMapView::Pick(int32_t x, int32_t y, uint32_t flags)
{
    return PickWithFlags(x, y, flags, nullptr);
}

StarMapNode* StarMapView::PickAll(int32_t x, int32_t y)
{
    return PickWithFlags(x, y, WidePickSet(DefaultPickSet()), nullptr);
}

StarMapNode* StarMapView::PickWithFlags(int32_t x, int32_t y, uint32_t flags, const StarMapNode* excluded)
{
    if (!m_pClient)
        return nullptr;
    const Rect& r = GetRect();
    Viewport viewport;
    // The viewport fields are unsigned, so a panel partly off the left or top edge is clamped: an
    // x of -5 becomes 0 instead of a huge number. Width and height are at least 1, so the viewport
    // is never empty.
    viewport.x = uint32_t(std::max(r.x, 0));
    viewport.y = uint32_t(std::max(r.y, 0));
    viewport.width = uint32_t(std::max(r.width, 1));
    viewport.height = uint32_t(std::max(r.height, 1));
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    return m_pScene->Pick(viewport, x, y, excluded, flags);
}

void StarMapView::RenderScene()
{
    m_pScene->SetHudOrigin(float(std::max(GetRect().x, 0)), float(std::max(GetRect().y, 0)));
    m_pScene->Render(m_bCameraMoved);
    m_bCameraMoved = false;
    m_pMoveLine->Draw(GetCamera());
    // The other end is picked anew for each frame; over empty space no distance line is drawn.
    if (m_bDragging && m_pPressedObject)
        if (StarMapNode* other = PickAll(m_CursorX, m_CursorY)) {
            Vec3 from, to;
            GetObjectPosition(m_pPressedObject, from);
            GetObjectPosition(other, to);
            m_pDistanceLine->Draw(GetCamera(), Doubled(from), Doubled(to), other->GetDisplayName());
        }
}

void StarMapView::GetObjectPosition(const StarMapNode* object, Vec3& outPosition) const
{
    // Zeroed first, so a null object gives the origin. GetNodeDisplayPosition inherits this.
    outPosition = Vec3();
    Vec3 direction;
    if (object)
        m_pScene->GetDisplayedPosition(object, outPosition, direction);
}

Vec3 StarMapView::GetNodeDisplayPosition(const StarMapNode* node) const
{
    Vec3 position;
    GetObjectPosition(node, position);
    return position;
}

Vec3 StarMapView::GetCameraPosition() const
{
    return GetCamera().GetPosition();
}

bool StarMapView::ProjectToScreen(const Vec3& world, float& x, float& y) const
{
    // A point behind the camera has no usable projection; x and y are then left untouched, so
    // callers must check the result.
    if (!GetCamera().IsInFront(world))
        return false;
    const Rect& r = GetRect();
    Viewport viewport;
    viewport.x = uint32_t(std::max(r.x, 0));
    viewport.y = uint32_t(std::max(r.y, 0));
    viewport.width = uint32_t(std::max(r.width, 1));
    viewport.height = uint32_t(std::max(r.height, 1));
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    Vec3 screen;
    GetCamera().Project(viewport, &screen, &world, 1);
    x = screen.x;
    y = screen.y;
    return true;
}

StarMapNode* StarMapView::GetSelectedObject() const
{
    if (m_pSelectedFleet)
        return m_pSelectedFleet;
    return m_pSelectedSystem;
}

void StarMapView::GetSystemDisplayColor(const StrategyPlayer* owner, float out[4]) const
{
    if (!owner) {
        // Systems without an owner are shown in opaque grey.
        out[0] = out[1] = out[2] = 0.7f;
        out[3] = 1.0f;
        return;
    }
    out[0] = owner->m_Color.m_Red;
    out[1] = owner->m_Color.m_Green;
    out[2] = owner->m_Color.m_Blue;
    out[3] = 1.0f;
}
