#pragma once
// A client's star systems sorted by their relation to its local player (the
// six categories of StarSystem::GetRelationCategory: own, allied and enemy
// colonies, explored free systems, unknown systems, destroyed systems), so that
// scripts and screens can walk one category at a time and ask any system's
// category quickly. The client sizes it when it learns the number of systems
// and rebuilds it when its view of the galaxy changes.
#include <cstdint>
#include <vector>

class StarSystem;
class StrategyPlayer;

class SystemCategoryTable {
public:
    static constexpr int32_t kCategoryCount = 6;
    // What a system not yet sorted answers: the unknown systems' category.
    static constexpr int32_t kUnsorted = 4;

    // Sets the number of systems the table answers for; new ones are unsorted.
    void Resize(int32_t count);
    // Sorts the systems by their category for the player. Within a category
    // systems keep the order of the list, so every machine sorts alike.
    void Rebuild(const StrategyPlayer* player, const std::vector<StarSystem*>& systems);

    // The system's category by its index; unsorted for no system or an index
    // outside the table.
    int32_t GetCategory(const StarSystem* system) const;
    // The positions [outBegin, outEnd) of a category in the sorted systems;
    // empty for a category outside 0 to 5.
    void GetRange(int32_t category, int32_t& outBegin, int32_t& outEnd) const;
    int32_t GetSortedCount() const { return static_cast<int32_t>(m_Sorted.size()); }
    // Null outside the sorted systems.
    StarSystem* GetSortedSystem(int32_t position) const;

private:
    struct Range {
        int32_t m_Begin = 0;
        int32_t m_End = 0;
    };

    std::vector<int32_t> m_Categories;
    std::vector<StarSystem*> m_Sorted;
    Range m_Ranges[kCategoryCount];
};
