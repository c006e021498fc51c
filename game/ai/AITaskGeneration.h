#pragma once
// Which tasks a computer player has: the task-list queries, the staging
// choices (which developed colony a task starts from), the colonise and
// invasion candidates of Prepare Turn, and the task generators that run once
// per task pass. A generator looks at one kind of opportunity and creates a
// task for every candidate that has none yet and that the task class
// accepts; it never evaluates or executes a task.
//
// Lockstep: generators walk the candidate lists and the task list in order,
// sorts are stable, and the only draws are those of the task constructors
// (the planet attack role) and requirement builders, from the client's source.
#include <cstdint>
#include <vector>

#include "game/ai/AIForce.h"

class AIPlayerContext;
class AITask;
class StarFleet;
class StarMapNode;
class StarSystem;
class StrategyPlayer;

// --- Task-list queries (list order) ---
void AIAddTask(AIPlayerContext& context, AITask* task);
void AIListTasks(const AIPlayerContext& context, std::vector<AITask*>& out);
void AIListTasksOfType(const AIPlayerContext& context, int32_t type, std::vector<AITask*>& out);
int32_t AICountTasksOfType(const AIPlayerContext& context, int32_t type);
// The last task of the list whose target (source) is the node; null for none.
AITask* AIFindTaskByTarget(const std::vector<AITask*>& tasks, uint32_t nodeId);
AITask* AIFindTaskBySource(const std::vector<AITask*>& tasks, uint32_t nodeId);
AITask* AIFindTaskOfTypeFor(const AIPlayerContext& context, int32_t type, uint32_t nodeId);
bool AIHasTaskFor(const AIPlayerContext& context, uint32_t nodeId);
// A goal task (types 5, 8, 12) targets the node.
bool AIHasGoalTask(const std::vector<AITask*>& tasks, uint32_t nodeId);

// --- Staging choices ---
// (AINearestBase is the force search's, AIForce.h.)
StarSystem* AINearestDevelopedNeighbour(const AIPlayerContext& context, const StarSystem* system);
// The developed colony with the greatest a² x (r x s) / (d² + 1): a its
// defence rating, r the travel range, s the slowest best engine; the first on a tie.
StarSystem* AIBestStagingSystem(const AIPlayerContext& context, const StarMapNode* node);
double AISlowestEngineSpeed(const AIPlayerContext& context);
// 1 / (d² + 1) from the best staging system; 0 without one.
double AIStagingAttraction(const AIPlayerContext& context, const StarMapNode* node);
// b's staging attraction is at least 0.08 above a's.
bool AIIsClearlyCloser(const AIPlayerContext& context, const StarMapNode* a, const StarMapNode* b);
constexpr double kAIClearlyCloser = 0.08;
// V x r / (d² + 1) from the nearest base; 0 without one or for a removed system.
double AIColonyAttraction(const AIPlayerContext& context, const StarSystem* system);

// --- Candidates of Prepare Turn ---
void AICollectColoniseCandidates(AIPlayerContext& context);
void AICollectInvasionCandidates(AIPlayerContext& context);
// The developed colonies (AIDevelopedColonies, AIForce.h).

// --- Generators ---
// The species' generators, then the common ones (the task pass's step).
void AIGenerateTasks(AIPlayerContext& context);
void AIGenerateSteamrollTask(AIPlayerContext& context);
void AIGenerateAdvanceIdleShipsTask(AIPlayerContext& context);
void AIGenerateColonizeTasks(AIPlayerContext& context);
// The wait test of the colonise generator (an explorer can still reach an
// unseen system and the best candidate is below attraction 20).
bool AIColonizeShouldWait(AIPlayerContext& context, const std::vector<StarSystem*>& candidates);
void AICollectColonizeTargets(AIPlayerContext& context, std::vector<StarSystem*>& out);
void AIGenerateDefenceTasks(AIPlayerContext& context);
void AIGenerateKillEasterEggTasks(AIPlayerContext& context);
// Easter-egg systems within 10 turns of a staging colony that sources no task,
// one per colony, nearest first.
void AICollectEasterEggTargets(AIPlayerContext& context, std::vector<StarSystem*>& out);
void AIGenerateInvadeTasks(AIPlayerContext& context);
void AIGenerateRezidInvasionTasks(AIPlayerContext& context);
void AIGenerateEscortGateInvadeTasks(AIPlayerContext& context);
void AIGenerateInvadeGateTasks(AIPlayerContext& context);
void AIGenerateGoalTasks(AIPlayerContext& context);
void AIGenerateInterceptTasks(AIPlayerContext& context);
void AIGenerateMiningTasks(AIPlayerContext& context);
void AIGenerateStockFreighterTasks(AIPlayerContext& context);
void AIGenerateDeployGateTasks(AIPlayerContext& context);
// Visible, free of hostiles and eggs, without the player's gate; nearest to
// the player's colonies first, ties in list order.
void AIGateDeploymentCandidates(const AIPlayerContext& context, std::vector<StarSystem*>& out);
// The exploration generators (AIExplorationGenerators.cpp).
int32_t AIExploreTaskBudget(int32_t colonies, int32_t invadedPlayers, double budgetFigure);
// The target lies within 35 degrees of a task target no farther from the base.
bool AIIsShadowed(const AIPlayerContext& context, const std::vector<AITask*>& tasks, const StarMapNode* base,
                  const StarMapNode* target);
int32_t AIExploreStep(AIPlayerContext& context, double range);
int32_t AIExploreInForceStep(AIPlayerContext& context, double range);
void AIGenerateExploration(AIPlayerContext& context);
void AIGenerateVaruExploration(AIPlayerContext& context);
// The lists and limits of the mining and easter-egg generators
// (AIMiningTasks.cpp, AIOpportunityTasks.cpp).
// Live, seen, rich, unowned, too far from the player's climate to settle,
// with a staging colony (and, for a Rezid player, the player's gate).
bool AIMiningSiteTest(AIPlayerContext& context, const StarSystem& system);
// The sites in system-list order, then stably by the mining order.
void AIMiningSites(AIPlayerContext& context, std::vector<StarSystem*>& out);
// Colonies / 15, within 1 to 5 (the own player's colonies for the context).
int32_t AIWantedMiningTasks(const AIPlayerContext& context);
int32_t AIWantedMiningTasksFor(int32_t colonies);
// Own unbound fleets whose mining ships' holds are all full.
void AIOreReturnCandidates(const AIPlayerContext& context, std::vector<StarFleet*>& out);
// Turn / 50 + 1.
int32_t AIEasterEggTaskLimit(const AIPlayerContext& context);
// The explore task budget of the player's colonies, invaded players and savings.
int32_t AIExploreBudget(AIPlayerContext& context);
// An own fleet heads for the node and can arrive.
bool AIOwnFleetOnTheWay(AIPlayerContext& context, uint32_t nodeId);
// Removes tasks of the list from its end (newest first) until count remain.
void AITrimTasks(AIPlayerContext& context, std::vector<AITask*>& tasks, int32_t count);
// The gate-escort and blockade generators (AIBlockadeGenerators.cpp).
bool AIGateEscortStep(AIPlayerContext& context, double range);
void AIGateEscortsForDeployment(AIPlayerContext& context);
void AIGenerateGateEscorts(AIPlayerContext& context);
void AIGenerateBlockadeAttacks(AIPlayerContext& context);
// Ends the collecting mark and merges the side list into the reports.
void AIMergeBlockadeReports(AIPlayerContext& context);
// The event tasks of the event handling.
void AICreateRespondAttackTask(AIPlayerContext& context, StarSystem* system, int32_t value);
void AICreateRespondDefendTask(AIPlayerContext& context, StarSystem* system, int32_t value);

// --- Measures the expansion, gate and invasion tasks share ---
// The owner of a system or fleet node; null for none.
StrategyPlayer* AINodeOwner(const StarMapNode* node);
// The colony ship's hull class: 1 with the biome colonizer and cruisers, else 0.
int32_t AIColonyHullClass(const AIPlayerContext& context);
// An own fleet with a colonists ship heads for the system (its own-fleet
// register, fleets that cannot arrive left out) or stands there.
bool AIColonistsHeadingFor(AIPlayerContext& context, uint32_t systemId);
void AIColonyShipRequirements(AIPlayerContext& context, StarMapNode* source, StarMapNode* target,
                              float longestHop, AIRequirementList& out);
// The invasion approach: whether the force goes cloaked, and the range it needs.
struct AIApproach {
    bool m_bCloaked = false;
    float m_Range = 0.0f;
};
AIApproach AIInvasionApproach(AIPlayerContext& context, StarMapNode* source, StarMapNode* target);
void AIGateInvasionRequirements(AIPlayerContext& context, StarMapNode* source, StarMapNode* target,
                                bool cloaked, AIRequirementList& out);
void AIInvasionRequirements(AIPlayerContext& context, StarMapNode* source, StarMapNode* target, int32_t role,
                            bool cloaked, AIRequirementList& out);
// The gate deployment order: the first deployable ship of the fleet that the
// client's deploy test takes is deployed; true when one was.
bool AIDeployGateFrom(AIPlayerContext& context, StarFleet* fleet);
