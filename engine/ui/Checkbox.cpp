#include "engine/ui/Checkbox.h"

#include "engine/ui/Button.h"
#include "engine/ui/UIEventSounds.h"

bool Checkbox::OnEvent(const InputEvent& event)
{
    return AnswerTooltip(event, m_Tooltip);
}

void Checkbox::OnClick(int32_t /*x*/, int32_t /*y*/, bool /*isDouble*/)
{
    m_bChecked = !m_bChecked;
    PlayUIEvent(m_bChecked ? "UI_CHECKBOX_ON" : "UI_CHECKBOX_OFF");
    const ControlNotification notification{CONTROL_NOTIFY_CLICKED};
    NotifyParents(&notification);
}

int32_t Checkbox::GetBoxWidth(const Control& control)
{
    return control.GetAppearance(CONTROL_STATE_IDLE).GetPart(1).GetRect()[2];
}
