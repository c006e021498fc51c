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
    SNMAllCombatDone done;
    SendToClients(done, true);
    m_State = STATE_RESULTS;
}
bool StrategyNetworkServer::OnEncounterMessage(NetClientRecord*, NetMessage*)
{
    return false;
}
void StrategyNetworkServer::OnClientLeftEncounters(ServerClientContext&)
{
}
void StrategyNetworkServer::ScheduleEncounters()
{
}
void StrategyNetworkServer::SendEncounterProgress(bool)
{
}
void StrategyNetworkServer::FillEncounterTurnInfo(TurnPhaseInfo&) const
{
}
void StrategyNetworkServer::InitRandomEncounterOdds()
{
}
void StrategyNetworkServer::ClearEncounterPhase()
{
}
