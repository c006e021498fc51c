#pragma once
// Motion limits of a ship section ("netforcelimits" block) or a guided
// projectile. A combat ship combines the records of its sections into its own.
// Angles are stored in radians.
#include "engine/core/Math.h"

#include <cstdint>

class ScriptReader;

class ShipDynamics {
public:
    ShipDynamics() { Reset(); }
    virtual ~ShipDynamics() = default;

    // Reads key lines up to the block's closing brace; nested blocks are skipped.
    // Returns 0, or the reader's status when the block does not end cleanly.
    virtual int Parse(ScriptReader& reader);

    void Reset();
    void SetUnbounded();
    // Error dynamics become the mean of the two records; forces, torques and
    // speeds add up.
    void Combine(const ShipDynamics& other);
    uint32_t SyncLogState() const;

    float m_LinearErrorDynamics[3];  // forward, right, up
    float m_AngularErrorDynamics[3]; // yaw, pitch, roll
    Vec3 m_Forces;                   // x right, y forward, z up
    Vec3 m_Torques;                  // x pitch, y roll, z yaw
    float m_MaxSpeed;
    float m_MaxAngularSpeed; // radians per second
};
