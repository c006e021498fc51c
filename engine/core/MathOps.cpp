/*
 * Implements the vector, matrix, quaternion, distance, colour blending and rounding helpers. The
 * matrix and quaternion code widens its float inputs to double and rounds through F, while the
 * segment distance and the curve work in plain float, so moving a formula from one style to the
 * other changes its last bits. The 4x4 builders take their basis from the 3x3 ones and place it
 * with SetRows, and the in-place 4x4 rotations go through MultiplyRowsBy3x3. Nothing is remembered
 * between calls.
 */
#include "engine/core/MathOps.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LockstepMath.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using lockstep::F;

// Inputs are loaded into double locals first: that both evaluates every
// expression at double precision and makes aliased outputs safe.

namespace {

// Widening a float to double is exact, so these wrappers add no error of their own.
struct DVec {
    double x, y, z;
    explicit DVec(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}
};

struct DQuat {
    double x, y, z, w;
    explicit DQuat(const Quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
};

struct DMat3 {
    double m[9];
    explicit DMat3(const Mat3& a)
    {
        for (int i = 0; i < 9; ++i)
            m[i] = a.m[i];
    }
    double operator()(int r, int c) const { return m[3 * r + c]; }
};

struct DMat4 {
    double m[16];
    explicit DMat4(const Mat4& a)
    {
        for (int i = 0; i < 16; ++i)
            m[i] = a.m[i];
    }
    double operator()(int r, int c) const { return m[4 * r + c]; }
};

// Rows of the rotation about X, Y or Z; false for any other kind.
bool AxisRotation(Mat3& out, int kind, float angle)
{
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const float fc = F(c), fs = F(s), ns = F(-s);
    // For row vectors a positive angle turns against the right-hand rule: kind 2 at 90 degrees
    // takes (1, 0, 0) to row 0, about (0, -1, 0).
    switch (kind) {
    case 0:
        out = Mat3{{1, 0, 0, 0, fc, ns, 0, fs, fc}};
        return true;
    case 1:
        out = Mat3{{fc, 0, fs, 0, 1, 0, ns, 0, fc}};
        return true;
    case 2:
        out = Mat3{{fc, ns, 0, fs, fc, 0, 0, 0, 1}};
        return true;
    default:
        return false;
    }
}

// Rows 0-3 (first three columns) of m times R; column 3 untouched.
void MultiplyRowsBy3x3(Mat4& m, const Mat3& rot)
{
    // Row 3 takes part as well, so the rotation acts after m and about the world origin: the
    // position swings round along with the axes.
    const DMat4 a(m);
    const DMat3 r(rot);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m(i, j) = F(a(i, 0) * r(0, j) + a(i, 1) * r(1, j) + a(i, 2) * r(2, j));
}

// Writes all sixteen entries, basis in rows 0 to 2 and position in row 3, so out needs no earlier
// value.
void SetRows(Mat4& out, const Mat3& basis, const Vec3& pos)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out(i, j) = basis(i, j);
        out(i, 3) = 0.0f;
    }
    out(3, 0) = pos.x;
    out(3, 1) = pos.y;
    out(3, 2) = pos.z;
    out(3, 3) = 1.0f;
}

// The inverse rotation for a unit quaternion only; with length L, the two-sided products in
// QuatRotateVec also scale the vector by L squared.
Quat Conjugate(const Quat& q)
{
    return Quat(-q.x, -q.y, -q.z, q.w);
}

// The Copy forms compute into a local first, so the output may alias an input.
template <void (*Transform)(Vec3&, const Mat4&, const Vec3&)>
void ThroughCopy(Vec3& out, const Mat4& m, const Vec3& v)
{
    Vec3 result;
    Transform(result, m, v);
    out = result;
}

} // namespace

// ---- Vec3 and Quat members ----

float Vec3::Length() const
{
    return Vec3Length(*this);
}

void Vec3::Normalized(Vec3& out) const
{
    const DVec v(*this);
    const double inv = 1.0 / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    out = Vec3(F(v.x * inv), F(v.y * inv), F(v.z * inv));
}

bool Vec3::Write(IDataStream& stream) const
{
    // The chain stops at the first failed write, and components before it have already gone to the
    // stream.
    return stream.WriteFloat("", x) && stream.WriteFloat("", y) && stream.WriteFloat("", z);
}

bool Vec3::Read(IDataStream& stream)
{
    Vec3 v;
    if (!stream.ReadFloat("", v.x) || !stream.ReadFloat("", v.y) || !stream.ReadFloat("", v.z))
        return false;
    *this = v;
    return true;
}

bool Quat::Write(IDataStream& stream) const
{
    return stream.WriteFloat("", x) && stream.WriteFloat("", y) && stream.WriteFloat("", z) &&
           stream.WriteFloat("", w);
}

bool Quat::Read(IDataStream& stream)
{
    Quat q;
    if (!stream.ReadFloat("", q.x) || !stream.ReadFloat("", q.y) || !stream.ReadFloat("", q.z) ||
        !stream.ReadFloat("", q.w))
        return false;
    *this = q;
    return true;
}

// ---- Vectors and scalars ----

void Vec3AddInPlace(Vec3& a, const Vec3& b)
{
    const DVec u(a), v(b);
    a = Vec3(F(u.x + v.x), F(u.y + v.y), F(u.z + v.z));
}

void Vec3ScaleInPlace(Vec3& a, float s)
{
    const DVec u(a);
    const double d = s;
    a = Vec3(F(u.x * d), F(u.y * d), F(u.z * d));
}

void Vec3Subtract(Vec3& out, const Vec3& a, const Vec3& b)
{
    const DVec u(a), v(b);
    out = Vec3(F(u.x - v.x), F(u.y - v.y), F(u.z - v.z));
}

void Vec3Scale(Vec3& out, const Vec3& v, float s)
{
    const DVec u(v);
    const double d = s;
    out = Vec3(F(u.x * d), F(u.y * d), F(u.z * d));
}

void Vec3DivideCopy(Vec3& out, const Vec3& v, float s)
{
    const DVec u(v);
    // One reciprocal serves the three components. A divisor of 0 makes it infinite, which gives
    // infinite components, or NaN where the component is 0.
    const double inv = 1.0 / static_cast<double>(s);
    out = Vec3(F(u.x * inv), F(u.y * inv), F(u.z * inv));
}

float Vec3Length(const Vec3& v)
{
    const DVec u(v);
    return F(std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z));
}

float Vec3LengthSquared(const Vec3& v)
{
    const DVec u(v);
    return F(u.x * u.x + u.y * u.y + u.z * u.z);
}

// Returns the length before scaling: (3, 0, 4) gives (0.6, 0, 0.8) and 5. At or below
// kFloatEpsilon the output is the zero vector instead of non-finite values, and the small length
// is still returned, so a caller can tell the cases apart.
float Vec3Normalize(Vec3& out, const Vec3& v)
{
    const DVec u(v);
    const double len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    if (len > kFloatEpsilon) {
        const double inv = 1.0 / len;
        out = Vec3(F(u.x * inv), F(u.y * inv), F(u.z * inv));
    } else {
        out = Vec3(0.0f, 0.0f, 0.0f);
    }
    return F(len);
}

// Flattens the direction onto the xy plane, normalizes it in place and returns its angle from +y
// towards +x: (0, 5, 2) gives 0 and (1, 0, 0) gives pi/2. A direction with almost no flat part,
// such as straight up, becomes (0, 1, 0) with heading 0.
float HeadingOfFlatDirection(Vec3& direction)
{
    direction.z = 0.0f;
    Vec3 flat;
    const float length = Vec3Normalize(flat, direction);
    direction = length > kFloatEpsilon ? flat : Vec3(0.0f, 1.0f, 0.0f);
    return std::atan2(direction.x, direction.y);
}

void Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b)
{
    const DVec u(a), v(b);
    out = Vec3(F(u.y * v.z - u.z * v.y), F(u.z * v.x - u.x * v.z), F(u.x * v.y - u.y * v.x));
}

bool Vec3Equal(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

float ClampFloat(float v, float lo, float hi)
{
    // A NaN fails this comparison and comes out as lo. If the limits are crossed, hi wins.
    const float low = (v > lo) ? v : lo;
    return (hi < low) ? hi : low;
}

bool RectContainsPoint(const Point& p, const Rect& r)
{
    // 64-bit so that rectangles near the integer limits cannot overflow.
    const int64_t right = static_cast<int64_t>(r.x) + r.width - 1;
    const int64_t bottom = static_cast<int64_t>(r.y) + r.height - 1;
    // The far edges are inclusive: x 10 with width 5 covers 10 to 14. A width or height of 0 puts
    // the far edge before the near one, so no point matches.
    return r.x <= p.x && p.x <= right && r.y <= p.y && p.y <= bottom;
}

void ChooseUpVector(Vec3& out, const Vec3& dir)
{
    if (std::fabs(static_cast<double>(dir.z) - 1.0) <= 0.1f)
        out = Vec3(0.0f, 1.0f, 0.0f);
    else
        out = Vec3(0.0f, 0.0f, 1.0f);
}

int GeometricSeriesSum(int count, int base)
{
    // Unsigned so that the unused last power cannot overflow.
    uint32_t sum = 0;
    // Adds 1 + base + base squared and so on for count terms: count 4 with base 3 gives 1 + 3 + 9
    // + 27 = 40. A count of 0 or less gives 0.
    uint32_t term = 1;
    for (int i = 0; i < count; ++i) {
        sum += term;
        term *= static_cast<uint32_t>(base);
    }
    return static_cast<int>(sum);
}

// ---- 3x3 matrices ----

void Mat3Identity(Mat3& m)
{
    m = Mat3();
}

void Mat3Transpose(Mat3& out, const Mat3& m)
{
    // The copy lets out be m itself; without it, entries above the diagonal would be overwritten
    // before their mirror entries are filled from them.
    const Mat3 a = m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out(i, j) = a(j, i);
}

void Mat3Scale(Mat3& out, const Mat3& m, float s)
{
    const double d = s;
    for (int i = 0; i < 9; ++i)
        out.m[i] = F(m.m[i] * d);
}

// The product is B times A, so a row vector put through the result meets B first and A second.
// Swapping the arguments swaps the order of the rotations.
void Mat3Multiply(Mat3& out, const Mat3& A, const Mat3& B)
{
    const DMat3 a(A), b(B);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out(i, j) = F(b(i, 0) * a(0, j) + b(i, 1) * a(1, j) + b(i, 2) * a(2, j));
}

void Mat3TransformVec(Vec3& out, const Mat3& m, const Vec3& v)
{
    const DMat3 a(m);
    const DVec u(v);
    out = Vec3(F(u.x * a(0, 0) + u.y * a(1, 0) + u.z * a(2, 0)),
               F(u.x * a(0, 1) + u.y * a(1, 1) + u.z * a(2, 1)),
               F(u.x * a(0, 2) + u.y * a(1, 2) + u.z * a(2, 2)));
}

// Multiplies by the transpose, which undoes Mat3TransformVec as long as the rows of m are
// perpendicular and of unit length.
void Mat3TransformVecTransposed(Vec3& out, const Mat3& m, const Vec3& v)
{
    const DMat3 a(m);
    const DVec u(v);
    out = Vec3(F(u.x * a(0, 0) + u.y * a(0, 1) + u.z * a(0, 2)),
               F(u.x * a(1, 0) + u.y * a(1, 1) + u.z * a(1, 2)),
               F(u.x * a(2, 0) + u.y * a(2, 1) + u.z * a(2, 2)));
}

// Builds rows right, forward, top, so local +y maps to dir: dir (0, 1, 0) with up (0, 0, 1) gives
// the identity. dir is stored as passed and must have unit length, since its length also carries
// into top. up may be any length but not parallel to dir, or right and top become zero rows.
void Mat3FromDirUp(Mat3& out, const Vec3& dir, const Vec3& up)
{
    const Vec3 forward = dir;
    Vec3 right;
    Vec3Cross(right, forward, up);
    Vec3Normalize(right, right);
    Vec3 top;
    Vec3Cross(top, right, forward);
    out = Mat3{{right.x, right.y, right.z, forward.x, forward.y, forward.z, top.x, top.y, top.z}};
}

void Mat3LookAt(Mat3& out, const Vec3& from, const Vec3& to, const Vec3& up)
{
    Vec3 forward;
    Vec3Subtract(forward, to, from);
    // Unlike Mat3FromDirUp, this normalizes forward itself. If from and to coincide, forward is
    // zero, the two cross products are zero too, and the matrix is all zeros.
    Vec3Normalize(forward, forward);
    const Vec3 upCopy = up;
    Vec3 right;
    Vec3Cross(right, forward, upCopy);
    Vec3Normalize(right, right);
    Vec3 top;
    Vec3Cross(top, right, forward);
    out = Mat3{{right.x, right.y, right.z, forward.x, forward.y, forward.z, top.x, top.y, top.z}};
}

// The axis must have unit length. The turn has the same sense as AxisRotation, so about (0, 0, 1)
// the result matches kind 2 up to rounding.
void Mat3FromAxisAngle(Mat3& out, const Vec3& axis, float angle)
{
    const DVec a(axis);
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    // This early rounding to float shapes the last bits of the matrix; keeping t in double would
    // change the results.
    const double t = F(1.0 - c);
    const double x = a.x, y = a.y, z = a.z;
    out = Mat3{{F(c + t * x * x), F(t * x * y - s * z), F(t * x * z + s * y), F(t * x * y + s * z),
                F(c + t * y * y), F(t * y * z - s * x), F(t * x * z - s * y), F(t * y * z + s * x),
                F(c + t * z * z)}};
}

Mat3* Mat3FromAxisRotation(Mat3& out, int kind, float angle)
{
    // Built in a local, so out keeps its value when the kind is not 0, 1 or 2 and null is
    // returned.
    Mat3 r;
    if (!AxisRotation(r, kind, angle))
        return nullptr;
    out = r;
    return &out;
}

// Each product puts the new rotation in front, ending at Ry(c) x Rx(b) x Rz(a): a row vector turns
// about Y by c, then about X by b, then about Z by a.
void Mat3FromEuler(Mat3& out, float a, float b, float c)
{
    Mat3 result, rot;
    AxisRotation(result, 2, a);
    AxisRotation(rot, 0, b);
    Mat3Multiply(result, result, rot);
    AxisRotation(rot, 1, c);
    Mat3Multiply(result, result, rot);
    out = result;
}

// Expects a unit quaternion. Its sense is opposite to Mat3FromAxisAngle: a quaternion made by
// QuatFromAxisAngle for 90 degrees about +z takes +x to +y here, while the matrix made directly
// from that axis and angle takes it to -y.
void Mat3FromQuat(Mat3& out, const Quat& quat)
{
    const DQuat q(quat);
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    out = Mat3{{F(1.0 - 2.0 * (y * y + z * z)), F(2.0 * (x * y + w * z)), F(2.0 * (x * z - w * y)),
                F(2.0 * (x * y - w * z)), F(1.0 - 2.0 * (x * x + z * z)), F(2.0 * (y * z + w * x)),
                F(2.0 * (x * z + w * y)), F(2.0 * (y * z - w * x)), F(1.0 - 2.0 * (x * x + y * y))}};
}

// ---- 4x4 matrices ----

void Mat4Identity(Mat4& m)
{
    m = Mat4();
}

void Mat4Transpose(Mat4& out, const Mat4& m)
{
    const Mat4 a = m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out(i, j) = a(j, i);
}

// B times A as in Mat3Multiply, but over all four columns, so it also holds where the last column
// is not 0, 0, 0, 1. MatrixMultiplyAffine relies on that column.
void Mat4Multiply(Mat4& out, const Mat4& A, const Mat4& B)
{
    const DMat4 a(A), b(B);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out(i, j) = F(b(i, 0) * a(0, j) + b(i, 1) * a(1, j) + b(i, 2) * a(2, j) + b(i, 3) * a(3, j));
}

// Treats p as having a fourth component of 1, ignores column 3 and does not divide by w, so m must
// be affine.
void Mat4TransformPoint(Vec3& out, const Mat4& m, const Vec3& p)
{
    const DMat4 a(m);
    const DVec u(p);
    out = Vec3(F(u.x * a(0, 0) + u.y * a(1, 0) + u.z * a(2, 0) + a(3, 0)),
               F(u.x * a(0, 1) + u.y * a(1, 1) + u.z * a(2, 1) + a(3, 1)),
               F(u.x * a(0, 2) + u.y * a(1, 2) + u.z * a(2, 2) + a(3, 2)));
}

void Mat4TransformPointCopy(Vec3& out, const Mat4& m, const Vec3& p)
{
    ThroughCopy<Mat4TransformPoint>(out, m, p);
}

// Leaves row 3 out, so a direction is not moved by the translation. The result is not
// renormalized: scale in m changes its length.
void Mat4TransformNormal(Vec3& out, const Mat4& m, const Vec3& v)
{
    const DMat4 a(m);
    const DVec u(v);
    out = Vec3(F(u.x * a(0, 0) + u.y * a(1, 0) + u.z * a(2, 0)),
               F(u.x * a(0, 1) + u.y * a(1, 1) + u.z * a(2, 1)),
               F(u.x * a(0, 2) + u.y * a(1, 2) + u.z * a(2, 2)));
}

void Mat4TransformNormalCopy(Vec3& out, const Mat4& m, const Vec3& v)
{
    ThroughCopy<Mat4TransformNormal>(out, m, v);
}

void Mat4InvTransformPoint(Vec3& out, const Mat4& m, const Vec3& p)
{
    // Undoes the forward transform in reverse order: the translation comes off first, then the
    // transpose turns the rest back. This is an inverse only for perpendicular unit rows; with
    // rows of length 2, a vector sent forward and back returns four times as long.
    Vec3 local;
    Vec3Subtract(local, p, Vec3(m(3, 0), m(3, 1), m(3, 2)));
    Mat4InvTransformNormal(out, m, local);
}

void Mat4InvTransformPointCopy(Vec3& out, const Mat4& m, const Vec3& p)
{
    ThroughCopy<Mat4InvTransformPoint>(out, m, p);
}

void Mat4InvTransformNormal(Vec3& out, const Mat4& m, const Vec3& v)
{
    const DMat4 a(m);
    const DVec u(v);
    out = Vec3(F(u.x * a(0, 0) + u.y * a(0, 1) + u.z * a(0, 2)),
               F(u.x * a(1, 0) + u.y * a(1, 1) + u.z * a(1, 2)),
               F(u.x * a(2, 0) + u.y * a(2, 1) + u.z * a(2, 2)));
}

void Mat4InvTransformNormalCopy(Vec3& out, const Mat4& m, const Vec3& v)
{
    ThroughCopy<Mat4InvTransformNormal>(out, m, v);
}

void Mat4Copy4x3(float out[12], const Mat4& m)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            out[row * 3 + col] = m.m[row * 4 + col];
}

// Transposes the rotation and turns the negated translation by that transpose, so a point put
// through m and then out comes back. With no rotation, a translation of (5, 0, 0) becomes (-5, 0,
// 0). Scale in m breaks this, because a transpose does not invert it.
void Mat4InverseOrthonormal(Mat4& out, const Mat4& m)
{
    const DMat4 a(m);
    const double tx = a(3, 0), ty = a(3, 1), tz = a(3, 2);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out(i, j) = F(a(j, i));
        out(i, 3) = 0.0f;
    }
    for (int i = 0; i < 3; ++i)
        out(3, i) = F(-(tx * a(i, 0) + ty * a(i, 1) + tz * a(i, 2)));
    out(3, 3) = 1.0f;
}

void Mat4InverseOrthonormalCopy(Mat4& out, const Mat4& m)
{
    Mat4 result;
    Mat4InverseOrthonormal(result, m);
    out = result;
}

void Mat4FromDirUp(Mat4& out, const Vec3& dir, const Vec3& up)
{
    Mat3 basis;
    Mat3FromDirUp(basis, dir, up);
    SetRows(out, basis, Vec3(0.0f, 0.0f, 0.0f));
}

void Mat4FromDirUpPos(Mat4& out, const Vec3& dir, const Vec3& up, const Vec3& pos)
{
    const Vec3 position = pos;
    Mat3 basis;
    Mat3FromDirUp(basis, dir, up);
    SetRows(out, basis, position);
}

void Mat4FromPosDirUp(Mat4& out, const Vec3& pos, const Vec3& dir, const Vec3& up)
{
    Mat4FromDirUpPos(out, dir, up, pos);
}

// The result carries local space into the world, with its origin at from and +y facing to. A view
// matrix is the inverse of this.
void Mat4LookAt(Mat4& out, const Vec3& from, const Vec3& to, const Vec3& up)
{
    const Vec3 position = from;
    Mat3 basis;
    Mat3LookAt(basis, from, to, up);
    SetRows(out, basis, position);
}

void Mat4ScaleRotation(Mat4& m, float s)
{
    const double d = s;
    // Stops before row 3, so the object changes size about its own origin and stays in place.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m(i, j) = F(m(i, j) * d);
}

void Mat4Scale(Mat4& m, float s)
{
    const double d = s;
    // Row 3 is included, so the position scales about the world origin too: a translation of (2,
    // 0, 0) with s = 3 becomes (6, 0, 0).
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m(i, j) = F(m(i, j) * d);
}

void Mat4ScaleRows(Mat4& m, const Vec3& v)
{
    const double f[3] = {v.x, v.y, v.z};
    // Row i takes factor i, which stretches along the object's local axes, ahead of the rotation
    // in m.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m(i, j) = F(m(i, j) * f[i]);
}

void Mat4ScaleAxes(Mat4& m, const Vec3& v)
{
    const double f[3] = {v.x, v.y, v.z};
    Mat4ScaleRows(m, v);
    // The translation takes its factors by world component, unlike the rows above, which take one
    // factor per row.
    for (int i = 0; i < 3; ++i)
        m(3, i) = F(m(3, i) * f[i]);
}

void Mat4RotateAxisAngle(Mat4& m, const Vec3& axis, float angle)
{
    Mat3 rot;
    Mat3FromAxisAngle(rot, axis, angle);
    MultiplyRowsBy3x3(m, rot);
}

Mat4* Mat4RotateAboutAxis(Mat4& m, int kind, float angle)
{
    Mat3 rot;
    // An unknown kind leaves m untouched.
    if (!AxisRotation(rot, kind, angle))
        return nullptr;
    MultiplyRowsBy3x3(m, rot);
    return &m;
}

void Mat4RotateEuler(Mat4& m, float a, float b, float c)
{
    Mat3 rot;
    Mat3FromEuler(rot, a, b, c);
    MultiplyRowsBy3x3(m, rot);
}

void Mat4FromQuat(Mat4& out, const Quat& q)
{
    Mat3 basis;
    Mat3FromQuat(basis, q);
    SetRows(out, basis, Vec3(0.0f, 0.0f, 0.0f));
}

void MatrixMultiplyAffine(Mat4& out, const Mat4& A, const Mat4& B)
{
    // Every frame's world matrix goes through here: only the twelve affine
    // entries of each are widened, and all are read before out (which may be
    // A or B) is written. Same sums in the same order as a full product:
    // out(i, j) = ((B(i,0) A(0,j) + B(i,1) A(1,j)) + B(i,2) A(2,j)) [+ A(3,j)],
    // each product and sum a double operation, one rounding to float.
#if defined(__SSE2__)
    // Two columns a register: the same double operations, two at a time.
    __m128d aLo[4], aHi[4];
    for (int r = 0; r < 4; ++r) {
        // The conversion widens just the lower two floats, so movehl first brings the upper pair
        // down: aLo[r] gets columns 0 and 1, aHi[r] columns 2 and 3.
        const __m128 row = _mm_loadu_ps(A.m + 4 * r);
        aLo[r] = _mm_cvtps_pd(row);
        aHi[r] = _mm_cvtps_pd(_mm_movehl_ps(row, row));
    }
    __m128 rows[4];
    for (int i = 0; i < 4; ++i) {
        const __m128d b0 = _mm_set1_pd(B.m[4 * i]);
        const __m128d b1 = _mm_set1_pd(B.m[4 * i + 1]);
        const __m128d b2 = _mm_set1_pd(B.m[4 * i + 2]);
        __m128d lo = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, aLo[0]), _mm_mul_pd(b1, aLo[1])), _mm_mul_pd(b2, aLo[2]));
        __m128d hi = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, aHi[0]), _mm_mul_pd(b1, aHi[1])), _mm_mul_pd(b2, aHi[2]));
        // The fourth factor of each row of B is taken as 0, or 1 in row 3, so only that row picks
        // up A's translation. Adding it last keeps the order of the sum, on which the exact
        // rounding depends.
        if (i == 3) {
            lo = _mm_add_pd(lo, aLo[3]);
            hi = _mm_add_pd(hi, aHi[3]);
        }
        // Each conversion leaves two floats in the lower half of its register; movelh joins the
        // halves into one row.
        rows[i] = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
    }
    // The fourth column is exactly 0, 0, 0, 1.
    const __m128 keep = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    for (int i = 0; i < 3; ++i)
        _mm_storeu_ps(out.m + 4 * i, _mm_and_ps(rows[i], keep));
    // _mm_set_ps names its values from the highest lane down, so the 1.0f falls in the fourth
    // float, which the mask has just cleared.
    _mm_storeu_ps(out.m + 12, _mm_or_ps(_mm_and_ps(rows[3], keep), _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f)));
#else
    double a[4][3], b[4][3];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            a[i][j] = A.m[4 * i + j];
            b[i][j] = B.m[4 * i + j];
        }
    }
    float r[4][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r[i][j] = F(b[i][0] * a[0][j] + b[i][1] * a[1][j] + b[i][2] * a[2][j]);
    }
    for (int j = 0; j < 3; ++j)
        r[3][j] = F(b[3][0] * a[0][j] + b[3][1] * a[1][j] + b[3][2] * a[2][j] + a[3][j]);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            out.m[4 * i + j] = r[i][j];
        out.m[4 * i + 3] = i == 3 ? 1.0f : 0.0f;
    }
#endif
}

// ---- Quaternions ----

void QuatMultiply(Quat& out, const Quat& qa, const Quat& qb)
{
    // The Hamilton product qa qb. In QuatRotateVec it turns by qb first and then by qa, the same
    // argument order as Mat3Multiply.
    const DQuat a(qa), b(qb);
    out = Quat(
        F(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y), F(a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x),
        F(a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w), F(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z));
}

float QuatNormalize(Quat& out, const Quat& quat)
{
    const DQuat q(quat);
    const double d = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // There is no epsilon here, so even a very short quaternion is scaled to unit length. A zero
    // one comes back as four zeros, not as the identity, with a length of 0.
    if (d > 0.0) {
        const double len = std::sqrt(d);
        const double inv = 1.0 / len;
        out = Quat(F(q.x * inv), F(q.y * inv), F(q.z * inv), F(q.w * inv));
        return F(len);
    }
    out = Quat(0.0f, 0.0f, 0.0f, 0.0f);
    return 0.0f;
}

// The axis is used as passed, so the result is a unit quaternion only for a unit axis. Half the
// angle goes in because rotating multiplies by the quaternion on both sides: 180 degrees about +z
// gives about (0, 0, 1, 0).
void QuatFromAxisAngle(Quat& out, const Vec3& axis, float angle)
{
    const DVec a(axis);
    const double half = static_cast<double>(angle) / 2.0;
    const double s = std::sin(half);
    out = Quat(F(a.x * s), F(a.y * s), F(a.z * s), F(std::cos(half)));
}

float QuatToAxisAngle(Vec3* axisOut, float* angleOut, const Quat& quat)
{
    const DQuat q(quat);
    const double d = q.x * q.x + q.y * q.y + q.z * q.z;
    Vec3 axis(1.0f, 0.0f, 0.0f);
    float angle = 0.0f;
    // For a unit quaternion d is the squared sine of half the angle. Near 0 the axis is undefined,
    // so (1, 0, 0) with angle 0 stands in.
    if (d > kFloatEpsilon) {
        const double len = std::sqrt(d);
        axis = Vec3(F(q.x / len), F(q.y / len), F(q.z / len));
        // Gives 0 to 2 pi. A w outside -1 to 1 would make acos return NaN, so the caller must keep
        // it in range, as QuatAngleBetween does.
        angle = F(2.0 * std::acos(q.w));
    }
    if (axisOut)
        *axisOut = axis;
    if (angleOut)
        *angleOut = angle;
    return angle;
}

// Reverses Mat3FromQuat for a pure rotation matrix, up to the sign of the whole quaternion, since
// q and -q are the same rotation.
void QuatFromMat3(Quat& out, const Mat3& mat)
{
    const DMat3 m(mat);
    const double trace = m(2, 2) + m(0, 0) + m(1, 1);
    // The trace equals 4 w squared - 1, so here w is above one half in size and can be divided by:
    // s is 2w and f is 1 / (4w). The identity has trace 3, s = 2 and w = 1.
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0);
        const double f = 0.5 / s;
        out = Quat(F((m(1, 2) - m(2, 1)) * f), F((m(2, 0) - m(0, 2)) * f), F((m(0, 1) - m(1, 0)) * f),
                   F(s / 2.0));
        return;
    }
    static const int kNext[3] = {1, 2, 0};
    // With w small, dividing by it would magnify rounding errors. The largest diagonal entry marks
    // the largest of x, y and z, which is solved first and divides the others.
    int i = (m(1, 1) > m(0, 0)) ? 1 : 0;
    if (m(2, 2) > m(i, i))
        i = 2;
    const int j = kNext[i];
    const int k = kNext[j];
    // The sum under the root is four times the square of component i. A half turn about x has the
    // diagonal 1, -1, -1: i is 0, s is 2 and the result is (1, 0, 0, 0).
    const double s = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0);
    const double f = 0.5 / s;
    float v[3];
    v[i] = F(s / 2.0);
    v[j] = F((m(i, j) + m(j, i)) * f);
    v[k] = F((m(i, k) + m(k, i)) * f);
    out = Quat(v[0], v[1], v[2], F((m(j, k) - m(k, j)) * f));
}

void QuatFromMat4(Quat& out, const Mat4& m)
{
    Mat3 rot;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rot(i, j) = m(i, j);
    QuatFromMat3(out, rot);
}

void QuatRotateVec(Vec3& out, const Vec3& v, const Quat& q)
{
    Quat t;
    // Computes q v q*, with v as a quaternion whose w is 0; q must have unit length. The first
    // product is rounded to float before the second, and QuatMultiply reads its inputs before
    // writing, so t can be both.
    QuatMultiply(t, q, Quat(v.x, v.y, v.z, 0.0f));
    QuatMultiply(t, t, Conjugate(q));
    out = Vec3(t.x, t.y, t.z);
}

void QuatInvRotateVec(Vec3& out, const Vec3& v, const Quat& q)
{
    Quat t;
    // The conjugate stands on the other side here, giving q* v q, the opposite turn.
    QuatMultiply(t, Conjugate(q), Quat(v.x, v.y, v.z, 0.0f));
    QuatMultiply(t, t, q);
    out = Vec3(t.x, t.y, t.z);
}

// Keeps the heading of q but levels it against up. forward is q's row 1, a is perpendicular to
// both up and forward, and b is forward's direction within the plane across up. With up (0, 0, 1)
// and forward (0, 0.6, 0.8), projected becomes (0, 1, 0). up must not be parallel to forward, or
// the cross products vanish and no heading is left.
void QuatAlignUp(Quat& out, const Vec3& up, const Quat& q)
{
    const Vec3 upAxis = up;
    Mat3 rot;
    Mat3FromQuat(rot, q);
    const Vec3 forward(rot(1, 0), rot(1, 1), rot(1, 2));
    Vec3 a;
    Vec3Cross(a, upAxis, forward);
    Vec3Normalize(a, a);
    Vec3 b;
    Vec3Cross(b, a, upAxis);
    const DVec f(forward), da(a), db(b);
    const double bf = db.x * f.x + db.y * f.y + db.z * f.z;
    const double af = da.x * f.x + da.y * f.y + da.z * f.z;
    Vec3 projected(F(bf * db.x + af * da.x), F(bf * db.y + af * da.y), F(bf * db.z + af * da.z));
    Vec3Normalize(projected, projected);
    Mat3FromDirUp(rot, projected, upAxis);
    QuatFromMat3(out, rot);
}

float QuatAngleBetween(Vec3* axisOut, const Quat& a, const Quat& b)
{
    Quat r;
    // r is the turn that leads from b to a, since b times r is a; its axis is therefore given in
    // b's local frame.
    QuatMultiply(r, Conjugate(b), a);
    // Rounding can push w slightly past 1, where acos would return NaN.
    r.w = ClampFloat(r.w, -1.0f, 1.0f);
    Vec3 axis;
    float angle = QuatToAxisAngle(&axis, nullptr, r);
    // More than half a turn is the long way round, so it becomes a negative turn about the same
    // axis: 270 degrees comes back as -90.
    if (angle > 3.1415927f)
        angle = F(static_cast<double>(angle) - 6.2831855f);
    if (axisOut)
        Vec3Normalize(*axisOut, axis);
    return angle;
}

float SignedCubeRoot(float x)
{
    const double exponent = 0.33333334f;
    // pow returns NaN for a negative base with a fractional exponent, so the sign is taken off
    // first and put back: -8 gives about -2.
    if (x >= 0.0f)
        return static_cast<float>(std::pow(static_cast<double>(x), exponent));
    return static_cast<float>(-std::pow(-static_cast<double>(x), exponent));
}

float DistancePointSegment(const Vec3& p, const Vec3& a, const Vec3& b)
{
    Vec3 d;
    Vec3Subtract(d, b, a);
    const float lengthSquared = Vec3LengthSquared(d);
    float u = 0.0f;
    // A segment of almost no length keeps u at 0, which avoids the division and measures to a.
    if (lengthSquared > kFloatEpsilon) {
        Vec3 fromA;
        Vec3Subtract(fromA, p, a);
        const double dot = static_cast<double>(fromA.x) * d.x + static_cast<double>(fromA.y) * d.y +
                           static_cast<double>(fromA.z) * d.z;
        // u is the foot of the perpendicular as a fraction of the segment; clamping keeps it
        // between the ends. For a (0, 0, 0), b (10, 0, 0) and p (13, 4, 0), u is 1.3, clamped to
        // 1, and the distance to b is 5.
        u = ClampFloat(static_cast<float>(dot / lengthSquared), 0.0f, 1.0f);
    }
    Vec3 closest;
    Vec3Scale(closest, d, u);
    Vec3AddInPlace(closest, a);
    Vec3 gap;
    Vec3Subtract(gap, closest, p);
    return Vec3Length(gap);
}

void BlendColorPulse(float out[4], const float a[4], const float b[4], float phase, float offset)
{
    // The phase counts whole cycles, not radians. The sine is shifted to 0..1, so the colour
    // starts halfway, reaches b at 0.25 and a at 0.75.
    const double angle = 2.0 * 3.14159265358979323846 * (static_cast<double>(phase) + offset);
    const float c = ClampFloat(static_cast<float>((std::sin(angle) + 1.0) / 2.0), 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = a[i] + c * (b[i] - a[i]);
}

void BlendColorsSine(float out[4], const float a[4], const float b[4], float t, float phase)
{
    // Here the sine is used unshifted: the colour starts at a, reaches b at 0.25 and swings
    // equally far past a at 0.75. With a = 0.5 and b = 0.7 that is 0.3, so outputs can leave the
    // range between the two colours.
    const double angle = 2.0 * 3.14159265358979323846 * (static_cast<double>(t) + phase);
    const float c = ClampFloat(static_cast<float>(std::sin(angle)), -1.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = a[i] + c * (b[i] - a[i]);
}

namespace {

float DotF(const Vec3& a, const Vec3& b)
{
    // Sums in float, unlike lockstep::Dot, so putting one in place of the other changes the last
    // bits.
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The minimum of Q(s, t) over the unit square when det >= epsilon, by the
// region of the unconstrained minimum (s', t').
struct SegmentQuadratic {
    // Q(s, t) = a00 s^2 + 2 a01 s t + a11 t^2 + 2 b0 s + 2 b1 t + c, the squared distance between
    // the points at s and t. Each Rule method finds the minimum along one edge of the square, sets
    // s and t and returns Q there.
    float a00, a01, a11, b0, b1, c;

    // On the edge s = 0, Q is a11 t^2 + 2 b1 t + c. If it already rises at t = 0, that end is
    // lowest; if it still falls at t = 1, the other end is.
    float RuleS0(float& s, float& t) const
    {
        s = 0.0f;
        if (b1 >= 0.0f) {
            t = 0.0f;
            return c;
        }
        if (-b1 >= a11) {
            t = 1.0f;
            return a11 + 2.0f * b1 + c;
        }
        // Reached only with 0 < -b1 < a11, so the divisor is positive. At this t, a11 t^2 equals
        // -b1 t, which shortens the value to b1 t + c.
        t = -b1 / a11;
        return b1 * t + c;
    }
    float RuleS1(float& s, float& t) const
    {
        s = 1.0f;
        // Half the slope of Q in t at the corner (1, 0); it plays the part b1 has in RuleS0.
        const float k = a01 + b1;
        if (k >= 0.0f) {
            t = 0.0f;
            return a00 + 2.0f * b0 + c;
        }
        if (-k >= a11) {
            t = 1.0f;
            return a00 + a11 + c + 2.0f * (b0 + k);
        }
        t = -k / a11;
        return k * t + a00 + 2.0f * b0 + c;
    }
    // RuleS0 with s and t exchanged: b0 and a00 take the places of b1 and a11.
    float RuleT0(float& s, float& t) const
    {
        t = 0.0f;
        if (b0 >= 0.0f) {
            s = 0.0f;
            return c;
        }
        if (-b0 >= a00) {
            s = 1.0f;
            return a00 + 2.0f * b0 + c;
        }
        s = -b0 / a00;
        return b0 * s + c;
    }
    float RuleT1(float& s, float& t) const
    {
        t = 1.0f;
        // Half the slope of Q in s at the corner (0, 1), where the edge t = 1 begins.
        const float k = a01 + b0;
        if (k >= 0.0f) {
            s = 0.0f;
            return a11 + 2.0f * b1 + c;
        }
        if (-k >= a00) {
            s = 1.0f;
            return a00 + a11 + c + 2.0f * (b1 + k);
        }
        s = -k / a00;
        return k * s + a11 + 2.0f * b1 + c;
    }
};

} // namespace

// Points on a segment are origin + parameter x direction with the parameter in 0..1, so direction
// spans the whole segment. The squared distance is minimized over both parameters, first by
// locating the minimum of the endless lines and then, if that lies outside the unit square, along
// its edges.
float DistanceSegmentSegment(const Segment& segment0, const Segment& segment1, float* sOut, float* tOut)
{
    const Vec3& d0 = segment0.direction;
    const Vec3& d1 = segment1.direction;
    const Vec3 delta(segment0.origin.x - segment1.origin.x, segment0.origin.y - segment1.origin.y,
                     segment0.origin.z - segment1.origin.z);
    SegmentQuadratic q;
    q.a00 = DotF(d0, d0);
    // The vector between the two points is delta + s d0 - t d1, which is why the terms with d1
    // once, a01 and b1, carry a minus.
    q.a01 = -DotF(d0, d1);
    q.a11 = DotF(d1, d1);
    q.b0 = DotF(delta, d0);
    q.b1 = -DotF(delta, d1);
    q.c = DotF(delta, delta);
    // Equals the squared length of d0 x d1, near 0 for parallel directions and for very short
    // segments. Rounding may take the difference below zero, hence fabs.
    const float det = std::fabs(q.a00 * q.a11 - q.a01 * q.a01);
    float s = 0.0f, t = 0.0f, sq = 0.0f;

    if (q.a00 < kFloatEpsilon) {
        // A point for a first segment: the parallel rules would measure to the
        // second segment's origin only, so the point is measured to the whole
        // second segment.
        s = 0.0f;
        sq = q.RuleS0(s, t);
        // With both segments reduced to points, t has no meaning and the distance is that of the
        // origins.
        if (q.a11 < kFloatEpsilon) {
            t = 0.0f;
            sq = q.c;
        }
    } else if (det >= kFloatEpsilon) {
        // The minimum for the endless lines, still multiplied by det: comparing with 0 and det
        // places it in or around the unit square without a division.
        const float sp = q.a01 * q.b1 - q.a11 * q.b0;
        const float tp = q.a01 * q.b0 - q.a00 * q.b1;
        const bool sBelow = sp<0.0f, sAbove = sp> det;
        const bool tBelow = tp<0.0f, tAbove = tp> det;
        if (!sBelow && !sAbove) {
            if (!tBelow && !tAbove) {
                s = sp / det;
                t = tp / det;
                sq = s * (q.a00 * s + q.a01 * t + 2.0f * q.b0) + t * (q.a01 * s + q.a11 * t + 2.0f * q.b1) +
                     q.c;
            } else if (tAbove) {
                sq = q.RuleT1(s, t);
            } else {
                sq = q.RuleT0(s, t);
            }
        } else if (sAbove) {
            if (!tBelow && !tAbove) {
                sq = q.RuleS1(s, t);
            } else if (tAbove) {
                // Beyond the corner (1, 1) the minimum lies on one of the two edges meeting there.
                // Half the slope in s at that corner is a00 + k: if it is not negative, Q does not
                // drop towards s = 1 and the edge t = 1 is searched, otherwise the edge s = 1.
                const float k = q.a01 + q.b0;
                if (-k <= q.a00) {
                    t = 1.0f;
                    if (k >= 0.0f) {
                        s = 0.0f;
                        sq = q.a11 + 2.0f * q.b1 + q.c;
                    } else {
                        s = -k / q.a00;
                        sq = k * s + q.a11 + 2.0f * q.b1 + q.c;
                    }
                } else {
                    sq = q.RuleS1(s, t);
                }
            } else {
                // The same choice at the corner (1, 0), where half the slope in s is a00 + b0.
                if (-q.b0 < q.a00) {
                    t = 0.0f;
                    if (q.b0 >= 0.0f) {
                        s = 0.0f;
                        sq = q.c;
                    } else {
                        s = -q.b0 / q.a00;
                        sq = q.b0 * s + q.c;
                    }
                } else {
                    sq = q.RuleS1(s, t);
                }
            }
        } else {
            // Left of the square, half the slope in s is a01 + b0 at the corner (0, 1) and b0 at
            // (0, 0). A negative one means Q falls along the t edge, so that edge is searched,
            // otherwise s = 0.
            if (!tBelow && !tAbove)
                sq = q.RuleS0(s, t);
            else if (tAbove)
                sq = (q.a01 + q.b0 < 0.0f) ? q.RuleT1(s, t) : q.RuleS0(s, t);
            else
                sq = (q.b0 < 0.0f) ? q.RuleT0(s, t) : q.RuleS0(s, t);
        }
    } else if (q.a01 > 0.0f) {
        // Parallel, the directions opposed.
        if (q.b0 >= 0.0f) {
            // The second origin lies level with or behind the first and its segment runs further
            // back, so the two origins are nearest.
            s = 0.0f;
            t = 0.0f;
            sq = q.c;
        } else if (-q.b0 <= q.a00) {
            // The second origin projects into the first segment.
            s = -q.b0 / q.a00;
            t = 0.0f;
            sq = q.b0 * s + q.c;
        } else {
            s = 1.0f;
            const float k = q.a00 + q.b0;
            if (-k >= q.a01) {
                t = 1.0f;
                sq = q.a00 + q.a11 + q.c + 2.0f * (q.a01 + q.b0 + q.b1);
            } else {
                // The second origin lies past the first segment's end, and t runs back to that
                // end. On one axis, 0 to 2 against 5 to 1 gives a00 = 4, a01 = 8, b0 = -10 and k =
                // -6, so t is 0.75, the point 2, and the distance is 0.
                t = -k / q.a01;
                sq = q.a00 + 2.0f * q.b0 + q.c + t * (q.a11 * t + 2.0f * (q.a01 + q.b1));
            }
        }
    } else {
        // Parallel, the directions alike.
        if (-q.b0 >= q.a00) {
            // The second segment starts at or past the first one's end, so end and start are
            // nearest.
            s = 1.0f;
            t = 0.0f;
            sq = q.a00 + 2.0f * q.b0 + q.c;
        } else if (q.b0 <= 0.0f) {
            s = -q.b0 / q.a00;
            t = 0.0f;
            sq = q.b0 * s + q.c;
        } else {
            s = 0.0f;
            // The second origin lies behind the first. On one axis, 3 to 5 against 0 to 4 gives b0
            // = 6 and a01 = -8, so t is 0.75, the point 3. If a01 is 0, this test holds and the
            // division below is not reached.
            if (q.b0 >= -q.a01) {
                t = 1.0f;
                sq = q.a11 + 2.0f * q.b1 + q.c;
            } else {
                t = -q.b0 / q.a01;
                sq = q.c + t * (2.0f * q.b1 + q.a11 * t);
            }
        }
    }
    if (sOut)
        *sOut = s;
    if (tOut)
        *tOut = t;
    // For touching or crossing segments rounding can leave sq slightly negative, and its root
    // would be NaN.
    return std::sqrt(std::fabs(sq));
}

float DistancePointLine(const Vec3& p, const Vec3& a, const Vec3& b)
{
    const Vec3 ap(a.x - p.x, a.y - p.y, a.z - p.z);
    const Vec3 ab(b.x - a.x, b.y - a.y, b.z - a.z);
    Vec3 cross;
    Vec3Cross(cross, ap, ab);
    // The line runs on past a and b. The cross product's length is the distance times the length
    // of ab: p (0, 3, 0) against a (0, 0, 0) and b (2, 0, 0) gives 36 / 4 = 9, so 3. a and b must
    // differ, or this is 0 / 0.
    return std::sqrt(DotF(cross, cross) / DotF(ab, ab));
}

float RoundToInt(float x)
{
    // lrint rounds in the processor's mode: to nearest, ties to even.
    return float(int32_t(std::lrint(x)));
}

double RoundToIntDouble(double x)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The value passes through int32_t,
    // so x must fit that range.
    return double(int32_t(std::lrint(x)));
}

float WrapToRange(float x, float low, float high)
{
    const float range = high - low;
    // fmod keeps the sign of x - low, so a negative remainder needs one more range added: in 0 to
    // 360, -30 gives 330 and 370 gives 10. high itself wraps to low. The two limits must differ,
    // or the remainder is NaN.
    const float e = std::fmod(x - low, range);
    return e >= 0.0f ? low + e : low + e + range;
}

double ClampDouble(double value, double low, double high)
{
    const double raised = value > low ? value : low;
    return high < raised ? high : raised;
}

void CubicBezier(float t, float start, float startOffset, float end, float endOffset, float* valueOut,
                 float* firstOut, float* secondOut)
{
    const float p0 = start;
    // The offsets lead forward from the start and back from the end, so both point along the
    // travel: the first derivative is 3 x startOffset at t = 0 and 3 x endOffset at t = 1.
    const float p1 = start + startOffset;
    const float p2 = end - endOffset;
    const float p3 = end;
    const float threeP1 = 3.0f * p1;
    const float threeP0 = 3.0f * p0;
    // b, c and d are the factors of t, t^2 and t^3. Start 0 and end 4 with both offsets 1 give
    // control values 0, 1, 3, 4 and factors 3, 3, -2, so t = 0.5 yields 2. t is not clamped, so
    // values outside 0..1 extend the curve.
    const float b = threeP1 - threeP0;
    const float c = threeP0 - 6.0f * p1 + 3.0f * p2;
    const float d = p3 - 3.0f * p2 + threeP1 - p0;
    if (valueOut)
        *valueOut = p0 + t * (b + t * (c + t * d));
    if (firstOut)
        *firstOut = b + t * (2.0f * c + 3.0f * t * d);
    if (secondOut)
        *secondOut = 2.0f * c + 6.0f * t * d;
}
