#pragma once
// The frame of a full strategy screen: its title bar in the top-left corner
// and its screen bar along the bottom, placed from the screen's rectangle when
// the screen is resized. The screens pass what they hold of the two bars: the
// title bar's background sprite and font line height, the screen bar's height.
#include "engine/core/Math.h"

#include <cstdint>

class Sprite;

struct TitleBarMetrics {
    const Sprite* m_pBackground = nullptr;
    int32_t m_LineHeight = 0;
};

// Fills the title-bar rectangle (when title is given) and the screen-bar
// rectangle (when a bar height is given, i.e. screenBarHeight >= 0) and
// returns the screen bar's top edge, 0 without a screen bar. Either out
// pointer may be null.
int32_t ComputeTitleAndBodyRects(Rect* titleOut, Rect* screenBarOut, const TitleBarMetrics* title,
                                 int32_t screenBarHeight, const Rect& screen);
