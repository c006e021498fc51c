/*
 * Plays fifty turns of fleet movement with orders drawn at random and records the server's sync
 * checksum after each turn, then demands the same text from every repetition. RunMovement builds
 * the galaxy, gives orders to idle fleets, moves them and counts what the movement was made of.
 * The main test runs it twice in its own process and once in each of two child processes, which
 * start through LockstepChild and hand their text back in a file. The counters guard against a run
 * that agrees only because little happened.
 */
#include "ChildProcess.h"
#include "ShipActionWorld.h"
#include "game/strategy/model/ShippedDefinitions.h"

#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;

// The environment variable that carries the output path to a child; its presence is also what
// tells the child test to run.
constexpr const char* kRunVariable = "QV_MOVEMENT_LOCKSTEP_OUT";
// The index formulas in RunMovement rely on these sizes: the last owned system is 4 * 40 + 36 =
// 196 and the last gate stands at 160 + 38 = 198, both below 200. The species table has one entry
// for each of the five players.
constexpr int32_t kSystems = 200;
constexpr int32_t kPlayers = 5;
constexpr int32_t kFleetsPerPlayer = 8;
constexpr int32_t kTurns = 50;

struct MovementRun {
    // One line per turn: the turn and the server's sync checksum.
    std::string m_Checksums;
    // Transport kinds of the first waypoint of every fleet under way, gathered over all turns.
    std::set<int32_t> m_DriveKinds;
    // Summed over the turns, so a line used by two fleets for three turns counts three times.
    int32_t m_SharedLines = 0;
    int32_t m_Pursuits = 0;
    int32_t m_Moves = 0;
};

// The other systems by distance, nearest first (ties by index).
std::vector<int32_t> Nearest(ShipActionWorld& world, int32_t from, int32_t count)
{
    // Squared distances sort in the same order as distances, so no root is taken. With the index
    // as the second member of the pair no two entries are equal, and the sorted order is fully
    // determined.
    std::vector<std::pair<double, int32_t>> all;
    const Vec3 a = world.System(from).m_Position;
    for (int32_t i = 0; i < kSystems; ++i) {
        if (i == from)
            continue;
        const Vec3 b = world.System(i).m_Position;
        const double dx = a.x - b.x;
        const double dy = a.y - b.y;
        const double dz = a.z - b.z;
        all.emplace_back(dx * dx + dy * dy + dz * dz, i);
    }
    std::sort(all.begin(), all.end());
    std::vector<int32_t> out;
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(all.size()); ++i)
        out.push_back(all[static_cast<size_t>(i)].second);
    return out;
}

// Node, warp, stutter and node-boring players, and one with gates; players 1
// and 2 are allies, so their pursuits of each other are followings.
MovementRun RunMovement()
{
    // The shipped data (constants, definitions) loaded whether or not an
    // earlier test of this process loaded it: the children start without it.
    EXPECT_NE(modeltest::ShippedDefinitions(), nullptr);
    ShipClassEdict::Init();
    ShipActionWorld world(kPlayers, kSystems);
    StrategyServer& server = world.m_Server;
    // Held by reference, so setup and orders draw from the server's own generator. Adding,
    // dropping or moving a draw changes every value drawn after it.
    RandomSource& random = server.GetRandom();
    const int32_t species[kPlayers] = {SPECIES_HUMAN, SPECIES_REDEDO, SPECIES_RORU, SPECIES_VARU,
                                       SPECIES_HUMAN};
    for (int32_t p = 0; p < kPlayers; ++p)
        world.Player(p).m_Species = species[p];
    world.Player(1).m_Team.m_AllianceMask = world.Player(1).GetPlayerBit() | world.Player(2).GetPlayerBit();
    world.Player(2).m_Team.m_AllianceMask = world.Player(1).m_Team.m_AllianceMask;
    world.Player(4).m_NumGates = 100;
    world.Player(4).m_TrafficPerGate = 100;
    world.Player(4).m_CostR = 40.0f;

    // The positions must be final before Nearest is called, because the neighbour lists and the
    // node paths come from them.
    for (int32_t i = 0; i < kSystems; ++i)
        world.System(i).m_Position =
            Vec3(random.FloatInRange(0.0f, 150.0f), random.FloatInRange(0.0f, 150.0f),
                 random.FloatInRange(-10.0f, 10.0f));
    // Node paths to each system's three nearest neighbours, usable by all.
    auto* graph = static_cast<NodeGraph*>(server.GetNodePathStore());
    std::vector<std::vector<int32_t>> neighbours(kSystems);
    // Being nearest is not mutual, so a pair may turn up once or twice. With the smaller index
    // first, 3 to 7 and 7 to 3 are both {3, 7}, and the second insert fails. The neighbour lists
    // are filled before that check and stay complete, so each hop taken from them has a path.
    std::set<std::pair<int32_t, int32_t>> laid;
    for (int32_t i = 0; i < kSystems; ++i) {
        neighbours[static_cast<size_t>(i)] = Nearest(world, i, 3);
        for (int32_t j : neighbours[static_cast<size_t>(i)]) {
            if (!laid.insert({std::min(i, j), std::max(i, j)}).second)
                continue;
            NodePath path;
            path.m_From = i;
            path.m_To = j;
            const int32_t id = graph->AddPath(path);
            for (int32_t p = 0; p < kPlayers; ++p)
                graph->FindPathById(id)->SetCanUse(&world.Player(p), true);
        }
    }
    // Every player owns ten systems; the gate player has gates at twenty.
    for (int32_t p = 0; p < kPlayers; ++p)
        for (int32_t k = 0; k < 10; ++k)
            world.System(p * 40 + k * 4).SetOwner(&world.Player(p));
    // Every second one of these gates stands at a system player 4 owns (160, 164, ...); the ones
    // between are at systems without an owner.
    for (int32_t k = 0; k < 20; ++k)
        world.System(160 + k * 2).m_PlayerHasGate |= world.Player(4).GetPlayerBit();

    std::vector<ShipDesign*> designs;
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        ShipDesign* design = world.MakeDesign(0, shipClass);
        // Speeds fall with the class: 6, 5 and 4 in free flight and 9, 8 and 7 on node lines, so
        // fleets of mixed ships differ in pace.
        design->m_Summary.m_FtlSpeed = 6.0f - static_cast<float>(shipClass);
        design->m_Summary.m_NodeSpeed = 9.0f - static_cast<float>(shipClass);
        design->m_Summary.m_Range = 60.0f;
        designs.push_back(design);
    }
    ShipDesign* bore = world.MakeDesign(StarFleet::kPathOpeningAbility, 0);
    bore->m_Summary.m_NodeSpeed = 7.0f;
    bore->m_Summary.m_Range = 60.0f;

    // Filled player by player, so the fleet at index i belongs to player i / 8; the orders below
    // and the pairing of players 0 and 3 depend on this order.
    std::vector<StarFleet*> fleets;
    for (int32_t p = 0; p < kPlayers; ++p) {
        for (int32_t f = 0; f < kFleetsPerPlayer; ++f) {
            // The node players' fleets pair up on the same lines to meet there.
            int32_t at = p == 4 ? 160 + random.IntInRange(0, 19) * 2 : random.IntInRange(0, kSystems - 1);
            // The first four fleets of player 3 start where the same four of player 0 stand. The
            // random place was drawn all the same, so the pairing leaves later draws where they
            // were.
            if (p == 3 && f < 4)
                at = fleets[static_cast<size_t>(f)]->GetLocation()->GetNodeIndex();
            StarFleet* fleet = world.AddFleet(p, at, ("Fleet " + std::to_string(p * 10 + f)).c_str());
            const int32_t ships = random.IntInRange(1, 3);
            for (int32_t s = 0; s < ships; ++s)
                world.AddShip(fleet, designs[static_cast<size_t>(random.IntInRange(0, 2))]);
            // One fleet gets the ship with the path-opening ability, in addition to its ordinary
            // ships.
            if (p == 3 && f == 7)
                world.AddShip(fleet, bore);
            fleets.push_back(fleet);
        }
    }

    MovementRun run;
    std::ostringstream out;
    for (int32_t turn = 1; turn <= kTurns; ++turn) {
        server.SetCurrentTurn(turn);
        for (size_t i = 0; i < fleets.size(); ++i) {
            StarFleet* fleet = fleets[i];
            // Only fleets without a path draw an order. How many draws a turn takes thus depends
            // on earlier movement, and one difference in movement spreads into all later orders.
            if (!fleet->IsPathEmpty())
                continue;
            const int32_t player = static_cast<int32_t>(i) / kFleetsPerPlayer;
            // One roll in ten is a pursuit. For the gate player the rest splits into 1 to 4 for
            // another gate and 5 to 9 for any system.
            const int32_t roll = random.IntInRange(0, 9);
            StarMapNode* here = fleet->GetLocation();
            std::vector<StarMapNode*> path;
            if (roll == 0) {
                // A pursuit of some other fleet.
                StarFleet* target =
                    fleets[static_cast<size_t>(random.IntInRange(0, kPlayers * kFleetsPerPlayer - 1))];
                // A fleet that draws itself gets no order this turn and rolls again in the next.
                if (target != fleet)
                    path.push_back(target);
            } else if (player == 0 && i < 4 && here) {
                // Along a line the partner of player 3 flies the other way.
                StarFleet* partner = fleets[static_cast<size_t>(3 * kFleetsPerPlayer) + i];
                // The two can swap places only if both are idle and stand apart. At the start they
                // share a system, so the first fleet hops to a neighbour instead.
                if (partner->GetLocation() && partner->IsPathEmpty() && partner->GetLocation() != here) {
                    path.push_back(partner->GetLocation());
                    StarMapNode* back = here;
                    // The partner comes later in the fleet list; with this path it is no longer
                    // idle then and keeps the order.
                    server.MoveFleet(partner, &back, 1);
                } else if (StarSystem* system = dynamic_cast<StarSystem*>(here)) {
                    const auto& near = neighbours[static_cast<size_t>(system->GetNodeIndex())];
                    path.push_back(&world.System(near[static_cast<size_t>(random.IntInRange(0, 2))]));
                }
            } else if (player == 4 && here) {
                // Gate to gate, or a farcast to a system without one.
                const int32_t to =
                    roll < 5 ? 160 + random.IntInRange(0, 19) * 2 : random.IntInRange(0, kSystems - 1);
                path.push_back(&world.System(to));
            } else if (StarSystem* system = here ? dynamic_cast<StarSystem*>(here) : nullptr) {
                // One to three hops along the node lines.
                int32_t at = system->GetNodeIndex();
                const int32_t hops = random.IntInRange(1, 3);
                for (int32_t h = 0; h < hops; ++h) {
                    // Each hop starts from the end of the one before, so a path may double back
                    // over the line it just used.
                    at = neighbours[static_cast<size_t>(at)][static_cast<size_t>(random.IntInRange(0, 2))];
                    path.push_back(&world.System(at));
                }
            }
            if (!path.empty())
                server.MoveFleet(fleet, path.data(), static_cast<int32_t>(path.size()));
        }
        // What this turn's movement is made of.
        std::map<std::pair<uint32_t, uint32_t>, int32_t> lines;
        // Counted before MoveFleets, because movement uses up the waypoints that are read here.
        for (StarFleet* fleet : fleets) {
            if (fleet->IsPathEmpty())
                continue;
            run.m_DriveKinds.insert(fleet->m_FlightPlan.m_Waypoints.front().GetTransport());
            if (fleet->GetFirstDestinationFleet())
                ++run.m_Pursuits;
            NodeRoute route;
            // The smaller end goes first, so fleets flying 4 to 9 and 9 to 4 share one entry.
            if (fleet->GetNextWaypoint(route))
                ++lines[{std::min(route.m_From, route.m_To), std::max(route.m_From, route.m_To)}];
        }
        for (const auto& [line, count] : lines)
            if (count > 1)
                ++run.m_SharedLines;

        server.MoveFleets();

        for (StarFleet* fleet : fleets)
            if (fleet->HasFlags(StarFleet::FLAG_MOVED)) {
                ++run.m_Moves;
                // Cleared by hand, or a fleet that moved once could be counted again in a turn in
                // which it stays.
                fleet->SetFlags(StarFleet::FLAG_MOVED, false);
            }
        out << turn << " " << server.SyncLogState() << "\n";
    }
    run.m_Checksums = out.str();
    return run;
}

// The parent starts this test by its full name, so a new name here must be repeated in the call to
// RunTestInChild. In an ordinary run the variable is unset and the test skips.
TEST(LockstepChild, RunMovement)
{
    const char* path = std::getenv(kRunVariable);
    if (!path)
        GTEST_SKIP() << "runs only inside the two-process movement test";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the child ends.
    std::ofstream(path) << RunMovement().m_Checksums;
}

TEST(MovementLockstep, TwoProcessesMoveTheSameFleetsTheSameWay)
{
    const MovementRun here = RunMovement();
    // The run holds what it is meant to compare.
    for (int32_t kind : {DRIVE_WARP, DRIVE_STUTTER, DRIVE_NODE, DRIVE_TELEPORT, DRIVE_FARCAST})
        EXPECT_TRUE(here.m_DriveKinds.count(kind)) << "no leg of drive kind " << kind;
    EXPECT_GT(here.m_SharedLines, 0);
    EXPECT_GT(here.m_Pursuits, 0);
    // More than 500 moves out of the 40 * 50 = 2000 chances the fleets have.
    EXPECT_GT(here.m_Moves, kTurns * 10);
    // A second run in the same process shows whether the first left something behind in shared
    // state that changes the result. The children below add what differs between processes, such
    // as memory addresses.
    EXPECT_EQ(RunMovement().m_Checksums, here.m_Checksums);

    qvtest::ScopedTempDir dir;
    std::string results[2];
    for (int32_t i = 0; i < 2; ++i) {
        const std::string path = (dir.Path() / ("movement" + std::to_string(i) + ".txt")).string();
        ASSERT_TRUE(qvtest::RunTestInChild("LockstepChild.RunMovement", kRunVariable, path));
        results[i] = qvtest::ReadFile(path);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], here.m_Checksums);
    // One line per turn: equal texts that stopped early would fail here.
    EXPECT_EQ(std::count(results[0].begin(), results[0].end(), '\n'), kTurns);
}

} // namespace
