/*
 * Turns the strategy game's state, as one AI player sees it, into plain figures and yes/no
 * answers. The functions work over AIPlayerContext, which resolves object ids, and a missing
 * client, player or node mostly gives a neutral result such as 0, false or an empty path. The path
 * functions build on one another: AIFindPathWithRange searches or reuses a kept path,
 * AIMeasurePath reduces it to needs, and AIPathWithinRange holds those against a fleet profile.
 * Enemy strength is counted in ship size points, which feed the force and defence needs and the
 * two defence sorts. Lasting changes are few: the kept paths and blockade reports in the context,
 * and the route finder's transit counts.
 */
#include "game/ai/AIMeasures.h"

#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/script/ScriptPaths.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeRoute.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Id 0 stands for no node. The context's known systems are asked first and the cast covers other
// nodes, such as fleets; an object that is no map node gives null.
const StarMapNode* NodeOf(const AIPlayerContext& context, uint32_t id)
{
    if (!id)
        return nullptr;
    const NetworkObject* object = context.FindObject(id);
    if (const StarSystem* system = context.KnownSystemObject(object))
        return system;
    return dynamic_cast<const StarMapNode*>(object);
}

// Works like NodeOf but gives null for a node that is not a star system, so callers can use it to
// skip hops that start or end elsewhere.
const StarSystem* SystemAt(const AIPlayerContext& context, uint32_t id)
{
    if (!id)
        return nullptr;
    NetworkObject* object = context.FindObject(id);
    if (const StarSystem* system = context.KnownSystemObject(object))
        return system;
    return dynamic_cast<StarSystem*>(object);
}

// Without a client the turn is 0, which also keeps AIRangeTestWaived false.
int32_t CurrentTurn(const AIPlayerContext& context)
{
    return context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}

int32_t OwnSpecies(const AIPlayerContext& context)
{
    return context.GetOwnPlayer() ? context.GetOwnPlayer()->m_Species : -1;
}

// The player's two-bit knowledge of the system.
uint32_t KnowledgeLevel(const AIPlayerContext& context, const StarSystem& system)
{
    const StrategyClient* client = context.GetClient();
    return client ? system.GetSensorLevelA(client->GetLocalPlayerIndex()) : 0;
}

// A fleet's arrival turn count: its waypoints' turns, 0 without a path.
int32_t ArrivalTurns(const StarFleet& fleet)
{
    const std::vector<Waypoint>* waypoints = fleet.GetWaypoints();
    if (!waypoints)
        return 0;
    return fleet.TotalTurns(waypoints->data(), static_cast<int32_t>(waypoints->size()));
}

// One ship with one of these encounter ids is enough to raise AIThreatPoints by 320.
bool IsRoamingMonster(int32_t encounter)
{
    return encounter == 7 || encounter == 8 || encounter == 14;
}

// The search range: the AI's travel range, or the finder's default while
// design upkeep has not measured it.
float SearchRange(const AIPlayerContext& context)
{
    // A range of 0 or less means not measured yet; passing it on would leave a range-bound search
    // nothing to work with.
    const float range = context.GetTravelRange();
    return range > 0.0f ? range : RouteFinder::kDefaultRange;
}

} // namespace

// --- Nodes, turns, species ---

bool AINodeIsLive(const AIPlayerContext& context, uint32_t nodeId)
{
    const StarMapNode* node = NodeOf(context, nodeId);
    if (!node)
        return false;
    // A node that is not a system gives null here and counts as live simply because the object was
    // found.
    const auto* system = GalaxySystemOf(node);
    return !system || !system->IsDestroyed();
}

bool AINodeIsUsable(const AIPlayerContext& context, uint32_t nodeId)
{
    // Only star systems carry the destroyed mark.
    return AINodeIsLive(context, nodeId);
}

// A turn still to come gives a negative result: on turn 50, turn 42 gives 8 and turn 53 gives -3.
int32_t AITurnsSince(const AIPlayerContext& context, int32_t turn)
{
    return CurrentTurn(context) - turn;
}

int32_t AIForcePace(int32_t species)
{
    switch (species) {
    case SPECIES_HUMAN:
    case SPECIES_REZID:
    case SPECIES_VARU:
        return 2;
    case SPECIES_REDEDO:
    case SPECIES_RORU:
        return 1;
    default:
        return 4;
    }
}

bool AISpeciesHasTraits(const AIPlayerContext& context)
{
    return SpeciesInfo::Get(OwnSpecies(context)).HasTraits();
}

bool AISpeciesTrait(const AIPlayerContext& context, int32_t bit)
{
    return SpeciesInfo::Get(OwnSpecies(context)).HasTraitBit(bit);
}

int32_t AIShipSizePoints(int32_t shipClass)
{
    switch (shipClass) {
    case 0:
        return 1;
    case 1:
        return 4;
    case 2:
        return 16;
    default:
        return 0;
    }
}

int32_t AIShipSizePoints(const StarShip& ship)
{
    // A ship without a design is passed on as class -1, which falls to the default and scores 0
    // points.
    return AIShipSizePoints(ship.m_pDesign ? ship.m_pDesign->m_ShipClass : -1);
}

// --- Tech ---

bool AIHasResearched(const AIPlayerContext& context, const char* techName)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    return own && techName && own->HasResearched(techName);
}

// Tests the techs from the highest down, so the first hit is the level; -1 means none of the
// three. With excludeTop a player holding all three gets 1 instead of 2.
int32_t AICommandTechLevel(const AIPlayerContext& context, bool excludeTop)
{
    if (!excludeTop && AIHasResearched(context, "CCC_ArmCom"))
        return 2;
    if (AIHasResearched(context, "CCC_DatSyn"))
        return 1;
    if (AIHasResearched(context, "CCC_BtlCmp"))
        return 0;
    return -1;
}

bool AIHasSalvage(const AIPlayerContext& context)
{
    return AIHasResearched(context, "IND_SlvgTech");
}

bool AIHasCruiserConstruction(const AIPlayerContext& context)
{
    return AIHasResearched(context, "IND_CruisCon");
}

bool AIHasStrategicRange(const AIPlayerContext& context)
{
    // Only the current research target is looked at, not the techs already finished, so the answer
    // can change as soon as the player's target does.
    const StrategyPlayer* own = context.GetOwnPlayer();
    const Tech* research = own ? own->m_pResearchTarget : nullptr;
    if (!research)
        return false;
    const auto& labels = research->m_IncreaseLabels;
    return std::find(labels.begin(), labels.end(), "TECHBEN_STRATRANGE") != labels.end();
}

// --- System figures ---

int32_t AIResourcesFor(const AIPlayerContext& context, const StarSystem& system)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    // Asteroid resources count only once the player has asteroid mining: 300 plus 120 in asteroids
    // gives 420 with it and 300 without it.
    return system.m_Resources + (own && own->m_bAsteroidMining ? system.m_AsteroidResources : 0);
}

bool AISystemIsFreeForColony(const AIPlayerContext& context, const StarSystem& system)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    // The resource test uses the player's own figure, so a system with nothing but asteroid
    // resources becomes free for a colony only with asteroid mining.
    return !system.GetOwner() && own && own->CanUseSystem(&system) && AIResourcesFor(context, system) > 0;
}

float AISuitabilityDistance(const AIPlayerContext& context, const StarSystem& system)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    const float ideal = own ? own->m_IdealSuitability : 0.0f;
    // The factor 100 puts the result on the scale of kAISuitabilityDistanceLimit: a suitability
    // 8.25 away from the ideal gives 825, exactly the limit.
    return std::fabs(system.m_Suitability - ideal) * 100.0f;
}

// The default also covers an id of -1, the value for no easter egg, so a caller has to test for -1
// itself before using the strength.
int32_t AIEasterEggStrength(const StarSystem& system)
{
    switch (system.m_EasterEggID) {
    case 4:
    case 5:
        return 10;
    case 9:
        return 12;
    default:
        return 6;
    }
}

int32_t AIDefenceRating(const StarSystem& system)
{
    SystemDefenseRating rating;
    system.GetDefenceFleetCounts(rating);
    return rating.m_ByHullClass[3];
}

float AIDefenceStrength(const StarSystem& system)
{
    return system.GetDefenseRatingValue();
}

int32_t AIInvasionTroops(int32_t size)
{
    // The rate rises for the whole size and not just for the part above 4, so the need jumps: size
    // 4 takes 20 troops, size 5 takes 30.
    return size > 4 ? 6 * size : 5 * size;
}

int32_t AIFreightersWanted(const AIPlayerContext& context, const StarSystem& system)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    const TradeSectorList* list = client ? client->GetTradeSectorList() : nullptr;
    if (!list || !own)
        return 0;
    int32_t routes = 0;
    // Counts the player's own routes with an end at this system. A route is counted once even if
    // both ends match, and each one asks for the same number of freighters.
    for (const TradeRoute& route : list->m_Routes)
        if (route.m_OwnerId == static_cast<int32_t>(own->GetID()) &&
            (route.m_FromIndex == system.m_Index || route.m_ToIndex == system.m_Index))
            ++routes;
    return routes * g_TradeRouteReqFreighters;
}

// --- Paths ---

AIPath AIFindPath(AIPlayerContext& context, StarMapNode* from, StarMapNode* to)
{
    return AIFindPathWithRange(context, from, to, SearchRange(context));
}

AIPath AIFindPathWithRange(AIPlayerContext& context, StarMapNode* from, StarMapNode* to, float range)
{
    AIPath path;
    StrategyClient* client = context.GetClient();
    // Must come before ResolveNode, whose results are used below without a null test.
    if (!client || !from || !to)
        return path;
    // The search sees a fleet at a system as that system, so the paths of all
    // fleets there are one search; only the first waypoint names the start.
    // A path to a fleet in flight ends where its orders lead, which the AI's
    // own move orders change, so those paths are not kept.
    StarMapNode* start = RouteFinder::ResolveNode(from);
    StarMapNode* goal = RouteFinder::ResolveNode(to);
    // A goal that is still a fleet after ResolveNode is one in flight; a fleet at a system has
    // become that system and its path can be kept.
    const bool toFleet = goal->GetNodeKind() == StarMapNode::KIND_FLEET;
    AIPlayerContext::PathCache* cache = toFleet ? nullptr : context.GetPathCache();
    // A node-line player's searches count the transits of the fleets' paths:
    // kept paths hold while the counts are those they were found with.
    if (cache)
        if (RouteFinder* finder = client->GetRouteFinder(); finder && finder->HasTrafficRule()) {
            // The order matters: the transits are counted anew and the cache is matched against
            // them before the lookup below, which could otherwise return a path found under
            // different traffic.
            finder->CountTransits();
            context.MatchPathCacheTraffic(finder->GetTraffic());
        }
    // Only the node drive's searches depend on the range.
    const StrategyPlayer* local = client->GetLocalPlayer();
    const bool nodeDrive = local && SpeciesInfo::GetDriveType(local->m_Species) == RouteFinder::kNodeDrive;
    // For drives other than the node drive the range part of the key is 0, so searches with ranges
    // 5 and 8 between the same ends share one entry. For the node drive they are two entries.
    const AIPlayerContext::PathCacheKey key{start->GetID(), goal->GetID(), nodeDrive ? range : 0.0f};
    // Taken from the node the caller passed, not from the resolved start, because callers expect
    // the path to begin with their own fleet.
    const uint32_t fromId = cl_StarMapNode(from).m_Id;
    if (cache)
        if (auto it = cache->find(key); it != cache->end()) {
            // Works on a copy: the kept path may have been found for another fleet at the same
            // system, so its first waypoint is renamed for this caller while the cached entry
            // stays as it is.
            path = it->second;
            if (!path.empty())
                path.front().m_NodeId = fromId;
            return path;
        }
    // The script search runs for the client on top of this stack. Push and pop must stay paired,
    // so no return may be put between them.
    PushScriptClient(client);
    const cl_StarMapNode fromHandle(from);
    const cl_StarMapNode toHandle(to);
    cl_Path found = cl_FindPath(&fromHandle, &toHandle, range);
    PopScriptClient();
    for (int32_t i = 0; i < found.m_Count; ++i)
        path.push_back(found.m_pWaypoints[i]);
    // An empty result is kept too, so a search that found no path is not repeated for the same
    // key.
    if (cache)
        cache->emplace(key, path);
    return path;
}

// Waypoint distances are cumulative from the start. With distances 0, 4, 9, 15 and a refuel at 9
// only, the total is 15, the first supply lies at 9, and the stretches are 9 and 6, so the longest
// is 9.
AIPathNeeds AIMeasurePath(const AIPlayerContext& context, const AIPath& path)
{
    AIPathNeeds needs;
    // With fewer than two nodes, the empty path included, there is no hop to measure and all four
    // needs are zero.
    if (path.size() < 2)
        return AIPathNeeds{0.0f, 0.0f, 0.0f, 0.0f};
    const StrategyPlayer* own = context.GetOwnPlayer();
    needs.m_Total = path.back().m_Distance;
    // Stays -1 when no node on the way refuels. The first test in AIEnduranceFits then passes for
    // a range of 0 or more, and the longest stretch, now the whole path, decides.
    needs.m_ToFirstSupply = -1.0f;
    // The start counts as a supply point without being tested, so the first stretch is measured
    // from there.
    float lastSupply = path.front().m_Distance;
    float longestStretch = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        const StarMapNode* node = NodeOf(context, path[i].m_NodeId);
        const bool supplied = node && NodeOffersRefuel(node, own);
        const bool last = i + 1 == path.size();
        if (supplied && needs.m_ToFirstSupply < 0.0f)
            needs.m_ToFirstSupply = path[i].m_Distance;
        // The last node closes the final stretch even if it offers no fuel; without that, the part
        // after the last refuel would go unmeasured.
        if (supplied || last) {
            longestStretch = std::max(longestStretch, path[i].m_Distance - lastSupply);
            lastSupply = path[i].m_Distance;
        }
    }
    needs.m_LongestStretch = longestStretch;

    needs.m_LongestHop = 0.0f;
    const int32_t species = OwnSpecies(context);
    // Only drive type 3 gets a hop need. For the other drives it stays 0, which AIPathWithinRange
    // accepts with any range that is not negative.
    if (SpeciesInfo::GetDriveType(species) == 3) {
        // With this trait bit each hop between two systems counts; without it only hops whose two
        // systems have a stored node path for the player do.
        const bool everyPair = SpeciesInfo::Get(species).HasTraitBit(1);
        const StrategyClient* client = context.GetClient();
        const NodePathStore* store = client ? client->GetNodePathStore() : nullptr;
        for (size_t i = 1; i < path.size(); ++i) {
            const StarSystem* a = SystemAt(context, path[i - 1].m_NodeId);
            const StarSystem* b = SystemAt(context, path[i].m_NodeId);
            // A hop with an end that is not a star system, such as a fleet in flight, adds nothing
            // to the longest hop.
            if (!a || !b)
                continue;
            if (!everyPair && !(store && store->HasPathFor(own, a, b)))
                continue;
            needs.m_LongestHop = std::max(needs.m_LongestHop, static_cast<float>(StarMapDistance(a, b)));
        }
    }
    return needs;
}

bool AIPathWithinRange(const AIPathNeeds& needs, const AIFleetProfile& profile)
{
    // Looks at the longest single hop only. Fuel along the way is a separate question, answered by
    // AIEnduranceFits.
    return needs.m_LongestHop <= profile.m_FullRange;
}

bool AIEnduranceFits(const StarFleet& fleet, const AIPathNeeds& needs)
{
    // Both tests must hold, each with its own ComputeRange figure. A fleet with 6 and 10 fits
    // needs of 5 to the first supply and 9 for the longest stretch, but not 7 and 9.
    return fleet.ComputeRange(false) >= needs.m_ToFirstSupply &&
           fleet.ComputeRange(true) >= needs.m_LongestStretch;
}

bool AIPathOnNodeLines(const AIPlayerContext& context, const AIPath& path)
{
    if (path.size() < 2)
        return false;
    // The start's own drive entry is skipped, since no hop leads to it; a single hop by another
    // drive makes the answer false.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i].m_Drive != RouteFinder::KIND_NODE)
            return false;
    return true;
}

bool AIRangeTestWaived(const AIPlayerContext& context)
{
    return CurrentTurn(context) >= 100 && !AIHasStrategicRange(context);
}

void AIDefaultFleetProfile(const AIPlayerContext& context, bool extended, AIFleetProfile& out)
{
    // Resets the whole profile first, so a caller may reuse one without old values showing
    // through.
    out = AIFleetProfile();
    out.m_DriveType = SpeciesInfo::GetDriveType(OwnSpecies(context));
    const float range = context.GetTravelRange() + (extended ? context.GetExtendedRange() : 0.0f);
    // Remaining and full range get the same value, so the profile describes a fleet that has used
    // up no range yet.
    out.m_RemainingRange = range;
    out.m_FullRange = range;
    out.m_Speed = context.GetBestEngineSpeed(false);
    out.m_NodeSpeed = context.GetBestEngineSpeed(true);
}

bool AIReachable(AIPlayerContext& context, StarMapNode* from, StarMapNode* to, bool extended)
{
    // These two cases are answered before any path is searched, so they cost little and hold for
    // every pair of nodes, null ones included.
    if (AIRangeTestWaived(context) || !AISpeciesHasTraits(context))
        return true;
    AIFleetProfile profile;
    AIDefaultFleetProfile(context, extended, profile);
    return AIPathWithinRange(AIMeasurePath(context, AIFindPath(context, from, to)), profile);
}

bool AITaskReachTest(AIPlayerContext& context, StarMapNode* source, StarMapNode* target, bool extended)
{
    return AIReachable(context, source, target, extended);
}

double AIPathTime(AIPlayerContext& context, int32_t mode, StarMapNode* from, StarMapNode* to)
{
    const AIPath path = AIFindPath(context, from, to);
    // A result of 0.0 means there was no hop to time, which covers an empty path as well as a
    // start without a further node.
    if (path.size() < 2)
        return 0.0;
    AIFleetProfile profile;
    AIDefaultFleetProfile(context, false, profile);
    std::vector<const StarMapNode*> nodes;
    // The start is passed separately below, so the list begins with the first hop's end. Nodes
    // that can no longer be found are left out.
    for (size_t i = 1; i < path.size(); ++i)
        if (const StarMapNode* node = NodeOf(context, path[i].m_NodeId))
            nodes.push_back(node);
    return AIPathTravelTime(context, profile, mode, NodeOf(context, path[0].m_NodeId), nodes.data(),
                            static_cast<int32_t>(nodes.size()));
}

int32_t AIPathTurns(AIPlayerContext& context, int32_t mode, StarMapNode* from, StarMapNode* to)
{
    // Part turns count as whole ones: a time of 3.2 gives 4 turns, 3.0 gives 3.
    return static_cast<int32_t>(std::ceil(AIPathTime(context, mode, from, to)));
}

void AIReportBlockade(AIPlayerContext& context, uint32_t nodeId)
{
    const AITask* current = context.GetCurrentTask();
    const int32_t turn = CurrentTurn(context);
    // While the blockade generator runs, reports go to the side list.
    std::vector<AIPlayerContext::BlockadeReport>& reports = context.IsCollectingBlockades()
                                                                ? context.EditCollectedBlockadeReports()
                                                                : context.EditBlockadeReports();
    // A node has at most one report per list: a repeat renews the turn of the existing entry and
    // returns before the push below.
    for (AIPlayerContext::BlockadeReport& report : reports) {
        if (report.m_NodeId != nodeId)
            continue;
        report.m_Turn = turn;
        // The report keeps the higher-priority of its task and the current one.
        const AITask* held = context.FindTask(report.m_TaskSerial);
        // The current task also takes over when the held one can no longer be found. At equal
        // priority the held task stays.
        if (current && (!held || current->GetPriority() > held->GetPriority()))
            report.m_TaskSerial = current->GetSerial();
        return;
    }
    // Serial 0 records a report made while no task was being evaluated.
    reports.push_back({turn, current ? current->GetSerial() : 0, nodeId});
}

uint32_t AIPathBlockerOnPath(AIPlayerContext& context, const AIPath& path)
{
    // Only nodes between the two ends can block, so a path needs at least three. The ends are the
    // caller's own concern.
    if (path.size() < 3)
        return 0;
    const StrategyPlayer* own = context.GetOwnPlayer();
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        const StarMapNode* node = NodeOf(context, path[i].m_NodeId);
        if (!node)
            continue;
        const auto* system = GalaxySystemOf(node);
        const StrategyPlayer* owner = system ? system->GetOwner() : node->GetNodeOwner();
        // Relation 0 is the hostile one. An enemy owner settles the matter, so strength is looked
        // up only for systems that are unowned or held by someone else.
        bool hostile = owner && own && own->RelationTo(owner) == 0;
        if (system && !hostile)
            hostile = AIEnemyStrengthAt(context, *system) > 0 || system->m_EasterEggID != -1;
        if (hostile) {
            // Asking for a blocker has a side effect: the first one found is recorded before its
            // id is returned, and later ones on the path are neither looked at nor reported.
            AIReportBlockade(context, path[i].m_NodeId);
            return path[i].m_NodeId;
        }
    }
    return 0;
}

uint32_t AIPathBlocker(AIPlayerContext& context, StarMapNode* from, StarMapNode* to)
{
    return AIPathBlockerOnPath(context, AIFindPath(context, from, to));
}

// --- Strength and need ---

int32_t AIEnemyStrengthAt(const AIPlayerContext& context, const StarSystem& system)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (KnowledgeLevel(context, system) < 2) {
        // The newest combat record at the system: the last of the list that
        // names it (the list grows all game; most callers know the system).
        const auto& records = context.GetEventMedium().GetCombatRecords();
        const auto it =
            std::find_if(records.rbegin(), records.rend(), [&system](const AICombatRecord& record) {
                return record.m_SystemId == system.GetID();
            });
        // With little knowledge and no combat on record the strength is 0, so 0 can mean unknown
        // as well as empty.
        if (it == records.rend())
            return 0;
        const AICombatRecord* newest = &*it;
        int32_t points = 0;
        for (const CombatPlayerStatus& side : newest->m_Report.m_Players) {
            const auto* player = dynamic_cast<const StrategyPlayer*>(context.FindObject(side.m_PlayerId));
            // Sides allied or at peace with the AI do not count.
            if (player == own || (player && own && own->RelationTo(player) >= 1))
                continue;
            for (int32_t c = 0; c < 3; ++c)
                points += (side.m_Ships[c] + side.m_Platforms[c] - side.m_ShipsLost[c]) * AIShipSizePoints(c);
        }
        return points;
    }
    int32_t points = 0;
    AIRecord* record = context.GetEventMedium().FindRecord(system.GetID());
    AIRegister* hostile = record ? record->GetHostileRegister() : nullptr;
    // There is no turn limit here, unlike in AIHostileForceArriving: a registered fleet counts
    // however far off it is, unless it is marked as unable to arrive.
    if (hostile)
        for (const AIRegisterEntry& entry : *hostile) {
            if (entry.m_Flags & AIRegisterEntry::kCannotArrive)
                continue;
            // The register holds ids, not pointers, so a fleet that no longer exists is found
            // missing here and skipped.
            const auto* fleet = dynamic_cast<const StarFleet*>(context.FindObject(entry.m_FleetId));
            if (!fleet)
                continue;
            for (const auto& ship : fleet->m_Ships)
                points += AIShipSizePoints(*ship);
        }
    return points;
}

bool AISystemIsSafe(const AIPlayerContext& context, const StarSystem& system)
{
    return AIEnemyStrengthAt(context, system) <= 0 && system.m_EasterEggID == -1;
}

int32_t AIForceNeedFor(const AIPlayerContext& context, const StarSystem& system)
{
    // Asks for twice the enemy's points up to a ceiling: strength 10 needs 20, and from strength
    // 60 on the need stays at 120.
    return std::min(2 * AIEnemyStrengthAt(context, system), 120);
}

bool AIPlanetAttackWanted(const AIPlayerContext& context, const StarSystem& system)
{
    // This tech alone decides, before weapons or the enemy are considered.
    if (AIHasResearched(context, "BIO_Plg"))
        return true;
    static const char* const kBeams[] = {"WEP_UvLas", "WEP_XryLas", "WEP_AmCan", "WEP_FusCan", "WEP_PlsmCan"};
    bool beams = false;
    for (const char* name : kBeams)
        beams = beams || AIHasResearched(context, name);
    if (!beams)
        return true;
    // With one of the weapons above, the attack needs both knowledge level 2 and an enemy of at
    // most 4 points, which is a single class 1 ship.
    return !(AIEnemyStrengthAt(context, system) > 4 || KnowledgeLevel(context, system) < 2);
}

// The list is emptied first, also when nothing is found. Its pointers are borrowed from the
// fleets, so they must not be kept beyond the life of those ships.
void AIHostileForceArriving(const AIPlayerContext& context, uint32_t nodeId, int32_t turns,
                            std::vector<const StarShip*>& out)
{
    out.clear();
    AIRecord* record = context.GetEventMedium().FindRecord(nodeId);
    AIRegister* hostile = record ? record->GetHostileRegister() : nullptr;
    if (!hostile)
        return;
    for (const AIRegisterEntry& entry : *hostile) {
        if (entry.m_Flags & AIRegisterEntry::kCannotArrive)
            continue;
        const auto* fleet = dynamic_cast<const StarFleet*>(context.FindObject(entry.m_FleetId));
        // A fleet without waypoints has 0 arrival turns and so counts as already there for any
        // limit of 0 or more.
        if (!fleet || ArrivalTurns(*fleet) > turns)
            continue;
        for (const auto& ship : fleet->m_Ships)
            out.push_back(ship.get());
    }
}

int32_t AIThreatPoints(const AIPlayerContext& context, uint32_t nodeId, int32_t turns)
{
    std::vector<const StarShip*> ships;
    AIHostileForceArriving(context, nodeId, turns, ships);
    int32_t points = 0;
    bool monster = false;
    for (const StarShip* ship : ships) {
        points += AIShipSizePoints(*ship);
        monster = monster || IsRoamingMonster(ship->m_EncounterId);
    }
    // The monster bonus is added once, whatever their number: two class 2 monsters give 32 + 320 =
    // 352.
    return points + (monster ? 320 : 0);
}

int32_t AIGateshipPoints(const AIPlayerContext& context, uint32_t nodeId, int32_t turns)
{
    std::vector<const StarShip*> ships;
    AIHostileForceArriving(context, nodeId, turns, ships);
    int32_t points = 0;
    for (const StarShip* ship : ships)
        if (ship->m_pDesign && (ship->m_pDesign->m_AbilityFlags & 64) != 0)
            points += AIShipSizePoints(*ship);
    const StarSystem* system = SystemAt(context, nodeId);
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (system && client && own)
        for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
            const StrategyPlayer* player = client->GetPlayerAt(i);
            // Each enemy player with a gate at the system adds one point. The defence needs only
            // ask whether the total is above 0, so one gate is as good as a fleet there.
            if (player && player != own && own->RelationTo(player) == 0 && system->HasGate(player))
                ++points;
        }
    return points;
}

// Looks two turns ahead. With 3 threat points a system of 500 million people needs 0 and one of
// 200 million needs 9; with 8 points they need 8 and 24. Gateship points add a flat 32.
int32_t AIDefenceNeed(const AIPlayerContext& context, const StarSystem& system)
{
    const int32_t h = AIThreatPoints(context, system.GetID(), 2);
    const int32_t t = AIGateshipPoints(context, system.GetID(), 2);
    int32_t base = h < 4 ? 0 : h;
    if (h > 0 && system.GetPopulation() < 400000000)
        base = 3 * h;
    return t > 0 ? base + 32 : base;
}

int32_t AIGateDefenceNeed(const AIPlayerContext& context, const StarSystem& system)
{
    const int32_t h = AIThreatPoints(context, system.GetID(), 2);
    const int32_t t = AIGateshipPoints(context, system.GetID(), 2);
    // Multiplying before the integer division keeps the extra third: 5 points give 20 / 3 = 6,
    // whereas 4 / 3 taken first would be 1.
    return h * 4 / 3 + (t > 0 ? 48 : 0);
}

void AIFreeFleets(const AIPlayerContext& context, std::vector<StarFleet*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return;
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        StarFleet* fleet = client->GetStarFleet(i);
        if (!fleet || fleet->m_pOwner != own || fleet->IsCommitted() || fleet->m_bPermanent)
            continue;
        bool working = false;
        // One ship with an action other than 0 or 6 keeps its whole fleet off the list.
        for (const auto& ship : fleet->m_Ships)
            working = working || (ship->m_Action != 0 && ship->m_Action != 6);
        // A fleet at a system may be taken as it is; one between systems only if it counts as
        // idle.
        if (working || (!fleet->GetLocationSystem() && !AIFleetIsIdle(fleet)))
            continue;
        // The (task, fleet) pairs bind ships, so a fleet is taken when any of
        // its ships is bound.
        const uint32_t id = fleet->GetID();
        const auto& bound = context.GetTaskFleets();
        bool taken = false;
        for (const auto& ship : fleet->m_Ships) {
            const uint32_t shipId = ship->GetID();
            taken = taken || std::any_of(bound.begin(), bound.end(),
                                         [shipId](const auto& pair) { return pair.second == shipId; });
        }
        // The busy list is searched by fleet id, while the bound pairs above hold ship ids; the
        // two must not be mixed.
        const auto& busy = context.GetBusyFleets();
        if (taken || std::find(busy.begin(), busy.end(), id) != busy.end())
            continue;
        out.push_back(fleet);
    }
}

// A system is worth reaching when its goal factor is above 1 and the nearest own colony lies
// within travel range in a direct line; no path is searched. Without a colony the answer is false.
bool AIGoalInReach(const AIPlayerContext& context, const StarSystem* system)
{
    if (!system || system->IsDestroyed() || context.GetSystemGoalFactor(system->GetID()) <= 1.0f)
        return false;
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    const StarSystem* nearest = nullptr;
    double best = 0.0;
    for (int32_t i = 0; client && i < client->GetSystemCount(); ++i) {
        const StarSystem* colony = client->GetStarSystem(i);
        if (!colony || colony->GetOwner() != own)
            continue;
        const double distance = StarMapDistance(colony, system);
        if (!nearest || distance < best) {
            nearest = colony;
            best = distance;
        }
    }
    return nearest && best <= context.GetTravelRange();
}

// --- Sorting keys ---

void AISortByDefenceNeed(const AIPlayerContext& context, std::vector<StarSystem*>& systems)
{
    // Largest need first, and equal needs keep their order. The need is worked out anew in each
    // comparison, so nothing it depends on may change during the sort.
    std::stable_sort(systems.begin(), systems.end(), [&context](const StarSystem* a, const StarSystem* b) {
        return AIDefenceNeed(context, *a) > AIDefenceNeed(context, *b);
    });
}

void AISortByGateDefenceNeed(const AIPlayerContext& context, std::vector<StarSystem*>& systems)
{
    std::stable_sort(systems.begin(), systems.end(), [&context](const StarSystem* a, const StarSystem* b) {
        return AIGateDefenceNeed(context, *a) > AIGateDefenceNeed(context, *b);
    });
}

double AIMiningOrderKey(const AIPlayerContext& context, const StarSystem& system, const StarSystem* staging)
{
    if (!staging)
        return 0.0;
    const double distance = StarMapDistance(&system, staging);
    // A system that is its own staging place would divide by zero, so it gets 0 like one without
    // staging.
    if (distance <= 0.0)
        return 0.0;
    // Nearness counts by the square: with range 10 and 200 resources, distance 5 gives 80 and
    // distance 10 only 20.
    return context.GetTravelRange() * system.m_Resources / (distance * distance);
}

bool AISteamrollOrderLess(const AIPath& a, const AIPath& b)
{
    // Rounding up makes close distances tie, so 7.2 and 7.9 both become 8 and the node count
    // decides. An empty path has key 0 and sorts to the front.
    const double ka = a.empty() ? 0.0 : std::ceil(a.back().m_Distance);
    const double kb = b.empty() ? 0.0 : std::ceil(b.back().m_Distance);
    if (ka != kb)
        return ka < kb;
    return a.size() < b.size();
}
