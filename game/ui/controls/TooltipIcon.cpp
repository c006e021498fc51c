/*
 * Draws a sprite untinted and answers tooltip requests with the stored text through the current
 * panel manager.
 */
#include "game/ui/controls/TooltipIcon.h"

#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"

void TooltipIcon::Draw()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    DrawSpritePart(m_Sprite, GetRect(), white, 0);
}

bool TooltipIcon::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest || m_Tooltip.empty())
        return false;
    // Without a current manager the request still counts as handled.
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ShowTooltip(m_Tooltip.c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}
