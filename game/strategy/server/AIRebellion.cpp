// The rebel computer players a new game may start with.
#include "game/strategy/server/StrategyServer.h"

void StrategyServer::AIRebellion()
{
}
