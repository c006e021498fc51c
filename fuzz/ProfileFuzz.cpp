// links: game_app
// Feeds arbitrary bytes to the player profile readers as a profile file, as
// the settings file qvne.ini and as a profile of the older format: identity,
// game-list filters, key bindings and statistics are read. Switching to a
// profile and converting old ones write every key back through the INI writer,
// about a second a run, so the regular tests do those on the broken profiles.
// Everything happens in the target's own temporary folder.
#include "engine/core/IniSettings.h"
#include "fuzz/FuzzInput.h"
#include "game/app/KeyBindings.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/ProfileStats.h"
#include "platform/system/IniFile.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kProfile = "Profiles/Profile_Fuzz.ini";

bool Setup()
{
    if (!EnterFuzzFolder())
        return false;
    FileSystem::Initialise({"."});
    return true;
}

void Write(const char* path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    static bool ready = Setup();
    if (!ready || size > (256u << 10))
        return 0;
    std::error_code ignored;
    std::filesystem::remove_all("Profiles", ignored);
    std::filesystem::create_directories("Profiles", ignored);
    Write(kProfile, data, size);
    Write("qvne.ini", data, size);
    Write("Profiles/Old.profile", data, size);

    std::string text;
    ReadProfileName(kProfile, text);
    ReadProfileID(kProfile);
    ReadProfileIDText(kProfile, text);
    ReadFilterEnabled(kProfile);
    GameListFilters filters;
    ReadGameFilters(kProfile, filters);
    KeyBindingTable bindings;
    KeyBindings(kProfile, bindings);
    KeyBindings(GetSettingsFileName(), bindings);
    ProfileStatsTexts texts;
    ReadStatsSection(kProfile, texts);
    ProfileStats stats;
    LoadProfileStats(kProfile, stats);
    std::vector<std::string> lines;
    ReadProfileTextLines(kProfile, 512, lines);
    platform::IniReadSection(GetIniFilePath(kProfile), "KeyBindings", 32767);
    PlayerProfile old;
    ReadOldProfile("Profiles/Old.profile", old);
    GetCurrentProfile();
    CurrentProfileExists();
    return 0;
}
