#pragma once
// The groups ships retreat from a battle in: one per player, destination,
// retreat mode and group key, in the order they were first needed. The retreat
// step of the battle results fills the groups and sends them off.
#include <cstdint>
#include <vector>

class StarFleet;
class StarMapNode;
class StarShip;
class StrategyPlayer;

class RetreatList {
public:
    struct Entry {
        const StrategyPlayer* m_pPlayer = nullptr;
        const StarMapNode* m_pTarget = nullptr;
        int32_t m_Key = 0;   // the retreat mode
        int32_t m_Key2 = -1; // the group key
        // The group's ships in request order, the fleets that leave whole, and
        // whether the others need a new fleet.
        std::vector<StarShip*> m_Ships;
        std::vector<StarFleet*> m_Fleets;
        bool m_bNeedsNewFleet = false;
    };

    // The first entry of the player with that target and both keys, and its
    // index; null and the list's length when there is none.
    Entry* Find(const StrategyPlayer* player, const StarMapNode* target, int32_t key, int32_t key2,
                int32_t& outIndex);
    // The matching entry, appended when there is none.
    Entry& FindOrAdd(const StrategyPlayer* player, const StarMapNode* target, int32_t key, int32_t key2);

    std::vector<Entry> m_Entries;
};
