/*
 * Builds the AI's picture of the star map: which fleets are bound for which node, which unowned
 * systems to explore or watch, and which developed colonies it can count on. The fleet functions
 * append to registers held by the event medium, while the system functions refill lists of ids in
 * the context. AINearestDevelopedColony supplies the distance by which systems are sorted and
 * compared. For an AI with a node subgraph, most of this is confined to systems the subgraph
 * connects. The context's own members at the end store the goal factors, ranges and speeds used
 * for such estimates.
 */
#include "game/ai/AISituation.h"
#include "game/ai/AIForce.h"

#include "engine/net/SyncLog.h"
#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AINodeSubgraph.h"
#include "game/ai/AIPlayerContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool AIHasNodeSubgraph(const AIPlayerContext& context)
{
    return context.GetNodeSubgraph() != nullptr;
}
bool AISubgraphReaches(const AIPlayerContext& context, const StarSystem& system)
{
    return context.GetNodeSubgraph() && context.GetNodeSubgraph()->GroupOf(&system) != nullptr;
}
bool AISameSubgraphComponent(const AIPlayerContext& context, const StarSystem& a, const StarSystem& b)
{
    return context.GetNodeSubgraph() && context.GetNodeSubgraph()->SameGroup(&a, &b);
}

// Appends the fleet's entry to the register of the node's record.
void Register(AIPlayerContext& context, uint32_t nodeId, uint32_t fleetId, int32_t flags, bool hostile)
{
    // A node without a record, or a record without the wanted register, is skipped silently. The
    // medium is told of the fleet only after the entry has really been added.
    AIRecord* record = context.GetEventMedium().FindRecord(nodeId);
    AIRegister* reg = !record ? nullptr : hostile ? record->GetHostileRegister() : record->GetOwnRegister();
    if (!reg)
        return;
    reg->push_back({fleetId, flags});
    context.GetEventMedium().NoteRegisteredFleet(fleetId, *record);
}

// Registers a fleet where it is going, or where it stands if it has no waypoints. A fleet between
// systems without waypoints is not registered.
void RegisterFleet(AIPlayerContext& context, const StarFleet& fleet, bool hostile)
{
    const std::vector<Waypoint>* waypoints = fleet.GetWaypoints();
    if (waypoints) {
        // The last waypoint is the destination; stops on the way get no entry.
        const uint32_t targetId = waypoints->back().GetDestID();
        // A destination the context cannot find ends the matter: the fleet is not registered at
        // its present location instead.
        if (!context.FindObject(targetId))
            return;
        AIFleetProfile profile;
        AIFleetProfileOf(context.GetOwnPlayer(), &fleet, profile);
        std::vector<AIFleetLeg> legs;
        AIFleetLegs(context, &fleet, profile, 1, legs);
        const AIPathNeeds needs = AIMeasurePath(context, AILegsAsPath(&fleet, legs));
        // The fleet's tankers may cover a shortfall up to their capacity. A deficit of 30 against
        // a capacity of 20 marks the fleet as unable to arrive; a deficit of exactly 20 does not.
        const bool short_ = AISupplyDeficit(profile, needs) > profile.m_TankerCapacity;
        Register(context, targetId, fleet.GetID(), short_ ? AIRegisterEntry::kCannotArrive : 0, hostile);
        return;
    }
    if (const IStarSystem* at = fleet.GetLocationSystem())
        Register(context, static_cast<const StarSystem*>(at)->GetID(), fleet.GetID(), 0, hostile);
}

// Step 1 of the two collections: the systems the test takes, with the
// subgraph test or without.
void CollectSystems(const AIPlayerContext& context, bool useSubgraph, bool knownVisible,
                    std::vector<StarSystem*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    for (int32_t i = 0; client && i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetStarSystem(i);
        if (!system)
            continue;
        if (useSubgraph && (system->IsDestroyed() || !AISubgraphReaches(context, *system)))
            continue;
        // Any owner rules a system out, the AI's own player included.
        if (system->GetOwner())
            continue;
        const bool visible = system->IsVisibleTo(own);
        // The two modes are not opposites. With knownVisible a system must be both visited and
        // visible now; without it every system not visible now is taken, visited before or not.
        if (knownVisible ? !(system->HasVisited(own) && visible) : visible)
            continue;
        out.push_back(system);
    }
}

// Gathers the systems, sorts them by distance to the nearest developed colony and stores their
// ids, nearest first.
void CollectSortedSystems(AIPlayerContext& context, bool knownVisible, std::vector<uint32_t>& list)
{
    const bool subgraph = AIHasNodeSubgraph(context);
    std::vector<StarSystem*> systems;
    CollectSystems(context, subgraph, knownVisible, systems);
    const int32_t turn = context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
    // Drops the subgraph limit only if it left nothing, and not before turn 100: an empty result
    // on turn 99 stays empty. An AI with strategic range does not get this second try.
    if (systems.empty() && subgraph && turn >= 100 && !AIHasStrategicRange(context))
        CollectSystems(context, false, knownVisible, systems);
    std::vector<std::pair<double, StarSystem*>> keyed;
    for (StarSystem* system : systems) {
        double distance = 0.0;
        // Without a usable colony the distance becomes kAIFloatMax, which puts the system at the
        // end of the list.
        AINearestDevelopedColony(context, *system, &distance);
        keyed.emplace_back(distance, system);
    }
    // A stable sort leaves systems at equal distance in the client's order, so the same state
    // gives the same list.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    for (const auto& [distance, system] : keyed)
        list.push_back(system->GetID());
}

} // namespace

void AIRegisterOwnFleets(AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    for (int32_t i = 0; client && own && i < client->GetFleetCount(); ++i) {
        const StarFleet* fleet = client->GetStarFleet(i);
        // Idle fleets are left out, so the own registers hold just the fleets that are occupied.
        if (fleet && fleet->m_pOwner == own && !AIFleetIsIdle(fleet))
            RegisterFleet(context, *fleet, false);
    }
}

// Takes in every fleet of an owner to whom the player's relation is 0, with no idle test as for
// own fleets.
void AIRegisterHostileFleets(AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    for (int32_t i = 0; client && own && i < client->GetFleetCount(); ++i) {
        const StarFleet* fleet = client->GetStarFleet(i);
        if (fleet && fleet->m_pOwner != own && own->RelationTo(fleet->m_pOwner) == 0)
            RegisterFleet(context, *fleet, true);
    }
}

void AICollectExplorationCandidates(AIPlayerContext& context)
{
    // Passes false for knownVisible, so the candidates are systems out of sight.
    CollectSortedSystems(context, false, context.EditExplorationCandidates());
}

void AICollectKnownVisibleSystems(AIPlayerContext& context)
{
    CollectSortedSystems(context, true, context.EditKnownVisibleSystems());
}

AIRegister* AIGetOwnRegister(AIPlayerContext& context, uint32_t nodeId)
{
    AIRecord* record = context.GetEventMedium().FindRecord(nodeId);
    return record ? record->GetOwnRegister() : nullptr;
}

// Looks through all systems for an own colony with full infrastructure and the ideal suitability,
// in the same subgraph group if there is a subgraph. If none qualifies it returns null and sets
// the distance to kAIFloatMax, so callers can compare distances without testing for null.
const StarSystem* AINearestDevelopedColony(const AIPlayerContext& context, const StarSystem& system,
                                           double* outDistance)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    const bool subgraph = AIHasNodeSubgraph(context);
    const StarSystem* nearest = nullptr;
    double best = kAIFloatMax;
    for (int32_t i = 0; client && own && i < client->GetSystemCount(); ++i) {
        const StarSystem* colony = client->GetStarSystem(i);
        if (!colony || colony->GetOwner() != own || colony->GetInfrastructure() < 1.0f ||
            colony->m_Suitability != own->m_IdealSuitability)
            continue;
        if (subgraph && !AISameSubgraphComponent(context, system, *colony))
            continue;
        // The last of equally near colonies wins.
        const double distance = StarMapDistance(&system, colony);
        if (!nearest || distance <= best) {
            nearest = colony;
            best = distance;
        }
    }
    if (outDistance)
        *outDistance = best;
    return nearest;
}

namespace {

// Owned, infrastructure complete and the ideal climate.
bool IsDevelopedColony(const StrategyPlayer& own, const StarSystem& system)
{
    return system.GetOwner() == &own && !system.IsDestroyed() && system.GetInfrastructure() >= 1.0f &&
           system.m_Suitability == own.m_IdealSuitability;
}

} // namespace

// Lists the developed colonies of the whole map, whether or not the node subgraph reaches them;
// RebuildDevelopedColoniesInReach adds that limit.
void AIDevelopedColonies(const AIPlayerContext& context, std::vector<StarSystem*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    for (int32_t i = 0; client && own && i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetStarSystem(i);
        if (system && IsDevelopedColony(*own, *system))
            out.push_back(system);
    }
}

void AIPlayerContext::RebuildDevelopedColoniesInReach()
{
    m_DevelopedColoniesInReach.clear();
    const StrategyPlayer* own = GetOwnPlayer();
    if (!m_pClient || !own)
        return;
    // Appends without clearing, so a second call is right only while the list is still empty, as
    // the condition below ensures.
    const auto fill = [&](bool subgraphTest) {
        for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i) {
            const StarSystem* system = m_pClient->GetStarSystem(i);
            if (!system || !IsDevelopedColony(*own, *system))
                continue;
            if (subgraphTest && !AISubgraphReaches(*this, *system))
                continue;
            m_DevelopedColoniesInReach.push_back(system->GetID());
        }
    };
    const bool subgraph = AIHasNodeSubgraph(*this);
    fill(subgraph);
    // A node-line AI cut off from all its developed colonies late in the game
    // without strategic range looks past its subgraph.
    if (m_DevelopedColoniesInReach.empty() && subgraph && m_pClient->GetCurrentTurn() >= 100 &&
        !AIHasStrategicRange(*this))
        fill(false);
}

// The value grows with the square of the size, the resources and the goal factor, and falls
// steeply with distance from the ideal suitability. Size 5, resources 1000, goal 1, ideal
// suitability and no infrastructure give 25000. One point off the ideal divides that by 101, to
// about 248; full infrastructure multiplies it by 5.
float AISystemValue(const AIPlayerContext& context, const StarSystem& system)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    // Without a player, 10 stands in for the ideal suitability.
    const float ideal = own ? own->m_IdealSuitability : 10.0f;
    // The cast comes first so that integer factors are multiplied in 64 bits and not narrowed
    // until the product is complete.
    const int64_t sizeResSize = static_cast<int64_t>(system.m_Size) * system.m_Resources * system.m_Size;
    const float goal = context.GetSystemGoalFactor(&system);
    return static_cast<float>(sizeResSize) * goal /
           (std::fabs(system.m_Suitability - ideal) * 100.0f + 1.0f) *
           (4.0f * system.GetInfrastructure() + 1.0f);
}

// Equal distances give false in both directions, and so do two systems without any reachable
// colony, as both then count as kAIFloatMax away. Each call scans all systems twice.
bool AICloserToOwnColony(const AIPlayerContext& context, const StarSystem& a, const StarSystem& b)
{
    double distanceA = kAIFloatMax;
    double distanceB = kAIFloatMax;
    AINearestDevelopedColony(context, a, &distanceA);
    AINearestDevelopedColony(context, b, &distanceB);
    return distanceA < distanceB;
}

// --- The context's situation inputs ---

void AIPlayerContext::SetSystemGoalFactor(const StarSystem* system, float value)
{
    // A refused value leaves the earlier factor in place. Zero is accepted and brings
    // AISystemValue to 0 for that system.
    if (!system || system->IsDestroyed() || value < 0.0f)
        return;
    m_SystemGoalFactors[system->GetID()] = value;
}

float AIPlayerContext::GetSystemGoalFactor(const StarSystem* system) const
{
    if (!system || system->IsDestroyed())
        return 1.0f;
    return GetSystemGoalFactor(system->GetID());
}

float AIPlayerContext::GetSystemGoalFactor(uint32_t systemId) const
{
    // Uses find so that reading a factor adds no entry to the map; a system never set counts as 1,
    // which leaves its value unchanged. Unlike the overload taking a system, this one cannot tell
    // whether the system is destroyed.
    auto it = m_SystemGoalFactors.find(systemId);
    return it == m_SystemGoalFactors.end() ? 1.0f : it->second;
}

// Null and repeated listeners are ignored, and the order of adding is kept. Only the pointer is
// stored, so the listener must live as long as its entry.
void AIPlayerContext::AddExtraFactor(AIContextListener* factor)
{
    if (factor && std::find(m_Listeners.begin(), m_Listeners.end(), factor) == m_Listeners.end())
        m_Listeners.push_back(factor);
}

// The smaller range decides: 8 and 5 give 5. Without a node bore section the survey stores the
// general range in both, so that one results.
float AIPlayerContext::GetTravelRange() const
{
    return std::min(m_GeneralMaxEngineRange, m_NodeBoreRange);
}

void AIPlayerContext::SetEngineRanges(float general, float nodeBore, float extended)
{
    m_GeneralMaxEngineRange = general;
    m_NodeBoreRange = nodeBore;
    m_ExtendedRange = extended;
}

void AIPlayerContext::SetBestEngineSpeeds(int32_t hullClass, float speed, float nodeSpeed)
{
    // The speeds are stored in arrays of three, so a class outside 0 to 2 is ignored.
    if (hullClass < 0 || hullClass > 2)
        return;
    m_BestEngineSpeeds[hullClass] = speed;
    m_BestEngineNodeSpeeds[hullClass] = nodeSpeed;
}

// Returns the slowest of the classes' best engines, as a mixed fleet must reckon with it. A speed
// of 0 means the class has none and is skipped: 0, 4, 3 gives 3. The result is 0 only if no class
// has a speed.
float AIPlayerContext::GetBestEngineSpeed(bool node) const
{
    const float* speeds = node ? m_BestEngineNodeSpeeds : m_BestEngineSpeeds;
    float smallest = 0.0f;
    bool any = false;
    for (int32_t c = 0; c < 3; ++c)
        if (speeds[c] > 0.0f) {
            smallest = any ? std::min(smallest, speeds[c]) : speeds[c];
            any = true;
        }
    return smallest;
}
