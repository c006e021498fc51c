#pragma once
// One player's statistics for one turn, as the server records them for the
// rankings and the statistics screens, read by kind.
#include <cstdint>

class PlayerStats {
public:
    static constexpr int32_t kStatCount = 26;
    static constexpr int32_t kClassCounterCount = 18;

    // Kind 0 the alliance members, 1-3 income, trade income and savings, 4 and
    // 5 colonies and battles, 6 population, 7 techs, 8-25 the per-class
    // counters; 0 for any other kind.
    int64_t GetStat(int32_t kind) const;
    // Stats 1-4 minus stats 5-10, and stats 1-4.
    int64_t GetNet() const;
    int64_t GetGains() const;
    // Adds to one of the eighteen per-class counters; other indexes are ignored.
    void AddToClassCount(int32_t index, int32_t amount);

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
};
