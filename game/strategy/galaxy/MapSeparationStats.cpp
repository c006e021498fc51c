/*
 * Measures how far points and clusters lie from their nearest neighbours and prints the results to
 * the debug log. The point statistics are computed and logged by separate functions, while the
 * cluster figures are worked out and printed in one go. Both searches compare each item with all
 * others, so cost grows with the square of the count.
 */
#include "game/strategy/galaxy/MapSeparationStats.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/PointSearch.h"

#include <algorithm>
#include <cmath>

MapSeparationStats ComputeSeparationStats(const std::vector<Vec3>& points, float minSep, float maxSep)
{
    MapSeparationStats stats;
    const double minSquared = static_cast<double>(minSep) * minSep;
    const double maxSquared = static_cast<double>(maxSep) * maxSep;
    double sum = 0.0;
    int32_t counted = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // Negative means no neighbour found yet. Points at x = 0, 3 and 10 give nearest distances
        // 3, 3 and 7; with a range of 4 to 6 that is two too close, one too far.
        double nearest = -1.0;
        for (size_t j = 0; j < points.size(); ++j) {
            if (j == i)
                continue;
            const double d = PointDistanceSquared(points[i], points[j]);
            if (d > 0.0 && (nearest < 0.0 || d < nearest))
                nearest = d;
        }
        // A lone point, or one whose others all coincide with it, stays out of the counts and the
        // mean.
        if (nearest < 0.0)
            continue;
        if (nearest < minSquared)
            ++stats.m_NumTooClose;
        if (nearest > maxSquared)
            ++stats.m_NumTooFar;
        const double distance = std::sqrt(nearest);
        stats.m_MinSep = std::min(stats.m_MinSep, static_cast<float>(distance));
        stats.m_MaxSep = std::max(stats.m_MaxSep, static_cast<float>(distance));
        sum += distance;
        ++counted;
    }
    stats.m_MeanSep = counted > 0 ? static_cast<float>(sum / counted) : 0.0f;
    return stats;
}

void LogSystemSeparation(const MapSeparationStats& stats)
{
    LogDebug("\n");
    LogDebug("System Separation:\n");
    LogDebug("     NumTooClose: %d\n", stats.m_NumTooClose);
    LogDebug("     NumTooFar:   %d\n", stats.m_NumTooFar);
    LogDebug("     MinSep:      %f\n", stats.m_MinSep);
    LogDebug("     MaxSep:      %f\n", stats.m_MaxSep);
    LogDebug("\n");
}

void LogClusterSeparation(const std::vector<Vec3>& points, const std::vector<IndexRange>& clusters)
{
    float smallest = kFloatMax, largest = -kFloatMax;
    for (size_t a = 0; a < clusters.size(); ++a) {
        // This start value survives when there is no other cluster, so a single cluster prints it
        // as both figures.
        float nearest = std::sqrt(kFloatMax);
        for (size_t b = 0; b < clusters.size(); ++b)
            if (b != a)
                nearest = std::min(nearest, ClosestPairBetween(points, clusters[a], clusters[b]).m_Distance);
        smallest = std::min(smallest, nearest);
        largest = std::max(largest, nearest);
    }
    LogDebug("\n");
    LogDebug("Cluster Separation:\n");
    LogDebug("     MinSep:      %f\n", smallest);
    LogDebug("     MaxSep:      %f\n", largest);
    LogDebug("\n");
}
