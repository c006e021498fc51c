/*
 * Passes the profile manager's requests on to the free profile functions, turns their results into
 * the types it expects, and keeps no state of its own.
 */
#include "game/app/ProfileStoreAppLink.h"

#include "engine/core/IniSettings.h"
#include "game/app/KeyBindings.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/ProfileStats.h"
#include "game/ui/setup/ProfileManager.h"

#include <algorithm>

std::vector<std::string> ProfileStoreAppLink::ListProfiles()
{
    std::vector<std::string> files;
    ListProfileFiles(ProfileManager::kProfilePattern, files);
    return files;
}

std::string ProfileStoreAppLink::ReadName(const std::string& path)
{
    std::string name;
    ReadProfileName(path.c_str(), name);
    return name;
}

uint32_t ProfileStoreAppLink::ReadID(const std::string& path)
{
    return ReadProfileID(path.c_str());
}

std::string ProfileStoreAppLink::GetCurrentProfile()
{
    // Without the leading "::" this would call the method itself, without end.
    return ::GetCurrentProfile();
}

bool ProfileStoreAppLink::SwitchProfile(const std::string& path)
{
    return ::SwitchProfile(path.c_str());
}

bool ProfileStoreAppLink::CreateProfile(const std::string& path, const std::string& name)
{
    if (!CreateProfileFile(path.c_str(), name.c_str()))
        return false;
    // A new player starts from the bindings of the main settings file.
    KeyBindingTable table;
    KeyBindings(GetSettingsFileName(), table);
    // The result of this write is not passed on: true means that the file was created with its
    // name and id.
    WriteKeyBindings(path.c_str(), table);
    return true;
}

bool ProfileStoreAppLink::DeleteProfile(const std::string& path)
{
    return DeleteProfileFile(path.c_str());
}

bool ProfileStoreAppLink::LoadSummary(const std::string& path, ProfileSummary& out)
{
    out = ProfileSummary{};
    ProfileStats stats;
    const bool read = LoadProfileStats(path.c_str(), stats);
    // A failed load can leave some tables filled; clearing them makes the summary all zeros, and
    // the badge test below then finds no wins.
    if (!read)
        stats.Clear();
    static_assert(ProfileSummary::kSpeciesSlots == kProfileSpeciesCount);
    std::copy(stats.m_GamesPerSpecies, stats.m_GamesPerSpecies + kProfileSpeciesCount, out.m_Games);
    std::copy(stats.m_WinsPerSpecies, stats.m_WinsPerSpecies + kProfileSpeciesCount, out.m_Wins);
    std::copy(stats.m_LossesPerSpecies, stats.m_LossesPerSpecies + kProfileSpeciesCount, out.m_Losses);
    // The function holds its own copy of the statistics, so it can be called after the local table
    // is gone.
    out.m_IsBadgeEarned = [stats](const char* badge) { return IsUnlockedByStats(stats, badge); };
    return read;
}

int32_t ProfileStoreAppLink::GetNameMaxLength()
{
    return GetProfileNameMaxLength();
}

std::string ProfileStoreAppLink::GetForbiddenNameChars()
{
    const char* chars = GetProfileNameForbiddenChars();
    // A std::string must not be built from a null pointer.
    return chars ? chars : "";
}
