// Interim forms of the encounter phase; the encounter hosting replaces them
// (StrategyNetworkServerEncounters.cpp). Until then every turn ends without
// battles: the clients apply an empty list of results.
#include "engine/core/Log.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"

void StrategyNetworkServer::BeginEncounterPhase()
{
    LogPrint(1, "StrategyNetworkServer: No encounters for turn %d.  New turn begins.\n",
             m_pLocalGame ? m_pLocalGame->GetCurrentTurn() : -1);
    m_ExpectedTurn = -1;
    m_ExpectedModCount = -1;
    SNMAllCombatDone done;
    SendToClients(done, true);
    m_State = STATE_RESULTS;
}
void StrategyNetworkServer::SendEncounterProgress(bool)
{
}
void StrategyNetworkServer::ScheduleEncounters()
{
}
void StrategyNetworkServer::SetClientChoicesAutomatic(ServerClientContext&)
{
}
void StrategyNetworkServer::OnEncounterQueryResults(ServerClientContext&, SNMEncounterQueryResults&)
{
}
void StrategyNetworkServer::OnHostCombatReply(ServerClientContext&, SNMHostCombatReply&)
{
}
void StrategyNetworkServer::OnJoinCombatReply(ServerClientContext&, SNMJoinCombatReply&)
{
}
void StrategyNetworkServer::OnCombatTimeRemaining(ServerClientContext&, SNMCombatTimeRemaining&)
{
}
void StrategyNetworkServer::OnEncounterResults(ServerClientContext&, SNMEncounterResults&)
{
}
void StrategyNetworkServer::FillEncounterTurnInfo(SNMTurnInfo&) const
{
}
void StrategyNetworkServer::ClearEncounterPhase()
{
}
