/*
 * NextID makes an id from a node's counter, Insert binds it to an object, Find resolves it and
 * Remove releases it. Each node keeps low counters in a flat table and the rest in an ordered map;
 * Insert, Find and Remove must all split them at kDenseCounters, or entries would be lost to each
 * other. Init has to succeed first, since without nodes every id is refused. Objects are not
 * owned: the map only writes their m_id.
 */
#include "engine/net/NetworkIDMap.h"

#include "engine/core/Log.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/SyncLog.h"

#include <algorithm>

NetworkIDMap::~NetworkIDMap()
{
    // The map forgets its objects without touching them: an object listed here
    // may already be destroyed, as members declared after their map are.
}

bool NetworkIDMap::Init(int32_t nodeCount, int32_t localNode, uint32_t startCounter)
{
    // Runs before the checks, so even a refused Init resets the ids of held objects and the local
    // node.
    Clear();
    if (nodeCount < 0 || nodeCount > kMaxNodes) {
        LogWarningLevel(2, "IDMap: Cannot support %d nodes.\n", nodeCount);
        return false;
    }
    if (localNode < 0 || localNode >= nodeCount) {
        LogWarningLevel(2, "IDMap: Node %d does not exist, valid nodes are 0-%d.\n", localNode,
                        GetNodeCount() - 1);
        return false;
    }
    m_Nodes.resize(static_cast<size_t>(nodeCount));
    for (Node& node : m_Nodes)
        node.counter = 0;
    // Only the local node begins at the given counter. NextID increments first, so the first id
    // made uses startCounter + 1.
    m_Nodes[static_cast<size_t>(localNode)].counter = startCounter;
    m_LocalNode = localNode;
    return true;
}

uint32_t NetworkIDMap::NextID(int32_t node)
{
    // The local node is -1 before Init and after Clear, so NextLocalID ends here in both cases.
    if (node == -1) {
        LogWarningLevel(2, "IDMap: Map not initialized.  No local node specified.\n");
        return INVALID_NETWORK_ID;
    }
    if (!IsValidNode(node)) {
        LogWarningLevel(2, "IDMap: Node %d does not exist, valid nodes are 0-%d.\n", node,
                        GetNodeCount() - 1);
        return INVALID_NETWORK_ID;
    }
    uint32_t& counter = m_Nodes[static_cast<size_t>(node)].counter;
    uint32_t old = counter;
    ++counter;
    // The increment has just wrapped to 0. Stepping on to 1 keeps counter 0 out of use, which for
    // node 0 would give the invalid id.
    if (old == 0xFFFFFFFFu) {
        LogDebug("IDMap: NextID wrapping for node %d.\n", node);
        ++counter;
    }
    // Only 28 bits of the counter fit above the four node bits, so a larger one is reported.
    if (counter > 0x0FFFFFFFu)
        LogWarningLevel(2, "IDMap: Overflow error with ID %d for node %d.\n", static_cast<int32_t>(counter),
                        node);
    // For example, counter 3 on node 2 gives 3 * 16 + 2 = 50.
    return (counter << 4) | (static_cast<uint32_t>(node) & 15u);
}

uint32_t NetworkIDMap::GetCounter(int32_t node) const
{
    if (!IsValidNode(node)) {
        LogWarningLevel(2, "IDMap: Node %d does not exist, valid nodes are 0-%d.\n", node,
                        GetNodeCount() - 1);
        return 0;
    }
    // The highest counter handed out or inserted so far; the next id uses the one after it.
    return m_Nodes[static_cast<size_t>(node)].counter;
}

NetworkObject* NetworkIDMap::Find(uint32_t id) const
{
    if (id == INVALID_NETWORK_ID)
        return nullptr;
    // Id 50 splits into node 2 and counter 3. An unknown node gives null without a warning, as ids
    // may be looked up freely.
    int32_t node = static_cast<int32_t>(id & 15u);
    if (!IsValidNode(node))
        return nullptr;
    const Node& entry = m_Nodes[static_cast<size_t>(node)];
    const uint32_t counter = id >> 4;
    // The table grows only as far as insertions need, so a counter past its end means no object.
    // The map is keyed by the whole id, not by the counter.
    if (counter < kDenseCounters)
        return counter < entry.byCounter.size() ? entry.byCounter[counter] : nullptr;
    auto found = entry.map.find(id);
    return found == entry.map.end() ? nullptr : found->second;
}

void NetworkIDMap::Insert(NetworkObject* object, uint32_t id)
{
    // This only warns: the insertion goes on, and the object still receives the id although the
    // earlier one keeps the entry.
    if (Find(id))
        LogWarningLevel(2, "IDMap: Object already exists with id %d.\n", static_cast<int32_t>(id));
    if (id == INVALID_NETWORK_ID) {
        LogWarningLevel(2, "IDMap: Object with INVALID_NETWORK_ID not inserted.\n");
        return;
    }
    int32_t node = static_cast<int32_t>(id & 15u);
    if (!IsValidNode(node)) {
        LogWarningLevel(2, "IDMap: Node %d does not exist, valid nodes are 0-%d.\n", node,
                        GetNodeCount() - 1);
        return;
    }
    if (!object)
        return;
    object->m_id = id;
    // An existing entry keeps its object. The node's counter stays at or above
    // every id it holds, as after a load, so a game that was saved and loaded
    // hands out the same ids as one that was not.
    Node& entry = m_Nodes[static_cast<size_t>(node)];
    const uint32_t counter = id / 16u;
    if (counter < kDenseCounters) {
        // Grows to at least double, so a run of rising counters does not reallocate each time:
        // from size 8, counter 9 gives 16 and counter 40 gives 41. The cap still leaves room for
        // this counter, which is below it.
        if (counter >= entry.byCounter.size())
            entry.byCounter.resize(
                std::min<size_t>(std::max<size_t>(counter + 1, entry.byCounter.size() * 2), kDenseCounters),
                nullptr);
        // The count must rise only when an empty slot is filled, because ForEachEntry uses it to
        // know when to stop.
        if (!entry.byCounter[counter]) {
            entry.byCounter[counter] = object;
            ++entry.denseCount;
        }
    } else {
        entry.map.emplace(id, object);
    }
    if (counter > entry.counter)
        entry.counter = counter;
}

void NetworkIDMap::Remove(NetworkObject* object)
{
    if (!object) {
        LogWarningLevel(2, "NetworkIDMap: Removing a NULL object.\n");
        return;
    }
    int32_t node = static_cast<int32_t>(object->m_id & 15u);
    if (!IsValidNode(node)) {
        LogWarningLevel(2, "NetworkIDMap: Node %d does not exist, valid nodes are 0-%d.\n", node,
                        GetNodeCount() - 1);
        return;
    }
    Node& entry = m_Nodes[static_cast<size_t>(node)];
    const uint32_t id = object->m_id;
    const uint32_t counter = id / 16u;
    // Points to the table slot or map value for this id. The iterator stays at end() for a table
    // entry, which later tells the two kinds apart.
    NetworkObject** held = nullptr;
    auto found = entry.map.end();
    if (id != INVALID_NETWORK_ID) {
        if (counter < kDenseCounters) {
            if (counter < entry.byCounter.size() && entry.byCounter[counter])
                held = &entry.byCounter[counter];
        } else {
            found = entry.map.find(id);
            if (found != entry.map.end())
                held = &found->second;
        }
    }
    // With no entry under its id, the object keeps that id.
    if (!held) {
        LogWarningLevel(2, "IDMap: ID %d not found.\n", static_cast<int32_t>(id));
        return;
    }
    // Only the object the map holds is unregistered; a later duplicate keeps its
    // entry out of the map.
    if (*held == object) {
        if (found != entry.map.end()) {
            entry.map.erase(found);
        } else {
            *held = nullptr;
            --entry.denseCount;
        }
    }
    // Also reached by a duplicate that never held the entry, so it loses its id while the holder
    // stays registered.
    object->m_id = INVALID_NETWORK_ID;
}

template <class Visit> void NetworkIDMap::ForEachEntry(const Node& node, uint32_t nodeIndex, Visit visit)
{
    // Stops once denseCount objects were seen, so the empty tail of the table is not scanned. A
    // count that is too low would hide entries.
    for (size_t counter = 0, seen = 0; seen < node.denseCount && counter < node.byCounter.size(); ++counter)
        if (NetworkObject* object = node.byCounter[counter]) {
            ++seen;
            // Table slots do not store the id, so it is rebuilt from the slot and the node.
            visit(static_cast<uint32_t>(counter) * 16u | nodeIndex, object);
        }
    for (const auto& [id, object] : node.map)
        visit(id, object);
}

void NetworkIDMap::Clear()
{
    // Writes to each held object, so they must all still be alive here. Node counters are left as
    // they are.
    for (size_t n = 0; n < m_Nodes.size(); ++n)
        ForEachEntry(m_Nodes[n], static_cast<uint32_t>(n),
                     [](uint32_t, NetworkObject* object) { object->m_id = INVALID_NETWORK_ID; });
    m_LocalNode = -1;
}

void NetworkIDMap::RaiseCounters()
{
    for (size_t n = 0; n < m_Nodes.size(); ++n) {
        Node& node = m_Nodes[n];
        ForEachEntry(node, static_cast<uint32_t>(n), [&node](uint32_t id, NetworkObject*) {
            // Counters only rise: one that has already run past its highest id keeps its value, so
            // released ids are not handed out again.
            if (id / 16u > node.counter)
                node.counter = id / 16u;
        });
    }
}

uint32_t NetworkIDMap::SyncLogState() const
{
    // Values are logged in a fixed order: the node count, then for each node its entry count and
    // its ids ascending. The sum of the log calls' results is unsigned, so it may wrap.
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(GetNodeCount(), "(int)m_Nodes.size()"));
    for (size_t n = 0; n < m_Nodes.size(); ++n) {
        const Node& node = m_Nodes[n];
        // Both stores are counted together, so the split between table and map does not show in
        // the log.
        sum += static_cast<uint32_t>(
            SyncLog::LogInt(static_cast<int32_t>(node.denseCount + node.map.size()), "(int)map.size()"));
        ForEachEntry(node, static_cast<uint32_t>(n),
                     [&sum](uint32_t id, NetworkObject*) { sum += SyncLog::LogUInt(id, "i->first"); });
    }
    return sum;
}
