#pragma once
// The plot of the statistics graph: lines of (turn, value) points drawn over
// alternating turn bands, the zero line, the turn labels under the plot and
// the value ticks along its left edge. Every line added widens the bounds
// (with headroom above and below the values); the x window shows the span's
// last turns, or turns 1 on while the game is younger than the span.
#include "engine/render/Font.h"
#include "engine/render/PlotGeometry.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <vector>

class PlotLine;

struct StatsPlotLine {
    // Turn and value, in turn order.
    PlotSeries m_Points;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // At least 1.
    float m_Width = 1.0f;
};

class StatsPlot : public Panel {
public:
    StatsPlot();
    ~StatsPlot() override;

    void Draw() override;
    // The label strip is R's last line of the label font, the plot the rest above it.
    void OnResize(const Rect& rect) override;

    // No lines, and bounds that any line's points replace.
    void Clear();
    // Adds the line and widens the bounds by its points.
    void AddLine(StatsPlotLine line);
    // At least 1 turn: a window without width would map every point to infinity.
    void SetXSpan(double span) { m_XSpan = span < 1.0 ? 1.0 : span; }
    double GetXSpan() const { return m_XSpan; }
    const std::vector<StatsPlotLine>& GetLines() const { return m_Lines; }
    // left x min, top y min, right x max, bottom y max.
    const PlotRect& GetBounds() const { return m_Bounds; }

    // The turns and values on show: left/right the x window, top/bottom the
    // y window's low and high ends.
    PlotRect GetWindow() const;
    // 1 turn under 101 turns of span, else 5.
    int32_t GetBandWidth() const;
    // 1, 5, 10 or 20 turns between turn labels by the span.
    int32_t GetLabelStep() const;
    // The labelled turns, from the highest down.
    std::vector<int64_t> GetXLabels() const;
    double GetYTickStep() const;
    // The ticked values: 0 and up, then below 0 and down.
    std::vector<double> GetYTicks() const;
    const Rect& GetPlotRect() const { return m_PlotRect; }
    const Rect& GetLabelStrip() const { return m_LabelStrip; }
    int32_t GetLabelLineHeight() const;

private:
    void ExtendBounds(const PlotRect& points);
    void DrawBandsAndXLabels(const PlotRect& window, const PlotRect& screen);
    void DrawLines(const PlotRect& window, const PlotRect& screen);
    void DrawYTicks(const PlotRect& window, const PlotRect& screen);

    std::vector<StatsPlotLine> m_Lines;
    PlotRect m_Bounds;
    double m_XSpan = 20.0;
    Font m_LabelFont;
    Rect m_PlotRect{0, 0, 0, 0};
    Rect m_LabelStrip{0, 0, 0, 0};
    // Made at the first draw that has a draw device; counted.
    PlotLine* m_pPlotLine = nullptr;
};
