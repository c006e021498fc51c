#pragma once
// The small side panel shown beside the empire panel while its statistics
// tab is active: how many turns the statistics graph shows (5, 10, 20, 50,
// 100, 200 or all) and the legend of the ship series' line styles (one
// colour and width per ship class). The main screen owns it, parents it with
// the tab and, when the page tells it 0, gives the graph GetRange.
#include "engine/ui/DropList.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <array>
#include <cstdint>

class FrameStyle;

// The statistics graph's line colour of ship class 0, 1 or 2 ("STATSGRAPH_LINECOLOR_DE", _CR, _DN).
const float* GetStatisticsShipLineColour(int32_t shipClass);

// One legend row: the ship class name and the swatch of its line.
struct StatisticsLegendRow {
    TextBox m_Name;
    Rect m_Swatch;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_LineWidth = 1;
};

class StatisticsPage : public Panel {
public:
    static constexpr int32_t kAllTurns = 2147483647;
    static constexpr int32_t kDefaultRange = 20;
    static constexpr int32_t kSwatchWidth = 40;
    static constexpr int32_t kLabelFontHeight = 20;

    StatisticsPage();
    ~StatisticsPage() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // The selected entry's number of turns; 20 without a selection.
    int32_t GetRange() const;
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    int32_t GetPreferredHeight() const;

    DropList& GetRangeList() { return m_RangeList; }
    const StatisticsLegendRow& GetLegendRow(int32_t shipClass) const { return m_Legend[size_t(shipClass)]; }

private:
    const FrameStyle* m_pBorder = nullptr;
    const FrameStyle* m_pFill = nullptr;
    TextBox m_RangeLabel;
    DropListSource m_RangeStyle;
    DropList m_RangeList;
    TextBox m_LegendLabel;
    std::array<StatisticsLegendRow, 3> m_Legend;
    int32_t m_LegendTextWidth = 0;
    int32_t m_LegendWidth = 0;
};
