// The tasks that seize a chance: a force against the occupant of an
// easter-egg system, fleets fresh from a battle at a free system striking an
// enemy colony close by, and idle fleets moved up to the colonies that face
// the enemy.
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/ai/AITaskLookups.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/SystemCategoryTable.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// One more task is allowed for every 50 turns played; see AIEasterEggTaskLimit.
constexpr int32_t kEggTurnsPerTask = 50;
// An easter egg of this kind is never attacked.
constexpr int32_t kUntouchableEgg = 5;
constexpr int32_t kCommandShipStrength = 7;
constexpr int32_t kSteamrollBattleAge = 3;
constexpr int32_t kSteamrollTurns = 2;
constexpr int32_t kFrontTurns = 8;
// The client's system categories: own colonies, enemy colonies.
constexpr int32_t kColonyCategory = 0;
constexpr int32_t kEnemyColonyCategory = 2;

// The systems of one of the client's categories, in the table's order.
void CategorySystems(const AIPlayerContext& context, int32_t category, std::vector<StarSystem*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    if (!client)
        return;
    const SystemCategoryTable& table = client->GetSystemCategories();
    // The range is half open and starts out empty. Null slots in the table are skipped, so callers
    // can use each system without a test.
    int32_t begin = 0;
    int32_t end = 0;
    table.GetRange(category, begin, end);
    for (int32_t i = begin; i < end; ++i)
        if (StarSystem* system = table.GetSortedSystem(i))
            out.push_back(system);
}

// The newest unmarked battle at the system is at most the age old.
bool FoughtRecentlyAt(const AIPlayerContext& context, uint32_t systemId, int32_t age)
{
    const std::vector<AICombatRecord>& records = context.GetEventMedium().GetCombatRecords();
    // Read from the back, where the newest records stand. The first unmarked one for the system
    // decides, since the records before it are older still.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->m_SystemId == systemId && !it->m_bMarked)
            return AITurnsSince(context, it->m_Turn) <= age;
    return false;
}

// Ids outlast the fleets they name, so a loop that may remove fleets can look each one up again
// instead of holding its pointer.
std::vector<uint32_t> FleetIds(const std::vector<StarFleet*>& fleets)
{
    std::vector<uint32_t> ids;
    for (const StarFleet* fleet : fleets)
        ids.push_back(fleet->GetID());
    return ids;
}

// AIPathTurns over a path found once; INT32_MAX when there is no path (the
// travel time of a missing path reads 0, which would put every unreachable
// colony next door).
int32_t TurnsAlong(AIPlayerContext& context, int32_t mode, const AIPath& path)
{
    if (path.size() < 2)
        return INT32_MAX;
    AIFleetProfile profile;
    AIDefaultFleetProfile(context, false, profile);
    std::vector<const StarMapNode*> nodes;
    // Starts at 1 because the first node is the starting point, which is passed on separately.
    // Nodes that can no longer be looked up are left out.
    for (size_t i = 1; i < path.size(); ++i)
        if (const StarMapNode* node = AINodeById(context, path[i].m_NodeId))
            nodes.push_back(node);
    const double time = AIPathTravelTime(context, profile, mode, AINodeById(context, path[0].m_NodeId),
                                         nodes.data(), static_cast<int32_t>(nodes.size()));
    // Part turns count as whole ones: 2.1 becomes 3 and misses a limit of 2. The upper bound is
    // tested before the cast, since converting a larger value to an integer is undefined.
    return time >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(std::ceil(time));
}

// The path from the fleet to the node found with the fleet's own range.
AIPath OwnRangePath(AIPlayerContext& context, StarFleet* fleet, StarMapNode* to)
{
    if (!fleet)
        return AIPath();
    float range = 0.0f;
    // The fleet goes as far as its weakest ship: ranges of 6, 4.5 and 9 give 4.5. The first ship
    // sets the starting value, as a minimum taken from 0 would stay 0; an empty fleet keeps 0.
    for (size_t i = 0; i < fleet->m_Ships.size(); ++i)
        range = i == 0 ? fleet->m_Ships[i]->m_Range : std::min(range, fleet->m_Ships[i]->m_Range);
    return AIFindPathWithRange(context, fleet, to, range);
}

} // namespace

int32_t AIEasterEggTaskLimit(const AIPlayerContext& context)
{
    const int32_t turn = context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
    // Turns 0 to 49 allow one task, turn 50 two and turn 120 three. Without a client the turn
    // reads 0 and the limit is 1.
    return turn / kEggTurnsPerTask + 1;
}

// --- AITKillEasterEgg ---

bool AITKillEasterEgg::IsValid(AIPlayerContext& context, uint32_t source, uint32_t target)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    StarMapNode* from = AINodeById(context, source);
    StarSystem* egg = AISystemById(context, target);
    if (!own || !AINodeIsLive(context, target) || !AINodeIsLive(context, source) || !egg ||
        !AINodeOwner(from))
        return false;
    // An id of -1 leaves nothing to attack, so a task for the system ends once its id reads -1.
    if (egg->m_EasterEggID == -1 || egg->m_EasterEggID == kUntouchableEgg)
        return false;
    // This species needs its own gate at both ends, and the source must be a system, not a bare
    // node in space.
    if (own->m_Species == SPECIES_REZID) {
        const auto* base = GalaxySystemOf(from);
        if (!egg->HasGate(own) || !base || !base->HasGate(own))
            return false;
    }
    // A system without an owner passes. An owned one passes only with a relation above 0 towards
    // its owner.
    if (egg->GetOwner() && own->RelationTo(egg->GetOwner()) <= 0)
        return false;
    return AIPathBlocker(context, from, egg) == 0 && AIReachable(context, from, egg, false);
}

void AITKillEasterEgg::Requirements(AIPlayerContext& context, uint32_t source, uint32_t target,
                                    AIRequirementList& out)
{
    out.clear();
    StarSystem* egg = AISystemById(context, target);
    // A missing system reads as strength 0, which also rules out the command ship below.
    const int32_t b = egg ? AIEasterEggStrength(*egg) : 0;
    const int32_t command = AICommandTechLevel(context, false);
    if (b >= kCommandShipStrength && command != -1) {
        // One command ship for every 16 points of strength, at least one. Strength 40 gives 2, 3
        // and 2; strength 7 gives 1, 1 and 1, as the half more rounds down.
        const int32_t e = std::max(1, b / 16);
        out.push_back(AIRequirementEntry(command, AISHIPROLE_CNC_AID, 3, e, 3 * e / 2, e));
    }
    // The strength is handed on with the target, so the force asked for answers to this occupant.
    AICounterMeasureRequirements(context, {target, b, 0u}, out);
    AINodeBoreRequirement(context, AINodeById(context, source), egg, out);
}

bool AITKillEasterEgg::Execute(AIPlayerContext& context)
{
    // Ends the task once it has lost its validity; the force is gathered and sent in Evaluate.
    return !IsValid(context, m_Source, m_Target);
}

void AITKillEasterEgg::Evaluate(AIPlayerContext& context, int32_t pass)
{
    StarMapNode* source = AINodeById(context, m_Source);
    StarMapNode* target = AINodeById(context, m_Target);
    if (!source || !target)
        return;
    AIRequirementList requirements;
    // Worked out anew at each evaluation, so the force follows the present strength of the
    // occupant.
    Requirements(context, m_Source, m_Target, requirements);
    const int32_t species = AIOwnSpecies(context);
    AIGatherResult result;
    AITaskGatherForce(context, this, species == SPECIES_VARU ? 8.0 : 5.0, 0.0, source, target, requirements,
                      pass, AIForcePace(species), result);
}

// --- AITSteamroll ---

void AITSteamroll::Evaluate(AIPlayerContext& context, int32_t pass)
{
    // Works in pass 0 only, while AITAdvanceIdleShips waits for pass 1, so within a turn's passes
    // the strikes get first call on the free fleets.
    if (pass != 0)
        return;
    const StrategyPlayer* own = context.GetOwnPlayer();
    std::vector<StarFleet*> free;
    AIFreeFleets(context, free);
    if (!own || free.empty())
        return;
    std::vector<StarFleet*> fresh;
    for (StarFleet* fleet : free) {
        const auto* at = GalaxySystemOf(fleet->GetLocationSystem());
        // The battle must have been fought at a system that has no owner now and be at most 3
        // turns old. Fleets in open space fail the first test.
        if (at && !at->GetOwner() && FoughtRecentlyAt(context, at->GetID(), kSteamrollBattleAge))
            fresh.push_back(fleet);
    }
    // Assigning a fleet can remove others from the game: they become 0 here.
    m_Nodes = FleetIds(fresh);
    std::vector<StarSystem*> enemies;
    CategorySystems(context, kEnemyColonyCategory, enemies);
    // The ids live in the member so that entries can be zeroed while the loop runs. Each fleet is
    // therefore looked up again at its turn, and a vanished one is skipped.
    for (size_t i = 0; i < m_Nodes->size(); ++i) {
        StarFleet* fleet = AIFleetById(context, (*m_Nodes)[i]);
        if (!fleet)
            continue;
        struct Candidate {
            StarSystem* m_pSystem;
            AIPath m_Path;
        };
        std::vector<Candidate> candidates;
        for (StarSystem* enemy : enemies) {
            // The path is kept with its candidate, because the sort below orders by path and would
            // otherwise have to find it again.
            AIPath path = AIFindPath(context, fleet, enemy);
            // An unreachable colony reads INT32_MAX turns and drops out here along with those more
            // than 2 turns away.
            if (TurnsAlong(context, 1, path) > kSteamrollTurns)
                continue;
            candidates.push_back({enemy, std::move(path)});
        }
        // Equal paths keep the order of the category table, so the choice does not vary. Each
        // fleet picks for itself, and several may strike the same colony.
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return AISteamrollOrderLess(a.m_Path, b.m_Path);
        });
        if (candidates.empty())
            continue;
        AIGatheredList records(1);
        // All ships of the fleet go into a single gathered record, and the assignment is recorded
        // before the ships are sent.
        for (const auto& ship : fleet->m_Ships)
            records[0].m_Ships.push_back(ship.get());
        AIRecordAssignments(context, this, records);
        StarSystem* strike = candidates.front().m_pSystem;
        AITaskAssignShips(context, this, 1, {fleet}, AIBestStagingSystem(context, strike), strike,
                          AIForcePace(own->m_Species));
    }
    // The list has meaning only while the fleets are being assigned, so nothing of it is left for
    // the next evaluation.
    m_Nodes.reset();
}

// --- AITAdvanceIdleShips ---

bool AITAdvanceIdleShips::OwnReachTest(AIPlayerContext& context, StarFleet* fleet, StarSystem* colony)
{
    // Uses the range of the fleet's weakest ship. A path of fewer than two nodes means there is no
    // way to go, and the test fails.
    const AIPath path = OwnRangePath(context, fleet, colony);
    if (path.size() < 2)
        return false;
    AIFleetProfile profile;
    // The profile comes from this very fleet, unlike TurnsAlong, which measures with the default
    // one.
    AIFleetProfileOf(context.GetOwnPlayer(), fleet, profile);
    const AIPathNeeds needs = AIMeasurePath(context, path);
    if (!AIEnduranceFits(*fleet, needs) || !AIPathWithinRange(needs, profile))
        return false;
    // For species with this trait, a path off the node lines fails if its longest hop is within
    // travel range but beyond the bore range. With a travel range of 10 and a bore range of 4, a
    // hop of 7 fails here and a hop of 3 passes.
    if (AISpeciesTrait(context, 1) && !AIPathOnNodeLines(context, path) &&
        needs.m_LongestHop <= context.GetTravelRange() && needs.m_LongestHop > profile.m_BoreRange)
        return false;
    return true;
}

void AITAdvanceIdleShips::Evaluate(AIPlayerContext& context, int32_t pass)
{
    if (pass != 1)
        return;
    std::vector<StarFleet*> free;
    AIFreeFleets(context, free);
    if (free.empty())
        return;
    std::vector<StarSystem*> colonies;
    CategorySystems(context, kColonyCategory, colonies);
    std::vector<StarSystem*> enemies;
    CategorySystems(context, kEnemyColonyCategory, enemies);
    // The front: own colonies within 8 turns of an enemy colony. One entry per
    // colony is enough: the nearest search takes the first of equal values.
    std::vector<StarSystem*> front;
    for (StarSystem* colony : colonies)
        for (StarSystem* enemy : enemies)
            if (TurnsAlong(context, 0, AIFindPath(context, colony, enemy)) <= kFrontTurns) {
                front.push_back(colony);
                // One enemy colony in reach is enough, so the path searches for this colony stop
                // here.
                break;
            }
    if (front.empty())
        return;
    std::vector<StarFleet*> idle;
    for (StarFleet* fleet : free) {
        const auto* at = GalaxySystemOf(fleet->GetLocationSystem());
        // Fleets already at a front colony stay where they are. A fleet in open space is at no
        // system and counts as idle.
        if (!at || std::find(front.begin(), front.end(), at) == front.end())
            idle.push_back(fleet);
    }
    m_Nodes = FleetIds(idle);
    for (size_t i = 0; i < m_Nodes->size(); ++i) {
        StarFleet* fleet = AIFleetById(context, (*m_Nodes)[i]);
        if (!fleet)
            continue;
        StarSystem* nearest = nullptr;
        // Together with the strict comparison below, this start value keeps an unreachable colony
        // from being chosen; if none can be reached, nearest stays null.
        int32_t best = INT32_MAX;
        for (StarSystem* colony : front) {
            const int32_t turns = TurnsAlong(context, 0, AIFindPath(context, fleet, colony));
            if (turns < best) {
                best = turns;
                nearest = colony;
            }
        }
        if (nearest && !OwnReachTest(context, fleet, nearest))
            AITaskAssignShips(context, this, 1, {fleet}, AIBestStagingSystem(context, nearest), nearest, 3);
    }
    m_Nodes.reset();
}
