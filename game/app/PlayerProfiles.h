#pragma once
// Player profiles: one INI file per local player, "Profiles/Profile_<name>.ini",
// holding the player's name and id ("Identity"), the game-list filters
// ("GameBrowser"), the key bindings ("KeyBindings") and the statistics
// ("Data"). Section "Locale", key "CurrentProfile" of qvne.ini names the
// current profile by its path. Every operation reads or writes the file
// through the INI helpers; nothing is cached but the current-profile path.
// Start-up converts profiles of the older "Profiles/<name>.profile" format.
#include "game/app/KeyBindings.h"
#include "game/app/ProfileStats.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The internet game list's filter of a profile; 0 and empty mean no limit.
struct GameListFilters {
    uint32_t m_MinPlayers = 0;
    uint32_t m_MaxPlayers = 0;
    // Kept with the others; the game list does not apply it.
    uint32_t m_MaxPing = 0;
    std::string m_GameName;
    bool m_bHidePassworded = false;
    bool m_bHideOtherVersions = false;
};

// A whole profile in memory, as old files are converted.
struct PlayerProfile {
    std::string m_Name;
    uint32_t m_ProfileID = 0;
    GameListFilters m_Filters;
    bool m_bFilterEnabled = false;
    KeyBindingTable m_KeyBindings;
    ProfileStats m_Stats;

    PlayerProfile() { m_KeyBindings.Clear(); }
};

// Re-reads "CurrentProfile" from qvne.ini; empty when there is none.
std::string GetCurrentProfile();
// True when the current profile is named and its file opens.
bool CurrentProfileExists();

// "ProfileName" of "Identity"; absent or empty gives the localised default
// player name.
void ReadProfileName(const char* path, std::string& out);
// "ProfileID" of "Identity"; 0 when absent.
uint32_t ReadProfileID(const char* path);
// The id's text as stored, the key of the statistics scrambler; a profile
// without one uses a fixed fallback text. Always true.
bool ReadProfileIDText(const char* path, std::string& out);
bool WriteProfileID(const char* path, uint32_t id);
// zlib's CRC-32 of the name, continued over the time in seconds (four bytes,
// little-endian): now, or the given time.
uint32_t MakeProfileID(const char* name);
uint32_t MakeProfileID(const char* name, uint32_t seconds);
// Writes a new profile's name and id. Refuses an existing file, an empty name,
// and names that cannot be a file name or an INI value (".", "..", control
// characters).
bool CreateProfileFile(const char* path, const char* name);

bool ReadFilterEnabled(const char* path);
bool WriteFilterEnabled(const char* path, bool enabled);
void ReadGameFilters(const char* path, GameListFilters& out);
// Stops at the first write that fails.
bool WriteGameFilters(const char* path, const GameListFilters& filters);
// Identity, filters, the 90 key bindings and the statistics; every step is
// attempted, true only when all succeeded.
bool WriteProfile(const PlayerProfile& profile, const char* path);

// Makes the profile current: gives it an id when it has none, names it in
// qvne.ini and, while the application runs, applies its key bindings and
// writes them back completed. A missing file empties CurrentProfile.
bool SwitchProfile(const char* path);
// Start-up: converts "Profiles/*.profile" files and, when no current profile
// exists, names the old current one ("Profiles/lastprofile.dat", deleted in
// any case) current in qvne.ini; the caller switches to it afterwards.
void ConvertOldProfiles();
// Reads a profile of the older format (key "value" lines) plus the key
// bindings of qvne.ini.
bool ReadOldProfile(const char* path, PlayerProfile& out);

// The files matching the pattern's wildcard in every mount of the file
// system, each with the pattern's directory in front. False without a pattern.
bool ListProfileFiles(const char* pattern, std::vector<std::string>& out);
// False when the file does not open; otherwise whether it was deleted.
bool DeleteProfileFile(const char* path);

// The lines of a profile file (a path as the INI helpers take it), without
// their line ends, each cut to maxLength characters. False when it does not open.
bool ReadProfileTextLines(const char* path, size_t maxLength, std::vector<std::string>& out);

// Limits of the text fields in which names and game passwords are typed.
int32_t GetProfileNameMaxLength();
// The characters a file name cannot hold.
const char* GetProfileNameForbiddenChars();
// The edit control's password style bit.
uint32_t GetPasswordFieldStyle();
int32_t GetPasswordMaxLength();
const char* GetPasswordForbiddenChars();
