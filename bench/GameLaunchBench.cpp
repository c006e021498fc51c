// links: game_app
// A new game's launch on the server (StrategyServer::InitGame of a new game's
// set-up): players, galaxy, systems, starting colonies, techs, node paths,
// names, easter eggs, designs and the first updates, for the largest game
// (400 systems, 14 players) and the default one (200 systems, 8 players). The
// goal is under 1 s for the largest.
#include "BenchData.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/app/DefinitionLabels.h"
#include "game/app/GameMessages.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/server/StrategyServer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The application's start-up as far as a launch needs it: labels, the data
// tree, the constants, the strings, the species, the ship classes and the
// definitions. Once per program.
bool InitialiseGameOnce()
{
    static const bool s_Ready = [] {
        SetConsoleVerbosity(0);
        RegisterDefinitionLabels();
        std::vector<std::string> mounts;
        for (const std::string& mount : benchdata::DataMounts())
            mounts.push_back(std::filesystem::absolute(mount).string());
        FileSystem::Initialise(mounts);
        GlobalConsts::LoadAll();
        RegisterGameMessages();
        StringTable::Load("Locale/English/Strings.csv");
        if (!SpeciesInfo::Init() || !ShipClassEdict::Init())
            return false;
        static GameDefinitions s_Definitions;
        return s_Definitions.LoadGameDefinitions();
    }();
    return s_Ready;
}

GameSetupParams LaunchSetup(int32_t players, int32_t systems, uint32_t seed)
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = seed;
    setup.m_Game.m_Settings.m_SystemCount = systems;
    setup.m_Game.m_Settings.m_MaxPlayers = players;
    setup.m_Game.m_Settings.m_InitialColonies = 3;
    setup.m_Game.m_Settings.m_InitialTechs = 5;
    for (int32_t i = 0; i < players; ++i) {
        PlayerSetupRecord entry;
        entry.m_Name = "Player " + std::to_string(i);
        entry.m_Species = i % 6 == 4 ? SPECIES_HUMAN : i % 6;
        entry.m_bAI = i != 0;
        setup.m_PlayerSetups.push_back(entry);
    }
    return setup;
}

void BM_GameLaunch(benchmark::State& state)
{
    if (!InitialiseGameOnce()) {
        state.SkipWithError("the game's data could not be loaded (set QV_DATA_DIR)");
        return;
    }
    const auto players = static_cast<int32_t>(state.range(0));
    const auto systems = static_cast<int32_t>(state.range(1));
    uint32_t seed = 0x1a0c4u;
    int64_t made = 0;
    for (auto _ : state) {
        StrategyServer server(1);
        if (!server.InitGame(LaunchSetup(players, systems, seed++), nullptr)) {
            state.SkipWithError("the game was not launched");
            return;
        }
        made = server.GetSystemCount();
        benchmark::DoNotOptimize(made);
    }
    state.counters["systems"] = static_cast<double>(made);
    state.SetLabel(std::to_string(systems) + " systems, " + std::to_string(players) + " players");
}

BENCHMARK(BM_GameLaunch)->Args({14, 400})->Args({8, 200})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
