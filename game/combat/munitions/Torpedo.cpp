/*
 * Runs a homing charge that weakens as it is shot at, on top of the flight and hit handling of
 * MissileBase. Init has to accept the payload first: it sets m_pPayload, and the methods that need
 * payload values test that pointer, so a refused payload leaves a body that deals no damage.
 * Damage adds to m_AbsorbedDamage, which GetDamage and GetDotDamage subtract and Update feeds into
 * the effect. OnImpact pushes and disables the struck actor before the base class handles the hit;
 * OnDeath lets go of the effect, applies the radius EMP and destroys the entity.
 */
#include "game/combat/munitions/Torpedo.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/WeaponPayload.h"

#include <algorithm>
#include <cmath>

namespace {

const EntityFactoryOf<Torpedo> s_TorpedoFactory;

constexpr float kTiny = 1.1920929e-7f;
// A plasma torpedo's body never turns.
constexpr float kFixedRotMass = 1e9f;

using fvec::Add;
using fvec::Cross;
using fvec::Dot;
using fvec::Scale;
using fvec::Sub;

} // namespace

ClassDesc Torpedo::s_ClassDesc("Torpedo", "MissileBase", &s_TorpedoFactory);

Torpedo::Torpedo()
{
    // The ignored bit has the same value as kCollisionCategory, the bit Init adds to the query
    // mask of a plasma torpedo's mesh objects.
    m_CollisionIgnoreMask |= kIgnoreMask;
    m_Frame.SetParent(nullptr);
    m_pRootFrame = &m_Frame;
}

Torpedo::~Torpedo()
{
    if (m_pEffect)
        ParticleSystemHandle::Stop(&m_pEffect);
    // The scene objects were attached to the collision model, so they are released while the model
    // still exists.
    m_CollisionObjects.Release();
    m_pCollisionModel.reset();
    // m_Frame is a member and is gone before the base destructor runs, so the base must not keep
    // pointing at it.
    m_pRootFrame = nullptr;
}

void Torpedo::Init(const std::shared_ptr<PayloadEdict>& edict)
{
    MissileBase::Init(edict);
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    if (!payload || payload->GetKind() != PAYLOAD_TORPEDO) {
        LogPrint(2, "Torpedo::Init: not a torpedo payload.\n");
        return;
    }
    // Set only after the kind check, which is what makes the static cast valid.
    m_pPayload = static_cast<const TorpedoPayload*>(payload);
    if (Actor* owner = edict->GetOwner())
        m_RigidBody.SetAmalgamID(owner->GetAmalgamID());
    if (CombatSim* world = GetWorld())
        SpawnWorldEffect(*world, m_pPayload->m_Effect.c_str(), nullptr, &m_Frame, &m_pEffect);
    // Stays off through both returns below and is switched on only at the end, once a plasma
    // torpedo's mesh is in place.
    SetTargetable(false);
    m_RigidBody.SetMass(m_pPayload->m_Mass);
    if (!m_pPayload->m_Plasma)
        return;
    // A plasma torpedo is a body others can hit; without its mesh it stays a
    // plain torpedo.
    auto model = std::make_unique<Model>();
    if (!model->Load(kCollisionModel, true) || model->GetMeshLists().empty()) {
        LogPrint(2, "Torpedo::Init: [%s] collision model did not load; a plain torpedo.\n", kCollisionModel);
        return;
    }
    m_pCollisionModel = std::move(model);
    // The mesh hangs under m_Frame, so it follows the matrix that Update writes there.
    m_pCollisionModel->GetRoot().SetParent(&m_Frame);
    m_CollisionObjects.Attach(this, *m_pCollisionModel, 1000.0f);
    for (SceneObject* object : m_CollisionObjects.GetObjects())
        object->m_QueryMask |= kCollisionCategory;
    UpdateRootFrame();
    UpdatePickingSphere();
    m_RigidBody.SetRotMass(Vec3(kFixedRotMass, kFixedRotMass, kFixedRotMass));
    SetTargetable(true);
}

void Torpedo::Update()
{
    MissileBase::Update();
    const float dt = GetWorld() ? GetWorld()->GetLastStep() : 0.0f;
    Sweep(dt, 0.0f);
    if (!m_pPayload || !m_pPayload->m_Plasma || HasDied())
        return;
    // The glow shrinks as the charge weakens.
    const Vec3 velocity = BodyVelocity(m_RigidBody);
    const float speed = fvec::Length(velocity);
    if (ParticleSystem* system = m_pEffect ? m_pEffect->GetSystem() : nullptr) {
        MunitionDamage damage;
        GetDamage(damage);
        // With 500 damage left g is 2, and at speed 100 parameter 7 becomes 4. A fully absorbed
        // charge still gives g = 1, so the effect never scales down to nothing.
        const float g = damage.m_Damage * 0.002f + 1.0f;
        system->SetParam(6, g);
        system->SetParam(7, speed * 0.02f + g);
    }
    // The direction is the velocity divided by its length, so a torpedo at rest skips this and its
    // frame keeps the matrix it had.
    if (speed > kTiny) {
        const Vec3 position = m_RigidBody.m_ActiveConfig.m_Centroid;
        Mat4FromDirUpPos(m_Frame.GetToParentMatrix(), Scale(velocity, 1.0f / speed), Vec3(0.0f, 0.0f, 1.0f),
                         position);
    }
    m_Frame.UpdateWorld();
}

void Torpedo::Think()
{
    MissileBase::Think();
    if (m_pPayload)
        Retarget(m_pPayload->m_RetargetDelay, m_NextRetargetTime);
}

// The kill constant is recognised by its address, not its contents: a copy of it would count as
// absorbed damage.
void Torpedo::Damage(const DamageInfo& info)
{
    // Its own end is no hit: the blast and the zone keep their strength.
    if (&info != &DamageInfo::kKill)
        m_AbsorbedDamage += info.amount;
    MissileBase::Damage(info);
}

// Absorbed damage comes off the range table's value and stops at zero: a table value of 300 with
// 120 absorbed leaves 180, with 400 absorbed 0. The three planet damage values are not reduced by
// it.
void Torpedo::GetDamage(MunitionDamage& out) const
{
    out = MunitionDamage{};
    if (!m_pPayload)
        return;
    const float travelled = std::max(0.0f, m_DistanceTravelled);
    const float table = m_pPayload->m_Ranges.Interpolate(travelled).m_Damage;
    out.m_Damage = std::max(0.0f, table - m_AbsorbedDamage);
    out.m_Population = m_pPayload->m_DamagePopulation;
    out.m_Infrastructure = m_pPayload->m_DamageInfrastructure;
    out.m_Terraforming = m_pPayload->m_DamageTerraforming;
}

float Torpedo::GetDotDamage() const
{
    return m_pPayload ? std::max(0.0f, m_pPayload->m_DotRate - m_AbsorbedDamage) : 0.0f;
}

void Torpedo::OnImpact(const RayCastQuery& ray, const RayCastResult& hit)
{
    auto* struck = hit.m_pEntity ? CachedCast<Actor>(static_cast<EntityBase*>(hit.m_pEntity)) : nullptr;
    m_LastImpulse = Vec3(0.0f, 0.0f, 0.0f);
    if (struck && m_pPayload && m_pPayload->m_Plasma && m_pCollisionModel) {
        RigidBody& body = struck->GetRigidBody();
        // 1.
        Vec3 n;
        const Frame* node = hit.m_pObject ? hit.m_pObject->m_Model.m_pFrame : nullptr;
        // The hit normal is in the struck node's space, while the point and velocities are in
        // world space. It is normalised again because the matrix may carry a scale.
        Mat4TransformNormal(n, node ? node->GetToRootMatrix() : Mat4{}, hit.m_Normal);
        Vec3Normalize(n, n);
        const Vec3 point = Add(ray.m_Origin, Scale(ray.m_Direction, hit.m_Distance));
        const Vec3 r = Sub(point, body.m_ActiveConfig.m_Centroid);
        // 2.
        Mat3 invInertia;
        body.GetWorldInvInertia(invInertia);
        Vec3 omega;
        Mat3TransformVec(omega, invInertia, body.m_ActiveConfig.m_RotMomentum);
        const Vec3 vb = Scale(body.m_ActiveConfig.m_Momentum, body.m_InvMass);
        const Vec3 vt = BodyVelocity(m_RigidBody);
        // 3.
        Vec3 turned;
        Mat3TransformVec(turned, invInertia, Cross(r, n));
        const float inverseMassT = m_RigidBody.m_Mass > 0.0f ? 1.0f / m_RigidBody.m_Mass : 0.0f;
        // This is the impulse that leaves no relative speed along n at the contact. For a central
        // hit by mass 10 on mass 100 closing at 11, the denominator is 0.11 and j is 100 in size,
        // so the body gains speed 1. Turning n round also flips j, so the impulse does not depend
        // on which way the normal faces.
        const float denominator = inverseMassT + body.m_InvMass + Dot(n, Cross(turned, r));
        if (std::fabs(denominator) > kTiny) {
            const float j = Dot(Sub(vt, Add(vb, Cross(omega, r))), n) / denominator;
            // 4. The torpedo itself is about to go.
            const Vec3 impulse = Scale(n, j);
            body.m_ActiveConfig.m_Momentum = Add(body.m_ActiveConfig.m_Momentum, impulse);
            body.m_ActiveConfig.m_RotMomentum = Add(body.m_ActiveConfig.m_RotMomentum, Cross(r, impulse));
            m_LastImpulse = impulse;
        }
    }
    // 5.
    if (struck && m_pPayload && m_pPayload->m_EmpTime > 0.0f)
        struck->ApplyEMP(m_pPayload->m_EmpTime);
    MissileBase::OnImpact(ray, hit);
}

void Torpedo::OnDeath()
{
    if (m_pEffect) {
        if (ParticleSystem* system = m_pEffect->GetSystem()) {
            // The world matrix is copied into the local one before the parent is cut, so the
            // fading effect stays where the torpedo died.
            system->GetToParentMatrix() = system->GetToRootMatrix();
            system->SetParent(nullptr);
        }
        ParticleSystemHandle::Stop(&m_pEffect);
    }
    MissileBase::OnDeath();
    if (m_pPayload && m_pPayload->m_EmpTime > 0.0f && m_pPayload->m_EmpRadius > 0.0f) {
        if (CombatSim* world = GetWorld())
            ApplyRadiusEMP(*world, GetBodyPosition(), m_pPayload->m_EmpRadius, m_pPayload->m_EmpTime,
                           GetPlayerIndex(), m_pHitActor);
    }
    Destroy();
}
