#include "game/app/CombatSessionAppLinks.h"

#include "game/app/Application.h"
#include "game/app/MusicCues.h"

void CombatSessionAppLinks::PlayBattleCue(int32_t species)
{
    PlayMusicCue(MUSIC_BATTLE, species);
}

bool CombatSessionAppLinks::SubmitCombatCommand(NetMessage& command, bool force)
{
    auto* application = dynamic_cast<Application*>(IApplication::Get());
    return application && application->SubmitCombatCommand(command, force);
}

CombatSessionAppLinks& CombatSessionAppLinks::Get()
{
    static CombatSessionAppLinks s_Links;
    return s_Links;
}
