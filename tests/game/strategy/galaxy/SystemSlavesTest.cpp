/*
 * Checks how a colony takes in slaves, loses them and gains repair capacity from them.
 * UnloadPrisoners adds prisoners and notes them as added this turn; UpdateSlaves spares those,
 * kills some of the rest and drops the note, so within a turn unloading comes before updating. The
 * death constants are globals, so tests hold a SlaveRules object that sets them and puts them
 * back. The lockstep part plays fifty turns of plagues, slaves and departing fleets in this
 * process and again in a child, then compares the two texts.
 */
#include "game/strategy/galaxy/ServerSystem.h"

#include "ChildProcess.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/galaxy/SystemWorld.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using modeltest::LogCapture;
using namespace systemtest;

// Carries the output path to the child process. Its absence is what makes the child's test skip
// itself in an ordinary run.
constexpr const char* kRunVariable = "QV_SYSTEM_RULES_RUN";

// The slave constants for one test, restored afterwards.
class SlaveRules {
public:
    // The member initialisers run before this body, so the old values are saved before they are
    // overwritten.
    SlaveRules(float rate, float byHazard, float byOutput, int32_t minDeaths, int32_t maxDeaths)
    {
        g_SlavesDeathRate = rate;
        g_SlavesDeathRateByHazard = byHazard;
        g_SlavesDeathRateByOutput = byOutput;
        g_SlavesMinDeaths = minDeaths;
        g_SlavesMaxDeaths = maxDeaths;
    }
    // Objects may be nested: an inner one saves what the outer one set, and destruction in reverse
    // order brings back the first values.
    ~SlaveRules()
    {
        g_SlavesDeathRate = m_Rate;
        g_SlavesDeathRateByHazard = m_ByHazard;
        g_SlavesDeathRateByOutput = m_ByOutput;
        g_SlavesMinDeaths = m_MinDeaths;
        g_SlavesMaxDeaths = m_MaxDeaths;
        g_SlavesRepairMod = m_RepairMod;
    }

private:
    float m_Rate = g_SlavesDeathRate;
    float m_ByHazard = g_SlavesDeathRateByHazard;
    float m_ByOutput = g_SlavesDeathRateByOutput;
    int32_t m_MinDeaths = g_SlavesMinDeaths;
    int32_t m_MaxDeaths = g_SlavesMaxDeaths;
    // Saved although the constructor does not set it, so a test may assign g_SlavesRepairMod
    // directly while the object lives.
    float m_RepairMod = g_SlavesRepairMod;
};

// The room of 1000 is above what the tests here load, so the colony's own capacity is the limit
// that counts.
PrisonerHold MakeHold(std::initializer_list<std::pair<int32_t, int32_t>> counts)
{
    PrisonerHold hold;
    hold.SetCapacity(1000);
    for (const auto& [species, count] : counts)
        hold.SetSpeciesCount(species, count);
    return hold;
}

class SlaveColony : public ::testing::Test {
protected:
    void SetUp() override
    {
        Owner().m_Species = SPECIES_VARU; // keeps the four other peoples as slaves
        m_System.SetOwner(&Owner());
        m_System.m_Size = 5;
        m_System.m_Population = 1000;
        // Small enough for one unloading to overfill: 8 humans and 6 Rezid would need 14 places.
        m_System.m_Slaves.SetCapacity(10);
    }
    StrategyPlayer& Owner() { return m_World.Player(0); }

    SystemWorld m_World;
    ServerSystem& m_System = m_World.m_System;
};

TEST_F(SlaveColony, UnloadingKeepsWhatFitsAndDropsWhatNoOneMayKeep)
{
    // The humans take 8 of the 10 places, so 2 of the 6 Rezid fit and 4 are lost. The 3 _NPC are
    // dropped with a warning, and the 4 Varu raise the population from 1000 to 1004.
    PrisonerHold hold =
        MakeHold({{SPECIES_HUMAN, 8}, {SPECIES_REZID, 6}, {SPECIES_NPC, 3}, {SPECIES_VARU, 4}});
    LogCapture log;
    m_System.UnloadPrisoners(&hold);
    EXPECT_EQ(m_System.m_Slaves.GetSpeciesCount(SPECIES_HUMAN), 8);
    EXPECT_EQ(m_System.m_Slaves.GetSpeciesCount(SPECIES_REZID), 2); // full
    ASSERT_NE(m_System.m_pSlavesAddedThisTurn, nullptr);
    EXPECT_EQ((*m_System.m_pSlavesAddedThisTurn)[SPECIES_HUMAN], 8);
    EXPECT_EQ((*m_System.m_pSlavesAddedThisTurn)[SPECIES_REZID], 6); // the full count
    // The hold ends up empty even though not everyone found a place.
    EXPECT_EQ(hold.GetTotal(), 0);
    EXPECT_EQ(m_System.GetPopulation(), 1004); // the Varu join their own
    EXPECT_NE(log.Err().find("Player 1 (Varu) has _NPC prisoners, but cannot have them as slaves.\n"),
              std::string::npos)
        << log.Err();
    EXPECT_EQ(log.Err().find("has Varu prisoners"), std::string::npos);

    // A people that keeps no slaves drops them all.
    Owner().m_Species = SPECIES_HUMAN;
    PrisonerHold more = MakeHold({{SPECIES_RORU, 2}});
    m_System.UnloadPrisoners(&more);
    EXPECT_EQ(more.GetTotal(), 0);
    EXPECT_NE(log.Err().find("Player 1 (Human) has Roru prisoners"), std::string::npos);
    // A null hold must be accepted; returning at all is the check.
    m_System.UnloadPrisoners(nullptr);
}

TEST_F(SlaveColony, SlavesUnloadedThisTurnDoNotDieThisTurn)
{
    SlaveRules rules(1.0f, 0.0f, 0.0f, -1, -1); // every settled slave dies
    PrisonerHold first = MakeHold({{SPECIES_HUMAN, 5}});
    m_System.UnloadPrisoners(&first);
    m_System.UpdateSlaves();
    EXPECT_EQ(m_System.m_pSlavesAddedThisTurn, nullptr);
    // At a rate of 1 all five would die if the note of this turn's arrivals did not cover them.
    EXPECT_EQ(m_System.m_Slaves.GetTotal(), 5);

    PrisonerHold second = MakeHold({{SPECIES_HUMAN, 3}});
    m_System.UnloadPrisoners(&second);
    m_System.UpdateSlaves();
    // Of the eight now held, the first five have settled and die, while the three new ones are
    // spared.
    EXPECT_EQ(m_System.m_Slaves.GetTotal(), 3);
    EXPECT_TRUE(m_World.m_Sim.m_Events.empty());
    m_System.UpdateSlaves();
    EXPECT_EQ(m_System.m_Slaves.GetTotal(), 0);
    // A further update with no slaves left shows that the notice is not posted again.
    m_System.UpdateSlaves();
    ASSERT_EQ(m_World.m_Sim.m_Events.size(), 1u); // one notice, when the last one died
    EXPECT_EQ(m_World.m_Sim.m_Events[0].m_Label, "EVENT_SLAVES_DEAD");
    EXPECT_EQ(m_World.m_Sim.m_Events[0].m_LocationID, kSystemId);
}

TEST_F(SlaveColony, DeathsFollowTheRateWithinTheLimits)
{
    // A limit of -1 is out of play. The last field is how many slaves must remain after one
    // update.
    struct Case {
        float rate;
        int32_t minDeaths;
        int32_t maxDeaths;
        int32_t slaves;
        int32_t left;
    };
    const Case cases[] = {
        {0.0f, 1, -1, 3, 2},   // at least one a turn
        {0.5f, -1, -1, 9, 5},  // truncated: 4 of 9
        {1.0f, -1, 2, 9, 7},   // at most two
        {1.0f, -1, -1, 9, 0},  // no upper limit
        {0.0f, 20, -1, 9, 0},  // never more than there are
        {-2.0f, -1, -1, 9, 9}, // never fewer than none
    };
    for (const Case& c : cases) {
        // Hazard and labour count for nothing here, so the case's rate is the whole rate whatever
        // the climate. The constants go back at the end of each pass.
        SlaveRules rules(c.rate, 0.0f, 0.0f, c.minDeaths, c.maxDeaths);
        m_System.m_Slaves.SetCapacity(100);
        // Removes the survivors of the case before, which would otherwise add to this one's total.
        m_System.m_Slaves.ClearCounts();
        m_System.m_Slaves.SetSpeciesCount(SPECIES_RORU, c.slaves);
        m_System.UpdateSlaves();
        EXPECT_EQ(m_System.m_Slaves.GetTotal(), c.left) << c.rate << " " << c.minDeaths << " " << c.maxDeaths;
    }
    // A colony that never had slaves hears nothing.
    m_System.m_Slaves.ClearCounts();
    // Cases that killed every slave may have posted a notice, which must not be counted here.
    m_World.m_Sim.m_Events.clear();
    m_System.UpdateSlaves();
    EXPECT_TRUE(m_World.m_Sim.m_Events.empty());
}

TEST_F(SlaveColony, DeathRateGrowsWithHazardLabourAndPlague)
{
    SlaveRules rules(0.125f, 0.25f, 0.5f, -1, -1);
    m_System.m_Suitability = 12.0f; // Rezid ideal 9: a distance of 3
    m_System.m_OutputRates.m_SlaveLabor = 0.5f;
    // The parts add up to 0.75 + 0.125 + 0.25 = 1.125. The rate itself may pass one; it is the
    // number of deaths that stops at the slaves present.
    EXPECT_FLOAT_EQ(m_System.GetSlaveDeathRate(SPECIES_REZID), 3 * 0.25f + 0.125f + 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(m_World.m_Other.GetSlaveDeathRate(SPECIES_REZID), 1.0f); // no owner

    // The worst plague adds its factor: (0.0 + 0.25) x 8 = 2 of 8 die.
    SlaveRules flat(0.0f, 0.0f, 0.0f, -1, -1);
    m_System.m_OutputRates.m_SlaveLabor = 0.0f;
    // Equal to the Rezid ideal, so the distance is zero and only the plague is left to kill.
    m_System.m_Suitability = 9.0f;
    m_System.InfectPlague(PLAGUE_BASIC, nullptr, 0.0f);
    m_System.InfectPlague(PLAGUE_VARU, nullptr, 0.0f);
    // Read from the plagues themselves, so the test does not depend on their tuning. The larger
    // factor counts, not the sum of both.
    const float factor =
        std::max(m_System.GetPlague(0)->GetGrowthRate(), m_System.GetPlague(1)->GetGrowthRate());
    m_System.m_Slaves.SetSpeciesCount(SPECIES_REZID, 8);
    m_System.UpdateSlaves();
    EXPECT_EQ(m_System.m_Slaves.GetTotal(), 8 - static_cast<int32_t>(factor * 8));
}

// A system whose economy reports a fixed output.
class ProducingSystem : public ServerSystem {
public:
    // A fixed output makes the repair capacity a sum that can be worked out by hand.
    void ComputeOutputReport(SystemOutputReport& out) const override
    {
        out.Clear();
        out.m_TotalOutput = 50;
    }
};

TEST(SystemRepair, CapacityComesFromPeopleSlavesAndOutput)
{
    SlaveRules rules(0.0f, 0.0f, 0.0f, -1, -1);
    g_SlavesRepairMod = 2.0f;
    ProducingSystem system;
    system.m_Population = 200000000;
    system.m_Slaves.SetCapacity(1000);
    system.m_Slaves.SetSpeciesCount(SPECIES_HUMAN, 100);
    system.m_OutputRates.m_SlaveLabor = 0.5f;
    EXPECT_DOUBLE_EQ(system.GetSlaveLabour(), 150.0);
    // 200000000 people give 2.0, and the slaves' labour gives 150 x 1e-8 x 2 = 0.000003, so the
    // result is about 100.00015. The slaves' share is small, yet about twenty float steps wide,
    // more than the four that EXPECT_FLOAT_EQ forgives.
    const float expected = static_cast<float>((2.0 + 150.0 * 1e-8 * 2.0) * 50.0);
    EXPECT_FLOAT_EQ(system.GetRepairCapacity(), expected);
    // Without the repair flag nothing is filled in. With it, both the current capacity and the
    // maximum are.
    system.ResetSupport(0);
    EXPECT_FLOAT_EQ(system.m_RepairCapacityMax, 0.0f);
    system.ResetSupport(StarSystem::kSupportRepair);
    EXPECT_FLOAT_EQ(system.m_RepairCapacity, expected);
    EXPECT_FLOAT_EQ(system.m_RepairCapacityMax, expected);
}

// Lockstep: plagued colonies with slaves and departing fleets, 50 turns from
// one seed, give the same checksums and events in two processes.
std::string RunSystemRules()
{
    // Both processes read the event texts from the same table.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    EXPECT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    FileSystem::Shutdown();
    SlaveRules rules(0.05f, 0.01f, 0.1f, 0, 4);
    SystemWorld world;
    SystemSim& sim = world.m_Sim;
    ServerSystem* systems[] = {&world.m_System, &world.m_Other};
    StrategyPlayer& varu = world.Player(1);
    varu.m_Species = SPECIES_VARU;
    world.m_System.SetOwner(&world.Player(0));
    world.m_Other.SetOwner(&varu);
    for (ServerSystem* system : systems) {
        system->m_Size = 6;
        system->m_Population = 400000000;
        system->m_Infrastructure = 0.8f;
        system->m_Slaves.SetCapacity(5000);
        system->m_OutputRates.m_SlaveLabor = 0.3f;
    }
    StarFleet* leaving[] = {&world.Fleet(0), &world.Fleet(1)};
    for (StarFleet* fleet : leaving)
        for (int32_t i = 0; i < 6; ++i)
            fleet->AddShip(world.MakeShip(*fleet->m_pOwner));
    world.m_System.InfectPlague(PLAGUE_BASIC, &varu, 0.4f);
    world.m_System.InfectPlague(PLAGUE_RETRO, &varu, 0.2f);
    world.m_Other.InfectPlague(PLAGUE_VARU, nullptr, 0.5f);

    std::ostringstream out;
    for (int32_t turn = 1; turn <= 50; ++turn) {
        sim.m_Turn = turn;
        for (ServerSystem* system : systems) {
            // The braces fix the order of the two draws: the species first, then the count. They
            // come from the same stream as the rules' own draws, so a difference in either shows
            // in the checksum.
            PrisonerHold hold = MakeHold({{sim.m_Random.IntInRange(0, 4), sim.m_Random.IntInRange(0, 300)}});
            system->UnloadPrisoners(&hold);
            system->UpdatePlagues();
            system->UpdateSlaves();
            // Both systems are offered both fleets, though a system only infects ships of its own
            // owner.
            for (StarFleet* fleet : leaving)
                system->SpreadPlagueToFleet(fleet);
            if (turn % 10 == 0)
                system->InfectPlague(sim.m_Random.IntInRange(0, 4), &world.Player(2),
                                     sim.m_Random.FloatInRange(0.0f, 1.0f));
        }
        // Unsigned sums wrap without error, so the parts can simply be added.
        uint32_t sum = sim.m_Random.StateChecksum();
        for (ServerSystem* system : systems)
            sum += system->WriteSyncLog() + static_cast<uint32_t>(system->GetPopulation()) +
                   static_cast<uint32_t>(system->m_Slaves.GetTotal());
        for (StarFleet* fleet : leaving)
            for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
                sum += static_cast<uint32_t>(fleet->GetShip(i)->m_Plague + 1) << i;
        out << turn << " " << sum << "\n";
    }
    // The texts are compared as well, because two runs could agree on the sums and still post
    // different events.
    for (const SystemSim::Event& event : sim.m_Events)
        out << event.m_pPlayer->GetPlayerIndex() << "|" << event.m_Label << "|" << event.m_Summary << "|"
            << event.m_Message << "|" << event.m_LocationID << "\n";
    return out.str();
}

// The suite and test names must match the string given to RunTestInChild below.
TEST(LockstepChild, RunSystemRules)
{
    const char* path = std::getenv(kRunVariable);
    if (!path)
        GTEST_SKIP() << "runs only inside the two-process system rules test";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // child exits.
    std::ofstream(path) << RunSystemRules();
}

TEST(SystemRulesLockstep, TwoProcessesRunTheSameFiftyTurns)
{
    qvtest::ScopedTempDir dir;
    const std::string here = RunSystemRules();
    EXPECT_NE(here.find("EVENT_PLAGUE_OUTBREAK"), std::string::npos); // the run did something
    const std::string path = (dir.Path() / "rules.txt").string();
    // Stops the test on failure, since there may then be no file to read.
    ASSERT_TRUE(qvtest::RunTestInChild("LockstepChild.RunSystemRules", kRunVariable, path));
    EXPECT_EQ(qvtest::ReadFile(path), here);
}

} // namespace
