/*
 * Finds the cheapest route between two places on the star map with a best-first search over a
 * table of nodes. Entries up to m_SystemCount are the systems, and a fleet or sector at either end
 * is appended for one search only. FindRoute settles the ends and the drive, and Search then tries
 * a kept route, a one-hop shortcut and the full search in that order. Costs come from the fleet's
 * own travel times when there is one, else from distance times a factor per kind of link, using
 * facts and distances kept between searches. Rebuild must run again when systems, known lines or
 * the player's trait change. The working lists are members, so a finder runs one search at a time.
 */
#include "game/strategy/client/RouteFinder.h"

#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Squaring the differences gives the same float whichever end comes first, which the kept distance
// rows rely on.
float Straight(const Vec3& p, const Vec3& q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    const float dz = p.z - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Straight(const StarMapNode* a, const StarMapNode* b)
{
    return Straight(a->GetPosition(), b->GetPosition());
}

const StarFleet* FleetOf(const StarMapNode* node)
{
    // The kind is tested first, so the costlier dynamic_cast runs only for fleets.
    return node && node->GetNodeKind() == StarMapNode::KIND_FLEET ? dynamic_cast<const StarFleet*>(node)
                                                                  : nullptr;
}

// A system stands for itself, a fleet for the system at which it stands.
const IStarSystem* SystemOf(const StarMapNode* node)
{
    if (!node)
        return nullptr;
    if (node->GetNodeKind() == StarMapNode::KIND_STARSYSTEM)
        return node->AsStarSystem();
    if (const StarFleet* fleet = FleetOf(node)) {
        // A fleet in deep space has no location, and one at a trade sector is not at a system;
        // both give null.
        const StarMapNode* at = fleet->GetLocation();
        return at && at->GetNodeKind() == StarMapNode::KIND_STARSYSTEM ? at->AsStarSystem() : nullptr;
    }
    return nullptr;
}

// A system's or a fleet's owner; a trade sector has none.
const StrategyPlayer* OwnerOf(const StarMapNode* node)
{
    if (!node)
        return nullptr;
    // A null owner means that EdgeCost adds no penalty for leaving the place.
    if (node->GetNodeKind() == StarMapNode::KIND_STARSYSTEM)
        return node->AsStarSystem()->GetOwner();
    if (node->GetNodeKind() == StarMapNode::KIND_FLEET)
        return node->GetNodeOwner();
    return nullptr;
}

bool IsSector(const StarMapNode* node)
{
    return node && node->GetNodeKind() == StarMapNode::KIND_LOCATION;
}

} // namespace

RouteFinder::RouteFinder(StrategyClient* clientState) : m_pClientState(clientState)
{
    Rebuild();
}

StrategyPlayer* RouteFinder::LocalPlayer() const
{
    return m_pClientState ? m_pClientState->GetLocalPlayer() : nullptr;
}

void RouteFinder::Rebuild()
{
    // The old table, counts and traffic are moved aside, so the new ones can be compared with them
    // and only stale results dropped.
    const std::vector<RouteNode> previous = std::move(m_Nodes);
    const int32_t previousCount = m_SystemCount;
    const std::vector<uint8_t> previousTraffic = std::move(m_Traffic);
    const uint8_t previousRule = m_bTrafficRule;
    m_Nodes.clear();
    m_Open.clear();
    m_OpenTotals.clear();
    m_Closed.clear();
    m_Traffic.clear();
    m_SystemCount = m_pClientState ? m_pClientState->GetSystemCount() : 0;
    m_StarSystems.clear();
    bool sameSystems = m_SystemCount == previousCount;
    for (int32_t i = 0; i < m_SystemCount; ++i) {
        RouteNode node;
        node.m_pNode = m_pClientState->GetSystemAt(i);
        // Same means the same objects at the same indices. A mere reordering counts as a change,
        // since facts, distances and kept routes are all stored by index.
        sameSystems = sameSystems && static_cast<size_t>(i) < previous.size() &&
                      previous[static_cast<size_t>(i)].m_pNode == node.m_pNode;
        m_Nodes.push_back(node);
        const IStarSystem* system = node.m_pNode ? node.m_pNode->AsStarSystem() : nullptr;
        // Runs parallel to the system entries. Null marks a system that GatherFacts has to read
        // through its interface.
        m_StarSystems.push_back(system ? system->AsGalaxySystem() : nullptr);
    }
    // Marks are 0 between expansions; ExpandNeighbours sets some and clears the same ones before
    // it returns.
    m_LineMark.assign(static_cast<size_t>(m_SystemCount), 0);
    m_bFactsHeld = false;
    // The same systems keep their facts, distances and kept routes: the next
    // search's GatherFacts drops what a changed fact makes stale.
    if (!sameSystems) {
        m_Facts.clear();
        m_SystemDistances.clear();
        m_DistanceRowReady.clear();
        m_KeptRoutes.clear();
    }
    const StrategyPlayer* local = LocalPlayer();
    NodePathStore* store = m_pClientState ? m_pClientState->GetNodePathStore() : nullptr;
    // Routes along node lines stand while the lines the local player knows
    // do; compared in place, as they mostly stand from one turn to the next.
    size_t known = 0;
    // Walks the known lines beside the list kept from last time. At the first difference the kept
    // list is cut and rebuilt from there: with A, B, C kept and A, C found, A matches, C cuts the
    // list to A and is appended.
    bool linesChanged = false;
    if (store)
        for (const NodePath& path : store->GetPaths()) {
            if (!path.IsKnownTo(local))
                continue;
            // Packs both ends into one number: a line from 3 to 7 becomes 3 << 32 | 7. The casts
            // through uint32_t keep a negative end from spilling into the other half.
            const uint64_t ends = static_cast<uint64_t>(static_cast<uint32_t>(path.m_From)) << 32 |
                                  static_cast<uint32_t>(path.m_To);
            if (known < m_KnownLines.size() && m_KnownLines[known] == ends) {
                ++known;
                continue;
            }
            linesChanged = true;
            m_KnownLines.resize(known);
            m_KnownLines.push_back(ends);
            ++known;
        }
    // Entries left over at the end are lines no longer known. They are a change too, though no
    // comparison above has met them.
    if (known != m_KnownLines.size()) {
        linesChanged = true;
        m_KnownLines.resize(known);
    }
    if (linesChanged)
        m_KeptRoutes.clear();
    m_bTrafficRule = local && SpeciesInfo::Get(local->m_Species).HasTraitBit(1) ? 1 : 0;
    if (m_bTrafficRule != previousRule)
        m_KeptRoutes.clear();
    // Without the trait the traffic table stays empty; TrafficAllows and CountTransitsNow both
    // test the rule before they use it.
    if (!m_bTrafficRule)
        return;
    m_Traffic.assign(static_cast<size_t>(m_SystemCount), 0);
    if (store) {
        for (int32_t i = 0; i < m_SystemCount; ++i) {
            NodePathIterator it;
            it.Begin(store, i);
            int32_t known = 0;
            for (NodePath* path = it.Find(); path; path = it.Next())
                known += path->IsKnownTo(local) ? 1 : 0;
            // One byte per system: the low half holds known lines, capped at 15, and the high half
            // transits. Three lines and two transits make 0x23.
            m_Traffic[static_cast<size_t>(i)] = static_cast<uint8_t>(known < 15 ? known : 15);
        }
    }
    CountTransitsNow();
    // Compared only after the transits are counted, since both halves decide whether a node hop is
    // allowed.
    if (m_Traffic != previousTraffic)
        m_KeptRoutes.clear();
}

void RouteFinder::ReleaseTransits()
{
    // The last release lets the next search read the systems' facts again; until then they stand
    // as first taken.
    if (--m_TransitHolds <= 0)
        m_bFactsHeld = false;
}

void RouteFinder::CountTransits()
{
    // While a hold is active the counts stay as they are, so a run of searches works on the same
    // traffic.
    if (m_TransitHolds > 0)
        return;
    m_TrafficBefore = m_Traffic;
    CountTransitsNow();
    // The node drive's kept routes took the counts they were found with.
    if (m_Traffic != m_TrafficBefore)
        m_KeptRoutes.clear();
}

void RouteFinder::CountTransitsNow()
{
    if (!m_bTrafficRule || !m_pClientState)
        return;
    // Clears the transits and keeps the known lines, so a recount does not add to the previous
    // one.
    for (uint8_t& traffic : m_Traffic)
        traffic &= 0x0F;
    const StrategyPlayer* local = LocalPlayer();
    for (int32_t i = 0; i < m_pClientState->GetFleetCount(); ++i) {
        const StarFleet* fleet = m_pClientState->GetStarFleet(i);
        NodeRoute route;
        if (!fleet || !fleet->GetPathEndpoints(route, local))
            continue;
        // A fleet on a line takes room at both ends, so each end's system gets one transit.
        for (uint32_t id : {route.m_From, route.m_To}) {
            const IStarSystem* system = fleet->FindSystem(id);
            const int32_t index = system ? system->GetNodeIndex() : -1;
            if (index < 0 || index >= static_cast<int32_t>(m_Traffic.size()))
                continue;
            // Saturates: the high nibble holds at most 15 transits.
            uint8_t& traffic = m_Traffic[static_cast<size_t>(index)];
            if ((traffic & 0xF0) != 0xF0)
                traffic = static_cast<uint8_t>(traffic + 16);
        }
    }
}

// Cost per unit of distance, lower being better: a hop of 10 costs 100 in free flight, 5 by warp,
// 1 by stutter and 0.5 along a node line. KIND_GATE has no case and costs 0, so a gate link is
// free at any distance.
float RouteFinder::KindFactor(int32_t kind)
{
    switch (kind) {
    case KIND_NONE:
        return 10.0f;
    case KIND_WARP:
        return 0.5f;
    case KIND_STUTTER:
        return 0.1f;
    case KIND_NODE:
        return 0.05f;
    case KIND_FARCAST:
        return 0.01f;
    default:
        return 0.0f;
    }
}

// A fleet at a system is replaced by that system, which has its own table entry and kept
// distances. A fleet in deep space remains itself and gets a temporary entry.
StarMapNode* RouteFinder::ResolveNode(StarMapNode* node)
{
    if (!node || node->GetNodeKind() != StarMapNode::KIND_FLEET)
        return node;
    StarFleet* fleet = node->AsGalaxyFleet();
    StarMapNode* at = fleet ? fleet->GetLocation() : nullptr;
    return at && at->GetNodeKind() == StarMapNode::KIND_STARSYSTEM ? at : node;
}

int32_t RouteFinder::IndexOf(const StarMapNode* node) const
{
    if (!node)
        return -1;
    if (node->GetNodeKind() == StarMapNode::KIND_STARSYSTEM) {
        // The node's own index is only a hint; it is trusted when the table holds the same object
        // there. Otherwise the whole table is walked, and -1 means not found.
        const int32_t index = node->GetNodeIndex();
        if (index >= 0 && index < m_SystemCount && m_Nodes[static_cast<size_t>(index)].m_pNode == node)
            return index;
    }
    // A system whose index does not match its place, or a temporary record.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        if (m_Nodes[i].m_pNode == node)
            return static_cast<int32_t>(i);
    return -1;
}

bool RouteFinder::KnownLine(const StarMapNode* a, const StarMapNode* b) const
{
    NodePathStore* store = m_pClientState ? m_pClientState->GetNodePathStore() : nullptr;
    const IStarSystem* sa = a ? a->AsStarSystem() : nullptr;
    const IStarSystem* sb = b ? b->AsStarSystem() : nullptr;
    return store && sa && sb && store->HasPathFor(LocalPlayer(), sa, sb);
}

bool RouteFinder::TrafficAllows(const StarMapNode* a, const StarMapNode* b) const
{
    const StrategyPlayer* local = LocalPlayer();
    if (!m_bTrafficRule || !local || !local->m_pDriveRecord)
        return false;
    const int32_t capacity = local->m_pDriveRecord->m_PathsPerSystem;
    // Both ends need room to spare. With a capacity of 5, a byte of 0x23 counts 2 + 3 = 5 and is
    // full, while 0x13 counts 4 and passes. A node without a traffic entry is refused.
    for (const StarMapNode* node : {a, b}) {
        const int32_t index = node ? node->GetNodeIndex() : -1;
        if (index < 0 || index >= static_cast<int32_t>(m_Traffic.size()))
            return false;
        const uint8_t traffic = m_Traffic[static_cast<size_t>(index)];
        if ((traffic >> 4) + (traffic & 0x0F) >= capacity)
            return false;
    }
    return true;
}

bool RouteFinder::NodeLineUsable(const StarMapNode* from, const StarMapNode* to, float range,
                                 bool trafficCheck) const
{
    if (!from || !to)
        return false;
    if (const StarFleet* fleet = FleetOf(from)) {
        // A fleet in deep space cannot start a node hop.
        from = fleet->GetLocation();
        if (!from)
            return false;
    }
    if (const StarFleet* fleet = FleetOf(to)) {
        if (fleet->GetLocation()) {
            to = fleet->GetLocation();
        } else {
            // In flight: the far end of its current hop, met from the near end.
            const StarMapNode* origin = fleet->GetDepartureNode();
            const StarMapNode* next = fleet->GetFirstDestination();
            if (origin == from && next)
                to = next;
            else if (next == from && origin)
                to = origin;
            else
                return false;
        }
    }
    // By now fleets have been replaced by the places they stand at or head for, so two fleets at
    // one system count as the same place.
    if (from == to || (IsSector(from) && IsSector(to)))
        return false;
    const StrategyPlayer* local = LocalPlayer();
    const bool fromSystem = from->GetNodeKind() == StarMapNode::KIND_STARSYSTEM;
    const bool toSystem = to->GetNodeKind() == StarMapNode::KIND_STARSYSTEM;
    // Friendly means owned by the local player or by someone whose relation to that player is
    // above 0. An unowned system is not friendly.
    auto friendly = [local](const StarMapNode* system) {
        const StrategyPlayer* owner = system->AsStarSystem()->GetOwner();
        return owner && local && (owner == local || owner->RelationTo(local) > 0);
    };
    if (fromSystem && toSystem) {
        // Range comes before the line test, so even a known line is no use when it is too long. A
        // distance equal to the range still passes.
        if (Straight(from, to) > range)
            return false;
        if (KnownLine(from, to))
            return true;
        // With no known line the hop can still be allowed by the traffic rule, provided the caller
        // asks for it and both systems have room.
        return trafficCheck && TrafficAllows(from, to);
    }
    // Leaving a sector needs only a friendly system at the other end; range is not tested in this
    // direction.
    if (IsSector(from) && toSystem)
        return friendly(to);
    if (fromSystem && IsSector(to)) {
        const auto* sector = dynamic_cast<const TradeSector*>(to);
        // With no local player the bit is 0, so the mask test fails. Going out to a sector needs a
        // friendly start, the player's bit in either mask, and range.
        const uint32_t bit = local ? local->GetPlayerBit() : 0;
        return friendly(from) && sector && ((sector->m_SecurityMask | sector->m_TradingMask) & bit) != 0 &&
               Straight(from, to) <= range;
    }
    return false;
}

int32_t RouteFinder::LinkKind(int32_t drive, float range, const StarMapNode* from,
                              const StarMapNode* to) const
{
    const IStarSystem* a = SystemOf(from);
    const IStarSystem* b = SystemOf(to);
    const StrategyPlayer* local = LocalPlayer();
    // A gate at both ends wins over the drive, whatever the distance.
    if (a && b && local && a->HasPlayerInFifthMask(local) && b->HasPlayerInFifthMask(local))
        return KIND_GATE;
    switch (drive) {
    case 1:
        return KIND_WARP;
    case 2:
        return KIND_STUTTER;
    case 3:
        // An unusable line does not forbid the hop. It becomes KIND_NONE, whose factor makes it
        // 200 times as dear as a node line of the same length.
        return NodeLineUsable(from, to, range, m_bTrafficRule != 0) ? KIND_NODE : KIND_NONE;
    default:
        return KIND_NONE;
    }
}

float RouteFinder::EdgeCost(const StarFleet* fleet, const StarMapNode* from, const StarMapNode* to,
                            int32_t drive, float rangeLeft, float& outTime, int32_t& outKind) const
{
    if (!fleet) {
        float range = kDefaultRange;
        // The node drive may hop no farther than the range it has left; the other drives ignore
        // that figure here.
        if (drive == kNodeDrive && rangeLeft < range)
            range = rangeLeft;
        outKind = LinkKind(drive, range, from, to);
        outTime = Straight(from, to) * KindFactor(outKind);
        return outTime;
    }
    outKind = fleet->GetRouteKind(from, to);
    outTime = fleet->TravelTime(from, to, outKind);
    // Cost and time part from here on: the penalties steer the choice of route, while outTime
    // stays the real travel time for the records.
    float cost = outTime;
    const StarMapNode* here = fleet->GetLocation();
    // The penalty falls on leaving a sector on the way, not on the place where the fleet stands
    // now.
    if (IsSector(from) && from != here)
        cost *= kPenalty;
    const StrategyPlayer* owner = OwnerOf(from);
    const StrategyPlayer* fleetOwner = fleet->m_pOwner;
    // Likewise for systems and fleets whose owner is not on good terms with the fleet's. OwnerOf
    // gives null for a sector, so a hop gets at most one of the two penalties.
    if (from != here && owner && owner != fleetOwner && (!fleetOwner || fleetOwner->RelationTo(owner) <= 0))
        cost *= kPenalty;
    return cost;
}

// Gives what EdgeCost gives without a fleet, but by table index, with the gate facts and the
// distance already at hand. The two must stay in step.
float RouteFinder::FreeEdgeCost(int32_t from, int32_t to, int32_t drive, float rangeLeft, float distance,
                                float& outTime, int32_t& outKind) const
{
    if (drive == 1 || drive == 2)
        return PlainEdgeCost(from, to, drive, distance, outTime, outKind);
    float range = kDefaultRange;
    if (drive == kNodeDrive && rangeLeft < range)
        range = rangeLeft;
    const NodeFacts& a = m_Facts[static_cast<size_t>(from)];
    const NodeFacts& b = m_Facts[static_cast<size_t>(to)];
    if (a.m_bGate && b.m_bGate) {
        outKind = KIND_GATE;
    } else {
        switch (drive) {
        case 3: {
            const StarMapNode* a = m_Nodes[static_cast<size_t>(from)].m_pNode;
            const StarMapNode* b = m_Nodes[static_cast<size_t>(to)].m_pNode;
            // Both ends being systems, the fleet and sector cases of NodeLineUsable cannot apply
            // and are skipped.
            if (from != to && a->GetNodeKind() == StarMapNode::KIND_STARSYSTEM &&
                b->GetNodeKind() == StarMapNode::KIND_STARSYSTEM) {
                // Two systems: NodeLineUsable's test with the distance known.
                const bool usable =
                    !(distance > range) && (KnownLine(a, b) || (m_bTrafficRule != 0 && TrafficAllows(a, b)));
                outKind = usable ? KIND_NODE : KIND_NONE;
            } else {
                outKind = NodeLineUsable(a, b, range, m_bTrafficRule != 0) ? KIND_NODE : KIND_NONE;
            }
            break;
        }
        default:
            outKind = KIND_NONE;
            break;
        }
    }
    outTime = distance * KindFactor(outKind);
    return outTime;
}

float RouteFinder::PlainEdgeCost(int32_t from, int32_t to, int32_t drive, float distance, float& outTime,
                                 int32_t& outKind) const
{
    // Meant for drives 1 and 2 only: any other drive would come out as KIND_STUTTER here.
    const bool gate = m_Facts[static_cast<size_t>(from)].m_bGate && m_Facts[static_cast<size_t>(to)].m_bGate;
    outKind = gate ? KIND_GATE : drive == 1 ? KIND_WARP : KIND_STUTTER;
    outTime = distance * KindFactor(outKind);
    return outTime;
}

// Reads position, destruction and gate for the table's entries, and drops the kept routes and
// distances that a change makes stale. It must run after both ends are in the table, because the
// facts are sized to it.
void RouteFinder::GatherFacts()
{
    const StrategyPlayer* local = LocalPlayer();
    // The gate bit as StarSystem::HasGate tests it.
    const uint32_t gateBit = local ? StarSystem::PlayerMaskBit(local->GetPlayerIndex()) : 0;
    // Number of systems that have earlier facts to compare with. Temporary entries are left out,
    // since their slots hold another node's facts from an earlier search.
    const size_t kept = std::min(m_Facts.size(), static_cast<size_t>(m_SystemCount));
    m_Facts.resize(m_Nodes.size());
    bool moved = false;
    bool changed = kept != static_cast<size_t>(m_SystemCount);
    // While held the systems' facts stand as first taken; only the search's
    // own entries (a fleet or sector at either end) are taken anew.
    const size_t from = m_bFactsHeld && !changed ? static_cast<size_t>(m_SystemCount) : 0;
    // Set only after the first index to read has been chosen, so the first search under a hold
    // still reads all systems and the later ones skip them.
    if (m_TransitHolds > 0)
        m_bFactsHeld = true;
    for (size_t i = from; i < m_Nodes.size(); ++i) {
        const StarMapNode* node = m_Nodes[i].m_pNode;
        NodeFacts& facts = m_Facts[i];
        Vec3 position;
        uint8_t destroyed = 0;
        uint8_t gate = 0;
        if (const StarSystem* system = i < m_StarSystems.size() ? m_StarSystems[i] : nullptr) {
            // Searches run thousands of times a turn: a system's facts are read
            // from its fields rather than through its interfaces.
            position = system->m_Position;
            destroyed = system->m_bDestroyed ? 1 : 0;
            gate = (system->m_PlayerHasGate & gateBit) != 0 ? 1 : 0;
        } else {
            position = node->GetPosition();
            destroyed =
                node->GetNodeKind() == StarMapNode::KIND_STARSYSTEM && node->AsStarSystem()->IsDestroyed()
                    ? 1
                    : 0;
            const IStarSystem* at = SystemOf(node);
            gate = at && local && at->HasPlayerInFifthMask(local) ? 1 : 0;
        }
        // Compared before the old value is overwritten just below.
        if (i < kept && (position.x != facts.m_Position.x || position.y != facts.m_Position.y ||
                         position.z != facts.m_Position.z))
            moved = true;
        facts.m_Position = position;
        if (i < kept && (facts.m_bDestroyed != destroyed || facts.m_bGate != gate))
            changed = true;
        facts.m_bDestroyed = destroyed;
        facts.m_bGate = gate;
    }
    // Either change spoils the kept routes, but only a moved system spoils the distances, which
    // are dropped separately below.
    if (moved || changed)
        m_KeptRoutes.clear();
    const size_t systems = static_cast<size_t>(m_SystemCount);
    if (moved || m_DistanceRowReady.size() != systems) {
        // Marks the rows unfilled and computes nothing yet. With 200 systems the table holds
        // 40,000 distances, of which only the rows a search asks for are worked out.
        m_DistanceRowReady.assign(systems, 0);
        m_SystemDistances.resize(systems * systems);
    }
}

const float* RouteFinder::DistanceRow(int32_t a)
{
    const size_t systems = static_cast<size_t>(m_SystemCount);
    // The pointer stays good while further rows are filled, as filling does not resize the table;
    // the next GatherFacts may.
    float* row = &m_SystemDistances[static_cast<size_t>(a) * systems];
    if (!m_DistanceRowReady[static_cast<size_t>(a)]) {
        const Vec3 p = m_Facts[static_cast<size_t>(a)].m_Position;
        for (size_t i = 0; i < systems; ++i)
            row[i] = Straight(p, m_Facts[i].m_Position);
        m_DistanceRowReady[static_cast<size_t>(a)] = 1;
    }
    return row;
}

float RouteFinder::Distance(int32_t a, int32_t b)
{
    // A temporary entry at either end has no row, so its distance is measured from the facts each
    // time.
    if (a < 0 || b < 0 || a >= m_SystemCount || b >= m_SystemCount)
        return Straight(m_Facts[static_cast<size_t>(a)].m_Position,
                        m_Facts[static_cast<size_t>(b)].m_Position);
    // The rows are symmetric: the squared differences do not depend on the order.
    return DistanceRow(a)[static_cast<size_t>(b)];
}

// Tells whether the full search would take the goal right after the start, in which case the route
// is one hop. A false answer settles nothing; the full search then runs.
bool RouteFinder::GoalFollowsStart(int32_t first, int32_t goal, int32_t drive, float hopRange)
{
    // The start's expansion opens every other node in reach at its hop cost
    // plus its free hop to the goal; the open set's smallest total (ties to
    // the lowest index) is taken next.
    const int32_t count = static_cast<int32_t>(m_Nodes.size());
    if (count > kMaxNeighbours)
        return false;
    // Between systems both hops are a warp or stutter hop or a gate link:
    // FreeEdgeCost's figures without its calls.
    const bool plain = (drive == 1 || drive == 2) && first < m_SystemCount && goal < m_SystemCount;
    const float* fromFirst = plain ? DistanceRow(first) : nullptr;
    const float* toGoal = plain ? DistanceRow(goal) : nullptr;
    float best = 0.0f;
    int32_t bestIndex = -1;
    for (int32_t i = 0; i < count; ++i) {
        const NodeFacts& facts = m_Facts[static_cast<size_t>(i)];
        if (i == first || facts.m_bDestroyed)
            continue;
        float total = 0.0f;
        if (plain && i < m_SystemCount) {
            const float distance = fromFirst[i];
            if (!(distance <= hopRange))
                continue;
            float time = 0.0f;
            int32_t kind = 0;
            const float cost = PlainEdgeCost(first, i, drive, distance, time, kind);
            const float estimate = PlainEdgeCost(i, goal, drive, toGoal[i], time, kind);
            // Adds in the same order as the search, start cost of 0 first, so the rounding agrees
            // and both pick the same node.
            total = 0.0f + cost + estimate;
        } else {
            const float distance = Distance(first, i);
            if (!(distance <= hopRange))
                continue;
            float time = 0.0f;
            int32_t kind = 0;
            const float cost = FreeEdgeCost(first, i, drive, kDefaultRange, distance, time, kind);
            const float estimate = FreeEdgeCost(i, goal, drive, kDefaultRange, Distance(i, goal), time, kind);
            total = 0.0f + cost + estimate;
        }
        // Strictly smaller, so the lowest index wins a tie, as in NextOpen. By warp, a goal 10
        // away totals 5; a system on the straight line at 4 totals 2 + 3 = 5 too, and comes first
        // if its index is lower.
        if (bestIndex < 0 || total < best) {
            best = total;
            bestIndex = i;
        }
    }
    return bestIndex == goal;
}

float RouteFinder::Estimate(const StarFleet* fleet, const StarMapNode* from, const StarMapNode* target,
                            int32_t drive, float rangeLeft) const
{
    float time = 0.0f;
    int32_t kind = 0;
    // Other drives estimate the rest as one straight hop to the target. The node drive does so
    // only for a target fleet with a waypoint ahead; else the estimate is 0 and the order follows
    // the cost so far alone.
    if (drive != kNodeDrive)
        return EdgeCost(fleet, from, target, drive, rangeLeft, time, kind);
    const StarFleet* targetFleet = FleetOf(target);
    NodeRoute route;
    if (targetFleet && targetFleet->GetNextWaypoint(route))
        return EdgeCost(fleet, from, target, drive, rangeLeft, time, kind);
    return 0.0f;
}

bool RouteFinder::CanRefuel(const StarFleet* fleet, const StarMapNode* node) const
{
    if (!fleet || !node || node->GetNodeKind() != StarMapNode::KIND_STARSYSTEM)
        return false;
    const StrategyPlayer* owner = node->AsStarSystem()->GetOwner();
    // Needs a relation above 1, stricter than the above 0 that NodeLineUsable calls friendly. An
    // owner missing on either side means no refuelling.
    return owner && fleet->m_pOwner && (owner == fleet->m_pOwner || owner->RelationTo(fleet->m_pOwner) > 1);
}

void RouteFinder::ApplyHop(const StarFleet* fleet, const RouteNode& from, RouteNode& to, int32_t kind,
                           float time) const
{
    // Only the kinds from KIND_NONE to KIND_NODE use up distance and range; a hop of another kind
    // adds time alone.
    const float hop = kind >= KIND_NONE && kind <= KIND_NODE ? Straight(from.m_pNode, to.m_pNode) : 0.0f;
    to.m_Time = from.m_Time + time;
    to.m_Distance = from.m_Distance + hop;
    to.m_RangeLeft = from.m_RangeLeft - hop;
    // Refuelling needs an arrival with range left. With 3 left, a hop of 5 gives -2, and that
    // stays negative even at the fleet's own system; the figure is carried on, not rejected here.
    if (to.m_RangeLeft >= 0.0f && CanRefuel(fleet, to.m_pNode))
        to.m_RangeLeft = fleet->GetFullRange();
    to.m_Kind = kind;
}

// ApplyHop without the refuelling, which needs a fleet, and with the distance passed in instead of
// measured again.
void RouteFinder::ApplyFreeHop(const RouteNode& from, RouteNode& to, int32_t kind, float time, float distance)
{
    const float hop = kind >= KIND_NONE && kind <= KIND_NODE ? distance : 0.0f;
    to.m_Time = from.m_Time + time;
    to.m_Distance = from.m_Distance + hop;
    to.m_RangeLeft = from.m_RangeLeft - hop;
    to.m_Kind = kind;
}

int32_t RouteFinder::FinishRoute(const StarFleet* fleet, int32_t start, int32_t goal, RouteRecord* out,
                                 int32_t maxRecords)
{
    const int32_t count = ExtractRoute(fleet, start, goal, out, maxRecords);
    // The count is tested first because the time is read from the last record. A time of 2.1 is
    // logged as 3 turns.
    if (count > 0)
        LogPrint(4, "Starmap Path: %i waypoints (eta %03i turns)\n", count,
                 static_cast<int32_t>(std::ceil(out[count - 1].m_Time)));
    return count;
}

void RouteFinder::OpenPush(int32_t index)
{
    // Notes where the index sits in the open list. m_Open and m_OpenTotals run parallel, so an
    // entry is added to or removed from both together.
    m_OpenAt[static_cast<size_t>(index)] = static_cast<int32_t>(m_Open.size());
    m_Open.push_back(index);
    m_OpenTotals.push_back(m_Nodes[static_cast<size_t>(index)].m_Total);
}

size_t RouteFinder::NextOpen() const
{
    // Needs a non-empty list. Entries change places when one is removed, so ties go by table index
    // and not by position; otherwise the route found would depend on the order of removals.
    size_t at = 0;
    int32_t best = m_Open[0];
    float bestTotal = m_OpenTotals[0];
    for (size_t k = 1; k < m_Open.size(); ++k) {
        const float total = m_OpenTotals[k];
        const int32_t index = m_Open[k];
        if (total < bestTotal || (total == bestTotal && index < best)) {
            at = k;
            best = index;
            bestTotal = total;
        }
    }
    return at;
}

int32_t RouteFinder::Prepare(StarMapNode* target)
{
    m_Open.clear();
    m_OpenTotals.clear();
    m_Closed.clear();
    // The systems' search figures are reset once a kept route is ruled out.
    m_Nodes.resize(static_cast<size_t>(m_SystemCount));
    if (m_bTrafficRule)
        CountTransits();
    // A target that is no system gets the first temporary place. Search adds the start after it
    // when that is missing as well.
    if (target && target->GetNodeKind() != StarMapNode::KIND_STARSYSTEM) {
        RouteNode node;
        node.m_pNode = target;
        m_Nodes.push_back(node);
    }
    return IndexOf(target);
}

void RouteFinder::Cleanup()
{
    m_Open.clear();
    m_OpenTotals.clear();
    m_Closed.clear();
    // Only the temporary entries go. The systems keep their old search figures until Search resets
    // them.
    m_Nodes.resize(static_cast<size_t>(m_SystemCount));
}

// Fills m_Neighbours and m_NeighbourDistances with the entries one hop from current can reach.
// Without kNodeLines that is every open or untouched entry in range; with it, from a system, only
// what a known line joins.
void RouteFinder::ExpandNeighbours(uint32_t options, int32_t current, float hopRange, int32_t target)
{
    m_Neighbours.clear();
    m_NeighbourDistances.clear();
    const bool nodeLines = (options & kNodeLines) != 0;
    const bool fromFleet = (options & kFromFleet) != 0;
    const StarMapNode* here = m_Nodes[static_cast<size_t>(current)].m_pNode;
    const IStarSystem* hereSystem = nodeLines ? SystemOf(here) : nullptr;
    const StrategyPlayer* local = LocalPlayer();
    // The systems a known node line joins to the current one, marked once.
    NodePathStore* store = m_pClientState ? m_pClientState->GetNodePathStore() : nullptr;
    std::vector<int32_t>& marked = m_Marked;
    marked.clear();
    if (hereSystem && store) {
        NodePathIterator it;
        it.Begin(store, hereSystem->GetNodeIndex());
        for (NodePath* path = it.Find(); path; path = it.Next()) {
            if (!path->IsKnownTo(local))
                continue;
            // A line may be stored from either end, so the other end is whichever is not the
            // current system.
            const int32_t other = path->m_From == hereSystem->GetNodeIndex() ? path->m_To : path->m_From;
            if (other >= 0 && other < m_SystemCount) {
                m_LineMark[static_cast<size_t>(other)] = 1;
                marked.push_back(other);
            }
        }
    }
    const int32_t count = static_cast<int32_t>(m_Nodes.size());
    // From a system along node lines only the marked systems, the target, the
    // system itself and the entries that are no systems can be kept: those
    // are the candidates, in table order. Otherwise every entry is one.
    std::vector<int32_t>& candidates = m_Candidates;
    candidates.clear();
    if (hereSystem) {
        candidates.assign(marked.begin(), marked.end());
        if (!fromFleet && target >= 0)
            candidates.push_back(target);
        if (const int32_t self = IndexOf(hereSystem); self >= 0)
            candidates.push_back(self);
        for (int32_t i = m_SystemCount; i < count; ++i)
            candidates.push_back(i);
        // A system can be listed twice, by two lines or as the target too. Sorting also restores
        // table order, which decides who is kept when the limit is met.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
    const int32_t steps = hereSystem ? static_cast<int32_t>(candidates.size()) : count;
    const float* fromHere = current < m_SystemCount ? DistanceRow(current) : nullptr;
    for (int32_t step = 0; step < steps; ++step) {
        const int32_t i = hereSystem ? candidates[static_cast<size_t>(step)] : step;
        if (i < 0 || i >= count)
            continue;
        const RouteNode& record = m_Nodes[static_cast<size_t>(i)];
        // State 2 is closed: once expanded, a node is not looked at again.
        if (record.m_State == 2 || i == current)
            continue;
        const NodeFacts& facts = m_Facts[static_cast<size_t>(i)];
        // A destroyed system is closed to travel.
        if (facts.m_bDestroyed)
            continue;
        const StarMapNode* node = record.m_pNode;
        const bool lineTarget = nodeLines && !fromFleet && i == target;
        // From a system along node lines only the systems a known line joins
        // it to are kept: the others are passed over without measuring.
        if (hereSystem && !lineTarget && i < m_SystemCount && m_LineMark[static_cast<size_t>(i)] == 0 &&
            node != hereSystem)
            continue;
        const float distance = fromHere && i < m_SystemCount ? fromHere[i] : Distance(current, i);
        bool keep = false;
        if (lineTarget) {
            // Without a fleet, the target is a neighbour at any distance, so even a system with no
            // line to it can end the route with a straight hop, priced by its link kind.
            keep = true;
        } else {
            keep = distance <= hopRange;
            if (keep && hereSystem) {
                if (node == hereSystem) {
                    keep = true;
                } else if (i < m_SystemCount) {
                    keep = m_LineMark[static_cast<size_t>(i)] != 0;
                } else if (const StarFleet* fleet = FleetOf(node)) {
                    const StarMapNode* origin = fleet->GetDepartureNode();
                    const StarMapNode* next = fleet->GetFirstDestination();
                    keep = false;
                    // A fleet in flight can be met only from an end of its current hop. For one
                    // flying from A to B and seen from B, far is A, and the hop counts if A is a
                    // sector or the line is known.
                    if (next && (origin == hereSystem || next == hereSystem)) {
                        const StarMapNode* far = origin == hereSystem ? next : origin;
                        keep = IsSector(far) || IsSector(here) || KnownLine(hereSystem, far);
                    }
                } else {
                    keep = false;
                }
            }
        }
        if (!keep)
            continue;
        // Entries later in the table than the limit are dropped for this expansion, with a
        // warning.
        if (static_cast<int32_t>(m_Neighbours.size()) >= kMaxNeighbours) {
            LogWarningLevel(2, "maxNodes\n");
            break;
        }
        m_Neighbours.push_back(i);
        m_NeighbourDistances.push_back(distance);
    }
    // Clears only the marks set above, which is cheaper than wiping the whole array and keeps it
    // at 0 for the next call.
    for (int32_t index : marked)
        m_LineMark[static_cast<size_t>(index)] = 0;
}

int32_t RouteFinder::ExtractRoute(const StarFleet* fleet, int32_t start, int32_t goal, RouteRecord* out,
                                  int32_t maxRecords)
{
    m_Chain.clear();
    // Follows the parents back from the goal. The size test stops the walk should the links ever
    // run in a circle.
    for (int32_t at = goal; at >= 0; at = m_Nodes[static_cast<size_t>(at)].m_Parent) {
        m_Chain.push_back(at);
        if (at == start || static_cast<int32_t>(m_Chain.size()) > static_cast<int32_t>(m_Nodes.size()))
            break;
    }
    // Link each record to its successor, from the start on.
    for (size_t i = m_Chain.size(); i-- > 1;)
        m_Nodes[static_cast<size_t>(m_Chain[i])].m_Next = m_Chain[i - 1];
    int32_t written = 0;
    // The chain is stored goal first, so it is read backwards. The start is written as the first
    // record, and a list that is too short loses the goal's end.
    for (size_t i = m_Chain.size(); i-- > 0;) {
        if (written >= maxRecords) {
            LogWarningLevel(2, "maxWaypoints\n");
            break;
        }
        const RouteNode& node = m_Nodes[static_cast<size_t>(m_Chain[i])];
        out[written++] =
            RouteRecord{node.m_pNode, node.m_Time, node.m_Distance, node.m_RangeLeft, node.m_Kind};
    }
    // Trailing free-flight hops become one straight hop.
    if (written > 0 && out[written - 1].m_Kind == KIND_NONE) {
        // k becomes the last record before the free-flight tail, or 0 for the start. With kinds
        // start, node, none, none the walk stops at 1, so the last record moves to place 2 and
        // three remain.
        int32_t k = 0;
        for (int32_t i = written - 2; i > 0; --i) {
            if (out[i].m_Kind != KIND_NONE) {
                k = i;
                break;
            }
        }
        // A tail of one hop is already straight and stays as it is.
        if (written - 1 - k > 1) {
            const RouteRecord& from = out[k];
            RouteRecord last = out[written - 1];
            const float hop = Straight(from.m_pNode, last.m_pNode);
            last.m_Distance = from.m_Distance + hop;
            last.m_RangeLeft = from.m_RangeLeft - hop;
            if (last.m_RangeLeft >= 0.0f && CanRefuel(fleet, last.m_pNode))
                last.m_RangeLeft = fleet->GetFullRange();
            // The straight hop is timed afresh for a fleet. Without one, the summed time of the
            // merged hops is kept.
            if (fleet)
                last.m_Time = from.m_Time + fleet->TravelTime(from.m_pNode, last.m_pNode, KIND_NONE);
            out[k + 1] = last;
            written = k + 2;
        }
    }
    return written;
}

bool RouteFinder::Search(uint32_t options, const StarFleet* fleet, int32_t drive, float jumpRange,
                         StarMapNode* start, StarMapNode* target, RouteRecord* out, int32_t& outCount,
                         int32_t maxRecords)
{
    const int32_t goal = Prepare(target);
    if (goal < 0)
        return false;
    int32_t first = IndexOf(start);
    // The start is missing from the table when it is a fleet or sector, and goes behind the
    // target's entry if there is one.
    if (first < 0) {
        RouteNode node;
        node.m_pNode = start;
        m_Nodes.push_back(node);
        first = static_cast<int32_t>(m_Nodes.size()) - 1;
    }
    GatherFacts();
    // Only searches between two systems without a fleet are kept, as their result rests on facts
    // that are watched for changes. The limit of 2^20 systems is the room each index has in the
    // key.
    const bool keepable = !fleet && first < m_SystemCount && goal < m_SystemCount &&
                          m_Nodes.size() == static_cast<size_t>(m_SystemCount) && m_SystemCount < (1 << 20);
    const KeptRouteKey key =
        keepable ? MakeKeptRouteKey(options, drive, jumpRange, first, goal) : KeptRouteKey{};
    // The traffic rule's room per system comes with the player's drive, which research may change.
    if (keepable && drive == kNodeDrive) {
        const int32_t capacity = TrafficCapacity();
        // Kept node-drive routes were found with the old capacity, so a new one drops them all,
        // whatever their drive.
        if (capacity != m_KeptCapacity) {
            m_KeptRoutes.clear();
            m_KeptCapacity = capacity;
        }
    }
    if (keepable)
        if (auto it = m_KeptRoutes.find(key);
            it != m_KeptRoutes.end() && it->second.m_MaxRecords == maxRecords) {
            // The record limit has to match as well, since a smaller one may have cut the kept
            // route short.
            const KeptRoute& kept = it->second;
            outCount = static_cast<int32_t>(kept.m_Records.size());
            std::copy(kept.m_Records.begin(), kept.m_Records.end(), out);
            if (outCount > 0)
                LogPrint(4, "Starmap Path: %i waypoints (eta %03i turns)\n", outCount,
                         static_cast<int32_t>(std::ceil(out[outCount - 1].m_Time)));
            Cleanup();
            // Cleanup does not touch m_KeptRoutes, so the reference is still good here.
            return kept.m_bFound;
        }
    auto keep = [&](bool found) {
        if (!keepable)
            return;
        KeptRoute& kept = m_KeptRoutes[key];
        kept.m_MaxRecords = maxRecords;
        kept.m_bFound = found;
        // Copies from the caller's buffer, so this must run after the records are written.
        // Failures are kept too, so the same hopeless search is answered at once next time.
        kept.m_Records.assign(out, out + std::max(0, outCount));
    };
    for (int32_t i = 0; i < m_SystemCount; ++i) {
        RouteNode& node = m_Nodes[static_cast<size_t>(i)];
        StarMapNode* object = node.m_pNode;
        // Clears cost, parent and state left by the previous search; the object itself must
        // survive the reset.
        node = RouteNode();
        node.m_pNode = object;
    }
    // Estimate's figure without a fleet: the free hop to the target, for the
    // node drive only toward a fleet with a waypoint ahead.
    bool freeEstimate = !fleet && drive != kNodeDrive;
    if (!fleet && drive == kNodeDrive) {
        const StarFleet* targetFleet = FleetOf(target);
        NodeRoute route;
        freeEstimate = targetFleet && targetFleet->GetNextWaypoint(route);
    }
    // jumpRange limits hops only along node lines, and the key of a kept route follows the same
    // rule.
    const float hopRange = (options & kNodeLines) ? jumpRange : kDefaultRange;
    RouteNode& origin = m_Nodes[static_cast<size_t>(first)];
    origin.m_RangeLeft = fleet ? fleet->GetRange() : kDefaultRange;
    origin.m_State = 1;

    if (!fleet && freeEstimate && !(options & kNodeLines) && GoalFollowsStart(first, goal, drive, hopRange)) {
        // The one hop, with the figures the search would give it.
        RouteNode& next = m_Nodes[static_cast<size_t>(goal)];
        const float distance = Distance(first, goal);
        float time = 0.0f;
        int32_t kind = 0;
        next.m_HopCost = FreeEdgeCost(first, goal, drive, origin.m_RangeLeft, distance, time, kind);
        // ExtractRoute walks back over the parents, so the link to the start is needed even for
        // one hop.
        next.m_Parent = first;
        ApplyFreeHop(origin, next, kind, time, distance);
        outCount = FinishRoute(fleet, first, goal, out, maxRecords);
        Cleanup();
        keep(outCount > 0);
        return outCount > 0;
    }

    bool found = false;
    m_OpenAt.resize(m_Nodes.size());
    OpenPush(first);
    // Rows of kept distances from the goal, when it is a system: the rows
    // are symmetric, so one row gives every system's distance to it.
    const float* toGoal = goal < m_SystemCount ? DistanceRow(goal) : nullptr;
    while (!m_Open.empty()) {
        // Smallest total estimate, ties to the lowest node-table index.
        const size_t at = NextOpen();
        const int32_t current = m_Open[at];
        // The goal ends the search when it is taken from the open list, not when first reached, as
        // a cheaper way to it may still turn up in between.
        if (current == goal) {
            outCount = FinishRoute(fleet, first, goal, out, maxRecords);
            found = outCount > 0;
            break;
        }
        // Removes by moving the last entry into the gap, in both lists, and notes the moved
        // entry's new place. When the entry is itself the last, it is moved onto itself and then
        // dropped.
        const int32_t moved = m_Open.back();
        m_Open[at] = moved;
        m_OpenTotals[at] = m_OpenTotals.back();
        m_OpenAt[static_cast<size_t>(moved)] = static_cast<int32_t>(at);
        m_Open.pop_back();
        m_OpenTotals.pop_back();
        m_Closed.push_back(current);
        m_Nodes[static_cast<size_t>(current)].m_State = 2;
        // The size test guarantees that the neighbour limit cannot be reached, so the combined
        // walk gives the same result as the general one.
        if (!fleet && !(options & kNodeLines) && m_Nodes.size() <= static_cast<size_t>(kMaxNeighbours)) {
            RelaxFreeNeighbours(current, drive, hopRange, goal, freeEstimate, toGoal);
            continue;
        }
        ExpandNeighbours(options, current, hopRange, goal);
        const RouteNode cur = m_Nodes[static_cast<size_t>(current)];
        // The total includes the estimate, so taking it off leaves the cost so far: a total of 5
        // with an estimate of 3 means 2 spent.
        const float curSoFar = cur.m_Total - cur.m_Estimate;
        for (size_t n = 0; n < m_Neighbours.size(); ++n) {
            const int32_t index = m_Neighbours[n];
            RouteNode& next = m_Nodes[static_cast<size_t>(index)];
            const float distance = m_NeighbourDistances[n];
            float time = 0.0f;
            int32_t kind = 0;
            // Without a fleet the hop's figures come from the facts taken at the start.
            auto edgeCost = [&]() {
                return fleet ? EdgeCost(fleet, cur.m_pNode, next.m_pNode, drive, cur.m_RangeLeft, time, kind)
                             : FreeEdgeCost(current, index, drive, cur.m_RangeLeft, distance, time, kind);
            };
            auto applyHop = [&]() {
                if (fleet)
                    ApplyHop(fleet, cur, next, kind, time);
                else
                    ApplyFreeHop(cur, next, kind, time, distance);
            };
            if (next.m_State == 1) {
                const float cost = edgeCost();
                // Compares the cost so far on both sides, without the estimate. An entry reached
                // at 4 is taken over when this way costs 2 + 1 = 3, and its estimate is carried
                // over unchanged.
                if (next.m_Total - next.m_Estimate > curSoFar + cost) {
                    next.m_Parent = current;
                    applyHop();
                    next.m_HopCost = cost;
                    next.m_Total = curSoFar + cost + next.m_Estimate;
                    OpenRetotal(index);
                }
                continue;
            }
            const float cost = edgeCost();
            if (fleet) {
                // The estimate is made once, on first reaching the node, and uses the range left
                // at the current node.
                next.m_Estimate = Estimate(fleet, next.m_pNode, target, drive, cur.m_RangeLeft);
            } else if (freeEstimate) {
                float estimateTime = 0.0f;
                int32_t estimateKind = 0;
                const float toGoalDistance =
                    toGoal && index < m_SystemCount ? toGoal[index] : Distance(index, goal);
                next.m_Estimate = FreeEdgeCost(index, goal, drive, cur.m_RangeLeft, toGoalDistance,
                                               estimateTime, estimateKind);
            } else {
                next.m_Estimate = 0.0f;
            }
            next.m_Parent = current;
            applyHop();
            next.m_HopCost = cost;
            next.m_Total = curSoFar + cost + next.m_Estimate;
            next.m_State = 1;
            OpenPush(index);
        }
    }
    Cleanup();
    // Works after Cleanup because it reads only the caller's records and count, not the table.
    keep(found);
    return found;
}

void RouteFinder::RelaxFreeNeighbours(int32_t current, int32_t drive, float hopRange, int32_t goal,
                                      bool freeEstimate, const float* toGoal)
{
    // ExpandNeighbours and the search's update of each neighbour in one walk
    // over the table: free flight keeps every open or untouched entry in
    // reach, in table order, and an update changes no other entry's state.
    const RouteNode cur = m_Nodes[static_cast<size_t>(current)];
    const float curSoFar = cur.m_Total - cur.m_Estimate;
    const float* fromHere = current < m_SystemCount ? DistanceRow(current) : nullptr;
    // Off the node drive a hop is a gate link between two gates, else the
    // drive's own kind: FreeEdgeCost's figures without its calls.
    const bool plain = drive != kNodeDrive;
    // A drive that is neither 1 nor 2 flies free, as in FreeEdgeCost. The factors are looked up
    // once here instead of for every pair.
    const int32_t driveKind = drive == 1 ? KIND_WARP : drive == 2 ? KIND_STUTTER : KIND_NONE;
    const float driveFactor = KindFactor(driveKind);
    const float gateFactor = KindFactor(KIND_GATE);
    auto hop = [&](int32_t from, int32_t to, float distance, float& outTime, int32_t& outKind) {
        if (!plain)
            return FreeEdgeCost(from, to, drive, cur.m_RangeLeft, distance, outTime, outKind);
        const bool gate =
            m_Facts[static_cast<size_t>(from)].m_bGate && m_Facts[static_cast<size_t>(to)].m_bGate;
        outKind = gate ? KIND_GATE : driveKind;
        outTime = distance * (gate ? gateFactor : driveFactor);
        return outTime;
    };
    const int32_t count = static_cast<int32_t>(m_Nodes.size());
    for (int32_t index = 0; index < count; ++index) {
        RouteNode& next = m_Nodes[static_cast<size_t>(index)];
        if (next.m_State == 2 || index == current || m_Facts[static_cast<size_t>(index)].m_bDestroyed)
            continue;
        const float distance = fromHere && index < m_SystemCount ? fromHere[index] : Distance(current, index);
        // Written so that a distance that is not a number is passed over too.
        if (!(distance <= hopRange))
            continue;
        float time = 0.0f;
        int32_t kind = 0;
        const float cost = hop(current, index, distance, time, kind);
        if (next.m_State == 1) {
            if (next.m_Total - next.m_Estimate > curSoFar + cost) {
                next.m_Parent = current;
                ApplyFreeHop(cur, next, kind, time, distance);
                next.m_HopCost = cost;
                next.m_Total = curSoFar + cost + next.m_Estimate;
                OpenRetotal(index);
            }
            continue;
        }
        if (freeEstimate) {
            float estimateTime = 0.0f;
            int32_t estimateKind = 0;
            const float toGoalDistance =
                toGoal && index < m_SystemCount ? toGoal[index] : Distance(index, goal);
            // The goal is 0 away from itself, so its own estimate is 0 and its total is the plain
            // cost of getting there.
            next.m_Estimate = hop(index, goal, toGoalDistance, estimateTime, estimateKind);
        } else {
            next.m_Estimate = 0.0f;
        }
        next.m_Parent = current;
        ApplyFreeHop(cur, next, kind, time, distance);
        next.m_HopCost = cost;
        next.m_Total = curSoFar + cost + next.m_Estimate;
        next.m_State = 1;
        OpenPush(index);
    }
}

RouteFinder::KeptRouteKey RouteFinder::MakeKeptRouteKey(uint32_t options, int32_t drive, float jumpRange,
                                                        int32_t first, int32_t goal)
{
    KeptRouteKey key;
    const bool lines = (options & kNodeLines) != 0;
    // The goal fills the low 20 bits, the start the next 20, the line flag sits at bit 40 and the
    // drive at bit 48. Start 3 to goal 5 gives 3 << 20 | 5 in the lower part. Indices of 2^20 or
    // more would overlap, which Search rules out.
    key.m_Ends = static_cast<uint64_t>(drive & 0xFF) << 48 | static_cast<uint64_t>(lines ? 1 : 0) << 40 |
                 static_cast<uint64_t>(first) << 20 | static_cast<uint64_t>(goal);
    // Only a search along the node lines limits its hops to the range.
    if (lines)
        std::memcpy(&key.m_Range, &jumpRange, sizeof(key.m_Range));
    return key;
}

int32_t RouteFinder::TrafficCapacity() const
{
    const StrategyPlayer* local = LocalPlayer();
    // -1 stands for no traffic rule or no drive record, so gaining or losing either also changes
    // the value Search compares.
    if (!m_bTrafficRule || !local || !local->m_pDriveRecord)
        return -1;
    return local->m_pDriveRecord->m_PathsPerSystem;
}

bool RouteFinder::FindRoute(uint32_t options, const StarFleet* fleet, const int32_t* startDrive,
                            float jumpRange, StarMapNode* start, StarMapNode* target, RouteRecord* out,
                            int32_t& outCount, int32_t maxRecords)
{
    outCount = 0;
    if (!out || maxRecords <= 0)
        return false;
    // Runs at most twice: the second pass has kNodeLines cleared, so it cannot ask for another.
    for (;;) {
        int32_t drive = 0;
        if (options & kFromFleet) {
            if (!fleet || !fleet->m_pOwner)
                return false;
            // With kFromFleet the drive follows from the owner's species and startDrive is not
            // read; without it startDrive must be given.
            drive = SpeciesInfo::GetDriveType(fleet->m_pOwner->m_Species);
        } else {
            if (!startDrive)
                return false;
            drive = *startDrive;
        }
        // Searching along lines makes sense only for the node drive; other drives are refused
        // instead of being searched as free flight.
        if ((options & kNodeLines) && drive != kNodeDrive)
            return false;
        outCount = 0;
        StarMapNode* from = ResolveNode((options & kFromFleet) ? const_cast<StarFleet*>(fleet) : start);
        StarMapNode* to = ResolveNode(target);
        // Tested after both ends are resolved, so a fleet and the system it stands at count as the
        // same place and give no route.
        if (!from || !to || from == to)
            return false;
        // A fleet passed without kFromFleet is ignored, and the search runs on the general
        // factors.
        const StarFleet* searchFleet = (options & kFromFleet) ? fleet : nullptr;
        const bool found =
            Search(options, searchFleet, drive, jumpRange, from, to, out, outCount, maxRecords);
        // One record is only the start, without a hop, so even a search that reported success is
        // repeated when it brought no more.
        if ((options & kNodeLines) && outCount <= 1) {
            // Too few node lines in reach: search again as free flight.
            options &= ~kNodeLines;
            continue;
        }
        return found;
    }
}
