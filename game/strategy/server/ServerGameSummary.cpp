#include "game/strategy/server/StrategySim.h"

#include "game/strategy/model/StrategyPlayer.h"

// The summary keeps what the simulation saves of its set-up; the scenario,
// the encounter switch and the limits keep their defaults until the
// simulation holds them.
void StrategySim::GetSummarySettings(GameSummarySettings& out) const
{
    out.m_GameName = m_GameName;
    out.m_MapShape = m_Map;
    out.m_IncomeModifier = m_IncMod;
    out.m_ResearchModifier = m_ResMod;
    out.m_bAlliances = m_bEnAl;
    out.m_bTeams = m_bEnTm;
}
