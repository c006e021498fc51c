/*
 * Passes the options menu's requests on to the application and gives itself as host to the menus
 * it makes.
 */
#include "game/app/OptionsMenuAppLink.h"

#include "game/app/Application.h"
#include "game/app/MusicCues.h"
#include "game/ui/setup/OptionsMenu.h"

std::unique_ptr<Dialog> OptionsMenuAppLink::Create(bool inGame)
{
    return std::make_unique<OptionsMenu>(inGame, *this);
}

void OptionsMenuAppLink::ShowHotkeysScreen()
{
    m_Application.ShowHotKeyScreen(true);
}

void OptionsMenuAppLink::RebuildMainMenuScene()
{
    m_Application.ResetMainMenuBackground();
}

void OptionsMenuAppLink::SetEffectReloadFlag()
{
    m_Application.SetRefreshEffects();
}

void OptionsMenuAppLink::RestartFrontEndMusic()
{
    // Forgets the current cue first; otherwise PlayMusicCue would take the front end cue as
    // already playing and do nothing.
    StopMusicCue();
    PlayMusicCue(MUSIC_FRONT_END, -1);
}

void OptionsMenuAppLink::ShowMessage(const char* text)
{
    m_Application.ShowMessage(nullptr, text);
}
