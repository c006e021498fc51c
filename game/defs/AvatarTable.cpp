/*
 * Fills one program-wide dictionary of avatar entries, with a list per species, and looks entries
 * up by position or name. Load opens the file and hands it to Read, which parses the lines before
 * it clears and refills the lists. The Find functions return pointers into those lists, so a later
 * Read or Clear leaves them dangling.
 */
#include "game/defs/AvatarTable.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/defs/AvatarBadgeReader.h"

#include <strings.h>

AvatarDictionary& AvatarDictionary::Get()
{
    static AvatarDictionary s_Dictionary;
    return s_Dictionary;
}

const std::vector<AvatarEntry>& AvatarDictionary::GetEntries(int32_t species) const
{
    // A shared empty list lets an invalid species still yield a reference that outlives the call,
    // and so a count of 0.
    static const std::vector<AvatarEntry> s_None;
    return IsValidSpecies(species) ? m_Entries[species] : s_None;
}

void AvatarDictionary::Clear()
{
    for (std::vector<AvatarEntry>& list : m_Entries)
        list.clear();
}

void AvatarTable::Read(const std::string& fileName, const MemoryFile& file)
{
    std::vector<SpeciesTableLine> lines;
    ReadSpeciesTableLines("AvatarTable", fileName, file.GetData(), file.GetSize(), 2, lines);
    AvatarDictionary& dictionary = AvatarDictionary::Get();
    dictionary.Clear();
    for (SpeciesTableLine& line : lines) {
        AvatarEntry entry;
        entry.m_Species = line.m_Species;
        // ReadSpeciesTableLines drops lines with fewer than the two tokens asked for, so both
        // indices are in range.
        entry.m_Name = std::move(line.m_Tokens[0]);
        entry.m_File = std::move(line.m_Tokens[1]);
        dictionary.m_Entries[entry.m_Species].push_back(std::move(entry));
    }
}

bool AvatarTable::Load()
{
    MemoryFile* file = nullptr;
    if (!LoadDataFile(kFileName, file)) {
        LogWarning("AvatarTable: cannot open %s\n", kFileName);
        return false;
    }
    Read(kFileName, *file);
    // The entries own their strings by now, so the file's data is no longer needed.
    file->Release();
    return true;
}

int AvatarCount(int32_t species)
{
    return static_cast<int>(AvatarDictionary::Get().GetEntries(species).size());
}

const AvatarEntry* FindAvatarEntryByIndex(int32_t species, int index)
{
    const std::vector<AvatarEntry>& list = AvatarDictionary::Get().GetEntries(species);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return &list[index];
}

const AvatarEntry* FindAvatarEntryByName(const char* name)
{
    if (!name)
        return nullptr;
    for (const std::vector<AvatarEntry>& list : AvatarDictionary::Get().m_Entries)
        for (const AvatarEntry& entry : list)
            if (strcasecmp(entry.m_Name.c_str(), name) == 0)
                return &entry;
    return nullptr;
}
