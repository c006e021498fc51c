/*
 * Enables size buttons from a player's researched technologies, and lets a panel open or close the
 * panel manager's single popup on behalf of an owner. Button pointers may be null and are then
 * skipped.
 */
#include "game/ui/controls/ShipSizeSelector.h"

#include "engine/ui/Control.h"
#include "engine/ui/PanelManager.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"
#include "game/ui/controls/PanelHelpers.h"

namespace {

// Looks the name up in the current definitions' master tree; if the definitions, the tree or the
// technology is absent, the answer is false and the size stays disabled.
bool Researched(const TechTree& tree, const char* name)
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const MasterTechTree* master = definitions ? definitions->GetMasterTechTree() : nullptr;
    const Tech* tech = master ? master->FindTech(name) : nullptr;
    return tech && tree.IsResearched(tech);
}

} // namespace

ShipSizeSelector::ShipSizeSelector(Control* smallest, Control* cruiser, Control* dreadnought)
    : m_Buttons{smallest, cruiser, dreadnought}
{
    SetMouseTransparent(true);
}

void ShipSizeSelector::UpdateForPlayer(const TechTree* techTree)
{
    if (!techTree)
        return;
    const bool enabled[3] = {true, Researched(*techTree, kCruiserTech),
                             Researched(*techTree, kDreadnoughtTech)};
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        if (m_Buttons[i])
            SetButtonEnabled(*m_Buttons[i], enabled[i]);
    SetRect(GetRect());
}

void OpenPopup(Panel* popup, Panel* owner)
{
    if (PanelManager* panels = PanelManager::GetCurrent())
        panels->SetPopup(popup, owner);
}

void ClosePopupIfOwner(Panel* owner)
{
    // The owner check keeps one panel from closing a popup that another has since opened.
    PanelManager* panels = PanelManager::GetCurrent();
    if (panels && panels->GetPopup() && panels->GetPopupOwner() == owner)
        panels->SetPopup(nullptr, nullptr);
}
