/*
 * Flies one attack craft that picks a target, hovers around it with its weapons aimed, and rams it
 * once a delay has passed; the combat planet is dived at instead, and a landing there becomes a
 * ground unit. Update makes the choice and hands Fly a waypoint, and OnCollision finishes the ram
 * from the same target and arm time. With no target the craft waits around a nest or, failing
 * that, the planet. Craft marked as launched are counted in the battle's encounter until they die
 * or are destroyed.
 */
#include "game/encounters/combat/Locust.h"

#include "engine/core/MathOps.h"
#include "engine/core/RandomSource.h"
#include "game/combat/entities/GroundUnit.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TargetRef.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/LocustEncounter.h"
#include "game/encounters/combat/LocustNest.h"
#include "game/encounters/combat/SwarmPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

const EntityFactoryOf<Locust> s_LocustFactory;

constexpr float kTwoPi = 6.2831853f;

// A 32-bit draw scaled to [0, 1).
float UnitDraw(MersenneTwister& twister)
{
    return static_cast<float>(static_cast<double>(twister.NextUInt32()) / 4294967296.0);
}

float Distance(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A move order straight at the point at that speed.
CombatWaypoint StraightAt(const Vec3& from, const Vec3& to, float speed)
{
    Vec3 direction;
    // With both points the same there is no direction, so +y stands in. The goal velocity below is
    // the full speed along the line, so the order does not ask for a stop at the point.
    if (Vec3Normalize(direction, Vec3(to.x - from.x, to.y - from.y, to.z - from.z)) <= 0.0f)
        direction = Vec3(0.0f, 1.0f, 0.0f);
    CombatWaypoint goal;
    goal.Position = to;
    goal.Velocity = Vec3(direction.x * speed, direction.y * speed, direction.z * speed);
    Mat3 axes;
    Mat3FromDirUp(axes, direction, Vec3(0.0f, 0.0f, 1.0f));
    QuatFromMat3(goal.Orientation, axes);
    return goal;
}

} // namespace

ClassDesc Locust::s_ClassDesc("Locust", "Ship", &s_LocustFactory);

Locust::Locust()
{
    // Its own flight and target: no ship group, no stance picks for it.
    SetShipFlag(SHIPFLAG_AI_DISABLED, true);
    // Cleared because DiveAt takes the craft inside the planet's radius on purpose.
    m_bDeathByPlanetProximity = false;
    m_nav.SetSteering(&m_Navigator);
}

Locust::~Locust()
{
    StopCounting();
    // The movement holds a pointer to m_Navigator, so it is cleared before that member is
    // destroyed.
    m_nav.SetSteering(nullptr);
}

void Locust::OnCreate()
{
    Ship::OnCreate();
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    MersenneTwister& twister = battle->GetRandom().GetGenerator();
    const float longitude = kTwoPi * UnitDraw(twister);
    // The arc cosine spreads directions evenly over the sphere; an evenly drawn angle would crowd
    // them at the poles. A draw of 0.5 gives 90 degrees, 0.25 gives 120. The longitude is drawn
    // first, and that order is part of the simulation.
    const float polar = std::acos(2.0f * UnitDraw(twister) - 1.0f);
    m_WanderDirection =
        Vec3(std::sin(polar) * std::cos(longitude), std::sin(polar) * std::sin(longitude), std::cos(polar));
}

void Locust::OnSpawn()
{
    // A launched craft keeps the ID it already has, so MarkLaunched has to come before the spawn
    // to have that effect.
    if (!m_bLaunched)
        m_OwnAmalgam = GetAmalgamID();
    Ship::OnSpawn();
}

void Locust::MarkLaunched()
{
    m_bLaunched = true;
    m_bCounted = true;
}

// OnDeath and the destructor both come here; the flag makes the second call do nothing, so one
// craft lowers the count once.
void Locust::StopCounting()
{
    if (!m_bCounted)
        return;
    m_bCounted = false;
    if (LocustEncounter* encounter = GetLocustEncounter(GameCombatSim::GetInstance()))
        encounter->m_Launched = std::max(0, encounter->m_Launched - 1);
}

void Locust::OnDeath()
{
    StopCounting();
    Ship::OnDeath();
}

Actor* Locust::GetTarget() const
{
    // A target that is gone or no longer live reads as null, which makes Update pick a new one.
    auto* target = dynamic_cast<Actor*>(m_Target.Get());
    return IsLiveActor(target) ? target : nullptr;
}

void Locust::DropTarget()
{
    m_Target.Reset();
}

void Locust::AimAllBanks(Actor& target, const Vec3& aim)
{
    ShipWeapons* weapons = GetWeapons();
    if (!weapons)
        return;
    for (WeaponBank& bank : weapons->GetBanks())
        bank.ClearTargets();
    TargetRef ref;
    ref.Set(&target, aim, 0.0f, false);
    weapons->OrderTarget(weapons->GetBankSet(), ref);
}

void Locust::TakeTarget(Actor* target)
{
    GameCombatSim* battle = GetBattle();
    if (!target || !battle)
        return;
    const CombatPlayer* owner = GetCombatPlayer();
    m_Aim = owner ? owner->PickAimPoint(target, battle->GetSeedState()) : Vec3();
    AimAllBanks(*target, m_Aim);
    // Before this time the craft hovers; from it on, it rams. The aim point and the delay both use
    // the battle's seed state, so swapping the two steps could change the results.
    m_ArmTime = battle->GetTime() + kMinArmDelay +
                static_cast<float>(EncounterSeedIndex(battle->GetSeedState(), kArmDelaySpread));
    m_Target.Assign(target);
}

CombatWaypoint Locust::HoverPoint(const Sphere& sphere, const Vec3& velocity) const
{
    // The lower bound keeps the craft off small targets. Its unit wander direction is drawn per
    // craft, so a group spreads around the target, each one facing inwards.
    const float reach = std::max(sphere.radius + kHoverMargin, kMinHoverDistance);
    const Vec3& w = m_WanderDirection;
    CombatWaypoint goal;
    goal.Position =
        Vec3(sphere.center.x + reach * w.x, sphere.center.y + reach * w.y, sphere.center.z + reach * w.z);
    goal.Velocity = velocity;
    Mat3 axes;
    Mat3FromDirUp(axes, Vec3(-w.x, -w.y, -w.z), Vec3(0.0f, 0.0f, 1.0f));
    QuatFromMat3(goal.Orientation, axes);
    goal.RotVelocity = Vec3();
    return goal;
}

void Locust::Fly(const CombatWaypoint& goal, bool detour, bool curved, uint32_t amalgam)
{
    // Rewritten with each order, so the planet's ID borrowed for a dive gives way to the craft's
    // own on the next order of another kind.
    m_RigidBody.SetAmalgamID(amalgam);
    SetStance(STANCE_NORMAL);
    m_Navigator.m_bDetour = detour;
    m_Navigator.m_bCurvedApproach = curved;
    // Straight to the movement: the Normal stance's own order step would hold
    // it off the planet and flatten a dive.
    m_Waypoint = goal;
    m_nav.SetOrder(goal, 0);
}

void Locust::DiveAt(Actor& planet)
{
    GameCombatSim* battle = GetBattle();
    const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
    const Sphere& sphere = planet.GetWorldPickingSphere();
    m_nav.SetFlag(ShipMovement::FLAG_PLANET_APPROACH, true);
    Fly(StraightAt(at, sphere.center, m_forceLimits.m_MaxSpeed), true, true, planet.GetAmalgamID());
    auto* world = dynamic_cast<Planet*>(&planet);
    const float radius = world ? world->GetBoundingSphere().radius : sphere.radius;
    // Until the craft is inside the bounding radius, a call only renews the dive order; the
    // landing below needs a real Planet and a battle.
    if (Distance(at, sphere.center) > radius || !world || !battle)
        return;
    GroundUnitDesc desc;
    desc.m_PlayerIndex = GetPlayerIndex();
    desc.m_WeaponId = 0;
    desc.m_Kind = GroundUnitDesc::kKindCraft;
    desc.m_Health = GetHealth();
    desc.m_PopulationRate = kPopulationRate;
    desc.m_InfrastructureRate = kInfrastructureRate;
    desc.m_LeaveTime = battle->GetTime() + kGroundTime;
    desc.m_LandingPoint = at;
    desc.m_CaptureRate = 0.0f;
    desc.m_Craft.Assign(this);
    world->AddGroundUnit(desc);
    if (LocustEncounter* encounter = GetLocustEncounter(battle))
        ++encounter->m_PlanetHits;
    m_bLanded = true;
    m_nav.SetFlag(ShipMovement::FLAG_PLANET_APPROACH, false);
    DropTarget();
}

void Locust::Update()
{
    GameCombatSim* battle = GetBattle();
    if (!battle) {
        Ship::Update();
        return;
    }
    const Planet* planet = battle->GetCombatPlanet();
    Actor* target = GetTarget();
    // 1.
    if (target && target == planet && !CanHitPlanet(*this)) {
        DropTarget();
        target = nullptr;
    }
    // 2.
    if (!target) {
        target = PickLocustTarget(*battle, GetPlayerIndex(), m_RigidBody.m_ActiveConfig.m_Centroid,
                                  CanHitPlanet(*this));
        TakeTarget(target);
    }
    const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
    // The null check matters: with neither a target nor a planet both pointers are null and would
    // compare equal.
    if (target && target == planet) {
        // 3.
        DiveAt(*target);
    } else if (target) {
        // 4.
        const float now = battle->GetTime();
        if (now < m_ArmTime) {
            AimAllBanks(*target, m_Aim);
            Fly(HoverPoint(target->GetWorldPickingSphere(), target->GetVelocity()), true, false,
                m_OwnAmalgam);
        } else {
            // No detour here: the craft has to hit the target, so it must not steer around it.
            Fly(StraightAt(at, target->GetRigidBody().m_ActiveConfig.m_Centroid, m_forceLimits.m_MaxSpeed),
                false, true, m_OwnAmalgam);
        }
    } else {
        // 5.
        const LocustEncounter* encounter = GetLocustEncounter(battle);
        if (LocustNest* nest = encounter ? encounter->FirstLiveNest() : nullptr)
            Fly(HoverPoint(nest->GetWorldPickingSphere(), nest->GetVelocity()), true, true, m_OwnAmalgam);
        else
            Fly(HoverPoint(Sphere{planet ? planet->GetBoundingSphere().center : Vec3(), kIdleRadius}, Vec3()),
                true, true, m_OwnAmalgam);
    }
    // 6.
    Ship::Update();
}

void Locust::OnCollision(const CollisionInfo& info)
{
    GameCombatSim* battle = GetBattle();
    Actor* target = GetTarget();
    // Contact before the arm time is not a ram and falls through to the handling below.
    if (target && battle && info.m_pOther == target && battle->GetTime() >= m_ArmTime) {
        DamageInfo ram;
        ram.attacker = GetCombatPlayer();
        ram.source = this;
        ram.statisticsKey = 0;
        ram.amount = kRamDamage;
        // The target is hit before the craft kills itself, while the source named in the record is
        // still alive.
        target->Damage(ram);
        Damage(DamageInfo::kKill);
        return;
    }
    // Craft without a target hover around a nest, so touching one is ignored.
    if (dynamic_cast<LocustNest*>(info.m_pOther))
        return;
    Ship::OnCollision(info);
}
