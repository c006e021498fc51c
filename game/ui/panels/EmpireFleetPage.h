#pragma once
// The empire panel's fleet page: the local player's fleets in the fleet table
// under a filter of what they do, the page title with the number of fleets,
// the table headings with the fleet and ship totals, and the selected fleet's
// combat layout on a read-only grid. Fleets held back at their place
// ("Perm") count only when they carry fleet flag 128.
#include "game/strategy/galaxy/StarFleet.h"
#include "game/ui/panels/FleetFilterPanel.h"

#include <cstdint>

class StarShip;
class StrategyClient;

class EmpireFleetPage : public FleetFilterPanel {
public:
    // A permanent fleet with this flag is listed and counted.
    static constexpr uint32_t kListedPermanentFlag = 0x80;

    explicit EmpireFleetPage(StrategyClient& client);
    ~EmpireFleetPage() override;

    // Rebuilds the table for the current filter, keeping no selection, and
    // gives it the keyboard focus.
    virtual void Refresh();
    void OnShow() override { Refresh(); }
    // reset false keeps the selected fleet and the scroll position.
    void RebuildList(bool reset);
    // Selects the fleet's row (when it is not selected already) and shows its
    // stored layout on the grid; null shows the grid's empty text.
    void SelectFleet(const StarFleet* fleet);
    // A ship changed or left: its row is refreshed.
    void OnShipChanged(const StarShip* ship);
    bool OnNotify(Panel* sender, const void* data) override;

    int32_t GetFilter() const { return m_FilterKind; }
    // Chooses the filter entry of the kind, as the player would.
    bool ChooseFilter(int32_t kind);
    // Listed and counted: the local player's, and not permanent unless flagged.
    bool IsCounted(const StarFleet& fleet) const;
    int32_t GetCountedFleets() const { return m_CountedFleets; }
    const FleetLayout& GetShownLayout() const { return m_Layout; }

private:
    void FillFilterEntries();

    int32_t m_FilterKind = 0;
    int32_t m_CountedFleets = 0;
    FleetLayout m_Layout;
};
