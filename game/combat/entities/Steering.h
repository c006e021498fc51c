#pragma once
// The steering laws that drive every moving body of a battle: a linear law
// and a rotational law of the same shape turn a target waypoint into a force
// and a torque in the body's own axes (+X right, +Y forward, +Z up), within
// the body's dynamics limits; a cruise-or-brake rewrite sends missiles and
// monsters toward far targets at full speed. All arithmetic is float32 and
// fixed-size, so every machine of a battle computes the same bits.
#include "engine/core/Math.h"

#include <cstdint>

class RigidBody;
class ShipDynamics;

// A movement target: position, velocity, orientation, rotational velocity
// and a flag byte.
struct CombatWaypoint {
    Vec3 Position;
    Vec3 Velocity;
    Quat Orientation;
    Vec3 RotVelocity;
    uint8_t Flags = 0;
};

// Per-axis gains and largest accelerations of one law.
struct SteeringAxes {
    Vec3 gains;
    Vec3 maxAcceleration;
};

// The gains of a body's dynamics in body axes (right, forward, up for the
// linear law; pitch, roll, yaw for the rotational law).
Vec3 LinearGains(const ShipDynamics& dynamics);
Vec3 AngularGains(const ShipDynamics& dynamics);

// Vector and quaternion helpers of the laws.
Vec3 RotateToLocal(const Quat& q, const Vec3& v);
Vec3 RotateToWorld(const Quat& q, const Vec3& v);
Vec3 RotationVector(const Quat& current, const Quat& target);
Vec3 ClampPerAxis(const Vec3& v, const Vec3& limits);
Vec3 ScaleWithinLimits(const Vec3& v, const Vec3& limits);
Vec3 RatioClamp(const Vec3& a, const Vec3& b);
// axes: the body's right, forward and up in world axes.
float MaxAccelerationAlong(const Vec3 (&axes)[3], const Vec3& maxAcceleration, const Vec3& direction);
Quat LookRotation(const Vec3& forward, const Vec3& up);
// direction may be null: the horizontal direction from one point to the other.
void MakeWaypoint(CombatWaypoint& inOut, const Vec3& from, const Vec3& to, float speed,
                  const Vec3* direction = nullptr);

// Body velocity and angular velocity as the laws read them.
Vec3 BodyVelocity(const RigidBody& body);
Vec3 BodyAngularVelocity(const RigidBody& body);
// The body's right, forward and up axes in world axes.
void BodyAxes(const RigidBody& body, Vec3 (&axes)[3]);

Vec3 SteerLinear(const Vec3& position, const Vec3& velocity, const Quat& orientation, float mass,
                 const Vec3& targetPosition, const Vec3& targetVelocity, const Vec3& extraAcceleration,
                 const SteeringAxes& law, float dt, const Vec3& speedLimits);
Vec3 SteerBodyLinear(const RigidBody& body, const Vec3& targetPosition, const Vec3& targetVelocity,
                     const Vec3& extraAcceleration, const SteeringAxes& law, float dt,
                     const Vec3& speedLimits);
// targetRotVelocity in body axes.
Vec3 SteerAngular(const RigidBody& body, const Quat& targetOrientation, const Vec3& targetRotVelocity,
                  const Vec3& extraAngularAcceleration, const SteeringAxes& law, float dt,
                  const Vec3& rotSpeedLimits);

void CruiseOrBrakeLinear(const RigidBody& body, const Vec3 (&axes)[3], const ShipDynamics& dynamics, float dt,
                         Vec3& targetPosition, Vec3& targetVelocity);
// targetRotVelocity in world axes.
void CruiseOrBrakeAngular(const RigidBody& body, const ShipDynamics& dynamics, float dt,
                          Quat& targetOrientation, Vec3& targetRotVelocity);
