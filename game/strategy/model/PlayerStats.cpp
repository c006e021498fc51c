#include "game/strategy/model/PlayerStats.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/RecordContainers.h"

namespace {

// The six counters of a class entry in stream order, with their counter numbers.
struct CounterLabel {
    const char* m_Label;
    int32_t m_Counter;
};
constexpr CounterLabel kClassEntryCounters[] = {
    {"shpt", PlayerStats::COUNTER_SHIPS},        {"shpl", PlayerStats::COUNTER_SHIPS_LOST},
    {"shpk", PlayerStats::COUNTER_SHIPS_KILLED}, {"satt", PlayerStats::COUNTER_SATELLITES},
    {"satl", PlayerStats::COUNTER_SATS_LOST},    {"satk", PlayerStats::COUNTER_SATS_KILLED},
};
// More class entries than any file of any version carries.
constexpr int32_t kMaxClassEntries = 64;

// An integer field of a snapshot: the value when the stream has it.
template <typename T> void ReadNarrow(IDataStream& stream, const char* label, T& value, bool quiet = false)
{
    int32_t read = 0;
    if (quiet)
        stream.SuppressMissingLabelWarning();
    if (stream.ReadInt(label, read))
        value = static_cast<T>(read);
}

void WritePopulation(IDataStream& stream, int64_t population)
{
    uint8_t bytes[8];
    const uint64_t value = static_cast<uint64_t>(population);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    stream.WriteBytes("pop", bytes, sizeof(bytes));
}

bool ReadPopulation(IDataStream& stream, int64_t& population)
{
    uint8_t bytes[8] = {};
    stream.SuppressMissingLabelWarning();
    if (!stream.ReadBytes("pop", bytes, sizeof(bytes)))
        return false;
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    population = static_cast<int64_t>(value);
    return true;
}

// Reads "stats" snapshots into the map under their own turns.
bool ReadSnapshot(IDataStream& stream, std::map<int32_t, PlayerStats>& turns)
{
    PlayerStats stats;
    if (stream.UsesLabels())
        stream.SuppressMissingLabelWarning();
    if (!stream.ReadObject("stats", &stats) || stream.HasFailed())
        return false;
    turns[stats.m_Turn] = std::move(stats);
    return true;
}

} // namespace

int64_t PlayerStats::GetStat(int32_t kind) const
{
    switch (kind) {
    case 0:
        return m_AllianceMembers;
    case 1:
        return m_Income;
    case 2:
        return m_TradeIncome;
    case 3:
        return m_Savings;
    case 4:
        return m_Colonies;
    case 5:
        return m_Battles;
    case 6:
        return m_Population;
    case 7:
        return m_Techs;
    default:
        if (kind >= 8 && kind < kStatCount)
            return m_ClassCounters[kind - 8];
        return 0;
    }
}

int64_t PlayerStats::GetGains() const
{
    int64_t gains = 0;
    for (int32_t kind = 1; kind <= 4; ++kind)
        gains += GetStat(kind);
    return gains;
}

int64_t PlayerStats::GetNet() const
{
    int64_t net = GetGains();
    for (int32_t kind = 5; kind <= 10; ++kind)
        net -= GetStat(kind);
    return net;
}

void PlayerStats::AddToClassCount(int32_t index, int32_t amount)
{
    if (index < 0 || index >= kClassCounterCount)
        return;
    m_ClassCounters[index] = static_cast<uint16_t>(m_ClassCounters[index] + amount);
}

void PlayerStats::Save(IDataStream& stream)
{
    WritePopulation(stream, m_Population);
    StreamWriteContainer(stream, "sacq", m_SystemsAcquired);
    StreamWriteContainer(stream, "slost", m_SystemsLost);
    stream.WriteInt("trn", m_Turn);
    stream.WriteInt("almem", static_cast<int32_t>(m_AllianceMembers));
    stream.WriteInt("inc", m_Income);
    stream.WriteInt("tdinc", m_TradeIncome);
    stream.WriteInt("sav", m_Savings);
    stream.WriteInt("col", m_Colonies);
    stream.WriteInt("bat", m_Battles);
    stream.WriteInt("tch", m_Techs);
    stream.WriteInt("ncls", kClassCount);
    for (int32_t shipClass = 0; shipClass < kClassCount; ++shipClass) {
        stream.WriteInt("cls", shipClass);
        for (const CounterLabel& counter : kClassEntryCounters)
            stream.WriteInt(counter.m_Label, ClassCounter(counter.m_Counter, shipClass));
    }
}

void PlayerStats::Load(IDataStream& stream)
{
    ReadPopulation(stream, m_Population);
    stream.SuppressMissingLabelWarning();
    StreamReadContainer(stream, "sacq", &m_SystemsAcquired);
    stream.SuppressMissingLabelWarning();
    StreamReadContainer(stream, "slost", &m_SystemsLost);
    ReadNarrow(stream, "trn", m_Turn);
    ReadNarrow(stream, "almem", m_AllianceMembers);
    ReadNarrow(stream, "inc", m_Income);
    ReadNarrow(stream, "tdinc", m_TradeIncome, true);
    ReadNarrow(stream, "sav", m_Savings);
    ReadNarrow(stream, "col", m_Colonies);
    ReadNarrow(stream, "bat", m_Battles);
    // Older files stored the population here as an int; it is read and
    // dropped. A positional stream holds only what Save wrote.
    if (stream.UsesLabels()) {
        int32_t scratch = 0;
        ReadNarrow(stream, "pop", scratch, true);
    }
    ReadNarrow(stream, "tch", m_Techs);

    int32_t entries = 0;
    ReadNarrow(stream, "ncls", entries);
    if (entries < 0 || entries > kMaxClassEntries) {
        LogWarning("PlayerStats::Load: bad class entry count %d\n", entries);
        stream.MarkFailed();
        return;
    }
    for (int32_t i = 0; i < entries && !stream.HasFailed(); ++i) {
        int32_t shipClass = 3;
        ReadNarrow(stream, "cls", shipClass);
        uint16_t values[kCountersPerClass] = {};
        for (int32_t c = 0; c < kCountersPerClass; ++c)
            ReadNarrow(stream, kClassEntryCounters[c].m_Label, values[c]);
        if (shipClass < 0 || shipClass >= kClassCount)
            continue;
        for (int32_t c = 0; c < kCountersPerClass; ++c)
            ClassCounter(kClassEntryCounters[c].m_Counter, shipClass) = values[c];
    }
}

void PlayerStatsMap::Save(IDataStream& stream)
{
    stream.WriteInt("ply", m_PlayerId);
    // A labelled stream reads snapshots until one is missing; a positional one
    // cannot tell where they end, so it carries their count.
    if (!stream.UsesLabels())
        stream.WriteInt(nullptr, static_cast<int32_t>(m_Turns.size()));
    for (auto& [turn, stats] : m_Turns)
        stream.WriteObject("stats", &stats);
}

void PlayerStatsMap::Load(IDataStream& stream)
{
    int32_t playerId = m_PlayerId;
    StreamReadInt32(stream, "ply", &playerId);
    std::map<int32_t, PlayerStats> turns;
    if (stream.UsesLabels()) {
        while (!stream.HasFailed() && ReadSnapshot(stream, turns)) {
            if (turns.size() > static_cast<size_t>(kMaxTurns)) {
                LogWarning("PlayerStatsMap::Load: more than %d snapshots\n", kMaxTurns);
                stream.MarkFailed();
                return;
            }
        }
    } else {
        int32_t count = 0;
        StreamReadInt32(stream, nullptr, &count);
        if (count < 0 || count > kMaxTurns) {
            LogWarning("PlayerStatsMap::Load: bad snapshot count %d\n", count);
            stream.MarkFailed();
            return;
        }
        for (int32_t i = 0; i < count && ReadSnapshot(stream, turns); ++i) {
        }
    }
    if (stream.HasFailed()) {
        LogWarning("PlayerStatsMap::Load: the statistics of player %d end early\n", playerId);
        return;
    }
    m_PlayerId = playerId;
    m_Turns = std::move(turns);
}

PlayerStats& PlayerStatsMap::GetTurn(int32_t turn)
{
    auto found = m_Turns.find(turn);
    if (found == m_Turns.end()) {
        found = m_Turns.emplace(turn, PlayerStats()).first;
        found->second.m_Turn = static_cast<uint16_t>(turn);
    }
    return found->second;
}

void PlayerStatsHistory::Add(int32_t playerId, int32_t turn, const PlayerStats* stats)
{
    auto found = m_Players.find(playerId);
    if (found == m_Players.end()) {
        found = m_Players.emplace(playerId, PlayerStatsMap()).first;
        found->second.m_PlayerId = playerId;
    }
    if (stats)
        found->second.m_Turns[turn] = *stats;
}

const PlayerStatsMap* PlayerStatsHistory::Find(int32_t playerId) const
{
    auto found = m_Players.find(playerId);
    return found == m_Players.end() ? nullptr : &found->second;
}

void PlayerStatsHistory::Save(IDataStream& stream)
{
    stream.WriteInt("nply", static_cast<int32_t>(m_Players.size()));
    for (auto& [playerId, map] : m_Players) {
        stream.WriteInt("ply", playerId);
        stream.WriteObject("hist", &map);
    }
}

void PlayerStatsHistory::Load(IDataStream& stream)
{
    int32_t count = 0;
    StreamReadInt32(stream, "nply", &count);
    if (count < 0 || count > kMaxPlayers) {
        LogWarning("PlayerStatsHistory::Load: bad player count %d\n", count);
        stream.MarkFailed();
        return;
    }
    std::map<int32_t, PlayerStatsMap> players;
    for (int32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        int32_t playerId = 0;
        if (!StreamReadInt32(stream, "ply", &playerId) || !stream.ReadObject("hist", &players[playerId])) {
            // Every entry the count promises must be there.
            stream.MarkFailed();
            break;
        }
        // Filed under the outer id, whatever the inner record says.
        players[playerId].m_PlayerId = playerId;
    }
    if (stream.HasFailed()) {
        LogWarning("PlayerStatsHistory::Load: the statistics history ends early\n");
        return;
    }
    m_Players = std::move(players);
}
