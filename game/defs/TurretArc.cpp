/*
 * Builds and draws a turret's firing arc in a unit frame, where the weapon's range becomes 1 and
 * world lengths are divided by it. DrawTurretArc has BuildTurretArcLines work out the ends and
 * line points, then scales the mount's transform by the range and hands it all to the painter.
 * MakeFiringArcStyle copies the tunables when called, so a style made before they are loaded holds
 * zeros.
 */
#include "game/defs/TurretArc.h"

#include "engine/core/GlobalConsts.h"
#include "engine/render/SimplePainter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kPi = 3.14159265358979f;
// Arcs at least this wide are drawn as a full circle.
constexpr float kFullCircle = 6.2830853f;
// More ticks than this on one line would be a misread style, not a drawing.
constexpr int kMaxTicks = 1000;

const char kGlobalsFile[] = "Data/globals.txt";
float s_RangeFar = 0;
int32_t s_RangeTickDistance = 0;
int32_t s_RangeTickDistanceFar = 0;
float s_RangeTickSize = 0;
GlobalConstEntry s_RangeFarEntry(&s_RangeFar, "COMBAT_RANGE_FAR", ParseConstFloat, kGlobalsFile);
GlobalConstEntry s_RangeTickDistanceEntry(&s_RangeTickDistance, "COMBAT_RANGE_TICK_DISTANCE", ParseConstInt,
                                          kGlobalsFile);
GlobalConstEntry s_RangeTickDistanceFarEntry(&s_RangeTickDistanceFar, "COMBAT_RANGE_TICK_DISTANCE_FAR",
                                             ParseConstInt, kGlobalsFile);
GlobalConstEntry s_RangeTickSizeEntry(&s_RangeTickSize, "COMBAT_RANGE_TICK_SIZE", ParseConstFloat,
                                      kGlobalsFile);

// A radial line at angle theta, and ticks across it from offset low to high.
void AddTickedRadial(std::vector<float>& points, float theta, float spacing, int ticks, float low, float high)
{
    // Sine goes to x and cosine to y, so angle 0 points along +y and growing angles turn towards
    // +x.
    const float s = std::sin(theta), c = std::cos(theta);
    const float line[6] = {0.0f, 0.0f, 0.0f, s, c, 0.0f};
    points.insert(points.end(), line, line + 6);
    for (int k = 1; k <= ticks; ++k) {
        const float r = float(k) * spacing;
        // The tick's direction is (cos, -sin): across the radial line.
        const float tick[6] = {r * s + low * c,  r * c - low * s,  0.0f,
                               r * s + high * c, r * c - high * s, 0.0f};
        points.insert(points.end(), tick, tick + 6);
    }
}

} // namespace

const float& COMBAT_RANGE_FAR = s_RangeFar;
const int32_t& COMBAT_RANGE_TICK_DISTANCE = s_RangeTickDistance;
const int32_t& COMBAT_RANGE_TICK_DISTANCE_FAR = s_RangeTickDistanceFar;
const float& COMBAT_RANGE_TICK_SIZE = s_RangeTickSize;

void RegisterTurretArcLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

TurretArcStyle MakeFiringArcStyle(const float colour[4])
{
    TurretArcStyle style;
    std::copy(colour, colour + 4, style.Colour);
    style.RangeThreshold = COMBAT_RANGE_FAR;
    style.TickSpacingFar = static_cast<float>(COMBAT_RANGE_TICK_DISTANCE_FAR);
    style.TickSpacingNear = static_cast<float>(COMBAT_RANGE_TICK_DISTANCE);
    style.TickHalfLength = COMBAT_RANGE_TICK_SIZE;
    return style;
}

bool BuildTurretArcLines(const TurretArcStyle& style, float range, float angleA, float angleB, float* arcFrom,
                         float* arcTo, std::vector<float>& points)
{
    points.clear();
    if (angleA > angleB)
        std::swap(angleA, angleB);
    const float mid = (angleA + angleB) * 0.5f;
    // The limit lies just under 2 pi, so a full turn that lost a little to rounding still counts.
    const bool full = angleB - angleA >= kFullCircle;
    if (full) {
        angleA = mid - kPi;
        angleB = mid + kPi;
    }
    if (arcFrom)
        *arcFrom = angleA;
    if (arcTo)
        *arcTo = angleB;
    // Written this way, the test also stops a NaN range. The ends are already set and the old
    // points cleared by now.
    if (!(range > 0.0f))
        return full;
    // With range 1000 and spacing 250 the unit spacing is 0.25, which gives 4 ticks, the last on
    // the arc itself.
    const float spacing =
        (range > style.RangeThreshold ? style.TickSpacingFar : style.TickSpacingNear) / range;
    int ticks = 0;
    // Zero spacing gives no ticks. The cap is compared as a float before the cast, since a huge
    // quotient would not fit an int.
    if (spacing > 0.0f && std::isfinite(spacing))
        ticks = 1.0f / spacing >= float(kMaxTicks) ? kMaxTicks : int(1.0f / spacing);
    const float half = style.TickHalfLength / range;
    // Up to three radials, each with 2 points for its line and 2 per tick: 4 ticks make 30 points,
    // or 90 floats.
    points.reserve(size_t(6 * ticks + 6) * 3);
    AddTickedRadial(points, mid, spacing, ticks, -half, half);
    // End ticks reach only into the arc: positive offsets point towards growing angles, so the
    // lower end takes 0 to half and the upper end -half to 0.
    if (!full) {
        AddTickedRadial(points, angleA, spacing, ticks, 0.0f, half);
        AddTickedRadial(points, angleB, spacing, ticks, -half, 0.0f);
    }
    return full;
}

void DrawTurretArc(SimplePainter* painter, const TurretArcStyle& style, const Mat4& mountTransform,
                   float range, float angleA, float angleB)
{
    if (!painter || !(range > 0.0f))
        return;
    static const float kStep = kPi / 32.0f;
    float from = 0.0f, to = 0.0f;
    std::vector<float> points;
    BuildTurretArcLines(style, range, angleA, angleB, &from, &to, points);
    // The arc has radius 1 in the mount's frame scaled by the range.
    Mat4 transform = mountTransform;
    // Only the 3x3 part is scaled, so the mount's position stays put.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            transform(row, col) *= range;
    if (!painter->Begin3D(nullptr, &transform))
        return;
    painter->DrawArc(from, to, style.Colour, kStep);
    painter->DrawLineList3D(points.data(), uint32_t(points.size() / 3), style.Colour);
    painter->End3D();
}
