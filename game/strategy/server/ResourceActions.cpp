// The executors that move resources between star systems and ships: refining
// (restocking the owner's supply ships from the system's resources), mining
// (loading the system's resources into the ship's ore hold) and dumping ore
// (unloading the hold into one of the owner's colonies). Their arithmetic is
// integer, with the purity split truncated towards zero, on every machine.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ClientNotificationLink.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

DECLARE_LOCALIZED_STRING(s_ShipFullSummary, "EVENTSUM_MINING_SHIPFULL");
DECLARE_LOCALIZED_STRING(s_ShipFullMessage, "EVENTMSG_MINING_SHIPFULL");
DECLARE_LOCALIZED_STRING(s_NoResourcesSummary, "EVENTSUM_MINING_NORES");
DECLARE_LOCALIZED_STRING(s_NoResourcesMessage, "EVENTMSG_MINING_NORES");
DECLARE_LOCALIZED_STRING(s_DumpOreSummary, "EVENTSUM_MINING_DUMPORE");
DECLARE_LOCALIZED_STRING(s_DumpOreMessage, "EVENTMSG_MINING_DUMPORE");

// Gives null when the ship has no fleet or the fleet's current place is not a star system. It
// reads the ship directly, so the actions call it only after their validation.
StarSystem* FleetSystem(const StarShip* ship)
{
    return ship->m_pFleet ? dynamic_cast<StarSystem*>(ship->m_pFleet->GetCurrentSystem()) : nullptr;
}

// Asteroid miners take the asteroids' resources first.
int32_t ConsumeMode(const StrategyPlayer* owner)
{
    return owner && owner->m_bAsteroidMining ? StarSystem::CONSUME_ASTEROIDS_FIRST
                                             : StarSystem::CONSUME_PLANET_ONLY;
}

// Drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2. NaN gives 0 and the range is
// clamped first, because converting a value outside the int32 range is undefined; 3e9 gives
// 2147483647.
int32_t TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Adds in 64 bits and then clamps, so 2147483600 plus 100 stops at 2147483647 instead of
// overflowing.
int32_t AddSaturated(int32_t value, int64_t amount)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(value) + amount, INT32_MIN, INT32_MAX));
}

} // namespace

// Returns false only if the order is invalid or the fleet is not in a system. Running out of
// resources still returns true, but leaves the ship idle.
bool StrategyServer::RefineAction(StarShip* ship)
{
    if (!FleetActionRefine().ValidateShipInFleet(ship))
        return false;
    StarSystem* system = FleetSystem(ship);
    if (!system)
        return false;
    StrategyPlayer* owner = ship->m_pOwner;
    system->SetRefinedRecently(owner, true);

    double total = 0.0;
    for (int32_t f = 0; f < system->GetFleetCount(); ++f) {
        StarFleet* fleet = system->GetFleet(f);
        // Looks at all the owner's tanker fleets in the system, not just the refining ship's own.
        // The ships are tested again one by one.
        if (!fleet || fleet->m_pOwner != owner || !fleet->HasAllFlags(SECTIONFLAG_TANKER))
            continue;
        for (const auto& supplier : fleet->m_Ships) {
            if (!supplier->HasFlags(SECTIONFLAG_TANKER))
                continue;
            float stock = 0.0f;
            float capacity = 0.0f;
            // The shortfall has to be read before the refill, which would otherwise leave nothing
            // to charge for.
            supplier->GetSupply(StarShip::SUPPLY_FUEL, &stock, &capacity);
            total += static_cast<double>(capacity) - static_cast<double>(stock);
            supplier->RefillSupply(StarShip::SUPPLY_FUEL);
        }
    }
    // ConsumeResources takes a negative amount to remove resources. The shortfalls are summed
    // first and truncated once, so a total of 120.7 costs 120.
    if (total > 0.0)
        system->ConsumeResources(-TruncateToInt(total), ConsumeMode(owner));

    if (system->GetAvailableResources(owner) > 0)
        return true;
    NotifyClient(owner, CLIENT_NOTIFY_NO_RESOURCES);
    SetShipAction(ship, SHIP_ACTION_IDLE);
    return true;
}

// Loads the smallest of what the system offers, the free room and the mining rate. With capacity
// 100, 80 held, a design rate of 30 and an owner factor of 1.5, the room is 20 and the rate 45, so
// 20 are loaded from a system offering 50 and the hold is full.
bool StrategyServer::MineAction(StarShip* ship)
{
    if (!FleetActionMine().ValidateShipInFleet(ship))
        return false;
    StarSystem* system = FleetSystem(ship);
    if (!system)
        return false;
    StrategyPlayer* owner = ship->m_pOwner;
    const ShipDesign* design = ship->m_pDesign;
    // The same name means two things: in the design's summary m_MiningCapacity is the limit of the
    // hold, on the ship it is the ore now held. Without a design both limit and rate are 0, so
    // nothing is loaded and the ship goes idle.
    const int32_t capacity = design ? design->m_Summary.m_MiningCapacity : 0;
    const int32_t designRate = design ? design->m_Summary.m_MiningRate : 0;
    const double rateFactor = owner ? static_cast<double>(owner->m_MiningRate) : 1.0;

    int32_t amount = system->GetAvailableResources(owner);
    // Can be negative when the ship holds more than its design allows; the clamp to 0 below
    // catches that.
    const int32_t room = AddSaturated(capacity, -static_cast<int64_t>(ship->m_MiningCapacity));
    const int32_t rate = TruncateToInt(static_cast<double>(designRate) * rateFactor);
    const int32_t load = std::min(room, rate);
    if (amount >= load)
        amount = load;
    // An overfull hold or a negative rate takes nothing (it would give resources back).
    amount = std::max(0, amount);

    system->ConsumeResources(-amount, ConsumeMode(owner));
    system->SetMinedRecently(owner, true);
    ship->m_MiningCapacity = AddSaturated(ship->m_MiningCapacity, amount);

    // Asked again after the withdrawal, since this load may have taken the last of the resources.
    const bool resourcesLeft = system->GetAvailableResources(owner) > 0;
    if (ship->m_MiningCapacity < capacity && resourcesLeft)
        return true;
    const char* name = system->m_Name.c_str();
    // When the hold fills and the system runs out on the same turn, the player hears only that the
    // resources are gone.
    if (resourcesLeft) {
        PostEventToPlayer(owner, "EVENT_MINE_REFINE_POSNEWS",
                          FormatEventText(kEventTextCapacity, s_ShipFullSummary, name),
                          FormatEventText(kEventTextCapacity, s_ShipFullMessage, name), system);
        NotifyClient(owner, CLIENT_NOTIFY_MINING_SHIP_FULL);
    } else {
        PostEventToPlayer(owner, "EVENT_MINE_REFINE_NEGNEWS",
                          FormatEventText(kEventTextCapacity, s_NoResourcesSummary, name),
                          FormatEventText(kEventTextCapacity, s_NoResourcesMessage, name), system);
        NotifyClient(owner, CLIENT_NOTIFY_NO_RESOURCES);
    }
    SetShipAction(ship, SHIP_ACTION_IDLE);
    return true;
}

bool StrategyServer::DumpOreAction(StarShip* ship)
{
    if (!FleetActionDumpOre().ValidateShipInFleet(ship))
        return false;
    StarSystem* system = FleetSystem(ship);
    if (!system)
        return false;
    StrategyPlayer* owner = ship->m_pOwner;
    // The owner's purity times the species' yield factor is the share that becomes permanent.
    // Without an owner it is 0 and all the ore is temporary.
    double purity = owner ? static_cast<double>(owner->m_MiningPurity) : 0.0;
    if (owner)
        purity *= static_cast<double>(SpeciesInfo::Get(owner->GetSpeciesIndex()).m_MiningYieldFactor);
    // The clamp keeps the permanent part between 0 and the whole load, so the remainder cannot
    // become negative.
    purity = std::clamp(purity, 0.0, 1.0);
    const int32_t ore = std::max(0, ship->m_MiningCapacity);
    const int32_t permanent = TruncateToInt(purity * static_cast<double>(ore));
    // Taken as the remainder so that the two parts always add up to the load: 101 ore at a share
    // of 0.75 gives 75 permanent and 26 temporary.
    const int32_t temporary = ore - permanent;

    const char* name = system->m_Name.c_str();
    LogDebug("Mining ship drops off ore at %s.  Resources +%d(perm) and +%d(temp).\n", name, permanent,
             temporary);
    system->m_Resources = AddSaturated(system->m_Resources, permanent);
    system->m_TempResources = AddSaturated(system->m_TempResources, temporary);
    // Emptied only after both parts are credited; a negative hold, which counted as 0 ore, is also
    // set to 0.
    ship->m_MiningCapacity = 0;

    PostEventToPlayer(owner, "EVENT_MINING_DUMPORE",
                      FormatEventText(kEventTextCapacity, s_DumpOreSummary, name),
                      FormatEventText(kEventTextCapacity, s_DumpOreMessage, name), system);
    NotifyClient(owner, CLIENT_NOTIFY_ORE_DROPPED);
    SetShipAction(ship, SHIP_ACTION_IDLE);
    return true;
}

// __FILE__ expands to this source file, so the call has to stay in the file that declares the
// labels.
void RegisterResourceActionsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
