#pragma once
// The setup screens' memory in the current profile's settings file: the
// text forms of the remembered choices, the query times of networked games
// and the species list. The screens read every key with a default formatted
// from a fresh GameSetupParams, so a profile without keys shows the game's
// defaults. A failed write is logged with the file and key and otherwise
// ignored: the screen goes on with what it shows.
#include <cstdint>
#include <string>

namespace gamesetup {
constexpr const char* kSettingsSection = "GameSettings";
constexpr const char* kOptionsSection = "GameOptions";
} // namespace gamesetup

// The stored text, or the default when the key is missing.
std::string ReadSetupSetting(const std::string& file, const char* section, const char* key,
                             const std::string& defaultText);
int32_t ReadSetupInt(const std::string& file, const char* section, const char* key, int32_t defaultValue);
bool ReadSetupBool(const std::string& file, const char* section, const char* key, bool defaultValue);
void WriteSetupSetting(const std::string& file, const char* section, const char* key,
                       const std::string& text);
void WriteSetupInt(const std::string& file, const char* section, const char* key, int32_t value);
void WriteSetupBool(const std::string& file, const char* section, const char* key, bool value);

// "QueryTimeBase" and "QueryTimeExtra" of "GameOptions": each text read is
// written back as it was, so both keys exist afterwards. The base reads 0 (or
// no number) as no limit, otherwise 10..120; the extra 0..30.
void LoadQueryTimes(const std::string& file, float& outLimit, float& outExtra);
// No limit is written as 0; other values are truncated.
void SaveQueryTimes(const std::string& file, float limit, float extra);

// A new game's seed: a draw of the set-up screens' own generator (never a
// simulation's) XOR the time in seconds since 1970.
uint32_t DrawSetupSeed();

// The names of the species of the mask in index order, joined by "|".
std::string SpeciesMaskToText(int32_t mask);
// Words split at " " and "|"; each that names a species (any case) sets its bit.
int32_t SpeciesMaskFromText(const std::string& text);
