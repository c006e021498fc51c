/*
 * Builds and flies the discs: spawn records with a kind's section and technologies, a traffic
 * record that follows the ship, target choice, movement and timed area effects. VNDisc::Update
 * chooses a target when the old one has no live actor and ends in the virtual Approach, which
 * turns the target into a waypoint. The pulsing kinds run that base update first, then test
 * IsPulseDue and rearm with SetNextPulse, on one timer per disc. The kind number indexes the
 * tables here and has to arrive through Spawn; until it does, Update stops before choosing a
 * target.
 */
#include "game/encounters/combat/VNDisc.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/munitions/BoardingPod.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/Berserker.h"
#include "game/encounters/combat/BerserkerEncounter.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/strategy/model/CombatTechVars.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const EntityFactoryOf<VNDisc> s_VNDiscFactory;
const EntityFactoryOf<VNAbsorber> s_VNAbsorberFactory;
const EntityFactoryOf<VNPossessor> s_VNPossessorFactory;
const EntityFactoryOf<VNCloaker> s_VNCloakerFactory;
const EntityFactoryOf<VNDisintegrator> s_VNDisintegratorFactory;
const EntityFactoryOf<VNEmitter> s_VNEmitterFactory;
const EntityFactoryOf<VNEMPulsar> s_VNEMPulsarFactory;
const EntityFactoryOf<VNOppressor> s_VNOppressorFactory;
const EntityFactoryOf<VNScreamer> s_VNScreamerFactory;
const EntityFactoryOf<VNShield> s_VNShieldFactory;
const EntityFactoryOf<VNTank> s_VNTankFactory;

constexpr const char* kSectionFolder = "Species/_NPC/sections/";
// Size of the stack buffers that receive radius query results; it is also passed to the query as
// its limit.
constexpr int32_t kMaxQueried = 1024;

// Indexed by VNDisc::Kind, so the order has to match the enum. A new kind needs an entry here and
// in DiscClassForKind, or its slot would be null.
const char* const kSectionNames[VNDisc::kKindCount] = {
    "_VNeumannDisc_Absorber",      "_VNeumannDisc_Possessor", "_VNeumannDisc_Cloaker",
    "_VNeumannDisc_Disintegrator", "_VNeumannDisc_Emitter",   "_VNeumannDisc_EMPulser",
    "_VNeumannDisc_Oppressor",     "_VNeumannDisc_Screamer",  "_VNeumannDisc_Shielder",
    "_VNeumannDisc_Tank",
};

// Left squared to spare the root: callers compare two squared distances, or one against a squared
// range.
float DistanceSq(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

const Vec3& PositionOf(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}

// A disc or the Berserker: the machines a support disc rallies among.
bool IsRallyShip(const ShipBase* ship)
{
    return dynamic_cast<const VNDisc*>(ship) || dynamic_cast<const Berserker*>(ship);
}

// The mask is looked up once and OR-ed in, so technologies a section already has stay set and
// adding the same one twice changes nothing.
void AddTechToSections(ShipLaunchParams& record, const char* tech)
{
    const CombatTechMask bits = CombatTechVars::FindByName(tech);
    for (ShipSectionEntry& section : record.m_Sections)
        section.m_CombatTechMask |= bits;
}

// The other discs of the disc's player, in the battle's list order.
template <class Fn> void ForEachOwnDisc(VNDisc& self, Fn&& fn)
{
    GameCombatSim* battle = self.GetBattle();
    // A battle being taken down no longer keeps its ship list.
    if (!battle || battle->IsShuttingDown())
        return;
    for (ShipBase* ship : battle->GetFieldShips()) {
        // The cast also turns a null list entry into null, so the test below drops empty slots and
        // other ships together. The calling disc is left out: a Cloaker or Shield does not act on
        // itself.
        auto* disc = dynamic_cast<VNDisc*>(ship);
        if (disc && disc != &self && disc->GetPlayerIndex() == self.GetPlayerIndex())
            fn(*disc);
    }
}

} // namespace

ClassDesc VNDisc::s_ClassDesc("VNDisc", "Ship", &s_VNDiscFactory);
ClassDesc VNAbsorber::s_ClassDesc("VNAbsorber", "VNDisc", &s_VNAbsorberFactory);
ClassDesc VNPossessor::s_ClassDesc("VNPossessor", "VNDisc", &s_VNPossessorFactory);
ClassDesc VNCloaker::s_ClassDesc("VNCloaker", "VNDisc", &s_VNCloakerFactory);
ClassDesc VNDisintegrator::s_ClassDesc("VNDisintegrator", "VNDisc", &s_VNDisintegratorFactory);
ClassDesc VNEmitter::s_ClassDesc("VNEmitter", "VNDisc", &s_VNEmitterFactory);
ClassDesc VNEMPulsar::s_ClassDesc("VNEMPulsar", "VNDisc", &s_VNEMPulsarFactory);
ClassDesc VNOppressor::s_ClassDesc("VNOppressor", "VNDisc", &s_VNOppressorFactory);
ClassDesc VNScreamer::s_ClassDesc("VNScreamer", "VNDisc", &s_VNScreamerFactory);
ClassDesc VNShield::s_ClassDesc("VNShield", "VNDisc", &s_VNShieldFactory);
ClassDesc VNTank::s_ClassDesc("VNTank", "VNDisc", &s_VNTankFactory);

const ClassDesc& DiscClassForKind(int32_t kind)
{
    // Same order as VNDisc::Kind. The table holds addresses, so it does not depend on the
    // descriptors having been constructed first.
    static const ClassDesc* const kClasses[VNDisc::kKindCount] = {
        &VNAbsorber::s_ClassDesc,      &VNPossessor::s_ClassDesc, &VNCloaker::s_ClassDesc,
        &VNDisintegrator::s_ClassDesc, &VNEmitter::s_ClassDesc,   &VNEMPulsar::s_ClassDesc,
        &VNOppressor::s_ClassDesc,     &VNScreamer::s_ClassDesc,  &VNShield::s_ClassDesc,
        &VNTank::s_ClassDesc,
    };
    // Both ends are checked because KIND_NONE (10) is one past the table: kind 9 gives VNTank,
    // kinds 10 and -1 give the plain disc.
    return kind >= 0 && kind < VNDisc::kKindCount ? *kClasses[kind] : VNDisc::s_ClassDesc;
}

const char* DiscSectionName(int32_t kind)
{
    return kind >= 0 && kind < VNDisc::kKindCount ? kSectionNames[kind] : kSectionNames[VNDisc::KIND_TANK];
}

std::string DiscSectionPath(int32_t kind)
{
    return std::string(kSectionFolder) + DiscSectionName(kind) + ".shipsection";
}

// Holds what the kinds have in common; the extra technology of an Absorber or Screamer is added
// later, in its own Spawn.
ShipLaunchParams BuildDiscSpawnRecord(const CombatPlayer* player, int32_t kind)
{
    const std::string path = DiscSectionPath(kind);
    ShipLaunchParams record = MonsterSpawnRecord(player, path.c_str());
    record.m_DesignName = DiscSectionName(kind);
    AddTechToSections(record, "SLD_MkFour");
    AddTechToSections(record, "SLD_ImpClk");
    AddTechToSections(record, "IND_MagLat");
    return record;
}

// ------------------------------------------------------------ the disc

VNDisc::VNDisc()
{
    // Its own flight and targets: no ship group or stance picks for it.
    SetShipFlag(SHIPFLAG_AI_DISABLED, true);
    SetNoTrafficAgent(true);
    // The navigator is a member, already constructed when this body runs. The ship's m_nav keeps a
    // pointer to it, which the destructor has to clear.
    m_nav.SetSteering(&m_Navigator);
}

VNDisc::~VNDisc()
{
    // The record goes before the ship's destructor would unregister it.
    m_nav.UnregisterAgents();
    // m_pTraffic and m_Navigator are destroyed as soon as this body ends, while m_nav belongs to
    // the base and outlives them. Both pointers are therefore cleared here, or m_nav would be left
    // with dangling ones.
    m_nav.SetAgents(nullptr, 0, nullptr);
    m_nav.SetSteering(nullptr);
}

bool VNDisc::IsSupportKind(int32_t kind)
{
    return kind == KIND_CLOAKER || kind == KIND_SCREAMER || kind == KIND_SHIELD;
}

bool VNDisc::Spawn(const ShipLaunchParams& record, int32_t kind)
{
    // Stored before the ship is built, and kept even when the build fails.
    m_DiscKind = kind;
    return ShipBase::Spawn(record);
}

// Copies the picking sphere, enlarged, and the velocity into the traffic record: a radius of 50 is
// entered as 60. Does nothing until OnSpawn has made the record.
void VNDisc::RefreshTraffic()
{
    if (!m_pTraffic)
        return;
    const Sphere& sphere = GetWorldPickingSphere();
    m_pTraffic->SetSphere(sphere.center, sphere.radius * kTrafficScale);
    m_pTraffic->m_Velocity = GetVelocity();
}

void VNDisc::OnSpawn()
{
    Ship::OnSpawn();
    GameCombatSim* battle = GetBattle();
    // A traffic manager already set means the agents are registered; going on would replace a
    // record that m_nav still points to.
    if (!battle || m_nav.GetTrafficManager())
        return;
    m_pTraffic = std::make_unique<TrafficAgent>(this);
    m_pTraffic->m_Priority = SHIP_TRAFFIC_PRI_DE;
    m_pTraffic->m_Kind = m_ShipClass;
    // Filled in before it is handed over, so traffic does not start with an empty sphere.
    RefreshTraffic();
    m_nav.SetAgents(m_pTraffic.get(), 1, &battle->GetTraffic());
    m_nav.EnableTraffic();
}

bool VNDisc::IsPulseDue() const
{
    const GameCombatSim* battle = GetBattle();
    // m_NextPulse starts at 0, so a pulsing disc acts on its first update in a battle.
    return battle && battle->GetTime() >= m_NextPulse;
}

void VNDisc::SetNextPulse(float delay)
{
    const GameCombatSim* battle = GetBattle();
    // Counted from now, not from the time the pulse was due: a 4 second pulse due at 10.0 but run
    // at 10.1 comes next at 14.1. Late frames shift the rhythm and missed pulses are not made up.
    m_NextPulse = (battle ? battle->GetTime() : 0.0f) + delay;
}

void VNDisc::Update()
{
    Ship::Update();
    RefreshTraffic();
    SetStance(STANCE_NORMAL);
    if (m_DiscKind < 0 || m_DiscKind >= kKindCount)
        return;
    // A point target has no entity: support discs choose again every frame.
    if (!IsLiveActor(m_Target.GetActor())) {
        // A fighting disc keeps its target for as long as it lives, even when another ship comes
        // nearer. With nothing found it searches again on the next update.
        m_Target = ChooseTarget();
        Actor* chosen = m_Target.GetActor();
        // Rally points have no actor and are not reported; a fighting disc reports once per new
        // target, not once per frame.
        if (IsLiveActor(chosen))
            if (BerserkerEncounter* encounter = GetBerserkerEncounter(GetBattle()))
                encounter->AddDiscTarget(this, chosen);
    }
    Approach();
}

// Scores each friendly disc or Berserker by how many such machines lie within 900 of it and
// returns the position of the best. With no battle or no candidate the point stays at the origin.
TargetRef VNDisc::RallyPoint() const
{
    GameCombatSim* battle = GetBattle();
    TargetRef point;
    point.SetPoint(Vec3(), kRallyRadius);
    if (!battle)
        return point;
    const int32_t me = GetPlayerIndex();
    // Relations above 0 count as friendly here, while NearestUnfriendly takes those below 1, so a
    // relation of 0 makes a ship a target and not a rally partner.
    auto friendly = [&](const ShipBase* ship) {
        return ship && IsLiveActor(ship) && battle->GetRelation(me, ship->GetPlayerIndex()) > 0 &&
               IsRallyShip(ship);
    };
    const ShipBase* best = nullptr;
    // Starts below zero so that a candidate with nobody counted around it still beats having none.
    int32_t bestCount = -1;
    PhysicalEntity* found[kMaxQueried];
    // A disc rallies at another machine, never at itself.
    for (const ShipBase* candidate : battle->GetFieldShips()) {
        if (candidate == this || !friendly(candidate))
            continue;
        const int hits = battle->RadiusQuery(PositionOf(*candidate), kCrowdRadius, 0, 0, found, kMaxQueried);
        // This disc may be counted in a candidate's crowd although it cannot be the candidate.
        // Counting stops at 200, so denser crowds tie.
        int32_t count = 0;
        for (int i = 0; i < hits && count < kMaxCounted; ++i)
            if (friendly(AsShipBase(found[i])))
                ++count;
        // Strictly greater: on a tie the earlier ship in the battle's list stays, which keeps the
        // choice the same on every machine.
        if (count > bestCount) {
            bestCount = count;
            best = candidate;
        }
    }
    if (best)
        point.SetPoint(PositionOf(*best), kRallyRadius);
    return point;
}

// Planets are considered after the ship search comes up empty, so one unfriendly live ship
// anywhere outranks the planet. An empty target comes back when neither exists.
TargetRef VNDisc::NearestUnfriendly() const
{
    TargetRef target;
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return target;
    const int32_t me = GetPlayerIndex();
    const Vec3& at = PositionOf(*this);
    ShipBase* best = nullptr;
    float bestDistance = 0.0f;
    for (ShipBase* ship : battle->GetFieldShips()) {
        if (!ship || ship == this || !IsLiveActor(ship) ||
            battle->GetRelation(me, ship->GetPlayerIndex()) >= 1)
            continue;
        const float distance = DistanceSq(at, PositionOf(*ship));
        // Equal distances keep the ship that comes first in the list.
        if (!best || distance < bestDistance) {
            best = ship;
            bestDistance = distance;
        }
    }
    if (best) {
        target.Set(best, Vec3(), 0.0f, false);
        return target;
    }
    Planet* planet = battle->GetCombatPlanet();
    // The limit sits just under 1, so a population of 1 that rounding has lowered slightly still
    // passes, while 0.5 does not.
    if (planet && IsLiveActor(planet) && planet->GetPopulation() >= 0.9999999f &&
        battle->GetRelation(me, planet->GetPlayerIndex()) < 1)
        target.Set(planet, Vec3(), 0.0f, false);
    return target;
}

TargetRef VNDisc::ChooseTarget()
{
    // Update has tested this already; the check covers direct calls, since the method is public.
    if (m_DiscKind < 0 || m_DiscKind >= kKindCount)
        return TargetRef();
    return IsSupportKind(m_DiscKind) ? RallyPoint() : NearestUnfriendly();
}

void VNDisc::MoveTo(const Vec3& point)
{
    CombatWaypoint order;
    MakeWaypoint(order, PositionOf(*this), point, 0.0f);
    SetPendingWaypoint(order);
    SetWaypoint(order);
}

void VNDisc::Approach()
{
    // With no target no new order is issued here.
    if (m_Target.HasTarget())
        MoveTo(m_Target.GetWorldPosition());
}

// ------------------------------------------------------------ the kinds

bool VNAbsorber::Spawn(const ShipLaunchParams& record, int32_t kind)
{
    // The caller's record is const, so the technology goes into a copy. It has to be there before
    // VNDisc::Spawn, which builds the ship from the record.
    ShipLaunchParams copy = record;
    AddTechToSections(copy, "SLD_ErgAb");
    return VNDisc::Spawn(copy, kind);
}

bool VNScreamer::Spawn(const ShipLaunchParams& record, int32_t kind)
{
    ShipLaunchParams copy = record;
    AddTechToSections(copy, "CCC_QntChaf");
    return VNDisc::Spawn(copy, kind);
}

// The EMP lasts 15 seconds and pulses are about 14 apart, so the effects on a ship that stays in
// range overlap by about a second. The player index and this disc are passed along to tell the
// sides apart.
void VNEMPulsar::Update()
{
    VNDisc::Update();
    CombatSim* world = GetWorld();
    if (!world || !IsPulseDue())
        return;
    PlayWorldSound(kSound, 80.0f, 1000000000.0f, 1, nullptr, &GetShipFrame(), false, nullptr);
    SpawnWorldEffect(*world, kEffect, nullptr, &GetShipFrame(), nullptr);
    ApplyRadiusEMP(*world, PositionOf(*this), kRadius, kSeconds, GetPlayerIndex(), this);
    SetNextPulse(kPeriod);
}

void VNPossessor::Update()
{
    VNDisc::Update();
    GameCombatSim* battle = GetBattle();
    if (!battle || !IsPulseDue())
        return;
    // Rearmed before the search, so a pulse that finds nothing to board also waits the full 4
    // seconds.
    SetNextPulse(kPeriod);
    const int32_t me = GetPlayerIndex();
    PhysicalEntity* found[kMaxQueried];
    const int hits = battle->RadiusQuery(PositionOf(*this), kRange, 0, 0, found, kMaxQueried);
    std::vector<ShipBase*> ships;
    // The cap of 200 applies before the sort: the largest ship is picked from the first 200
    // unfriendly ones in query order.
    for (int i = 0; i < hits && static_cast<int32_t>(ships.size()) < kMaxCounted; ++i) {
        ShipBase* ship = AsShipBase(found[i]);
        if (ship && ship != this && battle->GetRelation(me, ship->GetPlayerIndex()) < 1)
            ships.push_back(ship);
    }
    // Stable: ships of one class keep the query's order on every machine.
    std::stable_sort(ships.begin(), ships.end(), [](const ShipBase* a, const ShipBase* b) {
        // Descending class, so the loop below meets the largest ships first and can stop at the
        // first one that fits.
        return a->GetShipClass() > b->GetShipClass();
    });
    const CombatPlayer* owner = GetCombatPlayer();
    ShipWeapons* weapons = GetWeapons();
    for (ShipBase* ship : ships) {
        // The list may hold ShipBase objects that are not Ships; those are passed over, as are
        // ships the owner cannot board.
        if (!dynamic_cast<Ship*>(ship) || !IsBoardableShip(owner, ship))
            continue;
        if (!weapons)
            return;
        TargetRef target;
        target.Set(ship, Vec3(), 0.0f, false);
        // The target is ordered for the whole bank set before the banks fire, so the shots go with
        // the new order.
        weapons->OrderTarget(weapons->GetBankSet(), target);
        for (WeaponBank& bank : weapons->GetBanks())
            bank.FireOnce(false);
        // One ship per pulse: smaller boardable ships are left alone.
        return;
    }
}

void VNCloaker::Update()
{
    VNDisc::Update();
    if (!IsPulseDue())
        return;
    const Vec3& at = PositionOf(*this);
    ForEachOwnDisc(*this, [&](VNDisc& disc) {
        // Sent to discs in and out of range alike, so one that drifts past 500 is told to uncloak
        // on the next pulse. Exactly 500 still counts as in range.
        disc.SetCloakOrder(DistanceSq(at, PositionOf(disc)) <= kRange * kRange);
    });
    SetNextPulse(kPeriod);
}

void VNCloaker::OnUnspawn()
{
    VNDisc::OnUnspawn();
    // No further pulse comes from this disc, so without this the discs it cloaked would keep their
    // last order. During battle shutdown the walk does nothing.
    ForEachOwnDisc(*this, [](VNDisc& disc) { disc.SetCloakOrder(false); });
}

void VNShield::Update()
{
    VNDisc::Update();
    if (!IsPulseDue())
        return;
    const Vec3& at = PositionOf(*this);
    ForEachOwnDisc(*this, [&](VNDisc& disc) {
        // Works like the Cloaker's pulse: the result of the range test is passed on directly, so
        // leaving the range ends the projection within about half a second.
        disc.SetShieldProjected(DistanceSq(at, PositionOf(disc)) <= kRange * kRange);
    });
    SetNextPulse(kPeriod);
}

void VNShield::OnUnspawn()
{
    VNDisc::OnUnspawn();
    // Clears what the last pulse set, at any distance, because this disc will not update the
    // others again.
    ForEachOwnDisc(*this, [](VNDisc& disc) { disc.SetShieldProjected(false); });
}

// Steps back from the target along the line from the planet to this disc. With the planet at the
// origin, the disc at (1000, 0, 0) and a target of radius 50 at (600, 0, 0), the gap is 250 and
// the order goes to (350, 0, 0).
void VNOppressor::Approach()
{
    Actor* target = GetTarget().GetActor();
    if (!IsLiveActor(target)) {
        VNDisc::Approach();
        return;
    }
    float planet[4];
    GetCombatPlanetSphere(planet);
    const Vec3& at = PositionOf(*this);
    Vec3 u;
    // A disc exactly at the planet's centre has no direction; the zero vector then makes the
    // target's own centre the destination.
    if (Vec3Normalize(u, Vec3(at.x - planet[0], at.y - planet[1], at.z - planet[2])) <= 0.0f)
        u = Vec3();
    const Sphere& sphere = target->GetWorldPickingSphere();
    const float gap = sphere.radius + kOppressorGap;
    MoveTo(Vec3(sphere.center.x - gap * u.x, sphere.center.y - gap * u.y, sphere.center.z - gap * u.z));
}
