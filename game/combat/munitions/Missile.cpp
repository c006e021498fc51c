/*
 * Adds a model, a thrust effect, delayed retargeting and technology bonuses to the guided flight
 * of the base class. Each frame the base sets the forces, Sweep looks for a hit, and the thrust
 * effect is then started or stopped to match the state that remains. Think lets the base drop a
 * lost target before Retarget counts down to a new one. Without a missile payload m_pPayload stays
 * null, and the effect, the retargeting and the damage are skipped.
 */
#include "game/combat/munitions/Missile.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Model.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/WeaponPayload.h"
#include "game/strategy/model/CombatTechVars.h"

namespace {

const EntityFactoryOf<Missile> s_MissileFactory;

} // namespace

ClassDesc Missile::s_ClassDesc("Missile", "MissileBase", &s_MissileFactory);

// A modifier of 0.25 turns a top speed of 200 into 250 and a force limit of 400 into 500; 0
// changes nothing. Calls multiply, so a second one would give 312.5. Apply it once, after
// MissileBase::Init has copied fresh limits from the payload.
void ApplySpeedModifier(ShipDynamics& dynamics, float modifier)
{
    const float scale = 1.0f + modifier;
    dynamics.m_MaxSpeed *= scale;
    dynamics.m_MaxAngularSpeed *= scale;
    dynamics.m_Torques =
        Vec3(dynamics.m_Torques.x * scale, dynamics.m_Torques.y * scale, dynamics.m_Torques.z * scale);
    dynamics.m_Forces =
        Vec3(dynamics.m_Forces.x * scale, dynamics.m_Forces.y * scale, dynamics.m_Forces.z * scale);
}

Missile::Missile()
{
    m_CollisionIgnoreMask |= kIgnoreMask;
    m_pModel = std::make_unique<Model>();
    m_pModel->GetRoot().SetParent(nullptr);
    m_pRootFrame = &m_pModel->GetRoot();
}

Missile::~Missile()
{
    if (m_pThrustEffect)
        ParticleSystemHandle::Stop(&m_pThrustEffect);
    // World objects, frame pointer and model go in this order, since the first two refer to the
    // third.
    m_ModelObjects.Release();
    m_pRootFrame = nullptr;
    m_pModel.reset();
}

void Missile::Init(const std::shared_ptr<PayloadEdict>& edict)
{
    MissileBase::Init(edict);
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    if (!payload || payload->GetKind() != PAYLOAD_MISSILE) {
        LogPrint(2, "Missile::Init: not a missile payload.\n");
        return;
    }
    m_pPayload = static_cast<const MissilePayload*>(payload);
    // The owner's micro-fusion drives.
    const CombatPlayer* owner = GetOwnerPlayer();
    const float modifier =
        owner ? CombatTechVars::GetMicroFusionSpeedMod(owner->m_Options.m_TechMask.m_Low) : 0.0f;
    ApplySpeedModifier(m_Dynamics, modifier);
    LogPrint(4, "Missile: speed modifier %%%.1f\n", modifier * 100.0f);
    const auto* launcher = static_cast<const MissileEdict*>(edict.get());
    LoadModel(launcher->m_ModelPath);
    if (Actor* owner = edict->GetOwner())
        m_RigidBody.SetAmalgamID(owner->GetAmalgamID());
    m_pThrustNode = nullptr;
    if (!m_pPayload->m_ThrustNode.empty())
        m_pThrustNode = m_pModel->FindFrame(m_pPayload->m_ThrustNode.c_str(), 5);
    // A payload that names no node uses the root without a word; a name the model lacks is logged
    // and uses the root as well. The search needs the model, so LoadModel comes before it.
    if (!m_pThrustNode) {
        if (!m_pPayload->m_ThrustNode.empty())
            LogWarning("Missile: Failed to find thrust node %s!\n", m_pPayload->m_ThrustNode.c_str());
        m_pThrustNode = m_pRootFrame;
    }
}

bool Missile::LoadModel(const std::string& path)
{
    m_ModelObjects.Release();
    const bool loaded = !path.empty() && m_pModel->Load(path.c_str(), true);
    if (!loaded)
        LogPrint(2, "Missile::LoadModel: [%s] model did not load.\n", path.c_str());
    m_pModel->GetRoot().SetParent(nullptr);
    m_pRootFrame = &m_pModel->GetRoot();
    m_ModelObjects.Attach(this, *m_pModel, 1000.0f);
    UpdateRootFrame();
    UpdatePickingSphere();
    const float mass = GetGuidedPayload() ? GetGuidedPayload()->m_Mass : 10.0f;
    const float r = m_PickingRadius > 0.0f ? m_PickingRadius : 1.0f;
    m_RigidBody.SetMass(mass);
    m_RigidBody.SetRotMass(Vec3(0.4f * mass * r * r, 0.4f * mass * r * r, 0.4f * mass * r * r));
    return loaded;
}

void Missile::Update()
{
    MissileBase::Update();
    const float dt = GetWorld() ? GetWorld()->GetLastStep() : 0.0f;
    Sweep(dt, 0.0f);
    UpdateThrustEffect();
}

// Runs after Sweep, which may have killed the missile, so a new effect is started only if it has
// not died. An armed fuse counts as homing, so such a missile keeps its effect after losing its
// target. If no effect was created, the next frame tries again.
void Missile::UpdateThrustEffect()
{
    if (!m_pPayload)
        return;
    const bool homing = HasLiveTarget() || IsFuseArmed();
    if (homing && !m_pThrustEffect && !HasDied()) {
        if (CombatSim* world = GetWorld()) {
            SpawnWorldEffect(*world, m_pPayload->m_ThrustEffect.c_str(), nullptr, m_pThrustNode,
                             &m_pThrustEffect);
            if (m_pThrustEffect && m_pThrustEffect->GetSystem())
                m_pThrustEffect->GetSystem()->SetParam(0, 0.0f);
        }
    } else if (!homing && m_pThrustEffect) {
        StopThrustEffect();
    }
}

// The system's place is kept relative to the thrust node, so its world matrix has to be copied
// before the parent is cleared. With a node at (0, -2, 0) on an unturned missile at (100, 50, 0),
// the trail stays at (100, 48, 0); without the copy it would jump to (0, -2, 0).
void Missile::StopThrustEffect()
{
    if (!m_pThrustEffect)
        return;
    if (ParticleSystem* system = m_pThrustEffect->GetSystem()) {
        // The trail stays where the missile left it and dies out.
        system->GetToParentMatrix() = system->GetToRootMatrix();
        system->SetParent(nullptr);
        system->UpdateWorld();
    }
    ParticleSystemHandle::Stop(&m_pThrustEffect);
}

void Missile::Think()
{
    MissileBase::Think();
    if (m_pPayload)
        Retarget(m_pPayload->m_RetargetDelay, m_NextRetargetTime);
}

float Missile::GetDamageScale() const
{
    if (!m_pPayload || !m_pPayload->m_WarheadDamageScale)
        return 1.0f;
    const CombatPlayer* owner = GetOwnerPlayer();
    return 1.0f + TacGetMissileDamageMod(owner ? &owner->m_Options.m_TechMask : nullptr);
}

void Missile::GetDamage(MunitionDamage& out) const
{
    out = MunitionDamage{};
    if (!m_pPayload)
        return;
    const float scale = GetDamageScale();
    out.m_Damage = scale * m_pPayload->m_Damage;
    out.m_Population = scale * m_pPayload->m_DamagePopulation;
    out.m_Infrastructure = scale * m_pPayload->m_DamageInfrastructure;
    out.m_Terraforming = scale * m_pPayload->m_DamageTerraforming;
}

float Missile::GetDotDamage() const
{
    return m_pPayload ? GetDamageScale() * m_pPayload->m_DotRate : 0.0f;
}

void Missile::OnDeath()
{
    // The trail is detached while the thrust node still has its place; the base OnDeath ends in
    // Destroy.
    StopThrustEffect();
    MissileBase::OnDeath();
    Destroy();
}
