#include "game/strategy/galaxy/NodeGraph.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <climits>

namespace {

// The end system of a path as the galaxy's system record; null when the game
// has no such system.
const StarSystem* EndSystem(const IStrategySim* game, int32_t index)
{
    const IStarSystem* system = game ? game->GetSystemAt(index) : nullptr;
    return system ? system->AsGalaxySystem() : nullptr;
}

} // namespace

int32_t NodeGraph::AddPath(const NodePath& path)
{
    const int32_t id = m_NextId;
    m_NextId = m_NextId < INT_MAX ? m_NextId + 1 : m_NextId;
    m_bDirty = true;
    m_Paths.push_back(path);
    NodePath& added = m_Paths.back();
    added.m_ID = id;
    if (added.m_To < added.m_From)
        std::swap(added.m_From, added.m_To);
    Rebuild();
    return id;
}

void NodeGraph::RemovePath(int32_t id)
{
    m_bDirty = true;
    auto found =
        std::find_if(m_Paths.begin(), m_Paths.end(), [id](const NodePath& path) { return path.m_ID == id; });
    if (found != m_Paths.end())
        m_Paths.erase(found);
    Rebuild();
}

void NodeGraph::UpdateKnownPaths(const IStarSystem* system, const StrategyPlayer* player, bool force)
{
    if (!system || !player)
        return;
    const SpeciesInfo& species = SpeciesInfo::Get(player->m_Species);
    if (!species.HasTraits())
        return;
    const uint32_t bit = player->GetPlayerBit();
    NodePathIterator paths;
    paths.Begin(this, system->GetNodeIndex());
    for (NodePath* path = paths.Find(); path; path = paths.Next()) {
        if ((path->m_PlayerCanUse & bit) != 0 || !species.HasTraitBit(path->m_Type))
            continue;
        bool grant = force;
        if (!grant && (path->m_Type == NodePath::TYPE_LAID_OUT || path->m_Type == NodePath::TYPE_OPENED)) {
            // The second end is looked up only when the first does not grant.
            for (const int32_t index : {path->m_From, path->m_To}) {
                const StarSystem* end = EndSystem(m_pOwner, index);
                if (end && (path->m_Type == NodePath::TYPE_LAID_OUT ? end->HasExplored(player)
                                                                    : end->IsAware(player))) {
                    grant = true;
                    break;
                }
            }
        }
        if (grant)
            path->SetCanUse(player, true);
    }
}

template <class F> void NodeGraph::Fields(F& f)
{
    f.Vector("paths", m_Paths);
    // Older games lack "nextid": the next id then follows the largest path id.
    int32_t nextId = m_NextId;
    const bool found = f.Optional().Int("nextid", nextId);
    f.LoadOnly([&] {
        int32_t largestId = 0;
        for (const NodePath& path : m_Paths)
            largestId = std::max(largestId, path.m_ID);
        const int32_t following = largestId < INT_MAX ? largestId + 1 : INT_MAX;
        // Ids are never handed out twice: a saved value at or below an id in
        // use can only come from a damaged file.
        if (found && nextId < following)
            LogWarning("NodeGraph::Load: next id %d is not above the largest path id %d; %d is used.\n",
                       nextId, largestId, following);
        m_NextId = found && nextId >= following ? nextId : following;
    });
}

void NodeGraph::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

void NodeGraph::Load(IDataStream& stream)
{
    // Read over a copy of the paths and the next id: a missing label keeps
    // what a path held, and a graph that fails half way leaves the live one
    // untouched.
    NodeGraph read;
    read.m_Paths = m_Paths;
    read.m_NextId = m_NextId;
    if (!ReadFields(stream, read, {"NodeGraph::Load", false})) {
        LogWarning("NodeGraph::Load: the node paths could not be read whole; the graph is left as it was.\n");
        return;
    }
    m_Paths = std::move(read.m_Paths);
    m_NextId = read.m_NextId;
    m_bDirty = true;
    Rebuild();
}

uint32_t NodeGraph::SyncLogState() const
{
    uint32_t sum = 0;
    for (const NodePath& path : m_Paths)
        sum += SyncLog::LogChild([&path] { return path.SyncLogState(); }, "m_Paths[i]");
    return sum;
}
