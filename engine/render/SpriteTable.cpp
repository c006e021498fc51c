/*
 * Keeps named picture definitions, each a file and a rectangle, in one list that is searched from
 * the front without regard to case. Loading replaces the whole list with the usable rows of a CSV
 * file, and single entries can be added or overwritten afterwards. Lookups hand out the stored
 * entries themselves, which last until the next load or clear.
 */
#include "engine/render/SpriteTable.h"

#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Text after the number is ignored, so "12px" reads as 12; an empty cell fails and leaves out
// unchanged.
bool ReadCellInt(const char* cell, int32_t& out)
{
    int value = 0;
    if (sscanf(cell, "%d", &value) != 1)
        return false;
    out = value;
    return true;
}

class SpriteRowReader : public CsvRowHandler {
public:
    explicit SpriteRowReader(std::vector<std::unique_ptr<SpriteEntry>>& entries) : m_Entries(entries) {}
    int GetColumnCount() override { return 6; }
    // A bad row is logged and skipped, yet still returns true like a good one. Names are not
    // compared here, so duplicates are all stored and show up in Find.
    bool ParseRow(char** cells, const char* path, int lineNumber) override
    {
        const char* name = cells[0];
        if (name[0] == '\0' || strncmp(name, "//", 2) == 0)
            return true;
        SpriteEntry entry;
        entry.m_Name = name;
        entry.m_File = cells[1];
        if (!entry.m_File.empty() && ReadCellInt(cells[2], entry.m_X) && ReadCellInt(cells[3], entry.m_Y) &&
            ReadCellInt(cells[4], entry.m_Width) && ReadCellInt(cells[5], entry.m_Height)) {
            m_Entries.push_back(std::make_unique<SpriteEntry>(std::move(entry)));
            return true;
        }
        // Tells a name still waiting for its data from a faulty row: a name with five empty cells
        // needs a definition, while one with a file but no height is an error.
        bool allEmpty = true;
        for (int i = 1; i < 6; ++i)
            allEmpty = allEmpty && cells[i][0] == '\0';
        if (allEmpty)
            LogWarning("SpriteTable, line %d: %s requires definition.\n", lineNumber, name);
        else
            LogWarning("SpriteTable, line %d: Error in definition for %s.\n", lineNumber, name);
        return true;
    }

private:
    std::vector<std::unique_ptr<SpriteEntry>>& m_Entries;
};

} // namespace

std::vector<std::unique_ptr<SpriteEntry>>& SpriteTable::Entries()
{
    static std::vector<std::unique_ptr<SpriteEntry>> entries;
    return entries;
}

bool SpriteTable::Load(const char* path)
{
    Clear();
    SpriteRowReader reader(Entries());
    if (!path || !ParseCSVFile(path, reader)) {
        LogWarning("SpriteTable failed to load %s\n", path ? path : "");
        // Drops the rows read before the failure, so a failed load leaves the table empty.
        Clear();
        return false;
    }
    return true;
}

void SpriteTable::AddSprite(const SpriteEntry& entry)
{
    for (auto& existing : Entries()) {
        // Overwriting in place keeps pointers from Find valid, and of several duplicates it
        // changes the first, the one Find returns.
        if (strcasecmp(existing->m_Name.c_str(), entry.m_Name.c_str()) == 0) {
            *existing = entry;
            return;
        }
    }
    Entries().push_back(std::make_unique<SpriteEntry>(entry));
}

const SpriteEntry* SpriteTable::Find(const std::string& name)
{
    const SpriteEntry* found = nullptr;
    for (const auto& entry : Entries()) {
        if (strcasecmp(entry->m_Name.c_str(), name.c_str()) != 0)
            continue;
        // The search goes on past the first match only to report a duplicate; the first one is
        // still returned.
        if (found) {
            LogWarning("Sprite Table: Sprite %s multiply defined.\n", name.c_str());
            break;
        }
        found = entry.get();
    }
    return found;
}

const SpriteEntry& SpriteTable::Get(const std::string& name)
{
    // One shared empty entry, so the returned reference is valid for unknown names too.
    static const SpriteEntry s_Empty;
    if (const SpriteEntry* entry = Find(name))
        return *entry;
    LogWarningLevel(2, "Sprite Table: Sprite %s not found.\n", name.c_str());
    return s_Empty;
}

void SpriteTable::Clear()
{
    Entries().clear();
}
