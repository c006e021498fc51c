/*
 * Fills one program-wide table from a CSV file and answers play requests from it.
 * LoadUIEventSounds empties the table, then the row reader passes each parsed row to AddRow; the
 * play and lookup calls go through Find, so an event without an entry is silently ignored. Alerts
 * share the table but also use a separately set window.
 */
#include "engine/ui/UIEventSounds.h"

#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"
#include "platform/Window.h"

#include <cstdlib>

namespace {

// Borrowed, not owned: whoever sets it must clear it before the window is destroyed.
platform::Window* s_pAlertWindow = nullptr;

class UISoundRowReader : public CsvRowHandler {
public:
    int GetColumnCount() override { return 3; }
    bool ParseRow(char** cells, const char* path, int lineNumber) override
    {
        return UIEventSounds::Get().AddRow(cells, path, lineNumber);
    }
};

} // namespace

UIEventSounds& UIEventSounds::Get()
{
    static UIEventSounds s_Table;
    return s_Table;
}

bool UIEventSounds::AddRow(char** cells, const char* fileName, int lineNumber)
{
    if (!cells[0][0]) {
        LogWarning("[%s,%i] Empty UI event name.\n", fileName ? fileName : "", lineNumber);
        return true;
    }
    // Finds or creates the entry; both fields are then assigned, so nothing of an earlier row for
    // the name remains.
    UIEventSoundEntry& entry = m_Table[cells[0]];
    entry.m_Sound = cells[1];
    if (!cells[2][0]) {
        entry.m_Volume = 1.0f;
    } else {
        // "50" becomes a gain of 0.5. Zero, negative or non-numeric text ends at the floor of
        // 0.01, and there is no upper limit: "150" gives 1.5.
        const float volume = float(atof(cells[2]) * 0.01);
        entry.m_Volume = volume > 0.01f ? volume : 0.01f;
    }
    return true;
}

const UIEventSoundEntry* UIEventSounds::Find(const char* name) const
{
    if (!name)
        return nullptr;
    const auto found = m_Table.find(name);
    return found == m_Table.end() ? nullptr : &found->second;
}

bool LoadUIEventSounds(const char* fileName)
{
    // Emptied before the file name is even checked, so a failed load does not keep the earlier
    // entries.
    ClearUIEventSounds();
    UISoundRowReader reader;
    if (!fileName || !ParseCSVFile(fileName, reader)) {
        LogWarning("LoadUIEventSounds: Failed to load %s.\n", fileName ? fileName : "");
        return false;
    }
    return true;
}

void ClearUIEventSounds()
{
    UIEventSounds::Get().Clear();
}

void PlayUIEvent(const char* name)
{
    const UIEventSoundEntry* entry = UIEventSounds::Get().Find(name);
    if (!entry || entry->m_Sound.empty())
        return;
    PlaySoundOnce(entry->m_Sound.c_str(), SOUND_CATEGORY_GUI, 0, entry->m_Volume);
}

const char* GetUIEventSound(const char* name)
{
    const UIEventSoundEntry* entry = UIEventSounds::Get().Find(name);
    // The pointer belongs to the table's string; do not keep it across a reload or a clear.
    return entry ? entry->m_Sound.c_str() : nullptr;
}

void PlayUIAlert(const char* name)
{
    const UIEventSoundEntry* entry = UIEventSounds::Get().Find(name);
    // An unknown event neither sounds nor flashes, while a known one with an empty sound still
    // flashes the window. The entry's own volume is not used here.
    if (!entry)
        return;
    // In the background too the sound manager plays it: OpenAL keeps playing
    // while another program has the focus.
    if (!entry->m_Sound.empty())
        PlaySoundOnce(entry->m_Sound.c_str(), SOUND_CATEGORY_GUI, 0, 1.0f);
    if (s_pAlertWindow)
        s_pAlertWindow->Flash();
}

void SetUIAlertWindow(platform::Window* window)
{
    s_pAlertWindow = window;
}
