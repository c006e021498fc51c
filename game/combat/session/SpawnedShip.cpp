/*
 * Plays the sequences by which ships enter or leave a running battle, from plain placement to
 * passages with clipping, fading, particles or a drive tube. A factory picks the sequence from the
 * SpawnInfo. The constructor of a timed sequence hides and holds the ship, Update moves it by the
 * battle's clock, and Finish puts it at its destination and either returns it to play or unspawns
 * it. Timed sequences call Finish from their destructors, so one destroyed early still settles its
 * ship. Every step looks the ship up again, as it may be gone by then.
 */
#include "game/combat/session/SpawnedShip.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/NodeDriveTube.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

// Every timing runs on the battle's clock, the same on every machine.
float Now()
{
    // Without a battle the clock reads 0.
    const GameCombatSim* battle = GameCombatSim::GetInstance();
    return battle ? battle->GetTime() : 0.0f;
}

Vec3 Add(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vec3 Scaled(const Vec3& v, float s)
{
    return Vec3(v.x * s, v.y * s, v.z * s);
}

Vec3 Minus(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 FromArray(const float (&v)[3])
{
    return Vec3(v[0], v[1], v[2]);
}

// The unit vector from a to b; zero when they meet.
Vec3 Direction(const Vec3& a, const Vec3& b)
{
    const Vec3 d = Minus(b, a);
    const float length = Vec3Length(d);
    return length > 0.0f ? Scaled(d, 1.0f / length) : Vec3();
}

// The forward axis is the second row of the rotation.
Vec3 ForwardOf(const Quat& orientation)
{
    // Rows of the matrix are the axes of the ship. Forward is its local y, which is why Radii.y
    // serves as half the hull's length further down.
    Mat3 m;
    Mat3FromQuat(m, orientation);
    return Vec3(m(1, 0), m(1, 1), m(1, 2));
}

Vec3 ForwardOf(const ShipBase& ship)
{
    return ForwardOf(ship.GetRigidBody().m_ActiveConfig.m_Orientation);
}

Vec3 PositionOf(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}

// The rotation of the ship with the given point as translation.
Mat4 RotationAt(const Quat& orientation, const Vec3& point)
{
    // The translation goes into the fourth row, to match a rotation that keeps its axes in rows.
    Mat4 m;
    Mat4FromQuat(m, orientation);
    m(3, 0) = point.x;
    m(3, 1) = point.y;
    m(3, 2) = point.z;
    return m;
}

// The constant for the ship's class; any class but cruiser and dreadnought
// (or no ship) takes the destroyer's.
template <class T> const T& ByClass(const ShipBase* ship, const T& dest, const T& crus, const T& dred)
{
    // The result refers to one of the arguments, so pass named constants and not temporaries. T
    // may be an array type: a constant of three floats comes back whole and FromArray can take it.
    const int32_t shipClass = ship ? ship->GetShipClass() : ShipBase::kClassDestroyer;
    if (shipClass == ShipBase::kClassCruiser)
        return crus;
    if (shipClass == ShipBase::kClassDreadnought)
        return dred;
    return dest;
}

// Staggers the opening wave: with an offset of 2 seconds the indices 0, 1 and 2 wait 1, 3 and 5
// seconds. A ship that comes later starts at once, whatever its index.
float StartDelay(const SpawnInfo& info, int32_t index, float offsetTime)
{
    return info.m_bFirstWave ? static_cast<float>(index) * offsetTime + 1.0f : 0.0f;
}

// Clears force and torque along with the momentum, so that nothing gathered before the sequence
// pushes the ship once it is placed.
void ResetMotion(ShipBase& ship)
{
    RigidBody& body = ship.GetRigidBody();
    body.m_ActiveConfig.m_Momentum = Vec3();
    body.m_ActiveConfig.m_RotMomentum = Vec3();
    body.m_NetForce = Vec3();
    body.m_NetTorque = Vec3();
}

// The root frame has to be refreshed after each write to the body, or it would keep the old
// position. The orientation stays as it is.
void SetShipPosition(ShipBase& ship, const Vec3& position)
{
    ship.GetRigidBody().m_ActiveConfig.m_Centroid = position;
    ship.RefreshRootFrame();
}

void PlaceShip(ShipBase& ship, const Vec3& position, const Quat& orientation)
{
    ship.GetRigidBody().m_ActiveConfig.m_Centroid = position;
    ship.GetRigidBody().m_ActiveConfig.m_Orientation = orientation;
    ship.RefreshRootFrame();
}

// Clears the momentum only of a ship that nothing holds yet. SetImmobilized runs in either case,
// so each Hold needs its Release.
void Hold(ShipBase& ship)
{
    if (ship.m_ImmobilizedCount == 0) {
        ship.GetRigidBody().m_ActiveConfig.m_Momentum = Vec3();
        ship.GetRigidBody().m_ActiveConfig.m_RotMomentum = Vec3();
    }
    ship.SetImmobilized(true);
}

// Does nothing at a count of 0, so Finish can call it for a ship that was never held, such as one
// whose gate was missing.
void Release(ShipBase& ship)
{
    if (ship.m_ImmobilizedCount > 0)
        ship.SetImmobilized(false);
}

// The ship stays where it arrives: both orders point at the destination.
void SetWaypoint(ShipBase& ship, const Vec3& position, const Quat& orientation)
{
    // A ShipBase that is not a Ship gets no orders.
    if (!dynamic_cast<Ship*>(&ship))
        return;
    CombatWaypoint waypoint;
    waypoint.Position = position;
    waypoint.Orientation = orientation;
    ship.SetPendingWaypoint(waypoint);
    ship.SetWaypoint(waypoint);
}

ICombatScreen* Screen()
{
    const GameCombatSim* battle = GameCombatSim::GetInstance();
    return battle ? battle->GetCombatScreen() : nullptr;
}

// With no battle or no combat screen the notice is dropped and the sequence goes on without it.
void Announce(ShipBase& ship)
{
    if (ICombatScreen* screen = Screen())
        screen->OnShipArriving(&ship);
}

void AnnounceDone(ShipBase& ship)
{
    if (ICombatScreen* screen = Screen())
        screen->OnShipArrived(&ship);
}

// The ship stays active while it is held and cannot be targeted, and the sequence moves it by
// writing its position. Passing false leaves the section effects as they were; the node drive does
// so, and its Finish does not switch them on either.
void Hide(ShipBase& ship, bool touchSectionEffects = true)
{
    ship.SetTargetable(false);
    ship.SetActive(true);
    Hold(ship);
    if (touchSectionEffects)
        ship.m_bSectionEffects = false;
    ship.SetArrivalFlag(false);
}

// Undoes Hide, except that the section effects come on whatever their state was before.
void Reveal(ShipBase& ship)
{
    ship.SetTargetable(true);
    ship.SetActive(true);
    Release(ship);
    ship.m_bSectionEffects = true;
    ship.SetArrivalFlag(true);
}

// Plane 0 of the ship: a x + b y + c z + d = 0 on the plane, so d is minus the
// distance along the normal.
void SetClipPlane(ShipBase& ship, const Vec3& normal, float distance)
{
    // The normal (0, 1, 0) with a distance of 50 gives the row 0, 1, 0, -50, so points with y = 50
    // lie on the plane. The mask bit is set here as well, so a plane that is moved is also
    // enabled.
    ClipPlaneSet& planes = ship.GetClipPlanes();
    planes.m_Planes[0][0] = normal.x;
    planes.m_Planes[0][1] = normal.y;
    planes.m_Planes[0][2] = normal.z;
    planes.m_Planes[0][3] = -distance;
    planes.m_Mask |= 1;
}

void ClipOn(ShipBase& ship)
{
    ship.GetClipPlanes().m_Mask |= 1;
    ship.SetClipPlanesActive(true);
    // A shield would show whole around a ship cut by its plane.
    ship.SetShieldVisible(false);
}

// Clears the whole mask and not just plane 0, so any other plane set on the ship goes with it.
void ClipOff(ShipBase& ship)
{
    ship.GetClipPlanes().m_Mask = 0;
    ship.SetClipPlanesActive(false);
    ship.SetShieldVisible(true);
}

// Lets a constructor and a later Finish both ask for the spawn without spawning the ship twice.
void SpawnIfNeeded(ShipBase& ship)
{
    if (!ship.IsSpawned())
        ship.Spawn();
}

void UnspawnIfNeeded(ShipBase& ship)
{
    if (ship.IsSpawned())
        ship.Unspawn();
}

// The actor's fade draws only 0..1; the sequences keep their own value.
void SetShipFade(ShipBase& ship, float fade)
{
    ship.SetFade(std::clamp(fade, 0.0f, 1.0f));
}

uint32_t LogFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

uint32_t LogVec(const Vec3& v, const char* label)
{
    return LogFloat(v.x, label) + LogFloat(v.y, label) + LogFloat(v.z, label);
}

uint32_t LogInfo(SpawnInfo& info)
{
    return SyncLog::LogChild([&] { return info.SyncLogState(); }, "m_Info");
}

// The first deployed gate of the ship's player.
ShipBase* FindDeployedGate(const ShipBase& ship)
{
    const CombatPlayer* player = ship.GetCombatPlayer();
    if (!player)
        return nullptr;
    // With several gates deployed, the first in the order of m_Ships serves every ship of the
    // player. Null means that there is no player or no gate, and the caller has to handle it.
    for (ShipBase* other : player->m_Ships)
        if (other && other->m_bDeployedGate && other->GetPlayerIndex() == ship.GetPlayerIndex())
            return other;
    return nullptr;
}

float LargestHalfExtent(const ShipBase& ship)
{
    const Vec3& radii = ship.GetLocalBounds().m_Radii;
    return std::max({radii.x, radii.y, radii.z});
}

} // namespace

// ---- ArrivalEffect ----

ArrivalEffect::~ArrivalEffect()
{
    Release();
}

// Leaves the system attached to the holder but stopped, so it can be created with the sequence and
// started later by Restart. With no particle manager, an empty name or a failed spawn the handle
// stays null, and Restart and Release then do nothing.
void ArrivalEffect::Create(const std::string& name)
{
    Release();
    const GameCombatSim* battle = GameCombatSim::GetInstance();
    ParticleSystemManager* particles = battle ? battle->GetParticleSystems() : nullptr;
    if (!particles || name.empty())
        return;
    m_pHandle = particles->Spawn(name.c_str());
    if (!m_pHandle)
        return;
    ParticleSystem* system = m_pHandle->GetSystem();
    system->SetParent(&m_Holder);
    system->Stop();
}

// Moves the holder, and the particle system follows as its child. This also works with no effect
// created, so callers need not check.
void ArrivalEffect::Place(const Mat4& transform)
{
    m_Holder.GetToParentMatrix() = transform;
    m_Holder.UpdateWorld();
}

void ArrivalEffect::Restart()
{
    if (m_pHandle)
        m_pHandle->GetSystem()->Restart();
}

void ArrivalEffect::Release()
{
    if (!m_pHandle)
        return;
    // The stopped system outlives the holder until the manager sweeps it.
    m_pHandle->GetSystem()->SetParent(nullptr);
    ParticleSystemHandle::Stop(&m_pHandle);
}

// ---- SpawnedShip ----

SpawnedShip::SpawnedShip(const SpawnInfo& info) : m_Info(info)
{
    // Runs before the body of any derived constructor. The ID is stored now so that the sync log
    // can still name the ship after it is gone.
    if (ShipBase* ship = m_Info.GetShip()) {
        ship->SetArriving();
        m_Info.m_NetworkID = ship->GetID();
    }
}

// Derived destructors run first, so the arriving mark is still up during their Finish and comes
// off last.
SpawnedShip::~SpawnedShip()
{
    if (ShipBase* ship = m_Info.GetShip())
        ship->ClearArriving();
}

// ---- SpawnedShipDirect ----

SpawnedShipDirect::SpawnedShipDirect(const SpawnInfo& info) : SpawnedShip(info)
{
    if (ShipBase* ship = m_Info.GetShip())
        SetWaypoint(*ship, m_Info.m_Position, m_Info.m_Orientation);
    // The ship is in place as soon as this object exists, without waiting for an Update.
    Finish();
}

void SpawnedShipDirect::Update()
{
    // Placing twice is harmless: a spawned ship is not spawned again.
    Finish();
}

// A leaving ship is unspawned where it stands. An entering one is stopped and moved before it is
// spawned, so it does not enter the world at an old position.
void SpawnedShipDirect::Finish()
{
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    if (m_Info.IsLeaving()) {
        UnspawnIfNeeded(*ship);
        return;
    }
    ResetMotion(*ship);
    PlaceShip(*ship, m_Info.m_Position, m_Info.m_Orientation);
    SpawnIfNeeded(*ship);
    ship->SetTargetable(true);
}

uint32_t SpawnedShipDirect::SyncLogState()
{
    return LogInfo(m_Info);
}

// ---- SpawnedShipRezidGate ----

SpawnedShipRezidGate::SpawnedShipRezidGate(const SpawnInfo& info, float& accumulator) : SpawnedShip(info)
{
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    const ShipBase* gate = FindDeployedGate(*ship);
    if (!gate) {
        // Nothing is set up: the first update finds the end time passed.
        LogWarning("No deployed gate ship found\n");
        return;
    }
    ResetMotion(*ship);
    const Vec3 gatePosition = PositionOf(*gate);
    const Vec3 gateHeight = gate->GetShipClass() == ShipBase::kClassCruiser
                                ? FromArray(REZID_SPAWN_CRUS_GATE_HEIGHT)
                                : FromArray(REZID_SPAWN_DEST_GATE_HEIGHT);
    const Vec3 offset = FromArray(ByClass(ship, REZID_SPAWN_DEST_SHIP_OFFSET, REZID_SPAWN_CRUS_SHIP_OFFSET,
                                          REZID_SPAWN_DRED_SHIP_OFFSET));
    // Both offsets are added along the world's axes and do not turn with the gate. The height goes
    // by the gate's class, where anything but a cruiser takes the destroyer's value, and the
    // second offset goes by the class of the ship.
    const Vec3 entry = Add(Add(gatePosition, gateHeight), offset);

    // An entering ship is turned to face along its passage and not into its final orientation,
    // because Update takes the ship's own forward axis as the direction of travel.
    const Vec3 direction = Direction(entry, m_Info.m_Position);
    Mat3 rotation;
    Mat3FromDirUp(rotation, direction, Vec3(0.0f, 0.0f, 1.0f));
    Quat orientation;
    QuatFromMat3(orientation, rotation);
    // Lies twice the largest half extent behind the entry point, so the hull is clear of it
    // whatever its shape: half extents of 10, 40 and 15 give 80 units.
    const Vec3 back = Minus(entry, Scaled(direction, 2.0f * LargestHalfExtent(*ship)));

    // Leaving uses the same line the other way, from the ship's place to the point behind the
    // gate, and does not turn the ship.
    if (m_Info.IsLeaving()) {
        m_StartPosition = m_Info.m_Position;
        m_FinalDestination = back;
        m_FinalOrientation = m_Info.m_Orientation;
    } else {
        m_StartPosition = back;
        m_FinalDestination = m_Info.m_Position;
        m_FinalOrientation = m_Info.m_Orientation;
        PlaceShip(*ship, back, orientation);
    }

    // The gate's plane cuts away what has not come through yet.
    m_PlanePoint = gatePosition;
    m_PlaneNormal = Scaled(ForwardOf(*gate), -1.0f);
    SetClipPlane(*ship, m_PlaneNormal, Dot(m_PlaneNormal, gatePosition));
    ClipOn(*ship);
    Hide(*ship);
    if (m_Info.IsLeaving())
        ship->ClearHitEffects();
    else
        SpawnIfNeeded(*ship);
    SetWaypoint(*ship, m_FinalDestination, m_FinalOrientation);
    Announce(*ship);

    // A distance of 0, or a speed constant that is not positive, gives a travel time of 0, which
    // Update treats as a passage already over.
    m_Distance = Vec3Length(Minus(m_FinalDestination, m_StartPosition));
    const float travelTime = REZID_SPAWN_SPEED > 0.0f ? m_Distance / REZID_SPAWN_SPEED : 0.0f;
    float delay = 0.0f;
    // The accumulator belongs to the factory and carries the delay from ship to ship. Starting at
    // 1, with passages of 4 seconds, three ships in a row wait 1, 3 and 5 seconds.
    if (m_Info.m_bFirstWave) {
        // Ships of one gate follow each other half a passage apart.
        delay = accumulator;
        accumulator += 0.5f * travelTime;
    }
    m_StartTime = Now() + delay;
    m_EndTime = m_StartTime + travelTime;

    m_Effect.Create(
        ByClass(ship, REZID_SPAWN_DEST_EFFECTNAME, REZID_SPAWN_CRUS_EFFECTNAME, REZID_SPAWN_DRED_EFFECTNAME));
    m_Effect.Place(RotationAt(gate->GetRigidBody().m_ActiveConfig.m_Orientation, entry));
    ship->m_bEngineGlowOn = false;
}

// Finish has to be called at this level: once the base destructor runs, the derived part is gone
// and a virtual call no longer reaches it. The same holds for the other timed sequences.
SpawnedShipRezidGate::~SpawnedShipRezidGate()
{
    Finish();
}

void SpawnedShipRezidGate::Update()
{
    const float now = Now();
    // Until its start time the ship waits at the start point, held and clipped. The effect is
    // started once, by the first update after that.
    if (now < m_StartTime)
        return;
    if (m_bFirstTime) {
        m_bFirstTime = false;
        m_Effect.Restart();
    }
    // No passage to make (no gate, or no distance) ends at once.
    if (now > m_EndTime || m_EndTime <= m_StartTime) {
        m_bDone = true;
        return;
    }
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    // Runs from 0 to 1: with a start at 10 and an end at 14, the time 11 gives 0.25. The check
    // above has already ruled out a divisor of 0.
    const float t = (now - m_StartTime) / (m_EndTime - m_StartTime);
    HermiteWeights weights;
    HermiteBasis(weights, t);
    float travelled = 0.0f;
    HermiteEvaluate(weights, 0.0f, 0.0f, m_Distance, 0.0f, &travelled);
    // A leaving ship keeps its own orientation, so its direction of travel has to come from the
    // two end points.
    const Vec3 direction =
        m_Info.IsLeaving() ? Direction(m_StartPosition, m_FinalDestination) : ForwardOf(*ship);
    SetShipPosition(*ship, Add(m_StartPosition, Scaled(direction, travelled)));
}

// Sets the position but not the orientation: an entering ship keeps the heading of its passage,
// and the waypoint from the constructor holds the final one. The steps of Reveal are written out
// because the arrival flag is raised only for an entering ship.
void SpawnedShipRezidGate::Finish()
{
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    AnnounceDone(*ship);
    ship->SetTargetable(true);
    ship->SetActive(true);
    Release(*ship);
    ship->m_bSectionEffects = true;
    SetShipPosition(*ship, m_Info.m_Position);
    ClipOff(*ship);
    ship->m_bEngineGlowOn = true;
    if (m_Info.IsLeaving()) {
        UnspawnIfNeeded(*ship);
    } else {
        // A ship whose gate was missing was never put into the world.
        SpawnIfNeeded(*ship);
        ship->SetArrivalFlag(true);
    }
}

// The timing and the path go into the sum along with the record, so a difference in either shows
// up in the log. The scope opened here has to be closed before the return.
uint32_t SpawnedShipRezidGate::SyncLogState()
{
    SyncLog::BeginScope("SpawnedShip");
    uint32_t sum = LogInfo(m_Info);
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bDone ? 1 : 0, "m_bDone"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bFirstTime ? 1 : 0, "m_bFirstTime"));
    sum += LogFloat(m_StartTime, "m_StartTime");
    sum += LogFloat(m_EndTime, "m_EndTime");
    sum += LogFloat(m_Distance, "m_Distance");
    sum += LogVec(m_PlaneNormal, "m_PlaneNormal");
    sum += LogVec(m_PlanePoint, "m_PlanePoint");
    sum += LogVec(m_StartPosition, "m_StartPosition");
    sum += LogVec(m_FinalDestination, "m_FinalDestination");
    for (float value :
         {m_FinalOrientation.x, m_FinalOrientation.y, m_FinalOrientation.z, m_FinalOrientation.w})
        sum += LogFloat(value, "m_FinalOrientation");
    SyncLog::EndScope();
    return sum;
}

// ---- SpawnedShipFarcast ----

namespace {

float FarcastDistance(const ShipBase* ship)
{
    return ByClass(ship, REZID_FARCAST_SPAWN_DEST_DISTANCE, REZID_FARCAST_SPAWN_CRUS_DISTANCE,
                   REZID_FARCAST_SPAWN_DRED_DISTANCE);
}

// Entering ships come from behind their destination.
Vec3 FarcastAxis(const SpawnInfo& info)
{
    const Vec3 forward = ForwardOf(info.m_Orientation);
    return info.IsLeaving() ? forward : Scaled(forward, -1.0f);
}

} // namespace

SpawnedShipFarcast::SpawnedShipFarcast(const SpawnInfo& info, int32_t index) : SpawnedShip(info)
{
    // Set before the ship is looked up, so the sequence still runs out and ends when there is no
    // ship.
    m_StartTime = Now() + StartDelay(m_Info, index, REZID_FARCAST_SPAWN_OFFSET_TIME);
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    ResetMotion(*ship);
    const Vec3 axis = FarcastAxis(m_Info);
    // An entering ship starts the full distance for its class behind its destination, already
    // turned the way it will face at the end.
    const Vec3 start =
        m_Info.IsLeaving() ? m_Info.m_Position : Add(m_Info.m_Position, Scaled(axis, FarcastDistance(ship)));
    PlaceShip(*ship, start, m_Info.m_Orientation);
    // For an entering ship the axis points backwards, so subtracting half the hull's length along
    // it gives the nose of the ship at its start. The effect is placed at the same point.
    const Vec3 planePoint = Minus(start, Scaled(axis, ship->GetLocalBounds().m_Radii.y));
    // This class measures the plane's distance along the axis, not the normal.
    SetClipPlane(*ship, Scaled(axis, -1.0f), Dot(axis, planePoint));
    ClipOn(*ship);
    Hide(*ship);
    if (!m_Info.IsLeaving())
        SpawnIfNeeded(*ship);
    SetWaypoint(*ship, m_Info.m_Position, m_Info.m_Orientation);
    Announce(*ship);

    m_Effect.Create(ByClass(ship, REZID_FARCAST_SPAWN_DEST_EFFECTNAME, REZID_FARCAST_SPAWN_CRUS_EFFECTNAME,
                            REZID_FARCAST_SPAWN_DRED_EFFECTNAME));
    m_Effect.Place(RotationAt(m_Info.m_Orientation, planePoint));
}

SpawnedShipFarcast::~SpawnedShipFarcast()
{
    Finish();
}

void SpawnedShipFarcast::Update()
{
    const float now = Now();
    if (now < m_StartTime)
        return;
    if (m_bFirstTime) {
        m_bFirstTime = false;
        m_Effect.Restart();
    }
    // A time constant of 0 or less is replaced by 1 second to keep the division valid.
    const float time = REZID_FARCAST_SPAWN_TIME > 0.0f ? REZID_FARCAST_SPAWN_TIME : 1.0f;
    // Falls from 1 to 0. With a time of 2 seconds and a distance of 400, an entering ship is still
    // 300 units short after half a second. The clamp keeps a late update from carrying it past its
    // destination.
    const float remaining = std::max(0.0f, 1.0f - (now - m_StartTime) / time);
    if (ShipBase* ship = m_Info.GetShip()) {
        const Vec3 offset = Scaled(FarcastAxis(m_Info), FarcastDistance(ship) * remaining);
        SetShipPosition(*ship, Add(m_Info.m_Position, offset));
    }
    if (remaining <= 0.0f)
        m_bDone = true;
}

// Writes the final position again, because the object may be destroyed before Update has brought
// the ship all the way.
void SpawnedShipFarcast::Finish()
{
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    AnnounceDone(*ship);
    Reveal(*ship);
    SetShipPosition(*ship, m_Info.m_Position);
    ClipOff(*ship);
    if (m_Info.IsLeaving())
        UnspawnIfNeeded(*ship);
}

uint32_t SpawnedShipFarcast::SyncLogState()
{
    SyncLog::BeginScope("SpawnedShip");
    uint32_t sum = LogInfo(m_Info);
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bDone ? 1 : 0, "m_bDone"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bFirstTime ? 1 : 0, "m_bFirstTime"));
    sum += LogFloat(m_StartTime, "m_StartTime");
    SyncLog::EndScope();
    return sum;
}

// ---- SpawnedShipRoru ----

namespace {

float RoruDistance(const ShipBase* ship)
{
    return ByClass(ship, RORU_SPAWN_DEST_DISTANCEMOD, RORU_SPAWN_CRUS_DISTANCEMOD,
                   RORU_SPAWN_DRED_DISTANCEMOD);
}

} // namespace

SpawnedShipRoru::SpawnedShipRoru(const SpawnInfo& info, int32_t index) : SpawnedShip(info)
{
    m_StartTime = Now() + StartDelay(m_Info, index, RORU_SPAWN_OFFSET_TIME);
    m_Fade = m_Info.IsLeaving() ? 1.0f : 0.0f;
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    ResetMotion(*ship);
    const Vec3 axis = ForwardOf(m_Info.m_Orientation);
    // A leaving ship starts from where it is, an entering one from a point behind its destination
    // at the distance for its class.
    const Vec3 position =
        m_Info.IsLeaving() ? PositionOf(*ship) : Minus(m_Info.m_Position, Scaled(axis, RoruDistance(ship)));
    PlaceShip(*ship, position, m_Info.m_Orientation);
    Hide(*ship);
    // Comes before the spawn, so an entering ship is already invisible when it joins the world.
    ApplyFade(*ship, m_Fade);
    if (m_Info.IsLeaving())
        ship->ClearHitEffects();
    else
        SpawnIfNeeded(*ship);
    SetWaypoint(*ship, m_Info.m_Position, m_Info.m_Orientation);
    Announce(*ship);
}

SpawnedShipRoru::~SpawnedShipRoru()
{
    Finish();
}

void SpawnedShipRoru::ApplyFade(ShipBase& ship, float fade)
{
    m_Fade = fade;
    SetShipFade(ship, fade);
    // Riders (attached craft) take the same fade once the carrier-launch
    // subsystem attaches them.
}

void SpawnedShipRoru::Update()
{
    const float now = Now();
    if (now < m_StartTime)
        return;
    const float time = RORU_SPAWN_TIME > 0.0f ? RORU_SPAWN_TIME : 1.0f;
    const float elapsed = now - m_StartTime;
    const float pi = std::numbers::pi_v<float>;
    // One flicker cycle takes a tenth of the whole time. With a time of 2 seconds it lasts 0.2: an
    // entering ship has a fade of 1 at 0.2 seconds, 0 at 0.3 and 2 at 0.4.
    const float phase = elapsed / (0.1f * time) * 2.0f * pi;
    // The flicker grows without a cap: the ship overshoots full view.
    const float ramp = phase > pi ? elapsed / (0.1f * time) : 0.0f;
    // The ramp is held at 0 up to a phase of pi. The cosine term reaches 0 at that very phase, so
    // letting the ramp in makes no jump.
    const float flicker = ramp * (std::cos(phase) + 1.0f) / 2.0f;
    // When leaving, the value drops below 0 at the later peaks. SetShipFade clamps what is drawn,
    // while m_Fade keeps the raw number.
    const float fade = m_Info.IsLeaving() ? 1.0f - flicker : flicker;
    const float progress = std::min(1.0f, elapsed / time);
    m_Fade = fade;
    if (ShipBase* ship = m_Info.GetShip()) {
        ApplyFade(*ship, fade);
        const float distance = RoruDistance(ship);
        // Entering runs from minus the distance up to 0, leaving from 0 to the distance ahead.
        // With a distance of 200 and a progress of 0.25 that is -150 or 50.
        const float offset = m_Info.IsLeaving() ? distance * progress : distance * progress - distance;
        SetShipPosition(*ship, Add(m_Info.m_Position, Scaled(ForwardOf(*ship), offset)));
    }
    if (progress >= 1.0f)
        m_bDone = true;
}

// The last flicker value depends on when the last update fell, so the fade is set outright: 1 for
// a ship that stays, 0 for one that goes.
void SpawnedShipRoru::Finish()
{
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    AnnounceDone(*ship);
    ApplyFade(*ship, m_Info.IsLeaving() ? 0.0f : 1.0f);
    Reveal(*ship);
    SetShipPosition(*ship, m_Info.m_Position);
    ClipOff(*ship);
    if (m_Info.IsLeaving())
        UnspawnIfNeeded(*ship);
}

// Only the record is summed here; the start time and the fade are not.
uint32_t SpawnedShipRoru::SyncLogState()
{
    return LogInfo(m_Info);
}

// ---- SpawnedShipRededo ----

SpawnedShipRededo::SpawnedShipRededo(const SpawnInfo& info, int32_t index) : SpawnedShip(info)
{
    m_StartTime = Now() + StartDelay(m_Info, index, REDEDO_SPAWN_OFFSET_TIME);
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    ResetMotion(*ship);
    PlaceShip(*ship, m_Info.m_Position, m_Info.m_Orientation);
    Hide(*ship);
    ship->m_bEngineGlowOn = false;
    if (m_Info.IsLeaving()) {
        ship->ClearHitEffects();
    } else {
        // The constructor enables clipping but gives the plane no position. A fade of 0 keeps the
        // entering ship unseen until the first Update has placed the plane.
        SetShipFade(*ship, 0.0f);
        SpawnIfNeeded(*ship);
        ship->m_bAttachmentModels = false;
    }
    SetWaypoint(*ship, m_Info.m_Position, m_Info.m_Orientation);
    Announce(*ship);

    // One effect serves every class.
    m_Effect.Create(REDEDO_SPAWN_DEST_EFFECTNAME);
    // Forward is the local y axis, so twice that radius is the length the plane has to cover.
    m_ShipLength = 2.0f * ship->GetLocalBounds().m_Radii.y;
    ship->GetClipPlanes().m_Mask |= 1;
    ClipOn(*ship);
    // Riders (attached craft) are clipped alike once the carrier-launch
    // subsystem attaches them.
}

SpawnedShipRededo::~SpawnedShipRededo()
{
    Finish();
}

void SpawnedShipRededo::Update()
{
    const float now = Now();
    // Stays 0 before the start time, yet the plane is still placed below. A waiting ship therefore
    // has its plane at the rear when entering and at the front when leaving.
    float progress = 0.0f;
    if (now >= m_StartTime) {
        if (m_bFirstTime) {
            m_bFirstTime = false;
            m_Effect.Restart();
        }
        const float duration = REDEDO_SPAWN_DURATION > 0.0f ? REDEDO_SPAWN_DURATION : 1.0f;
        progress = (now - m_StartTime) / duration;
        // A progress of exactly 1 is still drawn. Beyond it the plane stays where the last update
        // put it until Finish switches the clipping off.
        if (progress > 1.0f) {
            m_bDone = true;
            return;
        }
    }
    ShipBase* ship = m_Info.GetShip();
    // Leaving turns the progress round, so the plane runs from the front back to the rear. An
    // entering ship gets its full fade from the first update on, even while it waits, and from
    // then on only the plane cuts it.
    if (m_Info.IsLeaving())
        progress = 1.0f - progress;
    else if (ship)
        SetShipFade(*ship, 1.0f);
    m_Progress = progress;
    if (!ship)
        return;
    // The plane runs along the hull from its rear to its front.
    const Vec3 axis = ForwardOf(*ship);
    // Measured from the centre of the world bounds and not from the body's centroid. With a length
    // of 100 and a progress of 0.25 the plane lies 25 units ahead of the rear, which is 25 behind
    // the centre.
    const Vec3 rear = Minus(ship->GetWorldBounds().m_Centre, Scaled(axis, 0.5f * m_ShipLength));
    const Vec3 planePoint = Add(rear, Scaled(axis, progress * m_ShipLength));
    SetClipPlane(*ship, axis, Dot(axis, planePoint));
    m_EffectTransform = RotationAt(ship->GetRigidBody().m_ActiveConfig.m_Orientation, planePoint);
    m_Effect.Place(m_EffectTransform);
}

void SpawnedShipRededo::Finish()
{
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    AnnounceDone(*ship);
    Reveal(*ship);
    PlaceShip(*ship, m_Info.m_Position, m_Info.m_Orientation);
    ClipOff(*ship);
    // The attachment models come back only for an entering ship, since the constructor hid them
    // only then. The engine glow was switched off for both directions and returns for both.
    if (m_Info.IsLeaving())
        UnspawnIfNeeded(*ship);
    else
        ship->m_bAttachmentModels = true;
    ship->m_bEngineGlowOn = true;
}

uint32_t SpawnedShipRededo::SyncLogState()
{
    return LogInfo(m_Info);
}

// ---- SpawnedShipNodeDrive ----

SpawnedShipNodeDrive::SpawnedShipNodeDrive(const SpawnInfo& info, int32_t index) : SpawnedShip(info)
{
    m_StartDelay = StartDelay(m_Info, index, HUMAN_SPAWN_OFFSET_TIME);
    // For a leaving ship this is the end of its fade, the one phase it has. For an entering ship
    // it is the end of the wait, which is over by the first update unless the ship belongs to the
    // opening wave.
    m_StageEndTime = Now() + (m_Info.IsLeaving() ? HUMAN_SPAWN_STAGE_THREE_TIME : m_StartDelay);
    m_Fade = m_Info.IsLeaving() ? 1.0f : 0.0f;
    ShipBase* ship = m_Info.GetShip();
    if (!ship)
        return;
    ResetMotion(*ship);
    PlaceShip(*ship, m_Info.m_Position, m_Info.m_Orientation);
    Hide(*ship, false);
    if (m_Info.IsLeaving())
        ship->ClearHitEffects();
    else
        SpawnIfNeeded(*ship);
    Announce(*ship);

    if (!m_Info.IsLeaving()) {
        // The ship's slide begins at this point, the offset distance behind the destination, and
        // so does the tube.
        const Vec3 offsetPoint =
            Minus(m_Info.m_Position, Scaled(ForwardOf(*ship), HUMAN_SPAWN_OFFSET_DISTANCE));
        m_pTube = std::make_unique<NodeDriveTube>();
        // Head and tail meet at the offset point, so the tube is created with no length. The tail
        // is moved to the destination only after Create.
        m_pTube->SetHead(offsetPoint);
        m_pTube->SetTail(offsetPoint);
        m_pTube->SetOrientation(ship->GetRigidBody().m_ActiveConfig.m_Orientation);
        m_pTube->Create(ship,
                        ByClass(ship, HUMAN_SPAWN_DEST_TUBEMODELNAME, HUMAN_SPAWN_CRUS_TUBEMODELNAME,
                                HUMAN_SPAWN_DRED_TUBEMODELNAME),
                        HUMAN_SPAWN_DEST_TUBEMODELNAME, HUMAN_SPAWN_DRIVEFILENAME);
        m_pTube->SetTail(m_Info.m_Position);
        m_pTube->SetFade(m_Fade);
    }
    SetWaypoint(*ship, m_Info.m_Position, m_Info.m_Orientation);
    ApplyFade(*ship, m_Fade);
    if (!m_Info.IsLeaving()) {
        m_EntryEffect.Create(ByClass(ship, HUMAN_SPAWN_DEST_ENTRYEFFECTNAME, HUMAN_SPAWN_CRUS_ENTRYEFFECTNAME,
                                     HUMAN_SPAWN_DRED_ENTRYEFFECTNAME));
        ship->m_bEngineGlowOn = false;
        ship->m_bAttachmentModels = false;
    }
}

SpawnedShipNodeDrive::~SpawnedShipNodeDrive()
{
    Finish();
}

void SpawnedShipNodeDrive::ApplyFade(ShipBase& ship, float fade)
{
    m_Fade = fade;
    SetShipFade(ship, fade);
    // Riders (attached craft) take the same fade once the carrier-launch
    // subsystem attaches them.
}

void SpawnedShipNodeDrive::Update()
{
    const float now = Now();
    ShipBase* ship = m_Info.GetShip();
    // Leaving has a single phase and borrows the waiting stage for it: the ship fades out on the
    // spot over the time of stage three and goes straight to done, with no tube and no entry
    // effect.
    if (m_Info.IsLeaving()) {
        if (m_Stage != kStageWaiting)
            return;
        const float three = HUMAN_SPAWN_STAGE_THREE_TIME > 0.0f ? HUMAN_SPAWN_STAGE_THREE_TIME : 1.0f;
        m_Fade = std::max(0.0f, (m_StageEndTime - now) / three);
        if (ship)
            ApplyFade(*ship, m_Fade);
        if (m_Fade <= 0.0f)
            m_Stage = kStageDone;
        return;
    }

    // If the ship is gone, the recorded orientation takes its place and the tube still plays to
    // its end.
    const Vec3 axis = ship ? ForwardOf(*ship) : ForwardOf(m_Info.m_Orientation);
    const float distance = HUMAN_SPAWN_OFFSET_DISTANCE;
    const float two = HUMAN_SPAWN_STAGE_TWO_TIME > 0.0f ? HUMAN_SPAWN_STAGE_TWO_TIME : 1.0f;
    const float three = HUMAN_SPAWN_STAGE_THREE_TIME > 0.0f ? HUMAN_SPAWN_STAGE_THREE_TIME : 1.0f;
    // Times two and three are used as divisors and so fall back to 1 second. This one is not
    // divided by, so 0 is allowed and ends the last stage within the update that begins it.
    const float four = HUMAN_SPAWN_STAGE_FOUR_TIME;
    const float fadeSpan = 0.5f * three + four;
    NodeDriveTube* tube = m_pTube.get();

    // A stage that ends hands on to the next within the same update.
    if (m_Stage == kStageWaiting) {
        // While the wait lasts, each update puts the ship, invisible, at the offset point and
        // brings the tube's tail there from the destination.
        const Vec3 offsetPoint = Minus(m_Info.m_Position, Scaled(axis, distance));
        if (ship) {
            ApplyFade(*ship, 0.0f);
            SetShipPosition(*ship, offsetPoint);
            m_EntryEffect.Place(RotationAt(ship->GetRigidBody().m_ActiveConfig.m_Orientation, offsetPoint));
        } else {
            m_Fade = 0.0f;
        }
        if (tube) {
            tube->SetTail(offsetPoint);
            tube->PlaceFull();
        }
        if (now < m_StageEndTime)
            return;
        m_Stage = kStageSliding;
        // Each stage is timed from now and not from the planned end of the one before, so a late
        // update lengthens the sequence instead of eating into the next stage. The next r
        // therefore starts at 1.
        m_StageEndTime = now + two;
        m_EntryEffect.Restart();
    }
    if (m_Stage == kStageSliding) {
        const float r = (m_StageEndTime - now) / two;
        // Fades in over the first fifth of the slide: r values of 1, 0.9 and 0.8 give 0, 0.5 and
        // 1, and the fade stays at 1 from there on.
        const float fade = r >= 0.8f ? 1.0f - (r - 0.8f) * 5.0f : 1.0f;
        // With a distance of 500 and an r of 0.4 the ship is 200 units short of its destination.
        // The tube's head moves with it while the tail stays at the offset point.
        const Vec3 position = Minus(m_Info.m_Position, Scaled(axis, r * distance));
        if (ship) {
            ApplyFade(*ship, fade);
            SetShipPosition(*ship, position);
            m_EntryEffect.Place(RotationAt(ship->GetRigidBody().m_ActiveConfig.m_Orientation, position));
        } else {
            m_Fade = fade;
        }
        if (tube) {
            tube->SetHead(position);
            tube->PlaceFull();
        }
        if (now < m_StageEndTime)
            return;
        m_Stage = kStageClosing;
        m_StageEndTime = now + three;
    }
    if (m_Stage == kStageClosing) {
        const float r = (m_StageEndTime - now) / three;
        if (tube) {
            // The point handed to the tube covers the path the ship took, from the offset point to
            // the destination.
            tube->PlaceTowards(Minus(m_Info.m_Position, Scaled(axis, r * distance)));
            // The tube's fade spans the second half of this stage plus the next one. With stage
            // times of 2 and 1 the span is 2 seconds, so an r of 0.5 gives 1 and an r of 0 gives
            // 0.5.
            if (r <= 0.5f && fadeSpan > 0.0f)
                tube->SetFade((r * three + four) / fadeSpan);
        }
        if (now < m_StageEndTime)
            return;
        m_Stage = kStageVanishing;
        m_StageEndTime = now + four;
        if (tube)
            tube->SetTail(m_Info.m_Position);
    }
    if (m_Stage == kStageVanishing) {
        // The divisor is the closing stage's time, not this stage's.
        const float r = (m_StageEndTime - now) / three;
        if (tube) {
            if (fadeSpan > 0.0f)
                tube->SetFade(r * four / fadeSpan);
            tube->PlaceScaled(r);
        }
        if (now < m_StageEndTime)
            return;
        // The last r need not be exactly 0, so the tube's scale is set to 0 outright once the
        // stage is over.
        m_Stage = kStageDone;
        if (tube)
            tube->PlaceScaled(0.0f);
    }
}

void SpawnedShipNodeDrive::Finish()
{
    ShipBase* ship = m_Info.GetShip();
    // Comes before the ship is checked, so a sequence whose ship is gone counts as done too.
    m_Stage = kStageDone;
    if (!ship)
        return;
    PlaceShip(*ship, m_Info.m_Position, m_Info.m_Orientation);
    if (!m_Info.IsLeaving()) {
        if (dynamic_cast<Ship*>(ship)) {
            ship->m_bEngineGlowOn = true;
            ship->m_bAttachmentModels = true;
        }
        // A sequence cut short must not leave the ship half faded.
        ApplyFade(*ship, 1.0f);
        AnnounceDone(*ship);
    }
    // Written out instead of calling Reveal, which would also switch on the section effects that
    // the constructor left alone.
    ship->SetTargetable(true);
    Release(*ship);
    ship->SetActive(true);
    ship->SetArrivalFlag(true);
    if (m_Info.IsLeaving())
        UnspawnIfNeeded(*ship);
}

// The stage, its end time and the fade are not part of this sum.
uint32_t SpawnedShipNodeDrive::SyncLogState()
{
    return LogInfo(m_Info);
}

// ---- Factories ----

namespace {

// An entering ship plays the sequence only if m_bArriving is set and its transport is not 0;
// otherwise it is placed directly. A leaving ship plays its fade whatever the transport.
class NodeDriveSpawnFactory : public SpawnedShipFactory {
public:
    std::unique_ptr<SpawnedShip> Create(const SpawnInfo& info, int32_t index) override
    {
        if (info.IsLeaving() || (info.m_bArriving && info.m_Transport != 0))
            return std::make_unique<SpawnedShipNodeDrive>(info, index);
        return std::make_unique<SpawnedShipDirect>(info);
    }
};

// An entering ship with transport 0, or without m_bArriving, is placed directly; transport 4 goes
// through the gate and any other value farcasts. A leaving ship uses the gate unless its transport
// is 0. The factory carries the gate delays from one ship to the next, so one object has to serve
// the whole opening wave.
class RezidSpawnFactory : public SpawnedShipFactory {
public:
    static constexpr int32_t kTransportGate = 4;

    std::unique_ptr<SpawnedShip> Create(const SpawnInfo& info, int32_t index) override
    {
        if (info.IsLeaving()) {
            if (info.m_Transport == 0)
                return std::make_unique<SpawnedShipDirect>(info);
            return MakeGate(info);
        }
        if (!info.m_bArriving || info.m_Transport == 0)
            return std::make_unique<SpawnedShipDirect>(info);
        if (info.m_Transport == kTransportGate) {
            // A gate ship itself is placed directly.
            const ShipBase* ship = info.GetShip();
            if (ship && ship->m_bDeployedGate)
                return std::make_unique<SpawnedShipDirect>(info);
            return MakeGate(info);
        }
        return std::make_unique<SpawnedShipFarcast>(info, index);
    }

private:
    std::unique_ptr<SpawnedShip> MakeGate(const SpawnInfo& info)
    {
        const ShipBase* ship = info.GetShip();
        const int32_t player = ship ? ship->GetPlayerIndex() : -1;
        if (player >= 0 && player < Actor::kMaxPlayers)
            return std::make_unique<SpawnedShipRezidGate>(info, m_Accumulators[player]);
        // A ship without a valid player index gets a delay of its own: in the opening wave it
        // waits 1 second and holds nobody up. The constructor uses the reference only while it
        // runs, so a local variable is enough.
        float temporary = 1.0f;
        return std::make_unique<SpawnedShipRezidGate>(info, temporary);
    }

    // Each player's gate delay: the next opening-wave ship waits this long.
    float m_Accumulators[Actor::kMaxPlayers] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

// Only the direction and m_bArriving decide here. Unlike in the two factories above, a transport
// of 0 does not lead to direct placement.
class RededoSpawnFactory : public SpawnedShipFactory {
public:
    std::unique_ptr<SpawnedShip> Create(const SpawnInfo& info, int32_t index) override
    {
        if (info.IsLeaving() || info.m_bArriving)
            return std::make_unique<SpawnedShipRededo>(info, index);
        return std::make_unique<SpawnedShipDirect>(info);
    }
};

// Follows the same rule as the Rededo factory: leaving or m_bArriving plays the sequence, anything
// else is placed directly.
class RoruSpawnFactory : public SpawnedShipFactory {
public:
    std::unique_ptr<SpawnedShip> Create(const SpawnInfo& info, int32_t index) override
    {
        if (info.IsLeaving() || info.m_bArriving)
            return std::make_unique<SpawnedShipRoru>(info, index);
        return std::make_unique<SpawnedShipDirect>(info);
    }
};

// Takes no account of the index, the transport or m_bArriving; the ship is placed or removed at
// once.
class DirectSpawnFactory : public SpawnedShipFactory {
public:
    std::unique_ptr<SpawnedShip> Create(const SpawnInfo& info, int32_t index) override
    {
        return std::make_unique<SpawnedShipDirect>(info);
    }
};

} // namespace

// Each call builds a new factory, so gate delays begin again at 1 second. Slots 0 and 4 get the
// same kind of factory but not the same object.
std::unique_ptr<SpawnedShipFactory> MakeSpawnedShipFactory(int32_t slot)
{
    switch (slot) {
    case 0:
    case 4:
        return std::make_unique<NodeDriveSpawnFactory>();
    case 1:
        return std::make_unique<RezidSpawnFactory>();
    case 2:
        return std::make_unique<RededoSpawnFactory>();
    case 3:
        return std::make_unique<RoruSpawnFactory>();
    case 5:
        return std::make_unique<DirectSpawnFactory>();
    default:
        // Any slot outside 0 to 5 ends here, so the caller has to check for null.
        LogWarning("MakeSpawnedShipFactory: no factory in slot %d\n", slot);
        return nullptr;
    }
}
