// Fleet movement in a turn.
#include "game/strategy/server/StrategyServer.h"

// Interim form; the movement step replaces it.
void StrategyServer::MoveFleets()
{
}
