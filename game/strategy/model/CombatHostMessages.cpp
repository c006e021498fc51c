#include "game/strategy/model/CombatHostMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"

DEFINE_NET_MESSAGE_TYPE(SNMHostCombat, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMHostCombatReply, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMLaunchCombat, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMJoinCombat, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMJoinCombatReply, SENDER_ANY_CLIENT)

template <class F> void SNMHostCombat::Fields(F& f)
{
    f.Int(nullptr, m_EncounterIndex);
    f.Int(nullptr, m_PlayerId);
    f.String(nullptr, m_SessionKey);
    f.Int(nullptr, m_ClientCount);
    f.Float(nullptr, m_Latency);
    f.Bool(nullptr, m_bSyncCheck);
    f.Bool(nullptr, m_bSyncLog);
}

DEFINE_FIELD_SAVE_LOAD(SNMHostCombat)

template <class F> void SNMHostCombatReply::Fields(F& f)
{
    f.Bool(nullptr, m_bSuccess);
    f.Object(nullptr, m_Connection);
    f.String(nullptr, m_LocalAddress);
}

DEFINE_FIELD_SAVE_LOAD(SNMHostCombatReply)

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

template <class F> void SNMJoinCombat::Fields(F& f)
{
    f.Object(nullptr, m_Connection);
    f.String(nullptr, m_HostName);
    f.String(nullptr, m_SessionKey);
    f.Int(nullptr, m_EncounterIndex);
    f.Int(nullptr, m_PlayerId);
}

DEFINE_FIELD_SAVE_LOAD(SNMJoinCombat)

template <class F> void SNMJoinCombatReply::Fields(F& f)
{
    f.Bool(nullptr, m_bSuccess);
    f.String(nullptr, m_LocalAddress);
}

DEFINE_FIELD_SAVE_LOAD(SNMJoinCombatReply)
