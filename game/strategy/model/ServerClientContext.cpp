/*
 * Recovers the strategy server's context from a general network record by a checked cast, null for
 * a null record, and looks up the players it runs.
 */
#include "game/strategy/model/ServerClientContext.h"

#include <algorithm>

ServerClientContext* ServerClientContext::From(NetClientRecord* record)
{
    return dynamic_cast<ServerClientContext*>(record);
}

const ServerClientContext* ServerClientContext::From(const NetClientRecord* record)
{
    return dynamic_cast<const ServerClientContext*>(record);
}

bool ServerClientContext::RunsPlayer(uint32_t playerId) const
{
    return std::find(m_PlayerIds.begin(), m_PlayerIds.end(), playerId) != m_PlayerIds.end();
}
