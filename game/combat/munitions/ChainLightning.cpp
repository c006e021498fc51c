/*
 * Runs a lightning strike as an entity that hits once and then only keeps its look aligned.
 * FireChainLightning creates the entity and hands it to Init, which aims, casts the ray, deals the
 * damage and schedules the first think. From then on Update re-aims the effect between m_Frame and
 * m_Target, while Think watches the expiry time and calls SpawnBranches once. Branches go through
 * the same Init with an allowance of 0, so their own call to SpawnBranches returns early. The
 * edict must keep its owner throughout, since Update and Think both destroy the strike without
 * one.
 */
#include "game/combat/munitions/ChainLightning.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/net/SyncLog.h"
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

const EntityFactoryOf<ChainLightning> s_ChainLightningFactory;

constexpr int kLengthParam = 7;

// The payload's kind is checked before the static_cast, which does no check itself. A null edict
// gives null, so callers can test the result alone.
const ChainLightningPayload* LightningPayloadOf(const PayloadEdict* edict)
{
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    return payload && payload->GetKind() == PAYLOAD_CHAINLIGHTNING
               ? static_cast<const ChainLightningPayload*>(payload)
               : nullptr;
}

// Logs the exact bits, so even a last-digit difference between machines shows: 1.0f goes in as
// 0x3f800000.
uint32_t LogLightningFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

} // namespace

// CreateEntity results for this descriptor are static_cast to ChainLightning, which relies on the
// factory above making that type.
ClassDesc ChainLightning::s_ClassDesc("ChainLightning", "InfoEntity", &s_ChainLightningFactory);

void ChainLightningFrame::OnParentChanged(Frame* previousParent)
{
    // Acts only on the loss of a parent: the first attachment has no previous parent, and a move
    // to another frame still has a current one.
    if (previousParent && !GetParent() && m_pOwner)
        m_pOwner->Destroy();
}

ChainLightning::~ChainLightning()
{
    ParticleSystemHandle::Stop(&m_pEffect);
    // Cleared before the detach below, or OnParentChanged would call Destroy on a strike already
    // being destructed.
    m_Frame.m_pOwner = nullptr;
    m_Frame.SetParent(nullptr);
    m_Target.Clear();
    m_Edict.Reset();
}

Vec3 ChainLightning::GetSourcePoint() const
{
    const Mat4& m = m_Frame.GetToRootMatrix();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

// Also refreshes m_Length. From (0, 0, 0) to (3, 4, 0) it stores 5 and returns (0.6, 0.8, 0); when
// the points coincide it stores 0 and returns +Y, avoiding a division by zero.
Vec3 ChainLightning::AimVector()
{
    const Vec3 source = GetSourcePoint();
    const Vec3 to = m_Target.GetWorldPosition();
    const Vec3 v(to.x - source.x, to.y - source.y, to.z - source.z);
    m_Length = Vec3Length(v);
    Vec3 d(0.0f, 1.0f, 0.0f);
    if (m_Length > 0.0f)
        Vec3Normalize(d, v);
    return d;
}

bool ChainLightning::Init(const std::shared_ptr<PayloadEdict>& edict, Frame* source, const Vec3& sourceOffset,
                          const TargetRef& target, int32_t branches)
{
    // The checks come before any member is changed, but the entity already exists, so on false the
    // caller has to destroy it.
    const ChainLightningPayload* payload = LightningPayloadOf(edict.get());
    auto* battle = dynamic_cast<GameCombatSim*>(GetWorld());
    if (!payload || !source || !edict->GetWeapon() || !battle) {
        LogPrint(2, "ChainLightning::Init: no lightning edict, battle or source.\n");
        return false;
    }
    const Weapon* weapon = edict->GetWeapon();
    // 1.
    Actor* struck = target.GetActor();
    m_bPlanetTarget = struck && AsPlanet(struck) != nullptr;
    // 2.
    m_Edict.Assign(edict);
    m_BranchAllowance = branches;
    m_ExpiryTime = battle->GetTime() + weapon->m_VolleyDuration;
    // With ranges of 500 and 800 for planets, a planet is struck at up to 800 and a ship at up to
    // 500.
    m_Range = m_bPlanetTarget ? std::max(weapon->m_Range, weapon->m_RangePlanet) : weapon->m_Range;
    m_Target = target;
    // 3.
    m_Frame.m_pOwner = this;
    m_Frame.SetParent(source);
    Mat4& local = m_Frame.GetToParentMatrix();
    local = Mat4{};
    local(3, 0) = sourceOffset.x;
    local(3, 1) = sourceOffset.y;
    local(3, 2) = sourceOffset.z;
    // Brings the root matrix up to date with the new offset before step 5 reads the source point
    // from it.
    m_Frame.UpdateWorld();
    // 4. Looks only.
    ParticleSystemHandle::Stop(&m_pEffect);
    if (!payload->m_Effect.empty())
        SpawnWorldEffect(*battle, payload->m_Effect.c_str(), nullptr, nullptr, &m_pEffect);
    // 5.
    const Vec3 d = AimVector();
    const Vec3 origin = GetSourcePoint();
    // 6. Against the target alone: a miss reaches the full range.
    Actor* launcher = edict->GetOwner();
    RayCastQuery ray;
    ray.m_Origin = origin;
    ray.m_Direction = d;
    ray.m_Length = m_Range;
    ray.m_IgnoreAmalgam = launcher ? launcher->GetAmalgamID() : 0;
    ray.m_ExcludeMask = kRayMask;
    RayCastResult hit;
    const bool met = struck && battle->RayCastEntity(struck, &hit, ray);
    const float contact = met ? hit.m_Distance : m_Range;
    // 7.
    if (struck) {
        // a.
        Vec3 point(origin.x + d.x * contact, origin.y + d.y * contact, origin.z + d.z * contact);
        // Unless the target is in fixed space, the contact point is kept relative to the actor's
        // root frame, so the strike's end moves with it. A contact at (40, 0, 0) on an unrotated
        // actor at (30, 0, 0) is stored as (10, 0, 0).
        const bool fixed = m_Target.m_bInFixedSpace != 0;
        if (!fixed && struck->GetRootFrame())
            Mat4InvTransformPointCopy(point, struck->GetRootFrame()->GetToRootMatrix(), point);
        const float radius = m_Target.m_Radius;
        m_Target.Set(struck, point, radius, fixed);
        // b. Dealt whether or not the ray met the target.
        DamageInfo info;
        info.attacker = battle->GetPlayer(edict->GetPlayerIndex());
        info.source = launcher;
        info.statisticsKey = weapon->m_Number;
        info.amount = payload->m_Damage;
        // Null on a miss, so the damage then names no part.
        info.hitPart = met ? hit.m_pObject : nullptr;
        info.flags = edict->GetFlags() | kDirectHitFlag;
        struck->Damage(info);
        // c.
        if (Planet* planet = AsPlanet(struck))
            planet->DamagePlanet(edict->GetPlayerIndex(), weapon->m_Number, payload->m_DamagePopulation,
                                 payload->m_DamageInfrastructure,
                                 static_cast<int32_t>(payload->m_DamageTerraforming), 0x2);
        // d.
        battle->NotifyWeaponHit(struck, edict.get(), info);
    }
    // 8.
    Update();
    SetNextThink(0.1f);
    return true;
}

// A target whose actor is gone while its id remains is cleared first, and the strike then falls
// through to Destroy.
void ChainLightning::Update()
{
    // 1.
    if (!m_Target.GetActor() && !m_Target.nid.IsNull())
        m_Target.Clear();
    Actor* launcher = m_Edict.Get() ? m_Edict.Get()->GetOwner() : nullptr;
    // 2.
    if (m_Target.GetActor() && launcher) {
        // Called even when there is no effect, because m_Length is part of the sync log and must
        // not depend on looks.
        const Vec3 d = AimVector();
        if (m_pEffect && m_pEffect->GetSystem()) {
            ParticleSystem* system = m_pEffect->GetSystem();
            Mat4FromDirUpPos(system->GetToParentMatrix(), d, Vec3(0.0f, 0.0f, 1.0f), GetSourcePoint());
            system->UpdateWorld();
            // The matrix carries only direction and position; the stretch reaches the effect
            // through this parameter.
            system->SetParam(kLengthParam, m_Length);
        }
        return;
    }
    // 3.
    Destroy();
}

// Expiry is tested before the fork, so a volley duration shorter than the first 0.1 s think delay
// ends the strike without branches.
void ChainLightning::Think()
{
    Actor* launcher = m_Edict.Get() ? m_Edict.Get()->GetOwner() : nullptr;
    // 1.
    if (!GetWorld() || GetWorld()->GetTime() >= m_ExpiryTime || !launcher) {
        Destroy();
    } else if (!m_bBranched) {
        // 2.
        SpawnBranches();
        // Set even if no branch was made, so targets that come into range later are not picked up.
        m_bBranched = true;
    }
    // 3.
    SetNextThink(0.1f);
}

void ChainLightning::SpawnBranches()
{
    PayloadEdict* edict = m_Edict.Get();
    // Null for a null edict too, so the test in step 1 stops at the payload before it dereferences
    // the edict.
    const ChainLightningPayload* payload = LightningPayloadOf(edict);
    Actor* current = m_Target.GetActor();
    Actor* launcher = edict ? edict->GetOwner() : nullptr;
    CombatSim* world = GetWorld();
    // 1.
    if (!current || m_BranchAllowance <= 0 || !payload || !edict->GetWeapon() || !launcher || !world)
        return;
    // 2. Around this strike's own source, not its target.
    PhysicalEntity* found[kMaxBranchCandidates] = {};
    // Uses the weapon's plain range, not m_Range, which may hold the longer planet range.
    const int count =
        world->RadiusQueryFirst(GetSourcePoint(), edict->GetWeapon()->m_Range, launcher->GetAmalgamID(),
                                kBranchMask, found, kMaxBranchCandidates);
    // The branch hangs on the first target's root frame, at its aim point.
    Frame* root = current->GetRootFrame();
    // Init expects the offset in the space of its source frame, so the world point is converted to
    // the root's space. Without a root frame the loop below does not run.
    Vec3 offset = m_Target.GetWorldPosition();
    if (root)
        Mat4InvTransformPointCopy(offset, root->GetToRootMatrix(), offset);
    // Candidates are taken in the order the query returned them. With an allowance of 2 and the
    // results current target, own ship, A, B, C, the first two are skipped, A and B are tried and
    // C is left out.
    int32_t made = 0;
    // 3. Only the player index is compared: allies are struck.
    for (int i = 0; i < count && root; ++i) {
        Actor* other = found[i] ? CachedCast<Actor>(static_cast<EntityBase*>(found[i])) : nullptr;
        if (!other || other == current || other->GetPlayerIndex() == launcher->GetPlayerIndex())
            continue;
        // a.
        auto* branch = static_cast<ChainLightning*>(world->CreateEntity(&s_ClassDesc, 0));
        // A branch that cannot be created or set up still uses up one of the allowance.
        if (branch) {
            TargetRef aim;
            // A provisional aim at the actor's origin; Init replaces it with the contact point of
            // its ray.
            aim.Set(other, Vec3(), 0.0f, false);
            if (!branch->Init(m_Edict.GetShared(), root, offset, aim, 0))
                branch->Destroy();
        }
        // b.
        ++made;
        LogPrint(3, "[%i] Chain lightning spawned branch.\n", made);
        // c.
        if (made >= m_BranchAllowance)
            break;
    }
}

// The effect handle is left out because looks may differ between machines.
uint32_t ChainLightning::SyncLogState()
{
    uint32_t sum = BaseSyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_BranchAllowance, "m_BranchAllowance"));
    sum += LogLightningFloat(m_ExpiryTime, "m_ExpiryTime");
    sum += LogLightningFloat(m_Range, "m_Range");
    sum += LogLightningFloat(m_Length, "m_Length");
    sum += m_Target.SyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bBranched ? 1 : 0, "m_bBranched"));
    return sum;
}

ChainLightning* FireChainLightning(PayloadEdict& edict, Frame* muzzle, const TargetRef& target)
{
    GameCombatSim* battle = GetEdictBattle(edict);
    const ChainLightningPayload* payload = LightningPayloadOf(&edict);
    if (!battle || !muzzle || !payload) {
        LogPrint(2, "FireChainLightning: no battle, muzzle or lightning payload.\n");
        return nullptr;
    }
    auto* strike = static_cast<ChainLightning*>(battle->CreateEntity(&ChainLightning::s_ClassDesc, 0));
    if (!strike) {
        LogPrint(2, "FireChainLightning: no strike made.\n");
        return nullptr;
    }
    // shared_from_this requires that the edict is already held by a shared_ptr; otherwise it
    // throws. The zero offset starts the strike at the muzzle frame's origin.
    if (!strike->Init(edict.shared_from_this(), muzzle, Vec3(), target, payload->m_Branches)) {
        strike->Destroy();
        return nullptr;
    }
    return strike;
}
