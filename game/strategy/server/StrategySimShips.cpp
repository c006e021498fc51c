// The ships as the simulation keeps them: setting a standing action, deploying
// a gate ship where it stands, destroying a ship out of its fleet, and the
// removal of queued builds that rule steps use besides the players' orders.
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

} // namespace

bool StrategySim::SetShipAction(StarShip* ship, int32_t action)
{
    if (!ship)
        return true;
    const int32_t previous = ship->m_Action;
    if (previous == SHIP_ACTION_IDLE && action != SHIP_ACTION_IDLE) {
        // A ship whose action was cleared behind the list's back may still be in it.
        if (std::find(m_ActionList.begin(), m_ActionList.end(), ship) == m_ActionList.end())
            m_ActionList.push_back(ship);
    } else if (previous != SHIP_ACTION_IDLE && action == SHIP_ACTION_IDLE) {
        if (!RemoveFromActionList(ship))
            LogWarningLevel(2, "Ship was doing %s, but it wasn't in the sim's action list.\n",
                            ActionName(previous));
    } else if (previous != SHIP_ACTION_IDLE && action != previous) {
        LogDebug("%s's ship changing actions: was %s, is now %s.\n",
                 ship->m_pOwner ? ship->m_pOwner->m_Name.c_str() : "", ActionName(previous),
                 ActionName(action));
    }
    ship->m_Action = action;
    return true;
}

bool StrategySim::RemoveFromActionList(const StarShip* ship)
{
    auto it = std::find(m_ActionList.begin(), m_ActionList.end(), ship);
    if (it == m_ActionList.end())
        return false;
    m_ActionList.erase(it);
    return true;
}

void StrategySim::RebuildActionList()
{
    m_ActionList.clear();
    for (const auto& fleet : m_Fleets)
        for (const auto& ship : fleet->m_Ships)
            if (ship->m_Action != SHIP_ACTION_IDLE)
                m_ActionList.push_back(ship.get());
}

void StrategySim::UndoGateDeployment(StarShip* ship)
{
    StrategyPlayer* owner = ship->m_pOwner;
    if (!ship->m_bDeployed || !owner)
        return;
    owner->m_NumGates = std::max(0, owner->m_NumGates - 1);
    // The gate stays while another deployed ship of the owner stands in the fleet.
    auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
    if (!fleet)
        return;
    for (const auto& other : fleet->m_Ships)
        if (other.get() != ship && other->m_bDeployed && other->m_pOwner == owner)
            return;
    if (StarSystem* system = SystemOfFleet(fleet))
        system->SetGate(owner, false);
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
    if (ship->m_Action != SHIP_ACTION_IDLE)
        SetShipAction(ship, SHIP_ACTION_IDLE);
    // A ship whose action was cleared elsewhere must not stay listed once gone.
    RemoveFromActionList(ship);
    UndoGateDeployment(ship);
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
    m_IDMap.Remove(owned.get());
    owned.reset();
    if (fleet && deleteEmptyFleet && fleet->GetShipCount() == 0) {
        DeleteFleet(fleet, false, 0);
        return nullptr;
    }
    return fleet;
}
