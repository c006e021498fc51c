/*
 * Runs a ship that hunts, harvests and delivers as a state machine: Think takes one step per think
 * period, while Update refreshes the traffic agent and the beam. The child starts locked and idle;
 * once released it seeks, approaches and collects, then either seeks again or takes its load to
 * the mother, and it flees when it finds no target or no mother. The target is recorded twice:
 * m_TargetId stands for the claim held in the encounter, and m_TargetRef is what the child acts
 * on, which may be the unclaimed mother. Timers are end times on the world clock, not countdowns.
 */
#include "game/encounters/combat/VonNeumannChild.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SectionDictionary.h"
#include "game/encounters/combat/VonNeumannBeam.h"
#include "game/encounters/combat/VonNeumannEncounter.h"
#include "game/encounters/combat/VonNeumannMom.h"
#include "game/encounters/combat/VonNeumannTunables.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <algorithm>
#include <cmath>

namespace {

const EntityFactoryOf<VonNeumannChild> s_VonNeumannChildFactory;

constexpr int32_t kChildTrafficPriority = -10000;
constexpr int32_t kTrafficKind = 2;
constexpr float kMinDistance = 0.01f;
// IsInRange accepts a child up to this far outside its stand-off distance, so it need not reach
// the point exactly.
constexpr float kRangeSlack = 30.0f;
constexpr float kPlanetScore = 1500.0f;
constexpr float kPlatformPenalty = 500.0f;

// Null counts as not live, so the result of a failed cast can be passed straight in.
bool IsLive(const Actor* actor)
{
    return actor && !actor->IsKilled() && !actor->HasDied();
}

// The planet's sphere; for a body, its picking radius about its centre of
// mass, which the simulation moves itself (the picking centre follows the
// drawn frames).
Sphere BoundsOf(Actor& actor)
{
    if (auto* planet = dynamic_cast<Planet*>(&actor))
        return planet->GetBoundingSphere();
    return Sphere{actor.GetRigidBody().m_ActiveConfig.m_Centroid, actor.GetWorldPickingSphere().radius};
}

float Distance(const Vec3& a, const Vec3& b)
{
    const Vec3 d(b.x - a.x, b.y - a.y, b.z - a.z);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

ClassDesc VonNeumannChild::s_ClassDesc("VonNeumannChild", "ShipBase", &s_VonNeumannChildFactory);

VonNeumannChild::VonNeumannChild()
{
    SetTargetable(true);
    SetImmobilized(true);
    m_bHolding = true;
    m_nav.SetSteering(&m_Navigator);
}

// m_nav belongs to the base class and outlives this class's members, so it has to let go of the
// traffic agent and the navigator before they are destroyed. SetTarget(nullptr) hands back the
// claim, which would otherwise keep other children off that prey.
VonNeumannChild::~VonNeumannChild()
{
    ReleaseHold();
    SetTarget(nullptr);
    m_pBeam.reset();
    m_nav.UnregisterAgents();
    m_nav.SetAgents(nullptr, 0, nullptr);
    m_nav.SetSteering(nullptr);
}

float VonNeumannChild::Now() const
{
    return GetWorld() ? GetWorld()->GetTime() : 0.0f;
}

// The result can be null, so callers test it before use.
VonNeumannEncounter* VonNeumannChild::GetEncounter()
{
    return FindMachinesEncounter(GetBattle(), GetWorld() != nullptr, m_Encounter, m_bWarnedNoEncounter,
                                 "VonNeumannChild");
}

Actor* VonNeumannChild::GetTarget() const
{
    auto* actor = dynamic_cast<Actor*>(m_TargetRef.Get());
    return IsLive(actor) ? actor : nullptr;
}

// The flag pairs each lock with one release: taking twice or releasing twice does nothing, and a
// release cannot give back a lock this child does not hold.
void VonNeumannChild::TakeHold()
{
    if (m_bHolding)
        return;
    SetImmobilized(true);
    m_bHolding = true;
}

void VonNeumannChild::ReleaseHold()
{
    if (!m_bHolding)
        return;
    SetImmobilized(false);
    m_bHolding = false;
}

// finish decides whether a collected target gets its fade back. Destroying the beam returns the
// target's motion lock either way.
void VonNeumannChild::DropBeam(bool finish)
{
    if (m_pBeam && finish)
        m_pBeam->Finish();
    m_pBeam.reset();
}

void VonNeumannChild::MakeReady()
{
    ReleaseHold();
    m_TargetRef.Reset();
    m_State = CHILD_SEEK;
}

// Finishing the beam first lets a prey that is half taken apart show and move again. The mother
// goes into the reference without a claim, and ThinkFlee looks for her there.
void VonNeumannChild::FleeWith(ShipBase* mother)
{
    DropBeam(true);
    ReleaseHold();
    m_TargetRef.Assign(mother);
    m_State = CHILD_INITFLEE;
}

void VonNeumannChild::RefreshTraffic()
{
    // A child that spawned without a battle has no agent, yet Update still calls this.
    if (!m_pTraffic)
        return;
    const Sphere& sphere = GetWorldPickingSphere();
    m_pTraffic->SetSphere(sphere.center, sphere.radius);
    m_pTraffic->m_Velocity = GetVelocity();
}

void VonNeumannChild::OnSpawn()
{
    ShipBase::OnSpawn();
    GameCombatSim* battle = GetBattle();
    // Skipped once m_nav has a traffic manager, because replacing m_pTraffic would free an agent
    // that m_nav still points to.
    if (battle && !m_nav.GetTrafficManager()) {
        m_pTraffic = std::make_unique<TrafficAgent>(this);
        m_pTraffic->m_Priority = kChildTrafficPriority;
        m_pTraffic->m_Kind = kTrafficKind;
        // Fills in the sphere and velocity before m_nav receives the agent.
        RefreshTraffic();
        m_nav.SetAgents(m_pTraffic.get(), 1, &battle->GetTraffic());
        m_nav.EnableTraffic();
    }
    SetNextThink(g_VNeumannThinkPeriod);
    if (VonNeumannEncounter* encounter = GetEncounter())
        encounter->ChangeChildCount(1);
}

void VonNeumannChild::OnUnspawn()
{
    m_nav.UnregisterAgents();
    ShipBase::OnUnspawn();
    // Balances the +1 from OnSpawn, so the two must stay paired.
    if (VonNeumannEncounter* encounter = GetEncounter())
        encounter->ChangeChildCount(-1);
}

void VonNeumannChild::Update()
{
    RefreshTraffic();
    ShipBase::Update();
    const float now = Now();
    // The first update has no earlier time (m_LastUpdate starts at -1) and gets a step of 0. The
    // time is recorded even without a beam, so a new beam's first step covers one update and not
    // the whole time since the last beam.
    const float dt = m_LastUpdate >= 0.0f ? now - m_LastUpdate : 0.0f;
    m_LastUpdate = now;
    if (m_pBeam)
        m_pBeam->Update(dt);
}

void VonNeumannChild::OnDeath()
{
    DropBeam(true);
    ShipBase::OnDeath();
}

int VonNeumannChild::ParseKeys(ScriptReader& reader)
{
    ShipLaunchParams record;
    const int status = ParseCreationKeys(reader, *this, record, 3);
    GameCombatSim* battle = GetBattle();
    // Has to come between parsing and Load: it changes the record that Load builds the ship from.
    ApplyVonNeumannLoadout(record, kPointDefenceWeapon, battle ? battle->GetStrategyTurn() : 0);
    if (!Load(record, kDefaultJoints, 2))
        LogPrint(2, "VonNeumannChild::ParseKeys: the child \"%s\" was not built\n",
                 record.m_DesignName.c_str());
    // The status speaks for the parsing alone; a ship that Load did not build shows up in the log
    // and not here.
    return status;
}

bool VonNeumannChild::ReadScriptBlock(ScriptReader& reader)
{
    return ParseKeys(reader) == 0;
}

// ------------------------------------------------------------ targets

float VonNeumannChild::ScoreOf(const Actor& candidate) const
{
    // The cast is there because BoundsOf takes a non-const actor; the candidate is only measured.
    Actor& target = const_cast<Actor&>(candidate);
    const Vec3 at = GetRigidBody().m_ActiveConfig.m_Centroid;
    const float d = std::max(Distance(at, BoundsOf(target).center), kMinDistance);
    // Higher is better. A planet 600 away scores 900, a ship 100 away -100 and a platform 100 away
    // -600. So the planet wins unless it is at least 1500 farther off than a ship, and a platform
    // has to be more than 500 nearer than a ship to beat it.
    if (dynamic_cast<const Planet*>(&candidate))
        return kPlanetScore - d;
    const auto* ship = dynamic_cast<const ShipBase*>(&candidate);
    if (ship && ship->IsDefencePlatform())
        return -(d + kPlatformPenalty);
    return -d;
}

// Null has two meanings for the callers: nothing to hunt in CHILD_SEEK, and nothing clearly better
// than the present target in ThinkApproach.
Actor* VonNeumannChild::FindTarget()
{
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return nullptr;
    VonNeumannEncounter* encounter = GetEncounter();
    const Actor* current = m_TargetId != 0 ? GetTarget() : nullptr;
    // The margin stops the child from swinging between prey of nearly equal worth. With a ship 100
    // away as the target (-100) the threshold is -80, so another ship must be 80 away or nearer.
    // The present target falls below its own threshold and is never returned.
    const float threshold = current ? ScoreOf(*current) + kSwitchMargin : kNoScore;
    // Platforms, then the other ships of the list, then the planet.
    std::vector<Actor*> candidates;
    // The order of the list settles ties only. A platform 100 away and a ship 600 away both score
    // -600, and the platform is taken.
    for (ShipBase* ship : battle->GetFieldShips())
        if (ship && ship->IsDefencePlatform())
            candidates.push_back(ship);
    for (ShipBase* ship : battle->GetFieldShips())
        if (ship && !ship->IsDefencePlatform())
            candidates.push_back(ship);
    if (Planet* planet = battle->GetCombatPlanet())
        candidates.push_back(planet);
    // The best score wins; a later equal one never displaces an earlier.
    Actor* best = nullptr;
    // Not compared while best is null, so this 0 does not shut out the negative scores of ships.
    float bestScore = 0.0f;
    for (Actor* candidate : candidates) {
        if (candidate == this || !IsLive(candidate) || !candidate->IsTargetable() ||
            candidate->GetRelationToActor(*this) > 0)
            continue;
        if (auto* planet = dynamic_cast<Planet*>(candidate)) {
            if (planet->GetResources() <= 0)
                continue;
        } else if (encounter && encounter->IsClaimed(candidate)) {
            continue;
        }
        const float score = ScoreOf(*candidate);
        if (score < threshold)
            continue;
        if (!best || score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void VonNeumannChild::SetTarget(Actor* target)
{
    const uint32_t id = target ? target->GetID() : 0;
    // Clearing with no claim held returns here and leaves m_TargetRef alone, so a mother stored
    // there stays. Callers that want the reference empty reset it themselves.
    if (id == m_TargetId && (target == nullptr || m_TargetRef.Get() == target))
        return;
    LogDebug("vnc 0x%08x : target 0x%08x\n", GetID(), id);
    VonNeumannEncounter* encounter = GetEncounter();
    if (encounter) {
        // The old claim goes back by id and not by pointer, so this also works after the entity
        // has gone.
        if (m_TargetId != 0)
            encounter->UnclaimId(m_TargetId);
        if (target)
            encounter->Claim(target);
    }
    m_TargetId = id;
    m_TargetRef.Assign(target);
}

// Backs off from the target's centre along the line between the two, at the target's own height.
// With the child at x = 0, the target at x = 200, radii of 5 and 10 and a gap of 25, s is 40 and
// the point lies at x = 160, facing the target.
CombatWaypoint VonNeumannChild::StandOffPoint(Actor& target, float gap) const
{
    const Sphere self = BoundsOf(*const_cast<VonNeumannChild*>(this));
    const Sphere other = BoundsOf(target);
    Vec3 d(other.center.x - self.center.x, other.center.y - self.center.y, other.center.z - self.center.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Coinciding centres give no direction, so a fixed one is used in place of a division by zero.
    d = length > 0.0f ? Vec3(d.x / length, d.y / length, d.z / length) : Vec3(0.0f, 1.0f, 0.0f);
    const float s = self.radius + other.radius + gap;
    CombatWaypoint point;
    point.Position = Vec3(other.center.x - s * d.x, other.center.y - s * d.y, other.center.z);
    point.Velocity = dynamic_cast<Planet*>(&target) ? Vec3() : target.GetVelocity();
    Mat3 axes;
    Mat3FromDirUp(axes, d, Vec3(0.0f, 0.0f, 1.0f));
    QuatFromMat3(point.Orientation, axes);
    return point;
}

// With radii of 5 and 10 and a gap of 25, the child is in range below a centre distance of 70,
// while the stand-off point is at 40.
bool VonNeumannChild::IsInRange(Actor& target, float gap) const
{
    const Sphere self = BoundsOf(*const_cast<VonNeumannChild*>(this));
    const Sphere other = BoundsOf(target);
    return Distance(self.center, other.center) - self.radius - other.radius - kRangeSlack < gap;
}

float VonNeumannChild::CollectGap(const Actor& target) const
{
    return dynamic_cast<const Planet*>(&target) ? g_VNeumannChildCollectPlanetProximity
                                                : g_VNeumannChildCollectProximity;
}

// ------------------------------------------------------------ thinking

bool VonNeumannChild::ValidateTarget()
{
    // Tells two losses apart. A reference that was set but no longer resolves means the entity is
    // gone, and everything is cleared. A target that is dead but still exists goes to the last
    // line, which returns false and leaves load, claim and beam to the caller.
    if (!m_TargetRef.IsNull() && !m_TargetRef.Get()) {
        // The target went away under us: whatever was under way is lost.
        m_TargetRef.Reset();
        DropBeam(false);
        // m_TargetId still holds the old id at this point, and that is what lets SetTarget give
        // the claim back.
        SetTarget(nullptr);
        m_Load = 0;
        m_Pending = 0;
        return false;
    }
    return GetTarget() != nullptr;
}

// Each think runs the handler of one state, and a state set there takes effect at the next think.
// The handlers may return early because the next think is scheduled here, after the switch.
// CHILD_IDLE falls to the default and waits until something outside Think changes the state.
void VonNeumannChild::Think()
{
    switch (m_State) {
    case CHILD_SEEK:
        if (Actor* target = FindTarget()) {
            SetTarget(target);
            m_ReseekTime = Now() + g_VNeumannChildReseekDelay;
            m_State = CHILD_APPROACH;
        } else {
            m_State = CHILD_INITFLEE;
        }
        break;
    case CHILD_APPROACH:
        ThinkApproach();
        break;
    case CHILD_STARTCOLLECT:
        ThinkStartCollect();
        break;
    case CHILD_COLLECT:
        ThinkCollect();
        break;
    case CHILD_GOTOMOM:
        ThinkGoToMom();
        break;
    case CHILD_STARTTRANSFER:
        ThinkStartTransfer();
        break;
    case CHILD_TRANSFER:
        ThinkTransfer();
        break;
    case CHILD_INITFLEE:
        m_State = CHILD_FLEE;
        break;
    case CHILD_FLEE:
        ThinkFlee();
        break;
    case CHILD_VANISH:
        Destroy();
        break;
    default:
        break;
    }
    SetNextThink(g_VNeumannThinkPeriod);
}

void VonNeumannChild::ThinkApproach()
{
    if (!ValidateTarget()) {
        m_State = CHILD_SEEK;
        return;
    }
    if (Now() >= m_ReseekTime) {
        // Null means the present target is still good enough, so it is kept and only the timer
        // restarts.
        if (Actor* better = FindTarget())
            SetTarget(better);
        m_ReseekTime = Now() + g_VNeumannChildReseekDelay;
    }
    Actor* target = GetTarget();
    const float gap = CollectGap(*target);
    if (IsInRange(*target, gap))
        m_State = CHILD_STARTCOLLECT;
    else
        m_nav.SetOrder(StandOffPoint(*target, gap), 0);
}

void VonNeumannChild::ThinkStartCollect()
{
    if (!ValidateTarget()) {
        m_State = CHILD_SEEK;
        return;
    }
    Actor* target = GetTarget();
    auto* planet = dynamic_cast<Planet*>(target);
    auto* ship = dynamic_cast<ShipBase*>(target);
    float duration = 0.0f;
    m_Pending = 0;
    if (planet) {
        // With 3 units left on the planet, a capacity of 5 and 100 RUs per unit, m_Pending becomes
        // 300; at a transfer rate of 50 the collection lasts 6. A rate of 0 gives a duration of 0
        // and not a division by zero.
        m_Pending =
            std::min(g_VNeumannChildPlanetRUCapacity, planet->GetResources()) * g_VNeumannNumRUsPerPlanetRU;
        duration = g_VNeumannRUTransferRateVsPlanet > 0
                       ? static_cast<float>(m_Pending) / static_cast<float>(g_VNeumannRUTransferRateVsPlanet)
                       : 0.0f;
    } else if (ship) {
        // A ship is worth the sum of its sections' command points, with no cap by capacity;
        // sections without a definition add nothing.
        for (const ShipSectionInstance& section : ship->GetSections())
            if (section.GetDefinition())
                m_Pending += section.GetDefinition()->m_CommandPoints;
        duration = g_VNeumannRUTransferRate > 0
                       ? static_cast<float>(m_Pending) / static_cast<float>(g_VNeumannRUTransferRate)
                       : 0.0f;
    }
    if (planet || ship) {
        std::vector<Frame*> collectors;
        FindSectionNodes(0, "Collector", collectors);
        m_pBeam = std::make_unique<VonNeumannBeam>(*this, collectors.empty() ? nullptr : collectors.front(),
                                                   target, g_VNeumannDisintegrateTargetSound,
                                                   VonNeumannBeam::MODE_COLLECT, true, duration);
    }
    if (ship) {
        // Hunter and prey stand still while the prey is taken apart.
        TakeHold();
        // The prey's lock comes from the beam's constructor and the hunter's from TakeHold.
        // Clearing velocity, force and torque removes the motion both still had.
        for (ShipBase* body : {static_cast<ShipBase*>(this), ship}) {
            body->SetVelocity(Vec3());
            body->GetRigidBody().m_NetForce = Vec3();
            body->GetRigidBody().m_NetTorque = Vec3();
        }
    }
    // The same duration went to the beam, so its glow curve ends as the collection does.
    m_TimerEnd = Now() + duration;
    m_State = CHILD_COLLECT;
}

void VonNeumannChild::ThinkCollect()
{
    // A living prey keeps the child here until the timer ends. A lost one skips the gain and goes
    // straight to the clean-up, whatever the timer says.
    const bool alive = ValidateTarget();
    if (alive) {
        Actor* target = GetTarget();
        auto* ship = dynamic_cast<ShipBase*>(target);
        if (ship)
            ship->GetRigidBody().m_NetTorque = Vec3();
        if (Now() < m_TimerEnd)
            return;
        if (auto* planet = dynamic_cast<Planet*>(target)) {
            // Undoes the multiplication of ThinkStartCollect: 300 pending at 100 per unit asks for
            // 3 units. The load grows by what the planet returns, not by what was asked.
            const int32_t units =
                g_VNeumannNumRUsPerPlanetRU > 0 ? m_Pending / g_VNeumannNumRUsPerPlanetRU : 0;
            const int32_t taken = planet->TakeResources(units);
            if (taken > 0)
                m_Load += taken;
        } else if (ship) {
            m_Load += m_Pending;
            // The beam goes first, while the ship still exists, so its destructor can take the
            // lock and the glow off. Finish is left out on purpose of the fade: the eaten ship
            // stays invisible, and the DropBeam below finds no beam.
            m_pBeam.reset();
            ship->Destroy();
        }
    }
    // 3.
    m_Pending = 0;
    m_TimerEnd = 0.0f;
    DropBeam(true);
    ReleaseHold();
    // Has to come before the mother is assigned below, because clearing a claimed target empties
    // m_TargetRef as well.
    SetTarget(nullptr);
    // 4. A full load goes home.
    if (m_Load > g_VNeumannChildPlanetRUCapacity) {
        VonNeumannEncounter* encounter = GetEncounter();
        VonNeumannMom* mother = encounter ? encounter->GetMother() : nullptr;
        if (mother && IsLive(mother)) {
            m_TargetRef.Assign(mother);
            m_State = CHILD_GOTOMOM;
        } else {
            m_TargetRef.Reset();
            m_State = CHILD_INITFLEE;
        }
    } else {
        m_TargetRef.Reset();
        m_State = CHILD_SEEK;
    }
}

void VonNeumannChild::ThinkGoToMom()
{
    if (!ValidateTarget()) {
        m_State = CHILD_INITFLEE;
        return;
    }
    Actor* mother = GetTarget();
    // The order is renewed at each think until the child is in range, so it follows a mother who
    // moves.
    if (IsInRange(*mother, g_VNeumannChildEmitProximity))
        m_State = CHILD_STARTTRANSFER;
    else
        m_nav.SetOrder(StandOffPoint(*mother, g_VNeumannChildEmitProximity), 0);
}

void VonNeumannChild::ThinkStartTransfer()
{
    if (!ValidateTarget()) {
        m_State = CHILD_INITFLEE;
        return;
    }
    std::vector<Frame*> collectors;
    FindSectionNodes(0, "Collector", collectors);
    // As with a prey, the beam holds a target ship still until ThinkTransfer drops it. No glow is
    // asked for, and the mother's fade is not touched.
    m_pBeam = std::make_unique<VonNeumannBeam>(
        *this, collectors.empty() ? nullptr : collectors.front(), GetTarget(), g_VNeumannTransferToMomSound,
        VonNeumannBeam::MODE_TRANSFER, false, g_VNeumannChildIntegrateTime);
    m_TimerEnd = Now() + g_VNeumannChildIntegrateTime;
    m_State = CHILD_TRANSFER;
}

void VonNeumannChild::ThinkTransfer()
{
    // The mother is not checked while the timer runs. If she has died by the end, the load is
    // dropped all the same and the child seeks again.
    if (Now() < m_TimerEnd)
        return;
    m_pBeam.reset();
    auto* mother = dynamic_cast<VonNeumannMom*>(m_TargetRef.Get());
    if (IsLive(mother) && m_Load > 0)
        mother->AddRUs(m_Load);
    m_Load = 0;
    m_TargetRef.Reset();
    m_State = CHILD_SEEK;
}

void VonNeumannChild::ThinkFlee()
{
    // Called for its clean-up alone: a mother who no longer exists is cleared from the reference,
    // and the cast below then gives null.
    ValidateTarget();
    auto* mother = dynamic_cast<VonNeumannMom*>(m_TargetRef.Get());
    if (IsLive(mother)) {
        // Riding along with her.
        CombatWaypoint ride;
        // The order copies her present position, heading and velocity at each think. While she
        // lives the child returns here and does not reach the flee point or CHILD_VANISH.
        ride.Position = mother->GetRigidBody().m_ActiveConfig.m_Centroid;
        ride.Orientation = mother->GetRigidBody().m_ActiveConfig.m_Orientation;
        ride.Velocity = mother->GetVelocity();
        m_nav.SetOrder(ride, 0);
        return;
    }
    const CombatWaypoint flee = VonNeumannFleePoint(*this);
    m_nav.SetOrder(flee, 0);
    // Only the state changes here; the child is destroyed at its next think.
    if (Distance(GetRigidBody().m_ActiveConfig.m_Centroid, flee.Position) <= g_VNeumannReachedFleeDest)
        m_State = CHILD_VANISH;
}
