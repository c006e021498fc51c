// Node space hazards and node path upkeep: ships lost on node legs, node paths
// that wear out and collapse, players following other players' node travel,
// and the count of systems outside the laid-out path network. Fleets are
// walked in server order and paths in graph order; the only random draws are
// one per worn-out path in DecayNodePaths.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/NodeDriveParams.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <string>
#include <vector>

// Keeps fleets and node paths consistent as legs fail, paths collapse and systems die.
// UseOfNodePath grades how a fleet's flight plan depends on a path, and that grade decides in
// CollapseNodePath whether the fleet is destroyed or only loses its target; DecayNodePaths picks
// the paths to collapse and passes the affected fleets on for events. Wherever fleets may be
// destroyed, their ids are gathered first and looked up again afterwards, because removing a fleet
// disturbs the server's list. Fleet routes name systems by object id while paths use node indices,
// so the two must not be compared directly.
constexpr size_t kUnstableText = 512;

DECLARE_LOCALIZED_STRING(s_EnginesSum1Ship, "EVENTSUM_LOSTINNODESPACE_ENGINES_1SHIP");
DECLARE_LOCALIZED_STRING(s_EnginesSumNShips, "EVENTSUM_LOSTINNODESPACE_ENGINES_NSHIPS");
DECLARE_LOCALIZED_STRING(s_EnginesSum1Fleet, "EVENTSUM_LOSTINNODESPACE_ENGINES_1FLEET");
DECLARE_LOCALIZED_STRING(s_EnginesMsg1Ship, "EVENTMSG_LOSTINNODESPACE_ENGINES_1SHIP");
DECLARE_LOCALIZED_STRING(s_EnginesMsgNShips, "EVENTMSG_LOSTINNODESPACE_ENGINES_NSHIPS");
DECLARE_LOCALIZED_STRING(s_NoBoreSum1Fleet, "EVENTSUM_LOSTINNODESPACE_NOBORE_1FLEET");
DECLARE_LOCALIZED_STRING(s_NoBoreMsg1Ship, "EVENTMSG_LOSTINNODESPACE_NOBORE_1SHIP");
DECLARE_LOCALIZED_STRING(s_UnstableSum, "EVENTSUM_NEW_NODEPATH_UNSTABLE_TOOMANY");
DECLARE_LOCALIZED_STRING(s_UnstableMsg, "EVENTMSG_NEW_NODEPATH_UNSTABLE_TOOMANY");
DECLARE_LOCALIZED_STRING(s_NoBoreMsgNShips, "EVENTMSG_LOSTINNODESPACE_NOBORE_NSHIPS");

// Returns 3 when the fleet's first leg is on the path, 2 when a later leg is and the first is
// another node leg, 1 when a later leg is and the first is no node leg, and 0 when the plan
// doesn't use it. For a plan of node legs on paths 7 and 9, asking for 7 gives 3 and asking for 9
// gives 2. The fleet must not be null.
int32_t StrategyServer::UseOfNodePath(const StarFleet* fleet, int32_t pathId)
{
    const std::vector<Waypoint>& legs = fleet->m_FlightPlan.m_Waypoints;
    if (legs.empty() || pathId < 0)
        return 0;
    if (legs.front().GetTransport() == DRIVE_NODE && legs.front().GetPathID() == pathId)
        return 3;
    for (size_t i = 1; i < legs.size(); ++i)
        if (legs[i].GetTransport() == DRIVE_NODE && legs[i].GetPathID() == pathId)
            return fleet->IsFirstLegNode() ? 2 : 1;
    return 0;
}

// A player without a turn record gets no cue, and nothing is reported back to the caller.
void StrategyServer::AddSpeechCue(int32_t playerIndex, int32_t cue)
{
    if (TurnReportEventRecord* record = GetTurnRecord(playerIndex))
        record->m_SpeechCues[1].insert(cue);
}

void StrategyServer::RunNodeSpaceHazards()
{
    LoseFleetsInNodeSpace();
}

// A fleet on a node leg loses every ship if it has path endpoints but no ship that can open a
// path; otherwise it loses only the ships whose engines are lost.
void StrategyServer::LoseFleetsInNodeSpace()
{
    // Detaching a fleet's last ship removes the fleet, which would upset a walk by index, so the
    // ids are collected before any ship is touched.
    std::vector<uint32_t> fleetIds;
    for (int32_t i = 0; i < GetFleetCount(); ++i)
        if (const StarFleet* fleet = GetStarFleet(i); fleet && fleet->IsFirstLegNode())
            fleetIds.push_back(fleet->GetID());

    for (uint32_t id : fleetIds) {
        StarFleet* fleet = LookupObject<StarFleet>(id);
        if (!fleet) {
            LogWarningLevel(2, "StrategyServer::LoseFleetsInNodeSpace: fleet %u is gone\n", id);
            continue;
        }
        NodeRoute route;
        if (!fleet->GetNextWaypoint(route) || fleet->m_Ships.empty())
            continue;
        const bool noBore =
            fleet->GetPathEndpoints(route) && !fleet->HasShipWithAbility(StarFleet::kPathOpeningAbility);
        // The doomed ships are listed first because detaching them changes m_Ships, which the loop
        // below is walking.
        std::vector<StarShip*> lost;
        for (const auto& ship : fleet->m_Ships)
            if (noBore || ship->IsEngineLost())
                lost.push_back(ship.get());
        if (lost.empty())
            continue;

        const bool wholeFleet = lost.size() == fleet->m_Ships.size();
        const std::string count = std::to_string(lost.size());
        const char* name = fleet->m_Name.c_str();
        const char* label = noBore ? "EVENT_LOSTINNODESPACE_NOBORE" : "EVENT_LOSTINNODESPACE_ENGINES";
        // The whole-fleet case is tested before the single ship, so a one-ship fleet that loses
        // its engines gets the fleet summary with the one-ship message. If 2 ships of 5 are lost,
        // both texts are the plural ones and the message carries the count 2.
        const char* summary = noBore             ? s_NoBoreSum1Fleet
                              : wholeFleet       ? s_EnginesSum1Fleet
                              : lost.size() == 1 ? s_EnginesSum1Ship
                                                 : s_EnginesSumNShips;
        const char* message = lost.size() == 1 ? (noBore ? s_NoBoreMsg1Ship : s_EnginesMsg1Ship)
                                               : (noBore ? s_NoBoreMsgNShips : s_EnginesMsgNShips);
        // The event has to go out before the ships are detached: it reads the fleet's owner and
        // name, and the fleet may not outlive the loop below.
        PostEventToPlayer(fleet->m_pOwner, label, FormatEventText(summary),
                          FormatEventText(message, name, lost.size() == 1 ? nullptr : count.c_str()), fleet);
        // The last detached ship takes the emptied fleet with it.
        for (StarShip* ship : lost)
            DetachShip(ship, true, 0);
    }
}

// Destroys the fleets whose first leg is on the path, takes the path target from those that
// planned to use it later, and then removes the path. Pointers to the path must not be used after
// this call. The affected list is optional and is added to, not cleared.
void StrategyServer::CollapseNodePath(NodeGraph* graph, int32_t pathId,
                                      std::vector<NodeDecayResult>* affected)
{
    if (!graph)
        return;
    std::vector<uint32_t> doomed;
    for (int32_t i = 0; i < GetFleetCount(); ++i) {
        StarFleet* fleet = GetStarFleet(i);
        if (!fleet)
            continue;
        const int32_t use = UseOfNodePath(fleet, pathId);
        if (use == 0)
            continue;
        if (use == 3)
            doomed.push_back(fleet->GetID());
        else
            fleet->RemovePathTarget(nullptr);
        // Owner and ship count are copied now, while the fleet still exists; the deletions come
        // after this loop.
        if (affected)
            affected->push_back({fleet->GetID(), use, fleet->m_pOwner, fleet->GetShipCount()});
    }
    // Each id is looked up again, so a fleet that has already gone is skipped.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        if (StarFleet* fleet = LookupObject<StarFleet>(*it))
            DeleteFleet(fleet, true, 0);
    graph->RemovePath(pathId);
}

// Runs in three passes: choose the worn-out paths that fail, collapse them, then warn about the
// survivors that have just become weak. The first pass changes nothing, so each choice is made
// against the same fleets and paths.
void StrategyServer::DecayNodePaths()
{
    NodeGraph* graph = m_pNodeGraph.get();
    if (!graph)
        return;
    const int32_t turn = GetCurrentTurn();

    // One draw per worn-out path, in path order, before anything changes.
    std::vector<int32_t> collapsing;
    for (const NodePath& path : graph->GetPaths()) {
        if (path.GetTurnsLeft(turn) > 0)
            continue;
        // The draw comes before the search for a boring fleet, so the number of draws depends only
        // on the worn-out paths and not on where fleets are. A path that survives stays in the
        // graph and is drawn for again on a later call while it has no turns left.
        const bool collapses = RandomChanceU32(GetRandom(), 0.5f);
        bool boreOnPath = false;
        // A fleet that can open paths and has this one as its first leg holds it open, whatever
        // the draw said.
        for (int32_t i = 0; i < GetFleetCount() && !boreOnPath; ++i) {
            const StarFleet* fleet = GetStarFleet(i);
            boreOnPath = fleet && UseOfNodePath(fleet, path.GetID()) == 3 &&
                         fleet->HasShipWithAbility(StarFleet::kPathOpeningAbility);
        }
        if (collapses && !boreOnPath)
            collapsing.push_back(path.GetID());
    }

    // Collapsing removes paths from the list walked above, so it waits for that walk to end and
    // finds each path afresh by id.
    for (int32_t id : collapsing) {
        const NodePath* path = graph->FindPathById(id);
        if (!path) {
            LogWarningLevel(2, "StrategyServer::DecayNodePaths: path %d is gone\n", id);
            continue;
        }
        // Each player has one bit in the mask, so player 3 is tested with 8. This must precede the
        // collapse, which removes the path that holds the mask.
        for (int32_t p = 0; p < GetPlayerCount(); ++p)
            if (path->m_PlayerCanUse & (1u << p))
                AddSpeechCue(p, kSpeechTunnelFailed);
        // Both ends are copied because the path is gone once CollapseNodePath returns, and the log
        // and events still need them.
        const int32_t from = path->m_From;
        const int32_t to = path->m_To;
        std::vector<NodeDecayResult> affected;
        CollapseNodePath(graph, id, &affected);
        LogDebug("Node path %d between systems %d and %d collapsed; %d fleets affected.\n", id, from, to,
                 static_cast<int32_t>(affected.size()));
        // The owners of the fleets it halted or took with it hear of it.
        PostNodeDecayEvents(GetStarSystem(to), GetStarSystem(from), affected);
    }

    // Paths made this turn are skipped, as they have no health from the turn before to compare
    // with.
    for (const NodePath& path : graph->GetPaths()) {
        if (path.m_CreatedTurn == turn)
            continue;
        // The cue marks the crossing, not the state: a class of 2 last turn and 1 now gives a cue,
        // while 1 in both turns stays silent.
        if (path.GetHealthClass(turn - 1) > 1 && path.GetHealthClass(turn) <= 1)
            for (int32_t p = 0; p < GetPlayerCount(); ++p)
                if (path.m_PlayerCanUse & (1u << p))
                    AddSpeechCue(p, kSpeechTunnelFailing);
    }
}

// Marks a path as an enemy path for each player who sees another player's fleet travelling on it,
// provided the traveller's species is in that player's species mask.
void StrategyServer::TrackNodeTravel()
{
    NodeGraph* graph = m_pNodeGraph.get();
    if (!graph)
        return;
    struct Travel {
        int32_t m_PathId;
        const StrategyPlayer* m_pOwner;
        const StarFleet* m_pFleet;
    };
    // Only owned fleets between systems with a path id are kept. The raw pointers hold for the
    // whole function because nothing in it removes a fleet.
    std::vector<Travel> travels;
    for (int32_t i = 0; i < GetFleetCount(); ++i) {
        const StarFleet* fleet = GetStarFleet(i);
        NodeRoute route;
        if (fleet && fleet->m_pOwner && !fleet->GetLocation() && fleet->GetNextWaypoint(route) &&
            route.m_PathId != -1)
            travels.push_back({route.m_PathId, fleet->m_pOwner, fleet});
    }
    for (int32_t p = 0; p < GetPlayerCount(); ++p) {
        const StrategyPlayer* player = GetPlayerAt(p);
        if (!player || player->m_SpeciesMask == 0)
            continue;
        for (const Travel& travel : travels) {
            const int32_t species = travel.m_pOwner->GetSpeciesIndex();
            // The range check on species comes before the shift, which is undefined for negative
            // amounts or for 32 and above. Species 2 needs the bit with value 4 in the mask.
            if (travel.m_pOwner == player || travel.m_pFleet->GetSensorLevelA(p) == 0 || species < 0 ||
                species >= 32 || !(player->m_SpeciesMask & (1u << species)))
                continue;
            if (NodePath* path = graph->FindPathById(travel.m_PathId))
                path->SetEnemyPath(player, true);
        }
    }
}

// When a fleet that can open paths enters a system, this renews the opened path back to where its
// leg began, or adds one if there is none. The fleet's next waypoint must still describe the leg
// just flown, since the start is read from it.
void StrategyServer::CheckNewNodePaths(StarFleet* fleet, StarSystem* entered)
{
    NodeGraph* graph = m_pNodeGraph.get();
    NodeRoute route;
    if (!graph || !fleet || !entered || !fleet->m_pOwner ||
        !fleet->HasShipWithAbility(StarFleet::kPathOpeningAbility) || !fleet->GetNextWaypoint(route))
        return;
    StarSystem* start = LookupObject<StarSystem>(route.m_From);
    if (!start || start == entered)
        return;
    StrategyPlayer* owner = fleet->m_pOwner;
    NodeDriveParams params;
    owner->GetNodeDriveParams(params);
    const int32_t turn = GetCurrentTurn();
    // The route gave an object id; paths store node indices, so both ends are converted before
    // they are compared or stored.
    const int32_t from = start->GetNodeIndex();
    const int32_t to = entered->GetNodeIndex();

    // The same bored line again refreshes its path.
    NodePathIterator paths;
    paths.Begin(graph, from);
    // Counts paths of whatever type at the start system. The count is complete only if no matching
    // path is found, and only then is it used.
    int32_t startPaths = 0;
    for (NodePath* path = paths.Find(); path; path = paths.Next()) {
        ++startPaths;
        if (path->m_Type != NodePath::TYPE_OPENED || !path->ConnectsPair(from, to))
            continue;
        path->m_CreatedBy = owner->GetPlayerIndex();
        path->m_CreatedTurn = turn;
        // Renewal never lowers the limits: a path with 10 decay turns stays at 10 when this
        // owner's drive offers 6. Its age and traffic still start over.
        path->m_DecayTurns = std::max(path->m_DecayTurns, params.m_DecayTurns);
        path->m_DecayTraffic = std::max(path->m_DecayTraffic, params.m_DecayTraffic);
        path->m_Traffic = 0;
        // The path may have been bored by someone else, so the right to use it is granted here as
        // well.
        path->SetCanUse(owner, true);
        return;
    }
    int32_t endPaths = 0;
    paths.Begin(graph, to);
    for (NodePath* path = paths.Find(); path; path = paths.Next())
        ++endPaths;
    // The counts don't include the new path. With a limit of 3, a system that has 2 paths takes a
    // third normally, while one that already has 3 is crowded.
    const bool startCrowded = startPaths >= params.m_PathsPerSystem;
    const bool endCrowded = endPaths >= params.m_PathsPerSystem;

    NodePath bored;
    bored.m_Type = NodePath::TYPE_OPENED;
    bored.m_From = from;
    bored.m_To = to;
    bored.m_CreatedBy = owner->GetPlayerIndex();
    bored.m_CreatedTurn = turn;
    // Crowding doesn't stop the path from being made but cuts its life to at most 2 turns; a drive
    // that gives 1 turn keeps 1.
    bored.m_DecayTurns =
        (startCrowded || endCrowded) ? std::min(params.m_DecayTurns, 2) : params.m_DecayTurns;
    bored.m_DecayTraffic = params.m_DecayTraffic;
    const int32_t id = graph->AddPath(bored);
    // The right to use the path is set on the graph's own entry, found by its new id, because the
    // local one has already been handed over.
    if (NodePath* added = graph->FindPathById(id))
        added->SetCanUse(owner, true);
    m_NewNodePaths.push_back({id, owner->GetPlayerIndex(), fleet->GetID()});
    AddSpeechCue(owner->GetPlayerIndex(), kSpeechTunnelComplete);
    if (!startCrowded && !endCrowded)
        return;
    // When both ends are crowded, the event names the system just entered.
    StarSystem* crowded = endCrowded ? entered : start;
    PostEventToPlayer(owner, "EVENT_NEW_NODEPATH_UNSTABLE", FormatEventText(kUnstableText, s_UnstableSum),
                      FormatEventText(kUnstableText, s_UnstableMsg, crowded->m_Name.c_str(),
                                      start->m_Name.c_str(), entered->m_Name.c_str()),
                      crowded);
}

// Opened paths don't count as a link, so a system reached only by bored lines is still orphaned.
// Without a graph every system is.
int32_t StrategyServer::CountOrphanedSystems()
{
    int32_t orphaned = 0;
    // The conditional yields a temporary vector, which the const reference keeps alive until the
    // function ends.
    const std::vector<NodePath>& paths = m_pNodeGraph ? m_pNodeGraph->GetPaths() : std::vector<NodePath>();
    for (int32_t i = 0; i < GetSystemCount(); ++i) {
        bool linked = false;
        for (const NodePath& path : paths)
            if (path.m_Type == NodePath::TYPE_LAID_OUT && (path.m_From == i || path.m_To == i)) {
                linked = true;
                break;
            }
        if (!linked)
            ++orphaned;
    }
    LogDebug("%d systems orphaned from node drive path network.\n", orphaned);
    return orphaned;
}

void RegisterServerNodePathsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

DECLARE_LOCALIZED_STRING(s_KillHaltedSum, "EVENTSUM_SYSKILL_FLEET_HALTED");
DECLARE_LOCALIZED_STRING(s_KillHaltedMsg, "EVENTMSG_SYSKILL_FLEET_HALTED");
DECLARE_LOCALIZED_STRING(s_KillHaltedNodeSum, "EVENTSUM_SYSKILL_FLEET_HALTED_VIANODE");
DECLARE_LOCALIZED_STRING(s_KillHaltedNodeMsg, "EVENTMSG_SYSKILL_FLEET_HALTED_VIANODE");
DECLARE_LOCALIZED_STRING(s_KillLostSum, "EVENTSUM_SYSKILL_FLEET_DESTROYED_VIANODE");
DECLARE_LOCALIZED_STRING(s_KillLostMsg, "EVENTMSG_SYSKILL_FLEET_DESTROYED_VIANODE");
DECLARE_LOCALIZED_STRING(s_KillLostLeavingMsg, "EVENTMSG_SYSKILL_FLEET_DESTROYED_VIANODE_LEAVING");

// Must be called while the system still exists, since its id and name are read here. Fleets
// heading there outside node space, or by node only on a later leg, lose the target; those whose
// current node leg ends there are destroyed.
void StrategyServer::HaltFleetsForKilledSystem(StarSystem* system)
{
    if (!system)
        return;
    const uint32_t systemId = system->GetID();
    const char* systemName = system->m_Name.c_str();
    // Deletion waits until the walk by index is over, which also lets each event read its fleet
    // first.
    std::vector<uint32_t> doomed;
    for (int32_t i = 0; i < GetFleetCount(); ++i) {
        StarFleet* fleet = GetStarFleet(i);
        if (!fleet || fleet->m_FlightPlan.IsEmpty())
            continue;
        const char* label = nullptr;
        const char* summary = nullptr;
        const char* message = nullptr;
        const bool nodeLeg = fleet->IsFirstLegNode();
        NodeRoute route;
        if (fleet->m_FlightPlan.HasWaypoint(systemId)) {
            if (!nodeLeg) {
                fleet->RemovePathTarget(system);
                label = "EVENT_SYSKILL_FLEET_HALTED";
                summary = s_KillHaltedSum;
                message = s_KillHaltedMsg;
            } else if (fleet->m_FlightPlan.m_Waypoints.front().GetDestID() == systemId) {
                doomed.push_back(fleet->GetID());
                label = "EVENT_SYSKILL_FLEET_DESTROYED_VIANODE";
                summary = s_KillLostSum;
                message = s_KillLostMsg;
            } else {
                fleet->RemovePathTarget(system);
                label = "EVENT_SYSKILL_FLEET_HALTED_VIANODE";
                summary = s_KillHaltedNodeSum;
                message = s_KillHaltedNodeMsg;
            }
        } else if (nodeLeg && fleet->GetNextWaypoint(route) && route.m_From == systemId) {
            // Leaving the system through node space: the line dies with it.
            doomed.push_back(fleet->GetID());
            label = "EVENT_SYSKILL_FLEET_DESTROYED_VIANODE";
            summary = s_KillLostSum;
            message = s_KillLostLeavingMsg;
        }
        // The label stays null for a fleet that the system's death doesn't touch, and its owner
        // hears nothing.
        if (label)
            PostEventToPlayer(fleet->m_pOwner, label, FormatEventText(summary),
                              FormatEventText(message, systemName, fleet->m_Name.c_str()), fleet);
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        if (StarFleet* fleet = LookupObject<StarFleet>(*it))
            DeleteFleet(fleet, true, 0);
}
