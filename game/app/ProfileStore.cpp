/*
 * Passes the profile dialogs' requests on to the free profile functions and keeps no state of its
 * own.
 */
#include "game/app/ProfileStore.h"

#include "engine/core/IniSettings.h"
#include "game/app/KeyBindings.h"
#include "game/app/PlayerProfiles.h"

std::vector<std::string> ProfileStore::ListProfiles()
{
    std::vector<std::string> files;
    ListProfileFiles("Profiles/Profile_*.ini", files);
    return files;
}

bool ProfileStore::DeleteProfile(const std::string& path)
{
    return DeleteProfileFile(path.c_str());
}

bool ProfileStore::SwitchProfile(const std::string& path)
{
    // The leading "::" picks the free function; without it the method would call itself without
    // end.
    return ::SwitchProfile(path.c_str());
}

bool ProfileStore::CreateProfile(const std::string& path, const std::string& name)
{
    return CreateProfileFile(path.c_str(), name.c_str());
}

bool ProfileStore::WriteDefaultKeyBindings(const std::string& path)
{
    KeyBindingTable table;
    // The bindings come from the settings file, not from the current profile.
    KeyBindings(GetSettingsFileName(), table);
    return WriteKeyBindings(path.c_str(), table);
}
