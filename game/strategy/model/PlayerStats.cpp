/*
 * Answers queries on one turn's statistics by kind number, and saves and loads the snapshots, a
 * player's map of them and the history of all players. Each class describes its stream in one
 * Fields template used in both directions, so the field order is shared; SaveOnly and LoadOnly
 * hold the steps of one direction. The map and the history load into a fresh object and take over
 * its contents only after a complete read. Class counters lie in one flat array grouped by
 * counter, while the stream groups them by ship class, so Fields translates between the two.
 */
#include "game/strategy/model/PlayerStats.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "game/strategy/model/RecordContainers.h"

#include <type_traits>

namespace {

// The six counters of a class entry in stream order, with their counter numbers.
struct CounterLabel {
    const char* m_Label;
    int32_t m_Counter;
};
// The position here is the stream order and the number is the place in the array, and the two
// differ. "shpl" is written second but is counter 2, so for class 1 it belongs at index 2 x 3 + 1
// = 7. Changing the order changes what positional streams mean.
constexpr CounterLabel kClassEntryCounters[] = {
    {"shpt", PlayerStats::COUNTER_SHIPS},        {"shpl", PlayerStats::COUNTER_SHIPS_LOST},
    {"shpk", PlayerStats::COUNTER_SHIPS_KILLED}, {"satt", PlayerStats::COUNTER_SATELLITES},
    {"satl", PlayerStats::COUNTER_SATS_LOST},    {"satk", PlayerStats::COUNTER_SATS_KILLED},
};
// More class entries than any file of any version carries.
constexpr int32_t kMaxClassEntries = 64;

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
        // Kind 15 reads index 7, the ships lost of class 1.
        if (kind >= 8 && kind < kStatCount)
            return m_ClassCounters[kind - 8];
        return 0;
    }
}

// Kinds 0 and 1 give 0 here although GetStat knows them. From 8 on the two numberings part, so a
// kind of one must not be passed to the other.
int64_t PlayerStats::GetValue(int32_t kind) const
{
    if (kind >= 2 && kind <= 7)
        return GetStat(kind);
    if (kind < 8 || kind > 16)
        return 0;
    static constexpr int32_t kCounters[] = {COUNTER_SHIPS, COUNTER_SHIPS_LOST, COUNTER_SHIPS_KILLED};
    const int32_t shipClass = (kind - 8) % kClassCount;
    // Kind 12 gives class 4 % 3 = 1 and group 4 / 3 = 1, ships lost, hence index 2 x 3 + 1 = 7.
    // GetStat(12) would read index 4, the satellites of class 1.
    return m_ClassCounters[kCounters[(kind - 8) / kClassCount] * kClassCount + shipClass];
}

int64_t PlayerStats::GetGains() const
{
    int64_t gains = 0;
    for (int32_t kind = 1; kind <= 4; ++kind)
        gains += GetStat(kind);
    return gains;
}

// Kinds 8 to 10 are the ship counts by class. Gains of 424 with 2 battles, a population of 50, 10
// techs and 6 ships leave 356.
int64_t PlayerStats::GetNet() const
{
    int64_t net = GetGains();
    for (int32_t kind = 5; kind <= 10; ++kind)
        net -= GetStat(kind);
    return net;
}

// The amount may be negative. The sum is cut to sixteen bits, so it wraps outside 0 to 65535.
void PlayerStats::AddToClassCount(int32_t index, int32_t amount)
{
    if (index < 0 || index >= kClassCounterCount)
        return;
    m_ClassCounters[index] = static_cast<uint16_t>(m_ClassCounters[index] + amount);
}

template <class F> void PlayerStats::Fields(F& f)
{
    // The population travels as eight bytes, low byte first.
    uint8_t population[8] = {};
    // Shifting instead of copying memory keeps the bytes the same on every machine: 0x0102 is
    // stored as 02 01 and six zeros.
    f.SaveOnly([&] {
        for (int i = 0; i < 8; ++i)
            population[i] = static_cast<uint8_t>(static_cast<uint64_t>(m_Population) >> (8 * i));
    });
    if (f.Optional().Bytes("pop", population, sizeof(population))) {
        f.LoadOnly([&] {
            uint64_t value = 0;
            for (int i = 0; i < 8; ++i)
                value |= static_cast<uint64_t>(population[i]) << (8 * i);
            m_Population = static_cast<int64_t>(value);
        });
    }
    f.Optional().Vector("sacq", m_SystemsAcquired);
    f.Optional().Vector("slost", m_SystemsLost);
    f.Int("trn", m_Turn);
    f.Int("almem", m_AllianceMembers);
    f.Int("inc", m_Income);
    f.Optional().Int("tdinc", m_TradeIncome);
    f.Int("sav", m_Savings);
    f.Int("col", m_Colonies);
    f.Int("bat", m_Battles);
    // Older files stored the population here as an int; it is read and dropped.
    int32_t oldPopulation = 0;
    // Shares its label with the eight-byte field above, so it must go into a local; reading it
    // into m_Population would overwrite the full value.
    f.Legacy().Int("pop", oldPopulation);
    f.Int("tch", m_Techs);

    int32_t entries = kClassCount;
    f.Count("ncls", entries, kMaxClassEntries);
    for (int32_t i = 0; i < entries && f.Ok(); ++i) {
        // On saving, the loop index is the class. On loading it starts at 3, one past the last
        // class, which the range test below rejects; starting at 0 would let an entry without a
        // class overwrite class 0.
        int32_t shipClass = i;
        // An entry without its class is dropped.
        f.LoadOnly([&] { shipClass = 3; });
        f.Int("cls", shipClass);
        // The counters pass through a local array because the class may be unknown. All six are
        // still read, which brings the stream to the next entry.
        uint16_t values[kCountersPerClass] = {};
        f.SaveOnly([&] {
            for (int32_t c = 0; c < kCountersPerClass; ++c)
                values[c] = ClassCounter(kClassEntryCounters[c].m_Counter, shipClass);
        });
        for (int32_t c = 0; c < kCountersPerClass; ++c)
            f.Int(kClassEntryCounters[c].m_Label, values[c]);
        // Entries of unknown classes are read and passed over.
        f.LoadOnly([&] {
            // Leaves only the lambda; the loop goes on with the next entry.
            if (shipClass < 0 || shipClass >= kClassCount)
                return;
            for (int32_t c = 0; c < kCountersPerClass; ++c)
                ClassCounter(kClassEntryCounters[c].m_Counter, shipClass) = values[c];
        });
    }
}

DEFINE_FIELD_SAVE_LOAD(PlayerStats)

template <class F> void PlayerStatsMap::Fields(F& f)
{
    f.Int("ply", m_PlayerId);
    if constexpr (std::is_same_v<F, FieldWriter>) {
        // As the run below writes it, each snapshot from its kept bytes once
        // it has been saved.
        int32_t count = static_cast<int32_t>(m_Turns.size());
        if (!f.UsesLabels())
            CheckedCount(f, nullptr, count, kMaxTurns, "PlayerStatsMap::Load", "snapshot");
        f.SaveOnly([&](IDataStream& stream) {
            for (auto entry = m_Turns.begin(); entry != m_Turns.end() && f.Ok(); ++entry)
                if (!entry->second.m_SavedForm.Write(stream, "stats", entry->second))
                    break;
        });
        return;
    }
    // The first lambda hands out the stored snapshots one by one, null at the end; the second
    // files each one read. A second snapshot of the same turn replaces the first.
    auto next = m_Turns.begin();
    ObjectRun<PlayerStats>(
        f, "stats", static_cast<int32_t>(m_Turns.size()), kMaxTurns, "PlayerStatsMap::Load", "snapshot",
        [&] { return next == m_Turns.end() ? nullptr : &(next++)->second; },
        [&](PlayerStats& read, IDataStream& stream) {
            // Filed under its own turn.
            m_Turns[read.m_Turn] = std::move(read);
            if (m_Turns.size() > static_cast<size_t>(kMaxTurns)) {
                LogWarning("PlayerStatsMap::Load: more than %d snapshots\n", kMaxTurns);
                stream.MarkFailed();
            }
        });
}

void PlayerStatsMap::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

void PlayerStatsMap::Load(IDataStream& stream)
{
    // Read into a fresh map: a cut one leaves this one as it was.
    PlayerStatsMap loaded;
    // Gives the fresh map the current id, so the warning below can name a player even when the
    // read stops before "ply".
    loaded.m_PlayerId = m_PlayerId;
    if (!ReadFields(stream, loaded, {"PlayerStatsMap::Load"})) {
        LogWarning("PlayerStatsMap::Load: the statistics of player %d end early\n", loaded.m_PlayerId);
        return;
    }
    m_PlayerId = loaded.m_PlayerId;
    m_Turns = std::move(loaded.m_Turns);
}

// The reference stays valid while other turns are added, since std::map does not move its
// elements.
PlayerStats& PlayerStatsMap::GetTurn(int32_t turn)
{
    auto found = m_Turns.find(turn);
    if (found == m_Turns.end()) {
        found = m_Turns.emplace(turn, PlayerStats()).first;
        found->second.m_Turn = static_cast<uint16_t>(turn);
    }
    return found->second;
}

// A snapshot already filed for the turn is replaced. The turn passed in should equal the
// snapshot's own m_Turn, because a load files by the latter.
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

// The pointer refers into the history, which keeps ownership; null means the player has no map.
const PlayerStatsMap* PlayerStatsHistory::Find(int32_t playerId) const
{
    auto found = m_Players.find(playerId);
    return found == m_Players.end() ? nullptr : &found->second;
}

template <class F> void PlayerStatsHistory::Fields(F& f)
{
    int32_t count = static_cast<int32_t>(m_Players.size());
    CheckedCount(f, "nply", count, kMaxPlayers, "PlayerStatsHistory::Load", "player");
    auto entry = m_Players.begin();
    for (int32_t i = 0; i < count && f.Ok(); ++i) {
        int32_t playerId = 0;
        f.SaveOnly([&] { playerId = entry->first; });
        const bool found = f.Int("ply", playerId);
        // A repeated id yields the map already made for it, not a second one.
        f.LoadOnly([&] { entry = m_Players.try_emplace(playerId).first; });
        // Failing the stream makes Load discard the whole fresh history, including the entry just
        // made for this id.
        if (!found || !f.Object("hist", entry->second)) {
            // Every entry the count promises must be there.
            f.LoadOnly([](IDataStream& stream) { stream.MarkFailed(); });
            break;
        }
        // Filed under the outer id, whatever the inner record says.
        f.LoadOnly([&] { entry->second.m_PlayerId = playerId; });
        // Only saving walks the map in order; loading sets the iterator anew from each id.
        f.SaveOnly([&] { ++entry; });
    }
}

void PlayerStatsHistory::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

void PlayerStatsHistory::Load(IDataStream& stream)
{
    // Read into a fresh history: a cut one leaves this one as it was.
    PlayerStatsHistory loaded;
    if (!ReadFields(stream, loaded, {"PlayerStatsHistory::Load"})) {
        LogWarning("PlayerStatsHistory::Load: the statistics history ends early\n");
        return;
    }
    m_Players = std::move(loaded.m_Players);
}
