#pragma once
// A rider: a small one-section ship that rides docked on a carrier's rider
// gun (its runway) and is launched by it: assault shuttles, biomissiles,
// node missiles and boarding pods. The rider edict of the gun builds one per
// gun, docks it at the gun's first muzzle, spawns it with the carrier and
// asks it to launch when the gun fires; the rider then undocks with the
// carrier's motion at its dock point. Riders that come back (shuttles, pods)
// dock again at a free runway of a friendly carrier that the battle's
// runway registry holds for them.
//
// While docked the rider hangs on its carrier as an attachment: the
// carrier's death ejects it (each kind says what follows), the carrier going
// away destroys it. Every choice runs in the battle's lockstep update in the
// battle's ship-list order.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/ActorAttachment.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/RunwayRegistry.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/TrafficManager.h"

#include <cstdint>
#include <memory>
#include <string>

class Frame;
class Planet;
class RiderPayload;
class Weapon;

// What the rider edict hands a new rider.
struct RiderLaunchInfo {
    std::shared_ptr<PayloadEdict> m_pEdict;
    ShipBase* m_pCarrier = nullptr; // null: a free launch
    Frame* m_pDockFrame = nullptr;
    int32_t m_PlayerIndex = -1;
    int32_t m_Species = 0;
    std::string m_SectionPath;
};

// The riders' standard navigator: toward the order at full speed until the
// braking distance is reached, then onto the order's point and velocity
// (the order's own velocity, a carrier's motion, is added throughout).
class RiderNavigator : public SteeringCallback {
public:
    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;
};

// The one-way riders' navigator (biomissiles, node missiles): heads at the
// order's point, turning against any sideways drift, and flies nose first at
// full speed.
class PursuitNavigator : public SteeringCallback {
public:
    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;
};

class RiderBase : public ShipBase {
public:
    // Bits of m_RiderFlags.
    static constexpr uint8_t kLaunchRequested = 0x01;
    static constexpr uint8_t kLaunched = 0x02;
    static constexpr uint8_t kCarrierLost = 0x04;
    // The frame of a rider section's model that meets the runway.
    static constexpr const char* kDockFrameName = "dock";

    RiderBase();
    ~RiderBase() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // A docked rider keeps its place on the dock frame.
    void OnSpawn() override;
    // Launch requests, target upkeep, the ship's own update and step, and
    // the check for a dock frame that went away.
    void Update() override;
    // Nothing once launched: a launched rider may fly into the planet.
    void CheckPlanetProximity() override;
    // Cloak and intangibility technologies are its carrier's.
    ShipBase* GetParentShipImpl() override;
    // -1 on the map while docked.
    int32_t GetMarkerKind() const override;
    bool AllowsManualLaunch() const override { return false; }

    // The seven operations a rider adds.
    virtual void OnCarrierLost() {}
    virtual bool OnEdictInit(const RiderLaunchInfo& info) { return true; }
    virtual bool TryLaunch() { return true; }
    virtual bool MayUndock() { return true; }
    virtual bool OnUndocked() { return true; }
    virtual bool PrepareFire() { return true; }
    virtual bool CanLaunch() const;
    // The carrier died: every kind launches and then reacts as when its
    // carrier is lost.
    virtual void EjectFromCarrier();
    // The carrier goes away with the rider still docked: it goes too.
    void OnCarrierDestroyed();

    // Builds the ship from the info's section and docks it on its carrier
    // (a free launch flies at once). False when docking fails or the kind
    // refuses.
    bool InitFromEdict(const RiderLaunchInfo& info);
    bool SetTarget(Actor* target);
    Actor* GetTarget() const { return m_Target.GetAs<Actor>(); }
    // The "dock" frame of the last section's model; the root without one.
    Frame* GetDockNode();
    // The root's placement that puts the dock node on m.
    Mat4 DockOffset(const Mat4& m);
    // Docks at the frame and takes the runway's rider slot when it is free.
    bool Dock(ShipBase* carrier, Frame* dockFrame, PayloadEdict* runwaySlot);
    // Docks at the reserved runway while it is still open.
    bool DockAtRunway(const RunwayReservation& reservation);
    // Undocks with the carrier's velocity at the dock point and its spin.
    bool Launch();
    // Self-destruction through the ordinary death path.
    void DestroySelf();
    // The prefire sound and effect on the first section's frame.
    bool PlayPrefire();

    ShipBase* GetCarrier() const { return m_pCarrier; }
    PayloadEdict* GetEdict() const { return m_Edict.Get(); }
    const RiderPayload* GetRiderPayload() const;
    uint8_t GetRiderFlags() const { return m_RiderFlags; }
    bool IsLaunched() const { return (m_RiderFlags & kLaunched) != 0; }
    bool IsLaunchRequested() const { return (m_RiderFlags & kLaunchRequested) != 0; }
    void RequestLaunch() { m_RiderFlags |= kLaunchRequested; }
    bool IsDocked() const { return m_RootFrame.GetParent() != nullptr; }
    TrafficAgent& GetTrafficAgent() { return m_TrafficAgent; }

    static ClassDesc s_ClassDesc;

protected:
    // The rider's sphere and velocity into its traffic agent.
    void RefreshTrafficAgent();
    // Joins the traffic manager with the agent (once).
    void JoinTrafficManager(TrafficManager& manager, int32_t priority, float accelerationFactor);
    void PlayRiderSound(const std::string& name, float minRange, float maxRange);
    void SpawnRiderEffect(const std::string& name, const Mat4* local);
    // An order toward the point with velocity, orientation and spin.
    void OrderTo(const Vec3& point, const Vec3& velocity, const Quat& orientation, const Vec3& spin,
                 uint32_t flags);
    // Within the distance of the order's point and the velocity of its velocity.
    bool MatchesOrder(float distance, float speed, float heading) const;
    Vec3 BodyPosition() const { return m_RigidBody.m_ActiveConfig.m_Centroid; }
    Vec3 ForwardAxis() const;
    // After the launch: momentum = mass x (velocity + forward x the weapon's
    // muzzle speed), forward the axis it had docked.
    void ApplyLaunchKick(const Vec3& forward);
    // The carrier's velocity at a world point: linear plus spin x offset.
    static Vec3 PointVelocity(const Actor& carrier, const Vec3& point);
    // The battle's planet, or null.
    Planet* GetPlanet() const;

    EdictRef m_Edict;
    NetworkObjectRef m_Target;
    ShipBase* m_pCarrier = nullptr;
    uint8_t m_RiderFlags = 0;
    TrafficAgent m_TrafficAgent{this};
    RiderNavigator m_Navigator;

private:
    // The docked rider's link on its carrier.
    class CarrierLink : public ActorAttachment {
    public:
        explicit CarrierLink(RiderBase& rider) : m_Rider(rider) {}
        void OnActorDied(Actor& actor) override { m_Rider.EjectFromCarrier(); }
        void OnActorDestroyed(Actor& actor) override { m_Rider.OnCarrierDestroyed(); }

    private:
        RiderBase& m_Rider;
    };

    CarrierLink m_CarrierLink{*this};
};

// The first runway, in the battle's ship order, of a ship of the player that
// is not cloaked and has a free rider gun of the weapon (a craft weapon)
// that no other rider has reserved. False, with out cleared, for none.
bool FindCarrierRunway(RunwayReservation* out, int32_t playerIndex, const Weapon* weapon);
// The runway's gun of a reservation; null when the carrier or gun is gone.
class Gun* GetReservedRunway(const RunwayReservation& reservation);
// A runway whose rider slot holds no live rider.
bool IsRunwayOpen(const RunwayReservation& reservation);
// The runway's dock frame as a world matrix (its first muzzle).
bool GetRunwayTransform(const RunwayReservation& reservation, Mat4& out);
// Starts the runway's relaunch timer.
void MarkRunwayLanded(const RunwayReservation& reservation);
