// The fleets of the trade sectors: freighters entering service, the split of a
// player's ships in a sector into freighters and patrols, the fleets that may
// raid a player's trade, the convoy and escort of a raid, the players' trade
// ranges and the freighters dealt to routes.
//
// Ships change fleets only through the game's simulation, which makes and
// deletes the fleets; every loop walks the sectors, fleets and players in
// their lists' order and every draw comes from the game's random source, so
// all machines move the same ships.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TradeGameLink.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>

namespace {

// Regroups ships inside trade sectors by listing them first and moving them afterwards.
// GatherShips takes raw pointers from a sector's fleets, MoveShipsToNewSectorFleet has the
// simulation make a fleet, and MoveShipToFleet hands the ships over one at a time and removes a
// fleet once it is empty. The raid functions pass through ResolveRaid, which turns a request into
// a sector and the raided player before any ship is looked at or drawn. Trade ranges and the
// dealing of freighters to routes are separate passes over the simulation's players.
DECLARE_LOCALIZED_STRING(s_FleetNameFreighters, "FLEETNAME_FREIGHTERS");
DECLARE_LOCALIZED_STRING(s_FleetNamePatrolShips, "FLEETNAME_PATROLSHIPS");

// The section type whose range sets a player's trade range.
constexpr int32_t kTradeRangeSectionType = 2;

// The fleet holding every ship of the list; null when they are spread or the
// list is empty.
StarFleet* SharedFleet(const std::vector<StarShip*>& ships)
{
    // Null has two meanings here, an empty list or ships spread over several fleets, so callers
    // must test the list for emptiness before they read null as spread.
    StarFleet* shared = nullptr;
    for (const StarShip* ship : ships) {
        StarFleet* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
        if (!shared)
            shared = fleet;
        else if (fleet != shared)
            return nullptr;
    }
    return shared;
}

} // namespace

bool IsFreighterShip(const StarShip* ship)
{
    // A null ship or one without a design counts as no freighter, so GatherShips puts a ship that
    // has no design among the patrols.
    return ship && ship->m_pDesign && (ship->m_pDesign->m_AbilityFlags & StarFleet::kFreighterAbility) != 0;
}

// Ownership passes through a unique_ptr: the old fleet gives the ship up and the target takes it.
// The old fleet may be deleted before this returns, so callers must not keep a pointer to it or
// walk a sector's fleet list while moving ships.
bool MoveShipToFleet(IStrategySim* sim, TradeSector* sector, StarShip* ship, StarFleet* target)
{
    StarFleet* from = ship ? dynamic_cast<StarFleet*>(ship->m_pFleet) : nullptr;
    if (!from || !target)
        return false;
    // When the fleet gives nothing back, the move stops here, before the target or any sector has
    // been touched.
    std::unique_ptr<StarShip> moving = from->RemoveShip(ship);
    if (!moving)
        return false;
    target->AddShip(std::move(moving));
    // A fleet that gives a ship back to itself stays; any other empty fleet goes.
    if (from != target && from->GetShipCount() == 0) {
        // No sector may keep a fleet that is gone: the one it stands in lets
        // go as well as the one named.
        TradeSector* home = from->GetLocationOther();
        // Sectors hold plain pointers to fleets, so both sectors must drop this one before
        // DeleteFleet ends it; the other order would leave a dangling entry.
        if (home)
            home->RemoveFleet(from);
        if (sector && sector != home)
            sector->RemoveFleet(from);
        if (sim)
            sim->DeleteFleet(from, false, 0);
    }
    return true;
}

StarFleet* MoveShipsToNewSectorFleet(IStrategySim* sim, TradeSector* sector, StrategyPlayer* owner,
                                     const std::vector<StarShip*>& ships, const char* name)
{
    if (!sim || !sector || !owner || ships.empty())
        return nullptr;
    StarFleet* fleet = sim->CreateFleet(sim->NextObjectID(), owner, sector->m_Position, name);
    // No ship has moved at this point, so a failure leaves the whole list in its old fleets.
    if (!fleet) {
        LogWarningLevel(2, "TradeSector: no fleet could be made in %s.\n", sector->GetName().c_str());
        return nullptr;
    }
    // The link is kept on both sides: GatherShips finds fleets through the sector's list, while
    // MoveShipToFleet and FindRaidCandidates ask the fleet for its location. Both are set before
    // the ships arrive.
    fleet->SetLocation(sector);
    sector->AddFleet(fleet);
    for (StarShip* ship : ships)
        MoveShipToFleet(sim, sector, ship, fleet);
    return fleet;
}

namespace {

// The owner's freighter fleet in the sector, made when there is none.
StarFleet* FindOrMakeSectorFleet(IStrategySim* sim, TradeSector* sector, StrategyPlayer* owner)
{
    // An existing fleet is looked for before the simulation is tested, so a null simulation fails
    // only when a new fleet would have to be made.
    if (auto* fleet = dynamic_cast<StarFleet*>(FindFreighterFleet(sector, owner)))
        return fleet;
    if (!sim)
        return nullptr;
    StarFleet* fleet =
        sim->CreateFleet(sim->NextObjectID(), owner, sector->m_Position, s_FleetNameFreighters);
    if (!fleet) {
        LogWarningLevel(2, "TradeSector::AddShipToSectorFleet: no fleet could be made in %s.\n",
                        sector->GetName().c_str());
        return nullptr;
    }
    fleet->SetLocation(sector);
    sector->AddFleet(fleet);
    return fleet;
}

} // namespace

StarFleet* TradeSector::AddShipToSectorFleet(IStrategySim* sim, StarShip* ship)
{
    // The ship's present fleet is checked before a sector fleet is sought, so a ship that could
    // not be moved does not cause an empty fleet to be made.
    if (!ship || !ship->m_pOwner || !dynamic_cast<StarFleet*>(ship->m_pFleet))
        return nullptr;
    StarFleet* fleet = FindOrMakeSectorFleet(sim, this, ship->m_pOwner);
    if (!fleet || !MoveShipToFleet(sim, this, ship, fleet))
        return nullptr;
    return fleet;
}

StarFleet* TradeSector::AddShipToSectorFleet(IStrategySim* sim, std::unique_ptr<StarShip>& ship)
{
    // A ship some fleet holds is moved by the other form.
    if (!ship || !ship->m_pOwner || ship->m_pFleet)
        return nullptr;
    StarFleet* fleet = FindOrMakeSectorFleet(sim, this, ship->m_pOwner);
    // The pointer is given up only once a fleet is there to take the ship.
    if (fleet)
        fleet->AddShip(std::move(ship));
    return fleet;
}

void TradeSectorList::AddSystemToSector(TradeSector* sector, IStarSystem* system)
{
    if (!sector || !system)
        return;
    sector->AddSystem(system);
    // The table is indexed by node index and is not grown here. A system whose index lies outside
    // it still joins the sector's list but gets no table entry; a repeated call for the same index
    // overwrites the slot with the latest sector.
    const int32_t index = system->GetNodeIndex();
    if (index >= 0 && index < static_cast<int32_t>(m_SystemTable.size()))
        m_SystemTable[static_cast<size_t>(index)] = sector;
}

// The result is a snapshot of borrowed pointers, which lets callers move ships and lose fleets
// without disturbing a walk over the sector's list. Its order follows the fleets and then the
// ships within them, and MoveRandomShips picks by position, so that order decides which ship a
// draw hits.
std::vector<StarShip*> TradeSectorList::GatherShips(const TradeSector* sector, const StrategyPlayer* player,
                                                    bool freighters) const
{
    std::vector<StarShip*> ships;
    if (!sector || !player)
        return ships;
    for (IStarFleet* entry : sector->m_Fleets) {
        auto* fleet = dynamic_cast<StarFleet*>(entry);
        if (!fleet || fleet->m_pOwner != player || fleet->HasFlags(StarFleet::FLAG_HELD))
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
            StarShip* ship = fleet->GetShip(i);
            if (ship && IsFreighterShip(ship) == freighters)
                ships.push_back(ship);
        }
    }
    return ships;
}

// A fleet is made only when a group is spread out or shares its fleet with the other group. Once
// each group has a fleet of its own, another pass moves nothing.
void TradeSectorList::SplitFreightersAndPatrols()
{
    IStrategySim* sim = m_pGame ? m_pGame->GetSim() : nullptr;
    if (!sim)
        return;
    for (int32_t p = 0; p < sim->GetPlayerCount(); ++p) {
        StrategyPlayer* player = sim->GetPlayerAt(p);
        if (!player)
            continue;
        for (TradeSector* sector : m_Sectors) {
            if (!sector)
                continue;
            // Patrols are gathered only where the player trades. Elsewhere that list stays empty,
            // so a single fleet mixing freighters and warships is left as it is, though freighters
            // spread over several fleets are still brought together.
            const std::vector<StarShip*> freighters = GatherShips(sector, player, true);
            std::vector<StarShip*> patrols;
            if (sector->m_TradingMask & player->GetPlayerBit())
                patrols = GatherShips(sector, player, false);
            // Both answers are taken before any move and describe the old grouping. With 2
            // freighters and 3 warships in one fleet of a trading player, both point to that
            // fleet: the freighters go to one new fleet, the warships to another, and the emptied
            // fleet is removed.
            StarFleet* freighterFleet = SharedFleet(freighters);
            StarFleet* patrolFleet = SharedFleet(patrols);
            if (!freighters.empty() && (!freighterFleet || freighterFleet == patrolFleet))
                MoveShipsToNewSectorFleet(sim, sector, player, freighters, s_FleetNameFreighters);
            if (!patrols.empty() && (!patrolFleet || patrolFleet == freighterFleet))
                MoveShipsToNewSectorFleet(sim, sector, player, patrols, s_FleetNamePatrolShips);
        }
    }
}

bool TradeSectorList::ResolveRaid(const TradeRaidRequest* request, TradeSector*& outSector,
                                  StrategyPlayer*& outPlayer) const
{
    // Both outputs are cleared first and set together at the end, so a caller sees either a full
    // pair or two nulls.
    outSector = nullptr;
    outPlayer = nullptr;
    if (!request || !m_pGame)
        return false;
    const int32_t index = request->m_Route.m_FromIndex;
    if (index < 0 || index >= m_pGame->GetSystemCount())
        return false;
    TradeSector* sector = GetSectorOfSystem(m_pGame->GetSystemByIndex(index));
    StrategyPlayer* player = m_pGame->FindPlayerById(request->m_Route.m_OwnerId);
    if (!sector || !player)
        return false;
    outSector = sector;
    outPlayer = player;
    return true;
}

bool TradeSectorList::FindRaidCandidates(const TradeRaidRequest* request, std::vector<StarFleet*>* out) const
{
    // Cleared before the request is resolved, so a failed request does not leave candidates from
    // an earlier call.
    if (out)
        out->clear();
    TradeSector* sector = nullptr;
    StrategyPlayer* raided = nullptr;
    if (!ResolveRaid(request, sector, raided))
        return false;
    const uint32_t raidedBit = raided->GetPlayerBit();
    for (IStarFleet* entry : sector->m_Fleets) {
        auto* fleet = dynamic_cast<StarFleet*>(entry);
        const StrategyPlayer* owner = fleet ? fleet->m_pOwner : nullptr;
        if (!owner || owner == raided)
            continue;
        // The masks read are those of the fleet's owner: an alliance or a non-aggression pact with
        // the raided player, either one alone, rules the fleet out.
        if ((owner->m_Team.m_AllianceMask | owner->m_Team.m_NonAggressionMask) & raidedBit)
            continue;
        // Being linked to the sector is not enough; the fleet's position must match the sector's
        // in all three components, with no tolerance.
        if (fleet->GetLocationOther() != sector || Vec3NotEqual(fleet->GetPosition(), sector->m_Position))
            continue;
        if ((fleet->GetAbilityFlags() & StarFleet::kFreighterAbility) ||
            !(sector->m_RaidingMask & owner->GetPlayerBit()) || fleet->HasFlags(StarFleet::FLAG_HELD))
            continue;
        // Without a list the call is a plain yes or no question, answered by the first fleet that
        // qualifies.
        if (!out)
            return true;
        out->push_back(fleet);
    }
    return out && !out->empty();
}

// Uses m_pGame unchecked, so callers must have passed ResolveRaid, which fails without a game. The
// list comes by value because it is used up here.
StarFleet* TradeSectorList::MoveRandomShips(TradeSector* sector, StrategyPlayer* player,
                                            std::vector<StarShip*> ships, int32_t count)
{
    std::vector<StarShip*> picked;
    RandomSource& random = m_pGame->GetRandom();
    for (int32_t i = 0; i < count && !ships.empty(); ++i) {
        // One draw is made per ship and the picked ship is erased, so none is chosen twice. The
        // number and order of draws must stay the same on all machines.
        const int32_t at = random.IntInRange(0, static_cast<int32_t>(ships.size()) - 1);
        picked.push_back(ships[static_cast<size_t>(at)]);
        ships.erase(ships.begin() + at);
    }
    return MoveShipsToNewSectorFleet(m_pGame->GetSim(), sector, player, picked, nullptr);
}

StarFleet* TradeSectorList::FormEscort(const TradeRaidRequest& request)
{
    TradeSector* sector = nullptr;
    StrategyPlayer* raided = nullptr;
    if (request.m_WantedCount <= 0 || !ResolveRaid(&request, sector, raided))
        return nullptr;
    std::vector<StarShip*> ships = GatherShips(sector, raided, false);
    if (ships.empty())
        return nullptr;
    int32_t total = 0, active = 0, inUse = 0;
    CountRoutes(sector, raided, total, active, inUse);
    const int32_t n = static_cast<int32_t>(ships.size());
    // At least 1, which avoids a division by zero and gives the whole group to the convoy when no
    // route is in use. With 7 ships and 3 routes in use, count starts at 2 and the remainder of 1
    // gives a one in three chance of a third ship. With 2 ships and 5 routes it starts at 0, and
    // two times in five one ship goes; otherwise there is no escort.
    const int32_t m = std::max(inUse, 1);
    int32_t count = n / m;
    // The routes share the ships; what is left over goes to this convoy by chance.
    if (m_pGame->GetRandom().FloatInRange(0.0f, 1.0f) < static_cast<float>(n % m) / static_cast<float>(m))
        ++count;
    if (count <= 0)
        return nullptr;
    return MoveRandomShips(sector, raided, std::move(ships), count);
}

StarFleet* TradeSectorList::FormConvoy(const TradeRaidRequest& request)
{
    TradeSector* sector = nullptr;
    StrategyPlayer* raided = nullptr;
    if (request.m_WantedCount <= 0 || !ResolveRaid(&request, sector, raided))
        return nullptr;
    std::vector<StarShip*> ships = GatherShips(sector, raided, true);
    if (ships.empty())
        return nullptr;
    // The upper limit is the smaller of what is there and what is wanted: 5 freighters and a
    // wanted count of 3 give 3. Neither can be 0 here, so the draw below has a valid range and at
    // least one freighter goes.
    const int32_t most = std::min(static_cast<int32_t>(ships.size()), request.m_WantedCount);
    const int32_t count = 1 + m_pGame->GetRandom().IntInRange(0, most - 1);
    return MoveRandomShips(sector, raided, std::move(ships), count);
}

void TradeSectorList::UpdatePlayerRanges(const SectionDictionary* dictionary)
{
    // The reset comes before the simulation is checked, so without one all ranges end at 0, and a
    // slot no player fills does not keep an old value.
    std::fill(std::begin(m_TradeRange), std::end(m_TradeRange), 0.0f);
    IStrategySim* sim = m_pGame ? m_pGame->GetSim() : nullptr;
    if (!sim)
        return;
    const int32_t sectionType = kTradeRangeSectionType;
    std::vector<SectionDictionary::Section*> sections;
    for (int32_t p = 0; p < sim->GetPlayerCount(); ++p) {
        const StrategyPlayer* player = sim->GetPlayerAt(p);
        if (!player)
            continue;
        float longest = 0.0f;
        if (player->GetAvailableSections(sections, &sectionType, dictionary))
            for (const SectionDictionary::Section* section : sections)
                longest = std::max(longest, section->m_Range);
        // The range is twice the longest section range, so a longest of 6 gives 12. A player for
        // whom no sections are reported gets 0.
        SetTradeRange(player->m_PlayerIndex, 2.0f * longest);
    }
}

void TradeSectorList::AssignFreightersToRoutes()
{
    IStrategySim* sim = m_pGame ? m_pGame->GetSim() : nullptr;
    if (!sim)
        return;
    for (int32_t p = 0; p < sim->GetPlayerCount(); ++p) {
        const StrategyPlayer* player = sim->GetPlayerAt(p);
        // A player without a route has nothing to deal anywhere.
        if (!player)
            continue;
        // Routes store their owner as a signed network id, not as a player index, so the id is
        // converted to compare like with like.
        const int32_t owner = static_cast<int32_t>(player->GetID());
        if (std::none_of(m_Routes.begin(), m_Routes.end(),
                         [owner](const TradeRoute& route) { return route.m_OwnerId == owner; }))
            continue;
        for (const TradeSector* sector : m_Sectors)
            AssignFreighters(sector, player, true);
    }
}

// Goes by __FILE__, so it must stay in the same source file as the fleet name declarations it
// registers.
void RegisterTradeSectorFleetsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
