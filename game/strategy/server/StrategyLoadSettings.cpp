/*
 * Reads and writes the base part, the set-up record and the summary in one fixed order, so Load
 * has to mirror Save.
 */
#include "game/strategy/server/StrategyLoadSettings.h"

#include "engine/core/IDataStream.h"

void StrategyLoadSettings::Load(IDataStream& stream)
{
    SyncLoadObject::Load(stream);
    stream.ReadObject(nullptr, &m_Setup);
    stream.ReadObject(nullptr, &m_Info);
}

void StrategyLoadSettings::Save(IDataStream& stream)
{
    SyncLoadObject::Save(stream);
    stream.WriteObject(nullptr, &m_Setup);
    stream.WriteObject(nullptr, &m_Info);
}
