// Names drawn from a pool, never twice for the same player, and the fleet name
// counter's own step.
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "game/strategy/model/FleetNames.h"
#include "game/strategy/model/NamePool.h"
#include "game/strategy/model/PlayerRelationRecords.h"

#include <strings.h>
#include <vector>

std::string NameCounterRecord::NextName()
{
    return NextFleetNameFromCounter(m_Counter);
}

std::string PickFreshName(NamePool* pool, const char* category, int32_t playerIndex, RandomSource* random)
{
    if (!pool || !category || !*category || !random)
        return std::string();
    // One bit per player in the entry's use mask. The remainder keeps the shift below 32, and so
    // players 1 and 33 would share a bit.
    const uint32_t bit = 1u << (static_cast<uint32_t>(playerIndex) % 32u);
    std::vector<NamePool::Entry*> candidates;
    for (NamePool::Entry& entry : pool->m_Entries) {
        // Only the first kFreshNameCandidates unused names in pool order compete; later ones get
        // their turn as earlier ones are used up.
        if (candidates.size() >= kFreshNameCandidates)
            break;
        if (strcasecmp(entry.m_Tag.c_str(), category) == 0 && (entry.m_UseMask & bit) == 0)
            candidates.push_back(&entry);
    }
    // Once the player has used every name of the category the result is empty; the draw below
    // needs at least one candidate.
    if (candidates.empty())
        return std::string();
    const int32_t pick = random->IntInRange(0, static_cast<int32_t>(candidates.size()) - 1);
    NamePool::Entry* chosen = candidates[static_cast<size_t>(pick)];
    // Marks the pool's own entry, so other players can still draw this name.
    chosen->m_UseMask |= bit;
    return Localize(chosen->m_Name.c_str());
}
