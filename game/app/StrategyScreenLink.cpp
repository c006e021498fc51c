/*
 * Passes the strategy screen's requests on to the application, its strategy game and the player's
 * profile, and passes processing notices and hot-key commands back to the screen. Nothing is
 * cached: the profile, the servers and the current screen are looked up on each call, since they
 * can come and go while this object stays. Calls that find no profile, server or screen do nothing
 * or return a neutral value such as false, 0, -1 or an empty string.
 */
#include "game/app/StrategyScreenLink.h"

#include "engine/core/Log.h"
#include "game/app/Application.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/MusicCues.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/ProfileStats.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/setup/TimersDialog.h"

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

std::string StrategyScreenLink::GetProfileName()
{
    std::string name;
    const std::string path = GetCurrentProfile();
    if (!path.empty())
        ReadProfileName(path.c_str(), name);
    return name;
}

bool StrategyScreenLink::IsTutorialOn()
{
    return m_Application.IsTutorialGame();
}

bool StrategyScreenLink::IsSyncErrorDetected()
{
    const StrategyNetworkClient* client = m_Application.GetStrategyClient();
    // An error frame of -1 stands for no error. The game must be running too, so an error frame
    // still held by the client does not count once the game has stopped.
    return m_Application.GetStrategyApp()->IsRunning() && client && client->GetSyncErrorFrame() != -1;
}

void StrategyScreenLink::FlashWindow()
{
    m_Application.FlashWindow();
}

void StrategyScreenLink::RenderNow()
{
    // Callers may ask for a frame on a machine that draws nothing; without a draw device the
    // request is dropped.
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

int32_t StrategyScreenLink::GetGameTurnState(uint32_t playerId)
{
    const StrategyServer* server = m_Application.GetStrategyApp()->GetStrategyServer();
    const StrategyPlayer* player = server ? server->FindPlayer(playerId) : nullptr;
    // Without a server on this machine, or for an id it does not know, the answer is -1 rather
    // than a status.
    return player ? player->m_Status : -1;
}

void StrategyScreenLink::RequestLeaveGame()
{
    m_Application.RequestLeaveStrategyGame();
}

// True once the server has begun handing the game over. False covers both a game that needs no
// handover (not hosted here, nobody else connected, not running, or already decided) and a
// migration that failed to start; only the failure is logged.
bool StrategyScreenLink::StartHostMigrationOnExit()
{
    // The host's own connection counts: two means another player is in the game.
    StrategyNetworkServer* server = m_Application.GetStrategyServer();
    StrategyApp* strategy = m_Application.GetStrategyApp();
    const auto* game = strategy ? dynamic_cast<const StrategyClient*>(strategy->GetClient()) : nullptr;
    if (!server || server->GetClientConnectionCount() < 2 || !strategy || !strategy->IsRunning() ||
        !strategy->GetStrategyServer() || !game || game->HasGameResult())
        return false;
    if (server->StartHostMigration())
        return true;
    LogWarningLevel(2, "StrategyScreenLink: the host migration did not start; leaving the game.\n");
    return false;
}

bool StrategyScreenLink::RecordGameWon(int32_t gameId, int32_t species)
{
    const std::string profile = GetCurrentProfile();
    return !profile.empty() && RecordWin(profile.c_str(), gameId, species);
}

bool StrategyScreenLink::RecordGameLost(int32_t gameId, int32_t species)
{
    const std::string profile = GetCurrentProfile();
    return !profile.empty() && RecordLoss(profile.c_str(), gameId, species);
}

int32_t StrategyScreenLink::GetProfileWinCount(int32_t species)
{
    const std::string profile = GetCurrentProfile();
    ProfileStats stats;
    // The species is checked before it indexes the win table, and the profile is read last, so a
    // bad index costs no file access.
    if (profile.empty() || species < 0 || species >= kProfileSpeciesCount ||
        !LoadProfileStats(profile.c_str(), stats))
        return 0;
    return stats.m_WinsPerSpecies[species];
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
    // With no screen open the caller's state is left as it was, so it must hold a usable value
    // beforehand.
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->GetCommandState(id, state);
}

void StrategyScreenLink::ExecuteCommand(int32_t id)
{
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->ExecuteCommand(id);
}

std::unique_ptr<Dialog> StrategyScreenLink::CreateTimersDialog()
{
    return std::make_unique<TimersDialog>(m_Application.GetStrategyClient(),
                                          m_Application.GetStrategyServer(), GetCurrentProfile());
}
