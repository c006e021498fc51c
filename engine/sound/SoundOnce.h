#pragma once
// Making sounds from files: CreateSound gives a Sound3D to hold, move and
// replay; PlaySoundOnce plays a file once with nothing for the caller to keep.
// Without a sound manager (the silent path) nothing is made and nothing plays.
#include <cstdint>

class Sound3D;

// A new Sound3D of the named file in the category, with one reference (the
// caller's); null for an empty name, no device or a file that does not load.
// It is in no category list until it plays.
Sound3D* CreateSound(const char* name, int category, bool looping, uint32_t priority);
// Creates, plays with the gain and lets go: the category list keeps the sound
// until it has played.
void PlaySoundOnce(const char* name, int category, uint32_t priority, float gain);
