// The gate tasks of a player whose ships travel through gates: deploying a
// gate ship where it stands, escorting gate ships to a free or friendly
// system, carrying a gate with an invasion force to a hostile system, and
// invading a hostile system that already holds the player's gate.
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/ScriptClientOrders.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

constexpr uint32_t kShipFlagDeployable = 64;
// The id map's mark of a fleet that carries an invasion to its target.
constexpr int32_t kInvasionFleetMark = 5;
// The limit is compared with a strict greater-than: 6 turns since the start still waits, 7 gives
// up.
constexpr int32_t kEscortGiveUpTurns = 6;

int32_t Turn(const AIPlayerContext& context)
{
    return context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}

int32_t BestHullClass(const AIPlayerContext& context)
{
    return context.LargestBuildableClass(false);
}

// The own ships at the node, fleet by fleet in the system's order.
void OwnShipsAt(const AIPlayerContext& context, const StarSystem* system, std::vector<StarShip*>& out)
{
    // The list is cleared before the null test, so a missing system gives an empty list and not
    // the previous contents. The pointers are borrowed from the fleets, which go on owning the
    // ships.
    out.clear();
    if (!system)
        return;
    for (const StarFleet* fleet : system->m_Fleets)
        if (fleet && fleet->m_pOwner == context.GetOwnPlayer())
            for (const auto& ship : fleet->m_Ships)
                out.push_back(ship.get());
}

// The fleets at the target, and those bound for it.
void ResultOf(const std::vector<StarFleet*>& fleets, const StarMapNode* target, AIGatherResult& out)
{
    out = AIGatherResult();
    for (StarFleet* fleet : fleets) {
        if (!fleet)
            continue;
        // A null list stands for a fleet without a course. A list that exists must hold at least
        // one waypoint, because its last element is read below without a test for empty.
        const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
        // A fleet standing at the target with waypoints set is not counted as arrived; it counts
        // as bound for the target only if its course ends there. A fleet that is neither ends up
        // in no list.
        if (fleet->GetLocation() == target && !waypoints)
            out.m_AtTarget.push_back(fleet);
        else if (waypoints && target && waypoints->back().GetDestID() == target->GetID())
            out.m_ToTarget.push_back(fleet);
    }
}

void MarkInvasionFleets(AIPlayerContext& context, const std::vector<StarFleet*>& fleets)
{
    for (const StarFleet* fleet : fleets)
        context.GetIdMap().Set(fleet, kInvasionFleetMark);
}

} // namespace

// Deploys at most one ship of the fleet and tells whether it did. Fleets without a deployable ship
// are left unchanged, so callers may pass any fleet without checking it first.
bool AIDeployGateFrom(AIPlayerContext& context, StarFleet* fleet)
{
    StrategyClient* client = context.GetClient();
    if (!client || !fleet)
        return false;
    // The cl_ calls below work on the pushed client, so each push needs its pop. That is why the
    // loop ends with break and not with a return.
    PushScriptClient(client);
    bool deployed = false;
    for (const auto& held : fleet->m_Ships) {
        const cl_Ship handle(held.get());
        if (!held->HasFlags(kShipFlagDeployable) || !cl_CanDeploy(&handle))
            continue;
        cl_Deploy(&handle);
        deployed = true;
        // Stopping here keeps it to one ship per fleet and avoids walking the ship list any
        // further after a deploy order.
        break;
    }
    PopScriptClient();
    return deployed;
}

// Each failed condition returns the default approach; only a target that passes them all gets the
// cloaked one with its own range. The caller needs the answer before it builds its requirements,
// since cloaking changes them.
AIApproach AIInvasionApproach(AIPlayerContext& context, StarMapNode* source, StarMapNode* target)
{
    AIApproach approach;
    const StrategyPlayer* own = context.GetOwnPlayer();
    auto* system = GalaxySystemOf(target);
    if (!own || own->IsRebelAI() || !AIHasResearched(context, "SLD_Clk") || !source || !system)
        return approach;
    const AIPath path = AIFindPath(context, source, target);
    const AIPathNeeds needs = AIMeasurePath(context, path);
    AIFleetProfile profile;
    AIDefaultFleetProfile(context, false, profile);
    // The path is judged with the default fleet's profile, because the force itself has not been
    // gathered yet.
    if (!AIPathWithinRange(needs, profile) || AIPathBlockerOnPath(context, path) != 0)
        return approach;
    std::vector<const AICombatRecord*> battles;
    AICombatRecordsAt(context, true, 20, target->GetID(), battles);
    // Either sign is enough: one matching battle record at the target, or a force need of 16 or
    // more. Without a record, a need of 15 stays with the default approach.
    if (battles.empty() && AIForceNeedFor(context, *system) < 16)
        return approach;
    approach.m_bCloaked = true;
    // AITEscortGateInvade hands this to AITaskGatherForce in the place where the plain gate escort
    // passes 0.0.
    approach.m_Range = needs.m_LongestStretch;
    return approach;
}

// --- AITDeployGateAt ---

void AITDeployGateAt::Requirements(const AIPlayerContext& context, AIRequirementList& out)
{
    // Replaces whatever the list held with a single gate entry. IsValid and Evaluate both build
    // their list here, so the task is judged by the same demand that it later fills.
    out.assign(1, AIRequirementEntry(context.CanBuildGateShip(), AISHIPROLE_GATE, 3, 1, 1, 1));
}

// The task holds only while the system has no gate of the player and the own ships standing there
// meet the minimum; nothing is called in from elsewhere.
bool AITDeployGateAt::IsValid(AIPlayerContext& context, uint32_t target)
{
    const StarSystem* system = AISystemById(context, target);
    if (!AINodeIsLive(context, target) || !system || system->HasGate(context.GetOwnPlayer()))
        return false;
    AIRequirementList requirements;
    Requirements(context, requirements);
    std::vector<StarShip*> ships;
    OwnShipsAt(context, system, ships);
    // A trial fill at level 0 only. The records are dropped on return, and no assignment is
    // recorded from them.
    AIGatheredList records(requirements.size());
    AIFillFromShips(context, 0.0f, ships, requirements, 0, records);
    return AIMinimumMet(requirements, records);
}

bool AITDeployGateAt::Execute(AIPlayerContext& context)
{
    // Turns true as soon as the target stops qualifying, for instance because the gate now stands
    // there or the gate ship has left.
    return !IsValid(context, m_Target);
}

void AITDeployGateAt::Evaluate(AIPlayerContext& context, int32_t pass)
{
    const StarSystem* system = AISystemById(context, m_Target);
    if (!system)
        return;
    AIRequirementList requirements;
    Requirements(context, requirements);
    std::vector<StarShip*> ships;
    OwnShipsAt(context, system, ships);
    AIGatheredList records(requirements.size());
    for (int32_t level = 0; level <= pass; ++level)
        AIFillFromShips(context, 0.0f, ships, requirements, level, records);
    // Leaving here also skips AIRecordAssignments, so ships that don't meet the minimum are not
    // tied to this task.
    if (!AIMinimumMet(requirements, records))
        return;
    std::vector<StarShip*> gathered;
    for (const AIForceGathered& record : records)
        gathered.insert(gathered.end(), record.m_Ships.begin(), record.m_Ships.end());
    // Deploying works on fleets while the records hold ships, so the gathered ships are first
    // traced back to their fleets.
    std::vector<StarFleet*> fleets;
    AIFleetsOfShips(gathered, fleets);
    // One gate is enough for the system. A fleet that can't deploy passes the turn to the next,
    // and the first success ends the loop.
    for (StarFleet* fleet : fleets)
        if (AIDeployGateFrom(context, fleet))
            break;
    // Records all the ships gathered, not just the one that deployed.
    AIRecordAssignments(context, this, records);
}

// --- AITEscortGate ---

bool AITEscortGate::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsLive(context, source) || !AINodeIsLive(context, target))
        return false;
    const StrategyPlayer* own = context.GetOwnPlayer();
    const StarSystem* to = AISystemById(context, target);
    if (!own || !to || AINodeOwner(AINodeById(context, source)) != own || to->HasGate(own))
        return false;
    // Unowned systems qualify, and owned ones only with a relation above 0. AITEscortGateInvade
    // takes relations below 1, so a system with an owner never suits both tasks.
    return !to->GetOwner() || own->RelationTo(to->GetOwner()) > 0;
}

void AITEscortGate::Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out)
{
    out.clear();
    const int32_t hostile = AIHostilePointsInReach(context, AINodeById(context, target), 3);
    const int32_t gate = context.CanBuildGateShip();
    const int32_t best = BestHullClass(context);
    // Hostile points in reach of the target raise the gate entry's figure from 1 to 3, and below
    // they replace the small random escort with a fixed 32.
    const int32_t gatePoints = hostile > 0 ? 3 : 1;
    out.push_back(AIRequirementEntry(gate, AISHIPROLE_GATE, 2, gatePoints, 32, gatePoints));
    if (hostile <= 0) {
        // Drawn anew on each call, so two evaluations of the same task can ask for escorts of
        // different size.
        const int32_t escort = static_cast<int32_t>(cl_Random(2, 5));
        out.push_back(AIRequirementEntry(best, AISHIPROLE_DEFAULT, 3, escort, 32, escort));
    } else {
        out.push_back(AIRequirementEntry(best, AISHIPROLE_DEFAULT, 3, 32, 64, 32));
    }
    out.push_back(AIRequirementEntry(best, AISHIPROLE_CNC_AID, 3, 0, 32, 0));
}

bool AITEscortGate::Execute(AIPlayerContext& context)
{
    return !IsValid(context, m_Source, m_Target);
}

void AITEscortGate::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    Requirements(context, m_Target, requirements);
    AIGatherResult result;
    AITaskGatherForce(context, this, 1.0, 0.0, source, target, requirements, pass, 2, result);
    // Only fleets that have arrived try to deploy. Those still on the way get their chance in a
    // later evaluation.
    for (StarFleet* fleet : result.m_AtTarget)
        AIDeployGateFrom(context, fleet);
}

// --- Gate invasions ---

void AIGateInvasionRequirements(AIPlayerContext& context, StarMapNode* source, StarMapNode* target,
                                bool cloaked, AIRequirementList& out)
{
    // An unowned target, or one that is not a system, leaves the list empty: there is nobody to
    // invade.
    out.clear();
    auto* system = GalaxySystemOf(target);
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!system || !system->GetOwner() || !own)
        return;
    // Cloaking shifts the third figure of the entries below by 4: command, repair and refinery go
    // from 0 to 4, gate and colonize from 2 to 6.
    const int32_t f = cloaked ? 4 : 0;
    // Defence and landing are added up into one strength: a force need of 12 and 5 for troops ask
    // for 17.
    const int32_t strength = AIForceNeedFor(context, *system) + AIInvasionTroops(system->m_Size);
    AICounterMeasureRequirements(
        context,
        {target->GetID(), strength,
         AIThreatSpec::kShortfallCounts | (cloaked ? AIThreatSpec::kCloakingForce : 0u)},
        out);
    const int32_t command = AICommandTechLevel(context, cloaked);
    // At -1 the command entry is left out altogether. The repair entry below differs: it is always
    // added, with a figure of 0 when there is no salvage.
    if (command != -1)
        out.push_back(AIRequirementEntry(command, AISHIPROLE_CNC_AID, f, 1, 20, 1));
    const int32_t repair = AIHasSalvage(context) ? 4 : 0;
    out.push_back(AIRequirementEntry(1, AISHIPROLE_REPAIR_AID, f, repair, 20, repair));
    // Refineries are considered only when the whole path is longer than the travel range: with a
    // range of 10, a path of 10 adds no entry and one of 11 does. Without cruiser construction
    // that entry asks for 0.
    if (AIMeasurePath(context, AIFindPath(context, source, target)).m_Total > context.GetTravelRange()) {
        const int32_t refinery = AIHasCruiserConstruction(context) ? 4 : 0;
        out.push_back(AIRequirementEntry(1, AISHIPROLE_REFINERY, f, refinery, 8, refinery));
    }
    out.push_back(AIRequirementEntry(context.CanBuildGateShip(), AISHIPROLE_GATE, f + 2, 2, 24, 2));
    // Colony ships make sense only where the world is not dead for this player. Their figure is 0,
    // so the invasion doesn't depend on them.
    if (system->GetSuitabilityFor(own) != SUITABILITY_DEAD)
        out.push_back(AIRequirementEntry(0, AISHIPROLE_COLONIZE, f + 2, 0, 20, 0));
}

bool AITEscortGateInvade::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsLive(context, source) || !AINodeIsLive(context, target))
        return false;
    const StrategyPlayer* own = context.GetOwnPlayer();
    const StarSystem* to = AISystemById(context, target);
    if (!own || !to || !AINodeOwner(AINodeById(context, source)) || !to->GetOwner())
        return false;
    // Relation 0 and below both count as hostile here. The missing gate separates this task from
    // AITInvadeGate, which needs the gate to be there already.
    return own->RelationTo(to->GetOwner()) < 1 && !to->HasGate(own);
}

bool AITEscortGateInvade::Execute(AIPlayerContext& context)
{
    // The give-up mark is set by Evaluate and ends the task even while the target still qualifies.
    return m_GiveUp != 0 || !AITEscortGateInvade::IsValid(context, m_Source, m_Target);
}

void AITEscortGateInvade::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    // -1 means not started. The turn is noted at the first evaluation that finds both nodes, and
    // the give-up count runs from there.
    if (m_StartTurn == -1)
        m_StartTurn = Turn(context);
    // Settled first because it feeds two later steps: whether the requirements are those of a
    // cloaked force, and the range used for gathering.
    const AIApproach approach = AIInvasionApproach(context, source, target);
    AIRequirementList requirements;
    AIGateInvasionRequirements(context, source, target, approach.m_bCloaked, requirements);
    AIGatherResult result;
    AITaskGatherForce(context, this, 2.0, approach.m_Range, source, target, requirements, pass, 2, result);
    AIAskAlliesAfterGathering(context, pass, target, 10, result);
    // Fleets at the target take precedence over the turn limit: the task gives up only when the
    // time has run out and nobody has arrived.
    if (!result.m_AtTarget.empty()) {
        for (StarFleet* fleet : result.m_AtTarget)
            AIDeployGateFrom(context, fleet);
        // The mark goes on every fleet that has arrived, whether or not it carried a gate ship.
        MarkInvasionFleets(context, result.m_AtTarget);
    } else if (AITurnsSince(context, m_StartTurn) > kEscortGiveUpTurns) {
        m_GiveUp = 1;
    }
}

bool AITEscortGateInvadeGoal::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    // Adds two tests to those of AITEscortGateInvade: the species and whether the goal is in
    // reach.
    return own && own->m_Species == SPECIES_REZID && AIGoalInReach(context, AISystemById(context, target)) &&
           AITEscortGateInvade::IsValid(context, source, target);
}

bool AITEscortGateInvadeGoal::Execute(AIPlayerContext& context)
{
    // Written out again because AITEscortGateInvade::Execute names its own IsValid and would pass
    // over the species and reach tests of the goal.
    return m_GiveUp != 0 || !IsValid(context, m_Source, m_Target);
}

// --- AITInvadeGate ---

bool AITInvadeGate::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsLive(context, source) || !AINodeIsLive(context, target))
        return false;
    const StrategyPlayer* own = context.GetOwnPlayer();
    const StarSystem* to = AISystemById(context, target);
    if (!own || !to || !AINodeOwner(AINodeById(context, source)) || !to->GetOwner())
        return false;
    // Exactly 0 is asked for here, while AITEscortGateInvade accepts anything below 1. A relation
    // of -1 therefore suits that task but not this one.
    return own->RelationTo(to->GetOwner()) == 0 && to->HasGate(own);
}

void AITInvadeGate::Requirements(AIPlayerContext& context, uint32_t source, uint32_t target, int32_t role,
                                 AIRequirementList& out)
{
    out.clear();
    StarSystem* system = AISystemById(context, target);
    if (!system || !system->GetOwner())
        return;
    const int32_t best = BestHullClass(context);
    // Twice the enemy strength, capped at 100: a strength of 30 gives 60, and 70 gives 100 instead
    // of 140.
    const int32_t a = std::min(100, 2 * AIEnemyStrengthAt(context, *system));
    const int32_t troops = AIInvasionTroops(system->m_Size);
    const int32_t command = AICommandTechLevel(context, false);
    if (command != -1) {
        // Whole-number division with a floor of 3: the maximum of 100 gives 6 and so an entry of
        // 6, 12, 6, while 40 gives 2 and is raised to 3.
        const int32_t d = std::max(3, a / 16);
        out.push_back(AIRequirementEntry(command, AISHIPROLE_CNC_AID, 2, d, 2 * d, d));
    }
    if (AIPlanetAttackWanted(context, *system)) {
        // The role points are counted within reach of the source system, where the force gathers,
        // while the immunity test looks at the owner of the target.
        const int32_t chosen =
            AIInvasionRoleChoice(context, AISystemById(context, source), system->GetOwner(), role);
        // Only the planet attack role is capped: with 30 for troops it asks for 20, 80, 20.
        // Without a planet attack the default role below asks for the full 30, 120, 30.
        const int32_t t = std::min(troops, 20);
        out.push_back(AIRequirementEntry(best, chosen, 3, t, 4 * t, t));
    } else {
        out.push_back(AIRequirementEntry(best, AISHIPROLE_DEFAULT, 3, troops, 4 * troops, troops));
        out.push_back(AIRequirementEntry(best, AISHIPROLE_PLANET_ATTACK, 3, 0, 40, 0));
    }
    AICounterMeasureRequirements(context, {target, a, AIThreatSpec::kShortfallCounts}, out);
    // The gate entry asks for 0, since IsValid already demands a gate of the player at the target.
    out.push_back(AIRequirementEntry(context.CanBuildGateShip(), AISHIPROLE_GATE, 3, 0, 4, 0));
    const int32_t repair = AIHasSalvage(context) ? 4 : 0;
    out.push_back(AIRequirementEntry(1, AISHIPROLE_REPAIR_AID, 0, repair, 20, repair));
}

bool AITInvadeGate::Execute(AIPlayerContext& context)
{
    return !IsValid(context, m_Source, m_Target);
}

void AITInvadeGate::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarSystem* target = AISystemById(context, m_Target);
    if (!source || !target)
        return;
    if (m_StartTurn == -1)
        m_StartTurn = Turn(context);
    AIRequirementList requirements;
    Requirements(context, m_Source, m_Target, m_PlanetAttackRole, requirements);
    AIGatheredList records(requirements.size());
    std::vector<StarShip*> present;
    OwnShipsAt(context, target, present);
    // Ships already at the target fill the records first, so later steps start from what is still
    // lacking.
    for (int32_t level = 0; level <= pass; ++level)
        AIFillFromShips(context, 0.0f, present, requirements, level, records);
    // Mode 3 searches around the target without the supply test and around the source, passed as
    // the staging node, with it.
    AIGatherExistingShips(context, 1.0, 0.0, target, source, requirements, pass, 3, records);
    AIReserveShipsUnderConstruction(context, 1.0, 0.0, target, source, requirements, pass, records);
    // The builds chosen in the step above are reserved under this task's serial, which ties them
    // to this task.
    for (const AIForceGathered& record : records)
        for (const AIBuildRef& build : record.m_Builds)
            AIReserveBuildFor(context, GetSerial(), build);
    AIOrderConstruction(context, this, 3, 1.0, 0.0, target, source, requirements, records);
    AIRecordAssignments(context, this, records);
    std::vector<StarShip*> ships;
    for (const AIForceGathered& record : records)
        ships.insert(ships.end(), record.m_Ships.begin(), record.m_Ships.end());
    std::vector<StarFleet*> fleets;
    AIFleetsOfShips(ships, fleets);
    // With no ships gathered there is nothing to send, and the allies are not asked either.
    if (!fleets.empty()) {
        AITaskAssignShips(context, this, pass, fleets, source, target, 3);
        AIGatherResult result;
        // Sorted only after the ships have been assigned, so that a course set there is seen and
        // the fleet counts as bound for the target.
        ResultOf(fleets, target, result);
        AIAskAlliesAfterGathering(context, pass, target, 10, result);
    }
    // Marks only fleets that stand at the target in the very turn the task starts; in later turns
    // this step is passed over.
    if (AITurnsSince(context, m_StartTurn) == 0) {
        std::vector<StarFleet*> atTarget;
        for (StarFleet* fleet : fleets)
            if (fleet->GetLocation() == target)
                atTarget.push_back(fleet);
        MarkInvasionFleets(context, atTarget);
    }
}
