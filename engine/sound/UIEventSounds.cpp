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

const UIEventSound* Find(const char* name)
{
    if (!name)
        return nullptr;
    const auto found = Table().find(name);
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
    return sound && PlaySoundOnce(sound->m_File.c_str(), kUIEventSoundCategory, sound->m_Volume);
}
