// The application's network layer and network games until the hosting code
// (ApplicationHosting.cpp) lands and replaces this file: the layer starts and
// stops with the application, the objects of a game are updated and deleted,
// and a join by address cannot start yet.
#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/net/NetworkConfig.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncClient.h"
#include "engine/net/SyncServer.h"
#include "game/app/Application.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/server/StrategyNetworkServer.h"

bool Application::StartNetworkLayer()
{
    if (Network::GetService().IsStarted())
        return true;
    const NetworkConfig& config = GetNetworkConfig();
    return Network::Startup(float(config.m_HeartbeatPeriod) * 0.001f,
                            float(config.m_ConnectionTimeout) * 0.001f, config.m_MaxTxMessageSize);
}

void Application::ShutdownNetworkLayer()
{
    ReleaseNetworkGames();
    Network::Shutdown();
}

void Application::UpdateNetworkGames()
{
    Network::Pump();
    if (m_pCombatServer)
        m_pCombatServer->Update();
    if (m_pCombatClient)
        m_pCombatClient->Update();
    if (m_pStrategyServer)
        m_pStrategyServer->Update();
    if (m_pStrategyClient)
        m_pStrategyClient->Update();
}

void Application::ReleaseNetworkGames()
{
    DeleteStrategyNetworkObjects();
    m_pCombat.reset();
    DeleteCombatNetworkObjects();
    m_StrategyNetworkMode = 0;
}

void Application::DeleteStrategyNetworkObjects()
{
    m_pStrategyClient.reset();
    m_pStrategyServer.reset();
}

void Application::DeleteCombatNetworkObjects()
{
    m_pCombatClient.reset();
    m_pCombatServer.reset();
}

bool Application::JoinByAddress(const GameAddress& address, const std::string& password,
                                const void* browserEntry, bool showProgress)
{
    LogWarningLevel(2, "Application::JoinByAddress: this build cannot join %s:%d yet.\n",
                    address.m_Host.c_str(), address.m_Port);
    return false;
}
