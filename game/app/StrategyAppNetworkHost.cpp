#include "game/app/StrategyAppNetworkHost.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/StrategyLoadObject.h"

#include <cfloat>

StrategyServer* StrategyAppNetworkHost::LoadStrategyGame(SyncLoadObject* settings, int32_t value)
{
    auto* load = dynamic_cast<StrategyLoadObject*>(settings);
    if (!load) {
        LogWarningLevel(
            2, "StrategyAppNetworkHost::LoadStrategyGame: the load settings are not a strategy game's\n");
        return nullptr;
    }
    if (!m_App.StartGame(load->m_Setup, value, true))
        return nullptr;
    return m_App.GetStrategyServer();
}

bool StrategyAppNetworkHost::IsGameRunning() const
{
    return m_App.IsRunning();
}

bool StrategyAppNetworkHost::IsStrategyHost() const
{
    return m_Host.GetStrategyHostingMode() != -1;
}

void StrategyAppNetworkHost::MarkGameStarted()
{
    m_Host.AddChatLine(Localize("@SYSTEMMSG_ALL_PLAYERS_LOADED"));
}

void StrategyAppNetworkHost::RequestLeaveGame()
{
    if (m_LeaveRequest)
        m_LeaveRequest();
}

int32_t StrategyAppNetworkHost::GetLocalClientCount() const
{
    return static_cast<int32_t>(m_App.GetClients().size());
}

IStrategyClient* StrategyAppNetworkHost::GetLocalClient(int32_t index) const
{
    return m_App.GetLocalClient(index);
}

IStrategyClient* StrategyAppNetworkHost::GetCurrentClient() const
{
    return m_App.GetClient();
}

float StrategyAppNetworkHost::GetTurnTimeLeft(const IStrategyClient& client) const
{
    // A client reports 0 both when its timer ran out and when none runs: the
    // game's limit tells them apart.
    const LocalStrategyServer* server = m_App.GetStrategyServer();
    if (!server || server->GetTimers().m_StrategyTurnLimit == GameTimers::kNoLimit)
        return FLT_MAX;
    return client.GetTurnTimeLeft();
}

void StrategyAppNetworkHost::SyncCheck()
{
    m_App.SyncCheck();
}

void StrategyAppNetworkHost::KillAI(uint32_t playerId)
{
    m_App.KillAI(playerId);
}

void StrategyAppNetworkHost::RunAI(const SNMRunAI& message)
{
    m_App.RunAI(message, MakeRandomSeed());
}

void StrategyAppNetworkHost::AddChatLine(const std::string& text)
{
    m_Host.AddChatLine(text.c_str());
}

bool StrategyAppNetworkHost::HostCombatGame(int32_t mode, uint8_t flags, const std::string& missionFile,
                                            float latency)
{
    CombatLaunchRequest request;
    request.m_Flags = flags;
    request.m_Text = missionFile;
    return m_App.HostCombat(mode, request, latency);
}

bool StrategyAppNetworkHost::JoinCombatGame(const StringTriple& address, const std::string& password)
{
    return m_App.JoinCombat(address, password.c_str());
}

std::string StrategyAppNetworkHost::AutoSave()
{
    // The end-of-turn form of the automatic save.
    return m_App.Autosave(false);
}
