#include "game/strategy/galaxy/NodeGraph.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/RecordContainers.h"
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
    return dynamic_cast<const StarSystem*>(system);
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
            const StarSystem* ends[2] = {EndSystem(m_pOwner, path->m_From), EndSystem(m_pOwner, path->m_To)};
            for (const StarSystem* end : ends) {
                if (!end)
                    continue;
                if (path->m_Type == NodePath::TYPE_LAID_OUT ? end->HasExplored(player) : end->IsAware(player))
                    grant = true;
            }
        }
        if (grant)
            path->SetCanUse(player, true);
    }
}

void NodeGraph::Save(IDataStream& stream)
{
    StreamWriteContainer(stream, "paths", m_Paths);
    stream.WriteInt("nextid", m_NextId);
}

void NodeGraph::Load(IDataStream& stream)
{
    // Read over a copy: a missing label keeps what a path held, and a graph
    // that fails half way leaves the live one untouched.
    std::vector<NodePath> paths = m_Paths;
    StreamReadContainer(stream, "paths", &paths);
    int32_t largestId = 0;
    for (const NodePath& path : paths)
        largestId = std::max(largestId, path.m_ID);
    const int32_t following = largestId < INT_MAX ? largestId + 1 : INT_MAX;

    int32_t nextId = following;
    stream.SuppressMissingLabelWarning();
    int32_t saved = 0;
    if (stream.ReadInt("nextid", saved)) {
        nextId = saved;
        // Ids are never handed out twice: a saved value at or below an id in
        // use can only come from a damaged file.
        if (nextId < following) {
            LogWarning("NodeGraph::Load: next id %d is not above the largest path id %d; %d is used.\n",
                       saved, largestId, following);
            nextId = following;
        }
    }
    if (stream.HasFailed()) {
        LogWarning("NodeGraph::Load: the node paths could not be read whole; the graph is left as it was.\n");
        return;
    }
    m_Paths = std::move(paths);
    m_NextId = nextId;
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
