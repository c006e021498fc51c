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
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategyPlayer.h"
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

// The custom map the settings name, loaded and converted for the players
// present; false when none is named, and false with a log line when the named
// one cannot be used, so that the galaxy is generated instead.
bool ConvertCustomMap(const GameSettings& settings, int32_t players, RandomSource& random, CustomMap& outMap,
                      MapGenParams& outParams)
{
    const std::string& name = settings.m_SettingText;
    if (name.empty())
        return false;
    std::string path;
    if (MakeCustomMapPath(name, path) && outMap.Load(path)) {
        const int32_t colonies =
            std::min(settings.m_InitialColonies, outMap.GetSystemCount() / std::max(players, 1));
        const std::vector<int32_t> startCounts(static_cast<size_t>(std::max(players, 0)), colonies);
        if (outParams.FromCustomMap(&random, startCounts, &outMap))
            return true;
    }
    LogWarning("StrategyServer::LaunchNewGame: the custom map %s cannot be used; the galaxy is generated "
               "instead\n",
               name.c_str());
    return false;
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

bool StrategyServer::LaunchNewGame(const GameSetupParams& setup)
{
    const GameSettings& settings = setup.m_Game.m_Settings;
    if (setup.m_PlayerSetups.empty()) {
        LogWarningLevel(2, "StrategyServer::LaunchNewGame: the set-up names no players\n");
        return false;
    }
    if (settings.m_SystemCount <= 0) {
        LogWarningLevel(2, "StrategyServer::LaunchNewGame: the set-up asks for %d systems\n",
                        settings.m_SystemCount);
        return false;
    }
    m_pRNG->GetGenerator().Seed(setup.m_Seed);
    for (int32_t species = 0; species < kSpeciesSuitabilityCount; ++species) {
        const uint32_t u = m_pRNG->GetGenerator().NextUInt32();
        SetSpeciesSuitability(
            species,
            kSuitabilityLow + kSuitabilitySpan * static_cast<float>(static_cast<double>(u) / 4294967295.0));
    }

    m_ModCount = 0;
    m_Frame = 1;
    m_GameName = settings.m_GameName;
    m_RandomEncOdds = settings.m_EncounterRate;
    m_IncMod = settings.m_IncomeModifier;
    m_ResMod = settings.m_ResearchModifier;
    m_bEnAl = settings.m_bAlliances;
    m_bEnTm = settings.m_TeamCount > 0;

    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const MasterTechTree* master = definitions ? definitions->GetMasterTechTree() : nullptr;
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
        player->SetSavings(settings.m_InitialSavings);
        if (master) {
            auto tree = std::make_unique<TechTree>(player, master);
            tree->Init(player->m_Species, *m_pRNG, TechTree::BUILD_BY_CHANCE);
            player->SetTechTree(std::move(tree));
            player->UpdateCurrentResearch();
        }
    }
    MakePlayerNamesUnique();

    // The galaxy: the generator's seed is the first draw of this step (a
    // custom map's conversion draws it the same way).
    MapGenSettings mapSettings;
    mapSettings.m_Shape = 0;
    mapSettings.m_NumSystems = settings.m_SystemCount;
    mapSettings.m_NumPlayers = std::clamp(settings.m_MaxPlayers, 0, MapGenSettings::kMaxPlayers);
    const int32_t positions = std::min(mapSettings.m_NumPlayers, GetPlayerCount());
    MapGenParams map;
    CustomMap customMap;
    const bool custom = ConvertCustomMap(settings, positions, *m_pRNG, customMap, map);
    if (!custom) {
        mapSettings.m_Seed = m_pRNG->GetGenerator().NextUInt32();
        for (int32_t i = 0; i < positions; ++i)
            mapSettings.m_StartCount[i] =
                std::min(settings.m_InitialColonies, settings.m_SystemCount / std::max(positions, 1));
        if (!StarMapGen(map, mapSettings)) {
            LogWarningLevel(2, "StrategyServer::LaunchNewGame: no galaxy could be generated\n");
            return false;
        }
    }
    for (int32_t i = 0; i < map.GetPositionCount(); ++i) {
        StarSystem* system = CreateSystem(NextObjectID());
        if (!system)
            return false;
        system->m_Position = map.GetPosition(i);
        system->m_Name = "System " + std::to_string(i + 1);
        // The star's colour is drawn first once the server holds the system
        // colour table (game launch fills it).
        system->m_Size = RollSystemSize();
        system->m_Suitability = static_cast<float>(static_cast<double>(m_pRNG->GetGenerator().NextUInt32()) *
                                                   20.0 / 4294967296.0);
        system->m_Resources = RollSystemResources();
        system->m_AsteroidResources = 200 + m_pRNG->IntInRange(0, 600);
    }
    if (custom) {
        LaunchSystems systems(*this);
        ApplyCustomMapSystems(systems, customMap);
    }

    for (int32_t p = 0; p < GetPlayerCount(); ++p) {
        StrategyPlayer* player = GetPlayerAt(p);
        if (p >= map.GetStartListCount())
            continue;
        for (int32_t index : map.GetStartList(p)) {
            StarSystem* system = GetStarSystem(index);
            if (system)
                SetUpColony(player, system, player->m_pHomeSystem == nullptr);
        }
    }
    PlaceMoonsAndAsteroidBelts();
    GiveStartingDesigns();
    SnapshotTurnStart();
    if (!RunScriptEntryPoint("on_game_launch"))
        LogDebug("No on_game_launch().\n");
    return true;
}
