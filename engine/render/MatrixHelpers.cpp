/*
 * Inverts, scales and compares general 4x4 matrices. Inverse and determinant share one path:
 * Cofactors builds the adjugate in doubles and Determinant reuses four of its entries, so both
 * functions agree on the same value. Results go back to float only at the end.
 */
#include "engine/render/MatrixHelpers.h"

#include "engine/core/MathOps.h"

namespace {

// The cofactors of m, computed at double precision in a fixed order.
void Cofactors(double c[16], const Mat4& m)
{
    const float* a = m.m;
    // The s values are 2x2 minors of elements 0 to 7, the c values those of elements 8 to 15. Each
    // entry below combines three of them instead of expanding a 3x3 determinant. A product of two
    // floats is exact in double, so rounding starts at the subtraction.
    double s0 = double(a[0]) * a[5] - double(a[4]) * a[1];
    double s1 = double(a[0]) * a[6] - double(a[4]) * a[2];
    double s2 = double(a[0]) * a[7] - double(a[4]) * a[3];
    double s3 = double(a[1]) * a[6] - double(a[5]) * a[2];
    double s4 = double(a[1]) * a[7] - double(a[5]) * a[3];
    double s5 = double(a[2]) * a[7] - double(a[6]) * a[3];
    double c5 = double(a[10]) * a[15] - double(a[14]) * a[11];
    double c4 = double(a[9]) * a[15] - double(a[13]) * a[11];
    double c3 = double(a[9]) * a[14] - double(a[13]) * a[10];
    double c2 = double(a[8]) * a[15] - double(a[12]) * a[11];
    double c1 = double(a[8]) * a[14] - double(a[12]) * a[10];
    double c0 = double(a[8]) * a[13] - double(a[12]) * a[9];
    // Laid out as the adjugate (the transposed cofactor matrix).
    c[0] = a[5] * c5 - a[6] * c4 + a[7] * c3;
    c[1] = -a[1] * c5 + a[2] * c4 - a[3] * c3;
    c[2] = a[13] * s5 - a[14] * s4 + a[15] * s3;
    c[3] = -a[9] * s5 + a[10] * s4 - a[11] * s3;
    c[4] = -a[4] * c5 + a[6] * c2 - a[7] * c1;
    c[5] = a[0] * c5 - a[2] * c2 + a[3] * c1;
    c[6] = -a[12] * s5 + a[14] * s2 - a[15] * s1;
    c[7] = a[8] * s5 - a[10] * s2 + a[11] * s1;
    c[8] = a[4] * c4 - a[5] * c2 + a[7] * c0;
    c[9] = -a[0] * c4 + a[1] * c2 - a[3] * c0;
    c[10] = a[12] * s4 - a[13] * s2 + a[15] * s0;
    c[11] = -a[8] * s4 + a[9] * s2 - a[11] * s0;
    c[12] = -a[4] * c3 + a[5] * c1 - a[6] * c0;
    c[13] = a[0] * c3 - a[1] * c1 + a[2] * c0;
    c[14] = -a[12] * s3 + a[13] * s1 - a[14] * s0;
    c[15] = a[8] * s3 - a[9] * s1 + a[10] * s0;
}

double Determinant(const Mat4& m, const double adjugate[16])
{
    // Expands along elements 0 to 3. For a diagonal of 2, 4, 5, 1, adjugate[0] is 4 * 5 = 20 and
    // the determinant 2 * 20 = 40.
    return double(m.m[0]) * adjugate[0] + double(m.m[1]) * adjugate[4] + double(m.m[2]) * adjugate[8] +
           double(m.m[3]) * adjugate[12];
}

} // namespace

float Mat4Determinant(const Mat4& m)
{
    double adjugate[16];
    Cofactors(adjugate, m);
    return float(Determinant(m, adjugate));
}

float Mat4Inverse(Mat4& out, const Mat4& m)
{
    double adjugate[16];
    Cofactors(adjugate, m);
    double determinant = Determinant(m, adjugate);
    if (determinant == 0.0)
        return 0.0f;
    double scale = 1.0 / determinant;
    // The adjugate is complete before the first write, so out may be the same matrix as m.
    for (int i = 0; i < 16; ++i)
        out.m[i] = float(adjugate[i] * scale);
    return float(determinant);
}

void Mat4ScaleAll(Mat4& out, const Mat4& m, float s)
{
    // Element 15 is scaled too, so this is not a spatial scale matrix: identity times 2 ends in 2,
    // not 1.
    for (int i = 0; i < 16; ++i)
        out.m[i] = m.m[i] * s;
}

bool Mat4Equal(const Mat4& a, const Mat4& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}

void MatrixMultiplyInverse(Mat4& m, const Mat4& b, const Mat4& c)
{
    Mat4 inverse;
    if (Mat4Inverse(inverse, b) == 0.0f)
        return;
    Mat4 first, result;
    Mat4Multiply(first, inverse, m); // m, then inverse(b)
    Mat4Multiply(result, c, first);  // then c
    // m is written last, so b or c may be m itself. When b equals c, m comes back unchanged apart
    // from rounding.
    m = result;
}
