#pragma once
// The fleet page's frame: a title header, a 340-pixel block with the fleet
// filter choice above the fleet table, and a block below it with a read-only
// layout grid for the selected fleet. The filter test says which fleets a
// filter kind accepts; the menu offers the kinds the local player's species
// has use for.
#include "engine/ui/DropList.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/TabControl.h"
#include "game/ui/panels/FleetOverviewList.h"
#include "game/ui/panels/LayoutGrid.h"

#include <cstdint>
#include <string>
#include <vector>

class StarFleet;
class StrategyClient;

enum FleetFilterKind : int32_t {
    FLEETFILTER_KIND_NONE = 0,
    FLEETFILTER_KIND_INTRANSIT = 1,
    FLEETFILTER_KIND_INCOMBAT = 2,
    FLEETFILTER_KIND_COLONIZE = 3,
    FLEETFILTER_KIND_REFINE = 4,
    FLEETFILTER_KIND_MINE = 5,
    FLEETFILTER_KIND_REPAIR = 6,
    FLEETFILTER_KIND_REFUEL = 7,
    FLEETFILTER_KIND_GATE = 8,
    FLEETFILTER_KIND_COMMAND = 9,
    FLEETFILTER_KIND_NODEBORE = 10,
    FLEETFILTER_KIND_FREIGHTERS = 11,
    FLEETFILTER_KIND_PRISON = 12,
};

// Whether the filter kind shows the fleet (by waypoints or the ships'
// abilities); no fleet never, the in-combat kind never, an unknown kind always.
bool FleetFilterAccepts(const StarFleet* fleet, int32_t kind);

struct FleetFilterEntry {
    const char* m_pText = "";
    int32_t m_Kind = 0;
};
// The menu's entries for a player of the species, in menu order.
std::vector<FleetFilterEntry> FleetFilterEntries(int32_t species);

class FleetFilterPanel : public TabPage {
public:
    static constexpr int32_t kFilterBlockHeight = 340;
    static constexpr int32_t kTitleHeight = 40;
    static constexpr int32_t kSubtitleHeight = 26;
    static constexpr int32_t kDropListWidth = 200;
    static constexpr int32_t kDropListGap = 20;
    static constexpr int32_t kHeaderGap = 10;

    explicit FleetFilterPanel(StrategyClient& client);
    ~FleetFilterPanel() override;

    // The border around both blocks.
    void Draw() override;
    void OnResize(const Rect& rect) override;

    TextBox& GetTitle() { return m_Title; }
    TextBox& GetSubtitle() { return m_Subtitle; }
    DropList& GetFilterList() { return m_Filter; }
    FleetOverviewList& GetFleetList() { return m_FleetList; }
    LayoutGrid& GetGrid() { return m_Grid; }
    const Rect& GetFilterBlock() const { return m_FilterBlock; }
    const Rect& GetEditorBlock() const { return m_EditorBlock; }

protected:
    StrategyClient& m_Client;

private:
    TextBox m_Title;
    TextBox m_Subtitle;
    TextBox m_Label;
    DropList m_Filter;
    FleetOverviewList m_FleetList;
    LayoutGrid m_Grid;
    Rect m_FilterBlock{0, 0, 0, 0};
    Rect m_EditorBlock{0, 0, 0, 0};
};
