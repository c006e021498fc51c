/*
 * Checks the step that shares a player's project points among the player's special projects and
 * moves each one through its phases, then checks the list, the factory and the real project kinds
 * behind it. The fixture's scripted projects record the funds they receive and finish when told
 * to, so a test sets statuses and shares, calls UpdateSpecialProjects and reads back funds, list
 * order, log lines and posted events. The step can delete projects, so whatever is read after a
 * removal lives in the fixture or in the fake simulation. The fixture's random source has a fixed
 * seed, which lets one test compare its state with a twin's.
 */
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/Tech.h"
#include "game/strategy/model/SpecialProjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using modeltest::FakeSim;
using modeltest::TestPlayer;

// A simulation that knows its AI difficulty and id map and keeps what the
// host's event sink received.
class ProjectSim : public FakeSim {
public:
    // The name is stored as a string of its own because the project behind the event is gone from
    // the player's list by the time a test looks at the record.
    struct Posted {
        StrategyPlayer* m_pPlayer;
        int32_t m_EventId;
        std::string m_ProjectName;
    };

    int32_t GetAIDifficultyID() const override { return m_AIDifficulty; }
    NetworkIDMap* GetNetworkIDMap() const override { return m_pIds; }
    // A null record or one of another event type fails the cast. ASSERT_NE then leaves the
    // function, so the lines below never read through a null pointer.
    void PostStrategyEvent(StrategyPlayer* player, int32_t eventId, const StrategyEvent* record) override
    {
        const auto* event = dynamic_cast<const SpecialProjectEvent*>(record);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->m_pPlayer, player);
        m_Posted.push_back({player, eventId, event->m_pProject->m_Info.m_Name});
    }

    // With -1 a computer player gets the same 20-turn limit as with difficulty 1; the schedule
    // test has a case for it.
    int32_t m_AIDifficulty = -1;
    NetworkIDMap* m_pIds = nullptr;
    std::vector<Posted> m_Posted;
};

// A project that records the points it is given and finishes its phases
// when told to.
class ScriptedProject : public SpecialProject {
public:
    // The share and the cap go into the cost fields from which the step works out a request: share
    // times points, limited by the cap.
    ScriptedProject(StrategyPlayer* owner, const char* name, int32_t status, float share, int32_t cap)
        : SpecialProject(owner, KIND_RESEARCH)
    {
        m_Info.m_Name = name;
        m_Info.m_Status = status;
        m_Info.m_Cost = share;
        m_Info.m_MaxCost = cap;
    }
    bool CanProgress() const override { return m_bViable; }
    // Counts through m_pWorked without a null check, so a scripted project has to come from the
    // fixture's Add, which sets both counters. Returning true ends the phase.
    bool Investigate(int32_t funds, RandomSource&) override
    {
        m_Funds.push_back(funds);
        ++*m_pWorked;
        return m_bFinishes;
    }
    bool Develop(int32_t funds, RandomSource&) override
    {
        m_Funds.push_back(funds);
        ++*m_pWorked;
        return m_bFinishes;
    }
    void OnComplete() override { ++*m_pCompletions; }

    // A project at work that returns false from CanProgress is deleted by the step with a log
    // line, without completing.
    bool m_bViable = true;
    bool m_bFinishes = false;
    // One entry for each call, even when the amount is 0. This separates a project worked with no
    // points from one that was not worked.
    std::vector<int32_t> m_Funds;
    // Counters of the fixture, which outlive a removed project.
    int32_t* m_pWorked = nullptr;
    int32_t* m_pCompletions = nullptr;
};

class SpecialProjectStep : public ::testing::Test {
protected:
    // The player owns the project afterwards. The returned pointer stays usable until a step or a
    // clear removes the project; from then on it may only be compared, as Holds does.
    ScriptedProject* Add(const char* name, int32_t status, float share = 0.1f, int32_t cap = 1000000)
    {
        auto project = std::make_unique<ScriptedProject>(&m_Player, name, status, share, cap);
        project->m_pWorked = &m_Worked;
        project->m_pCompletions = &m_Completions;
        ScriptedProject* raw = project.get();
        m_Player.AddProject(std::move(project));
        return raw;
    }
    // Compares addresses and never reads through the argument, so it can be asked about a project
    // that has already been deleted.
    bool Holds(const SpecialProject* project) const
    {
        for (const auto& entry : m_Player.m_SpecialProjects)
            if (entry.get() == project)
                return true;
        return false;
    }

    // The simulation is declared before the player that keeps its address, so it is built first
    // and destroyed last.
    ProjectSim m_Sim;
    TestPlayer m_Player{&m_Sim};
    // RealProjectsDrawFromTheGamesSource builds its twin from the same seed, 17; the two numbers
    // have to change together.
    RandomSource m_Random{17};
    int32_t m_Worked = 0;
    int32_t m_Completions = 0;
};

// A request is share times points, held between 0 and the cap. If the requests add up to more than
// the points, each is scaled down: 75 and 50 make 125, so they become 75 * 100 / 125 = 60 and 50 *
// 100 / 125 = 40.
TEST_F(SpecialProjectStep, PointsAreSharedAndScaledDownToWhatThereIs)
{
    struct Case {
        const char* m_What;
        int32_t m_Points;
        std::vector<float> m_Shares;
        std::vector<int32_t> m_Caps;
        std::vector<int32_t> m_Statuses;
        // The funds of all projects joined in list order. A project that was worked with nothing
        // adds a 0, while one that was not worked adds no entry, hence {75} in one case and {0,
        // 75} in another.
        std::vector<int32_t> m_Expected;
    };
    // The order of the limits matters. The cap acts before the sum: 90 cut to 10 plus 50 is 60, so
    // nothing is scaled, though 90 and 50 would have been. The floor of 0 acts after the cap, or a
    // cap of -40 would give a negative request. In the last case -0.5 times -100 is +50, so a
    // floor on the request alone would still hand out points.
    const std::vector<Case> cases = {
        {"over the points: scaled by 100/125", 100, {0.75f, 0.5f}, {100000, 100000}, {2, 2}, {60, 40}},
        {"within the points: as asked", 100, {0.3f, 0.2f}, {100000, 100000}, {2, 1}, {30, 20}},
        {"a negative share asks for nothing", 100, {-0.5f, 0.5f}, {100000, 100000}, {2, 2}, {0, 50}},
        {"the cap limits a request", 100, {0.9f, 0.5f}, {10, 100000}, {1, 2}, {10, 50}},
        {"a project not at work asks for nothing", 100, {0.75f, 0.75f}, {100000, 100000}, {2, 0}, {75}},
        {"a negative cap asks for nothing", 100, {0.75f, 0.75f}, {-40, 100000}, {2, 2}, {0, 75}},
        {"no points, no work", -100, {-0.5f, 0.5f}, {100000, 100000}, {2, 2}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        // Projects left from the case before would take part in the sharing and change the sums.
        m_Player.m_SpecialProjects.clear();
        std::vector<ScriptedProject*> projects;
        for (size_t i = 0; i < c.m_Shares.size(); ++i)
            projects.push_back(Add("P", c.m_Statuses[i], c.m_Shares[i], c.m_Caps[i]));
        m_Player.UpdateSpecialProjects(c.m_Points, m_Random);
        // Reading through the pointers is allowed here because these projects stay viable and
        // never finish, so the step removes none of them.
        std::vector<int32_t> given;
        for (ScriptedProject* project : projects)
            given.insert(given.end(), project->m_Funds.begin(), project->m_Funds.end());
        EXPECT_EQ(given, c.m_Expected);
    }
}

// Kept and removed projects alternate, and the last two are both removed, so a walk that skipped
// an entry or changed the order after a removal would show up in the list or in the log.
TEST_F(SpecialProjectStep, StatusWalk)
{
    Add("Cancelled", SpecialProjectInfo::STATUS_CANCELLED_DEVELOPING);
    ScriptedProject* found = Add("Found", SpecialProjectInfo::STATUS_INVESTIGATING);
    found->m_bFinishes = true;
    ScriptedProject* searching = Add("Searching", SpecialProjectInfo::STATUS_INVESTIGATING);
    ScriptedProject* stale = Add("Stale", SpecialProjectInfo::STATUS_DEVELOPING);
    stale->m_bViable = false;
    ScriptedProject* waiting = Add("Waiting", 0);
    ScriptedProject* built = Add("Built", SpecialProjectInfo::STATUS_DEVELOPING);
    built->m_bFinishes = true;
    Add("Forced", SpecialProjectInfo::STATUS_CANCELLED_BY_FORCE);
    m_Player.m_Name = "Vess";

    modeltest::LogCapture log(4);
    m_Player.UpdateSpecialProjects(1000, m_Random);
    const std::string out = log.Out() + log.Err();

    EXPECT_NE(out.find("SpecialProject: Cancelled cancelled for player Vess.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SpecialProject: Found completed investigation phase for player Vess.\n"),
              std::string::npos);
    EXPECT_NE(out.find("SpecialProject: Deleting Stale. It is no longer viable.\n"), std::string::npos);
    EXPECT_NE(out.find("SpecialProject: Built has completed for player Vess.\n"), std::string::npos);
    EXPECT_NE(out.find("SpecialProject: Forced cancelled for player Vess.\n"), std::string::npos);
    // A project whose phase goes on is not mentioned in the log.
    EXPECT_EQ(out.find("Searching"), std::string::npos);

    // Left: the investigation that found something (now developing), the one
    // still searching and the one not started, in their order.
    ASSERT_EQ(m_Player.m_SpecialProjects.size(), 3u);
    EXPECT_EQ(m_Player.m_SpecialProjects[0].get(), found);
    EXPECT_EQ(m_Player.m_SpecialProjects[1].get(), searching);
    EXPECT_EQ(m_Player.m_SpecialProjects[2].get(), waiting);
    // The phase changes within the step and the turn is still counted, so Found stands at one turn
    // just like Searching. A project not started gains no turn.
    EXPECT_EQ(found->m_Info.m_Status, SpecialProjectInfo::STATUS_DEVELOPING);
    EXPECT_EQ(found->m_Info.m_Turns, 1);
    EXPECT_EQ(searching->m_Info.m_Status, SpecialProjectInfo::STATUS_INVESTIGATING);
    EXPECT_EQ(searching->m_Info.m_Turns, 1);
    EXPECT_EQ(waiting->m_Info.m_Turns, 0);
    EXPECT_TRUE(waiting->m_Funds.empty()) << "a project not started is left alone";

    // Built is the only one that completes. Cancelled, forced and no longer viable projects leave
    // the list without OnComplete and without an event.
    EXPECT_EQ(m_Completions, 1);
    ASSERT_EQ(m_Sim.m_Posted.size(), 1u);
    EXPECT_EQ(m_Sim.m_Posted[0].m_pPlayer, &m_Player);
    EXPECT_EQ(m_Sim.m_Posted[0].m_EventId, 12);
    EXPECT_EQ(m_Sim.m_Posted[0].m_ProjectName, "Built");
}

TEST_F(SpecialProjectStep, CancelledProjectIsRemovedUnworked)
{
    // The project would finish at once if it were worked, so the zero counters below show that
    // cancellation is handled before any work is done.
    Add("Dropped", SpecialProjectInfo::STATUS_CANCELLED_INVESTIGATING, 0.5f)->m_bFinishes = true;
    modeltest::LogCapture log(2);
    m_Player.UpdateSpecialProjects(100, m_Random);
    EXPECT_TRUE(m_Player.m_SpecialProjects.empty());
    EXPECT_EQ(m_Worked, 0);
    EXPECT_EQ(m_Completions, 0);
    EXPECT_TRUE(m_Sim.m_Posted.empty());
}

// The scripted project never finishes by itself, so it can only complete through the turn limit of
// computer players: 30, 20 and 10 turns for difficulties 0, 1 and 2. Values outside that range, 7
// and -1, get 20.
TEST_F(SpecialProjectStep, ComputerPlayersFinishOnTheDifficultysSchedule)
{
    struct Case {
        int32_t m_Difficulty;
        bool m_bComputer;
        int32_t m_Turns; // the turn in which the project completes; 0 for never
    };
    const std::vector<Case> cases = {{0, true, 30}, {1, true, 20},  {2, true, 10},
                                     {7, true, 20}, {-1, true, 20}, {2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.m_Difficulty << " computer " << c.m_bComputer);
        m_Player.m_SpecialProjects.clear();
        m_Sim.m_Posted.clear();
        m_Sim.m_AIDifficulty = c.m_Difficulty;
        m_Player.m_bComputerControlled = c.m_bComputer;
        ScriptedProject* project = Add("Slow", SpecialProjectInfo::STATUS_DEVELOPING);
        modeltest::LogCapture log(2);
        int32_t completedIn = 0;
        // Forty turns go beyond the longest limit of 30, so a project still held at the end counts
        // as never completing and leaves completedIn at 0.
        for (int32_t turn = 1; turn <= 40 && completedIn == 0; ++turn) {
            m_Player.UpdateSpecialProjects(100, m_Random);
            if (!Holds(project))
                completedIn = turn;
        }
        EXPECT_EQ(completedIn, c.m_Turns);
        EXPECT_EQ(m_Sim.m_Posted.size(), c.m_Turns ? 1u : 0u);
    }
    EXPECT_EQ(StrategyPlayer::ComputerProjectTurnLimit(2), 10);
}

TEST_F(SpecialProjectStep, RealProjectsDrawFromTheGamesSource)
{
    // A back-engineering project with sure odds finds what it looks for; its
    // draw comes from the source the step was given, and only from it.
    auto project = std::make_unique<ProjectOdds>(&m_Player);
    project->InitBackEngineering("Kestrel", nullptr, 500);
    project->m_Info.m_Status = SpecialProjectInfo::STATUS_INVESTIGATING;
    // Status and odds are set after InitBackEngineering, which writes starting odds of 0.05 and
    // would overwrite an earlier value. At 1.0 the result does not depend on the number drawn.
    project->m_Odds = 1.0f;
    m_Player.AddProject(std::move(project));
    RandomSource twin(17);
    // The twin is moved on by one draw, so equal checksums below mean that the step took exactly
    // one number from m_Random.
    twin.GetGenerator().NextUInt32();
    modeltest::LogCapture log(2);
    m_Player.UpdateSpecialProjects(100, m_Random);
    EXPECT_EQ(m_Player.GetProject(0)->m_Info.m_Status, SpecialProjectInfo::STATUS_DEVELOPING);
    EXPECT_EQ(m_Random.StateChecksum(), twin.StateChecksum());
}

// A null project is ignored and uses up no id: starting from 4, the two real projects get 4 and 5,
// and the next id is 6.
TEST(SpecialProjectList, AddProjectNumbersProjectsInOrder)
{
    TestPlayer player;
    player.m_NextProjectId = 4;
    player.AddProject(nullptr);
    player.AddProject(CreateSpecialProject(SpecialProject::KIND_MONITOR, &player));
    player.AddProject(CreateSpecialProject(SpecialProject::KIND_RESEARCH, &player));
    ASSERT_EQ(player.m_SpecialProjects.size(), 2u);
    EXPECT_EQ(player.m_SpecialProjects[0]->m_Info.m_ID, 4);
    EXPECT_EQ(player.m_SpecialProjects[0]->GetKind(), SpecialProject::KIND_MONITOR);
    EXPECT_EQ(player.m_SpecialProjects[1]->m_Info.m_ID, 5);
    EXPECT_EQ(player.m_NextProjectId, 6);
}

// Kinds 0 to 2 each give a project that reports the same kind. A number on either side of that
// range gives null, so callers with an unchecked kind have to test the result.
TEST(SpecialProjectKinds, FactoryMakesTheThreeKinds)
{
    for (int32_t kind : {0, 1, 2}) {
        auto project = CreateSpecialProject(kind, nullptr);
        ASSERT_NE(project, nullptr) << kind;
        EXPECT_EQ(project->GetKind(), kind);
    }
    EXPECT_EQ(CreateSpecialProject(3, nullptr), nullptr);
    EXPECT_EQ(CreateSpecialProject(-1, nullptr), nullptr);

    auto monitor = CreateSpecialProject(SpecialProject::KIND_MONITOR, nullptr);
    auto* watch = static_cast<MonitorProject*>(monitor.get());
    // The largest int32_t: until end turns are set, a new monitor project has no phase end that
    // ordinary play would reach.
    EXPECT_EQ(watch->m_InvestigationEndTurn, 2147483647);
    EXPECT_EQ(watch->m_ApproachEndTurn, 2147483647);
    EXPECT_EQ(watch->m_Info.m_Cost, 0.0f);
}

TEST(SpecialProjectKinds, MonitorFieldsRoundTrip)
{
    qvtest::ScopedTempDir dir;
    MonitorProject project;
    project.m_Info.m_ID = 3;
    project.m_Info.m_Name = "Watch";
    project.m_InvestigationEndTurn = 12;
    project.m_ApproachEndTurn = 19;
    // Fixes the keys and their order in the text form, which a round trip alone would not notice
    // if saving and loading changed together.
    EXPECT_NE(modeltest::SaveText(project).find("einv 12\neapp 19"), std::string::npos);
    for (auto kind : modeltest::kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        MonitorProject loaded;
        modeltest::RoundTrip(kind, project, loaded);
        EXPECT_EQ(loaded.m_Info.m_ID, 3);
        EXPECT_EQ(loaded.m_Info.m_Name, "Watch");
        EXPECT_EQ(loaded.m_InvestigationEndTurn, 12);
        EXPECT_EQ(loaded.m_ApproachEndTurn, 19);
    }
}

// A phase ends in its end turn itself, not in the one after: turn 4 is too early for an end turn
// of 5, and turn 5 is enough. Development waits for its own turn, 8.
TEST(SpecialProjectKinds, MonitorPhasesEndAtTheirTurns)
{
    FakeSim sim;
    TestPlayer player(&sim);
    RandomSource random(3);
    MonitorProject project(&player);
    project.m_InvestigationEndTurn = 5;
    project.m_ApproachEndTurn = 8;
    sim.m_Turn = 4;
    EXPECT_FALSE(project.Investigate(100, random));
    sim.m_Turn = 5;
    EXPECT_TRUE(project.Investigate(100, random));
    EXPECT_FALSE(project.Develop(100, random));
    sim.m_Turn = 8;
    EXPECT_TRUE(project.Develop(100, random));
    // A new source with the same seed has the same state, so neither phase drew a random number.
    EXPECT_EQ(random.StateChecksum(), RandomSource(3).StateChecksum());
}

TEST(SpecialProjectKinds, BackEngineeringSetUp)
{
    Tech tech;
    tech.m_Name = "SLD_Cloak";
    for (int32_t species : {0, 5}) {
        TestPlayer player;
        player.m_Species = species;
        ProjectOdds project(&player);
        // A value left from earlier work, to show that the set-up puts it back to 0.
        project.m_ResearchDone = 77;
        project.InitBackEngineering("Project Lynx", &tech, 4200);
        EXPECT_FLOAT_EQ(project.m_Info.m_Cost, 0.05f);
        EXPECT_EQ(project.m_Info.m_MaxCost, 50000);
        EXPECT_EQ(project.m_Info.m_Name, "Project Lynx");
        EXPECT_FLOAT_EQ(project.m_Odds, 0.05f);
        // Species 5 gains odds 2.5 times as fast: 0.0625 against 0.025 for species 0, and 0.025
        // again for the project without an owner below.
        EXPECT_FLOAT_EQ(project.m_OddsIncrement, species == 5 ? 0.0625f : 0.025f);
        EXPECT_EQ(project.m_TechName, "SLD_Cloak");
        EXPECT_EQ(project.m_ResearchCost, 4200);
        EXPECT_EQ(project.m_ResearchDone, 0);
    }
    ProjectOdds unnamed;
    // A null name and a null tech are accepted and leave empty strings.
    unnamed.InitBackEngineering(nullptr, nullptr, 1);
    EXPECT_EQ(unnamed.m_Info.m_Name, "");
    EXPECT_EQ(unnamed.m_TechName, "");
    EXPECT_FLOAT_EQ(unnamed.m_OddsIncrement, 0.025f);
}

class NamedSystem : public modeltest::FakeSystem {
public:
    const char* GetDisplayName() const override { return m_Name.c_str(); }
    std::string m_Name;
};

TEST(SpecialProjectKinds, MonitorSetUpNamesTheWatchedSystem)
{
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    // The file system is needed only while the strings are loaded; the table still answers Find
    // after it is shut down.
    FileSystem::Shutdown();
    std::string format;
    ASSERT_TRUE(StringTable::Find(format, "SPRJ_MONITOR_PROJECTNAME"));
    const size_t mark = format.find("%s");
    ASSERT_NE(mark, std::string::npos);
    // Works out the expected name from the loaded text itself, so rewording the string does not
    // break the test. The name takes the place of the two characters "%s", and the result is cut
    // to 127 characters.
    auto expected = [&](const std::string& name) {
        return (format.substr(0, mark) + name + format.substr(mark + 2)).substr(0, 127);
    };

    NetworkIDMap ids;
    ids.Init(2, 1, 1);
    NamedSystem system;
    system.m_Name = "Carrow";
    ids.Insert(&system, 0x21);
    ProjectSim sim;
    sim.m_pIds = &ids;
    TestPlayer player(&sim);

    MonitorProject project(&player);
    project.InitMonitor(0x21);
    EXPECT_EQ(project.m_WatchedId, 0x21u);
    EXPECT_FLOAT_EQ(project.m_Info.m_Cost, 0.05f);
    EXPECT_EQ(project.m_Info.m_MaxCost, 20000);
    EXPECT_EQ(project.m_Info.m_Name, expected("Carrow"));

    MonitorProject lost(&player);
    // Nothing is registered under 0x31. The project still gets its name, with an empty string
    // where the system's name would stand.
    lost.InitMonitor(0x31);
    EXPECT_EQ(lost.m_Info.m_Name, expected(""));

    system.m_Name = std::string(300, 'x');
    MonitorProject longName(&player);
    longName.InitMonitor(0x21);
    EXPECT_EQ(longName.m_Info.m_Name.size(), 127u);
    EXPECT_EQ(longName.m_Info.m_Name, expected(system.m_Name));
    // The map was declared before the system and outlives it, so the entry is taken out while the
    // system still exists.
    ids.Remove(&system);
}

} // namespace
