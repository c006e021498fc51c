#pragma once
// Watches every mouse press, move and release the panel manager sees and turns
// a press followed by a move of more than two pixels into a drag: the pressed
// panel is asked for a visual and a payload (Panel::BeginDrag), the drop target
// attached to the panel under the mouse is asked whether it accepts, the cursor
// shows whether a drop is possible, and releasing the button drops the payload
// on the accepting target. The panel manager owns the one tracker.
#include "engine/core/Math.h"

#include <cstdint>

class DragObject;
class DragVisual;
class DropTarget;
class Panel;
class PanelManager;

class DragTracker {
public:
    // The manager owns the tracker, so the back pointer is a plain one: a
    // counted one would keep a manager released without Destroy alive.
    explicit DragTracker(PanelManager* manager);
    ~DragTracker();
    DragTracker(const DragTracker&) = delete;
    DragTracker& operator=(const DragTracker&) = delete;

    // A press arms the tracker (also on no panel); the release of the armed
    // button ends the drag with a drop at the point. Always true.
    bool OnMouseButton(int32_t x, int32_t y, int32_t up, int32_t button, Panel* panel);
    // started is set only on the move that turns the press into a drag. Always true.
    bool OnMouseMove(int32_t x, int32_t y, bool& started);
    // Ends any press or drag; with a point, an accepting target gets the drop.
    void EndDrag(const Point* dropPoint);
    // The panel is going away: when it is the source, everything the drag holds
    // is released, and the release of the button then drops nothing.
    void Forget(Panel* panel);
    // The visual at the current mouse position.
    void Draw();
    // Releases everything held and stops using the manager (its teardown).
    void Shutdown();

    DragObject* GetPayload() const { return m_pPayload; }
    DragVisual* GetVisual() const { return m_pVisual; }
    DropTarget* GetTarget() const { return m_pTarget; }
    Panel* GetSource() const { return m_pSource; }
    bool IsPressed() const { return m_bPressed; }
    bool IsDragging() const { return m_bDragging; }
    int32_t GetButton() const { return m_Button; }
    int32_t GetPressX() const { return m_PressX; }
    int32_t GetPressY() const { return m_PressY; }

private:
    void SetCursor(bool noDrop);
    void ReleaseHeld();

    PanelManager* m_pManager = nullptr;
    bool m_bPressed = false;
    bool m_bDragging = false;
    int32_t m_Button = 0;
    Panel* m_pSource = nullptr;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    int32_t m_CurrentX = 0;
    int32_t m_CurrentY = 0;
    DragVisual* m_pVisual = nullptr;
    DropTarget* m_pTarget = nullptr;
    DragObject* m_pPayload = nullptr;
};
