#pragma once
// Sync-log forms of the math value types: each component goes into the current
// sync log as a 4-byte value record of its bit pattern, and the wrapping 32-bit
// sum of the bit patterns is returned whether or not a log is open.
#include <cstdint>

struct Vec3;
struct Quat;
struct Mat3;

// "x", "y", "z".
uint32_t Vec3SyncLogState(const Vec3& v);
// "x", "y", "z", "w".
uint32_t QuatSyncLogState(const Quat& q);
// All nine elements under "(*this)(i,j)", column by column (m00, m10, m20, m01, ...).
uint32_t Mat3SyncLogState(const Mat3& m);
