#include "game/strategy/model/JoinMessages.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/RecordContainers.h"

DEFINE_NET_MESSAGE_TYPE(SNMJoin, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMSlotPWAttempt, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMUserNames, SENDER_HOST)

void SNMJoin::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_ProfileId);
    stream.WriteString(nullptr, m_ProfileName.c_str());
    stream.WriteBool(nullptr, m_bHost);
}

void SNMJoin::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_ProfileId);
    StreamReadStdString(stream, nullptr, m_ProfileName);
    StreamReadBool(stream, nullptr, &m_bHost);
}

void SNMSlotPWAttempt::Save(IDataStream& stream)
{
    stream.WriteString(nullptr, m_Password.c_str());
}

void SNMSlotPWAttempt::Load(IDataStream& stream)
{
    StreamReadStdString(stream, nullptr, m_Password);
}

void SNMUserNames::Save(IDataStream& stream)
{
    StreamWriteContainer(stream, nullptr, m_Users);
    stream.WriteInt(nullptr, m_OwnIndex);
}

void SNMUserNames::Load(IDataStream& stream)
{
    StreamReadContainer(stream, nullptr, &m_Users);
    StreamReadInt32(stream, nullptr, &m_OwnIndex);
}
