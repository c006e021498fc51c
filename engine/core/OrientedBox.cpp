#include "engine/core/OrientedBox.h"

#include "engine/core/MathOps.h"

namespace {

// The matrix's affine entries widened once for a box's four transforms
// (every ship object's bounds go through both functions each frame); each
// transform below is the same double arithmetic, in the same order, as
// Mat4TransformPoint, Mat4TransformNormal, Mat4InvTransformPoint and
// Mat4InvTransformNormal.
struct WideAffine {
    double a[4][3];
    explicit WideAffine(const Mat4& m)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                a[i][j] = m.m[4 * i + j];
    }
    Vec3 Normal(const Vec3& v) const
    {
        const double x = v.x, y = v.y, z = v.z;
        return Vec3(static_cast<float>(x * a[0][0] + y * a[1][0] + z * a[2][0]),
                    static_cast<float>(x * a[0][1] + y * a[1][1] + z * a[2][1]),
                    static_cast<float>(x * a[0][2] + y * a[1][2] + z * a[2][2]));
    }
    Vec3 Point(const Vec3& p) const
    {
        const double x = p.x, y = p.y, z = p.z;
        return Vec3(static_cast<float>(x * a[0][0] + y * a[1][0] + z * a[2][0] + a[3][0]),
                    static_cast<float>(x * a[0][1] + y * a[1][1] + z * a[2][1] + a[3][1]),
                    static_cast<float>(x * a[0][2] + y * a[1][2] + z * a[2][2] + a[3][2]));
    }
    Vec3 InvNormal(const Vec3& v) const
    {
        const double x = v.x, y = v.y, z = v.z;
        return Vec3(static_cast<float>(x * a[0][0] + y * a[0][1] + z * a[0][2]),
                    static_cast<float>(x * a[1][0] + y * a[1][1] + z * a[1][2]),
                    static_cast<float>(x * a[2][0] + y * a[2][1] + z * a[2][2]));
    }
    // Mat4InvTransformPoint: the translation off in float (Vec3Subtract),
    // then the transposed rotation.
    Vec3 InvPoint(const Vec3& p) const
    {
        const Vec3 local(static_cast<float>(static_cast<double>(p.x) - a[3][0]),
                         static_cast<float>(static_cast<double>(p.y) - a[3][1]),
                         static_cast<float>(static_cast<double>(p.z) - a[3][2]));
        return InvNormal(local);
    }
};

} // namespace

void BoxToWorld(OrientedBox& out, const Mat4& m, const OrientedBox& box)
{
    // Copies first: out may be box.
    const WideAffine a(m);
    OrientedBox in = box;
    in.center = a.Point(box.center);
    for (int k = 0; k < 3; ++k)
        in.axis[k] = a.Normal(box.axis[k]);
    out = in;
}

void BoxToLocal(OrientedBox& out, const Mat4& m, const OrientedBox& box)
{
    const WideAffine a(m);
    OrientedBox in = box;
    in.center = a.InvPoint(box.center);
    for (int k = 0; k < 3; ++k)
        in.axis[k] = a.InvNormal(box.axis[k]);
    out = in;
}
