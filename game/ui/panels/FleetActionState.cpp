/*
 * Rates a viewer's knowledge of a group of fleets by the encounter entry and jammers, or otherwise
 * by sensor levels.
 */
#include "game/ui/panels/FleetActionState.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StrategyPlayer.h"

int32_t FleetActionState(const std::vector<StarFleet*>& fleets, const StrategyPlayer* viewer,
                         const StrategyPlayer* viewed, bool seesAllByEntry, bool seesAllByShips)
{
    if (seesAllByEntry) {
        bool jammer = false;
        bool friendly = false;
        // An empty group has no jammer and so yields 3.
        for (const StarFleet* fleet : fleets) {
            if (!fleet)
                continue;
            jammer = jammer || fleet->HasShipWithAbility(kFleetJammerAbility);
            // A team mate's or the side's own jammer does not blind.
            friendly = friendly || fleet->m_pOwner == viewed ||
                       (fleet->m_pOwner && viewed && fleet->m_pOwner->RelationTo(viewed) >= 2);
        }
        return !jammer || friendly ? 3 : 1;
    }
    const int32_t index = viewer ? viewer->GetPlayerIndex() : -1;
    // The first nonzero level in list order decides, not the highest: levels 0, 2 and 3 give 2.
    for (const StarFleet* fleet : fleets)
        if (fleet && fleet->GetSensorLevelA(index) != 0)
            return static_cast<int32_t>(fleet->GetSensorLevelA(index));
    return seesAllByShips ? 3 : 0;
}
