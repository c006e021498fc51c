#pragma once
// A player's statistics: the snapshot of one turn (PlayerStats, which the
// statistics screens and rankings read by kind), one player's snapshots by
// turn (PlayerStatsMap) and every player's (PlayerStatsHistory). The server
// fills them each turn; these classes fix their saved forms.
#include "engine/core/ISerializable.h"
#include "engine/core/WrittenForm.h"
#include "game/strategy/model/PlayerRecords.h"

#include <cstdint>
#include <map>
#include <vector>

class PlayerStats : public ISerializable {
public:
    static constexpr int32_t kStatCount = 26;
    static constexpr int32_t kClassCount = 3;
    static constexpr int32_t kCountersPerClass = 6;
    static constexpr int32_t kClassCounterCount = kClassCount * kCountersPerClass;
    // Counter numbers in m_ClassCounters (index = counter x 3 + ship class).
    enum ClassCounter : int32_t {
        COUNTER_SHIPS = 0,        // "shpt"
        COUNTER_SATELLITES = 1,   // "satt"
        COUNTER_SHIPS_LOST = 2,   // "shpl"
        COUNTER_SHIPS_KILLED = 3, // "shpk"
        COUNTER_SATS_LOST = 4,    // "satl"
        COUNTER_SATS_KILLED = 5,  // "satk"
    };

    // Kind 0 the alliance members, 1-3 income, trade income and savings, 4 and
    // 5 colonies and battles, 6 population, 7 techs, 8-25 the per-class
    // counters; 0 for any other kind.
    int64_t GetStat(int32_t kind) const;
    // The statistics graph's kinds: 2-7 as GetStat, 8-10 ships, 11-13 ships
    // lost and 14-16 ships killed by class; 0 for any other kind.
    int64_t GetValue(int32_t kind) const;
    // Stats 1-4 minus stats 5-10, and stats 1-4.
    int64_t GetNet() const;
    int64_t GetGains() const;
    // Adds to one of the eighteen per-class counters; other indexes are ignored.
    void AddToClassCount(int32_t index, int32_t amount);
    uint16_t& ClassCounter(int32_t counter, int32_t shipClass)
    {
        return m_ClassCounters[counter * kClassCount + shipClass];
    }

    // "pop" (8 raw bytes), "sacq", "slost", "trn", "almem", "inc", "tdinc",
    // "sav", "col", "bat", "tch", "ncls" and per class "cls" and its six
    // counters. Older files lack some fields; a class entry for a class outside
    // 0-2 is read and dropped.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    uint16_t m_Turn = 0;            // "trn"
    uint32_t m_AllianceMembers = 0; // "almem"
    int32_t m_Income = 0;           // "inc"
    int32_t m_TradeIncome = 0;      // "tdinc"
    int32_t m_Savings = 0;          // "sav"
    uint16_t m_Colonies = 0;        // "col"
    uint16_t m_Battles = 0;         // "bat"
    int64_t m_Population = 0;       // "pop"
    uint16_t m_Techs = 0;           // "tch"
    // Six counters per ship class, counter by counter: "shpt", "satt", "shpl",
    // "shpk", "satl", "satk", each for destroyers, cruisers and dreadnoughts.
    uint16_t m_ClassCounters[kClassCounterCount] = {};
    std::vector<SystemChangeRecord> m_SystemsAcquired; // "sacq"
    std::vector<SystemChangeRecord> m_SystemsLost;     // "slost"

    // A filed snapshot goes into every later save unchanged: its bytes are
    // kept after the first write. A copy, or a snapshot assigned over it,
    // starts without them.
    mutable WrittenForm m_SavedForm;
};

// One player's snapshots by turn.
class PlayerStatsMap : public ISerializable {
public:
    // No game runs this many turns.
    static constexpr int32_t kMaxTurns = 100000;

    // "ply", then one "stats" per snapshot in turn order. A labelled stream
    // reads snapshots until one is missing; a positional stream carries their
    // count first. A damaged or cut snapshot fails the stream (logged) and
    // leaves the map as it was.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // The snapshot of the turn, made empty first when there is none. A new
    // snapshot carries the turn, under which a load files it again.
    PlayerStats& GetTurn(int32_t turn);

    int32_t m_PlayerId = 0; // "ply"
    std::map<int32_t, PlayerStats> m_Turns;
};

// Every player's snapshots by player.
class PlayerStatsHistory : public ISerializable {
public:
    // Players are filed under their index; a saved history never holds more
    // players than a slot list has slots.
    static constexpr int32_t kMaxPlayers = 64;

    // Files a copy of the snapshot under the turn in the player's map (made
    // when missing); a null snapshot only makes the player's map.
    void Add(int32_t playerId, int32_t turn, const PlayerStats* stats);
    const PlayerStatsMap* Find(int32_t playerId) const;

    // "nply", then per player in id order "ply" and "hist" (filed under the
    // outer "ply"). A bad count or a damaged entry fails the stream (logged)
    // and leaves the history as it was.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::map<int32_t, PlayerStatsMap> m_Players;
};
