#pragma once
// The sounds of user-interface events: a table from event names ("UI_...") to
// sound files, read from a two-column CSV file (name, file), and the one call
// that plays the sound of an event. Without a sound manager (a headless or
// silent run) nothing plays and nothing is logged.
#include <string>

// Replaces the table with the file's rows; false (table empty) when the file
// does not load. Rows without a name or a file are logged and skipped.
bool LoadUIEventSounds(const char* path);
// Registers or replaces one event's sound.
void SetUIEventSound(const std::string& name, const std::string& file);
void ClearUIEventSounds();
// The file registered for the event (names compare without regard to case);
// empty when there is none.
std::string FindUIEventSound(const char* name);
// Plays the event's sound once in the interface's volume category; false when
// the event has no sound or nothing can play.
bool PlayUIEventSound(const char* name);
