#pragma once
// The application's player profiles as the profile manager sees them: the
// profile files, their names and ids, switching, creating with the default key
// bindings, deleting and the statistics with their badge test.
#include "game/ui/setup/ProfileStore.h"

class ProfileStoreAppLink : public IProfileStore {
public:
    std::vector<std::string> ListProfiles() override;
    std::string ReadName(const std::string& path) override;
    uint32_t ReadID(const std::string& path) override;
    std::string GetCurrentProfile() override;
    bool SwitchProfile(const std::string& path) override;
    bool CreateProfile(const std::string& path, const std::string& name) override;
    bool DeleteProfile(const std::string& path) override;
    bool LoadSummary(const std::string& path, ProfileSummary& out) override;
    int32_t GetNameMaxLength() override;
    std::string GetForbiddenNameChars() override;
};
