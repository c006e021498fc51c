/*
 * Flies a boarding pod to a face of an enemy hull, or home when the target is lost. PrepareFire
 * picks the face and files it with the battle under the ship's id, where other pods count it and
 * keep their distance. Update then chooses anew on each call between approaching, latching on,
 * holding on and returning. The spot is stored relative to a frame of the ship, so it moves and
 * turns with the hull. Motion locks, the filed spot and the runway reservation are state that a
 * new way out of a phase has to give back.
 */
#include "game/combat/munitions/BoardingPod.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/Frame.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatPlayer.h"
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

const EntityFactoryOf<BoardingPod> s_BoardingPodFactory;

constexpr int32_t kSpeechPodLaunch = 106;       // "SPEECH_TAC_BOARDING_PODLAUNCH"
constexpr int32_t kSpeechBoardingSuccess = 110; // "SPEECH_TAC_BOARDING_SUCCESS"
constexpr int32_t kSpeechBoardingFailure = 112; // "SPEECH_TAC_BOARDING_FAILURE"
// A returning pod faces its way home while farther than this from its
// runway or faster than the settling speed relative to it; nearer and
// slower it is set down at that speed.
constexpr float kNoseFirstReach = 300.0f;
constexpr float kSettleSpeed = 10.0f;

// In the placements built here rows 0 to 2 hold the right, forward and up axes and row 3 the
// position, so Row(m, 3) is where something stands and Row(m, 1) where it points.
Vec3 Row(const Mat4& m, int r)
{
    return Vec3(m(r, 0), m(r, 1), m(r, 2));
}

void SetRow(Mat4& m, int r, const Vec3& v)
{
    m(r, 0) = v.x;
    m(r, 1) = v.y;
    m(r, 2) = v.z;
}

// Takes the part of the offset that runs along the line away and measures what is left, which
// needs a direction of unit length. For the offset (3, 4, 0) and the direction (0, 1, 0) the part
// along is 4 and the distance is 3.
float DistanceFromLine(const Vec3& point, const Vec3& origin, const Vec3& direction)
{
    const Vec3 offset = Sub(point, origin);
    return Length(Sub(offset, Scale(direction, Dot(offset, direction))));
}

// The first section's first collision object of the ship.
const SceneObject* FirstSectionObject(ShipBase& ship)
{
    // Objects without a model or a frame are passed over, because ChooseBoardingPoint uses both
    // without testing them again.
    for (SceneObject* object = ship.FirstObject(); object; object = ship.NextObject(object)) {
        if (object->m_PartCode == 0 && object->m_Model.m_pModel && object->m_Model.m_pFrame)
            return object;
    }
    return nullptr;
}

// Heard by the owner alone: on the other machines, or for a pod without a battle, nothing is
// played.
void PlayPodSpeech(const Actor& pod, int32_t speech)
{
    GameCombatSim* battle = pod.GetBattle();
    if (battle && pod.IsOwnedByLocalPlayer())
        battle->PlayCombatSpeech(speech);
}

} // namespace

bool IsBoardableShip(const CombatPlayer* player, const ShipBase* ship)
{
    if (!ship || !player)
        return false;
    // Riders and ships without crew are refused, so a ship whose crew drops to zero stops being a
    // target even while a pod is on its way.
    if (!ship->IsShip() || ship->IsRider() || ship->GetCrew() <= 0)
        return false;
    if (player->m_bRebel)
        return false;
    const ShipSectionInstance* first = ship->GetSection(0);
    // Written as a negated comparison so that a health that is not a number is refused too.
    if (!first || !(first->GetHealth() >= BoardingPod::kMinSectionHealth))
        return false;
    return player->IsIgnoredActor(const_cast<ShipBase*>(ship));
}

ClassDesc BoardingPod::s_ClassDesc("BoardingPod", "RiderBase", &s_BoardingPodFactory);

BoardingPod::BoardingPod()
{
    SetTargetable(true);
    SetFocal(true);
    SetSelectable(false);
}

// Covers a pod destroyed with a runway still reserved or its effect still running. Both calls do
// nothing when there is nothing to give back, so it does not matter if they ran before.
BoardingPod::~BoardingPod()
{
    DropReservation();
    StopBoardingEffect();
}

void BoardingPod::DropReservation()
{
    GameCombatSim* battle = GetBattle();
    // The registry is left alone while the battle shuts down. The pod's own copy is cleared either
    // way, so a second call finds nothing set.
    if (battle && !battle->IsShuttingDown() && m_Reservation.IsSet())
        battle->GetRunwayRegistry().Remove(m_Reservation);
    m_Reservation.Clear();
}

void BoardingPod::StopBoardingEffect()
{
    if (m_pBoardingEffect)
        ParticleSystemHandle::Stop(&m_pBoardingEffect);
}

bool BoardingPod::OnEdictInit(const RiderLaunchInfo& info)
{
    // A launch without an edict leaves the weapon null and still succeeds; TryLaunch tests for
    // that before it plays the muzzle sound.
    m_pWeapon = info.m_pEdict ? info.m_pEdict->GetWeapon() : nullptr;
    return true;
}

// Works the answer out anew on every call, so a target that dies, loses its crew or fails the
// player's test turns to null in mid-flight and sends an unattached pod home. The target must also
// be a Ship, not just some other ShipBase.
ShipBase* BoardingPod::GetBoardedShip() const
{
    auto* ship = dynamic_cast<ShipBase*>(GetTarget());
    if (!ship || ship->HasDied() || !dynamic_cast<Ship*>(ship))
        return nullptr;
    return IsBoardableShip(GetCombatPlayer(), ship) ? ship : nullptr;
}

int32_t BoardingPod::PodLimitOf(int32_t shipClass)
{
    switch (shipClass) {
    // A limit of 0 makes ShipIsFull true even with no pods there, so CanLaunch refuses destroyers
    // outright.
    case ShipBase::kClassDestroyer:
        return 0;
    case ShipBase::kClassCruiser:
        return 5;
    case ShipBase::kClassDreadnought:
        return 10;
    default:
        return 1;
    }
}

// Counts the spots filed under the ship's id. The pod's own spot is left out, since PrepareFire
// may have filed it already, and so are spots whose pod no longer exists.
int32_t BoardingPod::CountPodsOnShip(const ShipBase& ship) const
{
    const GameCombatSim* battle = GetBattle();
    if (!battle)
        return 0;
    int32_t count = 0;
    const auto range = battle->GetBoardingPoints().equal_range(ship.GetID());
    for (auto it = range.first; it != range.second; ++it) {
        const NetworkObject* pod = it->second.m_Pod.Get();
        if (pod && pod != this)
            ++count;
    }
    return count;
}

bool BoardingPod::ShipIsFull(const ShipBase& ship) const
{
    // A cruiser with 4 other pods on it still has room, as 4 is below 5; with 5 it is full.
    return CountPodsOnShip(ship) >= PodLimitOf(ship.GetShipClass());
}

bool BoardingPod::CanLaunch() const
{
    if (!RiderBase::CanLaunch())
        return false;
    const ShipBase* ship = GetBoardedShip();
    return ship && !ShipIsFull(*ship);
}

// Walks the triangles once for a spot clear of other pods and, if that finds none, once more
// without that condition. A better face overwrites out as the walk goes on, so at the end it holds
// the best of the pass. Fails when the ship has no usable collision object or no triangle
// qualifies.
bool BoardingPod::ChooseBoardingPoint(ShipBase& ship, BoardingRecord& out)
{
    // 1. The line of flight.
    const Vec3 origin = BodyPosition();
    const Vec3 direction = ForwardAxis();
    // 2. The collision mesh of the first section: the same on every machine.
    const SceneObject* object = FirstSectionObject(ship);
    if (!object)
        return false;
    const ISceneModel* model = object->m_Model.m_pModel;
    Frame* frame = object->m_Model.m_pFrame;
    const Mat4& toWorld = frame->GetToRootMatrix();
    const int triangles = model->GetTriangleCount(0);
    const GameCombatSim* battle = GetBattle();
    // Both pods' clearances are added in the test below. With picking radii of 4 each clearance is
    // 8, so two spots less than 16 apart are crowded.
    const float clearance = 2.0f * GetWorldPickingSphere().radius;
    for (int pass = 0; pass < 2; ++pass) {
        // Starts below zero so that a face lying exactly on the line of flight, at distance 0, can
        // still be taken.
        float best = -1.0f;
        bool found = false;
        for (int i = 0; i < triangles; ++i) {
            Vec3 p, q, r;
            if (!model->GetTriangle(0, i, p, q, r))
                continue;
            // 3.
            const Vec3 c = Scale(Add(Add(p, q), r), 0.33333334f);
            // A triangle without area gives a zero normal, which the test below drops: a unit
            // normal has a dot product of 1 with itself, a zero one 0.
            const Vec3 n = UnitOrZero(Cross(Sub(q, p), Sub(r, p)), 1e-12f);
            if (Dot(n, n) < 0.5f)
                continue;
            Vec3 worldC, worldTip;
            Mat4TransformPointCopy(worldC, toWorld, c);
            Mat4TransformPointCopy(worldTip, toWorld, Add(c, n));
            // The centre and the tip of the normal are both measured from the line. If the tip is
            // farther out, the face looks away from the line. The strict comparison with best
            // keeps the earlier of two equally distant triangles, which makes the choice depend on
            // mesh order alone.
            const float d1 = DistanceFromLine(worldC, origin, direction);
            const float d2 = DistanceFromLine(worldTip, origin, direction);
            if (!(d2 > d1) || !(d1 > best))
                continue;
            // 4. Clear of the other pods' spots while any is.
            if (pass == 0 && battle) {
                bool crowded = false;
                const auto range = battle->GetBoardingPoints().equal_range(ship.GetID());
                for (auto it = range.first; it != range.second && !crowded; ++it) {
                    const BoardingRecord& other = it->second;
                    // Spots of vanished pods, the pod's own old spot and records without a frame
                    // take up no room.
                    if (!other.m_Pod.Get() || other.m_Pod.Get() == this || !other.m_pFrame)
                        continue;
                    Vec3 spot;
                    // The other spot is brought to world space through its own frame, as it may
                    // hang on a different part of the ship than this mesh.
                    Mat4TransformPointCopy(spot, other.m_pFrame->GetToRootMatrix(),
                                           Row(other.m_Transform, 3));
                    crowded = Length(Sub(spot, worldC)) < clearance + other.m_ClearanceRadius;
                }
                if (crowded)
                    continue;
            }
            // 5.
            best = d1;
            found = true;
            const Vec3 up = std::fabs(n.z - 1.0f) <= 0.1f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
            const Vec3 right = UnitOrZero(Cross(n, up), 1e-6f);
            const Vec3 trueUp = Cross(right, n);
            out.m_Pod.Assign(this);
            out.m_pFrame = frame;
            Mat4Identity(out.m_Transform);
            // The rows stay in the space of the mesh's frame, not the world's, with the face's
            // normal as the forward axis. GetSpotPlacement multiplies them by the frame's current
            // matrix, so the spot follows the ship.
            SetRow(out.m_Transform, 0, right);
            SetRow(out.m_Transform, 1, n);
            SetRow(out.m_Transform, 2, trueUp);
            SetRow(out.m_Transform, 3, c);
            out.m_ClearanceRadius = clearance;
        }
        // 6.
        if (found)
            return true;
    }
    return false;
}

// Claims the spot before the pod leaves, so that pods prepared after it already count it. The old
// record is emptied first, so a failed choice leaves no earlier spot behind.
bool BoardingPod::PrepareFire()
{
    if (!CanLaunch())
        return false;
    ShipBase* ship = GetBoardedShip();
    m_Record = BoardingRecord();
    if (!ship || !ChooseBoardingPoint(*ship, m_Record))
        return false;
    if (GameCombatSim* battle = GetBattle())
        battle->AddBoardingPoint(ship->GetID(), m_Record);
    return true;
}

bool BoardingPod::TryLaunch()
{
    // Asks only the base class here; the ship's room and the spot were settled in PrepareFire.
    // Launch runs only if that test passes, and the sound, the speech and the traffic entry follow
    // only a launch that succeeded.
    if (!RiderBase::CanLaunch() || !Launch())
        return false;
    if (GameCombatSim* battle = GetBattle())
        JoinTrafficManager(battle->GetTraffic(), SHIP_TRAFFIC_PRI_ASHUTTLE, 1.0f);
    m_TrafficAgent.m_Mask = 0;
    if (m_pWeapon && !m_pWeapon->m_MuzzleSound.empty()) {
        const Mat4 at = m_RootFrame.GetToRootMatrix();
        PlayWorldSound(m_pWeapon->m_MuzzleSound.c_str(), m_pWeapon->m_MuzzleSoundMinRange,
                       m_pWeapon->m_MuzzleSoundMaxRange, 1, &at, nullptr, false, nullptr);
    }
    PlayPodSpeech(*this, kSpeechPodLaunch);
    return true;
}

// Gives the place for the pod's root, not for its dock node, using the hull's present position.
// The result is good for the current frame only. On false, out is left unwritten.
bool BoardingPod::GetSpotPlacement(Mat4& out)
{
    if (!m_Record.m_pFrame)
        return false;
    Mat4 spot;
    Mat4Multiply(spot, m_Record.m_pFrame->GetToRootMatrix(), m_Record.m_Transform);
    out = DockOffset(spot);
    return true;
}

bool BoardingPod::IsAlignedWith(const Mat4& placement) const
{
    // Distance is tested first, then the forward and up axes, which between them fix the third. A
    // pod 8 units off and turned by 60 degrees passes, as cos 60 is 0.5; turned by 75 degrees it
    // fails with 0.26.
    if (Length(Sub(BodyPosition(), Row(placement, 3))) > kAlignDistance)
        return false;
    Vec3 axes[3];
    BodyAxes(m_RigidBody, axes);
    return Dot(axes[1], UnitOrZero(Row(placement, 1), 1e-6f)) >= kAlignCosine &&
           Dot(axes[2], UnitOrZero(Row(placement, 2), 1e-6f)) >= kAlignCosine;
}

// Moves the body itself towards the spot, one frame's flight at a time. With a frame of 0.05 s and
// a top speed of 100 the step is 5, so a gap of 12 to a resting ship shrinks to 7, then to 2, and
// is closed on the third call.
void BoardingPod::Approach(ShipBase& ship, float dt)
{
    Mat4 placement;
    if (!GetSpotPlacement(placement))
        return;
    // Set on its way by hand: no steering of its own meanwhile, and one
    // body with its target, so the hull does not throw it off.
    if (!m_bSteeredByHand) {
        m_bSteeredByHand = true;
        SetImmobilized(true);
    }
    m_RigidBody.SetAmalgamID(ship.GetAmalgamID());
    // 1-2.
    const Vec3 gap = Sub(Row(placement, 3), BodyPosition());
    const float distance = Length(gap);
    const float speed = m_forceLimits.m_MaxSpeed;
    RigidBody::Config& config = m_RigidBody.m_ActiveConfig;
    if (distance <= dt * speed) {
        // The rest of the way fits in this frame, so the pod lands exactly on the point instead of
        // overshooting. Its momentum scales with the gap and is zero once there is none.
        config.m_Centroid = Add(config.m_Centroid, gap);
        config.m_Momentum = Scale(gap, m_RigidBody.m_Mass);
    } else if (distance > 1e-6f) {
        // One frame's flight at full speed: a step of dt alone left a pod
        // crawling a unit a second, so one fired from afar never arrived.
        const Vec3 unit = Scale(gap, 1.0f / distance);
        config.m_Centroid = Add(config.m_Centroid, Scale(unit, dt * speed));
        config.m_Momentum = Scale(unit, m_RigidBody.m_Mass * speed);
    }
    // 3.
    if (distance > 1e-6f)
        config.m_Orientation = LookRotation(Scale(gap, 1.0f / distance), Vec3(0.0f, 1.0f, 0.0f));
    // The body was written directly, so the frame has to be brought up to date with it.
    RefreshRootFrame();
    // 4. Near the hull it turns to the spot and spins with the ship.
    const Sphere& own = GetWorldPickingSphere();
    const Sphere& hull = ship.GetWorldPickingSphere();
    // With a pod radius of 4 and a hull radius of 50 this begins 70 units from the ship's centre.
    // From here the spot's attitude replaces the nose-first one, giving the body the axes that
    // IsAlignedWith compares.
    if (Length(Sub(own.center, hull.center)) <= 5.0f * own.radius + hull.radius) {
        QuatFromMat4(config.m_Orientation, placement);
        SetAngularVelocity(ship.GetAngularVelocity());
        m_TrafficAgent.m_Flags &= static_cast<uint8_t>(~TrafficAgent::FLAG_ENABLED);
    }
}

// Hangs the pod's frame on the hull's frame and then copies the resulting world placement into the
// body. The order matters: the parent and the local matrix must be set before UpdateWorld, and the
// world matrix is right only after it.
void BoardingPod::Attach(ShipBase& ship)
{
    m_RootFrame.SetParent(m_Record.m_pFrame);
    // The ship's own fight takes the pod as one of its boarding parties.
    ship.AttachBoardingParty(this);
    m_AttachedShip.Assign(&ship);
    m_RootFrame.GetToParentMatrix() = DockOffset(m_Record.m_Transform);
    m_RootFrame.UpdateWorld();
    // Left-over motion or force would carry the body away from the hull it now hangs on.
    m_RigidBody.m_ActiveConfig.m_Momentum = Vec3();
    m_RigidBody.m_ActiveConfig.m_RotMomentum = Vec3();
    const Mat4& world = m_RootFrame.GetToRootMatrix();
    m_RigidBody.m_ActiveConfig.m_Centroid = Row(world, 3);
    QuatFromMat4(m_RigidBody.m_ActiveConfig.m_Orientation, world);
    m_RigidBody.m_NetForce = Vec3();
    m_RigidBody.m_NetTorque = Vec3();
    // A second lock beside the one from Approach; Update gives back both when the ship is lost.
    SetImmobilized(true);
    m_bAttached = true;
    if (const RiderPayload* payload = GetRiderPayload()) {
        PlayRiderSound(payload->m_AttachSound, payload->m_AttachSoundMinRange,
                       payload->m_AttachSoundMaxRange);
        SpawnRiderEffect(payload->m_AttachEffect, nullptr);
        // An effect still running is stopped first, as the spawn below writes its handle into the
        // same member.
        StopBoardingEffect();
        if (CombatSim* world3 = GetWorld(); world3 && !payload->m_BoardingEffect.empty())
            SpawnWorldEffect(*world3, payload->m_BoardingEffect.c_str(), &m_Record.m_Transform,
                             m_Record.m_pFrame, &m_pBoardingEffect);
    }
}

void BoardingPod::HoldOn(ShipBase& ship, float dt)
{
    const ShipSectionInstance* first = ship.GetSection(0);
    // With the first section gone there is nothing left to hold on to, and the pod is lost with
    // it.
    if (!first || first->GetHealth() < kMinSectionHealth) {
        SetImmobilized(false);
        DestroySelf();
        return;
    }
    // The boarded ship stays disabled while it is boarded.
    ship.ApplyEMP(dt);
}

// Does nothing unless Approach took the steering, so ReturnToCarrier can call it on every update.
// The new id is needed because Approach gave the body the ship's.
void BoardingPod::ReleaseHandSteering()
{
    if (m_bSteeredByHand) {
        m_bSteeredByHand = false;
        SetImmobilized(false);
        // A body of its own again.
        if (CombatSim* world = GetWorld())
            m_RigidBody.SetAmalgamID(world->AllocateAmalgamID());
    }
}

void BoardingPod::ReturnToCarrier()
{
    ReleaseHandSteering();
    ShipBase* carrier = m_Reservation.GetCarrier();
    Mat4 runway;
    // Without a carrier or a runway placement the pod gets no new order in this update.
    if (!carrier || !GetRunwayTransform(m_Reservation, runway))
        return;
    const Mat4 placement = DockOffset(runway);
    const Vec3 point = Row(placement, 3);
    Quat orientation;
    QuatFromMat4(orientation, placement);
    // Far from the runway it flies home nose first, on its main drive: held
    // in the runway's attitude all the way, a pod that was speeding off toward
    // its target would brake and come back on its weak side thrusters.
    const Vec3 gap = Sub(point, BodyPosition());
    const float distance = Length(gap);
    // Speed is measured against the moving runway point, so a carrier under way does not make a
    // pod keeping pace with it look fast.
    const Vec3 pointVelocity = PointVelocity(*carrier, point);
    const float slip = Length(Sub(GetVelocity(), pointVelocity));
    // At 250 units with a slip of 15 the pod still points at the runway, being too fast. At 250
    // with a slip of 8 it keeps the runway's attitude and the set-down below takes over.
    if (distance > kNoseFirstReach || slip > kSettleSpeed)
        orientation = LookRotation(UnitOrZero(gap, 1e-6f), Vec3(0.0f, 0.0f, 1.0f));
    OrderTo(point, pointVelocity, orientation, carrier->GetAngularVelocity(), 0);
    // Settled near the runway it is set down by hand, as a shuttle lands:
    // steered against the carrier's hull and traffic it circles the dock.
    if (distance <= kNoseFirstReach && slip <= kSettleSpeed) {
        GameCombatSim* battle = GetBattle();
        // A frame of 0.05 s gives a step of 0.5 units. Without a battle the step is 0, and the
        // division below is reached only when the distance is greater than the step, so never with
        // zero.
        const float step = kSettleSpeed * (battle ? battle->GetLastStep() : 0.0f);
        RigidBody::Config& config = m_RigidBody.m_ActiveConfig;
        config.m_Centroid = distance <= step ? point : Add(config.m_Centroid, Scale(gap, step / distance));
        config.m_Orientation = orientation;
        // Takes the carrier's velocity at the pod's new place, so the slip stays low and the
        // set-down goes on in the next update.
        SetVelocity(PointVelocity(*carrier, config.m_Centroid));
        SetAngularVelocity(carrier->GetAngularVelocity());
        RefreshRootFrame();
        m_TrafficAgent.m_Flags &= static_cast<uint8_t>(~TrafficAgent::FLAG_ENABLED);
    }
    // Docking needs only the tolerance of IsAlignedWith, so it may come up to 10 units before the
    // exact point.
    if (!IsAlignedWith(placement))
        return;
    // This copy names the same runway for docking and for marking it landed. The reservation is
    // given up last, after the runway has been marked; a failed docking keeps it for another try.
    const RunwayReservation reservation = m_Reservation;
    if (!DockAtRunway(reservation))
        return;
    MarkRunwayLanded(reservation);
    DropReservation();
}

// Settles the pod's phase before the base class updates. A pod not yet launched, dead or queued
// for removal skips the choice and gets only the base update.
void BoardingPod::Update()
{
    // 1.
    RefreshTrafficAgent();
    // 2.
    GameCombatSim* battle = GetBattle();
    const float dt = battle ? battle->GetLastStep() : 0.0f;
    if (IsLaunched() && !HasDied() && !IsKillQueued()) {
        ShipBase* ship = GetBoardedShip();
        if (m_bAttached) {
            // Attached, the pod holds on to its ship whatever the contact.
            ship = m_AttachedShip.GetAs<ShipBase>();
            // A dead ship counts as none, which leads an attached pod to the branch that destroys
            // it.
            if (ship && ship->HasDied())
                ship = nullptr;
        }
        if (ship) {
            Mat4 placement;
            // Without a filed spot this is false; an unattached pod then enters Approach, which
            // returns without moving it.
            const bool aligned = GetSpotPlacement(placement) && IsAlignedWith(placement);
            if (!m_bAttached && !aligned)
                Approach(*ship, dt);
            else if (!IsDocked())
                Attach(*ship);
            else
                HoldOn(*ship, dt);
        } else {
            // Frees the spot for other pods as soon as the target is lost.
            if (battle)
                battle->RemoveBoardingPoints(this);
            m_Record = BoardingRecord();
            if (m_bAttached) {
                // Gives back the lock from Attach, then the one from Approach.
                SetImmobilized(false);
                ReleaseHandSteering();
                DestroySelf();
            } else {
                // A runway that has closed is dropped first, so the search below can find another
                // in the same update.
                if (m_Reservation.IsSet() && !IsRunwayOpen(m_Reservation))
                    DropReservation();
                if (!m_Reservation.GetCarrier()) {
                    RunwayReservation found;
                    if (FindCarrierRunway(&found, GetPlayerIndex(), m_pWeapon) && battle) {
                        // Registered as soon as it is found, so the registry knows the runway is
                        // taken. If none is found the pod has nowhere to go and is destroyed.
                        battle->GetRunwayRegistry().Add(found);
                        m_Reservation = found;
                    }
                }
                if (!m_Reservation.GetCarrier())
                    DestroySelf();
                else
                    ReturnToCarrier();
            }
        }
    }
    // 3.
    RiderBase::Update();
}

void BoardingPod::OnCollision(const CollisionInfo& info)
{
    // Touching the target is the purpose of the flight, and pods crowd around the same hull, so
    // neither contact is passed on. Other collisions go straight to ShipBase.
    if (info.m_pOther && (info.m_pOther == GetTarget() || dynamic_cast<BoardingPod*>(info.m_pOther)))
        return;
    ShipBase::OnCollision(info);
}

void BoardingPod::OnUnspawn()
{
    StopBoardingEffect();
    // An attached pod leaves the ship's boarding parties and its frame leaves the hull before the
    // base class takes it out of the world. The ship may be gone already, hence the test.
    if (m_bAttached) {
        if (auto* ship = m_AttachedShip.GetAs<ShipBase>())
            ship->DetachBoardingParty(this);
        m_RootFrame.SetParent(nullptr);
    }
    RiderBase::OnUnspawn();
}

void BoardingPod::OnBoardingWon(IBoardingBattle& battle)
{
    // The ship's fight took the pod off and merged its crew.
    PlayPodSpeech(*this, kSpeechBoardingSuccess);
    // Cleared before the pod is destroyed, so OnUnspawn does not detach a party the fight has
    // already taken off.
    m_bAttached = false;
    battle.DestroyUnit(this);
}

void BoardingPod::OnBoardingLost(IBoardingBattle& battle)
{
    PlayPodSpeech(*this, kSpeechBoardingFailure);
    // As after a victory, this keeps OnUnspawn from detaching the pod again; here the pod removes
    // itself.
    m_bAttached = false;
    SetImmobilized(false);
    DestroySelf();
}

// Goes to ShipBase for the death itself, then adds the payload's impact sound and effect where the
// pod was. Without a payload or a world it dies without them.
void BoardingPod::OnDeath()
{
    Destroy();
    ShipBase::OnDeath();
    const RiderPayload* payload = GetRiderPayload();
    CombatSim* world = GetWorld();
    if (!payload || !world)
        return;
    PlayRiderSound(payload->m_ImpactSound, payload->m_ImpactSoundMinRange, payload->m_ImpactSoundMaxRange);
    const Mat4 at = m_RootFrame.GetToRootMatrix();
    SpawnWorldEffect(*world, payload->m_ImpactEffect.c_str(), &at, nullptr, nullptr);
}
