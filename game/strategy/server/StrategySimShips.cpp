// The ships' standing actions as the simulation keeps them: setting an action,
// deploying a gate ship where it stands, and destroying a ship out of its fleet.
#include "game/strategy/server/StrategySim.h"

#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <memory>

namespace {

StarSystem* SystemOfFleet(const IStarFleet* fleet)
{
    return fleet ? dynamic_cast<StarSystem*>(fleet->GetCurrentSystem()) : nullptr;
}

bool FleetHasDeployedShip(const StarFleet* fleet, const StrategyPlayer* owner)
{
    for (const auto& ship : fleet->m_Ships)
        if (ship->m_bDeployed && ship->m_pOwner == owner)
            return true;
    return false;
}

} // namespace

void StrategySim::SetShipAction(StarShip* ship, int32_t action)
{
    if (!ship)
        return;
    if (ship->m_Action != SHIP_ACTION_IDLE && action != SHIP_ACTION_IDLE && ship->m_Action != action)
        LogDebug("%s's ship changing actions: was %s, is now %s.\n",
                 ship->m_pOwner ? ship->m_pOwner->m_Name.c_str() : "", ActionName(ship->m_Action),
                 ActionName(action));
    ship->m_Action = action;
}

void StrategySim::DeployShip(StarShip* ship)
{
    if (!ship || ship->m_bDeployed)
        return;
    ship->m_bDeployed = true;
    // A deployed ship can no longer cloak: its capabilities change.
    ship->RefreshDerived();
    if (StrategyPlayer* owner = ship->m_pOwner) {
        ++owner->m_NumGates;
        if (StarSystem* system = SystemOfFleet(ship->m_pFleet))
            system->SetGate(owner, true);
    }
}

StarFleet* StrategySim::DetachShip(StarShip* ship, bool deleteEmptyFleet, bool notify)
{
    if (!ship)
        return nullptr;
    auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
    if (!fleet) {
        LogWarningLevel(2, "StrategySim::DetachShip: ship %u is in no fleet.\n", ship->GetID());
        return nullptr;
    }
    SetShipAction(ship, SHIP_ACTION_IDLE);
    StrategyPlayer* owner = ship->m_pOwner;
    const bool deployed = ship->m_bDeployed;
    if (deployed && owner)
        owner->m_NumGates = std::max(0, owner->m_NumGates - 1);
    OnShipRemoved(ship, notify ? 1 : 0);
    std::unique_ptr<StarShip> owned = fleet->RemoveShip(ship);
    m_IDMap.Remove(ship);
    owned.reset();
    // The gate goes with the owner's last deployed ship there.
    if (deployed && owner && !FleetHasDeployedShip(fleet, owner))
        if (StarSystem* system = SystemOfFleet(fleet))
            system->SetGate(owner, false);
    if (deleteEmptyFleet && fleet->GetShipCount() == 0) {
        DeleteFleet(fleet, true, 0);
        return nullptr;
    }
    return fleet;
}
