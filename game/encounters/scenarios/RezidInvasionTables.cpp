/*
 * Fills three row lists from CSV text, taken from the shipped files or from a buffer, and answers
 * look-ups over the fleet templates. A read passes through ReadTable, which hands the shared
 * reader a fill function that turns the cells of one line into one row. The look-ups work on
 * whatever m_Templates holds at the time, so a read has to come first.
 */
#include "game/encounters/scenarios/RezidInvasionTables.h"

#include "engine/core/Log.h"
#include "game/encounters/scenarios/ScenarioTableReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

namespace {

std::string Name(const char* cell, const char* path, int line)
{
    return ScenarioTableName("RezidInvasionTables", cell, path, line);
}

// Decimal text as an int, 0 for anything else; held within 0 and the cap.
int32_t ShipCount(const char* cell, const char* path, int line)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise make a good number look out of range.
    errno = 0;
    const long value = cell && *cell ? strtol(cell, &end, 10) : 0;
    // The whole cell has to be a number: "12x" gives 0 here, without a log line.
    if (!cell || !*cell || !end || *end != '\0')
        return 0;
    // An overflowing number arrives as the largest or smallest long, so its sign still picks the
    // right end: "250" gives 100 and "-3" gives 0.
    if (value < 0 || errno == ERANGE || value > RezidInvasionTables::kMaxShipsPerRow) {
        const int32_t held = value < 0 ? 0 : RezidInvasionTables::kMaxShipsPerRow;
        LogWarning("RezidInvasionTables: %s line %d: ship count %s read as %d\n", path, line, cell, held);
        return held;
    }
    return static_cast<int32_t>(value);
}

template <class Row, int Columns, class Fill>
void ReadTable(const char* path, const char* text, size_t size, std::vector<Row>& rows, Fill fill)
{
    ReadScenarioTable<Row, Columns>("RezidInvasionTables", path, text, size, rows, fill);
}

// The highest cell index used here must stay below the column count given to ReadTable, which is 5
// for templates.
auto FillTemplate = [](char** cells, const char* path, int line) {
    RezidInvasionTables::FleetTemplateRow row;
    row.m_Template = Name(cells[0], path, line);
    row.m_Command = Name(cells[1], path, line);
    row.m_Mission = Name(cells[2], path, line);
    row.m_Engine = Name(cells[3], path, line);
    row.m_Ships = ShipCount(cells[4], path, line);
    return row;
};

auto FillFleet = [](char** cells, const char* path, int line) {
    return RezidInvasionTables::InvasionFleetRow{Name(cells[0], path, line), Name(cells[1], path, line)};
};

auto FillTech = [](char** cells, const char* path, int line) { return Name(cells[0], path, line); };

} // namespace

void RezidInvasionTables::Read()
{
    // The null text with size 0 stands for reading the named file itself.
    ReadTable<FleetTemplateRow, 5>(kTemplatesFile, nullptr, 0, m_Templates, FillTemplate);
    ReadTable<InvasionFleetRow, 2>(kFleetsFile, nullptr, 0, m_Fleets, FillFleet);
    ReadTable<std::string, 1>(kTechsFile, nullptr, 0, m_Techs, FillTech);
}

void RezidInvasionTables::ReadTemplates(const char* path, const char* text, size_t size)
{
    ReadTable<FleetTemplateRow, 5>(path, text, size, m_Templates, FillTemplate);
}

void RezidInvasionTables::ReadFleets(const char* path, const char* text, size_t size)
{
    ReadTable<InvasionFleetRow, 2>(path, text, size, m_Fleets, FillFleet);
}

void RezidInvasionTables::ReadTechs(const char* path, const char* text, size_t size)
{
    ReadTable<std::string, 1>(path, text, size, m_Techs, FillTech);
}

std::vector<std::string> RezidInvasionTables::TemplateNames() const
{
    // The set both drops repeated names and sorts them.
    std::set<std::string> names;
    for (const FleetTemplateRow& row : m_Templates)
        names.insert(row.m_Template);
    return std::vector<std::string>(names.begin(), names.end());
}

std::vector<const RezidInvasionTables::FleetTemplateRow*>
RezidInvasionTables::RowsOf(const std::string& name) const
{
    // The pointers lead into m_Templates, so they hold only until that list is changed or
    // destroyed.
    std::vector<const FleetTemplateRow*> rows;
    for (const FleetTemplateRow& row : m_Templates)
        if (row.m_Template == name)
            rows.push_back(&row);
    return rows;
}
