// Events to the clients and their synchronisation.
#include "game/strategy/server/StrategyServer.h"

#include "game/strategy/model/StrategyEvents.h"

// Interim forms; the synchronisation step replaces them.
void StrategyServer::InitPlayer(uint32_t, bool)
{
}
void StrategyServer::SyncPlayer(uint32_t, bool, bool, bool)
{
}
void StrategyServer::ForgetPlayerKnowledge(int32_t)
{
}
