#pragma once
// Multi-hop routes across the galaxy for the local player: an A* search over
// the star systems (plus a start or target that is a fleet or a trade sector)
// whose edge costs are travel times in turns. Which hops exist depends on the
// stardrive: free flight within a range for warp and stutter drives, known
// node lines for the node drive, gate links between systems carrying the
// local player's gate bit. Hops from hostile places and foreign trade sectors
// cost 1e7 times their time. The strategy client owns one and rebuilds it
// when it takes up a game and at each full synchronisation.
//
// Lockstep: the open set's minimum is the smallest total estimate, ties to
// the lowest node-table index, so every machine finds the same route.
#include "engine/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class StarFleet;
class StarMapNode;
class StarSystem;
class StrategyClient;
class StrategyPlayer;

// One hop of a found route.
struct RouteRecord {
    StarMapNode* m_pNode = nullptr;
    float m_Time = 0.0f;      // arrival time in turns, from the start
    float m_Distance = 0.0f;  // accumulated
    float m_RangeLeft = 0.0f; // on arrival
    int32_t m_Kind = 0;       // route kind of the hop into this node
};

// One entry of the node table.
struct RouteNode {
    StarMapNode* m_pNode = nullptr;
    float m_Time = 0.0f;
    float m_Distance = 0.0f;
    float m_RangeLeft = 0.0f;
    int32_t m_Kind = 0;
    int32_t m_Parent = -1; // node-table index
    int32_t m_Next = -1;   // node-table index, filled during extraction
    int32_t m_State = 0;   // 0 untouched, 1 open, 2 closed
    float m_HopCost = 0.0f;
    float m_Estimate = 0.0f;
    float m_Total = 0.0f;
};

class RouteFinder {
public:
    // Options of FindRoute.
    static constexpr uint32_t kFromFleet = 0x1;
    static constexpr uint32_t kNodeLines = 0x2;
    // Route kinds.
    enum Kind : int32_t {
        KIND_NONE = 0,
        KIND_WARP = 1,
        KIND_STUTTER = 2,
        KIND_NODE = 3,
        KIND_GATE = 4,
        KIND_FARCAST = 5
    };
    static constexpr float kDefaultRange = 900000.0f;
    static constexpr float kPenalty = 1e7f;
    static constexpr int32_t kMaxNeighbours = 1024;
    static constexpr int32_t kNodeDrive = 3;

    explicit RouteFinder(StrategyClient* clientState);

    // The node table from the client's systems, the traffic rule and counts.
    void Rebuild();
    // Counts the transits of the fleets' node paths, unless they are held.
    void CountTransits();
    // While held, the counts stand as last counted and the systems' facts
    // (place, destruction, the local player's gate) as the first search took
    // them: a caller that searches many paths without changing any fleet's
    // orders or any system counts and takes them once.
    void HoldTransits() { ++m_TransitHolds; }
    void ReleaseTransits();

    // Writes up to maxRecords records to out (outCount their number); true when
    // at least one was written. startDrive (without kFromFleet) holds the drive type.
    bool FindRoute(uint32_t options, const StarFleet* fleet, const int32_t* startDrive, float jumpRange,
                   StarMapNode* start, StarMapNode* target, RouteRecord* out, int32_t& outCount,
                   int32_t maxRecords);

    // The penalised cost of a hop; outTime the hop time, outKind its route kind.
    float EdgeCost(const StarFleet* fleet, const StarMapNode* from, const StarMapNode* to, int32_t drive,
                   float rangeLeft, float& outTime, int32_t& outKind) const;
    int32_t LinkKind(int32_t drive, float range, const StarMapNode* from, const StarMapNode* to) const;
    bool NodeLineUsable(const StarMapNode* from, const StarMapNode* to, float range, bool trafficCheck) const;
    bool TrafficAllows(const StarMapNode* a, const StarMapNode* b) const;
    float Estimate(const StarFleet* fleet, const StarMapNode* from, const StarMapNode* target, int32_t drive,
                   float rangeLeft) const;

    // The travel-time factor of a route kind without a fleet.
    static float KindFactor(int32_t kind);
    // A fleet at a system or trade sector stands for it; other nodes for themselves.
    static StarMapNode* ResolveNode(StarMapNode* node);

    const std::vector<RouteNode>& GetNodes() const { return m_Nodes; }
    const std::vector<uint8_t>& GetTraffic() const { return m_Traffic; }
    bool HasTrafficRule() const { return m_bTrafficRule != 0; }

private:
    void CountTransitsNow();
    bool Search(uint32_t options, const StarFleet* fleet, int32_t drive, float jumpRange, StarMapNode* start,
                StarMapNode* target, RouteRecord* out, int32_t& outCount, int32_t maxRecords);
    int32_t Prepare(StarMapNode* target);
    void Cleanup();
    int32_t IndexOf(const StarMapNode* node) const;
    void ExpandNeighbours(uint32_t options, int32_t current, float hopRange, int32_t target);
    // Without a fleet and off the node lines: the search's expansion of the
    // current entry, ExpandNeighbours and the update of each neighbour in one
    // walk; the same figures and open order.
    void RelaxFreeNeighbours(int32_t current, int32_t drive, float hopRange, int32_t goal, bool freeEstimate,
                             const float* toGoal);
    // The hop's distance and the range left after it.
    void ApplyHop(const StarFleet* fleet, const RouteNode& from, RouteNode& to, int32_t kind,
                  float time) const;
    // The same without a fleet, from the hop's known straight distance.
    static void ApplyFreeHop(const RouteNode& from, RouteNode& to, int32_t kind, float time, float distance);
    // The found route into the caller's records, logged.
    int32_t FinishRoute(const StarFleet* fleet, int32_t start, int32_t goal, RouteRecord* out,
                        int32_t maxRecords);
    // The per-search facts of every node-table entry (see m_Facts).
    void GatherFacts();
    // EdgeCost without a fleet between two node-table entries whose straight
    // distance is known; the same figures as EdgeCost.
    float FreeEdgeCost(int32_t from, int32_t to, int32_t drive, float rangeLeft, float distance,
                       float& outTime, int32_t& outKind) const;
    // FreeEdgeCost's figures for the warp and stutter drives (1 and 2),
    // which need no more than the two entries' gates.
    float PlainEdgeCost(int32_t from, int32_t to, int32_t drive, float distance, float& outTime,
                        int32_t& outKind) const;
    // The straight distance between two node-table entries; between systems
    // from the kept rows.
    float Distance(int32_t a, int32_t b);
    // A system's kept row of distances (filled first when need be).
    const float* DistanceRow(int32_t system);
    // Without a fleet and off the node lines: whether the goal is the first
    // record the search would take after its start, the usual case of a free
    // hop with nothing shorter beside it. The same figures as the search.
    bool GoalFollowsStart(int32_t first, int32_t goal, int32_t drive, float hopRange);
    int32_t ExtractRoute(const StarFleet* fleet, int32_t start, int32_t goal, RouteRecord* out,
                         int32_t maxRecords);
    bool CanRefuel(const StarFleet* fleet, const StarMapNode* node) const;
    bool KnownLine(const StarMapNode* a, const StarMapNode* b) const;
    StrategyPlayer* LocalPlayer() const;

    StrategyClient* m_pClientState = nullptr;
    std::vector<RouteNode> m_Nodes;
    // The node-table indexes of the open records. The next record taken is
    // the one with the smallest total, ties to the lowest index, found by a
    // scan: free flight opens nearly every node at the first expansion, and
    // a scan costs less than keeping a heap of them in order.
    std::vector<int32_t> m_Open;
    // Beside m_Open, each open record's total, read by the scan in one run of
    // memory; and each table entry's position in m_Open while it is open.
    std::vector<float> m_OpenTotals;
    std::vector<int32_t> m_OpenAt;
    void OpenPush(int32_t index);
    // The open record's total changed.
    void OpenRetotal(int32_t index)
    {
        m_OpenTotals[static_cast<size_t>(m_OpenAt[static_cast<size_t>(index)])] =
            m_Nodes[static_cast<size_t>(index)].m_Total;
    }
    // The position in m_Open of the open record to take next.
    size_t NextOpen() const;
    std::vector<int32_t> m_Closed; // node-table indexes of closed records
    std::vector<uint8_t> m_Traffic;
    uint8_t m_bTrafficRule = 0;
    int32_t m_TransitHolds = 0;
    bool m_bFactsHeld = false; // the systems' facts taken within the current hold
    int32_t m_SystemCount = 0;
    // Working lists of one search, kept to avoid allocations.
    std::vector<int32_t> m_Neighbours;
    std::vector<uint8_t> m_LineMark;
    std::vector<int32_t> m_Chain;
    std::vector<int32_t> m_Marked;     // the systems ExpandNeighbours marked in m_LineMark
    std::vector<int32_t> m_Candidates; // the entries ExpandNeighbours looks at along node lines
    // The straight distance from the expanded entry to each of m_Neighbours.
    std::vector<float> m_NeighbourDistances;
    // What a search reads of each entry over and over, taken once when it starts:
    // the galaxy does not change during a search.
    struct NodeFacts {
        Vec3 m_Position;
        uint8_t m_bDestroyed = 0; // a destroyed system, closed to travel
        uint8_t m_bGate = 0;      // a system (or a fleet at one) with the local player's gate
    };
    std::vector<NodeFacts> m_Facts;
    // The node table's systems as the galaxy's own class, read directly when
    // the facts are taken (null for any other kind of system).
    std::vector<const StarSystem*> m_StarSystems;
    // Straight distances between systems, a row per system filled when a
    // search first needs it: systems do not move, and GatherFacts drops the
    // rows should one ever do so.
    std::vector<float> m_SystemDistances;
    std::vector<uint8_t> m_DistanceRowReady;
    // Routes found between two systems without a fleet: such a search reads
    // nothing but the facts, and for the node drive the lines the local
    // player knows, the traffic counts and the room the traffic rule gives,
    // so its route stands until one of those changes (GatherFacts, Rebuild,
    // the transit count and Search drop them all then). The AIs ask for the
    // same routes turn after turn.
    struct KeptRouteKey {
        uint64_t m_Ends = 0;  // drive, node lines, start, goal
        uint32_t m_Range = 0; // the jump range's bits along node lines
        bool operator==(const KeptRouteKey&) const = default;
    };
    struct KeptRouteHash {
        size_t operator()(const KeptRouteKey& key) const
        {
            return static_cast<size_t>(key.m_Ends * 0x9E3779B97F4A7C15ull ^ key.m_Range);
        }
    };
    struct KeptRoute {
        int32_t m_MaxRecords = 0;
        bool m_bFound = false;
        std::vector<RouteRecord> m_Records;
    };
    std::unordered_map<KeptRouteKey, KeptRoute, KeptRouteHash> m_KeptRoutes;
    std::vector<uint64_t> m_KnownLines;   // the known lines' ends, in the store's order
    std::vector<uint8_t> m_TrafficBefore; // the counts before the latest count
    int32_t m_KeptCapacity = -1;
    static KeptRouteKey MakeKeptRouteKey(uint32_t options, int32_t drive, float jumpRange, int32_t first,
                                         int32_t goal);
    int32_t TrafficCapacity() const;
};

// Counts the transits once and holds them, with the systems' facts, for the
// scope's searches.
class RouteTransitHold {
public:
    explicit RouteTransitHold(RouteFinder* finder) : m_pFinder(finder)
    {
        if (m_pFinder) {
            m_pFinder->CountTransits();
            m_pFinder->HoldTransits();
        }
    }
    ~RouteTransitHold()
    {
        if (m_pFinder)
            m_pFinder->ReleaseTransits();
    }
    RouteTransitHold(const RouteTransitHold&) = delete;
    RouteTransitHold& operator=(const RouteTransitHold&) = delete;

private:
    RouteFinder* m_pFinder = nullptr;
};
