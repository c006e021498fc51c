// The application's part in the strategy main screen's life: it is made as
// the local client's game starts and goes as the strategy layer stops.
#include "game/app/Application.h"

#include "engine/core/Log.h"
#include "game/app/CommWindowLink.h"
#include "game/app/StrategyScreenLink.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/screens/StarMapScreen.h"

#include <memory>

StarMapScreen* Application::GetStarMapScreen() const
{
    return StarMapScreen::GetCurrent();
}

IProcessingDialog* Application::GetProcessingDialog()
{
    return GetStarMapScreen() ? m_pStrategyScreenLink.get() : nullptr;
}

void Application::ShowStrategyScreen(IStrategyClient* client)
{
    auto* local = dynamic_cast<StrategyClient*>(client);
    ClientUI* ui = local ? local->GetClientUI() : nullptr;
    if (!ui || !local->GetLocalPlayer()) {
        LogWarningLevel(2,
                        "Application::ShowStrategyScreen: the client has no screens or no local player.\n");
        return;
    }
    // One screen per game: a screen of an earlier game goes first.
    OnStrategyStopped();
    auto screen = std::make_unique<StarMapScreen>(*local, *m_pStrategyScreenLink);
    StarMapScreen* shown = screen.get();
    ui->AttachScreens(std::move(screen));
    SetActivePanelRoot(shown);
    shown->OnActivate();
    m_HotKeyScreens.m_pStrategyMainScreen = m_pStrategyScreenLink.get();
    // The communication window is the strategy game's chat window.
    m_HotKeyScreens.m_pChatWindow = m_pCommWindowLink.get();
    if (ScreenBar* bar = shown->GetScreenBar())
        bar->SetChat(m_pCommWindowLink.get());
}

void Application::OnStrategyStopped()
{
    StarMapScreen* screen = GetStarMapScreen();
    if (!screen)
        return;
    if (m_HotKeyScreens.m_pStrategyMainScreen == m_pStrategyScreenLink.get())
        m_HotKeyScreens.m_pStrategyMainScreen = nullptr;
    if (m_HotKeyScreens.m_pChatWindow == m_pCommWindowLink.get())
        m_HotKeyScreens.m_pChatWindow = nullptr;
    if (m_pActiveScreen == screen)
        RemoveActivePanelRoot();
    // The client's screen attachment owns the screen.
    screen->GetClient().GetClientUI()->AttachScreens(nullptr);
}
