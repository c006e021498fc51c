/*
 * Keeps the badge entries of the whole program in lists per species, filled from a script table
 * and searched by index or by name. Load passes the opened file to Read, which replaces the
 * previous contents; the free functions then query the single dictionary instance. The pointers
 * they return refer to vector elements and last until the lists are next cleared or filled.
 */
#include "game/defs/BadgeTable.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/AvatarBadgeReader.h"

#include <strings.h>

BadgeDictionary& BadgeDictionary::Get()
{
    static BadgeDictionary s_Dictionary;
    return s_Dictionary;
}

const std::vector<BadgeEntry>& BadgeDictionary::GetEntries(int32_t species) const
{
    static const std::vector<BadgeEntry> s_None;
    return IsValidSpecies(species) ? m_Entries[species] : s_None;
}

void BadgeDictionary::Clear()
{
    for (std::vector<BadgeEntry>& list : m_Entries)
        list.clear();
}

void BadgeTable::Read(const std::string& fileName, const MemoryFile& file)
{
    std::vector<SpeciesTableLine> lines;
    ReadSpeciesTableLines("BadgeTable", fileName, file.GetData(), file.GetSize(), 3, lines);
    BadgeDictionary& dictionary = BadgeDictionary::Get();
    dictionary.Clear();
    for (SpeciesTableLine& line : lines) {
        BadgeEntry entry;
        entry.m_Species = line.m_Species;
        // Three tokens were asked for above and shorter lines were dropped, so indices 0 to 2
        // exist.
        entry.m_Name = std::move(line.m_Tokens[0]);
        entry.m_File = std::move(line.m_Tokens[1]);
        ParseBool(line.m_Tokens[2].c_str(), entry.m_Flag);
        dictionary.m_Entries[entry.m_Species].push_back(std::move(entry));
    }
}

bool BadgeTable::Load()
{
    MemoryFile* file = nullptr;
    if (!LoadDataFile(kFileName, file)) {
        LogWarning("BadgeTable: cannot open %s\n", kFileName);
        // Leaving before Read keeps the badges of an earlier load.
        return false;
    }
    Read(kFileName, *file);
    file->Release();
    return true;
}

int BadgeCount(int32_t species)
{
    return static_cast<int>(BadgeDictionary::Get().GetEntries(species).size());
}

const BadgeEntry* FindRaceEntryByIndex(int32_t species, int index)
{
    const std::vector<BadgeEntry>& list = BadgeDictionary::Get().GetEntries(species);
    // The sign is tested first, because a negative index cast to size_t would become huge. With 3
    // badges, 0 to 2 pass and 3 gives null.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return &list[index];
}

const BadgeEntry* FindRaceEntryByName(const char* name)
{
    if (!name)
        return nullptr;
    for (const std::vector<BadgeEntry>& list : BadgeDictionary::Get().m_Entries)
        for (const BadgeEntry& entry : list)
            if (strcasecmp(entry.m_Name.c_str(), name) == 0)
                return &entry;
    return nullptr;
}
