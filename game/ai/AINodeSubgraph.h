#pragma once
// The node subgraph of a node-line AI: the star systems split into groups
// joined by node lines the AI's player may use and its ships can cross (the
// straight distance at most the range). Systems in no group of two or more
// are in none. Rebuilt at every Prepare Turn.
//
// Lockstep: the unvisited systems are taken in ascending network id, node
// lines in the client's index order; groups are ordered sets of ids.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class StarSystem;
class StrategyClient;
class StrategyPlayer;

class AINodeSubgraph {
public:
    using Group = std::set<uint32_t>;

    // Rebuilds the groups from the client's systems and node lines; player
    // is the one whose use of the node lines counts.
    void Update(const StrategyClient* client, const StrategyPlayer* player, float range);
    // The system's group; null for no system, a removed one, or one in no group.
    const Group* GroupOf(const StarSystem* system) const;
    // Both systems lie in one group.
    bool SameGroup(const StarSystem* a, const StarSystem* b) const;
    const std::vector<Group>& GetGroups() const { return m_Groups; }
    // Per mapped system: its id, then the ids of its group.
    uint32_t SyncLogState() const;

private:
    std::vector<Group> m_Groups;
    // System id to its position in m_Groups.
    std::map<uint32_t, size_t> m_GroupOfSystem;
};
