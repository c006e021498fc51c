/*
 * Turns each component into its raw bits before logging and adding it, so two machines agree only
 * on bit-identical values: 0.0 and -0.0 count as different.
 */
#include "engine/net/SyncLogState.h"

#include "engine/core/LockstepMath.h"
#include "engine/core/Math.h"
#include "engine/net/SyncLog.h"

#include <cstring>

using lockstep::Bits;

uint32_t Vec3SyncLogState(const Vec3& v)
{
    uint32_t sum = SyncLog::LogPointer(Bits(v.x), "x");
    sum += SyncLog::LogPointer(Bits(v.y), "y");
    sum += SyncLog::LogPointer(Bits(v.z), "z");
    return sum;
}

uint32_t QuatSyncLogState(const Quat& q)
{
    uint32_t sum = SyncLog::LogPointer(Bits(q.x), "x");
    sum += SyncLog::LogPointer(Bits(q.y), "y");
    sum += SyncLog::LogPointer(Bits(q.z), "z");
    sum += SyncLog::LogPointer(Bits(q.w), "w");
    return sum;
}

uint32_t Mat3SyncLogState(const Mat3& m)
{
    uint32_t sum = 0;
    // Either loop order gives the same sum, but not the same sequence of log records, so the
    // column stays outside.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            sum += SyncLog::LogPointer(Bits(m(row, col)), "(*this)(i,j)");
    return sum;
}
