/*
 * Keeps the motion limits of a section or projectile: presets set a whole record, Parse overlays
 * the keys of a script block on it, and Combine folds one record into another. SyncLogState
 * reports the result to the sync log as a checksum. Angles are converted from degrees while
 * parsing, so the other methods work on stored values without conversion.
 */
#include "game/defs/ShipDynamics.h"

#include "engine/core/LockstepMath.h"
#include "engine/core/ScriptReader.h"
#include "engine/net/SyncLog.h"
#include "engine/net/SyncLogState.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

using lockstep::Bits;

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

float Number(const char* text)
{
    return static_cast<float>(atof(text));
}

// The product is formed in double and narrowed once: "180" becomes about 3.14159. Text that is no
// number gives 0, as atof does.
float Degrees(const char* text)
{
    return static_cast<float>(atof(text) * kDegreesToRadians);
}

} // namespace

void ShipDynamics::Reset()
{
    // The angular 8.0 is a stored value and skips the degree conversion: a block without "dyn_yaw"
    // keeps 8.0, while "dyn_yaw 8" stores about 0.14.
    for (int i = 0; i < 3; ++i) {
        m_LinearErrorDynamics[i] = 8.0f;
        m_AngularErrorDynamics[i] = 8.0f;
    }
    m_Forces = Vec3();
    m_Torques = Vec3();
    m_MaxSpeed = 0.0f;
    m_MaxAngularSpeed = 0.0f;
}

void ShipDynamics::SetUnbounded()
{
    for (int i = 0; i < 3; ++i) {
        m_LinearErrorDynamics[i] = 1.0f;
        m_AngularErrorDynamics[i] = 1.0f;
    }
    // Huge but finite, so adding two such records in Combine gives 2e15 and not infinity.
    m_Forces = Vec3(1e15f, 1e15f, 1e15f);
    m_Torques = Vec3(1e15f, 1e15f, 1e15f);
    m_MaxSpeed = 1000.0f;
    // Two full turns per second, about 12.57 radians.
    m_MaxAngularSpeed = static_cast<float>(720.0 * kDegreesToRadians);
}

// The mean is taken pair by pair, so with more than two records the order matters and the last one
// weighs most. Folding 4 and then 2 into 8 gives (8 + 4) / 2 = 6, then (6 + 2) / 2 = 4, not the
// mean of all three. The sums below don't depend on order in this way.
void ShipDynamics::Combine(const ShipDynamics& other)
{
    for (int i = 0; i < 3; ++i) {
        m_LinearErrorDynamics[i] = (m_LinearErrorDynamics[i] + other.m_LinearErrorDynamics[i]) * 0.5f;
        m_AngularErrorDynamics[i] = (m_AngularErrorDynamics[i] + other.m_AngularErrorDynamics[i]) * 0.5f;
    }
    m_Forces =
        Vec3(m_Forces.x + other.m_Forces.x, m_Forces.y + other.m_Forces.y, m_Forces.z + other.m_Forces.z);
    m_Torques = Vec3(m_Torques.x + other.m_Torques.x, m_Torques.y + other.m_Torques.y,
                     m_Torques.z + other.m_Torques.z);
    m_MaxSpeed += other.m_MaxSpeed;
    m_MaxAngularSpeed += other.m_MaxAngularSpeed;
}

// Nothing is reset first, so keys absent from the block keep their earlier values. Keys match
// without regard to case, unknown ones are ignored, and lines apply in file order: a "force_up"
// after "force" replaces just the z part, while a later "force" can overwrite it again.
int ShipDynamics::Parse(ScriptReader& reader)
{
    return ForEachScriptValue(reader, [this](const ScriptEntry& entry) {
        const char* key = entry.m_Key;
        const char* value = entry.m_Value;
        if (strcasecmp(key, "dyn_forward") == 0)
            m_LinearErrorDynamics[0] = Number(value);
        else if (strcasecmp(key, "dyn_right") == 0)
            m_LinearErrorDynamics[1] = Number(value);
        else if (strcasecmp(key, "dyn_up") == 0)
            m_LinearErrorDynamics[2] = Number(value);
        else if (strcasecmp(key, "dyn_yaw") == 0)
            m_AngularErrorDynamics[0] = Degrees(value);
        else if (strcasecmp(key, "dyn_pitch") == 0)
            m_AngularErrorDynamics[1] = Degrees(value);
        else if (strcasecmp(key, "dyn_roll") == 0)
            m_AngularErrorDynamics[2] = Degrees(value);
        else if (strcasecmp(key, "force") == 0)
            ParseVec3Fill(value, m_Forces);
        else if (strcasecmp(key, "force_forward") == 0)
            m_Forces.y = Number(value);
        else if (strcasecmp(key, "force_right") == 0)
            m_Forces.x = Number(value);
        else if (strcasecmp(key, "force_up") == 0)
            m_Forces.z = Number(value);
        else if (strcasecmp(key, "torque") == 0)
            ParseVec3Fill(value, m_Torques); // taken as written, no degree conversion
        else if (strcasecmp(key, "torque_yaw") == 0)
            m_Torques.z = Degrees(value);
        else if (strcasecmp(key, "torque_pitch") == 0)
            m_Torques.x = Degrees(value);
        else if (strcasecmp(key, "torque_roll") == 0)
            m_Torques.y = Degrees(value);
        else if (strcasecmp(key, "speed") == 0)
            m_MaxSpeed = Number(value);
        else if (strcasecmp(key, "rotspeed") == 0)
            m_MaxAngularSpeed = Degrees(value);
    });
}

// The parts add up in unsigned arithmetic, which wraps without error. Separate statements fix the
// order of the log calls; C++ could evaluate the operands of one long addition in any order.
uint32_t ShipDynamics::SyncLogState() const
{
    const Vec3 linear(m_LinearErrorDynamics[0], m_LinearErrorDynamics[1], m_LinearErrorDynamics[2]);
    const Vec3 angular(m_AngularErrorDynamics[0], m_AngularErrorDynamics[1], m_AngularErrorDynamics[2]);
    uint32_t sum = SyncLog::LogChild([&] { return Vec3SyncLogState(linear); }, "LinearErrorDynamics");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(angular); }, "AngularErrorDynamics");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(m_Forces); }, "Forces");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(m_Torques); }, "Torques");
    sum += SyncLog::LogPointer(Bits(m_MaxSpeed), "MaxSpeed");
    sum += SyncLog::LogPointer(Bits(m_MaxAngularSpeed), "MaxAngularSpeed");
    return sum;
}
