#pragma once
// The drawing of a turret's firing arc: the arc itself on the unit circle of
// the mount's frame scaled by the weapon's range, a ticked radial line at the
// middle angle and, unless the arc is a full circle, ticked radial lines at
// both ends. The combat view draws a bank's arcs with it through the
// application's simple painter.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class SimplePainter;

// Filled by the caller.
struct TurretArcStyle {
    float Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float RangeThreshold = 0.0f;  // ranges above it take the far tick spacing
    float TickSpacingFar = 0.0f;  // world units between ticks
    float TickSpacingNear = 0.0f; // world units between ticks
    float TickHalfLength = 0.0f;  // world units
};

// The tunables of Data/globals.txt every firing arc is drawn with: ranges
// above COMBAT_RANGE_FAR take ticks every COMBAT_RANGE_TICK_DISTANCE_FAR
// units, others every COMBAT_RANGE_TICK_DISTANCE; ticks reach
// COMBAT_RANGE_TICK_SIZE units to either side.
extern const float& COMBAT_RANGE_FAR;
extern const int32_t& COMBAT_RANGE_TICK_DISTANCE;
extern const int32_t& COMBAT_RANGE_TICK_DISTANCE_FAR;
extern const float& COMBAT_RANGE_TICK_SIZE;

// The style of the battle view's and the ship preview's arcs: the colour
// given, the spacing and tick size above.
TurretArcStyle MakeFiringArcStyle(const float colour[4]);

// The arc's two ends (ordered; a full circle centred on the middle angle) and
// the line points (x, y, z each) of its radial lines and ticks in the unit
// frame; true for a full circle. Nothing for a range that is not above 0.
bool BuildTurretArcLines(const TurretArcStyle& style, float range, float angleA, float angleB, float* arcFrom,
                         float* arcTo, std::vector<float>& points);
// Draws the arc with the painter in the mount's transform scaled by the range.
void DrawTurretArc(SimplePainter* painter, const TurretArcStyle& style, const Mat4& mountTransform,
                   float range, float angleA, float angleB);
