// The orders that touch ships and fleets: support between ships and from
// systems, moving ships between fleets, a fleet's layout, name, auto support
// and guard duty, and fleet moves, with the checks and operations the client
// and the turn processing share (the ship-action check, the supply transfers,
// the move-order builder and the move itself).
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/server/StrategySim.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The path refusals that forbid a move now.
constexpr uint32_t kMoveRefusals = StarFleet::ROUTE_TARGET_UNREACHABLE | StarFleet::ROUTE_ENGINE_DESTROYED |
                                   StarFleet::ROUTE_UNKNOWN_LOCATION;

// Permanent fleets (a system's gates and defences) take no orders from a client.
bool IsClientControllable(const StarFleet* fleet)
{
    // A null fleet counts as not controllable, so callers can use this as their null test too.
    return fleet && !fleet->m_bPermanent;
}

// A ship standing deployed (a gate in service) holds its fleet where it is.
bool AnyShipFlagged(const StarFleet* fleet)
{
    for (const auto& ship : fleet->m_Ships)
        if (ship->m_bDeployed)
            return true;
    return false;
}

bool IsWorking(const StarShip* ship)
{
    // Scuttling does not count as work here: a ship set to scuttle neither blocks a move order nor
    // has its action reset when the fleet departs.
    return ship->m_Action != SHIP_ACTION_IDLE && ship->m_Action != SHIP_ACTION_SCUTTLE;
}

// The fleet's current path visits exactly these waypoints in this order.
bool FleetPathEquals(const StarFleet* fleet, StarMapNode* const* waypoints, int32_t count)
{
    // Compares destination ids only, not the kind or route of each leg. With count 0 it is true
    // for a fleet that has no flight plan, so telling a standing fleet to stop is seen as no
    // change.
    const std::vector<Waypoint>& legs = fleet->m_FlightPlan.m_Waypoints;
    if (static_cast<int32_t>(legs.size()) != count)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (legs[static_cast<size_t>(i)].GetDestID() != waypoints[i]->GetID())
            return false;
    return true;
}

// The fleet named by the handler's entry, owned by the player; logs the
// handler's lines and returns null otherwise.
StarFleet* OwnedFleet(const StrategySim& sim, uint32_t playerId, int32_t fleetId, const char* what)
{
    // The text in what completes "Cannot ...", for example "set fleet name", so each order keeps
    // its own wording in the log. A fleet without an owner is refused like another player's.
    auto* fleet = sim.LookupObject<StarFleet>(static_cast<uint32_t>(fleetId));
    if (!fleet) {
        LogWarningLevel(2, "OnCommand: Cannot %s.  Fleet %d(id) not found.\n", what, fleetId);
        return nullptr;
    }
    if (!fleet->m_pOwner || fleet->m_pOwner->GetID() != playerId) {
        LogWarningLevel(2, "OnCommand: Cannot %s.  Fleet does not belong to player %d(id).\n", what,
                        static_cast<int32_t>(playerId));
        return nullptr;
    }
    return fleet;
}

} // namespace

bool StrategySim::CanShipDoAction(StarShip* ship, int32_t action)
{
    // Answered before the ship is looked at: idling and scuttling are open to every ship.
    if (action == SHIP_ACTION_IDLE || action == SHIP_ACTION_SCUTTLE)
        return true;
    switch (action) {
    case SHIP_ACTION_COLONIZE:
    case SHIP_ACTION_DEPLOYGATE:
    case SHIP_ACTION_REFINE:
    case SHIP_ACTION_MINE:
    case SHIP_ACTION_DUMPORE:
    case SHIP_ACTION_DUMPSLAVES: {
        // The rules for each action live in its FleetAction class. A temporary object is made just
        // to ask about this ship and is dropped on return; if none can be made for the action, the
        // answer is no.
        std::unique_ptr<FleetAction> validator = CreateFleetAction(action);
        return validator && validator->ValidateShip(ship);
    }
    default:
        return false;
    }
}

void StrategySim::SupplyFromSystem(StarShip* ship, StarSystem* system, int32_t type, float amount)
{
    if (!ship || !system)
        return;
    // Both sides get the same type and amount: what the system is charged is what the ship
    // receives. The null test above covers both ends, so a transfer is never booked on one side
    // only.
    system->UseSupport(type, amount);
    ship->ApplySupply(type, amount);
}

void StrategySim::SupplyFromShip(StarShip* ship, StarShip* supplier, int32_t type, float amount)
{
    if (!ship || !supplier)
        return;
    // The same pairing as SupplyFromSystem, with a ship as the giver. The two calls belong
    // together; dropping one would create or destroy supplies.
    supplier->UseSupply(type, amount);
    ship->ApplySupply(type, amount);
}

bool StrategySim::ApplySupport(uint32_t playerId, const SupportOrder& entry)
{
    ++m_ModCount;
    auto* ship = LookupObject<StarShip>(static_cast<uint32_t>(entry.m_ShipId));
    if (!ship) {
        LogWarningLevel(2, "OnCommand: Ship %d(id) reqesting support not found.\n", entry.m_ShipId);
        return false;
    }
    // The flag decides how m_SourceId is read, as a system or as a ship, so the lookup must use
    // the matching type.
    if (entry.m_bFromSystem) {
        auto* system = LookupObject<StarSystem>(static_cast<uint32_t>(entry.m_SourceId));
        if (!system) {
            LogWarningLevel(2, "OnCommand: Support system %d(id) not found.\n", entry.m_SourceId);
            return false;
        }
        // Systems give repair through this order and nothing else; the type is tested before the
        // ownership. Ships can pass on other types, so their branch has no such test.
        if (entry.m_SupportType != StarSystem::kSupportRepair) {
            LogWarningLevel(2, "OnCommand: Systems can only provide explicit repair support.\n");
            return false;
        }
        StrategyPlayer* owner = system->GetOwner();
        // Ownership is tested on the giving side, which is the one that pays.
        if (!owner || owner->GetID() != playerId) {
            // The log arguments allow for an unowned system, which prints an empty name and id 0
            // instead of reading through null.
            LogWarningLevel(2, "OnCommand: Player %d(id) giving support with system owned by %s (id:%d).\n",
                            static_cast<int32_t>(playerId), owner ? owner->m_Name.c_str() : "",
                            owner ? static_cast<int32_t>(owner->GetID()) : 0);
            return false;
        }
        SupplyFromSystem(ship, system, StarSystem::kSupportRepair, entry.m_Amount);
        return true;
    }
    auto* supplier = LookupObject<StarShip>(static_cast<uint32_t>(entry.m_SourceId));
    if (!supplier) {
        LogWarningLevel(2, "OnCommand: Support ship %d(id) not found.\n", entry.m_SourceId);
        return false;
    }
    StrategyPlayer* owner = supplier->m_pOwner;
    if (!owner || owner->GetID() != playerId) {
        LogWarningLevel(2, "OnCommand: Player %d(id) giving support with ship owned by %s (id:%d).\n",
                        static_cast<int32_t>(playerId), owner ? owner->m_Name.c_str() : "",
                        owner ? static_cast<int32_t>(owner->GetID()) : 0);
        return false;
    }
    SupplyFromShip(ship, supplier, entry.m_SupportType, entry.m_Amount);
    return true;
}

// Moves the listed ships into the destination fleet, creating that fleet when its id is not in use
// yet. Returns the fleet, or null when the order is refused. It works in two passes: the first
// only checks and collects, the second moves, so that a bad ship id late in the list cannot leave
// the transfer half done.
StarFleet* StrategySim::TransferShips(uint32_t playerId, const TransferOrder& entry, bool markKnown)
{
    ++m_ModCount;
    if (entry.m_DestFleetId == 0) {
        LogWarningLevel(2, "OnCommand: Cannot transfer ships.  No destination fleet specified.\n");
        return nullptr;
    }
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot transfer ships.  Player %d(id) not found.\n",
                        static_cast<int32_t>(playerId));
        return nullptr;
    }
    auto* location = LookupObject<StarMapNode>(static_cast<uint32_t>(entry.m_LocationId));
    if (!location) {
        LogWarningLevel(
            2,
            "OnCommand: Cannot transfer ships outside of systems or sectors.  Location %d(id) not found.\n",
            entry.m_LocationId);
        return nullptr;
    }
    // The location is looked up as a general map node and then narrowed. After the test below
    // exactly one kind is known to be present, and the code at the end that places a new fleet
    // relies on it.
    auto* system = dynamic_cast<StarSystem*>(location);
    auto* sector = dynamic_cast<TradeSector*>(location);
    if (!system && !sector) {
        LogWarningLevel(2, "OnCommand: Cannot transfer ships at location %d(id), type %d.\n",
                        entry.m_LocationId, location->GetNodeKind());
        return nullptr;
    }
    if (entry.m_ShipIds.empty())
        return nullptr;

    // Every check comes before anything moves: all the ships or none.
    auto* destination = LookupObject<StarFleet>(static_cast<uint32_t>(entry.m_DestFleetId));
    std::vector<StarShip*> ships;
    for (int32_t id : entry.m_ShipIds) {
        auto* ship = LookupObject<StarShip>(static_cast<uint32_t>(id));
        // The cast also turns away a ship whose m_pFleet is null or is not a StarFleet, as
        // RemoveShip and the location test need a real one.
        auto* from = ship ? dynamic_cast<StarFleet*>(ship->m_pFleet) : nullptr;
        // A ship elsewhere than the location would jump across the map.
        if (!ship || ship->m_pOwner != player || !from || !IsClientControllable(from) ||
            from->GetLocation() != location) {
            LogWarningLevel(2, "OnCommand: Cannot transfer all ships, so not transferring any.\n");
            return nullptr;
        }
        // Drops ships that already stand in the destination, as well as repeated ids: {5, 5, 7}
        // collects two ships. A repeated ship would otherwise be taken out and added a second
        // time.
        if (from != destination && std::find(ships.begin(), ships.end(), ship) == ships.end())
            ships.push_back(ship);
    }
    // Each id passed the checks, so an empty list means that all the ships are in the destination
    // already. That is a success with nothing to do, and the fleet keeps its flight plan.
    if (ships.empty()) {
        if (!destination)
            LogWarningLevel(2, "OnCommand: Cannot find destination fleet. Unexpected condition.\n");
        return destination;
    }
    // Remembered now because destination is filled in below, and only a new fleet still has to be
    // placed on the map.
    const bool created = destination == nullptr;
    if (destination) {
        if (!IsClientControllable(destination)) {
            LogWarningLevel(2, "OnCommand: Unable to transfer ships.  Fleet is not client controllable.\n");
            return nullptr;
        }
        // Ships go only into the player's own fleets.
        if (destination->m_pOwner != player) {
            LogWarningLevel(2,
                            "OnCommand: Unable to transfer ships.  Fleet does not belong to player %d(id).\n",
                            static_cast<int32_t>(playerId));
            return nullptr;
        }
        // Taking in ships cancels the fleet's flight plan. This comes after both refusals, so a
        // refused transfer leaves the course alone.
        destination->SetFlightPlan(nullptr, 0, 0);
    } else {
        // The new fleet takes the id named in the order, so machines that run the same order get
        // the same fleet id.
        destination =
            CreateFleet(static_cast<uint32_t>(entry.m_DestFleetId), player, location->GetPosition(), nullptr);
        if (!destination) {
            LogWarningLevel(2, "OnCommand: Unable to create new fleet to transfer ships to.\n");
            return nullptr;
        }
        const int32_t index = player->GetPlayerIndex();
        destination->SetSensorLevelA(index, 3);
        destination->SetSensorLevelB(index, markKnown ? 3 : 0);
    }

    // Emptied fleets are collected here and deleted only after the loop, because the hook call
    // still reads the source fleet's id after its last ship has gone.
    std::vector<StarFleet*> emptied;
    for (StarShip* ship : ships) {
        auto* from = dynamic_cast<StarFleet*>(ship->m_pFleet);
        // Ownership passes through this unique_ptr from the old fleet to the new one. If the old
        // fleet does not hand the ship over, the ship is skipped and the others still move.
        std::unique_ptr<StarShip> moved = from->RemoveShip(ship);
        if (!moved)
            continue;
        if (from->GetShipCount() == 0 && std::find(emptied.begin(), emptied.end(), from) == emptied.end())
            emptied.push_back(from);
        destination->AddShip(std::move(moved));
        OnShipTransferred(ship->GetID(), from->GetID(), destination->GetID());
    }
    // A fleet that existed before already has its place. A new one is entered at the location only
    // now, with its ships aboard; in a sector it also needs the link back.
    if (created) {
        if (system)
            system->AddFleet(destination);
        else {
            sector->AddFleet(destination);
            destination->SetTradeSectorLink(sector);
        }
    }
    // The destination cannot be in this list, since ships already in it were left out above. The
    // count is read again before deleting, so a fleet that has ships once more is logged and kept.
    for (StarFleet* fleet : emptied) {
        if (fleet->GetShipCount() > 0)
            LogWarningLevel(2, "TransferShips: Fleet flagged as empty, but still has ships.");
        else
            DeleteFleet(fleet, false, 0);
    }
    return destination;
}

bool StrategySim::ApplyFleetLayout(uint32_t playerId, const FleetLayoutOrder& entry)
{
    ++m_ModCount;
    StarFleet* fleet = OwnedFleet(*this, playerId, entry.m_FleetId, "set fleet layout");
    if (!fleet)
        return false;
    // The layout is taken over as the order gives it, once the fleet is known to be the player's.
    fleet->m_Layout = entry.m_Layout;
    return true;
}

bool StrategySim::ApplyFleetName(uint32_t playerId, const FleetNameOrder& entry)
{
    ++m_ModCount;
    StarFleet* fleet = OwnedFleet(*this, playerId, entry.m_FleetId, "set fleet name");
    if (!fleet)
        return false;
    fleet->m_Name = entry.m_Name;
    return true;
}

bool StrategySim::ApplyAutoSupport(uint32_t playerId, const AutoSupportOrder& entry)
{
    ++m_ModCount;
    StarFleet* fleet = OwnedFleet(*this, playerId, entry.m_FleetId, "set fleet auto support");
    if (!fleet)
        return false;
    // An unknown type is logged there and changes nothing; the order still counts.
    SetFleetAutoSupport(fleet, entry.m_SupportType, entry.m_bOn);
    return true;
}

bool StrategySim::ApplyGuard(uint32_t playerId, const GuardOrder& entry)
{
    ++m_ModCount;
    StarFleet* fleet = OwnedFleet(*this, playerId, entry.m_FleetId, "set fleet to guard");
    if (!fleet)
        return false;
    // Ability is asked only when guard duty is switched on. Switching it off works even for a
    // fleet that may no longer guard, so the flag cannot get stuck.
    if (entry.m_bGuard && !fleet->MayGuard()) {
        LogWarningLevel(2, "OnCommand: Fleet not able to guard.\n");
        return false;
    }
    fleet->SetFlags(StarFleet::FLAG_GUARD, entry.m_bGuard);
    return true;
}

// Checks a wished path and writes it as an order without changing the fleet. False means that
// there is nothing to send: the move is not allowed, or it equals the current plan. outEntry is
// written only on success. A count of 0 is a valid wish and means stop.
bool StrategySim::BuildFleetMoveOrder(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count,
                                      FleetMoveOrder& outEntry) const
{
    if ((!waypoints && count > 0) || count < 0 || !fleet || !IsClientControllable(fleet) ||
        !fleet->CanChangeCourse())
        return false;
    // All the waypoints are tested for null before any is read, as the position test below already
    // reads the first.
    for (int32_t i = 0; i < count; ++i)
        if (!waypoints[i])
            return false;
    // A first waypoint where the fleet already stands is no leg.
    if (count > 0 && !Vec3NotEqual(waypoints[0]->GetPosition(), fleet->GetPosition())) {
        ++waypoints;
        --count;
    }
    for (int32_t i = 0; i < count; ++i) {
        // AsStarSystem gives null for nodes that are not systems, and those pass; only a destroyed
        // system rules out the path.
        const IStarSystem* system = waypoints[i]->AsStarSystem();
        if (system && system->IsDestroyed())
            return false;
    }
    // Runs after the leading waypoint is dropped, so that {A, B} given at A matches an existing
    // plan of {B} and is not sent again.
    if (FleetPathEquals(fleet, waypoints, count))
        return false;
    // Deployed or working ships block a departure but not a stop order. MoveFleet is less strict:
    // it sets working ships to idle instead of refusing.
    if (count > 0) {
        if (AnyShipFlagged(fleet))
            return false;
        for (const auto& ship : fleet->m_Ships)
            if (IsWorking(ship.get()))
                return false;
    }
    outEntry.m_FleetId = static_cast<int32_t>(fleet->GetID());
    outEntry.m_Path.clear();
    for (int32_t i = 0; i < count; ++i)
        outEntry.m_Path.push_back(static_cast<int32_t>(waypoints[i]->GetID()));
    return true;
}

bool StrategySim::ApplyFleetMove(uint32_t playerId, const FleetMoveOrder& entry)
{
    ++m_ModCount;
    // Problems are gathered in a flag rather than returned at once, so the log names the bad fleet
    // and every bad waypoint of the same order.
    bool failed = false;
    auto* fleet = LookupObject<StarFleet>(static_cast<uint32_t>(entry.m_FleetId));
    if (!fleet) {
        LogWarningLevel(2, "StrategySim: Fleet not found.\n");
        failed = true;
    } else if (!fleet->m_pOwner || fleet->m_pOwner->GetID() != playerId) {
        // Only the owner moves its fleet.
        LogWarningLevel(2, "StrategySim: Fleet %d(id) does not belong to player %d(id).\n", entry.m_FleetId,
                        static_cast<int32_t>(playerId));
        failed = true;
    }
    std::vector<StarMapNode*> waypoints;
    waypoints.reserve(entry.m_Path.size());
    for (int32_t id : entry.m_Path) {
        auto* node = LookupObject<StarMapNode>(static_cast<uint32_t>(id));
        if (!node) {
            LogWarningLevel(2, "StrategySim: Waypoint %d(id) not found.\n", id);
            failed = true;
        }
        // A missing node is stored as null too, but the failed flag then stops the order before
        // the list is used.
        waypoints.push_back(node);
    }
    if (failed) {
        LogWarningLevel(2, "StrategySim: (see above) cannot move fleet %d(id).\n", entry.m_FleetId);
        return false;
    }
    // An empty path reaches MoveFleet with count 0 and becomes a stop. The final answer is
    // MoveFleet's, which can still refuse the route.
    return MoveFleet(fleet, waypoints.data(), static_cast<int32_t>(waypoints.size()));
}

// Turns waypoints into a flight plan and hands it to the fleet, replacing the old one. It does not
// test who owns the fleet; ApplyFleetMove does that before calling.
bool StrategySim::MoveFleet(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count)
{
    if (!fleet || count < 0 || (!waypoints && count > 0))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!waypoints[i])
            return false;
    // Snapping comes first because the location read below must match where the fleet really
    // stands. It stays in effect even if the path is refused afterwards.
    if (FleetAwayFromLocationPoint(fleet))
        SnapFleetToLocation(fleet);
    // The path is worked out from where the fleet stands: a leading waypoint
    // that is the fleet or its system is no leg.
    const StarMapNode* here = fleet->GetLocationSystem() ? fleet->GetLocation() : nullptr;
    // Works by identity, not by position, and removes repeats: at system A, {A, A, B} becomes {B}.
    // Outside a system here is null, and only the fleet itself is dropped from the front.
    while (count > 0 && (waypoints[0] == fleet || (here && waypoints[0] == here))) {
        ++waypoints;
        --count;
    }
    std::vector<Waypoint> legs;
    if (count > 0) {
        // EvaluatePath fills one kind and one route for each waypoint, so both arrays need count
        // entries and share their index with waypoints when the legs are built below.
        std::vector<int32_t> kinds(static_cast<size_t>(count), 0);
        std::vector<NodeRoute> routes(static_cast<size_t>(count));
        uint32_t bits = 0;
        int32_t failIndex = -1;
        fleet->EvaluatePath(fleet, waypoints, count, bits, failIndex, kinds.data(), routes.data());
        // Only the bits in kMoveRefusals stop the move; other findings in bits are let through.
        // Returning here leaves the old flight plan in place.
        if (bits & kMoveRefusals) {
            LogWarningLevel(2, "StrategySim: %s (%s) move not permitted at this time.\n",
                            fleet->m_Name.c_str(), fleet->m_pOwner ? fleet->m_pOwner->m_Name.c_str() : "");
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
            legs.emplace_back(waypoints[i]->GetID(), kinds[static_cast<size_t>(i)],
                              routes[static_cast<size_t>(i)]);
    }
    const StarMapNode* origin = fleet->GetLocation();
    // With no legs this clears the plan, which is how a fleet is stopped. An origin id of 0 is
    // passed when the fleet has no location.
    fleet->SetFlightPlan(legs.data(), static_cast<int32_t>(legs.size()), origin ? origin->GetID() : 0);
    // A stop order skips this step, so ships at work in a fleet that stays where it is keep their
    // action.
    if (!legs.empty()) {
        // A fleet on its way leaves its work behind; scuttling goes on.
        for (const auto& ship : fleet->m_Ships)
            if (IsWorking(ship.get()))
                SetShipAction(ship.get(), SHIP_ACTION_IDLE);
    }
    return true;
}
