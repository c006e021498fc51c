#include "game/app/CombatSessionAppLinks.h"

#include "game/app/MusicCues.h"

void CombatSessionAppLinks::PlayBattleCue(int32_t species)
{
    PlayMusicCue(MUSIC_BATTLE, species);
}

CombatSessionAppLinks& CombatSessionAppLinks::Get()
{
    static CombatSessionAppLinks s_Links;
    return s_Links;
}
