// The script API on a game script state over a real game: a strategy server
// with a Human and a Varu player, each with a strategy client fed by the
// server's events, and scripts reading the game through the client on top of
// the script client stack.
#include "game/script/ScriptApi.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptState.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/SystemRecords.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Not owned: SetUp points it at the fixture's server and TearDown nulls it again. The server
// source is handed over as a plain function with no fixture to reach into, so the pointer has to
// live at file scope.
StrategyServer* s_pScriptServer = nullptr;

StrategyServer* TestServer()
{
    return s_pScriptServer;
}

// "return <expression>" on the state: the first result as text ("nil" for
// nil), or "error: <message>" when the chunk fails.
std::string Eval(lua_State* state, const std::string& expression)
{
    // The stack height is remembered here and restored at the end, so success, a load error and a
    // runtime error all leave the state as it was found.
    const int top = lua_gettop(state);
    // Converting inside the chunk lets booleans, nil and user types come back as text.
    // "cl_GetTurn()" runs as "return tostring(cl_GetTurn())", and when a call gives several
    // results only the first is printed.
    const std::string chunk = "return tostring(" + expression + ")";
    std::string result;
    // A chunk that fails to load is not run, and either failure leaves its message on top of the
    // stack, so one read serves both.
    if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0) {
        const char* message = lua_tostring(state, -1);
        // lua_tostring gives null for an error value that is neither a string nor a number, and
        // std::string must not be built from null.
        result = std::string("error: ") + (message ? message : "");
    } else {
        result = lua_tostring(state, -1);
    }
    // The text has already been copied into result; the pointers from lua_tostring belong to Lua
    // and may go stale once the value is popped.
    lua_settop(state, top);
    return result;
}

// A started two-player game, a game script state with the API, and the
// server as the script API's running server.
class ScriptGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body but still runs TearDown, so TearDown has to
        // cope with a fixture that is only partly set up.
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        ScriptClientStack::Clear();
        // Must come before CreateSandboxed: the API reaches a state through the game-state setup
        // in force when that state is created.
        InstallGameScriptApi();
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        m_pServer = std::make_unique<StrategyServer>(3);
        ASSERT_TRUE(m_pServer->InitGame(clienttest::HumanAndVaruSetup(2), nullptr));
        clienttest::JoinClients(*m_pServer, m_Clients);
        // Set before the source is registered, so TestServer does not hand out null to a caller
        // once it is installed.
        s_pScriptServer = m_pServer.get();
        APIContext::SetServerSource(TestServer);
        ASSERT_TRUE(m_State.CreateSandboxed());
    }
    void TearDown() override
    {
        // Closing the state runs the finalisers of handles still alive in it, so it goes first,
        // while the clients and the server still exist.
        m_State.Close();
        // The setup, the server source and the client stack are global and outlive the fixture.
        // Resetting them here keeps the next test from inheriting a pointer to a destroyed server
        // or client.
        ScriptState::SetGameStateSetup(nullptr);
        APIContext::SetServerSource(nullptr);
        s_pScriptServer = nullptr;
        ScriptClientStack::Clear();
        SetConsoleVerbosity(m_Verbosity);
    }

    // Hides the free function and uses the fixture's state; tests that look into another state
    // have to write ::Eval.
    std::string Eval(const std::string& expression) { return ::Eval(m_State.Get(), expression); }
    // Counts from 0, as the C++ accessors do, while the script functions count from 1:
    // GetStarSystem(0) is cl_GetSystem(1).
    StrategyClient& Client(int i) { return *m_Clients[static_cast<size_t>(i)]; }

    // A fleet of the player's in client 0's view, at the system, with one
    // ship of the player's first design.
    StarFleet* AddFleet(int32_t player, int32_t system)
    {
        // The fleet is made only in this client's view and the server is not told of it. Both
        // arguments are 0-based and must name an existing player and system, since neither result
        // is checked.
        StrategyClient& client = Client(0);
        StrategyPlayer* owner = client.GetPlayerAt(player);
        StarSystem* at = client.GetStarSystem(system);
        StarFleet* fleet = client.CreateFleet(client.NextObjectID(), owner, at->GetPosition(), nullptr);
        at->AddFleet(fleet);
        // A player without designs passes null on, and if no ship comes back the fleet is returned
        // empty.
        ShipDesign* design = owner->m_Designs.empty() ? nullptr : owner->m_Designs.front();
        if (StarShip* ship = client.CreateShip(client.NextObjectID(), owner, design))
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
        // The caller gets a plain pointer and must not delete it; a test that wants the fleet gone
        // goes through the client's DeleteFleet.
        return fleet;
    }

    // Members are destroyed in reverse order, so the clients go before the server that feeds them.
    std::unique_ptr<StrategyServer> m_pServer;
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    ScriptState m_State;
    // Needs a starting value because TearDown restores it even when SetUp stops at its first
    // assertion, before the real level was saved.
    unsigned m_Verbosity = 2;
};

TEST_F(ScriptGame, WithNothingPushedEveryClientFunctionGivesItsDefault)
{
    // The stack has a base entry without a client, so its depth is 1 when nothing is pushed and 2
    // after one push.
    EXPECT_EQ(APIContext::GetDepth(), 1);
    EXPECT_EQ(APIContext::GetTopClient(), nullptr);
    EXPECT_EQ(Eval("cl_GetTurn()"), "0");
    EXPECT_EQ(Eval("cl_GetNumSystems()"), "0");
    EXPECT_EQ(Eval("cl_GetPlayerName(cl_GetPlayer(1))"), "nil");
    // The sensor status is "jammed", not 0, without a client.
    EXPECT_EQ(Eval("cl_GetSystemSensorStatus(cl_GetSystem(1))"), "1");
    // 0 lies outside the requested 1 to 6, so it can only be the default and not a draw.
    EXPECT_EQ(Eval("cl_Random(1, 6)"), "0");
    // Three constants joined as text: 3, 3 and 0. Unlike the functions above, they have their real
    // values without a client.
    EXPECT_EQ(Eval("Game.AL_NUMLEVELS .. Game.SENSORS_DETAILED .. Game.AL_ENEMY"), "330");
}

TEST_F(ScriptGame, RandomFormsDrawFromTheClientAndCheckTheirArguments)
{
    ASSERT_EQ(PushScriptClient(&Client(0)), 1);
    EXPECT_EQ(APIContext::GetDepth(), 2);
    // Both ends belong to the range, so 5 to 5 has one possible result.
    EXPECT_EQ(Eval("cl_Random(5, 5)"), "5");
    // Collects the values drawn and prints how many of 1 to 6 turned up, then the entries for 0
    // and 7, which must stay nil. The chance that 400 fair draws miss some face is about 1 in
    // 10^31, so the test does not fail by bad luck.
    EXPECT_EQ(Eval("(function() local seen = {} for i = 1, 400 do seen[cl_Random(1, 6)] = true end "
                   "local n = 0 for v = 1, 6 do if seen[v] then n = n + 1 end end "
                   "return n .. tostring(seen[0]) .. tostring(seen[7]) end)()"),
              "6nilnil");
    EXPECT_EQ(Eval("(function() local x = cl_Random() return x >= 0 and x <= 1 end)()"), "true");
    // The binding runtime completes "#ferror in function ..." with the argument.
    EXPECT_NE(Eval("cl_Random('a')").find("error in function 'cl_Random'."), std::string::npos);

    // A coin of 0 or 1 decides without a draw.
    const uint32_t before = Client(0).GetClientRandom().StateChecksum();
    EXPECT_EQ(Eval("cl_CoinToss(0)"), "false");
    EXPECT_EQ(Eval("cl_CoinToss(1)"), "true");
    // The checksum covers the generator's state, so an equal value shows that the two certain
    // tosses used up no random number.
    EXPECT_EQ(Client(0).GetClientRandom().StateChecksum(), before);
    // Either outcome is right, so the result is dropped; what counts is that the generator has
    // moved on.
    Eval("cl_CoinToss(0.5)");
    EXPECT_NE(Client(0).GetClientRandom().StateChecksum(), before);
    PopScriptClient();
}

TEST_F(ScriptGame, HandlesComeFreshCompareByObjectAndDefaultForNoObject)
{
    // Gives cl_GetFleet(1) a real object. Without a fleet it would be an empty handle and its node
    // would equal cl_StarMapNode().
    AddFleet(0, 0);
    PushScriptClient(&Client(0));
    const StrategyPlayer* second = Client(0).GetPlayerAt(1);
    ASSERT_NE(second, nullptr);
    struct Case {
        const char* expression;
        std::string expected;
    };
    // Script indices start at 1 and lose their fraction: 2.9 finds player 2, and -0.5 becomes 0,
    // which is no player. Handles without an object equal each other, so index 0, index 20 and
    // cl_Player() all match. Each call makes a new userdata, hence rawequal is false where == is
    // true. The name lookup is case-sensitive, so the upper-cased name finds nobody.
    const Case cases[] = {
        {"type(cl_GetPlayer(0))", "userdata"},
        {"cl_GetPlayerName(cl_GetPlayer(0))", "nil"},
        {"cl_GetPlayerName(cl_GetPlayer(20))", "nil"},
        {"cl_GetPlayer(0) == cl_GetPlayer(20)", "true"},
        {"cl_GetPlayerName(cl_GetPlayer(2.9))", second->m_Name},
        {"cl_GetPlayer(-0.5) == cl_GetPlayer(0)", "true"},
        {"cl_GetPlayerName(nil)", "nil"},
        {"cl_GetCurrentPlayer() == cl_GetCurrentPlayer()", "true"},
        {"rawequal(cl_GetCurrentPlayer(), cl_GetCurrentPlayer())", "false"},
        {"cl_GetCurrentPlayer() == cl_GetPlayer(2)", "false"},
        {"cl_GetPlayerByName(string.upper(cl_GetPlayerName(cl_GetPlayer(2)))) == cl_Player()", "true"},
        {"cl_GetPlayerByName(cl_GetPlayerName(cl_GetPlayer(2))) == cl_GetPlayer(2)", "true"},
        {"cl_System() == cl_GetSystem(0)", "true"},
        {"cl_GetSystemSensorStatus(cl_System())", "1"},
        {"cl_GetFleet(1):AsStarMapNode() == cl_StarMapNode()", "false"},
        {"cl_Fleet():AsStarMapNode() == cl_StarMapNode()", "true"},
        {"cl_GetSpecies()", "Human"},
        {"cl_GetTurnsToResearch('No Such Tech')", "0"},
        {"cl_GetMaxDefencePlatforms(cl_GetColony(1), 'Frigate')", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;

    // Systems reach the node functions only through AsStarMapNode.
    EXPECT_NE(Eval("cl_GetDistanceBetween(cl_GetSystem(1), cl_GetSystem(2))")
                  .find("error in function 'cl_GetDistanceBetween'."),
              std::string::npos);
    const Vec3 a = Client(0).GetStarSystem(0)->GetPosition();
    const Vec3 b = Client(0).GetStarSystem(1)->GetPosition();
    const double expected =
        std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    // std::stod throws on the "error: ..." text, so a failing script call fails the test here
    // instead of passing as a number.
    const double distance = std::stod(
        Eval("cl_GetDistanceBetween(cl_GetSystem(1):AsStarMapNode(), cl_GetSystem(2):AsStarMapNode())"));
    // The tolerance grows with the distance: at 10 units it allows 0.0001.
    EXPECT_NEAR(distance, expected, expected * 1e-5);
    // Two systems at the same point would satisfy the comparison above with 0 on both sides; this
    // rules that out.
    EXPECT_GT(distance, 0.0);
    // Different user types never compare equal, whatever they hold.
    EXPECT_EQ(Eval("cl_Player() == sv_Player()"), "false");
    PopScriptClient();
}

// The binding runtime's bookkeeping lives in the types' metatables: a script
// that reached a collector could free a handle it still holds.
TEST_F(ScriptGame, ScriptsCannotReachTheBindingRuntimesInternals)
{
    PushScriptClient(&Client(0));
    struct Case {
        const char* expression;
        const char* expected;
    };
    // tostring prints only the first result, so a row with pcall shows the success flag and
    // "false" means the write or call was refused. The rows with new, new_local and AsStarMapNode
    // show that ordinary use of the types still works beside the closed parts.
    const Case cases[] = {
        {"tolua", "nil"},
        {"getmetatable(cl_GetCurrentPlayer())", "false"},
        {"getmetatable(cl_Player)", "false"},
        {"cl_GetCurrentPlayer().__gc", "nil"},
        {"cl_GetCurrentPlayer()['.collector']", "nil"},
        {"cl_Player.__gc", "nil"},
        {"cl_Player['.collector']", "nil"},
        {"cl_Player.new(cl_Player) == cl_Player.new_local(cl_Player)", "true"},
        {"cl_Player:new() == cl_Player()", "true"},
        {"cl_GetSystem(1):AsStarMapNode() == cl_GetSystem(1):AsStarMapNode()", "true"},
        {"pcall(function() cl_Player.new = print end)", "false"},
        {"pcall(function() cl_GetCurrentPlayer().__gc = print end)", "false"},
        {"pcall(cl_Player.new, cl_System)", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    // The handles still collect normally.
    EXPECT_TRUE(
        m_State.RunText("for i = 1, 1000 do local p = cl_GetCurrentPlayer() end collectgarbage()", "gc"));
    PopScriptClient();
}

// What the system functions read from the client's view, with the local
// player's own figures (its index for the sensor bits, its climate, its
// overharvest limit).
TEST_F(ScriptGame, SystemReadingsFollowTheViewAndTheLocalPlayer)
{
    StrategyClient& client = Client(0);
    StrategyPlayer* local = client.GetLocalPlayer();
    StarSystem& system = *client.GetStarSystem(0);
    // A climate 1.5 below the player's ideal must read as a hazard of 150: the gap times 100,
    // without its sign.
    system.m_Suitability = local->m_IdealSuitability - 1.5f;
    // The script gets the rate as a share of the player's maximum, so half the limit reads as 0.5.
    system.m_OutputRates.m_OverHarvest = local->m_MaxOverharvest / 2.0f;
    // Every other slot gets a different level from the local player's, so a reading of 3 can only
    // come from the local player's own slot.
    for (int32_t i = 0; i < StarMapNode::kSensorSlots; ++i)
        system.SetSensorLevelA(i, SENSORS_VISIBLE);
    system.SetSensorLevelA(local->GetPlayerIndex(), SENSORS_DETAILED);
    PushScriptClient(&client);
    struct Case {
        int32_t m_Size;
        const char* m_Expression;
        std::string m_Expected;
    };
    // The platform limit depends on system size and ship class: a cruiser gets 0 at size 3 and 10
    // at size 4, a destroyer has 10 already at size 1, and a dreadnought still has 0 at size 7.
    // The class name matches in any of the letter cases used here.
    const Case cases[] = {
        {3, "cl_GetMaxDefencePlatforms(cl_GetSystem(1), 'cruiser')", "0"},
        {4, "cl_GetMaxDefencePlatforms(cl_GetSystem(1), 'cruiser')", "10"},
        {7, "cl_GetMaxDefencePlatforms(cl_GetSystem(1), 'DREADNOUGHT')", "0"},
        {1, "cl_GetMaxDefencePlatforms(cl_GetSystem(1), 'Destroyer')", "10"},
        {1, "cl_GetSystemSensorStatus(cl_GetSystem(1))", "3"},
        {1, "cl_GetClimateHazard(cl_GetSystem(1))", "150"},
        {1, "cl_GetOverharvest(cl_GetSystem(1))", "0.5"},
        {1, "cl_GetSystemName(cl_GetSystem(1))", system.m_Name},
    };
    for (const Case& c : cases) {
        // Set before the call, because the function reads the size from the live system each time.
        system.m_Size = c.m_Size;
        EXPECT_EQ(Eval(c.m_Expression), c.m_Expected) << c.m_Expression << " at size " << c.m_Size;
    }
    PopScriptClient();
}

// A build order handle is the system and the entry's order id; its design is
// found through the queue entry and the client's id map on every call.
TEST_F(ScriptGame, BuildOrdersAreComparedBySystemAndOrderId)
{
    StrategyClient& client = Client(0);
    StarSystem& system = *client.GetStarSystem(0);
    ShipDesign* design = client.GetLocalPlayer()->m_Designs.front();
    // An order stores only the design's id, so the later design checks mean nothing unless the
    // client can find the design by that id.
    ASSERT_EQ(client.LookupObject<ShipDesign>(design->GetID()), design);
    // Both orders share one design and one system and differ only in their ids, so a and b can be
    // unequal only through the order id.
    for (int32_t id : {7, 9}) {
        BuildOrder order;
        order.m_OrderID = id;
        order.m_DesignID = design->GetID();
        order.m_pSystem = &system;
        system.m_BuildQueue.push_back(order);
    }
    PushScriptClient(&client);
    // s, a and b are globals on purpose: they stay in the state, and the later Eval chunks read
    // the same handles.
    ASSERT_TRUE(m_State.RunText("s = cl_GetSystem(1) a = cl_GetBuildOrder(s, 1) b = cl_GetBuildOrder(s, 2)",
                                "orders"));
    EXPECT_EQ(Eval("cl_GetNumBuildOrders(s)"), "2");
    EXPECT_EQ(Eval("a == b"), "false");
    EXPECT_EQ(Eval("a == cl_GetBuildOrder(s, 1)"), "true");
    EXPECT_EQ(Eval("cl_GetBuildOrderSystem(b) == s"), "true");
    EXPECT_EQ(Eval("cl_GetDesignName(cl_GetBuildOrderDesign(b))"), design->m_Blueprint.m_Name);
    // With two orders queued, positions 3 and 0 both lie outside the queue and give the same empty
    // handle.
    EXPECT_EQ(Eval("cl_GetBuildOrder(s, 3) == cl_GetBuildOrder(s, 0)"), "true");
    // The entry gone: the handle stays, its design is no object.
    system.m_BuildQueue.pop_back();
    // The entry popped was order 9, the one b names. The lookup by id now fails and gives an empty
    // design, although b itself is unchanged.
    EXPECT_EQ(Eval("cl_GetBuildOrderDesign(b) == cl_ShipDesign()"), "true");
    system.m_BuildQueue.clear();
    PopScriptClient();
}

TEST_F(ScriptGame, ColonyRunsFollowTheClientListAndCoverEverySystem)
{
    PushScriptClient(&Client(0));
    StrategyClient& client = Client(0);
    // The colony and system runs come from the client's categories, so these are brought up to
    // date before anything is counted.
    client.RefreshSystemCategories();
    EXPECT_EQ(Eval("cl_GetNumColonies()"), "2");
    // The five groups must add up to all systems; one left out, or counted in two groups, would
    // normally upset the sum.
    EXPECT_EQ(Eval("cl_GetNumColonies() + cl_GetNumAlliedColonies() + cl_GetNumEnemyColonies() + "
                   "cl_GetNumFreeSystems() + cl_GetNumUnknownSystems() == cl_GetNumSystems()"),
              "true");
    // Within a run the systems keep the client's list order.
    const std::pair<const char*, const char*> runs[] = {
        {"cl_GetNumColonies", "cl_GetColony"},
        {"cl_GetNumEnemyColonies", "cl_GetEnemyColony"},
        {"cl_GetNumUnknownSystems", "cl_GetUnknownSystem"},
    };
    for (const auto& [count, getter] : runs) {
        int last = -1;
        const int n = std::stoi(Eval(std::string(count) + "()"));
        for (int i = 1; i <= n; ++i) {
            // Scripts get no list index, so the name is used to find the system's place in the
            // client's list. This needs distinct system names: with duplicates the last match
            // would win.
            const std::string name =
                Eval(std::string("cl_GetSystemName(") + getter + "(" + std::to_string(i) + "))");
            int index = -1;
            for (int32_t s = 0; s < client.GetSystemCount(); ++s)
                if (client.GetStarSystem(s)->m_Name == name)
                    index = s;
            // Strictly rising, so a repeated system fails too. A name that is not found leaves
            // index at -1, which is not greater than last and fails as well.
            EXPECT_GT(index, last) << getter << " " << i;
            last = index;
        }
    }
    EXPECT_EQ(Eval("cl_GetSystemOwner(cl_GetColony(1)) == cl_GetCurrentPlayer()"), "true");
    // The player has two colonies, so position 3 is past the end and gives the empty handle.
    EXPECT_EQ(Eval("cl_GetColony(3) == cl_System()"), "true");
    PopScriptClient();
}

TEST_F(ScriptGame, FleetTargetIsTheLastWaypointForOwnFleetsAndTheFirstForOthers)
{
    StrategyClient& client = Client(0);
    StarFleet* own = AddFleet(0, 0);
    StarFleet* other = AddFleet(1, 1);
    // The two fleets have to stand on different sides of the ownership rule, so this confirms that
    // player 0 is the client's local player.
    ASSERT_EQ(own->m_pOwner, client.GetLocalPlayer());
    PushScriptClient(&client);
    EXPECT_EQ(Eval("cl_GetFleetDest(cl_GetFleet(1)) == cl_System()"), "true") << "no waypoints";

    StarSystem* first = client.GetStarSystem(3);
    StarSystem* last = client.GetStarSystem(4);
    // Both fleets get the same route, system index 3 and then 4, so the different targets below
    // can come only from who owns the fleet.
    for (StarFleet* fleet : {own, other}) {
        fleet->m_FlightPlan.m_Waypoints.push_back(Waypoint(first->GetID(), 0));
        fleet->m_FlightPlan.m_Waypoints.push_back(Waypoint(last->GetID(), 0));
    }
    EXPECT_EQ(client.GetFleetTarget(own), last);
    EXPECT_EQ(client.GetFleetTarget(other), first);
    // The fleet's place in the client's list is searched for instead of assumed, then raised by 1
    // for the script's counting.
    int ownIndex = 0;
    for (int32_t f = 0; f < client.GetFleetCount(); ++f)
        if (client.GetStarFleet(f) == own)
            ownIndex = f + 1;
    const std::string handle = "cl_GetFleet(" + std::to_string(ownIndex) + ")";
    EXPECT_EQ(Eval("cl_GetSystemName(cl_GetFleetDest(" + handle + "))"), last->m_Name);
    EXPECT_EQ(Eval("cl_GetFleetIntercept(" + handle + ") == cl_Fleet()"), "true");

    // A fleet as the target: an interception, no destination system.
    StarFleet* chased = other;
    // A waypoint names its target by object id, which may be a system or a fleet. Only the last
    // one is replaced, since that is the one that decides for an own fleet.
    own->m_FlightPlan.m_Waypoints.back() = Waypoint(chased->GetID(), 0);
    EXPECT_EQ(client.GetFleetTarget(own), chased);
    EXPECT_EQ(client.GetFleetDestination(own), nullptr);
    EXPECT_EQ(Eval("cl_GetFleetDest(" + handle + ") == cl_System()"), "true");
    EXPECT_EQ(Eval("cl_GetFleetIntercept(" + handle + ") == cl_Fleet()"), "false");
    for (StarFleet* fleet : {own, other})
        fleet->m_FlightPlan.m_Waypoints.clear();
    PopScriptClient();
}

TEST_F(ScriptGame, AHandleKeptPastItsFleetGivesDefaults)
{
    StrategyClient& client = Client(0);
    StarFleet* fleet = AddFleet(0, 0);
    // The script below fetches the fleet as cl_GetFleet(cl_GetNumFleets()), which works only while
    // the new fleet is last in the list.
    ASSERT_EQ(client.GetStarFleet(client.GetFleetCount() - 1), fleet);
    PushScriptClient(&client);
    ASSERT_TRUE(
        m_State.RunText("kept = cl_GetFleet(cl_GetNumFleets()) keptShip = cl_GetShip(kept, 1)", "keep"));
    // Shows that the handle worked before the deletion, so the 0 afterwards is a real change.
    EXPECT_NE(Eval("cl_GetNumShips(kept)"), "0");
    EXPECT_EQ(Eval("cl_GetFleetOwner(kept) == cl_Player()"), "false");
    // The fleet pointer must not be used after this call. The fleet's ship goes with it, which is
    // why keptShip is expected to lose its design too.
    client.DeleteFleet(fleet, true, 0);
    EXPECT_EQ(Eval("cl_GetNumShips(kept)"), "0");
    EXPECT_EQ(Eval("cl_GetFleetOwner(kept) == cl_Player()"), "true");
    EXPECT_EQ(Eval("cl_GetShipDesign(keptShip) == cl_ShipDesign()"), "true");
    EXPECT_EQ(Eval("cl_IsShipBusy(keptShip)"), "false");
    PopScriptClient();
}

TEST_F(ScriptGame, GameStatesAreSandboxedAndSurviveRunawayHooks)
{
    EXPECT_EQ(Eval("tostring(io) .. tostring(os) .. tostring(require) .. tostring(dofile)"), "nilnilnilnil");
    // Four ways to run away: spin loops without end, trap does so inside pcall and would swallow
    // an ordinary error meant to stop it, hog asks for one string of 1 GiB, and grow piles up
    // strings of about 1 MiB each. count is the well-behaved hook that shows the state still
    // works.
    ASSERT_TRUE(m_State.RunText(
        std::string("ran = 0\n"
                    "function spin() while true do end end\n"
                    "function hog() return string.rep('x', 2^30) end\n"
                    "function trap() while true do pcall(function() while true do end end) end end\n"
                    "function grow() local t, s = {}, string.rep('x', 2^20)\n"
                    "  for i = 1, 1e6 do t[i] = s .. i end end\n"
                    "function count() ran = ran + 1 end\n"),
        "hooks"));
    for (const char* hook : {"spin", "trap", "hog", "grow"}) {
        // A new capture on each pass, so the line count below covers this hook's warnings alone.
        modeltest::LogCapture log(1);
        EXPECT_FALSE(m_State.CallFunction(hook)) << hook;
        const std::string warnings = log.Warnings();
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
        EXPECT_NE(warnings.find(std::string("ScriptState: ") + hook), std::string::npos) << warnings;
        EXPECT_TRUE(m_State.CallFunction("count")) << "the next hook runs after " << hook;
    }
    // One successful count after each of the four failing hooks.
    EXPECT_EQ(Eval("ran"), "4");
    EXPECT_LE(m_State.GetMemoryUsed(), ScriptState::kSandboxMemoryCap);
    // A state made without the game-state setup carries no API.
    ScriptState::SetGameStateSetup(nullptr);
    ScriptState plain;
    ASSERT_TRUE(plain.CreateSandboxed());
    // The bare name is read, not called: a missing global gives nil, while calling it would give
    // an error text.
    EXPECT_EQ(::Eval(plain.Get(), "cl_GetTurn"), "nil");
}

// The AI's state draws math.random from the client on top of the stack, as
// cl_Random does; without a client it is an error, and seeding does nothing.
TEST_F(ScriptGame, ClientRandomDrawsFromThePushedClientOnly)
{
    InstallClientRandom(m_State.Get());
    EXPECT_NE(Eval("math.random(6)").find("no client"), std::string::npos);
    PushScriptClient(&Client(0));
    const uint32_t before = Client(0).GetClientRandom().StateChecksum();
    // randomseed returns nothing, which compares equal to nil, so the expression goes on to the
    // draw from 3 to 3.
    EXPECT_EQ(Eval("math.randomseed(1) == nil and math.random(3, 3)"), "3");
    EXPECT_EQ(Eval("(function() local x = math.random(6) return x >= 1 and x <= 6 end)()"), "true");
    EXPECT_NE(Client(0).GetClientRandom().StateChecksum(), before);
    // A reversed range is an error, and Eval returns its message as text.
    EXPECT_NE(Eval("math.random(6, 1)").find("interval is empty"), std::string::npos);
    PopScriptClient();
}

// A server whose scenario names a script: its scenario state is a game
// script state with the API, and its hooks act as the local player of the
// client that the running game keeps pushed.
class ScenarioServer : public StrategyServer {
public:
    // Sets the scenario fields directly, so LoadScenarioScript can be tested without starting a
    // whole game.
    explicit ScenarioServer(const char* scenario) : StrategyServer(5)
    {
        m_ScenarioId = 1;
        m_ScenarioName = scenario;
    }
    // Null until a scenario script has been loaded.
    lua_State* ScriptLua() const { return m_pScenarioScript ? m_pScenarioScript->Get() : nullptr; }
};

TEST_F(ScriptGame, TheServersScenarioStateCarriesTheApi)
{
    qvtest::ScopedTempDir dir;
    std::filesystem::create_directories("Scenarios");
    qvtest::WriteFile("Scenarios/Quest.txt", "script \"quest.lua\"\n");
    qvtest::WriteFile("Scenarios/quest.lua", "function on_new_turn()\n"
                                             "  turn = cl_GetTurn()\n"
                                             "  name = cl_GetPlayerName(cl_GetCurrentPlayer())\n"
                                             "  sandboxed = io == nil and os == nil\n"
                                             "end\n");
    // The file system is started again with the current directory ahead of the game data, so the
    // scenario files just written can be found.
    FileSystem::Shutdown();
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    ScenarioServer scenario("Quest");
    const bool loaded = scenario.LoadScenarioScript();
    // The usual paths come back before the result is asserted, since a failed ASSERT leaves the
    // test at once and would pass the temporary setup on to later tests.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(loaded);
    lua_State* state = scenario.ScriptLua();
    ASSERT_NE(state, nullptr);

    // The second client is pushed, so the turn and name that on_new_turn stores must be those of
    // its local player. ResumeGame runs the hook, so the client has to be on the stack around that
    // call.
    PushScriptClient(&Client(1));
    scenario.ResumeGame();
    PopScriptClient();
    EXPECT_EQ(::Eval(state, "turn"), std::to_string(Client(1).GetCurrentTurn()));
    EXPECT_EQ(::Eval(state, "name"), Client(1).GetLocalPlayer()->m_Name);
    EXPECT_EQ(::Eval(state, "sandboxed"), "true");
}

TEST_F(ScriptGame, GalaxyBoundsCoverTheServersSystems)
{
    const GalaxyBounds box = GetGalaxyBounds();
    for (int32_t s = 0; s < m_pServer->GetSystemCount(); ++s) {
        const Vec3 p = m_pServer->GetStarSystem(s)->GetPosition();
        EXPECT_GE(p.x, box.m_Min[0]);
        EXPECT_LE(p.z, box.m_Max[2]);
    }
    // Strictly less, so the box must have some width along x and cannot be a single point.
    EXPECT_LT(box.m_Min[0], box.m_Max[0]);
    APIContext::SetServerSource(nullptr);
    const GalaxyBounds empty = GetGalaxyBounds();
    // Without a server the lower bound lies above the upper one, so the box contains no point;
    // code using it has to expect that.
    EXPECT_EQ(empty.m_Min[1], FLT_MAX);
    EXPECT_EQ(empty.m_Max[1], -FLT_MAX);
}

TEST_F(ScriptGame, ABeginWhileAStateIsPendingWarnsAndStartsOver)
{
    modeltest::LogCapture log(0);
    // The first round finds nothing pending and must stay silent, also when the transfer gets no
    // fleet.
    APIContext::BeginAllianceState();
    APIContext::BeginShipDesignState();
    APIContext::BeginShipTransferState(nullptr);
    APIContext::BeginBuildFleetState();
    APIContext::BeginGameSetupState();
    EXPECT_EQ(log.Warnings(), "");
    // Each state is now pending from the first round, so each call warns once, and the log lists
    // the warnings in the order of the calls.
    APIContext::BeginAllianceState();
    APIContext::BeginShipDesignState();
    APIContext::BeginShipTransferState(m_pServer->GetStarFleet(0));
    APIContext::BeginBuildFleetState();
    APIContext::BeginGameSetupState();
    EXPECT_EQ(log.Warnings(), "APIContext: Previous AllianceState is lost.\n"
                              "APIContext: Previous ShipDesignState is lost.\n"
                              "APIContext: Previous ShipTransferState is lost.\n"
                              "APIContext: Previous BuildFleetState is lost.\n"
                              "APIContext: Previous GameSetupState is lost.\n");
    EXPECT_NE(APIContext::GetAllianceState(), nullptr);
    // The first transfer state was begun with null, so the fleet's id here shows that the second
    // call replaced it.
    EXPECT_EQ(APIContext::GetShipTransferState()->m_DestinationFleetId, m_pServer->GetStarFleet(0)->GetID());
    EXPECT_EQ(GetScriptGameSetupServer(), m_pServer.get());
    APIContext::ClearStates();
    EXPECT_EQ(APIContext::GetAllianceState(), nullptr);
    EXPECT_EQ(APIContext::GetShipDesignState(), nullptr);
    EXPECT_EQ(APIContext::GetShipTransferState(), nullptr);
    EXPECT_EQ(APIContext::GetBuildFleetState(), nullptr);
    EXPECT_FALSE(IsScriptGameSetupOpen());
    // Without a running server no game setup opens.
    APIContext::SetServerSource(nullptr);
    APIContext::BeginGameSetupState();
    EXPECT_FALSE(IsScriptGameSetupOpen());
}

} // namespace
