#pragma once
// Object references in the strategy game's saved forms: written as the
// object's network id (0 for none) and resolved on loading through the network
// id map of the game being loaded, which the game sets for the duration of the load.
#include <cstdint>

class IDataStream;
class NetworkIDMap;
class NetworkObject;

void SetStrategyIDMap(NetworkIDMap* map);
NetworkIDMap* GetStrategyIDMap();

// Writes the id, or 0 when there is none.
void WriteIntField(IDataStream& stream, const char* label, const uint32_t* id);
// Reads an id (0 when the label is missing) and returns the object the id map
// gives for it, or null; outId receives the id when given.
NetworkObject* ReadIntFieldInto(IDataStream& stream, const char* label, uint32_t* outId = nullptr);

// The object the game's id map holds for the id; null for id 0, an unknown id
// or no map.
NetworkObject* LookupNetworkObjectByID(const NetworkIDMap* map, uint32_t id);
