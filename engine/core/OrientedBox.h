#pragma once
// The engine's oriented box, and its moves between a local space and the space
// of a 4x4 transform. Models place their bounding boxes in the world with
// BoxToWorld; the battle world keeps its collision boxes in this record.
#include "engine/core/Math.h"

struct OrientedBox {
    Vec3 center;
    Vec3 axis[3];
    float extent[3] = {0.0f, 0.0f, 0.0f}; // half extents along the axes
};
static_assert(sizeof(OrientedBox) == 60);

// Centre as a point, axes as directions (the 3x3 part); extents unchanged, so a
// scaling matrix leaves axes of non-unit length.
void BoxToWorld(OrientedBox& out, const Mat4& m, const OrientedBox& box);
// The inverse of BoxToWorld for a rigid matrix.
void BoxToLocal(OrientedBox& out, const Mat4& m, const OrientedBox& box);
