/*
 * Queues what other players send the AI and hands it over in an order fixed by sort keys. The Add
 * methods each build an entry through NewEntry, which enforces the size cap and stamps the arrival
 * count, and then fill in the payload for their kind. TakeDue splits the queue by turn and sorts
 * what it removes. Saving and loading share the Fields templates, and the arrival counter is
 * rebuilt from the loaded entries.
 */
#include "game/ai/AIInbox.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "game/strategy/model/CommMessage.h"

#include <algorithm>
#include <tuple>

template <class F> void AIInboxEntry::Fields(F& f)
{
    f.Int("knd", m_Kind);
    f.Int("snd", m_SenderId);
    f.Int("trn", m_Turn);
    f.Int("seq", m_Sequence);
    f.Int("arr", m_Arrival);
    // The kind names the class the body is read into.
    int32_t messageKind = m_pMessage ? m_pMessage->GetKind() : CommMessage::kNoMessageKind;
    f.Int("mkd", messageKind);
    // On load messageKind now holds the value just read, so an empty message of that class must
    // exist before "msg" can be read into it.
    f.LoadOnly([&] {
        m_pMessage.reset();
        if (messageKind == CommMessage::kNoMessageKind)
            return;
        m_pMessage = CreateCommMessage(messageKind);
        if (!m_pMessage)
            LogWarningLevel(2, "AIInbox::Load: unknown message kind %d\n", messageKind);
    });
    if (m_pMessage)
        f.Object("msg", *m_pMessage);
    f.Object("inv", m_Invitation);
    f.Int("ntk", m_NoticeKind);
}

template <class F> void AIInbox::Fields(F& f)
{
    f.Vector("ent", m_Entries, kMaxEntries);
    f.LoadOnly([&] {
        // A message whose kind was unknown has nothing left to answer.
        std::erase_if(m_Entries, [](const AIInboxEntry& entry) {
            // The kind is tested too, because proposals and notices never hold a message.
            return entry.m_Kind == AIInboxEntry::KIND_MESSAGE && !entry.m_pMessage;
        });
        // The counter isn't saved: entries with arrivals 3 and 7 give 8, and an empty inbox starts
        // again at 0.
        m_NextArrival = 0;
        for (const AIInboxEntry& entry : m_Entries)
            m_NextArrival = std::max(m_NextArrival, entry.m_Arrival + 1);
    });
}

DEFINE_FIELD_SAVE_LOAD(AIInbox)

AIInboxEntry* AIInbox::NewEntry(const char* who, int32_t kind, uint32_t senderId, int32_t turn)
{
    if (static_cast<int32_t>(m_Entries.size()) >= kMaxEntries) {
        LogWarningLevel(2, "AIInbox::%s: %d entries wait already; dropped\n", who, kMaxEntries);
        return nullptr;
    }
    // The returned pointer points into the vector, so callers finish with it before anything is
    // added or removed.
    AIInboxEntry& entry = m_Entries.emplace_back();
    entry.m_Kind = kind;
    entry.m_SenderId = senderId;
    entry.m_Turn = turn;
    entry.m_Arrival = m_NextArrival++;
    entry.m_Sequence = entry.m_Arrival;
    return &entry;
}

bool AIInbox::AddMessage(const CommMessage* message, uint32_t senderId, int32_t turn)
{
    if (!message) {
        LogWarningLevel(2, "AIInbox::AddMessage: no message\n");
        return false;
    }
    AIInboxEntry* entry = NewEntry("AddMessage", AIInboxEntry::KIND_MESSAGE, senderId, turn);
    if (!entry)
        return false;
    entry->m_Sequence = static_cast<uint32_t>(message->GetId());
    entry->m_pMessage = message->Clone();
    return true;
}

bool AIInbox::AddProposal(const AllianceInvitation& invitation, int32_t turn)
{
    auto waiting = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const AIInboxEntry& entry) {
        return entry.m_Kind == AIInboxEntry::KIND_PROPOSAL && entry.m_Invitation.m_Id == invitation.m_Id;
    });
    // Handled before NewEntry, so a closed invitation is accepted even when the inbox is full or
    // no copy of it waits.
    if (invitation.m_bClosed) {
        if (waiting != m_Entries.end())
            m_Entries.erase(waiting);
        return true;
    }
    if (waiting != m_Entries.end()) {
        // Turn and arrival stay as they were, so a proposal from an earlier turn remains due after
        // its terms change.
        waiting->m_Invitation = invitation;
        return true;
    }
    AIInboxEntry* entry = NewEntry("AddProposal", AIInboxEntry::KIND_PROPOSAL,
                                   static_cast<uint32_t>(invitation.m_Inviter.m_PlayerId), turn);
    if (!entry)
        return false;
    entry->m_Sequence = invitation.m_Id;
    entry->m_Invitation = invitation;
    return true;
}

bool AIInbox::AddNotice(uint32_t otherId, int32_t kind, int32_t turn)
{
    AIInboxEntry* entry = NewEntry("AddNotice", AIInboxEntry::KIND_NOTICE, otherId, turn);
    if (!entry)
        return false;
    entry->m_NoticeKind = kind;
    return true;
}

std::vector<AIInboxEntry> AIInbox::TakeDue(int32_t turn)
{
    std::vector<AIInboxEntry> due;
    std::vector<AIInboxEntry> later;
    // The comparison is strict: an entry stamped 7 stays through TakeDue(7) and leaves with
    // TakeDue(8). Those kept retain their arrival order.
    for (AIInboxEntry& entry : m_Entries)
        (entry.m_Turn < turn ? due : later).push_back(std::move(entry));
    m_Entries.swap(later);
    // Arrival order between senders is the network's; the keys are not.
    std::stable_sort(due.begin(), due.end(), [](const AIInboxEntry& a, const AIInboxEntry& b) {
        return std::tie(a.m_SenderId, a.m_Turn, a.m_Kind, a.m_Sequence, a.m_Arrival) <
               std::tie(b.m_SenderId, b.m_Turn, b.m_Kind, b.m_Sequence, b.m_Arrival);
    });
    return due;
}
