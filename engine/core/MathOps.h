#pragma once
// Routines over the value types of Math.h.
//
// Every machine of a game must compute identical floats, so each routine
// evaluates its intermediates at double precision in a fixed order and rounds to
// float only where a value is stored (an output component, a vector handed to
// another routine). Never reassociate these expressions.
//
// Unless a comment says otherwise an output may alias an input: all inputs are
// read before anything is written. Matrix products (out, A, B) store B x A, so a
// row vector is transformed by B first and A second; the quaternion product
// (out, a, b) stores a (x) b.
#include "engine/core/Math.h"

constexpr float kFloatEpsilon = 1.1920929e-7f;
constexpr float kFloatMax = 3.4028235e38f;

// ---- Vectors and scalars ----
void Vec3AddInPlace(Vec3& a, const Vec3& b);
void Vec3ScaleInPlace(Vec3& a, float s);
void Vec3Subtract(Vec3& out, const Vec3& a, const Vec3& b);
void Vec3Scale(Vec3& out, const Vec3& v, float s);
// v * (1/s), the reciprocal taken once.
void Vec3DivideCopy(Vec3& out, const Vec3& v, float s);
float Vec3Length(const Vec3& v);
float Vec3LengthSquared(const Vec3& v);
// Unit vector, or zero when the length is not above kFloatEpsilon; returns the length.
float Vec3Normalize(Vec3& out, const Vec3& v);
void Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b);
// Exact component equality.
bool Vec3Equal(const Vec3& a, const Vec3& b);
// min(hi, max(v, lo)): hi wins when lo > hi.
float ClampFloat(float v, float lo, float hi);
// The rectangle covers x .. x + width - 1 and y .. y + height - 1.
bool RectContainsPoint(const Point& p, const Rect& r);
// Flattens the direction into the galaxy plane (z = 0) and normalises it,
// (0, 1, 0) when it was shorter than the float epsilon; returns atan2(x, y) in
// radians, the heading on the map.
float HeadingOfFlatDirection(Vec3& direction);
// (0, 1, 0) for directions near +Z, else (0, 0, 1).
void ChooseUpVector(Vec3& out, const Vec3& dir);
// base^0 + ... + base^(count-1); 0 for count <= 0.
int GeometricSeriesSum(int count, int base);
// pow(|x|, 0.33333334) at double precision with the sign of x.
float SignedCubeRoot(float x);
// Distance from p to the segment a-b; a segment shorter than the float
// epsilon counts as the point a.
float DistancePointSegment(const Vec3& p, const Vec3& a, const Vec3& b);
// A segment for DistanceSegmentSegment: the points origin + s * direction for
// s in [0, 1] (the direction is the whole length, not a unit vector).
struct Segment {
    Vec3 origin;
    Vec3 direction;
};
// Shortest distance between two segments, in floats, minimising the squared
// distance over the unit square region by region (nine regions, and parallel
// rules when the directions are parallel). sOut and tOut (each optional) get
// the parameters of the closest points. A first segment of zero length is
// measured as a point against the second (s = 0).
float DistanceSegmentSegment(const Segment& segment0, const Segment& segment1, float* sOut, float* tOut);
// Distance from p to the infinite line through a and b (a != b).
float DistancePointLine(const Vec3& p, const Vec3& a, const Vec3& b);
// x rounded to the nearest integer, ties to even, through a signed 32-bit
// integer (values outside its range are not supported).
float RoundToInt(float x);
double RoundToIntDouble(double x);
// x wrapped into [low, high): low + fmod(x - low, high - low), moved up by one
// range when negative. low and high must differ.
float WrapToRange(float x, float low, float high);
// min(high, max(value, low)): high wins when low > high.
double ClampDouble(double value, double low, double high);
// The cubic Bezier curve through start and end with the control points
// start + startOffset and end - endOffset, at t: the value and the first and
// second derivatives, each output optional.
void CubicBezier(float t, float start, float startOffset, float end, float endOffset, float* valueOut,
                 float* firstOut, float* secondOut);
// Colour a + c * (b - a), component by component (RGBA), with
// c = clamp01((sin(2 pi (phase + offset)) + 1) / 2): a steady pulse between
// two colours.
void BlendColorPulse(float out[4], const float a[4], const float b[4], float phase, float offset);
// c = sin(2 pi (t + phase)) limited to [-1, 1]; out = a + c (b - a): the colour
// swings from a - (b - a) through a to b.
void BlendColorsSine(float out[4], const float a[4], const float b[4], float t, float phase);

// ---- 3x3 matrices ----
void Mat3Identity(Mat3& m);
void Mat3Transpose(Mat3& out, const Mat3& m);
void Mat3Scale(Mat3& out, const Mat3& m, float s);
// out = B x A.
void Mat3Multiply(Mat3& out, const Mat3& A, const Mat3& B);
// out = v x m.
void Mat3TransformVec(Vec3& out, const Mat3& m, const Vec3& v);
// out = v x transpose(m).
void Mat3TransformVecTransposed(Vec3& out, const Mat3& m, const Vec3& v);
// Rows: right = normalize(dir x up), forward = dir as given, up = right x forward.
void Mat3FromDirUp(Mat3& out, const Vec3& dir, const Vec3& up);
// As Mat3FromDirUp with forward = normalize(to - from).
void Mat3LookAt(Mat3& out, const Vec3& from, const Vec3& to, const Vec3& up);
// Rotation about a unit axis.
void Mat3FromAxisAngle(Mat3& out, const Vec3& axis, float angle);
// Rotation about X (kind 0), Y (1) or Z (2); null and out untouched for any other kind.
Mat3* Mat3FromAxisRotation(Mat3& out, int kind, float angle);
// Ry(c) x Rx(b) x Rz(a).
void Mat3FromEuler(Mat3& out, float a, float b, float c);
void Mat3FromQuat(Mat3& out, const Quat& q);

// ---- 4x4 matrices ----
void Mat4Identity(Mat4& m);
void Mat4Transpose(Mat4& out, const Mat4& m);
// out = B x A.
void Mat4Multiply(Mat4& out, const Mat4& A, const Mat4& B);
// out = p x m with w = 1.
void Mat4TransformPoint(Vec3& out, const Mat4& m, const Vec3& p);
void Mat4TransformPointCopy(Vec3& out, const Mat4& m, const Vec3& p);
// out = v x (3x3 part).
void Mat4TransformNormal(Vec3& out, const Mat4& m, const Vec3& v);
void Mat4TransformNormalCopy(Vec3& out, const Mat4& m, const Vec3& v);
// out = (p - translation) x transpose(3x3 part): the inverse for rigid matrices.
void Mat4InvTransformPoint(Vec3& out, const Mat4& m, const Vec3& p);
void Mat4InvTransformPointCopy(Vec3& out, const Mat4& m, const Vec3& p);
// out = v x transpose(3x3 part).
void Mat4InvTransformNormal(Vec3& out, const Mat4& m, const Vec3& v);
void Mat4InvTransformNormalCopy(Vec3& out, const Mat4& m, const Vec3& v);
// The first three elements of each row, rows in order (12 floats).
void Mat4Copy4x3(float out[12], const Mat4& m);
// The inverse of a rigid matrix.
void Mat4InverseOrthonormal(Mat4& out, const Mat4& m);
void Mat4InverseOrthonormalCopy(Mat4& out, const Mat4& m);
void Mat4FromDirUp(Mat4& out, const Vec3& dir, const Vec3& up);
void Mat4FromDirUpPos(Mat4& out, const Vec3& dir, const Vec3& up, const Vec3& pos);
void Mat4FromPosDirUp(Mat4& out, const Vec3& pos, const Vec3& dir, const Vec3& up);
// Basis as Mat3LookAt, translation from.
void Mat4LookAt(Mat4& out, const Vec3& from, const Vec3& to, const Vec3& up);
// 3x3 part times s.
void Mat4ScaleRotation(Mat4& m, float s);
// 3x3 part and translation times s.
void Mat4Scale(Mat4& m, float s);
// Row i of the 3x3 part times v[i].
void Mat4ScaleRows(Mat4& m, const Vec3& v);
// As Mat4ScaleRows, and translation component i times v[i].
void Mat4ScaleAxes(Mat4& m, const Vec3& v);
// m = m x R on all four rows, R the rotation about a unit axis.
void Mat4RotateAxisAngle(Mat4& m, const Vec3& axis, float angle);
// m = m x Rx, Ry or Rz (kind 0, 1, 2); null and m untouched for any other kind.
Mat4* Mat4RotateAboutAxis(Mat4& m, int kind, float angle);
// m = m x Mat3FromEuler(a, b, c) on all four rows.
void Mat4RotateEuler(Mat4& m, float a, float b, float c);
void Mat4FromQuat(Mat4& out, const Quat& q);
// Product of affine matrices, out = B x A with column 3 forced to (0, 0, 0, 1).
void MatrixMultiplyAffine(Mat4& out, const Mat4& A, const Mat4& B);

// ---- Quaternions ----
// out = a (x) b.
void QuatMultiply(Quat& out, const Quat& a, const Quat& b);
// Unit quaternion, or all zeros for a zero quaternion; returns the former norm.
float QuatNormalize(Quat& out, const Quat& q);
// The axis is used as given.
void QuatFromAxisAngle(Quat& out, const Vec3& axis, float angle);
// Axis (1, 0, 0) and angle 0 when the vector part is tiny; either output may be
// null. Returns the angle.
float QuatToAxisAngle(Vec3* axisOut, float* angleOut, const Quat& q);
void QuatFromMat3(Quat& out, const Mat3& m);
void QuatFromMat4(Quat& out, const Mat4& m);
// Vector part of q (x) (v, 0) (x) q*.
void QuatRotateVec(Vec3& out, const Vec3& v, const Quat& q);
// Vector part of q* (x) (v, 0) (x) q.
void QuatInvRotateVec(Vec3& out, const Vec3& v, const Quat& q);
// Keeps q's heading as far as possible and makes up its up axis.
void QuatAlignUp(Quat& out, const Vec3& up, const Quat& q);
// Angle in (-pi, pi] of the rotation from b to a; the unit axis goes to axisOut
// when given.
float QuatAngleBetween(Vec3* axisOut, const Quat& a, const Quat& b);
