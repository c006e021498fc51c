/*
 * Loads the computer players' names from a two-column table into one list per species. Load and
 * LoadText both empty the lists and pass the rows through NameRowReader, which resolves species
 * and label and hands the name to AddName. Get keeps the one shared table and loads it on demand.
 */
#include "game/defs/SpeciesAINames.h"

#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"

namespace {

class NameRowReader : public CsvRowHandler {
public:
    explicit NameRowReader(SpeciesAINames& names) : m_Names(names) {}
    // ParseRow reads cells 0 and 1, so this count and those indexes must change together.
    int GetColumnCount() override { return 2; }
    bool ParseRow(char** cells, const char* path, int lineNumber) override
    {
        int32_t species = -1;
        if (!SpeciesFromName(cells[0], &species)) {
            LogWarning("%s line %i: Bad species '%s'\n", path, lineNumber, cells[0]);
            // True even for a bad row, so one misspelt species doesn't cost the rows after it.
            return true;
        }
        const char* name = Localize(cells[1]);
        m_Names.AddName(species, name ? name : "");
        return true;
    }

private:
    SpeciesAINames& m_Names;
};

} // namespace

void SpeciesAINames::Clear()
{
    for (std::vector<std::string>& names : m_Names)
        names.clear();
}

bool SpeciesAINames::Load(const char* path)
{
    Clear();
    NameRowReader reader(*this);
    // The reader logs a file it cannot read.
    if (!path || !ParseCSVFile(path, reader)) {
        // Rows read before the failure are already in the lists; clearing again keeps a failed
        // load from leaving half a table.
        Clear();
        return false;
    }
    return true;
}

bool SpeciesAINames::LoadText(const std::string& text, const char* path)
{
    Clear();
    NameRowReader reader(*this);
    if (!ParseCSVText(text.data(), text.size(), path ? path : "", reader)) {
        LogWarning("SpeciesAINames::LoadText: cannot read %s\n", path ? path : "");
        Clear();
        return false;
    }
    return true;
}

const std::vector<std::string>& SpeciesAINames::GetNames(int32_t species) const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const std::vector<std::string> s_None;
    return IsValidSpecies(species) ? m_Names[species] : s_None;
}

void SpeciesAINames::AddName(int32_t species, const std::string& name)
{
    if (IsValidSpecies(species))
        m_Names[species].push_back(name);
}

const SpeciesAINames& SpeciesAINames::Get()
{
    static SpeciesAINames s_Table;
    static bool s_bLoaded = false;
    // The flag stays false after a failed load, so each later call tries again; after a success
    // the lists are not reloaded here.
    if (!s_bLoaded)
        s_bLoaded = s_Table.Load();
    return s_Table;
}
