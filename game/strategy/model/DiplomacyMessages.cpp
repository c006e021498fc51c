#include "game/strategy/model/DiplomacyMessages.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"

// Clients act for their own players; the host alone reports outcomes. A comm
// message names its sender inside the comm message, so its handler checks it.
DEFINE_NET_MESSAGE_TYPE(SNMCommMessage, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMRemoveCommMessage, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMAllianceInvite, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMAllianceReply, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMAllianceNotify, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMLeaveAlliance, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMLeaveNonAggression, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMCancelAllianceInvite, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMUpdateAlliances, SENDER_HOST)

void SNMCommMessage::Load(IDataStream& stream)
{
    m_pMessage = nullptr;
    m_pOwned.reset();
    int32_t kind = CommMessage::kNoMessageKind;
    if (!StreamReadInt32(stream, nullptr, &kind) || kind == CommMessage::kNoMessageKind)
        return;
    std::unique_ptr<CommMessage> message = CreateCommMessage(kind);
    if (!message) {
        LogWarningLevel(2, "SNMCommMessage::Load: unknown comm message kind %d.\n", kind);
        return;
    }
    stream.ReadObject(nullptr, message.get());
    m_pOwned = std::move(message);
    m_pMessage = m_pOwned.get();
}

void SNMCommMessage::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, GetKind());
    if (m_pMessage)
        stream.WriteObject(nullptr, m_pMessage);
}

void SNMRemoveCommMessage::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    StreamReadInt32(stream, nullptr, &m_CommId);
}

void SNMRemoveCommMessage::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_PlayerId);
    StreamWriteInt32(stream, nullptr, m_CommId);
}

void SNMAllianceInvite::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_InviterId);
    StreamReadInt32(stream, nullptr, &m_InviteeId);
    StreamReadInt32(stream, nullptr, &m_Kind);
}

void SNMAllianceInvite::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_InviterId);
    StreamWriteInt32(stream, nullptr, m_InviteeId);
    StreamWriteInt32(stream, nullptr, m_Kind);
}

void SNMAllianceReply::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_ResponderId);
    StreamReadInt32(stream, nullptr, &m_InvitationId);
    StreamReadInt32(stream, nullptr, &m_Answer);
    StreamReadBool(stream, nullptr, &m_bConfirmed);
}

void SNMAllianceReply::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_ResponderId);
    StreamWriteInt32(stream, nullptr, m_InvitationId);
    StreamWriteInt32(stream, nullptr, m_Answer);
    StreamWriteBool(stream, nullptr, &m_bConfirmed);
}

void SNMAllianceNotify::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_RecipientId);
    StreamReadInt32(stream, nullptr, &m_Kind);
    StreamReadInt32(stream, nullptr, &m_OtherId);
}

void SNMAllianceNotify::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_RecipientId);
    StreamWriteInt32(stream, nullptr, m_Kind);
    StreamWriteInt32(stream, nullptr, m_OtherId);
}

void SNMLeaveAlliance::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
}

void SNMLeaveAlliance::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_PlayerId);
}

void SNMLeaveNonAggression::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    StreamReadInt32(stream, nullptr, &m_OtherId);
}

void SNMLeaveNonAggression::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_PlayerId);
    StreamWriteInt32(stream, nullptr, m_OtherId);
}

void SNMCancelAllianceInvite::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_InviterId);
    StreamReadInt32(stream, nullptr, &m_InviteeId);
}

void SNMCancelAllianceInvite::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_InviterId);
    StreamWriteInt32(stream, nullptr, m_InviteeId);
}

void AllianceEntryRecord::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_AllianceId);
    StreamReadInt32(stream, nullptr, &m_AllianceWord);
    StreamReadInt32(stream, nullptr, &m_NonAggressionMask);
}

void AllianceEntryRecord::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_AllianceId);
    StreamWriteInt32(stream, nullptr, m_AllianceWord);
    StreamWriteInt32(stream, nullptr, m_NonAggressionMask);
}

void SNMUpdateAlliances::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    stream.ReadObject(nullptr, &m_Entry);
}

void SNMUpdateAlliances::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_PlayerId);
    stream.WriteObject(nullptr, &m_Entry);
}
