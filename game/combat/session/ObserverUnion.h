#pragma once
// A union of spheres: a player's sensor, cloak detection, spotting or jamming
// cover. The sensor picture fills and asks it; the player's sync state lists it.
//
// Build indexes the spheres in a uniform grid so that Intersects visits only
// the spheres near the query; its answers are those of IntersectsScan, the
// plain test of every sphere. The grid's arrays keep their storage from one
// rebuild to the next.
#include "engine/core/Geometry.h"

#include <cstdint>
#include <vector>

struct ObserverUnion {
    std::vector<Sphere> m_Observers;

    // Empties the union and drops the index (the storage stays).
    void Clear();
    // Appends a sphere; the index is stale until the next Build.
    void Add(const Sphere& sphere);
    bool Contains(const Vec3& point) const;
    // Indexes the spheres added so far.
    void Build();
    bool IsIndexed() const { return m_bIndexed; }
    // Whether the sphere meets any sphere of the union (the engine's
    // sphere-sphere test). Indexed when built, else a scan.
    bool Intersects(const Sphere& sphere) const;
    // The same answer from a test of every sphere.
    bool IntersectsScan(const Sphere& sphere) const;

private:
    bool CellRange(const Sphere& sphere, int32_t lo[3], int32_t hi[3]) const;

    bool m_bIndexed = false;
    float m_Origin[3] = {0.0f, 0.0f, 0.0f};
    float m_CellSize = 1.0f;
    int32_t m_Dims[3] = {0, 0, 0};
    // Per cell the start of its run in m_CellEntries (counting sort); one more
    // entry than there are cells.
    std::vector<uint32_t> m_CellStart;
    std::vector<uint32_t> m_CellEntries;
    // Spheres the grid cannot place (non-finite values): always tested.
    std::vector<uint32_t> m_Loose;
};
