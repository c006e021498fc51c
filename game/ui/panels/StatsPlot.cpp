/*
 * Draws lines of turn and value points over striped turn bands, with turn labels below and value
 * ticks at the left. AddLine widens the shared bounds to fit each line, and GetWindow combines
 * them with the span set by SetXSpan into the range of turns and values on view. Every draw step
 * maps through that same window, so bands, lines and labels line up. In the bounds and the window,
 * top holds the lowest value and bottom the highest. Clear must come before a new set of lines, or
 * the old bounds would remain.
 */
#include "game/ui/panels/StatsPlot.h"

#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/PlotLine.h"
#include "engine/render/SimplePainter.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const float kGrid[4] = {0.06f, 0.06f, 0.06f, 1.0f};
const float kLabelGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr int32_t kYLabelWidth = 100;

// The plot rectangle's edges as a screen window of real numbers.
PlotRect ScreenWindow(const Rect& rect)
{
    // Widened to double before adding, so the mapping works on exact edges and loses nothing to
    // rounding.
    return PlotRect{double(rect.x), double(rect.y), double(rect.x) + rect.width,
                    double(rect.y) + rect.height};
}

SimplePainter* Painter()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetSimplePainter() : nullptr;
}

void DrawGridLine(const PlotPoint& from, const PlotPoint& to)
{
    SimplePainter* painter = Painter();
    // End2D is called only after a Begin2D that succeeded; without a painter the line is just left
    // out.
    if (!painter || !painter->Begin2D(nullptr))
        return;
    painter->DrawLine2D(float(from.x), float(from.y), float(to.x), float(to.y), kGrid);
    painter->End2D();
}

} // namespace

StatsPlot::StatsPlot()
{
    LoadDefaultUIFont(m_LabelFont);
    Clear();
}

StatsPlot::~StatsPlot()
{
    // The plot line is made on the first draw with a device, so it may still be null here.
    if (m_pPlotLine)
        m_pPlotLine->Release();
}

void StatsPlot::Clear()
{
    m_Lines.clear();
    // Deliberately inside out, with left above right and top above bottom, so the first line's
    // limits replace them through min and max. The bottom stays above zero, which the logarithm in
    // GetYTickStep relies on.
    m_Bounds = PlotRect{100000.0, double(FLT_MAX), 1.0, double(FLT_MIN)};
}

void StatsPlot::AddLine(StatsPlotLine line)
{
    // A line without points is still stored but leaves the bounds alone, and DrawLines passes over
    // it.
    line.m_Width = std::max(line.m_Width, 1.0f);
    if (!line.m_Points.empty())
        ExtendBounds(PlotRectFromPoints(line.m_Points.data(), line.m_Points.data() + line.m_Points.size()));
    m_Lines.push_back(std::move(line));
}

void StatsPlot::ExtendBounds(const PlotRect& points)
{
    // Headroom of a tenth above and below; a flat line under 1 gets -1 to 11.
    double lo = 0.0;
    double hi = 0.0;
    // Values up to 200 give -20 to 220, and values from -50 to 100 give -55 to 110. The middle
    // case keeps a line of zeros from collapsing the range to nothing.
    if (points.top < 0.0) {
        lo = 1.1 * points.top;
        hi = 1.1 * points.bottom;
    } else if (points.bottom < 1.0) {
        lo = -1.0;
        hi = 11.0;
    } else {
        lo = -0.1 * points.bottom;
        hi = 1.1 * points.bottom;
    }
    // Bounds only grow until Clear, so several lines share one scale. The left edge never falls
    // below turn 1.
    m_Bounds.left = std::max(std::min(m_Bounds.left, points.left), 1.0);
    m_Bounds.top = std::min(m_Bounds.top, lo);
    m_Bounds.right = std::max(m_Bounds.right, points.right);
    m_Bounds.bottom = std::max(m_Bounds.bottom, hi);
}

int32_t StatsPlot::GetLabelLineHeight() const
{
    const int32_t height = m_LabelFont.GetLineHeight();
    return height > 0 ? height : DefaultUIFontHeight() + 1;
}

void StatsPlot::OnResize(const Rect& rect)
{
    // The label strip takes at most the whole height, so a panel too low for one line gets a plot
    // rectangle of height 0, which Draw skips.
    const int32_t line = std::min(GetLabelLineHeight(), std::max(rect.height, 0));
    m_LabelStrip = Rect{rect.x, rect.y + rect.height - line, rect.width, line};
    m_PlotRect = Rect{rect.x, rect.y, rect.width, rect.height - line};
}

PlotRect StatsPlot::GetWindow() const
{
    const double x0 = m_Bounds.left;
    const double x1 = m_Bounds.right;
    const double span = m_XSpan;
    PlotRect window{1.0, m_Bounds.top, span + 1.0, m_Bounds.bottom};
    // With fewer turns than the span the window starts at the first turn: turns 1 to 5 with span
    // 20 show 1 to 21. Otherwise it ends one past the latest turn: turns 30 to 50 with span 20
    // show 31 to 51, which leaves turn 50 a full band.
    if (x1 - x0 < span) {
        window.left = x0;
        window.right = x0 + span;
    } else if (x1 > span) {
        window.left = x1 + 1.0 - span;
        window.right = x1 + 1.0;
    }
    return window;
}

int32_t StatsPlot::GetBandWidth() const
{
    // A span of 100 still has a band per turn; 200 has bands of five turns.
    return static_cast<int64_t>(m_XSpan) < 101 ? 1 : 5;
}

int32_t StatsPlot::GetLabelStep() const
{
    const int64_t n = static_cast<int64_t>(m_XSpan);
    return n <= 5 ? 1 : n <= 50 ? 5 : n <= 100 ? 10 : 20;
}

std::vector<int64_t> StatsPlot::GetXLabels() const
{
    std::vector<int64_t> labels;
    const PlotRect window = GetWindow();
    const int64_t step = GetLabelStep();
    // Starts at the highest multiple of the step whose turn has its band in the window and goes
    // down. Window 31 to 51 with step 5 gives 50, 45, 40 and 35.
    const double highest = std::floor(double(static_cast<int64_t>(window.right) - 1) / double(step));
    for (int64_t turn = step * static_cast<int64_t>(highest); double(turn) >= window.left; turn -= step)
        labels.push_back(turn);
    return labels;
}

double StatsPlot::GetYTickStep() const
{
    const double y0 = m_Bounds.top;
    const double y1 = m_Bounds.bottom;
    // True after Clear, while the bounds are still inside out.
    if (!(y0 < y1))
        return 2.0;
    double step = std::pow(10.0, std::floor(std::log10(y1)));
    if (!std::isfinite(step))
        return 1.0;
    // Halves the power of ten when it would give too few ticks. A range of -10 to 110 starts with
    // 100, and 500 is more than 120, so the step is 50; for -50 to 550 it stays 100.
    if (5.0 * step > y1 - y0)
        step *= 0.5;
    // The labels are whole numbers, so a finer step would repeat the same number.
    return std::max(step, 1.0);
}

std::vector<double> StatsPlot::GetYTicks() const
{
    std::vector<double> ticks;
    const double y0 = m_Bounds.top;
    const double y1 = m_Bounds.bottom;
    const double step = GetYTickStep();
    if (y1 > 0.0) {
        // Ticks are counted from 0 in both directions, so zero has one whenever the top is
        // positive: -10 to 110 with step 50 gives 0, 50 and 100.
        for (double y = 0.0; y < y1; y += step)
            ticks.push_back(y);
        if (-step > y0)
            for (double y = -step; y > y0; y -= step)
                ticks.push_back(y);
    }
    return ticks;
}

void StatsPlot::Draw()
{
    if (m_PlotRect.width <= 0 || m_PlotRect.height <= 0)
        return;
    const PlotRect window = GetWindow();
    const PlotRect screen = ScreenWindow(m_PlotRect);
    // Painted from back to front: the bands lie under the lines, and the value labels stay
    // readable over both.
    DrawBandsAndXLabels(window, screen);
    DrawLines(window, screen);
    DrawYTicks(window, screen);
}

void StatsPlot::DrawBandsAndXLabels(const PlotRect& window, const PlotRect& screen)
{
    const int32_t bandWidth = GetBandWidth();
    if (const GUIResources* gui = GUIResources::Get()) {
        bool filled = true;
        // Every second band is filled, beginning at the window's left edge. The last one can reach
        // past the plot, so its right side is cut off at the edge below.
        for (double x = window.left; x <= window.right; x += bandWidth, filled = !filled) {
            if (!filled)
                continue;
            const PlotPoint from = MapPlotPoint(window, screen, PlotPoint{x, window.bottom});
            const PlotPoint to = MapPlotPoint(window, screen, PlotPoint{x + bandWidth, window.top});
            const int32_t left = static_cast<int32_t>(from.x);
            const int32_t right = std::min(static_cast<int32_t>(to.x), m_PlotRect.x + m_PlotRect.width);
            if (right > left)
                gui->DrawWhiteBlock(Rect{left, m_PlotRect.y, right - left, m_PlotRect.height}, kGrid);
        }
    }
    DrawGridLine(MapPlotPoint(window, screen, PlotPoint{window.left, 0.0}),
                 MapPlotPoint(window, screen, PlotPoint{window.right, 0.0}));

    // The labels stand under the plot, outside this panel's clip.
    PanelManager* manager = PanelManager::GetCurrent();
    DrawDevice* device = manager ? manager->GetDrawDevice() : nullptr;
    Panel* root = manager ? manager->GetRootPanel() : nullptr;
    Rect clip{0, 0, 0, 0};
    if (device && root) {
        // The old clip is kept and put back after the labels under the same condition, so a clip
        // that was never read is never set.
        device->GetScissorRect(&clip);
        device->SetScissorRect(&root->GetRect());
    }
    const int32_t line = GetLabelLineHeight();
    const TextAlign centred(1, 0);
    for (const int64_t turn : GetXLabels()) {
        const PlotPoint at =
            MapPlotPoint(window, screen, PlotPoint{double(turn) + bandWidth / 2.0, window.top});
        const std::string text = FormatGroupedNumber(turn);
        const int32_t width = std::max(m_LabelFont.GetTextWidth(text.c_str(), false), 1) + 2;
        m_LabelFont.DrawText(
            text.c_str(),
            Rect{static_cast<int32_t>(at.x) - width / 2, static_cast<int32_t>(at.y), width, line}, &centred,
            kLabelGrey, false);
    }
    if (device && root)
        device->SetScissorRect(&clip);
}

void StatsPlot::DrawLines(const PlotRect& window, const PlotRect& screen)
{
    // Made on first use, since it needs the device of the current panel manager. Without one the
    // lines are left out and the next draw tries again.
    if (!m_pPlotLine) {
        PanelManager* manager = PanelManager::GetCurrent();
        if (DrawDevice* device = manager ? manager->GetDrawDevice() : nullptr)
            m_pPlotLine = new PlotLine(device);
    }
    if (!m_pPlotLine)
        return;
    for (const StatsPlotLine& line : m_Lines) {
        if (line.m_Points.empty())
            continue;
        PlotLineStyle style;
        style.m_Width = line.m_Width;
        style.m_bAntialias = true;
        style.m_bShadow = true;
        m_pPlotLine->DrawSeries(line.m_Colour, line.m_Points, window, screen, style);
    }
}

void StatsPlot::DrawYTicks(const PlotRect& window, const PlotRect& screen)
{
    // Measured in turns: 0.05 for bands of one turn and 0.25 for bands of five, so the tick is a
    // twentieth of a band either way.
    const double tick = window.right - window.left < 101.0 ? 0.05 : 0.25;
    const int32_t line = GetLabelLineHeight();
    const TextAlign left(0, 0);
    for (const double y : GetYTicks()) {
        const PlotPoint from = MapPlotPoint(window, screen, PlotPoint{window.left, y});
        const PlotPoint to = MapPlotPoint(window, screen, PlotPoint{window.left + tick, y});
        DrawGridLine(from, to);
        const std::string text = FormatGroupedNumber(static_cast<int64_t>(y));
        m_LabelFont.DrawText(text.c_str(),
                             Rect{static_cast<int32_t>(to.x) + line / 2,
                                  static_cast<int32_t>(to.y) + line / 2, kYLabelWidth, line},
                             &left, kLabelGrey, false);
    }
}
