#include "game/app/StrategyScreenLink.h"

#include "game/app/Application.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/MusicCues.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/ProfileStats.h"
#include "game/ui/screens/StarMapScreen.h"

DrawDevice* StrategyScreenLink::GetDrawDevice()
{
    return m_Application.GetDrawDevice();
}

void StrategyScreenLink::PlayStrategyMusic()
{
    PlayMusicCue(MUSIC_STRATEGY, -1);
}

void StrategyScreenLink::RecordTurnPlayed(int32_t gameId, int32_t species)
{
    const std::string profile = GetCurrentProfile();
    if (!profile.empty())
        RecordGamePlayed(profile.c_str(), gameId, species);
}

std::string StrategyScreenLink::GetProfileFileName()
{
    return GetCurrentProfile();
}

bool StrategyScreenLink::IsSyncErrorDetected()
{
    const StrategyNetworkClient* client = m_Application.GetStrategyClient();
    return m_Application.GetStrategyApp()->IsRunning() && client && client->GetSyncErrorFrame() != -1;
}

void StrategyScreenLink::FlashWindow()
{
    m_Application.FlashWindow();
}

void StrategyScreenLink::RenderNow()
{
    if (m_Application.GetDrawDevice())
        m_Application.Render();
}

bool StrategyScreenLink::IsHostingGame()
{
    return m_Application.GetStrategyServer() != nullptr;
}

bool StrategyScreenLink::IsServerProcessingTurn()
{
    const StrategyServer* server = m_Application.GetStrategyApp()->GetStrategyServer();
    return server && server->IsTurnInProgress();
}

void StrategyScreenLink::RequestLeaveGame()
{
    m_Application.RequestLeaveStrategyGame();
}

void StrategyScreenLink::Open(const char* title)
{
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->ShowProcessingPanel(title);
}

void StrategyScreenLink::SetPlayer(const StrategyPlayer* player)
{
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->SetProcessingPlayer(player);
}

void StrategyScreenLink::Close()
{
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->HideProcessingPanel();
}

void StrategyScreenLink::GetCommandState(int32_t id, uint32_t* state)
{
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->GetCommandState(id, state);
}

void StrategyScreenLink::ExecuteCommand(int32_t id)
{
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->ExecuteCommand(id);
}
