/*
 * Wraps a design screen that has no game, and hands the lobby its panel, add button and current
 * design.
 */
#include "game/app/LobbyDesignScreen.h"

#include "game/ui/controls/ScreenBar.h"

LobbyDesignScreen::LobbyDesignScreen(int32_t species) : m_Screen(nullptr, species)
{
}

LobbyDesignScreen::~LobbyDesignScreen()
{
    // Detaches the panel from its parent before the member is destroyed.
    m_Screen.SetParent(nullptr);
}

const Panel* LobbyDesignScreen::GetAddShipControl() const
{
    // Without a game the main button only ever adds.
    return const_cast<DesignScreen&>(m_Screen).GetScreenBar().GetMainButton();
}

const ShipDesign* LobbyDesignScreen::GetCurrentDesign() const
{
    // Refills the one shared m_Design, so a pointer returned earlier shows the new composition
    // too.
    m_Screen.BuildDesign(&m_Design);
    return m_Design.GetSection(0) ? &m_Design : nullptr;
}

void LobbyDesignScreen::Open()
{
    m_Screen.SetHidden(false);
    m_Screen.OnEnter();
}
