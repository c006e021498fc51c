#include "game/strategy/galaxy/NodeGraphSeeds.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/RecordContainers.h"

void NodeGraphSeeds::Save(IDataStream& stream)
{
    stream.WriteInt("RSeed", m_RandomSeed);
    StreamWriteContainer(stream, "SSeed", m_StartSystems);
    StreamWriteContainer(stream, "PSeed", m_NodeLines);
}

void NodeGraphSeeds::Load(IDataStream& stream)
{
    // Read over copies, so that a record that fails half way changes nothing.
    int32_t seed = m_RandomSeed;
    std::vector<int32_t> starts = m_StartSystems;
    std::vector<MapNodeLine> lines = m_NodeLines;
    stream.ReadInt("RSeed", seed);
    StreamReadContainer(stream, "SSeed", &starts);
    StreamReadContainer(stream, "PSeed", &lines);
    if (stream.HasFailed()) {
        LogWarning("NodeGraphSeeds::Load: the node path seeds could not be read whole; they are left as they "
                   "were.\n");
        return;
    }
    m_RandomSeed = seed;
    m_StartSystems = std::move(starts);
    m_NodeLines = std::move(lines);
}
