#include "game/strategy/model/SectionKey.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/SyncLog.h"

uint32_t SectionKey::SyncLogState() const
{
    return static_cast<uint32_t>(SyncLog::LogInt(m_Species, "iSpecies")) +
           static_cast<uint32_t>(SyncLog::LogInt(m_Number, "SubID"));
}

void SectionKey::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_Species);
    StreamReadInt32(stream, nullptr, &m_Number);
}

void SectionKey::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_Species);
    stream.WriteInt(nullptr, m_Number);
}
