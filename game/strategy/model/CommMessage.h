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
class StrategyPlayer;
struct AllianceState;

class CommMessage : public ISerializable {
public:
    static constexpr int32_t kKindCount = 26;
    static constexpr int32_t kNoMessageKind = 28;
    static constexpr uint16_t kNeverExpires = 0xFFFF;
    static constexpr uint8_t kNoSender = 255;
    enum TargetType : int32_t { TARGET_NONE = -1, TARGET_SYSTEM = 3, TARGET_PLAYER = 4 };
    // The list from which the composer offers the kind's target.
    enum TargetChoices : int32_t {
        CHOICES_NONE = 0,
        CHOICES_ALL_SYSTEMS,
        CHOICES_EXPLORED_SYSTEMS,
        CHOICES_VISIBLE_SYSTEMS,
        CHOICES_NOTED_SYSTEMS,
        CHOICES_OTHER_PLAYERS,
    };

    explicit CommMessage(int32_t kind);

    // "cid", "snd", "rcp", "exp", "sent", "rcpt" (the last two may be absent),
    // then "sys" or "plr" by the kind's target type.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    // A message of the same kind with every field copied.
    virtual std::unique_ptr<CommMessage> Clone() const;
    virtual int32_t GetTargetType() const;
    // The composer's target list of the kind (CHOICES_NONE without a target).
    int32_t GetTargetChoices() const;
    // The target system's network id, 0 for a kind without one.
    uint32_t GetTargetSystem() const { return GetTargetType() == TARGET_SYSTEM ? m_TargetSystem : 0; }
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
    // Describe's text as the viewer reads it: through the sender species'
    // tongue for a viewer who does not understand it; unchanged without one.
    bool GetText(std::string& out, const IStrategySim& game, const StrategyPlayer* viewer) const;
    // The player of the index is a recipient other than the sender.
    bool IsRecipientIndex(int32_t index) const;
    // The player is the sender; a recipient other than the sender.
    bool IsFrom(const StrategyPlayer* player) const;
    bool IsAddressedTo(const StrategyPlayer* player) const;

    // Recipients, each setter clearing the mask first; local is the sender.
    // All: every other player with the local player's NPC flag (class 0).
    void SetRecipientsAll(const IStrategySim& game, const StrategyPlayer* local);
    // The alliance of the local player's current alliance state (the host's
    // latest), its own bit cleared; none outside an alliance (class 1).
    void SetRecipientsAlliance(const AllianceState* current, const StrategyPlayer* local);
    // The one player, unless it is the local player or differs in its NPC flag (class 2).
    void SetRecipientPlayer(const StrategyPlayer* local, const StrategyPlayer* player);

    // Delivery. The strategy server of every machine runs DeliverToRecipients
    // when it applies the message at a turn's start; the machine whose player
    // receives it runs DeliverToLocalPlayer as it arrives. The kinds that
    // only inform do nothing.
    virtual bool DeliverToRecipients(IStrategySim& game) { return true; }
    virtual bool DeliverToLocalPlayer(IStrategySim& game, StrategyPlayer* local) { return true; }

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

// Kind 4, COMMDEC_SYSTEM_STATS: the sender's knowledge of a star system it
// sees reaches the recipients. No target player in its stream; an older
// labelled stream may hold a child "ssts", which is skipped.
class SystemStatsMessage : public CommMessage {
public:
    static constexpr int32_t kKind = 4;
    SystemStatsMessage() : CommMessage(kKind) {}

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    std::unique_ptr<CommMessage> Clone() const override;
    int32_t GetTargetType() const override { return TARGET_SYSTEM; }
    // The target system resolves and the sender sees it.
    bool IsValid(const IStrategySim& game) const override;
    // The five knowledge transfers of the system from the sender to each
    // recipient, all five every time; "EVENT_SHARESYSSTATS" to a recipient
    // whose knowledge changed.
    bool DeliverToRecipients(IStrategySim& game) override;
};

// Kind 23, COMMDEC_SYSTEM_NOTES: the sender's notes on a star system are
// appended to each recipient's notes on it, read through the sender species'
// tongue. The notes are language-dependent text: they stay out of the sync check.
class SystemNotesMessage : public CommMessage {
public:
    static constexpr int32_t kKind = 23;
    SystemNotesMessage() : CommMessage(kKind) {}

    // The common keys, "sys", then the string "notes".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    std::unique_ptr<CommMessage> Clone() const override;
    int32_t GetTargetType() const override { return TARGET_SYSTEM; }
    // The sender holds notes on the target system (the system is not looked up).
    bool IsValid(const IStrategySim& game) const override;
    // The sender's notes on the system, when it has some.
    bool PrepareToSend(IStrategySim& client) override;
    bool DeliverToRecipients(IStrategySim& game) override;
    bool DeliverToLocalPlayer(IStrategySim& game, StrategyPlayer* local) override;
    // Appends the notes under a header naming the sender and the turn; nothing
    // for a missing player, empty notes, no system, an unknown sender or the
    // sender itself.
    void AppendNotesTo(IStrategySim& game, StrategyPlayer* receiver) const;

    std::string m_Notes;
};

// One choice of the message composer, shown as an icon with a text.
struct CommChoice {
    enum Type : int32_t {
        TYPE_RECIPIENTS = 1,
        TYPE_KIND = 2,
        TYPE_SYSTEM = 3,
        TYPE_PLAYER = 4,
        TYPE_EXPIRY = 5,
        TYPE_ROW_BREAK = 6,
    };
    std::string m_Group; // the tab the choice shows on
    int32_t m_Type = 0;
    // Recipients 0 all, 1 alliance, 2 one player; the kind; a system's or a
    // player's network id; the expiry (0xFFFF never, 0 urgent, n turns).
    int32_t m_Value = 0;
    int32_t m_Value2 = 0; // recipients 2: the player's network id
};

// The choice's text; false when it is empty (an unknown object, a missing label).
bool GetChoiceText(std::string& out, const IStrategySim& game, const CommChoice& choice);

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
