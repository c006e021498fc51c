/*
 * Plans who hands how much fuel or repair supply to whom, without changing a ship.
 * DistributeShipSupply collects the stocks of the system and the givers, gets each receiver's need
 * from one of two helpers, then serves the receivers greedily and records each hand-over. The
 * stocks have to be read before the needs, because the fuel helper shares out the total stock to
 * find them.
 */
#include "game/strategy/model/ShipSupply.h"

#include "game/strategy/galaxy/FleetFuel.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipQueries.h"
#include "game/strategy/model/StarShip.h"

namespace {

float SourceStock(const IStarSystem* source, int32_t mode)
{
    if (!source)
        return 0.0f;
    float current = 0.0f;
    float maximum = 0.0f;
    source->GetSupport(mode, current, maximum);
    return current;
}

// The stock stays zero for a null ship, so a null giver still fills its slot and the slot numbers
// keep matching the givers.
float ShipStock(const StarShip* ship, int32_t mode)
{
    float stock = 0.0f;
    if (ship)
        ship->GetSupply(mode, &stock, nullptr);
    return stock;
}

// Fuel is not simply each tank's lack: the fleet's fuel routine shares the
// stock so that the shortest ranges rise first, and each ship needs what lifts
// it to its share. The total is still what filling every tank would cost.
float ComputeFuelNeeds(std::span<StarShip* const> receivers, float totalStock, std::vector<float>& outNeeds)
{
    // One entry per receiver, null ships included with default values, so that entries, new ranges
    // and needs share the receivers' index.
    std::vector<FleetFuelEntry> entries(receivers.size());
    for (size_t i = 0; i < receivers.size(); ++i) {
        const StarShip* ship = receivers[i];
        if (!ship || !ship->m_pDesign)
            continue;
        entries[i].m_ShipClass = ship->m_pDesign->GetShipClass();
        entries[i].m_MaxRange = ship->GetRange();
        entries[i].m_Range = ship->m_Range;
    }
    std::vector<float> newRanges;
    DistributeFleetFuel(entries, totalStock, newRanges);

    float totalNeed = 0.0f;
    outNeeds.assign(receivers.size(), 0.0f);
    for (size_t i = 0; i < receivers.size(); ++i) {
        const StarShip* ship = receivers[i];
        if (!ship || !ship->m_pDesign)
            continue;
        const int32_t shipClass = entries[i].m_ShipClass;
        const float designRange = ship->m_pDesign->m_Summary.m_Range;
        // Two figures per ship: a cruiser with design range 10, now at 4, raised to 7 and able to
        // reach 10, needs 3 x 3 / 10 = 0.9 units now, but adds 6 x 3 / 10 = 1.8 to the total.
        outNeeds[i] = ClassScaledShare(newRanges[i] - ship->m_Range, shipClass, designRange);
        totalNeed += ClassScaledShare(ship->GetRange() - ship->m_Range, shipClass, designRange);
    }
    return totalNeed;
}

float ComputeSupplyNeeds(std::span<StarShip* const> receivers, int32_t mode, std::vector<float>& outNeeds)
{
    float totalNeed = 0.0f;
    outNeeds.assign(receivers.size(), 0.0f);
    for (size_t i = 0; i < receivers.size(); ++i) {
        if (!receivers[i])
            continue;
        // The delta is written straight into the receiver's slot of outNeeds, which was zeroed
        // above and stays zero for a null ship.
        receivers[i]->GetSupplyDelta(mode, &outNeeds[i], nullptr, nullptr);
        totalNeed += outNeeds[i];
    }
    return totalNeed;
}

} // namespace

bool DistributeShipSupply(IStarSystem* source, std::span<StarShip* const> givers,
                          std::span<StarShip* const> receivers, int32_t mode,
                          std::vector<SupplyTransfer>& outTransfers)
{
    outTransfers.clear();

    // Slot 0 is the system's stock, slot k giver k - 1's.
    std::vector<float> stocks(givers.size() + 1);
    stocks[0] = SourceStock(source, mode);
    for (size_t k = 0; k < givers.size(); ++k)
        stocks[k + 1] = ShipStock(givers[k], mode);
    float totalStock = 0.0f;
    for (float stock : stocks)
        totalStock += stock;

    std::vector<float> needs;
    const float totalNeed = mode == StarShip::SUPPLY_FUEL ? ComputeFuelNeeds(receivers, totalStock, needs)
                                                          : ComputeSupplyNeeds(receivers, mode, needs);

    for (size_t r = 0; r < receivers.size(); ++r) {
        // Needs and stocks are references drawn down in place, so a slot emptied for one receiver
        // is passed over for the next.
        float& need = needs[r];
        if (need <= kNearlyZero)
            continue;
        for (size_t slot = 0; slot < stocks.size() && need > kNearlyZero; ++slot) {
            float& stock = stocks[slot];
            if (stock <= kNearlyZero)
                continue;
            // With stocks 2 and 5 and needs 3 and 4, the first receiver takes 2 from slot 0 and 1
            // from slot 1, and the second takes 4 from slot 1: three transfers in all.
            const float amount = stock < need ? stock : need;
            stock -= amount;
            need -= amount;
            SupplyTransfer transfer;
            transfer.m_Amount = amount;
            transfer.m_Mode = mode;
            transfer.m_pReceiver = receivers[r];
            transfer.m_pGiver = slot == 0 ? nullptr : givers[slot - 1];
            transfer.m_pSource = slot == 0 ? source : nullptr;
            outTransfers.push_back(transfer);
        }
        // This receiver took every slot dry: the ones after it get nothing.
        if (need > kNearlyZero)
            break;
    }
    // Both totals were summed before the loop, so the deductions do not affect the answer. For
    // fuel this asks whether all tanks could be filled, which can be false even though each ship
    // got its planned share.
    return totalStock >= totalNeed;
}
