#pragma once
// What the profile manager asks of the player profiles, which the application
// keeps (one INI file per player under "Profiles/"; reading, writing and
// switching are the application's): the profile files, their names and ids,
// the current profile, creating, deleting and switching, and a profile's
// statistics as the details panel shows them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A profile's statistics by species index (0-5), and its badge test.
struct ProfileSummary {
    static constexpr int32_t kSpeciesSlots = 6;
    int32_t m_Games[kSpeciesSlots] = {};
    int32_t m_Wins[kSpeciesSlots] = {};
    int32_t m_Losses[kSpeciesSlots] = {};
    // True when the profile has earned the badge of that name; none: no badge.
    std::function<bool(const char* badge)> m_IsBadgeEarned;
};

class IProfileStore {
public:
    virtual ~IProfileStore() = default;
    // The files matching "Profiles/Profile_*.ini", in the order found.
    virtual std::vector<std::string> ListProfiles() = 0;
    // The profile's ProfileName (the default player name when it has none).
    virtual std::string ReadName(const std::string& path) = 0;
    // The profile's ProfileID; 0 without one.
    virtual uint32_t ReadID(const std::string& path) = 0;
    // The current profile's path; empty without one.
    virtual std::string GetCurrentProfile() = 0;
    // Makes the file current (its key bindings apply); false when it is missing.
    virtual bool SwitchProfile(const std::string& path) = 0;
    // A new file with the name and an id, and the default key bindings; false
    // when the file exists, the name is empty or the file cannot be written.
    virtual bool CreateProfile(const std::string& path, const std::string& name) = 0;
    virtual bool DeleteProfile(const std::string& path) = 0;
    // The file's statistics; false (out at its defaults) when they do not read.
    virtual bool LoadSummary(const std::string& path, ProfileSummary& out) = 0;
    // The longest name a player may type, and the characters a name cannot hold.
    virtual int32_t GetNameMaxLength() = 0;
    virtual std::string GetForbiddenNameChars() = 0;
};
