/*
 * Provides what the task classes share: the table of names and base priorities by type id, and the
 * default handling of nodes. The defaults report a task as finished once a node it needs is no
 * longer live, set a removed node's id to 0, and write the trace line. Evaluate is empty in these
 * bases, and derived classes override it. AITAttackBlockade alone computes its priority here, from
 * the task that reported the blockade.
 */
#include "game/ai/AITask.h"

#include "engine/core/Log.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/galaxy/StarMapNode.h"

#include <algorithm>

namespace {

struct TaskTypeInfo {
    const char* m_Name;
    int32_t m_Priority;
};

// Indexed by type id, so row order must match AITaskType. The empty rows hold places 13 and 15;
// without them every later type would take its neighbour's name and priority. A missing last row
// would still compile and leave a null name.
constexpr TaskTypeInfo kTaskTypes[kAITaskTypeCount] = {
    {"AITSteamroll", 1250},
    {"AITExplore", 600},
    {"AITExploreInForce", 550},
    {"AITEscortGate", 700},
    {"AITEscortGateInvade", 400},
    {"AITEscortGateInvadeGoal", 950},
    {"AITDeployGateAt", 1400},
    {"AITColonize", 900},
    {"AITColonizeGoal", 970},
    {"AITColonizeAt", 1300},
    {"AITInvade", 500},
    {"AITInvadeGate", 1000},
    {"AITInvadeGoal", 930},
    {"", 0},
    {"AITDefendColonyIncoming", 1100},
    {"", 0},
    {"AITDefendGateIncoming", 1200},
    {"AITKillEasterEgg", 800},
    {"AITInterceptEnemy", 850},
    {"AITMining", 1030},
    {"AITMiningReturn", 1050},
    {"AITAttackBlockade", 100},
    {"AITAdvanceIdleShips", 0},
    {"AITStockFreighters", 50},
    {"AITRespondAttackSystem", 980},
    {"AITRespondDefendSystem", 990},
};

void Forget(uint32_t& node, uint32_t objectId)
{
    if (node == objectId)
        node = 0;
}

} // namespace

const char* AITaskTypeName(int32_t type)
{
    return type >= 0 && type < kAITaskTypeCount ? kTaskTypes[type].m_Name : "";
}

int32_t AITaskBasePriority(int32_t type)
{
    return type >= 0 && type < kAITaskTypeCount ? kTaskTypes[type].m_Priority : 0;
}

// The constructors of AITInvade and AITInvadeGate call this, so merely creating such a task uses
// up a toss and shifts the later ones.
int32_t AIDrawPlanetAttackRole()
{
    return 18 + (cl_CoinToss(0.5f) ? 0 : 1);
}

const char* AITask::NodeName(uint32_t id) const
{
    // Before Attach there is no context, and an id may name an object that is not a map node; both
    // give the empty name, so Trace can always print the result.
    const auto* node = m_pContext ? dynamic_cast<const StarMapNode*>(m_pContext->FindObject(id)) : nullptr;
    return node ? node->GetDisplayName() : "";
}

// --- Source and target ---

void AITSourceTargetTask::Evaluate(AIPlayerContext&, int32_t)
{
    // The task classes' rules (force requirements and gathering) fill it.
}

bool AITSourceTargetTask::Execute(AIPlayerContext& context)
{
    return !AINodeIsLive(context, m_Source) || !AINodeIsLive(context, m_Target);
}

// Both fields are tested, so a task whose source and target are the same node loses both.
void AITSourceTargetTask::OnObjectRemoved(uint32_t objectId)
{
    Forget(m_Target, objectId);
    Forget(m_Source, objectId);
}

void AITSourceTargetTask::Trace() const
{
    LogDebug("%s: %s -> %s\n", GetName(), NodeName(m_Source), NodeName(m_Target));
}

void AITMiningReturn::OnObjectRemoved(uint32_t objectId)
{
    AITSourceTargetTask::OnObjectRemoved(objectId);
    Forget(m_Aux, objectId);
}

// Works with the context given to the constructor, so the priority is right even before the task
// is attached.
int32_t AITAttackBlockade::GetPriority() const
{
    const int32_t own = AITaskBasePriority(AITASK_ATTACK_BLOCKADE);
    if (!m_pBlockadeContext)
        return own;
    for (const AIPlayerContext::BlockadeReport& report : m_pBlockadeContext->GetBlockadeReports()) {
        // The first report for the target decides; later reports for the same node are not looked
        // at.
        if (report.m_NodeId != m_Target)
            continue;
        const AITask* reporter = m_pBlockadeContext->FindTask(report.m_TaskSerial);
        if (!reporter)
            return own;
        switch (reporter->GetType()) {
        case AITASK_EXPLORE:
        case AITASK_EXPLORE_IN_FORCE:
        case AITASK_COLONIZE:
        case AITASK_KILL_EASTER_EGG:
        case AITASK_MINING_RETURN:
            return own;
        default:
            // Ranks just ahead of the task that is held up: an AITInvade at 500 gives 501, while
            // an AITExplore leaves this task at 100. Using the base priority rather than the
            // reporter's GetPriority keeps blockade tasks that report each other from recursing.
            return AITaskBasePriority(reporter->GetType()) + 1;
        }
    }
    return own;
}

// --- Target only ---

void AITTargetTask::Evaluate(AIPlayerContext&, int32_t)
{
    // The task classes' rules (force requirements and gathering) fill it.
}

bool AITTargetTask::Execute(AIPlayerContext& context)
{
    return !AINodeIsLive(context, m_Target);
}

void AITTargetTask::OnObjectRemoved(uint32_t objectId)
{
    Forget(m_Target, objectId);
}

void AITTargetTask::Trace() const
{
    LogDebug("%s: %s\n", GetName(), NodeName(m_Target));
}

// --- Node lists ---

void AITNodeListTask::Evaluate(AIPlayerContext&, int32_t)
{
    // The task classes' rules (force requirements and gathering) fill it.
}

void AITNodeListTask::OnObjectRemoved(uint32_t objectId)
{
    if (!m_Nodes)
        return;
    // Entries are zeroed in place, so positions stay put and code walking the list can meet a 0.
    for (uint32_t& node : *m_Nodes)
        Forget(node, objectId);
}

void AITNodeListTask::Trace() const
{
    LogDebug("%s: n/a -> n/a\n", GetName());
}

// --- Respond tasks (the rest in AIDefenceTasks.cpp) ---

void AITRespondTask::OnObjectRemoved(uint32_t objectId)
{
    Forget(m_Target, objectId);
    // Fleets are erased rather than zeroed, so the list shrinks and positions in it do not survive
    // a removal.
    std::erase(m_Fleets, objectId);
}

void AITRespondTask::Trace() const
{
    LogDebug("%s: n/a -> %s\n", GetName(), NodeName(m_Target));
}
