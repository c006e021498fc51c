// The start of a game on the server: a new game launched from its set-up or a
// saved one loaded, then the first updates every game needs before its first
// turn. Every machine builds the same game from the same set-up: every draw
// comes from the server's random source, seeded from the set-up.
#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/CustomMap.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/LaunchSetup.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Species suitabilities of a new game lie between these.
constexpr float kSuitabilityLow = 6.0f;
constexpr float kSuitabilitySpan = 8.0f;

// The new game's systems as a custom map writes its fixed values onto them.
class LaunchSystems : public ICustomMapSystems {
public:
    explicit LaunchSystems(const StrategySim& game) : m_Game(game) {}
    int32_t GetSystemCount() const override { return m_Game.GetSystemCount(); }
    void SetSystemSize(int32_t index, int32_t size) override
    {
        if (StarSystem* system = m_Game.GetStarSystem(index))
            system->m_Size = size;
    }
    void SetSystemResources(int32_t index, int32_t resources) override
    {
        if (StarSystem* system = m_Game.GetStarSystem(index))
            system->m_Resources = resources;
    }
    void SetSystemName(int32_t index, const std::string& name) override
    {
        if (StarSystem* system = m_Game.GetStarSystem(index))
            system->m_Name = name;
    }
    void SetSystemSuitability(int32_t index, float suitability) override
    {
        if (StarSystem* system = m_Game.GetStarSystem(index))
            system->m_Suitability = suitability;
    }

private:
    const StrategySim& m_Game;
};

// The set-up's system values: distance between systems, then the size,
// resource and suitability adjustments.
constexpr int32_t kSystemDistance = 0;
constexpr int32_t kSystemSize = 1;
constexpr int32_t kSystemResources = 2;
constexpr int32_t kSystemSuitability = 3;

// The scenario hooks of a launch: its start, each player made, all players
// made, its end.
constexpr int32_t kHookLaunchBegin = 3;
constexpr int32_t kHookPlayerAdded = 4;
constexpr int32_t kHookPlayersAdded = 5;
constexpr int32_t kHookLaunchEnd = 6;

// The scenario key file a set-up names: its base name, so that it stays in
// the scenarios folder; empty for none or a name that climbs out.
std::string KeyFileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base == "." || base == "..")
        base.clear();
    return base;
}

} // namespace

bool StrategyServer::InitGame(const GameSetupParams& setup, IScenarioObject* scenario)
{
    const bool newGame = setup.m_Game.m_Kind == GameSetupVariant::KIND_NEW_GAME;
    if (!newGame && setup.m_Game.m_Kind != GameSetupVariant::KIND_SAVED_GAME) {
        LogWarningLevel(2, "StrategyServer::InitGame: set-up kind %d is neither a new nor a saved game\n",
                        setup.m_Game.m_Kind);
        return false;
    }
    m_pRNG->GetGenerator().Seed(newGame ? setup.m_Seed : 0u);
    m_pScenario = scenario;
    m_Attributes = AttribMap();
    m_ResumeCount = 0;
    SetTimers(setup.m_Timers);
    m_bTurnInProgress = false;
    // A new game's id map has a node for the server and one for every
    // player's client; a saved game brings its own.
    if (newGame && GetPlayerCount() == 0 && GetSystemCount() == 0)
        m_IDMap.Init(NetworkIDMap::kMaxNodes, 0, 1);

    sv_BeginGameSetupImpl(this);
    const bool started = newGame ? LaunchNewGame(setup) : SaveGame::LoadOnServer(this, setup);
    sv_EndGameSetupImpl();
    if (!started) {
        LogWarningLevel(2, "StrategyServer::InitGame: the game could not be %s\n",
                        newGame ? "launched" : "loaded");
        return false;
    }

    for (const auto& player : m_Players)
        player->m_Status = 4;
    m_TurnOrders.assign(m_Players.size(), PlayerOrders());
    ResetTurnRecords();
    AssignPlayerColours();
    // A new game's starting techs came before the players held their trees.
    UpdateDriveRecords();

    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        const bool inSetup = static_cast<size_t>(i) < setup.m_PlayerSetups.size();
        // The non-player side plays through its scripts, never an AI.
        if (player->IsNPC() && !player->IsRebelAI())
            continue;
        if (!inSetup || setup.m_PlayerSetups[static_cast<size_t>(i)].m_bAI)
            SetPlayerAIControl(player->GetID(), true, false);
    }

    // The headline: the system with the largest ranking, the first on ties.
    const StarSystem* headline = nullptr;
    for (int32_t i = 0; i < GetSystemCount(); ++i) {
        const StarSystem* system = GetStarSystem(i);
        if (system && (!headline || system->m_Resources > headline->m_Resources))
            headline = system;
    }
    m_HeadlineSystemName = headline ? headline->m_Name : std::string();

    RunScenarioHook(newGame ? SCENARIO_HOOK_NEW_GAME : SCENARIO_HOOK_LOADED_GAME);
    RunScenarioHook(SCENARIO_HOOK_GAME_READY);
    RunScenarioHook(SCENARIO_HOOK_STATE_REFRESH);

    RunPlayerStartOfGameUpdates();
    StartTradeRules(newGame);
    UpdateUpkeepTotals();
    UpdateSensors();
    UpdateAllKnownPaths();
    UpdateDiscoveries();
    CheckInterceptTargets(false);
    UpdateTreatyUnderstanding();
    UpdateCommunicationMasks();
    if (newGame) {
        RunPlayerTurnUpdates();
        NoteObservedShips();
        ShareIntelligence();
        ResetTurnStatistics();
        SnapshotPlayerStatistics();
    }

    m_bGameInitialised = true;
    DumpAlliances("loaded from file");
    DumpSuitabilityDistribution();
    DumpSuitabilityRanges();
    CountOrphanedSystems();
    return true;
}

MapGenSettings MakeLaunchMapSettings(const GameSettings& settings, int32_t playerCount, uint32_t seed)
{
    MapGenSettings map;
    map.m_Shape = settings.m_Setting6;
    map.m_NumSystems = settings.m_SystemCount;
    map.m_NumPlayers = std::clamp(settings.m_MaxPlayers, 0, MapGenSettings::kMaxPlayers);
    map.m_Seed = seed;
    map.m_SeparationOffset = settings.m_SystemSettings[kSystemDistance];
    const int32_t positions = std::min(map.m_NumPlayers, std::max(playerCount, 0));
    if (positions > 0) {
        const int32_t colonies = std::min(settings.m_InitialColonies, settings.m_SystemCount / positions);
        for (int32_t i = 0; i < positions; ++i)
            map.m_StartCount[i] = colonies;
    }
    return map;
}

std::vector<AllianceState> MakeLaunchTeams(int32_t teamCount, const std::vector<int32_t>& playerTeams)
{
    std::vector<AllianceState> teams;
    for (int32_t team = 0; team < teamCount; ++team) {
        AllianceState state;
        state.m_AllianceId = team;
        for (size_t player = 0; player < playerTeams.size() && player < 32; ++player)
            if (playerTeams[player] == team)
                state.m_AllianceMask |= 1u << player;
        if (state.m_AllianceMask != 0)
            teams.push_back(state);
    }
    return teams;
}

bool StrategyServer::LaunchNewGame(const GameSetupParams& setup)
{
    const GameSettings& settings = setup.m_Game.m_Settings;
    // Without players the colony share is undefined; without systems there
    // is no galaxy.
    if (setup.m_PlayerSetups.empty()) {
        LogWarningLevel(2, "StrategyServer::LaunchNewGame: the set-up names no players\n");
        return false;
    }
    if (settings.m_SystemCount <= 0) {
        LogWarningLevel(2, "StrategyServer::LaunchNewGame: the set-up asks for %d systems\n",
                        settings.m_SystemCount);
        return false;
    }

    // The generator, then the species suitabilities.
    m_pRNG->GetGenerator().Seed(setup.m_Seed);
    for (int32_t species = 0; species < kSpeciesSuitabilityCount; ++species) {
        const uint32_t u = m_pRNG->GetGenerator().NextUInt32();
        SetSpeciesSuitability(
            species,
            kSuitabilityLow + kSuitabilitySpan * static_cast<float>(static_cast<double>(u) / 4294967295.0));
    }

    // The scenario's key file (only its base name, inside the scenarios
    // folder) and its script; a script that does not load is logged there.
    const std::string keyFile = KeyFileName(settings.m_ScenarioName);
    if (!keyFile.empty()) {
        SetScenarioKeyFile(keyFile);
        LoadScenarioScript();
    }
    // The loading screen is the application's: it redraws between its own steps.

    // A custom star map named by the host's set-up: only a base name inside
    // Maps/; one that cannot be used leaves the galaxy to the generator.
    CustomMap customMap;
    bool custom = false;
    if (!settings.m_SettingText.empty()) {
        std::string path;
        custom = MakeCustomMapPath(settings.m_SettingText, path) && customMap.Load(path);
        if (!custom)
            LogWarning("StrategyServer::LaunchNewGame: the custom map %s cannot be used; the galaxy is "
                       "generated instead\n",
                       settings.m_SettingText.c_str());
    }

    m_ModCount = 0;
    m_Frame = 1;
    m_GameName = settings.m_GameName;
    m_GameID = settings.m_Setting2;
    m_RandomEncOdds = settings.m_EncounterRate;
    m_IncMod = settings.m_IncomeModifier;
    m_ResMod = settings.m_ResearchModifier;
    m_bEnAl = settings.m_bAlliances;
    m_bEnTm = settings.m_TeamCount > 0;
    m_SizeAdjust = settings.m_SystemSettings[kSystemSize];
    m_ResourceAdjust = settings.m_SystemSettings[kSystemResources];
    m_SuitabilityAdjust = settings.m_SystemSettings[kSystemSuitability];
    SetAIDifficulty(settings.m_Setting4);
    // The scripts of a new game are made at its start, from the settings above.
    RunScenarioHook(kHookLaunchBegin);

    // The players, one per entry in entry order; each player's tree draws
    // as it is made.
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const MasterTechTree* master = definitions ? definitions->GetMasterTechTree() : nullptr;
    std::vector<int32_t> playerTeams;
    for (const PlayerSetupRecord& entry : setup.m_PlayerSetups) {
        StrategyPlayer* player = AddPlayer(NextObjectID());
        if (!player)
            break;
        player->m_Name = entry.m_Name;
        player->m_Species = IsValidSpecies(entry.m_Species) ? entry.m_Species : SPECIES_HUMAN;
        player->m_Color = entry.m_Color;
        player->m_Badge = entry.m_Badge;
        player->m_Avatar = entry.m_Avatar;
        player->m_ProfileId = entry.m_ProfileId;
        player->m_PasswordHash = entry.m_Password.GetStored();
        player->m_bComputerControlled = entry.m_bAI;
        // Whether a person may take the slot, as a loaded game restores it.
        player->m_bPlayable = entry.m_bPlayable;
        player->SetSavings(settings.m_InitialSavings);
        if (master) {
            auto tree = std::make_unique<TechTree>(player, master);
            tree->Init(player->m_Species, *m_pRNG, TechTree::BUILD_BY_CHANCE);
            player->SetTechTree(std::move(tree));
            player->UpdateCurrentResearch();
        }
        playerTeams.push_back(entry.m_Team);
        if (m_pScenario)
            m_pScenario->OnPlayerHook(kHookPlayerAdded, player);
    }
    MakePlayerNamesUnique();
    // Teams are alliances whether or not the game allows alliances.
    for (const AllianceState& team : MakeLaunchTeams(settings.m_TeamCount, playerTeams))
        SetUpTeam(team);
    RunScenarioHook(kHookPlayersAdded);

    // The galaxy: a scenario's own record, else generated (or converted from
    // the custom map); the generator's seed is the first draw of this step.
    MapGenParams map;
    if (const MapGenParams* scripted = GetScriptGameSetup()) {
        map = *scripted;
    } else {
        const MapGenSettings mapSettings =
            MakeLaunchMapSettings(settings, GetPlayerCount(), m_pRNG->GetGenerator().NextUInt32());
        const int32_t positions = std::min(mapSettings.m_NumPlayers, GetPlayerCount());
        bool made = false;
        if (custom) {
            const std::vector<int32_t> startCounts(mapSettings.m_StartCount,
                                                   mapSettings.m_StartCount + positions);
            made = map.FromCustomMap(m_pRNG.get(), startCounts, &customMap);
            if (!made) {
                LogWarning(
                    "StrategyServer::LaunchNewGame: the custom map %s gives no galaxy; it is generated "
                    "instead\n",
                    settings.m_SettingText.c_str());
                custom = false;
            }
        }
        if (!made && !StarMapGen(map, mapSettings)) {
            LogWarningLevel(2, "StrategyServer::LaunchNewGame: no galaxy could be generated\n");
            return false;
        }
    }
    if (!CreateSystems(map.GetPositions(), map.GetPositionCount()))
        return false;
    if (custom) {
        LaunchSystems systems(*this);
        ApplyCustomMapSystems(systems, customMap);
    }
    m_Map = map.GetShape();

    // Each player's row: its first system is its home, the others colonies.
    for (int32_t p = 0; p < GetPlayerCount() && p < map.GetStartListCount(); ++p) {
        StrategyPlayer* player = GetPlayerAt(p);
        for (int32_t index : map.GetStartList(p)) {
            StarSystem* system = GetStarSystem(index);
            if (!system) {
                LogWarningLevel(2,
                                "StrategyServer::LaunchNewGame: start system %d of player %d is no system "
                                "of the game; skipped\n",
                                index, p);
                continue;
            }
            SetUpColony(player, system, player->m_pHomeSystem == nullptr);
        }
    }
    for (int32_t p = 0; p < GetPlayerCount(); ++p)
        GiveFreeTechs(GetPlayerAt(p), settings.m_InitialTechs);
    // The rebels: one per playable species among the players, run like the
    // host's other computer players.
    AIRebellion();
    ExploreStartingSystems();
    GenerateNodePaths(map);
    NameSystems();
    PlaceMoonsAndAsteroidBelts();
    PlaceEasterEggs();
    GiveStartingDesigns();
    SetUpTradeSectors(settings.m_SystemSettings[kSystemDistance]);
    RunScenarioHook(kHookLaunchEnd);
    SnapshotTurnStart();
    if (!RunScriptEntryPoint("on_game_launch"))
        LogDebug("No on_game_launch().\n");
    return true;
}

void StrategyServer::ExploreStartingSystems()
{
    // Fleets come later in the launch: only the players' colonies are there.
    for (const auto& starSystem : m_Systems) {
        StarSystem* system = starSystem.get();
        for (const auto& player : m_Players) {
            const bool present = system->IsAware(player.get()) || system->GetOwner() == player.get();
            if (!present || system->HasExplored(player.get()))
                continue;
            system->SetExplored(player.get(), true);
            m_pNodeGraph->UpdateKnownPaths(system, player.get(), true);
        }
    }
}
