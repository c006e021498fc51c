/*
 * Looks up a technology's icon by name once, at construction, and afterwards handles only the
 * tooltip request itself.
 */
#include "game/ui/controls/TechIconCell.h"

#include "engine/render/SpriteTable.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/defs/Tech.h"

std::string MakeTechIconName(const Tech* tech)
{
    return tech ? "TECHICON_" + tech->m_Name : std::string();
}

TechIconCell::TechIconCell(const Tech* tech, bool shown) : m_pTech(tech), m_bShown(shown)
{
    // A technology without art of its own keeps an empty icon.
    if (const SpriteEntry* entry = SpriteTable::Find(MakeTechIconName(tech)))
        m_Sprite.LoadFromTable(*entry);
    SetHidden(!shown);
}

bool TechIconCell::OnEvent(const InputEvent& event)
{
    // Without a technology the request goes on to the base. With one it counts as handled even
    // when no panel manager is current and nothing is shown.
    if (event.type == InputEventType::TooltipRequest && m_pTech) {
        if (PanelManager* manager = PanelManager::GetCurrent())
            manager->ShowTooltip(m_pTech->GetDisplayName().c_str(), event.tooltip.x, event.tooltip.y);
        return true;
    }
    return Panel::OnEvent(event);
}
