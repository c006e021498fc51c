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

class IStarSystem;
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

    // "paths" (a child: count, then one child per path) and "nextid". Without
    // "nextid" the next id follows the largest path id. A graph that cannot be
    // read whole is left as it was.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    // The lockstep checksum: each path as "m_Paths[i]".
    uint32_t SyncLogState() const;

private:
    int32_t m_NextId = 1; // "nextid"
};
