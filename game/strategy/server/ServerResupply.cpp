// Automatic repair and refuel: once a turn every owned star system repairs
// its owner's and allies' ships from its support, then the fleets switched to
// automatic refuel or repair share their supply ships' stock with the
// player's ships around them. Systems, fleets and ships go in stored order,
// the pending fleets in ascending id order; nothing is drawn at random.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/strategy/galaxy/FleetGroup.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/ShipSupply.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <cfloat>
#include <set>
#include <vector>

namespace {

// Supply runs in two stages: star systems spend their support on ships, then supply ships share
// with those around them. The mode, fuel or repair, selects the fleet flag, the ship ability and
// the need that the shared code works with. AutoSupportAll gathers the fleets that ask for
// service, and AutoSupport serves the place of each one and reports which fleets it covered, so
// that they are not served again. Transfers between ships are planned in full before the first one
// is carried out.
DECLARE_LOCALIZED_STRING(s_AutoSupportFailedSummary, "EVENTSUM_AUTOSUPPORT_FAILED");
DECLARE_LOCALIZED_STRING(s_AutoSupportFailedMessage, "EVENTMSG_AUTOSUPPORT_FAILED");

uint32_t AutomaticFlag(int32_t mode)
{
    return mode == StarShip::SUPPLY_FUEL ? StarFleet::FLAG_AUTO_REFUEL : StarFleet::FLAG_AUTO_REPAIR;
}

uint32_t SupplyAbility(int32_t mode)
{
    return mode == StarShip::SUPPLY_FUEL ? StarFleet::kRefuelAbility : StarFleet::kRepairAbility;
}

float NeedOf(const StarShip* ship, int32_t mode)
{
    // Starts at 0, so a ship for which no need is written counts as needing nothing.
    float need = 0.0f;
    ship->GetSupplyDelta(mode, &need, nullptr, nullptr);
    return need;
}

} // namespace

void StrategyServer::RunAutomaticRepairAndRefuel()
{
    ResupplyAll();
}

void StrategyServer::ResupplyAll()
{
    // Systems go first, so the supply ships are asked only for the damage that system support
    // left.
    for (const std::unique_ptr<StarSystem>& system : m_Systems)
        RepairAtSystem(system.get(), StarShip::SUPPLY_REPAIR);
    AutoSupportAll(StarShip::SUPPLY_FUEL);
    AutoSupportAll(StarShip::SUPPLY_REPAIR);
}

void StrategyServer::RepairAtSystem(StarSystem* system, int32_t mode)
{
    StrategyPlayer* owner = system ? system->GetOwner() : nullptr;
    if (!owner)
        return;
    float pool = 0.0f;
    float maximum = 0.0f;
    system->GetSupport(mode, pool, maximum);
    if (pool <= FLT_EPSILON)
        return;

    // The owner's ships first, then its allies', each in the system's order.
    std::vector<StarShip*> ships;
    // Pass 0 takes the owner's fleets and pass 1 those at relation 2, so allies get only what the
    // owner's ships leave over.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < system->GetFleetCount(); ++i) {
            StarFleet* fleet = GalaxyFleetOf(system->GetFleetAt(i));
            if (!fleet || !fleet->m_pOwner)
                continue;
            const bool own = fleet->m_pOwner == owner;
            if (pass == 0 ? !own : (own || owner->RelationTo(fleet->m_pOwner) != 2))
                continue;
            for (const std::unique_ptr<StarShip>& ship : fleet->m_Ships)
                ships.push_back(ship.get());
        }

    for (StarShip* ship : ships) {
        const float need = NeedOf(ship, mode);
        if (need <= FLT_EPSILON)
            continue;
        // The last ship served may get only part of its need: a pool of 50 against needs of 30 and
        // 40 gives 30, then 20, and the loop ends.
        const float amount = need < pool ? need : pool;
        SupplyFromSystem(ship, system, mode, amount);
        pool -= amount;
        if (pool <= FLT_EPSILON)
            break;
    }
}

void StrategyServer::AutoSupportAll(int32_t mode)
{
    // Holds ids, not pointers: each is looked up again when its turn comes, and one that no longer
    // resolves is logged and dropped.
    std::set<uint32_t> pending;
    for (const std::unique_ptr<StarFleet>& fleet : m_Fleets)
        if (fleet->HasFlags(AutomaticFlag(mode)) && fleet->HasShipWithAbility(SupplyAbility(mode)))
            pending.insert(fleet->GetID());
    while (!pending.empty()) {
        const uint32_t id = *pending.begin();
        auto* fleet = LookupObject<StarFleet>(id);
        if (!fleet) {
            LogWarningLevel(2, "AutoSupportAll: Fleet %u(id) no longer exists.\n", id);
            pending.erase(pending.begin());
            continue;
        }
        std::set<uint32_t> handled;
        AutoSupport(mode, fleet, fleet->m_pOwner, &handled);
        // Erased even when AutoSupport returned early with nothing handled, as for a fleet without
        // an owner; otherwise the loop would never end.
        pending.erase(id);
        for (uint32_t done : handled)
            pending.erase(done);
    }
}

// Serves one player's fleets at one place. Every such fleet goes into handled, whether or not its
// automatic flag is set.
void StrategyServer::AutoSupport(int32_t mode, StarMapNode* place, StrategyPlayer* player,
                                 std::set<uint32_t>* handled)
{
    if (!place || !player)
        return;
    FleetGroup fleets;
    GetFleetsAt(fleets, place);

    std::vector<StarFleet*> ownFleets;
    std::vector<StarShip*> suppliers;
    std::vector<StarShip*> receivers;
    for (StarFleet* fleet : fleets.GetFleets()) {
        if (fleet->m_pOwner != player)
            continue;
        ownFleets.push_back(fleet);
        if (handled)
            handled->insert(fleet->GetID());
        const bool supplies = fleet->HasFlags(AutomaticFlag(mode));
        for (const std::unique_ptr<StarShip>& ship : fleet->m_Ships) {
            // Each ship is a possible receiver, suppliers included, but only ships of a flagged
            // fleet give.
            receivers.push_back(ship.get());
            if (supplies && ship->HasFlags(SupplyAbility(mode)))
                suppliers.push_back(ship.get());
        }
    }
    if (receivers.empty())
        return;

    std::vector<SupplyTransfer> plan;
    const bool covered = DistributeShipSupply(nullptr, suppliers, receivers, mode, plan);
    // Fuel is handed out even when the plan falls short; repair is all or nothing.
    if (covered || mode == StarShip::SUPPLY_FUEL) {
        for (const SupplyTransfer& entry : plan)
            SupplyFromShip(entry.m_pReceiver, entry.m_pGiver, mode, entry.m_Amount);
        return;
    }

    // Repair that cannot be covered: nothing moves, and the player has to
    // switch automatic repair on again.
    PostEventToPlayer(player, "EVENT_FLEET_AUTOREPAIR_FAILED", FormatEventText(s_AutoSupportFailedSummary),
                      FormatEventText(s_AutoSupportFailedMessage), place);
    // Clears the flag on all the player's fleets here, so the same failure is not reported again
    // next turn.
    for (StarFleet* fleet : ownFleets)
        fleet->SetFlags(StarFleet::FLAG_AUTO_REPAIR, false);
}

void RegisterServerResupplyLabels()
{
    // Must stay in the file that declares the strings, because __FILE__ selects them.
    RegisterLabelsDeclaredIn(__FILE__);
}
