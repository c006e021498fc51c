/*
 * Decides which new tasks an AI player takes on in a turn. AIGenerateTasks runs a fixed sequence
 * of generators chosen by species; a typical generator lists the tasks already present, picks a
 * target and a staging colony, asks the task class's IsValid and hands the new task to the
 * context, which owns it. The colonise and invasion generators read candidate lists stored in the
 * context, so AICollectColoniseCandidates and AICollectInvasionCandidates must have filled them
 * first. Order matters, because a task occupies its source colony: an earlier generator's task can
 * block a later one or be displaced by it. The task pointers in working lists are borrowed and
 * must be dropped before RemoveTask.
 */
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"

#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AINodeSubgraph.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AISituation.h"
#include "game/ai/AITask.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeRoute.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr uint32_t kShipFlagColonists = 0x1;
// Compared with AIColonyAttraction of the first colonise target: at this value or above there is
// no waiting. A system value of 40 with travel range 5 at distance 3 gives 200 / 10 = 20, which is
// just enough.
constexpr float kColonyWaitAttraction = 20.0f;
// Inclusive: if the first colonise turn was 12, waiting is still possible on turn 17 (17 - 12 = 5)
// and ends on turn 18.
constexpr int32_t kColonyWaitTurns = 5;
// The section capability of mining.
constexpr uint32_t kMiningSectionCapability = 16;
// Eggs farther than this many turns from their staging colony are left alone.
constexpr double kEggTravelTimeLimit = 10.0;

// A missing player reads as policy 0, the value at which the generators that test the policy do
// nothing. Some of them need at least 1, others at least 2.
int32_t Policy(const AIPlayerContext& context)
{
    return context.GetOwnPlayer() ? context.GetOwnPlayer()->m_Policy : 0;
}

// Without a client this is turn 0, which also keeps the turn-100 fallback in CollectWithSubgraph
// from firing.
int32_t Turn(const AIPlayerContext& context)
{
    return context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}

double Distance(const StarMapNode* a, const StarMapNode* b)
{
    return StarMapDistance(a, b);
}

// The developed colony with the greatest value; the first on a tie.
StarSystem* BestColony(const std::vector<StarSystem*>& colonies,
                       const std::function<double(StarSystem*)>& value)
{
    // The first colony is taken whatever its value, so a non-empty list without null entries gives
    // a result even when every score is 0. Later colonies must be strictly better, which keeps the
    // choice stable on ties. An empty list gives null, and callers have to test for it.
    StarSystem* best = nullptr;
    double bestValue = 0.0;
    for (StarSystem* colony : colonies) {
        const double v = value(colony);
        if (!best || v > bestValue) {
            best = colony;
            bestValue = v;
        }
    }
    return best;
}

bool Targets(const std::vector<AITask*>& tasks, uint32_t nodeId)
{
    return AIFindTaskByTarget(tasks, nodeId) != nullptr;
}

// Appends the task to the context and the working list.
AITask* Create(AIPlayerContext& context, std::unique_ptr<AITask> task,
               std::vector<AITask*>* working = nullptr)
{
    // Ownership passes to the context here; the returned pointer is only borrowed. Passing the
    // working list keeps later duplicate checks in the same loop aware of the new task, without
    // listing the context's tasks again.
    AITask* added = context.AddTask(std::move(task));
    if (added && working)
        working->push_back(added);
    return added;
}

// Null ship entries are skipped, and a single ship with the colonist flag is enough.
bool HasColonistShip(const StarFleet& fleet)
{
    for (const auto& ship : fleet.m_Ships)
        if (ship && ship->HasFlags(kShipFlagColonists))
            return true;
    return false;
}

bool HasAnyColony(const AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    // The null tests sit in the loop condition, so a missing client or player ends the loop before
    // anything is dereferenced and the answer is false.
    for (int32_t i = 0; client && own && i < client->GetSystemCount(); ++i)
        if (client->GetStarSystem(i) && client->GetStarSystem(i)->GetOwner() == own)
            return true;
    return false;
}

// Answers false when there is no subgraph at all, so it may only be asked once one is known to
// exist; CollectWithSubgraph makes sure of that through its flag.
bool SubgraphReaches(const AIPlayerContext& context, const StarSystem& system)
{
    return context.GetNodeSubgraph() && context.GetNodeSubgraph()->GroupOf(&system) != nullptr;
}

// The subgraph filter of the candidate lists, with its late fallback.
void CollectWithSubgraph(AIPlayerContext& context, const std::function<bool(StarSystem&)>& admit,
                         std::vector<StarSystem*>& out)
{
    const StrategyClient* client = context.GetClient();
    const bool subgraph = context.GetNodeSubgraph() != nullptr;
    // Each call starts by clearing the output, so the second pass replaces the first instead of
    // adding to it. Systems are kept in client index order, which later decides ties in the stable
    // sort.
    const auto fill = [&](bool subgraphTest) {
        out.clear();
        for (int32_t i = 0; client && i < client->GetSystemCount(); ++i) {
            StarSystem* system = client->GetStarSystem(i);
            if (!system || system->IsDestroyed() || !admit(*system))
                continue;
            if (subgraphTest && !SubgraphReaches(context, *system))
                continue;
            out.push_back(system);
        }
    };
    fill(subgraph);
    // The unfiltered retry needs four things together: nothing found, a subgraph that did the
    // filtering, turn 100 or later, and no strategic range. Before turn 100 an empty result stays
    // empty, so the player holds to its own part of the map.
    if (out.empty() && subgraph && Turn(context) >= 100 && !AIHasStrategicRange(context))
        fill(false);
}

void SortDescending(const AIPlayerContext& context, std::vector<StarSystem*>& systems,
                    const std::function<double(const StarSystem*)>& key, std::vector<uint32_t>& out)
{
    // The key is worked out once per system and stored beside it, because it searches for a base
    // or staging colony and would be costly to repeat in every comparison. Keys 0.1, 0.5, 0.5 come
    // out as second, third, first: equal keys keep their incoming order.
    std::vector<std::pair<double, StarSystem*>> keyed;
    for (StarSystem* system : systems)
        keyed.emplace_back(key(system), system);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // The old list is dropped even when no system was found, so candidates of an earlier turn
    // cannot linger.
    out.clear();
    for (const auto& [value, system] : keyed)
        out.push_back(system->GetID());
    (void)context;
}

} // namespace

// Looks in two places, since a colonist fleet may be under way or already there: first the
// player's own register for the system, then the fleets standing at it. AICollectColonizeTargets
// uses the answer to give such systems first call on the money.
bool AIColonistsHeadingFor(AIPlayerContext& context, uint32_t systemId)
{
    if (const AIRegister* own = AIGetOwnRegister(context, systemId))
        for (const AIRegisterEntry& entry : *own) {
            // An entry flagged as unable to arrive does not count as help on its way, even if the
            // fleet carries colonists.
            if (entry.m_Flags & AIRegisterEntry::kCannotArrive)
                continue;
            // The register stores ids rather than pointers. An id that no longer resolves, or
            // resolves to something other than a fleet, gives null and is passed over.
            const auto* fleet = dynamic_cast<const StarFleet*>(context.FindObject(entry.m_FleetId));
            if (fleet && HasColonistShip(*fleet))
                return true;
        }
    // A fleet that has arrived stands at the system and leaves the register
    // (idle fleets are not registered): it still counts, or the colonising
    // task would end on the turn its ship arrives.
    const StarSystem* system = AISystemById(context, systemId);
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (system)
        for (const StarFleet* fleet : system->m_Fleets)
            if (fleet && fleet->m_pOwner == own && HasColonistShip(*fleet))
                return true;
    return false;
}

// --- Task-list queries ---

void AIAddTask(AIPlayerContext& context, AITask* task)
{
    // Takes over the raw pointer: the caller must not delete it or add it a second time, as each
    // call creates a new owner.
    context.AddTask(std::unique_ptr<AITask>(task));
}

void AIListTasks(const AIPlayerContext& context, std::vector<AITask*>& out)
{
    // The output is cleared first and filled with borrowed pointers in the context's own order. It
    // is a snapshot, so tasks added or removed afterwards do not show up in it.
    out.clear();
    for (const auto& task : context.GetTasks())
        out.push_back(task.get());
}

void AIListTasksOfType(const AIPlayerContext& context, int32_t type, std::vector<AITask*>& out)
{
    out.clear();
    for (const auto& task : context.GetTasks())
        if (task->GetType() == type)
            out.push_back(task.get());
}

int32_t AICountTasksOfType(const AIPlayerContext& context, int32_t type)
{
    int32_t count = 0;
    for (const auto& task : context.GetTasks())
        count += task->GetType() == type ? 1 : 0;
    return count;
}

AITask* AIFindTaskByTarget(const std::vector<AITask*>& tasks, uint32_t nodeId)
{
    // Searches from the back, so if several tasks share a target the one latest in the list is
    // returned.
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
        if ((*it)->GetTarget() == nodeId)
            return *it;
    return nullptr;
}

AITask* AIFindTaskBySource(const std::vector<AITask*>& tasks, uint32_t nodeId)
{
    // Also runs from the back: when a colony sources several tasks, the latest in the list is the
    // one GenerateInvasions treats as the holder and may replace.
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
        if ((*it)->GetSource() == nodeId)
            return *it;
    return nullptr;
}

AITask* AIFindTaskOfTypeFor(const AIPlayerContext& context, int32_t type, uint32_t nodeId)
{
    std::vector<AITask*> tasks;
    AIListTasksOfType(context, type, tasks);
    return AIFindTaskByTarget(tasks, nodeId);
}

bool AIHasTaskFor(const AIPlayerContext& context, uint32_t nodeId)
{
    std::vector<AITask*> tasks;
    AIListTasks(context, tasks);
    return Targets(tasks, nodeId);
}

// Counts only the three goal types, so an ordinary invasion or colonise task at the same node does
// not stop a goal task from being made. Called with a one-element list it serves as a type test
// for that task.
bool AIHasGoalTask(const std::vector<AITask*>& tasks, uint32_t nodeId)
{
    return std::any_of(tasks.begin(), tasks.end(), [nodeId](const AITask* task) {
        const int32_t type = task->GetType();
        return task->GetTarget() == nodeId && (type == AITASK_ESCORT_GATE_INVADE_GOAL ||
                                               type == AITASK_COLONIZE_GOAL || type == AITASK_INVADE_GOAL);
    });
}

// --- Staging choices ---

StarSystem* AINearestDevelopedNeighbour(const AIPlayerContext& context, const StarSystem* system)
{
    const StrategyClient* client = context.GetClient();
    const NodeGraph* graph = client ? client->GetClientNodeGraph() : nullptr;
    if (!system || !graph)
        return nullptr;
    std::vector<int32_t> indices;
    const int32_t count = graph->ComputeNeighbors(system->m_Index, indices);
    std::vector<StarSystem*> colonies;
    AIDevelopedColonies(context, colonies);
    // Keeps only developed colonies that are graph neighbours of the system. Just the first count
    // entries of the index list are searched, as that is the number ComputeNeighbors reported. If
    // no colony is left, BestColony returns null.
    std::erase_if(colonies, [&](const StarSystem* colony) {
        return std::find(indices.begin(), indices.begin() + count, colony->m_Index) ==
               indices.begin() + count;
    });
    return BestColony(colonies, [system](StarSystem* colony) {
        // The score falls as distance grows, so the highest score is the nearest colony: distance
        // 2 gives 1 / 5 = 0.2 and distance 3 gives 0.1. The added 1 avoids a division by zero at
        // distance 0.
        const double d = Distance(colony, system);
        return 1.0 / (d * d + 1.0);
    });
}

double AISlowestEngineSpeed(const AIPlayerContext& context)
{
    const int32_t species = context.GetOwnPlayer() ? context.GetOwnPlayer()->m_Species : -1;
    const int32_t drive = SpeciesInfo::GetDriveType(species);
    double slowest = 0.0;
    bool any = false;
    // Unfilled engine slots are skipped. Drive types 0 to 2 are measured by FTL speed and 3 by
    // node speed; another drive type counts as speed 0. The any flag lets the first engine set the
    // minimum, which would otherwise stay at the initial 0.
    for (const SectionDictionary::Section* engine : context.m_BestEngineSections) {
        if (!engine)
            continue;
        double speed = 0.0;
        if (drive >= 0 && drive <= 2)
            speed = engine->m_FtlSpeed;
        else if (drive == 3)
            speed = engine->m_NodeSpeed;
        slowest = any ? std::min(slowest, speed) : speed;
        any = true;
    }
    return slowest;
}

StarSystem* AIBestStagingSystem(const AIPlayerContext& context, const StarMapNode* node)
{
    if (!node)
        return nullptr;
    std::vector<StarSystem*> own;
    const double reach = static_cast<double>(context.GetTravelRange()) * AISlowestEngineSpeed(context);
    // Strength counts by its square against squared distance. Leaving out reach, a colony of
    // strength 4 at distance 3 scores 16 / 10 = 1.6, and one of strength 2 at distance 1 scores 4
    // / 2 = 2.0 and wins. Reach is the same for every colony, so it does not alter the ranking
    // unless it is 0; then the scores tie and the first colony in the list is taken.
    return BestColony(AIStepDevelopedColonies(context, own), [node, reach](StarSystem* colony) {
        const double a = AIDefenceStrength(*colony);
        const double d = Distance(colony, node);
        return a * a * reach / (d * d + 1.0);
    });
}

// Strength affects which colony is chosen but not the number returned, which depends on distance
// alone and lies between 0 and 1. Zero means there is no staging colony.
double AIStagingAttraction(const AIPlayerContext& context, const StarMapNode* node)
{
    const StarSystem* staging = AIBestStagingSystem(context, node);
    if (!staging)
        return 0.0;
    const double d = Distance(staging, node);
    return 1.0 / (d * d + 1.0);
}

bool AIIsClearlyCloser(const AIPlayerContext& context, const StarMapNode* a, const StarMapNode* b)
{
    // The second node is the one tested for being closer, so the argument order matters. With a at
    // distance 3 and b at distance 1 the gap is 0.5 - 0.1 = 0.4. Far from home the same step
    // counts for little: 10 against 9 is about 0.012 - 0.010 = 0.002. Each node is measured from
    // its own best staging colony.
    return AIStagingAttraction(context, b) - AIStagingAttraction(context, a) >= kAIClearlyCloser;
}

// Weighs what the system is worth against the squared distance to the nearest base. A destroyed
// system or one without a base scores 0, which puts it behind candidates with a positive score but
// does not remove it from the list.
double AIColonyAttraction(const AIPlayerContext& context, const StarSystem* system)
{
    if (!system || system->IsDestroyed())
        return 0.0;
    const StarSystem* base = AINearestBase(context, system);
    if (!base)
        return 0.0;
    const double d = Distance(base, system);
    return AISystemValue(context, *system) * context.GetTravelRange() / (d * d + 1.0);
}

// --- Candidates of Prepare Turn ---

void AICollectColoniseCandidates(AIPlayerContext& context)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    std::vector<StarSystem*> systems;
    CollectWithSubgraph(
        context,
        [&](StarSystem& system) {
            // Only systems the player can currently see and that are free for a colony are
            // admitted; money, enemies and eggs are judged later, in AICollectColonizeTargets.
            return own && system.IsVisibleTo(own) && AISystemIsFreeForColony(context, system);
        },
        systems);
    SortDescending(
        context, systems, [&context](const StarSystem* s) { return AIColonyAttraction(context, s); },
        context.EditColoniseCandidates());
}

void AICollectInvasionCandidates(AIPlayerContext& context)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    std::vector<StarSystem*> systems;
    CollectWithSubgraph(
        context,
        [own](StarSystem& system) {
            const StrategyPlayer* owner = system.GetOwner();
            // Relation 0 or below makes an owner a target. Unowned systems and the player's own
            // never qualify.
            return own && owner && owner != own && own->RelationTo(owner) <= 0;
        },
        systems);
    SortDescending(
        context, systems, [&context](const StarSystem* s) { return AIStagingAttraction(context, s); },
        context.EditInvasionCandidates());
}

// --- Generators ---

void AIGenerateTasks(AIPlayerContext& context)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!own || !context.GetClient())
        return;
    // The sequence inside a case decides who gets a staging colony first. Egg hunting skips a base
    // that already sources a task, so the colonise and defence tasks made before it take
    // precedence; invasions come later still and may displace a holder.
    switch (own->m_Species) {
    case SPECIES_REZID:
        AIGenerateSteamrollTask(context);
        AIGenerateColonizeTasks(context);
        AIGenerateDefenceTasks(context);
        AIGenerateRezidInvasionTasks(context);
        AIGenerateGateEscorts(context);
        break;
    case SPECIES_VARU:
        AIGenerateSteamrollTask(context);
        AIGenerateColonizeTasks(context);
        AIGenerateDefenceTasks(context);
        AIGenerateKillEasterEggTasks(context);
        AIGenerateInvadeTasks(context);
        AIGenerateVaruExploration(context);
        break;
    case SPECIES_HUMAN:
    case SPECIES_REDEDO:
    case SPECIES_RORU:
        AIGenerateSteamrollTask(context);
        AIGenerateColonizeTasks(context);
        AIGenerateDefenceTasks(context);
        AIGenerateKillEasterEggTasks(context);
        AIGenerateInvadeTasks(context);
        AIGenerateExploration(context);
        break;
    default:
        // The non-player species runs no generator, common ones included.
        return;
    }
    // Goal tasks come after the species generators because they remove ordinary tasks aimed at the
    // same system. Run earlier, they would leave the tasks created afterwards in place beside
    // them.
    AIGenerateGoalTasks(context);
    AIGenerateInterceptTasks(context);
    AIGenerateMiningTasks(context);
    AIGenerateAdvanceIdleShipsTask(context);
    AIGenerateStockFreighterTasks(context);
    AIGenerateBlockadeAttacks(context);
}

void AIGenerateSteamrollTask(AIPlayerContext& context)
{
    // At most one such task is created while another exists, and it needs a policy of at least 1.
    if (Policy(context) > 0 && AICountTasksOfType(context, AITASK_STEAMROLL) == 0)
        Create(context, std::make_unique<AITSteamroll>());
}

void AIGenerateAdvanceIdleShipsTask(AIPlayerContext& context)
{
    if (AICountTasksOfType(context, AITASK_ADVANCE_IDLE_SHIPS) == 0)
        Create(context, std::make_unique<AITAdvanceIdleShips>());
}

void AICollectColonizeTargets(AIPlayerContext& context, std::vector<StarSystem*>& out)
{
    out.clear();
    StrategyPlayer* own = context.GetOwnPlayer();
    if (!own)
        return;
    PlayerBudget budget;
    own->ComputeBudget(budget, false);
    const double savings = budget.m_Savings;
    const double income = static_cast<double>(budget.m_ColonyIncome) + budget.m_TradeIncome +
                          budget.m_Interest + budget.m_PerformanceBonus;
    double running = budget.m_ColonyCosts;
    // Without income a player that owns a colony takes on no new ones. A player with no colony
    // goes on, and can then pay only out of savings.
    if (income <= 0.0 && HasAnyColony(context))
        return;
    // Affordable: ten times the cost within the savings, or at most 75 % of
    // the income (no income affords nothing this way).
    const auto affordable = [&](double cost) {
        // The cost passed in is the running total of colony costs, not just that of the new
        // colony. With income 1000 and costs of 600, an upkeep of 100 passes at 0.70; a second 100
        // makes 0.80 and fails unless savings exceed 8000.
        return 10.0 * cost < savings || (income > 0.0 && cost / income <= 0.75);
    };
    const bool rezid = own->m_Species == SPECIES_REZID;
    std::vector<StarSystem*> candidates;
    for (uint32_t id : context.GetColoniseCandidates())
        if (StarSystem* system = AISystemById(context, id))
            candidates.push_back(system);
    // The first pass takes only systems that colonists are already heading for or standing at, so
    // their upkeep is reserved before new ventures are considered. It asks for neither a base nor
    // gates, since the ship has already set out.
    for (StarSystem* system : candidates) {
        const double cost = running + system->EstimateColonyUpkeep(own);
        if (!affordable(cost) || AIEnemyStrengthAt(context, *system) >= 1 || system->m_EasterEggID != -1 ||
            !AIColonistsHeadingFor(context, system->GetID()))
            continue;
        out.push_back(system);
        // The total grows only when a system is accepted. One that is too dear is skipped without
        // ending the loop, so a cheaper one further down may still fit.
        running = cost;
    }
    // The second pass spends what room is left on the remaining candidates, in their order of
    // attraction. These need a base to launch from, and a Rezid player needs its own gate at both
    // ends.
    for (StarSystem* system : candidates) {
        if (std::find(out.begin(), out.end(), system) != out.end())
            continue;
        const double cost = running + system->EstimateColonyUpkeep(own);
        if (!affordable(cost) || AIEnemyStrengthAt(context, *system) >= 1 || system->m_EasterEggID != -1)
            continue;
        const StarSystem* base = AINearestBase(context, system);
        if (!base || (rezid && !(system->HasGate(own) && base->HasGate(own))))
            continue;
        out.push_back(system);
        running = cost;
    }
}

// Holds back weak colonise targets while a scouting move may still turn up something better. Only
// the first target is measured, and that is one with colonists inbound if there is such a system,
// not necessarily the most attractive of the list.
bool AIColonizeShouldWait(AIPlayerContext& context, const std::vector<StarSystem*>& candidates)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own || candidates.empty() ||
        AIColonyAttraction(context, candidates.front()) >= kColonyWaitAttraction)
        return false;
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        const StarFleet* fleet = client->GetStarFleet(i);
        if (!fleet || fleet->m_pOwner != own || fleet->HasFlags(StarFleet::FLAG_HELD) ||
            !fleet->GetWaypoints())
            continue;
        const StarSystem* end = AISystemById(context, fleet->GetWaypoints()->back().GetDestID());
        // Only a journey ending at an unowned system the player cannot yet see is worth waiting
        // for, because that is where a new colonise candidate could appear.
        if (!end || end->GetOwner() || end->IsVisibleTo(own))
            continue;
        AIFleetProfile profile;
        AIFleetProfileOf(own, fleet, profile);
        std::vector<AIFleetLeg> legs;
        AIFleetLegs(context, fleet, profile, 1, legs);
        // A fleet whose profile does not allow the whole measured path is no reason to wait; one
        // fleet that can make its trip is enough.
        if (AIFleetCanMakeTrip(profile, AIMeasurePath(context, AILegsAsPath(fleet, legs))))
            return true;
    }
    return false;
}

void AIGenerateColonizeTasks(AIPlayerContext& context)
{
    if (Policy(context) <= 1 || !context.GetColonizationAllowed())
        return;
    std::vector<StarSystem*> candidates;
    AICollectColonizeTargets(context, candidates);
    if (candidates.empty())
        return;
    const int32_t turn = Turn(context);
    // Zero stands for not yet set. The clock starts on the first turn with an affordable target,
    // so turns without targets do not use up the waiting period.
    if (context.GetFirstColoniseTurn() == 0)
        context.SetFirstColoniseTurn(turn);
    if (turn - context.GetFirstColoniseTurn() <= kColonyWaitTurns &&
        AIColonizeShouldWait(context, candidates))
        return;
    std::vector<AITask*> tasks;
    AIListTasksOfType(context, AITASK_COLONIZE, tasks);
    std::vector<AITask*> atTasks;
    AIListTasksOfType(context, AITASK_COLONIZE_AT, atTasks);
    for (StarSystem* candidate : candidates) {
        const uint32_t id = candidate->GetID();
        // A target served by either kind of colonise task is skipped. Both lists are updated as
        // tasks are created, so a repeated candidate would not get a second one.
        if (Targets(tasks, id) || Targets(atTasks, id))
            continue;
        // Colonising on the spot is tried first because it needs no source colony. Only when it is
        // not valid is a task from the nearest base considered.
        if (AITColonizeAt::IsValid(context, id)) {
            Create(context, std::make_unique<AITColonizeAt>(id), &atTasks);
            continue;
        }
        const StarSystem* source = AINearestBase(context, candidate);
        if (source && AITColonize::IsValid(context, source->GetID(), id))
            Create(context, std::make_unique<AITColonize>(source->GetID(), id), &tasks);
    }
}

namespace {

// One defence task of the type for every threatened system that has none,
// staged at the system's best staging colony.
template <typename Task>
void GenerateDefence(AIPlayerContext& context, int32_t type, const std::vector<StarSystem*>& threatened)
{
    std::vector<AITask*> tasks;
    AIListTasksOfType(context, type, tasks);
    // Tasks are created in the order given, so the caller sorts by need beforehand. The source is
    // not checked against other tasks: one strong colony may stage the defence of several systems.
    for (StarSystem* system : threatened) {
        if (Targets(tasks, system->GetID()))
            continue;
        if (const StarSystem* staging = AIBestStagingSystem(context, system))
            Create(context, std::make_unique<Task>(staging->GetID(), system->GetID()), &tasks);
    }
}

} // namespace

void AIGenerateDefenceTasks(AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (Policy(context) == 0 || !client || !own)
        return;
    // Only a Rezid player's gates are defended.
    const bool rezid = own->m_Species == SPECIES_REZID;
    std::vector<StarSystem*> gates;
    std::vector<StarSystem*> colonies;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetStarSystem(i);
        if (!system || system->IsDestroyed())
            continue;
        const StrategyPlayer* owner = system->GetOwner();
        if (owner == own && AIDefenceNeed(context, *system) != 0)
            colonies.push_back(system);
        else if (rezid && owner != own && (!owner || own->RelationTo(owner) > 0) && system->HasGate(own) &&
                 AIGateDefenceNeed(context, *system) != 0)
            gates.push_back(system);
    }
    if (rezid) {
        AISortByGateDefenceNeed(context, gates);
        GenerateDefence<AITDefendGateIncoming>(context, AITASK_DEFEND_GATE_INCOMING, gates);
    }
    AISortByDefenceNeed(context, colonies);
    GenerateDefence<AITDefendColonyIncoming>(context, AITASK_DEFEND_COLONY_INCOMING, colonies);
}

void AICollectEasterEggTargets(AIPlayerContext& context, std::vector<StarSystem*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    if (!client)
        return;
    std::vector<AITask*> tasks;
    AIListTasksOfType(context, AITASK_KILL_EASTER_EGG, tasks);
    std::vector<AITask*> all;
    AIListTasks(context, all);
    // One candidate per staging colony, nearest by travel time first.
    std::vector<const StarSystem*> used;
    std::vector<std::pair<double, StarSystem*>> kept;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetStarSystem(i);
        // Systems that already have an egg task are left out here, so the caller can add a task
        // for each result without testing again.
        if (!system || system->IsDestroyed() || Targets(tasks, system->GetID()))
            continue;
        StarSystem* base = AINearestBase(context, system);
        // A base already sourcing a task of whatever type is unavailable, and so is one claimed
        // earlier in this loop. The claim goes to the first system in client order that passes all
        // the tests; the sort by time afterwards only orders the winners.
        if (!base || AIFindTaskBySource(all, base->GetID()) ||
            std::find(used.begin(), used.end(), base) != used.end() ||
            !AITKillEasterEgg::IsValid(context, base->GetID(), system->GetID()))
            continue;
        // The path is timed last, after the other tests. A system beyond the limit does not claim
        // its base, so a later system can still use it; a time of exactly 10 is accepted.
        const double time = AIPathTime(context, 1, base, system);
        if (time > kEggTravelTimeLimit)
            continue;
        kept.emplace_back(time, system);
        used.push_back(base);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [time, system] : kept)
        out.push_back(system);
}

void AIGenerateKillEasterEggTasks(AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (Policy(context) <= 0 || !client || !own)
        return;
    std::vector<StarSystem*> candidates;
    AICollectEasterEggTargets(context, candidates);
    std::vector<AITask*> tasks;
    AIListTasksOfType(context, AITASK_KILL_EASTER_EGG, tasks);
    const int32_t limit = AIEasterEggTaskLimit(context);
    for (StarSystem* system : candidates) {
        // The limit covers existing tasks as well as new ones: with a limit of 3 and 2 tasks
        // running, one candidate gets a task. As the candidates come sorted by time, the quickest
        // to reach are served first.
        if (static_cast<int32_t>(tasks.size()) >= limit)
            break;
        const StarSystem* base = AINearestBase(context, system);
        if (base)
            Create(context, std::make_unique<AITKillEasterEgg>(base->GetID(), system->GetID()), &tasks);
    }
    if (own->m_Species != SPECIES_REZID)
        return;
    // A Rezid player also goes for the eggs its gates reach.
    for (int32_t i = 0; i < client->GetSystemCount() && static_cast<int32_t>(tasks.size()) < limit; ++i) {
        StarSystem* system = client->GetStarSystem(i);
        if (!system || system->IsDestroyed() || !system->HasGate(own) || Targets(tasks, system->GetID()))
            continue;
        const StarSystem* base = AINearestBase(context, system);
        if (base && AITKillEasterEgg::IsValid(context, base->GetID(), system->GetID()))
            Create(context, std::make_unique<AITKillEasterEgg>(base->GetID(), system->GetID()), &tasks);
    }
}

namespace {

using MakeInvasion = std::function<std::unique_ptr<AITask>(uint32_t, uint32_t)>;
using InvasionTest = std::function<bool(AIPlayerContext&, uint32_t, uint32_t)>;

// One invasion per staging system: a candidate whose staging system already
// sources a task replaces that task only when it is clearly closer.
void GenerateInvasions(AIPlayerContext& context, int32_t type, const InvasionTest& valid,
                       const MakeInvasion& make, bool escortRule)
{
    // Two lists are kept for two questions: ofType tells whether the target already has a task of
    // this type, all tells whether the staging colony is already in use by a task of whatever
    // type.
    std::vector<AITask*> ofType;
    AIListTasksOfType(context, type, ofType);
    std::vector<AITask*> all;
    AIListTasks(context, all);
    // A copy, so the loop does not depend on the context's list staying unchanged while tasks are
    // added and removed.
    const std::vector<uint32_t> candidates = context.GetInvasionCandidates();
    for (uint32_t id : candidates) {
        StarSystem* candidate = AISystemById(context, id);
        if (!candidate || Targets(ofType, id))
            continue;
        const StarSystem* staging = AIBestStagingSystem(context, candidate);
        if (!staging || !valid(context, staging->GetID(), id))
            continue;
        if (AITask* holder = AIFindTaskBySource(all, staging->GetID())) {
            // An escort task's gate run is never displaced by another candidate.
            const int32_t held = holder->GetType();
            const bool escorted = held == AITASK_ESCORT_GATE;
            if (escortRule && escorted)
                continue;
            const auto* heldTarget =
                dynamic_cast<const StarMapNode*>(context.FindObject(holder->GetTarget()));
            // The holder stays if its target no longer resolves to a map node, or if the new
            // candidate is not closer by the required margin. Without that margin two similar
            // targets could keep displacing each other.
            if (!heldTarget || !AIIsClearlyCloser(context, heldTarget, candidate))
                continue;
            // The holder is taken out of both lists before the context removes it; otherwise the
            // searches for later candidates would follow a pointer to a removed task.
            std::erase(all, holder);
            std::erase(ofType, holder);
            context.RemoveTask(holder);
        }
        AITask* added = Create(context, make(staging->GetID(), id), &ofType);
        // Create has updated ofType only. Adding the task to all as well marks the staging colony
        // as taken for the candidates that follow.
        if (added)
            all.push_back(added);
    }
}

} // namespace

void AIGenerateInvadeTasks(AIPlayerContext& context)
{
    // Needs a policy of at least 2 as well as the research.
    if (Policy(context) <= 1 || !AIHasResearched(context, "CCC_BtlCmp"))
        return;
    GenerateInvasions(
        context, AITASK_INVADE, &AITInvade::IsValid,
        [](uint32_t s, uint32_t t) { return std::make_unique<AITInvade>(s, t); }, false);
}

void AIGenerateEscortGateInvadeTasks(AIPlayerContext& context)
{
    GenerateInvasions(
        context, AITASK_ESCORT_GATE_INVADE, &AITEscortGateInvade::IsValid,
        [](uint32_t s, uint32_t t) { return std::make_unique<AITEscortGateInvade>(s, t); }, true);
}

void AIGenerateInvadeGateTasks(AIPlayerContext& context)
{
    GenerateInvasions(
        context, AITASK_INVADE_GATE, &AITInvadeGate::IsValid,
        [](uint32_t s, uint32_t t) { return std::make_unique<AITInvadeGate>(s, t); }, false);
}

void AIGenerateRezidInvasionTasks(AIPlayerContext& context)
{
    // The policy and research conditions are tested here for both generators, which do not test
    // them themselves. Escorts go first; the gate invasions then find the new escort tasks as
    // holders and may replace one, but only for a clearly closer target.
    if (Policy(context) <= 1 || !AIHasResearched(context, "CCC_BtlCmp"))
        return;
    AIGenerateEscortGateInvadeTasks(context);
    AIGenerateInvadeGateTasks(context);
}

void AIGenerateGoalTasks(AIPlayerContext& context)
{
    std::vector<StarSystem*> goals;
    // Only the system ids of the goal table are used; ids that no longer resolve to a system are
    // dropped.
    for (const auto& [id, factor] : context.GetSystemGoalFactors())
        if (StarSystem* system = AISystemById(context, id))
            goals.push_back(system);
    if (goals.empty())
        return;
    std::vector<AITask*> all;
    AIListTasks(context, all);
    std::vector<AITask*> marked;
    for (StarSystem* goal : goals) {
        const uint32_t g = goal->GetID();
        if (AIHasGoalTask(all, g))
            continue;
        AITask* added = nullptr;
        const StarSystem* base = AINearestBase(context, goal);
        const StarSystem* staging = AIBestStagingSystem(context, goal);
        // The first valid kind wins: colonise from the nearest base, then an escorted gate
        // invasion, then a plain invasion, the last two from the best staging colony. A goal
        // system therefore gets no more than one goal task.
        if (base && AITColonizeGoal::IsValid(context, base->GetID(), g))
            added = Create(context, std::make_unique<AITColonizeGoal>(base->GetID(), g));
        else if (staging && AITEscortGateInvadeGoal::IsValid(context, staging->GetID(), g))
            added = Create(context, std::make_unique<AITEscortGateInvadeGoal>(staging->GetID(), g));
        else if (staging && AITInvadeGoal::IsValid(context, staging->GetID(), g))
            added = Create(context, std::make_unique<AITInvadeGoal>(staging->GetID(), g));
        // If no kind is valid, the ordinary tasks aimed at this system are left alone, so it does
        // not lose the attention it already has.
        if (!added)
            continue;
        all.push_back(added);
        for (AITask* task : all)
            if (task != added && task->GetTarget() == g && !AIHasGoalTask({task}, g) &&
                std::find(marked.begin(), marked.end(), task) == marked.end())
                marked.push_back(task);
    }
    // Removal waits until the goals are done, because the list all is still searched for each
    // further goal and must not hold pointers to removed tasks.
    for (AITask* task : marked)
        context.RemoveTask(task);
}

void AIGenerateInterceptTasks(AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (Policy(context) == 0 || !client || !own)
        return;
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        StarFleet* fleet = client->GetStarFleet(i);
        // Only fleets whose owner stands at relation 0 are intercepted, which is narrower than the
        // 0 or below used for invasions. The task target is the fleet's own id, and the context is
        // asked anew for each fleet, so tasks made in this loop count too.
        if (!fleet || !fleet->m_pOwner || fleet->m_pOwner == own || own->RelationTo(fleet->m_pOwner) != 0 ||
            AIHasTaskFor(context, fleet->GetID()))
            continue;
        const StarSystem* staging = AIBestStagingSystem(context, fleet);
        if (staging && AITInterceptEnemy::IsValid(context, staging->GetID(), fleet->GetID()))
            Create(context, std::make_unique<AITInterceptEnemy>(staging->GetID(), fleet->GetID()));
    }
}

void AIGenerateMiningTasks(AIPlayerContext& context)
{
    if (Policy(context) <= 1 || !context.HasSectionWithCapabilities(kMiningSectionCapability))
        return;
    std::vector<AITask*> tasks;
    AIListTasksOfType(context, AITASK_MINING, tasks);
    std::vector<StarSystem*> sites;
    AIMiningSites(context, sites);
    // May be zero or negative: with 3 wanted and 5 running it is -2, and the loop stops before the
    // first site. The return trips further down are still handled.
    const int32_t wanted = AIWantedMiningTasks(context) - static_cast<int32_t>(tasks.size());
    int32_t created = 0;
    for (StarSystem* site : sites) {
        if (created >= wanted)
            break;
        if (Targets(tasks, site->GetID()))
            continue;
        const StarSystem* staging = AIBestStagingSystem(context, site);
        // Create is part of the condition, so created rises only when the context really took the
        // task.
        if (staging && AITMining::IsValid(context, staging->GetID(), site->GetID()) &&
            Create(context, std::make_unique<AITMining>(staging->GetID(), site->GetID()), &tasks))
            ++created;
    }
    // Return trips for full holds. A fleet that already has a return trip
    // gets no second one (its ships are free again between turns).
    std::vector<AITask*> trips;
    AIListTasksOfType(context, AITASK_MINING_RETURN, trips);
    std::vector<StarFleet*> returning;
    AIOreReturnCandidates(context, returning);
    for (StarFleet* fleet : returning) {
        const StarSystem* staging = AIBestStagingSystem(context, fleet);
        const uint32_t id = fleet->GetID();
        // Mining tasks name their fleet in the aux id. A fleet listed there by a mining task or a
        // return trip is busy and gets no new trip.
        const auto carries = [id](const AITask* task) { return task->GetAux() == id; };
        if (!staging || std::any_of(tasks.begin(), tasks.end(), carries) ||
            std::any_of(trips.begin(), trips.end(), carries))
            continue;
        const uint32_t s = staging->GetID();
        // The staging colony is both source and target of a return trip; the fleet to bring home
        // is passed as the third id.
        if (AITMiningReturn::IsValid(context, s, s, id))
            Create(context, std::make_unique<AITMiningReturn>(s, s, id), &trips);
    }
}

void AIGenerateStockFreighterTasks(AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    const TradeSectorList* trade = client ? client->GetTradeSectorList() : nullptr;
    if (!own || !trade || !own->m_bCanTrade || !AIHasResearched(context, "CCC_FTLEcon"))
        return;
    // The trade list's systems: each route's two ends, first mention first.
    std::vector<StarSystem*> systems;
    const auto add = [&](int32_t index) {
        // Routes store system indices, so each end is looked up by scanning the systems. One that
        // is already in the list is not added again, which gives a hub shared by several routes a
        // single entry.
        for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
            StarSystem* system = client->GetStarSystem(i);
            if (system && system->m_Index == index &&
                std::find(systems.begin(), systems.end(), system) == systems.end())
                systems.push_back(system);
        }
    };
    for (const TradeRoute& route : trade->m_Routes) {
        add(route.m_FromIndex);
        add(route.m_ToIndex);
    }
    std::vector<AITask*> tasks;
    AIListTasksOfType(context, AITASK_STOCK_FREIGHTERS, tasks);
    for (StarSystem* system : systems) {
        if (Targets(tasks, system->GetID()))
            continue;
        // The source must be a developed colony next to the system in the node graph; a system
        // without one gets no freighters, however near other colonies are.
        const StarSystem* source = AINearestDevelopedNeighbour(context, system);
        if (source && AITStockFreighters::IsValid(context, source->GetID(), system->GetID()))
            Create(context, std::make_unique<AITStockFreighters>(source->GetID(), system->GetID()), &tasks);
    }
}

void AIGenerateDeployGateTasks(AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    std::vector<AITask*> tasks;
    AIListTasksOfType(context, AITASK_DEPLOY_GATE_AT, tasks);
    // Works without a source colony, so the only conditions are that the system exists, has no
    // such task yet and passes IsValid.
    for (int32_t i = 0; client && i < client->GetSystemCount(); ++i) {
        const StarSystem* system = client->GetStarSystem(i);
        if (!system || system->IsDestroyed() || Targets(tasks, system->GetID()) ||
            !AITDeployGateAt::IsValid(context, system->GetID()))
            continue;
        Create(context, std::make_unique<AITDeployGateAt>(system->GetID()), &tasks);
    }
}

void AIGateDeploymentCandidates(const AIPlayerContext& context, std::vector<StarSystem*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return;
    // The player's colonies are gathered once up front, so the second loop compares each candidate
    // with this short list instead of with every system.
    std::vector<const StarSystem*> colonies;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        const StarSystem* system = client->GetStarSystem(i);
        if (system && system->GetOwner() == own)
            colonies.push_back(system);
    }
    std::vector<std::pair<double, StarSystem*>> keyed;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetStarSystem(i);
        // Left out are systems the player cannot see, that already have its gate, or that hold
        // enemies or an egg.
        if (!system || system->IsDestroyed() || !system->IsVisibleTo(own) || system->HasGate(own) ||
            AIEnemyStrengthAt(context, *system) > 0 || system->m_EasterEggID != -1)
            continue;
        double closeness = 0.0;
        if (!colonies.empty()) {
            double nearest = kAIFloatMax;
            for (const StarSystem* colony : colonies)
                nearest = std::min(nearest, Distance(colony, system));
            // Turns distance into a key that sorts highest first: a nearest colony 1 away gives
            // 0.5, 4 away gives 0.2. With no colony at all every key stays 0 and the list order is
            // kept.
            closeness = 1.0 / (nearest + 1.0);
        }
        keyed.emplace_back(closeness, system);
    }
    // Stable: systems at equal distance keep their list order, so every
    // machine and every run of a game agrees.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [closeness, system] : keyed)
        out.push_back(system);
}

void AICreateRespondAttackTask(AIPlayerContext& context, StarSystem* system, int32_t value)
{
    // One task of this type per system: while it exists, a further call does nothing, and the
    // value given with that call is not passed on to the existing task.
    if (system && !AIFindTaskOfTypeFor(context, AITASK_RESPOND_ATTACK_SYSTEM, system->GetID()))
        Create(context, std::make_unique<AITRespondAttackSystem>(context, system->GetID(), value));
}

void AICreateRespondDefendTask(AIPlayerContext& context, StarSystem* system, int32_t value)
{
    // Checked separately from the attack response, so a system can have one task of each kind at
    // the same time.
    if (system && !AIFindTaskOfTypeFor(context, AITASK_RESPOND_DEFEND_SYSTEM, system->GetID()))
        Create(context, std::make_unique<AITRespondDefendSystem>(context, system->GetID(), value));
}

// --- The context's panic systems ---

void AIPlayerContext::SetPanicSystem(uint32_t systemId)
{
    const auto* system = dynamic_cast<const StarSystem*>(FindObject(systemId));
    // An id that is unknown, belongs to something other than a system, or names a destroyed system
    // is ignored. The duplicate test keeps each id in the list once, so repeated alarms do not
    // make it grow.
    if (!system || system->IsDestroyed() || IsPanicSystem(systemId))
        return;
    m_PanicSystems.push_back(systemId);
}

bool AIPlayerContext::IsPanicSystem(uint32_t systemId) const
{
    return std::find(m_PanicSystems.begin(), m_PanicSystems.end(), systemId) != m_PanicSystems.end();
}
