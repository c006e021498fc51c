#pragma once
// The scrolling tree of fleets and their ships that every fleet panel shows
// (the fleet info side panel, the fleet manager, the fleet action dialogs, the
// support panels, the combat setup dialog): one entry per fleet with a header
// bar (expand button, name, a layout button for fleets led by a ship above 12
// command points) and, below it, an optional detail block and one row per
// ship drawn by DrawShipItem. The list keeps a selection of ships and of the
// fleets they belong to (click, Ctrl and Shift rules by its flags), lets the
// selected ships be dragged, asks its owner for a context menu, keeps fleets
// and ships sorted, and slides entries open and closed.
//
// Rows hold the ship's network id, not the ship: every layout and draw
// resolves it through the client's id map, so a ship that left the game is
// logged and skipped instead of read after it was freed; its owner removes
// the row (RemoveShip) when the main screen reports the ship gone.
//
// The animation has no clock of its own: Update steps it by the frame's time.
// Every list registers itself, and the strategy main screen's frame update
// steps all lists that are shown (UpdateShownLists).
#include "engine/render/Font.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"
#include "game/ui/controls/ShipItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FleetDetailBlock;
class FleetShipList;
class StarFleet;
class StarMapNode;
class StarShip;
class StrategyClient;

// List flags (the owner sets them after construction).
constexpr uint32_t FLEETLIST_MULTISELECT = 0x01;      // Ctrl toggles, Shift extends
constexpr uint32_t FLEETLIST_TOGGLE = 0x02;           // every click toggles
constexpr uint32_t FLEETLIST_DRAG = 0x04;             // selected ships may be dragged
constexpr uint32_t FLEETLIST_GROUPED = 0x08;          // permanent fleets, then guards, then by name
constexpr uint32_t FLEETLIST_DETAILS = 0x10;          // each entry gets a detail block
constexpr uint32_t FLEETLIST_WARN_HEALTH = 0x20;      // the rows' health warning (repair panel)
constexpr uint32_t FLEETLIST_WARN_RANGE = 0x40;       // the rows' range warning (refuel panel)
constexpr uint32_t FLEETLIST_LAYOUT_BUTTONS = 0x80;   // the layout buttons are enabled
constexpr uint32_t FLEETLIST_ONE_FLEET_RANGE = 0x100; // Ctrl and Shift stay within one fleet

// What the list tells its parents; kind first.
struct FleetShipListNotification {
    enum Kind : int32_t {
        KIND_SELECTION = 0,     // a click changed the selection
        KIND_DOUBLE_CLICK = 1,  // a double click left exactly one fleet or ship selected
        KIND_LAYOUT_BUTTON = 2, // a layout button was clicked: fleet id and checked state
        KIND_CONTEXT_MENU = 3,  // the right button was released over the list
    };
    int32_t m_Kind = KIND_SELECTION;
    uint32_t m_FleetId = 0;
    bool m_bChecked = false;
};

// The view a list shows, kept across an operation that rebuilds it.
struct FleetShipListState {
    struct Entry {
        uint32_t m_FleetId = 0;
        bool m_bExpanded = true;
        bool m_bActive = false;
        int32_t m_VisibleHeight = 0;
    };
    std::vector<Entry> m_Entries;
    std::vector<uint32_t> m_SelectedShips;
    int32_t m_ScrollPosition = 0;
    uint32_t m_CurrentShip = 0;
};

// One ship's row.
struct FleetShipRow {
    uint32_t m_ShipId = 0;
    bool m_bSelected = false;
    struct FleetShipEntry* m_pEntry = nullptr;
    Rect m_Rect;
    // The owner's widget in the row's reserved area (not owned), or null.
    Panel* m_pWidget = nullptr;
    // The painter's overrides (range, health); ship, rectangle and switches are the list's.
    ShipItemParams m_Painter;
    std::string m_Name; // the design's name
    int32_t m_NameWidth = 0;
};

// One fleet's entry.
struct FleetShipEntry {
    FleetShipEntry();
    ~FleetShipEntry();

    float m_Background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_TextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_FleetId = 0;
    std::string m_Name;
    bool m_bFlagA = false; // the fleet takes no orders (permanent)
    bool m_bFlagB = false; // the fleet guards its system
    bool m_bSelected = false;
    std::vector<std::unique_ptr<FleetShipRow>> m_Rows;
    int32_t m_FullHeight = 0;
    int32_t m_VisibleHeight = 0;
    bool m_bExpanded = true;
    bool m_bActive = false;
    std::unique_ptr<FleetDetailBlock> m_pDetail;
    std::unique_ptr<Panel> m_pRowsPanel;
    std::unique_ptr<LabeledCheckbox> m_pLayoutButton;
    std::unique_ptr<ImageButton> m_pExpandButton;
    Rect m_HeaderRect;
    Rect m_EntryRect;
};

// The tunable colour pair of an entry (none: the idle pair).
void FleetRowColours(const FleetShipEntry* entry, float outBackground[4], float outText[4]);

class FleetShipList : public Panel {
public:
    // The animation's rate: a whole entry opens or closes in about 0.3 s.
    static constexpr float kOpenRate = 3.3333333f;
    static constexpr int32_t kHeaderGap = 2;

    // client: the local player's client, through whose id map rows find their
    // ships and whose icons they draw; may be null (no row resolves).
    explicit FleetShipList(StrategyClient* client);
    ~FleetShipList() override;

    // Panel.
    void Draw() override {}
    bool OnNotify(Panel* sender, const void* data) override;
    bool BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnMouseWheel(const WheelEventData& data) override;

    void SetListFlags(uint32_t flags) { m_Flags = flags; }
    uint32_t GetListFlags() const { return m_Flags; }
    bool HasListFlags(uint32_t mask) const { return (m_Flags & mask) == mask; }

    // Filling. AddShip adds the ship's row, making its fleet's entry when
    // needed; the widget (not owned) is shown in the row's reserved area.
    void AddShip(const StarShip* ship, Panel* widget = nullptr);
    // Many ships at once, sorted and laid out once (a place with many fleets).
    void AddShips(const std::vector<const StarShip*>& ships);
    void RemoveShip(uint32_t shipId);
    void RemoveFleet(uint32_t fleetId);
    // Every entry goes, with the selection, the current ship and the location.
    void Clear();

    // One animation step of the frame's time; a change re-lays the list out.
    void Update(float frameSeconds);
    void RecomputeSize();
    void Layout();
    void RefreshColours();

    // Selection.
    void SetRowSelected(FleetShipRow* row, bool selected);
    void SelectShips(const std::vector<uint32_t>& shipIds);
    void SelectAll(bool selected);
    void SetFleetRowsSelected(uint32_t fleetId, bool selected);
    void SetEntryActive(uint32_t fleetId, bool active);
    void SetLayoutButtonChecked(uint32_t fleetId, bool checked);
    // Opens or folds the fleet's entry at once (no slide), with its button's look.
    void SetEntryExpanded(uint32_t fleetId, bool expanded);
    void GetFleetIds(std::vector<uint32_t>& out) const;
    const std::vector<uint32_t>& GetSelectedShips() const { return m_SelectedShips; }
    const std::vector<uint32_t>& GetSelectedFleets() const { return m_SelectedFleets; }
    uint32_t GetCurrentShip() const { return m_CurrentShip; }
    // Owners set it when a drop ends over the list: the release is no click.
    void IgnoreNextClick() { m_bIgnoreNextClick = true; }

    void SaveState(FleetShipListState& out) const;
    void RestoreState(const FleetShipListState& state);

    // Hit tests, all none outside the inner panel. Mode 0: the entry
    // rectangle; mode 1: the header or the detail block.
    FleetShipEntry* EntryAt(const Point& point, int32_t mode) const;
    FleetShipRow* RowAt(const Point& point) const;
    FleetShipRow* RowOfShip(uint32_t shipId) const;
    FleetShipEntry* EntryOfFleet(uint32_t fleetId) const;
    // The painter overrides of the ship's row (nothing without a row): the
    // range it shows (FLT_MAX: the ship's own), and its health as total then
    // sections 0-2 (a total of 0: the ship's own).
    void SetRowRangeOverride(uint32_t shipId, float range);
    void SetRowHealthOverride(uint32_t shipId, const float health[4]);

    // The ship of a row through the client's id map; null (logged) when it is gone.
    StarShip* ResolveShip(const FleetShipRow& row, bool log) const;

    const std::vector<std::unique_ptr<FleetShipEntry>>& GetEntries() const { return m_Entries; }
    // The place every listed ship is at; null when empty or at two places.
    const StarMapNode* GetLocation() const { return m_pLocation; }
    ScrollBar& GetScrollBar() { return m_ScrollBar; }
    const Panel& GetInnerPanel() const { return *m_pInner; }
    int32_t GetHeaderHeight() const { return m_HeaderHeight; }
    int32_t GetRowHeight() const { return m_RowHeight; }
    int32_t GetContentHeight() const { return m_ContentHeight; }

    // The inner panel's and the rows panels' drawing.
    void DrawHeaders();
    void DrawRows(const FleetShipEntry& entry);

    // The handler of a left double click on a row (the ship's description
    // popup); null does nothing.
    using ShipDescriptionHandler = void (*)(uint32_t shipId, int32_t x, int32_t y);
    static void SetShipDescriptionHandler(ShipDescriptionHandler handler);

    // Steps every registered list that is shown (attached under a root and
    // not hidden on the way up); the main screen calls it once a frame.
    static void UpdateShownLists(float frameSeconds);

private:
    void SortAndLayout();
    // Steps 1-4 of AddShip: the row without the sort and layout; false when not listed.
    bool AddShipRow(const StarShip* ship, Panel* widget);
    void Notify(int32_t kind, uint32_t fleetId = 0, bool checked = false);
    void SetExpandLook(FleetShipEntry& entry);
    static ShipDescriptionHandler GetShipDescriptionHandler();
    bool OnHeaderClick(const MouseButtonEventData& data, FleetShipEntry* entry);
    void OnRowClick(const MouseButtonEventData& data);
    bool IsShown() const;

    StrategyClient* m_pClient = nullptr;
    uint32_t m_Flags = 0;
    AppearanceSet m_LayoutButtonLook;
    ScrollBar m_ScrollBar;
    Rect m_Origin; // x, top, width; height = the content height
    const StarMapNode* m_pLocation = nullptr;
    std::vector<std::unique_ptr<FleetShipEntry>> m_Entries;
    std::unique_ptr<Panel> m_pInner;
    Font m_HeaderFont;
    Font m_RowFont;
    int32_t m_HeaderHeight = 0;
    int32_t m_EntryGap = 0;
    int32_t m_RowHeight = 0;
    int32_t m_RowTextInset = 0;
    int32_t m_ContentHeight = 0;
    std::vector<uint32_t> m_SelectedShips;
    std::vector<uint32_t> m_SelectedFleets;
    uint32_t m_CurrentShip = 0;
    bool m_bIgnoreNextClick = false;
};
