#pragma once
// Strategy messages for chat in the lobby and in the game, alliance
// invitation chat and progress, the AI players' relation values, the host's
// request that a client run a computer player, and short system events.
// Payloads are positional; a field whose read fails keeps its default.
#include "engine/net/NetMessage.h"
#include "game/strategy/model/PayloadRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A chat line of the running game.
class SNMChat : public NetMessage {
    NET_MESSAGE_TYPE(SNMChat)
public:
    enum Channel : int32_t { CHANNEL_ALL = 0, CHANNEL_ALLIANCE = 1, CHANNEL_PRIVATE = 2, CHANNEL_LOBBY = 3 };

    int32_t GetActingPlayer() const override { return m_SenderId; }
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_SenderId = 0;
    int32_t m_ReceiverId = 0; // set by the host for each copy
    int32_t m_Channel = CHANNEL_ALL;
    std::string m_Text;
    int32_t m_TargetId = 0; // a private line's target
};

// A chat line of the lobby.
class SNMLobbyChat : public NetMessage {
    NET_MESSAGE_TYPE(SNMLobbyChat)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_SenderId = 0;
    std::string m_Speaker;
    std::string m_Text;
};

// A chat line about an alliance invitation.
class SNMAllianceInviteChat : public NetMessage {
    NET_MESSAGE_TYPE(SNMAllianceInviteChat)
public:
    int32_t GetActingPlayer() const override { return m_SenderId; }
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_SenderId = 0;
    int32_t m_ReceiverId = 0; // set by the host for each copy
    std::string m_Text;
    int32_t m_InvitationId = -1;
};

// An alliance invitation changed (host to one of its members). The diplomacy
// layer supplies the invitation record type through SetInvitationFactory.
class SNMAllianceInviteProgress : public NetMessage {
    NET_MESSAGE_TYPE(SNMAllianceInviteProgress)
public:
    using InvitationFactory = std::unique_ptr<ISerializable> (*)();
    static void SetInvitationFactory(InvitationFactory factory);

    // Without an invitation record type the body cannot be read: the stream fails.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_ReceiverId = 0;
    std::unique_ptr<ISerializable> m_pInvitation;
};

// The relation values an AI computed.
class SNMAIRelationValues : public NetMessage {
    NET_MESSAGE_TYPE(SNMAIRelationValues)
public:
    // Far more than every pair of players of a game could need.
    static constexpr int32_t kMaxValues = 16384;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<IntTripleFloatPairRecord> m_Values;
};

// Host to a client: run the computer player, reading its AI data from the
// saved game when one is named. Only the host sends it.
class SNMRunAI : public NetMessage {
    NET_MESSAGE_TYPE(SNMRunAI)
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // The saved game RunAI reads: the name's base name inside Temp/ when the
    // name's folder is Temp (the host's copy of a loaded game), else inside
    // SavedGames/. False for an empty name or one without a usable base name.
    bool GetSavedGamePath(std::string& outPath) const;

    int32_t m_PlayerId = 0;
    std::string m_SavedGameName;
    bool m_bFlag = false;
};

// What a client shows for a generic event.
struct GenericEventDisplay {
    enum Kind : int32_t {
        DISPLAY_NONE = 0,
        DISPLAY_CHAT_LINE = 1, // m_Text goes to the chat log
        DISPLAY_MIGRATION = 2, // the host migration dialog opens with m_Text
        DISPLAY_MESSAGE = 3,   // a message box: m_Title and m_Text
    };
    Kind m_Kind = DISPLAY_NONE;
    std::string m_Title;
    std::string m_Text;
};

// A system event from the host: a player rejoining, leaving or catching up,
// and the steps of a host migration.
class SNMGenericEvent : public NetMessage {
    NET_MESSAGE_TYPE(SNMGenericEvent)
public:
    enum EventKind : int32_t {
        EVENT_PLAYER_CONNECTS = 1,
        EVENT_PLAYER_DISCONNECTS = 2,
        EVENT_PLAYER_SYNCHRONIZING = 3,
        EVENT_MIGRATION_START = 4,
        EVENT_MIGRATION_DONE = 5,
        EVENT_MIGRATION_ERROR = 6,
        EVENT_MIGRATION_ABORTED = 7,
    };
    static constexpr size_t kMaxText = 511;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // What the event shows, its texts from the string table; nothing for a
    // kind outside 1-7.
    void Describe(GenericEventDisplay& out) const;

    int32_t m_EventKind = 0;
    std::string m_Text;
};

// Registers the event texts with the string table at start-up.
void RegisterGenericEventLabels();
