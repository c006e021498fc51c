#include "game/strategy/model/GameTimers.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"

void GameTimers::Save(IDataStream& stream)
{
    stream.WriteFloat("TSTL", m_StrategyTurnLimit);
    stream.WriteFloat("TCTL", m_CombatLimit);
    stream.WriteFloat("TQTL", m_QueryLimit);
    stream.WriteFloat("TQTLE", m_QueryExtraTime);
}

void GameTimers::Load(IDataStream& stream)
{
    StreamReadFloat(stream, "TSTL", &m_StrategyTurnLimit);
    StreamReadFloat(stream, "TCTL", &m_CombatLimit);
    stream.SuppressMissingLabelWarning();
    StreamReadFloat(stream, "TQTL", &m_QueryLimit);
    stream.SuppressMissingLabelWarning();
    StreamReadFloat(stream, "TQTLE", &m_QueryExtraTime);
}
