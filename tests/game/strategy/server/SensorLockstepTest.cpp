#include "ChildProcess.h"
#include "ShipActionWorld.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/StrategyServerTunables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using servertest::ShipActionWorld;

constexpr const char* kSensorRunVariable = "QV_SENSOR_LOCKSTEP_OUT";

// What one machine makes of the same game: the galaxy dressed, fleets placed
// from the random source, then three turns of the sensors update and the
// turn's statistics and upkeep steps. Returns every sensor word and terrain
// flag, one line per turn, and the server's sync checksum last.
struct SensorRun {
    std::string m_Words;
    uint32_t m_Checksum = 0;
    // (fleet, player) pairs of the last turn seen by a player that does not own the fleet.
    int32_t m_SeenByOthers = 0;
};

SensorRun RunSensors(float randomEncounterOdds)
{
    const int32_t savedOdds[2] = {g_StarmapMoonOdds, g_StarmapAsteroidBeltOdds};
    g_StarmapMoonOdds = 35;
    g_StarmapAsteroidBeltOdds = 20;
    ShipActionWorld world(4, 40);
    StrategyServer& server = world.m_Server;
    server.m_RandomEncOdds = randomEncounterOdds;
    server.PlaceMoonsAndAsteroidBelts();
    g_StarmapMoonOdds = savedOdds[0];
    g_StarmapAsteroidBeltOdds = savedOdds[1];
    const uint32_t designFlags[] = {0u, StarFleet::kScannerCapability, kCapabilityStealthArmour,
                                    SECTIONFLAG_SENSORJAM, SECTIONFLAG_CLOAK};
    // Five designs per player, each owned by its player.
    std::vector<ShipDesign*> designs;
    for (int32_t player = 0; player < 4; ++player) {
        for (int32_t i = 0; i < 5; ++i) {
            designs.push_back(world.MakeDesign(designFlags[i], i % 3));
            designs.back()->m_Summary.m_ScanRange = 3.0f + static_cast<float>(i);
            designs.back()->m_BaseUpkeep = 5 * (i + 1);
            designs.back()->m_pOwner = &world.Player(player);
        }
    }
    world.Player(3).m_bRebelAI = true;
    world.Player(0).m_Team.m_AllianceMask = 0x3;
    world.Player(1).m_Team.m_AllianceMask = 0x3;
    RandomSource& random = server.GetRandom();
    for (int32_t player = 0; player < 4; ++player) {
        world.System(player * 10).SetOwner(&world.Player(player));
        for (int32_t f = 0; f < 6; ++f) {
            const int32_t system = random.IntInRange(-8, 39);
            StarFleet* fleet = world.AddFleet(player, system < 0 ? -1 : system);
            if (system < 0)
                fleet->m_Position =
                    Vec3(random.FloatInRange(0.0f, 120.0f), random.FloatInRange(-4.0f, 4.0f), 0.0f);
            const int32_t ships = random.IntInRange(1, 3);
            for (int32_t s = 0; s < ships; ++s) {
                world.AddShip(fleet, designs[static_cast<size_t>(player * 5 + random.IntInRange(0, 4))]);
            }
        }
    }
    std::ostringstream out;
    for (int32_t turn = 1; turn <= 3; ++turn) {
        server.SetCurrentTurn(turn);
        server.ResetTurnStatistics();
        server.UpdateSensors();
        server.SnapshotPlayerStatistics();
        server.UpdateUpkeepTotals();
        out << turn;
        for (int32_t i = 0; i < server.GetSystemCount(); ++i)
            out << " " << world.System(i).m_SensorWordA << "/" << world.System(i).m_TerrainFlags;
        for (int32_t i = 0; i < server.GetFleetCount(); ++i) {
            const StarFleet* fleet = server.GetStarFleet(i);
            out << " f" << fleet->m_SensorWordA;
            for (const auto& ship : fleet->m_Ships)
                out << "," << ship->m_SensorLevels;
        }
        for (int32_t i = 0; i < 4; ++i)
            out << " m" << world.Player(i).m_Maintenance;
        out << "\n";
        // The fleets in flight move on a little for the next turn.
        for (int32_t i = 0; i < server.GetFleetCount(); ++i) {
            StarFleet* fleet = server.GetStarFleet(i);
            if (!fleet->GetLocation())
                fleet->m_Position.x += random.FloatInRange(-3.0f, 3.0f);
        }
    }
    int32_t seenByOthers = 0;
    for (int32_t i = 0; i < server.GetFleetCount(); ++i)
        for (int32_t player = 0; player < 4; ++player)
            if (server.GetStarFleet(i)->m_pOwner != &world.Player(player) &&
                server.GetStarFleet(i)->GetSensorLevelA(player) > 0)
                ++seenByOthers;
    return {out.str(), server.SyncLogState(), seenByOthers};
}

TEST(LockstepChild, RunSensors)
{
    const char* path = std::getenv(kSensorRunVariable);
    if (!path)
        GTEST_SKIP() << "runs only inside the two-process sensors test";
    const SensorRun run = RunSensors(1.0f);
    std::ofstream(path) << run.m_Words << run.m_Checksum << "\n";
}

TEST(SensorLockstep, TwoProcessesSeeTheSameAndOnlyTheEncounterRateMovesTheChecksum)
{
    qvtest::ScopedTempDir dir;
    const SensorRun here = RunSensors(1.0f);
    // The run did what it is meant to compare: fleets seen by others, moons.
    EXPECT_GT(here.m_SeenByOthers, 0);
    EXPECT_TRUE(here.m_Words.find("/2 ") != std::string::npos ||
                here.m_Words.find("/3 ") != std::string::npos)
        << "no system got moons";
    const SensorRun again = RunSensors(1.0f);
    EXPECT_EQ(again.m_Words, here.m_Words);
    EXPECT_EQ(again.m_Checksum, here.m_Checksum);

    // Two fresh processes agree on every word and on the checksum; this
    // process, whose earlier tests loaded constants the children lack, agrees
    // on the words.
    std::string results[2];
    for (int32_t i = 0; i < 2; ++i) {
        const std::string path = (dir.Path() / ("sensors" + std::to_string(i) + ".txt")).string();
        ASSERT_TRUE(qvtest::RunTestInChild("LockstepChild.RunSensors", kSensorRunVariable, path));
        results[i] = qvtest::ReadFile(path);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0].substr(0, here.m_Words.size()), here.m_Words);

    // Another encounter rate sees the same and yet is another game.
    const SensorRun other = RunSensors(0.5f);
    EXPECT_EQ(other.m_Words, here.m_Words);
    EXPECT_NE(other.m_Checksum, here.m_Checksum);
}

} // namespace
