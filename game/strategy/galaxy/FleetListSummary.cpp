#include "game/strategy/galaxy/FleetListSummary.h"

#include "game/strategy/galaxy/StarFleet.h"

void FleetListSummary(StarFleet* const* fleets, int32_t count, const StrategyPlayer* player, int32_t out[9])
{
    // No player owns nothing: an ownerless fleet is not counted for nobody.
    if (!player) {
        for (int32_t i = 0; i < 9; ++i)
            out[i] = 0;
        return;
    }
    // The player's own fleets, whatever it knows of other players' fleets.
    SumFleetShipCounts(fleets, count, player, nullptr, out);
}
