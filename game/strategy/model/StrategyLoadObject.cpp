#include "game/strategy/model/StrategyLoadObject.h"

#include "engine/core/IDataStream.h"

void StrategyLoadObject::Load(IDataStream& stream)
{
    SyncLoadObject::Load(stream);
    stream.ReadObject(nullptr, &m_Setup);
}

void StrategyLoadObject::Save(IDataStream& stream)
{
    SyncLoadObject::Save(stream);
    stream.WriteObject(nullptr, &m_Setup);
}
