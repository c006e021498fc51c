#include "game/app/LocalStrategyServer.h"

#include "engine/core/Log.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/StrategyPlayer.h"

bool LocalStrategyServer::StartGame(const GameSetupParams& launch, bool networkGame)
{
    m_NetworkMode = networkGame ? 1 : 0;
    return InitGame(launch, nullptr);
}

bool LocalStrategyServer::AttachClient(uint32_t playerId, bool loadedGame)
{
    if (!FindPlayer(playerId))
        return false;
    InitPlayer(playerId, loadedGame);
    return true;
}

void LocalStrategyServer::SyncPlayer(uint32_t playerId, bool partial, bool full, bool flag)
{
    StrategyServer::SyncPlayer(playerId, partial, full, flag);
}
