// links: game_strategy_server
// The sensors update of a turn (StrategyServer::UpdateSensors) for 8 players
// over 200 systems and for 14 players over 1000 systems. Every player owns a
// share of the systems and has fleets at systems and in flight, some with
// scanners, stealth armour, jammers or hidden ships, and the players are
// allied in pairs, so every step of the update runs.
#include "engine/core/RandomSource.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A galaxy of the given size with three fleets per player per ten systems.
class SensorGalaxy {
public:
    SensorGalaxy(int32_t players, int32_t systems) : m_Server(77)
    {
        SpeciesInfo::Init();
        RandomSource random(1234);
        for (int32_t i = 0; i < players; ++i) {
            StrategyPlayer* player = m_Server.AddPlayer(0x10000000u + static_cast<uint32_t>(i) * 0x10u);
            player->m_Species = kPlayableSpecies[i % kPlayableSpeciesCount];
            // Allies in pairs.
            player->m_Team.m_AllianceMask = 3u << (i & ~1);
        }
        const float radius = 2.0f * static_cast<float>(systems);
        for (int32_t i = 0; i < systems; ++i) {
            StarSystem* system = m_Server.CreateSystem(0x20000000u + static_cast<uint32_t>(i) * 0x10u);
            system->m_Position = Vec3(random.FloatInRange(-radius, radius), random.FloatInRange(-radius, radius),
                                      random.FloatInRange(-radius * 0.1f, radius * 0.1f));
            if (i % 2 == 0)
                system->SetOwner(m_Server.GetPlayerAt((i / 2) % players));
        }
        const uint32_t kinds[] = {0u, StarFleet::kScannerCapability, kCapabilityStealthArmour,
                                  SECTIONFLAG_SENSORJAM, SECTIONFLAG_CLOAK};
        for (uint32_t flags : kinds) {
            auto design = std::make_unique<ShipDesign>();
            design->m_AbilityFlags = flags;
            design->m_Summary.m_ScanRange = 6.0f + static_cast<float>(m_Designs.size()) * 2.0f;
            m_Designs.push_back(std::move(design));
        }
        const int32_t fleetsPerPlayer = systems * 3 / 10;
        for (int32_t p = 0; p < players; ++p) {
            StrategyPlayer* owner = m_Server.GetPlayerAt(p);
            for (int32_t f = 0; f < fleetsPerPlayer; ++f) {
                StarFleet* fleet = m_Server.CreateFleet(m_Server.NextObjectID(), owner, Vec3(), nullptr);
                if (f % 3 == 0) {
                    fleet->m_Position = Vec3(random.FloatInRange(-radius, radius),
                                             random.FloatInRange(-radius, radius), 0.0f);
                } else {
                    m_Server.GetServerSystem(random.IntInRange(0, systems - 1))->AddFleet(fleet);
                }
                const int32_t ships = random.IntInRange(1, 4);
                for (int32_t s = 0; s < ships; ++s) {
                    ShipDesign* design = m_Designs[static_cast<size_t>(random.IntInRange(0, 4))].get();
                    StarShip* ship = m_Server.CreateShip(m_Server.NextObjectID(), owner, design);
                    ship->m_Flags = design->m_AbilityFlags;
                    fleet->AddShip(std::unique_ptr<StarShip>(ship));
                }
            }
        }
    }

    StrategyServer m_Server;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
};

void BM_UpdateSensors(benchmark::State& state)
{
    SensorGalaxy galaxy(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    for (auto _ : state)
        galaxy.m_Server.UpdateSensors();
    state.counters["fleets"] = static_cast<double>(galaxy.m_Server.GetFleetCount());
}
BENCHMARK(BM_UpdateSensors)->Args({8, 200})->Args({14, 1000})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
