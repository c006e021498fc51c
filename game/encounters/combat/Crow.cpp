/*
 * Makes a crow seize enemy ships and drag them towards a nest point at the combat planet. Each
 * Update drops a tow whose prey is lost, keeps or picks a target, steers, pulls if latched, and
 * then runs the ordinary ship step. Steer is what starts a tow, and a new tow already pulls in the
 * same frame. Crows share prey through the targeted-by count kept on each ship, so every count a
 * crow takes has to be given back once.
 */
#include "game/encounters/combat/Crow.h"

#include "engine/core/Frame.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/RigidBody.h"
#include "engine/fx/ParticleSystem.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/SwarmPlacement.h"

#include <cmath>

namespace {

const EntityFactoryOf<Crow> s_CrowFactory;

// Weapons may pick a crow as a point-defence target.
constexpr uint8_t kPointDefenceTargetClass = 0x2;
constexpr float kMuzzleMinDistance = 100.0f;
constexpr float kImpactMinDistance = 15.0f;
constexpr float kSoundMaxDistance = 1.0e9f;
// The particle system's parameter that holds the beam's length.
constexpr int kBeamLengthParam = 7;
constexpr float kMinBeamLength = 0.0001f;

float CrowDistance(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Vec3 WorldPlaceOf(const Frame& frame)
{
    const Mat4& m = frame.GetToRootMatrix();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

} // namespace

ClassDesc Crow::s_ClassDesc("Crow", "ShipBase", &s_CrowFactory);

// ------------------------------------------------------------ targets

int32_t TowCapacity(int32_t shipClass)
{
    if (shipClass == ShipBase::kClassCruiser)
        return 4;
    if (shipClass == ShipBase::kClassDreadnought)
        return 12;
    return 1;
}

// Relations below 1 qualify, so neutral ships are prey as well as enemies. A cruiser counted three
// times is still offered; at four it is full and left out. The previous contents of the list are
// discarded.
void CollectTowTargets(GameCombatSim& battle, int32_t playerIndex, std::vector<ShipBase*>& out)
{
    out.clear();
    for (ShipBase* entry : battle.GetFieldShips()) {
        auto* ship = dynamic_cast<Ship*>(entry);
        if (!ship || !IsLiveActor(ship) || ship->GetRelationToPlayer(playerIndex) >= 1)
            continue;
        if (ship->GetTargetedByCount() < TowCapacity(ship->GetShipClass()))
            out.push_back(ship);
    }
}

// Takes the first ship with room in field order; distance plays no part.
ShipBase* PickTowTarget(GameCombatSim& battle, int32_t playerIndex)
{
    std::vector<ShipBase*> targets;
    CollectTowTargets(battle, playerIndex, targets);
    return targets.empty() ? nullptr : targets.front();
}

bool HasTowTargets(GameCombatSim& battle, int32_t playerIndex)
{
    return PickTowTarget(battle, playerIndex) != nullptr;
}

// Anything that is not a ship, null included, gets the same stiffness as the smaller ship classes.
float TowStiffness(const EntityBase* entity)
{
    const auto* ship = dynamic_cast<const ShipBase*>(entity);
    if (!ship)
        return 5000.0f;
    if (ship->GetShipClass() == ShipBase::kClassCruiser)
        return 7000.0f;
    if (ship->GetShipClass() == ShipBase::kClassDreadnought)
        return 12000.0f;
    return 5000.0f;
}

// The planet's centre moved into the z = 0 plane: a planet centred at (200, 300, 50) gives (200,
// 300, 0).
Vec3 NestPoint(const GameCombatSim& battle)
{
    const Planet* planet = battle.GetCombatPlanet();
    if (!planet)
        return Vec3();
    const Vec3 centre = planet->GetBoundingSphere().center;
    return Vec3(centre.x, centre.y, 0.0f);
}

// ------------------------------------------------------------ the crow

Crow::Crow()
{
    // Its own flight and prey: no ship group, no stance picks for it.
    SetShipFlag(SHIPFLAG_AI_DISABLED, true);
    m_TargetClassBits |= kPointDefenceTargetClass;
    m_nav.SetSteering(&m_Navigator);
}

// The target's count is returned first, so a destroyed crow does not go on filling a place on its
// prey. The steering is cleared because the navigator member is destroyed before the base that
// holds m_nav.
Crow::~Crow()
{
    ReleaseTarget();
    if (m_bTowing)
        StopTowing();
    m_nav.SetSteering(nullptr);
}

// Null for a dead prey too, although m_Target may still refer to it; ReleaseTarget relies on that
// to find the ship whose count it must lower.
Actor* Crow::GetTarget() const
{
    Actor* target = m_Target.GetActor();
    return IsLiveActor(target) ? target : nullptr;
}

// m_bCounted pairs each decrement with one increment, so calling this repeatedly, or with no
// target, does no harm to the count.
void Crow::ReleaseTarget()
{
    // The count belongs to the ship while it exists, dead or alive.
    if (m_bCounted)
        if (Actor* held = m_Target.GetActor())
            held->DecTargetedBy();
    m_bCounted = false;
    m_Target.Clear();
}

// A live target is kept even if its relation or count has changed since. Otherwise the old claim
// is released before the search, so that it does not take up room while the counts are compared.
Actor* Crow::AcquireTarget()
{
    if (Actor* target = GetTarget())
        return target;
    ReleaseTarget();
    GameCombatSim* battle = GetBattle();
    ShipBase* picked = battle ? PickTowTarget(*battle, GetPlayerIndex()) : nullptr;
    if (!picked)
        return nullptr;
    m_Target.Set(picked, Vec3(), 0.0f, false);
    picked->IncTargetedBy();
    m_bCounted = true;
    return picked;
}

// Falls back to the ship's own frame when the model has no beam node, so callers always get a
// usable frame.
Frame& Crow::BeamNode()
{
    std::vector<Frame*> nodes;
    FindSectionNodes(0, kBeamNode, nodes);
    return nodes.empty() ? GetShipFrame() : *nodes.front();
}

// The order carries the current orientation, so it asks for a new place without asking for a turn.
void Crow::MoveTo(const Vec3& point)
{
    m_Goal = point;
    CombatWaypoint goal;
    goal.Position = point;
    goal.Orientation = m_RigidBody.m_ActiveConfig.m_Orientation;
    m_Waypoint = goal;
    m_nav.SetOrder(goal, 0);
}

// Distances are measured from the nest: a is the prey's, b the crow's. A crow must be farther out
// than its prey before it closes in, so that the pull afterwards leads inwards; until then it
// flies to a point beyond the prey.
void Crow::Steer(GameCombatSim& battle, Actor& target)
{
    SetStance(STANCE_NORMAL);
    const Vec3 nest = NestPoint(battle);
    if (m_bTowing) {
        MoveTo(nest);
        m_bApproaching = false;
    } else {
        const Vec3 prey = target.GetRigidBody().m_ActiveConfig.m_Centroid;
        const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
        const float a = CrowDistance(nest, prey);
        const float b = CrowDistance(nest, at);
        m_bApproaching = true;
        if (b > a) {
            // Farther out than its prey: close in from behind and latch on.
            MoveTo(prey);
            if (CrowDistance(at, m_Target.GetWorldPosition()) < kLatchRange)
                StartTowing();
        } else if (a > 0.00001f) {
            // Stretches the line from nest to prey by kSwingBeyond. For a = 1000 the factor is 1 +
            // kSwingBeyond / 1000, which puts the goal exactly kSwingBeyond past the prey. The
            // test on a keeps this division away from zero.
            const float reach = (a + kSwingBeyond) / a;
            MoveTo(Vec3(nest.x + (prey.x - nest.x) * reach, nest.y + (prey.y - nest.y) * reach,
                        nest.z + (prey.z - nest.z) * reach));
        } else {
            MoveTo(nest);
        }
    }
    m_Navigator.SetApproaching(m_bApproaching);
}

// A spring along the beam, which runs from crow to prey. A cruiser's stiffness of 7000 with the
// beam 10 over its rest length gives a force of 70000 back towards the crow; a beam shorter than
// kRestLength pushes the prey away instead.
Vec3 Crow::TowForce(const Vec3& beam, float stiffness)
{
    const float e = Vec3Length(beam);
    if (e <= kMinBeamLength)
        return Vec3();
    const float scale = -stiffness * (e - kRestLength) / e;
    return Vec3(beam.x * scale, beam.y * scale, beam.z * scale);
}

void Crow::Tow(GameCombatSim& battle, Actor& target)
{
    const Vec3 aim = m_Target.GetWorldPosition();
    const Vec3 from = WorldPlaceOf(BeamNode());
    const Vec3 v(aim.x - from.x, aim.y - from.y, aim.z - from.z);
    const float e = Vec3Length(v);
    if (m_pBeamEffect && m_pBeamEffect->GetSystem())
        m_pBeamEffect->GetSystem()->SetParam(kBeamLengthParam, e);
    // Without a usable beam direction the whole pull is skipped for this frame, including the
    // identity change and the braking below.
    if (e <= kMinBeamLength)
        return;
    if (m_pBeamEffect && m_pBeamEffect->GetSystem()) {
        // The beam is held in the node's frame: its turn there points it along v.
        ParticleSystem* system = m_pBeamEffect->GetSystem();
        Mat4 world;
        Mat4FromPosDirUp(world, from, v, Vec3(0.0f, 0.0f, 1.0f));
        Mat4 toNode;
        Mat4InverseOrthonormal(toNode, BeamNode().GetToRootMatrix());
        Mat4Multiply(system->GetToParentMatrix(), world, toNode);
        system->UpdateWorld();
    }
    RigidBody& body = target.GetRigidBody();
    const Vec3 force = TowForce(v, TowStiffness(&target));
    const Vec3& centre = body.m_ActiveConfig.m_Centroid;
    // The attachment point is passed relative to the prey's centroid, not as a world position.
    body.AddImpulseAtPoint(force, Vec3(aim.x - centre.x, aim.y - centre.y, aim.z - centre.z),
                           battle.GetLastStep());
    const Planet* planet = battle.GetCombatPlanet();
    // While towing, the crow's body carries the planet's amalgam ID, or 0 without a planet.
    // StopTowing restores the one saved in StartTowing.
    m_RigidBody.SetAmalgamID(planet ? planet->GetAmalgamID() : 0);
    const Vec3 velocity = target.GetVelocity();
    // The factor is applied on each call, so it compounds: two frames of towing scale the velocity
    // by kPreyBrake squared, apart from what the pull adds.
    target.SetVelocity(Vec3(velocity.x * kPreyBrake, velocity.y * kPreyBrake, velocity.z * kPreyBrake));
}

// The early return protects m_SavedAmalgam: a second call in mid-tow would save the ID that Tow
// has set and lose the crow's own.
void Crow::StartTowing()
{
    if (m_bTowing)
        return;
    m_bTowing = true;
    m_SavedAmalgam = m_RigidBody.GetAmalgamID();
    Frame& node = BeamNode();
    if (CombatSim* world = GetWorld())
        SpawnWorldEffect(*world, kBeamEffect, nullptr, &node, &m_pBeamEffect);
    PlayWorldSound(kMuzzleSound, kMuzzleMinDistance, kSoundMaxDistance, 1, nullptr, &node, false, nullptr);
    auto* ship = dynamic_cast<ShipBase*>(m_Target.GetActor());
    Frame* prey = ship ? &ship->GetShipFrame() : nullptr;
    // The impact sound's handle is kept because StopTowing has to end it; the muzzle sound is
    // started without one.
    PlayWorldSound(kImpactSound, kImpactMinDistance, kSoundMaxDistance, 1, nullptr, prey, true,
                   &m_pImpactSound);
}

// Call it only during a tow, as both callers check: it writes m_SavedAmalgam back unconditionally,
// and that value is set by StartTowing.
void Crow::StopTowing()
{
    m_bTowing = false;
    StopWorldSound(&m_pImpactSound);
    m_RigidBody.SetAmalgamID(m_SavedAmalgam);
    if (m_pBeamEffect)
        ParticleSystemHandle::Stop(&m_pBeamEffect);
}

// The lost tow must end before AcquireTarget runs. Otherwise m_bTowing would carry over to the
// next prey, which would be pulled from any distance without ever being latched.
void Crow::Update()
{
    GameCombatSim* battle = GetBattle();
    if (!battle) {
        Ship::Update();
        return;
    }
    // 1. A prey lost mid-tow lets the beam, sound and identity go first.
    if (!GetTarget() && m_bTowing)
        StopTowing();
    Actor* target = AcquireTarget();
    // 2.
    if (target)
        Steer(*battle, *target);
    // 3.
    if (target && m_bTowing)
        Tow(*battle, *target);
    // 4.
    Ship::Update();
}
