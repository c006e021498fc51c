/*
 * Places points by drawing random candidates and rejecting those too close to their neighbours or
 * too far from the nearest one. DistributeInVolume and DistributeInBase share PlaceOnePoint, which
 * loosens the minimum separation when draws keep failing; DistributeOnShell has its own loop with
 * a fixed separation and a draw limit. Each point is tested against those already placed, so
 * results depend on the order of points and of random draws. TwistPoints and CenterPointsAt then
 * reshape or move a finished array in place without testing separations again.
 */
#include "game/strategy/galaxy/PointPlacement.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/Timer.h"
#include "game/strategy/galaxy/PointVolume.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Works in double and leaves out the square root; callers compare the result with squared
// separations.
double DistanceSquared(const Vec3& a, const Vec3& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

double SecondsSince(uint64_t start)
{
    const double frequency = GetTimerFrequencyDouble();
    return frequency > 0.0 ? static_cast<double>(GetTimerTicks() - start) / frequency : 0.0;
}

// Draws candidates until one is valid, relaxing minSep on the way. Returns the
// draws used; kept is raised when the point had to take its last draw.
template <typename Draw, typename Valid>
int64_t PlaceOnePoint(Vec3& out, float& minSep, int& kept, Draw draw, Valid valid)
{
    int64_t draws = 0;
    int sinceRelaxation = 0;
    int atFloor = 0;
    for (;;) {
        const Vec3 candidate = draw();
        ++draws;
        if (valid(candidate, minSep)) {
            out = candidate;
            return draws;
        }
        // Starting from 2.2, the separation falls to 1.7, 1.2 and 1.0 after 1000, 2000 and 3000
        // failures. Draws 3001 to 13000 are then made at the floor, and the last of them is kept
        // although it failed.
        if (minSep <= kPlacementFloorSeparation && ++atFloor >= kMaxDrawsAtFloorSeparation) {
            out = candidate;
            ++kept;
            return draws;
        }
        // Failures caused by maxSep count here too, although only minSep is relaxed.
        if (++sinceRelaxation == kPlacementDrawsPerRelaxation) {
            sinceRelaxation = 0;
            minSep = std::max(minSep - 0.5f, kPlacementFloorSeparation);
        }
    }
}

void LogKeptPoints(const char* caller, int kept)
{
    if (kept > 0)
        LogWarningLevel(2, "%s: %d points kept their last draw after %d draws at separation %.1f\n", caller,
                        kept, kMaxDrawsAtFloorSeparation, kPlacementFloorSeparation);
}

} // namespace

// Only the nearest point has to lie within maxSep. With separations 2 and 5, neighbours at 3 and 9
// pass, a neighbour at 1 fails, and a nearest neighbour at 6 fails. With no points to compare, any
// candidate is valid.
bool IsPlacementValid(const Vec3* placed, int nPlaced, const Vec3& candidate, float minSep, float maxSep,
                      const Vec3* base, int nBase)
{
    const double minSquared = static_cast<double>(minSep) * minSep;
    // A negative value means that no point has been compared yet, as squared distances cannot be
    // negative.
    double nearest = -1.0;
    const Vec3* lists[2] = {placed, base};
    const int counts[2] = {placed ? nPlaced : 0, base ? nBase : 0};
    for (int list = 0; list < 2; ++list)
        for (int i = 0; i < counts[list]; ++i) {
            const double d = DistanceSquared(lists[list][i], candidate);
            if (d < minSquared)
                return false;
            if (nearest < 0.0 || d < nearest)
                nearest = d;
        }
    return nearest < 0.0 || nearest <= static_cast<double>(maxSep) * maxSep;
}

int64_t DistributeInVolume(Vec3* out, int n, const PointVolume& volume, uint32_t& state, float minSep,
                           float maxSep, const Vec3* base, int nBase)
{
    if (!out || n < 1)
        return 0;
    const uint64_t start = GetTimerTicks();
    int i = 0;
    // The start point counts towards n but is not tested against the base points or included in
    // the returned draws.
    if (volume.HasStartPoint())
        out[i++] = volume.StartPoint(state);
    int64_t draws = 0;
    int kept = 0;
    // The lambda captures i by reference, so each candidate is compared with exactly the i points
    // already written.
    for (; i < n; ++i)
        draws += PlaceOnePoint(
            out[i], minSep, kept, [&]() { return volume.Sample(state); },
            [&](const Vec3& c, float sep) { return IsPlacementValid(out, i, c, sep, maxSep, base, nBase); });
    LogKeptPoints("DistributeInVolume", kept);
    LogDebug("Distribute points in volumn: Took %d tries and %f seconds to place %d points.\n",
             static_cast<int>(draws), SecondsSince(start), n);
    return draws;
}

int64_t DistributeInBase(float z0, float radius, int n, Vec3* points, int offset, uint32_t& state,
                         float minSep, float maxSep)
{
    if (!points || n < 1 || offset < 0)
        return 0;
    const uint64_t start = GetTimerTicks();
    Vec3* out = points + offset;
    int i = 0;
    // The fixed points skip the separation test. With radius 30 and z0 10 they are (0, -10, 10),
    // (0, 10, 10), (24, 0, 10), (-24, 0, 10) and (0, 0, 12).
    if (n >= 11) {
        const double r = radius;
        out[i++] = Vec3(0.0f, static_cast<float>(-r / 3.0), z0);
        out[i++] = Vec3(0.0f, static_cast<float>(r / 3.0), z0);
        out[i++] = Vec3(static_cast<float>(0.8 * r), 0.0f, z0);
        out[i++] = Vec3(static_cast<float>(-0.8 * r), 0.0f, z0);
        out[i++] = Vec3(0.0f, 0.0f, static_cast<float>(1.2 * z0));
    }
    const double inner = radius * std::sqrt(2.0) / 2.0;
    // Draws on a flattened ellipsoid around (0, 0, z0): a rho of 25 gives half-axes of 25 in x,
    // about 8.3 in y and 5 in z. The three random numbers are taken in separate statements to fix
    // their order; reordering them changes every generated map.
    const auto draw = [&]() {
        const double rho = inner + RandomFloat(state) * (radius - inner);
        // The angles are drawn in degrees.
        const double a1 = static_cast<double>(RandomFloat(state) * 360.0f) * (kPi / 180.0);
        const double a2 = static_cast<double>(RandomFloat(state) * 360.0f) * (kPi / 180.0);
        return Vec3(static_cast<float>(std::sin(a2) * std::cos(a1) * rho),
                    static_cast<float>(std::sin(a2) * std::sin(a1) * rho / 3.0),
                    static_cast<float>(std::cos(a2) * rho * 0.2 + z0));
    };
    int64_t draws = 0;
    int kept = 0;
    for (; i < n; ++i)
        draws += PlaceOnePoint(out[i], minSep, kept, draw, [&](const Vec3& c, float sep) {
            // The count starts at points[0] and not at out, so points placed before offset also
            // keep their distance.
            return IsPlacementValid(points, offset + i, c, sep, maxSep, nullptr, 0);
        });
    LogKeptPoints("DistributeInBase", kept);
    LogDebug("Distribute points in Base : Took %d tries and %f seconds to place %d points.\n",
             static_cast<int>(draws), SecondsSince(start), n);
    return draws;
}

int64_t DistributeOnShell(uint32_t& state, Vec3* out, int n, float minSep, float maxSep, float& radiusOut)
{
    const double s = (static_cast<double>(minSep) + maxSep) / 2.0;
    // The radius grows with the square root of n, so four times the points double it. Separations
    // 2 and 4 give s = 3, and 100 points then give a radius of about 8.1.
    const float radius =
        static_cast<float>(std::sqrt(kPi * s * s * std::max(n, 0) * 0.29411763 * 0.07957747));
    // Written before the argument check, so the caller gets a radius even when no points are
    // placed; it is 0 for n <= 0.
    radiusOut = radius;
    if (!out || n < 1)
        return 0;
    const double minSquared = static_cast<double>(minSep) * minSep;
    const double maxSquared = static_cast<double>(maxSep) * maxSep;
    int64_t draws = 0;
    for (int i = 0; i < n; ++i) {
        for (int attempt = 1;; ++attempt) {
            Vec3 dir;
            RandomUnitVector(dir, state);
            ++draws;
            const Vec3 candidate(dir.x * radius, dir.y * radius, dir.z * radius);
            double nearest = -1.0;
            for (int j = 0; j < i; ++j) {
                const double d = DistanceSquared(out[j], candidate);
                if (nearest < 0.0 || d < nearest)
                    nearest = d;
                // One neighbour that is too close already decides the test below, so the remaining
                // points need no look.
                if (nearest < minSquared)
                    break;
            }
            // The first point has no neighbours and is taken at once. At the attempt limit the
            // candidate is taken whatever its distances are.
            if (nearest < 0.0 || (nearest >= minSquared && nearest <= maxSquared) ||
                attempt >= kShellDrawsPerPoint) {
                out[i] = candidate;
                break;
            }
        }
    }
    return draws;
}

Vec3 RotateAboutAxis(const Vec3& p, const Vec3& axis, float angle)
{
    Mat3 m;
    Mat3FromAxisAngle(m, axis, angle);
    Vec3 out;
    // The transpose of a rotation is its inverse, so using the plain product here would turn
    // points the other way.
    Mat3TransformVecTransposed(out, m, p);
    return out;
}

// The centre only sets how far each point turns; the axis still runs through the origin. With
// radius 10 and angle 2, a point 5 from the centre has d = 0.5 and turns by 0.5, while points at
// 10 or beyond turn by the full 2.
void TwistPoints(Vec3* points, int n, const Vec3& centre, const Vec3& axis, float radius, float angle)
{
    if (!points || n <= 0 || radius < kFloatEpsilon)
        return;
    for (int i = 0; i < n; ++i) {
        const double d = std::clamp(std::sqrt(DistanceSquared(points[i], centre)) / radius, 0.0, 1.0);
        points[i] = RotateAboutAxis(points[i], axis, static_cast<float>(angle * d * d));
    }
}

void CenterPointsAt(const Vec3& centre, Vec3* points, int n)
{
    if (!points || n <= 0)
        return;
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < n; ++i) {
        sx += points[i].x;
        sy += points[i].y;
        sz += points[i].z;
    }
    // One shift applies to all points, so their distances to each other are kept apart from
    // rounding. The sums must be complete before the first point moves.
    const double dx = centre.x - sx / n, dy = centre.y - sy / n, dz = centre.z - sz / n;
    for (int i = 0; i < n; ++i)
        points[i] = Vec3(static_cast<float>(points[i].x + dx), static_cast<float>(points[i].y + dy),
                         static_cast<float>(points[i].z + dz));
}
