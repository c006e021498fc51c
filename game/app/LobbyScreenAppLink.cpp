/*
 * Answers the lobby screen and the chat hot keys by forwarding to the application, its strategy
 * server or the current lobby. It keeps no state beyond the application reference: server and
 * lobby are looked up at each call, since either may be absent, and the calls then do nothing or
 * return false.
 */
#include "game/app/LobbyScreenAppLink.h"

#include "game/app/AppServices.h"
#include "game/app/Application.h"
#include "game/strategy/server/StrategyNetworkServer.h"

#include <chrono>

bool LobbyScreenAppLink::AreAllClientsReady() const
{
    // A single-player game's server runs in process: ready the same way.
    const StrategyNetworkServer* server = m_Application.GetStrategyServer();
    // and the host's own client has to be among its clients.
    return server && server->ReadyToLaunch() && !server->GetClients().empty();
}

void LobbyScreenAppLink::LaunchGame()
{
    m_Application.LaunchStrategyGame();
}

void LobbyScreenAppLink::LeaveGame()
{
    m_Application.RequestLeaveStrategyGame();
}

void LobbyScreenAppLink::DropClient(int32_t clientId)
{
    if (StrategyNetworkServer* server = m_Application.GetStrategyServer())
        server->KickClient(clientId);
}

void LobbyScreenAppLink::ShowMessage(const std::string& title, const std::string& text)
{
    m_Application.ShowMessage(title.c_str(), text.c_str());
}

// Counts from the steady clock's own epoch, so only differences between two calls mean anything.
double LobbyScreenAppLink::GetSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const float* LobbyScreenAppLink::GetSystemChatColour() const
{
    return g_ChatMsgColorSystem;
}

bool LobbyScreenAppLink::HasChatEntry() const
{
    LobbyScreen* lobby = LobbyScreen::GetCurrent();
    // A lobby that exists but is not the active panel root does not count, so hot keys leave its
    // chat alone while another screen is in front.
    return lobby && m_Application.GetActivePanelRoot() == lobby && lobby->HasChat();
}

void LobbyScreenAppLink::FocusChatEntry()
{
    if (LobbyScreen* lobby = LobbyScreen::GetCurrent())
        lobby->FocusChat();
}

void LobbyScreenAppLink::OnMotdReceived()
{
    if (LobbyScreen* lobby = LobbyScreen::GetCurrent())
        lobby->SetMOTD(GetMotdText());
}
