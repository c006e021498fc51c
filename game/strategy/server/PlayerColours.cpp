// The players' colours, badges and avatars at the start of a game.
#include "game/strategy/server/StrategyServer.h"

void StrategyServer::AssignPlayerColours()
{
}
