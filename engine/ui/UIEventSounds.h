#pragma once
// The sounds of user-interface events: a table from event names ("UI_...",
// compared byte-wise, with case) to a sound name and a volume, read from a
// three-column CSV file (name, sound, volume in percent), and the calls that
// play an event. Without a sound manager (a headless or silent run) nothing
// plays and nothing is logged.
#include <map>
#include <string>

namespace platform {
class Window;
}

struct UIEventSoundEntry {
    std::string m_Sound;
    float m_Volume = 1.0f; // the gain; 1.0 is the category's full volume
};

class UIEventSounds {
public:
    // The program-wide table.
    static UIEventSounds& Get();

    // One row: event name, sound name, volume in percent (optional: 100). An
    // empty name is logged and skipped; a later row for a name replaces the
    // earlier one. Never stops the reading.
    bool AddRow(char** cells, const char* fileName, int lineNumber);
    // The entry of the event; null for a null or unknown name.
    const UIEventSoundEntry* Find(const char* name) const;
    void Clear() { m_Table.clear(); }

private:
    std::map<std::string, UIEventSoundEntry> m_Table;
};

// Reads the file into the table (emptied first); false when it cannot be read.
bool LoadUIEventSounds(const char* fileName);
void ClearUIEventSounds();
// Plays the event's sound once in the interface's category at the entry's
// volume; an unknown event or an empty sound does nothing.
void PlayUIEvent(const char* name);
// The event's sound name; null for a null or unknown name.
const char* GetUIEventSound(const char* name);
// An alert heard even while the game is in the background: the event's sound
// at full volume, then the main window flashes until it is brought forward.
void PlayUIAlert(const char* name);
// The main window that alerts flash (the application sets it; null clears it).
void SetUIAlertWindow(platform::Window* window);
