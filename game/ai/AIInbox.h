#pragma once
// What other players send a computer player between its turns: messages,
// treaty proposals and alliance notices. They reach the AI's client whenever
// the network delivers them, so the AI does not answer then: each waits here,
// stamped with the AI's turn when it came, and the event medium takes the
// ones of earlier turns when the AI's next turn starts (before its Process
// Turn, once its orders are open), sorted by sender, turn, kind and the
// sender's own sequence. An answer is then the same whether a message came
// before or after the AI's pass of that turn.
#include "engine/core/ISerializable.h"
#include "game/strategy/server/Alliances.h"

#include <cstdint>
#include <memory>
#include <vector>

class CommMessage;

struct AIInboxEntry {
    // Kinds in the order they are taken for one sender and turn.
    enum Kind : int32_t { KIND_MESSAGE = 0, KIND_PROPOSAL = 1, KIND_NOTICE = 2 };

    int32_t m_Kind = KIND_MESSAGE;
    uint32_t m_SenderId = 0; // the player id of the sender (the inviter, the other party)
    int32_t m_Turn = 0;      // the AI's turn when it arrived
    uint32_t m_Sequence = 0; // message id, invitation id, or arrival count for notices
    uint32_t m_Arrival = 0;  // last tie-break only
    std::shared_ptr<CommMessage> m_pMessage;
    AllianceInvitation m_Invitation;
    int32_t m_NoticeKind = -1;

    // "knd", "snd", "trn", "seq", "arr", the message's kind "mkd" and body
    // "msg" (a message only), "inv", "ntk".
    template <class F> void Fields(F& f);
};

// Saved with the AI's state ("AIInbx"), so what waits survives a save.
class AIInbox : public ISerializable {
public:
    // More than this many waiting entries means a sender floods the AI: the
    // newest are dropped with a log line.
    static constexpr int32_t kMaxEntries = 256;

    // "ent": the entries in arrival order.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // A copy of the message; false (logged) for none or a full inbox.
    bool AddMessage(const CommMessage* message, uint32_t senderId, int32_t turn);
    // An open proposal waits once: a newer copy of one already waiting
    // replaces its terms but keeps its place; a closed one leaves.
    bool AddProposal(const AllianceInvitation& invitation, int32_t turn);
    bool AddNotice(uint32_t otherId, int32_t kind, int32_t turn);

    // The entries that came before the turn, in taking order; the rest stay.
    std::vector<AIInboxEntry> TakeDue(int32_t turn);
    void Clear() { m_Entries.clear(); }
    size_t GetCount() const { return m_Entries.size(); }
    const std::vector<AIInboxEntry>& GetEntries() const { return m_Entries; }

private:
    // Appends an entry stamped with the next arrival (also its sequence until
    // the caller sets one); null with a log line when the inbox is full.
    AIInboxEntry* NewEntry(const char* who, int32_t kind, uint32_t senderId, int32_t turn);

    std::vector<AIInboxEntry> m_Entries; // arrival order
    uint32_t m_NextArrival = 0;
};
