/*
 * Answers distance questions about a point array through lists of indexes into it, and hands out
 * random labels. Nearest and farthest searches share PickCandidate, and TakeNearestPositions
 * repeats the nearest search while shrinking the caller's list. Indexes outside the array are
 * skipped by the searches, and -1 reports that no candidate was left. Ties go to the earlier
 * candidate, so the order of the lists affects the result.
 */
#include "game/strategy/galaxy/PointSearch.h"

#include "engine/core/MathOps.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

bool InRange(const std::vector<Vec3>& points, int32_t index)
{
    // The sign is tested first, because a negative index cast to size_t would become a huge value.
    return index >= 0 && static_cast<size_t>(index) < points.size();
}

// The candidate whose squared distance to point wins by better(); -1 for none.
template <typename Better> int32_t PickCandidate(const Vec3& point, const std::vector<Vec3>& points,
                                                 const std::vector<int32_t>& candidates, Better better)
{
    int32_t best = -1;
    double bestDistance = 0.0;
    for (int32_t candidate : candidates) {
        if (!InRange(points, candidate))
            continue;
        const double d = PointDistanceSquared(points[static_cast<size_t>(candidate)], point);
        // The first usable candidate is taken without asking better(), so bestDistance needs no
        // special start value. The result is an index into points and not a position in
        // candidates.
        if (best < 0 || better(d, bestDistance)) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

double PointDistanceSquared(const Vec3& a, const Vec3& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Both ranges are half-open and are cut to the array. Overlapping ranges compare a shared point
// with itself and so give distance 0: [0, 3) and [2, 5) share index 2.
ClosestPair ClosestPairBetween(const std::vector<Vec3>& points, IndexRange a, IndexRange b)
{
    ClosestPair result;
    double best = kFloatMax;
    const int32_t count = static_cast<int32_t>(points.size());
    for (int32_t i = std::max(a.m_Begin, 0); i < std::min(a.m_End, count); ++i)
        for (int32_t j = std::max(b.m_Begin, 0); j < std::min(b.m_End, count); ++j) {
            const double d =
                PointDistanceSquared(points[static_cast<size_t>(i)], points[static_cast<size_t>(j)]);
            // The test on m_First lets the first pair win whatever its distance. If either range
            // is empty, the result keeps its default indexes and its distance is the root of
            // kFloatMax.
            if (result.m_First < 0 || d < best) {
                result.m_First = i;
                result.m_Second = j;
                best = d;
            }
        }
    result.m_Distance = static_cast<float>(std::sqrt(best));
    return result;
}

int32_t FarthestFromPoint(const Vec3& point, const std::vector<Vec3>& points,
                          const std::vector<int32_t>& candidates)
{
    return PickCandidate(point, points, candidates, [](double d, double best) { return d > best; });
}

int32_t NearestToPoint(const Vec3& point, const std::vector<Vec3>& points,
                       const std::vector<int32_t>& candidates)
{
    return PickCandidate(point, points, candidates, [](double d, double best) { return d < best; });
}

// Returns the nearest first and removes what it takes from the caller's list. For distances 5, 1
// and 3 and n = 2 it takes those at 1 and 3 and leaves the one at 5. Fewer than n come back when
// usable candidates run out.
std::vector<int32_t> TakeNearestPositions(const Vec3& point, const std::vector<Vec3>& points,
                                          std::vector<int32_t>& candidates, int32_t n)
{
    std::vector<int32_t> taken;
    while (static_cast<int32_t>(taken.size()) < n) {
        const int32_t nearest = NearestToPoint(point, points, candidates);
        if (nearest < 0)
            break;
        // Erases one occurrence only, so an index listed twice can be taken twice.
        candidates.erase(std::find(candidates.begin(), candidates.end(), nearest));
        taken.push_back(nearest);
    }
    return taken;
}

int32_t MostCentralCandidate(const std::vector<Vec3>& points, const std::vector<int32_t>& candidates,
                             const std::vector<int32_t>& set)
{
    int32_t members = 0;
    for (int32_t s : set)
        if (InRange(points, s))
            ++members;
    // Prevents a division by zero when the set has no usable index.
    if (members == 0)
        return -1;
    int32_t best = -1;
    double bestMean = 0.0;
    for (int32_t candidate : candidates) {
        if (!InRange(points, candidate))
            continue;
        const Vec3& p = points[static_cast<size_t>(candidate)];
        double sum = 0.0;
        // A candidate that is itself in the set adds 0. For points at x = 0, 1 and 5, all
        // candidates and members, the sums are 26, 17 and 41, so the point at 1 wins.
        for (int32_t s : set)
            if (InRange(points, s))
                sum += PointDistanceSquared(p, points[static_cast<size_t>(s)]);
        const double mean = sum / members;
        if (best < 0 || mean < bestMean) {
            best = candidate;
            bestMean = mean;
        }
    }
    return best;
}

// True when b is nearer than a, so sorting with it puts the farthest points first.
bool CompareDistanceToPoint(const std::vector<Vec3>& points, const Vec3& reference, int32_t a, int32_t b)
{
    if (!InRange(points, a) || !InRange(points, b))
        return false;
    return PointDistanceSquared(points[static_cast<size_t>(b)], reference) <
           PointDistanceSquared(points[static_cast<size_t>(a)], reference);
}

// Picks entries without repetition and writes labels 0, 1, 2 and so on into their third element.
// With count 5 and k = 2, two of the first five entries get 0 and 1, and the others stay as they
// were. For k <= 0 neither entries nor seed change.
int32_t RandomLabels(int32_t count, uint32_t& seed, std::vector<std::array<int32_t, 3>>& entries, int32_t k)
{
    count = std::min(count, int32_t(entries.size()));
    if (k <= 0)
        return count;
    std::vector<int32_t> remaining;
    for (int32_t i = 0; i < count; ++i)
        remaining.push_back(i);
    const int32_t labels = std::min(k, count);
    for (int32_t label = 0; label < labels; ++label) {
        const int32_t v = int32_t(RandomStep(seed));
        // Widened before negation, since the lowest 32-bit value has no positive counterpart. A v
        // of -7 with 5 entries remaining picks position 7 % 5 = 2.
        const int64_t magnitude = v < 0 ? -int64_t(v) : int64_t(v);
        const size_t at = size_t(magnitude % int64_t(remaining.size()));
        entries[size_t(remaining[at])][2] = label;
        // Erasing keeps the others in order; filling the gap with the last element would change
        // which entries later draws pick for the same seed.
        remaining.erase(remaining.begin() + std::ptrdiff_t(at));
    }
    return labels;
}
