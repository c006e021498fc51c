/*
 * Hands out the colours of the player colour table, each at most once until the pool is rebuilt.
 * BuildFromTable fills m_Colors and m_Available in parallel, so an index found in one is valid in
 * the other, and it has to run before anything can be taken. The take methods then only clear
 * bits; nothing here gives a single colour back.
 */
#include "game/strategy/model/PlayerColorPool.h"

#include "engine/core/RandomSource.h"

#include <algorithm>
#include <cstring>

int32_t TakeRandomFreeEntry(std::vector<bool>& available, RandomSource* random)
{
    const auto free = static_cast<uint32_t>(std::count(available.begin(), available.end(), true));
    // The count is unsigned, so 0 has to leave here: free - 1 below would wrap to the largest
    // value.
    if (!random || free == 0)
        return -1;
    // NextBelow includes its bound: free - 1 gives 0 to free - 1.
    uint32_t k = random->GetGenerator().NextBelow(free - 1);
    for (size_t i = 0; i < available.size(); ++i) {
        if (!available[i])
            continue;
        // With flags 0, 1, 1 and k = 1, index 1 lowers k to 0 and index 2 is taken.
        if (k == 0) {
            available[i] = false;
            return static_cast<int32_t>(i);
        }
        --k;
    }
    return -1;
}

void PlayerColorPool::BuildFromTable()
{
    m_Default = GetDefaultPlayerColor();
    m_Colors.clear();
    m_Available.clear();
    for (const PlayerColorEntry& entry : GetPlayerColorTable()) {
        if (entry.m_bExcluded)
            continue;
        m_Colors.push_back(entry.m_Color);
        m_Available.push_back(true);
    }
}

int32_t PlayerColorPool::GetFreeCount() const
{
    return static_cast<int32_t>(std::count(m_Available.begin(), m_Available.end(), true));
}

bool PlayerColorPool::Take(const PlayerColor& color)
{
    for (size_t i = 0; i < m_Colors.size() && i < m_Available.size(); ++i) {
        if (std::memcmp(m_Colors[i].m_Code, color.m_Code, sizeof(color.m_Code)) != 0)
            continue;
        // The first match decides, so a later entry with the same code is not tried.
        if (!m_Available[i])
            return false;
        m_Available[i] = false;
        return true;
    }
    return false;
}

PlayerColor PlayerColorPool::TakeRandom(RandomSource* random)
{
    const int32_t index = TakeRandomFreeEntry(m_Available, random);
    return index < 0 ? m_Default : m_Colors[static_cast<size_t>(index)];
}

PlayerColor PlayerColorPool::TakeFirstFree()
{
    for (size_t i = 0; i < m_Colors.size() && i < m_Available.size(); ++i) {
        if (!m_Available[i])
            continue;
        m_Available[i] = false;
        return m_Colors[i];
    }
    return m_Default;
}
