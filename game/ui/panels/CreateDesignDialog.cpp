/*
 * Builds a text prompt around private copies of a blueprint and its weapon groups, and passes both
 * copies to the design screen on acceptance.
 */
#include "game/ui/panels/CreateDesignDialog.h"

#include "engine/ui/FrameStyle.h"
#include "game/ui/controls/DesignSectionView.h"
#include "game/ui/screens/DesignScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

CreateDesignDialog::CreateDesignDialog(DesignScreen* screen, const ShipBlueprint& design,
                                       const WeaponGroupSet& groups)
    : m_pScreen(screen), m_Design(design), m_Groups(groups)
{
    TextInputDialogDesc desc;
    desc.m_pBorderFrame = &GetThinBorderFrame();
    desc.m_pFillFrame = &GetThinBorderFillFrame(0);
    std::copy(GetDesignBorderColour(), GetDesignBorderColour() + 4, desc.m_BorderColor);
    std::copy(g_DesignFillColor, g_DesignFillColor + 4, desc.m_FillColor);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::copy(black, black + 4, desc.m_EditFrameColor);
    desc.m_Prompt = g_strDesignCreatedlgText;
    desc.m_EditStyle = 10;
    desc.m_MaxLength = kMaxNameLength;
    desc.m_ExcludedChars = kRefusedCharacters;
    Setup(desc);
    // This edits the copy's name, so the caller's blueprint keeps its own.
    SetText(m_Design.m_Name.c_str());
}

bool CreateDesignDialog::OnAccept()
{
    const std::string name = GetText();
    if (!name.empty())
        m_Design.m_Name = name;
    // Without a screen the new name still lands in m_Design, where GetDesign finds it, but no
    // design is added.
    if (m_pScreen)
        m_pScreen->AddDesign(m_Design, m_Groups);
    return true;
}
