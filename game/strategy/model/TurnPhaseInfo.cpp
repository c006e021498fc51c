#include "game/strategy/model/TurnPhaseInfo.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"

#include <algorithm>
#include <cmath>

void TurnPhaseInfo::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_Phase);
    if (m_Phase == PHASE_STRATEGY) {
        StreamWriteFloat(stream, nullptr, &m_StrategyTime);
        StreamWriteInt32(stream, nullptr, m_PlayersDone);
        StreamWriteInt32(stream, nullptr, m_PlayersLoaded);
    } else if (m_Phase == PHASE_COMBAT) {
        StreamWriteFloat(stream, nullptr, &m_CombatTime);
        StreamWriteInt32(stream, nullptr, m_BattlesLeft);
        StreamWriteInt32(stream, nullptr, m_BattlesTotal);
        StreamWriteInt32(stream, nullptr, m_ClientsInBattle);
    }
}

void TurnPhaseInfo::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_Phase);
    if (m_Phase == PHASE_STRATEGY) {
        StreamReadFloat(stream, nullptr, &m_StrategyTime);
        StreamReadInt32(stream, nullptr, &m_PlayersDone);
        StreamReadInt32(stream, nullptr, &m_PlayersLoaded);
    } else if (m_Phase == PHASE_COMBAT) {
        StreamReadFloat(stream, nullptr, &m_CombatTime);
        StreamReadInt32(stream, nullptr, &m_BattlesLeft);
        StreamReadInt32(stream, nullptr, &m_BattlesTotal);
        StreamReadInt32(stream, nullptr, &m_ClientsInBattle);
    }
}

void TurnPhaseInfo::SetStrategyPhase(float time, int32_t playersDone, int32_t playersLoaded)
{
    m_Phase = PHASE_STRATEGY;
    m_StrategyTime = time;
    m_PlayersDone = playersDone;
    m_PlayersLoaded = playersLoaded;
}

void TurnPhaseInfo::SetCombatPhase(const std::vector<ClientBattleLoad>& clients, float combatLimit,
                                   int32_t battlesLeft, int32_t battlesTotal)
{
    m_Phase = PHASE_COMBAT;
    m_CombatTime = EstimateCombatTime(clients, combatLimit);
    m_BattlesLeft = battlesLeft;
    m_BattlesTotal = battlesTotal;
    m_ClientsInBattle = static_cast<int32_t>(std::count_if(
        clients.begin(), clients.end(), [](const ClientBattleLoad& c) { return c.m_bInBattle; }));
}

float TurnPhaseInfo::EstimateCombatTime(const std::vector<ClientBattleLoad>& clients, float combatLimit)
{
    // In double: an unlimited battle time (the largest float) times a count
    // must come out as no limit, not as infinity.
    double longest = 0.0;
    for (const ClientBattleLoad& client : clients) {
        double waiting = std::max(0, client.m_QueuedBattles - (client.m_bInBattle ? 1 : 0));
        double current = client.m_bInBattle && client.m_TimeLeft > 0.0f ? client.m_TimeLeft : 0.0;
        double total = (waiting > 0.0 ? waiting * combatLimit : 0.0) + current;
        if (total > longest)
            longest = total;
    }
    if (!(longest < static_cast<double>(FLT_MAX)))
        return FLT_MAX;
    return static_cast<float>(longest);
}
