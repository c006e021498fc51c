/*
 * Gives each battle set-up message its type, its sender kind and its payload layout. One Fields
 * template per message names the members in order, and the save/load macro after it builds on that
 * template, so reading and writing share one sequence.
 */
#include "game/strategy/model/CombatHostMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"

DEFINE_NET_MESSAGE_TYPE(SNMHostCombat, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMHostCombatReply, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMLaunchCombat, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMJoinCombat, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMJoinCombatReply, SENDER_ANY_CLIENT)

template <class F> void SNMHostCombat::Fields(F& f)
{
    // No field carries a name, so its place alone identifies it: moving, adding or removing a line
    // shifts everything behind it, and both ends must agree on the order.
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

template <class F> void SNMLaunchCombat::Fields(F& f)
{
    f.Int(nullptr, m_EncounterIndex);
    f.Object(nullptr, m_Decisions);
    // kMaxClients is passed along as the list's limit. Each entry is its name followed by its
    // player id.
    f.List(nullptr, m_Clients, kMaxClients, [](auto& each, Client& client) {
        each.String(nullptr, client.m_Name);
        each.Int(nullptr, client.m_PlayerId);
    });
}

DEFINE_FIELD_SAVE_LOAD(SNMLaunchCombat)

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
