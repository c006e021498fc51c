// The names of a new galaxy's systems.
#include "game/strategy/server/StrategyServer.h"
#include "game/strategy/server/SystemNameGenerator.h"

void StrategyServer::NameSystems()
{
}
