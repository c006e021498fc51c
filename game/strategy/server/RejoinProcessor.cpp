#include "game/strategy/server/RejoinProcessor.h"

#include "engine/core/Log.h"

#include <algorithm>

bool RejoinProcessor::Init(StrategyNetworkServer* server, const std::vector<NetClientRecord*>& clients)
{
    if (!server || clients.empty())
        return false;
    // The rejoining clients would load the game through the application's
    // game start, which does not take a game in progress yet.
    LogWarningLevel(2, "Rejoin: Cannot sync clients, game not initialized.\n");
    return false;
}

bool RejoinProcessor::Update()
{
    return m_Clients.empty();
}

void RejoinProcessor::RemoveClient(NetClientRecord* client)
{
    std::erase(m_Clients, client);
}
