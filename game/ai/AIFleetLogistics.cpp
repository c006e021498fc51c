/*
 * Estimates how far and how fast fleets travel on the star map, decides whether a trip is within
 * reach, and spreads fuel and repairs at a fleet's place. A profile reduces a list of ships to its
 * weakest range and speed and its summed supplies. AIEstimateHop turns a profile's figures into
 * the kind, distance, time and remaining supply of one hop; path times and fleet legs chain these
 * hops, feeding the supply left after one into the next. AIReachTest sets such a profile against
 * the needs of a found path. Refuelling and repair take suppliers from the fleet itself and
 * receivers from the AI's ships around it.
 */
#include "game/ai/AIFleetLogistics.h"

#include "engine/core/Log.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A leg that never ends.
constexpr double kNeverArrives = static_cast<double>(INT_MAX);

// A fleet stands for the system at its location, so a hop that starts from a fleet can still use
// the gate or the refuelling there. Other node kinds give null.
const StarSystem* SystemOf(const StarMapNode* node)
{
    if (!node)
        return nullptr;
    if (node->GetNodeKind() == StarMapNode::KIND_STARSYSTEM)
        return GalaxySystemOf(node);
    if (const auto* fleet = GalaxyFleetOf(node))
        return GalaxySystemOf(fleet->GetLocation());
    return nullptr;
}

const StrategyPlayer* ClientPlayer(const AIPlayerContext& context)
{
    return context.GetOwnPlayer();
}

} // namespace

// --- The star map's hops ---

int32_t StarMapHopKind(int32_t driveType, float fullRange, const StrategyClient* client,
                       const StarMapNode* from, const StarMapNode* to, float limit, int32_t mode)
{
    const StrategyPlayer* player = client ? client->GetLocalPlayer() : nullptr;
    const StarSystem* a = SystemOf(from);
    const StarSystem* b = SystemOf(to);
    // An own gate at the start settles the kind before the drive is asked: a gate hop if the far
    // end has one too, otherwise no hop.
    if (a && player && a->HasGate(player))
        return b && b->HasGate(player) ? RouteFinder::KIND_GATE : RouteFinder::KIND_NONE;
    switch (driveType) {
    case 1:
        return RouteFinder::KIND_WARP;
    case 2:
        return RouteFinder::KIND_STUTTER;
    case 3: {
        const RouteFinder* finder = client ? client->GetRouteFinder() : nullptr;
        // The smaller of the ships' full range and the caller's limit is what the node line has to
        // fit. Without a route finder no node line counts as usable.
        const float range = std::min(fullRange, limit);
        // Mode 1 also asks the node line's traffic rule.
        return finder && finder->NodeLineUsable(from, to, range, mode != 0) ? RouteFinder::KIND_NODE
                                                                            : RouteFinder::KIND_NONE;
    }
    default:
        return RouteFinder::KIND_NONE;
    }
}

// Straight distance in double precision; a missing end gives 0 rather than an error, so a caller
// that must tell the two apart has to check the nodes itself.
double StarMapDistance(const StarMapNode* from, const StarMapNode* to)
{
    if (!from || !to)
        return 0.0;
    const Vec3 a = from->GetPosition();
    const Vec3 b = to->GetPosition();
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

StarSystem* AINearestSystem(const AIPlayerContext& context, const StarMapNode* node,
                            const std::function<bool(const StarSystem&)>& accept)
{
    const StrategyClient* client = context.GetClient();
    StarSystem* nearest = nullptr;
    double best = 0.0;
    // The client and node tests sit in the loop condition, so a null one simply yields null.
    for (int32_t i = 0; client && node && i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetStarSystem(i);
        if (!system || !accept(*system))
            continue;
        const double distance = StarMapDistance(system, node);
        // The first accepted system is always taken, which makes the starting value of best
        // irrelevant. On equal distances the earlier system stays.
        if (!nearest || distance < best) {
            nearest = system;
            best = distance;
        }
    }
    return nearest;
}

double StarMapHopTime(int32_t hopKind, float speed, const StarMapNode* from, const StarMapNode* to)
{
    if (!from || !to)
        return 0.0;
    // Gate and farcast hops cost one turn whatever the distance, so the speed is not looked at.
    if (hopKind == RouteFinder::KIND_GATE || hopKind == RouteFinder::KIND_FARCAST)
        return 1.0;
    // Written as a negated comparison so that a speed that is not a number is caught as well as
    // zero and negative ones, before the division.
    if (!(speed > 0.0f))
        return kNeverArrives;
    // A distance of 7 at speed 2 takes 3.5 turns on a node line and 4 in free flight.
    const double turns = StarMapDistance(from, to) / speed;
    // Node lines are flown in fractions of a turn; free flight in whole turns.
    return hopKind == RouteFinder::KIND_NODE ? turns : std::ceil(turns);
}

// --- Profiles ---

float AIShipClassFactor(int32_t shipClass)
{
    // The weight of a ship class in supply units; an unknown class weighs nothing.
    switch (shipClass) {
    case 0:
        return 1.0f;
    case 1:
        return 3.0f;
    case 2:
        return 6.0f;
    default:
        return 0.0f;
    }
}

// Supply left, in the units of AIShipClassFactor: a class 1 ship with 4 of 8 range left holds 3 *
// 4 / 8 = 1.5 units. The last line snaps values close to full onto the factor, so a full ship
// compares equal to it.
float AIShipSupplyUnits(const StarShip& ship)
{
    const float full = ship.m_pDesign ? ship.m_pDesign->m_Summary.m_Range : 0.0f;
    const float remaining = ship.m_Range;
    // This return also covers a ship without a design, since full is 0 then; the design pointer is
    // used below only because of it.
    if (std::fabs(remaining) < kAIEpsilon || full < kAIEpsilon)
        return 0.0f;
    const float factor = AIShipClassFactor(ship.m_pDesign->m_ShipClass);
    const float units = factor * remaining / full;
    return std::fabs(units - factor) < kAIEpsilon ? factor : units;
}

void AIShipListProfile(const StrategyPlayer* player, const std::vector<StarShip*>& ships, AIFleetProfile& out)
{
    out = AIFleetProfile();
    // Without a player the drive type is 4, which StarMapHopKind answers with no hop unless a gate
    // decides first.
    out.m_DriveType = player ? SpeciesInfo::GetDriveType(player->m_Species) : 4;
    // The limits start at the largest float so that the first ship's figures replace them. An
    // empty list leaves them there, and such a profile reads as having unlimited range and speed.
    out.m_RemainingRange = kAIFloatMax;
    out.m_FullRange = kAIFloatMax;
    out.m_Speed = kAIFloatMax;
    out.m_NodeSpeed = kAIFloatMax;
    for (const StarShip* ship : ships) {
        if (!ship)
            continue;
        const ShipDesign* design = ship->m_pDesign;
        const float full = design ? design->m_Summary.m_Range : 0.0f;
        float supply = 0.0f;
        float capacity = 0.0f;
        ship->GetSupply(StarShip::SUPPLY_FUEL, &supply, &capacity);
        out.m_RemainingRange = std::min(out.m_RemainingRange, ship->m_Range);
        // Ranges and speeds take the minimum because a fleet moves only as far and as fast as its
        // weakest ship; one ship without a design pulls them to 0. Supplies are summed instead.
        out.m_FullRange = std::min(out.m_FullRange, full);
        out.m_TankerStock += supply;
        out.m_TankerCapacity += capacity;
        out.m_SupplyUnitsHeld += AIShipSupplyUnits(*ship);
        out.m_SupplyUnitsFull += design ? AIShipClassFactor(design->m_ShipClass) : 0.0f;
        out.m_Speed = std::min(out.m_Speed, design ? design->m_Summary.m_FtlSpeed : 0.0f);
        out.m_NodeSpeed = std::min(out.m_NodeSpeed, design ? design->m_Summary.m_NodeSpeed : 0.0f);
        const bool bores = design && (design->m_AbilityFlags & kAIAbilityNodeBore) != 0;
        // A maximum here, not a minimum: a single boring ship serves the whole fleet, so the one
        // with the most range left counts.
        out.m_BoreRange = std::max(out.m_BoreRange, bores ? ship->m_Range : 0.0f);
    }
}

void AIFleetProfileOf(const StrategyPlayer* player, const StarFleet* fleet, AIFleetProfile& out)
{
    std::vector<StarShip*> ships;
    if (fleet)
        for (const auto& ship : fleet->m_Ships)
            ships.push_back(ship.get());
    // This call resets the whole profile, so the location and position have to be filled in after
    // it.
    AIShipListProfile(player, ships, out);
    if (!fleet)
        return;
    out.m_pLocation = GalaxySystemOf(fleet->GetLocation());
    const Vec3 position = fleet->GetPosition();
    out.m_Position[0] = position.x;
    out.m_Position[1] = position.y;
    out.m_Position[2] = position.z;
}

// --- Hops and travel ---

void AIEstimateHop(const AIPlayerContext& context, int32_t driveType, double supplyBefore, float fullRange,
                   float speed, float nodeSpeed, const StarMapNode* from, const StarMapNode* to, int32_t mode,
                   AIHopEstimate& out)
{
    const int32_t kind = StarMapHopKind(driveType, fullRange, context.GetClient(), from, to, 100000.0f, mode);
    out.m_HopKind = kind;
    // Gate hops count as no distance, so they use up no supply in AISupplyAfterHop. A kind outside
    // the known drives is marked with -1.
    if (kind == RouteFinder::KIND_GATE || kind == RouteFinder::KIND_FARCAST)
        out.m_Distance = 0.0;
    else if (kind >= 0 && kind <= RouteFinder::KIND_NODE)
        out.m_Distance = StarMapDistance(from, to);
    else
        out.m_Distance = -1.0;
    // Node line hops use the node speed, all other kinds the ordinary one.
    const float hopSpeed = kind == RouteFinder::KIND_NODE ? nodeSpeed : speed;
    out.m_SupplyAfter = AISupplyAfterHop(to, ClientPlayer(context), supplyBefore, fullRange, out.m_Distance);
    out.m_Time = StarMapHopTime(kind, hopSpeed, from, to);
}

// A destination that refuels gives the full range back, whatever was left on arrival. Otherwise
// the distance is taken off and stops at 0: 5 units before a hop of 7 leave 0, while the same hop
// to a refuelling system with a full range of 8 leaves 8.
double AISupplyAfterHop(const StarMapNode* to, const StrategyPlayer* player, double supplyBefore,
                        float fullRange, double distance)
{
    const StarSystem* system = SystemOf(to);
    if (system && !system->IsDestroyed() && NodeOffersRefuel(system, player))
        return fullRange;
    return std::max(0.0, supplyBefore - distance);
}

// Adds up the hops from start through nodes, carrying the supply along. The sum is not rounded, so
// a caller that wants whole turns rounds the total.
double AIPathTravelTime(const AIPlayerContext& context, const AIFleetProfile& profile, int32_t mode,
                        const StarMapNode* start, const StarMapNode* const* nodes, int32_t count)
{
    if (count <= 0 || !nodes)
        return 0.0;
    double supply = profile.m_RemainingRange;
    double total = 0.0;
    const StarMapNode* previous = start;
    for (int32_t i = 0; i < count; ++i) {
        AIHopEstimate hop;
        AIEstimateHop(context, profile.m_DriveType, supply, profile.m_FullRange, profile.m_Speed,
                      profile.m_NodeSpeed, previous, nodes[i], mode, hop);
        total += hop.m_Time;
        supply = hop.m_SupplyAfter;
        previous = nodes[i];
    }
    return total;
}

// Follows the fleet's waypoints, starting from the fleet itself, and records running totals rather
// than figures per hop. Without waypoints the list stays empty.
void AIFleetLegs(const AIPlayerContext& context, const StarFleet* fleet, const AIFleetProfile& profile,
                 int32_t mode, std::vector<AIFleetLeg>& out)
{
    out.clear();
    const std::vector<Waypoint>* waypoints = fleet ? fleet->GetWaypoints() : nullptr;
    if (!waypoints)
        return;
    double supply = profile.m_RemainingRange;
    double turns = 0.0;
    double distance = 0.0;
    const StarMapNode* previous = fleet;
    for (const Waypoint& waypoint : *waypoints) {
        const auto* node = dynamic_cast<const StarMapNode*>(context.FindObject(waypoint.GetDestID()));
        // A hop needs both ends: an unknown node ends the legs.
        if (!node)
            break;
        AIHopEstimate hop;
        AIEstimateHop(context, profile.m_DriveType, supply, profile.m_FullRange, profile.m_Speed,
                      profile.m_NodeSpeed, previous, node, mode, hop);
        turns += hop.m_Time;
        distance += hop.m_Distance;
        supply = hop.m_SupplyAfter;
        AIFleetLeg leg;
        leg.m_pNode = node;
        // The running sum is rounded, not the single hop: two node line hops of 1.4 turns show as
        // 2 and 3, where rounding each would give 4.
        leg.m_Turns = static_cast<float>(std::ceil(turns));
        leg.m_Distance = static_cast<float>(distance);
        leg.m_SupplyAfter = static_cast<float>(supply);
        leg.m_HopKind = hop.m_HopKind;
        out.push_back(leg);
        previous = node;
    }
}

std::vector<PathWaypoint> AILegsAsPath(const StarFleet* fleet, const std::vector<AIFleetLeg>& legs)
{
    std::vector<PathWaypoint> path;
    // The fleet itself comes first with zero totals, giving the shape that readers such as
    // AIReachTest expect, where entry 0 is the start and the hops begin at 1.
    path.push_back(PathWaypoint{fleet ? fleet->GetID() : 0, 0.0f, 0.0f, 0.0f, 0});
    for (const AIFleetLeg& leg : legs)
        path.push_back(PathWaypoint{leg.m_pNode ? leg.m_pNode->GetID() : 0, leg.m_Turns, leg.m_Distance,
                                    leg.m_SupplyAfter, leg.m_HopKind});
    return path;
}

// --- Supply ---

double AISupplyDeficitOf(float remaining, float fullRange, float supplyUnitsFull, float toFirstSupply,
                         float longestStretch)
{
    // The worse of two gaps counts: from the supply left to the first refuelling, and from a full
    // tank to the longest stretch. With 4 of 10 left, 6 to the first supply, a stretch of 13 and 6
    // units when full, the gaps are 2 and 3, so the deficit is 3 / 10 * 6 = 1.8 units.
    const double x = std::max(static_cast<double>(toFirstSupply) - remaining,
                              static_cast<double>(longestStretch) - fullRange);
    if (x < kAIEpsilon)
        return 0.0;
    return x / fullRange * supplyUnitsFull;
}

double AISupplyDeficit(const AIFleetProfile& profile, const AIPathNeeds& needs)
{
    return AISupplyDeficitOf(profile.m_RemainingRange, profile.m_FullRange, profile.m_SupplyUnitsFull,
                             needs.m_ToFirstSupply, needs.m_LongestStretch);
}

bool AIFleetCanMakeTrip(const AIFleetProfile& profile, const AIPathNeeds& needs)
{
    // The deficit is held against what the tankers could carry, not against m_TankerStock, so
    // empty tankers do not fail the test.
    return AISupplyDeficit(profile, needs) <= profile.m_TankerCapacity;
}

// --- The reach test ---

void AIReachTest(AIPlayerContext& context, const StarFleet* fleet, StarMapNode* from,
                 StarMapNode* destination, AIReachCheck& out)
{
    const std::vector<PathWaypoint> path = AIFindPath(context, from, destination);
    AIFleetProfile profile;
    AIFleetProfileOf(context.GetOwnPlayer(), fleet, profile);
    const AIPathNeeds needs = AIMeasurePath(context, path);
    out = AIReachCheck();
    out.m_pDestination = destination;
    out.m_bReady = false;
    out.m_Shortfall = 0.0f;

    const StrategyPlayer* own = context.GetOwnPlayer();
    const bool nodeLineSpecies = own && SpeciesInfo::Get(own->m_Species).HasTraitBit(1);
    const float reachNow = fleet ? fleet->ComputeRange(false) : 0.0f;
    const float reachFull = fleet ? fleet->ComputeRange(true) : 0.0f;
    // The tests run in a fixed order and the first that applies decides. The three range needs
    // come before the node line question, so a fleet that fails one of them is not ready whatever
    // its drive, and reports no shortfall.
    if (reachNow < needs.m_ToFirstSupply)
        out.m_bReady = false;
    else if (reachFull < needs.m_LongestStretch)
        out.m_bReady = false;
    else if (profile.m_FullRange < needs.m_LongestHop)
        out.m_bReady = false;
    else if (!nodeLineSpecies)
        out.m_bReady = true;
    else if (AIPathOnNodeLines(context, path))
        out.m_bReady = true;
    else if (context.GetTravelRange() < needs.m_LongestHop)
        out.m_bReady = true;
    else if (profile.m_BoreRange >= needs.m_LongestHop)
        out.m_bReady = true;
    else {
        out.m_bReady = false;
        // The shortfall is the whole longest hop, not the gap to the bore range, and it is set in
        // this branch alone. A value above 0 therefore singles out this case.
        out.m_Shortfall = needs.m_LongestHop;
    }

    // Turns are counted whether the fleet is ready or not.
    out.m_Turns = 0;
    if (!path.empty()) {
        std::vector<const StarMapNode*> nodes;
        // Entry 0 is the start, so the nodes to travel to begin at 1. Ids that no longer resolve
        // to a node are dropped, and the hop then runs from the node before to the one after.
        for (size_t i = 1; i < path.size(); ++i)
            nodes.push_back(dynamic_cast<const StarMapNode*>(context.FindObject(path[i].m_NodeId)));
        std::erase(nodes, nullptr);
        const auto* start = dynamic_cast<const StarMapNode*>(context.FindObject(path[0].m_NodeId));
        // Only the total is rounded up to whole turns.
        out.m_Turns = static_cast<int32_t>(std::ceil(
            AIPathTravelTime(context, profile, 0, start, nodes.data(), static_cast<int32_t>(nodes.size()))));
    }
}

// --- Field logistics ---

void AIFleetShipsWithAbility(const StarFleet* fleet, uint32_t mask, std::vector<StarShip*>& out)
{
    out.clear();
    if (!fleet)
        return;
    for (const auto& ship : fleet->m_Ships) {
        const uint32_t abilities = ship->m_pDesign ? ship->m_pDesign->m_AbilityFlags : 0;
        // A mask of 0 takes every ship; otherwise one matching bit is enough, so a combined mask
        // means any of the abilities, not all of them.
        if (mask == 0 || (abilities & mask) != 0)
            out.push_back(ship.get());
    }
}

bool AIFleetIsBusy(const StarFleet* fleet)
{
    return fleet && (fleet->HasFlags(StarFleet::FLAG_HELD) || fleet->HasActiveShipAction());
}

bool AIFleetIsIdle(const StarFleet* fleet)
{
    // Idle means standing still with nothing under way. It is more than not busy, because a fleet
    // with waypoints is neither busy nor idle.
    return fleet && !fleet->GetWaypoints() && !AIFleetIsBusy(fleet);
}

namespace {

// Every ship of the AI's fleets at the fleet's place, the fleet's own included.
void CollectReceivers(AIPlayerContext& context, StarFleet* fleet, std::vector<StarShip*>& out)
{
    out.clear();
    std::vector<StarFleet*> fleets;
    context.GetClient()->CollectFleetsAt(fleets, fleet);
    // Other players' fleets at the same place are filtered out, so allies there receive nothing.
    for (const StarFleet* here : fleets)
        if (here && here->m_pOwner == context.GetOwnPlayer())
            for (const auto& ship : here->m_Ships)
                out.push_back(ship.get());
}

void Distribute(AIPlayerContext& context, int32_t mode, const std::vector<StarShip*>& suppliers,
                const std::vector<StarShip*>& receivers)
{
    context.GetClient()->DistributeSupport(mode, suppliers.data(), static_cast<int32_t>(suppliers.size()),
                                           receivers.data(), static_cast<int32_t>(receivers.size()));
}

} // namespace

void AIRefuelFleet(AIPlayerContext& context, StarFleet* fleet)
{
    if (!fleet || !context.GetClient() || AIFleetIsBusy(fleet))
        return;
    // A fleet under way is refuelled only while it is at a system; an idle one is refuelled
    // wherever it stands.
    if (!AIFleetIsIdle(fleet) && !fleet->GetLocationSystem())
        return;
    std::vector<StarShip*> suppliers;
    // Tankers are sought in this fleet alone, although the receivers include the AI's other fleets
    // at its place. A tanker in a neighbouring fleet does not help here.
    AIFleetShipsWithAbility(fleet, kAIAbilityRefuel, suppliers);
    if (suppliers.empty()) {
        LogPrint(3, "No tankers to refuel stranded %s (%i)!\n", fleet->GetDisplayName(),
                 static_cast<int>(fleet->GetID()));
        return;
    }
    std::vector<StarShip*> receivers;
    CollectReceivers(context, fleet, receivers);
    Distribute(context, StarShip::SUPPLY_FUEL, suppliers, receivers);
}

void AIRepairFleet(AIPlayerContext& context, StarFleet* fleet)
{
    if (!fleet || !context.GetClient() || AIFleetIsBusy(fleet))
        return;
    // One damaged ship is enough. Checking this before looking for repair ships keeps an intact
    // fleet without any from logging a message.
    bool damaged = false;
    for (const auto& ship : fleet->m_Ships) {
        float current = 0.0f;
        float maximum = 0.0f;
        ship->GetHealthTotals(&current, &maximum);
        // The tolerance keeps rounding differences in the totals from counting as damage.
        if (maximum - current > kAIEpsilon)
            damaged = true;
    }
    if (!damaged)
        return;
    std::vector<StarShip*> suppliers;
    AIFleetShipsWithAbility(fleet, kAIAbilityRepair, suppliers);
    if (suppliers.empty()) {
        LogPrint(3, "No ships to repair damaged %s (%i)!\n", fleet->GetDisplayName(),
                 static_cast<int>(fleet->GetID()));
        return;
    }
    std::vector<StarShip*> receivers;
    // Only this fleet's damage starts the repair, but all of the AI's ships at its place are then
    // offered as receivers.
    CollectReceivers(context, fleet, receivers);
    Distribute(context, StarShip::SUPPLY_REPAIR, suppliers, receivers);
}
