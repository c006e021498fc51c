// The tasks that react to threats: defending an own colony or a system that
// holds the player's gate against hostile ships arriving within two turns
// (whatever is at hand goes at once, and an ally is asked to help), and
// answering an ally's call to attack or defend a system with the free fleets
// that can be there in time.
#include "game/ai/AIDiplomacy.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cmath>
#include <memory>

namespace {

// The ally request kind that asks for a defence (COMMREQ_DEFEND_AT).
constexpr int32_t kAllyDefendRequest = 1;
// A need above this asks for a command ship too.
constexpr int32_t kCommandShipNeed = 6;

// The counter-measures for the need, counted in pass 0, and a command ship
// when the need is above the threshold and one can be built.
void DefenceRequirements(AIPlayerContext& context, uint32_t target, int32_t need, AIRequirementList& out)
{
    AICounterMeasureRequirements(context, AIThreatSpec{target, need, AIThreatSpec::kShortfallCounts}, out);
    const int32_t command = AICommandTechLevel(context, false);
    if (need > kCommandShipNeed && command != -1)
        out.push_back(AIRequirementEntry(command, AISHIPROLE_CNC_AID, 0, 1, 32, 1));
}

// No owner, or an owner the own player has no relation with.
bool IsHostileOrFree(const AIPlayerContext& context, const StarMapNode* node)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    const StrategyPlayer* owner = AINodeOwner(node);
    return !owner || (own && owner != own && own->RelationTo(owner) == 0);
}

// The fleet stands in the target system (or at the target node).
bool FleetAtTarget(const StarFleet* fleet, const StarMapNode* target)
{
    if (!fleet || !target)
        return false;
    if (const auto* system = GalaxySystemOf(target))
        return fleet->GetLocationSystem() == static_cast<const IStarSystem*>(system);
    return fleet->GetLocation() == target;
}

} // namespace

// --- AITDefendColonyIncoming ---

bool AITDefendColonyIncoming::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsLive(context, source) || !AINodeIsLive(context, target))
        return false;
    StarMapNode* from = AINodeById(context, source);
    StarSystem* colony = AISystemById(context, target);
    if (!from || !colony || !AINodeOwner(from) || !context.GetOwnPlayer() ||
        colony->GetOwner() != context.GetOwnPlayer())
        return false;
    return AIPathBlocker(context, from, colony) == 0 && AIDefenceNeed(context, *colony) != 0;
}

void AITDefendColonyIncoming::Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                                           AIRequirementList& out)
{
    out.clear();
    StarSystem* colony = AISystemById(context, target);
    if (!colony)
        return;
    DefenceRequirements(context, target, AIDefenceNeed(context, *colony), out);
    AINodeBoreRequirement(context, AINodeById(context, source), colony, out);
}

bool AITDefendColonyIncoming::Execute(AIPlayerContext& context)
{
    return !IsValid(context, m_Source, m_Target);
}

void AITDefendColonyIncoming::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    Requirements(context, m_Source, m_Target, requirements);
    AIGatherResult result;
    AITaskGatherForceUrgent(context, this, 2.0, 0.0, source, target, requirements, pass, result);
    AIAskAllyForHelp(context, pass, kAllyDefendRequest, 0, 2, target);
}

// --- AITDefendGateIncoming ---

bool AITDefendGateIncoming::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    if (!AINodeIsLive(context, source) || !AINodeIsLive(context, target))
        return false;
    const StrategyPlayer* own = context.GetOwnPlayer();
    StarMapNode* from = AINodeById(context, source);
    StarSystem* gate = AISystemById(context, target);
    if (!own || !from || !gate || !AINodeOwner(from) || gate->GetOwner() == own)
        return false;
    // A gate in a system of a player without treaty is not defended.
    if (gate->GetOwner() && own->RelationTo(gate->GetOwner()) <= 0)
        return false;
    return gate->HasGate(own) && AIGateDefenceNeed(context, *gate) != 0;
}

void AITDefendGateIncoming::Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out)
{
    out.clear();
    StarSystem* gate = AISystemById(context, target);
    if (gate)
        DefenceRequirements(context, target, AIGateDefenceNeed(context, *gate), out);
}

bool AITDefendGateIncoming::Execute(AIPlayerContext& context)
{
    return !IsValid(context, m_Source, m_Target);
}

void AITDefendGateIncoming::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    Requirements(context, m_Target, requirements);
    AIGatherResult result;
    AITaskGatherForceUrgent(context, this, 1.0, 0.0, source, target, requirements, pass, result);
    AIAskAllyForHelp(context, pass, kAllyDefendRequest, 0, 4, target);
}

// --- AITRespondAttackSystem and AITRespondDefendSystem ---

AITRespondTask::AITRespondTask(AIPlayerContext& context, uint32_t target, int32_t turnLimit)
    : m_Target(target)
{
    ChooseFleets(context, target, turnLimit, m_Fleets);
}

void AITRespondTask::ChooseFleets(AIPlayerContext& context, uint32_t target, int32_t turnLimit,
                                  std::vector<uint32_t>& out)
{
    out.clear();
    StarMapNode* to = AINodeById(context, target);
    if (!to)
        return;
    std::vector<StarFleet*> free;
    AIFreeFleets(context, free);
    for (StarFleet* fleet : free) {
        const AIPath path = AIFindPath(context, fleet, to);
        // No path and not there: the fleet cannot get there at all.
        if ((path.size() < 2 && !FleetAtTarget(fleet, to)) || AIPathBlockerOnPath(context, path) != 0)
            continue;
        const AIPathNeeds needs = AIMeasurePath(context, path);
        AIFleetProfile profile;
        AIFleetProfileOf(context.GetOwnPlayer(), fleet, profile);
        if (!AIEnduranceFits(*fleet, needs) || !AIPathWithinRange(needs, profile))
            continue;
        std::vector<const StarMapNode*> nodes;
        for (size_t i = 1; i < path.size(); ++i)
            if (const StarMapNode* node = AINodeById(context, path[i].m_NodeId))
                nodes.push_back(node);
        const double time =
            AIPathTravelTime(context, profile, 1, fleet, nodes.data(), static_cast<int32_t>(nodes.size()));
        if (std::ceil(time) <= turnLimit)
            out.push_back(fleet->GetID());
    }
}

bool AITRespondTask::Execute(AIPlayerContext& context)
{
    if (!AINodeIsLive(context, m_Target))
        return true;
    // Against a free or hostile target it runs until its fleets arrived; a
    // target that became own or friendly needs no answer.
    if (IsHostileOrFree(context, AINodeById(context, m_Target)))
        return m_Fleets.empty();
    return true;
}

void AITRespondTask::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* target = AINodeById(context, m_Target);
    if (m_Fleets.empty() || !target)
        return;
    std::vector<StarFleet*> fleets;
    AIGatheredList records(1);
    for (uint32_t id : m_Fleets)
        if (StarFleet* fleet = AIFleetById(context, id)) {
            fleets.push_back(fleet);
            for (const auto& ship : fleet->m_Ships)
                records[0].m_Ships.push_back(ship.get());
        }
    AIRecordAssignments(context, this, records);
    AITaskAssignShips(context, this, pass, fleets, nullptr, target, 1);
    size_t arrived = 0;
    for (const StarFleet* fleet : fleets)
        arrived += FleetAtTarget(fleet, target) ? 1 : 0;
    if (arrived >= m_Fleets.size())
        m_Fleets.clear();
}

bool AICanRespondAt(AIPlayerContext& context, const StarSystem* system, int32_t value)
{
    if (value <= 0 || !system || !AINodeIsLive(context, system->GetID()) || !IsHostileOrFree(context, system))
        return false;
    std::vector<uint32_t> fleets;
    AITRespondTask::ChooseFleets(context, system->GetID(), value, fleets);
    return !fleets.empty();
}
