// The script path functions on a started two-player game whose clients were
// fed by the server (their route finders built at the game's start): the
// start waypoint, node routes and their range, unreachable targets, waypoints
// that are no systems, and fleets ordered along a path.
#include "game/script/ScriptPaths.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptState.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// SetServerSource is given a plain function, which cannot carry the fixture with it, so the
// current server is passed through this pointer. It is null outside a test.
StrategyServer* s_pPathServer = nullptr;

StrategyServer* PathServer()
{
    return s_pPathServer;
}

// Unlike a fixture that pushes its client in SetUp, this one leaves it to each test, since one of
// them also checks what happens with no client pushed. A test has to push client 0 before it
// expects a path.
class ScriptPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        ScriptClientStack::Clear();
        InstallGameScriptApi();
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        m_pServer = std::make_unique<StrategyServer>(3);
        ASSERT_TRUE(m_pServer->InitGame(clienttest::HumanAndVaruSetup(2), nullptr));
        clienttest::JoinClients(*m_pServer, m_Clients);
        // The pointer is set before the source that reads it is installed, and both are in place
        // before the Lua state is created.
        s_pPathServer = m_pServer.get();
        APIContext::SetServerSource(PathServer);
        ASSERT_TRUE(m_State.CreateSandboxed());
    }
    // Closes the Lua state first, then removes the server source and the pointer behind it. The
    // server itself is destroyed later with the fixture's members, so the source never hands out a
    // server that is gone.
    void TearDown() override
    {
        m_State.Close();
        ScriptState::SetGameStateSetup(nullptr);
        APIContext::SetServerSource(nullptr);
        s_pPathServer = nullptr;
        // Also covers a test that left through a failed ASSERT before reaching its own
        // PopScriptClient(), so the next test does not find an old client on the stack.
        ScriptClientStack::Clear();
        SetConsoleVerbosity(m_Verbosity);
    }

    // "return tostring(<expression>)" after the setup chunk; "error: ..." on failure.
    std::string Eval(const std::string& expression, const std::string& setup = "")
    {
        lua_State* state = m_State.Get();
        const int top = lua_gettop(state);
        // The setup chunk runs again on every call, so a path p is searched for anew each time,
        // and an order inside the setup is given again. tostring turns numbers, booleans and nil
        // alike into text, so a missing transport reads "nil".
        const std::string chunk = setup + "\nreturn tostring(" + expression + ")";
        std::string result;
        // Evaluation stops at the first failure, whose error value is on top of the stack. That
        // value need not be text in Lua, so a null result is turned into an empty string.
        if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0)
            result = std::string("error: ") + (lua_tostring(state, -1) ? lua_tostring(state, -1) : "");
        else
            result = lua_tostring(state, -1);
        lua_settop(state, top);
        return result;
    }
    StrategyClient& Client() { return *m_Clients.front(); }
    // Turns a C++ index into Lua source, which counts from 1: SystemNode(1) gives
    // "cl_GetSystem(2):AsStarMapNode()".
    static std::string SystemNode(int32_t index)
    {
        return "cl_GetSystem(" + std::to_string(index + 1) + "):AsStarMapNode()";
    }
    // The first node line of client 0's view, made known to its player.
    const NodePath* KnownLine()
    {
        // Null if there is no graph or it has no line, which the callers must check. The line is
        // opened to the local player because the tests need a route that may use it.
        NodeGraph* graph = Client().GetClientNodeGraph();
        NodePath* path = graph ? graph->GetPathAt(0) : nullptr;
        if (path)
            path->SetCanUse(Client().GetLocalPlayer(), true);
        return path;
    }
    // The straight distance between two systems, by their indices from 0, worked out apart from
    // the route finder so that its ranges can be checked against it.
    float Distance(int32_t a, int32_t b)
    {
        const Vec3 p = Client().GetStarSystem(a)->GetPosition();
        const Vec3 q = Client().GetStarSystem(b)->GetPosition();
        return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
    }

    std::unique_ptr<StrategyServer> m_pServer;
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    ScriptState m_State;
    unsigned m_Verbosity = 2;
};

TEST_F(ScriptPaths, TheClientTakesUpTheGameWithARouteFinderOverItsSystems)
{
    RouteFinder* finder = Client().GetRouteFinder();
    ASSERT_NE(finder, nullptr);
    // The other tests take systems by fixed indices, 0 and 1 among them, and need them to exist.
    ASSERT_GT(Client().GetSystemCount(), 2);
    EXPECT_EQ(static_cast<int32_t>(finder->GetNodes().size()), Client().GetSystemCount());
    // The local player's species must travel by node lines, or the "node" transport expected
    // further down could not come up.
    EXPECT_EQ(SpeciesInfo::GetDriveType(Client().GetLocalPlayer()->m_Species), RouteFinder::kNodeDrive);
}

TEST_F(ScriptPaths, APathToItsStartIsOneSubLightWaypoint)
{
    // With no client to act for, the search raises no error but gives a path without waypoints.
    // The same setup gives 1 waypoint once the client is pushed below.
    EXPECT_EQ(
        Eval("cl_GetNumWaypoints(p)", "p = cl_FindPath(" + SystemNode(1) + ", " + SystemNode(1) + ", 5)"),
        "0")
        << "no client pushed";
    PushScriptClient(&Client());
    const std::string setup = "p = cl_FindPath(" + SystemNode(1) + ", " + SystemNode(1) + ", 5)";
    EXPECT_EQ(Eval("cl_GetNumWaypoints(p)", setup), "1");
    EXPECT_EQ(Eval("cl_GetWaypointTransport(p, 1)", setup), "stl");
    EXPECT_EQ(Eval("cl_GetPathRange(p)", setup), "0");
    // The node was built from index 1, which is the second system in Lua.
    EXPECT_EQ(Eval("cl_GetWaypoint(p, 1) == cl_GetSystem(2)", setup), "true");
    // Indices outside the path give the defaults.
    EXPECT_EQ(Eval("cl_GetWaypointTransport(p, 0)", setup), "nil");
    // The path has one waypoint, so only index 1 is valid. 0 and 2 are the nearest values on
    // either side.
    EXPECT_EQ(Eval("cl_GetWaypointTransport(p, 2)", setup), "nil");
    EXPECT_EQ(Eval("cl_GetWaypoint(p, 2) == cl_System()", setup), "true");
    // A nil path counts as an empty one. The two numbers are joined as text, so 0 waypoints and a
    // range of 0 read "00".
    EXPECT_EQ(Eval("cl_GetNumWaypoints(nil) .. cl_GetPathRange(nil)", setup), "00");
    PopScriptClient();
}

TEST_F(ScriptPaths, ANodeRouteFollowsAKnownLineAndAShortRangeStillFindsARoute)
{
    const NodePath* line = KnownLine();
    ASSERT_NE(line, nullptr);
    const int32_t a = line->m_From;
    const int32_t b = line->m_To;
    PushScriptClient(&Client());
    // One unit more than the length of the line, so that the range cannot be what rules out the
    // direct route.
    const std::string reach = std::to_string(Distance(a, b) + 1.0f);
    const std::string setup = "p = cl_FindPath(" + SystemNode(a) + ", " + SystemNode(b) + ", " + reach + ")";
    EXPECT_EQ(Eval("cl_GetNumWaypoints(p)", setup), "2");
    // The first waypoint is the start itself and reads "stl". The transport of a later waypoint
    // tells how it is reached, here along the node line.
    EXPECT_EQ(Eval("cl_GetWaypointTransport(p, 1) .. ' ' .. cl_GetWaypointTransport(p, 2)", setup),
              "stl node");
    EXPECT_EQ(Eval("cl_GetWaypoint(p, 2) == cl_GetSystem(" + std::to_string(b + 1) + ")", setup), "true");
    // There is a single leg, so the range of the path is the length of that leg. The value has
    // gone through text on its way back from Lua, hence the tolerance.
    EXPECT_NEAR(std::stof(Eval("cl_GetPathRange(p)", setup)), Distance(a, b), 1e-3f);

    // A range below the line: the route still reaches the target.
    const std::string near = "p = cl_FindPath(" + SystemNode(a) + ", " + SystemNode(b) + ", 0.001)";
    // The number of waypoints is not fixed here, so the last one is asked for by the path's own
    // count. It must be the target system.
    EXPECT_EQ(
        Eval("cl_GetWaypoint(p, cl_GetNumWaypoints(p)) == cl_GetSystem(" + std::to_string(b + 1) + ")", near),
        "true");
    EXPECT_GE(std::stoi(Eval("cl_GetNumWaypoints(p)", near)), 2);
    PopScriptClient();
}

TEST_F(ScriptPaths, AnUnreachableTargetGivesTheStartAloneAndMovesNothing)
{
    StrategyClient& client = Client();
    StarSystem* home = client.GetStarSystem(0);
    StarFleet* fleet =
        client.CreateFleet(client.NextObjectID(), client.GetLocalPlayer(), home->GetPosition(), nullptr);
    home->AddFleet(fleet);
    // Makes the target unreachable although it lies within the view. The range of 5 is not what
    // decides here.
    client.GetStarSystem(1)->m_bDestroyed = true;
    client.GetLocalPlayer()->m_Status = 0;
    // The turn is opened on purpose: if orders were closed, the fleet would stay put for that
    // reason, and the test would show nothing about the path.
    client.SetOrdersClosed(false);
    PushScriptClient(&client);
    // The fleet was created last, so its index in Lua equals the number of fleets. No other fleet
    // may be created between this line and its use.
    const std::string fleetHandle = "cl_GetFleet(" + std::to_string(client.GetFleetCount()) + ")";
    const std::string setup = "p = cl_FindPath(" + SystemNode(0) + ", " + SystemNode(1) + ", 5)";
    EXPECT_EQ(Eval("cl_GetNumWaypoints(p)", setup), "1");
    EXPECT_EQ(Eval("cl_GetWaypoint(p, 1) == cl_GetSystem(1)", setup), "true");
    EXPECT_EQ(Eval("cl_GetNumWaypoints(p)", setup + " cl_PathMove(" + fleetHandle + ", p)"), "1");
    // A path that holds only its start gives the fleet no waypoints.
    EXPECT_TRUE(fleet->IsPathEmpty());
    PopScriptClient();
}

TEST_F(ScriptPaths, AWaypointThatIsNoSystemStillNamesItsDrive)
{
    StrategyClient& client = Client();
    // A fleet of the other player's, alone in deep space.
    StarFleet* drifting =
        client.CreateFleet(client.NextObjectID(), client.GetPlayerAt(1), Vec3(1.0f, 2.0f, 3.0f), nullptr);
    // The fleet was never added to a system, so it has no location. That is what makes it a target
    // that is a map node but not a system.
    ASSERT_EQ(drifting->GetLocation(), nullptr);
    PushScriptClient(&client);
    const std::string target = "cl_GetFleet(" + std::to_string(client.GetFleetCount()) + "):AsStarMapNode()";
    const std::string setup = "p = cl_FindPath(" + SystemNode(0) + ", " + target + ", 5)";
    EXPECT_EQ(Eval("cl_GetNumWaypoints(p)", setup), "2");
    // Asked for as a system, the second waypoint gives the empty one, yet its transport is still
    // known. No node line leads into open space, so the drive is "stl".
    EXPECT_EQ(Eval("cl_GetWaypoint(p, 2) == cl_System()", setup), "true");
    EXPECT_EQ(Eval("cl_GetWaypointTransport(p, 2)", setup), "stl");
    PopScriptClient();
}

TEST_F(ScriptPaths, PathMoveOrdersTheFleetAlongTheRouteUntilTheTurnEnds)
{
    const NodePath* line = KnownLine();
    ASSERT_NE(line, nullptr);
    StrategyClient& client = Client();
    StarSystem* from = client.GetStarSystem(line->m_From);
    StarSystem* to = client.GetStarSystem(line->m_To);
    StrategyPlayer* local = client.GetLocalPlayer();
    StarFleet* fleet = client.CreateFleet(client.NextObjectID(), local, from->GetPosition(), nullptr);
    from->AddFleet(fleet);
    ShipDesign* design = local->m_Designs.empty() ? nullptr : local->m_Designs.front();
    fleet->AddShip(std::unique_ptr<StarShip>(client.CreateShip(client.NextObjectID(), local, design)));
    // The turn has started; then it ends.
    local->m_Status = 0;
    client.SetOrdersClosed(false);
    PushScriptClient(&client);
    const std::string fleetHandle = "cl_GetFleet(" + std::to_string(client.GetFleetCount()) + ")";
    // The search and the order are in one chunk, so each Eval below does both: it finds the route
    // and then tries to send the fleet along it.
    const std::string setup = "p = cl_FindPath(" + SystemNode(line->m_From) + ", " + SystemNode(line->m_To) +
                              ", 1000) cl_PathMove(" + fleetHandle + ", p)";
    // With status 4 the path is still found, with its 2 waypoints, but the order to move is
    // dropped. Back at 0, the same chunk moves the fleet, so the status alone makes the
    // difference.
    local->m_Status = 4;
    EXPECT_EQ(Eval("cl_GetNumWaypoints(p)", setup), "2");
    EXPECT_TRUE(fleet->IsPathEmpty()) << "the turn has ended";
    local->m_Status = 0;
    EXPECT_EQ(Eval("cl_GetNumWaypoints(p)", setup), "2");
    // Has to hold before back() is called, which is undefined on an empty list. The fleet's last
    // waypoint must then lead to the far end of the line.
    ASSERT_FALSE(fleet->IsPathEmpty());
    EXPECT_EQ(fleet->GetWaypoints()->back().GetDestID(), to->GetID());
    PopScriptClient();
}

} // namespace
