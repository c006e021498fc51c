#pragma once
// Extracts the surface where a scalar field equals an iso level as a triangle
// soup. It does not scan a grid: from each seed it walks along +x to the first
// cell the surface crosses and then follows the surface from cell to
// neighbouring cell, sampling the field only at the grid points it touches.
//
// Grid point (i, j, k) lies at (i s, j s, k s) for the cell size s; a cell is
// named by its lowest corner. Corner order: 0 (i,j,k), 1 (i+1,j,k),
// 2 (i+1,j,k+1), 3 (i,j,k+1), 4 (i,j+1,k), 5 (i+1,j+1,k), 6 (i+1,j+1,k+1),
// 7 (i,j+1,k+1). Edges: 0 (0-1), 1 (1-2), 2 (2-3), 3 (3-0), 4 (4-5), 5 (5-6),
// 6 (6-7), 7 (7-4), 8 (0-4), 9 (1-5), 10 (2-6), 11 (3-7).
// Grid coordinates are 16-bit: a surface beyond 32767 cells from the origin
// is cut off there.
#include "engine/core/Math.h"
#include "engine/fx/TriangleSoup.h"

#include <cstdint>
#include <map>
#include <vector>

// The field's value at a world position.
using IsoFieldFunc = float (*)(const Vec3& position, void* context);

struct IsoCell {
    Vec3 m_Positions[8];
    float m_Values[8] = {};
};

// 2 when all eight corners are below the level, 1 when all are above, else 0
// (a corner within 0.00001 of the level is on it).
int ClassifyCell(const IsoCell& cell, float iso);
// Appends the cell's triangles to the soup; returns how many.
int PolygoniseCell(const IsoCell& cell, float iso, TriangleSoup& out);

class IsoSurfaceGenerator {
public:
    IsoSurfaceGenerator(float cellSize, IsoFieldFunc field, void* fieldContext, SurfaceProgressFunc progress,
                        void* progressContext);

    // The field at the grid point, sampled once and cached.
    float SampleAt(int16_t i, int16_t j, int16_t k);
    IsoCell BuildCell(int16_t i, int16_t j, int16_t k);
    // Follows the surface from the start cell over every cell that produces
    // triangles, without recursion; returns the number of triangles added.
    int WalkSurface(TriangleSoup& out, float iso, int16_t i, int16_t j, int16_t k);
    // Walks along +x from the cell of the point to the first cell the surface
    // crosses and follows the surface from there.
    void SeedCell(TriangleSoup& out, float iso, const Vec3& point);

    bool WasAborted() const { return m_bAborted; }

private:
    struct GridPoint {
        int16_t i = 0;
        int16_t j = 0;
        int16_t k = 0;
        bool operator<(const GridPoint& other) const;
    };
    struct Sample;

    Sample& Entry(int16_t i, int16_t j, int16_t k);

    float m_CellSize = 1.0f;
    // Ordered by i, then j, then k.
    std::map<GridPoint, Sample> m_Samples;
    IsoFieldFunc m_Field = nullptr;
    void* m_pFieldContext = nullptr;
    SurfaceProgressFunc m_Progress = nullptr;
    void* m_pProgressContext = nullptr;
    bool m_bAborted = false;
};

// Empties the soup, then seeds the walk at every point in order. False (with
// an empty soup) when the progress callback stopped the run, or for a cell
// size that is not above 0 or a missing field (logged).
bool GenerateIsoSurface(TriangleSoup& out, float iso, float cellSize, IsoFieldFunc field, void* fieldContext,
                        const std::vector<Vec3>& seeds, SurfaceProgressFunc progress, void* progressContext);
