/*
 * Moves the panel in three steps: a drag event records where the panel was grabbed and takes the
 * capture, each mouse move places the panel, and the button's release ends it.
 */
#include "engine/ui/PanelDragger.h"

#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"

bool PanelDragger::HandleEvent(const InputEvent& event)
{
    if (!m_pPanel)
        return false;
    PanelManager* manager = PanelManager::GetCurrent();
    switch (event.type) {
    case InputEventType::Drag:
        if (event.drag.button != m_Button)
            return false;
        m_bDragging = true;
        // The grab point within the panel stays under the cursor: pressed at x 130 on a panel at
        // 100, the offset is 30, so a move to 150 puts the panel at 120.
        m_GrabX = event.drag.pressX - m_pPanel->GetRect().x;
        m_GrabY = event.drag.pressY - m_pPanel->GetRect().y;
        if (manager)
            manager->SetCapture(m_pPanel);
        return true;
    case InputEventType::MouseMove: {
        if (!m_bDragging)
            return false;
        Rect rect = m_pPanel->GetRect();
        rect.x = event.mouseMove.x - m_GrabX;
        rect.y = event.mouseMove.y - m_GrabY;
        // Kept on the screen: inside the root panel.
        if (manager && manager->GetRootPanel())
            rect = ClampRectInside(rect, manager->GetRootPanel()->GetRect());
        m_pPanel->SetRect(rect);
        return true;
    }
    case InputEventType::MouseButton:
        if (!m_bDragging || event.mouseButton.up != 1 || event.mouseButton.button != m_Button)
            return false;
        // A capture that has since passed to another panel is left alone.
        if (manager && manager->GetCapture() == m_pPanel)
            manager->ReleaseCapture();
        m_bDragging = false;
        return true;
    default:
        return false;
    }
}
