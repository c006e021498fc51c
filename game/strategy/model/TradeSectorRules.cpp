// The trade rules of a turn: security, idle freighters put into service, the
// freighter needs of the routes, raiders seen in the sectors, and the raid
// rolls that make trade-raid encounters.
//
// The server runs them on every machine in lockstep: fleets, players, sectors
// and routes are walked in their lists' order, and every random draw comes
// from the game's random source in a fixed order.
#include "engine/core/LocalizedString.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TradeGameLink.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/model/TurnEncounter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

DECLARE_LOCALIZED_STRING(s_ReassignedSummary, "EVENTSUM_FREIGHTERS_REASSIGNED");
DECLARE_LOCALIZED_STRING(s_ReassignedMessage, "EVENTMSG_FREIGHTERS_REASSIGNED");
DECLARE_LOCALIZED_STRING(s_NeedsSummary, "EVENTSUM_SECTOR_NEEDS_FREIGHTERS");
DECLARE_LOCALIZED_STRING(s_NeedsMessage, "EVENTMSG_SECTOR_NEEDS_FREIGHTERS");
DECLARE_LOCALIZED_STRING(s_RaidersSummary, "EVENTSUM_SECTOR_RAIDERS_DETECTED");
DECLARE_LOCALIZED_STRING(s_RaidersMessage, "EVENTMSG_SECTOR_RAIDERS_DETECTED");

// Event texts hold at most 255 characters.
constexpr size_t kEventTextCapacity = 256;
// The chance of each player's raid roll.
constexpr float kRaidRollChance = 0.2f;

std::string EventText(const char* format, const char* arg1 = nullptr, const char* arg2 = nullptr)
{
    std::vector<char> buffer(kEventTextCapacity, '\0');
    FormatStringArgs(buffer.data(), buffer.size(), format, arg1, arg2);
    return buffer.data();
}

// The game's fleets as they stand now: the rules may make and delete fleets
// while they walk them.
std::vector<StarFleet*> CopyFleetList(const IStrategySim& sim)
{
    std::vector<StarFleet*> fleets;
    for (int32_t i = 0; i < sim.GetFleetCount(); ++i)
        if (auto* fleet = dynamic_cast<StarFleet*>(sim.GetFleetAt(i)))
            fleets.push_back(fleet);
    return fleets;
}

// A null player is in no mask, so callers can pass an owner or a list entry without testing it
// first.
bool InMask(uint32_t mask, const StrategyPlayer* player)
{
    return player && (mask & player->GetPlayerBit()) != 0;
}

// The freighters of one player that entered service in one sector this turn,
// and the systems they came from, each once.
struct Reassignment {
    StrategyPlayer* m_pPlayer = nullptr;
    TradeSector* m_pSector = nullptr;
    std::vector<const IStarSystem*> m_From;
    int32_t m_Ships = 0;
};

} // namespace

// Each sector moves its current masks to the previous ones here, and ReassignIdleFreighters reads
// the difference. That method therefore has to run after this one and before the next call.
void TradeSectorList::UpdateSecurity(bool report)
{
    UpdatePlayerRanges();
    for (TradeSector* sector : m_Sectors)
        if (sector)
            sector->UpdateSecurity(report);
}

// Works in two steps: first it moves the idle freighters and gathers the moves by player and
// sector, then it posts one event for each pair. Posting inside the fleet walk would send a player
// one event for each fleet instead.
void TradeSectorList::ReassignIdleFreighters()
{
    IStrategySim* sim = m_pGame ? m_pGame->GetSim() : nullptr;
    if (!sim)
        return;
    std::vector<Reassignment> done;
    for (StarFleet* fleet : CopyFleetList(*sim)) {
        IStarSystem* system = fleet->GetLocationSystem();
        StrategyPlayer* owner = fleet->m_pOwner;
        if (!system || !owner || !(fleet->GetAbilityFlags() & StarFleet::kFreighterAbility) ||
            !fleet->IsPathEmpty())
            continue;
        TradeSector* sector = GetSectorOfSystem(system);
        // Only in the turn the owner gains trading there.
        if (!sector || !InMask(sector->m_TradingMask, owner) || InMask(sector->m_PrevTradingMask, owner))
            continue;
        // The ships are picked out before any is moved, because a move takes the ship out of this
        // fleet and would shift the indices under a running loop.
        std::vector<StarShip*> idle;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
            StarShip* ship = fleet->GetShip(i);
            if (IsFreighterShip(ship) && ship->m_Action == SHIP_ACTION_IDLE)
                idle.push_back(ship);
        }
        // The fleet is gone once its last ship has left: it is not read again.
        int32_t moved = 0;
        for (StarShip* ship : idle)
            if (sector->AddShipToSectorFleet(sim, ship))
                ++moved;
        if (moved == 0)
            continue;
        // Fleets of one owner that join the same sector share an entry. With fleets in systems A,
        // B and A again, the first makes the entry, and its list ends up as A, B.
        auto entry = std::find_if(done.begin(), done.end(), [owner, sector](const Reassignment& r) {
            return r.m_pPlayer == owner && r.m_pSector == sector;
        });
        if (entry == done.end()) {
            done.emplace_back();
            done.back().m_pPlayer = owner;
            done.back().m_pSector = sector;
            entry = done.end() - 1;
        }
        if (std::find(entry->m_From.begin(), entry->m_From.end(), system) == entry->m_From.end())
            entry->m_From.push_back(system);
        entry->m_Ships += moved;
    }

    for (const Reassignment& entry : done) {
        std::string from;
        for (const IStarSystem* system : entry.m_From) {
            if (!from.empty())
                from += ", ";
            from += system->GetDisplayName();
        }
        const char* sectorName = entry.m_pSector->GetName().c_str();
        sim->PostEventToPlayer(entry.m_pPlayer, "EVENT_FREIGHTERS_REASSIGNED",
                               EventText(s_ReassignedSummary, sectorName),
                               EventText(s_ReassignedMessage, from.c_str(), sectorName), entry.m_pSector);
    }
}

// Brings the routes up to date, then compares the freighters assigned to active routes with the
// number they need, per sector and route owner. A player is told only after a shortage has lasted
// more turns than the limit allows.
void TradeSectorList::CheckFreighterNeeds()
{
    ActivateRoutes();
    AssignFreightersToRoutes();

    const int32_t turn = GetCurrentTurn();
    // The activation turn is stamped only when a route changes from proposed to in use; later
    // turns leave it alone. A route that drops out of use becomes proposed again with turn -1, so
    // its next activation gets a new stamp.
    for (TradeRoute& route : m_Routes) {
        if (!route.m_bInUse) {
            route.m_bProposed = true;
            route.m_ActivationTurn = -1;
        } else if (route.m_bProposed) {
            route.m_bProposed = false;
            route.m_ActivationTurn = turn;
        }
    }
    SortRoutes();

    // Keyed by (sector index, owner id).
    std::vector<FreighterCount> assigned;
    std::vector<FreighterCount> required;
    for (const TradeRoute& route : m_Routes) {
        if (!route.IsActive())
            continue;
        const TradeSector* sector = GetSectorOfRoute(&route);
        const auto at = std::find(m_Sectors.begin(), m_Sectors.end(), sector);
        if (!sector || at == m_Sectors.end())
            continue;
        const int32_t index = static_cast<int32_t>(at - m_Sectors.begin());
        // Both lists are asked for the same keys in the same order, so entry i of one belongs with
        // entry i of the other. The shortage loop below indexes both with one i and breaks if a
        // key is added to just one list.
        FreighterCountEntry(assigned, index, route.m_OwnerId).m_Count += route.m_Freighters;
        // Counts are pooled per owner and sector, so spare freighters on one route cover a lack on
        // another. With a need of 3 per route, two routes holding 4 and 1 give 6 required and 5
        // assigned: a shortage of 1.
        FreighterCountEntry(required, index, route.m_OwnerId).m_Count += g_TradeRouteReqFreighters;
    }

    IStrategySim* sim = m_pGame ? m_pGame->GetSim() : nullptr;
    const int32_t playerCount = sim ? sim->GetPlayerCount() : 0;
    for (int32_t s = 0; s < GetSectorCount(); ++s) {
        TradeSector* sector = m_Sectors[static_cast<size_t>(s)];
        if (!sector)
            continue;
        const bool counted = std::any_of(required.begin(), required.end(),
                                         [s](const FreighterCount& entry) { return entry.m_A == s; });
        if (!counted) {
            sector->m_FleetWarnings.clear();
            continue;
        }
        for (int32_t p = 0; p < playerCount; ++p) {
            StrategyPlayer* player = sim->GetPlayerAt(p);
            if (!player)
                continue;
            const int32_t id = static_cast<int32_t>(player->GetID());
            int64_t shortage = 0;
            for (size_t i = 0; i < required.size(); ++i)
                if (required[i].m_A == s && required[i].m_B == id)
                    shortage =
                        std::max<int64_t>(0, static_cast<int64_t>(required[i].m_Count) - assigned[i].m_Count);
            // Counts consecutive short turns; one turn without a shortage sets it back to 0. With
            // a limit of 2, the count goes 1, 2, 3, the event is posted at 3 and the count
            // restarts, so a lasting shortage is reported every third turn.
            int32_t turns = shortage < 1 ? 0 : sector->GetFleetWarning(id) + 1;
            if (turns > g_TradeRouteFreighterWarningTurns) {
                const char* sectorName = sector->GetName().c_str();
                sim->PostEventToPlayer(
                    player, "EVENT_SECTOR_NEEDS_FREIGHTERS", EventText(s_NeedsSummary, sectorName),
                    EventText(s_NeedsMessage, FormatGroupedNumber(shortage).c_str(), sectorName), sector);
                turns = 0;
            }
            sector->SetFleetWarning(id, turns);
        }
    }
}

void TradeSectorList::DetectRaiders()
{
    IStrategySim* sim = m_pGame ? m_pGame->GetSim() : nullptr;
    if (!sim)
        return;
    for (StarFleet* fleet : CopyFleetList(*sim)) {
        const TradeSector* sector = fleet->GetLocationOther();
        // The fleet must stand at the sector's own position. One that PostRaidersDetected has put
        // on a route point elsewhere fails this test and is not tried again while it stays there.
        if (!sector || (fleet->GetAbilityFlags() & StarFleet::kFreighterAbility) ||
            !InMask(sector->m_RaidingMask, fleet->m_pOwner) ||
            Vec3NotEqual(fleet->m_Position, sector->m_Position))
            continue;
        if (RaidSucceeds(fleet, nullptr, sector->HasPatrol()))
            PostRaidersDetected(fleet);
    }
}

// Serves raiders and patrols alike: either is placed on a route of the sector picked at random,
// but only raiders are reported.
void TradeSectorList::PostRaidersDetected(StarFleet* fleet)
{
    TradeSector* sector = fleet ? fleet->GetLocationOther() : nullptr;
    if (!sector || !m_pGame)
        return;
    SnapFleetToLocation(fleet);
    const StrategyPlayer* owner = fleet->m_pOwner;
    // A fleet of a player not raiding here patrols its owner's own routes.
    const bool patrol =
        !(fleet->GetAbilityFlags() & StarFleet::kFreighterAbility) && !InMask(sector->m_RaidingMask, owner);

    std::vector<size_t> candidates;
    for (size_t i = 0; i < m_Routes.size(); ++i) {
        const TradeRoute& route = m_Routes[i];
        if (GetSectorOfRoute(&route) != sector)
            continue;
        const StrategyPlayer* routeOwner = m_pGame->FindPlayerById(route.m_OwnerId);
        if (!routeOwner)
            continue;
        // A patrol goes to a route of its own player; a raider goes to one whose owner has a
        // relation below 1 to the raider's owner, the reverse of what GetSecurityState takes as
        // friendly.
        if (patrol ? routeOwner == owner : routeOwner->RelationTo(owner) < 1)
            candidates.push_back(i);
    }
    // Leaving here means no random number is drawn, and it keeps size() - 1 from wrapping around
    // on an empty list.
    if (candidates.empty())
        return;
    const uint32_t pick =
        m_pGame->GetRandom().GetGenerator().NextBelow(static_cast<uint32_t>(candidates.size() - 1));
    Vec3 position;
    // If no point is found, the fleet stays where it was snapped to, and raiders are still
    // reported.
    if (GetRoutePoint(position, &m_Routes[candidates[pick]], fleet))
        fleet->m_Position = position;
    if (patrol)
        return;

    IStrategySim* sim = m_pGame->GetSim();
    for (int32_t p = 0; sim && p < sim->GetPlayerCount(); ++p) {
        StrategyPlayer* player = sim->GetPlayerAt(p);
        if (!InMask(sector->m_SecurityMask, player))
            continue;
        const char* sectorName = sector->GetName().c_str();
        sim->PostEventToPlayer(player, "EVENT_SECTOR_RAIDERS_DETECTED",
                               EventText(s_RaidersSummary, sectorName),
                               EventText(s_RaidersMessage, sectorName), fleet);
    }
}

// Players are handled in list order, each with at most one roll and one new encounter. New
// encounters are appended to the caller's list, and those already in it block their systems too.
void TradeSectorList::RollRaidEncounters(std::vector<std::unique_ptr<TurnEncounter>>* encounters)
{
    IStrategySim* sim = m_pGame ? m_pGame->GetSim() : nullptr;
    if (!encounters || !sim)
        return;
    SplitFreightersAndPatrols();

    auto encounterAt = [encounters](const IStarSystem* system) {
        return std::any_of(encounters->begin(), encounters->end(), [system](const auto& encounter) {
            return encounter && encounter->m_pSystem == system;
        });
    };
    RandomSource& random = m_pGame->GetRandom();
    uint32_t used = 0;
    for (int32_t p = 0; p < sim->GetPlayerCount(); ++p) {
        const StrategyPlayer* player = sim->GetPlayerAt(p);
        // Players already drawn into an encounter made here are skipped before the roll, so they
        // use up no random number. Swapping the two tests would shift the later draws.
        if (!player || InMask(used, player))
            continue;
        if (!RandomChanceU32(random, kRaidRollChance))
            continue;
        const int32_t id = static_cast<int32_t>(player->GetID());
        std::vector<TradeRaidRequest> candidates;
        for (const TradeRoute& route : m_Routes) {
            if (!route.m_bInUse || route.m_Freighters < 1 || route.m_OwnerId != id)
                continue;
            const IStarSystem* from = SystemByIndex(route.m_FromIndex);
            if (!from || encounterAt(from))
                continue;
            // The raiders are after the freighters on the route.
            TradeRaidRequest request;
            request.m_Route = route;
            request.m_WantedCount = route.m_Freighters;
            if (FindRaidCandidates(&request, nullptr))
                candidates.push_back(request);
        }
        if (candidates.empty())
            continue;
        const uint32_t pick = random.GetGenerator().NextBelow(static_cast<uint32_t>(candidates.size() - 1));
        auto encounter = std::make_unique<TurnEncounter>();
        // A failed build drops the encounter and marks nobody, though the roll and the pick have
        // already been drawn.
        if (!BuildRaidEncounter(*encounter, candidates[pick]))
            continue;
        // Marks the other participants as well as the player who rolled: if player 2's raid brings
        // in player 5, player 5 gets no roll when the walk reaches it.
        for (const TurnEncounter::Participant& participant : encounter->m_Participants)
            if (participant.m_pPlayer)
                used |= participant.m_pPlayer->GetPlayerBit();
        encounters->push_back(std::move(encounter));
    }
}

// Labels are registered by source file name, so this call has to stay in the file that declares
// the strings.
void RegisterTradeSectorRulesLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
