// The simulation's removal of single ships and of queued builds, which rule
// steps use besides the players' own orders.
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategySim.h"

#include <memory>

bool StrategySim::CancelBuild(IStarSystem* system, int32_t orderID, bool refund, int32_t& outRefund)
{
    outRefund = 0;
    auto* star = dynamic_cast<StarSystem*>(system);
    if (!star)
        return false;
    for (auto it = star->m_BuildQueue.begin(); it != star->m_BuildQueue.end(); ++it) {
        if (it->m_OrderID != orderID)
            continue;
        // Money comes back only for an order no work was done on.
        const bool started = it->m_RemainingConCost != it->m_InitialConCost;
        if (refund && !started && it->m_InitialSavCost > 0) {
            outRefund = it->m_InitialSavCost;
            if (star->GetOwner())
                star->GetOwner()->AddSavings(outRefund);
        }
        star->m_BuildQueue.erase(it);
        return true;
    }
    return false;
}

StarFleet* StrategySim::DetachShip(StarShip* ship, bool deleteEmptyFleet, int32_t reason)
{
    if (!ship)
        return nullptr;
    ship->m_Action = 0;
    OnShipRemoved(ship, reason);
    auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
    std::unique_ptr<StarShip> owned;
    if (fleet) {
        owned = fleet->RemoveShip(ship);
        if (!owned) {
            // Its fleet does not hold it: someone else owns it, so it stays.
            LogWarningLevel(2, "StrategySim::DetachShip: ship %u is not in its fleet.\n", ship->GetID());
            return fleet;
        }
    } else {
        // A ship in no fleet belongs to whoever made it; it is ours to destroy now.
        owned.reset(ship);
    }
    if (fleet && deleteEmptyFleet && fleet->GetShipCount() == 0) {
        DeleteFleet(fleet, false, 0);
        fleet = nullptr;
    }
    m_IDMap.Remove(owned.get());
    return fleet;
}
