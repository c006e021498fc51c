#pragma once
// One-shot sounds: a file from the data tree played once, not looping, in a
// volume category, with nothing for the caller to keep. Ogg Vorbis and PCM
// WAV files are read. Without a sound manager (the silent path) nothing plays.
#include <cstdint>

// False when there is no sound manager, the category is out of range or the
// file does not load or decode (logged).
bool PlaySoundOnce(const char* file, int category, float volume);
// How many sounds of the category are still playing; sounds that ended are
// released here.
int CountPlayingSounds(int category);
// Stops every one-shot sound and drops the decoded sounds (StopAllSounds).
void StopOneShotSounds();
