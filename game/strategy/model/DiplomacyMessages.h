#pragma once
// Strategy messages of communication between players and of alliances and
// non-aggression pacts. Player ids are the strategy players' ids, not slot
// indexes. Bodies are positional; a field whose read fails keeps its default.
//
// Messages a client sends for its player name that player (GetActingPlayer);
// the host lets only the client that holds the player's slot send them. A comm
// message names its sender by player index, inside the comm message: its
// handler resolves that index to the player and asks the same question
// (PlayerSlotList::ClientHoldsPlayer).
#include "engine/net/NetMessage.h"
#include "game/strategy/model/CommMessage.h"

#include <cstdint>
#include <memory>

// Carries one comm message, or none (kind 28). A message the sender fills
// refers to the sender's comm message; one that Load fills owns the message it
// created, until it is destroyed or loads again.
class SNMCommMessage : public NetMessage {
    NET_MESSAGE_TYPE(SNMCommMessage)
public:
    SNMCommMessage() = default;
    explicit SNMCommMessage(CommMessage* message) : m_pMessage(message) {}
    SNMCommMessage(const SNMCommMessage&) = delete;
    SNMCommMessage& operator=(const SNMCommMessage&) = delete;

    // A kind that is neither 28 nor known leaves no message, and the rest of the
    // body is not read.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    CommMessage* GetMessage() const { return m_pMessage; }
    int32_t GetKind() const { return m_pMessage ? m_pMessage->GetKind() : CommMessage::kNoMessageKind; }

private:
    CommMessage* m_pMessage = nullptr;
    std::unique_ptr<CommMessage> m_pOwned;
};

class SNMRemoveCommMessage : public NetMessage {
    NET_MESSAGE_TYPE(SNMRemoveCommMessage)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_PlayerId; }

    int32_t m_PlayerId = 0;
    int32_t m_CommId = -1;
};

class SNMAllianceInvite : public NetMessage {
    NET_MESSAGE_TYPE(SNMAllianceInvite)
public:
    enum Kind : int32_t { KIND_NON_AGGRESSION = 1, KIND_ALLIANCE = 2 };

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_InviterId; }

    int32_t m_InviterId = 0;
    int32_t m_InviteeId = 0;
    int32_t m_Kind = 0;
};

class SNMAllianceReply : public NetMessage {
    NET_MESSAGE_TYPE(SNMAllianceReply)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_ResponderId; }

    int32_t m_ResponderId = 0;
    int32_t m_InvitationId = 0;
    int32_t m_Answer = 1; // 0 to 2
    bool m_bConfirmed = false;
};

// The host tells one player how a negotiation ended: kinds 0-3 to the inviter
// (alliance accepted, refused, pact accepted, refused), 4 a member left the
// alliance, 5 a pact was broken, 6 an invitation was withdrawn.
class SNMAllianceNotify : public NetMessage {
    NET_MESSAGE_TYPE(SNMAllianceNotify)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_RecipientId = 0;
    int32_t m_Kind = -1;
    int32_t m_OtherId = 0;
};

class SNMLeaveAlliance : public NetMessage {
    NET_MESSAGE_TYPE(SNMLeaveAlliance)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_PlayerId; }

    int32_t m_PlayerId = 0;
};

class SNMLeaveNonAggression : public NetMessage {
    NET_MESSAGE_TYPE(SNMLeaveNonAggression)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_PlayerId; }

    int32_t m_PlayerId = 0;
    int32_t m_OtherId = 0;
};

class SNMCancelAllianceInvite : public NetMessage {
    NET_MESSAGE_TYPE(SNMCancelAllianceInvite)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    int32_t GetActingPlayer() const override { return m_InviterId; }

    int32_t m_InviterId = 0;
    int32_t m_InviteeId = 0;
};

// A player's alliance entry: its alliance group (-1 none), a second word that is
// 0 outside an alliance, and its non-aggression mask (bit n: a pact with the
// player of index n).
class AllianceEntryRecord : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_AllianceId = -1;
    int32_t m_AllianceWord = 0;
    int32_t m_NonAggressionMask = 0;
};

// The host sends a player's client that player's changed alliance entry.
class SNMUpdateAlliances : public NetMessage {
    NET_MESSAGE_TYPE(SNMUpdateAlliances)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_PlayerId = 0;
    AllianceEntryRecord m_Entry;
};
