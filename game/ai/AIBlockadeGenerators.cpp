// The generators that escort a Rezid player's gate ships to new systems and
// that answer blockades: each exploration candidate (or gate deployment
// candidate) without a task, in reach and not hidden behind another task's
// target gets an escort, within the explore budget; each reported blockade
// that the attack task admits gets one, staged at the best staging colony.
#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <memory>

namespace {

constexpr double kRangeMargin = 0.05;
// Gate deployment candidates within this many travel ranges of a colony.
constexpr double kDeploymentReach = 2.5;

int32_t Policy(const AIPlayerContext& context)
{
    return context.GetOwnPlayer() ? context.GetOwnPlayer()->m_Policy : 0;
}

// The player's colony nearest to the node by straight distance; the first on a tie.
const StarSystem* NearestColony(const AIPlayerContext& context, const StarMapNode* node)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    return own ? AINearestSystem(context, node,
                                 [own](const StarSystem& system) { return system.GetOwner() == own; })
               : nullptr;
}

bool Targets(const std::vector<AITask*>& tasks, uint32_t nodeId)
{
    return AIFindTaskByTarget(tasks, nodeId) != nullptr;
}

// The staging colony of a reported node that may get an attack task; null
// when the node is gone, has a task or fails the admission test.
StarSystem* BlockadeStaging(AIPlayerContext& context, const std::vector<AITask*>& tasks, uint32_t nodeId)
{
    const StarMapNode* node = AINodeById(context, nodeId);
    if (!node || !AINodeIsLive(context, nodeId))
        return nullptr;
    StarSystem* staging = AIBestStagingSystem(context, node);
    if (!staging || Targets(tasks, nodeId) || !AITAttackBlockade::IsValid(context, staging->GetID(), nodeId))
        return nullptr;
    return staging;
}

} // namespace

// --- Gate escorts ---

bool AIGateEscortStep(AIPlayerContext& context, double range)
{
    const int32_t budget = AIExploreBudget(context);
    std::vector<AITask*> escorts;
    AIListTasksOfType(context, AITASK_ESCORT_GATE, escorts);
    if (budget < static_cast<int32_t>(escorts.size())) {
        AITrimTasks(context, escorts, budget);
        return true;
    }
    int32_t count = static_cast<int32_t>(escorts.size());
    const std::vector<uint32_t> candidates = context.GetExplorationCandidates();
    for (uint32_t id : candidates) {
        if (count >= budget)
            break;
        auto* target = GalaxySystemOf(AINodeById(context, id));
        if (!target || AIEnemyStrengthAt(context, *target) >= 1 || target->m_EasterEggID != -1)
            continue;
        const StarSystem* colony = NearestColony(context, target);
        if (!colony || StarMapDistance(colony, target) > range - kRangeMargin)
            continue;
        StarSystem* base = AINearestBase(context, target);
        if (!base || AIHasTaskFor(context, id) || AIIsShadowed(context, escorts, base, target) ||
            AIOwnFleetOnTheWay(context, id))
            continue;
        escorts.push_back(context.AddTask(std::make_unique<AITEscortGate>(base->GetID(), id)));
        ++count;
    }
    return budget <= count;
}

void AIGateEscortsForDeployment(AIPlayerContext& context)
{
    const int32_t budget = AIExploreBudget(context);
    std::vector<AITask*> escorts;
    AIListTasksOfType(context, AITASK_ESCORT_GATE, escorts);
    if (budget < static_cast<int32_t>(escorts.size())) {
        AITrimTasks(context, escorts, budget);
        return;
    }
    std::vector<AITask*> deployments;
    AIListTasksOfType(context, AITASK_DEPLOY_GATE_AT, deployments);
    const double reach = kDeploymentReach * context.GetTravelRange();
    std::vector<StarSystem*> candidates;
    AIGateDeploymentCandidates(context, candidates);
    for (StarSystem* node : candidates) {
        const uint32_t id = node->GetID();
        if (Targets(escorts, id) || Targets(deployments, id))
            continue;
        const StarSystem* colony = NearestColony(context, node);
        if (!colony || StarMapDistance(colony, node) > reach)
            continue;
        StarSystem* base = AINearestBase(context, node);
        if (!base || !AITEscortGate::IsValid(context, base->GetID(), id) ||
            AIIsShadowed(context, escorts, base, node) || AIIsShadowed(context, deployments, base, node))
            continue;
        escorts.push_back(context.AddTask(std::make_unique<AITEscortGate>(base->GetID(), id)));
    }
}

void AIGenerateGateEscorts(AIPlayerContext& context)
{
    if (Policy(context) <= 1)
        return;
    const double r = context.GetTravelRange();
    if (!AIGateEscortStep(context, r)) {
        // Nothing to colonise: the escorts may reach farther out.
        std::vector<StarSystem*> colonise;
        AICollectColonizeTargets(context, colonise);
        if (colonise.empty())
            for (double factor : {2.0, 3.0, 4.0})
                if (AIGateEscortStep(context, factor * r))
                    break;
    }
    AIGenerateDeployGateTasks(context);
    AIGateEscortsForDeployment(context);
}

// --- Blockades ---

void AIGenerateBlockadeAttacks(AIPlayerContext& context)
{
    if (Policy(context) == 0)
        return;
    // The admission tests search paths, which report blockades: those wait
    // in the side list until the merge.
    context.SetCollectingBlockades(true);
    std::vector<AITask*> attacks;
    AIListTasksOfType(context, AITASK_ATTACK_BLOCKADE, attacks);
    const std::vector<AIPlayerContext::BlockadeReport> reports = context.GetBlockadeReports();
    for (const AIPlayerContext::BlockadeReport& report : reports) {
        if (report.m_TaskSerial == 0)
            continue;
        if (StarSystem* staging = BlockadeStaging(context, attacks, report.m_NodeId))
            attacks.push_back(context.AddTask(
                std::make_unique<AITAttackBlockade>(&context, staging->GetID(), report.m_NodeId, 0)));
    }
    const bool flagged = std::any_of(attacks.begin(), attacks.end(), [](const AITask* task) {
        return static_cast<const AITAttackBlockade*>(task)->m_Flag != 0;
    });
    if (!flagged) {
        // Blockades no task reported (its task ended) go first.
        for (const AIPlayerContext::BlockadeReport& report : reports) {
            if (report.m_TaskSerial != 0)
                continue;
            if (StarSystem* staging = BlockadeStaging(context, attacks, report.m_NodeId))
                attacks.push_back(context.AddTask(
                    std::make_unique<AITAttackBlockade>(&context, staging->GetID(), report.m_NodeId, 1),
                    true));
        }
    }
    AIMergeBlockadeReports(context);
}

void AIMergeBlockadeReports(AIPlayerContext& context)
{
    context.SetCollectingBlockades(false);
    const int32_t turn = context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
    std::vector<AIPlayerContext::BlockadeReport> collected;
    collected.swap(context.EditCollectedBlockadeReports());
    auto& reports = context.EditBlockadeReports();
    for (const AIPlayerContext::BlockadeReport& side : collected) {
        auto it = std::find_if(reports.begin(), reports.end(),
                               [&side](const auto& report) { return report.m_NodeId == side.m_NodeId; });
        if (it == reports.end()) {
            reports.push_back(side);
            continue;
        }
        it->m_Turn = turn;
        // The side report names the task that was evaluated when it was made.
        const AITask* held = context.FindTask(it->m_TaskSerial);
        const AITask* fresh = context.FindTask(side.m_TaskSerial);
        if (fresh && (!held || fresh->GetPriority() > held->GetPriority()))
            it->m_TaskSerial = fresh->GetSerial();
    }
}
