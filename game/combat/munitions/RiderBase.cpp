/*
 * Takes a small craft through its life on and off a carrier's runway. InitFromEdict builds it from
 * a single section and docks it, a launch request is carried out by the next Update, and Launch
 * sets it free with the motion of the runway. While docked, its root frame hangs under the gun's
 * muzzle and its body shares the carrier's amalgam; in flight a navigator steers the body. The
 * rider flags, the carrier pointer and the edict's rider reference describe one state between them
 * and have to be changed together. The free functions at the end find and test runways for craft
 * that want to dock.
 */
#include "game/combat/munitions/RiderBase.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <algorithm>
#include <cmath>

using fvec::Add;
using fvec::Cross;
using fvec::Dot;
using fvec::Length;
using fvec::Scale;
using fvec::Sub;
using fvec::UnitOrZero;

namespace {

const EntityFactoryOf<RiderBase> s_RiderBaseFactory;

Vec3 MatrixPosition(const Mat4& m)
{
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

// The pose of a world matrix into the body.
void PlaceBody(RigidBody& body, const Mat4& m)
{
    // The momenta are left alone: Dock clears them and Launch sets new velocities after this.
    body.m_ActiveConfig.m_Centroid = MatrixPosition(m);
    QuatFromMat4(body.m_ActiveConfig.m_Orientation, m);
}

} // namespace

ClassDesc RiderBase::s_ClassDesc("RiderBase", "ShipBase", &s_RiderBaseFactory);

// Either rewrites the waypoint to full speed straight at the ordered point or, once it is time to
// brake, leaves the order as given, with its own position and velocity to be met.
void RiderNavigator::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt)
{
    ShipBase* ship = nav.GetShip();
    if (!ship)
        return;
    const RigidBody& body = ship->GetRigidBody();
    const Vec3 position = body.m_ActiveConfig.m_Centroid;
    const Vec3 gap = Sub(target.Position, position);
    const float distance = Length(gap);
    const float speed = limits.m_MaxSpeed;
    // At the point itself there is no direction to divide out. The negated test also stops a speed
    // that is not a number.
    if (distance < 1e-4f || !(speed > 0.0f))
        return;
    const Vec3 direction = Scale(gap, 1.0f / distance);
    const Vec3 relative = Sub(ship->GetVelocity(), target.Velocity);
    // Measured against the order's own velocity, so following a moving runway at its speed counts
    // as 0; drawing away counts as 0 too.
    const float closing = std::max(Dot(relative, direction), 0.0f);
    // Braking runs along the line of flight with the thrust the hull has that
    // way: a craft sliding sideways toward its runway brakes with its weaker
    // side thrusters, and planning with the main drive would overshoot.
    const Vec3 local = RotateToLocal(body.m_ActiveConfig.m_Orientation, direction);
    const Vec3& forces = limits.m_Forces;
    // The thrust along a slanted direction is limited by the axis that runs out first. With forces
    // of (10, 40, 10) and a direction of (0.6, 0.8, 0), the start value is 40, x allows 10 / 0.6 =
    // 16.7 and y allows 40 / 0.8 = 50, so 16.7 stays.
    float thrust = std::max({forces.x, forces.y, forces.z});
    const float parts[3][2] = {
        {std::fabs(local.x), forces.x}, {std::fabs(local.y), forces.y}, {std::fabs(local.z), forces.z}};
    for (const auto& part : parts) {
        // An axis the direction hardly uses sets no limit, and dividing by it would blow up.
        if (part[0] > 1e-6f)
            thrust = std::min(thrust, part[1] / part[0]);
    }
    const float deceleration = std::max(thrust, 0.0f) * body.m_InvMass;
    // The stopping distance v² / 2a: closing at 100 with a deceleration of 50 takes 10000 / 100 =
    // 100 units.
    const float braking = deceleration > 0.0f ? closing * closing / (2.0f * deceleration) : 0.0f;
    // Two steps at full speed are kept in hand, since the choice is made only once a step. At
    // speed 100 and a step of 0.1 the margin is 20: with 100 units of braking, a distance of 115
    // starts the braking and 130 does not.
    if (braking >= distance - 2.0f * speed * dt)
        return;
    target.Velocity = Add(target.Velocity, Scale(direction, speed));
    // The point lies one step ahead of the craft, in keeping with the velocity just set.
    target.Position = Add(position, Scale(target.Velocity, dt));
}

void PursuitNavigator::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt)
{
    ShipBase* ship = nav.GetShip();
    if (!ship)
        return;
    const RigidBody& body = ship->GetRigidBody();
    const Vec3 position = body.m_ActiveConfig.m_Centroid;
    const Vec3 s = UnitOrZero(Sub(target.Position, position), 1e-6f);
    // The vector has length 1 or 0, so 0.5 merely tells the two apart: on the target there is
    // nothing to chase.
    if (Dot(s, s) < 0.5f)
        return;
    const Vec3 f = UnitOrZero(ship->GetVelocity(), 1e-6f);
    // The weight is the cosine between flight and target, and the double cross product is the
    // sideways drift reversed. For s = (0, 1, 0) and f = (0.6, 0.8, 0), the weight is 0.8 and the
    // heading (-0.12, 0.8, 0) before it is made a unit: the nose turns a little against the drift.
    // The further the flight strays from the target, the more the drift counts.
    const float w = std::fabs(Dot(f, s));
    Vec3 heading = Add(Scale(s, w), Scale(Cross(s, Cross(s, f)), 1.0f - w));
    // A craft at rest has no flight direction and both parts are zero; it then turns straight to
    // the target.
    heading = Dot(heading, heading) > 1e-12f ? UnitOrZero(heading, 1e-6f) : s;
    target.Orientation = LookRotation(heading, Vec3(0.0f, 0.0f, 1.0f));
    Vec3 axes[3];
    BodyAxes(body, axes);
    // The velocity follows the nose as it points now, not the wanted heading, so the craft flies a
    // curve while it turns.
    target.Velocity = Scale(axes[1], limits.m_MaxSpeed);
    target.Position = Add(position, Scale(target.Velocity, dt));
    target.RotVelocity = Vec3();
}

RiderBase::RiderBase()
{
    // Point defence and the planet's missiles may shoot at a launched rider.
    SetTargetable(true);
    m_nav.SetSteering(&m_Navigator);
}

RiderBase::~RiderBase()
{
    // The traffic manager was given the address of this object's agent, so the agent has to be
    // withdrawn before the object goes.
    m_nav.UnregisterAgents();
    m_CarrierLink.Detach();
}

const RiderPayload* RiderBase::GetRiderPayload() const
{
    const PayloadEdict* edict = m_Edict.Get();
    const Payload* payload = edict ? edict->GetPayload() : nullptr;
    // The kind is checked before the cast, so callers get null for other payloads and must test
    // for it.
    return payload && payload->GetKind() == PAYLOAD_RIDER ? static_cast<const RiderPayload*>(payload)
                                                          : nullptr;
}

bool RiderBase::InitFromEdict(const RiderLaunchInfo& info)
{
    // 1.
    m_Edict.Assign(info.m_pEdict);
    m_Target.Reset();
    // 2.
    ShipLaunchParams record;
    // The design takes the class's own name, so each derived rider loads under its own.
    record.m_DesignName = GetClassDesc().Name();
    record.m_CombatPlayerIndex = info.m_PlayerIndex;
    record.m_Species = info.m_Species;
    ShipSectionEntry section;
    section.m_SectionPath = info.m_SectionPath;
    record.m_Sections.push_back(section);
    Load(record, nullptr, 0);
    // 3. Small fusion drives speed up the owner's riders.
    const GameCombatSim* battle = GetBattle();
    const CombatPlayer* owner = battle ? battle->GetPlayer(info.m_PlayerIndex) : nullptr;
    // A modifier of 0.2 gives a scale of 1.2: a force of 100 becomes 120 and a top speed of 50
    // becomes 60, logged as 20.0. Without a known owner the scale is 1.
    const float m = owner ? CombatTechVars::GetSmallFusionSpeedMod(owner->m_Options.m_TechMask.m_Low) : 0.0f;
    const float scale = 1.0f + m;
    m_forceLimits.m_Forces = Scale(m_forceLimits.m_Forces, scale);
    m_forceLimits.m_Torques = Scale(m_forceLimits.m_Torques, scale);
    m_forceLimits.m_MaxSpeed *= scale;
    m_forceLimits.m_MaxAngularSpeed *= scale;
    LogPrint(4, "%s: speed modifier %%%.1f\n", GetClassDesc().Name(), static_cast<double>(m * 100.0f));
    // 4.
    if (info.m_pCarrier) {
        // A failed docking ends the setup before the derived class's OnEdictInit is called.
        if (!Dock(info.m_pCarrier, info.m_pDockFrame, info.m_pEdict.get()))
            return false;
    } else {
        // A craft made without a carrier counts as launched from the start, so CanLaunch refuses
        // it.
        m_RiderFlags = kLaunched;
    }
    // 5.
    return OnEdictInit(info);
}

bool RiderBase::SetTarget(Actor* target)
{
    if (target)
        m_Target.Assign(target);
    else
        m_Target.Reset();
    return true;
}

Frame* RiderBase::GetDockNode()
{
    // The last section is the one searched; without a model or a dock node the craft docks by its
    // root.
    if (!m_Sections.empty()) {
        Model* model = m_Sections.back().GetCurrentModel();
        if (model) {
            if (NamedFrame* node = model->FindFrame(kDockFrameName, 5))
                return node;
        }
    }
    return &m_RootFrame;
}

// Gives the root's matrix that brings the dock node, not the root, onto m. With an unturned node
// at (0, 2, 0) in the root's space and m the identity, the root comes out at (0, -2, 0).
Mat4 RiderBase::DockOffset(const Mat4& m)
{
    // Mat4Multiply(out, a, b) applies b first: out = b x a in row vectors.
    // The dock node's placement in the root's space (its local matrices up
    // to the root: the section's frames may not hang under it yet),
    // inverted, then put on m.
    Frame* node = GetDockNode();
    Mat4 nodeInRoot;
    Mat4Identity(nodeInRoot);
    // In flight the section follows the body: the two world matrices give
    // it; docked, the section's own frames do.
    if (node != &m_RootFrame && !IsDocked()) {
        Mat4 rootInverse;
        Mat4InverseOrthonormalCopy(rootInverse, m_RootFrame.GetToRootMatrix());
        Mat4Multiply(nodeInRoot, rootInverse, node->GetToRootMatrix());
    } else {
        // Each turn puts the next parent's placement after what has been gathered so far. For the
        // root itself the loop does not run and the identity stays.
        for (const Frame* f = node; f && f != &m_RootFrame; f = f->GetParent()) {
            Mat4 next;
            Mat4Multiply(next, f->GetToParentMatrix(), nodeInRoot);
            nodeInRoot = next;
        }
    }
    Mat4 inverse;
    // This inverse holds only for turning and moving, so the frames up to the dock node must not
    // scale.
    Mat4InverseOrthonormalCopy(inverse, nodeInRoot);
    Mat4 out;
    Mat4Multiply(out, m, inverse);
    return out;
}

bool RiderBase::Dock(ShipBase* carrier, Frame* dockFrame, PayloadEdict* runwaySlot)
{
    // 1.
    if (!runwaySlot || !carrier || !dockFrame) {
        LogPrint(2, "RiderBase::Dock: no runway to dock at\n");
        return false;
    }
    // 2.
    m_pCarrier = carrier;
    // Both flags go only after the checks above, so a refused docking leaves the craft's state as
    // it was.
    m_RiderFlags &= static_cast<uint8_t>(~(kLaunchRequested | kLaunched));
    m_CarrierLink.AttachTo(*carrier);
    // 3.
    Mat4 identity;
    Mat4Identity(identity);
    // Taken against the identity because the result is local to the dock frame. It comes before
    // the change of parent, as DockOffset may read the world matrices of the root and its section.
    const Mat4 local = DockOffset(identity);
    m_RootFrame.SetParent(dockFrame);
    m_RootFrame.GetToParentMatrix() = local;
    m_RootFrame.UpdateWorld();
    PlaceBody(m_RigidBody, m_RootFrame.GetToRootMatrix());
    // 4. One body with its carrier while docked.
    m_RigidBody.m_ActiveConfig.m_Momentum = Vec3();
    m_RigidBody.m_ActiveConfig.m_RotMomentum = Vec3();
    // Forces gathered in flight would otherwise still push the craft on its runway.
    m_RigidBody.m_NetForce = Vec3();
    m_RigidBody.m_NetTorque = Vec3();
    m_RigidBody.SetAmalgamID(carrier->GetAmalgamID());
    // 5.
    if (!runwaySlot->m_Rider.Get())
        runwaySlot->m_Rider.Assign(this);
    // 6.
    SetImmobilized(true);
    // 7.
    if (IsSpawned()) {
        // A rider docked before it is spawned, as when its ship is being made, attaches without
        // sound or effect.
        if (const RiderPayload* payload = GetRiderPayload()) {
            PlayRiderSound(payload->m_AttachSound, payload->m_AttachSoundMinRange,
                           payload->m_AttachSoundMaxRange);
            SpawnRiderEffect(payload->m_AttachEffect, nullptr);
        }
    }
    return true;
}

void RiderBase::OnSpawn()
{
    ShipBase::OnSpawn();
    if (!IsDocked())
        return;
    // The ship's spawn put the body's pose on the root: back onto the dock,
    // now that the section hangs under the root.
    Mat4 identity;
    Mat4Identity(identity);
    m_RootFrame.GetToParentMatrix() = DockOffset(identity);
    m_RootFrame.UpdateWorld();
    PlaceBody(m_RigidBody, m_RootFrame.GetToRootMatrix());
}

bool RiderBase::DockAtRunway(const RunwayReservation& reservation)
{
    if (!IsRunwayOpen(reservation))
        return false;
    // The check above has made sure that the gun, its first muzzle and its launcher exist.
    Gun* runway = GetReservedRunway(reservation);
    if (!Dock(reservation.GetCarrier(), runway->GetMuzzle(0), runway->GetLauncher()))
        return false;
    ClearHitEffects();
    return true;
}

// A craft without a carrier is free already and succeeds at once. A refusal by MayUndock changes
// nothing, but one by OnUndocked comes when the craft has already left its carrier.
bool RiderBase::Launch()
{
    // 1.
    ShipBase* carrier = m_pCarrier;
    if (!carrier)
        return true;
    // 2.
    if (!MayUndock())
        return false;
    // 3.
    m_CarrierLink.Detach();
    // 4. The rider leaves from where it sits.
    m_RootFrame.UpdateWorld();
    // A copy is needed, since the root matrix is recomputed once the parent is gone. With no
    // parent, the same matrix then serves as the local one.
    const Mat4 at = m_RootFrame.GetToRootMatrix();
    // 5.
    const Vec3 velocity = PointVelocity(*carrier, MatrixPosition(at));
    // 6.
    m_RootFrame.SetParent(nullptr);
    m_RootFrame.GetToParentMatrix() = at;
    m_RootFrame.UpdateWorld();
    PlaceBody(m_RigidBody, at);
    m_pCarrier = nullptr;
    SetVelocity(velocity);
    // The local pointer is used because m_pCarrier has been cleared by now.
    SetAngularVelocity(carrier->GetAngularVelocity());
    // 7.
    ClearHitEffects();
    if (IsCloaked() || m_DesiredCloakState)
        m_DesiredCloakState = false;
    // 8.
    if (!OnUndocked())
        return false;
    // 9.
    if (IsSpawned()) {
        if (const RiderPayload* payload = GetRiderPayload()) {
            PlayRiderSound(payload->m_DetachSound, payload->m_DetachSoundMinRange,
                           payload->m_DetachSoundMaxRange);
            SpawnRiderEffect(payload->m_DetachEffect, nullptr);
        }
    }
    return true;
}

void RiderBase::Update()
{
    // 1.
    if (m_RiderFlags & kLaunchRequested) {
        // Cleared before the attempt, because CanLaunch refuses while either flag is set. A
        // refused request is thereby used up and is not tried again on the next update.
        m_RiderFlags &= static_cast<uint8_t>(~(kLaunchRequested | kLaunched));
        if (TryLaunch()) {
            SetImmobilized(false);
            m_RiderFlags |= kLaunched;
        } else if (m_pCarrier && IsDocked()) {
            // Refused: it stays on its runway, which keeps it as its rider.
            for (Gun* gun : m_pCarrier->GetTurrets()) {
                // The runway may have let the rider go when it asked for the launch. Only the slot
                // of the rider's own edict takes it back, and only if it is still empty.
                PayloadEdict* slot = gun ? gun->GetLauncher() : nullptr;
                if (slot && slot == m_Edict.Get() && !slot->m_Rider.Get())
                    slot->m_Rider.Assign(this);
            }
        }
    }
    // 2.
    if (!m_Target.IsNull() && !m_Target.Get())
        m_Target.Reset();
    // 3.
    ShipBase::Update();
    Step();
    // 4.
    if (!(m_RiderFlags & (kLaunched | kCarrierLost)) && m_pCarrier && !IsDocked()) {
        // The flag makes OnCarrierLost run once for a craft that was never launched but no longer
        // sits on its carrier.
        m_RiderFlags |= kCarrierLost;
        OnCarrierLost();
    }
}

void RiderBase::CheckPlanetProximity()
{
    if (!IsLaunched())
        ShipBase::CheckPlanetProximity();
}

ShipBase* RiderBase::GetParentShipImpl()
{
    if (m_pCarrier)
        return m_pCarrier;
    const PayloadEdict* edict = m_Edict.Get();
    Actor* owner = edict ? edict->GetOwner() : nullptr;
    // After the launch the edict's owner stands in for the carrier; the comparison keeps a rider
    // from being its own parent.
    return owner != this ? dynamic_cast<ShipBase*>(owner) : nullptr;
}

int32_t RiderBase::GetMarkerKind() const
{
    return IsDocked() ? -1 : ShipBase::GetMarkerKind();
}

bool RiderBase::CanLaunch() const
{
    return (m_RiderFlags & (kLaunchRequested | kLaunched)) == 0;
}

void RiderBase::EjectFromCarrier()
{
    // The result is not looked at: the loss of the carrier is reported whether or not the craft
    // came free.
    Launch();
    OnCarrierLost();
}

void RiderBase::OnCarrierDestroyed()
{
    m_CarrierLink.Detach();
    // The parent frame belongs to the dying carrier, so the root is cut loose before the rider
    // itself is destroyed.
    m_RootFrame.SetParent(nullptr);
    m_pCarrier = nullptr;
    Destroy();
}

void RiderBase::DestroySelf()
{
    // The qualified call goes straight to Actor's damage, past any override in the classes below
    // it.
    Actor::Damage(DamageInfo::kKill);
}

bool RiderBase::PlayPrefire()
{
    if (!CanLaunch())
        return false;
    const RiderPayload* payload = GetRiderPayload();
    // Sound and looks are optional: a missing payload or model skips them, and the answer is still
    // true.
    if (payload && !m_Sections.empty() && m_Sections[0].GetCurrentModel()) {
        Frame* frame = &m_Sections[0].GetCurrentModel()->GetRoot();
        PlayWorldSound(payload->m_PrefireSound.c_str(), payload->m_PrefireSoundMinRange,
                       payload->m_PrefireSoundMaxRange, 3, nullptr, frame, false, nullptr);
        if (CombatSim* world = GetWorld())
            SpawnWorldEffect(*world, payload->m_PrefireEffect.c_str(), nullptr, frame, nullptr);
    }
    return true;
}

void RiderBase::RefreshTrafficAgent()
{
    const Sphere& sphere = GetWorldPickingSphere();
    m_TrafficAgent.SetSphere(sphere.center, sphere.radius);
    m_TrafficAgent.m_Velocity = GetVelocity();
    m_TrafficAgent.m_Flags |= TrafficAgent::FLAG_ENABLED;
}

void RiderBase::JoinTrafficManager(TrafficManager& manager, int32_t priority, float accelerationFactor)
{
    const Vec3& forces = m_forceLimits.m_Forces;
    m_TrafficAgent.m_Priority = priority;
    // Forces of (10, 40, 10), an inverse mass of 0.5 and a factor of 0.5 give 40 x 0.5 x 0.5 = 10.
    m_TrafficAgent.m_MaxAcceleration =
        accelerationFactor * std::max({forces.x, forces.y, forces.z}) * m_RigidBody.m_InvMass;
    m_TrafficAgent.m_Velocity = Vec3();
    m_TrafficAgent.m_Flags &= static_cast<uint8_t>(~TrafficAgent::FLAG_PLANAR);
    // An agent already registered takes only the new settings; its velocity stays 0 until the next
    // RefreshTrafficAgent.
    if (m_nav.GetTrafficManager())
        return;
    RefreshTrafficAgent();
    m_nav.SetAgents(&m_TrafficAgent, 1, &manager);
    m_nav.EnableTraffic();
}

void RiderBase::PlayRiderSound(const std::string& name, float minRange, float maxRange)
{
    if (name.empty())
        return;
    const Mat4 at = m_RootFrame.GetToRootMatrix();
    PlayWorldSound(name.c_str(), minRange, maxRange, 3, &at, nullptr, false, nullptr);
}

void RiderBase::SpawnRiderEffect(const std::string& name, const Mat4* local)
{
    CombatSim* world = GetWorld();
    if (name.empty() || !world)
        return;
    SpawnWorldEffect(*world, name.c_str(), local, &m_RootFrame, nullptr);
}

void RiderBase::OrderTo(const Vec3& point, const Vec3& velocity, const Quat& orientation, const Vec3& spin,
                        uint32_t flags)
{
    CombatWaypoint order;
    order.Position = point;
    order.Velocity = velocity;
    order.Orientation = orientation;
    order.RotVelocity = spin;
    m_nav.SetOrder(order, flags);
    // Copied back from the navigator and not from the order, so it shows what SetOrder left there.
    m_Waypoint = m_nav.m_Waypoint;
}

// The distance is tested in every case, while kNoLimit switches off the speed or the heading test.
// The heading is an angle in radians between the forward axes, so roll does not count.
bool RiderBase::MatchesOrder(float distance, float speed, float heading) const
{
    const CombatWaypoint& order = m_nav.m_Waypoint;
    const Vec3 gap = Sub(BodyPosition(), order.Position);
    if (Dot(gap, gap) > distance * distance)
        return false;
    const Vec3 slip = Sub(GetVelocity(), order.Velocity);
    if (speed < Actor::kNoLimit && Dot(slip, slip) > speed * speed)
        return false;
    if (heading < Actor::kNoLimit) {
        Mat3 wanted;
        Mat3FromQuat(wanted, order.Orientation);
        const Vec3 forward(wanted(1, 0), wanted(1, 1), wanted(1, 2));
        // Rounding can push the product just past 1, where acos gives no number; the comparison
        // below would then pass any heading.
        const float cosine = std::clamp(Dot(forward, ForwardAxis()), -1.0f, 1.0f);
        if (std::acos(cosine) > heading)
            return false;
    }
    return true;
}

Vec3 RiderBase::ForwardAxis() const
{
    Vec3 axes[3];
    BodyAxes(m_RigidBody, axes);
    return axes[1];
}

void RiderBase::ApplyLaunchKick(const Vec3& forward)
{
    const PayloadEdict* edict = m_Edict.Get();
    const float muzzleSpeed = edict && edict->GetWeapon() ? edict->GetWeapon()->m_MuzzleSpeed : 0.0f;
    // Added to the present velocity, so the runway's motion is kept: (10, 0, 0) with a kick of 50
    // along y becomes (10, 50, 0).
    SetVelocity(Add(GetVelocity(), Scale(forward, muzzleSpeed)));
}

Vec3 RiderBase::PointVelocity(const Actor& carrier, const Vec3& point)
{
    const Vec3 arm = Sub(point, carrier.GetRigidBody().m_ActiveConfig.m_Centroid);
    // A carrier at rest spinning at (0, 0, 2) moves a point 5 units out along x at (0, 10, 0).
    return Add(carrier.GetVelocity(), Cross(carrier.GetAngularVelocity(), arm));
}

Planet* RiderBase::GetPlanet() const
{
    const GameCombatSim* battle = GetBattle();
    return battle ? battle->GetCombatPlanet() : nullptr;
}

// ---- Runways ----

Gun* GetReservedRunway(const RunwayReservation& reservation)
{
    ShipBase* carrier = reservation.GetCarrier();
    if (!carrier || !carrier->GetWeapons() || !reservation.IsSet())
        return nullptr;
    Gun* gun = carrier->GetWeapons()->GetGun(reservation.m_Runway);
    // A gun counts as a runway only with a first muzzle and a launcher, so callers can use both
    // once this is not null.
    return gun && gun->GetMuzzle(0) && gun->GetLauncher() ? gun : nullptr;
}

bool IsRunwayOpen(const RunwayReservation& reservation)
{
    const ShipBase* carrier = reservation.GetCarrier();
    // The order matters: the first test fails for a missing carrier or weapons, before the second
    // goes through them.
    return GetReservedRunway(reservation) && carrier->GetWeapons()->IsRiderSlotFree(reservation.m_Runway);
}

bool GetRunwayTransform(const RunwayReservation& reservation, Mat4& out)
{
    Gun* runway = GetReservedRunway(reservation);
    if (!runway)
        return false;
    out = runway->GetMuzzle(0)->GetToRootMatrix();
    return true;
}

void MarkRunwayLanded(const RunwayReservation& reservation)
{
    if (Gun* runway = GetReservedRunway(reservation))
        runway->StartRecharge();
}

bool FindCarrierRunway(RunwayReservation* out, int32_t playerIndex, const Weapon* weapon)
{
    // 1.
    if (out)
        out->Clear();
    // 2.
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (!battle || !weapon)
        return false;
    RunwayRegistry& registry = battle->GetRunwayRegistry();
    // 3. The battle's ship order decides the carrier on every machine.
    for (ShipBase* ship : battle->GetFieldShips()) {
        if (!ship || ship->GetPlayerIndex() != playerIndex || ship->IsCloaked() || ship->HasDied() ||
            !ship->IsSpawned() || !ship->GetWeapons())
            continue;
        const ShipWeapons& weapons = *ship->GetWeapons();
        for (int32_t i = 0; i < weapons.GetGunCount(); ++i) {
            const Gun* gun = weapons.GetGun(i);
            // Weapons are compared by number, not by address. A weapon whose turret class is no
            // boarding craft finds no runway at all.
            if (!gun || !gun->GetWeapon() || gun->GetWeapon()->m_Number != weapon->m_Number ||
                !gun->GetMuzzle(0) || !weapons.IsRiderSlotFree(i) ||
                !WeaponClassIsBoardingCraft(weapon->m_TurretClass))
                continue;
            // An empty runway may already be promised to another craft on its way.
            if (registry.Contains(ship->GetID(), i))
                continue;
            // The caller may pass null to learn only whether a runway exists. Nothing is entered
            // in the registry here, so a second call before the caller does so finds the same
            // runway again.
            if (out) {
                out->m_Carrier.Assign(ship);
                out->m_CarrierId = ship->GetID();
                out->m_Runway = i;
            }
            return true;
        }
    }
    // 4.
    return false;
}
