#pragma once
// General 4x4 matrix helpers of the renderer (the engine core's math covers
// rigid transforms only).
#include "engine/core/Math.h"

float Mat4Determinant(const Mat4& m);
// Writes adjugate(m) / determinant and returns the determinant; a singular
// matrix (determinant 0) leaves out untouched.
float Mat4Inverse(Mat4& out, const Mat4& m);
// All 16 elements times s.
void Mat4ScaleAll(Mat4& out, const Mat4& m, float s);
// True when all 16 floats compare equal.
bool Mat4Equal(const Mat4& a, const Mat4& b);
// m = m x inverse(b) x c (m applied first); m is left alone when b is singular.
void MatrixMultiplyInverse(Mat4& m, const Mat4& b, const Mat4& c);
