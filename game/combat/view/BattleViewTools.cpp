/*
 * Turns mouse events into two drag gestures on the combat screen: a left drag that stretches a
 * selection rectangle, and a Shift and right drag that turns the selected ships' formation about
 * the pressed point. Each tool stays idle until a matching drag event arrives, then follows mouse
 * moves and finishes when its button is released. The rectangle goes to the current view, while
 * the formation is submitted as a waypoint command. Both take the mouse capture in the screen's
 * name, so each has its own rule for when it may give it back.
 */
#include "game/combat/view/BattleViewTools.h"

#include "engine/core/MathOps.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/view/CombatScreen.h"

#include <algorithm>
#include <cstdlib>

bool BandboxTracker::OnInput(const InputEvent& event)
{
    if (!m_pScreen)
        return false;
    const uint32_t modifiers = GetModifierState();
    if (!m_bActive) {
        // Shift and the right button are tested only here, at the start; pressing either later
        // does not end the drag. Returning false leaves the event to other handlers.
        if (event.type != InputEventType::Drag || event.drag.button != KEY_MOUSE_LEFT ||
            !IsKeyUp(KEY_MOUSE_RIGHT) || (modifiers & MODIFIER_SHIFT) != 0)
            return false;
        m_bActive = true;
        // The anchor is where the button went down, not where the drag was recognised, so the
        // first pixels of movement count.
        m_StartX = event.drag.pressX;
        m_StartY = event.drag.pressY;
        if (PanelManager* manager = PanelManager::GetCurrent())
            manager->SetCapture(m_pScreen);
        Update(event.drag.x, event.drag.y);
        return true;
    }
    if (event.type == InputEventType::MouseMove) {
        Update(event.mouseMove.x, event.mouseMove.y);
        return true;
    }
    if (event.type == InputEventType::MouseButton && event.mouseButton.button == KEY_MOUSE_LEFT &&
        event.mouseButton.up != 0) {
        ReleaseCapture();
        Update(event.mouseButton.x, event.mouseButton.y);
        // Cleared before the view is told, so a Cancel made from that callback returns at once.
        m_bActive = false;
        if (CombatView* view = m_pScreen->GetCurrentView())
            view->OnBandboxDone(m_Rect);
        return true;
    }
    return false;
}

void BandboxTracker::Cancel()
{
    if (!m_bActive)
        return;
    m_bActive = false;
    ReleaseCapture();
}

void BandboxTracker::Update(int32_t x, int32_t y)
{
    // The anchor may be any corner, and the + 1 counts both end pixels: a press at (100, 50)
    // dragged to (40, 80) gives x 40, y 50, width 61, height 31.
    Rect rect{std::min(x, m_StartX), std::min(y, m_StartY), std::abs(x - m_StartX) + 1,
              std::abs(y - m_StartY) + 1};
    // Clipped to the screen.
    const Rect& screen = m_pScreen->GetRect();
    const int32_t left = std::max(rect.x, screen.x);
    const int32_t top = std::max(rect.y, screen.y);
    const int32_t right = std::min(rect.x + rect.width, screen.x + screen.width);
    const int32_t bottom = std::min(rect.y + rect.height, screen.y + screen.height);
    // A rectangle wholly off the screen would give a negative size, so it is held at 0.
    m_Rect = Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    if (CombatView* view = m_pScreen->GetCurrentView())
        view->OnBandboxChanged();
}

void BandboxTracker::ReleaseCapture()
{
    PanelManager* manager = PanelManager::GetCurrent();
    if (manager && manager->GetCapture() == m_pScreen)
        manager->ReleaseCapture();
}

bool FormationDragTool::OnInput(const InputEvent& event)
{
    if (!m_pScreen || !m_pView)
        return false;
    if (!m_bDragging) {
        if (event.type != InputEventType::Drag || event.drag.button != KEY_MOUSE_RIGHT ||
            !IsKeyUp(KEY_MOUSE_LEFT) || (GetModifierState() & MODIFIER_SHIFT) == 0)
            return false;
        return Start(event.drag.pressX, event.drag.pressY);
    }
    if (event.type == InputEventType::MouseMove) {
        Turn(event.mouseMove.x);
        return true;
    }
    if (event.type == InputEventType::MouseButton && event.mouseButton.button == KEY_MOUSE_RIGHT &&
        event.mouseButton.up != 0) {
        ReleaseCapture();
        Turn(event.mouseButton.x);
        Submit();
        m_Start = FormationWaypoints();
        m_Turned = FormationWaypoints();
        m_bDragging = false;
        return true;
    }
    return false;
}

bool FormationDragTool::Start(int32_t pressX, int32_t pressY)
{
    Vec3 point;
    // The pressed point becomes the pivot of the turn, so without a point on the battle plane no
    // drag starts.
    if (!m_pView->ScreenToBattlePlane(pressX, pressY, point))
        return false;
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = m_pScreen->GetSelection().SelectionCollectShips(ships, MAX_SELECTION_SIZE, true);
    if (count == 0)
        return false;
    // A sprint stays a sprint when every ship is sprinting already.
    m_bSprint = true;
    for (int32_t i = 0; i < count; ++i) {
        // One ship that is not a Ship, or whose waypoint lacks flag 1, clears the sprint for the
        // whole formation.
        const auto* ship = dynamic_cast<const Ship*>(ships[i]);
        m_bSprint = m_bSprint && ship && (ship->GetWaypoint().Flags & 1) != 0;
    }
    CombatSelection::ComputeFormationWaypoints(ships, count, point, m_Start);
    m_Turned = m_Start;
    m_StartX = pressX;
    m_StartY = pressY;
    m_StartPoint = point;
    m_Angle = 0.0f;
    m_bDragging = true;
    if (PanelManager* manager = PanelManager::GetCurrent()) {
        manager->SetCapture(m_pScreen);
        m_bCaptured = true;
    }
    return true;
}

void FormationDragTool::Turn(int32_t x)
{
    // The angle is measured from the press rather than added up per event, and each turn starts
    // from m_Start. Rounding errors therefore don't accumulate, and moving back to the pressed
    // column restores the original formation.
    m_Angle = static_cast<float>(x - m_StartX) * kRadiansPerPixel;
    Quat turn;
    QuatFromAxisAngle(turn, Vec3(0.0f, 0.0f, 1.0f), m_Angle);
    QuatMultiply(m_Turned.m_Facing, turn, m_Start.m_Facing);
    for (size_t i = 0; i < m_Start.m_Destinations.size(); ++i) {
        const Vec3& from = m_Start.m_Destinations[i];
        Vec3 turned;
        // Rotation is about the origin, so the pivot is subtracted first and added back
        // afterwards. Turning about z keeps each destination's height.
        QuatRotateVec(turned, Vec3(from.x - m_StartPoint.x, from.y - m_StartPoint.y, from.z - m_StartPoint.z),
                      turn);
        m_Turned.m_Destinations[i] =
            Vec3(m_StartPoint.x + turned.x, m_StartPoint.y + turned.y, m_StartPoint.z + turned.z);
        QuatRotateVec(m_Turned.m_Offsets[i], m_Start.m_Offsets[i], turn);
    }
}

bool FormationDragTool::Submit()
{
    if (m_Turned.m_Ships.empty())
        return false;
    CombatCommandShipSetWaypoint command;
    command.m_Facing = m_Turned.m_Facing;
    command.m_bFlag = m_bSprint;
    Vec3 first;
    bool haveFirst = false;
    for (size_t i = 0; i < m_Turned.m_Ships.size(); ++i) {
        const ShipBase* ship = m_Turned.m_Ships[i];
        // ForgetShip leaves null entries, which are skipped here.
        if (!ship)
            continue;
        const Vec3& at = m_Turned.m_Destinations[i];
        if (!haveFirst) {
            first = at;
            haveFirst = true;
        }
        WaypointSlot slot;
        slot.m_ShipId = static_cast<int32_t>(ship->GetID());
        slot.m_X = at.x;
        slot.m_Y = at.y;
        // Slots and offsets are pushed together and must stay in step. Destinations (5, 5) and (8,
        // 9) give offsets (0, 0) and (3, 4).
        command.m_Slots.push_back(slot);
        // The turned offsets, measured from the first ship's point.
        command.m_Offsets.push_back(OffsetPair{at.x - first.x, at.y - first.y});
    }
    return !command.m_Slots.empty() && GetCombatSessionLinks().SubmitCombatCommand(command, false);
}

void FormationDragTool::Cancel()
{
    // Dropping both copies also drops their ship pointers, so nothing remains to submit.
    m_Start = FormationWaypoints();
    m_Turned = FormationWaypoints();
    m_bDragging = false;
    ReleaseCapture();
}

void FormationDragTool::ForgetShip(const ShipBase* ship)
{
    for (size_t i = 0; i < m_Turned.m_Ships.size(); ++i) {
        if (m_Turned.m_Ships[i] == ship) {
            // The entry is nulled rather than erased, because destinations and offsets are found
            // by the same index. Both copies share that order, as m_Turned starts as a copy of
            // m_Start.
            m_Turned.m_Ships[i] = nullptr;
            m_Start.m_Ships[i] = nullptr;
        }
    }
}

void FormationDragTool::ReleaseCapture()
{
    // Cancel comes here even when no drag is running. Without this flag it could release a capture
    // the selection rectangle took for the same screen.
    if (!m_bCaptured)
        return;
    m_bCaptured = false;
    PanelManager* manager = PanelManager::GetCurrent();
    if (manager && manager->GetCapture() == m_pScreen)
        manager->ReleaseCapture();
}
