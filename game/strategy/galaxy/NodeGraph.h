#pragma once
// The strategy server's node graph: the game's path store plus the next path
// id. The server adds the paths fleets open, removes those that decayed and
// gives players the use of paths as they explore; it saves the graph with the
// game ("NdGr2") and sends each client the paths that client may see.
//
// Ids are handed out in increasing order and never reused while the game runs.
#include "engine/core/ISerializable.h"
#include "game/strategy/galaxy/NodePathStore.h"

#include <cstdint>
#include <vector>

class IStarSystem;
class NodeGraphSeeds;
class StrategyPlayer;

class NodeGraph : public NodePathStore, public ISerializable {
public:
    explicit NodeGraph(IStrategySim* owner = nullptr) : NodePathStore(owner) {}
    ~NodeGraph() override = default;

    int32_t GetNextId() const { return m_NextId; }

    // Appends a copy of the path under the next id (its smaller end first) and
    // returns the id.
    int32_t AddPath(const NodePath& path);
    // Erases the first path with the id; the others keep their order.
    void RemovePath(int32_t id);
    // Gives the player the use of the paths at the system that its species may
    // use (laid-out paths when an end is explored, opened paths when the player
    // is present at an end, or every such path with force).
    void UpdateKnownPaths(const IStarSystem* system, const StrategyPlayer* player, bool force);

    // Replaces the paths by the laid-out paths of a new game (NodeGraphGrowth.cpp):
    // one per node line of the seeds, then paths grown from the seeds' systems
    // and the ends of the node lines with the seeds' generator. Every machine
    // grows the same paths in the same order with the same ids; old saved games
    // that keep only the seeds rely on it. Seeds naming systems the game lacks
    // are dropped with a log line. The next id is not reset.
    void Generate(const NodeGraphSeeds& seeds);
    // The other systems within 20 map units of the system, nearest first (equal
    // distances by index), written over the first entries of out; returns their
    // number. out grows to hold every other system; entries past the returned
    // number keep what they held (the growth relies on that).
    int32_t ComputeNeighbors(int32_t index, std::vector<int32_t>& out) const;

    // "paths" (a child: count, then one child per path) and "nextid". Without
    // "nextid" the next id follows the largest path id. A graph that cannot be
    // read whole is left as it was.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    // The lockstep checksum: each path as "m_Paths[i]".
    uint32_t SyncLogState() const;

private:
    // The working data of one Generate.
    struct GrowthState;
    // Grows paths from a system and, depth first, from each system a new path
    // reaches, down to depth levels.
    void GrowFrom(GrowthState& growth, int32_t index, int32_t depth);
    // A path between the two systems would run within 5 degrees of a path at a
    // shared end or within 1.0 of any other path.
    bool IsBlocked(const GrowthState& growth, int32_t a, int32_t b) const;
    // Appends a laid-out path under the next id, its smaller end first.
    void AppendLaidOutPath(int32_t a, int32_t b);

    int32_t m_NextId = 1; // "nextid"
};
