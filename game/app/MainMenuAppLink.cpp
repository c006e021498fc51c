#include "game/app/MainMenuAppLink.h"

#include "engine/net/SyncServer.h"
#include "game/app/AppVersion.h"
#include "game/app/Application.h"
#include "game/app/MusicCues.h"
#include "game/app/PlayerProfiles.h"

std::string MainMenuAppLink::GetProfileName()
{
    std::string name;
    const std::string path = GetCurrentProfile();
    if (!path.empty())
        ReadProfileName(path.c_str(), name);
    return name;
}

bool MainMenuAppLink::HasValidProfile()
{
    return !GetCurrentProfile().empty() && CurrentProfileExists();
}

void MainMenuAppLink::PlayMenuMusic()
{
    PlayMusicCue(MUSIC_FRONT_END, -1);
}

void MainMenuAppLink::ShowOptionsMenu(bool show)
{
    m_Application.ShowOptionsMenu(show);
}

void MainMenuAppLink::RequestQuit()
{
    m_Application.RequestQuit();
}

void MainMenuAppLink::SetSetupScreenOpen(bool open)
{
    m_Application.SetScenarioGame(open);
}

std::string MainMenuAppLink::GetVersionText()
{
    return GetLongVersionText();
}

bool MainMenuAppLink::IsMinimised()
{
    // The engine keeps drawing while the window is inactive; a minimised
    // window is an inactive one with nothing to see.
    return false;
}

bool MainMenuAppLink::IsIntroRunning()
{
    return m_Application.HasTitleSequence();
}

bool MainMenuAppLink::IsTutorialGame()
{
    return m_Application.IsTutorialGame();
}

void MainMenuAppLink::SetTutorialGame(bool tutorial)
{
    m_Application.SetTutorialGame(tutorial);
}

int32_t MainMenuAppLink::GetProfileNameMaxLength()
{
    return ::GetProfileNameMaxLength();
}

std::string MainMenuAppLink::GetProfileSettingsFile()
{
    return GetCurrentProfile();
}

bool MainMenuAppLink::StartSetupGame(int32_t multiplayer, bool localNetwork, const GameSetupParams& setup)
{
    const int32_t mode = multiplayer ? SyncServer::MODE_NETWORK : SyncServer::MODE_LOCAL;
    // Hosting opens the lobby, a single-player game's too: its player fills
    // the open slots with computer players there and launches.
    return m_Application.CreateMatchmakingHost(mode, localNetwork, setup);
}

void MainMenuAppLink::OpenGameBrowser(bool lanOnly)
{
    m_Application.OpenGameBrowser(lanOnly);
}
