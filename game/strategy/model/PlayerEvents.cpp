/*
 * Keeps a player's events in per-turn buckets, and saves and loads them. PostPlayerEvent turns a
 * description into an entry and passes it to AddEvent, which finds or appends the bucket, skips an
 * equal entry and prunes old buckets. Fields is one walk for both directions, with the load-only
 * and save-only steps choosing between fresh objects and the stored ones. Finding a turn searches
 * from the back and pruning works from the front, so both lean on buckets being appended in
 * ascending turn order.
 */
#include "game/strategy/model/PlayerEvents.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarMapNode.h"

#include <utility>

namespace {

// A field every event has: without it the rest of the log cannot be trusted.
template <class F> bool Required(F& f, const char* label, bool found)
{
    // The result of the read matters only on a load. Marking the stream failed is what makes the
    // callers' chains and loops stop.
    f.LoadOnly([&](IDataStream& stream) {
        if (found)
            return;
        LogWarning("PlayerEvents::Load: \"%s\" is missing\n", label);
        stream.MarkFailed();
    });
    return f.Ok();
}

template <class F> bool Count(F& f, const char* label, int32_t limit, int32_t& count)
{
    if (!Required(f, label, f.Int(label, count)))
        return false;
    // The count is checked before a caller loops on it. The limit itself is accepted: with 100000,
    // a count of 100000 passes, while 100001 or -1 fails the stream.
    f.LoadOnly([&](IDataStream& stream) {
        if (count < 0 || count > limit) {
            LogWarning("PlayerEvents::Load: bad %s %d\n", label, count);
            stream.MarkFailed();
        }
    });
    return f.Ok();
}

template <class F> bool EventFields(F& f, PlayerEvent& event)
{
    // The chain stops at the first field that fails, so the log names that one and the fields
    // after it are not tried.
    const bool ok = Required(f, "EvDsc", f.String("EvDsc", event.m_Description)) &&
                    Required(f, "EvMsg", f.String("EvMsg", event.m_Message)) &&
                    Required(f, "EvImg", f.String("EvImg", event.m_Image)) &&
                    Required(f, "EvLoc", f.Int("EvLoc", event.m_Location)) &&
                    Required(f, "EvPos", f.Object("EvPos", event.m_Position));
    if (!ok)
        return false;
    // Older logs have neither: each keeps its default and the next event still reads.
    f.Optional().Int("EvAct", event.m_Action);
    f.Optional().Int("EvCID", event.m_CombatId);
    return f.Ok();
}

} // namespace

template <class F> void PlayerEvents::Fields(F& f)
{
    int32_t turns = static_cast<int32_t>(m_Turns.size());
    f.LoadOnly([this] { m_Turns.clear(); });
    if (!Count(f, "NumTurns", kMaxTurns, turns))
        return;
    for (int32_t t = 0; t < turns && f.Ok(); ++t) {
        // Reading fills a fresh bucket, kept with the events that arrived.
        PlayerEventTurn read;
        PlayerEventTurn* turn = &read;
        // Saving points at the stored bucket so the same calls below write it. On a load m_Turns
        // has no element t yet, so it must not be indexed there.
        f.SaveOnly([&] { turn = &m_Turns[static_cast<size_t>(t)]; });
        int32_t events = static_cast<int32_t>(turn->m_Events.size());
        // A bucket whose turn number or event count fails is dropped, because this break skips the
        // append at the end of the loop.
        if (!Required(f, "EvTurn", f.Int("EvTurn", turn->m_Turn)) ||
            !Count(f, "NumEvs", kMaxEventsPerTurn, events))
            break;
        for (int32_t e = 0; e < events; ++e) {
            PlayerEvent readEvent;
            PlayerEvent* event = &readEvent;
            f.SaveOnly([&] { event = &turn->m_Events[static_cast<size_t>(e)]; });
            // This leaves the event loop only. The append below is still reached with the events
            // read before the failure, and f.Ok() then ends the outer loop.
            if (!EventFields(f, *event))
                break;
            f.LoadOnly([&] { read.m_Events.push_back(std::move(readEvent)); });
        }
        f.LoadOnly([&] { m_Turns.push_back(std::move(read)); });
    }
}

DEFINE_FIELD_SAVE_LOAD(PlayerEvents)

PlayerEventTurn* PlayerEvents::FindTurn(int32_t turn)
{
    // The current turn's bucket is the last one in play.
    for (auto it = m_Turns.rbegin(); it != m_Turns.rend(); ++it) {
        if (it->m_Turn == turn)
            return &*it;
    }
    return nullptr;
}

// The reference points into m_Turns, so a later append or prune can invalidate it; use it before
// either.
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
    // The bucket is used up before Prune runs, since erasing older buckets moves the later ones.
    if (!IsDuplicate(&bucket, event))
        bucket.m_Events.push_back(event);
    Prune(turn);
}

void PlayerEvents::SetBucket(int32_t turn, std::vector<PlayerEvent> events)
{
    // Replaces whatever the bucket held, without the duplicate check that AddEvent makes.
    GetBucket(turn).m_Events = std::move(events);
    Prune(turn);
}

void PlayerEvents::Prune(int32_t turn)
{
    // Computed in 64 bits so the subtraction cannot overflow. For turn 100 the limit is 50: with
    // buckets 10, 20 and 50, old becomes 2, bucket 10 is erased, 20 stays as the newest old one
    // and 50 is not old.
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
        // Positions are compared exactly. Two events without a position both hold FLT_MAX and so
        // still match.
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
            // Only the id is reset, to the default 0; the event keeps its stored position.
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
    // A std::string must not be assigned a null pointer, hence the empty text.
    event.m_Image = description.m_pLabel ? description.m_pLabel : "";
    // A location node gives both id and position. The second source gives a position alone,
    // leaving the id 0, and with neither the position stays at FLT_MAX.
    if (description.m_pLocation) {
        event.m_Location = static_cast<int32_t>(description.m_pLocation->GetID());
        event.m_Position = description.m_pLocation->GetPosition();
    } else if (description.m_pPositionSource) {
        event.m_Position = description.m_pPositionSource->GetPosition();
    }
    event.m_Action = description.m_Action;
    log.AddEvent(description.m_Turn, event);
}
