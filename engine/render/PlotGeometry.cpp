/*
 * Turns a series of data points into screen-space strips and hands them to a sink. BatchPlotSeries
 * drives the rest: GetVisibleRange narrows the series, MapPlotPoint places each remaining point,
 * and full batches go out as they fill. The functions keep no state between calls and make no GL
 * calls.
 */
#include "engine/render/PlotGeometry.h"

#include "engine/render/DrawDevice.h"

#include <algorithm>

PlotRect PlotRectFromIntRect(const Rect& rect)
{
    // Edges are inclusive pixels: x 10 with width 5 gives right 14, and IntRectFromPlotRect gets
    // the width back as 14 - 10 + 1 = 5.
    return PlotRect{double(rect.x), double(rect.y), double(rect.x) + rect.width - 1.0,
                    double(rect.y) + rect.height - 1.0};
}

Rect IntRectFromPlotRect(const PlotRect& rect)
{
    Rect out;
    out.x = int32_t(rect.left);
    out.y = int32_t(rect.top);
    out.width = int32_t(rect.right) - out.x + 1;
    out.height = int32_t(rect.bottom) - out.y + 1;
    return out;
}

PlotRect PlotRectFromPoints(const PlotPoint* first, const PlotPoint* end)
{
    if (!first || first >= end)
        return PlotRect{};
    PlotRect rect{first->x, first->y, first->x, first->y};
    for (const PlotPoint* p = first + 1; p < end; ++p) {
        rect.left = std::min(rect.left, p->x);
        rect.right = std::max(rect.right, p->x);
        rect.top = std::min(rect.top, p->y);
        rect.bottom = std::max(rect.bottom, p->y);
    }
    return rect;
}

PlotPoint MapPlotPoint(const PlotRect& data, const PlotRect& screen, const PlotPoint& point)
{
    PlotPoint out;
    out.x = screen.left + (point.x - data.left) / (data.right - data.left) * (screen.right - screen.left);
    // The data rectangle's width and height are divisors, so neither may be zero. With data y from
    // 0 to 10 and a screen from top 100 to bottom 200, y 2.5 lands at 200 + 0.25 * -100 = 175.
    out.y = screen.bottom + (point.y - data.top) / (data.bottom - data.top) * (screen.top - screen.bottom);
    return out;
}

void GetVisibleRange(const PlotRect& data, const PlotPoint* first, const PlotPoint* end,
                     const PlotPoint*& firstOut, const PlotPoint*& endOut)
{
    firstOut = first;
    endOut = first;
    if (!first || first >= end)
        return;
    // Both searches are binary and rely on ascending x. For x values 0, 1, 2, 3, 4 and a range of
    // 1.5 to 2.5 they select just 2; the widening below adds 1 and 3.
    const PlotPoint* from =
        std::lower_bound(first, end, data.left, [](const PlotPoint& p, double x) { return p.x < x; });
    const PlotPoint* to =
        std::upper_bound(from, end, data.right, [](double x, const PlotPoint& p) { return x < p.x; });
    if (from > first)
        --from;
    if (to < end)
        ++to;
    firstOut = from;
    endOut = to;
}

void BatchPlotSeries(const float rgba[4], const PlotSeries& series, const PlotRect& data,
                     const PlotRect& screen, const PlotLineStyle& style, const PlotStripSink& sink)
{
    // Written as negated comparisons so that a NaN edge is rejected too.
    if (!(screen.right > screen.left) || !(screen.bottom > screen.top) || series.empty())
        return;
    const PlotPoint* first;
    const PlotPoint* end;
    GetVisibleRange(data, series.data(), series.data() + series.size(), first, end);
    if (first >= end)
        return;

    struct Pass {
        uint32_t argb;
        float offset;
    };
    // Passes are drawn in list order, so the shadow goes in first and the line covers it.
    std::vector<Pass> passes;
    if (style.m_bShadow) {
        const float shadow[4] = {0.0f, 0.0f, 0.0f, kPlotShadowAlpha};
        passes.push_back({PackColour(shadow), kPlotShadowOffset});
    }
    passes.push_back({PackColour(rgba), 0.0f});

    std::vector<float> batch;
    batch.reserve(kPlotStripVertices * 2);
    for (const Pass& pass : passes) {
        batch.clear();
        for (const PlotPoint* p = end; p-- > first;) {
            PlotPoint mapped = MapPlotPoint(data, screen, *p);
            batch.push_back(float(mapped.x) + pass.offset);
            batch.push_back(float(mapped.y) + pass.offset);
            // The carried vertex takes one place, so later strips add 999 new points: 2500 points
            // go out as 1000, 1000 and 502 vertices.
            if (batch.size() == size_t(kPlotStripVertices) * 2) {
                sink(batch.data(), kPlotStripVertices, pass.argb);
                // The next strip starts where this one ended: no gap.
                float lastX = batch[batch.size() - 2];
                float lastY = batch[batch.size() - 1];
                batch.clear();
                batch.push_back(lastX);
                batch.push_back(lastY);
            }
        }
        if (!batch.empty())
            sink(batch.data(), int(batch.size() / 2), pass.argb);
    }
}
