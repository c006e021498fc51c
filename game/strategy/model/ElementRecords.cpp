#include "game/strategy/model/ElementRecords.h"

#include "engine/core/StreamHelpers.h"

void IntPairRecord::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_A);
    StreamReadInt32(stream, nullptr, &m_B);
}

void IntPairRecord::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_A);
    stream.WriteInt(nullptr, m_B);
}

void IntQuadRecord::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_A);
    StreamReadInt32(stream, nullptr, &m_B);
    StreamReadInt32(stream, nullptr, &m_C);
    StreamReadInt32(stream, nullptr, &m_D);
}

void IntQuadRecord::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_A);
    stream.WriteInt(nullptr, m_B);
    stream.WriteInt(nullptr, m_C);
    stream.WriteInt(nullptr, m_D);
}

void PrisonerRecord::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_Key);
    stream.ReadObject(nullptr, &m_Prisoners);
}

void PrisonerRecord::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_Key);
    stream.WriteObject(nullptr, &m_Prisoners);
}
