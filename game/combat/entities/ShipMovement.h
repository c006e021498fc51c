#pragma once
// A ship's movement controller: the order it flies (its own waypoint), the
// steering object it asks, its traffic agent and its flag byte. The steering
// itself joins with the movement subsystem; the ship hands orders here.
#include "game/combat/entities/Steering.h"

#include <cstdint>

class ShipSteering;
class TrafficAgent;
class TrafficManager;

class ShipMovement {
public:
    static constexpr uint8_t FLAG_TRACK_ALL_STOP = 0x01;
    // An all-stop issued here: the pending order follows the ship.
    static constexpr uint8_t FLAG_PENDING_TRACKS_SHIP = 0x02;
    static constexpr uint8_t FLAG_TRAFFIC_ACTIVE = 0x10;
    // SetOrder flags.
    static constexpr uint32_t ORDER_REPLAN = 0x1;
    static constexpr uint32_t ORDER_CLEAR_TARGET = 0x2;

    void Reset() { m_DriftEndTime = 0.0f; }
    // A new order to fly.
    void SetOrder(const CombatWaypoint& waypoint, uint32_t flags)
    {
        m_Waypoint = waypoint;
        m_LastOrderFlags = flags;
    }
    void SetTrackAllStop() { m_Flags |= FLAG_TRACK_ALL_STOP; }
    bool IsTrackAllStop() const { return (m_Flags & FLAG_TRACK_ALL_STOP) != 0; }
    void SetFlag(uint8_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    bool HasFlag(uint8_t flag) const { return (m_Flags & flag) != 0; }
    // Registers the agent with the manager (null: none).
    void SetTraffic(TrafficManager* manager, TrafficAgent* agent)
    {
        m_pTraffic = manager;
        m_pAgent = agent;
    }
    TrafficManager* GetTrafficManager() const { return m_pTraffic; }
    TrafficAgent* GetAgent() const { return m_pAgent; }
    void SetSteering(ShipSteering* steering) { m_pSteering = steering; }
    // A collision makes the ship drift until the given time.
    void Drift(float until) { m_DriftEndTime = until; }

    CombatWaypoint m_Waypoint;
    uint32_t m_LastOrderFlags = 0;
    uint8_t m_Flags = FLAG_TRAFFIC_ACTIVE;
    float m_DriftEndTime = 0.0f;

private:
    ShipSteering* m_pSteering = nullptr;
    TrafficManager* m_pTraffic = nullptr;
    TrafficAgent* m_pAgent = nullptr;
};
