#pragma once
// The two mesh forms of the star map's background surfaces: the triangle soup
// that the iso-surface generator writes (three corner positions per triangle,
// no sharing) and the indexed surface that the mesh simplifier makes of it
// (shared vertices with normals, three 32-bit indices per triangle).
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

struct SoupTriangle {
    Vec3 m_Corners[3];
};

using TriangleSoup = std::vector<SoupTriangle>;

struct SurfaceVertex {
    Vec3 m_Position;
    Vec3 m_Normal;
};

struct IndexedSurface {
    std::vector<SurfaceVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
};

// Called now and then by a long surface job; false asks it to stop early.
using SurfaceProgressFunc = bool (*)(void* context);
