#include "game/strategy/model/CommMessage.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

namespace {

// The target type of each kind, by kind.
constexpr int8_t kTargetTypes[CommMessage::kKindCount] = {
    3, 3, 4, 3, 3, -1, 3, 3, 3, 4, 4, -1, -1, 4, 3, -1, 4, 3, -1, -1, -1, 4, 4, 3, 3, 3,
};

} // namespace

CommMessage::CommMessage(int32_t kind) : m_Kind(static_cast<uint8_t>(kind))
{
}

template <class F> void CommMessage::Fields(F& f)
{
    f.Int("cid", m_CommId);
    f.Int("snd", m_Sender);
    f.Int("rcp", m_RecipientMask);
    f.Int("exp", m_Expiry);
    f.Optional().Int("sent", m_SentTurn);
    f.Optional().Int("rcpt", m_RecipientClass);
    if (GetTargetType() == TARGET_SYSTEM)
        f.Int("sys", m_TargetSystem);
    else if (GetTargetType() == TARGET_PLAYER)
        f.Int("plr", m_TargetPlayer);
}

DEFINE_FIELD_SAVE_LOAD(CommMessage)

std::unique_ptr<CommMessage> CommMessage::Clone() const
{
    return std::make_unique<CommMessage>(*this);
}

int32_t CommMessage::GetTargetType() const
{
    return m_Kind < kKindCount ? static_cast<int32_t>(kTargetTypes[m_Kind])
                               : static_cast<int32_t>(TARGET_NONE);
}

bool CommMessage::HasExpiry() const
{
    return m_Kind == 6 || m_Kind == 7 || m_Kind == 8 || m_Kind == 13;
}

bool CommMessage::IsExpired(int32_t currentTurn) const
{
    if (m_Expiry != kNeverExpires && HasExpiry())
        return m_Expiry != 0 && currentTurn > m_Expiry;
    return currentTurn > static_cast<int32_t>(m_SentTurn) + 10;
}

std::unique_ptr<CommMessage> CreateCommMessage(int32_t kind)
{
    if (kind < 0 || kind >= CommMessage::kKindCount)
        return nullptr;
    return std::make_unique<CommMessage>(kind);
}

// ---------------------------------------------------------------- list

template <class F> void CommMessageList::Fields(F& f)
{
    // Each message travels as its kind and its object. A list without "nmsg"
    // is empty, and a message without "msgt" is of no kind.
    f.Optional().List("nmsg", m_Messages, kMaxMessages,
                      [](auto& each, std::unique_ptr<CommMessage>& message) {
                          int32_t kind = message ? message->GetKind() : CommMessage::kNoMessageKind;
                          each.Optional().Int("msgt", kind);
                          each.LoadOnly([&](IDataStream& stream) {
                              message = CreateCommMessage(kind);
                              if (!message && !stream.UsesLabels()) {
                                  // A positional stream cannot skip an object it cannot read.
                                  LogWarning("CommMessageList::Load: unknown message kind %d.\n", kind);
                                  stream.MarkFailed();
                              }
                          });
                          if (message)
                              each.Object("msg", *message);
                          else // a labelled stream passes over a message of a kind this game does not know
                              each.LoadOnly([](IDataStream& stream) { stream.ReadObject("msg", nullptr); });
                      });
    f.LoadOnly([this] { std::erase(m_Messages, nullptr); });
}

DEFINE_FIELD_SAVE_LOAD(CommMessageList)

void CommMessageList::Clear()
{
    while (!m_Messages.empty())
        m_Messages.pop_back();
}

void CommMessageList::RemoveAt(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_Messages.erase(m_Messages.begin() + index);
}

int32_t CommMessageList::IndexOfId(int32_t commId) const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (m_Messages[static_cast<size_t>(i)]->GetId() == commId)
            return i;
    }
    return GetCount();
}

bool CommMessageList::AddCopy(const CommMessage& message)
{
    std::unique_ptr<CommMessage> copy = message.Clone();
    if (!copy)
        return false;
    m_Messages.push_back(std::move(copy));
    return true;
}

CommMessage* CommMessageList::GetAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_Messages[static_cast<size_t>(index)].get();
}
