// The script API's server family (ScriptServerFunctions.h).
#include "game/script/ScriptServerFunctions.h"

#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/RandomSource.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/PlayerColor.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptBuilders.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The support types of the fleet's auto-support order.
constexpr int32_t kAutoRefuel = 0;
constexpr int32_t kAutoRepair = 1;

// The hundredths scripts see are figured in single precision, as the game
// keeps the value: 40 hundredths set read back as 40.

// What the text results point into until the next call: Lua copies a
// result at once.
std::string s_TextResult;

// Copies the text into the one shared buffer and returns a pointer into it. A second call
// overwrites the first result, so C++ code that needs two names at once must copy the first before
// asking for the second.
const char* TextResult(const std::string& text)
{
    s_TextResult = text;
    return s_TextResult.c_str();
}

// Resolves a script's handle to the server's player, or null for a null handle or when no server
// is running. A non-null result therefore proves that the server exists, and callers rely on this
// when they use GetScriptServer() without testing it again. SystemOf, FleetOf and ShipOf keep the
// same rule.
ServerPlayer* PlayerOf(const sv_Player* handle)
{
    return handle && GetScriptServer() ? handle->Get() : nullptr;
}

ServerSystem* SystemOf(const sv_System* handle)
{
    return handle && GetScriptServer() ? handle->Get() : nullptr;
}

StarFleet* FleetOf(const sv_Fleet* handle)
{
    return handle && GetScriptServer() ? handle->Get() : nullptr;
}

StarShip* ShipOf(const sv_Ship* handle)
{
    return handle && GetScriptServer() ? handle->Get() : nullptr;
}

// Shared by the alliance and non-aggression functions, which differ just in the kind they pass.
// Both players must resolve, or nothing is recorded; the server is given their ids, not the
// objects.
void AddExclusion(const sv_Player* a, const sv_Player* b, int32_t kind)
{
    const ServerPlayer* first = PlayerOf(a);
    const ServerPlayer* second = PlayerOf(b);
    if (first && second)
        GetScriptServer()->AddExclusion(first->GetID(), second->GetID(), kind);
}

void EraseExclusion(const sv_Player* a, const sv_Player* b, int32_t kind)
{
    const ServerPlayer* first = PlayerOf(a);
    const ServerPlayer* second = PlayerOf(b);
    if (first && second)
        GetScriptServer()->EraseExclusion(first->GetID(), second->GetID(), kind);
}

// False also covers a handle that does not resolve, so it does not prove that both players exist.
bool HaveExclusion(const sv_Player* a, const sv_Player* b, int32_t kind)
{
    const ServerPlayer* first = PlayerOf(a);
    const ServerPlayer* second = PlayerOf(b);
    return first && second && GetScriptServer()->HasExclusion(first->GetID(), second->GetID(), kind);
}

// Looks a weapon up by name in the current definitions. Null definitions, a missing dictionary and
// a null name all end as null, so callers have a single case to test.
Weapon* FindWeapon(const char* name)
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    return weapons && name ? WeaponList::FindByName(weapons->GetWeapons(), name) : nullptr;
}

// Gives the player's own record for the objective number, to be edited in place. The objective
// setters below treat null as nothing to do, so an objective has to be added before its icon,
// text, state or node can be set.
ObjectiveRecord* FindObjective(const sv_Player* handle, int number)
{
    ServerPlayer* player = PlayerOf(handle);
    // The player must still be in the server's id map.
    if (!player || !GetScriptServer()->FindPlayer(player->GetID()))
        return nullptr;
    return player->FindObjective(number);
}

} // namespace

// ---------------------------------------------------------------- the game

void sv_SetAlliancesEnabled(bool enabled)
{
    if (StrategyServer* server = GetScriptServer())
        server->SetAlliancesEnabled(enabled);
}

bool sv_GetAlliancesEnabled()
{
    // Without a server, alliances read as disabled.
    StrategyServer* server = GetScriptServer();
    return server && server->m_bEnAl;
}

void sv_AddAllianceExclusion(const sv_Player* a, const sv_Player* b)
{
    AddExclusion(a, b, StrategySim::EXCLUSION_ALLIANCE);
}

void sv_EraseAllianceExclusion(const sv_Player* a, const sv_Player* b)
{
    EraseExclusion(a, b, StrategySim::EXCLUSION_ALLIANCE);
}

bool sv_HaveAllianceExclusion(const sv_Player* a, const sv_Player* b)
{
    return HaveExclusion(a, b, StrategySim::EXCLUSION_ALLIANCE);
}

void sv_AddNonAggressionExclusion(const sv_Player* a, const sv_Player* b)
{
    AddExclusion(a, b, StrategySim::EXCLUSION_NONAGGRESSION);
}

void sv_EraseNonAggressionExclusion(const sv_Player* a, const sv_Player* b)
{
    EraseExclusion(a, b, StrategySim::EXCLUSION_NONAGGRESSION);
}

bool sv_HaveNonAggressionExclusion(const sv_Player* a, const sv_Player* b)
{
    return HaveExclusion(a, b, StrategySim::EXCLUSION_NONAGGRESSION);
}

// Straight-line distance between two systems: offsets of 3, 4 and 0 give 5. A handle that does not
// resolve also gives 0, the same answer as asking for a system's distance to itself.
double sv_GetSystemRange(const sv_System* a, const sv_System* b)
{
    const ServerSystem* first = SystemOf(a);
    const ServerSystem* second = SystemOf(b);
    if (!first || !second)
        return 0.0;
    const Vec3 p = first->GetPosition();
    const Vec3 q = second->GetPosition();
    // One operand is widened first so that the subtraction and the squares are done in double
    // precision.
    const double dx = static_cast<double>(p.x) - q.x;
    const double dy = static_cast<double>(p.y) - q.y;
    const double dz = static_cast<double>(p.z) - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double sv_GetTurn()
{
    StrategyServer* server = GetScriptServer();
    return server ? server->GetCurrentTurn() : 0;
}

// An id of 0 is the answer for a handle that does not resolve, here and in the overload for
// systems.
double sv_GetID(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    return object ? object->GetID() : 0;
}

double sv_GetID(const sv_System* system)
{
    const ServerSystem* object = SystemOf(system);
    return object ? object->GetID() : 0;
}

void sv_Message(const char* text)
{
    StrategyServer* server = GetScriptServer();
    // The 0 stands where the overload below passes the receiving player's id.
    if (server && text)
        server->AddLocalChatLine(text, 0);
}

void sv_Message(const char* text, const sv_Player* player)
{
    const ServerPlayer* to = PlayerOf(player);
    // The message is dropped when the player does not resolve; it does not fall back to the form
    // without a receiver.
    if (to && text)
        GetScriptServer()->AddLocalChatLine(text, to->GetID());
}

void sv_SetAttrib(const char* key, const char* value)
{
    StrategyServer* server = GetScriptServer();
    if (server && key)
        server->m_Attributes.Set(key, value);
}

const char* sv_GetAttrib(const char* key)
{
    StrategyServer* server = GetScriptServer();
    // The stored string goes out through the shared text buffer, so the script's pointer does not
    // depend on the attribute staying unchanged. A key that is not set gives null, which differs
    // from a key set to an empty text.
    const std::string* value = server && key ? server->m_Attributes.Get(key) : nullptr;
    return value ? TextResult(*value) : nullptr;
}

double sv_Random()
{
    StrategyServer* server = GetScriptServer();
    if (!server)
        return 0.0;
    // The divisor is the largest 32-bit value, not 2 to the power 32; that is what brings the
    // upper end of 1 within reach. Each call advances the server's generator, so a call made on
    // one machine but not on the others would put their later draws out of step.
    const uint32_t draw = server->GetRandom().GetGenerator().NextUInt32();
    return static_cast<double>(draw) * (1.0 / 4294967295.0);
}

double sv_Random(int a, int b)
{
    StrategyServer* server = GetScriptServer();
    if (!server)
        return 0.0;
    // Bounds the wrong way round are ordered rather than read as a huge range.
    const int64_t lo = std::min(a, b);
    // The bounds are held in 64 bits because their difference can exceed an int: from the lowest
    // int to the highest it is 4294967295, which still fits the unsigned span. With 6 and 1 given,
    // lo is 1, hi is 6 and span is 5, and the draw is added to 1.
    const int64_t hi = std::max(a, b);
    const uint32_t span = static_cast<uint32_t>(hi - lo);
    return static_cast<double>(lo + server->GetRandom().GetGenerator().NextBelow(span));
}

// The direction matters: the first player is the source and is read through a const pointer, the
// second receives the data.
void sv_CopySensorData(const sv_Player* from, const sv_Player* to)
{
    const ServerPlayer* source = PlayerOf(from);
    ServerPlayer* target = PlayerOf(to);
    if (source && target)
        GetScriptServer()->CopyPlayerSensorData(source, target);
}

// ---------------------------------------------------------------- players

double sv_GetNumPlayers()
{
    StrategyServer* server = GetScriptServer();
    return server ? server->GetPlayerCount() : 0;
}

// Scripts count from 1 and the server from 0, so index 1 asks for player 0. The range is not
// tested here; the index goes to GetServerPlayer as it is after the shift.
sv_Player sv_GetPlayer(int index)
{
    StrategyServer* server = GetScriptServer();
    return server ? sv_Player(server->GetServerPlayer(index - 1)) : sv_Player();
}

sv_Player sv_GetPlayerByID(int id)
{
    StrategyServer* server = GetScriptServer();
    return server ? sv_Player(server->LookupObject<ServerPlayer>(static_cast<uint32_t>(id))) : sv_Player();
}

bool sv_GetPlayerNPC(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    return object && object->IsNPC();
}

const char* sv_GetPlayerName(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    return object ? TextResult(object->m_Name) : nullptr;
}

// The inverse of sv_GetPlayer: the server's index 0 is reported as 1. The shift leaves 0 free to
// mean that there is no such player.
double sv_GetPlayerIndex(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    return object ? object->GetPlayerIndex() + 1 : 0;
}

const char* sv_GetPlayerSpecies(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    // This text comes straight from SpeciesName and bypasses the shared buffer, so it does not
    // disturb an earlier text result.
    return object ? SpeciesName(object->m_Species) : nullptr;
}

sv_System sv_GetHomeSystem(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    // The home is held through a base type, and the cast gives null when no home is set or the
    // object is not a ServerSystem.
    return object ? sv_System(dynamic_cast<ServerSystem*>(object->m_pHomeSystem)) : sv_System();
}

double sv_GetIdealClimate(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    // A stored 7.25 is reported as 725.
    return object ? object->m_IdealSuitability * 100.0f : 0.0;
}

double sv_GetClimateTolerance(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    return object ? object->m_SuitabilityTolerance * 100.0f : 0.0;
}

void sv_SetClimateTolerance(const sv_Player* player, float tolerance)
{
    // The lower bound is applied before the scaling: -30 is stored as 0, and 250 as 2.5. There is
    // no upper bound here.
    if (ServerPlayer* object = PlayerOf(player))
        object->m_SuitabilityTolerance = std::max(tolerance, 0.0f) / 100.0f;
}

sv_Player sv_AddPlayer(const char* species, bool allTechs, bool npc)
{
    int32_t index = -1;
    // An unknown species name ends here with an empty handle, before the server is touched. On
    // success the index is filled in for the form that game code calls directly.
    if (!species || !SpeciesFromName(species, &index))
        return sv_Player();
    return sv_Player(sv_AddPlayerImpl(index, allTechs, npc));
}

ServerPlayer* sv_AddPlayerImpl(int32_t species, bool allTechs, bool npc)
{
    StrategyServer* server = GetScriptServer();
    return server ? server->AddPlayerImpl(species, allTechs, npc) : nullptr;
}

// Changes just the player's link to its home. The system's owner stays as it was; a scenario that
// wants the player to hold the system must also call sv_SetSystemOwner. A null system does not
// clear the home.
void sv_SetHomeSystem(const sv_Player* player, const sv_System* system)
{
    ServerPlayer* object = PlayerOf(player);
    ServerSystem* home = SystemOf(system);
    if (object && home)
        object->m_pHomeSystem = home;
}

void sv_AcquirePlayerTech(const sv_Player* player, const char* tech, bool withPrerequisites, bool refresh)
{
    ServerPlayer* object = PlayerOf(player);
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const MasterTechTree* master = definitions ? definitions->GetMasterTechTree() : nullptr;
    // The name is looked up in the master tree shared by the definitions, but the tech is acquired
    // in the player's own tree. An unknown tech or a player without a tree leaves everything
    // unchanged.
    Tech* found = master && tech ? master->FindTech(tech) : nullptr;
    TechTree* tree = object ? object->GetTechTree() : nullptr;
    if (!found || !tree)
        return;
    if (withPrerequisites)
        tree->AcquireWithPrerequisitesAndRefresh(found, false, refresh);
    else
        tree->AcquireTechAndRefresh(found, false, refresh);
}

void sv_SetPlayerRebelAI(const sv_Player* player, bool rebel)
{
    if (ServerPlayer* object = PlayerOf(player))
        object->m_bRebelAI = rebel;
}

void sv_SetPlayerName(const sv_Player* player, const char* name)
{
    ServerPlayer* object = PlayerOf(player);
    if (object && name)
        object->m_Name = name;
}

void sv_SetPlayerColor(const sv_Player* player, const char* color)
{
    ServerPlayer* object = PlayerOf(player);
    if (!object || !color)
        return;
    float values[4];
    ParseColor255(color, values);
    // The color is built from the first three parsed values; the fourth is not used.
    object->m_Color = ColorFromFloats(values[0], values[1], values[2]);
}

void sv_SetPlayerBadge(const sv_Player* player, const char* badge)
{
    ServerPlayer* object = PlayerOf(player);
    if (object && badge)
        object->m_Badge = badge;
}

void sv_SetPlayerSavings(const sv_Player* player, int savings)
{
    if (ServerPlayer* object = PlayerOf(player))
        object->SetSavings(savings);
}

double sv_GetPlayerSavings(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    return object ? object->GetSavings() : 0;
}

void sv_SetPlayerResearchMod(const sv_Player* player, float modifier)
{
    // Stored as given, with no hundredths scaling and no limits: 1.5 stays 1.5.
    if (ServerPlayer* object = PlayerOf(player))
        object->m_ResearchModifier = modifier;
}

void sv_SetPlayerShipClassRestricted(const sv_Player* player, const char* shipClass, bool restricted)
{
    ServerPlayer* object = PlayerOf(player);
    int32_t value = -1;
    // The class name must translate to its number first; an unknown name changes nothing. The
    // matching getter answers false for such a name, the same as for a class that is not
    // restricted.
    if (object && shipClass && ShipClassFromName(shipClass, value))
        object->SetShipClassRestricted(value, restricted);
}

bool sv_GetPlayerShipClassRestricted(const sv_Player* player, const char* shipClass)
{
    const ServerPlayer* object = PlayerOf(player);
    int32_t value = -1;
    return object && shipClass && ShipClassFromName(shipClass, value) && object->IsShipClassRestricted(value);
}

void sv_AddPlayerObjective(const sv_Player* player, int number)
{
    const ServerPlayer* object = PlayerOf(player);
    // Goes through the server by id, as the erase below does, while the setters after them edit
    // the found record directly.
    if (object)
        GetScriptServer()->AddPlayerObjective(object->GetID(), number);
}

void sv_ErasePlayerObjective(const sv_Player* player, int number)
{
    const ServerPlayer* object = PlayerOf(player);
    if (object)
        GetScriptServer()->ErasePlayerObjective(object->GetID(), number);
}

void sv_SetPlayerObjectiveIcon(const sv_Player* player, int number, const char* icon)
{
    ObjectiveRecord* objective = FindObjective(player, number);
    if (objective && icon)
        objective->m_Sprite = icon;
}

void sv_SetPlayerObjectiveDescription(const sv_Player* player, int number, const char* text)
{
    ObjectiveRecord* objective = FindObjective(player, number);
    if (objective && text)
        objective->m_Description = text;
}

void sv_SetPlayerObjectiveComplete(const sv_Player* player, int number, bool complete)
{
    if (ObjectiveRecord* objective = FindObjective(player, number))
        objective->m_bCompleted = complete;
}

void sv_SetPlayerObjectiveStarMapNode(const sv_Player* player, int number, const NetworkID* node)
{
    ObjectiveRecord* objective = FindObjective(player, number);
    // The id is stored without checking that it still names a node. The record's field is signed,
    // and the cast back to unsigned restores the same id.
    if (objective && node)
        objective->m_NID = static_cast<int32_t>(node->m_Id);
}

void sv_SetWeaponAllowed(const sv_Player* player, const char* weapon, bool allowed)
{
    ServerPlayer* object = PlayerOf(player);
    // The weapon is searched for just when the player resolved, so a found weapon also proves that
    // object is not null. The lines below depend on this.
    const Weapon* found = object ? FindWeapon(weapon) : nullptr;
    if (!found)
        return;
    // The player keeps a list of excluded weapon numbers, so allowing a weapon means taking it off
    // the list. When forbidding, the test first keeps a weapon that is already not allowed from
    // being added again: two calls in a row with false add one entry at most.
    if (allowed)
        object->RemoveExcludedWeapon(found->m_Number);
    else if (object->IsWeaponAllowed(found))
        object->m_ExcludedWeapons.push_back(found->m_Number);
}

bool sv_IsWeaponAllowed(const sv_Player* player, const char* weapon)
{
    const ServerPlayer* object = PlayerOf(player);
    const Weapon* found = object ? FindWeapon(weapon) : nullptr;
    return found && object->IsWeaponAllowed(found);
}

void sv_SetScriptedOutputMod(const sv_Player* player, float modifier)
{
    if (ServerPlayer* object = PlayerOf(player))
        object->m_ScOutputModifier = modifier;
}

double sv_GetScriptedOutputMod(const sv_Player* player)
{
    const ServerPlayer* object = PlayerOf(player);
    // 0 is the answer for a missing player, but it can also be a modifier that a script has set.
    return object ? object->m_ScOutputModifier : 0.0;
}

// ---------------------------------------------------------------- star systems

double sv_GetNumSystems()
{
    StrategyServer* server = GetScriptServer();
    return server ? server->GetSystemCount() : 0;
}

sv_System sv_GetSystem(int index)
{
    StrategyServer* server = GetScriptServer();
    // Index 1 is the server's system 0, as with players.
    return server ? sv_System(server->GetServerSystem(index - 1)) : sv_System();
}

sv_System sv_GetSystemByID(int id)
{
    StrategyServer* server = GetScriptServer();
    // The lookup is by type as well as id, so a player's id does not come back as a system. The id
    // is a session object id, not the 1-based index that sv_GetSystem takes.
    return server ? sv_System(server->LookupObject<ServerSystem>(static_cast<uint32_t>(id))) : sv_System();
}

const char* sv_GetSystemName(const sv_System* system)
{
    const ServerSystem* object = SystemOf(system);
    return object ? TextResult(object->m_Name) : nullptr;
}

void sv_SetSystemOwner(const sv_System* system, const sv_Player* owner)
{
    ServerSystem* object = SystemOf(system);
    ServerPlayer* player = PlayerOf(owner);
    // Both handles must resolve, so passing no player cannot be used to make a system ownerless.
    if (object && player)
        object->SetOwner(player);
}

sv_Player sv_GetSystemOwner(const sv_System* system)
{
    const ServerSystem* object = SystemOf(system);
    // An unowned system and an owner that is not a ServerPlayer both come out of the cast as null.
    return object ? sv_Player(dynamic_cast<ServerPlayer*>(object->GetOwner())) : sv_Player();
}

void sv_SetSystemClimate(const sv_System* system, float climate)
{
    // The limits apply after the scaling, so the script's range is 0 to 2000. Setting 2500 stores
    // 20, and sv_GetSystemClimate then reads 2000.
    if (ServerSystem* object = SystemOf(system))
        object->m_Suitability = std::clamp(climate / 100.0f, 0.0f, 20.0f);
}

double sv_GetSystemClimate(const sv_System* system)
{
    const ServerSystem* object = SystemOf(system);
    return object ? object->m_Suitability * 100.0f : 0.0;
}

double sv_GetSystemSize(const sv_System* system)
{
    const ServerSystem* object = SystemOf(system);
    return object ? object->m_Size : 0;
}

void sv_SetSystemSize(const sv_System* system, int size)
{
    // A running game's systems keep their size: the clients drew their
    // pictures from it.
    ServerSystem* object = SystemOf(system);
    // Outside the setup the call is ignored without a message. During it, 0 becomes 1 and 15
    // becomes 10.
    if (object && IsScriptGameSetupOpen())
        object->m_Size = std::clamp(size, 1, 10);
}

void sv_SetSystemPopulation(const sv_System* system, int population)
{
    if (ServerSystem* object = SystemOf(system))
        object->SetPopulation(population);
}

double sv_GetSystemPopulation(const sv_System* system)
{
    const ServerSystem* object = SystemOf(system);
    return object ? object->GetPopulation() : 0;
}

void sv_SetSystemInfrastructure(const sv_System* system, float infrastructure)
{
    if (ServerSystem* object = SystemOf(system))
        object->SetInfrastructure(infrastructure / 100.0f);
}

double sv_GetSystemInfrastructure(const sv_System* system)
{
    const ServerSystem* object = SystemOf(system);
    return object ? object->GetInfrastructure() * 100.0f : 0.0;
}

void sv_SetSystemResources(const sv_System* system, int resources)
{
    // Negative amounts become 0; 1 and above are stored unchanged.
    if (ServerSystem* object = SystemOf(system))
        object->m_Resources = resources < 1 ? 0 : resources;
}

double sv_GetSystemResources(const sv_System* system)
{
    const ServerSystem* object = SystemOf(system);
    return object ? object->m_Resources : 0;
}

void sv_SetSystemOutput(const sv_System* system, float trade, float construction, float infrastructure,
                        float terraforming)
{
    ServerSystem* object = SystemOf(system);
    if (!object)
        return;
    // Works on a copy, so the fields of PlayerRates that the script does not name keep their
    // values.
    PlayerRates rates = object->m_OutputRates;
    rates.m_Trade = trade;
    rates.m_ShipConstruction = construction;
    rates.m_Infrastructure = infrastructure;
    rates.m_Terraforming = terraforming;
    // SetOutput is called while the system still holds its old rates, and the new ones are written
    // back after it. No single share is named as the one being changed, since the script sets all
    // four together.
    StarSystem::SetOutput(rates, object, PlayerRates::SHARE_NONE);
    object->m_OutputRates = rates;
}

double sv_GetSystemTurnAcquired(const sv_System* system)
{
    const ServerSystem* object = SystemOf(system);
    return object ? object->m_TurnAcquired : 0;
}

// ---------------------------------------------------------------- designs, fleets, ships

void sv_RemoveDesign(const sv_Player* player, const sv_ShipDesign* design)
{
    StrategyServer* server = GetScriptServer();
    ServerPlayer* object = PlayerOf(player);
    // A resolved player means that the server pointer is valid too, which is why it is not tested
    // by itself.
    if (!object || !design)
        return;
    // The removal order's checks and messages apply: an id the server does
    // not know is reported there.
    server->ApplyRemoveDesign(object->GetID(), static_cast<int32_t>(design->m_Id));
}

void sv_SetFleetAutoRefuel(const sv_Fleet* fleet, bool on)
{
    StarFleet* object = FleetOf(fleet);
    // The ability is required for switching off as well as on: a fleet without it keeps its
    // setting either way. The repair form below follows the same rule with its own flag.
    if (object && (object->GetAbilityFlags() & StarFleet::kRefuelAbility) != 0)
        SetFleetAutoSupport(object, kAutoRefuel, on);
}

void sv_SetFleetAutoRepair(const sv_Fleet* fleet, bool on)
{
    StarFleet* object = FleetOf(fleet);
    if (object && (object->GetAbilityFlags() & StarFleet::kRepairAbility) != 0)
        SetFleetAutoSupport(object, kAutoRepair, on);
}

void sv_DeleteFleet(const sv_Fleet* fleet, bool destroyed)
{
    // The script's flag becomes the server's number: 1 for a fleet that was destroyed, 0 for one
    // that is just removed.
    if (StarFleet* object = FleetOf(fleet))
        GetScriptServer()->DeleteFleet(object, true, destroyed ? 1 : 0);
}

void sv_AddWinningPlayer(const sv_Player* player)
{
    if (const ServerPlayer* object = PlayerOf(player))
        GetScriptServer()->AddWinningPlayer(object);
}

double sv_GetNumShips(const sv_Fleet* fleet)
{
    const StarFleet* object = FleetOf(fleet);
    return object ? object->GetNumShips() : 0;
}

sv_Ship sv_GetShip(const sv_Fleet* fleet, int index)
{
    const StarFleet* object = FleetOf(fleet);
    // Ships count from 1 for scripts, so the valid indexes run up to what sv_GetNumShips returns.
    return object ? sv_Ship(object->GetShip(index - 1)) : sv_Ship();
}

bool sv_CanDeploy(const sv_Ship* ship)
{
    const StarShip* object = ShipOf(ship);
    // The same flag that sv_Deploy tests. It speaks of the ship's kind alone: where the ship is,
    // or whether it has already deployed, is not looked at here.
    return object && (object->m_Flags & SECTIONFLAG_GATESHIP) != 0;
}

void sv_Deploy(const sv_Ship* ship)
{
    StarShip* object = ShipOf(ship);
    // Repeats the test of sv_CanDeploy, so a script that did not ask first has no effect on a ship
    // that is not a gate ship.
    if (!object || (object->m_Flags & SECTIONFLAG_GATESHIP) == 0)
        return;
    StrategyServer* server = GetScriptServer();
    // The ship is given its deploy action first, then the gate is deployed in the same call
    // instead of being left for a later step.
    server->SetShipAction(object, SHIP_ACTION_DEPLOYGATE);
    // At once and without the deployment's message: the scenario says what
    // it wants said.
    server->DeployGate(object, true);
}

bool sv_IssueCommandImpl(StarMapNode* object, std::span<const uint32_t> words)
{
    StrategyServer* server = GetScriptServer();
    // A node of another kind gives null here, and the order is refused.
    auto* fleet = object ? object->AsGalaxyFleet() : nullptr;
    if (!server || !fleet)
        return false;
    std::vector<StarMapNode*> waypoints;
    for (uint32_t word : words) {
        // A 0 ends the list early, so a caller can pass a fixed-size array with unused words at
        // its end: 12, 7, 0, 9 gives two waypoints and the 9 is not read.
        if (word == 0)
            break;
        StarMapNode* node = server->LookupObject<StarMapNode>(word);
        // One unknown id drops the whole order. Nothing has been sent to the server yet, so the
        // fleet keeps the orders it had and does not set off on a shortened route.
        if (!node) {
            LogWarningLevel(2, "sv_IssueCommandImpl: no node %u for fleet %u.\n", word, fleet->GetID());
            return false;
        }
        waypoints.push_back(node);
    }
    // With no waypoints the count is 0 and the call is still made, because that is how a fleet is
    // told to stop. The pointers are used just for this call; the list is gone when the function
    // returns.
    return server->IssueCommand(fleet, waypoints.data(), static_cast<int32_t>(waypoints.size()));
}
