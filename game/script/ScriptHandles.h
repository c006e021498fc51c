#pragma once
// The script API's user types: what a script holds when it holds a game
// object. A handle never holds the object itself: a script may keep it past
// the object's life (in a global, across turns), so it holds the object's
// network id and looks the id up again on every call, in the id map of the
// client on top of the script client stack (cl_ types) or of the running
// server (sv_ types). An id that is gone, or names another kind of object,
// is no object, and every function treats it as its missing argument.
//
// The handles are plain records without destructors: the bindings copy them
// in and out around calls that may raise a script error, which unwinds with
// longjmp past every C++ frame.
#include <cstdint>

class ShipDesign;
class StarFleet;
class StarMapNode;
class StarShip;
class StarSystem;
class StrategyPlayer;
class ServerPlayer;
class ServerSystem;

// The model classes under the names the bindings give them.
namespace Game {
using StrategyPlayer = ::StrategyPlayer;
using ServerPlayer = ::ServerPlayer;
using ServerSystem = ::ServerSystem;
using StarMapNode = ::StarMapNode;
using StarFleet = ::StarFleet;
using StarShip = ::StarShip;
using ShipDesign = ::ShipDesign;
} // namespace Game

// The alliance levels and the sensor states scripts read from the table Game.
constexpr int AL_ENEMY = 0;
constexpr int AL_NONAGGRESSION = 1;
constexpr int AL_ALLIANCE = 2;
constexpr int AL_NUMLEVELS = 3;
constexpr int SENSORS_HIDDEN = 0;
constexpr int SENSORS_JAMMED = 1;
constexpr int SENSORS_VISIBLE = 2;
constexpr int SENSORS_DETAILED = 3;

class cl_StarMapNode {
public:
    cl_StarMapNode(const Game::StarMapNode* node = nullptr);
    bool operator==(const cl_StarMapNode& other) const { return m_Id == other.m_Id; }
    StarMapNode* Get() const;
    uint32_t m_Id = 0;
};

class cl_Player {
public:
    cl_Player(const Game::StrategyPlayer* player = nullptr);
    bool operator==(const cl_Player& other) const { return m_Id == other.m_Id; }
    StrategyPlayer* Get() const;
    uint32_t m_Id = 0;
};

// Only star systems (node kind 0); any other node makes a handle to no object.
class cl_System {
public:
    cl_System(const Game::StarMapNode* node = nullptr);
    cl_StarMapNode AsStarMapNode() const;
    bool operator==(const cl_System& other) const { return m_Id == other.m_Id; }
    StarSystem* Get() const;
    uint32_t m_Id = 0;
};

// Only fleets (node kind 1).
class cl_Fleet {
public:
    cl_Fleet(const Game::StarMapNode* node = nullptr);
    cl_StarMapNode AsStarMapNode() const;
    bool operator==(const cl_Fleet& other) const { return m_Id == other.m_Id; }
    StarFleet* Get() const;
    uint32_t m_Id = 0;
};

class cl_Ship {
public:
    cl_Ship(const Game::StarShip* ship = nullptr);
    bool operator==(const cl_Ship& other) const { return m_Id == other.m_Id; }
    StarShip* Get() const;
    uint32_t m_Id = 0;
};

class cl_ShipDesign {
public:
    cl_ShipDesign(const Game::ShipDesign* design = nullptr);
    bool operator==(const cl_ShipDesign& other) const { return m_Id == other.m_Id; }
    ShipDesign* Get() const;
    uint32_t m_Id = 0;
};

// One entry of a system's build queue: the system and the entry's order id.
class cl_BuildOrder {
public:
    bool operator==(const cl_BuildOrder& other) const
    {
        return m_SystemId == other.m_SystemId && m_OrderId == other.m_OrderId;
    }
    StarSystem* GetSystem() const;
    uint32_t m_SystemId = 0;
    int32_t m_OrderId = 0;
};

// One hop of a script path. The node is held by its network id, like every
// handle, so a path kept past its nodes names no object.
struct PathWaypoint {
    uint32_t m_NodeId = 0;
    float m_Turns = 0.0f;     // from the start to this waypoint
    float m_Distance = 0.0f;  // travelled from the start
    float m_RangeLeft = 0.0f; // on arrival, after any refuel the search counts
    int32_t m_Drive = 0;      // 0 sub-light, 1 warp, 2 stutter, 3 node, 4 teleport, 5 farcast
};

// A computed route, the only handle that owns memory: an array of exactly
// m_Count waypoints (null when empty). Copies and assignments copy the array;
// the collector (FreeScriptPath, then delete) frees it.
class cl_Path {
public:
    cl_Path() = default;
    cl_Path(const PathWaypoint* waypoints, int32_t count);
    cl_Path(const cl_Path& other);
    cl_Path& operator=(const cl_Path& other);
    virtual ~cl_Path();

    PathWaypoint* m_pWaypoints = nullptr;
    int32_t m_Count = 0;
};
void FreeScriptPath(cl_Path& path);

// A copy of one combat report's counters.
class cl_CombatStats {
public:
    int32_t EnemyPopulationDecimated = 0;
    int32_t EnemyInfrastructureDestroyed = 0;
    int32_t EnemyClimateDamageInflicted = 0;
    int32_t PopulationLost = 0;
    int32_t InfrastructureLost = 0;
    int32_t ClimateDamageTaken = 0;
    int32_t HitsTaken = 0;
    int32_t DamageTaken = 0;
    int32_t HitsInflicted = 0;
    int32_t DamageInflicted = 0;
    int32_t IncomingHitsDeflected = 0;
    int32_t InflictedHitsDeflected = 0;
    int32_t ShipsLost = 0;
    int32_t EnemyShipsDestroyed = 0;
};

class sv_Player {
public:
    sv_Player(Game::ServerPlayer* player = nullptr);
    bool operator==(const sv_Player& other) const { return m_Id == other.m_Id; }
    ServerPlayer* Get() const;
    uint32_t m_Id = 0;
};

class sv_System {
public:
    sv_System(Game::ServerSystem* system = nullptr);
    bool operator==(const sv_System& other) const { return m_Id == other.m_Id; }
    ServerSystem* Get() const;
    uint32_t m_Id = 0;
};

class sv_Fleet {
public:
    sv_Fleet(Game::StarFleet* fleet = nullptr);
    bool operator==(const sv_Fleet& other) const { return m_Id == other.m_Id; }
    StarFleet* Get() const;
    uint32_t m_Id = 0;
};

class sv_Ship {
public:
    sv_Ship(const Game::StarShip* ship = nullptr);
    bool operator==(const sv_Ship& other) const { return m_Id == other.m_Id; }
    StarShip* Get() const;
    uint32_t m_Id = 0;
};

class sv_ShipDesign {
public:
    sv_ShipDesign(const Game::ShipDesign* design = nullptr);
    bool operator==(const sv_ShipDesign& other) const { return m_Id == other.m_Id; }
    ShipDesign* Get() const;
    uint32_t m_Id = 0;
};

// The helpers game code (the AI, scenarios) uses to call the client
// functions directly, with the same rules as the bindings.
inline cl_System MakeSystemHandle(const StarMapNode* node)
{
    return cl_System(node);
}
inline cl_Fleet MakeFleetHandle(const StarMapNode* node)
{
    return cl_Fleet(node);
}
// The node a cl_System handle holds, resolved in the top client; null for none.
StarMapNode* GetSystemNode(const cl_System& system);
inline cl_StarMapNode ToStarMapNode(const cl_System& system)
{
    return system.AsStarMapNode();
}
inline cl_StarMapNode ToStarMapNode(const cl_Fleet& fleet)
{
    return fleet.AsStarMapNode();
}
