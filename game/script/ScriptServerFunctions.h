#pragma once
// The script API's server family: what scenario scripts and the server's
// hooks use to read and change the authoritative game (players, systems,
// fleets, ships, designs, objectives, alliances). Every function acts on the
// running strategy server (GetScriptServer) and does nothing, returning its
// default, without one; handles are resolved in the server's id map.
//
// Scenario scripts run on every machine in lockstep: sv_Random draws from the
// server's own generator, and sv_Message writes only to this machine's chat
// log, which is no part of the game's state.
//
// Scripts see climates, climate tolerances and infrastructure in hundredths
// (150 is 1.5 in the game); everything else in the game's own units.
//
// The builders (designs, alliances, fleets, transfers) are ScriptBuilders.h;
// sv_EndGame is the strategy server's own (InstallGameEndScriptFunctions).
#include "game/script/ScriptHandles.h"

#include <cstdint>
#include <span>

// A network id a script holds without being able to make one: only the API
// hands these out (no constructor is registered).
class NetworkID {
public:
    uint32_t m_Id = 0;
};

// Game, randomness, messages and attributes.
void sv_SetAlliancesEnabled(bool enabled);
bool sv_GetAlliancesEnabled();
void sv_AddAllianceExclusion(const sv_Player* a, const sv_Player* b);
void sv_EraseAllianceExclusion(const sv_Player* a, const sv_Player* b);
bool sv_HaveAllianceExclusion(const sv_Player* a, const sv_Player* b);
void sv_AddNonAggressionExclusion(const sv_Player* a, const sv_Player* b);
void sv_EraseNonAggressionExclusion(const sv_Player* a, const sv_Player* b);
bool sv_HaveNonAggressionExclusion(const sv_Player* a, const sv_Player* b);
double sv_GetSystemRange(const sv_System* a, const sv_System* b);
double sv_GetTurn();
double sv_GetID(const sv_Player* player);
double sv_GetID(const sv_System* system);
void sv_Message(const char* text);
void sv_Message(const char* text, const sv_Player* player);
void sv_SetAttrib(const char* key, const char* value);
// Nil (null) when the key is not set; the text lives until the next call.
const char* sv_GetAttrib(const char* key);
// A real in [0, 1], both ends reachable.
double sv_Random();
// a + a uniform integer from 0 to b - a; bounds given the wrong way round
// are swapped.
double sv_Random(int a, int b);
void sv_CopySensorData(const sv_Player* from, const sv_Player* to);

// Players. Indexes count from 1.
double sv_GetNumPlayers();
sv_Player sv_GetPlayer(int index);
// No object when the id names something that is not a player.
sv_Player sv_GetPlayerByID(int id);
bool sv_GetPlayerNPC(const sv_Player* player);
const char* sv_GetPlayerName(const sv_Player* player);
double sv_GetPlayerIndex(const sv_Player* player);
const char* sv_GetPlayerSpecies(const sv_Player* player);
sv_System sv_GetHomeSystem(const sv_Player* player);
double sv_GetIdealClimate(const sv_Player* player);
double sv_GetClimateTolerance(const sv_Player* player);
void sv_SetClimateTolerance(const sv_Player* player, float tolerance);

// Star systems.
double sv_GetNumSystems();
sv_System sv_GetSystem(int index);
// No object when the id names something that is not a star system.
sv_System sv_GetSystemByID(int id);
const char* sv_GetSystemName(const sv_System* system);
void sv_SetSystemOwner(const sv_System* system, const sv_Player* owner);
sv_Player sv_GetSystemOwner(const sv_System* system);
void sv_SetSystemClimate(const sv_System* system, float climate);
double sv_GetSystemClimate(const sv_System* system);
double sv_GetSystemSize(const sv_System* system);
void sv_SetSystemPopulation(const sv_System* system, int population);
double sv_GetSystemPopulation(const sv_System* system);
void sv_SetSystemInfrastructure(const sv_System* system, float infrastructure);
double sv_GetSystemInfrastructure(const sv_System* system);
void sv_SetSystemResources(const sv_System* system, int resources);
double sv_GetSystemResources(const sv_System* system);
void sv_SetSystemOutput(const sv_System* system, float trade, float construction, float infrastructure,
                        float terraforming);
double sv_GetSystemTurnAcquired(const sv_System* system);
// Only while a game setup is pending: the size held within 1 to 10.
void sv_SetSystemSize(const sv_System* system, int size);

// Designs, fleets and ships.
void sv_RemoveDesign(const sv_Player* player, const sv_ShipDesign* design);
void sv_SetFleetAutoRefuel(const sv_Fleet* fleet, bool on);
void sv_SetFleetAutoRepair(const sv_Fleet* fleet, bool on);
void sv_DeleteFleet(const sv_Fleet* fleet, bool destroyed);
void sv_AddWinningPlayer(const sv_Player* player);
double sv_GetNumShips(const sv_Fleet* fleet);
sv_Ship sv_GetShip(const sv_Fleet* fleet, int index);
bool sv_CanDeploy(const sv_Ship* ship);
void sv_Deploy(const sv_Ship* ship);

// Players, continued.
sv_Player sv_AddPlayer(const char* species, bool allTechs, bool npc);
void sv_SetHomeSystem(const sv_Player* player, const sv_System* system);
void sv_AcquirePlayerTech(const sv_Player* player, const char* tech, bool withPrerequisites, bool refresh);
void sv_SetPlayerRebelAI(const sv_Player* player, bool rebel);
void sv_SetPlayerName(const sv_Player* player, const char* name);
void sv_SetPlayerColor(const sv_Player* player, const char* color);
void sv_SetPlayerBadge(const sv_Player* player, const char* badge);
void sv_SetPlayerSavings(const sv_Player* player, int savings);
double sv_GetPlayerSavings(const sv_Player* player);
void sv_SetPlayerResearchMod(const sv_Player* player, float modifier);
void sv_SetPlayerShipClassRestricted(const sv_Player* player, const char* shipClass, bool restricted);
bool sv_GetPlayerShipClassRestricted(const sv_Player* player, const char* shipClass);
void sv_AddPlayerObjective(const sv_Player* player, int number);
void sv_ErasePlayerObjective(const sv_Player* player, int number);
void sv_SetPlayerObjectiveIcon(const sv_Player* player, int number, const char* icon);
void sv_SetPlayerObjectiveDescription(const sv_Player* player, int number, const char* text);
void sv_SetPlayerObjectiveComplete(const sv_Player* player, int number, bool complete);
void sv_SetPlayerObjectiveStarMapNode(const sv_Player* player, int number, const NetworkID* node);
void sv_SetWeaponAllowed(const sv_Player* player, const char* weapon, bool allowed);
bool sv_IsWeaponAllowed(const sv_Player* player, const char* weapon);
void sv_SetScriptedOutputMod(const sv_Player* player, float modifier);
double sv_GetScriptedOutputMod(const sv_Player* player);

// Services without a script name, for game code.
// sv_AddPlayer by species index: no player for an unknown species or a full
// game (14 players, the non-player characters and rebels included).
ServerPlayer* sv_AddPlayerImpl(int32_t species, bool allTechs, bool npc);
// A move order in the owner's name for the fleet the node is, through the
// nodes whose ids the words give (a first word of 0: no waypoints, which
// stops the fleet). False when the order cannot be made.
bool sv_IssueCommandImpl(StarMapNode* object, std::span<const uint32_t> words);
