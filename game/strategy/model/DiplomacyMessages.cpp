/*
 * Defines who may send each diplomacy message and what its body holds. One Fields template per
 * class serves both saving and loading, so the order of its calls is the body's layout: the fields
 * carry no labels, and swapping or inserting one changes what both ends read. Only the comm
 * message has a body that depends on an earlier field, its kind.
 */
#include "game/strategy/model/DiplomacyMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"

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

template <class F> void SNMCommMessage::Fields(F& f)
{
    // The kind names the class the body is read into: reading starts with none.
    int32_t kind = GetKind();
    // Forgets any message from an earlier load. The kind is reset too, because GetKind took it
    // from that message: if the read below fails, it stays at none and no body is expected.
    f.LoadOnly([&] {
        m_pMessage = nullptr;
        m_pOwned.reset();
        kind = CommMessage::kNoMessageKind;
    });
    f.Int(nullptr, kind);
    // This has to run between the kind and the body, since the body is read into an object that
    // must already exist. An unknown kind leaves the pointer null.
    f.LoadOnly([&] {
        if (kind == CommMessage::kNoMessageKind)
            return;
        m_pOwned = CreateCommMessage(kind);
        if (!m_pOwned)
            LogWarningLevel(2, "SNMCommMessage::Load: unknown comm message kind %d.\n", kind);
        m_pMessage = m_pOwned.get();
    });
    // When saving, this is the sender's own message; without one, the body is the kind 28 alone.
    if (m_pMessage)
        f.Object(nullptr, *m_pMessage);
}

DEFINE_FIELD_SAVE_LOAD(SNMCommMessage)

template <class F> void SNMRemoveCommMessage::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.Int(nullptr, m_CommId);
}

DEFINE_FIELD_SAVE_LOAD(SNMRemoveCommMessage)

template <class F> void SNMAllianceInvite::Fields(F& f)
{
    f.Int(nullptr, m_InviterId);
    f.Int(nullptr, m_InviteeId);
    f.Int(nullptr, m_Kind);
}

DEFINE_FIELD_SAVE_LOAD(SNMAllianceInvite)

template <class F> void SNMAllianceReply::Fields(F& f)
{
    f.Int(nullptr, m_ResponderId);
    f.Int(nullptr, m_InvitationId);
    f.Int(nullptr, m_Answer);
    f.Bool(nullptr, m_bConfirmed);
}

DEFINE_FIELD_SAVE_LOAD(SNMAllianceReply)

template <class F> void SNMAllianceNotify::Fields(F& f)
{
    f.Int(nullptr, m_RecipientId);
    f.Int(nullptr, m_Kind);
    f.Int(nullptr, m_OtherId);
}

DEFINE_FIELD_SAVE_LOAD(SNMAllianceNotify)

template <class F> void SNMLeaveAlliance::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
}

DEFINE_FIELD_SAVE_LOAD(SNMLeaveAlliance)

template <class F> void SNMLeaveNonAggression::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.Int(nullptr, m_OtherId);
}

DEFINE_FIELD_SAVE_LOAD(SNMLeaveNonAggression)

template <class F> void SNMCancelAllianceInvite::Fields(F& f)
{
    f.Int(nullptr, m_InviterId);
    f.Int(nullptr, m_InviteeId);
}

DEFINE_FIELD_SAVE_LOAD(SNMCancelAllianceInvite)

template <class F> void AllianceEntryRecord::Fields(F& f)
{
    f.Int(nullptr, m_AllianceId);
    f.Int(nullptr, m_AllianceWord);
    // A mask of 5 has bits 0 and 2 set: pacts with the players of index 0 and 2.
    f.Int(nullptr, m_NonAggressionMask);
}

DEFINE_FIELD_SAVE_LOAD(AllianceEntryRecord)

template <class F> void SNMUpdateAlliances::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.Object(nullptr, m_Entry);
}

DEFINE_FIELD_SAVE_LOAD(SNMUpdateAlliances)
