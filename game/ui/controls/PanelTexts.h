#pragma once
// The texts strategy panels compose from string-table entries and counts:
// the fleet details' ship summary, the rows of a ship set list and the
// species table. A piece whose count is 0 is left out together with its
// separator, so separators are never doubled and never lead a line; counts
// are grouped by thousands ("1,200").
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/StarFleet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The fleet details panel's summary box.
class FleetDetails : public Panel {
public:
    explicit FleetDetails(int32_t fontHeight = 14);
    // The fleet's counts (StarFleet::CountShipsByClass): its ships, its
    // deployed satellites and the ships of each size class; none without a fleet.
    static FleetShipCounts CountShips(const StarFleet* fleet);
    // Line 1: "SHIPSET_TITLE_SHIPS: n" and "SHIPSET_TITLE_SATS: m", each only
    // when above 0, joined by ", "; line 2: "class: n" for each size class
    // above 0, joined by ", "; the non-empty lines joined by a line break.
    static std::string ComposeShipSummary(const FleetShipCounts& counts, int32_t* outLines = nullptr);
    // Sets the summary and grows the summary box by a line height per line shown.
    void UpdateShipSummary(const FleetShipCounts& counts);
    void OnResize(const Rect& rect) override;

    TextBox& GetSummary() { return m_Summary; }
    int32_t GetSummaryLines() const { return m_SummaryLines; }
    int32_t GetSummaryHeight() const { return m_SummaryLines * m_Summary.GetLineHeight(); }

private:
    TextBox m_Summary;
    int32_t m_SummaryLines = 0;
};

// A list of ship groups, one row of three columns each.
class ShipSetList {
public:
    struct Group {
        int32_t m_Count = 0;
        std::string m_Name;
        int32_t m_SizeTotal = 0; // the sum of the ships' size classes
    };
    struct Row {
        std::string m_Count;
        std::string m_Name;
        int32_t m_IconClass = -1; // the class icon of the group's average size, -1 for none
    };
    void SetGroups(const std::vector<Group>& groups);
    // The count ("%d"), the name and the class icon of the average size
    // (size total / count) of group index; false for an index outside the list.
    bool UpdateRow(int32_t index);
    const std::vector<Row>& GetRows() const { return m_Rows; }

private:
    std::vector<Group> m_Groups;
    std::vector<Row> m_Rows;
};

// Four columns, one line per species in the game's species order: the
// species' localized name and three counts of that species.
class SpeciesTable {
public:
    static constexpr int32_t kColumns = 4;
    struct Counts {
        int32_t m_Species = -1;
        int32_t m_Values[3] = {0, 0, 0};
    };
    // The localized column headers (SPECIESTABLE_*).
    static std::array<std::string, kColumns> GetHeaders();
    void Update(const std::vector<Counts>& species);
    // Each column's lines joined by line breaks.
    const std::array<std::string, kColumns>& GetColumns() const { return m_Columns; }

private:
    std::array<std::string, kColumns> m_Columns;
};
