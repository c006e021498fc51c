/*
 * Flies a shuttle from its carrier to the battle's planet and back. TryLaunch starts the state
 * machine, and Think steps it through clearing the carrier, approaching the planet and returning,
 * while Update handles the landing. On the planet the shuttle leaves space and lives on as a
 * ground unit, until LiftOffShuttle spawns it again with a runway to return to. The runway claim
 * is kept both in m_Reservation and in the battle's registry, so it must change through
 * SetRunwayReservation.
 */
#include "game/combat/munitions/AssaultShuttle.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/AssaultShuttleConstants.h"
#include "game/combat/entities/GroundUnit.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

#include <cfloat>
#include <cmath>

using fvec::Add;
using fvec::Cross;
using fvec::Dot;
using fvec::Length;
using fvec::Scale;
using fvec::Sub;
using fvec::UnitOrZero;

namespace {

const EntityFactoryOf<AssaultShuttle> s_AssaultShuttleFactory;

// Seconds between state decisions; the landing does not wait for it, as it runs in each Update.
constexpr float kThinkPeriod = 0.1f;
// The runway's stand-off point counts as reached within these.
constexpr float kStandOffDistance = 200.0f;
constexpr float kStandOffSpeed = 10.0f;
// The landing counts as done within these.
constexpr float kLandingDistance = 1.0f;
constexpr float kLandingHeading = 1.0f; // radians
// The speed of the last stretch onto the runway, relative to the carrier.
constexpr float kLandingSpeed = 20.0f;
constexpr int32_t kSpeechMyShuttleLaunch = 90;  // "SPEECH_TAC_MY_SHUTTLE_LAUNCH"
constexpr int32_t kSpeechMyShuttleFragged = 92; // "SPEECH_TAC_MY_SHUTTLE_FRAGGED"

// Of a runway matrix, row 1 is used as the direction, row 2 as up and row 3 as the position.
Vec3 Row(const Mat4& m, int r)
{
    return Vec3(m(r, 0), m(r, 1), m(r, 2));
}

Quat OrientationOf(const Mat4& m)
{
    Quat q;
    QuatFromMat4(q, m);
    return q;
}

// Called through the hook set in InstallAssaultShuttleLiftOff. Both refusals return before
// anything is changed, so the shuttle stays as it was on the ground.
GroundUnitLiftOff LiftOffShuttle(Actor& craft, const GroundUnitDesc& desc, const Vec3& direction,
                                 const Quat& orientation)
{
    auto* shuttle = dynamic_cast<AssaultShuttle*>(&craft);
    if (!shuttle)
        return GroundUnitLiftOff::NotAShuttle;
    RunwayReservation reservation;
    if (!shuttle->FindCarrierRunway(reservation))
        return GroundUnitLiftOff::CannotLeave;
    RigidBody::Config& config = shuttle->GetRigidBody().m_ActiveConfig;
    // The body is placed, turned and given its speed before Spawn, so it enters space at the
    // landing point.
    config.m_Centroid = desc.m_LandingPoint;
    config.m_Orientation = orientation;
    shuttle->SetVelocity(Scale(direction, shuttle->m_forceLimits.m_MaxSpeed));
    shuttle->RefreshRootFrame();
    if (!shuttle->IsSpawned())
        shuttle->Spawn();
    // This is where the runway is claimed; until now it was only found.
    shuttle->ReturnVia(reservation);
    // The ground unit's prisoner counts replace those the shuttle landed with.
    shuttle->m_PrisonerHold.CopyCounts(desc.m_Prisoners);
    return GroundUnitLiftOff::Left;
}

// A null shuttle or one without a home ship still yields a group of one craft, with ship id 0.
BoardingGroup GroupOf(const AssaultShuttle* shuttle, int32_t playerIndex, const PrisonerHold& prisoners)
{
    BoardingGroup group;
    const PayloadEdict* edict = shuttle ? shuttle->GetEdict() : nullptr;
    const auto* home = edict ? dynamic_cast<const ShipBase*>(edict->GetOwner()) : nullptr;
    group.m_OwnerShipId = home ? home->m_StrategyId : 0;
    group.m_CraftCount = 1;
    group.m_Prisoners = prisoners;
    return group;
}

} // namespace

ClassDesc AssaultShuttle::s_ClassDesc("AssaultShuttle", "RiderBase", &s_AssaultShuttleFactory);

AssaultShuttle::AssaultShuttle()
{
    SetTargetable(true);
    SetFocal(true);
    SetSelectable(false);
    LogPrint(3, "[0x%08x] Assault shuttle created.\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

AssaultShuttle::~AssaultShuttle()
{
    LogPrint(3, "[0x%08x] Assault shuttle destroyed.\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
    // Gives the runway claim back to the registry, so a lost shuttle does not keep it taken.
    ClearRunwayReservation();
}

void AssaultShuttle::OnSpawn()
{
    LogPrint(3, "[0x%08x] Assault shuttle spawned.\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
    RiderBase::OnSpawn();
    SetNextThink(kThinkPeriod);
    // The battle's sighting queue (combat session) is told here once it exists.
}

void AssaultShuttle::OnUnspawn()
{
    LogPrint(3, "[0x%08x] Assault shuttle unspawned.\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
    RiderBase::OnUnspawn();
}

bool AssaultShuttle::OnEdictInit(const RiderLaunchInfo& info)
{
    m_pWeapon = info.m_pEdict ? info.m_pEdict->GetWeapon() : nullptr;
    return true;
}

// The rider must be docked with no launch pending and have an owner; the planet must be owned,
// have a relation below 1 to that owner and hold at least the minimum population.
bool AssaultShuttle::CanLaunchAtPlanet(const RiderBase& rider)
{
    if (rider.IsLaunchRequested() || rider.IsLaunched() || rider.GetPlayerIndex() == -1)
        return false;
    const GameCombatSim* battle = rider.GetBattle();
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (!planet || planet->GetPlayerIndex() == -1)
        return false;
    if (battle->GetRelation(planet->GetPlayerIndex(), rider.GetPlayerIndex()) >= 1)
        return false;
    return planet->GetPopulation() >= Planet::kPopulatedMinimum;
}

bool AssaultShuttle::CanLaunch() const
{
    return CanLaunchAtPlanet(*this);
}

bool AssaultShuttle::PrepareFire()
{
    if (!CanLaunch())
        return false;
    SetTarget(GetPlanet());
    return true;
}

bool AssaultShuttle::TryLaunch()
{
    if (!CanLaunch())
        return false;
    m_TrafficAgent.m_Mask = kOutboundTraffic;
    // Kept as a reference of its own for ClearCarrier, which steers away from this carrier after
    // the launch.
    m_CarrierToClear.Assign(m_pCarrier);
    // A failed launch leaves m_State alone, so Think starts no flight.
    if (!Launch())
        return false;
    m_State = STATE_CLEARING;
    SetNextThink(0.0f);
    if (IsOwnedByLocalPlayer()) {
        if (GameCombatSim* battle = GetBattle())
            battle->PlayCombatSpeech(kSpeechMyShuttleLaunch);
    }
    return true;
}

bool AssaultShuttle::OnUndocked()
{
    JoinTraffic(false);
    return true;
}

// Switches avoidance on for either direction; only the mask differs. ClearCarrier and
// ReturnToCarrier switch it off again for their last stretches.
void AssaultShuttle::JoinTraffic(bool returning)
{
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    JoinTrafficManager(battle->GetTraffic(), SHIP_TRAFFIC_PRI_ASHUTTLE, 1.5f);
    m_TrafficAgent.m_Mask = returning ? 0 : kOutboundTraffic;
    m_nav.EnableTraffic();
}

void AssaultShuttle::Think()
{
    // STATE_LANDING has no case here, because Update calls Land itself.
    switch (m_State) {
    case STATE_CLEARING:
        ClearCarrier();
        break;
    case STATE_APPROACHING:
        ApproachPlanet();
        break;
    case STATE_RETURNING:
        ReturnToCarrier();
        break;
    default:
        break;
    }
    // A handler may have taken the shuttle out of space, as ApproachPlanet does. The thinking then
    // stops, and OnSpawn starts it again after lift-off.
    if (IsSpawned())
        SetNextThink(kThinkPeriod);
}

void AssaultShuttle::Update()
{
    RefreshTrafficAgent();
    // The last stretch to the runway runs against the carrier's hull: the
    // traffic's avoidance would hold the shuttle off it short of the dock.
    if (m_State == STATE_LANDING)
        m_TrafficAgent.m_Flags &= static_cast<uint8_t>(~TrafficAgent::FLAG_ENABLED);
    RiderBase::Update();
    // Runs after the base update, so the position Land writes is the last word for this step.
    if (m_State == STATE_LANDING)
        Land();
}

void AssaultShuttle::ClearCarrier()
{
    // 1. Straight away from the carrier until clear of it.
    const auto* carrier = m_CarrierToClear.GetAs<Actor>();
    if (carrier) {
        const Vec3 away = Sub(BodyPosition(), carrier->GetRigidBody().m_ActiveConfig.m_Centroid);
        const float d = Length(away);
        if (d < ASSAULTSHUTTLE_HARDPOINT_CLEAR_DIST) {
            // On top of the carrier's centroid there is no direction to take, so the shuttle's own
            // forward axis serves. With a clear distance of 100, a shuttle 40 units out is sent to
            // the point 100 units out on the same line.
            const Vec3 u = d > 1e-6f ? Scale(away, 1.0f / d) : ForwardAxis();
            const Vec3 point = Add(carrier->GetRigidBody().m_ActiveConfig.m_Centroid,
                                   Scale(u, ASSAULTSHUTTLE_HARDPOINT_CLEAR_DIST));
            Vec3 facing = ForwardAxis();
            facing.z = 0.0f;
            // A craft pointing straight up or down has no level heading left, so +x stands in for
            // it.
            facing = Length(facing) > 1e-6f ? UnitOrZero(facing, 1e-6f) : Vec3(1.0f, 0.0f, 0.0f);
            OrderTo(point, Scale(u, m_forceLimits.m_MaxSpeed), LookRotation(facing, Vec3(0.0f, 0.0f, 1.0f)),
                    Vec3(), 0);
            return;
        }
    }
    // 2.
    m_CarrierToClear.Reset();
    const Planet* planet = GetPlanet();
    if (!planet) {
        m_State = STATE_IDLE;
        return;
    }
    m_State = STATE_APPROACHING;
    // Into the planet on purpose: traffic would hold it off the surface.
    m_nav.DisableTraffic();
    Vec3 point = planet->GetBoundingSphere().center;
    point.z = 0.0f;
    // Nose first toward the planet: the standard navigator flies forward.
    Vec3 heading = Sub(point, BodyPosition());
    heading.z = 0.0f;
    heading = Length(heading) > 1e-6f ? UnitOrZero(heading, 1e-6f) : ForwardAxis();
    // The order aims at the planet's centre in the plane z = 0. ApproachPlanet ends the flight
    // once the bounding sphere is entered.
    OrderTo(point, Vec3(), LookRotation(heading, Vec3(0.0f, 0.0f, 1.0f)), Vec3(),
            ShipMovement::ORDER_FLATTEN);
}

void AssaultShuttle::ApproachPlanet()
{
    Planet* planet = GetPlanet();
    if (!planet)
        return;
    const Sphere& bounds = planet->GetBoundingSphere();
    const Vec3 gap = Sub(BodyPosition(), bounds.center);
    // Compares squares, which spares a root: with radius 50, a gap of 60 gives 3600 against 2500
    // and the flight goes on.
    if (Dot(gap, gap) >= bounds.radius * bounds.radius)
        return;
    // OnDeath reads this: from now on the loss of the shuttle brings no speech.
    m_bLanded = true;
    const RiderPayload* payload = GetRiderPayload();
    const PayloadEdict* edict = GetEdict();
    const float now = BattleTime();
    GroundUnitDesc desc;
    desc.m_PlayerIndex = GetPlayerIndex();
    desc.m_WeaponId = edict && edict->GetWeapon() ? edict->GetWeapon()->m_Number : 0;
    desc.m_Kind = GroundUnitDesc::kKindCraft;
    desc.m_Health = m_Health;
    desc.m_PopulationRate = payload ? payload->m_DamagePopulationRate : 0.0f;
    // Scaled by a hundredth: a payload value of 50 becomes a rate of 0.5.
    desc.m_InfrastructureRate = payload ? payload->m_DamageInfrastructureRate * 0.01f : 0.0f;
    // An absolute battle time, not a span: landing at 120 with a strafe duration of 30 gives 150.
    desc.m_LeaveTime = now + (payload ? payload->m_StrafeDuration : 0.0f);
    desc.m_LandingPoint = BodyPosition();
    desc.m_CaptureRate = payload ? payload->m_CapturePopulationRate : 0.0f;
    desc.m_Prisoners = m_PrisonerHold;
    desc.m_Craft.Assign(this);
    planet->AddGroundUnit(desc);
    // Down on the surface: out of space, kept alive by its ground unit.
    Unspawn();
}

bool AssaultShuttle::FindCarrierRunway(RunwayReservation& out) const
{
    // The leading :: picks the free function; without it the name would find this member.
    return ::FindCarrierRunway(&out, GetPlayerIndex(), m_pWeapon);
}

void AssaultShuttle::ReturnVia(const RunwayReservation& reservation)
{
    ClearRunwayReservation();
    SetRunwayReservation(reservation);
    m_State = STATE_RETURNING;
    JoinTraffic(true);
}

void AssaultShuttle::SetRunwayReservation(const RunwayReservation& reservation)
{
    GameCombatSim* battle = GetBattle();
    // During shutdown the registry is left alone and only the member below changes.
    if (battle && !battle->IsShuttingDown()) {
        RunwayRegistry& registry = battle->GetRunwayRegistry();
        // The old claim goes even when its carrier has gone: the registry
        // keeps claims by carrier id, and a stale one would bar that runway.
        if (m_Reservation.IsSet())
            registry.Remove(m_Reservation);
        if (reservation.GetCarrier())
            registry.Add(reservation);
    }
    m_Reservation = reservation;
}

void AssaultShuttle::ClearRunwayReservation()
{
    if (m_Reservation.IsSet())
        SetRunwayReservation(RunwayReservation());
}

// Run before each return or landing step. It can drop the claim, send a landing shuttle back to
// STATE_RETURNING or destroy it, so callers must read m_Reservation and m_State afterwards.
void AssaultShuttle::EnsureCarrierRunway()
{
    // 1. A carrier that has gone: its claim leaves the registry too.
    if (m_Reservation.IsSet() && !m_Reservation.GetCarrier())
        ClearRunwayReservation();
    // 2.
    const ShipBase* carrier = m_Reservation.GetCarrier();
    // A carrier that is still there but closed, cloaked or intangible also loses the claim, and
    // the search starts anew.
    if (carrier && (!IsRunwayOpen(m_Reservation) || carrier->IsCloaked() || carrier->IsIntangible())) {
        ClearRunwayReservation();
        carrier = nullptr;
    }
    // 3.
    if (carrier)
        return;
    // 4.
    RunwayReservation found;
    if (FindCarrierRunway(found)) {
        ClearRunwayReservation();
        SetRunwayReservation(found);
        // A new runway means a new approach, even from the middle of a landing: the stand-off
        // point comes first, with avoidance on again.
        m_State = STATE_RETURNING;
        JoinTraffic(true);
        return;
    }
    // A shuttle that cannot come home is lost.
    DestroySelf();
}

void AssaultShuttle::ReturnToCarrier()
{
    EnsureCarrierRunway();
    const ShipBase* carrier = m_Reservation.GetCarrier();
    Mat4 runway;
    // Also the way out when EnsureCarrierRunway found no carrier and gave the shuttle up.
    if (!carrier || !GetRunwayTransform(m_Reservation, runway))
        return;
    const Vec3 direction = Row(runway, 1);
    Vec3 up = Row(runway, 2);
    const Vec3 entry = Row(runway, 3);
    // The stand-off point lies on the shuttle's side of the carrier.
    if (Dot(up, Sub(BodyPosition(), carrier->GetRigidBody().m_ActiveConfig.m_Centroid)) < 0.0f)
        up = Scale(up, -1.0f);
    const Vec3 point = Add(entry, Scale(up, ASSAULTSHUTTLE_HARDPOINT_CLEAR_DIST));
    // The speed to match is that of the carrier at the runway entry, so the stand-off point is
    // held on a moving carrier. The orientation keeps the runway's own up, even where the offset
    // was flipped.
    OrderTo(point, PointVelocity(*carrier, entry), LookRotation(direction, Row(runway, 2)),
            carrier->GetAngularVelocity(), 0);
    // FLT_MAX leaves the heading out of the test; only distance and speed count.
    if (MatchesOrder(kStandOffDistance, kStandOffSpeed, FLT_MAX)) {
        m_State = STATE_LANDING;
        // The last stretch runs through the carrier's own space.
        m_nav.DisableTraffic();
    }
}

void AssaultShuttle::Land()
{
    EnsureCarrierRunway();
    ShipBase* carrier = m_Reservation.GetCarrier();
    Mat4 runway;
    // The state is tested again because EnsureCarrierRunway may just have changed it.
    if (!carrier || m_State != STATE_LANDING || !GetRunwayTransform(m_Reservation, runway))
        return;
    // One body with the carrier: the two no longer collide.
    m_RigidBody.SetAmalgamID(carrier->GetAmalgamID());
    const Mat4 dock = DockOffset(runway);
    const Vec3 point = Row(dock, 3);
    const Quat orientation = OrientationOf(dock);
    OrderTo(point, PointVelocity(*carrier, point), orientation, Vec3(), 0);
    // The last stretch is flown by hand: steered, a craft with weak side
    // thrusters circles the dock point without ever closing the last units.
    GameCombatSim* battle = GetBattle();
    const float dt = battle ? battle->GetLastStep() : 0.0f;
    RigidBody::Config& config = m_RigidBody.m_ActiveConfig;
    const Vec3 gap = Sub(point, config.m_Centroid);
    const float distance = Length(gap);
    const float step = kLandingSpeed * dt;
    // With dt 0.05 the step is 1 unit, so a gap of 10 closes by a tenth. Within one step the body
    // is set on the point, which also keeps a distance of 0 out of the division.
    config.m_Centroid = distance <= step ? point : Add(config.m_Centroid, Scale(gap, step / distance));
    config.m_Orientation = orientation;
    // Taken at the new position, so it must follow the move: on a turning carrier each point has
    // its own velocity.
    SetVelocity(PointVelocity(*carrier, config.m_Centroid));
    SetAngularVelocity(carrier->GetAngularVelocity());
    RefreshRootFrame();
    // Distance and heading decide; the speed is left out, being set to the carrier's just above.
    if (!MatchesOrder(kLandingDistance, FLT_MAX, kLandingHeading))
        return;
    // A copy, so that marking the runway does not depend on what docking does to the member.
    const RunwayReservation reservation = m_Reservation;
    // If docking fails the state stays STATE_LANDING, and the next Update tries again.
    if (!DockAtRunway(reservation))
        return;
    TransferPrisoners(this, carrier);
    MarkRunwayLanded(reservation);
    m_State = STATE_IDLE;
    // Comes last, once the runway has been marked, and frees it for others.
    ClearRunwayReservation();
}

void AssaultShuttle::OnCarrierLost()
{
    m_State = STATE_IDLE;
    DestroySelf();
}

void AssaultShuttle::OnDeath()
{
    Destroy();
    ShipBase::OnDeath();
    if (const RiderPayload* payload = GetRiderPayload()) {
        PlayRiderSound(payload->m_ImpactSound, payload->m_ImpactSoundMinRange,
                       payload->m_ImpactSoundMaxRange);
        if (CombatSim* world = GetWorld()) {
            // Copied and used without a parent, so the effect stays where the shuttle died.
            const Mat4 at = m_RootFrame.GetToRootMatrix();
            SpawnWorldEffect(*world, payload->m_ImpactEffect.c_str(), &at, nullptr, nullptr);
        }
    }
    if (!m_bLanded && IsOwnedByLocalPlayer()) {
        if (GameCombatSim* battle = GetBattle())
            battle->PlayCombatSpeech(kSpeechMyShuttleFragged);
    }
}

uint32_t AssaultShuttle::SyncLogState()
{
    // Adds to the base class's sum, and unsigned overflow simply wraps. The order of the log calls
    // is part of the log, so it must be the same on every machine.
    uint32_t sum = ShipBase::SyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_State, "m_State"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Reservation.m_Runway, "m_Runway"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(m_RiderFlags), "m_RiderFlags"));
    return sum;
}

// Fills both lists from scratch: flying from the field ships that are neither docked nor dead,
// landed from the planet's craft units. Without a planet landed stays empty.
void CollectFlyingShuttles(const GameCombatSim& battle, std::vector<BoardingGroup>& flying,
                           std::vector<BoardingGroup>& landed)
{
    flying.clear();
    landed.clear();
    for (const ShipBase* ship : battle.GetFieldShips()) {
        const auto* shuttle = dynamic_cast<const AssaultShuttle*>(ship);
        if (shuttle && !shuttle->IsDocked() && !shuttle->HasDied())
            flying.push_back(GroupOf(shuttle, shuttle->GetPlayerIndex(), shuttle->m_PrisonerHold));
    }
    const Planet* planet = battle.GetCombatPlanet();
    if (!planet)
        return;
    std::vector<const GroundUnitDesc*> units;
    planet->GetGroundUnits(units);
    for (const GroundUnitDesc* unit : units) {
        if (unit->m_Kind != GroundUnitDesc::kKindCraft)
            continue;
        // Owner and prisoners come from the ground unit, not the shuttle, so the group is complete
        // in these even if the craft reference yields null.
        landed.push_back(
            GroupOf(unit->m_Craft.GetAs<AssaultShuttle>(), unit->m_PlayerIndex, unit->m_Prisoners));
    }
}

// Registers two plain functions as hooks; both are static settings, not tied to one battle.
void InstallAssaultShuttleLiftOff()
{
    GroundUnit::SetLiftOff(&LiftOffShuttle);
    GameCombatSim::SetAwayShuttleCollector(&CollectFlyingShuttles);
}
