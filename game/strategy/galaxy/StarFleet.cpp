/*
 * Keeps a fleet's ships together with the values derived from them, answers questions about range,
 * movement and supply from that state, and streams and checksums it. AddShip merges a ship into
 * the ability word, sensor range and gate traffic, while RemoveShipAt rebuilds them from the ships
 * that remain and adjusts the owner's gate traffic around the change. Destinations are held as
 * network ids and looked up through GetIDMap at the time of asking, so a node that is gone gives
 * null. Loading depends on the same map for the owner, the location and the ships, which must
 * exist before the fleet is read. The free functions at the end apply these queries to map nodes,
 * trade sectors and arrays of fleets.
 */
#include "game/strategy/galaxy/StarFleet.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/SyncLog.h"
#include "engine/net/SyncLogState.h"
#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TradeSector.h"

#include <algorithm>
#include <cfloat>

using lockstep::Bits;
using lockstep::Sub;

namespace {

// Lists in saved fleets are read one entry at a time; room is set aside for
// no more than this many at once, whatever count a damaged file claims.
constexpr int32_t kReserveLimit = 1024;

// The two supply kinds of auto support.
constexpr int32_t kSupportRefuel = 0;
constexpr int32_t kSupportRepair = 1;

// The action code of scuttling, which does not keep a ship busy.
constexpr int32_t kActionScuttle = 6;

// IsCommitted looks this technology up: an owner who has researched it can redirect a fleet in the
// middle of a warp leg.
const char* const kHyperCommTech = "CCC_HypCom";

// A fleet stands at a star system or another location, never at a fleet.
StarMapNode* ResolveLocation(const NetworkIDMap* ids, int32_t id)
{
    if (!ids)
        return nullptr;
    const uint32_t key = static_cast<uint32_t>(id);
    // Asking for the system first settles which node is returned if the id resolves under both
    // kinds.
    if (StarMapNode* system = ResolveMapNode(*ids, key, StarMapNode::KIND_STARSYSTEM))
        return system;
    return ResolveMapNode(*ids, key, StarMapNode::KIND_LOCATION);
}

// A leg may end at a node of any kind.
StarMapNode* ResolveAnyNode(const NetworkIDMap* ids, uint32_t id)
{
    // Without a map no id can be resolved, so the caller sees the same null as for a node that is
    // gone.
    if (!ids)
        return nullptr;
    for (int32_t kind : {StarMapNode::KIND_STARSYSTEM, StarMapNode::KIND_FLEET, StarMapNode::KIND_LOCATION})
        if (StarMapNode* node = ResolveMapNode(*ids, id, kind))
            return node;
    return nullptr;
}

// The emptiness test has to come first, since front() on an empty waypoint list is undefined. Gate
// traffic is charged to the owner just while this holds.
bool FirstLegUsesGate(const FlightPlan& plan)
{
    return !plan.IsEmpty() && DriveTypeIsTeleport(plan.m_Waypoints.front().GetTransport());
}

// The owner of a star system or of a fleet; null for other nodes.
StrategyPlayer* OwnerIfSystemOrFleet(const StarMapNode* node)
{
    if (!node)
        return nullptr;
    // A system is asked for its own owner. The fleet case below goes through the node's owner, and
    // a plain location falls through to null even if it has one.
    if (const IStarSystem* system = node->AsStarSystem())
        return system->GetOwner();
    return node->AsFleet() ? node->GetNodeOwner() : nullptr;
}

} // namespace

// Emptying both lists makes IsPresent false, so a cleared layout is saved as its flag alone.
void FleetLayout::Clear()
{
    m_FormationPoints.m_Positions.clear();
    m_ExtraShipIds.clear();
}

int32_t FleetLayout::IndexOfShip(int32_t shipId) const
{
    if (shipId == 0)
        return -1;
    const std::vector<FleetTemplatePosition>& points = m_FormationPoints.m_Positions;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].m_ShipId == shipId)
            return static_cast<int32_t>(i);
    return -1;
}

// Placed ships are looked up by id through the game's map, so a point whose ship is gone is passed
// over. The strict comparison keeps the earlier ship on a tie: ratings 14, 15, 15 give the second
// ship.
StarShip* FleetLayout::GetBestCommandShip(const StarFleet& fleet) const
{
    StarShip* best = nullptr;
    int32_t bestRating = kDefaultCommandQuota;
    for (const FleetTemplatePosition& point : m_FormationPoints.m_Positions) {
        StarShip* ship = fleet.FindGameShip(static_cast<uint32_t>(point.m_ShipId));
        const int32_t rating = ShipCommandRating(ship);
        if (ship && rating > bestRating) {
            best = ship;
            bestRating = rating;
        }
    }
    return best;
}

// The sum runs over formation points, not over distinct ships: a ship placed at two points would
// be charged twice. Ids in m_ExtraShipIds add nothing.
int32_t FleetLayout::GetTotalCommandCost(const StarFleet& fleet) const
{
    int32_t total = 0;
    for (const FleetTemplatePosition& point : m_FormationPoints.m_Positions)
        if (const StarShip* ship = fleet.FindGameShip(static_cast<uint32_t>(point.m_ShipId)))
            total += ShipCommandCost(ship);
    return total;
}

// Serves both directions, as Save and Load pass the same object through it. A change to the order
// or kind of the fields here therefore changes the saved format for both.
template <class F> void FleetLayout::Fields(F& f)
{
    f.Optional().Object(nullptr, m_FormationPoints);
    // Older data may end before the ids; once their count is there, every id must follow.
    f.Optional().List(nullptr, m_ExtraShipIds, kMaxSerializedCount,
                      [](auto& each, int32_t& id) { each.Int(nullptr, id); });
}

void FleetLayout::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

void FleetLayout::Load(IDataStream& stream)
{
    ReadFields(stream, *this, {"FleetLayout::Load", true});
}
StarFleet::StarFleet() = default;

// The standard does not fix the order in which a vector destroys its elements, so the loop pops
// them one by one to get a defined order.
StarFleet::~StarFleet()
{
    // The ships go last first.
    while (!m_Ships.empty())
        m_Ships.pop_back();
}

StarShip* StarFleet::GetShip(int32_t index) const
{
    return index >= 0 && index < GetShipCount() ? m_Ships[static_cast<size_t>(index)].get() : nullptr;
}

TradeSector* StarFleet::GetLocationOther() const
{
    if (!m_pLocation || m_pLocation->m_Kind != StarMapNode::KIND_LOCATION)
        return nullptr;
    return dynamic_cast<TradeSector*>(m_pLocation);
}

// Null clears the link just when the fleet stands in a sector. A fleet at a star system keeps its
// location, so leaving a sector cannot take a fleet out of a system by mistake.
void StarFleet::SetTradeSectorLink(TradeSector* sector)
{
    if (sector)
        m_pLocation = sector;
    else if (m_pLocation && m_pLocation->m_Kind == StarMapNode::KIND_LOCATION)
        m_pLocation = nullptr;
}

void StarFleet::AddShip(std::unique_ptr<StarShip> ship)
{
    if (!ship)
        return;
    // Read before the new ship's abilities are merged in. The game is told about the fleet just
    // when this ship brings the path-opening ability; a fleet that had it already is not
    // registered a second time.
    const bool couldOpenPaths = HasAllFlags(kPathOpeningAbility);
    ship->m_pFleet = this;
    if (const ShipDesign* design = ship->m_pDesign) {
        m_SensorRange = std::max(m_SensorRange, design->m_Summary.m_ScanRange);
        m_ShipCapsByDesign |= design->m_AbilityFlags;
        // The sum is computed as an int and cast back to the 16 bits in which the total is stored
        // and streamed.
        m_GateTraffic =
            static_cast<int16_t>(m_GateTraffic + ShipClass::GetGateTraffic(design->GetShipClass()));
    }
    m_Ships.push_back(std::move(ship));
    if (!couldOpenPaths && HasAllFlags(kPathOpeningAbility) && m_pGame)
        m_pGame->AddNodeTransitFleet(this);
}

// Finds the ship by address and leaves the work to RemoveShipAt. The list holds no null entries,
// so a null argument matches nothing and gives null back.
std::unique_ptr<StarShip> StarFleet::RemoveShip(StarShip* ship)
{
    for (int32_t i = 0; i < GetShipCount(); ++i)
        if (m_Ships[static_cast<size_t>(i)].get() == ship)
            return RemoveShipAt(i);
    return nullptr;
}

// The order of the steps matters: the old traffic is released before the totals are rebuilt and
// the new one reserved after. With an owner at 10 and a fleet going from 6 to 4, the owner drops
// to 4 and then rises to 8. Releasing after the rebuild would subtract 4 instead and leave the
// owner at 10.
std::unique_ptr<StarShip> StarFleet::RemoveShipAt(int32_t index)
{
    if (index < 0 || index >= GetShipCount())
        return nullptr;
    const bool couldOpenPaths = HasAllFlags(kPathOpeningAbility);
    ReleaseGateTraffic();
    // The ship is moved out of its slot first, because erasing a slot that still owned it would
    // destroy the ship the caller is to receive.
    std::unique_ptr<StarShip> ship = std::move(m_Ships[static_cast<size_t>(index)]);
    m_Ships.erase(m_Ships.begin() + index);
    ship->m_pFleet = nullptr;
    RecomputeFromShips();
    RemoveFromLayout(*ship);
    ReserveGateTraffic();
    // Counterpart of the registration in AddShip: the game is told when the last ship with the
    // ability has left, not at each removal.
    if (couldOpenPaths && !HasAllFlags(kPathOpeningAbility) && m_pGame)
        m_pGame->RemoveNodeTransitFleet(this);
    return ship;
}

// A maximum and an OR cannot be undone for a single ship, so the values start from nothing again.
// With scan ranges 5 and 8, losing the second ship must bring the fleet back to 5, which the
// stored 8 alone could not tell. Ships without a design add nothing, as in AddShip.
void StarFleet::RecomputeFromShips()
{
    m_SensorRange = 0.0f;
    m_ShipCapsByDesign = 0;
    m_GateTraffic = 0;
    for (const auto& ship : m_Ships) {
        const ShipDesign* design = ship->m_pDesign;
        if (!design)
            continue;
        m_SensorRange = std::max(m_SensorRange, design->m_Summary.m_ScanRange);
        m_ShipCapsByDesign |= design->m_AbilityFlags;
        m_GateTraffic =
            static_cast<int16_t>(m_GateTraffic + ShipClass::GetGateTraffic(design->GetShipClass()));
    }
}

// A ship of rank 12 gives up its own formation point and the rest of the layout stands; one of
// rank 13 or more takes the whole layout with it, but just if it was placed. A ship listed merely
// among the extra ids loses that entry, whatever its rank.
void StarFleet::RemoveFromLayout(const StarShip& ship)
{
    const int32_t id = static_cast<int32_t>(ship.GetID());
    std::vector<FleetTemplatePosition>& points = m_Layout.m_FormationPoints.m_Positions;
    auto point = std::find_if(points.begin(), points.end(),
                              [id](const FleetTemplatePosition& entry) { return entry.m_ShipId == id; });
    if (point != points.end()) {
        // The layout is drawn up around its command ship: without it, none is left.
        if (ship.GetRank() < kCommandRating)
            points.erase(point);
        else
            m_Layout.Clear();
    }
    // Still correct after Clear above: the list is then empty and the search finds nothing.
    auto extra = std::find(m_Layout.m_ExtraShipIds.begin(), m_Layout.m_ExtraShipIds.end(), id);
    if (extra != m_Layout.m_ExtraShipIds.end())
        m_Layout.m_ExtraShipIds.erase(extra);
}

// Release and ReserveGateTraffic work as a pair around a change to the ships or the plan. Both
// look at the present first leg and the present m_GateTraffic, so releasing has to happen while
// the old values are still in place, or the owner's total drifts.
void StarFleet::ReleaseGateTraffic()
{
    if (m_pOwner && FirstLegUsesGate(m_FlightPlan))
        m_pOwner->m_GateTraffic -= m_GateTraffic;
}

void StarFleet::ReserveGateTraffic()
{
    if (m_pOwner && FirstLegUsesGate(m_FlightPlan))
        m_pOwner->m_GateTraffic += m_GateTraffic;
}

void StarFleet::SetFlags(uint32_t mask, bool on)
{
    if (on)
        m_Flags |= mask;
    else
        m_Flags &= ~mask;
}

// Maps a support kind to its flag; a kind other than these two counts as switched off.
bool StarFleet::HasAutoSupport(int32_t kind) const
{
    if (kind == kSupportRefuel)
        return HasFlags(FLAG_AUTO_REFUEL);
    if (kind == kSupportRepair)
        return HasFlags(FLAG_AUTO_REPAIR);
    return false;
}

bool StarFleet::IsAlertedFor(const StrategyPlayer* player) const
{
    return player && (m_AlertMask & player->GetPlayerBit()) != 0;
}

void StarFleet::SetAlertedFor(const StrategyPlayer* player, bool on)
{
    if (!player)
        return;
    if (on)
        m_AlertMask |= player->GetPlayerBit();
    else
        m_AlertMask &= ~player->GetPlayerBit();
}

bool StarFleet::WasAlertedFor(const StrategyPlayer* player) const
{
    return player && (m_PreviousAlertMask & player->GetPlayerBit()) != 0;
}

IStarSystem* StarFleet::GetLocationSystem() const
{
    return m_pLocation ? m_pLocation->AsStarSystem() : nullptr;
}

bool StarFleet::IsAtSystemAndMobile() const
{
    return !m_bPermanent && GetLocationSystem() != nullptr;
}

StarShip* StarFleet::GetBestShip() const
{
    StarShip* best = nullptr;
    int32_t bestRating = kCommandRating - 1;
    for (const auto& ship : m_Ships) {
        const int32_t rating = ship->GetRank();
        if (rating > bestRating) {
            best = ship.get();
            bestRating = rating;
        }
    }
    return best;
}

// The ability word is an OR over the designs, so it can rule a mask out quickly but cannot prove
// it. For mask 0x3, one ship with 0x1 and another with 0x2 pass the first test, yet neither has
// both bits and the answer is false. The loop checks the ships' own flags, which may differ from
// their designs'.
bool StarFleet::HasShipWithAbility(uint32_t mask) const
{
    if (!HasAllFlags(mask))
        return false;
    for (const auto& ship : m_Ships)
        if (ship->HasFlags(mask))
            return true;
    return false;
}

// Takes the shortest stored range and adds extra to it. A fleet without ships gives FLT_MAX, which
// as a limit means no limit; compare GetMinMaxRange, where it gives 0.
float StarFleet::GetMinShipRange(float extra) const
{
    float least = FLT_MAX;
    for (const auto& ship : m_Ships)
        least = std::min(least, ship->m_Range);
    return least + extra;
}

// Asks each ship's GetRange rather than reading the stored m_Range. The loop stops at the first
// value of 0 or below, so such a result says the fleet cannot move but need not be the lowest of
// the ships.
float StarFleet::GetMinMaxRange() const
{
    if (m_Ships.empty())
        return 0.0f;
    float least = FLT_MAX;
    for (const auto& ship : m_Ships) {
        least = std::min(least, ship->GetRange());
        if (least <= 0.0f)
            break;
    }
    return least;
}

// Uses the shortest stored range as the limit, so the fleet's reach is the smaller of that and
// GetMinMaxRange.
bool StarFleet::IsDestinationInRange(const StarMapNode* a, const StarMapNode* b) const
{
    return IsDestinationInRange(a, b, GetMinShipRange(0.0f));
}

bool StarFleet::IsDestinationInRange(const StarMapNode* a, const StarMapNode* b, float limit) const
{
    if (!a || !b)
        return false;
    // The tighter bound wins: a fleet good for 6 with a limit of 5 reaches 5, and a node at
    // exactly that distance passes, as 25 <= 25. A fleet without ships has a range of 0 and
    // reaches just a node at the same position.
    const float range = std::min(GetMinMaxRange(), limit);
    // Squaring would turn a negative range into a positive reach.
    if (range < 0.0f)
        return false;
    return DistanceSquared(a->GetPosition(), b->GetPosition()) <= static_cast<double>(range) * range;
}

// A fleet without a plan is not reported, even with empty tanks. Neither is one without ships,
// since GetMinShipRange then returns FLT_MAX and not 0.
bool StarFleet::IsOutOfFuel() const
{
    return !m_bPermanent && !m_FlightPlan.IsEmpty() && GetMinShipRange(0.0f) == 0.0f;
}

bool StarFleet::AnyShipEngineDestroyed() const
{
    for (const auto& ship : m_Ships)
        if (ship->IsEngineLost())
            return true;
    return false;
}

bool StarFleet::AnyShipDamaged() const
{
    for (const auto& ship : m_Ships)
        if (ship->NeedsRepair())
            return true;
    return false;
}

bool StarFleet::HasActiveShipAction() const
{
    for (const auto& ship : m_Ships)
        if (ship->m_Action != 0 && ship->m_Action != kActionScuttle)
            return true;
    return false;
}

// The drive follows from the owner's species alone, not from the ships' designs. With no ships or
// no owner there is nothing to go by, and the slowest kind of travel, DRIVE_STL, is assumed.
int32_t StarFleet::GetDriveType() const
{
    if (m_Ships.empty() || !m_pOwner)
        return DRIVE_STL;
    switch (m_pOwner->m_Species) {
    case SPECIES_HUMAN:
    case SPECIES_VARU:
        return DRIVE_NODE;
    case SPECIES_REDEDO:
        return DRIVE_WARP;
    case SPECIES_RORU:
        return DRIVE_STUTTER;
    default:
        return DRIVE_STL;
    }
}

// The slowest ship sets the pace. Drive types other than DRIVE_NODE read the FTL speed, and one
// ship without a design brings the fleet to 0. Without ships the result is FLT_MAX, so a caller
// must not take it for a real speed.
float StarFleet::GetSpeedFor(int32_t driveType) const
{
    float least = FLT_MAX;
    for (const auto& ship : m_Ships) {
        const ShipDesign* design = ship->m_pDesign;
        // A ship without a design has no drive to go by.
        const float speed = !design                   ? 0.0f
                            : driveType == DRIVE_NODE ? design->m_Summary.m_NodeSpeed
                                                      : design->m_Summary.m_FtlSpeed;
        least = std::min(least, speed);
    }
    return least;
}

void StarFleet::CountShipsByClass(FleetShipCounts& out) const
{
    out = FleetShipCounts();
    for (const auto& ship : m_Ships) {
        const ShipDesign* design = ship->m_pDesign;
        // Deployed ships are left out of the ship and class counts, but their sensor range and
        // flags still go into the totals below.
        if (ship->m_bDeployed) {
            ++out.m_Deployed;
        } else {
            ++out.m_Ships;
            // A ship without a design, or of a class outside the table, is counted in m_Ships but
            // in no class. Three ships with one lacking a design give 3 in m_Ships and at most 2
            // across the classes.
            const int32_t shipClass = design ? design->GetShipClass() : -1;
            if (shipClass >= 0 && shipClass < SHIPCLASS_COUNT)
                ++out.m_ByClass[shipClass];
        }
        const bool scans = ship->HasFlags(kScannerCapability);
        // A design that relies on the scanner ability contributes its range just while the ship
        // itself still has that flag. A design without the ability contributes in either case.
        if (design && (!(design->m_AbilityFlags & kScannerCapability) || scans))
            out.m_SensorRange = std::max(out.m_SensorRange, design->m_Summary.m_ScanRange);
        if (scans)
            out.m_AnyScanner = 1;
        out.m_ShipFlags |= ship->m_Flags;
        if (design)
            out.m_DesignAbilities |= design->m_AbilityFlags;
    }
}

int32_t StarFleet::SumClassValue() const
{
    int32_t total = 0;
    for (const auto& ship : m_Ships)
        if (ship->m_pDesign)
            total += ShipClass::Get(ship->m_pDesign->GetShipClass()).m_DEEquivalent;
    return total;
}

// With design set, adds up what the designs can carry; otherwise what the ships hold in
// m_RefuelCapacity now. A ship without a design counts just in the second sum.
float StarFleet::SumFuelStock(bool design) const
{
    float total = 0.0f;
    for (const auto& ship : m_Ships) {
        if (!design)
            total += ship->m_RefuelCapacity;
        else if (ship->m_pDesign)
            total += ship->m_pDesign->m_Summary.m_RefuelingCapacity;
    }
    return total;
}

int32_t StarFleet::CountShipsOfClass(const std::vector<StarShip*>& ships, int32_t shipClass)
{
    int32_t count = 0;
    for (const StarShip* ship : ships)
        if (ship && ship->m_pDesign && ship->m_pDesign->GetShipClass() == shipClass)
            ++count;
    return count;
}

// The division drops the remainder: bands 3, 2 and 2 sum to 7 and average 2. Null entries are left
// out of both sum and count, and a list without ships yields 2 rather than dividing by zero.
int32_t StarFleet::GetAverageShipValue(const std::vector<StarShip*>& ships)
{
    int32_t total = 0;
    int32_t count = 0;
    for (const StarShip* ship : ships) {
        if (!ship)
            continue;
        total += ship->GetHealthBand();
        ++count;
    }
    return count == 0 ? 2 : total / count;
}

// Two fleets in flight both have a null system, so they pass the first test and are judged by
// distance alone.
bool StarFleet::IsAtSamePlace(const StarFleet* other) const
{
    if (!other || GetLocationSystem() != other->GetLocationSystem())
        return false;
    const StarMapNode* mine = m_pLocation;
    const StarMapNode* theirs = other->m_pLocation;
    // Two locations may lie closer together than kSamePlaceDistance. Fleets standing exactly on
    // the points of two different ones are therefore apart, whatever the distance says.
    if (mine && theirs && mine->m_Kind == StarMapNode::KIND_LOCATION &&
        theirs->m_Kind == StarMapNode::KIND_LOCATION && !Vec3NotEqual(GetPosition(), mine->GetPosition()) &&
        !Vec3NotEqual(other->GetPosition(), theirs->GetPosition()) && mine != theirs)
        return false;
    const double limit = kSamePlaceDistance;
    // Compared as squares to avoid a root: 0.04 apart gives 0.0016 against a limit of 0.0025,
    // which is the same place.
    return DistanceSquared(GetPosition(), other->GetPosition()) <= limit * limit;
}

// Tells whether the fleet is bound to its current leg. The flag decides first, then the lack of a
// plan or of a departure frees the fleet, and after that the transport of the first leg counts.
bool StarFleet::IsCommitted() const
{
    if (HasFlags(FLAG_COMMITTED))
        return true;
    if (m_FlightPlan.IsEmpty())
        return false;
    // A fleet that has not left yet may still turn back.
    if (!Vec3NotEqual(GetPosition(), m_FlightPlan.m_Origin))
        return false;
    switch (m_FlightPlan.m_Waypoints.front().GetTransport()) {
    case DRIVE_NODE:
    case DRIVE_TELEPORT:
    case DRIVE_FARCAST:
        return true;
    case DRIVE_WARP: {
        // A warp fleet in flight is bound unless its owner has the technology. Once it stands
        // exactly on its destination it is free again; a destination that no longer resolves
        // leaves it bound.
        if (m_pOwner && m_pOwner->HasResearched(kHyperCommTech))
            return false;
        const StarMapNode* destination = GetFirstDestination();
        return !destination || Vec3NotEqual(GetPosition(), destination->GetPosition());
    }
    default:
        return false;
    }
}

// The empty plan is tested before IsCommitted, so a fleet with nowhere to go may take a course
// even while FLAG_COMMITTED is set.
bool StarFleet::CanChangeCourse() const
{
    if (m_bPermanent)
        return false;
    return m_FlightPlan.IsEmpty() || !IsCommitted();
}

bool StarFleet::MayGuard() const
{
    return !m_bPermanent && GetLocationSystem() != nullptr;
}

bool StarFleet::IsFirstLegNode() const
{
    return !m_FlightPlan.IsEmpty() && m_FlightPlan.m_Waypoints.front().GetTransport() == DRIVE_NODE;
}

StarMapNode* StarFleet::GetFirstDestination() const
{
    if (m_FlightPlan.IsEmpty())
        return nullptr;
    return ResolveAnyNode(GetIDMap(), m_FlightPlan.m_Waypoints.front().GetDestID());
}

// The kind is checked before the cast, so a leg that ends at a system or location gives null here
// though GetFirstDestination finds a node.
StarFleet* StarFleet::GetFirstDestinationFleet() const
{
    StarMapNode* node = GetFirstDestination();
    return node && node->m_Kind == StarMapNode::KIND_FLEET ? dynamic_cast<StarFleet*>(node) : nullptr;
}

StarMapNode* StarFleet::GetDepartureNode() const
{
    if (m_FlightPlan.IsEmpty())
        return nullptr;
    return ResolveAnyNode(GetIDMap(), m_FlightPlan.m_DepartureId);
}

// A farcast goes from a system with the owner's gate to one without it; if both have one, the
// answer is false.
bool StarFleet::IsWithinFarcastRange(const IStarSystem* from, const IStarSystem* to) const
{
    if (!from || !to || !m_pOwner)
        return false;
    const float range = m_pOwner->m_CostR;
    // Written as a negated comparison so that a NaN range is refused along with 0 and negative
    // ones.
    if (!(range > 0.0f) || !from->HasGate(m_pOwner) || to->HasGate(m_pOwner))
        return false;
    return DistanceSquared(from->GetPosition(), to->GetPosition()) <= static_cast<double>(range) * range;
}

StarMapNode* StarFleet::FindNode(uint32_t id) const
{
    return ResolveAnyNode(GetIDMap(), id);
}

IStarSystem* StarFleet::FindSystem(uint32_t id) const
{
    const NetworkIDMap* ids = GetIDMap();
    StarMapNode* node = ids ? ResolveMapNode(*ids, id, StarMapNode::KIND_STARSYSTEM) : nullptr;
    return node ? node->AsStarSystem() : nullptr;
}

// The cast turns an id that belongs to some other kind of object into null, so callers need just
// the one test.
StarShip* StarFleet::FindGameShip(uint32_t id) const
{
    const NetworkIDMap* ids = GetIDMap();
    return ids && id != 0 ? dynamic_cast<StarShip*>(ids->Find(id)) : nullptr;
}

// Prefers the map of the fleet's own game. A fleet that is being loaded may have no game yet, and
// then the map set for the strategy layer serves.
const NetworkIDMap* StarFleet::GetIDMap() const
{
    if (m_pGame)
        if (const NetworkIDMap* ids = m_pGame->GetNetworkIDMap())
            return ids;
    return GetStrategyIDMap();
}

// One description for saving and loading. Locals such as ownerId are filled from the fleet first,
// which is what saving writes; loading overwrites them, and the LoadOnly blocks turn them back
// into pointers. A pointer is replaced just when its field was there to read.
template <class F> void StarFleet::Fields(F& f)
{
    const NetworkIDMap* ids = GetIDMap();
    int32_t ownerId = static_cast<int32_t>(m_pOwner ? m_pOwner->GetID() : 0);
    if (f.Int("PID", ownerId))
        f.LoadOnly([&] {
            m_pOwner =
                ids ? dynamic_cast<StrategyPlayer*>(ids->Find(static_cast<uint32_t>(ownerId))) : nullptr;
        });
    int32_t locationId = static_cast<int32_t>(m_pLocation ? m_pLocation->GetID() : 0);
    if (f.Int("LocID", locationId))
        f.LoadOnly([&] { m_pLocation = ResolveLocation(ids, locationId); });
    // Older games named the system or the trade sector instead; a system wins.
    int32_t systemId = 0;
    int32_t sectorId = 0;
    // Both old fields are read before either is used, so that the system can win whichever of them
    // is present.
    const bool hasSystem = f.Legacy().Int("SysID", systemId);
    const bool hasSector = f.Legacy().Int("TrdID", sectorId);
    if (hasSystem || hasSector)
        f.LoadOnly([&] { m_pLocation = ResolveLocation(ids, hasSystem ? systemId : sectorId); });

    // The flag travels first and tells the reader whether a plan follows, so an empty plan costs
    // one value.
    bool hasPlan = !m_FlightPlan.IsEmpty();
    if (f.Bool("HFPlan", hasPlan) && hasPlan)
        f.Object("FPlan", m_FlightPlan);
    f.String("FtName", m_Name);
    f.Int("Caps", m_ShipCapsByDesign);
    f.Int("GtTrf", m_GateTraffic);
    f.Int("FtTrans", m_LastTransport);
    f.Object("FtOrig", m_LastOrigin);
    f.Float("FtSens", m_SensorRange);
    f.Int("FtFlg", m_Flags);
    // Older games kept the alert mask under "FtInc" and lack "Ftae".
    f.Legacy().Int("FtInc", m_AlertMask);
    // Has to come after the older field, so that its value stands when both are present.
    f.Optional().Int("Ftae", m_AlertMask);
    f.Int("Ftpae", m_PreviousAlertMask);
    f.Int("FtEnc", m_EncounterId);
    f.Bool("Perm", m_bPermanent);
    if (!f.Optional().Object("PrvPos", m_PreviousPosition)) {
        // Older games kept no heading: put the point one unit back along the last leg.
        f.LoadOnly([&] {
            // A fleet at (10, 0, 0) that set out from (4, 0, 0) has the heading (1, 0, 0) and gets
            // the previous position (9, 0, 0).
            Vec3 heading;
            Vec3Normalize(heading, Sub(m_Position, m_LastOrigin));
            const double lengthSquared = Vec3LengthSquared(heading);
            // If position and origin coincide there is no direction to take. The test on the
            // squared length catches a result that is not a unit vector, and a fixed heading along
            // the second axis replaces it.
            if (lengthSquared < 0.999 || lengthSquared > 1.001)
                heading = Vec3(0.0f, 1.0f, 0.0f);
            m_PreviousPosition = Sub(m_Position, heading);
        });
    }
    bool hasLayout = m_Layout.IsPresent();
    if (f.Bool("HLay", hasLayout) && hasLayout)
        f.Object("Lay", m_Layout);

    // Each ship travels as its id and its record. Loading takes the ship the
    // id map holds for the id, and passes over a ship it cannot take.
    int32_t count = GetShipCount();
    if (!f.Count("NShips", count, kMaxSerializedCount))
        return;
    // Space is added on top of ships already held, because loading appends. A count of 5000
    // reserves 1024 places, and the vector grows by itself if the ships really arrive.
    f.LoadOnly(
        [&] { m_Ships.reserve(m_Ships.size() + static_cast<size_t>(std::min(count, kReserveLimit))); });
    for (int32_t i = 0; i < count; ++i) {
        StarShip* ship = i < GetShipCount() ? GetShip(i) : nullptr;
        int32_t shipId = static_cast<int32_t>(ship ? ship->GetID() : 0);
        if (!f.Int("ShipID", shipId)) {
            // A list shorter than its count is an error, not an early end: the stream is marked as
            // failed, while the ships read so far stay in the fleet.
            f.LoadOnly([&](IDataStream& stream) {
                LogWarning("StarFleet::Load: fleet '%s' ends after %d of %d ships.\n", m_Name.c_str(), i,
                           count);
                stream.MarkFailed();
            });
            return;
        }
        // A refused ship's record must still be read past, or the next "ShipID" would be looked
        // for in the middle of it.
        f.LoadOnly([&](IDataStream& stream) {
            ship = AdoptLoadedShip(ids, shipId);
            if (!ship)
                stream.ReadObject("Ship", nullptr);
        });
        if (!ship)
            continue;
        f.Object("Ship", *ship);
        // Set after the record is read, so nothing read with the ship can undo the link. It is
        // also what lets another fleet's load recognise this ship as taken.
        f.LoadOnly([&] { ship->m_pFleet = this; });
    }
}

// Takes ownership of a ship that the id map merely points to; from here on the fleet will destroy
// it. The null test comes first since the later tests look into the ship. A refusal leaves the
// fleet unchanged.
StarShip* StarFleet::AdoptLoadedShip(const NetworkIDMap* ids, int32_t shipId)
{
    StarShip* ship = ids ? dynamic_cast<StarShip*>(ids->Find(static_cast<uint32_t>(shipId))) : nullptr;
    // The fleet frees its ships: a ship listed twice, or by two fleets, would
    // be freed twice.
    const char* refusal = nullptr;
    if (!ship)
        refusal = "names no ship";
    else if (std::any_of(m_Ships.begin(), m_Ships.end(),
                         [ship](const auto& held) { return held.get() == ship; }))
        refusal = "is listed twice";
    else if (ship->m_pFleet && ship->m_pFleet != this)
        refusal = "belongs to another fleet";
    if (refusal) {
        LogWarning("StarFleet::Load: ship id %d of fleet '%s' %s; it is left out.\n", shipId, m_Name.c_str(),
                   refusal);
        return nullptr;
    }
    m_Ships.emplace_back(ship);
    return ship;
}

void StarFleet::Save(IDataStream& stream)
{
    // The map node's part comes first.
    StarMapNode::Save(stream);
    WriteFields(stream, *this);
}

void StarFleet::Load(IDataStream& stream)
{
    // The same order as in Save: the fleet's own fields start where the map node's part ends.
    StarMapNode::Load(stream);
    ReadFields(stream, *this, {"StarFleet::Load", false});
}

// Adds up the logged values as unsigned numbers, so overflow wraps the same way on all machines.
// Owner and location go in by network id, because addresses differ from one machine to the next.
uint32_t StarFleet::SyncLogState() const
{
    uint32_t sum = SyncLog::LogChild([this] { return NodeSyncLogState(); }, "StarMapNode");
    sum += static_cast<uint32_t>(
        SyncLog::LogInt(static_cast<int32_t>(m_pOwner ? m_pOwner->GetID() : 0), "playerID"));
    sum += SyncLog::LogUInt(m_ShipCapsByDesign, "m_ShipCapsByDesign");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_GateTraffic, "m_GateTraffic"));
    sum += static_cast<uint32_t>(
        SyncLog::LogInt(static_cast<int32_t>(m_pLocation ? m_pLocation->GetID() : 0), "locationID"));
    for (const auto& ship : m_Ships)
        sum += SyncLog::LogChild([&ship] { return ship->ComputeChecksum(); }, "ship");
    for (const Waypoint& waypoint : m_FlightPlan.m_Waypoints) {
        sum += SyncLog::LogUInt(waypoint.GetDestID(), "m_FlightPlan.m_Waypoints[i].GetDestID()");
        sum += static_cast<uint32_t>(
            SyncLog::LogInt(waypoint.GetTransport(), "m_FlightPlan.m_Waypoints[i].GetTransport()"));
        sum += static_cast<uint32_t>(
            SyncLog::LogInt(waypoint.GetPathID(), "m_FlightPlan.m_Waypoints[i].GetPathID()"));
    }
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_FlightPlan.m_ETA, "m_FlightPlan.m_ETA"));
    // Floats enter by their bit pattern, so a difference in the last bit shows up where a rounded
    // value would hide it.
    sum += SyncLog::LogPointer(Bits(m_FlightPlan.m_Speed), "m_FlightPlan.m_Speed");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_LastTransport, "m_LastTransport"));
    sum += SyncLog::LogChild([this] { return Vec3SyncLogState(m_LastOrigin); }, "m_LastOrigin");
    sum += SyncLog::LogPointer(Bits(m_SensorRange), "m_SensorRange");
    return sum;
}

bool SetFleetAutoSupport(StarFleet* fleet, int32_t type, bool on)
{
    if (!fleet)
        return false;
    // Clearing the unset mark does not depend on the value: switching auto refuel off is a choice
    // as well.
    if (type == kSupportRefuel) {
        // The owner has now chosen.
        fleet->SetFlags(StarFleet::FLAG_REFUEL_UNSET, false);
        fleet->SetFlags(StarFleet::FLAG_AUTO_REFUEL, on);
        return true;
    }
    if (type == kSupportRepair) {
        fleet->SetFlags(StarFleet::FLAG_AUTO_REPAIR, on);
        return true;
    }
    LogWarningLevel(2, "OnCommand: Cannot set fleet auto support.  Unknown support type.\n");
    return false;
}

// The ability must be found on a single ship of the fleet, through HasShipWithAbility. A node
// without fleets, or a null node, offers no supply.
bool NodeHasSupplyFleet(const StrategyPlayer* player, const StarMapNode* node)
{
    if (!node)
        return false;
    for (int32_t i = 0; i < node->GetFleetCount(); ++i) {
        const StarFleet* fleet = GalaxyFleetOf(node->GetFleetAt(i));
        if (fleet && (!player || fleet->m_pOwner == player) &&
            fleet->HasShipWithAbility(StarFleet::kRefuelAbility))
            return true;
    }
    return false;
}

// A tanker of the player's own on the spot is enough, whoever owns the node. Failing that, the
// owner decides, and a node without one offers nothing.
bool NodeOffersRefuel(const StarMapNode* node, const StrategyPlayer* player)
{
    if (NodeHasSupplyFleet(player, node))
        return true;
    const StrategyPlayer* owner = OwnerIfSystemOrFleet(node);
    return owner && owner->RelationTo(player) > 1;
}

// The second node lends just its owner. If it has none, the player passed on is null, and a supply
// fleet of anyone at the first node counts.
bool FleetCanRefuelAt(const StarMapNode* node, const StarMapNode* other)
{
    return other && NodeOffersRefuel(node, OwnerIfSystemOrFleet(other));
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

// Writes the position just when it differs in some component, and leaves alone a fleet that stands
// at a star system or is in flight.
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

// Owners are compared as plain pointers, so a null player finds the first freighter fleet that has
// no owner.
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
    // The totals are cleared before any early return, so a caller with no list reads zeros.
    // Entries 5 to 8 stay at 0.
    for (int32_t i = 0; i < 9; ++i)
        totals[i] = 0;
    if (!fleets)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const StarFleet* fleet = fleets[i];
        if (!fleet || fleet->m_pOwner != owner || fleet->IsReserve())
            continue;
        if (player && fleet->GetSensorLevelA(player->GetPlayerIndex()) < 2)
            continue;
        FleetShipCounts counts;
        fleet->CountShipsByClass(counts);
        // Counts deployed ships too. A fleet of 5 with 1 deployed adds 5 here and 1 to totals[4],
        // and at most 4 to the class entries.
        totals[0] += fleet->GetShipCount();
        for (int32_t c = 0; c < SHIPCLASS_COUNT; ++c)
            totals[1 + c] += counts.m_ByClass[c];
        totals[4] += counts.m_Deployed;
    }
}

uint32_t SetTwoBitState(uint32_t word, int32_t index, uint32_t value)
{
    return StarMapNode::WriteLevel(word, index, value);
}

// A ship whose action is 0 sets bit 0, so a mask of 0 means that no ship of the player was found,
// not that the ships are idle.
void CollectShipActions(StarFleet* const* fleets, int32_t count, const StrategyPlayer* player, uint32_t& mask)
{
    mask = 0;
    if (!fleets || !player)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const StarFleet* fleet = fleets[i];
        if (!fleet || fleet->m_pOwner != player)
            continue;
        // The code is cut to five bits because shifting a 32-bit value by 32 or more is undefined.
        // Action 6 sets 0x40, and an action 33 would share bit 1 with action 1.
        for (const auto& ship : fleet->m_Ships)
            mask |= 1u << (static_cast<uint32_t>(ship->m_Action) & 31u);
    }
}
