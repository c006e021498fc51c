/*
 * Checks how a project's odds and research progress follow from spending and random draws, and how
 * a project finds the monitored fleet in its system. The odds tests seed two random sources alike:
 * the project uses one, and Draw on the twin predicts the outcome. This works only while both
 * sources have made the same number of draws.
 */
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/SpecialProjects.h"

#include <gtest/gtest.h>

namespace {

using modeltest::FakeSim;
using modeltest::TestPlayer;

double Draw(RandomSource& random)
{
    // Scales a 32-bit output by 2^-32 into [0, 1), so an output of 2147483648 gives 0.5.
    return static_cast<double>(random.GetGenerator().NextUInt32()) * (1.0 / 4294967296.0);
}

class ProjectProgressTest : public ::testing::Test {
protected:
    void SetUp() override { SpeciesInfo::Init(); }
    // Declared before m_Player, which takes its address, so it is built earlier and destroyed
    // later.
    FakeSim m_Sim;
    TestPlayer m_Player{&m_Sim};
};

TEST_F(ProjectProgressTest, SystemProjectOdds)
{
    for (uint32_t seed = 1; seed < 40; ++seed) {
        RandomSource random(seed), twin(seed);
        SystemProject project(&m_Player);
        const bool expected = Draw(twin) < 0.2;
        EXPECT_EQ(project.Investigate(100, random), expected);
        EXPECT_EQ(project.m_Info.m_MaxCost, expected ? 50000 : 0);
    }

    RandomSource random(5), twin(5);
    SystemProject project(&m_Player);
    EXPECT_FALSE(project.Develop(0, random)); // no funds, no draw
    project.m_ResearchMin = 100;
    project.m_ResearchMax = 1000;
    const int32_t points = static_cast<int32_t>(m_Player.ComputeResearchPoints(4000.0f));
    const int32_t progress = static_cast<int32_t>(points * 2.0f * 1.25f);
    // The chance is the progress above m_ResearchMin over m_ResearchMax, not over the span between
    // the two: progress 600 gives (600 - 100) / 1000 = 0.5.
    const bool expected = Draw(twin) < static_cast<double>(progress - 100) / 1000.0;
    EXPECT_EQ(project.Develop(4000, random), expected);
    EXPECT_EQ(project.m_ResearchDone, progress);

    // Past the ceiling: complete without a draw.
    project.m_ResearchDone = 1000;
    project.m_ResearchMax = 10;
    const uint32_t before = random.StateChecksum();
    EXPECT_TRUE(project.Develop(1, random));
    EXPECT_EQ(random.StateChecksum(), before);
}

TEST_F(ProjectProgressTest, ResearchProjectOdds)
{
    RandomSource random(11), twin(11);
    ProjectOdds project(&m_Player);
    // With odds of 0 no draw can succeed, so the first call must fail. It still uses up a draw,
    // which the twin has to discard to stay in step.
    project.m_Odds = 0.0f;
    project.m_OddsIncrement = 0.7f;
    EXPECT_FALSE(project.Investigate(1000, random));
    Draw(twin);
    EXPECT_FLOAT_EQ(project.m_Odds, 0.7f);
    EXPECT_EQ(project.m_ResearchDone, static_cast<int32_t>(m_Player.ComputeResearchPoints(1000.0f)));
    project.Investigate(1000, random);
    const bool success = Draw(twin) < 0.7f;
    if (!success) {
        // A second failure would bring the odds to 1.4, so they stop at 1.
        EXPECT_FLOAT_EQ(project.m_Odds, 1.0f);
    }

    ProjectOdds develop(&m_Player);
    develop.m_ResearchCost = 1;
    m_Player.m_Species = 5; // Varu develop two and a half times as fast
    const int32_t points = static_cast<int32_t>(m_Player.ComputeResearchPoints(500.0f));
    EXPECT_EQ(develop.Develop(500, random), points > 0);
    // The product is cut to an int once, at the end: 3 points give 3 * 6.25 = 18.75, stored as 18.
    EXPECT_EQ(develop.m_ResearchDone, static_cast<int32_t>(points * 2.0f * 2.5f * 1.25f));
}

TEST_F(ProjectProgressTest, MonitoredFleet)
{
    NetworkIDMap ids;
    ids.Init(2, 1, 1);
    modeltest::FakeSystem system;
    StarFleet plain, monitor;
    monitor.SetEncounterId(StarFleet::kMonitorEncounter);
    system.m_Fleets = {&plain, &monitor};
    ids.Insert(&system, 0x21);
    SystemProject project(&m_Player);
    project.m_SystemId = 0x21;
    EXPECT_EQ(project.FindMonitoredFleet(&ids), &monitor);
    project.m_SystemId = 0x31;
    EXPECT_EQ(project.FindMonitoredFleet(&ids), nullptr);
    SystemProject orphan(nullptr);
    orphan.m_SystemId = 0x21;
    EXPECT_EQ(orphan.FindMonitoredFleet(&ids), nullptr);
    // system is declared after ids and so is destroyed first; it has to leave the map while both
    // are alive.
    ids.Remove(&system);
}

} // namespace
