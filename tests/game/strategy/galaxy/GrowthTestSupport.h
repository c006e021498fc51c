#pragma once
// A bare galaxy for the node path growth tests: star systems at given
// positions, listed by a fake game that hands out a node graph, and the seeds
// a new game would fill from a generated map.
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodeGraphSeeds.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelFakes.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace growthtest {

class GrowthSim : public modeltest::FakeSim {
public:
    int32_t GetSystemCount() const override { return static_cast<int32_t>(m_Systems.size()); }
    IStarSystem* GetSystemAt(int32_t index) const override
    {
        return index >= 0 && index < GetSystemCount() ? m_Systems[static_cast<size_t>(index)] : nullptr;
    }
    NodePathStore* GetNodePathStore() const override { return m_pStore; }

    std::vector<IStarSystem*> m_Systems;
    NodePathStore* m_pStore = nullptr;
};

class GrowthWorld {
public:
    explicit GrowthWorld(const std::vector<Vec3>& positions)
    {
        m_Sim.m_pStore = &m_Graph;
        for (size_t i = 0; i < positions.size(); ++i) {
            auto system = std::make_unique<StarSystem>();
            system->m_Index = static_cast<int32_t>(i);
            system->m_Position = positions[i];
            system->m_pGame = &m_Sim;
            m_Sim.m_Systems.push_back(system.get());
            m_Systems.push_back(std::move(system));
        }
        m_Graph.Rebuild();
    }

    // Grown paths per system: every path after the first lineCount ones.
    std::vector<int32_t> GrownPerSystem(size_t lineCount) const
    {
        std::vector<int32_t> counts(m_Systems.size(), 0);
        const std::vector<NodePath>& paths = m_Graph.GetPaths();
        for (size_t j = lineCount; j < paths.size(); ++j) {
            ++counts[static_cast<size_t>(paths[j].m_From)];
            ++counts[static_cast<size_t>(paths[j].m_To)];
        }
        return counts;
    }

    GrowthSim m_Sim;
    NodeGraph m_Graph{&m_Sim};
    std::vector<std::unique_ptr<StarSystem>> m_Systems;
};

// What a new game fills in from a generated map: the start systems in system
// order and the map's node lines.
inline NodeGraphSeeds SeedsFromMap(const MapGenParams& map, int32_t randomSeed)
{
    NodeGraphSeeds seeds;
    seeds.m_RandomSeed = randomSeed;
    std::set<int32_t> owned;
    for (int32_t player = 0; player < map.GetStartListCount(); ++player)
        owned.insert(map.GetStartList(player).begin(), map.GetStartList(player).end());
    seeds.m_StartSystems.assign(owned.begin(), owned.end());
    seeds.m_NodeLines = map.GetNodeLines();
    return seeds;
}

// Every path of the graph in order: id, ends, type, created turn and decay.
inline std::string DumpPaths(const NodeGraph& graph)
{
    std::string text;
    for (const NodePath& path : graph.GetPaths())
        text += "g " + std::to_string(path.m_ID) + " " + std::to_string(path.m_From) + " " +
                std::to_string(path.m_To) + " " + std::to_string(path.m_Type) + " " +
                std::to_string(path.m_CreatedTurn) + " " + std::to_string(path.m_DecayTurns) + "\n";
    return text;
}

// Grows the paths of a generated map and returns their dump.
inline std::string GrowAndDump(const MapGenParams& map, int32_t randomSeed)
{
    GrowthWorld world(map.GetPositionList());
    world.m_Graph.Generate(SeedsFromMap(map, randomSeed));
    return DumpPaths(world.m_Graph);
}

inline uint64_t Fnv1a(const std::string& text)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace growthtest
