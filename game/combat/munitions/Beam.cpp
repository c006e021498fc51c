/*
 * Runs a continuous ray that burns, pushes, drags or tethers the first thing it meets. FireBeam
 * creates the entity unspawned, Init hangs its frame on the muzzle and sets the expiry time, and
 * spawning then puts it on the battle's beam list. Tick drives Update, which casts one ray and
 * applies force, then damage, scaled by the frame time, while Think separately ends the beam once
 * it has expired. The current target, part, anchor and hit flags persist between frames, so a new
 * contact can be told from a continued one.
 */
#include "game/combat/munitions/Beam.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/core/sim/TetherImpulse.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

const EntityFactoryOf<Beam> s_BeamFactory;

// One set of scorch constants for a planet. The three sizes are factors of the struck part's
// radius, not lengths; LeaveDecal multiplies them out.
struct BeamDecalKeys {
    std::string m_Name;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    float m_Depth = 0.0f;
};
BeamDecalKeys s_BeamDecal;
BeamDecalKeys s_HeavyBeamDecal;
const char* const kPlanetFile = "Data/Combat/planet.txt";
GlobalConstEntry s_BeamDecalName(&s_BeamDecal.m_Name, "PLANET_BEAM_IMPACT_DECALNAME", ParseConstString,
                                 kPlanetFile);
GlobalConstEntry s_BeamDecalWidth(&s_BeamDecal.m_Width, "PLANET_BEAM_IMPACT_DECALWIDTHSCALE", ParseConstFloat,
                                  kPlanetFile);
GlobalConstEntry s_BeamDecalHeight(&s_BeamDecal.m_Height, "PLANET_BEAM_IMPACT_DECALHEIGHTSCALE",
                                   ParseConstFloat, kPlanetFile);
GlobalConstEntry s_BeamDecalDepth(&s_BeamDecal.m_Depth, "PLANET_BEAM_IMPACT_DECALDEPTHSCALE", ParseConstFloat,
                                  kPlanetFile);
GlobalConstEntry s_HeavyBeamDecalName(&s_HeavyBeamDecal.m_Name, "PLANET_HEAVYBEAM_IMPACT_DECALNAME",
                                      ParseConstString, kPlanetFile);
GlobalConstEntry s_HeavyBeamDecalWidth(&s_HeavyBeamDecal.m_Width, "PLANET_HEAVYBEAM_IMPACT_DECALWIDTHSCALE",
                                       ParseConstFloat, kPlanetFile);
GlobalConstEntry s_HeavyBeamDecalHeight(&s_HeavyBeamDecal.m_Height,
                                        "PLANET_HEAVYBEAM_IMPACT_DECALHEIGHTSCALE", ParseConstFloat,
                                        kPlanetFile);
GlobalConstEntry s_HeavyBeamDecalDepth(&s_HeavyBeamDecal.m_Depth, "PLANET_HEAVYBEAM_IMPACT_DECALDEPTHSCALE",
                                       ParseConstFloat, kPlanetFile);

const char* const kBurnInEffect = "Effects/BeamBurnIn.Effect";
// The index of a beam effect's length parameter.
constexpr int kLengthParam = 7;
// Tested against the edict's flags in ApplyForce, where it selects the drag towards the anchor
// instead of the plain push.
constexpr uint32_t kTractorFlag = 0x80;

// Reads a row of a row-major frame: Update takes row 3 as the position and row 1 as the forward
// axis.
Vec3 BeamRow(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

Vec3 BeamAlong(const Vec3& origin, const Vec3& direction, float distance)
{
    return Vec3(origin.x + direction.x * distance, origin.y + direction.y * distance,
                origin.z + direction.z * distance);
}

// Null both for a hit without an entity and for an entity that is not an Actor. Update treats
// either as a miss, so the beam is then drawn at full range and harms nothing.
Actor* BeamStruckActor(const RayCastResult& hit)
{
    return hit.m_pEntity ? CachedCast<Actor>(static_cast<EntityBase*>(hit.m_pEntity)) : nullptr;
}

// The body's velocity at a world point: linear plus angular x lever.
Vec3 BeamPointVelocity(const RigidBody& body, const Vec3& point)
{
    const Vec3& centre = body.m_ActiveConfig.m_Centroid;
    Vec3 angular;
    body.GetAngularVelocity(angular);
    const Vec3 lever(point.x - centre.x, point.y - centre.y, point.z - centre.z);
    Vec3 spin;
    Vec3Cross(spin, angular, lever);
    // Momentum times inverse mass is the linear velocity, so a momentum of 10 with an inverse mass
    // of 0.5 gives 5. An inverse mass of zero leaves only the spin term.
    const Vec3& p = body.m_ActiveConfig.m_Momentum;
    return Vec3(p.x * body.m_InvMass + spin.x, p.y * body.m_InvMass + spin.y, p.z * body.m_InvMass + spin.z);
}

// Logs the exact bit pattern instead of a rounded number, so 1.0 goes in as 0x3F800000 and a
// difference in the last bit still shows up in the sum.
uint32_t LogBeamFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

} // namespace

ClassDesc Beam::s_ClassDesc("Beam", "InfoEntity", &s_BeamFactory);

const std::string& GetBeamDecalName(bool heavy)
{
    return heavy ? s_HeavyBeamDecal.m_Name : s_BeamDecal.m_Name;
}

void RegisterBeamConstants()
{
    // Passes this source file's own path, so the constant entries above have to stay in the same
    // file as this call.
    RegisterConstantsDeclaredIn(__FILE__);
}

// The beam effect was spawned on m_Frame, so it is stopped while that frame is still alive. The
// frame is then unhooked from the muzzle, which belongs to the launcher and not to the beam.
Beam::~Beam()
{
    StopPart();
    StopTarget();
    ParticleSystemHandle::Stop(&m_pBeamEffect);
    m_Frame.SetParent(nullptr);
    m_Edict.Reset();
}

void Beam::OnSpawn()
{
    SetNextThink(0.0f);
    if (auto* battle = dynamic_cast<GameCombatSim*>(GetWorld()))
        battle->AddBeam(this);
}

void Beam::OnUnspawn()
{
    if (auto* battle = dynamic_cast<GameCombatSim*>(GetWorld()))
        battle->RemoveBeam(this);
}

// Expiry is polled, not exact: a beam due to end at 10.05 that thinks at 10.0 and 10.2 ends at
// 10.2. Update does not look at the expiry time, so the beam keeps burning until then.
void Beam::Think()
{
    SetNextThink(0.2f);
    if (GetWorld() && GetWorld()->GetTime() >= m_ExpiryTime)
        Destroy();
}

// The kind check is what makes the static_cast valid. Null means no edict, no payload or a payload
// of another kind, and Update ends the beam on it.
const BeamPayload* Beam::GetBeamPayload() const
{
    const PayloadEdict* edict = m_Edict.Get();
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    return payload && payload->GetKind() == PAYLOAD_BEAM ? static_cast<const BeamPayload*>(payload) : nullptr;
}

Actor* Beam::GetCurrentTarget() const
{
    return m_CurrentTarget.GetAs<Actor>();
}

bool Beam::Init(const std::shared_ptr<PayloadEdict>& edict, Frame* muzzle, const Mat4* local, Actor* target)
{
    if (!edict || !muzzle || !edict->GetWeapon() || !edict->GetPayload() ||
        edict->GetPayload()->GetKind() != PAYLOAD_BEAM) {
        LogPrint(2, "Beam::Init: no beam edict or muzzle.\n");
        return false;
    }
    // 1.
    m_Frame.SetParent(muzzle);
    // The frame is a child of the muzzle, so this offset is relative to the muzzle and the beam
    // follows every turn of the mount without further calls.
    m_Frame.GetToParentMatrix() = local ? *local : Mat4{};
    m_Frame.UpdateWorld();
    // 2.
    m_bPlanetTarget = target && AsPlanet(target) != nullptr;
    // 3.
    m_Edict.Assign(edict);
    // An absolute battle time: fired at 12 with a volley duration of 3, the beam expires at 15.
    // Without a world the count starts from zero.
    m_ExpiryTime = (GetWorld() ? GetWorld()->GetTime() : 0.0f) + edict->GetWeapon()->m_VolleyDuration;
    // 4. The impact sounds are played as each contact begins.
    return true;
}

void Beam::Tick(EntityBase* beam, float dt)
{
    if (auto* self = CachedCast<Beam>(beam))
        self->Update(dt);
}

// One frame in fixed order: find the struck actor, refresh the contact, place the looks, apply the
// force, then the damage. SetContact has to come before the last two, since it sets the anchor the
// tractor pull uses and the flags the damage carries.
void Beam::Update(float dt)
{
    auto* battle = dynamic_cast<GameCombatSim*>(GetWorld());
    PayloadEdict* edict = m_Edict.Get();
    const BeamPayload* payload = GetBeamPayload();
    Actor* launcher = edict ? edict->GetOwner() : nullptr;
    // 1.
    if (!battle || !payload || !launcher) {
        // Without its launcher the beam cannot go on: the ray needs the launcher's amalgam id, the
        // force needs its body and the damage names it as source.
        Destroy();
        return;
    }
    const Weapon* weapon = edict->GetWeapon();
    // Brought up to date before the matrix is read, so the ray starts where the muzzle is now and
    // not where it was last frame.
    m_Frame.UpdateWorld();
    const Mat4& world = m_Frame.GetToRootMatrix();
    const Vec3 origin = BeamRow(world, 3);
    const Vec3 forward = BeamRow(world, 1);
    // 2. Looks only: the effect follows the frame.
    if (!m_bEffectSpawned) {
        // Set even when the payload names no effect, so the spawn is tried once per beam and not
        // every frame.
        m_bEffectSpawned = true;
        if (!payload->m_Effect.empty())
            SpawnWorldEffect(*battle, payload->m_Effect.c_str(), nullptr, &m_Frame, &m_pBeamEffect);
    }
    // 3.
    const float range = m_bPlanetTarget ? std::max(weapon->m_Range, weapon->m_RangePlanet) : weapon->m_Range;
    // 4.
    RayCastQuery ray;
    ray.m_Origin = origin;
    ray.m_Direction = forward;
    ray.m_Length = range;
    // Keeps the ray, which starts at the launcher's own muzzle, from striking the launcher or
    // whatever shares its amalgam.
    ray.m_IgnoreAmalgam = launcher->GetAmalgamID();
    ray.m_ExcludeMask = kRayMask;
    RayCastResult hit;
    Actor* target = battle->RayCast(&hit, ray, true) ? BeamStruckActor(hit) : nullptr;
    if (!target) {
        // 5.
        StopPart();
        // A miss forgets the target as well as its effects, so hitting the same target again later
        // counts as a new contact, with a new sound, anchor and direct-hit bit.
        StopTarget();
        m_CurrentTarget.Reset();
        m_pCurrentPart = nullptr;
        m_Length = range;
    } else {
        // 6.
        const float distance = hit.m_Distance;
        m_Length = distance;
        const Vec3 point = BeamAlong(origin, forward, distance);
        // 7. A target with no health left shows nothing new but still takes
        // the force and the damage.
        if (target->GetHealth() <= 0.0f) {
            StopPart();
            StopTarget();
            m_CurrentTarget.Reset();
            m_pCurrentPart = nullptr;
        } else {
            SetContact(target, hit.m_pObject);
        }
        // 8. Looks only: the impact faces out of the surface, the burn-in a
        // little above it.
        Mat4 impact;
        Mat4FromDirUpPos(impact, hit.m_Normal, Vec3(0.0f, 0.0f, 1.0f), point);
        if (m_pImpactEffect && m_pImpactEffect->GetSystem()) {
            m_pImpactEffect->GetSystem()->GetToParentMatrix() = impact;
            m_pImpactEffect->GetSystem()->UpdateWorld();
        }
        if (m_pBurnInEffect && m_pBurnInEffect->GetSystem()) {
            const Vec3 out = BeamRow(impact, 1);
            Mat4& at = m_pBurnInEffect->GetSystem()->GetToParentMatrix();
            at = impact;
            // Row 1 of the impact matrix points out of the surface, so this lifts the glow by 0.15
            // along the normal.
            at(3, 0) += 0.15f * out.x;
            at(3, 1) += 0.15f * out.y;
            at(3, 2) += 0.15f * out.z;
            m_pBurnInEffect->GetSystem()->UpdateWorld();
        }
        // 9.
        if (Planet* planet = AsPlanet(target))
            LeaveDecal(*battle, *planet, hit, point, forward);
        // 10.
        if (payload->m_Force != 0.0f)
            ApplyForce(*battle, *target, origin, forward, point, distance, dt);
        // 11.
        DamageInfo info;
        info.attacker = battle->GetPlayer(edict->GetPlayerIndex());
        info.source = launcher;
        info.statisticsKey = weapon->m_Number;
        // The payload's damage is a rate per second: 50 at a frame time of 0.1 takes 5 health, so
        // the total over a volley does not depend on the frame rate.
        info.amount = dt * payload->m_Damage;
        info.hitPart = hit.m_pObject;
        info.flags = m_HitFlags;
        target->Damage(info);
        if (Planet* planet = AsPlanet(target))
            planet->DamagePlanet(edict->GetPlayerIndex(), weapon->m_Number, dt * payload->m_DamagePopulation,
                                 dt * payload->m_DamageInfrastructure,
                                 static_cast<int32_t>(dt * payload->m_DamageTerraforming), 0);
        // The encounters hear every beam strike (the puppet master seizes by it).
        battle->NotifyWeaponHit(target, edict, info);
        // The info already holds its copy of the flags, so this strike still carries the bit and
        // later frames of the same contact do not. AttachTarget sets it again for the next
        // contact.
        m_HitFlags &= ~kDirectHitFlag;
    }
    // 12.
    if (m_pBeamEffect && m_pBeamEffect->GetSystem())
        m_pBeamEffect->GetSystem()->SetParam(kLengthParam, m_Length);
}

// Applies exactly one of three effects, tested in this order: a grapple tether, a tractor pull, or
// a push along the ray. Update calls it only with a non-zero payload force and after checking the
// edict, payload and launcher, which are used here without further tests.
void Beam::ApplyForce(GameCombatSim& battle, Actor& target, const Vec3& origin, const Vec3& forward,
                      const Vec3& hit, float distance, float dt)
{
    PayloadEdict* edict = m_Edict.Get();
    Actor* launcher = edict->GetOwner();
    const float force = GetBeamPayload()->m_Force;
    RigidBody& body = target.GetRigidBody();
    if (GetBeamPayload()->m_Grapple) {
        // The two cannot move farther apart than they are now.
        ApplyTetherImpulse(launcher->GetRigidBody(), body, origin, hit, distance);
        return;
    }
    if ((edict->GetFlags() & kTractorFlag) != 0 && launcher->GetRootFrame()) {
        Vec3 anchor;
        // The anchor is stored in the launcher's own space, so converting it each frame moves and
        // turns the holding point with the ship.
        Mat4TransformPoint(anchor, launcher->GetRootFrame()->GetToRootMatrix(), m_Anchor);
        const Vec3& position = body.m_ActiveConfig.m_Centroid;
        const Vec3 carried = BeamPointVelocity(launcher->GetRigidBody(), anchor);
        const Vec3& momentum = body.m_ActiveConfig.m_Momentum;
        // The offset to the anchor plus the launcher's velocity there, minus the target's own
        // velocity. On one axis, a target 10 short of the anchor and closing at 4 wants 6 more;
        // closing at 12 it wants -2, so the pull turns into a brake before it overshoots.
        const Vec3 want(anchor.x - position.x + carried.x - momentum.x * body.m_InvMass,
                        anchor.y - position.y + carried.y - momentum.y * body.m_InvMass,
                        anchor.z - position.z + carried.z - momentum.z * body.m_InvMass);
        // Already in place and moving along with the anchor: there is no direction to normalise,
        // so nothing is applied.
        if (Vec3Length(want) <= 0.0f)
            return;
        Vec3 pull;
        Vec3Normalize(pull, want);
        // Only the direction comes from the wanted change. The strength is the payload's force
        // however near or far the target is.
        Vec3Scale(pull, pull, force);
        // One extra step of the target under the pull alone; its own force
        // input is left as it was.
        RigidBody::Integrate(body.m_ActiveConfig, body.m_ActiveConfig, body.m_InvMass, body.m_InvRotMass,
                             pull, Vec3(), dt);
        return;
    }
    const Vec3& centre = body.m_ActiveConfig.m_Centroid;
    // The lever runs from the centre of mass to the hit point, so a hit off the centre turns the
    // target as well as pushing it.
    body.AddImpulseAtPoint(Vec3(force * forward.x, force * forward.y, force * forward.z),
                           Vec3(hit.x - centre.x, hit.y - centre.y, hit.z - centre.z), dt);
    (void)battle;
}

// Looks only. It gives up silently when decals are off, the roll fails, nothing is drawn, the
// struck part has no scene model, or the same scorch already lies nearby.
void Beam::LeaveDecal(GameCombatSim& battle, Planet& planet, const RayCastResult& hit, const Vec3& point,
                      const Vec3& forward)
{
    // The chance and the shrink are this machine's own draws, never the battle's.
    if (m_LookSeed == 0)
        m_LookSeed = RandomSeedFromTime() | 1u;
    // The roll stands last, so it is made only when decals are switched on and the planet allows
    // hit effects.
    if ((GetRenderSettings().m_Features & RenderSettings::kFeatureDecals) == 0 ||
        planet.GetMaxHitEffects() <= 0 || !RollImpactDecal())
        return;
    DecalManager* decals = GetDecalManager();
    const auto* adapter =
        hit.m_pObject ? dynamic_cast<const SceneModelAdapter*>(hit.m_pObject->m_Model.m_pModel) : nullptr;
    Model* model = adapter ? adapter->GetModel() : nullptr;
    if (!decals || !model || !battle.GetServices().IsDrawn())
        return;
    const Weapon* weapon = m_Edict.Get()->GetWeapon();
    const BeamDecalKeys& keys = weapon->m_TurretClass == TURRET_BEAM ? s_HeavyBeamDecal : s_BeamDecal;
    const float radius = hit.m_pObject->m_Model.m_pModel->GetLocalSphere().radius;
    const float shrink = 1.0f - 0.1f * RandomFloat(m_LookSeed);
    DecalRequest request;
    request.m_Name = keys.m_Name;
    // With a width factor of 0.2, a part radius of 100 and a shrink of 0.95 the scorch is 19 wide.
    // One shrink serves all three sizes, so the proportions hold.
    request.m_Width = keys.m_Width * radius * shrink;
    request.m_Height = keys.m_Height * radius * shrink;
    request.m_Depth = keys.m_Depth * radius * shrink;
    // A part without a frame counts as standing at the origin, which makes its local space the
    // same as world space.
    const Mat4 node =
        hit.m_pObject->m_Model.m_pFrame ? hit.m_pObject->m_Model.m_pFrame->GetToRootMatrix() : Mat4{};
    Vec3 localPoint, localBack;
    Mat4InvTransformPoint(localPoint, node, point);
    // A second point one step back along the ray is converted too. The difference of the two local
    // points gives the ray's direction in the part's space, with the part's rotation accounted
    // for.
    Mat4InvTransformPoint(localBack, node,
                          Vec3(point.x - forward.x, point.y - forward.y, point.z - forward.z));
    if (planet.HasHitEffectNear(request.m_Name, localPoint))
        return;
    // Into the surface: from the back point through the hit.
    Vec3 into;
    Vec3Subtract(into, localPoint, localBack);
    Vec3 direction;
    Vec3Normalize(direction, into);
    // Tries the first mesh of each list and stops at the first that takes the decal, so one strike
    // leaves one scorch at most.
    for (const std::unique_ptr<ModelMeshList>& list : model->GetMeshLists()) {
        const Mesh* mesh = list ? list->GetMesh(0) : nullptr;
        if (!mesh)
            continue;
        if (Decal* decal = decals->CreateDecal(mesh, localPoint, direction, request)) {
            // The decal was made in the part's local space; hanging it on the part's frame keeps
            // it in place as the planet turns.
            decal->SetParent(hit.m_pObject->m_Model.m_pFrame);
            decal->UpdateWorld();
            return;
        }
    }
}

// Compares the new hit with the last one. A new target restarts everything, a new part of the same
// target restarts the burn-in alone, and an unchanged hit leaves effects, anchor and flags as they
// are.
void Beam::SetContact(Actor* target, void* part)
{
    // 1.
    if (target != GetCurrentTarget()) {
        // The old effects go first, because the attach methods spawn only while their handle is
        // null; otherwise the old target's impact effect would be kept for the new one.
        StopPart();
        StopTarget();
        if (target) {
            AttachTarget(target);
            AttachPart(part);
        }
    } else if (part != m_pCurrentPart) {
        // 2. Another part of the same target: only the burn-in restarts.
        StopPart();
        if (part)
            AttachPart(part);
    }
    // 3.
    m_CurrentTarget.Assign(target);
    m_pCurrentPart = part;
}

// Runs once at the start of a contact, not every frame, so the sound plays once and the anchor
// stays fixed while the contact lasts.
void Beam::AttachTarget(Actor* target)
{
    const BeamPayload* payload = GetBeamPayload();
    const bool planet = AsPlanet(target) != nullptr;
    // 1. and 3. Looks only.
    if (!m_pImpactEffect && GetWorld()) {
        const std::string& name = planet ? payload->m_PlanetImpactEffect : payload->m_ImpactEffect;
        if (!name.empty())
            SpawnWorldEffect(*GetWorld(), name.c_str(), nullptr, nullptr, &m_pImpactEffect);
    }
    const std::string& sound = planet ? payload->m_PlanetImpactSound : payload->m_ImpactSound;
    if (!sound.empty())
        PlayWorldSound(sound.c_str(), payload->m_ImpactSoundMinRange, payload->m_ImpactSoundMaxRange, 3,
                       nullptr, target->GetRootFrame(), false, nullptr);
    // 4.
    Actor* launcher = m_Edict.Get() ? m_Edict.Get()->GetOwner() : nullptr;
    // Remembers where the target's centre was, seen from the launcher, at first touch. A tractor
    // beam holds the target at that spot relative to the ship instead of reeling it in.
    if (launcher && launcher->GetRootFrame())
        Mat4InvTransformPoint(m_Anchor, launcher->GetRootFrame()->GetToRootMatrix(),
                              target->GetRigidBody().m_ActiveConfig.m_Centroid);
    // 5.
    m_HitFlags = (m_Edict.Get() ? m_Edict.Get()->GetFlags() : 0u) | kDirectHitFlag;
}

void Beam::AttachPart(void* part)
{
    // The glow is placed in world space each frame, whichever part it is on.
    (void)part;
    if (!m_pBurnInEffect && GetWorld())
        SpawnWorldEffect(*GetWorld(), kBurnInEffect, nullptr, nullptr, &m_pBurnInEffect);
}

void Beam::StopPart()
{
    // The glow fades on its own.
    ParticleSystemHandle::Release(&m_pBurnInEffect);
}

void Beam::StopTarget()
{
    ParticleSystemHandle::Stop(&m_pImpactEffect);
}

// Logs what affects the battle's outcome and leaves out the effect handles and the look seed,
// which may differ between machines. The target goes in by id, or -1 for none, since a pointer
// would not match across machines.
uint32_t Beam::SyncLogState()
{
    uint32_t sum = BaseSyncLogState();
    sum += LogBeamFloat(m_ExpiryTime, "m_ExpiryTime");
    sum += LogBeamFloat(m_Length, "m_Length");
    const Actor* target = GetCurrentTarget();
    sum += static_cast<uint32_t>(
        SyncLog::LogInt(target ? static_cast<int32_t>(target->GetID()) : -1, "m_Target"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(m_HitFlags), "m_HitFlags"));
    sum += LogBeamFloat(m_Anchor.x, "m_Anchor.x");
    sum += LogBeamFloat(m_Anchor.y, "m_Anchor.y");
    sum += LogBeamFloat(m_Anchor.z, "m_Anchor.z");
    return sum;
}

Beam* FireBeam(PayloadEdict& edict, Frame* muzzle, Actor* target)
{
    GameCombatSim* battle = GetEdictBattle(edict);
    if (!battle || !muzzle) {
        LogPrint(2, "FireBeam: no battle or muzzle.\n");
        return nullptr;
    }
    // Created without spawning, so that Init has set the edict, frame and expiry before OnSpawn
    // puts the beam on the battle's list and lets it think.
    auto* beam = static_cast<Beam*>(battle->CreateEntity(&Beam::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!beam) {
        LogPrint(2, "FireBeam: no beam made.\n");
        return nullptr;
    }
    // The beam shares ownership of the edict, so the edict passed in must itself be held by a
    // shared_ptr.
    if (!beam->Init(edict.shared_from_this(), muzzle, nullptr, target)) {
        beam->Destroy();
        return nullptr;
    }
    battle->SpawnEntity(beam);
    return beam;
}
