/*
 * Maps a situation and a species to a streamed track and remembers the playing cue's table index
 * in s_CurrentCue. PlayMusicCue looks the pair up, fades out the present music and asks for the
 * new track; StopMusicCue forgets the cue, so the same pair can start again.
 */
#include "game/app/MusicCues.h"

#include "engine/sound/Music.h"
#include "game/app/Application.h"
#include "game/defs/SpeciesInfo.h"

namespace {

const MusicCue kCues[kMusicCueCount] = {
    {MUSIC_BATTLE, SPECIES_HUMAN, "Music/combat_human_001.ogg"},
    {MUSIC_BATTLE, SPECIES_REDEDO, "Music/combat_rededo_001.ogg"},
    {MUSIC_BATTLE, SPECIES_REZID, "Music/combat_rezid_001.ogg"},
    {MUSIC_BATTLE, SPECIES_RORU, "Music/combat_roru_001.ogg"},
    {MUSIC_BATTLE, SPECIES_VARU, "Music/combat_varu_001.ogg"},
    {MUSIC_FRONT_END, -1, "Music/opening_frontend.ogg"},
    {MUSIC_STRATEGY, -1, "Music/strat_ambient_001.ogg"},
};

constexpr float kFadeSeconds = 1.0f;

int32_t s_CurrentCue = -1;

bool IsMusicOn()
{
    // The cast gives null without an application and for one of another type; both count as music
    // off.
    const Application* application = dynamic_cast<const Application*>(IApplication::Get());
    return application && application->IsMusicOn();
}

} // namespace

const MusicCue* GetMusicCues()
{
    return kCues;
}

void PlayMusicCue(int32_t situation, int32_t species)
{
    if (!IsMusicOn())
        return;
    int32_t found = -1;
    for (int32_t i = 0; i < kMusicCueCount; ++i) {
        // The -1 is compared like a number, not as a wildcard: MUSIC_STRATEGY with species 3 finds
        // no row.
        if (kCues[i].m_Situation == situation && kCues[i].m_Species == species) {
            found = i;
            break;
        }
    }
    if (found < 0 || found == s_CurrentCue)
        return;
    FadeOutMusic(kFadeSeconds);
    s_CurrentCue = -1;
    // The music player starts a track asked for during a fade when the fade ends.
    PlayMusic(kCues[found].m_pTrack, true);
    s_CurrentCue = found;
}

void StopMusicCue()
{
    FadeOutMusic(kFadeSeconds);
    s_CurrentCue = -1;
}

int32_t GetCurrentMusicCue()
{
    return s_CurrentCue;
}
