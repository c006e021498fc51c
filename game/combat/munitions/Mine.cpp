/*
 * Steers a warhead that brakes after launch, arms once its dumbfire time is over and then reacts
 * to ships near it. Init takes limits and model from the edict; if the payload is of another kind,
 * m_pPayload stays null, and steering, targeting and damage do nothing. Update turns the current
 * target into a force and a torque each frame, while OnRetargetCheck, called from the base Think,
 * and OnCollision choose that target. The sweep, the impact and the blast are the base class's,
 * fed by GetDamage and GetDotDamage here.
 */
#include "game/combat/munitions/Mine.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/EffectParams.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/TargetRef.h"
#include "game/combat/munitions/Missile.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"
#include "game/strategy/model/CombatTechVars.h"

namespace {

const EntityFactoryOf<Mine> s_MineFactory;

constexpr float kCloakLookAmount = 0.3f;

using fvec::Dot;
using fvec::Length;
using fvec::Sub;

// Surface to surface between the two bounding spheres; a body without
// objects is a point at its centre.
float MineSurfaceDistance(const Actor& a, const Actor& b)
{
    auto sphereOf = [](const Actor& actor) {
        Sphere s = actor.GetSphere();
        if (!(s.radius > 0.0f)) {
            s.center = actor.GetRigidBody().m_ActiveConfig.m_Centroid;
            s.radius = 0.0f;
        }
        return s;
    };
    const Sphere sa = sphereOf(a);
    const Sphere sb = sphereOf(b);
    // Centres 600 apart with radii of 20 and 100 give 480, so a ship whose centre lies outside an
    // affect radius of 500 can still be in reach. Overlapping spheres give a negative distance,
    // which counts as within the radius.
    return Length(Sub(sa.center, sb.center)) - sa.radius - sb.radius;
}

} // namespace

ClassDesc Mine::s_ClassDesc("Mine", "MissileBase", &s_MineFactory);

Mine::Mine()
{
    m_CollisionIgnoreMask |= kIgnoreMask;
    // The battle's lazy checks tell the players of it.
    SetLazyChecked(true);
    m_pModel = std::make_unique<Model>();
    m_pModel->GetRoot().SetParent(nullptr);
    m_pRootFrame = &m_pModel->GetRoot();
}

Mine::~Mine()
{
    if (m_pTriggerEffect)
        ParticleSystemHandle::Stop(&m_pTriggerEffect);
    StopWorldSound(&m_pTriggerSound);
    // The world objects are attached to the model, so they go before it. The frame pointer points
    // into the model and is cleared as well, because the base destructor runs after this one and
    // must not find a dangling frame.
    m_ModelObjects.Release();
    m_pRootFrame = nullptr;
    m_pModel.reset();
}

// The base Init has to run first: it copies the payload's force limits into m_Dynamics, which
// would undo a speed modifier applied earlier, and it sets the player that GetOwnerPlayer looks
// up.
void Mine::Init(const std::shared_ptr<PayloadEdict>& edict)
{
    MissileBase::Init(edict);
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    if (!payload || payload->GetKind() != PAYLOAD_MINE) {
        LogPrint(2, "Mine::Init: not a mine payload.\n");
        return;
    }
    m_pPayload = static_cast<const MinePayload*>(payload);
    // The owner's increased-thrust drives.
    const CombatPlayer* owner = GetOwnerPlayer();
    const float modifier =
        owner ? CombatTechVars::GetIncreasedThrustSpeedMod(owner->m_Options.m_TechMask.m_Low) : 0.0f;
    ApplySpeedModifier(m_Dynamics, modifier);
    LogPrint(4, "Mine: speed modifier %%%.1f\n", modifier * 100.0f);
    LoadModel(static_cast<const MineEdict*>(edict.get())->m_ModelPath);
    if (Actor* launcher = edict->GetOwner())
        m_RigidBody.SetAmalgamID(launcher->GetAmalgamID());
    m_LeapPoint = GetBodyPosition();
}

bool Mine::LoadModel(const std::string& path)
{
    m_ModelObjects.Release();
    const bool loaded = !path.empty() && m_pModel->Load(path.c_str(), true);
    if (!loaded)
        LogPrint(2, "Mine::LoadModel: [%s] model did not load.\n", path.c_str());
    m_pModel->GetRoot().SetParent(nullptr);
    m_pRootFrame = &m_pModel->GetRoot();
    m_ModelObjects.Attach(this, *m_pModel, 1000.0f);
    UpdatePickingSphere();
    const float mass = GetGuidedPayload() ? GetGuidedPayload()->m_Mass : 10.0f;
    const float r = m_PickingRadius > 0.0f ? m_PickingRadius : 1.0f;
    m_RigidBody.SetMass(mass);
    // Inertia of a solid sphere, 2/5 of the mass times the radius squared: mass 10 and radius 2
    // give 16 on each axis. This runs after a failed load too, so the body can still be steered.
    m_RigidBody.SetRotMass(Vec3(0.4f * mass * r * r, 0.4f * mass * r * r, 0.4f * mass * r * r));
    return loaded;
}

void Mine::OnSpawn()
{
    MissileBase::OnSpawn();
    // The battle's sighting pass warns the players who see it.
    if (GameCombatSim* battle = GetBattle())
        battle->GetSensing().AddMine(this);
}

void Mine::OnUnspawn()
{
    MissileBase::OnUnspawn();
    if (GameCombatSim* battle = GetBattle())
        battle->GetSensing().RemoveMine(this);
}

// The base Init sets m_DumbfireEndTime to the current time plus the dumbfire period: a mine set up
// at 12 with a period of 3 is armed from 15 on, that moment included.
bool Mine::IsArmed() const
{
    const CombatSim* world = GetWorld();
    return world && world->GetTime() >= m_DumbfireEndTime;
}

bool Mine::IsGravityMine() const
{
    const PayloadEdict* edict = m_Edict.Get();
    const Weapon* weapon = edict ? edict->GetWeapon() : nullptr;
    return weapon && weapon->IsDerivedFrom(kGravMineClass);
}

// A touch gives the mine a target, not an explosion; the damage comes when a later sweep strikes
// something or the fuse distance is reached. The arming time is not asked here.
void Mine::OnCollision(const CollisionInfo& info)
{
    auto* other = info.m_pOther ? CachedCast<Actor>(static_cast<EntityBase*>(info.m_pOther)) : nullptr;
    if (!other || !m_pPayload || HasDied())
        return;
    if (GetRelationToActor(*other) > 0)
        return;
    if (AsPlanet(other))
        LogWarning("Mine::OnContact: Tracking a planet (bad)!\n");
    AcquireTarget(other, Vec3(0.0f, 0.0f, 0.0f));
}

// Keeps the ship with the smallest distance between centres. The comparison is strict, so with
// distances 300, 120 and 120 the second candidate wins and a tie goes to the earlier one. An
// affect radius of zero finds nothing.
Actor* Mine::FindNearestTarget()
{
    if (!m_pPayload || !(m_pPayload->m_AffectRadius > 0.0f))
        return nullptr;
    Actor* candidates[kMaxCandidates];
    const Vec3 position = GetBodyPosition();
    const int32_t count = CombatPlayer::AcquirePTS(candidates, kMaxCandidates, position,
                                                   m_pPayload->m_AffectRadius, GetPlayerIndex());
    Actor* best = nullptr;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        Actor* candidate = candidates[i];
        if (!candidate || !CachedCast<ShipBase>(candidate))
            continue;
        const float distance = Length(Sub(candidate->GetRigidBody().m_ActiveConfig.m_Centroid, position));
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// A live target is kept even when another ship has come nearer. Dropping and choosing both use the
// surface distance, so a ship just taken is not dropped again because it was measured differently.
void Mine::OnRetargetCheck()
{
    if (!m_pPayload)
        return;
    const float radius = m_pPayload->m_AffectRadius;
    // 1. A target that left the affect radius is dropped.
    if (Actor* target = GetTarget(); target && MineSurfaceDistance(*this, *target) > radius) {
        AcquireTarget(nullptr, Vec3(0.0f, 0.0f, 0.0f));
        m_LeapPoint = GetBodyPosition();
        // A zero direction makes the leap test in Update fail, since the dot product is then 0 and
        // not above it; the mine brakes instead of flying to an old point.
        m_LeapDirection = Vec3(0.0f, 0.0f, 0.0f);
    }
    // 2.
    if (HasLiveTarget())
        return;
    // 3.
    Actor* candidate = FindNearestTarget();
    if (!candidate || MineSurfaceDistance(*this, *candidate) > radius)
        return;
    AcquireTarget(candidate, Vec3(0.0f, 0.0f, 0.0f));
    // 4. A leaping mine aims where the target will be.
    if (m_pPayload->m_Leap) {
        TargetRef ref;
        ref.Set(candidate, Vec3(0.0f, 0.0f, 0.0f), 0.0f, false);
        const Vec3 position = GetBodyPosition();
        // Worked out when the target is taken, for the mine's top speed, and not moved while that
        // target lives. The difference to the position is kept as the line of flight, by which
        // Update tells whether the point has been passed.
        m_LeapPoint = ref.GetInterceptPoint(position, m_Dynamics.m_MaxSpeed);
        m_LeapDirection = Sub(m_LeapPoint, position);
    }
}

// Update calls this after it has checked m_pPayload. The flag is set before anything else, so a
// missing world or a failed effect is not tried again every frame.
void Mine::StartTriggerEffects()
{
    m_bTriggerEffectsStarted = true;
    CombatSim* world = GetWorld();
    if (!world)
        return;
    SpawnWorldEffect(*world, m_pPayload->m_TriggerEffect.c_str(), nullptr, m_pRootFrame, &m_pTriggerEffect);
    PlayWorldSound(m_pPayload->m_TriggerSound.c_str(), m_pPayload->m_TriggerSoundMinRange, 1e9f, 1, nullptr,
                   m_pRootFrame, true, &m_pTriggerSound);
}

void Mine::ShowCloakLook()
{
    const GameCombatSim* battle = GetBattle();
    if (!battle || !GetSeen(battle->GetLocalPlayerIndex()))
        return;
    const bool ally = IsFriendlyToLocalPlayer();
    const float amount = kCloakLookAmount;
    const float* colour = ally ? SHIP_ALLY_CLOAK_COLOR : SHIP_ENEMY_CLOAK_COLOR;
    for (const std::unique_ptr<ModelMeshList>& list : m_pModel->GetMeshLists()) {
        if (!list)
            continue;
        for (const std::unique_ptr<Mesh>& mesh : list->m_Lods) {
            if (!mesh)
                continue;
            for (int m = 0; m < mesh->GetMaterialCount(); ++m) {
                EffectParams* params = mesh->GetParamCopy(m);
                // Custom passes take the look, and so do standard materials
                // that carry the cloak entries.
                if (!params || ((params->GetFlags() & EffectParams::FLAG_CUSTOM) == 0 &&
                                !params->GetEntry(Material::CLOAK_INTERP)))
                    continue;
                params->SetValue(Material::CLOAK_INTERP, &amount);
                params->SetValue(Material::GHOST_COLOUR, colour);
            }
        }
    }
}

// Visibility is set before the time step is tested, so it follows the sightings even while the
// battle stands still. The fuse distance is tested inside Sweep, so a mine without a target does
// not go off by it.
void Mine::Update()
{
    SetFade(m_FadeAlpha);
    GameCombatSim* battle = GetBattle();
    if (!battle || !m_pPayload)
        return;
    // 1. Drawn once the local player has seen it.
    SetVisible(GetSeen(battle->GetLocalPlayerIndex()));
    const float dt = battle->GetLastStep();
    if (dt < 1.1920929e-7f)
        return;
    RigidBody& body = m_RigidBody;
    const Vec3 position = body.m_ActiveConfig.m_Centroid;
    // 4. By default the mine brakes and holds station.
    Vec3 desiredPoint = position;
    Vec3 desiredVelocity(0.0f, 0.0f, 0.0f);
    Actor* target = GetTarget();
    // 2. 3.
    if (IsArmed()) {
        if (m_pPayload->m_Cloaking) {
            if (!IsCloaked())
                SetCloaked(true);
            else
                ShowCloakLook();
        }
        if (!m_bTriggerEffectsStarted)
            StartTriggerEffects();
        // The order of the branches matters: a gravity mine holds station even when it has a
        // target. A leaping mine flies until it is past its point. If it starts at the origin with
        // the leap point at (0, 100, 0), the dot product is 6000 at y = 40 and 0 at y = 100, where
        // it begins to brake.
        if (IsGravityMine()) {
            ApplyRadialPull(*battle, position, m_pPayload->m_AffectRadius, kGravityForce, GetPlayerIndex(),
                            dt);
        } else if (!m_pPayload->m_Leap && target) {
            desiredPoint = target->GetRigidBody().m_ActiveConfig.m_Centroid;
            desiredVelocity = target->GetVelocity();
        } else if (m_pPayload->m_Leap && target && Dot(Sub(m_LeapPoint, position), m_LeapDirection) > 0.0f) {
            desiredPoint = m_LeapPoint;
        }
    }
    // 5.
    Vec3 axes[3];
    BodyAxes(body, axes);
    CruiseOrBrakeLinear(body, axes, m_Dynamics, dt, desiredPoint, desiredVelocity);
    const float speed = m_Dynamics.m_MaxSpeed;
    const float spin = m_Dynamics.m_MaxAngularSpeed;
    const SteeringAxes law{LinearGains(m_Dynamics), fvec::Scale(m_Dynamics.m_Forces, body.m_InvMass)};
    const SteeringAxes turn{AngularGains(m_Dynamics),
                            fvec::Hadamard(m_Dynamics.m_Torques, body.m_InvRotMass)};
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    Vec3 force =
        SteerBodyLinear(body, desiredPoint, desiredVelocity, Vec3(), law, dt, Vec3(speed, speed, speed));
    // The goal is the orientation the mine already has, so there is no angle to correct and the
    // torque works against spin alone.
    Vec3 torque = SteerAngular(body, q, Vec3(), Vec3(), turn, dt, Vec3(spin, spin, spin));
    force = ScaleWithinLimits(force, m_Dynamics.m_Forces);
    torque = ScaleWithinLimits(torque, m_Dynamics.m_Torques);
    body.m_NetForce = RotateToWorld(q, force);
    body.m_NetTorque = RotateToWorld(q, torque);
    // 6.
    UpdateRootFrame();
    // 7. Without a target the mine never sweeps.
    if (target)
        Sweep(dt, m_pPayload->m_CollisionLookahead);
}

// Only a nuke mine weapon whose payload asks for scaling gets the owner's bonus; the rest deal the
// payload's plain values. A modifier of 0.5 gives 1.5, so a damage of 200 becomes 300.
float Mine::GetDamageScale() const
{
    if (!m_pPayload || !m_pPayload->m_WarheadDamageScale)
        return 1.0f;
    const PayloadEdict* edict = m_Edict.Get();
    const Weapon* weapon = edict ? edict->GetWeapon() : nullptr;
    if (!weapon || !weapon->IsDerivedFrom(WEAPONCLASS_NUKEMINE))
        return 1.0f;
    const CombatPlayer* owner = GetOwnerPlayer();
    return 1.0f + GetNukeMineDamageMod(owner ? &owner->m_Options.m_TechMask : nullptr);
}

void Mine::GetDamage(MunitionDamage& out) const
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

float Mine::GetDotDamage() const
{
    return m_pPayload ? GetDamageScale() * m_pPayload->m_DotRate : 0.0f;
}

// The effect and the sound are stopped first because the base OnDeath ends in Destroy.
void Mine::OnDeath()
{
    if (m_pTriggerEffect)
        ParticleSystemHandle::Stop(&m_pTriggerEffect);
    StopWorldSound(&m_pTriggerSound);
    MissileBase::OnDeath();
    Destroy();
}
