/*
 * Keeps a table from event name to sound file and volume, and hands a found entry to the output
 * function when one is set, else to the one-shot sound system. The table and the output are
 * function-local statics made on first use, and no lock guards them here.
 */
#include "engine/sound/UIEventSounds.h"

#include "engine/sound/SoundOnce.h"

#include <map>

namespace {

struct UIEventSound {
    std::string m_File;
    float m_Volume = 1.0f;
};

std::map<std::string, UIEventSound>& Table()
{
    static std::map<std::string, UIEventSound> table;
    return table;
}

UIEventSoundOutput& Output()
{
    static UIEventSoundOutput output;
    return output;
}

const UIEventSound* Find(const char* name)
{
    if (!name)
        return nullptr;
    const auto found = Table().find(name);
    // An entry with an empty file name counts as missing.
    return found != Table().end() && !found->second.m_File.empty() ? &found->second : nullptr;
}

} // namespace

void SetUIEventSound(const std::string& name, const std::string& file, float volume)
{
    Table()[name] = UIEventSound{file, volume};
}

void ClearUIEventSounds()
{
    Table().clear();
}

bool HasUIEventSound(const char* name)
{
    return Find(name) != nullptr;
}

bool PlayUIEventSound(const char* name)
{
    const UIEventSound* sound = Find(name);
    if (!sound)
        return false;
    if (Output())
        return Output()(sound->m_File, sound->m_Volume);
    return PlaySoundOnce(sound->m_File.c_str(), kUIEventSoundCategory, sound->m_Volume);
}

void SetUIEventSoundOutput(UIEventSoundOutput output)
{
    Output() = std::move(output);
}
