// The small operations through which scripts, scenarios and the game's set-up
// reach into the server.
#include "game/strategy/server/ScriptServices.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/SystemRecords.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/PlayerRecords.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyIdMap.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TripleSum.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/StrategyServer.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Different lengths fail at once, so the loop can index both strings with one counter. "Traps"
// equals "TRAPS", but "Traps " does not.
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts keep bytes above 127 from reaching tolower as negative values, for which its
        // behaviour is undefined.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The script that the scenario's key file names, as the key file reads it.
// False when no key file of that name exists; outScript is empty when the
// key file names no script.
bool FindScenarioScript(const std::string& scenarioName, std::string& outScript)
{
    // Cleared before the lookup, so a failed search cannot leave the caller with an older path.
    outScript.clear();
    std::string keyPath;
    if (!ScenarioKeyFile::FindKeyFile(scenarioName, keyPath))
        return false;
    ScenarioKeyFile keyFile;
    keyFile.Parse(keyPath.c_str());
    outScript = keyFile.m_ScriptPath;
    return true;
}

// Scenario scripts run in lockstep: their random numbers come from the
// server's generator, never from the C library.
int LockstepRandom(lua_State* state)
{
    // The generator travels as the closure's first upvalue, a bare pointer that Lua does not own.
    // It must outlive every script call made through this state.
    RandomSource* random = static_cast<RandomSource*>(lua_touserdata(state, lua_upvalueindex(1)));
    const int arguments = lua_gettop(state);
    if (arguments == 0) {
        lua_pushnumber(state, random->FloatInRange(0.0f, 1.0f));
        return 1;
    }
    // One argument n means 1 to n, two mean lo to hi: random(6) draws from 1 to 6, random(3, 8)
    // from 3 to 8. Arguments after the second are not read.
    const int lo = arguments >= 2 ? luaL_checkint(state, 1) : 1;
    const int hi = arguments >= 2 ? luaL_checkint(state, 2) : luaL_checkint(state, 1);
    // An empty range such as random(0), where lo is 1 and hi is 0, raises a Lua error here and
    // never reaches the generator.
    luaL_argcheck(state, lo <= hi, arguments, "interval is empty");
    lua_pushnumber(state, random->IntInRange(lo, hi));
    return 1;
}

// Stands in for math.randomseed: a script may still call it, but the server's generator keeps its
// sequence. The 0 tells Lua that there are no return values.
int IgnoreSeed(lua_State*)
{
    return 0;
}

// Replaces two entries of the state's math table and leaves the Lua stack as it found it. Without
// a math table nothing is installed.
void InstallLockstepRandom(lua_State* state, RandomSource* random)
{
    lua_getglobal(state, "math");
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_pushlightuserdata(state, random);
    lua_pushcclosure(state, LockstepRandom, 1);
    // The new function is on top of the stack and the math table just below it, hence -2. Setting
    // the field pops the function, so the table is on top again for the next entry.
    lua_setfield(state, -2, "random");
    lua_pushcfunction(state, IgnoreSeed);
    lua_setfield(state, -2, "randomseed");
    lua_pop(state, 1);
}

} // namespace

void StrategyServer::RemoveDesign(StrategyPlayer* player, ShipDesign* design)
{
    if (!player || !design)
        return;
    ApplyRemoveDesign(player->GetID(), static_cast<int32_t>(design->GetID()));
}

void StrategyServer::SetAttrib(const std::string& key, const std::string& value)
{
    m_Attributes.Set(key.c_str(), value.c_str());
}

// A key that was never set and a key set to an empty value look the same to the caller.
std::string StrategyServer::GetAttrib(const std::string& key) const
{
    const std::string* value = m_Attributes.Get(key.c_str());
    return value ? *value : std::string();
}

// Reports the team the player has at this moment and changes nothing itself, so the team must be
// assigned before the call.
void StrategyServer::ReportScriptAlliance(const StrategyPlayer* player)
{
    if (player && m_ScriptAllianceHook)
        m_ScriptAllianceHook(player->GetID(), player->m_Team);
}

// Replaces the player id and the sink together. An empty sink makes AddLocalChatLine drop its
// lines.
void StrategyServer::SetLocalChat(uint32_t localPlayerId, LocalChatSink sink)
{
    m_LocalChatPlayerId = localPlayerId;
    m_LocalChat = std::move(sink);
}

// Player id 0 addresses everyone. With local player 7, lines for 0 and 7 reach the sink and a line
// for 9 is dropped.
void StrategyServer::AddLocalChatLine(const std::string& text, uint32_t playerId)
{
    if (!m_LocalChat || (playerId != 0 && playerId != m_LocalChatPlayerId))
        return;
    m_LocalChat(text);
}

// Creates a player and fills in what depends on the species. The species and the player limit are
// checked before an object id is requested, so those refusals add nothing. Without a master tech
// tree the player is still returned, but no tech tree is built for it here.
ServerPlayer* StrategyServer::AddPlayerImpl(int32_t species, bool allTechs, bool npc)
{
    if (!IsValidSpecies(species))
        return nullptr;
    if (GetPlayerCount() >= kMaxPlayers)
        return nullptr;
    auto* player = dynamic_cast<ServerPlayer*>(AddPlayer(NextObjectID()));
    if (!player)
        return nullptr;
    const SpeciesInfo& info = SpeciesInfo::Get(species);
    player->m_Species = species;
    player->m_bNPC = npc;
    // The species' ideal suitability is looked up only while the set-up state is open. A player
    // added later gets 0 and a warning, and SetUpColony would then give that player's colonies a
    // suitability of 0.
    if (IsScriptGameSetupOpen()) {
        player->m_IdealSuitability = GetSpeciesIdealSuitability(species);
    } else {
        LogWarning(
            "sv_AddPlayer: Done after game setup, so ideal suitability is not available (set to 0).\n");
        player->m_IdealSuitability = 0.0f;
    }
    player->m_ResearchModifier = info.m_ResearchModifier;
    player->m_OutputModifier = info.m_OutputModifier;
    player->m_PopulationModifier = info.m_PopulationModifier;
    player->m_IncomeModifier = info.m_IncomeModifier;
    // Added to the tolerance the player already has, unlike the modifiers above, which are
    // overwritten.
    player->m_SuitabilityTolerance += info.m_SuitabilityToleranceBonus;
    player->SetSavings(npc ? 0 : 50000);

    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const MasterTechTree* master = definitions ? definitions->GetMasterTechTree() : nullptr;
    if (!master)
        return player;
    // Non-player players, and every player of a game the non-player
    // characters' scenario runs, keep each branch their species may have.
    const bool npcScenario = m_pScenario && m_pScenario->GetScenarioKind() == IScenarioObject::kNPCPlayerKind;
    // allTechs takes precedence: a non-player player created with it gets the complete tree, not
    // just the branches possible for its species.
    const int32_t mode = allTechs               ? TechTree::BUILD_EVERYTHING
                         : (npc || npcScenario) ? TechTree::BUILD_ALL_POSSIBLE
                                                : TechTree::BUILD_BY_CHANCE;
    auto tree = std::make_unique<TechTree>(player, master);
    tree->Init(species, *m_pRNG, mode);
    // The local pointer is empty after the move, so the tree has to be reached through the player
    // from here on.
    player->SetTechTree(std::move(tree));
    if (allTechs)
        player->GetTechTree()->AcquireAll();
    player->UpdateCurrentResearch();
    return player;
}

// Raises the sensor levels of one player to at least those of another, for systems, fleets and
// ships. It works one way and never lowers a level: with 1 for the source and 3 for the receiver,
// the receiver keeps 3. Levels are addressed by player index, not by player id.
void StrategyServer::CopyPlayerSensorData(const StrategyPlayer* from, StrategyPlayer* to)
{
    if (!from || !to || from == to)
        return;
    const int32_t a = from->GetPlayerIndex();
    const int32_t b = to->GetPlayerIndex();
    auto merge = [a, b](StarMapNode& node) {
        node.SetSensorLevelA(b, std::max(node.GetSensorLevelA(a), node.GetSensorLevelA(b)));
    };
    for (int32_t i = 0; i < GetSystemCount(); ++i)
        if (StarSystem* system = GetStarSystem(i))
            merge(*system);
    // A second pass, so every system already has its merged level when the owner visible to the
    // receiver is refreshed.
    for (int32_t i = 0; i < GetSystemCount(); ++i)
        if (ServerSystem* system = GetServerSystem(i))
            system->UpdateVisibleOwner(to);
    for (int32_t f = 0; f < GetFleetCount(); ++f) {
        StarFleet* fleet = GetStarFleet(f);
        if (!fleet)
            continue;
        merge(*fleet);
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s) {
            StarShip* ship = fleet->GetShip(s);
            if (!ship)
                continue;
            // A ship keeps the levels of its players packed in one value. Both are read from it,
            // and WriteLevel returns the value with the receiver's level put in, which then
            // replaces the old one.
            const uint32_t level = std::max(StarMapNode::ReadLevel(ship->m_SensorLevels, a),
                                            StarMapNode::ReadLevel(ship->m_SensorLevels, b));
            ship->m_SensorLevels = StarMapNode::WriteLevel(ship->m_SensorLevels, b, level);
        }
    }
}

// Adds the objective with a placeholder text. The setters below find it by player and number and
// do nothing when either is unknown, so an objective has to be added before its details are set.
void StrategyServer::AddPlayerObjective(uint32_t playerId, int32_t number)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player)
        return;
    ObjectiveRecord objective;
    objective.m_ObjectiveId = number;
    objective.m_Description = "<No description>";
    player->AddObjective(objective);
}

void StrategyServer::ErasePlayerObjective(uint32_t playerId, int32_t number)
{
    if (StrategyPlayer* player = FindPlayer(playerId))
        player->EraseObjective(number);
}

void StrategyServer::SetPlayerObjectiveComplete(uint32_t playerId, int32_t number, bool value)
{
    StrategyPlayer* player = FindPlayer(playerId);
    // The conditional yields null for an unknown player, so one test covers a missing player and a
    // missing objective.
    if (ObjectiveRecord* objective = player ? player->FindObjective(number) : nullptr)
        objective->m_bCompleted = value;
}

void StrategyServer::SetPlayerObjectiveIcon(uint32_t playerId, int32_t number, const std::string& icon)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (ObjectiveRecord* objective = player ? player->FindObjective(number) : nullptr)
        objective->m_Sprite = icon;
}

void StrategyServer::SetPlayerObjectiveDescription(uint32_t playerId, int32_t number, const std::string& text)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (ObjectiveRecord* objective = player ? player->FindObjective(number) : nullptr)
        objective->m_Description = text;
}

void StrategyServer::SetPlayerObjectiveStarMapNode(uint32_t playerId, int32_t number, int32_t node)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (ObjectiveRecord* objective = player ? player->FindObjective(number) : nullptr)
        objective->m_NID = node;
}

void StrategyServer::SetPlayerIdMap(uint32_t playerId, const StrategyIdMap& idMap)
{
    if (StrategyPlayer* player = FindPlayer(playerId))
        player->SetAIEnf(idMap);
}

// Turns a system into a running colony of the player. The order matters: owner, home size and
// resources, and suitability are all set before the maximum population is asked for, so the
// population matches the finished system. A system that is not a home keeps its own size and
// resources.
void StrategyServer::SetUpColony(StrategyPlayer* player, StarSystem* system, bool isHome)
{
    if (!player || !system) {
        LogWarningLevel(2, "StrategyServer::SetUpColony: no %s\n", player ? "system" : "player");
        return;
    }
    system->SetOwner(player);
    if (isHome) {
        player->m_pHomeSystem = system;
        system->m_Size = 10;
        system->m_Resources = 5000;
    }
    // Kept between 0 and 20: an ideal of 23.5 is stored as 20.
    system->m_Suitability = std::clamp(player->m_IdealSuitability, 0.0f, 20.0f);
    system->SetPopulation(system->GetMaxPopulation(player));
    system->SetInfrastructure(1.0f);
    // Works on a copy: output is split evenly between trade and ship construction, and the rates
    // return to the system only after SetOutput has run. Rates not named here start from the
    // system's present values.
    PlayerRates rates = system->m_OutputRates;
    rates.m_Trade = 0.5f;
    rates.m_ShipConstruction = 0.5f;
    rates.m_Infrastructure = 0.0f;
    rates.m_Terraforming = 0.0f;
    StarSystem::SetOutput(rates, system, PlayerRates::SHARE_NONE);
    system->m_OutputRates = rates;
    if (isHome) {
        system->SetPopulationBonus(true);
        system->SetInfrastructureBonus(true);
    }
}

// The adjustment moves the centre of the draw: 0 gives 5, 0.5 gives 7 because 7.5 is cut off, and
// -0.5 gives 2. Each call draws from the server's generator, so adding or reordering calls changes
// later random results.
int32_t StrategyServer::RollSystemSize()
{
    const int32_t centre = static_cast<int32_t>((static_cast<double>(m_SizeAdjust) + 1.0) * 5.0);
    return m_pRNG->IntInRangeNormal(1, 10, centre);
}

int32_t StrategyServer::RollSystemResources()
{
    // An adjustment of 0 centres the draw on 5000, 0.25 on 6250 and -0.5 on 2500.
    const int32_t centre = static_cast<int32_t>((static_cast<double>(m_ResourceAdjust) + 1.0) * 5000.0);
    return m_pRNG->IntInRangeNormal(2000, 8000, centre);
}

// The name is kept even when no key file is found, and LoadScenarioScript later fails on it. The
// id is reset first, so an earlier scenario's id cannot remain beside the new name.
void StrategyServer::SetScenarioKeyFile(const std::string& baseName)
{
    m_ScenarioName = baseName;
    m_ScenarioId = 0;
    std::string keyPath;
    if (!ScenarioKeyFile::FindKeyFile(baseName, keyPath)) {
        LogWarningLevel(2, "StrategyServer::SetScenarioKeyFile: no key file for scenario \"%s\"\n",
                        baseName.c_str());
        return;
    }
    ScenarioKeyFile keyFile;
    keyFile.Parse(keyPath.c_str());
    m_ScenarioId = keyFile.m_ScriptObjectId;
}

// True means that nothing went wrong, not that a script ran: a game without a scenario and a key
// file that names no script both succeed. A missing key file or a script that does not run gives
// false.
bool StrategyServer::LoadScenarioScript()
{
    if (m_ScenarioName.empty())
        return true;
    std::string script;
    if (!FindScenarioScript(m_ScenarioName, script)) {
        LogWarningLevel(2, "StrategyServer::LoadScenarioScript: no key file for scenario \"%s\"\n",
                        m_ScenarioName.c_str());
        return false;
    }
    if (script.empty())
        return true;

    // The scenario object's own script state is preferred. Only without one does the server make a
    // sandboxed state, which it keeps and uses again on a later call.
    ScriptState* state = GetScenarioScriptInterface();
    if (!state) {
        if (!m_pScenarioScript) {
            auto created = std::make_unique<ScriptState>();
            if (created->CreateSandboxed()) {
                // Installed before the file runs, since the script's top-level code may already
                // draw random numbers.
                InstallLockstepRandom(created->Get(), m_pRNG.get());
                m_pScenarioScript = std::move(created);
            }
        }
        state = m_pScenarioScript.get();
    }
    InstallGameEndScriptFunctions(state);
    // The tests run left to right, so the file is run only when the state and its Lua state both
    // exist. All three failures end in the same warning.
    if (!state || !state->Get() || !state->RunFile(script)) {
        LogWarningLevel(2, "[%s] Scenario script not loaded.\n", script.c_str());
        return false;
    }
    return true;
}

// Fills in empty names, then numbers repeated ones, ignoring case. Three players called Ann become
// Ann, Ann(2) and Ann(3). Non-player players are never numbered, but a human who shares a name
// with one is.
void StrategyServer::MakePlayerNamesUnique()
{
    const int32_t count = GetPlayerCount();
    for (int32_t i = 0; i < count; ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        if (player && player->m_Name.empty())
            player->m_Name = "Player";
    }
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* first = GetPlayerAt(a);
        if (!first)
            continue;
        int32_t suffix = 2;
        // Starts at 0, not after a: when a non-player player has the same name as a human earlier
        // in the list, the human is renamed only on this later pass.
        for (int32_t b = 0; b < count; ++b) {
            StrategyPlayer* other = GetPlayerAt(b);
            if (b == a || !other || other->IsNPC())
                continue;
            if (EqualsIgnoringCase(other->m_Name, first->m_Name)) {
                other->m_Name += "(" + std::to_string(suffix) + ")";
                ++suffix;
            }
        }
    }
}

// Bit i of the mask selects the player at index i, and exceptIndex leaves one of them out; -1
// leaves out nobody. Mask 11 selects players 0, 1 and 3, and with exceptIndex 1 only 0 and 3 are
// named.
std::string StrategyServer::JoinPlayerNames(uint32_t mask, int32_t exceptIndex) const
{
    std::vector<const std::string*> names;
    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        const StrategyPlayer* player = GetPlayerAt(i);
        // Masking with 31 keeps the shift within the word's width; index 33 would therefore share
        // bit 1.
        if (!player || i == exceptIndex || (mask & (1u << (i & 31))) == 0)
            continue;
        names.push_back(&player->m_Name);
    }
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "and", earlier ones with a comma: "A and B", "A, B and C".
        if (i > 0)
            joined += i + 1 == names.size() ? " and " : ", ";
        joined += *names[i];
    }
    return joined;
}

// Sets an upper limit only: 70 is set to 50, 30 is set to 30 again, and a negative weight is not
// raised. Each section is read after the earlier ones have been set.
void ClampTripleTo50(TripleSum& weights)
{
    for (int32_t i = 0; i < TripleSum::kSectionCount; ++i)
        weights.Set(i, std::min(weights.Get(i), 50.0f));
}

// Compares whole names without regard to case. A null tech or an empty list gives false.
bool TechNameInList(std::span<const std::string> names, const Tech* tech)
{
    if (!tech)
        return false;
    for (const std::string& name : names) {
        if (EqualsIgnoringCase(name, tech->GetName()))
            return true;
    }
    return false;
}

// Grants the techs in list order, each together with its prerequisites. Null entries are skipped,
// and a player without a tech tree gets nothing.
void GrantTechList(StrategyPlayer* player, std::span<Tech* const> techs)
{
    if (!player || !player->m_pTechTree)
        return;
    for (Tech* tech : techs) {
        if (tech)
            player->m_pTechTree->AcquireWithPrerequisitesAndRefresh(tech, false, true);
    }
}
