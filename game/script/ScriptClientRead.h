#pragma once
// The client family's reading functions (cl_): a script sees the game as
// the local player of the client on top of the script client stack sees it.
// With no client pushed, a handle to no object, a nil argument or an index
// out of range each gives the function's default: 0, false, nil (a null
// text) or a handle to no object. Indices count from 1.
//
// The game's own code (the AI, scenarios) calls these directly, after
// pushing its client, with the same results as a script gets.
#include "game/script/ScriptHandles.h"

// Random numbers, from the client's own random source.
double cl_Random();
double cl_Random(int start, int end);
bool cl_CoinToss(float probability);
int cl_GetTurn();

// The current (local) player.
cl_Player cl_GetCurrentPlayer();
const char* cl_GetSpecies();
float cl_GetClimateTolerance();
int cl_GetSavings();
float cl_GetResearchWeight();
float cl_GetScriptedOutputMod();
const char* cl_GetResearchingTech();

// Players, in the client's list order.
int cl_GetNumPlayers();
cl_Player cl_GetPlayer(int index);
cl_Player cl_GetPlayerByName(const char* name);
const char* cl_GetPlayerName(const cl_Player* player);
int cl_GetPlayerIndex(const cl_Player* player);
const char* cl_GetPlayerSpecies(const cl_Player* player);
bool cl_IsPlayerEliminated(const cl_Player* player);
bool cl_IsPlayerAIControlled(const cl_Player* player);

// Diplomacy as the local player sees it.
int cl_GetAllianceLevel(const cl_Player* other);
bool cl_CanAlly(const cl_Player* other);
bool cl_CanNonAggression(const cl_Player* other);

// Technology, by name in the master tree (case ignored).
bool cl_HaveTech(const char* tech);
bool cl_CanResearch(const char* tech);
int cl_GetTurnsToResearch(const char* tech);

// The local player's ship designs and the section definitions.
int cl_GetNumDesigns();
cl_ShipDesign cl_GetDesign(int index);
const char* cl_GetDesignName(const cl_ShipDesign* design);
const char* cl_GetDesignShipClass(const cl_ShipDesign* design);
int cl_GetDesignShipCost(const cl_ShipDesign* design);
const char* cl_GetDesignSection(const cl_ShipDesign* design, const char* type);
int cl_GetNumBanks(const cl_ShipDesign* design, const char* type, const char* weapon);
float cl_GetSectionRange(const char* section);
int cl_GetNumBanksSupporting(const char* section, const char* weapon, const char* turret);

// Star systems, in the client's list order.
int cl_GetNumSystems();
cl_System cl_GetSystem(int index);
const char* cl_GetSystemName(const cl_System* system);
cl_Player cl_GetSystemOwner(const cl_System* system);
bool cl_HasVisited(const cl_System* system);
bool cl_HasExplored(const cl_System* system);
float cl_GetTradeWeight(const cl_System* system);
float cl_GetConstructionWeight(const cl_System* system);
float cl_GetTerraformingWeight(const cl_System* system);
float cl_GetInfrastructureWeight(const cl_System* system);
float cl_GetOverharvest(const cl_System* system);
float cl_GetInfrastructure(const cl_System* system);
int cl_GetPopulation(const cl_System* system);
// SENSORS_JAMMED, not 0, without a client or a system.
int cl_GetSystemSensorStatus(const cl_System* system);
float cl_GetClimateHazard(const cl_System* system);
int cl_GetMaxDefencePlatforms(const cl_System* system, const char* shipClass);
float cl_GetDistanceBetween(const cl_StarMapNode* a, const cl_StarMapNode* b);

// The client's classification of its systems, one run per category.
int cl_GetNumColonies();
cl_System cl_GetColony(int index);
int cl_GetNumAlliedColonies();
cl_System cl_GetAlliedColony(int index);
int cl_GetNumEnemyColonies();
cl_System cl_GetEnemyColony(int index);
int cl_GetNumFreeSystems();
cl_System cl_GetFreeSystem(int index);
int cl_GetNumUnknownSystems();
cl_System cl_GetUnknownSystem(int index);

// Build queues.
int cl_GetNumBuildOrders(const cl_System* system);
cl_BuildOrder cl_GetBuildOrder(const cl_System* system, int index);
cl_System cl_GetBuildOrderSystem(const cl_BuildOrder* order);
cl_ShipDesign cl_GetBuildOrderDesign(const cl_BuildOrder* order);

// Fleets, in the client's list order.
int cl_GetNumFleets();
cl_Fleet cl_GetFleet(int index);
int cl_GetNumFleetsAt(const cl_System* system);
cl_Fleet cl_GetFleetAt(const cl_System* system, int index);
cl_Player cl_GetFleetOwner(const cl_Fleet* fleet);
cl_System cl_GetFleetSystem(const cl_Fleet* fleet);
cl_System cl_GetFleetDest(const cl_Fleet* fleet);
cl_Fleet cl_GetFleetIntercept(const cl_Fleet* fleet);
bool cl_IsFleetPermanent(const cl_Fleet* fleet);
int cl_GetNumShips(const cl_Fleet* fleet);
cl_Ship cl_GetShip(const cl_Fleet* fleet, int index);

// Ships.
cl_ShipDesign cl_GetShipDesign(const cl_Ship* ship);
cl_Fleet cl_GetShipFleet(const cl_Ship* ship);
float cl_GetShipRangeRemaining(const cl_Ship* ship);
float cl_GetShipRange(const cl_Ship* ship);
float cl_GetShipFuelPoints(const cl_Ship* ship);
bool cl_IsShipBusy(const cl_Ship* ship);
bool cl_IsShipColonizing(const cl_Ship* ship);
bool cl_IsDeployed(const cl_Ship* ship);
bool cl_IsDefencePlatform(const cl_Ship* ship);
bool cl_CanColonize(const cl_Ship* ship);
bool cl_CanDeploy(const cl_Ship* ship);
