// Where fleet movement hands over to the farcast, system entry and automatic
// support rules. Their first forms: a farcast always lands on its
// destination, a fleet entering a system is only recorded for the arrival
// events, and automatic support gives nothing.
#include "game/strategy/server/StrategyServer.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"

void StrategyServer::AutoSupport(int32_t kind, StarSystem* system, StrategyPlayer* player)
{
    // Filled by automatic repair and refuel.
}
