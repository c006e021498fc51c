#include "game/strategy/model/SpecialProjectInfo.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"

void SpecialProjectInfo::Save(IDataStream& stream)
{
    stream.WriteInt("SPid", m_ID);
    stream.WriteInt("Sts", m_Status);
    stream.WriteFloat("Cst", m_Cost);
    stream.WriteInt("MxC", m_MaxCost);
    stream.WriteString("Nm", m_Name.c_str());
    stream.WriteInt("Trns", m_Turns);
}

void SpecialProjectInfo::Load(IDataStream& stream)
{
    StreamReadInt32(stream, "SPid", &m_ID);
    StreamReadInt32(stream, "Sts", &m_Status);
    StreamReadFloat(stream, "Cst", &m_Cost);
    StreamReadInt32(stream, "MxC", &m_MaxCost);
    StreamReadStdString(stream, "Nm", m_Name);
    StreamReadInt32(stream, "Trns", &m_Turns);
}
