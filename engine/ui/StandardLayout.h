#pragma once
// The layout most dialogs and panels share: inside the border frame's inner
// rectangle a title line at the top, a row of buttons at the bottom right and
// the content between, each part the panel separation apart. Also the two
// small child arrangements several panels use: a stacked pair and a centred
// column. The helpers only compute rectangles; the caller gives them to its
// children, so panels of every layer can use them.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

struct StandardLayout {
    Rect m_Inner;
    // One line high at the inner top; all zero when the panel has no title.
    Rect m_Title;
    // In the callers' order, left to right; the last flush with the inner right edge.
    std::vector<Rect> m_Buttons;
    // Full inner width, from the title's bottom + separation (the inner top
    // without a title) to the buttons' top − separation; never negative.
    Rect m_Content;
};

// inner: the border frame's inner rectangle. titleHeight: the title font's
// line height, 0 or less for no title. Every button is as wide as the widest
// preferred width and as tall as buttonHeight (the first button's).
StandardLayout ComputeStandardLayout(const Rect& inner, int32_t titleHeight,
                                     const std::vector<int32_t>& buttonWidths, int32_t buttonHeight,
                                     int32_t separation);

// Two children: the first across the full width at its own height, the
// second from 2 pixels below it to the bottom.
constexpr int32_t kStackedPairGap = 2;
void LayoutStackedPair(const Rect& rect, int32_t firstHeight, Rect& outFirst, Rect& outSecond);

// A child keeping its width, centred horizontally, from separation below the
// area's top to separation above its bottom.
Rect LayoutCentredColumn(const Rect& area, int32_t childWidth, int32_t separation);
