#pragma once
// The sortable table of the local player's fleets on the empire panel's fleet
// page (the fleet table): one row per fleet with its name, location, ship
// counts, destination, arrival time and the ship actions going on in it, and
// the guard mark. A click on a column heading sorts by that column: a new
// column ascending, the same column again the other way. Guarding fleets stay
// after the others unless the table is sorted by the guard column.
//
// Rows keep the fleet's and its ships' network ids; they are refreshed from
// the fleet through the client when asked.
#include "engine/render/Sprite.h"
#include "engine/ui/List.h"
#include "engine/ui/StaticControl.h"
#include "engine/ui/TextButton.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StarFleet;
class StarShip;
class StrategyClient;
class FleetOverviewList;

// One text cell of a fleet row: measured and drawn in the default UI font on one line.
struct TextCell {
    std::string m_Text;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    // Nothing for an empty text; else left and top aligned.
    void Draw(const Rect& rect, const float* colour) const;
};

class FleetOverviewRow : public StaticControl {
public:
    static constexpr int32_t kColumns = 17;
    static constexpr int32_t kTextColumns = 8;
    static constexpr int32_t kFirstActionColumn = 8;
    static constexpr int32_t kActionCount = 8;
    static constexpr int32_t kGuardColumn = 16;

    FleetOverviewRow(const FleetOverviewList& list, uint32_t fleetId);
    ~FleetOverviewRow() override;

    // Every cell anew from the fleet (its name, flags, place, destination,
    // arrival, ship counts and each ship's action).
    void Refresh(const StarFleet& fleet, const StrategyClient& client);
    // Empty texts, no action, no guard.
    void Reset();
    void Draw() override;

    uint32_t GetFleetId() const { return m_FleetId; }
    bool ListsShip(uint32_t shipId) const;
    const std::string& GetText(int32_t column) const { return m_Texts[static_cast<size_t>(column)].m_Text; }
    bool HasAction(int32_t action) const { return m_Actions[static_cast<size_t>(action)]; }
    bool IsGuarding() const { return m_bGuard; }
    // The cell's preferred width (0 for an empty icon cell).
    int32_t GetCellWidth(int32_t column) const;
    void SetOddRow(bool odd) { m_bOdd = odd; }

private:
    const FleetOverviewList& m_List;
    uint32_t m_FleetId = 0;
    std::vector<uint32_t> m_ShipIds;
    std::array<TextCell, kTextColumns> m_Texts;
    std::array<bool, kActionCount> m_Actions{};
    bool m_bGuard = false;
    bool m_bOdd = false;
};

// The rows' scrolling list: one default-font line per row, ordered by the
// table's sort.
class FleetOverviewRows : public List {
public:
    explicit FleetOverviewRows(const FleetOverviewList& table) : m_Table(table) {}
    int32_t LayoutRows(const Rect& rect) override;
    bool CompareItems(const StaticControl* a, const StaticControl* b) const override;

private:
    const FleetOverviewList& m_Table;
};

class FleetOverviewList : public Panel {
public:
    static constexpr int32_t kColumns = FleetOverviewRow::kColumns;
    static constexpr int32_t kMaxExtraWidth = 50;
    static constexpr int32_t kListInset = 7;
    // Column 10 (gate building) is shown for this species only.
    static constexpr int32_t kGateSpecies = 1;

    explicit FleetOverviewList(StrategyClient& client);
    ~FleetOverviewList() override;

    void AddFleet(const StarFleet* fleet);
    // Refreshes the first row that lists the ship from its fleet.
    void RefreshShip(const StarShip* ship);
    void Clear();
    // Stable; the selected fleet stays selected and in view.
    void SortBy(int32_t column, bool ascending);
    // The heading's caption, with " (count)" when the count is above 0.
    void SetHeadingCount(int32_t heading, int32_t count);
    // Row order for the sort column and direction.
    static bool RowBefore(const FleetOverviewRow& a, const FleetOverviewRow& b, int32_t column,
                          bool ascending);
    bool IsColumnShown(int32_t column) const;
    void LayoutColumns(int32_t width);

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // The selected row's fleet id, 0 for none; select a fleet's row (false when none).
    uint32_t GetSelectedFleetId() const;
    bool SelectFleet(uint32_t fleetId, bool scroll);
    int32_t GetRowCount() const { return m_Rows.GetItemCount(); }
    FleetOverviewRow* GetRow(int32_t index) const;
    FleetOverviewRows& GetRows() { return m_Rows; }
    TextButton& GetHeading(int32_t column) { return *m_Headings[static_cast<size_t>(column)]; }
    int32_t GetColumnWidth(int32_t column) const { return m_Widths[static_cast<size_t>(column)]; }
    int32_t GetSortColumn() const { return m_SortColumn; }
    bool IsAscending() const { return m_bAscending; }
    const Sprite& GetActionIcon(int32_t action) const { return m_ActionIcons[static_cast<size_t>(action)]; }
    const Sprite& GetGuardIcon() const { return m_GuardIcon; }
    StrategyClient& GetClient() const { return m_Client; }

private:
    StrategyClient& m_Client;
    std::array<std::unique_ptr<TextButton>, kColumns> m_Headings;
    std::array<std::string, kColumns> m_Captions;
    FleetOverviewRows m_Rows;
    std::array<int32_t, kColumns> m_Widths{};
    std::array<Sprite, FleetOverviewRow::kActionCount> m_ActionIcons;
    Sprite m_GuardIcon;
    int32_t m_SortColumn = 0;
    bool m_bAscending = true;
    int32_t m_HeadingHeight = 0;
};
