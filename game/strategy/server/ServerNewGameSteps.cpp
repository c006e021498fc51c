// The steps that make a new game's galaxy and give its players what they
// start with beyond their colonies.
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/server/StrategyServer.h"

bool StrategyServer::CreateSystems(const Vec3* positions, int32_t count)
{
    (void)positions;
    (void)count;
    return true;
}

void StrategyServer::GenerateNodePaths(const MapGenParams& map)
{
    (void)map;
}

void StrategyServer::PlaceEasterEggs()
{
}

void StrategyServer::GiveFreeTechs(StrategyPlayer* player, int32_t count)
{
    (void)player;
    (void)count;
}

void StrategyServer::GiveScenarioTechBundle(StrategyPlayer* player)
{
    (void)player;
}
