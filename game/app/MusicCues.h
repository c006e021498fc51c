#pragma once
// The music cues: which streamed track plays in which situation of the game
// (front end, strategy layer, battle by the local player's species), changed
// with a one-second fade. The table is built into the program.
#include <cstdint>

enum MusicSituation : int32_t {
    MUSIC_FRONT_END = 0,
    MUSIC_STRATEGY = 1,
    MUSIC_BATTLE = 2,
};

struct MusicCue {
    int32_t m_Situation;
    int32_t m_Species; // -1: any species
    const char* m_pTrack;
};

inline constexpr int32_t kMusicCueCount = 7;
// The cue table in search order.
const MusicCue* GetMusicCues();

// Starts the track of the first cue with exactly this situation and species,
// fading the present music out, unless that cue is already the current one.
// Nothing happens while the application's music setting is off (or there is
// no application), nor for a pair without a cue: the present music goes on.
void PlayMusicCue(int32_t situation, int32_t species);
// Fades the music out over one second and forgets the current cue, whatever
// the music setting.
void StopMusicCue();
// The current cue's index in the table, or -1 for none.
int32_t GetCurrentMusicCue();
