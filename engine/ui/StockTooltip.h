#pragma once
// The stock tooltip: one line of text in the default UI font inside the thin
// border, over a dark translucent fill. The game installs it as the GUI
// resources' tooltip renderer at start-up; PanelManager::ShowTooltip measures
// and draws every tooltip through it.
#include "engine/core/Math.h"

#include <cstdint>

// A TooltipRenderer. size (when given) takes the width and height: the thin
// border's outer size around the text's width and the font's line height.
// With draw set and a rectangle given it draws the border, the fill over it
// and the text, top-left in opaque white inside the border. A null text
// counts as empty.
void DrawStockTooltip(const char* text, const Rect* rect, int32_t* size, int32_t draw);
