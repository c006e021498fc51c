#pragma once
// Boxes for the collision and rigid-body tests.
#include "engine/core/sim/BoxCollision.h"

namespace qvtest {

// A box along the world axes with the given half-extents.
inline OrientedBox AlignedBox(Vec3 center, float e0, float e1, float e2)
{
    OrientedBox b;
    b.center = center;
    b.axis[0] = Vec3(1, 0, 0);
    b.axis[1] = Vec3(0, 1, 0);
    b.axis[2] = Vec3(0, 0, 1);
    b.extent[0] = e0;
    b.extent[1] = e1;
    b.extent[2] = e2;
    return b;
}

} // namespace qvtest
