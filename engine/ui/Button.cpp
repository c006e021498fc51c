#include "engine/ui/Button.h"

#include "engine/ui/GUIResources.h"
#include "engine/ui/UIEventSounds.h"

void LoadDefaultControlFont(Font& font)
{
    if (GUIResources* resources = GUIResources::Get())
        if (IsFontSystemReady())
            font.Load(resources->GetDefaultFontDesc());
}

Button::Button()
{
    LoadDefaultControlFont(m_Font);
}

bool Button::OnEvent(const InputEvent& event)
{
    return AnswerTooltip(event, m_Tooltip);
}

void Button::OnClick(int32_t /*x*/, int32_t /*y*/, bool /*isDouble*/)
{
    PlayUIEvent("UI_BUTTON_CLICK");
    const ControlNotification notification{CONTROL_NOTIFY_CLICKED};
    NotifyParents(&notification);
}

void Button::OnStateChanged()
{
    if (GetState() == CONTROL_STATE_MOUSEOVER)
        PlayUIEvent("UI_BUTTON_ROLLOVER");
}

void Button::DrawCaption(const Rect& rect, const TextAlign& format, const float* colour, float alpha) const
{
    if (m_Caption.empty())
        return;
    float faded[4];
    FadeColour(colour, alpha, faded);
    m_Font.DrawText(m_Caption.c_str(), rect, &format, faded, true);
}
