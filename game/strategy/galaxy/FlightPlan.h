#pragma once
// A fleet's flight plan: the legs still to fly (the current one first), each
// naming the node to reach and the transport of the leg, with the speed and
// arrival time worked out for the plan, the place it was set from and the node
// the fleet left.
//
// First form: it holds what the fleet record reads and writes. The plan's own
// stream and the route and time rules come with the movement work; until then
// a saved plan reloads empty.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

// The node line a node leg runs on: its path (-1 when the leg opens a new one
// or has none) and the network ids of its two end systems.
struct NodeRoute {
    int32_t m_PathId = -1;
    uint32_t m_From = 0;
    uint32_t m_To = 0;
};

// One leg: the node to reach and how.
struct Waypoint {
    uint32_t GetDestID() const { return m_DestId; }
    // A drive type (DriveType).
    int32_t GetTransport() const { return m_Transport; }
    int32_t GetPathID() const { return m_Route.m_PathId; }

    uint32_t m_DestId = 0;
    int32_t m_Transport = 0;
    NodeRoute m_Route;
};

class FlightPlan : public ISerializable {
public:
    bool IsEmpty() const { return m_Waypoints.empty(); }
    // Some leg ends at the node.
    bool HasWaypoint(uint32_t id) const
    {
        for (const Waypoint& waypoint : m_Waypoints)
            if (waypoint.m_DestId == id)
                return true;
        return false;
    }
    // Some leg runs on the node path.
    bool UsesPath(int32_t pathId) const
    {
        for (const Waypoint& waypoint : m_Waypoints)
            if (waypoint.m_Route.m_PathId == pathId)
                return true;
        return false;
    }

    void Load(IDataStream& stream) override {}
    void Save(IDataStream& stream) override {}

    std::vector<Waypoint> m_Waypoints;
    // The fleet's speed for the first leg's transport.
    float m_Speed = 0.0f;
    // Turns until the last leg ends.
    int32_t m_ETA = 0;
    // Where the fleet stood when the plan was set.
    Vec3 m_Origin;
    // Where the first leg's node stood when the plan was set.
    Vec3 m_DestinationPosition;
    // The node the fleet left for its current leg.
    uint32_t m_DepartureId = 0;
};
