/*
 * Flies a hook out on a chain, tethers the launcher to the actor it strikes, and ends the pair
 * when the tether fails. FireGrapple creates the entity unspawned, lets Init attach it to the
 * edict and muzzle, and only then spawns it, because OnSpawn reads both. Each Update first asks
 * ShouldEnd and then runs Simulate, which casts the hook's path while m_bLaunching is set and
 * hands a struck actor to Bite. From the bite on, m_Pos follows m_AttachFrame instead of the
 * muzzle velocity. The rope and effects take their places from this state and never feed back into
 * it.
 */
#include "game/combat/munitions/Grapple.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/RopeRibbon.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/munitions/GrappleRope.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

const EntityFactoryOf<Grapple> s_GrappleFactory;

// Up is z and forward is y here, which matches GrappleRow reading row 1 of a frame's matrix as its
// forward axis.
const Vec3 kGrappleUp(0.0f, 0.0f, 1.0f);
const Vec3 kGrappleForward(0.0f, 1.0f, 0.0f);

// Matrices here hold their axes and position in rows: row 1 is the forward axis and row 3 the
// position.
Vec3 GrappleRow(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

// The direction need not have unit length. Callers also pass a velocity with a time step, or a
// whole difference with 0.5 to get a midpoint.
Vec3 GrappleAlong(const Vec3& origin, const Vec3& direction, float distance)
{
    return Vec3(origin.x + direction.x * distance, origin.y + direction.y * distance,
                origin.z + direction.z * distance);
}

float GrappleDistance(const Vec3& a, const Vec3& b)
{
    Vec3 d;
    Vec3Subtract(d, a, b);
    return Vec3Length(d);
}

// The body's velocity at a world point: linear plus angular x lever.
Vec3 GrapplePointVelocity(const RigidBody& body, const Vec3& point)
{
    const Vec3& centre = body.m_ActiveConfig.m_Centroid;
    Vec3 angular;
    body.GetAngularVelocity(angular);
    const Vec3 lever(point.x - centre.x, point.y - centre.y, point.z - centre.z);
    Vec3 spin;
    // With an angular velocity of (0, 0, 2) and a lever of (3, 0, 0) the spin adds (0, 6, 0), so a
    // muzzle far from the centroid throws its hook sideways while the ship turns.
    Vec3Cross(spin, angular, lever);
    const Vec3& p = body.m_ActiveConfig.m_Momentum;
    return Vec3(p.x * body.m_InvMass + spin.x, p.y * body.m_InvMass + spin.y, p.z * body.m_InvMass + spin.z);
}

// Logs the float's bit pattern, not a rounded text, so values that differ only in the last bit
// give different entries.
uint32_t LogGrappleFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

uint32_t LogGrappleVector(const Vec3& v)
{
    return LogGrappleFloat(v.x, "x") + LogGrappleFloat(v.y, "y") + LogGrappleFloat(v.z, "z");
}

uint32_t LogGrappleFlag(bool on, const char* label)
{
    return static_cast<uint32_t>(SyncLog::LogInt(on ? 1 : 0, label));
}

} // namespace

ClassDesc Grapple::s_ClassDesc("Grapple", "InfoEntity", &s_GrappleFactory);

Grapple::Grapple() = default;

// Also covers a grapple that ends without OnUnspawn having run, such as one whose Init failed. The
// chain's effect and texture are released here and not in ReleaseParts, since they are loaded in
// Init and belong to the object's whole life.
Grapple::~Grapple()
{
    ReleaseParts();
    SafeRelease(m_pChainEffect);
    SafeRelease(m_pChainTexture);
    m_Edict.Reset();
}

// The kind is tested before the cast, so the result is null for a missing edict, a missing payload
// or a payload of another kind.
const GrapplePayload* Grapple::GetGrapplePayload() const
{
    const PayloadEdict* edict = m_Edict.Get();
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    return payload && payload->GetKind() == PAYLOAD_GRAPPLE ? static_cast<const GrapplePayload*>(payload)
                                                            : nullptr;
}

Actor* Grapple::GetLauncher() const
{
    return m_Edict.Get() ? m_Edict.Get()->GetOwner() : nullptr;
}

Actor* Grapple::GetHooked() const
{
    return m_hAttachTarget.GetAs<Actor>();
}

// Zero stands for no hooked actor.
uint32_t Grapple::GetHookedId() const
{
    const Actor* hooked = GetHooked();
    return hooked ? hooked->GetID() : 0u;
}

// Reads the frame as it was last updated and does not refresh it. OnSpawn and Simulate call
// UpdateWorld first; RenderRope draws from what the last of them left.
Vec3 Grapple::GetLauncherPoint() const
{
    return GrappleRow(m_LauncherFrame.GetToRootMatrix(), 3);
}

bool Grapple::Init(const std::shared_ptr<PayloadEdict>& edict, const FireRecord& record)
{
    // All checks come before anything is stored. Bite and Simulate later use the edict's weapon
    // without testing it, and rely on this refusal.
    if (!edict || !record.m_pMuzzle || !edict->GetWeapon() || !edict->GetPayload() ||
        edict->GetPayload()->GetKind() != PAYLOAD_GRAPPLE) {
        LogPrint(2, "Grapple::Init: no grapple edict or muzzle.\n");
        return false;
    }
    // 1.
    m_Edict.Assign(edict);
    // 2.
    m_LauncherFrame.SetParent(record.m_pMuzzle);
    Mat4& local = m_LauncherFrame.GetToParentMatrix();
    // The matrix is reset before the offset is added to its position row, so the offset counts
    // from the muzzle alone.
    local = Mat4{};
    local(3, 0) += record.m_Offset.x;
    local(3, 1) += record.m_Offset.y;
    local(3, 2) += record.m_Offset.z;
    m_LauncherFrame.UpdateWorld();
    // 3. and 4. Looks only: a battle nobody draws loads neither.
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const GrapplePayload* payload = GetGrapplePayload();
    // The payload needs no test here, as the checks at the top proved its kind. A chain effect
    // that does not build is only logged: the grapple still works, and RenderRope draws nothing.
    if (battle && battle->GetServices().IsDrawn()) {
        if (!payload->m_ChainTexture.empty()) {
            TextureKey key;
            key.m_Name = payload->m_ChainTexture;
            m_pChainTexture = Texture::TextureFromFile(key, false);
        }
        EffectLibrary* library = GetEffectLibrary();
        if (library && !payload->m_ChainEffect.empty() &&
            !library->GetEffect(payload->m_ChainEffect.c_str(), &m_pChainEffect))
            LogPrint(2, "Grapple::Init: chain effect \"%s\" did not build.\n",
                     payload->m_ChainEffect.c_str());
    }
    return true;
}

void Grapple::OnSpawn()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const PayloadEdict* edict = m_Edict.Get();
    // 1.
    m_StartTime = battle ? battle->GetTime() : 0.0f;
    // The muzzle may have moved since Init, so the frame is refreshed before the hook's start is
    // read from it.
    m_LauncherFrame.UpdateWorld();
    m_Pos = GetLauncherPoint();
    // 2.
    m_MuzzleVelocity = Vec3();
    if (Actor* launcher = GetLauncher())
        m_MuzzleVelocity = GrapplePointVelocity(launcher->GetRigidBody(), m_Pos);
    const float speed = edict && edict->GetWeapon() ? edict->GetWeapon()->m_MuzzleSpeed : 0.0f;
    const Vec3 forward = GrappleRow(m_LauncherFrame.GetToRootMatrix(), 1);
    // Adds the weapon's speed on top of the launcher's motion. A muzzle moving at 20 along its own
    // forward axis with a muzzle speed of 100 sends the hook off at 120.
    m_MuzzleVelocity = GrappleAlong(m_MuzzleVelocity, forward, speed);
    // 3.
    m_pRope = std::make_unique<GrappleRope>(GrappleRope::kPoints, m_Pos, GrappleRope::kStiffness);
    m_pRope->SetLength(kMinRopeLength);
    m_pRope->SetMass(kRopeMass);
    // 4.
    SpawnHookEffect();
    // 5.
    m_bLaunching = true;
    if (battle)
        battle->AddGrapple(this);
}

void Grapple::SpawnHookEffect()
{
    const GrapplePayload* payload = GetGrapplePayload();
    if (m_bHookEffectOn || !payload || payload->m_HookEffect.empty() || !GetWorld())
        return;
    // Set whether or not the call below yields a handle, so the flag depends on the payload and
    // world alone. It also stops a second effect from being started.
    m_bHookEffectOn = true;
    Vec3 direction = kGrappleForward;
    // A zero velocity has no direction to normalize, so the effect then faces the default forward
    // axis.
    if (Vec3Length(m_MuzzleVelocity) > 0.0f)
        Vec3Normalize(direction, m_MuzzleVelocity);
    Mat4 at;
    Mat4FromDirUpPos(at, direction, kGrappleUp, m_Pos);
    SpawnWorldEffect(*GetWorld(), payload->m_HookEffect.c_str(), &at, nullptr, &m_pHookEffectRef);
}

void Grapple::OnUnspawn()
{
    ReleaseParts();
    if (GameCombatSim* battle = GameCombatSim::Of(GetWorld()))
        battle->RemoveGrapple(this);
    // The bank may fire again.
    if (auto* edict = dynamic_cast<GrappleEdict*>(m_Edict.Get())) {
        // The slot is cleared only while it still names this grapple, so a later one held by the
        // same bank is left in place.
        if (edict->m_LiveGrapple.Get() == this)
            edict->m_LiveGrapple.Reset();
    }
}

// Shared by OnUnspawn and the destructor. With m_pRope gone, Simulate and RenderRope return early,
// so neither can work on a grapple that has let go of its frames. The scene object is only pointed
// to, not owned, and is simply forgotten.
void Grapple::ReleaseParts()
{
    m_pRope.reset();
    m_LauncherFrame.SetParent(nullptr);
    m_AttachFrame.SetParent(nullptr);
    m_pAttachSceneObject = nullptr;
    ParticleSystemHandle::Stop(&m_pHookEffectRef);
    m_bHookEffectOn = false;
}

// A hook in flight never ends here; its limit is the range test in Simulate. Once it has bitten,
// the actor, the frame's parent and the struck part must all still be there, and the part must not
// have entered the kLostPartMask category.
bool Grapple::ShouldEnd() const
{
    if (m_bLaunching)
        return false;
    const Actor* hooked = GetHooked();
    if (!hooked || !hooked->IsSpawned() || !m_AttachFrame.GetParent() || !m_pAttachSceneObject)
        return true;
    return !m_pAttachSceneObject->GetEntity() || (m_pAttachSceneObject->m_QueryMask & kLostPartMask) != 0;
}

void Grapple::Update()
{
    // A grapple on its way out does nothing more.
    if (IsKilled())
        return;
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    // 1.
    if (!battle || !GetLauncher() || !IsSpawned() || ShouldEnd()) {
        Destroy();
        return;
    }
    // 2.
    Simulate(battle->GetLastStep());
}

// Turns a flying hook into a tether. It runs from Simulate, which has already checked the payload,
// launcher and battle.
void Grapple::Bite(GameCombatSim& battle, Actor& target, SceneObject* part, const Vec3& origin,
                   const Vec3& direction, float distance)
{
    const GrapplePayload* payload = GetGrapplePayload();
    PayloadEdict* edict = m_Edict.Get();
    Actor* launcher = GetLauncher();
    m_Pos = GrappleAlong(origin, direction, distance);
    m_hAttachTarget.Assign(&target);
    // The hook rides the struck part's node at the bite point.
    Frame* node = part ? part->m_Model.m_pFrame : nullptr;
    if (!node)
        node = target.GetRootFrame();
    Vec3 bite = m_Pos;
    // The world position becomes a position in the node's own space, so the hook moves and turns
    // with the part. For an unrotated node at (100, 0, 0), a bite at (103, 0, 0) is stored as (3,
    // 0, 0).
    if (node)
        Mat4InvTransformPoint(bite, node->GetToRootMatrix(), m_Pos);
    Mat4FromDirUpPos(m_AttachFrame.GetToParentMatrix(), kGrappleForward, kGrappleUp, bite);
    m_AttachFrame.SetParent(node);
    // The local matrix and parent must both be set before this update, because the impact effect
    // and sound below are placed by this frame.
    m_AttachFrame.UpdateWorld();
    m_pAttachSceneObject = part;
    ParticleSystemHandle::Stop(&m_pHookEffectRef);
    m_bHookEffectOn = false;
    // Looks and sound, at the bite.
    if (!payload->m_ImpactEffect.empty())
        SpawnWorldEffect(battle, payload->m_ImpactEffect.c_str(), nullptr, &m_AttachFrame, nullptr);
    if (!payload->m_ImpactSound.empty())
        PlayWorldSound(payload->m_ImpactSound.c_str(), payload->m_ImpactSoundMinRange,
                       payload->m_ImpactSoundMaxRange, 1, nullptr, &m_AttachFrame, false, nullptr);
    // Clearing this stops the ray casts, so one grapple bites and deals its damage only once.
    m_bLaunching = false;
    DamageInfo info;
    info.attacker = launcher ? launcher->GetCombatPlayer() : nullptr;
    info.source = launcher;
    info.statisticsKey = edict->GetWeapon()->m_Number;
    info.amount = payload->m_Damage;
    info.hitPart = part;
    info.flags = edict->GetFlags() | kDirectHitFlag;
    // Damage comes last, when the hook's target, frame and part are all in place, so whatever the
    // hit sets off finds a finished tether.
    target.Damage(info);
}

// The order matters: the hook moves first, then the rope is fitted between the new ends, then the
// pull is worked out from the new length, and the break test uses that pull.
void Grapple::Simulate(float dt)
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const GrapplePayload* payload = GetGrapplePayload();
    Actor* launcher = GetLauncher();
    if (!battle || !payload || !launcher || !m_pRope)
        return;
    const Weapon* weapon = m_Edict.Get()->GetWeapon();
    m_LauncherFrame.UpdateWorld();
    const Vec3 launchPoint = GetLauncherPoint();
    // 1.
    if (m_bLaunching) {
        const float speed = Vec3Length(m_MuzzleVelocity);
        Vec3 direction = kGrappleForward;
        if (speed > 0.0f)
            Vec3Normalize(direction, m_MuzzleVelocity);
        // a.
        RayCastQuery ray;
        ray.m_Origin = m_Pos;
        ray.m_Direction = direction;
        // The ray covers exactly the distance the hook would move this frame, so it cannot skip
        // over a thin target. At a speed of 300 and a step of 0.02 that is 6 units.
        ray.m_Length = speed * dt;
        // The hook starts at the launcher's own muzzle, so the launcher's amalgam is left out of
        // the cast.
        ray.m_IgnoreAmalgam = launcher->GetAmalgamID();
        ray.m_ExcludeMask = kRayMask;
        RayCastResult hit;
        const bool met = ray.m_Length > 0.0f && battle->RayCast(&hit, ray, true);
        // A hit on something that is not an Actor leaves this null, and the hook flies on as if it
        // had met nothing.
        Actor* struck =
            met && hit.m_pEntity ? CachedCast<Actor>(static_cast<EntityBase*>(hit.m_pEntity)) : nullptr;
        // b.
        const float longest = std::max(weapon->m_Range * 0.25f, kMinRopeLength);
        m_pRope->SetLength(std::clamp(GrappleDistance(m_Pos, launchPoint), kMinRopeLength, longest));
        if (!struck) {
            // c.
            m_Pos = GrappleAlong(m_Pos, m_MuzzleVelocity, dt);
        } else {
            // d.
            Bite(*battle, *struck, hit.m_pObject, ray.m_Origin, direction, hit.m_Distance);
        }
    }
    // 2.
    Actor* hooked = GetHooked();
    if (hooked) {
        m_AttachFrame.UpdateWorld();
        m_Pos = GrappleRow(m_AttachFrame.GetToRootMatrix(), 3);
    }
    // 3. Looks only.
    if (m_pHookEffectRef && m_pHookEffectRef->GetSystem()) {
        ParticleSystem* system = m_pHookEffectRef->GetSystem();
        Mat4& at = system->GetToParentMatrix();
        at(3, 0) = m_Pos.x;
        at(3, 1) = m_Pos.y;
        at(3, 2) = m_Pos.z;
        const std::vector<RopePoint>& points = m_pRope->GetPoints();
        if (points.size() > 1) {
            Vec3 last;
            Vec3Subtract(last, points.back().m_Position, points[points.size() - 2].m_Position);
            // The hook's look lines up with the last rope segment. When that segment is too short
            // to give a direction, the old orientation stays and only the position changes.
            if (Vec3Length(last) >= 0.0001f) {
                Vec3Normalize(last, last);
                Mat4FromDirUpPos(at, last, kGrappleUp, m_Pos);
            }
        }
        system->UpdateWorld();
    }
    // 4.
    m_pRope->Simulate(launchPoint, m_Pos, dt);
    // 5.
    Vec3 d;
    Vec3Subtract(d, m_Pos, launchPoint);
    const float length = Vec3Length(d);
    // Slack up to half the range costs nothing. With a range of 400 and a length of 230, 30 units
    // count, which gives a tension of 300000. It is computed in flight as well, but pulls only
    // once something is hooked.
    m_Tension = std::max(length - weapon->m_Range * 0.5f, 0.0f) * kTensionPerUnit;
    Vec3 u = kGrappleForward;
    // Guards the division when hook and muzzle are at nearly the same point; the tension is then
    // zero unless the range is tiny.
    if (length >= 0.0001f)
        u = Vec3(d.x / length, d.y / length, d.z / length);
    if (hooked) {
        RigidBody& ours = launcher->GetRigidBody();
        const Vec3& ourCentre = ours.m_ActiveConfig.m_Centroid;
        // The lever runs from the body's centroid to the muzzle, so an off-centre pull turns the
        // launcher as well as moving it. The hooked body gets the opposite force at the hook.
        ours.AddImpulseAtPoint(
            Vec3(u.x * m_Tension, u.y * m_Tension, u.z * m_Tension),
            Vec3(launchPoint.x - ourCentre.x, launchPoint.y - ourCentre.y, launchPoint.z - ourCentre.z), dt);
        RigidBody& theirs = hooked->GetRigidBody();
        const Vec3& theirCentre = theirs.m_ActiveConfig.m_Centroid;
        theirs.AddImpulseAtPoint(
            Vec3(-u.x * m_Tension, -u.y * m_Tension, -u.z * m_Tension),
            Vec3(m_Pos.x - theirCentre.x, m_Pos.y - theirCentre.y, m_Pos.z - theirCentre.z), dt);
    }
    // 6.
    if (length > weapon->m_Range || (hooked && 2.0f * m_Tension > payload->m_BreakForce)) {
        LogPrint(4, "Grapple: the chain breaks %.1f from its launcher (\"%s\").\n",
                 static_cast<double>(length), payload->m_BreakSound.c_str());
        if (!payload->m_BreakSound.empty()) {
            Mat4 at;
            // Here d is the full vector from launcher to hook, not a unit one, so 0.5 places the
            // sound midway along the chain.
            Mat4FromDirUpPos(at, kGrappleForward, kGrappleUp, GrappleAlong(launchPoint, d, 0.5f));
            PlayWorldSound(payload->m_BreakSound.c_str(), payload->m_BreakSoundMinRange,
                           payload->m_BreakSoundMaxRange, 1, &at, nullptr, false, nullptr);
        }
        Destroy();
    }
}

void Grapple::RenderRope(SceneRenderContext& context)
{
    const GrapplePayload* payload = GetGrapplePayload();
    ParticleQuadBuffer* buffer = ParticleSystemManager::GetQuadBuffer();
    if (!m_pRope || !payload || !buffer || !context.m_pCamera || !m_pChainEffect)
        return;
    const Vec3 launchPoint = GetLauncherPoint();
    Sphere bounds;
    // The sphere around the straight line between the ends is centred on its midpoint and has half
    // its length as radius.
    bounds.center = GrappleAlong(
        launchPoint, Vec3(m_Pos.x - launchPoint.x, m_Pos.y - launchPoint.y, m_Pos.z - launchPoint.z), 0.5f);
    bounds.radius = 0.5f * GrappleDistance(m_Pos, launchPoint);
    // Measures to the sphere's near side, so a long chain is not dropped while one end is close.
    // With the camera 500 from the centre of a chain 200 long, 400 is compared.
    if (GrappleDistance(context.m_CameraPos, bounds.center) - bounds.radius >
            payload->m_ChainVisibleDistance ||
        !SphereIntersectsPlanes(context.m_Frustum.planes, 6, bounds))
        return;
    std::vector<Vec3> points;
    m_pRope->GetPositions(points);
    Mat4 viewProjection;
    Mat4Multiply(viewProjection, context.m_pCamera->GetProjection(), context.m_pCamera->GetView());
    const Vec3 cameraDirection = GrappleRow(context.m_CameraWorld, 1);
    DrawRopeRibbon(*buffer, viewProjection, cameraDirection, points, m_pChainEffect, m_pChainTexture,
                   kRopeTextureLength, kRopeHalfWidth);
}

// Pointers are logged only as set or not set, and the hooked actor by its id, because addresses
// differ from one machine to the next. The hook effect's entry keeps the handle's label but logs
// m_bHookEffectOn.
uint32_t Grapple::SyncLogState()
{
    uint32_t sum = SyncLog::LogChild([this] { return BaseSyncLogState(); }, "__super");
    sum += LogGrappleFloat(m_StartTime, "m_StartTime");
    sum += SyncLog::LogChild([this] { return LogGrappleVector(m_Pos); }, "m_Pos");
    sum += SyncLog::LogChild([this] { return LogGrappleVector(m_MuzzleVelocity); }, "m_MuzzleVelocity");
    sum += SyncLog::LogUInt(GetHookedId(), "GetNetworkID(m_hAttachTarget)");
    sum += SyncLog::LogChild([this] { return LogMatrixChecksum(m_AttachFrame.GetToRootMatrix()); },
                             "m_AttachFrame.WTM()");
    sum += SyncLog::LogChild([this] { return LogMatrixChecksum(m_AttachFrame.GetToParentMatrix()); },
                             "m_AttachFrame.LTM()");
    sum += LogGrappleFlag(m_pAttachSceneObject != nullptr, "m_pAttachSceneObject != NULL");
    sum += LogGrappleFlag(m_bHookEffectOn, "m_pHookEffectRef != NULL");
    sum += LogGrappleFlag(m_pRope != nullptr, "m_pRope != NULL");
    sum += LogGrappleFlag(m_bLaunching, "m_bLaunching");
    sum += LogGrappleFlag(m_bRetracting, "m_bRetracting");
    return sum;
}

Grapple* FireGrapple(PayloadEdict& edict, const FireRecord& record)
{
    GameCombatSim* battle = GetEdictBattle(edict);
    if (!battle || !record.m_pMuzzle) {
        LogPrint(2, "FireGrapple: no battle or muzzle.\n");
        return nullptr;
    }
    // Spawning is held back so that Init can supply the edict and launcher frame before OnSpawn
    // uses them.
    auto* grapple =
        static_cast<Grapple*>(battle->CreateEntity(&Grapple::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!grapple) {
        LogPrint(2, "FireGrapple: no grapple made.\n");
        return nullptr;
    }
    if (!grapple->Init(edict.shared_from_this(), record)) {
        // Init failed before the entity was spawned, so it is destroyed here and the caller gets
        // null.
        grapple->Destroy();
        return nullptr;
    }
    battle->SpawnEntity(grapple);
    return grapple;
}
