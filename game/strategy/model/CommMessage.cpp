#include "game/strategy/model/CommMessage.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <string>

namespace {

// The target type of each kind, by kind.
constexpr int8_t kTargetTypes[CommMessage::kKindCount] = {
    3, 3, 4, 3, 3, -1, 3, 3, 3, 4, 4, -1, -1, 4, 3, -1, 4, 3, -1, -1, -1, 4, 4, 3, 3, 3,
};

const char* const kKindNames[CommMessage::kKindCount] = {
    "COMMDEC_I_WANT",
    "COMMDEC_I_DONT_WANT",
    "COMMDEC_I_SAW",
    "COMMREQ_SYSTEM_STATS",
    "COMMDEC_SYSTEM_STATS",
    "COMMDEC_MY_STATS",
    "COMMREQ_RALLY_AT",
    "COMMREQ_ATTACK_AT",
    "COMMREQ_DEFEND_AT",
    "COMMDEC_SEVERED_ALLIANCE",
    "COMMREQ_SEVER_ALLIANCE",
    "COMMREQ_MONEY",
    "COMMREQ_RESEARCH",
    "COMMREQ_HARASS_PLAYER",
    "COMMREQ_HARASS_SYSTEM",
    "COMMREQ_STOP_HARASSING_ME",
    "COMMREQ_STOP_HARASSING_PLAYER",
    "COMMREQ_STOP_HARASSING_SYSTEM",
    "COMMDEC_CURSE",
    "COMMDEC_THANKS",
    "COMMDEC_SORRY",
    "COMMDEC_I_HATE",
    "COMMDEC_I_LIKE",
    "COMMDEC_SYSTEM_NOTES",
    "COMMREQ_STOP_MINING",
    "COMMREQ_STOP_COLONIZING",
};

DECLARE_LOCALIZED_STRING(s_ExpiryUrgent, "COMMEXP_MSGTEXT_URGENT");
DECLARE_LOCALIZED_STRING(s_ExpiryByTurn, "COMMEXP_MSGTEXT_BYTURN");

// Texts are cut where the game's formatter cuts them.
constexpr size_t kMaxText = 256;

std::string FormatText(const char* format, const char* argument)
{
    char buffer[kMaxText];
    FormatStringArgs(buffer, sizeof(buffer), format, argument);
    return buffer;
}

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

bool CommMessage::IsValid(const IStrategySim& game) const
{
    if (m_CommId != -1 && (m_CommId & 15) != m_Sender)
        return false;
    if (m_Sender >= game.GetPlayerCount() || m_RecipientMask == 0)
        return false;
    const NetworkIDMap* ids = game.GetNetworkIDMap();
    switch (GetTargetType()) {
    case TARGET_SYSTEM:
        return ids && dynamic_cast<StarSystem*>(ids->Lookup(m_TargetSystem)) != nullptr;
    case TARGET_PLAYER:
        return ids && dynamic_cast<StrategyPlayer*>(ids->Lookup(m_TargetPlayer)) != nullptr;
    default:
        return true;
    }
}

bool CommMessage::Describe(std::string& out, const IStrategySim& game) const
{
    out.clear();
    std::string format;
    if (!StringTable::Find(format, (std::string(CommMessageKindName(m_Kind)) + "_FORMAT").c_str()))
        return false;
    std::string target;
    const NetworkIDMap* ids = game.GetNetworkIDMap();
    if (ids && GetTargetType() == TARGET_SYSTEM) {
        if (const auto* system = dynamic_cast<StarSystem*>(ids->Lookup(m_TargetSystem)))
            target = system->m_Name;
    } else if (ids && GetTargetType() == TARGET_PLAYER) {
        if (const auto* player = dynamic_cast<StrategyPlayer*>(ids->Lookup(m_TargetPlayer)))
            target = player->m_Name;
    }
    out = FormatText(format.c_str(), target.c_str());
    if (m_Expiry == 0)
        out += std::string("  ") + s_ExpiryUrgent;
    else if (m_Expiry != kNeverExpires)
        out += "  " + FormatText(s_ExpiryByTurn, std::to_string(m_Expiry).c_str());
    return true;
}

bool CommMessage::IsRecipientIndex(int32_t index) const
{
    return index >= 0 && index < 16 && (m_RecipientMask & (1u << index)) != 0 && index != m_Sender;
}

const char* CommMessageKindName(int32_t kind)
{
    return kind >= 0 && kind < CommMessage::kKindCount ? kKindNames[kind] : "";
}

void RegisterCommMessageLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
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
