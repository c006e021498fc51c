/*
 * Streams the launch record as a nested object behind the base record's fields; Load and Save
 * share the one Fields list, which keeps their layouts matched.
 */
#include "game/strategy/model/StrategyLoadObject.h"

#include "engine/core/FieldWalk.h"

template <class F> void StrategyLoadObject::Fields(F& f)
{
    f.Object(nullptr, m_Setup);
}

// The load name (the base record's fields) comes first.
void StrategyLoadObject::Load(IDataStream& stream)
{
    SyncLoadObject::Load(stream);
    ReadFields(stream, *this, {"StrategyLoadObject", false});
}

void StrategyLoadObject::Save(IDataStream& stream)
{
    SyncLoadObject::Save(stream);
    WriteFields(stream, *this);
}
