#include "game/strategy/model/CombatHostMessages.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"

DEFINE_NET_MESSAGE_TYPE(SNMHostCombat, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMHostCombatReply, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMLaunchCombat, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMJoinCombat, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMJoinCombatReply, SENDER_ANY_CLIENT)

void SNMHostCombat::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_EncounterIndex);
    stream.WriteInt(nullptr, m_PlayerId);
    stream.WriteString(nullptr, m_SessionKey.c_str());
    stream.WriteInt(nullptr, m_ClientCount);
    stream.WriteFloat(nullptr, m_Latency);
    stream.WriteBool(nullptr, m_bSyncCheck);
    stream.WriteBool(nullptr, m_bSyncLog);
}

void SNMHostCombat::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_EncounterIndex);
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    StreamReadStdString(stream, nullptr, m_SessionKey);
    StreamReadInt32(stream, nullptr, &m_ClientCount);
    StreamReadFloat(stream, nullptr, &m_Latency);
    StreamReadBool(stream, nullptr, &m_bSyncCheck);
    StreamReadBool(stream, nullptr, &m_bSyncLog);
}

void SNMHostCombatReply::Save(IDataStream& stream)
{
    stream.WriteBool(nullptr, m_bSuccess);
    stream.WriteObject(nullptr, &m_Connection);
    stream.WriteString(nullptr, m_LocalAddress.c_str());
}

void SNMHostCombatReply::Load(IDataStream& stream)
{
    StreamReadBool(stream, nullptr, &m_bSuccess);
    stream.ReadObject(nullptr, &m_Connection);
    StreamReadStdString(stream, nullptr, m_LocalAddress);
}

void SNMLaunchCombat::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_EncounterIndex);
    stream.WriteObject(nullptr, &m_Decisions);
    stream.WriteInt(nullptr, static_cast<int32_t>(m_Clients.size()));
    for (const Client& client : m_Clients) {
        stream.WriteString(nullptr, client.m_Name.c_str());
        stream.WriteInt(nullptr, client.m_PlayerId);
    }
}

void SNMLaunchCombat::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_EncounterIndex);
    stream.ReadObject(nullptr, &m_Decisions);
    int32_t count = 0;
    if (!StreamReadInt32(stream, nullptr, &count))
        return;
    if (count < 0 || count > kMaxClients) {
        LogWarning("SNMLaunchCombat::Load: bad client count %d\n", count);
        stream.MarkFailed();
        return;
    }
    m_Clients.clear();
    for (int32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        Client client;
        StreamReadStdString(stream, nullptr, client.m_Name);
        StreamReadInt32(stream, nullptr, &client.m_PlayerId);
        m_Clients.push_back(client);
    }
}

void SNMJoinCombat::Save(IDataStream& stream)
{
    stream.WriteObject(nullptr, &m_Connection);
    stream.WriteString(nullptr, m_HostName.c_str());
    stream.WriteString(nullptr, m_SessionKey.c_str());
    stream.WriteInt(nullptr, m_EncounterIndex);
    stream.WriteInt(nullptr, m_PlayerId);
}

void SNMJoinCombat::Load(IDataStream& stream)
{
    stream.ReadObject(nullptr, &m_Connection);
    StreamReadStdString(stream, nullptr, m_HostName);
    StreamReadStdString(stream, nullptr, m_SessionKey);
    StreamReadInt32(stream, nullptr, &m_EncounterIndex);
    StreamReadInt32(stream, nullptr, &m_PlayerId);
}

void SNMJoinCombatReply::Save(IDataStream& stream)
{
    stream.WriteBool(nullptr, m_bSuccess);
    stream.WriteString(nullptr, m_LocalAddress.c_str());
}

void SNMJoinCombatReply::Load(IDataStream& stream)
{
    StreamReadBool(stream, nullptr, &m_bSuccess);
    StreamReadStdString(stream, nullptr, m_LocalAddress);
}
