#pragma once
// A fleet's flight plan: the legs still to fly (the current one first), each
// naming the node to reach and the transport of the leg, with the speed and
// arrival time worked out for the plan, the place it was set from and the node
// the fleet left. The fleet keeps the plan; StarFleet's route and time rules
// fill and edit it.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

// The node line a node leg runs on: its path (-1 when the leg opens a new one
// or has none) and the network ids of its two end systems.
class NodeRoute : public ISerializable {
public:
    NodeRoute() = default;
    NodeRoute(int32_t pathId, uint32_t from, uint32_t to) : m_PathId(pathId), m_From(from), m_To(to) {}
    ~NodeRoute() override = default;
    NodeRoute(const NodeRoute&) = default;
    NodeRoute& operator=(const NodeRoute&) = default;

    // Both ends are set.
    bool HasEnds() const { return m_From != 0 && m_To != 0; }
    // The route runs between the two systems, in either direction.
    bool JoinsSameSystems(const NodeRoute& other) const
    {
        return (m_From == other.m_From && m_To == other.m_To) ||
               (m_From == other.m_To && m_To == other.m_From);
    }

    // "nrp", "nrf", "nrt".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PathId = -1; // "nrp"
    uint32_t m_From = 0;   // "nrf"
    uint32_t m_To = 0;     // "nrt"
};

// One leg: the node to reach and how.
class Waypoint : public ISerializable {
public:
    Waypoint() = default;
    Waypoint(uint32_t destId, int32_t transport, const NodeRoute& route = NodeRoute())
        : m_DestId(destId), m_Transport(transport), m_Route(route)
    {
    }
    ~Waypoint() override = default;
    Waypoint(const Waypoint&) = default;
    Waypoint& operator=(const Waypoint&) = default;

    uint32_t GetDestID() const { return m_DestId; }
    // A drive type (DriveType).
    int32_t GetTransport() const { return m_Transport; }
    int32_t GetPathID() const { return m_Route.m_PathId; }

    // "Wpt", "Tp", the child "nrt"; older streams give the path id alone ("path").
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    uint32_t m_DestId = 0;   // "Wpt"
    int32_t m_Transport = 0; // "Tp"
    NodeRoute m_Route;       // "nrt"
};

class FlightPlan : public ISerializable {
public:
    bool IsEmpty() const { return m_Waypoints.empty(); }
    // Some leg ends at the node.
    bool HasWaypoint(uint32_t id) const;
    // Some leg runs on the node path.
    bool UsesPath(int32_t pathId) const;

    // "wpts" (a child: count, then one child per waypoint), "FPsp2", "FPeta2",
    // "FPogn2", "FPdpos", "pnd". Older streams list their waypoints flat after
    // "NumWpt" and carry an "FPognid" that is read and dropped.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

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
