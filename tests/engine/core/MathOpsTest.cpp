/*
 * Checks the vector, matrix and quaternion functions against worked values and against each other.
 * Vectors are rows: a matrix holds its right, forward and up axes in rows 0, 1 and 2, and a 4x4
 * keeps its translation in row 3. Many functions are also called with the output as an input, so
 * they must finish reading before they overwrite. Comparisons go through the helpers below, where
 * a tolerance of 0 demands equal values.
 */
#include "engine/core/MathOps.h"

#include "MemoryTestStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A float near 1 has steps of about 1.2e-7, so this leaves room for the rounding of several
// chained operations.
constexpr float kTol = 1e-5f;

void ExpectVecNear(const Vec3& a, const Vec3& b, float tol = kTol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectMat3Near(const Mat3& a, const Mat3& b, float tol = kTol)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

void ExpectMat4Near(const Mat4& a, const Mat4& b, float tol = kTol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// The same rotation up to sign.
void ExpectSameRotation(const Quat& a, const Quat& b, float tol = kTol)
{
    // q and -q turn a vector the same way, so b is flipped when the dot product shows the two lie
    // on opposite sides.
    const float sign = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, tol);
    EXPECT_NEAR(a.y, sign * b.y, tol);
    EXPECT_NEAR(a.z, sign * b.z, tol);
    EXPECT_NEAR(a.w, sign * b.w, tol);
}

// Gives a rotation plus a translation and no scale. The rigid inverse tested below relies on that,
// since it can treat the transposed rotation as its inverse.
Mat4 RigidMatrix()
{
    Mat4 m;
    Mat4RotateEuler(m, 0.3f, -0.7f, 1.1f);
    m(3, 0) = 4.0f;
    m(3, 1) = -2.0f;
    m(3, 2) = 7.5f;
    return m;
}

} // namespace

TEST(MathOpsTest, Vec3NormalizeGivesUnitOrZeroAndReturnsLength)
{
    struct Case {
        Vec3 in;
        Vec3 expected;
        float length;
    };
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}, 5.0f},
        {{0, 0, -2}, {0, 0, -1}, 2.0f},
        {{0, 0, 0}, {0, 0, 0}, 0.0f},
        {{kFloatEpsilon, 0, 0}, {0, 0, 0}, kFloatEpsilon}, // not strictly above epsilon
        {{kFloatEpsilon * 2, 0, 0}, {1, 0, 0}, kFloatEpsilon * 2},
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        // The true length is returned even when the vector is too short and is set to zero, as the
        // kFloatEpsilon case shows.
        const float len = Vec3Normalize(v, v); // in place
        EXPECT_FLOAT_EQ(len, c.length);
        ExpectVecNear(v, c.expected);
    }
    Vec3 bad;
    // Normalized has no such guard: dividing zero by a zero length gives NaN. Callers that may
    // pass a zero vector need Vec3Normalize.
    Vec3(0, 0, 0).Normalized(bad);
    EXPECT_FALSE(std::isfinite(bad.x));
    Vec3 good;
    Vec3(0, 3, 4).Normalized(good);
    ExpectVecNear(good, Vec3(0, 0.6f, 0.8f));
}

TEST(MathOpsTest, IntermediatesAreHeldAtDoublePrecision)
{
    // 1e20 squared overflows a float but not a double.
    EXPECT_FLOAT_EQ(Vec3Length(Vec3(1e20f, 1e20f, 0)), 1.41421356e20f);
    EXPECT_FLOAT_EQ(Vec3(3e20f, 4e20f, 0).Length(), 5e20f);
    Vec3 n;
    EXPECT_FLOAT_EQ(Vec3Normalize(n, Vec3(0, 3e20f, 4e20f)), 5e20f);
    ExpectVecNear(n, Vec3(0, 0.6f, 0.8f));
    // Each component rounds once from the double expression: (1 + 2^-12)^2 - 1
    // keeps its 2^-24 term, which float steps would round away.
    const float e = 1.0f + std::ldexp(1.0f, -12);
    Vec3 c;
    Vec3Cross(c, Vec3(0, e, 1), Vec3(0, 1, e));
    // x is e * e - 1 * 1 = 2 * 2^-12 + 2^-24. That sum fits a float exactly, so plain equality can
    // be asked for.
    EXPECT_EQ(c.x, std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24));
}

TEST(MathOpsTest, VectorHelpers)
{
    Vec3 a(1, 2, 3);
    // Each step works on the result of the one before, so a wrong value carries on into the later
    // checks.
    Vec3AddInPlace(a, Vec3(1, 1, 1));
    EXPECT_TRUE(Vec3Equal(a, Vec3(2, 3, 4)));
    Vec3ScaleInPlace(a, 2);
    EXPECT_TRUE(Vec3Equal(a, Vec3(4, 6, 8)));
    Vec3Subtract(a, a, Vec3(1, 1, 1));
    EXPECT_TRUE(Vec3Equal(a, Vec3(3, 5, 7)));
    Vec3Scale(a, a, -1);
    EXPECT_TRUE(Vec3Equal(a, Vec3(-3, -5, -7)));
    Vec3DivideCopy(a, Vec3(2, 4, 8), 4);
    EXPECT_TRUE(Vec3Equal(a, Vec3(0.5f, 1, 2)));
    EXPECT_FLOAT_EQ(Vec3LengthSquared(Vec3(1, 2, 2)), 9.0f);
    Vec3 c;
    Vec3Cross(c, Vec3(0, 1, 0), Vec3(0, 0, 1));
    EXPECT_TRUE(Vec3Equal(c, Vec3(1, 0, 0)));
    // Vec3Equal has no tolerance: a difference of 0.0001 in one component is enough.
    EXPECT_FALSE(Vec3Equal(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f)));
}

TEST(MathOpsTest, ScalarAndIntegerHelpers)
{
    struct ClampCase {
        float v, lo, hi, expected;
    };
    // In the last two cases the bounds are reversed, and the upper one wins: 5 between 10 and 0
    // gives 0.
    for (const ClampCase& c : {ClampCase{5, 0, 10, 5}, ClampCase{-1, 0, 10, 0}, ClampCase{11, 0, 10, 10},
                               ClampCase{5, 10, 0, 0}, ClampCase{20, 10, 0, 0}})
        EXPECT_EQ(ClampFloat(c.v, c.lo, c.hi), c.expected) << c.v << " " << c.lo << " " << c.hi;

    struct RectCase {
        Point p;
        Rect r;
        bool inside;
    };
    // A rectangle is x, y, width, height and excludes its far edges: with x 10 and width 5, 14 is
    // inside and 15 is not, and a zero size contains nothing. In the last case x + width exceeds
    // the 32-bit range, though the point is just 47 into a width of 100, so the test must not
    // depend on a wrapped sum.
    const RectCase rects[] = {
        {{10, 20}, {10, 20, 5, 5}, true},  {{14, 24}, {10, 20, 5, 5}, true},
        {{15, 24}, {10, 20, 5, 5}, false}, {{14, 25}, {10, 20, 5, 5}, false},
        {{9, 20}, {10, 20, 5, 5}, false},  {{10, 20}, {10, 20, 0, 5}, false},
        {{10, 20}, {10, 20, 5, 0}, false}, {{2147483647, 0}, {2147483600, 0, 100, 1}, true},
    };
    for (const RectCase& c : rects)
        EXPECT_EQ(RectContainsPoint(c.p, c.r), c.inside) << c.p.x << "," << c.p.y;

    struct UpCase {
        Vec3 dir, up;
    };
    // Directions near +Z get Y as their up vector, because Z would be almost parallel to them.
    // Straight down still gets Z.
    for (const UpCase& c : {UpCase{{0, 0, 1}, {0, 1, 0}}, UpCase{{0, 0.1f, 0.95f}, {0, 1, 0}},
                            UpCase{{0, 0, -1}, {0, 0, 1}}, UpCase{{1, 0, 0}, {0, 0, 1}}}) {
        Vec3 up;
        ChooseUpVector(up, c.dir);
        EXPECT_TRUE(Vec3Equal(up, c.up)) << c.dir.z;
    }

    // The arguments are the number of terms and the ratio: 1 + 2 + 4 + ... + 64 is 127 for seven
    // terms, and 1 + 10 + 100 is 111 for three. A count of zero or less gives 0.
    EXPECT_EQ(GeometricSeriesSum(7, 2), 127);
    EXPECT_EQ(GeometricSeriesSum(3, 10), 111);
    EXPECT_EQ(GeometricSeriesSum(1, 5), 1);
    EXPECT_EQ(GeometricSeriesSum(0, 2), 0);
    EXPECT_EQ(GeometricSeriesSum(-3, 2), 0);
}

TEST(MathOpsTest, MatrixProductsApplyTheSecondArgumentFirst)
{
    Mat3 a, b;
    // Rotations about different axes do not commute, so a product taken in the wrong order would
    // fail here.
    Mat3FromAxisRotation(a, 2, 0.5f);
    Mat3FromAxisRotation(b, 0, 1.2f);
    const Vec3 v(1, 2, 3);

    Mat3 ab;
    Mat3Multiply(ab, a, b);
    Vec3 viaProduct, viaSteps;
    Mat3TransformVec(viaProduct, ab, v);
    Mat3TransformVec(viaSteps, b, v); // B first
    Mat3TransformVec(viaSteps, a, viaSteps);
    ExpectVecNear(viaProduct, viaSteps);

    // Either input may be the output.
    Mat3 aliasA = a, aliasB = b;
    // With tolerance 0, a product that wrote into its output while still reading it as input would
    // be caught.
    Mat3Multiply(aliasA, aliasA, b);
    Mat3Multiply(aliasB, a, aliasB);
    ExpectMat3Near(aliasA, ab, 0);
    ExpectMat3Near(aliasB, ab, 0);

    // The same for 4x4, with translations.
    Mat4 m = RigidMatrix(), n;
    Mat4RotateAboutAxis(n, 1, 0.4f);
    n(3, 0) = 1;
    n(3, 2) = -3;
    Mat4 mn;
    Mat4Multiply(mn, m, n);
    Vec3 p4, q4;
    Mat4TransformPoint(p4, mn, v);
    Mat4TransformPoint(q4, n, v);
    Mat4TransformPoint(q4, m, q4);
    // The coordinates are larger here and pass through more sums, so the tolerance is ten times
    // wider.
    ExpectVecNear(p4, q4, 1e-4f);

    // The affine product matches the full one on affine input; out may be A.
    Mat4 affine = m;
    MatrixMultiplyAffine(affine, affine, n);
    ExpectMat4Near(affine, mn, 1e-5f);
    // The last column has to come out as exactly 0, 0, 0, 1, or further affine products would
    // drift from the full one.
    EXPECT_EQ(affine(0, 3), 0.0f);
    EXPECT_EQ(affine(3, 3), 1.0f);

    Mat3 t;
    Mat3Transpose(t, ab);
    Vec3 tv, ttv;
    Mat3TransformVec(tv, t, v);
    // This gives the transposed result without building the transposed matrix.
    Mat3TransformVecTransposed(ttv, ab, v);
    ExpectVecNear(tv, ttv, 0);
}

TEST(MathOpsTest, RotationConstructorsAgree)
{
    const float angle = 0.7f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int kind = 0; kind < 3; ++kind) {
        Mat3 fromKind, fromAxis;
        // Kinds 0, 1 and 2 are X, Y and Z. The result is the output's address, or null for any
        // other kind, as checked further down.
        ASSERT_EQ(Mat3FromAxisRotation(fromKind, kind, angle), &fromKind);
        Mat3FromAxisAngle(fromAxis, axes[kind], angle);
        ExpectMat3Near(fromKind, fromAxis);

        Mat4 m = RigidMatrix(), byKind = m, byAxis = m;
        ASSERT_EQ(Mat4RotateAboutAxis(byKind, kind, angle), &byKind);
        Mat4RotateAxisAngle(byAxis, axes[kind], angle);
        ExpectMat4Near(byKind, byAxis);
        // m x R applies to the translation row too.
        Vec3 t;
        Mat3TransformVec(t, fromKind, Vec3(m(3, 0), m(3, 1), m(3, 2)));
        ExpectVecNear(Vec3(byKind(3, 0), byKind(3, 1), byKind(3, 2)), t);
    }
    // Rotation about Z by +angle turns X away from Y in this convention.
    Mat3 rz;
    Mat3FromAxisRotation(rz, 2, 0.5f);
    EXPECT_FLOAT_EQ(rz(0, 1), -std::sin(0.5f));

    Mat3 untouched;
    // Doubling makes the matrix differ from the identity, so a function that resets its output
    // before rejecting the kind would be noticed.
    Mat3Scale(untouched, untouched, 2);
    const Mat3 before = untouched;
    EXPECT_EQ(Mat3FromAxisRotation(untouched, 3, 1.0f), nullptr);
    ExpectMat3Near(untouched, before, 0);
    Mat4 m4 = RigidMatrix();
    const Mat4 before4 = m4;
    EXPECT_EQ(Mat4RotateAboutAxis(m4, 3, 1.0f), nullptr);
    EXPECT_EQ(Mat4RotateAboutAxis(m4, -1, 1.0f), nullptr);
    ExpectMat4Near(m4, before4, 0);
}

TEST(MathOpsTest, EulerIsYTimesXTimesZ)
{
    const float a = 0.3f, b = -0.8f, c = 1.7f;
    Mat3 rz, rx, ry, expected;
    Mat3FromAxisRotation(rz, 2, a);
    Mat3FromAxisRotation(rx, 0, b);
    Mat3FromAxisRotation(ry, 1, c);
    Mat3Multiply(expected, rz, rx);       // Rx x Rz
    Mat3Multiply(expected, expected, ry); // Ry x Rx x Rz
    Mat3 euler;
    Mat3FromEuler(euler, a, b, c);
    ExpectMat3Near(euler, expected, 0); // bit for bit: the same steps

    Mat4 m = RigidMatrix(), rotated = m;
    Mat4RotateEuler(rotated, a, b, c);
    Vec3 p(1, -2, 0.5f), viaMat, viaSteps;
    // The Euler rotation comes after m, so it turns m's translation too: the whole placement
    // swings about the origin and not about its own position.
    Mat4TransformPoint(viaMat, rotated, p);
    Mat4TransformPoint(viaSteps, m, p);
    Mat3TransformVec(viaSteps, euler, viaSteps);
    ExpectVecNear(viaMat, viaSteps, 1e-4f);
}

TEST(MathOpsTest, DirectionBases)
{
    Mat3 m;
    // Forward along Y with up along Z is the rest pose, so it gives the identity.
    Mat3FromDirUp(m, Vec3(0, 1, 0), Vec3(0, 0, 1));
    ExpectMat3Near(m, Mat3(), 0);

    // Parallel dir and up: right and up rows vanish, forward is kept as given.
    Mat3FromDirUp(m, Vec3(0, 0, 2), Vec3(0, 0, 1));
    // The cross product of parallel vectors is zero, and normalising it yields zero and not NaN.
    // The result is no rotation, so callers must keep dir and up apart.
    ExpectMat3Near(m, Mat3{{0, 0, 0, 0, 0, 2, 0, 0, 0}}, 0);

    // Forward is not normalised by Mat3FromDirUp, but is by the look-at forms.
    Mat3FromDirUp(m, Vec3(3, 0, 0), Vec3(0, 0, 1));
    // Right is dir x up = (0, -3, 0), normalised to (0, -1, 0). Up is right x forward = (0, 0, 3),
    // so an unnormalised forward stretches the up row as well.
    ExpectMat3Near(m, Mat3{{0, -1, 0, 3, 0, 0, 0, 0, 3}});
    Mat4 look;
    Mat4LookAt(look, Vec3(1, 1, 1), Vec3(5, 1, 1), Vec3(0, 0, 1));
    // The offset (4, 0, 0) becomes the unit forward row, and row 3 is the eye itself. The matrix
    // therefore places an object at the eye; it does not move the world into a view.
    ExpectMat4Near(look, Mat4{{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1}});
    Mat3LookAt(m, Vec3(1, 1, 1), Vec3(5, 1, 1), Vec3(0, 0, 1));
    ExpectMat3Near(m, Mat3{{0, -1, 0, 1, 0, 0, 0, 0, 1}});

    Mat4 a, b, c;
    Mat4FromDirUpPos(a, Vec3(1, 1, 0), Vec3(0, 0, 1), Vec3(5, 6, 7));
    Mat4FromPosDirUp(b, Vec3(5, 6, 7), Vec3(1, 1, 0), Vec3(0, 0, 1));
    Mat4FromDirUp(c, Vec3(1, 1, 0), Vec3(0, 0, 1));
    ExpectMat4Near(a, b, 0);
    c(3, 0) = 5;
    c(3, 1) = 6;
    c(3, 2) = 7;
    ExpectMat4Near(a, c, 0);
}

TEST(MathOpsTest, Mat4TransformsAndRigidInverse)
{
    const Mat4 m = RigidMatrix();
    const Vec3 p(1.5f, -2, 3);
    Vec3 world, back, copy;
    Mat4TransformPoint(world, m, p);
    Mat4TransformPointCopy(copy, m, p);
    ExpectVecNear(world, copy, 0);
    // The inverse removes the translation first and then applies the transposed rotation, which is
    // valid for matrices without scale.
    Mat4InvTransformPoint(back, m, world);
    ExpectVecNear(back, p, 1e-5f);
    Mat4InvTransformPointCopy(copy, m, world);
    ExpectVecNear(copy, back, 0);

    Vec3 n, nb;
    Mat4TransformNormal(n, m, p);
    Mat4TransformNormalCopy(copy, m, p);
    ExpectVecNear(n, copy, 0);
    // A normal takes the rotation and skips the translation, so it equals the transformed point
    // minus row 3.
    ExpectVecNear(Vec3(world.x - m(3, 0), world.y - m(3, 1), world.z - m(3, 2)), n, 1e-5f);
    Mat4InvTransformNormal(nb, m, n);
    Mat4InvTransformNormalCopy(copy, m, n);
    ExpectVecNear(nb, p, 1e-5f);
    ExpectVecNear(copy, nb, 0);

    Mat4 inv, invCopy, product;
    Mat4InverseOrthonormal(inv, m);
    Mat4InverseOrthonormalCopy(invCopy, m);
    ExpectMat4Near(inv, invCopy, 0);
    Mat4Multiply(product, m, inv);
    ExpectMat4Near(product, Mat4(), 1e-5f);
    Mat4 self = m;
    // In-place use is the risky case: the transpose swaps elements and the new translation needs
    // the old rotation and the old row 3.
    Mat4InverseOrthonormal(self, self);
    ExpectMat4Near(self, inv, 0);

    Mat4 t;
    Mat4Transpose(t, m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(t(i, j), m(j, i));
}

TEST(MathOpsTest, Mat4Scaling)
{
    Mat4 base;
    // Elements 1 to 16 are all different, so each expected number shows the factor its element
    // received.
    for (int i = 0; i < 16; ++i)
        base.m[i] = static_cast<float>(i + 1);
    struct Case {
        const char* name;
        void (*apply)(Mat4&);
        float expected[16];
    };
    // The four differ in whether row 3 is touched. ScaleRotation and ScaleRows leave 13, 14, 15
    // alone, Scale doubles them, and ScaleAxes multiplies them by component to 13, 28, 45. None of
    // them changes the last column.
    const Case cases[] = {
        {"ScaleRotation",
         [](Mat4& m) { Mat4ScaleRotation(m, 2); },
         {2, 4, 6, 4, 10, 12, 14, 8, 18, 20, 22, 12, 13, 14, 15, 16}},
        {"Scale",
         [](Mat4& m) { Mat4Scale(m, 2); },
         {2, 4, 6, 4, 10, 12, 14, 8, 18, 20, 22, 12, 26, 28, 30, 16}},
        {"ScaleRows",
         [](Mat4& m) { Mat4ScaleRows(m, Vec3(1, 2, 3)); },
         {1, 2, 3, 4, 10, 12, 14, 8, 27, 30, 33, 12, 13, 14, 15, 16}},
        {"ScaleAxes",
         [](Mat4& m) { Mat4ScaleAxes(m, Vec3(1, 2, 3)); },
         {1, 2, 3, 4, 10, 12, 14, 8, 27, 30, 33, 12, 13, 28, 45, 16}},
    };
    for (const Case& c : cases) {
        Mat4 m = base;
        c.apply(m);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m.m[i], c.expected[i]) << c.name << " element " << i;
    }
    Mat3 s;
    Mat3Scale(s, Mat3(), 3);
    ExpectMat3Near(s, Mat3{{3, 0, 0, 0, 3, 0, 0, 0, 3}}, 0);
}

TEST(MathOpsTest, QuaternionProductAndNormalize)
{
    Quat k;
    // Order matters in this product, so the two calls with swapped factors must give opposite
    // signs.
    QuatMultiply(k, Quat(1, 0, 0, 0), Quat(0, 1, 0, 0)); // i j = k
    EXPECT_TRUE(k.x == 0 && k.y == 0 && k.z == 1 && k.w == 0);
    QuatMultiply(k, Quat(0, 1, 0, 0), Quat(1, 0, 0, 0)); // j i = -k
    EXPECT_EQ(k.z, -1.0f);

    Quat q;
    EXPECT_FLOAT_EQ(QuatNormalize(q, Quat(0, 0, 3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(q.z, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
    // A zero quaternion stays zero and is not turned into the identity, so callers have to look at
    // the returned length.
    q = Quat(0, 0, 0, 0);
    EXPECT_EQ(QuatNormalize(q, q), 0.0f);
    EXPECT_TRUE(q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0);
}

TEST(MathOpsTest, QuatFromMat3TakesTheBranchOfTheLargestDiagonal)
{
    struct Case {
        Mat3 m;
        Quat expected;
    };
    // A half turn has w = 0, so a formula that divides by w cannot be used. The largest diagonal
    // element picks the component to start from: for the turn about Y, y = sqrt(1 + 1 + 1 + 1) / 2
    // = 1, and the others follow by dividing by it.
    const Case cases[] = {
        {Mat3{{-1, 0, 0, 0, 1, 0, 0, 0, -1}}, Quat(0, 1, 0, 0)}, // pi about Y
        {Mat3{{1, 0, 0, 0, -1, 0, 0, 0, -1}}, Quat(1, 0, 0, 0)}, // pi about X
        {Mat3{{-1, 0, 0, 0, -1, 0, 0, 0, 1}}, Quat(0, 0, 1, 0)}, // pi about Z
        {Mat3(), Quat(0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        Quat q;
        QuatFromMat3(q, c.m);
        EXPECT_EQ(q.x, c.expected.x);
        EXPECT_EQ(q.y, c.expected.y);
        EXPECT_EQ(q.z, c.expected.z);
        EXPECT_EQ(q.w, c.expected.w);
    }

    // Round trips through the matrix form, in every branch.
    const float angles[] = {0.2f, 2.5f, 3.1f};
    const Vec3 axes[] = {{1, 0, 0}, {0, 0.6f, 0.8f}, {0.48f, 0.6f, 0.64f}, {0, 0, -1}};
    for (float angle : angles) {
        for (const Vec3& axis : axes) {
            Quat q, back;
            QuatFromAxisAngle(q, axis, angle);
            Mat3 m;
            Mat3FromQuat(m, q);
            QuatFromMat3(back, m);
            // The way back may return -q, which is why the comparison ignores the sign.
            ExpectSameRotation(back, q, 1e-5f);
            Mat4 m4;
            Mat4FromQuat(m4, q);
            QuatFromMat4(back, m4);
            ExpectSameRotation(back, q, 1e-5f);
            EXPECT_EQ(m4(3, 0), 0.0f);
            EXPECT_EQ(m4(3, 3), 1.0f);
        }
    }
}

TEST(MathOpsTest, QuatRotationMatchesItsMatrix)
{
    Quat q;
    // The axis has unit length (0.2304 + 0.36 + 0.4096 = 1), as a unit quaternion requires.
    QuatFromAxisAngle(q, Vec3(0.48f, 0.6f, 0.64f), 1.3f);
    Mat3 m;
    Mat3FromQuat(m, q);
    const Vec3 p(2, -1, 0.5f);
    Vec3 byMat, byQuat, back;
    Mat3TransformVec(byMat, m, p);
    QuatRotateVec(byQuat, p, q);
    ExpectVecNear(byQuat, byMat);
    QuatInvRotateVec(back, byQuat, q);
    ExpectVecNear(back, p);

    // About Z by +90 degrees the quaternion turns X into Y.
    QuatFromAxisAngle(q, Vec3(0, 0, 1), 1.5707964f);
    QuatRotateVec(byQuat, Vec3(1, 0, 0), q);
    // This is the opposite sense to Mat3FromAxisRotation, where +angle turns X away from Y. An
    // angle moved between the two forms needs its sign changed.
    ExpectVecNear(byQuat, Vec3(0, 1, 0));
}

TEST(MathOpsTest, AxisAngleAndAngleBetween)
{
    Vec3 axis(9, 9, 9);
    float angle = 9;
    // The identity has no axis of its own, so X is reported with angle 0 and the caller still gets
    // a unit vector.
    EXPECT_EQ(QuatToAxisAngle(&axis, &angle, Quat()), 0.0f);
    EXPECT_TRUE(Vec3Equal(axis, Vec3(1, 0, 0)));
    EXPECT_EQ(angle, 0.0f);

    Quat q;
    QuatFromAxisAngle(q, Vec3(0, 0.6f, 0.8f), 1.2f);
    // The angle is also the return value, so its pointer may be null.
    EXPECT_NEAR(QuatToAxisAngle(&axis, nullptr, q), 1.2f, 1e-6f);
    ExpectVecNear(axis, Vec3(0, 0.6f, 0.8f));

    const Quat neg(-q.x, -q.y, -q.z, -q.w);
    EXPECT_EQ(QuatAngleBetween(nullptr, q, q), 0.0f);
    // Seen as numbers, q and -q are a full turn apart; wrapping brings that to 0, and the axis
    // falls back to X.
    EXPECT_EQ(QuatAngleBetween(&axis, q, neg), 0.0f);
    EXPECT_TRUE(Vec3Equal(axis, Vec3(1, 0, 0)));

    // From b to a: the axis follows the rotation's sense; a difference beyond pi
    // wraps into (-pi, pi].
    Quat rz;
    QuatFromAxisAngle(rz, Vec3(0, 0, 1), 0.5f);
    EXPECT_NEAR(QuatAngleBetween(&axis, rz, Quat()), 0.5f, 1e-6f);
    ExpectVecNear(axis, Vec3(0, 0, 1));
    // Swapping the arguments reverses the axis and leaves the angle positive.
    EXPECT_NEAR(QuatAngleBetween(&axis, Quat(), rz), 0.5f, 1e-6f);
    ExpectVecNear(axis, Vec3(0, 0, -1));
    // Against the negated identity the raw angle is 2 pi - 0.5, above pi, so one full turn is
    // taken off and -0.5 remains.
    EXPECT_NEAR(QuatAngleBetween(&axis, rz, Quat(0, 0, 0, -1)), -0.5f, 1e-6f);
}

TEST(MathOpsTest, QuatAlignUpKeepsHeading)
{
    Quat heading, tilt, q;
    QuatFromAxisAngle(heading, Vec3(0, 0, 1), 0.6f);
    QuatFromAxisAngle(tilt, Vec3(1, 0, 0), 0.4f);
    QuatMultiply(q, tilt, heading);

    // The result's up row is the given up; its forward row is the old forward
    // with the vertical part removed.
    Quat aligned;
    QuatAlignUp(aligned, Vec3(0, 0, 1), q);
    Mat3 before, after;
    Mat3FromQuat(before, q);
    Mat3FromQuat(after, aligned);
    // Row 1 is the forward axis. Dropping its z and normalising again gives the level heading the
    // aligned result must keep.
    Vec3 flat(before(1, 0), before(1, 1), 0);
    Vec3Normalize(flat, flat);
    ExpectVecNear(Vec3(after(1, 0), after(1, 1), after(1, 2)), flat);
    ExpectVecNear(Vec3(after(2, 0), after(2, 1), after(2, 2)), Vec3(0, 0, 1));
    EXPECT_GT(std::fabs(before(1, 2)), 0.1f); // the input really was tilted

    // Already upright: unchanged up to sign.
    QuatAlignUp(aligned, Vec3(0, 0, 1), heading);
    ExpectSameRotation(aligned, heading);
}

TEST(MathOpsTest, VectorAndQuaternionStreamForms)
{
    qvtest::MemoryTestStream s;
    ASSERT_TRUE(Vec3(1, -2, 3.5f).Write(s));
    ASSERT_TRUE(Quat(0.1f, 0.2f, 0.3f, 0.9f).Write(s));
    // Three floats from the vector and four from the quaternion, with nothing else such as a count
    // or a header.
    ASSERT_EQ(s.records.size(), 7u);
    for (const auto& r : s.records) {
        EXPECT_TRUE(r.isFloat);
        EXPECT_EQ(r.label, "");
    }
    Vec3 v;
    Quat q;
    ASSERT_TRUE(v.Read(s));
    ASSERT_TRUE(q.Read(s));
    EXPECT_TRUE(Vec3Equal(v, Vec3(1, -2, 3.5f)));
    EXPECT_TRUE(q.x == 0.1f && q.y == 0.2f && q.z == 0.3f && q.w == 0.9f);

    // A truncated stream fails and leaves the value as it was.
    qvtest::MemoryTestStream shortStream;
    // Two floats are too few for either type. The first reads succeed, so the old value survives
    // only if the components are stored after the last read has worked.
    shortStream.WriteFloat("", 7);
    shortStream.WriteFloat("", 8);
    Vec3 keep(4, 5, 6);
    EXPECT_FALSE(keep.Read(shortStream));
    EXPECT_TRUE(Vec3Equal(keep, Vec3(4, 5, 6)));
    // The failed vector read has moved the position on, so it is set back to give the quaternion
    // the same two floats.
    shortStream.readPos = 0;
    Quat keepQ(1, 2, 3, 4);
    EXPECT_FALSE(keepQ.Read(shortStream));
    EXPECT_EQ(keepQ.x, 1.0f);
}
