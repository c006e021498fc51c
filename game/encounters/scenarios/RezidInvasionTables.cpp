#include "game/encounters/scenarios/RezidInvasionTables.h"

#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

namespace {

// A cell as a name of at most kMaxNameLength bytes.
std::string Name(const char* cell, const char* path, int line)
{
    std::string name(cell ? cell : "");
    if (name.size() > RezidInvasionTables::kMaxNameLength) {
        LogWarning("RezidInvasionTables: %s line %d: a name of %zu bytes is cut to %zu\n", path, line,
                   name.size(), RezidInvasionTables::kMaxNameLength);
        name.resize(RezidInvasionTables::kMaxNameLength);
    }
    return name;
}

// Decimal text as an int, 0 for anything else; held within 0 and the cap.
int32_t ShipCount(const char* cell, const char* path, int line)
{
    char* end = nullptr;
    errno = 0;
    const long value = cell && *cell ? strtol(cell, &end, 10) : 0;
    if (!cell || !*cell || !end || *end != '\0')
        return 0;
    if (value < 0 || errno == ERANGE || value > RezidInvasionTables::kMaxShipsPerRow) {
        const int32_t held = value < 0 ? 0 : RezidInvasionTables::kMaxShipsPerRow;
        LogWarning("RezidInvasionTables: %s line %d: ship count %s read as %d\n", path, line, cell, held);
        return held;
    }
    return static_cast<int32_t>(value);
}

// Takes every row up to the table's limit; the rows beyond it are dropped
// with one log line.
template <class Row, int Columns, class Fill> class TableHandler : public CsvRowHandler {
public:
    TableHandler(std::vector<Row>& rows, Fill fill) : m_Rows(rows), m_Fill(fill) {}
    int GetColumnCount() override { return Columns; }
    bool ParseRow(char** cells, const char* path, int lineNumber) override
    {
        if (m_Rows.size() >= RezidInvasionTables::kMaxRows) {
            if (!m_bWarned)
                LogWarning("RezidInvasionTables: %s has more than %zu rows; the rest are left out\n", path,
                           RezidInvasionTables::kMaxRows);
            m_bWarned = true;
            return true;
        }
        m_Rows.push_back(m_Fill(cells, path, lineNumber));
        return true;
    }

private:
    std::vector<Row>& m_Rows;
    Fill m_Fill;
    bool m_bWarned = false;
};

template <class Row, int Columns, class Fill>
void ReadTable(const char* path, const char* text, size_t size, std::vector<Row>& rows, Fill fill)
{
    rows.clear();
    TableHandler<Row, Columns, Fill> handler(rows, fill);
    const bool read = text ? ParseCSVText(text, size, path, handler) : ParseCSVFile(path, handler);
    if (!read)
        LogWarning("RezidInvasionTables: %s gives no rows\n", path);
}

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
    std::set<std::string> names;
    for (const FleetTemplateRow& row : m_Templates)
        names.insert(row.m_Template);
    return std::vector<std::string>(names.begin(), names.end());
}

std::vector<const RezidInvasionTables::FleetTemplateRow*>
RezidInvasionTables::RowsOf(const std::string& name) const
{
    std::vector<const FleetTemplateRow*> rows;
    for (const FleetTemplateRow& row : m_Templates)
        if (row.m_Template == name)
            rows.push_back(&row);
    return rows;
}
