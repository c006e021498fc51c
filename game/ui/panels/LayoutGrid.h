#pragma once
// The fleet layout editor's grid: the first wave of a fleet's layout as class
// icons on a grid of cells around a centre, each with its squad number and
// design name, selectable with the list rules and dragged as a ship payload.
// While ships are dragged over it the editor hands it a preview of where they
// would stand; where a previewed ship would overlap a placed one the overlap
// blinks 15 times a second. Without a layout it shows FLEETMAN_NOLAYOUT.
//
// The grid edits the layout it is given (owned by the layout panel); ships
// resolve through the fleet's game at each use.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/model/FleetTemplate.h"

#include <cstdint>
#include <string>
#include <vector>

class FleetLayout;
class StarFleet;

// The largest square cells for columns x rows in the rectangle, centred in it.
Rect FitGridRect(int32_t columns, int32_t rows, const Rect& rect);

class LayoutGrid : public Panel {
public:
    // Panel flags of the grid: 1 shows the design names, 2 lets entries be dragged.
    static constexpr uint32_t kShowNames = 0x01;
    static constexpr uint32_t kAllowDrag = 0x02;
    // What the grid tells its parents: 0 its selection changed, 2 a right-click on an entry.
    static constexpr int32_t kNotifySquadClick = 2;

    LayoutGrid();
    ~LayoutGrid() override;

    void SetGridFlags(uint32_t flags) { m_GridFlags = flags; }
    uint32_t GetGridFlags() const { return m_GridFlags; }
    // The layout shown (null: none, with its text) and the fleet its ships are of.
    void SetLayout(FleetLayout* layout, const StarFleet* fleet);
    FleetLayout* GetLayout() const { return m_pLayout; }
    TextBox& GetNoLayoutText() { return m_NoLayout; }

    // Selection by ship id.
    void SelectAll(bool selected);
    void SetEntrySelected(int32_t index, bool selected);
    bool IsEntrySelected(int32_t index) const;
    // Clears the selection, then selects the entries of the ships.
    void SelectShips(const std::vector<uint32_t>& shipIds);
    const std::vector<uint32_t>& GetSelectedShips() const { return m_Selected; }

    // The ships dragged over the grid at a grid position; cleared when the drag ends.
    void SetPreview(const std::vector<uint32_t>& shipIds, const Point& gridPosition);
    void ClearPreview();
    // The dragged ships of the preview, each with its cell offset from the
    // first of them that stands in the first wave (ships not in it at 0, 0).
    const std::vector<FleetTemplatePosition>& GetDragEntries() const { return m_Preview; }
    bool IsDragging() const { return m_bPreview; }
    // The cell under a screen point, rounded towards minus infinity.
    Point CellAt(const Point& point) const;
    // The ship of the last right-button release on an entry (then code 2 goes up).
    uint32_t GetRightClickedShip() const { return m_RightClickedShip; }

    int32_t GetCellSize() const { return m_CellSize; }
    const Point& GetCentre() const { return m_Centre; }
    // The entry's footprint on screen; its icon rectangle from the last drawing.
    Rect GetFootprintRect(const FleetTemplatePosition& entry, const Point& offset) const;
    Rect GetIconRect(int32_t index) const;
    int32_t EntryAt(const Point& point) const;
    // The colour of the overlap boxes at the timer tick (it changes 15 times a second).
    static const float* OverlapColour(uint64_t ticks, int64_t frequency);
    // The class icon (classes 0-2) in the local player's species; null when it
    // does not load or there is no local player yet.
    const Sprite* GetClassIcon(int32_t shipClass);

    // Panel.
    void Draw() override;
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    // A tooltip request over an entry names its ship's design while the names
    // are not drawn on the grid.
    bool OnEvent(const InputEvent& event) override;
    // The tooltip text at a screen point; false when there is none.
    bool GetEntryTooltip(std::string& text, const Point& point) const;
    bool BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload) override;

private:
    void DrawGridLines(const float* colour) const;
    void DrawEntry(const FleetTemplatePosition& entry, const Point& offset, bool preview, bool selected,
                   bool outline, Rect* outIcon);

    FleetLayout* m_pLayout = nullptr;
    const StarFleet* m_pFleet = nullptr;
    std::vector<FleetTemplatePosition> m_Preview;
    Point m_PreviewPosition{0, 0};
    bool m_bPreview = false;
    uint32_t m_RightClickedShip = 0;
    std::vector<uint32_t> m_Selected;
    std::vector<Rect> m_IconRects;
    uint32_t m_GridFlags = kShowNames;
    int32_t m_CellSize = 0;
    Point m_Centre{0, 0};
    // The class icons of destroyers, cruisers and dreadnoughts for m_IconSpecies.
    static constexpr int32_t kIconClasses = 3;
    Sprite m_Icons[kIconClasses];
    bool m_bIconLoaded[kIconClasses] = {false, false, false};
    int32_t m_IconSpecies = -2;
    TextBox m_NoLayout;
};
