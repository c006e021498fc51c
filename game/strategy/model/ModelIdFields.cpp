/*
 * Saves object references as ids and turns them back into objects through one shared map.
 * SetStrategyIDMap has to come before the reads that should find objects.
 */
#include "game/strategy/model/ModelIdFields.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/NetworkIDMap.h"

namespace {

// Only borrowed: nothing here frees the map, so it must be replaced or set to null before it is
// destroyed.
NetworkIDMap* s_pStrategyIDMap = nullptr;

} // namespace

void SetStrategyIDMap(NetworkIDMap* map)
{
    s_pStrategyIDMap = map;
}

NetworkIDMap* GetStrategyIDMap()
{
    return s_pStrategyIDMap;
}

void WriteIntField(IDataStream& stream, const char* label, const uint32_t* id)
{
    stream.WriteInt(label, id ? static_cast<int32_t>(*id) : 0);
}

NetworkObject* ReadIntFieldInto(IDataStream& stream, const char* label, uint32_t* outId)
{
    int32_t id = 0;
    StreamReadInt32(stream, label, &id);
    // Stored before the lookup, so the caller learns the id even when no object is found for it.
    if (outId)
        *outId = static_cast<uint32_t>(id);
    return LookupNetworkObjectByID(s_pStrategyIDMap, static_cast<uint32_t>(id));
}

NetworkObject* LookupNetworkObjectByID(const NetworkIDMap* map, uint32_t id)
{
    if (!map || id == 0)
        return nullptr;
    return map->Lookup(id);
}
