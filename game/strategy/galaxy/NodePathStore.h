#pragma once
// A store of node paths: every path in insertion order, a table of the players
// that may use some path between each unordered pair of systems, and an index
// of the paths at each system. The server's NodeGraph is one; every client
// keeps its own with the paths its player may use or has seen.
//
// Every change of the path array ends with Rebuild, which puts each path's
// smaller system index first and rebuilds the pair table and the index. The
// store's game (its owner) gives the number of systems and the current turn.
// Paths are lockstep state: the array keeps insertion order and the index is
// sorted by system, then path position, so every machine walks them alike.
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/model/GalaxyLinks.h"

#include <cstdint>
#include <vector>

class IStrategySim;
class StrategyPlayer;

class NodePathStore : public INodeGraph {
public:
    // One index entry: a path's position in the array, filed under one of its ends.
    struct IndexEntry {
        int32_t m_System = -1;
        int32_t m_Position = -1;
    };

    explicit NodePathStore(IStrategySim* owner = nullptr) : m_pOwner(owner) {}
    ~NodePathStore() override = default;
    NodePathStore(const NodePathStore&) = default;
    NodePathStore& operator=(const NodePathStore&) = default;

    IStrategySim* GetOwner() const { return m_pOwner; }
    void SetOwner(IStrategySim* owner) { m_pOwner = owner; }

    int32_t GetPathCount() const { return static_cast<int32_t>(m_Paths.size()); }
    const std::vector<NodePath>& GetPaths() const { return m_Paths; }
    // Null outside the array.
    NodePath* GetPathAt(int32_t position);
    const NodePath* GetPathAt(int32_t position) const;
    bool IsDirty() const { return m_bDirty; }
    // The number of systems when the pair table was last built.
    int32_t GetSystemCount() const { return m_SystemCount; }
    const std::vector<IndexEntry>& GetIndex() const { return m_Index; }

    // Sizes the pair table to the owner's systems, drops paths whose ends are
    // equal or outside them (logged), orders each path's ends and rebuilds the
    // pair table and the index. Without an owner no pair table is built and
    // the paths are kept as they are.
    void Rebuild();
    // The path array becomes a copy of the list (a client takes the server's paths).
    void SetPaths(const std::vector<NodePath>& paths);
    // Empties out; then, for a player, appends a copy of every path the player
    // may use or has seen another player's fleet travel, in array order.
    void CopyVisiblePaths(std::vector<NodePath>& out, const StrategyPlayer* player) const;

    // The first path with the id, or null.
    NodePath* FindPathById(int32_t id);
    const NodePath* FindPathById(int32_t id) const;
    // The player may use some path between the two systems (players 0 to 15).
    bool HasPathFor(const StrategyPlayer* player, const IStarSystem* a, const IStarSystem* b) const;
    // The id of the path between the systems that the player may use with the
    // most turns left at the current turn (the first on ties); -1 for none.
    int32_t GetBestPathId(const StrategyPlayer* player, const IStarSystem* a, const IStarSystem* b) const;
    // The players (bits 0 to 15) that may use some path between two system
    // indexes; 0 for equal indexes or indexes outside the table.
    uint16_t GetPairMask(int32_t a, int32_t b) const;

    // The path is an element of this store's array.
    bool HoldsPath(const NodePath* path) const;
    // Brings one player bit of a pair's entry in line with the paths that join
    // the pair (a path's use changed in place).
    void UpdatePairBit(int32_t a, int32_t b, uint32_t bit, bool on);

    // INodeGraph: the pair mask, and whether the player could open a new path
    // between the systems.
    uint32_t GetLinkMask(int32_t fromIndex, int32_t toIndex) const override;
    bool CanReachByDrive(const IStarSystem* from, const IStarSystem* to, const StrategyPlayer* player,
                         const ShipDesign* design) const override;

    // The position in the index of the first entry of a system (the lower
    // bound of (system, -1)); the index size when there is none.
    size_t FirstIndexEntry(int32_t system) const;

protected:
    // The entry of a valid pair in the table; -1 otherwise.
    int64_t PairSlot(int32_t a, int32_t b) const;
    int32_t GetCurrentTurn() const;

    IStrategySim* m_pOwner = nullptr;
    std::vector<NodePath> m_Paths;
    bool m_bDirty = false;
    int32_t m_SystemCount = 0;
    int64_t m_PairCount = 0;
    // The low 16 bits of the OR of the use bits of the paths joining each pair;
    // systems a < b are at a + b(b - 1)/2.
    std::vector<uint16_t> m_PairMasks;
    std::vector<IndexEntry> m_Index;
};

// Walks the paths of one system through a store's index.
class NodePathIterator {
public:
    void Begin(NodePathStore* store, int32_t systemIndex);
    // The first path of the system, or null.
    NodePath* Find();
    // The following path of the system, or null past its last one.
    NodePath* Next();
    // The array position of the path last returned; -1 when none.
    int32_t GetPosition() const;

private:
    NodePath* Current();

    NodePathStore* m_pStore = nullptr;
    int32_t m_System = -1;
    size_t m_At = 0;
};
