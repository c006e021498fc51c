#pragma once
// The marching-cubes tables in their usual form. A cube index has bit n set
// when corner n lies below the level; the edge table gives the 12-bit mask of
// the edges the surface cuts, the triangle table up to five triangles of edge
// numbers, ending at -1. Corner and edge numbering: IsoSurfaceGenerator.h.
#include <cstdint>

extern const uint16_t (&kIsoEdgeTable)[256];
extern const int8_t kIsoTriangleTable[256][16];
// The two corners of each edge, first corner first.
extern const int kIsoEdgeCorners[12][2];
