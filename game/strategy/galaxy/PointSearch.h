#pragma once
// Nearest and farthest searches over the points of a generated map, by index
// lists. Ties keep the earlier candidate, so the answers are the same on every
// machine. Candidates outside the point array are passed over.
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <vector>

// A half-open range of point indices.
struct IndexRange {
    int32_t m_Begin = 0;
    int32_t m_End = 0;

    int32_t Size() const { return m_End > m_Begin ? m_End - m_Begin : 0; }
};

struct ClosestPair {
    int32_t m_First = -1;
    int32_t m_Second = -1;
    float m_Distance = 0.0f;
};

// The pair (i in a, j in b) with the smallest distance, the first found on ties
// (i ascending, then j); -1, -1 and sqrt(FLT_MAX) when a range is empty.
ClosestPair ClosestPairBetween(const std::vector<Vec3>& points, IndexRange a, IndexRange b);

// The candidate farthest from (nearest to) point; -1 without candidates or points.
int32_t FarthestFromPoint(const Vec3& point, const std::vector<Vec3>& points,
                          const std::vector<int32_t>& candidates);
int32_t NearestToPoint(const Vec3& point, const std::vector<Vec3>& points,
                       const std::vector<int32_t>& candidates);

// The names the scenario code knows these searches by.
inline int32_t FindFarthestPosition(const Vec3& point, const std::vector<Vec3>& points,
                                    const std::vector<int32_t>& candidates)
{
    return FarthestFromPoint(point, points, candidates);
}
inline int32_t FindNearestPosition(const Vec3& point, const std::vector<Vec3>& points,
                                   const std::vector<int32_t>& candidates)
{
    return NearestToPoint(point, points, candidates);
}

// Up to n of the candidates, nearest to point first: each time the nearest
// remaining one (the earlier on ties) is taken out of candidates.
std::vector<int32_t> TakeNearestPositions(const Vec3& point, const std::vector<Vec3>& points,
                                          std::vector<int32_t>& candidates, int32_t n);

// The map generator's name for the same step: appends the k nearest to out,
// taking them out of candidates; stops early when none is left.
inline void NearestCandidates(std::vector<int32_t>& out, const std::vector<Vec3>& points, const Vec3& point,
                              std::vector<int32_t>& candidates, int32_t k)
{
    const std::vector<int32_t> taken = TakeNearestPositions(point, points, candidates, k);
    out.insert(out.end(), taken.begin(), taken.end());
}

// Labels k distinct entries, drawn one after another from those not yet
// labelled with the generator's next value v (entry |v| mod remaining, |v|
// at 64 bits), with 0, 1, ..., k - 1 in their third word. A k above the count
// labels every entry; a k of 0 or less labels nothing and returns the count.
// Otherwise returns the number labelled. The seed advances once per label.
int32_t RandomLabels(int32_t count, uint32_t& seed, std::vector<std::array<int32_t, 3>>& entries, int32_t k);

// The candidate with the smallest mean squared distance to the points of set;
// -1 without candidates, points or members of set.
int32_t MostCentralCandidate(const std::vector<Vec3>& points, const std::vector<int32_t>& candidates,
                             const std::vector<int32_t>& set);

// True when point b lies strictly nearer to reference than point a: sorting
// with it orders indices by falling distance.
bool CompareDistanceToPoint(const std::vector<Vec3>& points, const Vec3& reference, int32_t a, int32_t b);

// Squared distance at double precision.
double PointDistanceSquared(const Vec3& a, const Vec3& b);
