/*
 * Keeps a rigid body's masses, momenta and hull list consistent and advances a configuration by
 * one explicit step. The mass setters store each value with its inverse, and impulses go straight
 * into the momenta of the active configuration. Angular velocity is not stored but derived from
 * the angular momentum through the world inverse inertia. Hull changes are refused while the world
 * is stepping.
 */
#include "engine/core/sim/RigidBody.h"

#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/Dynamics.h"
#include "engine/net/SyncLog.h"
#include "engine/net/SyncLogState.h"

#include <cmath>
#include <cstring>

using lockstep::Bits;
using lockstep::F;

namespace {

// A null world counts as not stepping, so a body outside any world can change its hulls at any
// time.
bool Stepping(const Dynamics* world)
{
    return world && world->IsStepping();
}

} // namespace

RigidBody::~RigidBody()
{
    if (m_pWorld)
        m_pWorld->RemoveBody(this);
    // RemoveHull can refuse, and a refusal here would loop forever, so the links are undone
    // directly. The hulls themselves are not deleted.
    while (m_Hulls.IsLinked())
        m_Hulls.m_pNext->Unlink();
}

void RigidBody::SetMass(float m)
{
    // A NaN fails this comparison too and ends up as MASS_EPSILON. The clamp keeps the inverse
    // finite: mass 4 gives 0.25, mass 0 gives about 8388608.
    if (m >= MASS_EPSILON) {
        m_Mass = m;
    } else {
        m_Mass = MASS_EPSILON;
        LogWarning("RigidBody: mass < MASS_EPSILON\n");
    }
    m_InvMass = F(1.0 / m_Mass);
}

void RigidBody::SetRotMass(const Vec3& v)
{
    const float in[3] = {v.x, v.y, v.z};
    float stored[3];
    bool warned = false;
    // Each component is clamped on its own, with one warning for all three: (2, 0, 4) is stored as
    // (2, MASS_EPSILON, 4).
    for (int k = 0; k < 3; ++k) {
        if (in[k] >= MASS_EPSILON) {
            stored[k] = in[k];
        } else {
            stored[k] = MASS_EPSILON;
            if (!warned) {
                LogWarning("RigidBody: rotMass component(s) < MASS_EPSILON\n");
                warned = true;
            }
        }
    }
    m_RotMass = Vec3(stored[0], stored[1], stored[2]);
    m_InvRotMass = Vec3(F(1.0 / stored[0]), F(1.0 / stored[1]), F(1.0 / stored[2]));
}

void RigidBody::GetWorldInvInertia(Mat3& out, const Config& config, const Vec3& invRotMass)
{
    Mat3 r, rt, d, tmp;
    Mat3FromQuat(r, config.m_Orientation);
    Mat3Transpose(rt, r);
    d = Mat3{{invRotMass.x, 0, 0, 0, invRotMass.y, 0, 0, 0, invRotMass.z}};
    // Products (out, A, B) store B x A: tmp = R^T x D, out = tmp x R.
    Mat3Multiply(tmp, d, rt);
    // The inertia is diagonal only in the body's own axes, so this matrix goes stale as soon as
    // the orientation changes.
    Mat3Multiply(out, r, tmp);
}

void RigidBody::GetAngularVelocity(Vec3& out) const
{
    Mat3 w;
    GetWorldInvInertia(w);
    Mat3TransformVec(out, w, m_ActiveConfig.m_RotMomentum);
}

// Acts on the momenta at once, not through m_NetForce. With j = 2, r = (1, 0, 0) and n = (0, 1, 0)
// the momentum gains (0, 2, 0) and the angular momentum changes by 2 about z.
void RigidBody::ApplyImpulse(float j, const Vec3& r, const Vec3& n)
{
    const Vec3 jn(F(static_cast<double>(j) * n.x), F(static_cast<double>(j) * n.y),
                  F(static_cast<double>(j) * n.z));
    Vec3AddInPlace(m_ActiveConfig.m_Momentum, jn);
    Vec3 torque;
    Vec3Cross(torque, r, jn);
    Vec3AddInPlace(m_ActiveConfig.m_RotMomentum, torque);
}

void RigidBody::AddImpulseAtPoint(const Vec3& impulse, const Vec3& offset, float scale)
{
    Vec3 scaled;
    Vec3Scale(scaled, impulse, scale);
    Vec3AddInPlace(m_ActiveConfig.m_Momentum, scaled);
    Vec3 torque;
    // Crosses the unscaled impulse and scales afterwards. Scaling first is equal on paper but can
    // round differently, which matters where machines must agree bit for bit.
    Vec3Cross(torque, offset, impulse);
    Vec3ScaleInPlace(torque, scale);
    Vec3AddInPlace(m_ActiveConfig.m_RotMomentum, torque);
}

void RigidBody::Integrate(const Config& fromConfig, Config& to, float invMass, const Vec3& invRotMass,
                          const Vec3& force, const Vec3& torque, float dt)
{
    // The copy makes every read below see the state before the step, even when to is the same
    // object. With dt 0.1, inverse mass 0.5, momentum x 4 and force x 10, the centroid moves 0.2
    // and the momentum becomes 5; the force reaches the position only in the next step.
    const Config from = fromConfig;
    const double ds = dt;
    const double s = F(static_cast<double>(invMass) * ds);
    to.m_Centroid =
        Vec3(F(from.m_Centroid.x + s * from.m_Momentum.x), F(from.m_Centroid.y + s * from.m_Momentum.y),
             F(from.m_Centroid.z + s * from.m_Momentum.z));

    // The angular velocity with the orientation from before the step.
    Mat3 w;
    GetWorldInvInertia(w, from, invRotMass);
    Vec3 omega;
    Mat3TransformVec(omega, w, from.m_RotMomentum);
    Quat qdot;
    QuatMultiply(qdot, Quat(omega.x, omega.y, omega.z, 0.0f), from.m_Orientation);
    const double half = ds / 2.0;
    const Quat q(F(from.m_Orientation.x + half * qdot.x), F(from.m_Orientation.y + half * qdot.y),
                 F(from.m_Orientation.z + half * qdot.z), F(from.m_Orientation.w + half * qdot.w));
    // Adding the derivative lengthens the quaternion: with half times the angular speed at 0.1, a
    // unit quaternion grows to about 1.005. Without normalizing, the error would build up step
    // after step.
    QuatNormalize(to.m_Orientation, q);

    to.m_Momentum = Vec3(F(from.m_Momentum.x + ds * force.x), F(from.m_Momentum.y + ds * force.y),
                         F(from.m_Momentum.z + ds * force.z));
    to.m_RotMomentum = Vec3(F(from.m_RotMomentum.x + ds * torque.x), F(from.m_RotMomentum.y + ds * torque.y),
                            F(from.m_RotMomentum.z + ds * torque.z));
}

// Measures from the centroid to the farthest hull corner, comparing squares and taking one root at
// the end: 9 and 25 give 5, no hulls give 0. AddHull and RemoveHull do not refresh it.
void RigidBody::UpdateRadius()
{
    float best = 0.0f;
    for (BoxHull* h = FirstHull(); h; h = NextHull(h)) {
        const float d = OBBMaxCornerDistSq(h->m_Box, m_ActiveConfig.m_Centroid);
        if (d > best)
            best = d;
    }
    m_Radius = F(std::sqrt(static_cast<double>(best)));
}

void RigidBody::AddHull(BoxHull* hull)
{
    // A hull that is already linked stays where it is, even in another body, so it must be removed
    // there first. The caller gets no sign of a refusal.
    if (!hull || Stepping(m_pWorld) || hull->IsLinked())
        return;
    hull->LinkBefore(&m_Hulls);
}

void RigidBody::RemoveHull(BoxHull* hull)
{
    if (!hull || Stepping(m_pWorld))
        return;
    hull->Unlink();
}

BoxHull* RigidBody::FirstHull() const
{
    return m_Hulls.IsLinked() ? BoxHull::FromLink(m_Hulls.m_pPrev) : nullptr;
}

BoxHull* RigidBody::NextHull(const BoxHull* hull) const
{
    HullLink* prev = hull->m_pPrev;
    // The head is not part of a BoxHull, so it has to be recognized before FromLink.
    return prev == &m_Hulls ? nullptr : BoxHull::FromLink(prev);
}

uint32_t RigidBody::SyncLogState()
{
    uint32_t sum = SyncLog::LogPointer(Bits(m_Mass), "m_Mass");
    sum += SyncLog::LogPointer(Bits(m_InvMass), "m_InvMass");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(m_RotMass); }, "m_RotMass");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(m_InvRotMass); }, "m_InvRotMass");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(m_NetForce); }, "m_NetForce");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(m_NetTorque); }, "m_NetTorque");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(m_ActiveConfig.m_Centroid); },
                             "m_ActiveConfig.m_Centroid");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(m_ActiveConfig.m_Momentum); },
                             "m_ActiveConfig.m_Momentum");
    sum += SyncLog::LogChild([&] { return QuatSyncLogState(m_ActiveConfig.m_Orientation); },
                             "m_ActiveConfig.m_Orientation");
    sum += SyncLog::LogChild([&] { return Vec3SyncLogState(m_ActiveConfig.m_RotMomentum); },
                             "m_ActiveConfig.m_RotMomentum");
    return sum;
}
