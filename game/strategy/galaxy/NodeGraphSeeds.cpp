#include "game/strategy/galaxy/NodeGraphSeeds.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

template <class F> void NodeGraphSeeds::Fields(F& f)
{
    f.Int("RSeed", m_RandomSeed);
    f.Vector("SSeed", m_StartSystems);
    f.Vector("PSeed", m_NodeLines);
}

void NodeGraphSeeds::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

void NodeGraphSeeds::Load(IDataStream& stream)
{
    // Read over a copy, so that a record that fails half way changes nothing.
    NodeGraphSeeds read = *this;
    if (!ReadFields(stream, read, {"NodeGraphSeeds::Load", false})) {
        LogWarning("NodeGraphSeeds::Load: the node path seeds could not be read whole; they are left as they "
                   "were.\n");
        return;
    }
    *this = std::move(read);
}
