#include "game/strategy/model/PlayerEvents.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/galaxy/StarMapNode.h"

#include <utility>

namespace {

bool ReadCount(IDataStream& stream, const char* label, int32_t limit, int32_t& count)
{
    count = 0;
    if (!StreamReadInt32(stream, label, &count)) {
        LogWarning("PlayerEvents::Load: \"%s\" is missing\n", label);
        stream.MarkFailed();
        return false;
    }
    if (count < 0 || count > limit) {
        LogWarning("PlayerEvents::Load: bad %s %d\n", label, count);
        stream.MarkFailed();
        count = 0;
        return false;
    }
    return true;
}

// A field every event has: without it the rest of the log cannot be trusted.
template <typename Read> bool Required(IDataStream& stream, const char* label, Read&& read)
{
    if (stream.HasFailed())
        return false;
    if (read())
        return true;
    LogWarning("PlayerEvents::Load: \"%s\" is missing\n", label);
    stream.MarkFailed();
    return false;
}

bool ReadEvent(IDataStream& stream, PlayerEvent& event)
{
    Vec3Serializer position(event.m_Position);
    const bool ok =
        Required(stream, "EvDsc",
                 [&] { return StreamReadStdString(stream, "EvDsc", event.m_Description); }) &&
        Required(stream, "EvMsg", [&] { return StreamReadStdString(stream, "EvMsg", event.m_Message); }) &&
        Required(stream, "EvImg", [&] { return StreamReadStdString(stream, "EvImg", event.m_Image); }) &&
        Required(stream, "EvLoc", [&] { return StreamReadInt32(stream, "EvLoc", &event.m_Location); }) &&
        Required(stream, "EvPos", [&] { return stream.ReadObject("EvPos", &position); });
    if (!ok)
        return false;
    // Older logs have neither: each keeps its default and the next event still reads.
    stream.SuppressMissingLabelWarning();
    StreamReadInt32(stream, "EvAct", &event.m_Action);
    stream.SuppressMissingLabelWarning();
    StreamReadInt32(stream, "EvCID", &event.m_CombatId);
    return !stream.HasFailed();
}

} // namespace

void PlayerEvents::Save(IDataStream& stream)
{
    stream.WriteInt("NumTurns", static_cast<int32_t>(m_Turns.size()));
    for (PlayerEventTurn& turn : m_Turns) {
        stream.WriteInt("EvTurn", turn.m_Turn);
        stream.WriteInt("NumEvs", static_cast<int32_t>(turn.m_Events.size()));
        for (PlayerEvent& event : turn.m_Events) {
            stream.WriteString("EvDsc", event.m_Description.c_str());
            stream.WriteString("EvMsg", event.m_Message.c_str());
            stream.WriteString("EvImg", event.m_Image.c_str());
            stream.WriteInt("EvLoc", event.m_Location);
            Vec3Serializer position(event.m_Position);
            stream.WriteObject("EvPos", &position);
            stream.WriteInt("EvAct", event.m_Action);
            stream.WriteInt("EvCID", event.m_CombatId);
        }
    }
}

void PlayerEvents::Load(IDataStream& stream)
{
    m_Turns.clear();
    int32_t turns = 0;
    if (!ReadCount(stream, "NumTurns", kMaxTurns, turns))
        return;
    for (int32_t t = 0; t < turns && !stream.HasFailed(); ++t) {
        PlayerEventTurn turn;
        int32_t events = 0;
        if (!Required(stream, "EvTurn", [&] { return StreamReadInt32(stream, "EvTurn", &turn.m_Turn); }) ||
            !ReadCount(stream, "NumEvs", kMaxEventsPerTurn, events))
            break;
        for (int32_t e = 0; e < events; ++e) {
            PlayerEvent event;
            if (!ReadEvent(stream, event))
                break;
            turn.m_Events.push_back(std::move(event));
        }
        m_Turns.push_back(std::move(turn));
    }
}

PlayerEventTurn* PlayerEvents::FindTurn(int32_t turn)
{
    // The current turn's bucket is the last one in play.
    for (auto it = m_Turns.rbegin(); it != m_Turns.rend(); ++it) {
        if (it->m_Turn == turn)
            return &*it;
    }
    return nullptr;
}

PlayerEventTurn& PlayerEvents::GetBucket(int32_t turn)
{
    if (PlayerEventTurn* entry = FindTurn(turn))
        return *entry;
    m_Turns.push_back({turn, {}});
    return m_Turns.back();
}

PlayerEvent* PlayerEvents::GetEvent(int32_t turn, int32_t index)
{
    PlayerEventTurn* entry = FindTurn(turn);
    if (!entry || index < 0 || index >= static_cast<int32_t>(entry->m_Events.size()))
        return nullptr;
    return &entry->m_Events[static_cast<size_t>(index)];
}

void PlayerEvents::AddEvent(int32_t turn, const PlayerEvent& event)
{
    PlayerEventTurn& bucket = GetBucket(turn);
    if (!IsDuplicate(&bucket, event))
        bucket.m_Events.push_back(event);
    Prune(turn);
}

void PlayerEvents::SetBucket(int32_t turn, std::vector<PlayerEvent> events)
{
    GetBucket(turn).m_Events = std::move(events);
    Prune(turn);
}

void PlayerEvents::Prune(int32_t turn)
{
    const int64_t limit = static_cast<int64_t>(turn) - kKeptTurns;
    size_t old = 0;
    while (old < m_Turns.size() && m_Turns[old].m_Turn < limit)
        ++old;
    // The newest bucket below the limit stays.
    if (old >= 2)
        m_Turns.erase(m_Turns.begin(), m_Turns.begin() + static_cast<std::ptrdiff_t>(old - 1));
}

const PlayerEvent* PlayerEvents::IsDuplicate(const PlayerEventTurn* bucket, const PlayerEvent& event)
{
    if (!bucket)
        return nullptr;
    for (const PlayerEvent& other : bucket->m_Events) {
        if (other.m_Action == event.m_Action && other.m_Location == event.m_Location &&
            other.m_Position.x == event.m_Position.x && other.m_Position.y == event.m_Position.y &&
            other.m_Position.z == event.m_Position.z && other.m_Message == event.m_Message &&
            other.m_Image == event.m_Image && other.m_Description == event.m_Description)
            return &other;
    }
    return nullptr;
}

void PlayerEvents::ClearLocation(int32_t objectId)
{
    for (PlayerEventTurn& entry : m_Turns) {
        for (PlayerEvent& event : entry.m_Events) {
            if (event.m_Location == objectId)
                event.m_Location = 0;
        }
    }
}

void PostPlayerEvent(PlayerEvents& log, PlayerEventDescription description)
{
    PlayerEvent event;
    event.m_Description = std::move(description.m_Summary);
    event.m_Message = std::move(description.m_Message);
    event.m_Image = description.m_pLabel ? description.m_pLabel : "";
    if (description.m_pLocation) {
        event.m_Location = static_cast<int32_t>(description.m_pLocation->GetID());
        event.m_Position = description.m_pLocation->GetPosition();
    } else if (description.m_pPositionSource) {
        event.m_Position = description.m_pPositionSource->GetPosition();
    }
    event.m_Action = description.m_Action;
    log.AddEvent(description.m_Turn, event);
}
