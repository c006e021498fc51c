#pragma once
// Hands out network ids and resolves them to objects. id = (counter << 4) | node:
// the low four bits name the node that made the id, so machines never collide
// without talking to each other. Id 0 is invalid. Each node's ids are kept in
// ascending order, so walks over the map are the same on every machine.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class NetworkObject;

class NetworkIDMap {
public:
    static constexpr int32_t kMaxNodes = 15;

    NetworkIDMap() = default;
    virtual ~NetworkIDMap();
    NetworkIDMap(const NetworkIDMap&) = delete;
    NetworkIDMap& operator=(const NetworkIDMap&) = delete;

    bool Init(int32_t nodeCount, int32_t localNode, uint32_t startCounter);
    uint32_t NextID(int32_t node);
    uint32_t NextLocalID() { return NextID(m_LocalNode); }
    uint32_t GetCounter(int32_t node) const;
    NetworkObject* Find(uint32_t id) const;
    NetworkObject* Lookup(uint32_t id) const { return Find(id); }
    // Registers the object; its node's counter rises to the id's when lower,
    // so ids handed out later never repeat one in the map.
    void Insert(NetworkObject* object, uint32_t id);
    void Remove(NetworkObject* object);
    // Unregisters every object (their ids read 0) and forgets the local node; the
    // entries stay until removed.
    void Clear();
    // Each node's counter rises to the highest counter among its ids (Insert
    // already keeps them there).
    void RaiseCounters();
    uint32_t SyncLogState() const;

    int32_t GetLocalNode() const { return m_LocalNode; }
    int32_t GetNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }

private:
    // Counters below this are held in a flat table, the others in the map:
    // lookups, insertions and removals are the hot path (every
    // synchronisation makes and drops objects), and a node's counters run
    // densely from its start.
    static constexpr uint32_t kDenseCounters = 1u << 18;

    struct Node {
        // byCounter[id >> 4] for the ids below kDenseCounters; null where none.
        std::vector<NetworkObject*> byCounter;
        size_t denseCount = 0;
        // The ids from kDenseCounters up.
        std::map<uint32_t, NetworkObject*> map;
        uint32_t counter = 0;
    };

    // Every entry of the node in id order: the flat table's ids all lie below
    // the map's.
    template <class Visit> static void ForEachEntry(const Node& node, uint32_t nodeIndex, Visit visit);

    bool IsValidNode(int32_t node) const { return node >= 0 && node < GetNodeCount(); }

    std::vector<Node> m_Nodes;
    int32_t m_LocalNode = -1;
};
