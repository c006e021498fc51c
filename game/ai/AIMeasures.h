#pragma once
// The small measures of the game seen from the AI player that the tasks, the
// force gathering and the attitude rules share: whether a node is still in
// play, tech tests, system figures, paths and their needs, the reach test of
// a task, enemy strength and the defence needs, the free fleets, and the
// hostile force heading for a node. Each is defined once here.
#include "game/ai/AIFleetLogistics.h"
#include "game/script/ScriptHandles.h"

#include <cstdint>
#include <vector>

class AIPlayerContext;
class StarFleet;
class StarMapNode;
class StarShip;
class StarSystem;

// A path: its start first, then one entry per hop (the script path form).
using AIPath = std::vector<PathWaypoint>;

// --- Nodes, turns, species ---
// The node exists and, whatever its kind, is not destroyed.
bool AINodeIsLive(const AIPlayerContext& context, uint32_t nodeId);
// The node exists and, when it is a star system, is not destroyed.
bool AINodeIsUsable(const AIPlayerContext& context, uint32_t nodeId);
int32_t AITurnsSince(const AIPlayerContext& context, int32_t turn);
// 2 Human, Rezid, Varu; 1 Rededo, Roru; 4 otherwise.
int32_t AIForcePace(int32_t species);
bool AISpeciesHasTraits(const AIPlayerContext& context);
bool AISpeciesTrait(const AIPlayerContext& context, int32_t bit);
// Size points of a ship class: 1, 4, 16; 0 for other classes.
int32_t AIShipSizePoints(int32_t shipClass);
int32_t AIShipSizePoints(const StarShip& ship);

// --- Tech ---
int32_t AICommandTechLevel(const AIPlayerContext& context, bool excludeTop);
bool AIHasResearched(const AIPlayerContext& context, const char* techName);
bool AIHasSalvage(const AIPlayerContext& context);
bool AIHasCruiserConstruction(const AIPlayerContext& context);
// The player's research carries the strategic range benefit.
bool AIHasStrategicRange(const AIPlayerContext& context);

// --- System figures ---
int32_t AIResourcesFor(const AIPlayerContext& context, const StarSystem& system);
bool AISystemIsFreeForColony(const AIPlayerContext& context, const StarSystem& system);
float AISuitabilityDistance(const AIPlayerContext& context, const StarSystem& system);
// Beyond this suitability distance a system goes to the colonisation test's
// further checks.
constexpr double kAISuitabilityDistanceLimit = 8.25 * 100.0;
int32_t AIEasterEggStrength(const StarSystem& system);
// The system's defence-fleet ships of hull class 3 (the fifth class-count
// figure of its defence rating).
int32_t AIDefenceRating(const StarSystem& system);
// The first figure of the defence rating: the system's defence strength.
float AIDefenceStrength(const StarSystem& system);
int32_t AIInvasionTroops(int32_t size);
int32_t AIFreightersWanted(const AIPlayerContext& context, const StarSystem& system);

// --- Paths ---
// The client's path search with the AI's travel range; empty when an end is missing.
AIPath AIFindPath(AIPlayerContext& context, StarMapNode* from, StarMapNode* to);
// The same with a range of its own (a fleet's, a ship's).
AIPath AIFindPathWithRange(AIPlayerContext& context, StarMapNode* from, StarMapNode* to, float range);
AIPathNeeds AIMeasurePath(const AIPlayerContext& context, const AIPath& path);
bool AIPathWithinRange(const AIPathNeeds& needs, const AIFleetProfile& profile);
bool AIEnduranceFits(const StarFleet& fleet, const AIPathNeeds& needs);
bool AIPathOnNodeLines(const AIPlayerContext& context, const AIPath& path);
// Turn 100 or later without the strategic range benefit.
bool AIRangeTestWaived(const AIPlayerContext& context);
void AIDefaultFleetProfile(const AIPlayerContext& context, bool extended, AIFleetProfile& out);
bool AIReachable(AIPlayerContext& context, StarMapNode* from, StarMapNode* to, bool extended);
// The reach test of a task (the range test the task rules repeat).
bool AITaskReachTest(AIPlayerContext& context, StarMapNode* source, StarMapNode* target, bool extended);
double AIPathTime(AIPlayerContext& context, int32_t mode, StarMapNode* from, StarMapNode* to);
int32_t AIPathTurns(AIPlayerContext& context, int32_t mode, StarMapNode* from, StarMapNode* to);
// The first hostile interior node of the path, reported as a blockade; 0 for none.
uint32_t AIPathBlockerOnPath(AIPlayerContext& context, const AIPath& path);
uint32_t AIPathBlocker(AIPlayerContext& context, StarMapNode* from, StarMapNode* to);
// Records a blockade report at the node for the task being evaluated.
void AIReportBlockade(AIPlayerContext& context, uint32_t nodeId);

// --- Strength and need ---
int32_t AIEnemyStrengthAt(const AIPlayerContext& context, const StarSystem& system);
bool AISystemIsSafe(const AIPlayerContext& context, const StarSystem& system);
int32_t AIForceNeedFor(const AIPlayerContext& context, const StarSystem& system);
bool AIPlanetAttackWanted(const AIPlayerContext& context, const StarSystem& system);
// The hostile ships of the node's hostile register, at the node or arriving
// within turns, without the fleets that cannot arrive.
void AIHostileForceArriving(const AIPlayerContext& context, uint32_t nodeId, int32_t turns,
                            std::vector<const StarShip*>& out);
int32_t AIThreatPoints(const AIPlayerContext& context, uint32_t nodeId, int32_t turns);
int32_t AIGateshipPoints(const AIPlayerContext& context, uint32_t nodeId, int32_t turns);
int32_t AIDefenceNeed(const AIPlayerContext& context, const StarSystem& system);
int32_t AIGateDefenceNeed(const AIPlayerContext& context, const StarSystem& system);
void AIFreeFleets(const AIPlayerContext& context, std::vector<StarFleet*>& out);
bool AIGoalInReach(const AIPlayerContext& context, const StarSystem* system);

// --- Sorting keys (stable sorts) ---
void AISortByDefenceNeed(const AIPlayerContext& context, std::vector<StarSystem*>& systems);
void AISortByGateDefenceNeed(const AIPlayerContext& context, std::vector<StarSystem*>& systems);
// The mining order key of a system and its staging colony (none: 0).
double AIMiningOrderKey(const AIPlayerContext& context, const StarSystem& system, const StarSystem* staging);
// Smaller first: the rounded-up cumulative measure, then fewer nodes.
bool AISteamrollOrderLess(const AIPath& a, const AIPath& b);
