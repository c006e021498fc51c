/*
 * Turns ship, group and species counts into display text. Composing the ship summary also yields
 * its line count, which sets the height of the box that shows it; the ship set list and the
 * species table just hold strings for a caller to read. Captions come from the localized labels
 * declared at the top, which RegisterPanelTextsLabels registers under this file's name.
 */
#include "game/ui/controls/PanelTexts.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/defs/SpeciesInfo.h"

#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_Ships, "SHIPSET_TITLE_SHIPS");
DECLARE_LOCALIZED_STRING(s_Satellites, "SHIPSET_TITLE_SATS");
DECLARE_LOCALIZED_STRING(s_HeaderSpecies, "SPECIESTABLE_HEADER_SPECIES");
DECLARE_LOCALIZED_STRING(s_HeaderColonies, "SPECIESTABLE_HEADER_COLONIES");
DECLARE_LOCALIZED_STRING(s_HeaderPopulation, "SPECIESTABLE_HEADER_POPULATION");
DECLARE_LOCALIZED_STRING(s_HeaderShips, "SPECIESTABLE_HEADER_SHIPS");

// Appends "caption: count" to the line, after ", " when the line has a piece already.
void AddPiece(std::string& line, const char* caption, int32_t count)
{
    if (count <= 0)
        return;
    // Testing the line itself keeps the separators right when earlier pieces were skipped: counts
    // 0, 3 and 2 give two pieces and one comma.
    if (!line.empty())
        line += ", ";
    line += caption;
    line += ": ";
    line += FormatGroupedNumber(count);
}

} // namespace

void RegisterPanelTextsLabels()
{
    // __FILE__ expands to the name of the file it stands in, so this call has to stay in the same
    // file as the label declarations.
    RegisterLabelsDeclaredIn(__FILE__);
}

FleetDetails::FleetDetails(int32_t fontHeight) : m_Summary("", fontHeight)
{
    m_Summary.SetParent(this);
    SetResizeNotify(true);
}

FleetShipCounts FleetDetails::CountShips(const StarFleet* fleet)
{
    FleetShipCounts counts;
    if (fleet)
        fleet->CountShipsByClass(counts);
    return counts;
}

std::string FleetDetails::ComposeShipSummary(const FleetShipCounts& counts, int32_t* outLines)
{
    std::string first;
    AddPiece(first, s_Ships, counts.m_Ships);
    AddPiece(first, s_Satellites, counts.m_Deployed);
    std::string second;
    for (int32_t size = 0; size < SHIPCLASS_COUNT; ++size)
        AddPiece(second, ShipClassLocalizedName(size), counts.m_ByClass[size]);
    std::string text = first;
    // The break goes only between two non-empty lines. With no ships or satellites counted but 3
    // in one class, the text is that single piece and the line count is 1.
    if (!second.empty())
        text += (text.empty() ? "" : "\n") + second;
    if (outLines)
        *outLines = (first.empty() ? 0 : 1) + (second.empty() ? 0 : 1);
    return text;
}

void FleetDetails::UpdateShipSummary(const FleetShipCounts& counts)
{
    // This also stores the line count, which OnResize reads through GetSummaryHeight, so composing
    // has to come before the layout.
    m_Summary.SetText(ComposeShipSummary(counts, &m_SummaryLines));
    OnResize(GetRect());
}

void FleetDetails::OnResize(const Rect& rect)
{
    m_Summary.SetRect(Rect{rect.x, rect.y, rect.width, GetSummaryHeight()});
    m_Summary.UpdateLayout();
}

void ShipSetList::SetGroups(const std::vector<Group>& groups)
{
    m_Groups = groups;
    // The rows are made first because UpdateRow writes by index and checks that index against the
    // groups alone.
    m_Rows.assign(groups.size(), Row());
    for (size_t i = 0; i < groups.size(); ++i)
        UpdateRow(static_cast<int32_t>(i));
}

bool ShipSetList::UpdateRow(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_Groups.size())) {
        LogWarningLevel(2, "ShipSetList::UpdateRow: no group %d.\n", index);
        return false;
    }
    const Group& group = m_Groups[static_cast<size_t>(index)];
    Row& row = m_Rows[static_cast<size_t>(index)];
    char count[16];
    std::snprintf(count, sizeof(count), "%d", group.m_Count);
    row.m_Count = count;
    row.m_Name = group.m_Name;
    // An empty group has no average size, and so no icon.
    row.m_IconClass = group.m_Count > 0 ? group.m_SizeTotal / group.m_Count : -1;
    // The integer division drops the fraction, so sizes adding up to 7 over 3 ships give class 2.
    // An average outside the size classes also shows no icon.
    if (row.m_IconClass < 0 || row.m_IconClass >= SHIPCLASS_COUNT)
        row.m_IconClass = -1;
    return true;
}

std::array<std::string, SpeciesTable::kColumns> SpeciesTable::GetHeaders()
{
    return {s_HeaderSpecies, s_HeaderColonies, s_HeaderPopulation, s_HeaderShips};
}

void SpeciesTable::Update(const std::vector<Counts>& species)
{
    for (std::string& column : m_Columns)
        column.clear();
    for (size_t i = 0; i < species.size(); ++i) {
        const Counts& counts = species[i];
        // The cells follow the order of GetHeaders. Rows with zero counts are kept, so the same
        // line in every column belongs to the same species.
        const std::string cells[kColumns] = {
            SpeciesLocalizedName(counts.m_Species), FormatGroupedNumber(counts.m_Values[0]),
            FormatGroupedNumber(counts.m_Values[1]), FormatGroupedNumber(counts.m_Values[2])};
        for (int32_t column = 0; column < kColumns; ++column) {
            if (i > 0)
                m_Columns[static_cast<size_t>(column)] += "\n";
            m_Columns[static_cast<size_t>(column)] += cells[column];
        }
    }
}
