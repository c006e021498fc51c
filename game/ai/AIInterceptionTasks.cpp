// Meeting hostile ships before they strike: intercepting a human player's
// fleet on its way (only a Rededo or Roru AI goes after one in flight, and
// only when it heads for one of the AI's colonies), and clearing a node on
// which another task found its path blocked.
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

constexpr double kMaxInterceptTime = 5.0;
constexpr int32_t kHostileControlKind = StrategyPlayer::CONTROL_HUMAN;
// A blockade weaker than this is left alone.
constexpr int32_t kBlockadeMinStrength = 3;

// The source is live and has an owner.
bool SourceUsable(const AIPlayerContext& context, uint32_t source)
{
    return AINodeIsLive(context, source) && AINodeOwner(AINodeById(context, source)) != nullptr;
}

} // namespace

// --- AITInterceptEnemy ---

bool AITInterceptEnemy::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    auto* fleet = target ? dynamic_cast<StarFleet*>(context.FindObject(target)) : nullptr;
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!fleet || !own || !SourceUsable(context, source))
        return false;
    const StrategyPlayer* owner = fleet->m_pOwner;
    if (!owner || owner == own || own->RelationTo(owner) != 0 ||
        owner->GetControlKind() != kHostileControlKind)
        return false;
    const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
    // A fleet resting in a system is left to the colony defence.
    if (!waypoints && fleet->GetLocationSystem())
        return false;
    if (waypoints && !AIFleetIsBusy(fleet)) {
        // On the move: only toward an own colony, and only by a species
        // whose ships can meet a fleet in flight.
        const auto* end = GalaxySystemOf(AINodeById(context, waypoints->back().GetDestID()));
        const int32_t species = AIOwnSpecies(context);
        if (!end || end->GetOwner() != own || (species != SPECIES_REDEDO && species != SPECIES_RORU))
            return false;
    }
    if (!own->CanFollowNodeLeg(fleet, false))
        return false;
    StarMapNode* from = AINodeById(context, source);
    return AIPathTime(context, 1, from, fleet) <= kMaxInterceptTime &&
           AIPathBlocker(context, from, fleet) == 0;
}

void AITInterceptEnemy::Requirements(AIPlayerContext& context, uint32_t target, AIRequirementList& out)
{
    out.clear();
    const auto* fleet = target ? dynamic_cast<const StarFleet*>(context.FindObject(target)) : nullptr;
    if (!fleet)
        return;
    int32_t points = 0;
    for (const auto& ship : fleet->m_Ships)
        points += ship ? AIShipSizePoints(*ship) : 0;
    const int32_t a = points * 3 / 2;
    if (a > 12 && AICommandTechLevel(context, false) != -1) {
        const int32_t e = std::max(3, a / 16);
        out.push_back(AIRequirementEntry(1, AISHIPROLE_CNC_AID, 3, e, 2 * e, e));
    }
    out.push_back(AIRequirementEntry(1, AISHIPROLE_DEFAULT, 3, a, 2 * a, a));
}

bool AITInterceptEnemy::Execute(AIPlayerContext& context)
{
    return !IsValid(context, m_Source, m_Target);
}

void AITInterceptEnemy::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    Requirements(context, m_Target, requirements);
    AIGatherResult result;
    AITaskGatherForce(context, this, 1.0, 0.0, source, target, requirements, pass,
                      AIForcePace(AIOwnSpecies(context)), result);
}

// --- AITAttackBlockade ---

bool AITAttackBlockade::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    StarMapNode* node = AINodeById(context, target);
    if (!own || !node || !AINodeIsLive(context, target) || !SourceUsable(context, source))
        return false;
    const StrategyPlayer* owner = AINodeOwner(node);
    // A blockade on a node of a player at war is an invasion's business.
    if (owner == own || (owner && own->RelationTo(owner) == 0))
        return false;
    const auto* system = GalaxySystemOf(node);
    if (!system || AIEnemyStrengthAt(context, *system) <= kBlockadeMinStrength)
        return false;
    if (AIPathBlocker(context, AINodeById(context, source), node) != 0)
        return false;
    const auto& reports = context.GetBlockadeReports();
    return std::any_of(
        reports.begin(), reports.end(),
        [target](const AIPlayerContext::BlockadeReport& report) { return report.m_NodeId == target; });
}

void AITAttackBlockade::Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                                     AIRequirementList& out)
{
    out.clear();
    StarMapNode* node = AINodeById(context, target);
    const auto* system = GalaxySystemOf(node);
    if (!system)
        return;
    const int32_t s = std::clamp(2 * AIEnemyStrengthAt(context, *system), 10, 100);
    const int32_t command = AICommandTechLevel(context, false);
    if (command != -1) {
        const int32_t e = std::max(1, s / 16);
        out.push_back(AIRequirementEntry(command, AISHIPROLE_CNC_AID, 3, e, 3 * e / 2, e));
    }
    AICounterMeasureRequirements(context, AIThreatSpec{target, s, 0}, out);
    AINodeBoreRequirement(context, AINodeById(context, source), node, out);
}

bool AITAttackBlockade::Execute(AIPlayerContext& context)
{
    return !IsValid(context, m_Source, m_Target);
}

void AITAttackBlockade::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    Requirements(context, m_Source, m_Target, requirements);
    const double turnLimit = AIOwnSpecies(context) == SPECIES_VARU ? 8.0 : 2.0;
    AIGatherResult result;
    AITaskGatherForce(context, this, turnLimit, 0.0, source, target, requirements, pass,
                      AIForcePace(AIOwnSpecies(context)), result);
}
