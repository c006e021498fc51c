#pragma once
// Communication messages between players: declarations and requests of kinds
// 0 to 25, each with a sender (player index, 255 none), recipients (a mask of
// player indexes), an id, the turn it was sent, an expiry and, by kind, a target
// star system or player. This is the base every kind derives from; in streams
// kind 28 stands for no message.
//
// CommMessageList is a player's list of them, saved as the player's "comms".
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IStrategySim;

class CommMessage : public ISerializable {
public:
    static constexpr int32_t kKindCount = 26;
    static constexpr int32_t kNoMessageKind = 28;
    static constexpr uint16_t kNeverExpires = 0xFFFF;
    static constexpr uint8_t kNoSender = 255;
    enum TargetType : int32_t { TARGET_NONE = -1, TARGET_SYSTEM = 3, TARGET_PLAYER = 4 };

    explicit CommMessage(int32_t kind);

    // "cid", "snd", "rcp", "exp", "sent", "rcpt" (the last two may be absent),
    // then "sys" or "plr" by the kind's target type.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    // A message of the same kind with every field copied.
    virtual std::unique_ptr<CommMessage> Clone() const;
    virtual int32_t GetTargetType() const;
    // Only requests of kinds 6, 7, 8 and 13 keep an expiry turn of their own.
    bool HasExpiry() const;
    // With an expiry of its own (not "never"), the message lapses once the
    // current turn is past that turn, and an urgent one (0) never does;
    // otherwise it lapses once the current turn is past the sent turn + 10.
    bool IsExpired(int32_t currentTurn) const;

    // Sending (the sending client runs these in this order). PrepareToSend
    // takes what the kind carries from the sender's state (nothing for the
    // kinds that carry nothing more). IsValid: an id of the sender's series
    // (or none), a sender among the game's players, some recipient and a
    // target that the game knows, by the kind's target type.
    virtual bool PrepareToSend(IStrategySim& client) { return true; }
    virtual bool IsValid(const IStrategySim& game) const;
    // The display text: the kind's "_FORMAT" text with the target's name,
    // then the expiry; false, leaving out empty, when the table lacks the
    // kind's text.
    virtual bool Describe(std::string& out, const IStrategySim& game) const;
    // The player of the index is a recipient other than the sender.
    bool IsRecipientIndex(int32_t index) const;

    int32_t GetKind() const { return m_Kind; }
    int32_t GetSender() const { return m_Sender; }
    int32_t GetId() const { return m_CommId; }
    uint32_t GetRecipientMask() const { return m_RecipientMask; }
    void SetId(int32_t id) { m_CommId = id; }
    void SetSentTurn(int32_t turn) { m_SentTurn = static_cast<uint16_t>(turn); }

    uint8_t m_RecipientClass = 0; // 0 all, 1 alliance, 2 chosen players
    uint16_t m_RecipientMask = 0; // bit i: the player of index i
    int32_t m_CommId = -1;        // counter << 4 | sender index, -1 none
    uint16_t m_SentTurn = 0;
    uint16_t m_Expiry = kNeverExpires; // 0 urgent, else the turn after which it lapses
    uint8_t m_Sender = kNoSender;
    uint32_t m_TargetSystem = 0; // network id, 0 none
    uint32_t m_TargetPlayer = 0; // network id, 0 none

protected:
    uint8_t m_Kind = 0;
};

// A new message of the kind, or null for a kind outside 0-25.
std::unique_ptr<CommMessage> CreateCommMessage(int32_t kind);
// The kind's key (COMMDEC_I_WANT ...), the stem of its labels; "" for a kind
// outside 0-25.
const char* CommMessageKindName(int32_t kind);
// Registers the message texts with the string table at start-up.
void RegisterCommMessageLabels();

class CommMessageList : public ISerializable {
public:
    // More messages than this in one list cannot come from a game.
    static constexpr int32_t kMaxMessages = 1 << 16;

    CommMessageList() = default;
    CommMessageList(const CommMessageList&) = delete;
    CommMessageList& operator=(const CommMessageList&) = delete;

    // "nmsg", then per message "msgt" (its kind) and the object "msg". Loading
    // replaces the list; kinds outside 0-25 are skipped.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    void Clear();
    void RemoveAt(int32_t index);
    // The first message with that id, or the count.
    int32_t IndexOfId(int32_t commId) const;
    bool AddCopy(const CommMessage& message);
    int32_t GetCount() const { return static_cast<int32_t>(m_Messages.size()); }
    CommMessage* GetAt(int32_t index) const;

private:
    std::vector<std::unique_ptr<CommMessage>> m_Messages;
};
