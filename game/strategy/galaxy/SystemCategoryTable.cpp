/*
 * Keeps one list of systems grouped by category, with a position range per category and a category
 * per system index to look things up in it. Rebuild derives all three from a single sort; the
 * getters only read them and give a harmless answer for bad input.
 */
#include "game/strategy/galaxy/SystemCategoryTable.h"

#include "game/strategy/galaxy/StarSystem.h"

#include <algorithm>
#include <utility>

void SystemCategoryTable::Resize(int32_t count)
{
    // A count below 0 becomes 0, as the cast would turn it into a huge size. Only added slots get
    // kUnsorted; slots that already exist keep their category.
    m_Categories.resize(static_cast<size_t>(std::max(count, 0)), kUnsorted);
}

void SystemCategoryTable::Rebuild(const StrategyPlayer* player, const std::vector<StarSystem*>& systems)
{
    m_Sorted.clear();
    // A category that gets no systems below keeps this 0, 0 range, which callers see as empty.
    for (Range& range : m_Ranges)
        range = Range();

    std::vector<std::pair<int32_t, StarSystem*>> sorted;
    sorted.reserve(systems.size());
    // The clamp matters because the category later indexes m_Ranges.
    for (StarSystem* system : systems)
        if (system)
            sorted.emplace_back(std::clamp(system->GetRelationCategory(player), 0, kCategoryCount - 1),
                                system);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // Categories 0, 0, 2 give the ranges [0, 2) for 0 and [2, 3) for 2.
    for (size_t i = 0; i < sorted.size(); ++i) {
        const int32_t category = sorted[i].first;
        Range& range = m_Ranges[category];
        if (i == 0 || sorted[i - 1].first != category)
            range.m_Begin = static_cast<int32_t>(i);
        range.m_End = static_cast<int32_t>(i) + 1;
        m_Sorted.push_back(sorted[i].second);
    }

    Resize(static_cast<int32_t>(systems.size()));
    // m_Index picks the slot, not the position in the list; an index beyond the list's size is
    // dropped, and GetCategory answers kUnsorted for it.
    for (const auto& [category, system] : sorted) {
        const int32_t index = system->m_Index;
        if (index >= 0 && index < static_cast<int32_t>(m_Categories.size()))
            m_Categories[static_cast<size_t>(index)] = category;
    }
}

int32_t SystemCategoryTable::GetCategory(const StarSystem* system) const
{
    if (!system || system->m_Index < 0 || system->m_Index >= static_cast<int32_t>(m_Categories.size()))
        return kUnsorted;
    return m_Categories[static_cast<size_t>(system->m_Index)];
}

void SystemCategoryTable::GetRange(int32_t category, int32_t& outBegin, int32_t& outEnd) const
{
    if (category < 0 || category >= kCategoryCount) {
        outBegin = outEnd = 0;
        return;
    }
    outBegin = m_Ranges[category].m_Begin;
    outEnd = m_Ranges[category].m_End;
}

StarSystem* SystemCategoryTable::GetSortedSystem(int32_t position) const
{
    if (position < 0 || position >= GetSortedCount())
        return nullptr;
    return m_Sorted[static_cast<size_t>(position)];
}
