#include "engine/ui/UIEventSounds.h"

#include "engine/core/CsvReader.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"

#include <map>

namespace {

// The interface's volume category of the sound manager.
constexpr int kUISoundCategory = 4;

std::map<std::string, std::string, CaseInsensitiveLess>& Table()
{
    static std::map<std::string, std::string, CaseInsensitiveLess> s_Table;
    return s_Table;
}

class UISoundRowReader : public CsvRowHandler {
public:
    explicit UISoundRowReader(const char* path) : m_Path(path) {}
    int GetColumnCount() override { return 2; }
    bool ParseRow(char** cells, const char*, int lineNumber) override
    {
        if (!cells[0][0] || !cells[1][0]) {
            LogWarning("LoadUIEventSounds: Error in %s line %i.\n", m_Path, lineNumber);
            return true;
        }
        Table()[cells[0]] = cells[1];
        return true;
    }

private:
    const char* m_Path;
};

} // namespace

bool LoadUIEventSounds(const char* path)
{
    ClearUIEventSounds();
    UISoundRowReader reader(path ? path : "");
    if (!path || !ParseCSVFile(path, reader)) {
        LogWarning("LoadUIEventSounds: Failed to load %s.\n", path ? path : "");
        return false;
    }
    return true;
}

void SetUIEventSound(const std::string& name, const std::string& file)
{
    Table()[name] = file;
}

void ClearUIEventSounds()
{
    Table().clear();
}

std::string FindUIEventSound(const char* name)
{
    if (!name)
        return std::string();
    const auto found = Table().find(name);
    return found == Table().end() ? std::string() : found->second;
}

bool PlayUIEventSound(const char* name)
{
    // A headless or silent run has no sound manager: nothing to play.
    if (!SoundManager::IsInitialized())
        return false;
    const std::string file = FindUIEventSound(name);
    if (file.empty())
        return false;
    return PlaySoundOnce(file.c_str(), kUISoundCategory, 1.0f);
}
