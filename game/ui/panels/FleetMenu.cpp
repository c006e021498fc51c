/*
 * Checks and runs the fleet popup menu's items on ships given by network id. Ids are resolved to
 * ships and fleets afresh in each call, so the checks see the fleets as they are now, and changes
 * go out through the client's OrderTransfer, where a null target asks for a new fleet.
 */
#include "game/ui/panels/FleetMenu.h"

#include "engine/net/NetworkIDMap.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

StarShip* FindShip(const StrategyClient& client, uint32_t id)
{
    const NetworkIDMap* ids = client.GetNetworkIDMap();
    return ids && id != 0 ? dynamic_cast<StarShip*>(ids->Find(id)) : nullptr;
}

StarFleet* FleetOf(const StarShip* ship)
{
    return ship ? dynamic_cast<StarFleet*>(ship->m_pFleet) : nullptr;
}

} // namespace

bool IsWholeFleet(const StrategyClient& client, const std::vector<uint32_t>& shipIds)
{
    if (shipIds.empty())
        return false;
    // With distinct ids, an equal count and the same fleet for each ship are enough to prove that
    // no ship is left out.
    const StarFleet* fleet = FleetOf(FindShip(client, shipIds.front()));
    if (!fleet || fleet->GetShipCount() != static_cast<int32_t>(shipIds.size()))
        return false;
    for (uint32_t id : shipIds)
        if (FleetOf(FindShip(client, id)) != fleet)
            return false;
    return true;
}

bool AllShipsAlone(const StrategyClient& client, const std::vector<uint32_t>& shipIds)
{
    // Ids without a ship or fleet are passed over, so an empty list gives true.
    for (uint32_t id : shipIds) {
        const StarFleet* fleet = FleetOf(FindShip(client, id));
        if (fleet && fleet->GetShipCount() > 1)
            return false;
    }
    return true;
}

bool OnFleetMenu(StrategyClient& client, int32_t item, const std::vector<uint32_t>& shipIds)
{
    if (shipIds.empty() || client.AreOrdersClosed())
        return false;
    StarFleet* first = FleetOf(FindShip(client, shipIds.front()));
    if (!first)
        return false;
    switch (item) {
    case FLEETMENUITEM_CREATE_FLEET: {
        const std::vector<int32_t> ids(shipIds.begin(), shipIds.end());
        // The new fleet is made at the first ship's location.
        return client.OrderTransfer(first->GetLocation(), ids, nullptr) != nullptr;
    }
    case FLEETMENUITEM_SPLIT_FLEET: {
        bool made = false;
        for (uint32_t id : shipIds) {
            const StarShip* ship = FindShip(client, id);
            // The count is read again on each pass: of three ships selected in one fleet, two
            // leave and the last stays once it is alone.
            StarFleet* fleet = FleetOf(ship);
            if (fleet && fleet->GetShipCount() > 1)
                made |= client.OrderTransfer(fleet->GetLocation(), {static_cast<int32_t>(id)}, nullptr) !=
                        nullptr;
        }
        return made;
    }
    default:
        return false;
    }
}
