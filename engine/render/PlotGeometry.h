#pragma once
// The geometry of line graphs: rectangles in data space and in screen space,
// the mapping of a data point onto the screen (larger values drawn higher), the
// part of a series worth drawing, and the cutting of a series into connected
// strips of bounded length, shadow first. PlotLine draws the strips.
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

// left/top hold the minimum x/y, right/bottom the maximum. As a screen
// rectangle "top" is the upper pixel edge.
struct PlotRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
};

// Points in ascending x.
using PlotSeries = std::vector<PlotPoint>;

struct PlotLineStyle {
    float m_Width = 1.0f;
    float m_PatternScale = 2.5f;
    uint32_t m_Pattern = 0xFFFFFFFFu; // solid
    bool m_bAntialias = true;
    bool m_bShadow = false;
};

// Vertices in one strip at most; a longer series continues in the next strip
// from the last vertex of the one before.
constexpr int kPlotStripVertices = 1000;
// The shadow pass: black at this alpha, moved right and down by this much.
constexpr float kPlotShadowAlpha = 0.8f;
constexpr float kPlotShadowOffset = 2.0f;

// right = x + width - 1, bottom = y + height - 1.
PlotRect PlotRectFromIntRect(const Rect& rect);
// The inverse of PlotRectFromIntRect, truncating toward zero.
Rect IntRectFromPlotRect(const PlotRect& rect);
// The smallest rectangle holding the points; all zeros when there are none.
PlotRect PlotRectFromPoints(const PlotPoint* first, const PlotPoint* end);
PlotPoint MapPlotPoint(const PlotRect& data, const PlotRect& screen, const PlotPoint& point);
// The points whose x lies in the data rectangle's x range, plus one more on
// each side where there is one, so that the line runs on to the graph's edge.
void GetVisibleRange(const PlotRect& data, const PlotPoint* first, const PlotPoint* end,
                     const PlotPoint*& firstOut, const PlotPoint*& endOut);

// Receives one connected strip: count points of two floats, in 0xAARRGGBB.
using PlotStripSink = std::function<void(const float* points, int count, uint32_t argb)>;
// Cuts the visible part of the series into strips, walking it from its last
// point to its first: the shadow pass first when the style asks for one, then
// the line in its colour (red, green, blue, alpha). Nothing for a screen
// rectangle without area.
void BatchPlotSeries(const float rgba[4], const PlotSeries& series, const PlotRect& data,
                     const PlotRect& screen, const PlotLineStyle& style, const PlotStripSink& sink);
