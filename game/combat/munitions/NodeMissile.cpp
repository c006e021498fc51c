/*
 * Flies a one-way craft from its carrier's runway into its target: once launched, each update
 * orders it afresh to where the target is, and a collision or entry into the planet's bounding
 * sphere leads to Strike. Strike deals the direct damage and kills the craft; the death handler
 * then plays the looks and spreads the blast, so a missile shot down on its way goes off too. The
 * two hit pointers carry what was struck from the contact to the death.
 */
#include "game/combat/munitions/NodeMissile.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

using fvec::Dot;
using fvec::Sub;

namespace {

const EntityFactoryOf<NodeMissile> s_NodeMissileFactory;

// A node charge drains the ship that carries it.
void BurnOutCarrier(ShipBase* carrier)
{
    if (carrier && !carrier->HasDied())
        carrier->Actor::Damage(DamageInfo::kKill);
}

} // namespace

ClassDesc NodeMissile::s_ClassDesc("NodeMissile", "RiderBase", &s_NodeMissileFactory);

NodeMissile::NodeMissile()
{
    SetTargetable(true);
    SetFocal(true);
    SetSelectable(false);
    // Replaces the braking navigator that RiderBase's constructor has set: the missile keeps full
    // speed into its target.
    m_nav.SetSteering(&m_Pursuit);
}

bool NodeMissile::CanLaunch() const
{
    return RiderBase::CanLaunch() && GetTarget() != nullptr;
}

bool NodeMissile::MayUndock()
{
    if (m_bNodeMissile && m_pCarrier)
        BurnOutCarrier(m_pCarrier);
    return true;
}

bool NodeMissile::TryLaunch()
{
    if (!CanLaunch())
        return false;
    // Read before Launch, which rewrites the body's pose. The kick itself must wait until after
    // Launch, which sets the velocity to that of the runway point.
    const Vec3 forward = ForwardAxis();
    if (!Launch())
        return false;
    ApplyLaunchKick(forward);
    return true;
}

void NodeMissile::Update()
{
    RiderBase::Update();
    if (!IsLaunched() || HasDied() || IsKillQueued())
        return;
    Actor* target = GetTarget();
    if (!target) {
        DestroySelf();
        return;
    }
    Vec3 point = target->GetRigidBody().m_ActiveConfig.m_Centroid;
    if (Planet* planet = AsPlanet(target)) {
        point = planet->GetBoundingSphere().center;
        // A centre of (100, 50, 30) is chased at (100, 50, 0), while the hit test below keeps the
        // true centre.
        point.z = 0.0f;
    }
    // The zeros do no harm: PursuitNavigator fills in its own velocity, orientation and spin.
    OrderTo(point, Vec3(), Quat(), Vec3(), 0);
    Planet* planet = GetPlanet();
    if (!planet)
        return;
    const Sphere& bounds = planet->GetBoundingSphere();
    const Vec3 gap = Sub(BodyPosition(), bounds.center);
    // Tested whatever the target is: a missile chasing a ship strikes the planet it flies into. A
    // radius of 200 and a gap of 150 give 22500 < 40000, a hit.
    if (Dot(gap, gap) < bounds.radius * bounds.radius) {
        m_pPlanetHit = planet;
        Strike(*planet);
    }
}

void NodeMissile::OnCollision(const CollisionInfo& info)
{
    if (!IsLaunched()) {
        ShipBase::OnCollision(info);
        return;
    }
    if (auto* actor = dynamic_cast<Actor*>(info.m_pOther))
        Strike(*actor);
}

void NodeMissile::Strike(Actor& actor)
{
    // Several contacts can come before the death is dealt with; only the first does damage.
    if (HasDied() || IsKillQueued())
        return;
    const PayloadEdict* edict = GetEdict();
    const RiderPayload* payload = GetRiderPayload();
    GameCombatSim* battle = GetBattle();
    const CombatPlayer* owner = battle ? battle->GetPlayer(GetPlayerIndex()) : nullptr;
    const int32_t weaponId = edict && edict->GetWeapon() ? edict->GetWeapon()->m_Number : 0;
    if (Planet* planet = AsPlanet(&actor)) {
        if (payload)
            planet->DamagePlanet(GetPlayerIndex(), weaponId, payload->m_DamagePopulation,
                                 payload->m_DamageInfrastructure, payload->m_DamageTerraforming, 0);
    } else {
        DamageInfo hit;
        hit.attacker = owner;
        hit.source = edict ? edict->GetOwner() : nullptr;
        hit.statisticsKey = weaponId;
        hit.amount = payload ? payload->m_Damage : 0.0f;
        hit.flags = edict ? edict->GetFlags() : 0;
        actor.Damage(hit);
    }
    // Set before the kill, so that OnDeath leaves the actor out of the blast; it has had its
    // direct damage already.
    m_pActorHit = &actor;
    DestroySelf();
}

void NodeMissile::OnDeath()
{
    ShipBase::OnDeath();
    Destroy();
    // Destroyed on its runway: the charge goes off in the carrier.
    if (!IsLaunched() && m_pCarrier && IsDocked() && m_bNodeMissile)
        BurnOutCarrier(m_pCarrier);
    const RiderPayload* payload = GetRiderPayload();
    CombatSim* world = GetWorld();
    if (!payload || !world)
        return;
    const Mat4 at = m_RootFrame.GetToRootMatrix();
    if (m_pPlanetHit) {
        PlayRiderSound(payload->m_PlanetImpactSound, payload->m_PlanetImpactSoundMinRange,
                       payload->m_PlanetImpactSoundMaxRange);
        SpawnWorldEffect(*world, payload->m_PlanetImpactEffect.c_str(), &at, nullptr, nullptr);
    } else {
        PlayRiderSound(payload->m_ImpactSound, payload->m_ImpactSoundMinRange,
                       payload->m_ImpactSoundMaxRange);
        SpawnWorldEffect(*world, payload->m_ImpactEffect.c_str(), &at, nullptr, nullptr);
    }
    const PayloadEdict* edict = GetEdict();
    const GameCombatSim* battle = GetBattle();
    RadiusDamageInfo blast;
    blast.attacker = battle ? battle->GetPlayer(GetPlayerIndex()) : nullptr;
    blast.source = edict ? edict->GetOwner() : nullptr;
    blast.statisticsKey = edict && edict->GetWeapon() ? edict->GetWeapon()->m_Number : 0;
    blast.centre = BodyPosition();
    blast.radius = payload->m_DamageRadius;
    blast.damage = payload->m_Damage;
    blast.flags = edict ? edict->GetFlags() : 0;
    blast.excluded = this;
    blast.secondExcluded = m_pActorHit;
    // Other node missiles are spared, so a salvo flying close together does not set itself off.
    blast.excludedClass = &NodeMissile::s_ClassDesc;
    blast.hitEffect = payload->m_AreaImpactEffect.c_str();
    if (blast.radius > 0.0f && blast.damage > 0.0f)
        ApplyRadiusDamage(*world, blast);
}
