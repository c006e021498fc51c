/*
 * Loads five scenario tables from CSV and answers lookups on them. Each Read method supplies a
 * lambda that turns one row's cells into a row struct, and ReadTable passes it to the shared
 * reader, which empties the target vector first, so a second read replaces the table. Cells go
 * through Name, Integer or Count, which bound names and numbers before they are stored. The two
 * filtered getters return pointers into the stored vectors.
 */
#include "game/encounters/scenarios/UpstartTables.h"

#include "engine/core/Log.h"
#include "game/encounters/scenarios/ScenarioTableReader.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

std::string Name(const char* cell, const char* path, int line)
{
    return ScenarioTableName("UpstartTables", cell, path, line);
}

// The C conversion: leading digits, 0 for a non-number; held in int32.
int64_t Number(const char* cell)
{
    // strtoll must not be given a null pointer.
    if (!cell)
        return 0;
    // The clamp keeps the later casts to int32_t from losing bits: "5000000000" becomes
    // 2147483647, while "12abc" reads as 12.
    const long long value = strtoll(cell, nullptr, 10);
    return std::clamp<long long>(value, INT32_MIN, INT32_MAX);
}

int32_t Integer(const char* cell)
{
    return static_cast<int32_t>(Number(cell));
}

// A ship or request count held within 0 and kMaxShipCount.
int32_t Count(const char* cell, const char* path, int line)
{
    const int64_t value = Number(cell);
    if (value >= 0 && value <= UpstartTables::kMaxShipCount)
        return static_cast<int32_t>(value);
    // A count of -5 is held at 0 and one of 250 at 100. A null cell reads as 0, which is in range,
    // so it has returned before the log line prints the cell.
    const int32_t held = value < 0 ? 0 : UpstartTables::kMaxShipCount;
    LogWarning("UpstartTables: %s line %d: count %s read as %d\n", path, line, cell, held);
    return held;
}

// Row and Columns are given by the caller and Fill is deduced from the lambda. The lambda's cell
// indexes must stay below Columns.
template <class Row, int Columns, class Fill>
void ReadTable(const char* path, const char* text, size_t size, std::vector<Row>& rows, Fill fill)
{
    ReadScenarioTable<Row, Columns>("UpstartTables", path, text, size, rows, fill);
}

} // namespace

// The reads are independent: a file that gives no rows leaves its own table empty and the next is
// still read.
UpstartTables::UpstartTables()
{
    ReadEmpireTechs(kEmpireTechsFile);
    ReadFleetRequests(kFleetRequestsFile);
    ReadShipRequests(kShipRequestsFile);
    ReadGiftTemplates(kGiftTemplatesFile);
    ReadGiftFleets(kGiftFleetsFile);
}

void UpstartTables::ReadEmpireTechs(const char* path, const char* text, size_t size)
{
    ReadTable<std::string, 1>(path, text, size, m_EmpireTechs, [](char** cells, const char* file, int line) {
        return Name(cells[0], file, line);
    });
}

void UpstartTables::ReadFleetRequests(const char* path, const char* text, size_t size)
{
    // Standings take the whole int32 range, negatives included, so they use Integer and not Count.
    ReadTable<FleetRequestRow, 3>(path, text, size, m_FleetRequests, [](char** cells, const char*, int) {
        return FleetRequestRow{Integer(cells[0]), Integer(cells[1]), Integer(cells[2])};
    });
}

void UpstartTables::ReadShipRequests(const char* path, const char* text, size_t size)
{
    ReadTable<ShipRequestRow, 4>(
        path, text, size, m_ShipRequests, [](char** cells, const char* file, int line) {
            // Braced initialisation runs left to right, so a row's warnings come out in column
            // order.
            return ShipRequestRow{Integer(cells[0]), Name(cells[1], file, line), Count(cells[2], file, line),
                                  Count(cells[3], file, line)};
        });
}

void UpstartTables::ReadGiftTemplates(const char* path, const char* text, size_t size)
{
    ReadTable<GiftTemplateRow, 5>(
        path, text, size, m_GiftTemplates, [](char** cells, const char* file, int line) {
            return GiftTemplateRow{Name(cells[0], file, line), Name(cells[1], file, line),
                                   Name(cells[2], file, line), Name(cells[3], file, line),
                                   Count(cells[4], file, line)};
        });
}

void UpstartTables::ReadGiftFleets(const char* path, const char* text, size_t size)
{
    ReadTable<GiftFleetRow, 2>(path, text, size, m_GiftFleets, [](char** cells, const char* file, int line) {
        return GiftFleetRow{Name(cells[0], file, line), Name(cells[1], file, line)};
    });
}

// The pointers aim into m_ShipRequests and dangle once that table is read again or changed. An
// unknown id gives an empty list.
std::vector<const UpstartTables::ShipRequestRow*> UpstartTables::GetShipRequests(int32_t requestId) const
{
    std::vector<const ShipRequestRow*> rows;
    for (const ShipRequestRow& row : m_ShipRequests)
        if (row.m_RequestId == requestId)
            rows.push_back(&row);
    return rows;
}

// The pointers last until m_GiftTemplates changes. Stored keys are cut at 127 bytes, so a longer
// giftKey matches nothing.
std::vector<const UpstartTables::GiftTemplateRow*>
UpstartTables::GetGiftTemplates(const std::string& giftKey) const
{
    std::vector<const GiftTemplateRow*> rows;
    for (const GiftTemplateRow& row : m_GiftTemplates)
        if (strcasecmp(row.m_GiftKey.c_str(), giftKey.c_str()) == 0)
            rows.push_back(&row);
    return rows;
}
