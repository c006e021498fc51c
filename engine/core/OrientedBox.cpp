#include "engine/core/OrientedBox.h"

#include "engine/core/MathOps.h"

void BoxToWorld(OrientedBox& out, const Mat4& m, const OrientedBox& box)
{
    // Copies first: out may be box.
    OrientedBox in = box;
    Mat4TransformPoint(out.center, m, in.center);
    for (int k = 0; k < 3; ++k) {
        Mat4TransformNormal(out.axis[k], m, in.axis[k]);
        out.extent[k] = in.extent[k];
    }
}

void BoxToLocal(OrientedBox& out, const Mat4& m, const OrientedBox& box)
{
    OrientedBox in = box;
    Mat4InvTransformPoint(out.center, m, in.center);
    for (int k = 0; k < 3; ++k) {
        Mat4InvTransformNormal(out.axis[k], m, in.axis[k]);
        out.extent[k] = in.extent[k];
    }
}
