#pragma once
// The tactical view's two mouse tools. The rubber-band rectangle follows a
// left drag over the open battle area and hands the finished rectangle to
// the screen's current view. The formation drag tool turns the selection's
// move order while the player holds Shift and drags with the right button:
// the formation turns about the point where the drag started, 0.02 radians
// per pixel the cursor moved to the side, and the release sends the turned
// waypoints as one waypoint command. Both hold the mouse for the screen
// while they run and let it go when they end or the view leaves.
#include "engine/core/Math.h"
#include "game/combat/view/CombatSelection.h"

#include <cstdint>
#include <vector>

class CombatScreen;
class CombatView;
class ShipBase;
struct InputEvent;

class BandboxTracker {
public:
    explicit BandboxTracker(CombatScreen* screen) : m_pScreen(screen) {}

    // Starts on a left drag (right button up, no Shift), follows the
    // mouse, and ends on the left release; true for every event it took.
    bool OnInput(const InputEvent& event);
    // Ends a drag without a selection (the view leaves).
    void Cancel();
    bool IsActive() const { return m_bActive; }
    const Rect& GetRect() const { return m_Rect; }

private:
    void Update(int32_t x, int32_t y);
    void ReleaseCapture();

    CombatScreen* m_pScreen = nullptr;
    bool m_bActive = false;
    int32_t m_StartX = 0;
    int32_t m_StartY = 0;
    Rect m_Rect{0, 0, 0, 0};
};

class FormationDragTool {
public:
    // Radians the formation turns per pixel of sideways cursor travel.
    static constexpr float kRadiansPerPixel = 0.02f;

    FormationDragTool(CombatView* view, CombatScreen* screen) : m_pView(view), m_pScreen(screen) {}

    // Starts on a right drag with Shift (left button up), follows the mouse
    // and submits on the right release; true for every event it took.
    bool OnInput(const InputEvent& event);
    // Drops the drag without an order.
    void Cancel();
    // A ship that left the battle or changed hands stays out of the order.
    void ForgetShip(const ShipBase* ship);
    bool IsDragging() const { return m_bDragging; }
    // The formation as it stands: one entry per ship, turned.
    const FormationWaypoints& GetWaypoints() const { return m_Turned; }
    // Angle the formation is turned by now.
    float GetAngle() const { return m_Angle; }

private:
    bool Start(int32_t pressX, int32_t pressY);
    void Turn(int32_t x);
    bool Submit();
    void ReleaseCapture();

    CombatView* m_pView = nullptr;
    CombatScreen* m_pScreen = nullptr;
    bool m_bDragging = false;
    bool m_bCaptured = false;
    bool m_bSprint = false;
    int32_t m_StartX = 0;
    int32_t m_StartY = 0;
    Vec3 m_StartPoint;
    float m_Angle = 0.0f;
    // As computed at the start, and as turned by the last move.
    FormationWaypoints m_Start;
    FormationWaypoints m_Turned;
};
