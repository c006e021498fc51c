#pragma once
// Spacing shared by the panels of the interface.
#include <cstdint>

// The gap between a panel's edge and its content, and between neighbouring controls.
constexpr int32_t kUIMargin = 8;

// The gap between the parts of a dialog ("PANEL_SEPARATION" in Data/globals.txt).
int32_t GetPanelSeparation();
