/*
 * Checks the server services that game setup and scenario scripts rely on, from player names,
 * objectives and colonies to loading a Lua script and passing events to script objects. Most tests
 * build a small ServerWorld, call one service and read the changed model objects directly. The
 * script loading tests write key files and scripts into a temporary data tree, then judge the load
 * by its return value, by Lua globals or by the captured log. Event dispatch is checked with a
 * script object that records the order of its calls.
 */
#include "game/strategy/server/ScriptServices.h"
#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/strategy/model/PlayerRecords.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/TripleSum.h"
#include "game/strategy/server/ScriptObject.h"

extern "C" {
#include <lua.h>
}

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace servertest;

namespace {

// The log of what runs in the scope, from both output streams.
class LogScope {
public:
    // The verbosity is shared by the whole process, so the old level is read before 4 is set and
    // the destructor puts it back. Otherwise later tests would run at this level.
    LogScope() : m_Saved(GetConsoleVerbosity()), m_Out(1), m_Err(2) { SetConsoleVerbosity(4); }
    ~LogScope() { SetConsoleVerbosity(m_Saved); }
    // All of stdout comes before all of stderr, so the order of lines across the two streams is
    // lost. Callers search the text for a phrase and do not rely on its order.
    std::string Text() { return m_Out.Text() + m_Err.Text(); }

private:
    unsigned m_Saved;
    qvtest::CaptureFd m_Out;
    qvtest::CaptureFd m_Err;
};

// Reaches the state the server runs scenario scripts in.
class ScenarioServer : public StrategyServer {
public:
    // The fixed seed gives each of these servers the same random sequence, which the test
    // comparing the two `roll` values depends on.
    ScenarioServer() : StrategyServer(99) {}
    // Gives null as long as no script has been loaded, which is how a test tells that a load did
    // nothing.
    lua_State* ScriptLua() const { return m_pScenarioScript ? m_pScenarioScript->Get() : nullptr; }
};

double GlobalNumber(lua_State* state, const char* name)
{
    lua_getglobal(state, name);
    const double value = lua_tonumber(state, -1);
    // lua_getglobal pushed one value, and without this pop each call would leave one more on the
    // stack. A global that is missing or not a number reads as 0.
    lua_pop(state, 1);
    return value;
}

// A data tree in a fresh folder, mounted for the test's length.
class ScenarioFiles {
public:
    // m_Dir is a member and so exists before this body runs. The relative paths and the "." mount
    // are resolved against the directory that is current by then. The shutdown drops whatever was
    // mounted earlier before the new tree is mounted.
    ScenarioFiles()
    {
        std::filesystem::create_directories("Scenarios/Tutorial");
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
    }
    // Runs before m_Dir is destroyed, so the file system lets go of the folder before the folder's
    // own clean-up.
    ~ScenarioFiles() { FileSystem::Shutdown(); }
    void Write(const std::string& path, const std::string& text) { qvtest::WriteFile(path, text); }

private:
    qvtest::ScopedTempDir m_Dir;
};

} // namespace

TEST(ScriptServicesTest, PlayerNamesBecomeUniqueIgnoringCase)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> expected;
    };
    // The first holder keeps its name. Later ones keep their own spelling and get the count of
    // holders so far: "kor" is the second and becomes "kor(2)", "KOR" the third and becomes
    // "KOR(3)". In the second row Y does not disturb the count for X.
    const Case cases[] = {
        {{"Kor", "kor", "KOR"}, {"Kor", "kor(2)", "KOR(3)"}},
        {{"X", "Y", "X", "X"}, {"X", "Y", "X(2)", "X(3)"}},
        {{"", "player", "Ann"}, {"Player", "player(2)", "Ann"}},
        {{"A", "B"}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        ServerWorld world(static_cast<int32_t>(c.names.size()), 0);
        for (size_t i = 0; i < c.names.size(); ++i)
            world.Player(static_cast<int32_t>(i)).m_Name = c.names[i];
        world.m_Server.MakePlayerNamesUnique();
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(world.Player(static_cast<int32_t>(i)).m_Name, c.expected[i]) << c.names[0] << " #" << i;
    }
}

TEST(ScriptServicesTest, JoinPlayerNamesListsTheMaskInIndexOrder)
{
    ServerWorld world(4, 0);
    const char* names[] = {"Ann", "Bo", "Cy", "Di"};
    for (int32_t i = 0; i < 4; ++i)
        world.Player(i).m_Name = names[i];
    struct Case {
        uint32_t mask;
        int32_t except;
        const char* expected;
    };
    // Bit i of the mask stands for player i, and an exception of -1 leaves nobody out. With 0xF
    // and exception 1, Bo is dropped and "and" moves before the last name that remains. Bits 4 and
    // 5 of 0x30 lie above the last player index, 3, and add no name.
    const Case cases[] = {
        {0x0, -1, ""},
        {0x1, -1, "Ann"},
        {0x3, -1, "Ann and Bo"},
        {0xF, -1, "Ann, Bo, Cy and Di"},
        {0xF, 1, "Ann, Cy and Di"},
        {0x2, 1, ""},
        {0x30, -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.m_Server.JoinPlayerNames(c.mask, c.except), c.expected) << c.mask << " " << c.except;
}

TEST(ScriptServicesTest, ObjectivesAreFoundByPlayerIdAndNumber)
{
    ServerWorld world(2, 0);
    StrategyServer& server = world.m_Server;
    server.AddPlayerObjective(PlayerId(1), 7);
    ASSERT_EQ(world.Player(1).m_Objectives.size(), 1u);
    const ObjectiveRecord& added = world.Player(1).m_Objectives[0];
    EXPECT_EQ(added.m_ObjectiveId, 7);
    EXPECT_FALSE(added.m_bCompleted);
    EXPECT_EQ(added.m_Description, "<No description>");
    EXPECT_TRUE(added.m_Sprite.empty());
    EXPECT_EQ(added.m_NID, 0);

    server.SetPlayerObjectiveDescription(PlayerId(1), 7, "Hold the rift");
    server.SetPlayerObjectiveIcon(PlayerId(1), 7, "flag");
    server.SetPlayerObjectiveComplete(PlayerId(1), 7, true);
    server.SetPlayerObjectiveStarMapNode(PlayerId(1), 7, 0x8010);
    server.AddPlayerObjective(PlayerId(1), 7);
    ASSERT_EQ(world.Player(1).m_Objectives.size(), 1u) << "adding a number again keeps the one there";
    const ObjectiveRecord& kept = world.Player(1).m_Objectives[0];
    EXPECT_EQ(kept.m_Description, "Hold the rift");
    EXPECT_EQ(kept.m_Sprite, "flag");
    EXPECT_TRUE(kept.m_bCompleted);
    EXPECT_EQ(kept.m_NID, 0x8010);

    // Numbers the player lacks and ids of no player change nothing.
    server.SetPlayerObjectiveIcon(PlayerId(1), 8, "other");
    server.AddPlayerObjective(0xDEAD, 7);
    // Player 0 has no objective 7 but player 1 does. The erase must leave player 1's alone, as a
    // number only counts within one player's list.
    server.ErasePlayerObjective(PlayerId(0), 7);
    EXPECT_TRUE(world.Player(0).m_Objectives.empty());
    EXPECT_EQ(world.Player(1).m_Objectives[0].m_Sprite, "flag");
    server.ErasePlayerObjective(PlayerId(1), 7);
    EXPECT_TRUE(world.Player(1).m_Objectives.empty());

    server.SetAttrib("wave", "3");
    EXPECT_EQ(server.GetAttrib("wave"), "3");
    EXPECT_EQ(server.GetAttrib("missing"), "");
}

TEST(ScriptServicesTest, RemovingADesignRetiresItForItsOwnerOnly)
{
    ServerWorld world(2, 0);
    StrategyServer& server = world.m_Server;
    ShipDesign* design = server.CreateDesign(server.NextObjectID());
    ASSERT_NE(design, nullptr);
    design->m_pOwner = &world.Player(0);
    world.Player(0).m_Designs.push_back(design);

    // A null player or a null design makes the call do nothing. The size check further down shows
    // that the design outlived both calls and the one from the wrong player.
    server.RemoveDesign(nullptr, design);
    server.RemoveDesign(&world.Player(0), nullptr);
    {
        qvtest::CaptureFd err(2);
        server.RemoveDesign(&world.Player(1), design); // not its owner
    }
    ASSERT_EQ(world.Player(0).m_Designs.size(), 1u);
    // The owner's removal moves the design from the current list to the legacy list, under the
    // same pointer.
    server.RemoveDesign(&world.Player(0), design);
    EXPECT_TRUE(world.Player(0).m_Designs.empty());
    ASSERT_EQ(world.Player(0).m_LegacyDesigns.size(), 1u);
    EXPECT_EQ(world.Player(0).m_LegacyDesigns[0], design);
}

TEST(ScriptServicesTest, HomeColonyGetsTheHomeFigures)
{
    ServerWorld world(1, 2);
    StrategyPlayer& player = world.Player(0);
    player.m_IdealSuitability = 12.5f;
    // The home flag makes the call set the system's own figures: size 10, resources 5000 and the
    // suitability the player likes best, here 12.5. It also records the system as the player's
    // home.
    world.m_Server.SetUpColony(&player, &world.System(0), true);
    StarSystem& home = world.System(0);
    EXPECT_EQ(home.GetOwner(), &player);
    EXPECT_EQ(player.m_pHomeSystem, &home);
    EXPECT_EQ(home.m_Size, 10);
    EXPECT_EQ(home.m_Resources, 5000);
    EXPECT_FLOAT_EQ(home.m_Suitability, 12.5f);
    EXPECT_GT(home.GetPopulation(), 0);
    EXPECT_GE(home.GetInfrastructure(), 1.0f);
    EXPECT_FLOAT_EQ(home.m_OutputRates.m_Trade, 0.5f);
    EXPECT_FLOAT_EQ(home.m_OutputRates.m_ShipConstruction, 0.5f);

    StarSystem& colony = world.System(1);
    // Size and resources are set before the call because a plain colony keeps what the system
    // already has, 4 and 3000 here.
    colony.m_Size = 4;
    colony.m_Resources = 3000;
    world.m_Server.SetUpColony(&player, &colony, false);
    EXPECT_EQ(colony.GetOwner(), &player);
    EXPECT_EQ(player.m_pHomeSystem, &home) << "a plain colony leaves the home system";
    EXPECT_EQ(colony.m_Size, 4);
    EXPECT_EQ(colony.m_Resources, 3000);
    EXPECT_EQ(colony.m_PopulationBonus, 0);
}

TEST(ScriptServicesTest, SizeAndResourceRollsFollowTheAdjustments)
{
    // Both worlds start from seed 7 and differ in the size adjustment. As `neutral` also rolls
    // resources in the loop, its generator runs ahead of the one in `low`, so sizes cannot be
    // matched roll by roll and only the sums are judged.
    ServerWorld neutral(0, 0, 7);
    ServerWorld low(0, 0, 7);
    low.m_Server.m_SizeAdjust = -1.0f;
    int32_t neutralSum = 0;
    int32_t lowSum = 0;
    for (int32_t i = 0; i < 400; ++i) {
        const int32_t a = neutral.m_Server.RollSystemSize();
        const int32_t b = low.m_Server.RollSystemSize();
        ASSERT_TRUE(a >= 1 && a <= 10 && b >= 1 && b <= 10) << a << " " << b;
        neutralSum += a;
        lowSum += b;
        const int32_t resources = neutral.m_Server.RollSystemResources();
        ASSERT_TRUE(resources >= 2000 && resources <= 8000) << resources;
    }
    // Over 400 rolls these limits mean an average above 4 without adjustment and below 3 with an
    // adjustment of -1.
    EXPECT_GT(neutralSum, 400 * 4);
    EXPECT_LT(lowSum, 400 * 3) << "a centre of 0 clusters at the low end";

    // Fresh worlds are needed here, since the generators above have already been advanced by
    // different amounts.
    ServerWorld again(0, 0, 7);
    ServerWorld twin(0, 0, 7);
    for (int32_t i = 0; i < 20; ++i)
        ASSERT_EQ(again.m_Server.RollSystemResources(), twin.m_Server.RollSystemResources());
}

TEST(ScriptServicesTest, ScenarioScriptRunsSandboxedFromTheScenarioFolder)
{
    ScenarioFiles files;
    files.Write("Scenarios/Rift.txt", "name \"Rift\"\nscript \"rift.lua\"\nplayer\n{\nname Ann\n}\n");
    // The script leaves its findings in globals for the test to read. `hasIo` becomes 0 when the
    // io library is absent from the state.
    files.Write("Scenarios/rift.lua",
                "loaded = 1\nroll = math.random(1, 1000)\nhasIo = io ~= nil and 1 or 0\n");

    // No scenario: nothing is loaded and nothing logged.
    {
        ScenarioServer server;
        // The result and the log text are carried out of the inner scope, so that a failing check
        // prints to the restored streams and not into the capture.
        std::string text;
        bool loaded = false;
        {
            LogScope log;
            loaded = server.LoadScenarioScript();
            text = log.Text();
        }
        // Having no scenario counts as success, although no script state is created.
        EXPECT_TRUE(loaded);
        EXPECT_EQ(server.ScriptLua(), nullptr);
        // Leaving off the first letter lets the search match both "Scenario" and "scenario".
        EXPECT_EQ(text.find("cenario"), std::string::npos) << text;
    }

    ScenarioServer first;
    ScenarioServer second;
    for (ScenarioServer* server : {&first, &second}) {
        server->m_ScenarioId = 3;
        // The folders in the name are dropped. Just "Rift.txt" is looked up in Scenarios, and its
        // script line then finds rift.lua beside it.
        server->m_ScenarioName = "../../Elsewhere/Rift.txt";
        ASSERT_TRUE(server->LoadScenarioScript());
        ASSERT_NE(server->ScriptLua(), nullptr);
        EXPECT_EQ(GlobalNumber(server->ScriptLua(), "loaded"), 1.0);
        EXPECT_EQ(GlobalNumber(server->ScriptLua(), "hasIo"), 0.0);
    }
    EXPECT_EQ(GlobalNumber(first.ScriptLua(), "roll"), GlobalNumber(second.ScriptLua(), "roll"))
        << "the draw comes from the server's seeded generator";
}

TEST(ScriptServicesTest, ScenarioScriptFailuresAreWarnings)
{
    ScenarioFiles files;
    files.Write("Scenarios/Tutorial/Loop.txt", "script \"loop.lua\"\n");
    // This script never ends by itself, so the load has to cut it off and report failure for the
    // test to finish at all.
    files.Write("Scenarios/Tutorial/loop.lua", "while true do end\n");
    files.Write("Scenarios/Broken.txt", "script \"broken.lua\"\n");
    files.Write("Scenarios/broken.lua", "this is not lua\n");
    // A path that leaves the data tree keeps only its file name, looked up
    // beside the key file; one inside the tree is read where it points.
    files.Write("Scenarios/Climb.txt", "script \"../../../../x.lua\"\n");
    files.Write("Scenarios/Elsewhere.txt", "script \"../Secret/x.lua\"\n");
    files.Write("Scenarios/NoScript.txt", "name Quiet\n");

    struct Case {
        const char* scenario;
        bool ok;
        const char* logged;
    };
    // Names come without folder or extension, and "Loop" is found in the Tutorial subfolder.
    // Neither x.lua exists, so the logged path shows where each was looked for: "Climb" leaves the
    // tree and falls back to Scenarios/x.lua, while "Elsewhere" goes up one level and stays inside
    // at Secret/x.lua. A key file without a script line is a success, but a scenario without a key
    // file is a failure.
    const Case cases[] = {
        {"Loop", false, "[Scenarios/Tutorial/loop.lua] Scenario script not loaded."},
        {"Broken", false, "[Scenarios/broken.lua] Scenario script not loaded."},
        {"Climb", false, "[Scenarios/x.lua] Scenario script not loaded."},
        {"Elsewhere", false, "[Secret/x.lua] Scenario script not loaded."},
        {"NoScript", true, ""},
        {"Missing", false, "no key file"},
    };
    for (const Case& c : cases) {
        ScenarioServer server;
        server.m_ScenarioId = 1;
        server.m_ScenarioName = c.scenario;
        bool ok = false;
        std::string text;
        {
            LogScope log;
            ok = server.LoadScenarioScript();
            text = log.Text();
        }
        EXPECT_EQ(ok, c.ok) << c.scenario;
        EXPECT_NE(text.find(c.logged), std::string::npos) << c.scenario << ": " << text;
    }
}

namespace {

// Writes one line for each call it receives, so a test can compare the exact order of the generic
// handler and the typed operations.
class RecordingScript : public ScriptObject {
public:
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override
    {
        m_Calls.push_back("handle " + std::to_string(code));
        // Setting the byte here plays a generic handler that has already dealt with the battle,
        // which must keep OnAssembleBattle from being called.
        if (code == CODE_ASSEMBLE_BATTLE && m_bTakeInHandler)
            args.m_Byte = 1;
        // A value derived from the code lets the test see that Dispatch returns this handler's
        // result: 4 gives 40 and 30 gives 300.
        return code * 10;
    }
    void OnPlayerAdded(StrategyPlayer* player) override { m_Calls.push_back(player ? "player" : "null"); }
    void OnFleetArrives(StarSystem*, StarFleet*) override { m_Calls.push_back("arrives"); }
    void CallScriptEntry(int32_t a, int32_t b, int32_t c) override
    {
        m_Calls.push_back("entry " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void OnPlayerEliminated(StrategyPlayer*, uint8_t flag, int32_t value) override
    {
        m_Calls.push_back("eliminated " + std::to_string(flag) + " " + std::to_string(value));
    }
    bool OnAssembleBattle(TurnEncounter*, void*) override
    {
        m_Calls.push_back("assemble");
        return true;
    }
    std::vector<std::string> m_Calls;
    bool m_bTakeInHandler = false;
};

} // namespace

TEST(ScriptServicesTest, DispatchCallsTheGenericHandlerThenTheTypedOperation)
{
    ServerWorld world(1, 0);
    RecordingScript script;
    ScriptEventArgs args;
    args.m_pFirst = &world.Player(0);
    // The typed operation receives m_pFirst as its player, so "player" is recorded and not "null".
    EXPECT_EQ(script.Dispatch(ScriptObject::CODE_PLAYER_ADDED, args), 40);
    args.m_Values[0] = 5;
    args.m_Values[1] = 6;
    args.m_Values[2] = 7;
    script.Dispatch(ScriptObject::CODE_SCRIPT_ENTRY, args);
    // The elimination call takes its flag from m_Byte and its value from m_Third, hence
    // "eliminated 2 9". The three m_Values set earlier play no part in it.
    args.m_Byte = 2;
    args.m_Third = 9;
    script.Dispatch(ScriptObject::CODE_PLAYER_ELIMINATED, args);
    // Code 30 has no typed operation behind it, so "handle 30" is the only line it adds.
    EXPECT_EQ(script.Dispatch(30, args), 300);
    EXPECT_EQ(script.m_Calls, (std::vector<std::string>{"handle 4", "player", "handle 15", "entry 5 6 7",
                                                        "handle 22", "eliminated 2 9", "handle 30"}));

    // The battle hook runs only while the handled byte is clear, and answers in it.
    script.m_Calls.clear();
    // The arguments used above still have m_Byte at 2, which would keep the battle hook from
    // running, so each battle dispatch starts from fresh ones.
    ScriptEventArgs battle;
    script.Dispatch(ScriptObject::CODE_ASSEMBLE_BATTLE, battle);
    EXPECT_EQ(battle.m_Byte, 1);
    script.m_bTakeInHandler = true;
    ScriptEventArgs taken;
    script.Dispatch(ScriptObject::CODE_ASSEMBLE_BATTLE, taken);
    EXPECT_EQ(taken.m_Byte, 1);
    // The first dispatch runs the hook, whose true answer becomes 1 in the byte. In the second the
    // handler set the byte itself, so just one "handle 23" follows.
    EXPECT_EQ(script.m_Calls, (std::vector<std::string>{"handle 23", "assemble", "handle 23"}));
}

TEST(ScriptServicesTest, TripleWeightsCapAtFifty)
{
    TripleSum weights(80.0f, 20.0f, 50.5f);
    ClampTripleTo50(weights);
    EXPECT_FLOAT_EQ(weights.Get(0), 50.0f);
    EXPECT_FLOAT_EQ(weights.Get(1), 20.0f);
    EXPECT_FLOAT_EQ(weights.Get(2), 50.0f);
    // Each weight is capped separately and the others are not rescaled: 80 and 50.5 both drop to
    // 50, and 20 stays. The total follows the capped values, 50 + 20 + 50 = 120, and is not held
    // to 50 itself.
    EXPECT_FLOAT_EQ(weights.GetTotal(), 120.0f);
}
