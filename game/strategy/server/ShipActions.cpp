// The ships' standing actions during the turn: the checking and executing
// passes, and the executors of deploying a gate, dumping prisoners as slaves
// and scuttling. Every machine runs them in the same order: fleets in the
// server's order, ships in their fleet's order.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ClientNotificationLink.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipActionTunables.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The halted summaries are posted as they stand; the other texts go through FormatEventText with
// the system's name.
DECLARE_LOCALIZED_STRING(s_GateDeployedSummary, "EVENTSUM_GATE_DEPLOYED");
DECLARE_LOCALIZED_STRING(s_GateDeployedMessage, "EVENTMSG_GATE_DEPLOYED");
DECLARE_LOCALIZED_STRING(s_DumpSlavesSummary, "EVENTSUM_DUMP_SLAVES");
DECLARE_LOCALIZED_STRING(s_DumpSlavesMessage, "EVENTMSG_DUMP_SLAVES");
DECLARE_LOCALIZED_STRING(s_MiningHaltedSummary, "EVENTSUM_MININGHALTED_ENEMY");
DECLARE_LOCALIZED_STRING(s_MiningHaltedMessage, "EVENTMSG_MININGHALTED_ENEMY");
DECLARE_LOCALIZED_STRING(s_RefiningHaltedSummary, "EVENTSUM_REFININGHALTED_ENEMY");
DECLARE_LOCALIZED_STRING(s_RefiningHaltedMessage, "EVENTMSG_REFININGHALTED_ENEMY");

// Null for a null ship, a ship without a fleet, or a fleet whose current system is no StarSystem.
StarSystem* FleetSystem(const StarShip* ship)
{
    return ship && ship->m_pFleet ? dynamic_cast<StarSystem*>(ship->m_pFleet->GetCurrentSystem()) : nullptr;
}

// The "Res" a scuttled ship of the class leaves behind.
int32_t ScuttleResources(int32_t shipClass)
{
    switch (shipClass) {
    case SHIPCLASS_CRUISER:
        return 2;
    case SHIPCLASS_DREADNOUGHT:
        return 3;
    // Also taken for class -1, which ScuttleShip passes for a ship without a design.
    default:
        return 1;
    }
}

// Adds in 64 bits and clamps to the 32-bit range, so a large sum sticks at the limit and does not
// wrap: 2147483600 + 100 gives 2147483647.
int32_t AddSaturated(int32_t value, int64_t amount)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(value) + amount, INT32_MIN, INT32_MAX));
}

} // namespace

// Runs the actions whose bits are in actionSet. The checking pass only stops actions that are no
// longer possible and tells the owner; the executing pass stops them without an event and carries
// out the rest.
void StrategyServer::RunShipActions(uint32_t actionSet, bool checkOnly)
{
    // The ships are listed first, in the order their actions were set:
    // handlers move ships between fleets and destroy them, so each is looked
    // up again by id before it acts.
    std::vector<uint32_t> shipIds;
    for (const StarShip* ship : m_ActionList)
        if (ship && ship->m_Action != SHIP_ACTION_IDLE && (actionSet & ActionBit(ship->m_Action)))
            shipIds.push_back(ship->GetID());

    for (uint32_t id : shipIds) {
        StarShip* ship = LookupObject<StarShip>(id);
        // Tested again because an earlier ship's handler may have removed this ship or changed its
        // action since the list was made.
        if (!ship || ship->m_Action == SHIP_ACTION_IDLE || !(actionSet & ActionBit(ship->m_Action)))
            continue;
        const int32_t action = ship->m_Action;
        const bool valid = CanShipDoAction(ship, action);
        if (checkOnly) {
            if (valid)
                continue;
            PostActionHaltedEvent(ship, action);
            SetShipAction(ship, SHIP_ACTION_IDLE);
            continue;
        }
        if (!valid) {
            SetShipAction(ship, SHIP_ACTION_IDLE);
            continue;
        }
        // A claimed action is the scenario's now and ends here.
        if ((m_ShipActionHook && m_ShipActionHook(ship, action)) || OfferShipActionToScenario(ship, action)) {
            // The hook is asked first, and the scenario only when there is no hook or it declined.
            SetShipAction(ship, SHIP_ACTION_IDLE);
            continue;
        }
        // True leaves the ship's action as the executor left it, so a lasting action can go on
        // next turn; false sets the ship idle below.
        bool done = false;
        switch (action) {
        case SHIP_ACTION_COLONIZE:
            done = ColonizeAction(ship);
            break;
        case SHIP_ACTION_DEPLOYGATE:
            done = DeployGateAction(ship);
            break;
        case SHIP_ACTION_REFINE:
            done = RefineAction(ship);
            break;
        case SHIP_ACTION_MINE:
            done = MineAction(ship);
            break;
        case SHIP_ACTION_DUMPORE:
            done = DumpOreAction(ship);
            break;
        case SHIP_ACTION_SCUTTLE:
            // The ship is gone when this succeeds.
            if (ScuttleShip(ship))
                continue;
            // A ship that could not be scuttled still exists and goes idle below.
            break;
        case SHIP_ACTION_DUMPSLAVES:
            done = DumpSlaves(ship);
            break;
        default:
            LogWarningLevel(2, "StrategyServer::RunShipActions: unknown action %d of ship %u.\n", action, id);
            break;
        }
        if (!done)
            SetShipAction(ship, SHIP_ACTION_IDLE);
    }
}

// Takes the ship out of its fleet and stands it in the system as a gate. Ownership passes from the
// fleet to this function and on to the system.
bool StrategyServer::DeployGate(StarShip* ship, bool silent)
{
    if (!FleetActionDeployGate().ValidateShipInFleet(ship))
        return false;
    auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
    StarSystem* located = FleetSystem(ship);
    auto* system = located ? GetServerSystem(located->GetNodeIndex()) : nullptr;
    // A gate stands only at a star system.
    if (!fleet || !system || system != located)
        return false;
    // Cleared here because a caller that sees success leaves the action alone.
    SetShipAction(ship, SHIP_ACTION_IDLE);
    std::unique_ptr<StarShip> owned = fleet->RemoveShip(ship);
    // An emptied fleet is deleted at once; the null pointer tells the failure branch that there is
    // no fleet to go back to.
    if (fleet->GetShipCount() == 0) {
        DeleteFleet(fleet, true, 0);
        fleet = nullptr;
    }
    if (!system->AddDeployedShip(owned)) {
        // No station fleet could be made: the ship stays a ship where it can.
        LogWarningLevel(2, "StrategyServer::DeployGate: no station fleet at %s for ship %u.\n",
                        system->m_Name.c_str(), ship->GetID());
        if (fleet) {
            fleet->AddShip(std::move(owned));
        } else {
            m_IDMap.Remove(ship);
            owned.reset();
        }
        return false;
    }
    // Marked as deployed only after the system has accepted the ship, so a failed attempt leaves
    // no gate mark.
    DeployShip(ship);
    if (silent)
        return true;
    const char* name = system->m_Name.c_str();
    PostEventToPlayer(ship->m_pOwner, "EVENT_GATE_DEPLOYED",
                      FormatEventText(kEventTextCapacity, s_GateDeployedSummary, name),
                      FormatEventText(kEventTextCapacity, s_GateDeployedMessage, name), system);
    return true;
}

// Empties the ship's prisoner hold into the system. It is done in one go, so the ship is idle
// afterwards.
bool StrategyServer::DumpSlaves(StarShip* ship)
{
    if (!FleetActionDumpSlaves().ValidateShipInFleet(ship))
        return false;
    StarSystem* located = FleetSystem(ship);
    ServerSystem* system = located ? GetServerSystem(located->GetNodeIndex()) : nullptr;
    if (!system)
        return false;
    system->UnloadPrisoners(&ship->m_PrisonerHold);
    const char* name = system->m_Name.c_str();
    PostEventToPlayer(ship->m_pOwner, "EVENT_DUMP_SLAVES",
                      FormatEventText(kEventTextCapacity, s_DumpSlavesSummary, name),
                      FormatEventText(kEventTextCapacity, s_DumpSlavesMessage, name), system);
    // RunShipActions does not reset an action that returned true, so this line keeps the dump from
    // repeating.
    SetShipAction(ship, SHIP_ACTION_IDLE);
    return true;
}

// A ship away from any star system can be scuttled too, but then leaves nothing behind.
bool StrategyServer::ScuttleShip(StarShip* ship)
{
    if (!FleetAction().ValidateShipInFleet(ship))
        return false;
    if (StarSystem* system = FleetSystem(ship)) {
        const ShipDesign* design = ship->m_pDesign;
        const int32_t shipClass = design ? design->GetShipClass() : -1;
        // Any system gains this, whoever owns it: a cruiser takes resources from 10 to 12.
        system->m_Resources = AddSaturated(system->m_Resources, ScuttleResources(shipClass));
        RefreshSystemViewResources(system);
        // The one-off output boost goes only to a system of the ship's own owner.
        if (design && ship->m_pOwner && system->GetOwner() == ship->m_pOwner) {
            // Fractions are cut off: a supply factor of 15 and a boost factor of 0.5 give 7.5,
            // counted as 7.
            const double boost = std::trunc(static_cast<double>(design->GetSupplyFactor()) *
                                            static_cast<double>(ShipScuttleOutputBoostFactor(shipClass)));
            // Clamped while still a double, because converting a value outside the range of
            // int64_t is undefined.
            system->m_TempResources =
                AddSaturated(system->m_TempResources, static_cast<int64_t>(std::clamp(boost, -1e12, 1e12)));
        }
    }
    // Comes last, since the steps above read the ship's fleet, design and owner.
    DetachShip(ship, true, 1);
    return true;
}

// Tells the owner that mining or refining was stopped; other actions end without an event.
void StrategyServer::PostActionHaltedEvent(StarShip* ship, int32_t action)
{
    const char* summary = nullptr;
    const char* message = nullptr;
    std::unique_ptr<FleetAction> validator;
    if (action == SHIP_ACTION_MINE) {
        validator = std::make_unique<FleetActionMine>();
        summary = s_MiningHaltedSummary;
        message = s_MiningHaltedMessage;
    } else if (action == SHIP_ACTION_REFINE) {
        validator = std::make_unique<FleetActionRefine>();
        summary = s_RefiningHaltedSummary;
        message = s_RefiningHaltedMessage;
    } else {
        return;
    }
    // RunShipActions calls this after CanShipDoAction has refused. The event goes out only if the
    // ship still passes the action's own fleet check, so a ship that has itself become unfit gives
    // no news.
    if (!ship || !validator->ValidateShipInFleet(ship))
        return;
    StarSystem* system = FleetSystem(ship);
    if (!system)
        return;
    PostEventToPlayer(ship->m_pOwner, "EVENT_MINE_REFINE_NEGNEWS", summary,
                      FormatEventText(kEventTextCapacity, message, system->m_Name.c_str()), system);
}

void StrategyServer::NotifyClient(const StrategyPlayer* player, int32_t number)
{
    // Without a player or a notification link the number is dropped.
    if (player && m_pNotifications)
        m_pNotifications->PostNotification(player->GetPlayerIndex(), number);
}

void RegisterShipActionsLabels()
{
    // Must stay in this file, because __FILE__ selects the labels declared beside it.
    RegisterLabelsDeclaredIn(__FILE__);
}
