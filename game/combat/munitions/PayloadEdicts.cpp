/*
 * Picks a launcher class for a weapon's payload kind and turns each fire record into a munition in
 * the battle. CreatePayloadEdict makes the edict once; Fire is then called for each shot and finds
 * the battle through the edict's owner. Missiles, torpedoes and mines share the path through
 * FireGuidedMunition, bolts go into the battle's own list, and siege masses and node cannon
 * strikes are created unspawned, filled in and only then spawned. Munitions are handed
 * shared_from_this, so an edict that fires must be owned by a shared pointer, as the factory makes
 * it.
 */
#include "game/combat/munitions/PayloadEdicts.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/munitions/Beam.h"
#include "game/combat/munitions/Bolt.h"
#include "game/combat/munitions/ChainLightning.h"
#include "game/combat/munitions/Grapple.h"
#include "game/combat/munitions/Mine.h"
#include "game/combat/munitions/Missile.h"
#include "game/combat/munitions/NodeCannonEffect.h"
#include "game/combat/munitions/SiegeMass.h"
#include "game/combat/munitions/Torpedo.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"
#include "game/strategy/model/CombatTechVars.h"

namespace {

// Matrices here serve row vectors: row 0 is the frame's right axis, row 1 its forward axis and row
// 3 its position.
Vec3 EdictRow(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

// A payload model that names its folder is taken as it stands; a bare name
// lies in the species' "art/weapons" directory.
std::string EdictModelPath(const std::string& model, int32_t species)
{
    // Either slash marks a folder, so "rocks/big" is kept while "big" goes through the species'
    // directory. An empty name or an invalid species leaves the path empty.
    std::string path;
    if (model.find_first_of("/\\") != std::string::npos)
        path = model;
    else if (!model.empty() && IsValidSpecies(species))
        SpeciesWeaponArtPath(path, model.c_str(), species);
    return path;
}

Vec3 EdictLaunchPoint(const FireRecord& record)
{
    // The offset is added as it stands, not turned by the muzzle, so it counts along the axes of
    // the root space.
    Vec3 point = EdictRow(record.m_pMuzzle->GetToRootMatrix(), 3);
    Vec3AddInPlace(point, record.m_Offset);
    return point;
}

} // namespace

bool CreatePayloadEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex,
                        std::shared_ptr<PayloadEdict>& out)
{
    // Cleared first, so a caller that gets false never keeps an older launcher.
    out.reset();
    if (!weapon) {
        LogPrint(2, "CreatePayloadEdict: no weapon.\n");
        return false;
    }
    switch (weapon->m_PayloadKind) {
    case PAYLOAD_BEAM:
        out = std::make_shared<BeamEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_CHAINLIGHTNING:
        out = std::make_shared<ChainLightningEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_BOLT:
        out = std::make_shared<BoltEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_MINE:
        out = std::make_shared<MineEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_MISSILE:
        out = std::make_shared<MissileEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_TORPEDO:
        out = std::make_shared<TorpedoEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_RIDER:
        out = std::make_shared<RiderEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_SIEGE:
        out = std::make_shared<SiegeEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_GRAPPLE:
        out = std::make_shared<GrappleEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_WRAITH:
        out = std::make_shared<WraithEdict>(weapon, species, owner, playerIndex);
        break;
    case PAYLOAD_NODECANNON:
        out = std::make_shared<NodeCannonEdict>(weapon, species, owner, playerIndex);
        break;
    default:
        LogPrint(2, "CreatePayloadEdict: [%s] unknown payload kind %i.\n", weapon->m_Name.c_str(),
                 static_cast<int>(weapon->m_PayloadKind));
        return false;
    }
    return true;
}

GameCombatSim* GetEdictBattle(const PayloadEdict& edict)
{
    // An owner's answer is final, even a null one; only an edict without an owner falls back to
    // the running battle.
    if (Actor* owner = edict.GetOwner())
        return owner->GetBattle();
    return GameCombatSim::GetInstance();
}

// For a mass of 2, a muzzle speed of 100 along x and a launcher moving at (10, 0, 5), the result
// is 2 x (110, 0, 5) = (220, 0, 10). The launcher's spin is not counted, and without a weapon the
// muzzle speed is 0.
Vec3 LaunchMomentum(const PayloadEdict& edict, const Frame& muzzle, float mass)
{
    Vec3 velocity;
    if (Actor* launcher = edict.GetOwner()) {
        const RigidBody& body = launcher->GetRigidBody();
        // Multiplying by the inverse mass needs no division, so a body whose inverse mass is 0
        // simply adds no velocity.
        Vec3Scale(velocity, body.m_ActiveConfig.m_Momentum, body.m_InvMass);
    }
    const float speed = edict.GetWeapon() ? edict.GetWeapon()->m_MuzzleSpeed : 0.0f;
    const Vec3 forward = EdictRow(muzzle.GetToRootMatrix(), 1);
    return Vec3(mass * (speed * forward.x + velocity.x), mass * (speed * forward.y + velocity.y),
                mass * (speed * forward.z + velocity.z));
}

// None of these kinds leads.
BeamEdict::BeamEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    m_bAimedWithLead = false;
}

void BeamEdict::Fire(const FireRecord& record)
{
    FireBeam(*this, record.m_pMuzzle, record.m_Target.GetActor());
}

ChainLightningEdict::ChainLightningEdict(const Weapon* weapon, int32_t species, Actor* owner,
                                         int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    m_bAimedWithLead = false;
}

void ChainLightningEdict::Fire(const FireRecord& record)
{
    Actor* target = record.m_Target.GetActor();
    if (!target) {
        LogPrint(2, "ChainLighningEdict: BAD TARGET!\n");
        return;
    }
    Actor* launcher = GetOwner();
    // The launcher's present player counts before the index stored when the edict was made.
    const int32_t player = launcher ? launcher->GetPlayerIndex() : GetPlayerIndex();
    if (target == launcher || target->GetPlayerIndex() == player) {
        LogPrint(2, "ChainLightningEdict: TARGETED SELF OR SAME PLAYER!\n");
        return;
    }
    FireChainLightning(*this, record.m_pMuzzle, record.m_Target);
}

MineEdict::MineEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    m_bAimedWithLead = false;
    // The kind is checked before the cast; without a mine payload the path stays empty.
    if (const Payload* payload = GetPayload(); payload && payload->GetKind() == PAYLOAD_MINE)
        m_ModelPath = EdictModelPath(static_cast<const MinePayload*>(payload)->m_Model, species);
}

MissileEdict::MissileEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    m_bAimedWithLead = false;
    if (const Payload* payload = GetPayload(); payload && payload->GetKind() == PAYLOAD_MISSILE)
        m_ModelPath = EdictModelPath(static_cast<const MissilePayload*>(payload)->m_Model, species);
}

TorpedoEdict::TorpedoEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    m_bAimedWithLead = false;
}

// The class passed in must derive from MissileBase, because the new entity is cast without a
// check. The munition is created unspawned and gets its edict and target first; LaunchMunition
// comes last, when both are in place.
MissileBase* FireGuidedMunition(PayloadEdict& edict, const ClassDesc& munitionClass, const FireRecord& record,
                                bool aimed, bool withOffset)
{
    GameCombatSim* battle = GetEdictBattle(edict);
    const Payload* payload = edict.GetPayload();
    const int32_t kind = payload ? payload->GetKind() : -1;
    if (!battle || !record.m_pMuzzle ||
        (kind != PAYLOAD_MINE && kind != PAYLOAD_MISSILE && kind != PAYLOAD_TORPEDO)) {
        LogPrint(2, "FireGuidedMunition: [%s] no battle, muzzle or guided payload.\n",
                 edict.GetWeapon() ? edict.GetWeapon()->m_Name.c_str() : "?");
        return nullptr;
    }
    auto* munition =
        static_cast<MissileBase*>(battle->CreateEntity(&munitionClass, CombatSim::CREATE_NO_SPAWN));
    if (!munition)
        return nullptr;
    munition->Init(edict.shared_from_this());
    if (aimed) {
        // The record's point lies on the actor (in its frame) or in the world.
        Actor* target = record.m_Target.GetActor();
        // Without an actor the offset is the world point. A hit position in the actor's frame is
        // passed on as it is, and one in fixed space is brought into that frame: with an unturned
        // actor at (100, 0, 0), the point (103, 0, 0) becomes (3, 0, 0). The aim then moves with
        // the actor.
        Vec3 offset = record.m_Target.GetWorldPosition();
        if (target && !record.m_Target.m_bInFixedSpace)
            offset = record.m_Target.m_HitPos;
        else if (target && target->GetRootFrame())
            Mat4InvTransformPoint(offset, target->GetRootFrame()->GetToRootMatrix(),
                                  record.m_Target.m_HitPos);
        munition->AcquireTarget(target, offset);
    }
    const Vec3 at = withOffset ? EdictLaunchPoint(record) : EdictRow(record.m_pMuzzle->GetToRootMatrix(), 3);
    LaunchMunition(*munition, edict, *record.m_pMuzzle, at);
    return munition;
}

void MissileEdict::Fire(const FireRecord& record)
{
    FireGuidedMunition(*this, Missile::s_ClassDesc, record, true, true);
}

void TorpedoEdict::Fire(const FireRecord& record)
{
    FireGuidedMunition(*this, Torpedo::s_ClassDesc, record, true, true);
}

void MineEdict::Fire(const FireRecord& record)
{
    FireGuidedMunition(*this, Mine::s_ClassDesc, record, false, false);
}

GrappleEdict::GrappleEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    m_bAimedWithLead = false;
}

void GrappleEdict::Fire(const FireRecord& record)
{
    // The reference itself is the lock: the bank can fire again once it no longer finds a grapple.
    if (m_LiveGrapple.Get())
        return;
    if (Grapple* grapple = FireGrapple(*this, record))
        m_LiveGrapple.Assign(grapple);
}

void GrappleEdict::ReleaseGrapple()
{
    // The reference is not cleared here, so IsReady stays false until the destroyed grapple can no
    // longer be found through it.
    if (auto* grapple = m_LiveGrapple.GetAs<EntityBase>())
        grapple->Destroy();
}

NodeCannonEdict::NodeCannonEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    m_bAimedWithLead = false;
}

void NodeCannonEdict::Fire(const FireRecord& record)
{
    GameCombatSim* battle = GetEdictBattle(*this);
    const Payload* payload = GetPayload();
    if (!battle || !record.m_pMuzzle || !payload || payload->GetKind() != PAYLOAD_NODECANNON ||
        !GetWeapon()) {
        LogPrint(2, "NodeCannonEdict: no battle, muzzle or node cannon payload.\n");
        return;
    }
    const auto* cannon = static_cast<const NodeCannonPayload*>(payload);
    // Created unspawned because the strike falls on the effect's first update; Init must have
    // filled it before then.
    auto* effect = static_cast<NodeCannonEffect*>(
        battle->CreateEntity(&NodeCannonEffect::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!effect)
        return;
    NodeCannonStrike strike;
    strike.m_pAttacker = battle->GetPlayer(GetPlayerIndex());
    // A point and not the actor is handed over, so the strike falls where the target was at the
    // shot.
    strike.m_TargetPoint = record.m_Target.GetWorldPosition();
    strike.m_ImpactRadius = cannon->m_ImpactRadius;
    // The volley duration serves both as the beam's time and, below, as the strike window.
    strike.m_BeamTime = GetWeapon()->m_VolleyDuration;
    strike.m_ImpactTime = cannon->m_ImpactDuration;
    strike.m_StrikeWindow = GetWeapon()->m_VolleyDuration;
    strike.m_pMuzzle = record.m_pMuzzle;
    strike.m_Edict.Assign(shared_from_this());
    effect->Init(strike);
    battle->SpawnEntity(effect);
}

// ---- Bolts ----

BoltEdict::BoltEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    // 1.
    m_bAimedWithLead = true;
    if (!weapon)
        return;
    // 2. The bonuses come from the owner's technologies; an owner the battle
    // does not know fires plain rounds.
    GameCombatSim* battle = GetEdictBattle(*this);
    const CombatPlayer* player = battle ? battle->GetPlayer(playerIndex) : nullptr;
    if (!player) {
        LogPrint(2, "BoltEdict: [%s] player %i has no combat player, no technology bonus.\n",
                 weapon->m_Name.c_str(), static_cast<int>(playerIndex));
        return;
    }
    const CombatTechMask& techs = player->m_Options.m_TechMask;
    // 3.
    if (weapon->HasWarheadScaling())
        m_DamageBonus += TacGetMissileDamageMod(&techs);
    // 4.
    if (weapon->IsPlainBullet()) {
        // Added and not assigned, so a round that passes both tests keeps its warhead bonus: 0.1
        // and 0.2 make 0.3. The mass has this one source. Both figures are worked out when the
        // edict is made, and firing does not renew them.
        m_DamageBonus += CombatTechVars::GetNeutroniumDamageMod(techs.m_Low);
        m_MassBonus = CombatTechVars::GetNeutroniumMassMod(techs.m_Low);
    }
}

const BoltPayload* BoltEdict::GetBoltPayload() const
{
    const Payload* payload = GetPayload();
    return payload && payload->GetKind() == PAYLOAD_BOLT ? static_cast<const BoltPayload*>(payload) : nullptr;
}

float BoltEdict::GetRangeFor(const Vec3& launchPoint, const TargetRef& target) const
{
    const Weapon* weapon = GetWeapon();
    // Tested before the planet, so a burster aimed at the planet still stops at its aim point and
    // not at the planet range. Fired from the origin at (300, 400, 0), it gets a range of 500. The
    // weapon is used unchecked, so callers need one.
    if (weapon->IsDerivedFrom(WEAPONCLASS_BURSTER) || weapon->IsDerivedFrom(WEAPONCLASS_THUMPER)) {
        Vec3 d;
        Vec3Subtract(d, target.GetWorldPosition(), launchPoint);
        return Vec3Length(d);
    }
    Actor* aimed = target.GetActor();
    if (aimed && aimed->GetClassDesc().IsA(&Planet::s_ClassDesc))
        return weapon->m_RangePlanet;
    return weapon->m_Range;
}

void BoltEdict::Fire(const FireRecord& record)
{
    GameCombatSim* battle = GetEdictBattle(*this);
    if (!battle || !record.m_pMuzzle || !GetBoltPayload())
        return;
    const Vec3 launch = EdictLaunchPoint(record);
    auto* bolt =
        static_cast<Bolt*>(battle->AddBolt(shared_from_this(), GetRangeFor(launch, record.m_Target)));
    if (!bolt)
        return;
    // The aim's deviation turns the shot within the muzzle's own axes.
    const Mat4& muzzle = record.m_pMuzzle->GetToRootMatrix();
    // Only the turning part of the muzzle's matrix is taken; the launch point carries the
    // position.
    Mat3 rotation;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            rotation(r, c) = muzzle(r, c);
    }
    Mat3 orientation;
    // An identity aim leaves the bolt with the muzzle's own orientation.
    Mat3Multiply(orientation, record.m_Aim, rotation);
    bolt->Place(orientation, launch);
}

// ---- Siege masses ----

SiegeEdict::SiegeEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    m_bAimedWithLead = false;
}

const SiegePayload* SiegeEdict::GetSiegePayload() const
{
    const Payload* payload = GetPayload();
    return payload && payload->GetKind() == PAYLOAD_SIEGE ? static_cast<const SiegePayload*>(payload)
                                                          : nullptr;
}

void SiegeEdict::Fire(const FireRecord& record)
{
    GameCombatSim* battle = GetEdictBattle(*this);
    const SiegePayload* payload = GetSiegePayload();
    if (!battle || !record.m_pMuzzle || !payload)
        return;
    auto* mass =
        static_cast<SiegeMass*>(battle->CreateEntity(&SiegeMass::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!mass)
        return;
    mass->Init(shared_from_this());
    RigidBody& body = mass->GetRigidBody();
    // Placed before the spawn, so the mass enters the world at the muzzle.
    body.m_ActiveConfig.m_Centroid = EdictLaunchPoint(record);
    // Sharing the launcher's amalgam from before the spawn makes the two count as one body from
    // the first moment.
    if (Actor* launcher = GetOwner())
        body.SetAmalgamID(launcher->GetAmalgamID());
    mass->Spawn();
    // The body and the momentum must use the same mass, or the speed comes out wrong: a momentum
    // of 220 on a mass of 2 flies at 110.
    body.SetMass(payload->m_Mass);
    body.m_ActiveConfig.m_Momentum = LaunchMomentum(*this, *record.m_pMuzzle, payload->m_Mass);
    // Spinning about the muzzle's right axis makes the mass tumble end over end along its flight.
    const Vec3 right = EdictRow(record.m_pMuzzle->GetToRootMatrix(), 0);
    mass->SetAngularVelocity(Vec3(right.x * payload->m_RotationSpeed, right.y * payload->m_RotationSpeed,
                                  right.z * payload->m_RotationSpeed));
}

// ---- Wraiths ----

WraithEdict::WraithEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
    m_bAimedWithLead = false;
}

void WraithEdict::Fire(const FireRecord& record)
{
    Actor* launcher = GetOwner();
    // The class is tested before the cast; a launcher that is no Wraith does nothing.
    if (launcher && launcher->GetClassDesc().IsA(&Wraith::s_ClassDesc))
        static_cast<Wraith*>(launcher)->MarkHostilePlanet();
}
