#pragma once
// How well a generated map keeps its wanted separation: per point the distance
// to its nearest other point, counted against the wanted range. Printed after
// every generation, and used by the Ring shape to scale itself.
#include "engine/core/Math.h"
#include "engine/core/MathOps.h"

#include <cstdint>
#include <vector>

struct IndexRange;

struct MapSeparationStats {
    int32_t m_NumTooClose = 0;
    int32_t m_NumTooFar = 0;
    float m_MinSep = kFloatMax;
    float m_MaxSep = -kFloatMax;
    // The mean nearest distance; 0 when no point has a neighbour apart from it.
    float m_MeanSep = 0.0f;
};

// Zero distances (coincident points) are passed over.
MapSeparationStats ComputeSeparationStats(const std::vector<Vec3>& points, float minSep, float maxSep);
void LogSystemSeparation(const MapSeparationStats& stats);
// For every cluster the smallest distance to any other cluster; prints the
// smallest and largest of these.
void LogClusterSeparation(const std::vector<Vec3>& points, const std::vector<IndexRange>& clusters);
