#pragma once
// The sounds of user-interface events, by event name ("UI_LAST_PLAYING", ...):
// a table of name to sound file and volume that the start-up fills, and the
// one call that plays an event's sound once in the interface category.
// Without a sound manager (the silent path) nothing plays.
#include <functional>
#include <string>

// Interface sounds play in this volume category.
constexpr int kUIEventSoundCategory = 4;

// Registers (or replaces) the sound of the event; names compare byte-wise.
void SetUIEventSound(const std::string& name, const std::string& file, float volume);
// Empties the table.
void ClearUIEventSounds();
// True when the table holds a sound file for the name.
bool HasUIEventSound(const char* name);
// Plays the event's sound once; false for a null or unknown name, an entry
// without a file, or when the sound does not play.
bool PlayUIEventSound(const char* name);
// What plays a registered sound (file, volume; whether it plays): the
// one-shot sound system until set; tests put their own, null restores it.
using UIEventSoundOutput = std::function<bool(const std::string& file, float volume)>;
void SetUIEventSoundOutput(UIEventSoundOutput output);
