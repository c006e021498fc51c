// links: game_combat_session
// The computer player's AI update with its squads: a battle of two computer
// players of 60 ships each (the proof battle's designs, at a populated
// planet of no one's), the first player's ships put into four squads
// (skirmish, battle, planet assault, assault reserve) and taken in, then its
// AI update as a think runs it: the ships without a squad assigned, every
// squad's recruits, stances, behaviour choice and tactic (targets chosen
// among the 60 enemies, formation moves, weapon orders), and the abandoned
// ships taken back. One iteration is one AI update (goal: under 1 ms). The
// battle's frames between thinks are not timed. Run it pinned to one core
// (taskset -c 2) for the figure the goal speaks of.
#include "ProofBenchWorld.h"
#include "engine/core/EngineCoreLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatPlayerAI.h"
#include "game/combat/session/GameCombatSessionLabels.h"
#include "game/combat/session/Squad.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameDefsLabels.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameStrategyModelLabels.h"
#include "tests/game/combat/session/ProofBattleScript.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr float kSquadBenchFrame = 1.0f / 30.0f;
constexpr int32_t kSquadBenchShips = 60;

void BM_SquadAIUpdate(benchmark::State& state)
{
    static ProofBenchWorld s_World;
    if (!s_World.m_bLoaded) {
        state.SkipWithError("the game definitions did not load");
        return;
    }
    if (!proofbattle::WriteProofFiles(kSquadBenchShips, proofbattle::kComputerFleetOffsetY)) {
        state.SkipWithError("the battle's scripts were not written");
        return;
    }
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(proofbattle::ProofComputerLaunch(), 0);
    CombatPlayer* player = battle ? battle->GetPlayer(0) : nullptr;
    CombatPlayerAI* ai = player ? player->GetAI() : nullptr;
    if (!ai) {
        state.SkipWithError("the battle or its computer player was not built");
        return;
    }
    // A few frames for the sensor pictures, then the four squads.
    for (int i = 0; i < 10; ++i)
        battle->Update(kSquadBenchFrame, true);
    ai->SetDetected();
    const int32_t kinds[4] = {Squad::KIND_SKIRMISH, Squad::KIND_BATTLE, Squad::KIND_PLANET_ASSAULT,
                              Squad::KIND_ASSAULT_RESERVE};
    int32_t index = 0;
    for (ShipBase* entry : player->m_Ships) {
        if (Ship* ship = AsActiveShip(entry))
            ai->AssignShipToSquad(ship, kinds[index++ % 4]);
    }
    ai->AbsorbRecruits();
    const size_t squads = ai->GetSquads().size();
    for (auto _ : state) {
        ai->Update();
        state.PauseTiming();
        // The battle moves on by one think's worth of frames.
        for (int i = 0; i < 30; ++i)
            battle->Update(kSquadBenchFrame, true);
        state.ResumeTiming();
    }
    state.counters["squads"] = static_cast<double>(squads);
    state.counters["ships"] = static_cast<double>(index);
    state.counters["enemies"] = static_cast<double>(battle->GetPlayer(1)->m_Ships.size());
    battle.reset();
}
BENCHMARK(BM_SquadAIUpdate)->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
