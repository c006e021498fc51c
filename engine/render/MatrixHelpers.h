#pragma once
// General 4x4 matrix helpers of the renderer (the engine core's math covers
// rigid transforms only).
#include "engine/core/Math.h"

float Mat4Determinant(const Mat4& m);
// Writes adjugate(m) / determinant and returns the determinant; a singular
// matrix (determinant 0) leaves out untouched.
float Mat4Inverse(Mat4& out, const Mat4& m);
