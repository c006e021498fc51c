/*
 * Checks the paths between star systems, from the decay and player bits of one record up to a
 * whole graph that is edited, queried, saved and loaded. Each test builds its own Galaxy with
 * systems, players and a graph, so no state passes between tests. Added paths get ids counting up
 * from 1 and have their ends put in ascending order, and the expected values rely on both. Beside
 * the path array the graph keeps a pair table, which joins the use bits of the paths between two
 * systems and must follow every change to them made here. The later tests build on this for what
 * players may see, use and open.
 */
#include "game/strategy/galaxy/NodeGraph.h"
#include "PathTestSupport.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/GZFileStream.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using modeltest::LogCapture;
using modeltest::TestPlayer;
using pathtest::Galaxy;

// Swaps the first occurrence only. A missing pattern fails the test but returns the text
// unchanged, so a changed save format shows up here instead of passing as an edited stream; the
// guard also keeps replace from throwing on npos.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(NodePath, TurnsLeftAndHealthClass)
{
    NodePath laidOut;
    // Three decay turns from turn 1 would be used up long before turn 50, yet the count stays at
    // INT_MAX: a laid-out path does not decay, whatever its decay fields say.
    laidOut.m_CreatedTurn = 1;
    laidOut.m_DecayTurns = 3;
    for (int32_t turn : {0, 1, 50, INT_MAX}) {
        EXPECT_EQ(laidOut.GetTurnsLeft(turn), INT_MAX) << turn;
        EXPECT_EQ(laidOut.GetHealthClass(turn), 3) << turn;
    }

    NodePath opened = Galaxy::MakePath(1, 2, NodePath::TYPE_OPENED);
    opened.m_CreatedTurn = 10;
    opened.m_DecayTurns = 45;
    opened.m_DecayTraffic = 15;
    opened.m_Traffic = 31;
    EXPECT_EQ(opened.GetTurnsLeft(15), 38); // 45 - 31/15 - 5
    // 45 - 2 - 50 would be -7; the count stops at zero.
    EXPECT_EQ(opened.GetTurnsLeft(60), 0);
    EXPECT_EQ(opened.GetTurnsLeft(5), 43); // an earlier turn counts no age

    struct Case {
        int32_t turn;
        int32_t left;
        int32_t healthClass;
    };
    // With the traffic fixed, turns left are 43 minus the age, so turn 51 gives 43 - 41 = 2. The
    // cases sit on both sides of each class border: between 2 and 3, 5 and 6, and 10 and 11 turns
    // left.
    for (const Case& c :
         {Case{51, 2, 0}, Case{50, 3, 1}, Case{48, 5, 1}, Case{47, 6, 2}, Case{43, 10, 2}, Case{42, 11, 3}}) {
        EXPECT_EQ(opened.GetTurnsLeft(c.turn), c.left) << c.turn;
        EXPECT_EQ(opened.GetHealthClass(c.turn), c.healthClass) << c.turn;
    }

    // Traffic does not count without a usable traffic unit; no decay turns: no decay.
    for (int32_t unit : {INT_MAX, 0, -4}) {
        // Only the age of 5 is taken off, 45 - 5 = 40. A unit of zero must not reach the division,
        // and a negative one would add turns.
        opened.m_DecayTraffic = unit;
        EXPECT_EQ(opened.GetTurnsLeft(15), 40) << unit;
    }
    opened.m_DecayTurns = INT_MAX;
    EXPECT_EQ(opened.GetTurnsLeft(1000), INT_MAX);
    // A damaged record cannot overflow the count.
    opened.m_DecayTurns = INT_MAX - 1;
    // With age zero the sum is INT_MAX - 1 minus INT_MIN, which is 4294967294 and far outside 32
    // bits. It has to be worked out in a wider type and capped at INT_MAX.
    opened.m_CreatedTurn = 0;
    opened.m_Traffic = INT_MIN;
    opened.m_DecayTraffic = 1;
    EXPECT_EQ(opened.GetTurnsLeft(0), INT_MAX);
}

TEST(NodePath, PlayerBits)
{
    Galaxy galaxy;
    NodePath path = Galaxy::MakePath(3, 7);
    EXPECT_TRUE(path.ConnectsPair(7, 3));
    EXPECT_TRUE(path.ConnectsPair(3, 7));
    EXPECT_FALSE(path.ConnectsPair(3, 3));
    // No player means an unfiltered look at a single path. The enemy query below answers false for
    // null instead, and CopyVisiblePaths gives a null player nothing.
    EXPECT_TRUE(path.IsKnownTo(nullptr));
    EXPECT_FALSE(path.IsKnownTo(&galaxy.m_Varu));
    path.SetCanUse(&galaxy.m_Varu, true);
    EXPECT_TRUE(path.IsKnownTo(&galaxy.m_Varu));
    // The human holds bit 0 and the Varu player bit 1 in these masks; the hexadecimal masks in the
    // other tests use the same bits.
    EXPECT_EQ(path.m_PlayerCanUse, 0x2u);
    path.SetEnemyPath(&galaxy.m_Human, true);
    // A null player is ignored, so the mask below still holds just the human's bit.
    path.SetEnemyPath(nullptr, true);
    EXPECT_EQ(path.m_PlayerEnemyPath, 0x1u);
    EXPECT_TRUE(path.IsEnemyPathFor(&galaxy.m_Human));
    EXPECT_FALSE(path.IsEnemyPathFor(nullptr));
    path.SetEnemyPath(&galaxy.m_Human, false);
    EXPECT_FALSE(path.IsEnemyPathFor(&galaxy.m_Human));
    // Not a path of the store: the pair table stays as it was.
    EXPECT_EQ(galaxy.m_Graph.GetPairMask(3, 7), 0);
}

TEST(NodeGraph, AddedPathsAreOrderedAndIndexed)
{
    Galaxy galaxy;
    NodeGraph& graph = galaxy.m_Graph;
    const StrategyPlayer* human = &galaxy.m_Human;
    // The ends go in as 7 and 3 and are stored as 3 and 7, so code that compares m_From and m_To
    // directly must expect the smaller index first. The pair mask can be asked in either order.
    EXPECT_EQ(graph.AddPath(Galaxy::MakePath(7, 3, NodePath::TYPE_LAID_OUT, 0x5)), 1);
    EXPECT_EQ(graph.AddPath(Galaxy::MakePath(1, 3, NodePath::TYPE_LAID_OUT, 0x2)), 2);
    EXPECT_EQ(graph.AddPath(Galaxy::MakePath(3, 4)), 3);
    EXPECT_FALSE(graph.IsDirty());
    const NodePath* first = graph.FindPathById(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_From, 3);
    EXPECT_EQ(first->m_To, 7);
    EXPECT_EQ(graph.GetPairMask(3, 7), 0x5);
    EXPECT_EQ(graph.GetPairMask(7, 3), 0x5);
    EXPECT_EQ(graph.GetLinkMask(1, 3), 0x2u);
    EXPECT_EQ(graph.GetPairMask(3, 3), 0);
    // An index beyond the systems gives an empty mask instead of reading outside the table.
    EXPECT_EQ(graph.GetPairMask(3, 99), 0);
    EXPECT_EQ(graph.FindPathById(9), nullptr);

    EXPECT_TRUE(graph.HasPathFor(human, &galaxy.System(7), &galaxy.System(3)));
    EXPECT_FALSE(graph.HasPathFor(human, &galaxy.System(3), &galaxy.System(3)));
    // The path between 1 and 3 exists, but its mask 0x2 lacks the human's bit 0.
    EXPECT_FALSE(graph.HasPathFor(human, &galaxy.System(1), &galaxy.System(3)));
    EXPECT_FALSE(graph.HasPathFor(nullptr, &galaxy.System(7), &galaxy.System(3)));
    EXPECT_FALSE(graph.HasPathFor(human, nullptr, &galaxy.System(3)));

    // The iterator walks the paths of system 3 in array order, then stops.
    NodePathIterator paths;
    // Begin picks the graph and the system, Find gives the first match and Next the following
    // ones. System 3 is the first end of paths 1 and 3 but the second end of path 2, so both ends
    // have to be compared.
    paths.Begin(&graph, 3);
    std::vector<int32_t> ids;
    for (NodePath* path = paths.Find(); path; path = paths.Next())
        ids.push_back(path->GetID());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
    paths.Begin(&graph, 5);
    EXPECT_EQ(paths.Find(), nullptr);
    paths.Begin(&graph, 7);
    ASSERT_NE(paths.Find(), nullptr);
    EXPECT_EQ(paths.Next(), nullptr);
    // Asking again after the end stays null and does not start over.
    EXPECT_EQ(paths.Next(), nullptr);

    // Removal keeps the order of the rest and rebuilds the table.
    graph.RemovePath(1);
    // An unknown id is ignored, as the count below confirms.
    graph.RemovePath(42);
    EXPECT_EQ(graph.GetPathCount(), 2);
    // Path 2 has moved down to position 0. Across a removal the id remains valid as a handle, but
    // a position does not.
    EXPECT_EQ(graph.GetPathAt(0)->GetID(), 2);
    EXPECT_EQ(graph.GetPairMask(3, 7), 0);
    // Id 1 is free again but is not reused, so an old reference to a removed path cannot come to
    // mean a new one.
    EXPECT_EQ(graph.AddPath(Galaxy::MakePath(0, 1)), 4);
}

TEST(NodeGraph, UseFollowsThePairTable)
{
    Galaxy galaxy;
    NodeGraph& graph = galaxy.m_Graph;
    // Two parallel paths join the same pair, given in opposite directions, so both feed one entry
    // of the pair table.
    graph.AddPath(Galaxy::MakePath(2, 5));
    graph.AddPath(Galaxy::MakePath(5, 2, NodePath::TYPE_OPENED));
    const StrategyPlayer* human = &galaxy.m_Human;
    // Changing a path inside the graph updates the pair table at once, with no rebuild in between.
    graph.GetPathAt(0)->SetCanUse(human, true);
    graph.GetPathAt(1)->SetCanUse(human, true);
    EXPECT_EQ(graph.GetPairMask(2, 5), 0x1);
    // The pair stays usable while another path still joins it.
    graph.GetPathAt(0)->SetCanUse(human, false);
    EXPECT_TRUE(graph.HasPathFor(human, &galaxy.System(2), &galaxy.System(5)));
    graph.GetPathAt(1)->SetCanUse(human, false);
    EXPECT_FALSE(graph.HasPathFor(human, &galaxy.System(2), &galaxy.System(5)));
    EXPECT_EQ(graph.GetPairMask(2, 5), 0);
}

TEST(NodeGraph, BestPathHasTheMostTurnsLeft)
{
    Galaxy galaxy;
    // The paths below are created on this same turn, so their age is zero and the turns left equal
    // the decay turns passed to the helper.
    galaxy.m_Sim.m_Turn = 20;
    NodeGraph& graph = galaxy.m_Graph;
    const StrategyPlayer* human = &galaxy.m_Human;
    auto opened = [](int32_t from, int32_t to, int32_t decayTurns, uint32_t canUse) {
        NodePath path = Galaxy::MakePath(from, to, NodePath::TYPE_OPENED, canUse);
        path.m_CreatedTurn = 20;
        path.m_DecayTurns = decayTurns;
        return path;
    };
    graph.AddPath(opened(1, 2, 3, 0x1));
    // Beats the first path by 12 turns to 3, so the choice cannot come from array order alone.
    const int32_t longer = graph.AddPath(opened(2, 1, 12, 0x1));
    graph.AddPath(opened(1, 2, 12, 0x1)); // a tie: the first one stays
    graph.AddPath(opened(1, 2, 30, 0x2)); // not the player's
    graph.AddPath(opened(1, 3, 50, 0x1)); // another pair
    EXPECT_EQ(graph.GetBestPathId(human, &galaxy.System(1), &galaxy.System(2)), longer);
    EXPECT_EQ(graph.GetBestPathId(human, &galaxy.System(2), &galaxy.System(1)), longer);
    // The same system twice, a pair without a path and a null player all give -1, which is not an
    // id the graph hands out.
    EXPECT_EQ(graph.GetBestPathId(human, &galaxy.System(1), &galaxy.System(1)), -1);
    EXPECT_EQ(graph.GetBestPathId(human, &galaxy.System(1), &galaxy.System(4)), -1);
    EXPECT_EQ(graph.GetBestPathId(nullptr, &galaxy.System(1), &galaxy.System(2)), -1);
    // The Varu player may use only the 30-turn path, added fourth and so at position 3. The
    // human's search had to pass it over although it lasts longer.
    EXPECT_EQ(graph.GetBestPathId(&galaxy.m_Varu, &galaxy.System(1), &galaxy.System(2)),
              graph.GetPathAt(3)->GetID());
}

TEST(NodePathStore, ClientStoreTakesTheVisiblePaths)
{
    Galaxy galaxy;
    NodeGraph& graph = galaxy.m_Graph;
    NodePath seen = Galaxy::MakePath(4, 2, NodePath::TYPE_OPENED);
    // The Varu player may not use this path but knows it as an enemy path, and that alone makes it
    // visible.
    seen.m_PlayerEnemyPath = 0x2;
    graph.AddPath(Galaxy::MakePath(0, 1, NodePath::TYPE_LAID_OUT, 0x1));
    graph.AddPath(seen);
    graph.AddPath(Galaxy::MakePath(1, 2, NodePath::TYPE_LAID_OUT, 0x3));

    // Starts with three stale entries to show that the copy replaces the contents of the vector
    // instead of adding to them.
    std::vector<NodePath> visible(3);
    graph.CopyVisiblePaths(visible, nullptr);
    EXPECT_TRUE(visible.empty());
    graph.CopyVisiblePaths(visible, &galaxy.m_Varu);
    ASSERT_EQ(visible.size(), 2u);
    // Copied paths keep their ids, so the server's graph and a client's store name the same path
    // alike.
    EXPECT_EQ(visible[0].GetID(), 2);
    EXPECT_EQ(visible[1].GetID(), 3);

    NodePathStore client(&galaxy.m_Sim);
    client.SetPaths(visible);
    EXPECT_FALSE(client.IsDirty());
    EXPECT_EQ(client.GetPairMask(1, 2), 0x3);
    // Path 2 is in the client store but its use mask is empty, so being visible does not make the
    // pair usable.
    EXPECT_EQ(client.GetPairMask(2, 4), 0);
    EXPECT_EQ(client.FindPathById(2)->m_From, 2);
}

TEST(NodeGraph, PathsOutsideTheSystemsAreDropped)
{
    // Four systems, so valid indices run from 0 to 3. The second path joins a system to itself,
    // the third ends at 4 and the fourth starts at -1; those three are dropped.
    Galaxy galaxy(4);
    NodeGraph& graph = galaxy.m_Graph;
    std::vector<NodePath> paths = {Galaxy::MakePath(0, 1, 0, 0x1), Galaxy::MakePath(2, 2, 0, 0x1),
                                   Galaxy::MakePath(1, 4, 0, 0x1), Galaxy::MakePath(-1, 3, 0, 0x1),
                                   Galaxy::MakePath(3, 2, 0, 0x1)};
    // Must exist before SetPaths runs, or the warning about the dropped paths would not be
    // captured.
    LogCapture log;
    graph.SetPaths(paths);
    EXPECT_NE(log.Err().find("NodePathStore::Rebuild: 3 paths"), std::string::npos) << log.Err();
    ASSERT_EQ(graph.GetPathCount(), 2);
    // The last path moves up to position 1, and its ends 3 and 2 are put in order even though it
    // came in through SetPaths.
    EXPECT_EQ(graph.GetPathAt(1)->m_From, 2);
    EXPECT_EQ(graph.GetPairMask(2, 3), 0x1);
    EXPECT_EQ(graph.GetIndex().size(), 4u);
}

TEST(NodeGraph, UpdateKnownPathsFollowsTheSpeciesTraits)
{
    Galaxy galaxy;
    NodeGraph& graph = galaxy.m_Graph;
    graph.AddPath(Galaxy::MakePath(2, 1, NodePath::TYPE_LAID_OUT));
    graph.AddPath(Galaxy::MakePath(2, 3, NodePath::TYPE_OPENED));
    // Shares system 2 with the first two paths, so only its type can keep it closed to both
    // players.
    graph.AddPath(Galaxy::MakePath(2, 4, 5)); // a type no species may use
    graph.AddPath(Galaxy::MakePath(5, 6, NodePath::TYPE_LAID_OUT));

    // Humans use laid-out paths, Varu opened ones, with force every such path
    // of the system and no other.
    graph.UpdateKnownPaths(&galaxy.System(2), &galaxy.m_Human, true);
    // Both players are updated on the same system, and each call adds its own bit without
    // disturbing the other's.
    graph.UpdateKnownPaths(&galaxy.System(2), &galaxy.m_Varu, true);
    EXPECT_EQ(graph.GetPathAt(0)->m_PlayerCanUse, 0x1u);
    EXPECT_EQ(graph.GetPathAt(1)->m_PlayerCanUse, 0x2u);
    EXPECT_EQ(graph.GetPathAt(2)->m_PlayerCanUse, 0u);
    EXPECT_EQ(graph.GetPathAt(3)->m_PlayerCanUse, 0u);
    EXPECT_EQ(graph.GetPairMask(1, 2), 0x1);
    EXPECT_EQ(graph.GetPairMask(2, 3), 0x2);

    // Without force: laid-out paths once an end is explored, opened ones once
    // the player is present at an end.
    {
        // A species without path traits gets nothing.
        TestPlayer rezid(&galaxy.m_Sim, 4);
        // Player index 4 corresponds to bit 0x10. Even with force the species decides, so that bit
        // stays clear.
        rezid.m_Species = SPECIES_REZID;
        graph.UpdateKnownPaths(&galaxy.System(2), &rezid, true);
        EXPECT_EQ(graph.GetPathAt(0)->m_PlayerCanUse & 0x10u, 0u);
    }
    // Replaces the graph with paths that carry no use bits, so nothing granted by force above can
    // hide a failure below.
    graph.SetPaths({Galaxy::MakePath(2, 1), Galaxy::MakePath(2, 3, NodePath::TYPE_OPENED)});
    graph.UpdateKnownPaths(&galaxy.System(2), &galaxy.m_Human, false);
    graph.UpdateKnownPaths(&galaxy.System(2), &galaxy.m_Varu, false);
    EXPECT_EQ(graph.GetPathAt(0)->m_PlayerCanUse, 0u);
    EXPECT_EQ(graph.GetPathAt(1)->m_PlayerCanUse, 0u);
    // The marks are set on the far ends, systems 1 and 3, while the updates run for system 2: what
    // a player has at either end of a path counts.
    galaxy.System(1).m_PlayerHasAnything = 0x1; // present, not explored: no laid-out path
    galaxy.System(3).m_PlayerHasExplored = 0x2; // explored, not present: no opened path
    graph.UpdateKnownPaths(&galaxy.System(2), &galaxy.m_Human, false);
    graph.UpdateKnownPaths(&galaxy.System(2), &galaxy.m_Varu, false);
    EXPECT_EQ(graph.GetPathAt(0)->m_PlayerCanUse, 0u);
    EXPECT_EQ(graph.GetPathAt(1)->m_PlayerCanUse, 0u);
    // Adds the condition that was missing for each player. The same two calls that granted nothing
    // before now grant one path each.
    galaxy.System(1).m_PlayerHasExplored = 0x1;
    galaxy.System(3).m_PlayerHasAnything = 0x2;
    graph.UpdateKnownPaths(&galaxy.System(2), &galaxy.m_Human, false);
    graph.UpdateKnownPaths(&galaxy.System(2), &galaxy.m_Varu, false);
    EXPECT_EQ(graph.GetPathAt(0)->m_PlayerCanUse, 0x1u);
    EXPECT_EQ(graph.GetPathAt(1)->m_PlayerCanUse, 0x2u);
    // A null system or a null player has to be accepted; the calls only need to return.
    graph.UpdateKnownPaths(nullptr, &galaxy.m_Human, true);
    graph.UpdateKnownPaths(&galaxy.System(2), nullptr, true);
}

TEST(NodeDriveParams, FromTechsTakesTheBestDrive)
{
    Galaxy galaxy;
    NodeDriveParams params;
    // Without a node drive the call fails and the parameters hold their neutral values: no decay,
    // no traffic wear and no room for paths. A caller that ignores the result therefore finds a
    // limit of zero.
    EXPECT_FALSE(params.FromTechs(&galaxy.m_Human));
    EXPECT_EQ(params.m_DecayTurns, INT_MAX);
    EXPECT_EQ(params.m_DecayTraffic, INT_MAX);
    EXPECT_EQ(params.m_PathsPerSystem, 0);
    EXPECT_FALSE(params.FromTechs(nullptr));
    EXPECT_FALSE(galaxy.m_Human.GetNodeDriveParams(params));

    galaxy.Research(galaxy.m_Human, "DRV_Rip");
    ASSERT_TRUE(params.FromTechs(&galaxy.m_Human));
    EXPECT_EQ(params.m_DecayTurns, 45);
    EXPECT_EQ(params.m_DecayTraffic, 15);
    EXPECT_EQ(params.m_PathsPerSystem, 3);
    galaxy.Research(galaxy.m_Human, "DRV_Rad");
    galaxy.Research(galaxy.m_Human, "DRV_Rend");
    // The same getter returned false before any research, so an answer kept from then would fail
    // here. The values move from 45, 15 and 3 with one drive to 95, 60 and 5 with all three.
    NodeDriveParams cached;
    ASSERT_TRUE(galaxy.m_Human.GetNodeDriveParams(cached));
    EXPECT_EQ(cached.m_DecayTurns, 95);
    EXPECT_EQ(cached.m_DecayTraffic, 60);
    EXPECT_EQ(cached.m_PathsPerSystem, 5);
}

TEST(NodeDriveParams, OpeningAPathRespectsTheLimits)
{
    Galaxy galaxy;
    TestPlayer& human = galaxy.m_Human;
    const IStarSystem* origin = &galaxy.System(1);
    const IStarSystem* destination = &galaxy.System(6);
    // Filled with stray bits so that the exact comparisons show the output is overwritten, not
    // merely added to. A success has to write zero.
    uint32_t reasons = 0xFF;
    EXPECT_FALSE(CanOpenNodePath(&human, origin, destination, &reasons, nullptr));
    EXPECT_EQ(reasons, NODEOPEN_NO_NODE_DRIVE);
    EXPECT_FALSE(CanOpenNodePath(nullptr, origin, destination, &reasons, nullptr));
    EXPECT_EQ(reasons, NODEOPEN_MISSING_ARGUMENT);

    galaxy.Research(human, "DRV_Rip");
    EXPECT_TRUE(CanOpenNodePath(&human, origin, destination, &reasons, nullptr));
    EXPECT_EQ(reasons, 0u);
    EXPECT_TRUE(galaxy.m_Graph.CanReachByDrive(origin, destination, &human, nullptr));

    // Three usable paths at the origin fill it; a path the player may not use
    // does not count.
    for (int32_t other : {0, 2, 3})
        galaxy.m_Graph.AddPath(Galaxy::MakePath(1, other, NodePath::TYPE_LAID_OUT, 0x1));
    galaxy.m_Graph.AddPath(Galaxy::MakePath(6, 7, NodePath::TYPE_LAID_OUT, 0x2));
    // Both counters start at -1, so a result of zero proves that the call wrote it.
    int32_t paths = -1;
    int32_t fleets = -1;
    CountNodeUsage(&human, origin, &paths, &fleets, nullptr);
    EXPECT_EQ(paths, 3);
    EXPECT_EQ(fleets, 0);
    EXPECT_FALSE(CanOpenNodePath(&human, origin, destination, &reasons, nullptr));
    EXPECT_EQ(reasons, NODEOPEN_ORIGIN_FULL);
    // The reasons output is optional, and leaving it out does not change the answer.
    EXPECT_FALSE(CanOpenNodePath(&human, origin, destination, nullptr, nullptr));

    // Fleets about to open a path from or to a system count too, except the
    // one asking; with a reasons output both ends are checked.
    StarFleet& opener = galaxy.MakeFleet(human, &galaxy.System(6), true);
    // The route runs from 6 to 5 with path id -1, the value GetBestPathId gives when there is no
    // path, so the fleet counts as about to open one. It does so at system 6, the destination of
    // the checks below.
    opener.m_FlightPlan.m_Waypoints.push_back(
        {Galaxy::SystemId(5), DRIVE_NODE, NodeRoute(-1, Galaxy::SystemId(6), Galaxy::SystemId(5))});
    for (int32_t other : {4, 7})
        galaxy.m_Graph.AddPath(Galaxy::MakePath(6, other, NodePath::TYPE_LAID_OUT, 0x1));
    CountNodeUsage(&human, destination, &paths, &fleets, nullptr);
    // The path from 6 to 7 carries only the Varu bit and is left out. Two paths and one fleet make
    // three, which meets the drive's limit.
    EXPECT_EQ(paths, 2);
    EXPECT_EQ(fleets, 1);
    EXPECT_FALSE(CanOpenNodePath(&human, origin, destination, &reasons, nullptr));
    EXPECT_EQ(reasons, NODEOPEN_ORIGIN_FULL | NODEOPEN_DESTINATION_FULL);
    // Passing the fleet that asks leaves it out of the count, or its own plan would block the path
    // it wants to open.
    CountNodeUsage(&human, destination, &paths, &fleets, &opener);
    EXPECT_EQ(fleets, 0);
    NodeDriveParams params;
    EXPECT_TRUE(IsAtNodeLimit(&human, destination, params, &opener)); // no room without a node drive
    params.m_PathsPerSystem = 3;
    // Two paths against a limit of three leave room once the opener is excluded; the next line
    // counts it again and reaches 3.
    EXPECT_FALSE(IsAtNodeLimit(&human, destination, params, &opener));
    EXPECT_TRUE(IsAtNodeLimit(&human, destination, params, nullptr));
    CountNodeUsage(nullptr, destination, &paths, &fleets, nullptr);
    EXPECT_EQ(paths + fleets, 0);
}

TEST(NodeGraph, SavedAndReloadedGraphStreamsAndChecksumsAlike)
{
    qvtest::ScopedTempDir dir;
    Galaxy galaxy;
    NodeGraph& graph = galaxy.m_Graph;
    // Nearly every field gets a value of its own, so that two fields swapped or skipped in a
    // stream would change the saved text.
    NodePath opened = Galaxy::MakePath(6, 2, NodePath::TYPE_OPENED, 0x3);
    opened.m_CreatedTurn = 4;
    opened.m_CreatedBy = 1;
    opened.m_DecayTurns = 65;
    opened.m_DecayTraffic = 35;
    opened.m_Traffic = 12;
    opened.m_PlayerEnemyPath = 0x4;
    graph.AddPath(Galaxy::MakePath(0, 1, NodePath::TYPE_LAID_OUT, 0x1));
    graph.AddPath(opened);
    graph.AddPath(Galaxy::MakePath(3, 1));
    // Leaves two paths while the next id stays 4. A loader that took the next id from the number
    // of paths would hand out 3 again.
    graph.RemovePath(1);
    const std::string saved = modeltest::SaveText(graph);
    const uint32_t checksum = graph.SyncLogState();
    EXPECT_NE(saved.find("nextid 4\n"), std::string::npos) << saved;

    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        // A new target for each kind of stream, so one that loads nothing cannot pass on the
        // result of the previous one.
        Galaxy target;
        modeltest::RoundTrip(kind, graph, target.m_Graph);
        EXPECT_EQ(modeltest::SaveText(target.m_Graph), saved) << modeltest::StreamName(kind);
        EXPECT_EQ(target.m_Graph.SyncLogState(), checksum) << modeltest::StreamName(kind);
        // Asked after the load, so the pair table has to match the loaded paths and not the empty
        // graph it started with.
        EXPECT_EQ(target.m_Graph.GetPairMask(2, 6), 0x3);
        EXPECT_EQ(target.m_Graph.GetNextId(), 4);
    }
    // The checksum follows the paths' state.
    graph.GetPathAt(0)->m_Traffic += 1;
    EXPECT_NE(graph.SyncLogState(), checksum);
}

TEST(NodeGraph, NextIdWithoutItsLabel)
{
    Galaxy galaxy;
    NodeGraph& graph = galaxy.m_Graph;
    graph.AddPath(Galaxy::MakePath(0, 1));
    graph.AddPath(Galaxy::MakePath(1, 2));
    // Sets the id by hand without touching the graph's counter, which is still 3 when saved. The
    // largest id and the saved next id now disagree.
    graph.GetPathAt(1)->SetID(41);
    const std::string saved = modeltest::SaveText(graph);

    Galaxy target;
    modeltest::LoadText(target.m_Graph, Replace(saved, "nextid 3\n", ""));
    // With the label gone the next id is derived from the paths: the largest id, 41, plus one.
    EXPECT_EQ(target.m_Graph.GetNextId(), 42);

    Galaxy empty;
    modeltest::LoadText(empty.m_Graph, "TXT\npaths\nBEGIN\n\t 0\nEND\n");
    // With no paths there is no largest id, and counting starts at 1.
    EXPECT_EQ(empty.m_Graph.GetNextId(), 1);
    EXPECT_EQ(empty.m_Graph.GetPathCount(), 0);

    // A next id that would hand out an id again is raised past the largest.
    Galaxy damaged;
    LogCapture log;
    modeltest::LoadText(damaged.m_Graph, Replace(saved, "nextid 3\n", "nextid 7\n"));
    // Starting from 7, the 35th added path would have received id 41 a second time. The load
    // repairs this and reports it, but keeps the paths.
    EXPECT_EQ(damaged.m_Graph.GetNextId(), 42);
    EXPECT_NE(log.Err().find("NodeGraph::Load:"), std::string::npos);
}

TEST(NodeGraph, BrokenStreamsLeaveTheGraph)
{
    Galaxy galaxy;
    NodeGraph& graph = galaxy.m_Graph;
    graph.AddPath(Galaxy::MakePath(0, 1, NodePath::TYPE_LAID_OUT, 0x1));
    const std::string saved = modeltest::SaveText(graph);

    Galaxy target;
    // The target holds a different path before the load, so the checks can tell an untouched graph
    // from one that was emptied or partly filled.
    target.m_Graph.AddPath(Galaxy::MakePath(4, 5));
    LogCapture log;
    // Turns the path count into a negative number. The load has to reject it before changing the
    // graph, so the path from 4 to 5 is still there.
    modeltest::LoadText(target.m_Graph, Replace(saved, "\t 1\n", "\t -3\n"));
    EXPECT_EQ(target.m_Graph.GetPathCount(), 1);
    EXPECT_EQ(target.m_Graph.GetPathAt(0)->m_From, 4);
    EXPECT_NE(log.Err().find("NodeGraph::Load:"), std::string::npos) << log.Err();
}

} // namespace
