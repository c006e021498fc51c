#pragma once
// The details of one fleet under its header in a fleet ship list (the fleet
// info side panel's list sets list flag 0x10 for them): the fleet's movement
// description, its ships per size class ("Cruiser: 2   Dreadnought: 1"), the
// gate traffic line that Rezid players see of other players' fleets at rest,
// and the range line ("Range: 4.2 (6.0)"); the icons of the actions its ships
// are busy with run along the class line. The block is mouse-transparent: the
// list hit-tests it as part of its entry's header.
#include "engine/ui/Panel.h"
#include "engine/ui/SmallPanels.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>

class FrameStyle;
class StarFleet;
class StrategyClient;

class FleetDetailBlock : public Panel {
public:
    // client: the local player's client (the fleet's lookups, the icons and
    // the viewer's species); may be null, which shows the fleet plainly.
    explicit FleetDetailBlock(StrategyClient* client);
    ~FleetDetailBlock() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return m_Height; }

    // Reads the fleet again; null hides every line. Lays the block out again.
    void Refresh(const StarFleet* fleet);
    // The list's colours for the entry: the texts' colour and the selection.
    void SetColours(const float* textColour, bool selected);
    void SetHighlight(bool highlight) { m_bHighlight = highlight; }
    // The side of the fleet's symbol square at the right of the last line.
    void SetIconSize(int32_t size) { m_IconSize = size; }
    // The left inset of the texts (the list's row text inset).
    void SetTextInset(int32_t inset) { m_TextInset = inset; }

    int32_t GetHeight() const { return m_Height; }
    uint32_t GetActionMask() const { return m_ActionMask; }
    const Rect& GetActionRect() const { return m_ActionRect; }
    const std::string& GetDescriptionText() const { return m_Description.GetText(); }
    const std::string& GetClassText() const { return m_Classes.GetText(); }
    const std::string& GetGateTrafficText() const { return m_GateTraffic.GetText(); }
    const std::string& GetRangeText() const { return m_Range.GetText(); }
    bool IsGateTrafficShown() const { return !m_GateTraffic.IsHidden(); }
    bool IsRangeShown() const { return !m_Range.IsHidden(); }

    // The gate traffic line's rule: shown for a Rezid viewer, for another
    // player's fleet that is at rest and has gate traffic.
    static bool ShowsGateTraffic(const StarFleet* fleet, int32_t viewerSpecies, const void* viewer);
    // The class line of the fleet: "%s%s: %d" per class with ships.
    static std::string FormatClassLine(const StarFleet* fleet);
    // "%s: %.1f (%.1f)", each figure rounded down to one decimal.
    static std::string FormatRangeLine(float range, float fullRange);

private:
    int32_t LineHeight() const;

    StrategyClient* m_pClient = nullptr;
    const FrameStyle* m_pFrame = nullptr;
    bool m_bHighlight = false;
    bool m_bSelected = false;
    float m_TextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    TextBox m_Description;
    TextBox m_Classes;
    TextBox m_GateTraffic;
    TextBox m_Range;
    IconCell m_Icon;
    int32_t m_IconSize = 0;
    int32_t m_TextInset = 0;
    int32_t m_Height = 0;
    Rect m_ActionRect;
    uint32_t m_ActionMask = 0;
};
