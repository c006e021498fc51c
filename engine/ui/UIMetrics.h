#pragma once
// Spacing shared by the panels of the interface.
#include <cstdint>

// The gap between a panel's edge and its content, and between neighbouring controls.
constexpr int32_t kUIMargin = 8;
