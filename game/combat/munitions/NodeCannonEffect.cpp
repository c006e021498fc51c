/*
 * Carries out one node cannon strike as an entity of the battle. Init stores the strike and the
 * time it starts; the first Update from then on shows the effects at the target point and the
 * muzzle and calls Strike once. Strike gathers what lies within the impact radius and sorts it:
 * ships go to StrikeShip, which lets them escape, flings, immobilises or damages them by section
 * behaviour and class, while other actors take damage directly. Fling hands the ship to the battle
 * with a due time, so that part outlasts this entity's own work. Effect expiry and the strike
 * window are both measured from the one start time.
 */
#include "game/combat/munitions/NodeCannonEffect.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/fx/ParticleSystem.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"
#include "game/strategy/model/CombatTechVars.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

const EntityFactoryOf<NodeCannonEffect> s_NodeCannonEffectFactory;

// The index of a beam effect's length parameter.
constexpr int kNodeBeamLengthParam = 7;

// The kind is checked before the cast because static_cast checks nothing at run time; a null
// edict, a missing payload or another kind all give null, and Update then shows no effects but
// still strikes.
const NodeCannonPayload* NodeCannonPayloadOf(const PayloadEdict* edict)
{
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    return payload && payload->GetKind() == PAYLOAD_NODECANNON
               ? static_cast<const NodeCannonPayload*>(payload)
               : nullptr;
}

// Every section of the ship allows the cannon to fling it.
bool AllSectionsFling(const ShipBase& ship)
{
    // One section without a definition or without the flag is enough to refuse the fling. A ship
    // with no sections at all passes.
    for (const ShipSectionInstance& section : ship.GetSections()) {
        const SectionDictionary::Section* definition = section.GetDefinition();
        if (!definition || (definition->m_Behaviour & SECTIONBEHAVIOUR_NODECANNONFLING) == 0)
            return false;
    }
    return true;
}

float NodeDistance(const Vec3& a, const Vec3& b)
{
    Vec3 d;
    Vec3Subtract(d, a, b);
    return Vec3Length(d);
}

} // namespace

ClassDesc NodeCannonEffect::s_ClassDesc("NodeCannonEffect", "InfoEntity", &s_NodeCannonEffectFactory);

NodeCannonEffect::~NodeCannonEffect()
{
    ParticleSystemHandle::Stop(&m_pImpactEffect);
    ParticleSystemHandle::Stop(&m_pBeamEffect);
    m_Strike.m_Edict.Reset();
}

// Needs the entity to have its world already: without one the start time is 0, and every duration
// then counts from time zero instead of from the launch.
void NodeCannonEffect::Init(const NodeCannonStrike& strike)
{
    m_Strike = strike;
    m_StartTime = GetWorld() ? GetWorld()->GetTime() : 0.0f;
}

// Runs every frame and again from Strike, so it may stop an effect that has already been stopped.
// With a start of 10 and a beam time of 2, the beam ends on the first call at 12 or later.
void NodeCannonEffect::StopExpiredLooks(float now)
{
    if (now >= m_StartTime + m_Strike.m_ImpactTime)
        ParticleSystemHandle::Stop(&m_pImpactEffect);
    if (now >= m_StartTime + m_Strike.m_BeamTime)
        ParticleSystemHandle::Stop(&m_pBeamEffect);
}

void NodeCannonEffect::Update()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const PayloadEdict* edict = m_Strike.m_Edict.Get();
    Actor* launcher = edict ? edict->GetOwner() : nullptr;
    // 1.
    if (!battle || !launcher || !launcher->IsSpawned()) {
        // With the launcher gone the beam has no source. Returning here also holds back a strike
        // that has not fired yet.
        ParticleSystemHandle::Stop(&m_pBeamEffect);
        return;
    }
    const float now = battle->GetTime();
    // 2.
    if (!m_bFired && now >= m_StartTime) {
        const NodeCannonPayload* payload = NodeCannonPayloadOf(edict);
        // a. and b. Looks only.
        if (payload && !payload->m_ImpactEffect.empty()) {
            Mat4 at;
            // The effect points along world Y, so the up vector must be another axis; a parallel
            // one would leave the basis undefined.
            Mat4FromDirUpPos(at, Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), m_Strike.m_TargetPoint);
            SpawnWorldEffect(*battle, payload->m_ImpactEffect.c_str(), &at, nullptr, &m_pImpactEffect);
        }
        if (payload && !payload->m_BeamEffect.empty() && m_Strike.m_pMuzzle) {
            const Mat4& muzzle = m_Strike.m_pMuzzle->GetToRootMatrix();
            // Row 3 of the matrix holds the muzzle's position. The length is measured once, on
            // firing, and is not updated if the muzzle moves later.
            const float length =
                NodeDistance(Vec3(muzzle(3, 0), muzzle(3, 1), muzzle(3, 2)), m_Strike.m_TargetPoint);
            SpawnWorldEffect(*battle, payload->m_BeamEffect.c_str(), nullptr, m_Strike.m_pMuzzle,
                             &m_pBeamEffect);
            if (m_pBeamEffect && m_pBeamEffect->GetSystem())
                m_pBeamEffect->GetSystem()->SetParam(kNodeBeamLengthParam, length);
        }
        // c.
        Strike(*battle);
        // Set even when Strike found its window already closed, so a late strike is dropped rather
        // than tried again.
        m_bFired = true;
    }
    // 3. and 4.
    StopExpiredLooks(now);
}

void NodeCannonEffect::Strike(GameCombatSim& battle)
{
    const float now = battle.GetTime();
    // 1.
    StopExpiredLooks(now);
    // The end of the window is exclusive: with a start of 10 and a window of 0.5, a strike at 10.4
    // lands and one at 10.5 does not. A window of zero never strikes.
    if (!(now < m_StartTime + m_Strike.m_StrikeWindow))
        return;
    // 2.
    std::vector<PhysicalEntity*> found(kMaxStruck, nullptr);
    const int count =
        battle.RadiusQuery(m_Strike.m_TargetPoint, m_Strike.m_ImpactRadius, 0, 0, found.data(), kMaxStruck);
    const PayloadEdict* edict = m_Strike.m_Edict.Get();
    const Actor* launcher = edict ? edict->GetOwner() : nullptr;
    // Struck by id: a strike may take an entity out of the world before the
    // walk reaches the next one.
    std::vector<uint32_t> ids;
    for (int i = 0; i < count; ++i) {
        if (found[static_cast<size_t>(i)])
            ids.push_back(found[static_cast<size_t>(i)]->GetID());
    }
    for (uint32_t id : ids) {
        Actor* actor = battle.FindActor(id);
        // 5. Entities that are not actors are left alone.
        if (!actor || actor == launcher || !actor->IsSpawned())
            continue;
        // Ships must be told apart before the general case, since they are actors too and would
        // otherwise lose their whole current health as damage.
        if (auto* ship = CachedCast<ShipBase>(static_cast<EntityBase*>(actor))) {
            // 3.
            StrikeShip(battle, *ship);
        } else {
            // 4.
            DealNodeCannonDamage(m_Strike, *actor, actor->GetHealth());
        }
    }
}

void NodeCannonEffect::StrikeShip(GameCombatSim& battle, ShipBase& ship)
{
    const int32_t shipClass = ship.GetShipClass();
    const bool small = shipClass == ShipBase::kClassDestroyer || shipClass == ShipBase::kClassCruiser;
    const bool dreadnought = shipClass == ShipBase::kClassDreadnought;
    if (ship.GetClassDesc().IsA(&Ship::s_ClassDesc)) {
        // a.
        if (AllSectionsFling(ship)) {
            if (CombatTechVars::HasNodeDrive(ship.m_AllCTFOptions.ctf2) ||
                ship.GetSpecies() == SPECIES_VARU) {
                LogPrint(3, "NodeCannonEffect: ship %u escapes through node space.\n", ship.GetID());
                // Flagged before Unspawn, so whatever runs as the ship leaves the world can
                // already tell an escape from a loss.
                ship.m_bNodeEscaped = true;
                ship.Unspawn();
            } else if (small) {
                // No damage is dealt here; the fling record carries a copy of the strike along
                // with the ship.
                Fling(battle, ship, kSmallShipDelay);
            } else if (dreadnought) {
                // Damage comes before the fling and is measured from where the ship stands now.
                DealNodeCannonDamage(m_Strike, ship, NearestSectionHealth(ship));
                Fling(battle, ship, kDreadnoughtDelay);
            } else {
                ship.SetImmobilized(true);
                DealNodeCannonDamage(m_Strike, ship, NodeCannonShipDamage(ship));
            }
            return;
        }
        // b.
        if (dreadnought) {
            // Unlike the other classes in this branch, a dreadnought that cannot be flung keeps
            // its freedom to move.
            DealNodeCannonDamage(m_Strike, ship, NearestSectionHealth(ship));
        } else {
            ship.SetImmobilized(true);
            DealNodeCannonDamage(m_Strike, ship, NodeCannonShipDamage(ship));
        }
        return;
    }
    // c. A docked craft rides its carrier: the strike passes it by.
    if (ship.IsRootFrameAttached())
        return;
    if (small) {
        ship.SetImmobilized(true);
        DealNodeCannonDamage(m_Strike, ship, NodeCannonShipDamage(ship));
    } else if (dreadnought) {
        DealNodeCannonDamage(m_Strike, ship, NearestSectionHealth(ship));
    } else {
        DealNodeCannonDamage(m_Strike, ship, NodeCannonShipDamage(ship));
    }
}

void NodeCannonEffect::Fling(GameCombatSim& battle, ShipBase& ship, float delay)
{
    // The camera lets the ship go rather than fly off with it.
    if (ICombatScreen* screen = battle.GetCombatScreen())
        screen->ReleaseCameraTarget(&ship);
    // 1.
    const Vec3 direction =
        FlingDirection(battle, ship.GetRigidBody().m_ActiveConfig.m_Centroid, m_Strike.m_TargetPoint);
    // 2.
    ship.SetImmobilized(true);
    // 3.
    RigidBody& body = ship.GetRigidBody();
    // Momentum is mass times speed, so every ship leaves at kFlingSpeed whatever it weighs. It
    // replaces the old momentum, so earlier motion does not bend the path.
    const float push = body.m_Mass * kFlingSpeed;
    body.m_ActiveConfig.m_Momentum = Vec3(direction.x * push, direction.y * push, direction.z * push);
    FlungShipRecord record;
    record.m_Ship.Assign(&ship);
    record.m_DueTime = battle.GetTime() + delay;
    record.m_Strike = m_Strike;
    battle.AddFlungShip(record);
}

Vec3 NodeCannonEffect::FlingDirection(GameCombatSim& battle, const Vec3& position, const Vec3& targetPoint)
{
    Vec3 away;
    Vec3Subtract(away, position, targetPoint);
    // A zero vector has no direction to normalise, so a ship exactly on the target point falls
    // through to the random draw.
    if (Vec3Length(away) > 0.0f) {
        Vec3 direction;
        Vec3Normalize(direction, away);
        return direction;
    }
    // On the point itself: a direction from the battle's own stream, so every
    // machine flings the ship alike.
    uint32_t& seed = battle.GetSeedState();
    // The seed is held by reference, so each try advances the battle's stream; changing the number
    // of draws would shift every later one. A draw of 0.25 maps to -0.5. The bound guarantees an
    // end, with straight up as the fallback.
    for (int attempt = 0; attempt < kMaxDirectionTries; ++attempt) {
        const Vec3 drawn(RandomFloat(seed) * 2.0f - 1.0f, RandomFloat(seed) * 2.0f - 1.0f,
                         RandomFloat(seed) * 2.0f - 1.0f);
        if (drawn.x != 0.0f || drawn.y != 0.0f || drawn.z != 0.0f) {
            Vec3 direction;
            Vec3Normalize(direction, drawn);
            return direction;
        }
    }
    return Vec3(0.0f, 1.0f, 0.0f);
}

// Returns the defined health of the section closest to the target point, not what it has left. On
// a tie the earlier section wins, and with no usable section the result is 0.
float NodeCannonEffect::NearestSectionHealth(const ShipBase& ship) const
{
    float nearest = FLT_MAX;
    float health = 0.0f;
    for (const ShipSectionInstance& section : ship.GetSections()) {
        const SectionDictionary::Section* definition = section.GetDefinition();
        if (!definition)
            continue;
        // Without a scene instance the section is taken to sit at the ship's centroid.
        Vec3 centre = ship.GetRigidBody().m_ActiveConfig.m_Centroid;
        if (const SceneObject* root = section.m_pRootInstance)
            centre = root->m_WorldSphere.center;
        const float distance = NodeDistance(centre, m_Strike.m_TargetPoint);
        if (distance < nearest) {
            nearest = distance;
            health = definition->m_Health;
        }
    }
    // A ship of a single section gives up a third instead of everything: 900 defined health yields
    // 300.
    return ship.GetSectionCount() < 2 ? health * (1.0f / 3.0f) : health;
}
