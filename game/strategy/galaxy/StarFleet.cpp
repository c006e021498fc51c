#include "game/strategy/galaxy/StarFleet.h"

#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"

IStarSystem* StarFleet::GetCurrentSystem() const
{
    return m_pLocation ? m_pLocation->AsStarSystem() : nullptr;
}

TradeSector* StarFleet::GetLocationOther() const
{
    if (!m_pLocation || m_pLocation->m_Kind != StarMapNode::KIND_LOCATION)
        return nullptr;
    return dynamic_cast<TradeSector*>(m_pLocation);
}

void StarFleet::CountShipsByClass(int32_t counts[4]) const
{
    for (int32_t i = 0; i < 4; ++i)
        counts[i] = 0;
    for (const StarShip* ship : m_Ships) {
        const int32_t shipClass = ship && ship->m_pDesign ? ship->m_pDesign->GetShipClass() : -1;
        if (shipClass >= 0 && shipClass < 4)
            ++counts[shipClass];
    }
}

bool StarFleet::HasShipWithAbility(uint32_t mask) const
{
    for (const StarShip* ship : m_Ships) {
        if (ship && ship->HasFlags(mask))
            return true;
    }
    return false;
}

StarShip* StarFleet::GetBestShip() const
{
    StarShip* best = nullptr;
    int32_t bestRank = 0;
    for (StarShip* ship : m_Ships) {
        if (!ship)
            continue;
        const int32_t rank = ship->GetRank();
        if (!best || rank > bestRank) {
            best = ship;
            bestRank = rank;
        }
    }
    return best;
}

uint32_t StarFleet::GetPlayerState(int32_t playerIndex) const
{
    return (m_PlayerStates >> (2u * (static_cast<uint32_t>(playerIndex) & 15u))) & 3u;
}

bool FleetAtOtherLocation(const IStarFleet* fleet)
{
    return fleet && fleet->GetLocationOther() != nullptr;
}

bool FleetAwayFromLocationPoint(const IStarFleet* fleet)
{
    const TradeSector* location = fleet ? fleet->GetLocationOther() : nullptr;
    return location && Vec3NotEqual(fleet->GetPosition(), location->m_Position);
}

void SnapFleetToLocation(StarFleet* fleet)
{
    const TradeSector* location = fleet ? fleet->GetLocationOther() : nullptr;
    if (location && Vec3NotEqual(fleet->m_Position, location->m_Position))
        fleet->m_Position = location->m_Position;
}

bool LocationHasForeignScanner(const TradeSector* location)
{
    if (!location)
        return false;
    for (int32_t i = 0; i < location->GetFleetCount(); ++i) {
        const IStarFleet* fleet = location->GetFleet(i);
        if (FleetAtForeignLocation(fleet) && (FleetAbilityFlags(fleet) & StarFleet::kScannerCapability) != 0)
            return true;
    }
    return false;
}

IStarFleet* FindFreighterFleet(const TradeSector* location, const StrategyPlayer* player)
{
    if (!location)
        return nullptr;
    for (int32_t i = 0; i < location->GetFleetCount(); ++i) {
        IStarFleet* fleet = location->GetFleet(i);
        if (fleet && fleet->GetNodeOwner() == player &&
            (FleetAbilityFlags(fleet) & StarFleet::kFreighterAbility) != 0)
            return fleet;
    }
    return nullptr;
}

void SumFleetShipCounts(StarFleet* const* fleets, int32_t count, const StrategyPlayer* owner,
                        const StrategyPlayer* player, int32_t totals[9])
{
    for (int32_t i = 0; i < 9; ++i)
        totals[i] = 0;
    if (!fleets)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const StarFleet* fleet = fleets[i];
        if (!fleet || fleet->m_pOwner != owner || fleet->m_bReserve)
            continue;
        if (player && fleet->GetPlayerState(player->GetPlayerIndex()) < 2)
            continue;
        int32_t byClass[4];
        fleet->CountShipsByClass(byClass);
        totals[0] += fleet->GetShipCount();
        for (int32_t c = 0; c < 4; ++c)
            totals[1 + c] += byClass[c];
    }
}

uint32_t SetTwoBitState(uint32_t word, int32_t index, uint32_t value)
{
    const uint32_t shift = 2u * (static_cast<uint32_t>(index) & 15u);
    return (word & ~(3u << shift)) | ((value & 3u) << shift);
}

void CollectShipActions(StarFleet* const* fleets, int32_t count, const StrategyPlayer* player, uint32_t& mask)
{
    mask = 0;
    if (!fleets || !player)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const StarFleet* fleet = fleets[i];
        if (!fleet || fleet->m_pOwner != player)
            continue;
        for (const StarShip* ship : fleet->m_Ships) {
            if (ship)
                mask |= 1u << (static_cast<uint32_t>(ship->m_Action) & 31u);
        }
    }
}
