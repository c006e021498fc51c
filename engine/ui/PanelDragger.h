#pragma once
// Lets the user move a panel (a floating window) by dragging it with a chosen
// mouse button, keeping it inside the root panel. The owner panel calls
// HandleEvent from its OnEvent.
#include "engine/ui/InputEvent.h"

#include <cstdint>

class Panel;

class PanelDragger {
public:
    PanelDragger() = default;

    void SetPanel(Panel* panel) { m_pPanel = panel; }
    // The engine key code of the mouse button that drags.
    void SetButton(int32_t button) { m_Button = button; }
    bool IsDragging() const { return m_bDragging; }
    bool HandleEvent(const InputEvent& event);

private:
    Panel* m_pPanel = nullptr;
    bool m_bDragging = false;
    int32_t m_Button = KEY_MOUSE_LEFT;
    int32_t m_GrabX = 0;
    int32_t m_GrabY = 0;
};
