/*
 * Implements the battle entity that has health, an owner, a picking sphere and a steered rigid
 * body. Damage lowers the health and queues a killed actor with the battle; Die later marks the
 * death and tells the attachments. Picking works from a local sphere built out of the scene
 * objects' boxes, whose world centre is cached by battle time. Steering turns a waypoint into the
 * body's net force and torque, computed in body space and stored in world space. Most of these
 * steps go through GetBattle or GetWorld, so each has a fallback for an actor that is in neither.
 */
#include "game/combat/entities/Actor.h"

#include "engine/core/Ellipsoid.h"
#include "engine/core/Frame.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/ShipDynamics.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

namespace {

const EntityFactoryOf<Actor> s_ActorFactory;

// Stays 0 until the constant is read from the data file. The entry below keeps this variable's
// address, so both must live equally long.
float s_DefCollDamageFactor = 0.0f;
GlobalConstEntry s_DefCollDamageFactorEntry(&s_DefCollDamageFactor, "ACTOR_DEF_COLL_DAMAGE_FACTOR",
                                            ParseConstFloat, "Data/Combat/actor.txt");

constexpr float kTinyStep = 1.1920929e-7f; // 2^-23

Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Plus(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Mul(const Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
Vec3 Hadamard(const Vec3& a, const Vec3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
float Len(const Vec3& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// Gives back one holder's handle; the manager removes the system once no
// holder is left.
void ReleaseHeld(ParticleSystemHandle* handle)
{
    // System and manager are fetched first because the handle cannot be used after its release.
    ParticleSystem* system = handle->GetSystem();
    ParticleSystemManager* manager = system->GetManager();
    ParticleSystemHandle::Release(&handle);
    if (manager)
        manager->Release(system);
}

uint32_t FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// fmin and fmax (a NaN loses) without the library call.
float ActorMin(float a, float b)
{
    // The test a != a is true only for a NaN, which then gives way to b; a NaN in b fails the
    // first comparison, so a is kept.
    return b < a || a != a ? b : a;
}
float ActorMax(float a, float b)
{
    return b > a || a != a ? b : a;
}

// The box's axis-aligned bounds from its centre and reach along each world
// axis: the extreme corners without walking all eight.
void ActorBoxBounds(const OrientedBox& box, Vec3& lo, Vec3& hi)
{
    // Each box axis adds its extent times the size of its component along the world axis. A box
    // with extents 2, 1, 1 turned a quarter around z has axes (0,1,0), (-1,0,0) and (0,0,1), so
    // its reach is 1, 2, 1. The sums are kept in double and rounded to float once, at the end.
    double reach[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        const double e = box.extent[i];
        reach[0] += e * std::fabs(static_cast<double>(box.axis[i].x));
        reach[1] += e * std::fabs(static_cast<double>(box.axis[i].y));
        reach[2] += e * std::fabs(static_cast<double>(box.axis[i].z));
    }
    lo = Vec3(static_cast<float>(box.center.x - reach[0]), static_cast<float>(box.center.y - reach[1]),
              static_cast<float>(box.center.z - reach[2]));
    hi = Vec3(static_cast<float>(box.center.x + reach[0]), static_cast<float>(box.center.y + reach[1]),
              static_cast<float>(box.center.z + reach[2]));
}

} // namespace

ClassDesc Actor::s_ClassDesc("Actor", "TargetableEntity", &s_ActorFactory);

// The amount is the largest float, enough to bring down any finite health. It names no attacker
// and ignores alliances, so the relation test in Damage cannot stop it, though invulnerability
// still does.
const DamageInfo DamageInfo::kKill = {
    nullptr, nullptr, 0, 3.4028235e38f, nullptr, 0, DamageInfo::FLAG_IGNORE_ALLIANCE};

void RegisterActorLabels()
{
    // Registration goes by source file name, so this call has to stay in the same file as the
    // constants it registers.
    RegisterConstantsDeclaredIn(__FILE__);
}

Actor::Actor() = default;

Actor::~Actor()
{
    ClearHitEffects();
    // Each attachment is unlinked before it hears, so it may free itself.
    while (ActorAttachment* attachment = m_pFirstAttachment) {
        attachment->Detach();
        attachment->OnActorDestroyed(*this);
    }
}

GameCombatSim* Actor::GetBattle() const
{
    return GameCombatSim::Of(GetWorld());
}

float Actor::BattleTime() const
{
    return GetWorld() ? GetWorld()->GetTime() : 0.0f;
}

void Actor::OnSpawn()
{
    m_SensorMarker.Reset(this);
    if (GameCombatSim* battle = GetBattle())
        battle->AddLazyEntity(this);
}

// The battle drops its references first, while GetBattle can still reach it through the world; the
// marker is hidden last.
void Actor::OnUnspawn()
{
    if (GameCombatSim* battle = GetBattle())
        battle->OnEntityRemoved(this);
    m_SensorMarker.Hide();
}

float Actor::GetCollisionDamageFactor(const EntityBase* other) const
{
    return s_DefCollDamageFactor;
}

bool Actor::IsHitEffectReady() const
{
    return BattleTime() >= m_HitEffectReadyTime;
}

void Actor::SetHitEffectCooldown(float duration)
{
    // A negative duration counts as zero, so the effect is ready at once and the ready time is not
    // set in the past.
    m_HitEffectReadyTime = BattleTime() + std::max(duration, 0.0f);
}

// Holds the new system and retires the oldest one when the list is full. A retired system keeps
// its handle while it fades, so it lives on until SweepRetiredHitEffects, and it no longer counts
// towards the maximum. With a maximum of 3 and three effects held, a fourth moves the first to the
// retired list and three remain.
void Actor::AttachHitEffect(ParticleSystem* system, const SceneObject* part, float fadeIn)
{
    if (!system)
        return;
    const int32_t most = GetMaxHitEffects();
    if (!m_HitEffects.empty() && int32_t(m_HitEffects.size()) >= most) {
        ParticleSystemHandle* oldest = m_HitEffects.front();
        m_HitEffects.erase(m_HitEffects.begin());
        oldest->GetSystem()->FadeOut(kHitEffectFadeOut);
        m_RetiredHitEffects.push_back(oldest);
    }
    // With a maximum below 1 nothing new is held, yet the step above has still retired one older
    // effect.
    if (most < 1)
        return;
    m_HitEffects.push_back(system->CreateHandle());
    system->FadeIn(fadeIn);
}

void Actor::DetachHitEffect(ParticleSystem* system)
{
    for (auto held = m_HitEffects.begin(); held != m_HitEffects.end(); ++held) {
        if ((*held)->GetSystem() == system) {
            ParticleSystemHandle* handle = *held;
            // The handle leaves the list before its release, and the return has to follow because
            // the erase invalidated the iterator. Retired effects are not searched.
            m_HitEffects.erase(held);
            ReleaseHeld(handle);
            return;
        }
    }
}

void Actor::ClearHitEffects()
{
    // Both lists are emptied before the first release, so anything a release might call back into
    // finds no handle that is about to go.
    std::vector<ParticleSystemHandle*> held;
    held.swap(m_HitEffects);
    held.insert(held.end(), m_RetiredHitEffects.begin(), m_RetiredHitEffects.end());
    m_RetiredHitEffects.clear();
    for (ParticleSystemHandle* handle : held)
        ReleaseHeld(handle);
}

// Lets go of the retired effects that have finished fading and keeps the others in their order by
// moving them down in place. Systems with no holder left are collected and given to their manager
// only after the list is consistent again.
void Actor::SweepRetiredHitEffects()
{
    std::vector<ParticleSystem*> finished;
    size_t kept = 0;
    for (ParticleSystemHandle* handle : m_RetiredHitEffects) {
        ParticleSystem* system = handle->GetSystem();
        if (!system->IsFadedOut()) {
            m_RetiredHitEffects[kept++] = handle;
            continue;
        }
        ParticleSystemHandle::Release(&handle);
        // Another holder may still use the system, and then it is not handed back here. If two
        // retired handles share one system, the count reaches zero only at the second, so it is
        // collected once.
        if (system->GetHandleCount() == 0)
            finished.push_back(system);
    }
    m_RetiredHitEffects.resize(kept);
    for (ParticleSystem* system : finished)
        if (ParticleSystemManager* manager = system->GetManager())
            manager->Release(system);
}

// True when a held effect of that name already covers the point, within 0.8 of its largest scale.
// The matrix rows 0 to 2 give the scaled axes and row 3 the position: with a longest axis of 2 the
// reach is 1.6, and a point at exactly 1.6 is not near. Retired effects do not count.
bool Actor::HasHitEffectNear(const std::string& name, const Vec3& point) const
{
    for (const ParticleSystemHandle* handle : m_HitEffects) {
        const ParticleSystem* system = handle ? handle->GetSystem() : nullptr;
        if (!system || system->GetName() != name)
            continue;
        const Mat4& frame = system->GetOverrideMatrix();
        float largest = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
            largest = std::max(largest, Vec3(frame(axis, 0), frame(axis, 1), frame(axis, 2)).Length());
        const Vec3 offset(point.x - frame(3, 0), point.y - frame(3, 1), point.z - frame(3, 2));
        const float reach = 0.8f * largest;
        if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z < reach * reach)
            return true;
    }
    return false;
}

ParticleSystem* Actor::GetHitEffect(int index) const
{
    return index >= 0 && size_t(index) < m_HitEffects.size() ? m_HitEffects[size_t(index)]->GetSystem()
                                                             : nullptr;
}

ParticleSystem* Actor::GetRetiredHitEffect(int index) const
{
    return index >= 0 && size_t(index) < m_RetiredHitEffects.size()
               ? m_RetiredHitEffects[size_t(index)]->GetSystem()
               : nullptr;
}

// Decides whether the hit counts, then lowers the health, which may go below zero. Hits with the
// ignore flag, without an attacking player or on an ownerless actor count. Between two players the
// relation must be below 1, and a player's own hits are dropped.
void Actor::Damage(const DamageInfo& info)
{
    if (IsInvulnerable())
        return;
    const int32_t attacker = info.attacker ? info.attacker->m_PlayerIndex : -1;
    bool applies =
        (info.flags & DamageInfo::FLAG_IGNORE_ALLIANCE) != 0 || attacker == -1 || m_PlayerIndex == -1;
    if (!applies && attacker != m_PlayerIndex) {
        const GameCombatSim* battle = GetBattle();
        applies = battle ? battle->GetRelation(attacker, m_PlayerIndex) < 1 : true;
    }
    if (!applies)
        return;
    m_Health -= info.amount;
    // The two flags keep a second hit from queueing the same actor again. Death is not handled
    // here, so the actor stays whole while the code that dealt the damage runs on.
    if (m_Health <= 0.0f && !IsKillQueued() && !HasDied()) {
        m_Flags |= FLAG_KILL_QUEUED;
        if (GameCombatSim* battle = GetBattle())
            battle->QueueKilledActor(this);
    }
}

void Actor::Die()
{
    // The died flag is set before the queue flag is cleared and before anyone is told, so damage
    // dealt from a callback cannot queue the actor again.
    m_Flags |= FLAG_DIED;
    m_Flags &= ~FLAG_KILL_QUEUED;
    // Detach must unlink the head of the list, otherwise this loop would not end. OnDeath comes
    // after it, when the attachments present at death have been told.
    while (ActorAttachment* attachment = m_pFirstAttachment) {
        attachment->Detach();
        attachment->OnActorDied(*this);
    }
    OnDeath();
}

void Actor::SetVisible(bool visible)
{
    const uint8_t v = visible ? 1 : 0;
    if (v == m_bVisible || v == m_bRequestedVisible)
        return;
    m_bRequestedVisible = v;
    // The fade lasts one second of battle time, which lets UpdateFade use the time left directly
    // as a fraction.
    m_FadeEndTime = BattleTime() + 1.0f;
    UpdateFade();
    SetFade(m_FadeAlpha);
}

// The visible state changes only when the fade is over; until then the alpha follows the time
// left. A quarter of a second after a request to appear, r is 0.75 and the alpha 0.25; after a
// request to vanish it is 0.75.
void Actor::UpdateFade()
{
    if (m_bRequestedVisible == m_bVisible)
        return;
    const float now = BattleTime();
    if (now > m_FadeEndTime) {
        m_bVisible = m_bRequestedVisible;
        if (m_bVisible)
            m_FadeAlpha = 1.0f;
        return;
    }
    const float r = m_FadeEndTime - now;
    m_FadeAlpha = m_bRequestedVisible ? 1.0f - r : r;
}

// Hands the actor to another player. The battle hears of it before the index changes, while it can
// still find the actor under its old owner, and again after the body has its new amalgam id, the
// marker is reset and OnPlayerChanged has run. Setting the same owner again does nothing and uses
// up no id.
void Actor::SetPlayer(int32_t index)
{
    if (index == m_PlayerIndex)
        return;
    const int32_t old = m_PlayerIndex;
    GameCombatSim* battle = GetBattle();
    if (battle)
        battle->OnActorOwnerChanging(this);
    m_PlayerIndex = index;
    if (CombatSim* world = GetWorld())
        m_RigidBody.SetAmalgamID(world->AllocateAmalgamID());
    m_SensorMarker.ResetIfBound();
    OnPlayerChanged(old, index);
    if (battle)
        battle->OnActorOwnerChanged(this);
}

bool Actor::GetSeen(int32_t player) const
{
    // Any index outside the table, including the -1 of an ownerless actor, reads as not seen, and
    // SetSeen ignores it.
    return player >= 0 && player < kMaxPlayers && m_bSeen[player] != 0;
}

void Actor::SetSeen(int32_t player, bool seen)
{
    if (player >= 0 && player < kMaxPlayers)
        m_bSeen[player] = seen ? 1 : 0;
}

int32_t Actor::GetRelationToPlayer(int32_t index) const
{
    const GameCombatSim* battle = GetBattle();
    return battle ? battle->GetRelation(m_PlayerIndex, index) : 0;
}

int32_t Actor::GetRelationToActor(const Actor& other) const
{
    return GetRelationToPlayer(other.m_PlayerIndex);
}

bool Actor::IsHostileToPlayer(const CombatPlayer* player) const
{
    // A relation of 0 is hostile here, and 0 is also what GetRelationToPlayer gives without a
    // battle. The friendly test needs a relation above 0, so it fails in that case.
    return player && GetRelationToPlayer(player->m_PlayerIndex) <= 0;
}

bool Actor::IsFriendlyToLocalPlayer() const
{
    const GameCombatSim* battle = GetBattle();
    return battle && GetRelationToPlayer(battle->GetLocalPlayerIndex()) > 0;
}

bool Actor::IsOwnedByLocalPlayer() const
{
    const GameCombatSim* battle = GetBattle();
    return battle && m_PlayerIndex == battle->GetLocalPlayerIndex();
}

CombatPlayer* Actor::GetCombatPlayer() const
{
    const GameCombatSim* battle = GetBattle();
    return battle && m_PlayerIndex != -1 ? battle->GetPlayer(m_PlayerIndex) : nullptr;
}

// Rebuilds the local bounds, the picking sphere and its world copy from the visible objects'
// boxes. Call it after objects have been added, hidden or moved within the actor; movement of the
// whole actor is covered by the world centre refresh in GetWorldPickingSphere.
void Actor::UpdatePickingSphere()
{
    // PhysicalEntity::GetBounds from the world boxes just refreshed, rather
    // than asking every model for its box again.
    Vec3 lo(-0.01f, -0.01f, -0.01f), hi(0.01f, 0.01f, 0.01f);
    if (FirstObject()) {
        // Inverted limits let the first box replace them in full. Without objects the tiny box
        // above stays, so the ellipsoid does not collapse to a point.
        lo = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
        hi = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    }
    const std::vector<SceneObject*>& objects = GetObjects();
    SceneObject::Prefetch(objects);
    for (size_t i = 0; i < objects.size(); ++i) {
        SceneObject::PrefetchAhead(objects, i);
        SceneObject* object = objects[i];
        object->UpdateBounds();
        if (object->IsHidden() || !object->HasBoundsBox())
            continue;
        OrientedBox box = object->m_Hull.m_Box;
        // The hulls are in world space; bringing each box into the root frame makes the result
        // independent of where the actor stands.
        if (m_pRootFrame)
            BoxToLocal(box, m_pRootFrame->GetToRootMatrix(), box);
        Vec3 boxLo, boxHi;
        ActorBoxBounds(box, boxLo, boxHi);
        lo = Vec3(ActorMin(lo.x, boxLo.x), ActorMin(lo.y, boxLo.y), ActorMin(lo.z, boxLo.z));
        hi = Vec3(ActorMax(hi.x, boxHi.x), ActorMax(hi.y, boxHi.y), ActorMax(hi.z, boxHi.z));
    }
    EllipsoidFromBounds(lo, hi, m_LocalBounds);
    Sphere local;
    CollectSpheres(local, false);
    m_PickingCentre = local.center;
    m_PickingRadius = local.radius;
    m_WorldPicking.radius = m_PickingRadius;
    m_WorldPicking.center = m_PickingCentre;
    if (m_pRootFrame)
        Mat4TransformPointCopy(m_WorldPicking.center, m_pRootFrame->GetToRootMatrix(), m_PickingCentre);
    // The stamp marks the world centre as current, so the getters do not transform it again at
    // this battle time.
    m_WorldPickingTime = BattleTime();
}

const Sphere& Actor::GetWorldPickingSphere()
{
    // The centre is transformed at most once per battle time. A move made later at the same time
    // is not seen until the clock advances.
    if (BattleTime() > m_WorldPickingTime) {
        m_WorldPicking.center = m_PickingCentre;
        if (m_pRootFrame)
            Mat4TransformPointCopy(m_WorldPicking.center, m_pRootFrame->GetToRootMatrix(), m_PickingCentre);
        m_WorldPickingTime = BattleTime();
    }
    return m_WorldPicking;
}

// Gives the same centre as GetWorldPickingSphere but leaves the cache alone, which lets it be
// const; a stale centre is worked out anew on each call.
Vec3 Actor::PeekWorldPickingCentre() const
{
    if (BattleTime() <= m_WorldPickingTime)
        return m_WorldPicking.center;
    Vec3 centre = m_PickingCentre;
    if (m_pRootFrame)
        Mat4TransformPointCopy(centre, m_pRootFrame->GetToRootMatrix(), m_PickingCentre);
    return centre;
}

Ellipsoid Actor::GetWorldBounds() const
{
    Ellipsoid world = m_LocalBounds;
    if (m_pRootFrame)
        Mat4TransformPointCopy(world.m_Centre, m_pRootFrame->GetToRootMatrix(), m_LocalBounds.m_Centre);
    // The matrix moves only the centre. The orientation comes from the rigid body, and the other
    // members keep their local values.
    world.m_Orientation = m_RigidBody.m_ActiveConfig.m_Orientation;
    return world;
}

bool Actor::GetWorldSurfacePoint(Vec3& point, Vec3& normal)
{
    Frame* frame = nullptr;
    Vec3 local;
    Vec3 localNormal;
    if (!GetSurfacePointAndNormal(frame, local, localNormal) || !frame)
        return false;
    Mat4TransformPointCopy(point, frame->GetToRootMatrix(), local);
    Mat4TransformNormalCopy(normal, frame->GetToRootMatrix(), localNormal);
    // A normal with no length would give callers no direction to work with, so +z stands in. Other
    // normals are passed on as transformed, without being normalised.
    if (Vec3LengthSquared(normal) == 0.0f)
        normal = Vec3(0.0f, 0.0f, 1.0f);
    return true;
}

bool Actor::GetSurfacePointAndNormal(Frame*& frame, Vec3& point, Vec3& normal)
{
    CombatSim* world = GetWorld();
    return world && GetSurfacePoint(*this, world->GetSeedState(), frame, point, normal);
}

// Picks a point on one ship section, or on any of them when section is -1. Objects whose part code
// is not a section are left out even then. On failure the frame and chosenSection are not written.
bool Actor::GetSectionSurfacePoint(int32_t section, Frame*& frame, Vec3& point, Vec3& normal,
                                   int32_t* chosenSection)
{
    CombatSim* world = GetWorld();
    if (!world)
        return false;
    const SceneObject* chosen = nullptr;
    auto isSection = [section](const SceneObject& object) {
        return object.m_PartCode >= 0 && object.m_PartCode < ShipBase::kSectionCount &&
               (section == -1 || object.m_PartCode == section);
    };
    if (!PickSurfacePoint(*this, world->GetSeedState(), isSection, chosen, point, normal))
        return false;
    frame = chosen->m_Model.m_pFrame;
    if (chosenSection)
        *chosenSection = chosen->m_PartCode;
    return true;
}

// Searches in order of preference: a focal ship friendly to the local player, then any focal ship,
// then any other focal actor among the spawned entities. With ownSideOnly the search ends after
// the first step. The first match in list order wins, and null means there is none.
Actor* FindFocalActor(GameCombatSim& battle, bool ownSideOnly)
{
    const std::vector<ShipBase*>& ships = battle.GetFieldShips();
    for (ShipBase* ship : ships)
        if (ship->IsFocal() && ship->IsFriendlyToLocalPlayer())
            return ship;
    if (ownSideOnly)
        return nullptr;
    for (ShipBase* ship : ships)
        if (ship->IsFocal())
            return ship;
    for (EntityBase* entity : battle.GetSpawned()) {
        Actor* actor = dynamic_cast<Actor*>(entity);
        if (actor && actor->IsFocal())
            return actor;
    }
    return nullptr;
}

Vec3 Actor::GetVelocity() const
{
    return BodyVelocity(m_RigidBody);
}

Vec3 Actor::GetVelocityUnlessFrozen() const
{
    const GameCombatSim* battle = GetBattle();
    // The body keeps its momentum during a pause, so its velocity has to be reported as zero
    // explicitly.
    if (battle && battle->IsPaused())
        return Vec3(0.0f, 0.0f, 0.0f);
    return GetVelocity();
}

Vec3 Actor::GetAngularVelocity() const
{
    return BodyAngularVelocity(m_RigidBody);
}

void Actor::SetVelocity(const Vec3& velocity)
{
    m_RigidBody.m_ActiveConfig.m_Momentum = Mul(velocity, m_RigidBody.m_Mass);
}

void Actor::SetAngularVelocity(const Vec3& angularVelocity)
{
    const Quat& q = m_RigidBody.m_ActiveConfig.m_Orientation;
    // The rotational mass is given per body axis, so the spin is taken into body space, scaled
    // there and turned back to world space.
    const Vec3 local = RotateToLocal(q, angularVelocity);
    m_RigidBody.m_ActiveConfig.m_RotMomentum = RotateToWorld(q, Hadamard(local, m_RigidBody.m_RotMass));
}

Vec3 Actor::GetCentreOffset() const
{
    return Sub(GetSphere().center, m_RigidBody.m_ActiveConfig.m_Centroid);
}

float Actor::GetReach() const
{
    // This is the radius around the centroid that encloses the bounding sphere: an offset of 2 and
    // a radius of 5 give 7.
    return Len(GetCentreOffset()) + GetSphere().radius;
}

float Actor::SurfaceDistance(const Actor& a, const Actor& b)
{
    // Negative when the spheres overlap: centres 5 apart with radii 3 and 4 give -2.
    return Len(Sub(a.GetSphere().center, b.GetSphere().center)) - a.GetSphere().radius - b.GetSphere().radius;
}

// Compares the actor with a reference state; each limit set to kNoLimit skips its test, and a
// value equal to its limit still passes. Facing compares only the bodies' y axes, in radians, so a
// roll about that axis makes no difference.
bool Actor::IsNear(const MotionState& reference, float maxDistance, float maxSpeedDifference,
                   float maxFacingAngle, float maxAngularSpeedDifference) const
{
    if (maxDistance != kNoLimit &&
        Len(Sub(m_RigidBody.m_ActiveConfig.m_Centroid, reference.position)) > maxDistance)
        return false;
    if (maxSpeedDifference != kNoLimit && Len(Sub(GetVelocity(), reference.velocity)) > maxSpeedDifference)
        return false;
    if (maxAngularSpeedDifference != kNoLimit &&
        Len(Sub(GetAngularVelocity(), reference.angularVelocity)) > maxAngularSpeedDifference)
        return false;
    if (maxFacingAngle != kNoLimit) {
        const Vec3 a = RotateToWorld(reference.orientation, Vec3(0, 1, 0));
        const Vec3 b = RotateToWorld(m_RigidBody.m_ActiveConfig.m_Orientation, Vec3(0, 1, 0));
        // Rounding can push the product slightly past 1, where acos gives NaN; the comparison
        // below would then be false and the angle would pass unchecked.
        const float dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0f, 1.0f);
        if (std::acos(dot) > maxFacingAngle)
            return false;
    }
    return true;
}

void Actor::ApplySteering(const ShipDynamics& dynamics, const CombatWaypoint& given,
                          ISteeringBehaviour* behaviour, float dt)
{
    // A step this small leaves the force and torque of the last call in place.
    if (dt < kTinyStep)
        return;
    CombatWaypoint target = given;
    Vec3 extra;
    if (behaviour)
        behaviour->GetSteeringTarget(target, extra);
    const RigidBody& body = m_RigidBody;
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    // The steering works with accelerations, so the largest forces are divided by the mass and the
    // torques by the rotational mass of each axis: a force of 10 on a mass of 2 allows 5.
    const SteeringAxes linear{LinearGains(dynamics), Mul(dynamics.m_Forces, body.m_InvMass)};
    const SteeringAxes angular{AngularGains(dynamics), Hadamard(body.m_InvRotMass, dynamics.m_Torques)};
    const float speed = dynamics.m_MaxSpeed, spin = dynamics.m_MaxAngularSpeed;
    Vec3 force = SteerBodyLinear(body, target.Position, target.Velocity, Vec3(), linear, dt,
                                 Vec3(speed, speed, speed));
    Vec3 torque = SteerAngular(body, target.Orientation, RotateToLocal(q, target.RotVelocity), Vec3(),
                               angular, dt, Vec3(spin, spin, spin));
    force = ClampPerAxis(force, dynamics.m_Forces);
    torque = ClampPerAxis(torque, dynamics.m_Torques);
    // The behaviour's extra acceleration is in world space and is added after the clamp, so the
    // ship's force limits do not hold it back.
    m_RigidBody.m_NetForce = Plus(RotateToWorld(q, force), Mul(extra, body.m_Mass));
    m_RigidBody.m_NetTorque = RotateToWorld(q, torque);
}

// Steers like ApplySteering, but also avoids traffic and caps the total speed. The order matters:
// avoidance joins the force before the cap and the clamp, so dodging cannot exceed the speed or
// force limits.
void Actor::ApplySteeringToBody(const TrafficAgent* agent, const ShipDynamics& dynamics,
                                TrafficManager* traffic, const CombatWaypoint& given,
                                ISteeringBehaviour* behaviour, float dt)
{
    if (dt < kTinyStep)
        return;
    CombatWaypoint target = given;
    Vec3 extra;
    if (behaviour)
        behaviour->GetSteeringTarget(target, extra);
    const RigidBody& body = m_RigidBody;
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    const SteeringAxes linear{LinearGains(dynamics), Mul(dynamics.m_Forces, body.m_InvMass)};
    const SteeringAxes angular{AngularGains(dynamics), Hadamard(body.m_InvRotMass, dynamics.m_Torques)};
    const float speed = dynamics.m_MaxSpeed, spin = dynamics.m_MaxAngularSpeed;
    Vec3 force = SteerBodyLinear(body, target.Position, target.Velocity, Vec3(), linear, dt,
                                 Vec3(speed, speed, speed));
    Vec3 torque = SteerAngular(body, target.Orientation, RotateToLocal(q, target.RotVelocity), Vec3(),
                               angular, dt, Vec3(spin, spin, spin));
    if (traffic && agent) {
        const Vec3 avoid = traffic->ComputeAvoidance(*agent, target.Position);
        force = Plus(force, RotateToLocal(q, Mul(avoid, body.m_Mass)));
    }
    // The total speed cap: the velocity after one step keeps its direction
    // but not more than the largest speed.
    const Vec3 v = RotateToLocal(q, GetVelocity());
    const Vec3 w = Plus(v, Mul(force, dt * body.m_InvMass));
    const float length = Len(w);
    // Solves for the force that ends the step at exactly the largest speed. With mass 2, dt 0.5,
    // velocity 8, force 20 and a limit of 10, the step would reach 13, so the force becomes (10 -
    // 8) * 2 / 0.5 = 8. The small lower bound on the length guards the division.
    if (length >= 0.000001f && length > speed)
        force = Mul(Sub(Mul(w, speed / length), v), body.m_Mass / dt);
    // The clamp comes after the cap, so a body far above its limit slows down only as fast as its
    // forces allow and may stay too fast for several steps.
    force = ClampPerAxis(force, dynamics.m_Forces);
    torque = ClampPerAxis(torque, dynamics.m_Torques);
    m_RigidBody.m_NetForce = RotateToWorld(q, force);
    m_RigidBody.m_NetTorque = RotateToWorld(q, torque);
}

// Logs the state under fixed labels and returns a sum that wraps around in 32 bits. Floats go in
// as their bit patterns, so even a difference in the last bit changes the sum. Machines comparing
// logs need the same fields in the same order.
uint32_t Actor::SyncLogState()
{
    uint32_t sum = SyncLog::LogChild([this] { return PhysicalEntity::SyncLogState(); }, "TargetableEntity");
    sum += static_cast<uint32_t>(SyncLog::LogInt(IsTargetable() ? 1 : 0, "m_bTargetable"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(IsSelectable() ? 1 : 0, "m_bSelectable"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(AcceptsMoveOrders() ? 1 : 0, "m_bAcceptsMoveOrders"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(IsFocal() ? 1 : 0, "m_bFocal"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(HasDied() ? 1 : 0, "m_bDied"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(IsCloaked() ? 1 : 0, "m_bCloaked"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(IsIntangible() ? 1 : 0, "m_bIntangible"));
    sum += SyncLog::LogPointer(FloatBits(m_Health), "m_Health");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_PlayerIndex, "m_PlayerIndex"));
    sum += SyncLog::LogChild(
        [this] {
            return SyncLog::LogPointer(FloatBits(m_PickingCentre.x), "x") +
                   SyncLog::LogPointer(FloatBits(m_PickingCentre.y), "y") +
                   SyncLog::LogPointer(FloatBits(m_PickingCentre.z), "z");
        },
        "m_LocalPickingSphere.center");
    sum += SyncLog::LogPointer(FloatBits(m_PickingRadius), "m_LocalPickingSphere.radius");
    // There are 14 labels; a larger kMaxPlayers would still compile but leave the added entries
    // null.
    static const char* const kSeenLabels[kMaxPlayers] = {
        "m_bSeen[0]", "m_bSeen[1]", "m_bSeen[2]", "m_bSeen[3]",  "m_bSeen[4]",  "m_bSeen[5]",  "m_bSeen[6]",
        "m_bSeen[7]", "m_bSeen[8]", "m_bSeen[9]", "m_bSeen[10]", "m_bSeen[11]", "m_bSeen[12]", "m_bSeen[13]"};
    for (int i = 0; i < kMaxPlayers; ++i)
        sum += static_cast<uint32_t>(SyncLog::LogInt(m_bSeen[i], kSeenLabels[i]));
    return sum;
}
