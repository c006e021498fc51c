#pragma once
// The avatar pictures a player can take, listed per species in
// "Avatars/AvatarTable.txt" (one line each: species, name, image file) and read
// once at start-up. Names are the keys that slots, saved games and messages
// carry; lookups by name ignore letter case.
#include "game/defs/SpeciesInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class MemoryFile;

struct AvatarEntry {
    int32_t m_Species = -1;
    std::string m_Name;
    std::string m_File; // image path inside the data tree
};

class AvatarDictionary {
public:
    static AvatarDictionary& Get();

    // The entries of a species in file order; an empty list outside 0-5.
    const std::vector<AvatarEntry>& GetEntries(int32_t species) const;
    void Clear();

    std::vector<AvatarEntry> m_Entries[SPECIES_COUNT];
};

namespace AvatarTable {
inline constexpr const char* kFileName = "Avatars/AvatarTable.txt";

// Reads the table through the file system into the dictionary, replacing what
// it held; false when the file cannot be opened (the dictionary is left alone).
bool Load();
// Fills the dictionary from a table already in memory, replacing what it held.
void Read(const std::string& fileName, const MemoryFile& file);
} // namespace AvatarTable

// Number of avatars of a species; 0 outside 0-5.
int AvatarCount(int32_t species);
// Entry index of a species' list, or null when either is out of range.
const AvatarEntry* FindAvatarEntryByIndex(int32_t species, int index);
// The first entry of that name (letter case ignored), species 0 to 5 in turn,
// each in file order; null when none has it.
const AvatarEntry* FindAvatarEntryByName(const char* name);
