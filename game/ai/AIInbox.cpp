#include "game/ai/AIInbox.h"

#include "engine/core/Log.h"
#include "game/strategy/model/CommMessage.h"

#include <algorithm>
#include <tuple>

bool AIInbox::AddMessage(const CommMessage* message, uint32_t senderId, int32_t turn)
{
    if (!message) {
        LogWarningLevel(2, "AIInbox::AddMessage: no message\n");
        return false;
    }
    AIInboxEntry entry;
    entry.m_Kind = AIInboxEntry::KIND_MESSAGE;
    entry.m_SenderId = senderId;
    entry.m_Turn = turn;
    entry.m_Sequence = static_cast<uint32_t>(message->GetId());
    entry.m_Arrival = m_NextArrival++;
    entry.m_pMessage = message->Clone();
    m_Entries.push_back(std::move(entry));
    return true;
}

void AIInbox::AddProposal(const AllianceInvitation& invitation, int32_t turn)
{
    auto waiting = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const AIInboxEntry& entry) {
        return entry.m_Kind == AIInboxEntry::KIND_PROPOSAL && entry.m_Invitation.m_Id == invitation.m_Id;
    });
    if (invitation.m_bClosed) {
        if (waiting != m_Entries.end())
            m_Entries.erase(waiting);
        return;
    }
    if (waiting != m_Entries.end()) {
        waiting->m_Invitation = invitation;
        return;
    }
    AIInboxEntry entry;
    entry.m_Kind = AIInboxEntry::KIND_PROPOSAL;
    entry.m_SenderId = static_cast<uint32_t>(invitation.m_Inviter.m_PlayerId);
    entry.m_Turn = turn;
    entry.m_Sequence = invitation.m_Id;
    entry.m_Arrival = m_NextArrival++;
    entry.m_Invitation = invitation;
    m_Entries.push_back(std::move(entry));
}

void AIInbox::AddNotice(uint32_t otherId, int32_t kind, int32_t turn)
{
    AIInboxEntry entry;
    entry.m_Kind = AIInboxEntry::KIND_NOTICE;
    entry.m_SenderId = otherId;
    entry.m_Turn = turn;
    entry.m_Arrival = m_NextArrival++;
    entry.m_Sequence = entry.m_Arrival;
    entry.m_NoticeKind = kind;
    m_Entries.push_back(std::move(entry));
}

std::vector<AIInboxEntry> AIInbox::TakeDue(int32_t turn)
{
    std::vector<AIInboxEntry> due;
    std::vector<AIInboxEntry> later;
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
