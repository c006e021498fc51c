// The tasks that widen the AI's knowledge and territory: a scout to a system
// the player has not explored, an armed group to one it cannot see, colony
// ships from a source colony to a target, and the colonisation of a system
// by whatever colony ship reaches it first.
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/ScriptClientOrders.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

// Both values are read in ColoniseWith: a ship needs this design flag, and one whose m_Action
// already equals kColonizeAction is passed over.
constexpr uint32_t kDesignCanColonize = 0x1;
constexpr int32_t kColonizeAction = 1;

// No unmarked battle at the node in the current turn.
bool NoBattleThisTurn(const AIPlayerContext& context, uint32_t nodeId)
{
    std::vector<const AICombatRecord*> records;
    AICombatRecordsAt(context, true, 0, nodeId, records);
    return records.empty();
}

// Every ship of the fleets that can colonise gets the client's colonise order.
void ColoniseWith(AIPlayerContext& context, const std::vector<StarFleet*>& fleets)
{
    // The client is checked before the push, so leaving early here cannot unbalance the script
    // client stack. Any new return between the push and PopScriptClient would.
    StrategyClient* client = context.GetClient();
    if (!client)
        return;
    PushScriptClient(client);
    for (StarFleet* fleet : fleets) {
        for (const auto& held : fleet->m_Ships) {
            const StarShip* ship = held.get();
            // Ships without a design have no ability flags to read and are skipped. Skipping ships
            // that already carry the action lets the Evaluate methods call this again without
            // repeating the order.
            if (!ship || !ship->m_pDesign || !(ship->m_pDesign->m_AbilityFlags & kDesignCanColonize) ||
                ship->m_Action == kColonizeAction)
                continue;
            const cl_Ship handle(ship);
            cl_Colonize(&handle);
        }
    }
    PopScriptClient();
}

} // namespace

// A system answers with its own owner, even when that is null; GetNodeOwner is asked only for
// nodes that are not systems. A null node gives null, so the IsValid methods can pass on an id
// lookup that failed.
StrategyPlayer* AINodeOwner(const StarMapNode* node)
{
    if (const auto* system = GalaxySystemOf(node))
        return system->GetOwner();
    return node ? node->GetNodeOwner() : nullptr;
}

// The answer of the query serves directly as a hull class number, both in requirement entries and
// as the class AIColonyShipRequirements starts from and steps down.
int32_t AIColonyHullClass(const AIPlayerContext& context)
{
    return context.CanBuildBiomeColonizer();
}

// --- AITExplore ---

bool AITExplore::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsLive(context, source) || !AINodeIsLive(context, target))
        return false;
    StarMapNode* from = AINodeById(context, source);
    StarSystem* to = AISystemById(context, target);
    // The source needs an owner, while the target must be an unowned system the player has not
    // visited. These plain lookups come first, so a path is searched only for a target that passes
    // them.
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!to || !own || !AINodeOwner(from) || to->HasVisited(own) || to->GetOwner() ||
        !AISystemIsSafe(context, *to))
        return false;
    // A species without traits skips the path tests altogether. For the others the trip must fit
    // the default fleet profile and meet no blocker, and humans also need a path that runs on node
    // lines.
    if (AISpeciesHasTraits(context)) {
        const AIPath path = AIFindPath(context, from, to);
        if (AIOwnSpecies(context) == SPECIES_HUMAN && !AIPathOnNodeLines(context, path))
            return false;
        AIFleetProfile profile;
        AIDefaultFleetProfile(context, true, profile);
        if (!AIPathWithinRange(AIMeasurePath(context, path), profile) ||
            AIPathBlockerOnPath(context, path) != 0)
            return false;
    }
    return NoBattleThisTurn(context, target);
}

void AITExplore::Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out)
{
    out.clear();
    // Hull class 1 is asked for only when cruisers can be built and the hostile points near the
    // target reach 2. With 1 point, or without cruiser construction, the scout entry stays at
    // class 0.
    const bool cruiser = AIHasCruiserConstruction(context) &&
                         AIHostilePointsInReach(context, AINodeById(context, target), 2) >= 2;
    out.push_back(AIRequirementEntry(cruiser ? 1 : 0, AISHIPROLE_SCOUT, 2, 1, 1, 1));
}

bool AITExplore::Execute(AIPlayerContext& context)
{
    // True as soon as the source and target no longer pass IsValid, for example once the target
    // has been visited or has gained an owner.
    return !IsValid(context, m_Source, m_Target);
}

void AITExplore::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    Requirements(context, m_Target, requirements);
    // The limit follows the trip but never drops below 2 turns: a path time of 1.3 gives 2.0, one
    // of 5.5 gives 5.5.
    const double turnLimit = std::max(2.0, AIPathTime(context, 1, source, target));
    // No more range than the trip's longest stretch: a scout design shorter
    // than the travel range would never qualify, and a new one would be
    // ordered every turn.
    const AIPathNeeds needs = AIMeasurePath(context, AIFindPath(context, source, target));
    // With a travel range of 6 and an extended range of 3, a longest stretch of 4.5 asks for 4.5
    // and one of 12 asks for 9. A negative stretch counts as 0.
    const double minRange =
        std::min(static_cast<double>(context.GetTravelRange() + context.GetExtendedRange()),
                 static_cast<double>(std::max(needs.m_LongestStretch, 0.0f)));
    AIGatherResult result;
    AITaskGatherForce(context, this, turnLimit, minRange, source, target, requirements, pass, 0, result);
}

// --- AITExploreInForce ---

bool AITExploreInForce::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsLive(context, source) || !AINodeIsLive(context, target))
        return false;
    StarMapNode* from = AINodeById(context, source);
    StarSystem* to = AISystemById(context, target);
    const StrategyPlayer* own = context.GetOwnPlayer();
    // The test is current visibility, not HasVisited as in AITExplore, so a system visited earlier
    // but now out of sight still qualifies for an armed group.
    if (!to || !own || !AINodeOwner(from) || to->IsVisibleTo(own) || to->GetOwner() ||
        !AISystemIsSafe(context, *to))
        return false;
    // Either of the traits 0 and 1 brings in the path tests. The node line rule for humans falls
    // away when the range test is waived, but the range and blocker tests below still apply.
    if (AISpeciesTrait(context, 0) || AISpeciesTrait(context, 1)) {
        const AIPath path = AIFindPath(context, from, to);
        if (AIOwnSpecies(context) == SPECIES_HUMAN && !AIRangeTestWaived(context) &&
            !AIPathOnNodeLines(context, path))
            return false;
        AIFleetProfile profile;
        AIDefaultFleetProfile(context, false, profile);
        if (!AIPathWithinRange(AIMeasurePath(context, path), profile) ||
            AIPathBlockerOnPath(context, path) != 0)
            return false;
    }
    return NoBattleThisTurn(context, target);
}

void AITExploreInForce::Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                                     AIRequirementList& out)
{
    // The order of the steps matters: the search for a node bore entry further down can find one
    // only after AINodeBoreRequirement has run on the same list.
    out.clear();
    AICounterMeasureRequirements(context, {target, 6, 0}, out);
    StarMapNode* from = AINodeById(context, source);
    StarMapNode* to = AINodeById(context, target);
    // Humans reach this with a path off the node lines when IsValid waived the rule; the force
    // then also needs a ship of the colonise role.
    if (AIOwnSpecies(context) == SPECIES_HUMAN && !AIPathOnNodeLines(context, AIFindPath(context, from, to)))
        out.push_back(AIRequirementEntry(AIColonyHullClass(context), AISHIPROLE_COLONIZE, 2, 2, 20, 2));
    AINodeBoreRequirement(context, from, to, out);
    const bool bores = std::any_of(
        out.begin(), out.end(), [](const AIForceRequirement& r) { return r.m_Role == AISHIPROLE_NODEBORE; });
    // The tanker goes along only if the force already holds a node bore entry, and only for this
    // species.
    if (AIOwnSpecies(context) == SPECIES_VARU && bores)
        out.push_back(AIRequirementEntry(0, AISHIPROLE_TANKER, 0, 1, 1, 1));
}

bool AITExploreInForce::Execute(AIPlayerContext& context)
{
    return !IsValid(context, m_Source, m_Target);
}

void AITExploreInForce::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    Requirements(context, m_Source, m_Target, requirements);
    // The gathering limit is fixed per species and does not follow the path time, unlike in
    // AITExplore. The minimum range is 0.0, so the trip length sets no range demand here.
    const double turnLimit = AIOwnSpecies(context) == SPECIES_VARU ? 8.0 : 5.0;
    AIGatherResult result;
    AITaskGatherForce(context, this, turnLimit, 0.0, source, target, requirements, pass,
                      AIForcePace(AIOwnSpecies(context)), result);
}

// --- Colonisation ---

bool AITColonize::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsLive(context, source) || !AINodeIsLive(context, target))
        return false;
    StarMapNode* from = AINodeById(context, source);
    StarSystem* to = AISystemById(context, target);
    const StrategyPlayer* own = context.GetOwnPlayer();
    // The target must be safe and free for a colony, the source must have an owner, and the
    // blocker lookup must return 0. The cheaper state tests stand before the path based ones, and
    // && and || stop at the first that decides.
    if (!to || !own || !AISystemIsSafe(context, *to) || !AINodeOwner(from) ||
        !AISystemIsFreeForColony(context, *to) || AIPathBlocker(context, from, to) != 0)
        return false;
    if (!AIReachable(context, from, to, false))
        return false;
    // This species needs its own gate at both ends. A source that is not a system has no gate to
    // offer and fails.
    if (AIOwnSpecies(context) == SPECIES_REZID) {
        const auto* fromSystem = GalaxySystemOf(from);
        if (!to->HasGate(own) || !fromSystem || !fromSystem->HasGate(own))
            return false;
    }
    return true;
}

bool AITColonizeGoal::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    // The goal variant shares the whole test with AITColonize, so a change there alters both
    // tasks; they differ only in what else ends them in Execute.
    return AITColonize::IsValid(context, source, target);
}

// Works out how many colony ships to send from the defence of the source, then shrinks the number,
// and at the end the hull class, until the gates can carry them. The resulting list holds one
// colonise entry plus whatever the node bore step adds.
void AIColonyShipRequirements(AIPlayerContext& context, StarMapNode* source, StarMapNode* target,
                              float longestHop, AIRequirementList& out)
{
    out.clear();
    const StrategyPlayer* own = context.GetOwnPlayer();
    const bool rezid = AIOwnSpecies(context) == SPECIES_REZID;
    int32_t hullClass = AIColonyHullClass(context);
    (void)longestHop; // the design request's minimum range; the cost below does not read it
    const auto* sourceSystem = GalaxySystemOf(source);
    // A source that is not a system counts as undefended, which leads to a single ship below.
    const double defence = sourceSystem ? AIDefenceRating(*sourceSystem) : 0.0;
    // The cost of one ship of the design composed for the request.
    const AIRequirementList one = {
        AIRequirementEntry(hullClass, AISHIPROLE_COLONIZE_CHEAP, 3, AIForcePoints(hullClass), 0, 0)};
    const double cost = AIForceBuildCost(context, 0, one);
    // The number of ships is twice the defence rating divided by the cost of one ship, rounded
    // down, and at least 1. A defence of 250 at a cost of 100 gives 5 ships; a defence of 30 gives
    // 0.6, so 1. A cost of 0 skips the division and also gives 1.
    int32_t n = cost > 0.0 ? std::max(1, static_cast<int32_t>(std::floor(2.0 * defence / cost))) : 1;
    const int32_t gateCapacity = own ? own->m_NumGates * own->m_TrafficPerGate : 0;
    const int32_t designFlags = 3;
    // Every pass writes the entry before any test, so leaving the loop keeps the entry of that
    // pass. Species other than Rezid leave after the first pass. For Rezid, with 5 ships, a
    // traffic of 2 each and a capacity of 6, the passes try 10, 8 and 6 and stop at 3 ships.
    for (;;) {
        // One point less than the full force is asked for, but at least 1. With 5 ships of 3
        // points d is 14, and the doubled figure is 28 for species that do not use the gate limit.
        const int32_t d = std::max(1, n * AIForcePoints(hullClass) - 1);
        out.assign(1, AIRequirementEntry(hullClass, AISHIPROLE_COLONIZE_CHEAP, designFlags, d,
                                         rezid ? d : 2 * d, d));
        // This guarantees an end: once n is below 2, each further pass lowers the class, and a
        // pass that starts with class 0 breaks out whatever the gate capacity is.
        if (n < 2) {
            if (hullClass == 0)
                break;
            --hullClass;
        }
        if (!rezid || n * ShipClass::GetGateTraffic(hullClass) <= gateCapacity)
            break;
        --n;
    }
    // This has to follow the loop, because out.assign replaces the whole list and would drop a
    // bore entry added earlier.
    AINodeBoreRequirement(context, source, target, out);
}

namespace {

// An allied system lies nearer to the target than the source.
bool AllyIsNearer(const AIPlayerContext& context, const StarMapNode* source, const StarMapNode* target)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own || !source || !target)
        return false;
    // Distances are straight lines, not path lengths. An allied system exactly as far away as the
    // source does not count, since the comparison below is strict.
    const double own_distance = StarMapDistance(source, target);
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        const StarSystem* system = client->GetStarSystem(i);
        if (!system || system->IsDestroyed() || !system->GetOwner() || system->GetOwner() == own ||
            own->RelationTo(system->GetOwner()) != 2)
            continue;
        if (StarMapDistance(system, target) < own_distance)
            return true;
    }
    return false;
}

// Shared by both colonise tasks: it measures the path, turns it into requirements, gathers the
// force and orders the ships that are already at the target to colonise.
void EvaluateColonize(AIPlayerContext& context, AITask* task, uint32_t sourceId, uint32_t targetId,
                      int32_t pass)
{
    StarMapNode* source = AINodeById(context, sourceId);
    StarMapNode* target = AINodeById(context, targetId);
    if (!source || !target)
        return;
    const AIPathNeeds needs = AIMeasurePath(context, AIFindPath(context, source, target));
    AIRequirementList requirements;
    AIColonyShipRequirements(context, source, target, needs.m_LongestHop, requirements);
    const double turnLimit = AIOwnSpecies(context) == SPECIES_VARU ? 8.0 : 3.0;
    AIGatherResult result;
    AITaskGatherForce(context, task, turnLimit, 0.0, source, target, requirements, pass, 1, result);
    // Only fleets the gathering reports at the target get the order; those still travelling are
    // picked up by a later evaluation.
    ColoniseWith(context, result.m_AtTarget);
}

} // namespace

bool AITColonize::Execute(AIPlayerContext& context)
{
    // Besides an invalid pair, an ally's system closer to the target than the source also makes
    // this true. AITColonizeGoal leaves out that test and asks for reach instead.
    return !IsValid(context, m_Source, m_Target) ||
           AllyIsNearer(context, AINodeById(context, m_Source), AINodeById(context, m_Target));
}

void AITColonize::Evaluate(AIPlayerContext& context, int32_t pass)
{
    EvaluateColonize(context, this, m_Source, m_Target, pass);
}

bool AITColonizeGoal::Execute(AIPlayerContext& context)
{
    // The reach test comes first, so a goal out of reach is settled without the path work in
    // IsValid.
    return !AIGoalInReach(context, AISystemById(context, m_Target)) || !IsValid(context, m_Source, m_Target);
}

void AITColonizeGoal::Evaluate(AIPlayerContext& context, int32_t pass)
{
    EvaluateColonize(context, this, m_Source, m_Target, pass);
}

// --- AITColonizeAt ---

bool AITColonizeAt::IsValid(AIPlayerContext& context, uint32_t target)
{
    if (!AINodeIsLive(context, target))
        return false;
    const StarSystem* system = AISystemById(context, target);
    // There is no source to check, so the task rests on colonists already heading for the system.
    // It stops being valid once the system has an owner.
    return system && !system->GetOwner() && AISystemIsFreeForColony(context, *system) &&
           AIColonistsHeadingFor(context, target) && AISystemIsSafe(context, *system);
}

void AITColonizeAt::Requirements(const AIPlayerContext& context, AIRequirementList& out)
{
    out.assign(1, AIRequirementEntry(AIColonyHullClass(context), AISHIPROLE_COLONIZE_CHEAP, 3, 1,
                                     AIForceRequirement::kNoCap, 1));
}

bool AITColonizeAt::Execute(AIPlayerContext& context)
{
    if (!IsValid(context, m_Target))
        return true;
    // A stamp of -1 means no ship has been seen at the target yet, so no time limit runs. If the
    // first ones are there in turn 12, this becomes true from turn 13 on.
    return m_TurnStamp != -1 && AITurnsSince(context, m_TurnStamp) >= 1;
}

void AITColonizeAt::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* target = AINodeById(context, m_Target);
    if (!target)
        return;
    AIRequirementList requirements;
    Requirements(context, requirements);
    AIGatherResult result;
    // The null source and the zero turn limit set this call apart from the other tasks: the force
    // is not tied to a base of departure.
    AITaskGatherForce(context, this, 0.0, 0.0, nullptr, target, requirements, pass, 1, result);
    ColoniseWith(context, result.m_AtTarget);
    // The stamp is written once, so later arrivals do not extend the wait that Execute measures
    // from it.
    if (!result.m_AtTarget.empty() && m_TurnStamp == -1)
        m_TurnStamp = context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}
