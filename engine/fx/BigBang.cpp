/*
 * Turns a too-dense cloud of points into a spread one by repeating a push pass and an all-pairs
 * check until the check succeeds or the pass budget runs out. Both public entry points share that
 * loop and differ in how the points get their start positions. The pass measures distances from
 * the origin, so a caller's centre is taken off before the loop or added after it.
 */
#include "engine/fx/BigBang.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <cmath>

namespace {

double LengthSquared(const Vec3& v)
{
    return static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z;
}

// Runs passes until the points are separated or the budget is spent; returns
// the number of passes made (at least one).
int SeparateAboutOrigin(Vec3* points, int n, float s, const char* caller)
{
    int passes = 0;
    for (;;) {
        // The budget is tested before a pass, so a cloud that stays too dense gets 32 passes, a
        // warning and its last positions. Callers cannot rely on full separation.
        if (passes == kMaxColIterations) {
            LogWarning("%s: MAX_COL_ITERATIONS\n", caller);
            break;
        }
        // A push can bring the mover too close to a point whose pair was already visited, so one
        // pass may not be enough.
        SeparationPass(points, n, s);
        ++passes;
        if (PointsSeparated(points, n, s))
            break;
    }
    return passes;
}

void MoveAll(Vec3* points, int n, double dx, double dy, double dz)
{
    for (int i = 0; i < n; ++i) {
        points[i].x = static_cast<float>(points[i].x + dx);
        points[i].y = static_cast<float>(points[i].y + dy);
        points[i].z = static_cast<float>(points[i].z + dz);
    }
}

} // namespace

bool PointsSeparated(const Vec3* points, int n, float s)
{
    const double limit = static_cast<double>(s) * s;
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            // The difference is taken in float exactly as SeparationPass takes it, so both agree
            // on which pairs are too close. A pair exactly s apart passes.
            const Vec3 d(points[i].x - points[j].x, points[i].y - points[j].y, points[i].z - points[j].z);
            if (LengthSquared(d) < limit)
                return false;
        }
    return true;
}

void SeparationPass(Vec3* points, int n, float s)
{
    const double limit = static_cast<double>(s) * s;
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const Vec3 d(points[i].x - points[j].x, points[i].y - points[j].y, points[i].z - points[j].z);
            const double lengthSquared = LengthSquared(d);
            if (lengthSquared >= limit)
                continue;
            // Coincident points have no direction of their own: a fixed axis
            // keeps the push finite and the same on every machine.
            double ux = 1.0, uy = 0.0, uz = 0.0;
            if (lengthSquared > 0.0) {
                const double length = std::sqrt(lengthSquared);
                ux = d.x / length;
                uy = d.y / length;
                uz = d.z / length;
            }
            // On equal distances the later point moves, which keeps the choice fixed.
            Vec3& mover = LengthSquared(points[j]) >= LengthSquared(points[i]) ? points[j] : points[i];
            // The push must lead away from the origin. With s = 10 and points at x = 1 and x = 3,
            // the direction starts as -1, flips to +1, and the second point moves to 13: the old
            // gap of 2 grows by s.
            if (ux * mover.x + uy * mover.y + uz * mover.z < 0.0) {
                ux = -ux;
                uy = -uy;
                uz = -uz;
            }
            mover.x = static_cast<float>(mover.x + s * ux);
            mover.y = static_cast<float>(mover.y + s * uy);
            mover.z = static_cast<float>(mover.z + s * uz);
        }
}

void SeedBigBang(Vec3* points, int n, float cx, float cy, float cz, float s, float second, uint32_t& seed)
{
    LogDebug("SeedBigBang: %.1f-%.1f separation, %i points\n", s, second, n);
    // For s = 5 the cube reaches 0.005 to either side of the origin.
    const double e = 0.001 * s;
    for (int i = 0; i < n; ++i) {
        // z takes the first draw and x the last: the order is part of the result.
        points[i].z = static_cast<float>(-e + 2.0 * e * RandomFloat(seed));
        points[i].y = static_cast<float>(-e + 2.0 * e * RandomFloat(seed));
        points[i].x = static_cast<float>(-e + 2.0 * e * RandomFloat(seed));
    }
    const int passes = SeparateAboutOrigin(points, n, s, "SeedBigBang");
    MoveAll(points, n, cx, cy, cz);
    LogDebug("SeedBigBang: %i iterations to resolve min separation\n", passes);
}

void ResolveBigBang(Vec3* points, int n, float cx, float cy, float cz, float s, float second)
{
    LogDebug("ResolveBigBang: %.1f-%.1f separation, %i points\n", s, second, n);
    // The centre must be at the origin during the passes, or the pushes would lead away from the
    // wrong place.
    MoveAll(points, n, -static_cast<double>(cx), -static_cast<double>(cy), -static_cast<double>(cz));
    const int passes = SeparateAboutOrigin(points, n, s, "ResolveBigBang");
    MoveAll(points, n, cx, cy, cz);
    LogDebug("ResolveBigBang: %i iterations to resolve min separation\n", passes);
}
