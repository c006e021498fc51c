#pragma once
// A generated map: the positions of all star systems, each player's start
// systems (the first one the home) and the node lines the generator laid.
// StarMapGen fills it from MapGenSettings through one of the shape routines
// below; a custom map file fills it through FromCustomMap.
//
// Lockstep: every random number of a generation comes from the record's linear
// congruential state (the Ring shape's player draws from its seed word), taken
// in the order the routines are written in, so the same settings give the same
// record on every machine.
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "game/strategy/galaxy/MapNodeLine.h"

#include <cstdint>
#include <vector>

class CustomMap;
class RandomSource;
struct IndexRange;
struct MapGenSettings;

// A territory to grow: count more positions for the player, near the point
// while the player's row is still empty.
struct TerritoryRequest {
    Vec3 m_Point;
    int32_t m_Player = -1;
    int32_t m_Count = 0;
};

// A player that still lacks start colonies.
struct StartColonyRequest {
    int32_t m_Player = -1;
    int32_t m_Missing = 0;
};

class MapGenParams {
public:
    // The wanted nearest-neighbour distance of the shapes, before the offset.
    static constexpr float kBaseMinSeparation = 5.0f;
    static constexpr float kBaseMaxSeparation = 9.0f;

    MapGenParams() = default;
    ~MapGenParams();

    // Zeroes the state, seed, shape and offset and empties every list.
    void Clear();
    // Shape 0 and every list empty; state, seed and offset stay.
    void Reset();

    void SetSeed(int32_t seed);
    int32_t GetSeed() const { return m_Seed; }
    uint32_t& GetRandomState() { return m_RandomState; }
    uint32_t GetRandomStateValue() const { return m_RandomState; }
    // Random (12) is resolved with one step of the state.
    void SetShape(int32_t shape);
    int32_t GetShape() const { return m_Shape; }
    // Stored limited to [-2, 2].
    void SetSeparationOffset(float offset);
    float GetSeparationOffset() const { return m_SeparationOffset; }
    float GetMinSeparation() const { return kBaseMinSeparation + m_SeparationOffset; }
    float GetMaxSeparation() const { return kBaseMaxSeparation + m_SeparationOffset; }

    // Positions: count entries at the origin (negative counts give none).
    void SetSystemCount(int32_t count);
    int32_t GetPositionCount() const { return static_cast<int32_t>(m_Positions.size()); }
    // Null when there are no positions.
    const Vec3* GetPositions() const { return m_Positions.empty() ? nullptr : m_Positions.data(); }
    // The origin for an index outside the positions.
    const Vec3& GetPosition(int32_t index) const;
    const std::vector<Vec3>& GetPositionList() const { return m_Positions; }
    std::vector<Vec3>& GetPositionList() { return m_Positions; }
    // A sphere at the origin reaching the farthest position.
    Sphere GetExtent() const;
    // Moves every position so that their mean lies on centre.
    void Recentre(const Vec3& centre);

    // Start lists: one per player slot.
    void SetPlayerCount(int32_t count);
    int32_t GetStartListCount() const { return static_cast<int32_t>(m_StartLists.size()); }
    // The length of a player's start list; 0 outside.
    int32_t GetRowValue(int32_t player) const;
    // Entry index of a player's start list; -1 outside.
    int32_t GetCell(int32_t player, int32_t index) const;
    const std::vector<int32_t>& GetStartList(int32_t player) const;
    bool IsSystemAssigned(int32_t system) const;
    // Appends a system to a player's start list; nothing for either outside.
    void AddToGroup(int32_t player, int32_t system);
    // The distance from point to the nearest system in any start list;
    // FLT_MAX when the lists are empty.
    float DistanceToNearestGrouped(const Vec3& point) const;

    const std::vector<MapNodeLine>& GetNodeLines() const { return m_NodeLines; }
    void AddNodeLine(int32_t first, int32_t second);

    // Random draws the placers made since the last Reset (for measurements).
    int64_t GetPlacementDraws() const { return m_PlacementDraws; }

    // Homes: each listed player with an empty start list and a positive start
    // count receives one candidate: a random one while no start list holds a
    // system, else the free candidate farthest from every assigned system.
    void AssignHomeSystems(const MapGenSettings& settings, const std::vector<int32_t>& players,
                           const std::vector<int32_t>& candidates);
    // AssignHomeSystems for every player and every system.
    void AssignStartSystems(const MapGenSettings& settings);
    // Players holding at least one but fewer than their start count receive the
    // rest from the free candidates, nearest first to their start systems.
    void TopUpStartColonies(const MapGenSettings& settings, const std::vector<int32_t>& candidates);
    // Grows the players' rows: the candidates are the positions in no row;
    // in rounds, each request in order that still wants positions takes one,
    // the candidate nearest to any position of its player's row (to its
    // point while the row is empty), until every request has its count or no
    // candidate is left. Requests for a player without a row are passed over.
    void GrowTerritories(const std::vector<TerritoryRequest>& requests);
    // In passes over the requests, each one still missing systems takes the free
    // candidate most central to its player's start systems.
    void PlaceStartColonies(const std::vector<int32_t>& candidates,
                            const std::vector<StartColonyRequest>& requests);

    // Shape routines (MapGenShapes.cpp); each resizes the positions to the
    // settings' system count and returns true.
    bool GenerateSphere(const MapGenSettings& settings);
    void FinishSphere(const MapGenSettings& settings);
    bool GenerateClusters(const MapGenSettings& settings, bool globular);
    bool GenerateSpiral(const MapGenSettings& settings);
    bool GenerateArm(const MapGenSettings& settings);
    bool GenerateHourglass(const MapGenSettings& settings);
    bool GenerateRift(const MapGenSettings& settings);
    bool GenerateDisk(const MapGenSettings& settings, bool tournament);
    bool GenerateHollow(const MapGenSettings& settings);
    bool GenerateCollision(const MapGenSettings& settings);
    bool Generate2D(const MapGenSettings& settings);
    bool GenerateTube(const MapGenSettings& settings);
    bool GenerateRing(const MapGenSettings& settings);
    bool GenerateNursery(const MapGenSettings& settings);
    bool GenerateBarred(const MapGenSettings& settings);
    // The rift pass: count systems in a cylinder split across x by a gap of the
    // given width, fraction of them on side A, with node lines across the gap.
    bool MakeRift(int32_t count, float width, float fraction, std::vector<int32_t>* sideA,
                  std::vector<int32_t>* sideB);

    // A galaxy in two groups (StarMapGen.cpp): count positions of the record's
    // shape (its state drawing on, its rows kept), split along x at the
    // fraction with the gap between the groups, centred on x = 0, and
    // max(1, count / 33) node lines across the gap. The lists get the
    // position indices of each group, in order along x.
    void GenerateSplit(int32_t count, float gap, float fraction, std::vector<int32_t>& outLeft,
                       std::vector<int32_t>& outRight);

    // Fills the record from a loaded custom map (CustomMap.cpp): the seed is the
    // next output of random, one start list per entry of startCounts (INT_MAX
    // asks for the whole group). False for a missing argument.
    bool FromCustomMap(RandomSource* random, const std::vector<int32_t>& startCounts, const CustomMap* map);

private:
    // Sorts the positions along x, moves the first fraction of them width / 2
    // below the split and the rest width / 2 above it, and lays node lines
    // across the gap.
    void SplitAlongX(float width, float fraction, std::vector<int32_t>* sideA, std::vector<int32_t>* sideB);
    void AddPlacementDraws(int64_t draws) { m_PlacementDraws += draws; }
    // The player's start list; null outside.
    std::vector<int32_t>* StartList(int32_t player);
    void ClusterNodeLinesOpen(const std::vector<IndexRange>& clusters, float clusterSep,
                              std::vector<MapNodeLine>& links);
    void ClusterNodeLinesGlobular(const std::vector<IndexRange>& clusters, float clusterSep,
                                  std::vector<MapNodeLine>& links);

    uint32_t m_RandomState = 0;
    int32_t m_Seed = 0;
    int32_t m_Shape = 0;
    std::vector<Vec3> m_Positions;
    float m_SeparationOffset = 0.0f;
    std::vector<std::vector<int32_t>> m_StartLists;
    std::vector<MapNodeLine> m_NodeLines;
    int64_t m_PlacementDraws = 0;
};

// Limits a separation offset to [-2, 2].
float ClampSeparationOffset(float offset);
