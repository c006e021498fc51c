// The invasion of a hostile player's system: command, planet attack,
// counter-measure and support ships assembled at a staging colony and sent
// together, or, at a system the agent script has declared a panic system,
// whatever is at hand sent at once.
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

constexpr double kMaxInvasionTime = 10.0;
// Counted from the task's first evaluation; the test is strict, so six turns are still allowed.
constexpr int32_t kInvasionGiveUpTurns = 6;

void EvaluateInvasion(AIPlayerContext& context, AITInvade& task, int32_t pass)
{
    StarMapNode* source = AINodeById(context, task.m_Source);
    StarMapNode* target = AINodeById(context, task.m_Target);
    if (!source || !target)
        return;
    // -1 marks a task not evaluated before. Later passes keep the first turn, which the give-up
    // test below measures from.
    if (task.m_StartTurn == -1)
        task.m_StartTurn = context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
    // Settled before the force is listed, because the cloaking choice shapes the requirements and
    // the range goes to the gathering call.
    const AIApproach approach = AIInvasionApproach(context, source, target);
    AIRequirementList requirements;
    AIInvasionRequirements(context, source, target, task.m_PlanetAttackRole, approach.m_bCloaked,
                           requirements);
    AIGatherResult result;
    // Returns before the give-up test, but the start turn is already set. Turns spent in panic
    // therefore count if the system later stops being a panic system.
    if (context.IsPanicSystem(task.m_Target)) {
        // A panic system: whatever is at hand goes at once, and never gives up.
        AITaskGatherForceUrgent(context, &task, 2.0, approach.m_Range, source, target, requirements, pass,
                                result);
        AIAskAlliesAfterGathering(context, pass, target, 10, result);
        return;
    }
    const double turnLimit = AIOwnSpecies(context) == SPECIES_VARU ? 10.0 : 5.0;
    AITaskGatherForce(context, &task, turnLimit, approach.m_Range, source, target, requirements, pass,
                      AIForcePace(AIOwnSpecies(context)), result);
    AIAskAlliesAfterGathering(context, pass, target, 10, result);
    // Only an invasion with nothing at the target gives up. The flag makes Execute return true
    // from then on, whatever IsValid says.
    if (result.m_AtTarget.empty() && AITurnsSince(context, task.m_StartTurn) > kInvasionGiveUpTurns)
        task.m_GiveUp = 1;
}

} // namespace

void AIInvasionRequirements(AIPlayerContext& context, StarMapNode* source, StarMapNode* target, int32_t role,
                            bool cloaked, AIRequirementList& out)
{
    out.clear();
    StarSystem* system = GalaxySystemOf(target);
    // For a target that is no system or has no owner, only the node bore requirement at the end
    // can be added.
    if (system && system->GetOwner()) {
        // Shifts the third argument of the entries built here by 4 for a cloaked force: 0, 2 and 3
        // become 4, 6 and 7.
        const int32_t f = cloaked ? 4 : 0;
        const int32_t best = context.LargestBuildableClass(cloaked);
        // Twice the enemy strength, capped: strength 40 gives 80, while strength 70 gives 120
        // rather than 140.
        const int32_t a = std::min(120, 2 * AIEnemyStrengthAt(context, *system));
        const int32_t troops = AIInvasionTroops(system->m_Size);
        const int32_t command = AICommandTechLevel(context, cloaked);
        if (command != -1) {
            // One per 16 points of a, but at least 3: a of 80 gives 5 and so an entry of 5, 10, 5,
            // while a of 20 still gives 3, 6, 3.
            const int32_t e = std::max(3, a / 16);
            out.push_back(AIRequirementEntry(command, AISHIPROLE_CNC_AID, f + 2, e, 2 * e, e));
        }
        if (AIPlanetAttackWanted(context, *system)) {
            const int32_t chosen =
                AIInvasionRoleChoice(context, GalaxySystemOf(source), system->GetOwner(), role);
            // The cap applies only when planet attack is wanted: 30 troops become 20, 80, 20 here,
            // but 30, 120, 30 for the default role in the other branch.
            const int32_t t = std::min(troops, 20);
            out.push_back(AIRequirementEntry(best, chosen, f + 3, t, 4 * t, t));
        } else {
            out.push_back(AIRequirementEntry(best, AISHIPROLE_DEFAULT, f + 3, troops, 4 * troops, troops));
            out.push_back(AIRequirementEntry(best, AISHIPROLE_PLANET_ATTACK, f + 3, 0, 40, 0));
        }
        AICounterMeasureRequirements(context,
                                     {target->GetID(), a, cloaked ? AIThreatSpec::kCloakingForce : 0u}, out);
        // Without salvage the entry is still added with 0, 20, 0, so the role stays listed while
        // its first and last numbers drop to zero.
        const int32_t repair = AIHasSalvage(context) ? 4 : 0;
        out.push_back(AIRequirementEntry(1, AISHIPROLE_REPAIR_AID, f, repair, 20, repair));
        // Refinery ships are listed only when the whole path is longer than the travel range; a
        // path of exactly that range adds none.
        if (AIMeasurePath(context, AIFindPath(context, source, target)).m_Total > context.GetTravelRange()) {
            const int32_t refinery = AIHasCruiserConstruction(context) ? 4 : 0;
            out.push_back(AIRequirementEntry(1, AISHIPROLE_REFINERY, f, refinery, 8, refinery));
        }
    }
    AINodeBoreRequirement(context, source, target, out);
}

bool AITInvade::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsLive(context, source) || !AINodeIsLive(context, target))
        return false;
    const StrategyPlayer* own = context.GetOwnPlayer();
    StarMapNode* from = AINodeById(context, source);
    StarSystem* to = AISystemById(context, target);
    // The null tests come first because the relation test dereferences both players. Relation 0
    // means war, so a target whose owner is at peace with the AI ends the invasion through
    // Execute.
    if (!own || !to || !AINodeOwner(from) || !to->GetOwner() || own->RelationTo(to->GetOwner()) != 0)
        return false;
    if (!AIReachable(context, from, to, false))
        return false;
    return AIPathTime(context, 1, from, to) <= kMaxInvasionTime;
}

bool AITInvade::Execute(AIPlayerContext& context)
{
    // Names AITInvade::IsValid explicitly, so this version never applies the reach test of
    // AITInvadeGoal.
    return m_GiveUp != 0 || !AITInvade::IsValid(context, m_Source, m_Target);
}

void AITInvade::Evaluate(AIPlayerContext& context, int32_t pass)
{
    EvaluateInvasion(context, *this, pass);
}

bool AITInvadeGoal::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    return AIGoalInReach(context, AISystemById(context, target)) &&
           AITInvade::IsValid(context, source, target);
}

bool AITInvadeGoal::Execute(AIPlayerContext& context)
{
    // Here the unqualified name finds this class's IsValid, so a goal that falls out of reach also
    // ends the task.
    return m_GiveUp != 0 || !IsValid(context, m_Source, m_Target);
}
