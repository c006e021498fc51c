/*
 * Splits the living star systems into connected groups by flooding outwards from the lowest
 * unvisited id along node lines the player knows and that are short enough. Update rebuilds both
 * the group list and the map from system id to list position, and the queries read only these two,
 * so their answers are as old as the last Update. The context supplies client, player and range.
 */
#include "game/ai/AINodeSubgraph.h"

#include "engine/net/SyncLog.h"
#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <iterator>

void AINodeSubgraph::Update(const StrategyClient* client, const StrategyPlayer* player, float range)
{
    // Cleared before the client test, so that a missing client leaves no groups rather than old
    // ones.
    m_Groups.clear();
    m_GroupOfSystem.clear();
    if (!client)
        return;
    std::set<uint32_t> unvisited;
    std::map<int32_t, StarSystem*> byNodeIndex;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetStarSystem(i);
        if (!system)
            continue;
        // Destroyed systems are entered here too, but not among the unvisited; the neighbour test
        // below turns them away.
        byNodeIndex[system->GetNodeIndex()] = system;
        if (!system->IsDestroyed())
            unvisited.insert(system->GetID());
    }
    NodePathStore* store = client->GetNodePathStore();
    while (!unvisited.empty()) {
        const uint32_t id = *unvisited.begin();
        const StarSystem* start = client->LookupObject<StarSystem>(id);
        if (!start || start->IsDestroyed()) {
            // Dropping the id is what lets the loop move on; otherwise the same first id would
            // come up forever.
            unvisited.erase(unvisited.begin());
            continue;
        }
        Group group;
        std::vector<const StarSystem*> pending{start};
        group.insert(id);
        while (!pending.empty()) {
            const StarSystem* at = pending.back();
            pending.pop_back();
            // Without a path store the group stays at its starting system and is discarded below.
            if (!store)
                break;
            NodePathIterator paths;
            const int32_t index = at->GetNodeIndex();
            paths.Begin(store, index);
            for (const NodePath* path = paths.Find(); path; path = paths.Next()) {
                // A line may be stored in either direction, so the other end is whichever is not
                // this system.
                const int32_t otherIndex = path->m_From == index ? path->m_To : path->m_From;
                auto found = byNodeIndex.find(otherIndex);
                if (found == byNodeIndex.end())
                    continue;
                const StarSystem* other = found->second;
                // The membership test also stops loops of lines from running endlessly. The
                // negated comparison refuses a distance that is not a number.
                if (other->IsDestroyed() || group.count(other->GetID()) != 0 || !path->IsKnownTo(player) ||
                    !(StarMapDistance(at, other) <= range))
                    continue;
                group.insert(other->GetID());
                pending.push_back(other);
            }
        }
        // Covers lone systems too, before they are skipped, so each pass shrinks the unvisited
        // set.
        for (uint32_t member : group)
            unvisited.erase(member);
        if (group.size() < 2)
            continue;
        m_Groups.push_back(std::move(group));
        // Reads the stored group, since the local one has been moved from. A position stays right
        // when the vector grows, where a pointer would not.
        for (uint32_t member : m_Groups.back())
            m_GroupOfSystem[member] = m_Groups.size() - 1;
    }
}

const AINodeSubgraph::Group* AINodeSubgraph::GroupOf(const StarSystem* system) const
{
    if (!system || system->IsDestroyed())
        return nullptr;
    auto found = m_GroupOfSystem.find(system->GetID());
    // The pointer leads into m_Groups and must not be kept past the next Update.
    return found == m_GroupOfSystem.end() ? nullptr : &m_Groups[found->second];
}

bool AINodeSubgraph::SameGroup(const StarSystem* a, const StarSystem* b) const
{
    const Group* group = GroupOf(a);
    // The null test keeps two systems without a group from counting as together.
    return group && group == GroupOf(b);
}

uint32_t AINodeSubgraph::SyncLogState() const
{
    uint32_t sum = 0;
    for (const auto& [systemId, position] : m_GroupOfSystem) {
        sum += SyncLog::LogUInt(systemId, "iMapEl->first");
        // The group is logged again for each of its members: a group of three adds 12 values.
        for (uint32_t member : m_Groups[position])
            sum += SyncLog::LogUInt(member, "*iSystem");
    }
    return sum;
}

// --- The context's subgraph ---

void AIPlayerContext::UpdateNodeSubgraph()
{
    if (!m_pNodeSubgraph)
        return;
    // Lines exactly as long as the travel range stay out.
    const float range = m_BestEngineSections[0] ? GetTravelRange() - 0.001f : 0.0f;
    m_pNodeSubgraph->Update(m_pClient, m_pOwnPlayer, range);
}
