/*
 * Reads three stock tables from CSV files and answers lookups by species, and for messages also by
 * event id. Load hands each file to ParseCSVFile with a row handler that appends straight into the
 * member vector, so rows land in file order. A row with an unknown species, event id or, for
 * designs, an empty name is logged and dropped while the rows around it stay. The list methods
 * scan a whole table and copy out the matching strings.
 */
#include "game/ai/AIStockNames.h"

#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/ai/AIDiplomacyEvents.h"
#include "game/defs/SpeciesInfo.h"

namespace {

// Reads the species column; a bad one is logged and the row skipped.
bool ReadSpecies(const char* cell, const char* path, int line, int32_t& out)
{
    if (SpeciesFromName(cell, &out))
        return true;
    LogWarning("%s line %i: Bad species '%s'\n", path, line, cell);
    return false;
}

// Holds a reference to the caller's vector, so the vector must outlive the handler; Load keeps the
// handler as a local next to the member it fills.
class PlayerNameRows : public CsvRowHandler {
public:
    explicit PlayerNameRows(std::vector<AIStockName>& out) : m_Out(out) {}
    int GetColumnCount() override { return 2; }
    bool ParseRow(char** cells, const char* path, int line) override
    {
        AIStockName entry;
        if (!ReadSpecies(cells[0], path, line, entry.m_Species))
            return true;
        // An empty name is accepted here: the server skips it when naming.
        entry.m_Name = Localize(cells[1]);
        m_Out.push_back(std::move(entry));
        return true;
    }
    std::vector<AIStockName>& m_Out;
};

class DesignNameRows : public CsvRowHandler {
public:
    explicit DesignNameRows(std::vector<AIStockName>& out) : m_Out(out) {}
    int GetColumnCount() override { return 2; }
    bool ParseRow(char** cells, const char* path, int line) override
    {
        AIStockName entry;
        if (!ReadSpecies(cells[0], path, line, entry.m_Species))
            return true;
        entry.m_Name = Localize(cells[1]);
        // Unlike player names, an empty design name is refused. The test runs on the localized
        // text, so the warning prints the raw cell, which still shows what the row contained.
        if (entry.m_Name.empty()) {
            LogWarning("%s line %i: Bad name'%s'\n", path, line, cells[1]);
            return true;
        }
        m_Out.push_back(std::move(entry));
        return true;
    }
    std::vector<AIStockName>& m_Out;
};

class MessageRows : public CsvRowHandler {
public:
    explicit MessageRows(std::vector<AIStockMessage>& out) : m_Out(out) {}
    int GetColumnCount() override { return 3; }
    bool ParseRow(char** cells, const char* path, int line) override
    {
        AIStockMessage entry;
        if (!ReadSpecies(cells[0], path, line, entry.m_Species))
            return true;
        // The species is checked before the event id, so a row with both wrong logs the species
        // only.
        if (!AIDiplomacyEventFromName(cells[1], entry.m_EventId)) {
            LogWarning("%s line %i: Bad diplomatic event id '%s'\n", path, line, cells[1]);
            return true;
        }
        // An empty text is stored without a warning, so ListDiplomacyTexts can return empty
        // strings.
        entry.m_Text = Localize(cells[2]);
        m_Out.push_back(std::move(entry));
        return true;
    }
    std::vector<AIStockMessage>& m_Out;
};

// ParseCSVFile logs a file it cannot read; the table then stays empty.
void ReadTable(const char* path, CsvRowHandler& rows)
{
    ParseCSVFile(path, rows);
}

} // namespace

void AIStockNames::Load(const char* playerNamesFile, const char* diplomacyMessagesFile,
                        const char* designNamesFile)
{
    m_PlayerNames.clear();
    PlayerNameRows players(m_PlayerNames);
    ReadTable(playerNamesFile, players);
    LoadDiplomacyMessages(diplomacyMessagesFile);
    m_DesignNames.clear();
    DesignNameRows designs(m_DesignNames);
    ReadTable(designNamesFile, designs);
}

void AIStockNames::LoadDiplomacyMessages(const char* path)
{
    // The old messages go before the file is opened, so an unreadable path leaves no messages
    // rather than the previous ones. References to earlier entries become invalid here.
    m_DiplomacyMessages.clear();
    MessageRows messages(m_DiplomacyMessages);
    ReadTable(path, messages);
}

void AIStockNames::ListPlayerNames(int32_t species, std::vector<std::string>& out) const
{
    // Results replace whatever the caller's vector held; an unknown species gives an empty list.
    // Repeated rows are kept, so a name that stands twice in the file is returned twice.
    out.clear();
    for (const AIStockName& entry : m_PlayerNames)
        if (entry.m_Species == species)
            out.push_back(entry.m_Name);
}

void AIStockNames::ListDesignNames(int32_t species, std::vector<std::string>& out) const
{
    out.clear();
    for (const AIStockName& entry : m_DesignNames)
        if (entry.m_Species == species)
            out.push_back(entry.m_Name);
}

void AIStockNames::ListDiplomacyTexts(int32_t species, int32_t eventId, std::vector<std::string>& out) const
{
    out.clear();
    for (const AIStockMessage& entry : m_DiplomacyMessages)
        if (entry.m_Species == species && entry.m_EventId == eventId)
            out.push_back(entry.m_Text);
}
