// The turn on this machine as the host drives it: the turn update, the
// encounter query, the battles this machine hosts or joins, the end of all
// battles, and the per-frame update.
#include "game/strategy/client/StrategyNetworkClient.h"

#include "engine/core/Log.h"
#include "engine/net/SyncServer.h"
#include "game/strategy/model/CombatHostMessages.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>

namespace {

// Turn status of a player whose turn is over, and of one choosing encounters.
constexpr int32_t kStatusDone = 4;
constexpr int32_t kStatusChoosing = 1;

// Launch flags of a battle this machine hosts.
constexpr uint8_t kLaunchFlagNetworked = 0x02;
constexpr uint8_t kLaunchFlagSyncCheck = 0x08;
constexpr uint8_t kLaunchFlagSyncLog = 0x10;

// Below this many seconds the turn timer has run out.
constexpr float kTurnTimeEpsilon = 1.1920929e-7f;

// The last report of a battle's time left, on the high-resolution clock; one
// value for the program, whichever client sent it.
double s_LastTimeRemainingSend = -1.0e30;

const char* Outcome(bool success)
{
    return success ? "successful" : "failed";
}

} // namespace

// --- Running the turn ---

void StrategyNetworkClient::OnTurnUpdate(const SNMUpdate& message)
{
    const StrategyPlayer* local = GetLocalServerPlayer();
    if (local && local->m_Status != kStatusDone)
        LogWarningLevel(2, "StrategyClient: Processing turn update, but the local player is not done.\n");
    ApplyPendingTimers();
    m_pServer->BeginTurn();
    m_pServer->UpdateAlliances(message.m_Alliances, message.m_ListA, message.m_ListB);
    m_pServer->ApplyAllTurnOrders();
    m_pHost->SyncCheck();
    m_pServer->ProcessTurn(1.0f);
    SyncFrame(m_pServer->m_Frame);
    m_pServer->CopyEncounterList(m_Encounters);
    // Without encounters the host ends the battles at once, and the full
    // synchronisation comes then.
    if (!m_Encounters.empty()) {
        SyncLocalClients(1);
        if (m_pHost->HasStarMapScreen())
            m_pHost->RefreshStarMapPanels();
    }
    m_State = STATE_PROCESSED;
}

void StrategyNetworkClient::SyncLocalClients(int32_t mode)
{
    if (!m_pHost->IsGameRunning()) {
        LogWarningLevel(2, "StrategyApp: SyncLocalClients() failed, app not running.\n");
        return;
    }
    if (!m_pServer) {
        LogWarningLevel(2, "StrategyApp: SyncLocalClients() failed, no StrategyServer exists.\n");
        return;
    }
    // By index: a client's handling of the events may change the list.
    for (int32_t i = 0; i < m_pHost->GetLocalClientCount(); ++i)
        if (IStrategyClient* client = m_pHost->GetLocalClient(i))
            m_pServer->SyncPlayer(client->GetPlayerId(), mode == 1, false, false);
}

void StrategyNetworkClient::OnDoEncounterQuery()
{
    m_State = STATE_CHOOSING;
    // A player who has nothing to choose, or a machine that cannot show the
    // combat set-up (no screen, or it is open already), answers at once so
    // that the host does not wait for it.
    const StrategyPlayer* local = GetLocalServerPlayer();
    if (local && local->m_Status == kStatusChoosing && m_pHost->OpenCombatSetup())
        return;
    SendEncounterQueryResults(CombatParticipantList());
}

// --- Battles ---

void StrategyNetworkClient::OnHostCombat(const SNMHostCombat& message)
{
    const TurnEncounter* encounter = GetEncounter(message.m_EncounterIndex);
    bool success = false;
    if (!encounter) {
        LogWarningLevel(
            2, "StrategyNetworkClient::OnHostCombat: encounter %d is not one of the turn's %d, refused.\n",
            message.m_EncounterIndex, static_cast<int32_t>(m_Encounters.size()));
    } else {
        // The battle runs on the strategy game's own transport.
        const int32_t mode = m_pHost->GetStrategyNetworkMode();
        uint8_t flags = kLaunchFlagNetworked;
        if (message.m_bSyncCheck)
            flags |= kLaunchFlagSyncCheck;
        if (message.m_bSyncLog)
            flags |= kLaunchFlagSyncLog;
        const char* mission = "CombatMissions/Encounter/DeepSpace.combat";
        if (encounter->GetEncounterSystem())
            mission = "CombatMissions/Encounter/InSystem.combat";
        else if (encounter->IsInNodeSpace())
            mission = "CombatMissions/Encounter/NodeSpace.combat";
        success = m_pHost->HostCombatGame(mode, flags, mission, message.m_Latency, message.m_SessionKey);
    }
    LogDebug("StrategyNetworkClient( %s ): Hosting combat for encounter %d (%s).\n", LocalName().c_str(),
             message.m_EncounterIndex, Outcome(success));
    SNMHostCombatReply reply;
    reply.m_bSuccess = success;
    if (SyncServer* battle = m_pHost->GetCombatServer())
        reply.m_Connection = battle->GetImplStatus();
    // The battle host's own client is named as every joining client is: by
    // the address its battle server knows it by.
    if (SyncClient* own = m_pHost->GetCombatClient())
        reply.m_LocalAddress = own->GetAddressText();
    SendToServer(reply);
    if (success) {
        m_CurrentEncounter = message.m_EncounterIndex;
        m_State = STATE_HOSTING;
    }
}

void StrategyNetworkClient::OnLaunchCombat(const SNMLaunchCombat& message)
{
    m_CombatLaunchList = message.m_Decisions;
    m_CombatParticipants.clear();
    for (const SNMLaunchCombat::Client& client : message.m_Clients)
        m_CombatParticipants.emplace_back(client.m_Name, client.m_PlayerId);
    LogDebug("StrategyNetworkClient( %s ): Received OK to launch combat for encounter %d.\n",
             LocalName().c_str(), m_CurrentEncounter);
}

void StrategyNetworkClient::OnJoinCombat(const SNMJoinCombat& message)
{
    bool success = false;
    if (!GetEncounter(message.m_EncounterIndex))
        LogWarningLevel(
            2, "StrategyNetworkClient::OnJoinCombat: encounter %d is not one of the turn's %d, refused.\n",
            message.m_EncounterIndex, static_cast<int32_t>(m_Encounters.size()));
    else
        success = m_pHost->JoinCombatGame(message.m_Connection, message.m_SessionKey);
    SNMJoinCombatReply reply;
    reply.m_bSuccess = success;
    if (SyncClient* battle = m_pHost->GetCombatClient())
        reply.m_LocalAddress = battle->GetAddressText();
    SendToServer(reply);
    LogDebug("StrategyNetworkClient( %s ): Joining %s for combat for encounter %d (%s).\n",
             LocalName().c_str(), message.m_HostName.c_str(), message.m_EncounterIndex, Outcome(success));
    if (success) {
        m_CurrentEncounter = message.m_EncounterIndex;
        m_State = STATE_IN_BATTLE;
    }
}

// --- All battles done ---

void StrategyNetworkClient::OnAllCombatDone(const SNMAllCombatDone& message)
{
    m_pServer->ApplyEncounterResults(message.m_Results);
    for (int32_t i = 0; i < m_PendingCommMessages.GetCount(); ++i)
        if (CommMessage* comm = m_PendingCommMessages.GetAt(i))
            m_pServer->DeliverCommMessageToAll(*comm);
    m_PendingCommMessages.Clear();
    for (const auto& [playerId, commId] : m_PendingCommRemovals)
        m_pServer->RemoveCommMessageById(playerId, commId);
    m_PendingCommRemovals.clear();
    m_pServer->RemoveExpiredCommMessages();
    m_pServer->CheckDefeats();
    m_pServer->EndTurnCleanup();
    ApplyPendingTimers();
    SyncLocalClients(0);
    if (m_pHost->HasStarMapScreen())
        m_pHost->RefreshStarMapPanels();
    m_pServer->EndTurnBookkeeping();
    if (m_pHost->IsStrategyHost()) {
        m_AutoSavePath = m_pHost->AutoSave();
        if (m_AutoSavePath.empty())
            LogWarningLevel(2, "Auto saving of game failed.\n");
    }
    SNMUpdateComplete complete;
    complete.m_AutosaveName = m_AutoSavePath;
    SendToServer(complete);
    m_Encounters.clear();
    m_CurrentEncounter = -1;
    m_State = STATE_NEW_TURN;
    LogDebug("StrategyNetworkClient: All combat complete msg received. New turn begins...\n");
}

// --- Update ---

void StrategyNetworkClient::OnUpdate()
{
    ApplyPendingAIPolicies();
    if (m_State == STATE_PLAYING)
        UpdateTurn();
    else if (m_State == STATE_TURN_OVER)
        EndLateTurns();
    else if (m_State == STATE_HOSTING)
        UpdateHosting();
    else if (m_State == STATE_IN_BATTLE)
        UpdateBattle();
}

void StrategyNetworkClient::UpdateTurn()
{
    IStrategyClient* local = m_pHost->GetCurrentClient();
    if (local) {
        const bool ended = m_pHost->AreOrdersClosed(*local) && m_pHost->GetEndTurnDelayLeft(*local) <= 0.0f;
        if (!ended) {
            if (!(m_pHost->GetTurnTimeLeft(*local) < kTurnTimeEpsilon))
                return;
            m_pHost->ForceEndTurn(*local);
        }
    }
    EndOtherClientsTurns(local, false);
    m_State = STATE_TURN_OVER;
}

void StrategyNetworkClient::EndLateTurns()
{
    // A computer player taken over from a machine that left gets its client
    // here during the turn, possibly after this machine's turn was over; the
    // host waits for its end of turn like everyone's.
    EndOtherClientsTurns(m_pHost->GetCurrentClient(), true);
}

void StrategyNetworkClient::EndOtherClientsTurns(IStrategyClient* local, bool onlyOpen)
{
    m_pHost->PlayTurnStartSpeech();
    // By index: ending a turn may change the list.
    for (int32_t i = 0; i < m_pHost->GetLocalClientCount(); ++i) {
        IStrategyClient* client = m_pHost->GetLocalClient(i);
        if (client && client != local && !(onlyOpen && m_pHost->AreOrdersClosed(*client)))
            m_pHost->ForceEndTurn(*client);
    }
}

void StrategyNetworkClient::UpdateHosting()
{
    SyncServer* battle = m_pHost->GetCombatServer();
    const int32_t connected = battle ? static_cast<int32_t>(battle->GetClients().size()) : 0;
    const TurnEncounter* encounter = GetEncounter(m_CurrentEncounter);
    if (!m_CombatParticipants.empty() && static_cast<int32_t>(m_CombatParticipants.size()) == connected) {
        if (!encounter) {
            // The turn's encounters went before the battle could start.
            LogWarningLevel(2, "StrategyNetworkClient: No encounter %d to launch, the battle is dropped.\n",
                            m_CurrentEncounter);
            m_CombatParticipants.clear();
            m_CombatLaunchList.m_Entries.clear();
            m_CurrentEncounter = -1;
            m_State = STATE_PROCESSED;
            return;
        }
        const std::string name = LocalName();
        LogDebug("StrategyNetworkClient( %s ): All(%d) clients connected to combat server.\n", name.c_str(),
                 connected);
        LogDebug("StrategyNetworkClient( %s ): Launching combat for encounter %d.\n", name.c_str(),
                 m_CurrentEncounter);
        m_pHost->LaunchCombat(*encounter, m_CombatLaunchList, m_CombatParticipants);
        m_CombatParticipants.clear();
        m_CombatLaunchList.m_Entries.clear();
        m_State = STATE_IN_BATTLE;
        return;
    }
    const int64_t seconds = static_cast<int64_t>(std::floor(m_pHost->GetClockSeconds()));
    if (seconds % 2 == 0)
        LogDebug("StrategyNetworkClient( %s ): Waiting for players to join before launching combat for "
                 "encounter %d.\n",
                 LocalName().c_str(), m_CurrentEncounter);
}

void StrategyNetworkClient::UpdateBattle()
{
    float limit = 0.0f;
    float elapsed = 0.0f;
    if (!m_pHost->GetBattleTime(limit, elapsed))
        return;
    const double now = m_pHost->GetClockSeconds();
    if (now - s_LastTimeRemainingSend < kTimeRemainingInterval)
        return;
    s_LastTimeRemainingSend = now;
    SNMCombatTimeRemaining report;
    report.m_Encounter = m_CurrentEncounter;
    report.SetTimeLeft(limit, elapsed);
    SendToServer(report);
}
