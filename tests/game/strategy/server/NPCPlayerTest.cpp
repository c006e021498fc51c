/*
 * Drives an NPCPlayer through game events, saves and loads, and checks which script objects it
 * makes, in what order they hear an event, and what a save brings back. The fixture installs
 * global maker functions whose scripts log each event to one shared list, so the dispatch order
 * can be compared as plain strings. A test raises a new-game or galaxy-built event on an actor
 * tied to the fixture's server, then saves it to a text file and loads that text into a second
 * actor. The shared list, the makers and the id map outlive a test, so they are set before each
 * one, and a test clears the list again before it measures a second dispatch.
 */
#include "ServerWorld.h"
#include "TestSupport.h"

#include "engine/core/IDataStream.h"
#include "engine/core/TextFileStream.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/NPCPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The events every script of this file heard, as "<name>:<code>".
std::vector<std::string> g_Heard;

// A script object that keeps one value and notes what it hears.
class NotedScript : public ScriptObject {
public:
    explicit NotedScript(std::string name) : m_Name(std::move(name)) {}
    // The name is not written, so after a load it comes from whichever maker made the object; just
    // the value proves that the saved state was read back.
    void Save(IDataStream& stream) override { stream.WriteInt("val", m_Value); }
    void Load(IDataStream& stream) override { stream.ReadInt("val", m_Value); }
    int32_t HandleEvent(int32_t code, ScriptEventArgs&) override
    {
        g_Heard.push_back(m_Name + ":" + std::to_string(code));
        return 0;
    }
    std::string m_Name;
    int32_t m_Value = 0;
};

// The kinds with a script here: those of a new game's start and the roaming
// monsters. Scenario 9 has an object.
std::unique_ptr<ScriptObject> TestEncounterMaker(int32_t kind)
{
    // A kind outside this set gets null. The damaged-save test relies on that when it changes a
    // saved id to a kind that has no script.
    if (IsSystemEncounterKind(kind) || IsRoamingEncounterKind(kind) || kind == ENCOUNTER_SWARMQUEEN ||
        kind == ENCOUNTER_VONNEUMANN)
        return std::make_unique<NotedScript>(EncounterKindName(kind));
    return nullptr;
}
std::unique_ptr<ScriptObject> TestExtraMaker(const std::string& name)
{
    return std::make_unique<NotedScript>(name);
}
std::unique_ptr<ScriptObject> TestScenarioMaker(int32_t id)
{
    return id == 9 ? std::make_unique<NotedScript>("scenario") : nullptr;
}

// Gives null for a null object or one of another class. The tests use the result without a check,
// so they call it just where the actor must already hold a script.
NotedScript* Noted(ScriptObject* object)
{
    return dynamic_cast<NotedScript*>(object);
}

// Keeps the actor's own order, so comparing two results checks the order as well as the set of
// kinds.
std::vector<int32_t> KindsOf(const NPCPlayer& actor)
{
    std::vector<int32_t> kinds;
    for (const NPCPlayer::EncounterScript& entry : actor.GetEncounterScripts())
        kinds.push_back(entry.m_Kind);
    return kinds;
}

// The labels of the stream's top level, in order, after the file's header line.
std::vector<std::string> TopLabels(const std::string& text)
{
    std::vector<std::string> labels;
    std::istringstream in(text);
    int32_t depth = 0;
    std::string header;
    // The header line has no label and would otherwise be counted as the first one.
    std::getline(in, header);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        // A block's name stands on the line before BEGIN, still at depth 0, so it counts as a
        // label while its content does not: "traps", "BEGIN", "val 7", "END" adds just "traps".
        if (word == "BEGIN")
            ++depth;
        else if (word == "END")
            --depth;
        else if (depth == 0 && !word.empty())
            labels.push_back(word);
    }
    return labels;
}

class NPCPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Heard.clear();
        SetScriptObjectMakers(&TestEncounterMaker, &TestExtraMaker, &TestScenarioMaker);
        // The map belongs to this fixture's server, so TearDown must unset it before m_World is
        // destroyed.
        SetStrategyIDMap(m_World.m_Server.GetNetworkIDMap());
        // With odds of 0 no roaming monster joins, which keeps the number of encounter scripts at
        // six unless a test raises the odds.
        m_World.m_Server.m_RandomEncOdds = 0.0f;
    }
    void TearDown() override
    {
        SetStrategyIDMap(nullptr);
        SetScriptObjectMakers(nullptr, nullptr, nullptr);
    }
    void Raise(NPCPlayer& actor, int32_t code)
    {
        ScriptEventArgs args;
        actor.Dispatch(code, args);
    }
    // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. The file
    // is closed before it is read back, so that the whole text is on disk.
    std::string Save(NPCPlayer& actor)
    {
        const std::string path = (m_Dir.Path() / "Actor.txt").string();
        TextFileStream out;
        EXPECT_TRUE(out.OpenWrite(path.c_str()));
        actor.Save(out);
        EXPECT_TRUE(out.Close());
        return qvtest::ReadFile(path);
    }
    // Gives false both when the buffer cannot be opened and when the load marks the stream as
    // failed; the error is read from the stream after the actor has finished.
    bool Load(NPCPlayer& actor, const std::string& text)
    {
        TextFileStream in;
        if (!in.OpenReadBuffer(text.data(), text.size()))
            return false;
        actor.Load(in);
        return !in.HasFailed();
    }

    servertest::ServerWorld m_World{2, 1};
    qvtest::ScopedTempDir m_Dir;
};

// This actor has no server and has heard no event. The label list must match exactly, so an extra
// entry such as a scenario object would fail the test too.
TEST_F(NPCPlayerTest, AnEmptyActorSavesItsPlayerAndThreeZeros)
{
    NPCPlayer actor;
    const std::string text = Save(actor);
    EXPECT_EQ(TopLabels(text), (std::vector<std::string>{"NPCPlr", "ScnID", "numx", "NEncObjs"}));
    for (const char* zero : {"NPCPlr 0", "ScnID 0", "numx 0", "NEncObjs 0"})
        EXPECT_NE(text.find(zero), std::string::npos) << zero;
}

TEST_F(NPCPlayerTest, ANewGameGetsItsScriptsOnceAndTheEventInOneOrder)
{
    NPCPlayer actor(&m_World.m_Server);
    Raise(actor, ScriptObject::CODE_NEW_GAME_BEGINS);
    const std::vector<int32_t> starting = {ENCOUNTER_SWARM,      ENCOUNTER_DERELICT,
                                           ENCOUNTER_MONITOR,    ENCOUNTER_SLAVERSREFUEL,
                                           ENCOUNTER_SWARMQUEEN, ENCOUNTER_VONNEUMANN};
    EXPECT_EQ(KindsOf(actor), starting) << "no roaming monster at rate 0";
    EXPECT_EQ(actor.GetScenarioObject(), nullptr);
    // Extra scripts in name order, then the encounter scripts in theirs.
    EXPECT_EQ(g_Heard,
              (std::vector<std::string>{"crowdefs:3", "traps:3", "Swarm:3", "Derelict:3", "Monitor:3",
                                        "SlaversRefuel:3", "SwarmQueen:3", "VonNeumann:3"}));
    ScriptObject* firstTraps = actor.FindTrapScript();
    ASSERT_NE(firstTraps, nullptr);
    // Marks the first traps object. After the second event a value of 0 shows that another object
    // has taken its place, so the script is looked up again instead of through firstTraps.
    Noted(firstTraps)->m_Value = 5;

    // Again: fresh extra scripts, nothing duplicated.
    Raise(actor, ScriptObject::CODE_NEW_GAME_BEGINS);
    EXPECT_EQ(KindsOf(actor), starting);
    EXPECT_EQ(Noted(actor.FindTrapScript())->m_Value, 0);
    // Two extra scripts and six encounter scripts make 8; a repeated registration would give more.
    EXPECT_EQ(actor.GetDispatchList().size(), 8u);
}

TEST_F(NPCPlayerTest, AScenarioOrAnEncounterRateDecidesTheRoamingMonster)
{
    m_World.m_Server.m_RandomEncOdds = 1.0f;
    NPCPlayer roaming(&m_World.m_Server);
    Raise(roaming, ScriptObject::CODE_NEW_GAME_BEGINS);
    ASSERT_EQ(roaming.GetEncounterScripts().size(), 7u);
    EXPECT_TRUE(IsRoamingEncounterKind(roaming.GetEncounterScripts().back().m_Kind));

    // The odds are still 1 here, so the scenario alone accounts for the missing seventh script.
    m_World.m_Server.m_ScenarioId = 9;
    NPCPlayer scenario(&m_World.m_Server);
    // The first actor's events are dropped, so that index 2 below counts from this actor's own
    // first script: crowdefs, traps, scenario.
    g_Heard.clear();
    Raise(scenario, ScriptObject::CODE_NEW_GAME_BEGINS);
    EXPECT_EQ(scenario.GetScenarioId(), 9);
    ASSERT_NE(scenario.GetScenarioObject(), nullptr);
    EXPECT_EQ(scenario.GetEncounterScripts().size(), 6u) << "a scenario game has no roaming monster";
    ASSERT_GE(g_Heard.size(), 3u);
    EXPECT_EQ(g_Heard[2], "scenario:3") << "the scenario object comes after the extra scripts";
}

TEST_F(NPCPlayerTest, TheGalaxyBuiltGivesTheNonPlayerPlayerOnce)
{
    NPCPlayer actor(&m_World.m_Server);
    Raise(actor, ScriptObject::CODE_GALAXY_BUILT);
    StrategyPlayer* npc = actor.GetPlayer();
    ASSERT_NE(npc, nullptr);
    // The world starts with two players, so the count of 3 means that one was added; the second
    // event below must leave it there.
    EXPECT_EQ(m_World.m_Server.GetPlayerCount(), 3);
    EXPECT_EQ(m_World.m_Server.GetNPCPlayer(), npc);
    EXPECT_TRUE(npc->IsNPC());
    EXPECT_FALSE(npc->m_bReqCL);
    EXPECT_EQ(npc->GetSavings(), 0);
    for (uint8_t byte : npc->m_Color.m_Code)
        EXPECT_EQ(byte, 255);
    EXPECT_EQ(npc->m_Color.m_Red, 1.0f);
    EXPECT_EQ(npc->m_Color.m_Alpha, 1.0f);

    Raise(actor, ScriptObject::CODE_GALAXY_BUILT);
    EXPECT_EQ(m_World.m_Server.GetPlayerCount(), 3);
    EXPECT_EQ(actor.GetPlayer(), npc);
}

TEST_F(NPCPlayerTest, ASaveMakesItsObjectsAgainInTheSameDispatchOrder)
{
    m_World.m_Server.m_ScenarioId = 9;
    NPCPlayer actor(&m_World.m_Server);
    Raise(actor, ScriptObject::CODE_NEW_GAME_BEGINS);
    Raise(actor, ScriptObject::CODE_GALAXY_BUILT);
    // Three different values, one for each way a script is held, so a value loaded into the wrong
    // object would show.
    Noted(actor.GetScenarioObject())->m_Value = 90;
    Noted(actor.FindExtraScript("traps"))->m_Value = 2;
    Noted(actor.FindScriptObject(ENCOUNTER_MONITOR))->m_Value = 50;
    const std::string text = Save(actor);
    const std::vector<std::string> labels = TopLabels(text);
    ASSERT_GE(labels.size(), 3u);
    // The scenario object follows NPCPlr and ScnID, ahead of the extra scripts.
    EXPECT_EQ(labels[2], "ScnObj");
    EXPECT_LT(text.find("crowdefs"), text.find("traps"));

    NPCPlayer loaded(&m_World.m_Server);
    ASSERT_TRUE(Load(loaded, text));
    // Both actors use the same server, so the saved player must resolve to the very same object,
    // not to a new one.
    EXPECT_EQ(loaded.GetPlayer(), actor.GetPlayer());
    EXPECT_EQ(loaded.GetScenarioId(), 9);
    EXPECT_EQ(Noted(loaded.GetScenarioObject())->m_Value, 90);
    EXPECT_EQ(Noted(loaded.FindTrapScript())->m_Value, 2);
    EXPECT_EQ(Noted(loaded.FindScriptObject(ENCOUNTER_MONITOR))->m_Value, 50);
    EXPECT_EQ(KindsOf(loaded), KindsOf(actor));

    // The unsaved and the loaded game hand an event on alike.
    g_Heard.clear();
    // Each actor holds its own scripts and both log to the same list, so the list is emptied
    // between the two events and the first result is copied out.
    Raise(actor, ScriptObject::CODE_TURN_BEGINS);
    const std::vector<std::string> unsaved = g_Heard;
    g_Heard.clear();
    Raise(loaded, ScriptObject::CODE_TURN_BEGINS);
    EXPECT_EQ(g_Heard, unsaved);
}

TEST_F(NPCPlayerTest, ASaveWithoutScenarioAndAnOlderTrapsSaveLoad)
{
    NPCPlayer actor(&m_World.m_Server);
    Raise(actor, ScriptObject::CODE_NEW_GAME_BEGINS);
    const std::string text = Save(actor);
    EXPECT_NE(text.find("ScnID 0"), std::string::npos);
    EXPECT_EQ(text.find("ScnObj"), std::string::npos);
    NPCPlayer loaded(&m_World.m_Server);
    ASSERT_TRUE(Load(loaded, text));
    EXPECT_EQ(loaded.GetScenarioObject(), nullptr);

    // An older save: the traps alone, under "hastraps".
    const std::string olderText =
        "TXT\nNPCPlr 0\nScnID 0\nhastraps 1\ntraps\nBEGIN\n\tval 7\nEND\nNEncObjs 0\n";
    NPCPlayer old(&m_World.m_Server);
    ASSERT_TRUE(Load(old, olderText)) << olderText;
    ASSERT_NE(old.FindTrapScript(), nullptr);
    EXPECT_EQ(Noted(old.FindTrapScript())->m_Value, 7);
}

TEST_F(NPCPlayerTest, DamagedSavesFailAndLeaveTheActorAsItWas)
{
    m_World.m_Server.m_ScenarioId = 9;
    NPCPlayer actor(&m_World.m_Server);
    Raise(actor, ScriptObject::CODE_NEW_GAME_BEGINS);
    const std::string text = Save(actor);
    // Each row swaps the first match of one text for another, leaving the rest of the save valid,
    // so the load can fail just for the reason given beside it.
    const struct {
        const char* m_From;
        const char* m_To;
    } damages[] = {
        {"xscn \"traps\"", "xscn \"tripwires\""}, // no script of that name
        {"EncID 3", "EncID 2"},                   // a kind without a script class
        {"EncID 3", "EncID 4"},                   // a kind saved twice
        {"EncID 3", "EncID 17"},                  // no such kind
        {"NEncObjs 6", "NEncObjs 18"},            // more than one script per kind
        {"numx 2", "numx 3"},                     // more extra scripts than names
    };
    for (const auto& damage : damages) {
        std::string broken = text;
        const size_t at = broken.find(damage.m_From);
        // Stops the test if the save no longer contains the text; replacing at npos would throw
        // instead of naming the row.
        ASSERT_NE(at, std::string::npos) << damage.m_From;
        broken.replace(at, std::string(damage.m_From).size(), damage.m_To);
        NPCPlayer target(&m_World.m_Server);
        // The target starts with scripts of its own, so a load that cleared or half filled it
        // before failing would change the sizes checked below.
        Raise(target, ScriptObject::CODE_NEW_GAME_BEGINS);
        EXPECT_FALSE(Load(target, broken)) << damage.m_To;
        EXPECT_EQ(target.GetEncounterScripts().size(), 6u) << damage.m_To;
        // Two extra scripts, the scenario object and six encounter scripts make 9.
        EXPECT_EQ(target.GetDispatchList().size(), 9u) << damage.m_To;
    }
}

} // namespace
