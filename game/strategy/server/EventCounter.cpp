/*
 * One map of counts per player index, with the index checked before each array access. Raising
 * creates a missing entry; reading leaves the maps as they are.
 */
#include "game/strategy/server/EventCounter.h"

#include "engine/core/Log.h"
#include "engine/net/NetworkObject.h"

bool EventCounter::Increment(int32_t playerIndex, const NetworkObject* object)
{
    if (playerIndex < 0 || playerIndex >= kMaxPlayers) {
        LogWarning("EventCounter::Increment: no player index %d\n", playerIndex);
        return false;
    }
    ++m_Counts[playerIndex][object ? object->GetID() : 0u];
    return true;
}

int32_t EventCounter::Get(int32_t playerIndex, uint32_t objectId) const
{
    if (playerIndex < 0 || playerIndex >= kMaxPlayers)
        return 0;
    // Uses find because operator[] would insert a zero entry and cannot be called here.
    auto found = m_Counts[playerIndex].find(objectId);
    return found != m_Counts[playerIndex].end() ? found->second : 0;
}

void EventCounter::Clear()
{
    for (std::map<uint32_t, int32_t>& counts : m_Counts)
        counts.clear();
}
