#pragma once
// The statistics a player profile keeps of its games: the ids of the last ten
// games started, won and lost, and per species the games started, won and lost.
// They live in the profile's "Data" section as six texts ("Data1" to "Data6",
// with "DataVersion" = 2): each plain text is scrambled with the profile's id
// text and written as a list of decimal byte values ("72.101.").
//
// Plain texts: an id list is "17.2.305." (empty when there is none); a species
// row is "Human.3.Rezid.0.Rededo.0.Roru.1.Varu.0." (the five playable species).
#include <array>
#include <cstdint>
#include <string>

// Entries of an id list: at most 10 ids and the terminating 0.
constexpr int32_t kProfileRecentCapacity = 11;
constexpr int32_t kProfileSpeciesCount = 6;

struct ProfileStats {
    // Oldest first, zero-terminated.
    int32_t m_RecentGames[kProfileRecentCapacity];
    int32_t m_RecentWins[kProfileRecentCapacity];
    int32_t m_RecentLosses[kProfileRecentCapacity];
    // By species index (0 Human ... 5 Varu).
    int32_t m_GamesPerSpecies[kProfileSpeciesCount];
    int32_t m_WinsPerSpecies[kProfileSpeciesCount];
    int32_t m_LossesPerSpecies[kProfileSpeciesCount];

    ProfileStats() { Clear(); }
    // Sets all 51 values to 0.
    void Clear();
};

// "Data1" to "Data6" in table order.
using ProfileStatsTexts = std::array<std::string, 6>;

// Its own inverse: bytes keep their range (32-63, 64-127, 128-255), bytes
// below 32 stay. An empty text or key gives the text unchanged.
std::string ScrambleProfileText(const std::string& text, const std::string& key);
// Each byte as its signed decimal value followed by ".".
std::string EncodeByteList(const std::string& text);
// The bytes of a byte list, up to the first number that is missing, out of
// -128..127 or not followed by ".".
std::string DecodeByteList(const std::string& text);

// The zero-terminated list's ids, each as "%u.".
std::string IdListToText(const int32_t* list);
// Fails on a piece that is not a non-zero number, a missing ".", or an 11th id;
// what was parsed before stays, and the list is always zero-terminated.
bool ParseIdList(const std::string& text, int32_t* list, int32_t capacity);
// The five playable species' counts, "Name.count." each.
std::string SpeciesCountsToText(const int32_t counts[kProfileSpeciesCount]);
// Counts by species name (letter case ignored); the others stay 0. Fails on an
// unknown species, a missing or negative count, or a text cut short.
bool ParseSpeciesCounts(const std::string& text, int32_t counts[kProfileSpeciesCount]);

// False when the key is empty.
bool EncodeProfileStats(const ProfileStats& table, ProfileStatsTexts& out, const std::string& key);
// Clears the table and parses all six texts; false when the key is empty or
// any text does not parse (the values parsed remain).
bool DecodeProfileStats(const std::string& key, ProfileStats& out, const ProfileStatsTexts& texts);

// Replaces the file's "Data" section: "DataVersion" = 2, then the six texts.
bool WriteStatsSection(const ProfileStatsTexts& texts, const char* file);
// The six stored texts; a section of the older format is converted first.
void ReadStatsSection(const char* file, ProfileStatsTexts& out);

// Scrambled with the profile's id text.
bool SaveProfileStats(const char* file, const ProfileStats& table);
bool LoadProfileStats(const char* file, ProfileStats& out);

// Appends the id, dropping the oldest when the list would hold more than
// capacity - 1 ids. False for id 0, no list, a capacity below 2, or an id
// already listed.
bool AddRecentGameId(int32_t id, int32_t capacity, int32_t* list);

// Records a game of the profile file, once per game id; false for id 0, a
// species outside 0-5, a game already recorded, or a failed save. A damaged
// section is replaced by what could be read.
bool RecordGamePlayed(const char* file, int32_t gameId, int32_t species);
// A game already recorded as won or lost is not recorded again.
bool RecordWin(const char* file, int32_t gameId, int32_t species);
bool RecordLoss(const char* file, int32_t gameId, int32_t species);

// Badges: a name with "_gw25" needs more than 24 wins of a species whose name
// it contains, one with "_gw100" more than 24 wins of each playable species.
// Compared in lower case.
bool IsUnlockedByStats(const ProfileStats& table, const char* name);
// False also when the profile's statistics do not read.
bool CheckProfileUnlock(const char* file, const char* name);
