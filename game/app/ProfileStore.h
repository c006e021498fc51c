#pragma once
// The application's profile files as the front end's profile dialogs see
// them: listing, deleting, creating and switching profiles, and a new
// profile's key bindings from the settings file.
#include "game/ui/setup/ProfileDialogs.h"

class ProfileStore : public IProfileStore {
public:
    std::vector<std::string> ListProfiles() override;
    bool DeleteProfile(const std::string& path) override;
    bool SwitchProfile(const std::string& path) override;
    bool CreateProfile(const std::string& path, const std::string& name) override;
    bool WriteDefaultKeyBindings(const std::string& path) override;
};
