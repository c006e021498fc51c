/*
 * Collects fleets in the order given and counts fleets and ships per owner as each one arrives.
 */
#include "game/strategy/galaxy/FleetGroup.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StrategyPlayer.h"

void FleetGroup::Reset()
{
    m_Fleets.clear();
    for (PlayerSummary& summary : m_Summaries)
        summary = PlayerSummary();
}

void FleetGroup::Add(StarFleet* fleet)
{
    if (!fleet)
        return;
    // Listed before the owner check, so an ownerless fleet still shows in GetCount, and the
    // summaries may add up to less.
    m_Fleets.push_back(fleet);
    const int32_t index = fleet->m_pOwner ? fleet->m_pOwner->GetPlayerIndex() : -1;
    if (index < 0 || index >= kPlayerSlots)
        return;
    ++m_Summaries[index].m_Fleets;
    m_Summaries[index].m_Ships += fleet->GetShipCount();
}

FleetGroup::PlayerSummary FleetGroup::GetSummary(int32_t playerIndex) const
{
    if (playerIndex < 0 || playerIndex >= kPlayerSlots)
        return PlayerSummary();
    return m_Summaries[playerIndex];
}
