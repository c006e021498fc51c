/*
 * Keeps retreat entries identified by player, target and two keys together, found by a linear
 * search and appended when first asked for.
 */
#include "game/strategy/server/RetreatList.h"

#include <cstddef>

RetreatList::Entry* RetreatList::Find(const StrategyPlayer* player, const StarMapNode* target, int32_t key,
                                      int32_t key2, int32_t& outIndex)
{
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        Entry& entry = m_Entries[i];
        if (entry.m_pPlayer == player && entry.m_pTarget == target && entry.m_Key == key &&
            entry.m_Key2 == key2) {
            outIndex = static_cast<int32_t>(i);
            return &entry;
        }
    }
    // A miss reports the index the next appended entry will get: 3 in a list of three.
    outIndex = static_cast<int32_t>(m_Entries.size());
    return nullptr;
}

RetreatList::Entry& RetreatList::FindOrAdd(const StrategyPlayer* player, const StarMapNode* target,
                                           int32_t key, int32_t key2)
{
    int32_t index = 0;
    if (Entry* entry = Find(player, target, key, key2, index))
        return *entry;
    // Reached only after a failed search, so FindOrAdd never creates duplicates.
    m_Entries.push_back(Entry{player, target, key, key2, {}, {}, false});
    return m_Entries.back();
}
