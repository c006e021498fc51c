/*
 * Carries a guided munition through launch, flight, impact and death. Init reads the edict, and
 * LaunchMunition then places the body, gives it momentum and spawns it. From there Update sets
 * force and torque each frame, while Think, about once a second, checks the target, runs the
 * retarget hook and kills the munition at its expiry time. Derived classes call Sweep, which finds
 * hits, moves the aim point and tests the fuse. Impact, fuse and expiry all end in the same kill
 * damage, and OnDeath deals the blast and destroys the entity.
 */
#include "game/combat/munitions/MissileBase.h"

#include "engine/core/FloatVec.h"
#include "engine/core/Frame.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/PlanetTargeting.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/munitions/AreaDamage.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

#include <bit>
#include <cmath>
#include <string>

namespace {

// Name and scales of the decal a munition leaves on a planet. The scales are zero until the
// constants are read, which would give a decal of no size.
std::string s_PlanetMissileImpactDecalName;
GlobalConstEntry s_PlanetMissileImpactDecalNameEntry(&s_PlanetMissileImpactDecalName,
                                                     "PLANET_MISSILE_IMPACT_DECALNAME", ParseConstString,
                                                     "Data/Combat/planet.txt");
float s_PlanetMissileImpactDecalWidthScale = 0;
GlobalConstEntry s_PlanetMissileImpactDecalWidthScaleEntry(&s_PlanetMissileImpactDecalWidthScale,
                                                           "PLANET_MISSILE_IMPACT_DECALWIDTHSCALE",
                                                           ParseConstFloat, "Data/Combat/planet.txt");
float s_PlanetMissileImpactDecalHeightScale = 0;
GlobalConstEntry s_PlanetMissileImpactDecalHeightScaleEntry(&s_PlanetMissileImpactDecalHeightScale,
                                                            "PLANET_MISSILE_IMPACT_DECALHEIGHTSCALE",
                                                            ParseConstFloat, "Data/Combat/planet.txt");
float s_PlanetMissileImpactDecalDepthScale = 0;
GlobalConstEntry s_PlanetMissileImpactDecalDepthScaleEntry(&s_PlanetMissileImpactDecalDepthScale,
                                                           "PLANET_MISSILE_IMPACT_DECALDEPTHSCALE",
                                                           ParseConstFloat, "Data/Combat/planet.txt");

const EntityFactoryOf<MissileBase> s_MissileBaseFactory;

// Serves as the smallest time step, the smallest speed with a usable direction, and the smallest
// squared angular limit worth steering with.
constexpr float kTiny = 1.1920929e-7f; // 2^-23
constexpr float kThinkPeriod = 1.0f;
constexpr int32_t kMaxRetargetCandidates = 256;
// Parts with this code take no impact decal, unless the struck actor is a planet.
constexpr int32_t kNoDecalPart = 200000;

using fvec::Add;
using fvec::Cross;
using fvec::Dot;
using fvec::Hadamard;
using fvec::Length;
using fvec::LengthSquared;
using fvec::Scale;
using fvec::Sub;

Vec3 Row(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

Vec3 Along(const Vec3& origin, const Vec3& direction, float distance)
{
    return Add(origin, Scale(direction, distance));
}

// The rotation that turns the orientation's forward axis onto the
// direction by the shortest arc, so the body keeps its roll.
Quat TurnForwardToward(const Quat& current, const Vec3& direction)
{
    // Forward is +Y in the body's axes, and the direction must have unit length. Turning (0, 1, 0)
    // onto (1, 0, 0) gives the axis (0, 0, -1) and w = 1, normalised to (0, 0, -0.707, 0.707): a
    // quarter turn about Z.
    const Vec3 forward = RotateToWorld(current, Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 axis = Cross(forward, direction);
    const float w = 1.0f + Dot(forward, direction);
    // Opposite directions have no single shortest arc: the axis and w both go to zero and could
    // not be normalised. The orientation is then built anew, and the roll is not kept.
    if (w < 1e-6f)
        return LookRotation(direction, Vec3(0.0f, 0.0f, 1.0f));
    Quat arc(axis.x, axis.y, axis.z, w);
    const float length = std::sqrt(arc.x * arc.x + arc.y * arc.y + arc.z * arc.z + arc.w * arc.w);
    arc = Quat(arc.x / length, arc.y / length, arc.z / length, arc.w / length);
    return fvec::QuatProduct(arc, current);
}

// With a root frame the offset is a point in the target's own axes and turns with it. Without one
// it is added to the centroid in world axes.
Vec3 TargetPoint(Actor& target, const Vec3& offset)
{
    Vec3 out;
    if (const Frame* frame = target.GetRootFrame())
        Mat4TransformPoint(out, frame->GetToRootMatrix(), offset);
    else
        out = Add(target.GetRigidBody().m_ActiveConfig.m_Centroid, offset);
    return out;
}

// Logs the bit pattern, so 1.0 goes in as 0x3F800000 and two machines that differ in the last bit
// get different entries.
uint32_t LogFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

} // namespace

ClassDesc MissileBase::s_ClassDesc("MissileBase", "Actor", &s_MissileBaseFactory);

MissileBase* AsMunition(EntityBase* entity)
{
    return entity ? CachedCast<MissileBase>(entity) : nullptr;
}

MissileBase::MissileBase()
{
    SetTargetable(true);
    m_TargetClassBits = kMunitionTargetClasses;
}

MissileBase::~MissileBase()
{
    StopWorldSound(&m_pThrustSound);
}

// Call this once the munition is in its world, because expiry, arming time and the fuse draw come
// from there; without a world the time counts as 0. An unsuitable payload leaves m_pGuided null,
// and the munition then gets no guidance, sweep or blast.
void MissileBase::Init(const std::shared_ptr<PayloadEdict>& edict)
{
    // 1.
    m_Edict.Assign(edict);
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    const int32_t kind = payload ? payload->GetKind() : -1;
    // The kind is tested before the cast because static_cast does not check it; these three kinds
    // are read as guided payloads.
    m_pGuided = kind == PAYLOAD_MINE || kind == PAYLOAD_MISSILE || kind == PAYLOAD_TORPEDO
                    ? static_cast<const GuidedPayload*>(payload)
                    : nullptr;
    if (!edict || !m_pGuided) {
        LogPrint(2, "MissileBase::Init: no guided payload.\n");
        return;
    }
    CombatSim* world = GetWorld();
    const float now = world ? world->GetTime() : 0.0f;
    // 2.
    m_ExpiryTime = now + m_pGuided->m_TimeToLive;
    m_DumbfireEndTime = now + m_pGuided->m_DumbfirePeriod;
    // 3. 4. The launcher's collision group: the sweeps never strike it.
    SetPlayer(edict->GetPlayerIndex());
    if (Actor* launcher = edict->GetOwner())
        m_RigidBody.SetAmalgamID(launcher->GetAmalgamID());
    // 5.
    m_Dynamics = m_pGuided->m_ForceLimits;
    // 6. One draw per munition, in creation order, on every machine.
    const float low = m_pGuided->m_TriggerRange[0];
    const float high = m_pGuided->m_TriggerRange[1];
    // The draw is made even when both ends of the range are equal, so the shared random sequence
    // moves on by the same amount for every guided munition. A range of 50 to 150 with a draw of
    // 0.25 gives a distance of 75; a distance of 0 leaves the fuse unarmed.
    const float r = world ? RandomFloat(world->GetSeedState()) : 0.0f;
    m_TriggerDistance = low + r * (high - low);
    if (m_TriggerDistance > 0.0f)
        m_MunitionFlags |= FLAG_FUSE_ARMED;
}

int32_t MissileBase::GetMarkerKind() const
{
    if (!IsTargetable())
        return SensorMarker::KIND_NONE;
    return IsFriendlyToLocalPlayer() ? SensorMarker::KIND_FRIENDLY_MISSILE
                                     : SensorMarker::KIND_HOSTILE_MISSILE;
}

Actor* MissileBase::GetTarget() const
{
    return m_Target.GetAs<Actor>();
}

const CombatPlayer* MissileBase::GetOwnerPlayer() const
{
    const GameCombatSim* battle = GetBattle();
    return battle ? battle->GetPlayer(GetPlayerIndex()) : nullptr;
}

// Flags for the direct hit. The blast and the lingering zone in OnDeath take the edict's flags
// alone.
uint32_t MissileBase::GetHitFlags() const
{
    const PayloadEdict* edict = m_Edict.Get();
    uint32_t flags = edict ? edict->GetFlags() : 0;
    if (m_pGuided && m_pGuided->m_Disruptor)
        flags |= 0x1;
    return flags | DamageInfo::FLAG_COUNTED_HIT;
}

// The offset has two meanings. With a target it is relative to that target, and Sweep recomputes
// the aim point from it as the target moves. With null it is itself the world point to fly to.
// Code that clears the target and wants the course kept must therefore store a world point in
// m_TargetOffset.
void MissileBase::AcquireTarget(Actor* target, const Vec3& offset)
{
    // 1.
    LogPrint(4, "MissileBase: [owner player %i] acquiring target 0x%08x\n", GetPlayerIndex() + 1,
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(target)));
    // 2.
    if (target)
        m_Target.Assign(target);
    else
        m_Target.Reset();
    m_TargetOffset = offset;
    // 3.
    m_AimPoint = target ? TargetPoint(*target, offset) : offset;
}

void MissileBase::OnEntityRemoved(EntityBase* entity)
{
    if (!entity || m_Target.IsNull() || m_Target.Get() != entity)
        return;
    // Flies on to where the target was.
    m_Target.Reset();
    // Sweep reads the offset as a world point once the target is gone. If the munition last aimed
    // at (300, 0, 0), it keeps heading there; the old offset, often zero, would send it toward the
    // world's origin.
    m_TargetOffset = m_AimPoint;
}

void MissileBase::ForgetEntity(Actor* munition, EntityBase* gone)
{
    if (MissileBase* missile = AsMunition(munition))
        missile->OnEntityRemoved(gone);
}

void MissileBase::StealTarget(Actor* munition, Actor* target)
{
    if (MissileBase* missile = AsMunition(munition))
        missile->AcquireTarget(target, Vec3(0.0f, 0.0f, 0.0f));
}

void MissileBase::OnSpawn()
{
    Actor::OnSpawn();
    // Asks for the first Think without delay; after that, Think sets its own period.
    SetNextThink(0.0f);
    if (GameCombatSim* battle = GetBattle())
        battle->AddMunition(this);
}

void MissileBase::OnUnspawn()
{
    Actor::OnUnspawn();
    if (GameCombatSim* battle = GetBattle())
        battle->RemoveMunition(this);
}

// The target is checked before the hook runs, so OnRetargetCheck can replace a target dropped in
// the same call. Expiry is noticed here and not between thinks: with thinks at 10 and 11, a
// munition that expires at 10.5 is killed at 11.
void MissileBase::Think()
{
    CombatSim* world = GetWorld();
    const float now = world ? world->GetTime() : 0.0f;
    // 1.
    if (!m_Target.IsNull() && !m_Target.Get())
        m_Target.Reset();
    // 2.
    if (Actor* target = GetTarget()) {
        const CombatPlayer* owner = GetOwnerPlayer();
        if (!target->IsSpawned() || !target->IsTargetable() ||
            (owner && !owner->IsExcludedTarget(target, false))) {
            m_Target.Reset();
            m_TargetOffset = m_AimPoint;
        }
    }
    // 3.
    if (now >= m_NextRetargetCheck) {
        OnRetargetCheck();
        m_NextRetargetCheck = now + kThinkPeriod;
    }
    // 4.
    if (now >= m_ExpiryTime)
        Damage(DamageInfo::kKill);
    // 5.
    SetNextThink(kThinkPeriod);
}

// The largest float in nextTime means that no wait is running. With a delay of 2.5 and thinks at
// whole seconds, the call at 10 sets 12.5, those at 11 and 12 return, and the one at 13 takes the
// first candidate. The marker is restored before the search, so finding nobody starts a new wait
// at the next call. A delay of zero turns retargeting off.
void MissileBase::Retarget(float delay, float& nextTime)
{
    // 1.
    if (HasLiveTarget() || delay <= 0.0f)
        return;
    CombatSim* world = GetWorld();
    const float now = world ? world->GetTime() : 0.0f;
    // 2.
    if (nextTime == 3.4028235e38f) {
        nextTime = now + delay;
        return;
    }
    // 3.
    if (nextTime > now)
        return;
    nextTime = 3.4028235e38f;
    Actor* candidates[kMaxRetargetCandidates];
    const int32_t count =
        FindPlanetTargetsNear(GetPlayerIndex(), GetBodyPosition(), candidates, kMaxRetargetCandidates);
    if (count > 0)
        AcquireTarget(candidates[0], Vec3(0.0f, 0.0f, 0.0f));
}

// Matrices here work on row vectors, so the position goes into the fourth row.
Mat4 MissileBase::BodyTransform() const
{
    Mat4 m;
    Mat4FromQuat(m, m_RigidBody.m_ActiveConfig.m_Orientation);
    const Vec3& p = m_RigidBody.m_ActiveConfig.m_Centroid;
    m(3, 0) = p.x;
    m(3, 1) = p.y;
    m(3, 2) = p.z;
    return m;
}

void MissileBase::UpdateRootFrame()
{
    if (!m_pRootFrame)
        return;
    m_pRootFrame->GetToParentMatrix() = BodyTransform();
    m_pRootFrame->UpdateWorld();
}

void MissileBase::Update()
{
    // 1.
    SetFade(m_FadeAlpha);
    if (!m_pGuided)
        return;
    // 2. Looks only; a failed creation leaves the munition silent.
    if (m_pGuided->m_Tracking && !m_bThrustSoundStarted) {
        PlayWorldSound(m_pGuided->m_ThrustSound.c_str(), m_pGuided->m_ThrustSoundMinRange,
                       m_pGuided->m_ThrustSoundMaxRange, 2, nullptr, m_pRootFrame, true, &m_pThrustSound);
        m_bThrustSoundStarted = true;
    }
    CombatSim* world = GetWorld();
    const float dt = world ? world->GetLastStep() : 0.0f;
    const float now = world ? world->GetTime() : 0.0f;
    // The steering needs a real time step. When time stands still, the method leaves before
    // touching the force and torque of the last frame.
    if (dt < kTiny)
        return;
    // 3. 4.
    if (m_pGuided->m_Tracking && now >= m_DumbfireEndTime && (HasLiveTarget() || IsFuseArmed()))
        ApplyGuidance(dt);
    else
        HoldOrientation(dt);
}

// Pushes toward m_AimPoint at full speed and turns the nose that way separately. The force is
// worked out in a frame whose forward axis points at the aim point, so the munition is pushed
// there even before its nose has come round. The wanted velocity is the top speed all the way,
// with no slowing on arrival.
void MissileBase::ApplyGuidance(float dt)
{
    RigidBody& body = m_RigidBody;
    const Vec3 position = body.m_ActiveConfig.m_Centroid;
    const Vec3 velocity = BodyVelocity(body);
    // 1. 2.
    const Vec3 d = fvec::UnitOrZero(Sub(m_AimPoint, position), 0.0f);
    // LookRotation needs an up vector that is not parallel to the direction. Within about 2.6
    // degrees of the vertical, Y takes the place of Z.
    const Vec3 up = std::fabs(d.z) > 0.999f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
    const bool hasDirection = LengthSquared(d) > 0.0f;
    const Quat aim = hasDirection ? LookRotation(d, up) : body.m_ActiveConfig.m_Orientation;
    // 3.
    const float mass = body.m_Mass;
    const float inverseMass = body.m_InvMass;
    const float speed = m_Dynamics.m_MaxSpeed;
    const Vec3 desired = Scale(d, speed);
    // The Y component is the forward limit. Dividing by the mass makes it an acceleration: a force
    // of 4000 on a mass of 10 gives 400.
    const Vec3 forwardAcceleration = Scale(d, m_Dynamics.m_Forces.y * inverseMass);
    const SteeringAxes law{LinearGains(m_Dynamics), Scale(m_Dynamics.m_Forces, inverseMass)};
    // 4. Forward at the limit, corrected per axis by the errors.
    Vec3 force = SteerLinear(position, velocity, aim, mass, m_AimPoint, desired, forwardAcceleration, law, dt,
                             Vec3(speed, speed, speed));
    force = ClampPerAxis(force, m_Dynamics.m_Forces);
    body.m_NetForce = RotateToWorld(aim, force);
    // 5.
    const Vec3 angularLimits = Hadamard(m_Dynamics.m_Torques, body.m_InvRotMass);
    if (!(LengthSquared(angularLimits) > kTiny)) {
        body.m_NetTorque = Vec3(0.0f, 0.0f, 0.0f);
        return;
    }
    const Quat& current = body.m_ActiveConfig.m_Orientation;
    const Quat target = hasDirection ? TurnForwardToward(current, d) : current;
    const float spin = m_Dynamics.m_MaxAngularSpeed;
    const SteeringAxes turn{AngularGains(m_Dynamics), angularLimits};
    Vec3 torque = SteerAngular(body, target, Vec3(), Vec3(), turn, dt, Vec3(spin, spin, spin));
    torque = ClampPerAxis(torque, m_Dynamics.m_Torques);
    // The torque is in the body's present axes, so it is turned by the current orientation; the
    // force above was in the aim frame and is turned by that.
    body.m_NetTorque = RotateToWorld(current, torque);
}

// Without force the munition coasts on the momentum it was launched with. The goal is the present
// orientation, so the torque only slows any spin.
void MissileBase::HoldOrientation(float dt)
{
    RigidBody& body = m_RigidBody;
    body.m_NetForce = Vec3(0.0f, 0.0f, 0.0f);
    const Vec3 angularLimits = Hadamard(m_Dynamics.m_Torques, body.m_InvRotMass);
    if (!(LengthSquared(angularLimits) > kTiny)) {
        body.m_NetTorque = Vec3(0.0f, 0.0f, 0.0f);
        return;
    }
    const Quat& current = body.m_ActiveConfig.m_Orientation;
    const float spin = m_Dynamics.m_MaxAngularSpeed;
    const SteeringAxes turn{AngularGains(m_Dynamics), angularLimits};
    Vec3 torque = SteerAngular(body, current, Vec3(), Vec3(), turn, dt, Vec3(spin, spin, spin));
    torque = ClampPerAxis(torque, m_Dynamics.m_Torques);
    body.m_NetTorque = RotateToWorld(current, torque);
}

// Looks ahead along this frame's path, so a fast munition cannot pass through a thin target
// between two frames. A munition that is dead or about to be killed is skipped, which keeps it
// from striking twice. The fuse measures to the aim point, so it also works after the target is
// gone.
void MissileBase::Sweep(float dt, float extraLength)
{
    GameCombatSim* battle = GetBattle();
    if (!battle || !m_pGuided || IsKillQueued() || HasDied())
        return;
    // 1. At rest the ray runs along the body's forward axis, so a resting
    // armed mine still feels a contact.
    const Vec3 v = BodyVelocity(m_RigidBody);
    const float s = Length(v);
    Vec3 u;
    if (s > kTiny)
        u = Scale(v, 1.0f / s);
    else
        u = RotateToWorld(m_RigidBody.m_ActiveConfig.m_Orientation, Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 position = m_RigidBody.m_ActiveConfig.m_Centroid;
    // 2.
    RayCastQuery ray;
    ray.m_Origin = Sub(position, u);
    ray.m_Direction = u;
    // The ray starts one unit behind the centre, and the 2 covers that unit and one more in front.
    // At speed 200, a step of 0.05 and a beam of 5, the length is 17 and the ray ends 16 ahead of
    // the centre.
    ray.m_Length = s * dt + m_pGuided->m_BeamLength + extraLength + 2.0f;
    ray.m_IgnoreAmalgam = GetAmalgamID();
    ray.m_ExcludeMask = m_CollisionIgnoreMask;
    RayCastResult hit;
    const bool struck = battle->RayCast(&hit, ray, true) && hit.m_pEntity != this;
    // 3.
    m_DistanceTravelled += struck ? hit.m_Distance - m_pGuided->m_BeamLength : s * dt;
    // 4.
    UpdateRootFrame();
    // 5.
    if (struck) {
        OnImpact(ray, hit);
        // The munition is finished after an impact, so neither the aim point nor the fuse is
        // looked at.
        return;
    }
    // 6.
    if (Actor* target = GetTarget())
        m_AimPoint = TargetPoint(*target, m_TargetOffset);
    else
        m_AimPoint = m_TargetOffset;
    // 7.
    if (m_TriggerDistance > 0.0f && Length(Sub(m_AimPoint, position)) <= m_TriggerDistance)
        Damage(DamageInfo::kKill);
}

// Looks, sound and decal come first, then the damage, and the munition's own end last. m_pHitActor
// and m_pLastDirectHit must be set before that closing Damage call, because OnDeath reads both. If
// no actor can be made out, the munition dies with m_pHitActor untouched, and OnDeath shows the
// burst instead.
void MissileBase::OnImpact(const RayCastQuery& ray, const RayCastResult& hit)
{
    GameCombatSim* battle = GetBattle();
    Actor* struck = hit.m_pEntity ? CachedCast<Actor>(static_cast<EntityBase*>(hit.m_pEntity)) : nullptr;
    if (!battle || !m_pGuided || !struck) {
        Damage(DamageInfo::kKill);
        return;
    }
    // 1.
    const Vec3 contact = Along(ray.m_Origin, ray.m_Direction, hit.m_Distance);
    m_pHitActor = struck;
    // 2.
    Planet* planet = AsPlanet(struck);
    if (planet)
        m_MunitionFlags |= FLAG_HIT_PLANET;
    else
        m_MunitionFlags &= ~FLAG_HIT_PLANET;
    // 3. The impact in the struck part's frame.
    Frame* node = hit.m_pObject ? hit.m_pObject->m_Model.m_pFrame : nullptr;
    Mat4 world;
    Mat4FromDirUpPos(world, ray.m_Direction,
                     std::fabs(ray.m_Direction.z) > 0.999f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f),
                     contact);
    // Multiplying by the inverse of the part's world matrix gives the impact relative to the part,
    // so a sticky effect moves along with it. Without a node the world matrix is kept.
    Mat4 local = world;
    if (node) {
        Mat4 inverse;
        Mat4InverseOrthonormal(inverse, node->GetToRootMatrix());
        MatrixMultiplyAffine(local, world, inverse);
    }
    // 4. A sticky effect rides on the struck part.
    const std::string& effect = planet ? m_pGuided->m_PlanetImpactEffect : m_pGuided->m_ImpactEffect;
    if (m_pGuided->m_StickyImpact && node)
        SpawnWorldEffect(*battle, effect.c_str(), &local, node, nullptr);
    else
        SpawnWorldEffect(*battle, effect.c_str(), &world, nullptr, nullptr);
    // 5.
    const Mat4 at = BodyTransform();
    if (planet)
        PlayWorldSound(m_pGuided->m_PlanetImpactSound.c_str(), m_pGuided->m_PlanetImpactSoundMinRange,
                       m_pGuided->m_PlanetImpactSoundMaxRange, 3, &at, nullptr, false, nullptr);
    else
        PlayWorldSound(m_pGuided->m_ImpactSound.c_str(), m_pGuided->m_ImpactSoundMinRange,
                       m_pGuided->m_ImpactSoundMaxRange, 3, &at, nullptr, false, nullptr);
    // 6.
    Vec3 normal;
    // The ray's normal is in the struck part's axes and is turned into world axes here.
    Mat4TransformNormal(normal, node ? node->GetToRootMatrix() : Mat4{}, hit.m_Normal);
    Vec3Normalize(normal, normal);
    LeaveImpactDecal(*struck, hit, contact, normal, planet != nullptr);
    // 7.
    MunitionDamage damage;
    GetDamage(damage);
    PayloadEdict* edict = m_Edict.Get();
    const int32_t weaponId = edict && edict->GetWeapon() ? edict->GetWeapon()->m_Number : 0;
    // 8.
    DamageInfo info;
    info.attacker = GetOwnerPlayer();
    info.source = edict ? edict->GetOwner() : nullptr;
    info.statisticsKey = weaponId;
    info.amount = damage.m_Damage;
    info.hitPart = hit.m_pObject;
    info.flags = GetHitFlags();
    // The direct hit. If the part has no blast bits, the actor is then noted as m_pLastDirectHit,
    // and the blast in OnDeath leaves it out so that it is not hurt twice.
    struck->Damage(info);
    // 9. Only the planet takes planet damage.
    if (planet)
        planet->DamagePlanet(GetPlayerIndex(), weaponId, damage.m_Population, damage.m_Infrastructure,
                             damage.m_Terraforming, 0x6);
    // 10.
    if (!hit.m_pObject || (hit.m_pObject->m_QueryMask & kBlastPartMask) == 0)
        m_pLastDirectHit = struck;
    // 11.
    Damage(DamageInfo::kKill);
}

void MissileBase::LeaveImpactDecal(Actor& struck, const RayCastResult& hit, const Vec3& contact,
                                   const Vec3& normal, bool planet)
{
    // Looks only: the chance is this machine's own, never the battle's.
    GameCombatSim* battle = GetBattle();
    if (!battle || (GetRenderSettings().m_Features & RenderSettings::kFeatureDecals) == 0 ||
        struck.GetMaxHitEffects() <= 0 || !hit.m_pObject)
        return;
    if (!planet && hit.m_pObject->m_PartCode == kNoDecalPart)
        return;
    DecalManager* decals = GetDecalManager();
    const auto* adapter = dynamic_cast<const SceneModelAdapter*>(hit.m_pObject->m_Model.m_pModel);
    Model* model = adapter ? adapter->GetModel() : nullptr;
    Frame* node = hit.m_pObject->m_Model.m_pFrame;
    if (!decals || !model || !node || !battle->GetServices().IsDrawn())
        return;
    // Decal sizes are fractions of the struck part's radius: a width of 0.1 on a part of radius 50
    // gives 5. On a planet the width is also multiplied by the scales from the constants, so a
    // height scale of 2 gives a height of 10.
    const float radius = hit.m_pObject->m_Model.m_pModel->GetLocalSphere().radius;
    DecalRequest request;
    const float width = m_pGuided->m_ImpactDecalWidth;
    if (planet) {
        // All three scale the width.
        request.m_Name = s_PlanetMissileImpactDecalName;
        request.m_Width = width * s_PlanetMissileImpactDecalWidthScale * radius;
        request.m_Height = width * s_PlanetMissileImpactDecalHeightScale * radius;
        request.m_Depth = width * s_PlanetMissileImpactDecalDepthScale * radius;
    } else {
        request.m_Name = m_pGuided->m_ImpactDecal;
        request.m_Width = width * radius;
        request.m_Height = m_pGuided->m_ImpactDecalHeight * radius;
        request.m_Depth = m_pGuided->m_ImpactDecalDepth * radius;
    }
    Vec3 localPoint, localNormal;
    Mat4InvTransformPoint(localPoint, node->GetToRootMatrix(), contact);
    Mat4InvTransformNormal(localNormal, node->GetToRootMatrix(), normal);
    // The tests run from left to right: a missing name costs no random draw, and the search for a
    // nearby decal is made only after the roll has succeeded.
    if (request.m_Name.empty() || !RollImpactDecal() || struck.HasHitEffectNear(request.m_Name, localPoint))
        return;
    const Vec3 into(-localNormal.x, -localNormal.y, -localNormal.z);
    // The decal goes on the first mesh that accepts it, at detail level 0, and hangs from the
    // part's frame so that it moves with the part.
    for (const std::unique_ptr<ModelMeshList>& list : model->GetMeshLists()) {
        const Mesh* mesh = list ? list->GetMesh(0) : nullptr;
        if (!mesh)
            continue;
        if (Decal* decal = decals->CreateDecal(mesh, localPoint, into, request)) {
            decal->SetParent(node);
            decal->UpdateWorld();
            return;
        }
    }
}

// Here the munition deals its area damage. A direct hit has already shown its impact in OnImpact,
// so the burst is for munitions that struck no actor. Without a battle or a guided payload it is
// just destroyed.
void MissileBase::OnDeath()
{
    GameCombatSim* battle = GetBattle();
    // 1.
    StopWorldSound(&m_pThrustSound);
    if (!battle || !m_pGuided) {
        Destroy();
        return;
    }
    const Mat4 at = m_pRootFrame ? m_pRootFrame->GetToRootMatrix() : BodyTransform();
    // 2. An expired or shot-down munition bursts where it is.
    if (!m_pHitActor) {
        SpawnWorldEffect(*battle, m_pGuided->m_ImpactEffect.c_str(), &at, nullptr, nullptr);
        PlayWorldSound(m_pGuided->m_ImpactSound.c_str(), m_pGuided->m_ImpactSoundMinRange,
                       m_pGuided->m_ImpactSoundMaxRange, 3, &at, nullptr, false, nullptr);
    }
    // 3. Munitions never hurt each other by blast.
    PayloadEdict* edict = m_Edict.Get();
    AreaDamageRecord record;
    record.attacker = GetOwnerPlayer();
    record.source = edict ? edict->GetOwner() : nullptr;
    record.statisticsKey = edict && edict->GetWeapon() ? edict->GetWeapon()->m_Number : 0;
    record.centre = GetBodyPosition();
    // Both are placeholders. The zone works on a copy with its own radius and damage, and the
    // blast fills in this record afterwards, so neither sees the other's values.
    record.radius = -1.0f;
    record.damage = -1.0f;
    record.flags = edict ? edict->GetFlags() : 0;
    record.excluded = this;
    record.secondExcluded = m_pLastDirectHit;
    record.excludedClass = &MissileBase::s_ClassDesc;
    record.hitEffect =
        m_pGuided->m_AreaImpactEffect.empty() ? nullptr : m_pGuided->m_AreaImpactEffect.c_str();
    // 4.
    if (m_pGuided->m_DotRadius > 0.0f) {
        AreaDamageRecord zone = record;
        zone.radius = m_pGuided->m_DotRadius;
        zone.damage = GetDotDamage();
        if (auto* area = static_cast<AreaDamage*>(battle->CreateEntity(&AreaDamage::s_ClassDesc, 0)))
            area->Init(zone, m_pGuided->m_DotTime);
    }
    // 5.
    if (m_pGuided->m_DamageRadius > 0.0f) {
        MunitionDamage damage;
        // The blast uses the plain damage alone; population, infrastructure and terraforming
        // losses come from a direct hit on a planet.
        GetDamage(damage);
        record.radius = m_pGuided->m_DamageRadius;
        record.damage = damage.m_Damage;
        ApplyRadiusDamage(*battle, record);
    }
    // 6.
    Destroy();
}

// Sums the state that decides flight and detonation, for comparison between machines. The entries
// must be the same and in the same order on each of them; sounds and other looks are left out.
uint32_t MissileBase::SyncLogState()
{
    uint32_t sum = Actor::SyncLogState();
    sum += SyncLog::LogUInt(m_CollisionIgnoreMask, "m_CollisionIgnoreMask");
    sum += LogFloat(m_AimPoint.x, "m_AimPoint.x");
    sum += LogFloat(m_AimPoint.y, "m_AimPoint.y");
    sum += LogFloat(m_AimPoint.z, "m_AimPoint.z");
    sum += LogFloat(m_ExpiryTime, "m_ExpiryTime");
    sum += LogFloat(m_DistanceTravelled, "m_DistanceTravelled");
    sum += LogFloat(m_TriggerDistance, "m_TriggerDistance");
    sum += SyncLog::LogUInt(m_MunitionFlags, "m_MunitionFlags");
    return sum;
}

// Init must have run before, since mass and health come from its payload; otherwise the mass is 10
// and the health is left alone. The muzzle gives the orientation, while the position is passed in
// separately. The body is set completely before Spawn, so it enters the battle in the right place.
void LaunchMunition(MissileBase& munition, const PayloadEdict& edict, const Frame& muzzle, const Vec3& at)
{
    const GuidedPayload* payload = munition.GetGuidedPayload();
    const float mass = payload ? payload->m_Mass : 10.0f;
    if (payload)
        munition.SetHealth(payload->m_Health);
    RigidBody& body = munition.GetRigidBody();
    const Mat4& m = muzzle.GetToRootMatrix();
    Mat3 rotation;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            rotation(r, c) = m(r, c);
    }
    QuatFromMat3(body.m_ActiveConfig.m_Orientation, rotation);
    body.SetMass(mass);
    body.m_ActiveConfig.m_Centroid = at;
    body.m_ActiveConfig.m_Momentum = LaunchMomentum(edict, muzzle, mass);
    munition.UpdateRootFrame();
    // The world takes the body's hulls where the muzzle put it.
    for (SceneObject* object = munition.FirstObject(); object; object = munition.NextObject(object))
        object->UpdateBounds();
    munition.Spawn();
}

void RegisterMissileBaseConstants()
{
    // The macro gives the path of this source file, so the call has to stay in the same file as
    // the constant entries above.
    RegisterConstantsDeclaredIn(__FILE__);
}
