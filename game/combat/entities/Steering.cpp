/*
 * Computes the forces and torques that drive a rigid body toward a target pose and velocity. The
 * Steer functions work on errors in body axes: they add up feed-forward, gain and bounded
 * correction terms, cap the acceleration by speed and scale it by mass or inertia, so their
 * results are in body axes too. The CruiseOrBrake functions rewrite a target in place, swapping a
 * distant one for a near one at full speed until braking has to begin. Nothing is stored between
 * calls.
 */
#include "game/combat/entities/Steering.h"

#include "engine/core/FloatVec.h"
#include "engine/core/sim/RigidBody.h"
#include "game/defs/ShipDynamics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTiny = 1.1920929e-7f;    // 2^-23
constexpr float kTinySq = 1.4210855e-14f; // 2^-46

using fvec::Add;
using fvec::Cross;
using fvec::Dot;
using fvec::Hadamard;
using fvec::Length;
using fvec::QuatProduct;
using fvec::Scale;
using fvec::Sub;

Vec3 UnitOrZero(const Vec3& a)
{
    return fvec::UnitOrZero(a, 0.0f);
}

float Get(const Vec3& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
void Set(Vec3& v, int i, float value)
{
    (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = value;
}

Quat Conj(const Quat& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// The per-axis cap of both laws: an acceleration that would carry the body
// past its speed limit within the step is replaced by the one that reaches
// the limit exactly.
void CapSpeed(Vec3& h, const Vec3& velocity, const Vec3& limits, float dt)
{
    for (int i = 0; i < 3; ++i) {
        const float hi = Get(h, i);
        if (std::fabs(hi) < 0.000001f)
            continue;
        const float s = hi >= 0.0f ? 1.0f : -1.0f;
        const float excess = Get(velocity, i) - s * Get(limits, i);
        // Time until the limit is reached in the direction of h. With velocity 9, limit 10, h 4
        // and dt 0.5, excess is -1 and t 0.25, so h becomes 2 and the step ends at 10. A body
        // already past the limit gives a negative t and is braked back within one step.
        const float t = excess * (-1.0f / hi);
        if (t < dt)
            Set(h, i, -excess / dt);
    }
}

// Rotation matrix of a unit quaternion, rows being the images of the body axes.
void Rows(const Quat& q, Vec3 (&axes)[3])
{
    axes[0] = RotateToWorld(q, Vec3(1, 0, 0));
    axes[1] = RotateToWorld(q, Vec3(0, 1, 0));
    axes[2] = RotateToWorld(q, Vec3(0, 0, 1));
}

} // namespace

// The stored elements are not in x, y, z order, and the linear and angular tables differ in
// theirs, so neither mapping can stand in for the other.
Vec3 LinearGains(const ShipDynamics& d)
{
    return {d.m_LinearErrorDynamics[1], d.m_LinearErrorDynamics[0], d.m_LinearErrorDynamics[2]};
}

Vec3 AngularGains(const ShipDynamics& d)
{
    return {d.m_AngularErrorDynamics[1], d.m_AngularErrorDynamics[2], d.m_AngularErrorDynamics[0]};
}

// Needs a unit q, since the conjugate serves as the inverse.
Vec3 RotateToLocal(const Quat& q, const Vec3& v)
{
    const Quat r = QuatProduct(QuatProduct(Conj(q), Quat(v.x, v.y, v.z, 0.0f)), q);
    return {r.x, r.y, r.z};
}

Vec3 RotateToWorld(const Quat& q, const Vec3& v)
{
    const Quat r = QuatProduct(QuatProduct(q, Quat(v.x, v.y, v.z, 0.0f)), Conj(q));
    return {r.x, r.y, r.z};
}

// Turn from target to current as axis times angle. The turn leaves its own axis fixed, so the
// result reads the same in the body axes of either orientation.
Vec3 RotationVector(const Quat& current, const Quat& target)
{
    const Quat r = QuatProduct(Conj(target), current);
    // The clamp keeps rounding from pushing w outside the domain of acos.
    float angle = 2.0f * std::acos(std::clamp(r.w, -1.0f, 1.0f));
    // Takes the shorter way round: a w of -0.7071 gives 4.712, which becomes -1.571.
    if (angle > 3.1415927f)
        angle -= 6.2831855f;
    return Scale(UnitOrZero(Vec3(r.x, r.y, r.z)), angle);
}

// Cuts each axis by itself, so the direction can change: (4, 2, 0) with limits of 2 becomes (2, 2,
// 0), where ScaleWithinLimits gives (2, 1, 0). Limits must not be negative.
Vec3 ClampPerAxis(const Vec3& v, const Vec3& limits)
{
    return {std::clamp(v.x, -limits.x, limits.x), std::clamp(v.y, -limits.y, limits.y),
            std::clamp(v.z, -limits.z, limits.z)};
}

Vec3 ScaleWithinLimits(const Vec3& v, const Vec3& limits)
{
    float s = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float c = Get(v, i);
        if (std::fabs(c) > kTiny)
            s = std::min(s, std::fabs(Get(limits, i) / c));
    }
    return Scale(v, s);
}

// When b is 0 the first two tests catch every number, so nothing is divided by zero; a and b both
// 0 give 1.
Vec3 RatioClamp(const Vec3& a, const Vec3& b)
{
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        const float ai = Get(a, i);
        const float bi = Get(b, i);
        Set(out, i, ai >= bi ? 1.0f : (ai <= -bi ? -1.0f : ai / bi));
    }
    return out;
}

// Takes the best single axis, not a sum: halfway between two axes of 10 each the answer is about
// 7.07.
float MaxAccelerationAlong(const Vec3 (&axes)[3], const Vec3& maxAcceleration, const Vec3& direction)
{
    float best = 0.0f;
    for (int i = 0; i < 3; ++i)
        best = std::max(best, std::fabs(Dot(axes[i], direction)) * Get(maxAcceleration, i));
    return best;
}

// Needs a unit forward that is not parallel to up, or the rows do not form a rotation. Forward +Y
// with up +Z gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up)
{
    const Vec3 right = UnitOrZero(Cross(forward, up));
    const Vec3 top = Cross(right, forward);
    // Rows right, forward, top: the images of the body's X, Y and Z axes.
    const float m00 = right.x, m01 = right.y, m02 = right.z;
    const float m10 = forward.x, m11 = forward.y, m12 = forward.z;
    const float m20 = top.x, m21 = top.y, m22 = top.z;
    // The rotation carries body axis i onto row i, so its matrix (acting on
    // column vectors) has the rows as columns.
    Quat q;
    // Each branch solves first for a component that is large, which keeps the root and the divisor
    // away from zero. A half turn about Z has trace -1 and takes the last branch: s is 4, z is 1
    // and w is 0.
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q.w = 0.25f / s;
        q.x = (m12 - m21) * s;
        q.y = (m20 - m02) * s;
        q.z = (m01 - m10) * s;
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q.w = (m12 - m21) / s;
        q.x = 0.25f * s;
        q.y = (m10 + m01) / s;
        q.z = (m20 + m02) / s;
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q.w = (m20 - m02) / s;
        q.x = (m10 + m01) / s;
        q.y = 0.25f * s;
        q.z = (m21 + m12) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q.w = (m01 - m10) / s;
        q.x = (m20 + m02) / s;
        q.y = (m21 + m12) / s;
        q.z = 0.25f * s;
    }
    return q;
}

void MakeWaypoint(CombatWaypoint& inOut, const Vec3& from, const Vec3& to, float speed, const Vec3* direction)
{
    Vec3 dir;
    if (direction) {
        dir = *direction;
    } else {
        // Height is left out of the derived heading, so the waypoint stays level; a purely
        // vertical or zero move falls back to +Y.
        const Vec3 flat(to.x - from.x, to.y - from.y, 0.0f);
        const float length = Length(flat);
        dir = length < kTiny ? Vec3(0.0f, 1.0f, 0.0f) : Scale(flat, 1.0f / length);
    }
    inOut.Position = to;
    inOut.Velocity = Scale(dir, speed);
    inOut.Orientation = LookRotation(dir, Vec3(0.0f, 0.0f, 1.0f));
    inOut.RotVelocity = Vec3();
}

Vec3 BodyVelocity(const RigidBody& body)
{
    return Scale(body.m_ActiveConfig.m_Momentum, body.m_InvMass);
}

Vec3 BodyAngularVelocity(const RigidBody& body)
{
    // R diag(invInertia) R^T L, with R taking body axes to world axes.
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    const Vec3 local = RotateToLocal(q, body.m_ActiveConfig.m_RotMomentum);
    return RotateToWorld(q, Hadamard(local, body.m_InvRotMass));
}

void BodyAxes(const RigidBody& body, Vec3 (&axes)[3])
{
    Rows(body.m_ActiveConfig.m_Orientation, axes);
}

// Positions, velocities and extraAcceleration come in world axes, while the law and speedLimits
// are per body axis.
Vec3 SteerLinear(const Vec3& position, const Vec3& velocity, const Quat& q, float mass,
                 const Vec3& targetPosition, const Vec3& targetVelocity, const Vec3& extraAcceleration,
                 const SteeringAxes& law, float dt, const Vec3& speedLimits)
{
    const Vec3 vl = RotateToLocal(q, velocity);
    const Vec3 cl = RotateToLocal(q, extraAcceleration);
    const Vec3 pl = RotateToLocal(q, Sub(position, targetPosition));
    const Vec3 ve = RotateToLocal(q, Sub(velocity, targetVelocity));
    const Vec3 a = Sub(cl, Hadamard(law.gains, ve));
    // Where b is zero the velocity error is minus gain times position error, so the offset dies
    // away exponentially.
    const Vec3 b = Add(ve, Hadamard(law.gains, pl));
    // The width softens the push near b = 0. With maxAcceleration 10 and dt 0.1 it is 2: a b of 1
    // gives f 0.5 and a push of 5, which takes 0.5 off b in the step instead of overshooting.
    const Vec3 f = RatioClamp(b, Scale(law.maxAcceleration, 2.0f * dt));
    Vec3 h = Sub(a, Hadamard(f, law.maxAcceleration));
    CapSpeed(h, vl, speedLimits, dt);
    return Scale(h, mass);
}

Vec3 SteerBodyLinear(const RigidBody& body, const Vec3& targetPosition, const Vec3& targetVelocity,
                     const Vec3& extraAcceleration, const SteeringAxes& law, float dt,
                     const Vec3& speedLimits)
{
    const RigidBody::Config& c = body.m_ActiveConfig;
    return SteerLinear(c.m_Centroid, BodyVelocity(body), c.m_Orientation, body.m_Mass, targetPosition,
                       targetVelocity, extraAcceleration, law, dt, speedLimits);
}

Vec3 SteerAngular(const RigidBody& body, const Quat& targetOrientation, const Vec3& targetRotVelocity,
                  const Vec3& extraAngularAcceleration, const SteeringAxes& law, float dt,
                  const Vec3& rotSpeedLimits)
{
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    const Vec3 wl = RotateToLocal(q, BodyAngularVelocity(body));
    const Vec3 vd = Sub(wl, targetRotVelocity);
    // Signed as current relative to target, like the position error in SteerLinear, so the same
    // form of law applies.
    const Vec3 theta = RotationVector(q, targetOrientation);
    // Target axes into current body axes: the target's rotation, then the
    // inverse of the current one.
    const Quat rel = QuatProduct(Conj(q), targetOrientation);
    const Vec3 a = Sub(
        Sub(RotateToWorld(rel, extraAngularAcceleration), Cross(wl, RotateToWorld(rel, targetRotVelocity))),
        Hadamard(law.gains, vd));
    const Vec3 b = Add(vd, Hadamard(law.gains, theta));
    const Vec3 f = RatioClamp(b, Scale(law.maxAcceleration, 2.0f * dt));
    Vec3 h = Sub(a, Hadamard(f, law.maxAcceleration));
    CapSpeed(h, wl, rotSpeedLimits, dt);
    return Hadamard(body.m_RotMass, h);
}

void CruiseOrBrakeLinear(const RigidBody& body, const Vec3 (&axes)[3], const ShipDynamics& dynamics, float dt,
                         Vec3& targetPosition, Vec3& targetVelocity)
{
    const Vec3& position = body.m_ActiveConfig.m_Centroid;
    const Vec3 v = BodyVelocity(body);
    const Vec3 s = Sub(targetPosition, position);
    const float distance = Length(s);
    const Vec3 dir = distance <= kTiny ? Vec3() : Scale(s, 1.0f / distance);
    const float m = Dot(dir, v);
    const float o = Dot(dir, targetVelocity);
    float braking = 0.0f;
    if (m > o) {
        const float accel = MaxAccelerationAlong(axes, Scale(dynamics.m_Forces, body.m_InvMass), dir);
        // No acceleration toward the target: the body can never brake in time.
        braking = accel > 0.0f ? (m * m - o * o) / (2.0f * accel) : distance;
    }
    // The margin is two steps at full speed. With distance 100, top speed 50 and dt 0.1 the
    // threshold is 90: at speed 20 and deceleration 10, stopping takes 20 and the cruise goes on;
    // at 50 it takes 125 and the given target stands.
    if (braking >= distance - 2.0f * dynamics.m_MaxSpeed * dt)
        return;
    targetVelocity = Scale(dir, dynamics.m_MaxSpeed);
    // One step ahead on the present course leaves little position error, so the speed target
    // leads. At rest that point would be the body's own position, so it aims halfway instead.
    targetPosition =
        Dot(v, v) < kTinySq ? Add(position, Scale(dir, 0.5f * distance)) : Add(position, Scale(v, dt));
}

// Angular counterpart of CruiseOrBrakeLinear, with targetRotVelocity in world axes and a margin of
// one step, not two.
void CruiseOrBrakeAngular(const RigidBody& body, const ShipDynamics& dynamics, float dt,
                          Quat& targetOrientation, Vec3& targetRotVelocity)
{
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    const Vec3 w = BodyAngularVelocity(body);
    const Vec3 wl = RotateToLocal(q, w);
    const Vec3 wt = RotateToLocal(q, targetRotVelocity);
    const Vec3 theta = RotationVector(q, targetOrientation);
    const float angle = Length(theta);
    // RotationVector runs from target to current, so the negated axis turns the body toward the
    // target.
    const Vec3 k = Scale(UnitOrZero(theta), -1.0f);
    const float m = Dot(k, wl);
    const float o = Dot(k, wt);
    float alpha = 0.0f;
    // k is already in body axes, so its components replace the dot products of
    // MaxAccelerationAlong.
    for (int i = 0; i < 3; ++i)
        alpha =
            std::max(alpha, std::fabs(Get(k, i)) * Get(body.m_InvRotMass, i) * Get(dynamics.m_Torques, i));
    float braking = 0.0f;
    if (m > o)
        braking = alpha > 0.0f ? (m * m - o * o) / (2.0f * alpha) : angle;
    if (braking >= angle - dynamics.m_MaxAngularSpeed * dt)
        return;
    // A body at rest has no spin to carry on, so the turn axis stands in, in world axes because
    // the product below puts the spin to the left of q.
    const Vec3 spin = Dot(w, w) < kTinySq ? RotateToWorld(q, k) : w;
    const Quat dq = QuatProduct(Quat(spin.x * 0.5f, spin.y * 0.5f, spin.z * 0.5f, 0.0f), q);
    const float h = dt * 0.5f;
    targetOrientation = Quat(q.x + h * dq.x, q.y + h * dq.y, q.z + h * dq.z, q.w + h * dq.w);
    targetRotVelocity = Scale(RotateToWorld(q, k), dynamics.m_MaxAngularSpeed);
}
