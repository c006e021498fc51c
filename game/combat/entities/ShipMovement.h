#pragma once
// A ship's movement controller: the order it flies (its own waypoint), the
// steering object that turns the order into steering targets, its traffic
// agents and its flag byte. Each ship step drives the body toward the order
// with the steering laws, holds it in place on an all-stop, and can be
// suspended for a while (collision drift, EMP).
#include "game/combat/entities/Steering.h"

#include <cstdint>

class ShipBase;
class ShipDynamics;
class ShipMovement;
class TrafficAgent;
class TrafficManager;

// What the controller asks each step for the steering targets: target
// starts as the controller's order, limits as the ship's force limits.
class SteeringCallback {
public:
    virtual ~SteeringCallback() = default;
    virtual void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) = 0;
};

class ShipMovement {
public:
    // The flag byte.
    static constexpr uint8_t FLAG_TRACK_ALL_STOP = 0x01;
    // An all-stop issued here: the pending order follows the ship.
    static constexpr uint8_t FLAG_PENDING_TRACKS_SHIP = 0x02;
    static constexpr uint8_t FLAG_ARRIVED = 0x04;
    static constexpr uint8_t FLAG_TRAFFIC_ENABLED = 0x08;
    static constexpr uint8_t FLAG_TRAFFIC_ACTIVE = 0x10;
    static constexpr uint8_t FLAG_AGENTS_REGISTERED = 0x20;
    // The ship flies into the planet on purpose (a Wraith): its orders are
    // never held off the planet.
    static constexpr uint8_t FLAG_PLANET_APPROACH = 0x40;
    // SetOrder flags.
    static constexpr uint32_t ORDER_AVOID_PLANET = 0x1;
    static constexpr uint32_t ORDER_FLATTEN = 0x2;
    // Closer than this (and as slow relative to the order) counts as arrived.
    static constexpr float kArrivalDistance = 5.0f;

    explicit ShipMovement(ShipBase* ship = nullptr) : m_pShip(ship) {}

    // A new spawn starts unsuspended, not arrived, holding its place, with
    // its agents back in traffic.
    void Reset();
    // A ship out of the world leaves traffic.
    void OnUnspawn() { UnregisterAgents(); }
    // A new order to fly: flattened to the battle plane and kept clear of
    // the battle's planet as the flags ask.
    void SetOrder(const CombatWaypoint& waypoint, uint32_t flags);
    void SetTrackAllStop() { m_Flags |= FLAG_TRACK_ALL_STOP; }
    bool IsTrackAllStop() const { return (m_Flags & FLAG_TRACK_ALL_STOP) != 0; }
    bool HasArrived() const { return (m_Flags & FLAG_ARRIVED) != 0; }
    void SetFlag(uint8_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    bool HasFlag(uint8_t flag) const { return (m_Flags & flag) != 0; }

    // Traffic: the agents (the first one's sphere is the ship's) register
    // with the manager while traffic is both enabled and active. SetAgents
    // refuses a list holding an agent without an entity.
    bool SetAgents(TrafficAgent* agents, int32_t count, TrafficManager* manager);
    void EnableTraffic();
    void DisableTraffic();
    void SetTrafficActive(bool active);
    void UnregisterAgents();
    TrafficManager* GetTrafficManager() const { return m_pTraffic; }
    // The first agent, or null.
    TrafficAgent* GetAgent() const { return m_AgentCount > 0 ? m_pAgents : nullptr; }
    int32_t GetAgentCount() const { return m_AgentCount; }

    void SetSteering(SteeringCallback* steering) { m_pSteering = steering; }
    ShipBase* GetShip() const { return m_pShip; }
    SteeringCallback* GetSteering() const { return m_pSteering; }
    // Steering rests until now + seconds, or longer when already suspended longer.
    void SuspendFor(float seconds);
    float GetResumeTime() const { return m_ResumeTime; }

    // One step of the ship's movement: hold position on an all-stop, steer
    // toward the order, note arrival. Nothing while the ship is immobilised
    // or suspended.
    void Update(ShipBase& ship, float dt);
    uint32_t SyncLogState() const;

    CombatWaypoint m_Waypoint;
    // The order after the traffic detour, as the steering last computed it.
    CombatWaypoint m_SteeringWaypoint;
    uint32_t m_LastOrderFlags = 0;
    uint8_t m_Flags = FLAG_TRAFFIC_ACTIVE;

private:
    void UpdateRegistration();
    float Now() const;

    ShipBase* m_pShip = nullptr;
    SteeringCallback* m_pSteering = nullptr;
    TrafficAgent* m_pAgents = nullptr;
    int32_t m_AgentCount = 0;
    TrafficManager* m_pTraffic = nullptr;
    float m_ResumeTime = 0.0f;
};
