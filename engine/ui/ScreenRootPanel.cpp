/*
 * Keeps the single host pointer and switches the root flags as screens come and go.
 */
#include "engine/ui/ScreenRootPanel.h"

namespace {

IPanelRootHost* s_pRootHost = nullptr;

} // namespace

void SetPanelRootHost(IPanelRootHost* host)
{
    s_pRootHost = host;
}

IPanelRootHost* GetPanelRootHost()
{
    return s_pRootHost;
}

ScreenRootPanel::~ScreenRootPanel()
{
    // Told about every destroyed root, active or not.
    if (s_pRootHost)
        s_pRootHost->ForgetPanelRoot(this);
    m_RootFlags &= uint8_t(~ROOT_FLAG_ACTIVE);
}

void ScreenRootPanel::SetRetireOnReplace(bool retire)
{
    if (retire)
        m_RootFlags |= ROOT_FLAG_RETIRE;
    else
        m_RootFlags &= uint8_t(~ROOT_FLAG_RETIRE);
}

TopLevelScreen::TopLevelScreen()
{
    m_RootFlags = ROOT_FLAG_RETIRE;
}

void TopLevelScreen::Activate(bool hudVisible)
{
    SetHudVisible(hudVisible);
    // IsActiveRoot is still false inside OnActivated, and already false again inside
    // OnDeactivated.
    OnActivated();
    m_RootFlags |= ROOT_FLAG_ACTIVE;
}

void TopLevelScreen::Deactivate()
{
    m_RootFlags &= uint8_t(~ROOT_FLAG_ACTIVE);
    OnDeactivated();
}
