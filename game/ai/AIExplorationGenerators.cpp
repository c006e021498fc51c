// The exploration generators: how many explore tasks the AI affords, and
// which exploration candidates get a scout (or an armed group) from their
// base, skipping targets that already have a task, lie beyond the range,
// hide behind another task's target or have an own fleet on the way.
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AISituation.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// cos 35 degrees: targets within this angle of a nearer task target are shadowed.
constexpr double kShadowCosine = 0.8191520442889918;
// Taken off the range before comparing, so a target right at the limit is left out: with a range
// of 10, a distance of 9.9 passes and 9.96 does not.
constexpr double kRangeMargin = 0.05;

// The AI path's cumulative distance; 0 without a path.
double AIPathLength(AIPlayerContext& context, StarMapNode* from, StarMapNode* to)
{
    // The last waypoint carries the running total, so nothing is summed here. The 0 for a missing
    // path passes the range test in AIExploreStep, which leaves such a target to the IsValid
    // tests.
    const AIPath path = AIFindPath(context, from, to);
    return path.size() < 2 ? 0.0 : path.back().m_Distance;
}

} // namespace

// Removes tasks from the end of the list until count remain: 5 tasks with a count of 3 lose the
// last two. A negative count empties the list. The context drops the task first, then the pointer
// leaves the list, so the caller keeps only tasks that still stand.
void AITrimTasks(AIPlayerContext& context, std::vector<AITask*>& tasks, int32_t count)
{
    while (static_cast<int32_t>(tasks.size()) > std::max(count, 0)) {
        context.RemoveTask(tasks.back());
        tasks.pop_back();
    }
}

// An own fleet heads for the node and can arrive.
bool AIOwnFleetOnTheWay(AIPlayerContext& context, uint32_t nodeId)
{
    const AIRegister* own = AIGetOwnRegister(context, nodeId);
    if (!own)
        return false;
    // One entry without the flag is enough, even if every other fleet heading there cannot arrive.
    return std::any_of(own->begin(), own->end(), [](const AIRegisterEntry& entry) {
        return (entry.m_Flags & AIRegisterEntry::kCannotArrive) == 0;
    });
}

int32_t AIExploreBudget(AIPlayerContext& context)
{
    StrategyPlayer* own = context.GetOwnPlayer();
    const StrategyClient* client = context.GetClient();
    if (!own || !client)
        return 0;
    int32_t colonies = 0;
    // The && binds before the ?:, so the whole test picks 1 or 0; a null system adds nothing.
    for (int32_t i = 0; i < client->GetSystemCount(); ++i)
        colonies += client->GetStarSystem(i) && client->GetStarSystem(i)->GetOwner() == own ? 1 : 0;
    // The owners of the invasion targets, each once.
    std::vector<const StrategyPlayer*> owners;
    for (const auto& task : context.GetTasks()) {
        const int32_t type = task->GetType();
        // This species invades through gate tasks, so other task types are counted for it. A plain
        // invasion does not count there, nor a gate invasion for the others.
        const bool invasion = own->m_Species == SPECIES_REZID
                                  ? type == AITASK_INVADE_GATE || type == AITASK_ESCORT_GATE_INVADE
                                  : type == AITASK_INVADE;
        const StarSystem* target = invasion ? AISystemById(context, task->GetTarget()) : nullptr;
        // Two invasions against the same player count as one, because the budget shrinks with the
        // number of opponents, not of targets.
        if (target && target->GetOwner() &&
            std::find(owners.begin(), owners.end(), target->GetOwner()) == owners.end())
            owners.push_back(target->GetOwner());
    }
    PlayerBudget budget;
    own->ComputeBudget(budget, false);
    return AIExploreTaskBudget(colonies, static_cast<int32_t>(owners.size()), budget.m_Savings);
}

// The larger of the savings share and five per colony sets the budget, rounded up: 3 colonies and
// savings of 500000 give max(5, 15) = 15. Any invasion then caps it at 4 minus the number of
// invaded players, so 2 opponents leave 2, and 4 or more leave 0.
int32_t AIExploreTaskBudget(int32_t colonies, int32_t invadedPlayers, double budgetFigure)
{
    double m = std::max(0.00001 * budgetFigure, 5.0 * colonies);
    if (invadedPlayers > 0)
        m = std::min(m, static_cast<double>(std::max(4 - invadedPlayers, 0)));
    return static_cast<int32_t>(std::ceil(m));
}

bool AIIsShadowed(const AIPlayerContext& context, const std::vector<AITask*>& tasks, const StarMapNode* base,
                  const StarMapNode* target)
{
    if (!base || !target)
        return false;
    // Both targets are seen as directions from the base. With the base at the origin and the
    // target at (10,0,0), a task target at (5,2,0) has a cosine of about 0.93 and is nearer, so it
    // shadows; one at (5,5,0) has 0.71 and does not.
    const Vec3 from = base->GetPosition();
    const Vec3 to = target->GetPosition();
    const double tx = static_cast<double>(to.x) - from.x;
    const double ty = static_cast<double>(to.y) - from.y;
    const double tz = static_cast<double>(to.z) - from.z;
    const double length = std::sqrt(tx * tx + ty * ty + tz * tz);
    for (const AITask* task : tasks) {
        const auto* other = dynamic_cast<const StarMapNode*>(context.FindObject(task->GetTarget()));
        if (!other || other == target)
            continue;
        const Vec3 at = other->GetPosition();
        const double ox = static_cast<double>(at.x) - from.x;
        const double oy = static_cast<double>(at.y) - from.y;
        const double oz = static_cast<double>(at.z) - from.z;
        const double otherLength = std::sqrt(ox * ox + oy * oy + oz * oz);
        // A target or task target at the base's own position has no direction, and the cosine
        // would divide by zero.
        if (length <= 0.0 || otherLength <= 0.0)
            continue;
        const double cosine = (tx * ox + ty * oy + tz * oz) / (length * otherLength);
        if (cosine >= kShadowCosine && otherLength <= length)
            return true;
    }
    return false;
}

int32_t AIExploreStep(AIPlayerContext& context, double range)
{
    const int32_t budget = AIExploreBudget(context);
    std::vector<AITask*> explore;
    AIListTasksOfType(context, AITASK_EXPLORE, explore);
    std::vector<AITask*> inForce;
    AIListTasksOfType(context, AITASK_EXPLORE_IN_FORCE, inForce);
    // Over budget, the step only trims and returns; no candidate is looked at in that call.
    if (budget < static_cast<int32_t>(explore.size())) {
        AITrimTasks(context, explore, budget);
        return static_cast<int32_t>(explore.size());
    }
    const bool human = AIOwnSpecies(context) == SPECIES_HUMAN;
    int32_t count = static_cast<int32_t>(explore.size());
    const std::vector<uint32_t> candidates = context.GetExplorationCandidates();
    for (uint32_t id : candidates) {
        if (count >= budget)
            break;
        StarSystem* target = AISystemById(context, id);
        StarSystem* base = target ? AINearestBase(context, target) : nullptr;
        // The task and base lookups stand before the path length, so a path is searched only for
        // candidates that pass them.
        if (!target || AIHasTaskFor(context, id) || !base ||
            AIPathLength(context, base, target) > range - kRangeMargin)
            continue;
        // Humans skip the shadow test. For the others, both kinds of explore task cast a shadow.
        if (!human &&
            (AIIsShadowed(context, explore, base, target) || AIIsShadowed(context, inForce, base, target)))
            continue;
        if (AIOwnFleetOnTheWay(context, id))
            continue;
        if (AITExplore::IsValid(context, base->GetID(), id)) {
            // The new task joins the local list at once, so it already shadows the candidates that
            // follow in this loop.
            explore.push_back(context.AddTask(std::make_unique<AITExplore>(base->GetID(), id)));
            ++count;
        } else if (AITExploreInForce::IsValid(context, base->GetID(), id)) {
            // The armed fallback does not raise count, so it uses up none of the explore budget
            // and does not show in the result.
            context.AddTask(std::make_unique<AITExploreInForce>(base->GetID(), id));
        }
    }
    return count;
}

// Works like AIExploreStep but creates only armed groups, and its budget is compared with the
// number of those tasks alone.
int32_t AIExploreInForceStep(AIPlayerContext& context, double range)
{
    const int32_t budget = AIExploreBudget(context);
    std::vector<AITask*> inForce;
    AIListTasksOfType(context, AITASK_EXPLORE_IN_FORCE, inForce);
    if (budget < static_cast<int32_t>(inForce.size())) {
        AITrimTasks(context, inForce, budget);
        return static_cast<int32_t>(inForce.size());
    }
    const bool human = AIOwnSpecies(context) == SPECIES_HUMAN;
    int32_t count = static_cast<int32_t>(inForce.size());
    const std::vector<uint32_t> candidates = context.GetExplorationCandidates();
    for (uint32_t id : candidates) {
        if (count >= budget)
            break;
        StarSystem* target = AISystemById(context, id);
        StarSystem* base = target ? AINearestBase(context, target) : nullptr;
        // The range is compared with the straight distance, not the path length as in
        // AIExploreStep. Validity is tested before the shadow and fleet checks.
        if (!target || AIHasTaskFor(context, id) || !base ||
            StarMapDistance(base, target) > range - kRangeMargin ||
            !AITExploreInForce::IsValid(context, base->GetID(), id))
            continue;
        if ((!human && AIIsShadowed(context, inForce, base, target)) || AIOwnFleetOnTheWay(context, id))
            continue;
        inForce.push_back(context.AddTask(std::make_unique<AITExploreInForce>(base->GetID(), id)));
        ++count;
    }
    return count;
}

void AIGenerateExploration(AIPlayerContext& context)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    // A policy of 1 or lower generates no exploration at all.
    if (!own || own->m_Policy <= 1)
        return;
    // The explore-in-force fallback of some game kinds waits for the client's
    // game kind value.
    AIExploreStep(context, context.GetExtendedRange() + context.GetTravelRange());
}

void AIGenerateVaruExploration(AIPlayerContext& context)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!own || own->m_Policy <= 1)
        return;
    const double r = context.GetTravelRange();
    // The range widens from r to 2r to 4r, and a wider step runs only if the one before returned
    // 0. The result includes tasks that existed before, so a single standing armed task is enough
    // to keep the search at r.
    if (AIExploreInForceStep(context, r) == 0 && AIExploreInForceStep(context, 2.0 * r) == 0)
        AIExploreInForceStep(context, 4.0 * r);
}
