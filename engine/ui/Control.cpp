/*
 * Turns mouse events into a control state and a click, and picks the appearance entry to draw for
 * a state. m_State links the handlers: a left press sets it to pressed and captures the mouse, and
 * the release counts as a click only if the state is still pressed and the point is inside. While
 * the control is disabled, moves and buttons change nothing until SetEnabled restores idle or
 * mouse-over.
 */
#include "engine/ui/Control.h"

#include "engine/core/Log.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "platform/Window.h"

namespace {
const AppearanceState& EmptyEntry()
{
    static const AppearanceState s_Empty;
    return s_Empty;
}

// The last column and row still count as inside: x 10 with width 5 covers 10 to 14, and width 0
// covers nothing.
bool Inside(const Rect& rect, int32_t x, int32_t y)
{
    return x >= rect.x && x <= rect.x + rect.width - 1 && y >= rect.y && y <= rect.y + rect.height - 1;
}

void ReleaseCaptureOf(Panel* panel)
{
    if (PanelManager* manager = PanelManager::GetCurrent())
        if (manager->GetCapture() == panel)
            manager->SetCapture(nullptr);
}
} // namespace

void Control::SetEnabled(bool enabled)
{
    Panel::SetEnabled(enabled);
    if (!enabled) {
        if (m_State == CONTROL_STATE_DISABLED)
            return;
        ReleaseCaptureOf(this);
        m_State = CONTROL_STATE_DISABLED;
        return;
    }
    // Enabling a control that is already enabled must not disturb a press in progress.
    if (m_State != CONTROL_STATE_DISABLED)
        return;
    int x = 0, y = 0;
    bool known = false;
    if (PanelManager* manager = PanelManager::GetCurrent())
        if (platform::Window* window = manager->GetWindow()) {
            window->GetCursorClientPos(x, y);
            known = true;
        }
    m_State = known && Inside(GetRect(), x, y) ? CONTROL_STATE_MOUSEOVER : CONTROL_STATE_IDLE;
}

void Control::SetStyle(uint32_t bits, bool on)
{
    if (on)
        m_Style |= bits;
    else
        m_Style &= ~bits;
}

bool Control::OnMouseMove(const PointEventData& /*data*/, int32_t hoverCode)
{
    if (m_State == CONTROL_STATE_DISABLED)
        return false;
    const int32_t old = m_State;
    if (hoverCode == HOVER_LEFT) {
        // Leaving also ends a press, so a release after that is no click, even back inside the
        // rectangle.
        if (m_State == CONTROL_STATE_MOUSEOVER || m_State == CONTROL_STATE_PRESSED)
            m_State = CONTROL_STATE_IDLE;
    } else if (m_State == CONTROL_STATE_IDLE) {
        m_State = CONTROL_STATE_MOUSEOVER;
    }
    if (m_State != old)
        OnStateChanged();
    return true;
}

bool Control::OnMouseButton(const MouseButtonEventData& data)
{
    if (m_State == CONTROL_STATE_DISABLED || IsHidden() || data.button != KEY_MOUSE_LEFT)
        return true;
    if (data.up == 0) {
        m_State = CONTROL_STATE_PRESSED;
        if (PanelManager* manager = PanelManager::GetCurrent())
            manager->SetCapture(this);
        return true;
    }
    ReleaseCaptureOf(this);
    // Read before m_State is overwritten below, since it decides whether this release is a click.
    const bool wasPressed = m_State == CONTROL_STATE_PRESSED;
    const bool inside = Inside(GetRect(), data.x, data.y);
    m_State = inside ? CONTROL_STATE_MOUSEOVER : CONTROL_STATE_IDLE;
    // Last: the click may close and later destroy the control's dialog.
    if (wasPressed && inside)
        OnClick(data.x, data.y, data.isDouble != 0);
    return true;
}

const AppearanceState& Control::GetAppearance(int32_t state) const
{
    if (!m_pAppearance) {
        if (!m_bWarned) {
            m_bWarned = true;
            LogWarning("Control: No appearance set assigned to control.\n");
        }
        return EmptyEntry();
    }
    return m_pAppearance->GetState(state);
}

const AppearanceState& Control::GetLayoutEntry() const
{
    return m_pAppearance ? m_pAppearance->GetState(CONTROL_STATE_IDLE) : EmptyEntry();
}

// Counts as handled even without a panel manager, when nothing is shown.
bool Control::AnswerTooltip(const InputEvent& event, const std::string& tooltip)
{
    if (event.type != InputEventType::TooltipRequest || tooltip.empty())
        return false;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ShowTooltip(tooltip.c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}

// A null colour stands for opaque white. Only alpha is scaled: 0.8 faded by 0.5 gives 0.4.
void Control::FadeColour(const float* colour, float alpha, float out[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = colour ? colour[i] : 1.0f;
    out[3] = (colour ? colour[3] : 1.0f) * alpha;
}
