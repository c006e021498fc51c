/*
 * Keeps the trade sectors and the trade routes between star systems, and answers what the routes
 * earn, where they can be raided and how they are saved, sent and loaded. An update runs in two
 * steps: UpdateRoutes keeps the active routes that still fit and proposes new ones to the nearest
 * partners, then ActivateRoutes marks as many per start system as its allowance permits.
 * Freighters are dealt to the routes in use afterwards. Lookups from system to sector go through a
 * table that RebuildIndex must refresh after a change to the sectors or their systems. Route order
 * is a priority, since room, use and spare freighters are given out from the front of the list.
 * Partner lists and allowances are cached between updates and reused while their inputs hold.
 */
#include "game/strategy/model/TradeSectorList.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/RecordContainers.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeGameLink.h"
#include "game/strategy/model/TradeSector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

// One route per 1500 points of rating: 4000 points give 2.67, which RouteAllowance cuts to 2.
constexpr double kAllowancePerRating = 0.0006666666666666666;
constexpr double kSectorCentreClearance = 2.0;
// Caps the passes of RelaxPoint, which could otherwise push a point back and forth between two
// close systems without end.
constexpr int32_t kSectorCentrePasses = 50;
// Keeps a coordinate that rounding puts a hair past the midpoint between two cells in the lower
// cell.
constexpr double kCellTolerance = 0.00001;
// The species whose routes are raided at their start system.
constexpr int32_t kStationarySpecies = 1;

// Casting a double outside the int range is undefined in C++, so such values are pinned to the
// nearest limit: 3e9 becomes INT_MAX. The first test is written as a negation so that NaN, which
// fails every comparison, lands there and gives 0.
int32_t SaturateToInt(double value)
{
    if (!(value > static_cast<double>(INT_MIN)))
        return std::isnan(value) ? 0 : INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int32_t>(value);
}

// Zero stands for no player, the same value FindOrCreateSector treats as no object.
int32_t PlayerId(const StrategyPlayer* player)
{
    return player ? static_cast<int32_t>(player->GetID()) : 0;
}

bool SpeciesHasTraits(const StrategyPlayer* player)
{
    return player && SpeciesInfo::Get(player->m_Species).HasTraits();
}

} // namespace

TradeSectorList::TradeSectorList(ITradeGame* game) : m_pGame(game)
{
}

int32_t TradeSectorList::GetCurrentTurn() const
{
    return m_pGame ? m_pGame->GetCurrentTurn() : 0;
}

// Covers both a missing game and an index out of range. An index in range can still name an empty
// slot, so callers test the result.
IStarSystem* TradeSectorList::SystemByIndex(int32_t index) const
{
    if (!m_pGame || index < 0 || index >= m_pGame->GetSystemCount())
        return nullptr;
    return m_pGame->GetSystemByIndex(index);
}

// Scales 32 random bits to the range from 0 up to but not including 1. Although const, it advances
// the game's shared generator, so an added or dropped call shifts the numbers drawn after it.
// Without a game it gives 0 and draws nothing.
double TradeSectorList::DrawUnit() const
{
    if (!m_pGame)
        return 0.0;
    return static_cast<double>(m_pGame->GetRandom().GetGenerator().NextUInt32()) * (1.0 / 4294967296.0);
}

// The order of the tests decides. Proposals are sorted out first, by use alone, so their
// activation turn plays no part. A route that is no longer a proposal needs an activation turn of
// 1 or more; out of use it is dead, otherwise the turn tells developing from active.
int32_t TradeSectorList::GetRouteStatus(const TradeRoute* route) const
{
    if (!route)
        return TradeRoute::STATUS_NONE;
    if (route->m_bProposed)
        return route->m_bInUse ? TradeRoute::STATUS_NEW : TradeRoute::STATUS_POTENTIAL;
    if (route->m_ActivationTurn < 1)
        return TradeRoute::STATUS_NONE;
    if (!route->m_bInUse)
        return TradeRoute::STATUS_DEAD;
    return TradeRouteIsStarting(route, GetCurrentTurn()) ? TradeRoute::STATUS_DEVELOPING
                                                         : TradeRoute::STATUS_ACTIVE;
}

// Counts the turns left of the start-up time, and gives 0 once the route is no longer starting.
// Activated on turn 10 with a start-up of 5 turns, a route that is still starting on turn 12 has
// 10 + 5 - 12 = 3 to go.
int32_t TradeSectorList::GetRouteTurnsToGo(const TradeRoute* route) const
{
    if (!route)
        return 0;
    const int64_t turn = GetCurrentTurn();
    const int64_t startup = g_TradeRouteStartupTurns;
    if (!TradeRouteIsStarting(route, static_cast<int32_t>(turn)))
        return 0;
    const int64_t left = route->m_ActivationTurn + startup - turn;
    // The upper bound is held at 0 or more because std::clamp needs its bounds in order, which a
    // negative start-up time would break.
    return static_cast<int32_t>(std::clamp<int64_t>(left, 0, std::max<int64_t>(startup, 0)));
}

// A route out of use earns nothing. A starting route earns the flat start-up income, and a running
// one earns in proportion to its freighters between the minimum and the maximum. The owner's
// factor applies to both kinds.
int32_t TradeSectorList::GetRouteIncome(const TradeRoute* route) const
{
    if (!route || !route->m_bInUse)
        return 0;
    const int64_t turn = GetCurrentTurn();
    int64_t base = 0;
    if (TradeRouteIsStarting(route, static_cast<int32_t>(turn))) {
        base = g_TradeRouteStartupIncome;
    } else {
        // At least 1, so that a requirement of zero does not divide by zero.
        const int64_t perRoute = std::max(g_TradeRouteReqFreighters, 1);
        const int64_t q = static_cast<int64_t>(route->m_Freighters) * g_TradeRouteMaxIncome / perRoute;
        // With a maximum of 900, a minimum of 100 and 4 freighters required, 3 freighters give
        // 675, none give 100 and 6 are held at 900. Should the minimum exceed the maximum, the
        // maximum wins.
        base = std::min<int64_t>(g_TradeRouteMaxIncome, std::max<int64_t>(g_TradeRouteMinIncome, q));
    }
    double factor = 1.0;
    if (m_pGame)
        factor = m_pGame->GetIncomeFactor(m_pGame->FindPlayerById(route->m_OwnerId));
    return SaturateToInt(std::trunc(static_cast<double>(base) * factor));
}

// Counts routes that start at the system; those that end there are left out. Comparing the route's
// index with GetNodeIndex relies on a system standing in the game's list at its node index, as
// most route lookups here do.
int32_t TradeSectorList::GetSystemRouteIncome(const IStarSystem* system) const
{
    if (!system)
        return 0;
    const int32_t index = system->GetNodeIndex();
    // Summed in 64 bits and saturated at the end, so many large incomes cannot wrap around.
    int64_t sum = 0;
    for (const TradeRoute& route : m_Routes)
        if (route.m_FromIndex == index)
            sum += GetRouteIncome(&route);
    return SaturateToInt(static_cast<double>(sum));
}

// The three counts overlap: one route can raise all of them. The outputs are zeroed before the
// null test, so the caller gets valid counts either way.
void TradeSectorList::CountSystemRoutes(int32_t& outTotal, int32_t& outActive, int32_t& outInUse,
                                        const IStarSystem* system) const
{
    outTotal = 0;
    outActive = 0;
    outInUse = 0;
    if (!system)
        return;
    for (const TradeRoute& route : m_Routes) {
        if (route.m_FromIndex != system->GetNodeIndex())
            continue;
        ++outTotal;
        if (route.IsActive())
            ++outActive;
        if (route.m_bInUse)
            ++outInUse;
    }
}

// The pointer leads into m_Routes. An update, a sort or a removal can leave it dangling or on
// another route, so it should not be kept across those calls.
TradeRoute* TradeSectorList::GetRoute(int32_t index)
{
    if (index < 0 || index >= GetRouteCount())
        return nullptr;
    return &m_Routes[static_cast<size_t>(index)];
}

// Players without a slot get range 0, which leaves them trade through gates or between systems at
// the same spot.
float TradeSectorList::GetTradeRange(const StrategyPlayer* player) const
{
    if (!player || player->m_PlayerIndex < 0 || player->m_PlayerIndex >= kTradeRangeCount)
        return 0.0f;
    return m_TradeRange[player->m_PlayerIndex];
}

void TradeSectorList::SetTradeRange(int32_t playerIndex, float range)
{
    if (playerIndex >= 0 && playerIndex < kTradeRangeCount)
        m_TradeRange[playerIndex] = range;
}

// Turns a requested size into a usable grid step: the sign is dropped and the result held between
// 0.5 and 100, so -8 gives 8 and 0.1 gives 0.5. Zero passes through as the mark for no grid.
float TradeSectorList::GridStep(float size)
{
    if (size == 0.0f)
        return 0.0f;
    return std::clamp(std::fabs(size), 0.5f, 100.0f);
}

// Snaps a point to the nearest multiple of the step on each axis, with midpoints going to the
// lower one. At step 10, 12 gives 10, 15 gives 10, 16 gives 20 and -5 gives -10. Without a grid
// every point shares the cell at the origin.
Vec3 TradeSectorList::CellOf(const Vec3& point, float size)
{
    const double step = GridStep(size);
    if (step == 0.0)
        return Vec3(0.0f, 0.0f, 0.0f);
    auto snap = [step](float value) {
        const double c = (static_cast<double>(value) - step * 0.5) * (1.0 / step);
        double n = std::trunc(c);
        // std::trunc cuts toward zero, so a positive remainder still has to be rounded up: 16 at
        // step 10 gives c = 1.1, n = 1, then 2. Negative values were already cut upward and leave
        // no positive remainder.
        if (c - n > kCellTolerance)
            n += 1.0;
        return static_cast<float>(step * n);
    };
    return Vec3(snap(point.x), snap(point.y), snap(point.z));
}

// Keys are floats and compared with Vec3NotEqual, so they must come from CellOf with the same
// sector size. The pointer holds until the vector changes.
TradeGridCell* TradeSectorList::FindGridCell(std::vector<TradeGridCell>& cells, const Vec3& point) const
{
    const Vec3 key = CellOf(point, m_SectorSize);
    for (TradeGridCell& cell : cells)
        if (!Vec3NotEqual(cell.m_Key, key))
            return &cell;
    return nullptr;
}

// Moves the point away from systems closer than the clearance while keeping it in its cell.
// Pushing off one system can bring it near another, so it goes round until a pass moves nothing or
// the passes run out; the clearance is therefore aimed at, not guaranteed. The order of the
// systems affects the result.
Vec3 TradeSectorList::RelaxPoint(Vec3 point, const Vec3& cell, const std::vector<const IStarSystem*>& systems,
                                 double clearance, double minLength) const
{
    for (int32_t pass = 0; pass < kSectorCentrePasses; ++pass) {
        bool moved = false;
        for (const IStarSystem* system : systems) {
            if (!system)
                continue;
            const Vec3 at = system->GetPosition();
            const double distance = std::sqrt(DistanceSquared(point, at));
            if (distance >= clearance)
                continue;
            // A point practically on top of a system has no usable direction and would divide by
            // about zero, so it is sent along +z instead.
            double dx = 0.0, dy = 0.0, dz = 1.0;
            if (distance > minLength) {
                dx = (static_cast<double>(point.x) - at.x) / distance;
                dy = (static_cast<double>(point.y) - at.y) / distance;
                dz = (static_cast<double>(point.z) - at.z) / distance;
            }
            // Just enough to reach the clearance: at distance 0.25 with clearance 1 the point
            // moves 0.75 further along the line from the system.
            const double push = clearance - distance;
            const Vec3 candidate(static_cast<float>(point.x + dx * push),
                                 static_cast<float>(point.y + dy * push),
                                 static_cast<float>(point.z + dz * push));
            // A push that would leave the cell is skipped whole. It does not count as a move, so a
            // point hemmed in this way ends the loop instead of using up the passes.
            if (Vec3NotEqual(CellOf(candidate, m_SectorSize), cell))
                continue;
            point = candidate;
            moved = true;
        }
        if (!moved)
            break;
    }
    return point;
}

// Resets the centres of the sectors that have a cell. Unlike Build, which looks at a cell's
// members, this steers clear of all the game's systems, so one just across a cell border counts
// too. m_Position is left alone.
void TradeSectorList::PlaceSectorCentres(std::vector<TradeGridCell>& cells) const
{
    const int32_t systemCount = m_pGame ? m_pGame->GetSystemCount() : 0;
    std::vector<const IStarSystem*> systems;
    for (int32_t i = 0; i < systemCount; ++i)
        systems.push_back(m_pGame->GetSystemByIndex(i));
    for (TradeGridCell& cell : cells)
        if (cell.m_pSector)
            cell.m_pSector->m_Centre =
                RelaxPoint(cell.m_Key, cell.m_Key, systems, kSectorCentreClearance, 0.0);
}

TradeSector* TradeSectorList::GetSector(int32_t index) const
{
    if (index < 0 || index >= GetSectorCount())
        return nullptr;
    return m_Sectors[static_cast<size_t>(index)];
}

// Adds to the list without touching the system table, so GetSectorOfSystem finds the new sector's
// systems after the next RebuildIndex.
void TradeSectorList::AddSector(TradeSector* sector)
{
    if (sector)
        m_Sectors.push_back(sector);
}

// Reads the table built by RebuildIndex. Null means that the system is in no sector or that its
// index lies outside the table.
TradeSector* TradeSectorList::GetSectorOfSystem(const IStarSystem* system) const
{
    if (!system)
        return nullptr;
    const int32_t index = system->GetNodeIndex();
    if (index < 0 || index >= static_cast<int32_t>(m_SystemTable.size()))
        return nullptr;
    return m_SystemTable[static_cast<size_t>(index)];
}

// A route belongs to the sector of its start system; where it ends plays no part.
TradeSector* TradeSectorList::GetSectorOfRoute(const TradeRoute* route) const
{
    if (!route || route->m_FromIndex < 0 || route->m_FromIndex >= static_cast<int32_t>(m_SystemTable.size()))
        return nullptr;
    return m_SystemTable[static_cast<size_t>(route->m_FromIndex)];
}

// Builds the table anew from the sectors' own lists. It has to run after sectors are added or
// dropped or their systems change, or lookups return stale sectors. If two sectors list the same
// system, the later one in m_Sectors wins.
void TradeSectorList::RebuildIndex()
{
    const int32_t systemCount = m_pGame ? std::max(m_pGame->GetSystemCount(), 0) : 0;
    m_SystemTable.assign(static_cast<size_t>(systemCount), nullptr);
    for (TradeSector* sector : m_Sectors) {
        if (!sector)
            continue;
        for (const IStarSystem* system : sector->m_Systems) {
            const int32_t index = system ? system->GetNodeIndex() : -1;
            if (index >= 0 && index < systemCount)
                m_SystemTable[static_cast<size_t>(index)] = sector;
        }
    }
}

IStarSystem* TradeSectorList::GetRouteFromSystem(const TradeRoute* route,
                                                 const std::vector<IStarSystem*>& systems) const
{
    return route ? SystemAt(systems, route->m_FromIndex) : nullptr;
}

// Direction matters: a route from A to B is not found when asked for B to A. The pointer is
// subject to the same limits as that of GetRoute.
TradeRoute* TradeSectorList::FindRoute(const IStarSystem* from, const IStarSystem* to)
{
    if (!from || !to)
        return nullptr;
    for (TradeRoute& route : m_Routes)
        if (route.m_FromIndex == from->GetNodeIndex() && route.m_ToIndex == to->GetNodeIndex())
            return &route;
    return nullptr;
}

// The base test for the counts, sums and freighter shares of a sector. A null sector or player
// matches no route, so the callers that add up end at zero without a test of their own.
bool TradeSectorList::IsRouteOf(const TradeRoute& route, const TradeSector* sector,
                                const StrategyPlayer* player) const
{
    return sector && player && route.m_OwnerId == PlayerId(player) && GetSectorOfRoute(&route) == sector;
}

void TradeSectorList::CountRoutes(const TradeSector* sector, const StrategyPlayer* player, int32_t& outTotal,
                                  int32_t& outActive, int32_t& outInUse) const
{
    outTotal = 0;
    outActive = 0;
    outInUse = 0;
    for (const TradeRoute& route : m_Routes) {
        if (!IsRouteOf(route, sector, player))
            continue;
        ++outTotal;
        if (route.IsActive())
            ++outActive;
        if (route.m_bInUse)
            ++outInUse;
    }
}

// The freighters needed to fill all of the player's routes in the sector, proposals included. The
// product is formed as a double so that it saturates instead of overflowing.
int32_t TradeSectorList::FreightersForRoutes(const TradeSector* sector, const StrategyPlayer* player) const
{
    int32_t total = 0, active = 0, inUse = 0;
    CountRoutes(sector, player, total, active, inUse);
    return SaturateToInt(static_cast<double>(g_TradeRouteReqFreighters) * total);
}

// Counts the routes in use, not those for which IsActive holds. At 3 freighters per route, a
// player with 4 routes of which 2 are in use needs 12 by the method above and 6 by this one.
int32_t TradeSectorList::FreightersForActiveRoutes(const TradeSector* sector,
                                                   const StrategyPlayer* player) const
{
    int32_t total = 0, active = 0, inUse = 0;
    CountRoutes(sector, player, total, active, inUse);
    return SaturateToInt(static_cast<double>(g_TradeRouteReqFreighters) * inUse);
}

int32_t TradeSectorList::GetSectorRouteIncome(const TradeSector* sector, const StrategyPlayer* player) const
{
    if (!sector)
        return 0;
    int64_t sum = 0;
    for (const TradeRoute& route : m_Routes)
        if (IsRouteOf(route, sector, player))
            sum += GetRouteIncome(&route);
    return SaturateToInt(static_cast<double>(sum));
}

// Drops routes at either end of the system. The rest keep their order, so no new sort is needed.
void TradeSectorList::RemoveRoutesOfSystem(const IStarSystem* system)
{
    if (!system)
        return;
    const int32_t index = system->GetNodeIndex();
    std::erase_if(m_Routes, [index](const TradeRoute& route) {
        return route.m_FromIndex == index || route.m_ToIndex == index;
    });
}

// The square is enough for comparing lengths and saves the root. A missing end gives 0, which
// sorts such a route as the shortest.
double TradeSectorList::RouteLengthSquared(const TradeRoute& route) const
{
    const IStarSystem* from = SystemByIndex(route.m_FromIndex);
    const IStarSystem* to = SystemByIndex(route.m_ToIndex);
    return from && to ? DistanceSquared(from->GetPosition(), to->GetPosition()) : 0.0;
}

// Puts established routes before proposals, then earlier activation, then the shorter route. As
// the list hands out room and use from the front, this decides which routes survive when a
// system's room shrinks.
bool TradeSectorList::RouteLess(const TradeRoute& a, const TradeRoute& b) const
{
    if (a.m_bProposed != b.m_bProposed)
        return !a.m_bProposed;
    if (a.m_ActivationTurn != b.m_ActivationTurn)
        return a.m_ActivationTurn < b.m_ActivationTurn;
    return RouteLengthSquared(a) < RouteLengthSquared(b);
}

void TradeSectorList::StableSortByRouteLess(std::vector<TradeRoute>& routes) const
{
    // RouteLess's keys, with the length computed once per route rather than
    // in every comparison; ties keep the list order as before.
    struct Key {
        bool m_bProposed;
        int32_t m_ActivationTurn;
        double m_LengthSquared;
        size_t m_Index;
    };
    std::vector<Key> keys;
    keys.reserve(routes.size());
    for (size_t i = 0; i < routes.size(); ++i)
        keys.push_back({routes[i].m_bProposed, routes[i].m_ActivationTurn, RouteLengthSquared(routes[i]), i});
    // This comparison must stay in step with RouteLess; a key changed in one place alone would
    // give two different orders.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.m_bProposed != b.m_bProposed)
            return !a.m_bProposed;
        if (a.m_ActivationTurn != b.m_ActivationTurn)
            return a.m_ActivationTurn < b.m_ActivationTurn;
        return a.m_LengthSquared < b.m_LengthSquared;
    });
    std::vector<TradeRoute> sorted;
    sorted.reserve(routes.size());
    // Each index occurs once among the keys, so no route is moved from twice.
    for (const Key& key : keys)
        sorted.push_back(std::move(routes[key.m_Index]));
    routes = std::move(sorted);
}

void TradeSectorList::SortRoutes()
{
    StableSortByRouteLess(m_Routes);
}

// Records what CanTradeBetween depends on, so that UpdateRoutesWith can tell by one comparison
// whether the partner lists still hold. Owners are numbered first, because the relation and
// presence masks use one bit per owner number. It returns false when the owners do not fit the
// masks, with out only partly filled.
bool TradeSectorList::GatherTradeInputs(TradeInputs& out) const
{
    out.m_Owners.clear();
    out.m_Systems.clear();
    const int32_t systemCount = m_pGame ? std::max(m_pGame->GetSystemCount(), 0) : 0;
    std::vector<const IStarSystem*> systems(static_cast<size_t>(systemCount), nullptr);
    std::vector<const StrategyPlayer*> owners;
    // Entries are placed by list index, so an empty slot keeps its default entry and the later
    // ones do not shift.
    out.m_Systems.resize(static_cast<size_t>(systemCount));
    for (int32_t i = 0; i < systemCount; ++i) {
        const IStarSystem* system = m_pGame->GetSystemByIndex(i);
        if (!system)
            continue;
        systems[static_cast<size_t>(i)] = system;
        TradeSystemInputs& entry = out.m_Systems[static_cast<size_t>(i)];
        entry.m_bPresent = true;
        entry.m_SystemId = system->GetID();
        entry.m_NodeIndex = system->GetNodeIndex();
        if (const StrategyPlayer* owner = system->GetOwner()) {
            // Owners are told apart as CanTradeBetween does, and numbered in
            // system order.
            const auto found = std::find(owners.begin(), owners.end(), owner);
            // The number is taken before the push, which may invalidate found. For a new owner it
            // equals the old size, which is the place the owner then gets.
            entry.m_Owner = static_cast<int32_t>(found - owners.begin());
            if (found == owners.end())
                owners.push_back(owner);
        }
        entry.m_bHasSector = GetSectorOfSystem(system) != nullptr;
        const Vec3 position = system->GetPosition();
        entry.m_X = position.x;
        entry.m_Y = position.y;
        entry.m_Z = position.z;
    }
    // The masks hold 64 bits, and shifting by 64 or more would be undefined.
    if (owners.size() > 64)
        return false;

    out.m_Owners.resize(owners.size());
    for (size_t k = 0; k < owners.size(); ++k) {
        TradeOwnerInputs& entry = out.m_Owners[k];
        entry.m_PlayerId = owners[k]->GetID();
        entry.m_bCanTrade = owners[k]->m_bCanTrade;
        entry.m_Range = GetTradeRange(owners[k]);
        // The relation is stored as seen from owner k, so it need not be the same in both
        // directions.
        for (size_t j = 0; j < owners.size(); ++j)
            if (IsSelfOrRelated(owners[k], owners[j]))
                entry.m_RelatedMask |= uint64_t{1} << j;
    }
    // Each owner's bit in a star system's presence masks, found once: a
    // star system answers IsVisibleTo and HasPlayerInFifthMask from its
    // explored and gate masks (both final there).
    std::vector<uint32_t> ownerBits(owners.size());
    for (size_t k = 0; k < owners.size(); ++k)
        ownerBits[k] = StarSystem::PlayerMaskBit(owners[k]->GetPlayerIndex());
    for (size_t i = 0; i < systems.size(); ++i) {
        const IStarSystem* system = systems[i];
        if (!system)
            continue;
        TradeSystemInputs& entry = out.m_Systems[i];
        const TradeSector* sector = GetSectorOfSystem(system);
        const StarSystem* galaxy = system->AsGalaxySystem();
        for (size_t k = 0; k < owners.size(); ++k) {
            const uint64_t bit = uint64_t{1} << k;
            const bool visible =
                galaxy ? (galaxy->m_PlayerHasExplored & ownerBits[k]) != 0 : system->IsVisibleTo(owners[k]);
            const bool gate = galaxy ? (galaxy->m_PlayerHasGate & ownerBits[k]) != 0
                                     : system->HasPlayerInFifthMask(owners[k]);
            if (visible)
                entry.m_VisibleMask |= bit;
            if (gate)
                entry.m_GateMask |= bit;
            // Security belongs to the sector but is stored with each system, which spares
            // CanTradeByInputs a sector lookup.
            if (sector && sector->IsSecureFor(owners[k]))
                entry.m_SecureMask |= bit;
        }
    }
    return true;
}

// Lists the systems that the given one can trade with, nearest first. Existing routes are not
// considered here, which is why the list can be kept while routes come and go.
void TradeSectorList::FindPartners(int32_t index, std::vector<TradePartner>& out) const
{
    out.clear();
    IStarSystem* from = SystemByIndex(index);
    if (!from)
        return;
    struct Entry {
        TradePartner m_Partner;
        double m_LengthSquared;
    };
    std::vector<Entry> entries;
    const int32_t systemCount = m_pGame->GetSystemCount();
    // UpdateRoutesWith finds the partners with the inputs just gathered, or
    // with those of the rates batch, which stand unchanged: CanTradeBetween's
    // answers follow from them without asking the game again.
    const bool fromInputs =
        m_bPartnerInputsValid && m_PartnerInputs.m_Systems.size() == static_cast<size_t>(systemCount);
    for (int32_t s = 0; s < systemCount; ++s) {
        // CanTradeByInputs has no test for a system paired with itself, so the pair is left out
        // here.
        if (s == index)
            continue;
        IStarSystem* to = nullptr;
        if (fromInputs) {
            if (!CanTradeByInputs(index, s))
                continue;
            to = m_pGame->GetSystemByIndex(s);
        } else {
            to = m_pGame->GetSystemByIndex(s);
            if (!CanTradeBetween(from, to))
                continue;
        }
        // to cannot be null here: the recorded inputs require the system to be present, and
        // CanTradeBetween turns null down.
        entries.push_back({{s, to->GetNodeIndex()}, DistanceSquared(from->GetPosition(), to->GetPosition())});
    }
    // New routes are all proposed and never activated: RouteLess compares
    // their lengths alone.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.m_LengthSquared < b.m_LengthSquared; });
    out.reserve(entries.size());
    for (const Entry& entry : entries)
        out.push_back(entry.m_Partner);
}

// The most routes each system may hold, worked out at full trade value and without regard to
// freighters. The actual rate and the freighters come in later, when routes are put to use, so
// lowering a rate idles routes rather than removing them here.
void TradeSectorList::ComputeRouteCapacities(std::vector<int32_t>& out) const
{
    const int32_t systemCount = m_pGame ? std::max(m_pGame->GetSystemCount(), 0) : 0;
    out.assign(static_cast<size_t>(systemCount), 0);
    for (int32_t i = 0; i < systemCount; ++i)
        out[static_cast<size_t>(i)] = RouteAllowance(m_pGame->GetSystemByIndex(i), 1.0f, false);
}

// Renews kept routes and proposals but not their use; ActivateRoutes has to follow, as in
// UpdateAfterRatesChange.
void TradeSectorList::UpdateRoutes()
{
    std::vector<int32_t> capacity;
    ComputeRouteCapacities(capacity);
    UpdateRoutesWith(capacity, false);
}

// Opens a run of rate changes. Nothing is computed yet: the first UpdateAfterRatesChange does the
// full work and later ones reuse it. Until EndRatesBatch, nothing but the trade rates of the
// systems passed in may change, since owners, sectors and visibility are not read again.
void TradeSectorList::BeginRatesBatch()
{
    m_bRatesBatch = true;
    m_bRatesBatchRead = false;
}

void TradeSectorList::EndRatesBatch()
{
    m_bRatesBatch = false;
    m_bRatesBatchRead = false;
    m_BatchCapacity.clear();
    m_BatchAllowed.clear();
}

// Brings the routes up to date after one system's rates changed. Outside a batch it redoes
// everything. The first call in a batch does the same but keeps the capacities and allowances;
// later calls refresh the named system's figures and, where nothing else can differ, touch that
// system's routes alone.
void TradeSectorList::UpdateAfterRatesChange(const IStarSystem* system)
{
    if (!m_bRatesBatch) {
        UpdateRoutes();
        ActivateRoutes();
        return;
    }
    if (!m_bRatesBatchRead) {
        ComputeRouteCapacities(m_BatchCapacity);
        UpdateRoutesWith(m_BatchCapacity, false);
        ComputeActivationAllowances(m_BatchAllowed);
        m_bRatesBatchRead = true;
        ActivateRoutesWith(&m_BatchAllowed);
        return;
    }
    // Only the named system's allowances can have moved since the last update.
    bool capacityKept = true;
    bool inSector = false;
    int32_t allowed = 0;
    if (system) {
        auto updateCapacity = [&](size_t i) {
            const int32_t capacity = RouteAllowance(system, 1.0f, false);
            capacityKept = capacityKept && capacity == m_BatchCapacity[i];
            m_BatchCapacity[i] = capacity;
        };
        // A system stands once in the game's list, at its node index.
        const int32_t at = system->GetNodeIndex();
        // Trusts the node index only if the game's list really holds the system there; otherwise
        // the whole list is searched.
        if (at >= 0 && static_cast<size_t>(at) < m_BatchCapacity.size() &&
            m_pGame->GetSystemByIndex(at) == system) {
            updateCapacity(static_cast<size_t>(at));
        } else {
            for (size_t i = 0; i < m_BatchCapacity.size(); ++i)
                if (m_pGame->GetSystemByIndex(static_cast<int32_t>(i)) == system)
                    updateCapacity(i);
        }
        // Counts the slots exactly as ComputeActivationAllowances filled them, sector by sector
        // with null entries skipped. A difference between the two walks would write the allowance
        // of the wrong system.
        size_t entry = 0;
        for (const TradeSector* sector : m_Sectors) {
            if (!sector)
                continue;
            for (const IStarSystem* listed : sector->m_Systems) {
                if (!listed)
                    continue;
                if (listed == system) {
                    allowed = RouteAllowance(system, system->GetTradeValue(), true);
                    m_BatchAllowed[entry] = allowed;
                    inSector = true;
                }
                ++entry;
            }
        }
    }
    // The last update kept the routes no longer proposed and proposed the
    // rest. With the same capacities, while all the kept ones are still in
    // use, another update keeps them all again and proposes the same routes,
    // and the activation gives every other system's routes the use they have:
    // only the named system's routes can change.
    const bool allKeptInUse = std::all_of(m_Routes.begin(), m_Routes.end(), [](const TradeRoute& route) {
        return route.m_bProposed || route.m_bInUse;
    });
    if (capacityKept && allKeptInUse) {
        // A system in no sector is not reached by the full activation either, so its routes keep
        // the use they have.
        if (inSector)
            ActivateRoutesOf(system->GetNodeIndex(), allowed);
        return;
    }
    // Passing true skips gathering the inputs again, as the batch promises that they have not
    // changed.
    UpdateRoutesWith(m_BatchCapacity, true);
    ActivateRoutesWith(&m_BatchAllowed);
}

// Rebuilds the route list in three steps: keep the active routes that fit, fill the room left with
// proposals, then sort. Old proposals are not carried over but found afresh. capacity needs one
// entry per system of the game, in list order.
void TradeSectorList::UpdateRoutesWith(const std::vector<int32_t>& capacity, bool inputsHeld)
{
    const int32_t systemCount = static_cast<int32_t>(capacity.size());
    // Keep the active routes, each start system's first ones up to its room.
    std::vector<int32_t> kept(static_cast<size_t>(systemCount), 0);
    std::vector<TradeRoute> keptRoutes;
    for (const TradeRoute& route : m_Routes) {
        if (!route.IsActive() || route.m_FromIndex < 0 || route.m_FromIndex >= systemCount)
            continue;
        int32_t& count = kept[static_cast<size_t>(route.m_FromIndex)];
        // The list is sorted by activation turn, so the oldest routes stay. With room for 2 and
        // active routes from turns 3, 5 and 9, the one from turn 9 is dropped.
        if (count >= capacity[static_cast<size_t>(route.m_FromIndex)])
            continue;
        ++count;
        keptRoutes.push_back(route);
    }
    // FindRoute's question for every pair, answered from the kept routes'
    // (from, to) pairs and the proposals made so far, which come in start
    // order.
    std::vector<std::pair<int32_t, int32_t>> listed;
    listed.reserve(keptRoutes.size());
    for (const TradeRoute& route : keptRoutes)
        listed.emplace_back(route.m_FromIndex, route.m_ToIndex);
    // The binary search in isListed needs the pairs in order.
    std::sort(listed.begin(), listed.end());
    std::vector<TradeRoute> proposals;
    // Only the proposals of earlier start systems count.
    auto isListed = [&listed, &proposals](int32_t from, int32_t to, size_t proposalsListed) {
        if (std::binary_search(listed.begin(), listed.end(), std::make_pair(from, to)))
            return true;
        const auto end = proposals.begin() + static_cast<std::ptrdiff_t>(proposalsListed);
        // This search works because the start systems are visited in rising order, which leaves
        // the proposals sorted by m_FromIndex.
        auto at = std::lower_bound(proposals.begin(), end, from, [](const TradeRoute& route, int32_t start) {
            return route.m_FromIndex < start;
        });
        for (; at != end && at->m_FromIndex == from; ++at)
            if (at->m_ToIndex == to)
                return true;
        return false;
    };

    // The orders of a turn update the routes one after another with the
    // systems' trade partners unchanged: the lists found last time serve
    // while everything CanTradeBetween reads is the same.
    if (!inputsHeld) {
        TradeInputs inputs;
        const bool comparable = GatherTradeInputs(inputs);
        // With too many owners to record, the cache stays invalid: each such update empties the
        // lists, and FindPartners asks CanTradeBetween instead.
        if (!comparable || !m_bPartnerInputsValid || !(inputs == m_PartnerInputs)) {
            m_PartnerInputs = std::move(inputs);
            m_bPartnerInputsValid = comparable;
            m_Partners.assign(static_cast<size_t>(systemCount), {});
            m_PartnersFound.assign(static_cast<size_t>(systemCount), 0);
        }
    }

    for (int32_t r = 0; r < systemCount; ++r) {
        // A system with capacity 3 and 2 kept routes gets at most 1 proposal.
        const int32_t room = capacity[static_cast<size_t>(r)] - kept[static_cast<size_t>(r)];
        if (capacity[static_cast<size_t>(r)] <= 0 || room <= 0)
            continue;
        IStarSystem* from = m_pGame->GetSystemByIndex(r);
        const StrategyPlayer* owner = from ? from->GetOwner() : nullptr;
        // Partner lists are found on first need, so systems without room cost nothing. The flag
        // tells a list that was found empty from one not looked for yet.
        if (!m_PartnersFound[static_cast<size_t>(r)]) {
            FindPartners(r, m_Partners[static_cast<size_t>(r)]);
            m_PartnersFound[static_cast<size_t>(r)] = 1;
        }
        // The nearest partners not listed yet, up to the room; they join the
        // listed pairs once all are chosen.
        const int32_t fromNode = from->GetNodeIndex();
        const size_t first = proposals.size();
        for (const TradePartner& partner : m_Partners[static_cast<size_t>(r)]) {
            if (proposals.size() - first >= static_cast<size_t>(room))
                break;
            if (isListed(fromNode, partner.m_NodeIndex, first))
                continue;
            TradeRoute candidate;
            candidate.m_OwnerId = PlayerId(owner);
            candidate.m_FromIndex = r;
            candidate.m_ToIndex = partner.m_Index;
            proposals.push_back(candidate);
        }
    }

    keptRoutes.insert(keptRoutes.end(), std::make_move_iterator(proposals.begin()),
                      std::make_move_iterator(proposals.end()));
    // Replaces the list as a whole, so route pointers obtained earlier are no longer valid.
    m_Routes = std::move(keptRoutes);
    SortRoutes();
}

// How many routes may start at the system: the least of what its population, its rating scaled by
// tradeValue and, on request, the sector's freighters allow. It is 0 without an owner, without a
// sector or in a sector that is not secure for the owner.
int32_t TradeSectorList::RouteAllowance(const IStarSystem* system, float tradeValue,
                                        bool limitByFreighters) const
{
    const StrategyPlayer* owner = system ? system->GetOwner() : nullptr;
    if (!owner)
        return 0;
    const TradeSector* sector = GetSectorOfSystem(system);
    if (!sector || !sector->IsSecureFor(owner))
        return 0;

    int64_t byPopulation = 1;
    if (g_TradeRouteReqPopulation > 0)
        byPopulation = system->GetPopulation() / g_TradeRouteReqPopulation;
    // Even a small population carries one route. With 500 required per route, 1700 give 3, while
    // 200 give 0 and are raised to 1.
    byPopulation = std::clamp<int64_t>(byPopulation, 1, INT_MAX);

    const double value = std::clamp(static_cast<double>(tradeValue), 0.0, 1.0);
    if (!(value > 0.0))
        return 0;
    // The added 0.01 lifts results that would fall just short of a whole route. At value 0.5 and
    // rating 5900 the share is 1.97 without it and 0.51 * 5900 / 1500 = 2.006 with it, so 2
    // routes. Values below 0.001 leave f at 0 and allow none.
    double f = 0.0;
    if (value >= 1.0)
        f = 1.0;
    else if (value >= 0.001)
        f = std::min(value + 0.01, 1.0);
    const int32_t byValue = SaturateToInt(
        std::trunc(f * static_cast<double>(system->GetDefenseRatingValue()) * kAllowancePerRating));

    int32_t allowance = std::min(static_cast<int32_t>(byPopulation), byValue);
    // The count is that of the whole sector, so it limits each of its systems alike and is not
    // divided among them here.
    if (limitByFreighters)
        allowance = std::min(allowance, sector->CountFreighters(owner));
    return allowance;
}

// Works out each allowance on the spot instead of taking a prepared list.
void TradeSectorList::ActivateRoutes()
{
    ActivateRoutesWith(nullptr);
}

// Writes one allowance per system listed in a sector. ActivateRoutesWith reads them back by
// position alone, so both must walk the sectors and skip null entries in the same way.
void TradeSectorList::ComputeActivationAllowances(std::vector<int32_t>& out) const
{
    out.clear();
    for (const TradeSector* sector : m_Sectors) {
        if (!sector)
            continue;
        for (const IStarSystem* system : sector->m_Systems)
            if (system)
                out.push_back(RouteAllowance(system, system->GetTradeValue(), true));
    }
}

// Puts the first routes of each system in use, up to its allowance, and takes the rest out of use.
// Allowances come from the list if one is given. Routes whose start system is in no sector keep
// their flag.
void TradeSectorList::ActivateRoutesWith(const std::vector<int32_t>* allowances)
{
    // The routes by start system, each system's in list order.
    std::vector<std::pair<int32_t, size_t>> byStart;
    byStart.reserve(m_Routes.size());
    for (size_t i = 0; i < m_Routes.size(); ++i)
        byStart.emplace_back(m_Routes[i].m_FromIndex, i);
    // The list position is the second half of the pair, so equal starts stay in list order even
    // though std::sort is not stable.
    std::sort(byStart.begin(), byStart.end());
    size_t entry = 0;
    for (const TradeSector* sector : m_Sectors) {
        if (!sector)
            continue;
        for (const IStarSystem* system : sector->m_Systems) {
            if (!system)
                continue;
            const int32_t allowed =
                allowances ? (*allowances)[entry] : RouteAllowance(system, system->GetTradeValue(), true);
            ++entry;
            const int32_t index = system->GetNodeIndex();
            int32_t given = 0;
            auto at = std::lower_bound(byStart.begin(), byStart.end(), std::make_pair(index, size_t{0}));
            for (; at != byStart.end() && at->first == index; ++at) {
                TradeRoute& route = m_Routes[at->second];
                // Goes on past the allowance so that later routes lose the use they had. With 2
                // allowed out of 4 routes, the flags become true, true, false, false. Established
                // routes sort ahead of proposals and are served first.
                route.m_bInUse = given < allowed;
                if (route.m_bInUse)
                    ++given;
            }
        }
    }
}

// Does for one system what ActivateRoutesWith does for all, with the same result: walking m_Routes
// directly also meets the system's routes in list order.
void TradeSectorList::ActivateRoutesOf(int32_t index, int32_t allowed)
{
    int32_t given = 0;
    for (TradeRoute& route : m_Routes) {
        if (route.m_FromIndex != index)
            continue;
        route.m_bInUse = given < allowed;
        if (route.m_bInUse)
            ++given;
    }
}

// Shares the player's freighters in the sector among the routes in use there. With activeOnly set,
// proposals are left out even if they are in use.
void TradeSectorList::AssignFreighters(const TradeSector* sector, const StrategyPlayer* player,
                                       bool activeOnly)
{
    if (!sector || !player)
        return;
    // The sector's freighters are dealt one per usable route in route order,
    // round after round: every usable route gets an equal share and the
    // first ones the rest, one each.
    std::vector<TradeRoute*> usable;
    for (TradeRoute& route : m_Routes) {
        if (!IsRouteOf(route, sector, player))
            continue;
        // Cleared before the test for use, so a route that drops out does not keep its old share.
        route.m_Freighters = 0;
        if (route.m_bInUse && !(activeOnly && route.m_bProposed))
            usable.push_back(&route);
    }
    const int32_t left = sector->CountFreighters(player);
    if (usable.empty() || left <= 0)
        return;
    const int32_t count = static_cast<int32_t>(usable.size());
    // 7 freighters on 3 routes give 2 each with 1 left over, so 3, 2 and 2.
    for (int32_t i = 0; i < count; ++i)
        usable[static_cast<size_t>(i)]->m_Freighters = left / count + (i < left % count ? 1 : 0);
}

void TradeSectorList::AssignAllFreighters(const StrategyPlayer* player)
{
    for (const TradeSector* sector : m_Sectors)
        AssignFreighters(sector, player);
}

// Expects two different indexes inside the record, which FindPartners sees to. It must give the
// same answers as CanTradeBetween, so a rule changed there has to change here and, if it reads
// something new, in GatherTradeInputs as well.
bool TradeSectorList::CanTradeByInputs(int32_t a, int32_t b) const
{
    // CanTradeBetween step by step, each question answered by the record.
    const TradeSystemInputs& from = m_PartnerInputs.m_Systems[static_cast<size_t>(a)];
    const TradeSystemInputs& to = m_PartnerInputs.m_Systems[static_cast<size_t>(b)];
    if (!from.m_bPresent || !to.m_bPresent || from.m_Owner < 0 || to.m_Owner < 0)
        return false;
    const TradeOwnerInputs& ownerA = m_PartnerInputs.m_Owners[static_cast<size_t>(from.m_Owner)];
    const TradeOwnerInputs& ownerB = m_PartnerInputs.m_Owners[static_cast<size_t>(to.m_Owner)];
    const uint64_t bitA = uint64_t{1} << from.m_Owner;
    const uint64_t bitB = uint64_t{1} << to.m_Owner;
    if (!ownerA.m_bCanTrade || (to.m_VisibleMask & bitA) == 0)
        return false;
    if (!ownerB.m_bCanTrade || (ownerA.m_RelatedMask & bitB) == 0)
        return false;
    if (!from.m_bHasSector || !to.m_bHasSector)
        return false;
    const uint64_t both = bitA | bitB;
    // Both ends must be secure for both owners. If one player owns both systems, the two bits are
    // the same and the test asks for that one.
    if ((from.m_SecureMask & both) != both || (to.m_SecureMask & both) != both)
        return false;
    // Gates at both ends that serve the start owner make distance irrelevant.
    if ((from.m_GateMask & bitA) != 0 && (to.m_GateMask & bitA) != 0)
        return true;
    const double range = ownerA.m_Range;
    return DistanceSquared(Vec3(from.m_X, from.m_Y, from.m_Z), Vec3(to.m_X, to.m_Y, to.m_Z)) <= range * range;
}

// The answer has a direction: sight of the far system, gates and range are those of a's owner. A
// may therefore trade with B while B cannot with A, when B's owner has the shorter range.
bool TradeSectorList::CanTradeBetween(const IStarSystem* a, const IStarSystem* b) const
{
    // UpdateRoutes keeps these answers while what GatherTradeInputs records
    // stays the same: whatever is read here belongs in that record.
    if (!a || !b || a == b)
        return false;
    const StrategyPlayer* ownerA = a->GetOwner();
    const StrategyPlayer* ownerB = b->GetOwner();
    if (!ownerA || !ownerA->m_bCanTrade || !b->IsVisibleTo(ownerA))
        return false;
    if (!ownerB || !ownerB->m_bCanTrade || !IsSelfOrRelated(ownerA, ownerB))
        return false;
    const TradeSector* sectorA = GetSectorOfSystem(a);
    const TradeSector* sectorB = GetSectorOfSystem(b);
    if (!sectorA || !sectorB)
        return false;
    for (const TradeSector* sector : {sectorA, sectorB})
        if (!sector->IsSecureFor(ownerA) || !sector->IsSecureFor(ownerB))
            return false;
    if (a->HasPlayerInFifthMask(ownerA) && b->HasPlayerInFifthMask(ownerA))
        return true;
    const double range = GetTradeRange(ownerA);
    // Compared as squares, with the limit included: at range 5 a system exactly 5 away still
    // qualifies.
    return DistanceSquared(a->GetPosition(), b->GetPosition()) <= range * range;
}

// Finds the point on the route where a fleet meets it. The point is random along the line, unless
// the species involved fix it near the start. fleet may be null, in which case the route's owner
// alone decides.
bool TradeSectorList::GetRoutePoint(Vec3& outPosition, const TradeRoute* route, const IStarFleet* fleet) const
{
    outPosition = Vec3();
    if (!route || !m_pGame)
        return false;
    const StrategyPlayer* routePlayer = m_pGame->FindPlayerById(route->m_OwnerId);
    const IStarSystem* from = SystemByIndex(route->m_FromIndex);
    const IStarSystem* to = SystemByIndex(route->m_ToIndex);
    if (!routePlayer || !from || !to)
        return false;
    const Vec3 c = from->GetPosition();
    const Vec3 d = to->GetPosition();
    double dx = static_cast<double>(d.x) - c.x;
    double dy = static_cast<double>(d.y) - c.y;
    double dz = static_cast<double>(d.z) - c.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Two ends at the same spot leave the direction at zero instead of dividing by it, and the
    // point is then the start system's position.
    if (length > 0.0) {
        dx /= length;
        dy /= length;
        dz /= length;
    }
    const StrategyPlayer* fleetOwner = fleet ? fleet->GetNodeOwner() : nullptr;
    double t = 0.0;
    const bool fixed = routePlayer->m_Species == kStationarySpecies ||
                       (fleetOwner && fleetOwner->m_Species == kStationarySpecies) ||
                       SpeciesHasTraits(fleetOwner);
    // A fixed point takes no random number, so the species also decide how far the shared
    // generator advances.
    if (!fixed)
        t = DrawUnit();
    // Keeps half a unit away from both ends on a route longer than 1. At length 9, t = 0 gives
    // 0.5, t = 0.25 gives 2.5 and t near 1 comes close to 8.5.
    const double along = t * (length - 1.0) + 0.5;
    outPosition = Vec3(static_cast<float>(c.x + dx * along), static_cast<float>(c.y + dy * along),
                       static_cast<float>(c.z + dz * along));
    return true;
}

// Settles whether a raid strikes at a point along the route or at its start system. A set
// outSystem means the system; otherwise outPosition stands alone. The point is used when the
// route's owner is not of the stationary species and both sides agree on having traits or not.
bool TradeSectorList::GetRouteAttackPosition(IStarSystem*& outSystem, Vec3& outPosition, bool& outOnRoute,
                                             const TradeRoute* route, const IStarFleet* fleet) const
{
    outSystem = nullptr;
    outPosition = Vec3();
    outOnRoute = false;
    if (!route || !fleet || !m_pGame)
        return false;
    const StrategyPlayer* routePlayer = m_pGame->FindPlayerById(route->m_OwnerId);
    if (!routePlayer || !GetSectorOfRoute(route))
        return false;
    if (routePlayer->m_Species != kStationarySpecies) {
        const bool fleetTraits = SpeciesHasTraits(fleet->GetNodeOwner());
        const bool routeTraits = SpeciesHasTraits(routePlayer);
        if (fleetTraits == routeTraits) {
            GetRoutePoint(outPosition, route, fleet);
            // Set when both sides have traits, not for each raid away from a system: two sides
            // without traits also meet along the route but leave it false. With traits on both
            // sides GetRoutePoint uses its fixed point near the start.
            outOnRoute = fleetTraits && routeTraits;
            return true;
        }
    }
    outSystem = SystemByIndex(route->m_FromIndex);
    if (outSystem)
        outPosition = outSystem->GetPosition();
    return true;
}

// Decides by the fleet's make-up, with a random draw only where neither early answer applies.
// Larger classes make true likelier, stealth armour less so. outFactor is filled in whatever the
// answer, as long as a pointer is passed.
bool TradeSectorList::RaidSucceeds(const IStarFleet* fleet, float* outFactor, bool doubled) const
{
    if (outFactor)
        *outFactor = 1.0f;
    if (!fleet)
        return false;
    int32_t byClass[3] = {0, 0, 0};
    int32_t ships = 0;
    int32_t cloaked = 0;
    bool heavy = false;
    double factor = 0.0;
    for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
        const StarShip* ship = fleet->GetShip(i);
        if (!ship)
            continue;
        ++ships;
        const int32_t shipClass = ship->m_pDesign ? ship->m_pDesign->GetShipClass() : -1;
        if (shipClass >= 0 && shipClass < 3)
            ++byClass[shipClass];
        if (shipClass >= 2)
            heavy = true;
        if (ship->m_Flags & SECTIONFLAG_CLOAK)
            ++cloaked;
        // Takes the highest factor in the fleet, so one ship without stealth armour brings it back
        // to 1; 0.33 needs the armour on all ships.
        factor = std::max(factor, (ship->m_Flags & kCapabilityStealthArmour) ? 0.33 : 1.0);
    }
    if (outFactor)
        *outFactor = ships > 0 ? static_cast<float>(factor) : 1.0f;
    // Also true for a fleet without ships, where both counts are 0.
    if (cloaked == ships)
        return false;
    if (heavy)
        return true;
    // Only the largest class present counts, not the number of ships. A class 1 fleet with stealth
    // armour throughout and doubled set comes to 0.2 * 2 * 0.33 = 0.132. Ships without a known
    // class add no chance.
    double chance = byClass[1] > 0 ? 0.2 : byClass[0] > 0 ? 0.05 : 0.0;
    if (doubled)
        chance *= 2.0;
    chance *= factor;
    return DrawUnit() < chance;
}

// Destroys the sectors through the game and drops everything that refers to them. The sector size
// and the trade ranges stay.
void TradeSectorList::Clear()
{
    for (TradeSector* sector : m_Sectors)
        if (sector && m_pGame)
            m_pGame->DestroyObject(sector);
    m_Sectors.clear();
    m_Sectors.shrink_to_fit();
    m_Routes.clear();
    m_Routes.shrink_to_fit();
    // The table points at the sectors just destroyed, so it must not outlive them.
    m_SystemTable.clear();
    m_SystemTable.shrink_to_fit();
    m_bPartnerInputsValid = false;
    m_Partners.clear();
    m_PartnersFound.clear();
    // An open batch stays open, but its next update reads everything afresh instead of using
    // allowances of sectors that are gone.
    m_bRatesBatchRead = false;
}

// Prefers the game's own map and falls back on the shared one, so ids can be resolved without a
// game.
NetworkIDMap* TradeSectorList::GetIDMap() const
{
    NetworkIDMap* ids = m_pGame ? m_pGame->GetNetworkIDMap() : nullptr;
    return ids ? ids : GetStrategyIDMap();
}

// Returns the sector with this id, or makes one under exactly that id so that both sides of a
// record name the same object. The sector is not added to m_Sectors; the callers do that. Null
// comes back for id 0 and for an id that belongs to something else.
TradeSector* TradeSectorList::FindOrCreateSector(uint32_t id) const
{
    const NetworkIDMap* ids = GetIDMap();
    if (id == 0 || !ids)
        return nullptr;
    if (StarMapNode* node = ResolveMapNode(*ids, id, StarMapNode::KIND_LOCATION))
        return dynamic_cast<TradeSector*>(node);
    // An id that names another object is never handed out a second time.
    if (ids->Find(id) || !m_pGame)
        return nullptr;
    return m_pGame->CreateTradeSector(id);
}

// Filters routes that arrive from outside, since their indexes may not fit this game's systems.
// Both ends must lie in the list. Without a game the count is 0 and every route goes. caller only
// names the source in the warning.
void TradeSectorList::DropRoutesOutsideSystemTable(std::vector<TradeRoute>& routes, const char* caller) const
{
    const int32_t systemCount = m_pGame ? m_pGame->GetSystemCount() : 0;
    std::erase_if(routes, [&](const TradeRoute& route) {
        const bool inside = route.m_FromIndex >= 0 && route.m_FromIndex < systemCount &&
                            route.m_ToIndex >= 0 && route.m_ToIndex < systemCount;
        if (!inside)
            LogWarning("%s: dropping the route from system %d to system %d, the game has %d systems\n",
                       caller, route.m_FromIndex, route.m_ToIndex, systemCount);
        return !inside;
    });
}

// Takes a system out of trade altogether: its routes, its place in the sectors and its entry in
// the table. The rebuild comes last because it reads the sectors' lists.
void TradeSectorList::RemoveSystem(const IStarSystem* system)
{
    if (!system)
        return;
    RemoveRoutesOfSystem(system);
    // Every sector lets go: a system listed twice must not stay behind in one.
    for (TradeSector* sector : m_Sectors)
        if (sector)
            sector->RemoveSystem(system);
    RebuildIndex();
}

// Creates or refreshes the sectors named in a record from MakeClientView. Sectors that the record
// does not name stay in the list, and a sector that cannot be made is logged and skipped.
void TradeSectorList::ApplySectorCreation(const TradeSectorCreationRecord& record)
{
    m_SectorSize = record.m_SectorSize;
    for (const TradeSectorCreationEntry& entry : record.m_Sectors) {
        TradeSector* sector = FindOrCreateSector(entry.m_SectorId);
        if (!sector) {
            LogWarning("TradeSectorList::ApplySectorCreation: no trade sector for id %08x\n",
                       entry.m_SectorId);
            continue;
        }
        // A record that comes twice names each sector once in the list.
        if (std::find(m_Sectors.begin(), m_Sectors.end(), sector) == m_Sectors.end())
            m_Sectors.push_back(sector);
        sector->SetGridId(entry.m_GridId);
        sector->SetName(entry.m_Name);
        sector->m_Position = entry.m_Position;
        sector->m_Centre = entry.m_Centre;
    }
    RebuildIndex();
}

// Applies a record from MakePlayerView. Sectors are looked up but not created here, so unknown ids
// are passed over and ApplySectorCreation has to come first. The routes are replaced as a whole,
// not merged.
void TradeSectorList::ApplySectorUpdate(const TradeSectorUpdateRecord& record)
{
    const NetworkIDMap* ids = GetIDMap();
    for (const TradeSectorUpdateEntry& entry : record.m_Sectors) {
        StarMapNode* node =
            ids ? ResolveMapNode(*ids, entry.m_SectorId, StarMapNode::KIND_LOCATION) : nullptr;
        if (TradeSector* sector = dynamic_cast<TradeSector*>(node))
            sector->ApplySyncRecord(entry.m_Sync, ids);
    }
    SetTradeRange(record.m_PlayerIndex, record.m_TradeValue);
    m_Routes = record.m_Routes;
    DropRoutesOutsideSystemTable(m_Routes, "TradeSectorList::ApplySectorUpdate");
    // Done after the sync records are applied, so the table follows the sectors as they now stand.
    RebuildIndex();
}

// One walk serves saving and loading, so both follow the same order of fields; moving a call
// changes the stored layout.
template <class F> void TradeSectorList::Fields(F& f)
{
    // Loading reads into copies: the list changes only when the whole stream
    // was read. Saving walks the sectors there are and the routes in use.
    std::vector<TradeSector*> sectors;
    float sectorSize = m_SectorSize;
    std::vector<TradeRoute> routes;
    f.SaveOnly([&] {
        std::copy_if(m_Sectors.begin(), m_Sectors.end(), std::back_inserter(sectors),
                     [](TradeSector* sector) { return sector; });
        std::copy_if(m_Routes.begin(), m_Routes.end(), std::back_inserter(routes),
                     [](const TradeRoute& route) { return route.m_bInUse; });
    });

    int32_t count = static_cast<int32_t>(sectors.size());
    // Held to kMaxSectors, so a damaged count cannot drive the loop below without limit.
    CheckedCount(f, "NumTradeSectors", count, kMaxSectors, "TradeSectorList::Load", "sector");
    for (int32_t i = 0; i < count && f.Ok(); ++i) {
        TradeSector* sector = nullptr;
        int32_t id = 0;
        f.SaveOnly([&] {
            sector = sectors[static_cast<size_t>(i)];
            id = static_cast<int32_t>(sector->GetID());
        });
        f.LoadOnly([&] {
            if (m_pGame)
                m_pGame->RedrawLoadingScreen();
        });
        f.Int("TradeID", id);
        // Unknown sectors are left out: the rules walk the list and expect
        // every entry to be a sector.
        f.LoadOnly([&] {
            sector = FindOrCreateSector(static_cast<uint32_t>(id));
            if (sector)
                sectors.push_back(sector);
            else
                LogWarning("TradeSectorList::Load: no trade sector for id %08x\n", static_cast<uint32_t>(id));
        });
        // An unknown sector's data is still read, into nothing, so that the stream stands at the
        // next entry afterwards.
        if (sector)
            f.Object("Trade", *sector);
        else
            f.LoadOnly([](IDataStream& stream) { stream.ReadObject("Trade", nullptr); });
    }
    f.Float("SctSize", sectorSize);

    // Older games kept their routes in one container before any "rt".
    RecordVectorSerializer<TradeRoute> older(routes);
    f.Legacy().Object("routes", older);
    // A cursor for saving: the callback hands out the collected routes one by one, then null.
    size_t next = 0;
    ObjectRun<TradeRoute>(
        f, "rt", static_cast<int32_t>(routes.size()), kMaxRoutes, "TradeSectorList::Load", "route",
        [&] { return next < routes.size() ? &routes[next++] : nullptr; },
        [&](TradeRoute& read, IDataStream& stream) {
            // The limit covers routes from the older container as well, since both end up in the
            // same vector. Marking the stream as failed makes the whole load be given up below,
            // not just the surplus.
            if (routes.size() >= static_cast<size_t>(kMaxRoutes)) {
                LogWarning("TradeSectorList::Load: more than %d routes\n", kMaxRoutes);
                stream.MarkFailed();
                return;
            }
            routes.push_back(read);
        });

    // The members change here alone, once nothing more can fail. After a failed read the list
    // keeps the sectors, size and routes it had.
    f.LoadOnly([&](IDataStream& stream) {
        if (stream.HasFailed()) {
            LogWarning("TradeSectorList::Load: the trade sectors end early\n");
            return;
        }
        DropRoutesOutsideSystemTable(routes, "TradeSectorList::Load");
        m_Sectors = std::move(sectors);
        m_SectorSize = sectorSize;
        m_Routes = std::move(routes);
        // Comes after the sectors are in place, because the table is built from their lists.
        RebuildIndex();
    });
}

DEFINE_FIELD_SAVE_LOAD(TradeSectorList)
