/*
 * Puts plagues on a colony, runs its plague steps and checks the people, infrastructure, events,
 * plague types and ownership they leave behind. A test either infects the colony through
 * InfectPlague, which applies the colony's own rules, or pushes a ScriptedPlague whose answers are
 * plain fields, so that UpdatePlagues and SpreadPlagueToFleet can be held to exact numbers. Each
 * test gets a fresh SystemWorld and reads the outcome from the colony and from the lists its
 * simulation keeps. The last test needs no world: it counts placeholders in the raw string table.
 */
#include "game/strategy/galaxy/ServerSystem.h"

#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/strategy/galaxy/SystemWorld.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace systemtest;

// A plague whose every answer the test chooses.
class ScriptedPlague : public SystemPlague {
public:
    ScriptedPlague(PlagueSystem* system, int32_t type) : SystemPlague(system, type) {}
    bool HaltsGrowth() const override { return m_bHalts; }
    bool GetFlagB() const override { return m_bActive; }
    float GetSpreadChance() const override { return m_Contagion; }
    float GetGrowthRate() const override { return m_SlaveFactor; }
    // Fills all three outputs on each call and gives the same answers every turn until the test
    // changes the fields.
    void AdvanceTurn(int32_t* deaths, float* drag, bool* ended) override
    {
        *deaths = m_Deaths;
        *drag = m_Drag;
        *ended = m_bEnds;
    }
    bool IsTakenOver() const override { return m_bTakenOver; }

    // With these defaults a plague kills nobody, ruins nothing, never ends and never spreads, so a
    // test sets only the answers it is about.
    bool m_bHalts = false;
    bool m_bActive = true;
    float m_Contagion = 0.0f;
    float m_SlaveFactor = 0.0f;
    int32_t m_Deaths = 0;
    float m_Drag = 0.0f;
    bool m_bEnds = false;
    bool m_bTakenOver = false;
};

// A colony of player 1 with the string table loaded, so event texts read as
// the game writes them.
class PlagueColony : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file system is needed only while the table is read. Shutting it down first drops any
        // set-up left by an earlier test, and StringTable goes on serving the texts after the
        // second shutdown.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
        FileSystem::Shutdown();
        m_System.SetOwner(&Owner());
        m_System.m_Size = 5;
        m_System.m_Population = 100000;
        m_System.m_Infrastructure = 0.5f;
    }
    void TearDown() override { StringTable::ClearLoadedFlags(); }

    StrategyPlayer& Owner() { return m_World.Player(0); }
    // Goes round InfectPlague, so no immunity or duplicate check applies and the list keeps the
    // order of the calls. The colony owns the plague, and the returned reference is dead once the
    // colony removes it.
    ScriptedPlague& AddPlague(int32_t type)
    {
        auto plague = std::make_unique<ScriptedPlague>(&m_System, type);
        // Taken before the move, which empties the pointer but leaves the object where it is.
        ScriptedPlague& added = *plague;
        m_System.m_Plagues.push_back(std::move(plague));
        // A direct push does not touch the type mask, so it has to be rebuilt here.
        m_System.UpdatePlagueTypes();
        return added;
    }
    std::vector<std::string> EventLabels() const
    {
        std::vector<std::string> labels;
        for (const SystemSim::Event& event : m_World.m_Sim.m_Events)
            labels.push_back(event.m_Label);
        return labels;
    }

    SystemWorld m_World;
    // Bound to a member of m_World, which is therefore declared, and so constructed, first.
    ServerSystem& m_System = m_World.m_System;
};

TEST_F(PlagueColony, InfectionNeedsAnOwnerWithoutImmunity)
{
    ServerSystem& free = m_World.m_Other;
    EXPECT_FALSE(free.InfectPlague(PLAGUE_BASIC, &m_World.Player(1), 2.0f));
    EXPECT_EQ(free.GetPlagueCount(), 0);

    Owner().AddImmunities(1u << PLAGUE_RETRO);
    EXPECT_FALSE(m_System.InfectPlague(PLAGUE_RETRO, &m_World.Player(1), 2.0f));
    EXPECT_FALSE(m_System.InfectPlague(7, &m_World.Player(1), 2.0f));
    EXPECT_EQ(m_System.GetPlagueCount(), 0);

    // A second infection of the same type feeds the plague already there: the count stays at one
    // while the number of infected rises.
    ASSERT_TRUE(m_System.InfectPlague(PLAGUE_BASIC, &m_World.Player(1), 0.5f));
    const int32_t infected = m_System.GetPlague(0)->GetInfected();
    ASSERT_TRUE(m_System.InfectPlague(PLAGUE_BASIC, &m_World.Player(1), 0.5f));
    EXPECT_EQ(m_System.GetPlagueCount(), 1);
    EXPECT_GT(m_System.GetPlague(0)->GetInfected(), infected);
    // A plague may have no source player. The mask then holds one bit for each type present.
    ASSERT_TRUE(m_System.InfectPlague(PLAGUE_VARU, nullptr, 1.0f));
    EXPECT_EQ(m_System.GetPlagueTypes(), (1u << PLAGUE_BASIC) | (1u << PLAGUE_VARU));

    m_System.CurePlagueType(9); // nothing
    m_System.CurePlagueType(PLAGUE_BASIC);
    EXPECT_EQ(m_System.GetPlagueTypes(), 1u << PLAGUE_VARU);
    m_System.CurePlagues(~0u);
    EXPECT_EQ(m_System.GetPlagueCount(), 0);
    EXPECT_FALSE(m_System.HasActivePlague());
}

TEST_F(PlagueColony, LossesArePostedAndTakenFromTheBonusFirst)
{
    m_System.m_PopulationBonus = 500;
    ScriptedPlague& plague = AddPlague(PLAGUE_BASIC);
    plague.m_bHalts = true;
    // Of 1500 deaths the bonus takes the first 500 and the population the other 1000, which leaves
    // 99000. The message still names all 1,500, and prints the drag of 0.125 as 12%.
    plague.m_Deaths = 1500;
    plague.m_Drag = 0.125f;
    m_System.UpdatePlagues();
    EXPECT_TRUE(m_System.m_bGrowthHalted);
    EXPECT_EQ(m_System.m_PopulationBonus, 0);
    EXPECT_EQ(m_System.m_Population, 99000);
    EXPECT_FLOAT_EQ(m_System.m_Infrastructure, 0.375f);
    ASSERT_EQ(m_World.m_Sim.m_Events.size(), 1u);
    const SystemSim::Event& event = m_World.m_Sim.m_Events[0];
    EXPECT_EQ(event.m_pPlayer, &Owner());
    EXPECT_EQ(event.m_Label, "EVENT_PLAGUE_OUTBREAK");
    EXPECT_EQ(event.m_LocationID, kSystemId);
    EXPECT_EQ(event.m_Summary, "Plague rages on Veyra");
    EXPECT_EQ(
        event.m_Message,
        "The plague on Veyra goes on. 1,500 colonists died this turn, and 12% of the infrastructure fell "
        "into ruin.");
    EXPECT_EQ(m_System.GetPlagueCount(), 1);

    // Losses larger than the colony stop at what it has.
    plague.m_Deaths = 5000000;
    plague.m_Drag = 3.0f;
    plague.m_bHalts = false;
    // Cleared by hand, so the check after the update shows that a plague which does not halt
    // growth leaves the flag alone.
    m_System.m_bGrowthHalted = false;
    m_System.UpdatePlagues();
    EXPECT_FALSE(m_System.m_bGrowthHalted);
    EXPECT_EQ(m_System.GetPopulation(), 0);
    EXPECT_FLOAT_EQ(m_System.GetInfrastructure(), 0.0f);
}

TEST_F(PlagueColony, EndedPlaguesAreContainedOnlyWhileTheColonyLives)
{
    ScriptedPlague& basic = AddPlague(PLAGUE_BASIC);
    ScriptedPlague& varu = AddPlague(PLAGUE_VARU);
    // This one does not end, so it must outlive the two that do and be the only type left.
    AddPlague(PLAGUE_NANO);
    basic.m_bEnds = true;
    varu.m_bEnds = true;
    m_System.UpdatePlagues(); // no losses: no outbreak news
    ASSERT_EQ(EventLabels(), (std::vector<std::string>{"EVENT_PLAGUE_CURED", "EVENT_PLAGUE_CURED"}));
    EXPECT_NE(m_World.m_Sim.m_Events[0].m_Message.find("burned out"),
              std::string::npos); // the Varu, last first
    // The searched text is 19 characters long, so finding it 19 before the end means that the
    // summary ends with it.
    EXPECT_EQ(m_World.m_Sim.m_Events[1].m_Summary.rfind(" contained on Veyra"),
              m_World.m_Sim.m_Events[1].m_Summary.size() - 19);
    EXPECT_EQ(m_System.GetPlagueTypes(), 1u << PLAGUE_NANO);

    // A colony that dies hears of its death, not of the plague that ended with it.
    m_World.m_Sim.m_Events.clear();
    // The cast holds because the only plague left is the scripted one added as PLAGUE_NANO.
    ScriptedPlague& nano = *static_cast<ScriptedPlague*>(m_System.GetPlague(0));
    nano.m_Deaths = 200000;
    nano.m_bEnds = true;
    m_System.UpdatePlagues();
    EXPECT_EQ(EventLabels(),
              (std::vector<std::string>{"EVENT_PLAGUE_OUTBREAK", "EVENT_COLONY_DESTROYEDBYPLAGUE"}));
    EXPECT_EQ(m_World.m_Sim.m_Events[1].m_Summary, "Veyra lost to plague");
    // The plague said it had ended, yet it stays in the list and no cured event is posted, because
    // the colony died in the same step.
    EXPECT_EQ(m_System.GetPlagueCount(), 1);
    ASSERT_EQ(m_World.m_Sim.m_ServerEvents.size(), 1u);
    EXPECT_EQ(m_World.m_Sim.m_ServerEvents[0].first, &m_System);
    EXPECT_EQ(m_World.m_Sim.m_ServerEvents[0].second, 2);
}

TEST_F(PlagueColony, AnAssimilatingPlagueHandsTheColonyToItsSource)
{
    StrategyPlayer& spreader = m_World.Player(1);
    ScriptedPlague& own = AddPlague(PLAGUE_BASIC);
    own.Infect(0.1f, &Owner()); // its own player's plague never takes it over
    own.m_bTakenOver = true;
    ScriptedPlague& foreign = AddPlague(PLAGUE_ASSIMILATION);
    foreign.Infect(0.1f, &spreader);
    foreign.m_bTakenOver = true;
    m_System.UpdatePlagues();
    // The owner changes inside the simulation's AssimilateSystem, so this shows that the colony
    // passed on the plague's source as the new owner.
    EXPECT_EQ(m_System.GetOwner(), &spreader);
    ASSERT_EQ(m_World.m_Sim.m_Assimilated.size(), 1u);
    EXPECT_EQ(m_World.m_Sim.m_Assimilated[0].second, PLAGUE_ASSIMILATION);
    // The plague that took the colony over is gone, while the old owner's own plague stays.
    EXPECT_EQ(m_System.GetPlagueTypes(), 1u << PLAGUE_BASIC);
}

TEST_F(PlagueColony, DepartingShipsCatchThePlagueByItsContagion)
{
    StarFleet& fleet = m_World.Fleet(0);
    for (int32_t i = 0; i < 20; ++i)
        fleet.AddShip(m_World.MakeShip(Owner()));
    ScriptedPlague& plague = AddPlague(PLAGUE_RETRO);

    plague.m_Contagion = 0.004f; // under one in a hundred: never
    // Ten departures of twenty ships give 200 chances, enough to notice a chance that was rounded
    // up.
    for (int32_t departure = 0; departure < 10; ++departure)
        m_System.SpreadPlagueToFleet(&fleet);
    for (int32_t i = 0; i < fleet.GetShipCount(); ++i)
        EXPECT_EQ(fleet.GetShip(i)->m_Plague, -1);

    // Another player's fleet draws nothing and catches nothing.
    plague.m_Contagion = 1.0f;
    // The random stream is shared by the whole simulation, so one needless draw would shift every
    // later result. An equal checksum proves that none was made.
    const uint32_t before = m_World.m_Sim.m_Random.StateChecksum();
    StarFleet& guest = m_World.Fleet(1);
    guest.AddShip(m_World.MakeShip(m_World.Player(1)));
    m_System.SpreadPlagueToFleet(&guest);
    EXPECT_EQ(guest.GetShip(0)->m_Plague, -1);
    EXPECT_EQ(m_World.m_Sim.m_Random.StateChecksum(), before);

    m_System.SpreadPlagueToFleet(&fleet);
    for (int32_t i = 0; i < fleet.GetShipCount(); ++i)
        EXPECT_EQ(fleet.GetShip(i)->m_Plague, PLAGUE_RETRO);
}

// Every text the plague and slave steps format takes as many texts as they pass.
TEST(SystemEventTexts, TakeTheArgumentsTheStepsPass)
{
    // The number is how many %s the row must hold. One too few or too many would put the texts out
    // of step with the arguments.
    const std::pair<const char*, int> labels[] = {
        {"EVENTSUM_PLAGUE_CONTINUES", 1},
        {"EVENTMSG_PLAGUE_CONTINUES", 3},
        {"EVENTSUM_VARUINFEST_CONTINUES", 1},
        {"EVENTMSG_VARUINFEST_CONTINUES", 3},
        {"EVENTSUM_PLAGUE_CONTAINED", 2},
        {"EVENTMSG_PLAGUE_CONTAINED", 2},
        {"EVENTSUM_VARUINFEST_CONTAINED", 2},
        {"EVENTMSG_VARUINFEST_CONTAINED", 2},
        {"EVENTSUM_PLAGUE_DESTROYEDBY", 1},
        {"EVENTMSG_PLAGUE_DESTROYEDBY", 1},
        {"EVENTSUM_VARUINFEST_DESTROYEDBY", 1},
        {"EVENTMSG_VARUINFEST_DESTROYEDBY", 1},
        {"EVENTSUM_SLAVES_DEAD", 1},
        {"EVENTMSG_SLAVES_DEAD", 1},
    };
    const std::string table = qvtest::ReadFile(qvtest::DataDir() / "Locale" / "English" / "Strings.csv");
    for (const auto& [label, arguments] : labels) {
        // The leading line break and the trailing comma make the label match whole and only at the
        // start of a row.
        const size_t at = table.find("\n" + std::string(label) + ",");
        ASSERT_NE(at, std::string::npos) << label;
        // Skips the line break that was matched. On a last row without one the length becomes
        // huge, and substr cuts it to what is there.
        const std::string row = table.substr(at + 1, table.find('\n', at + 1) - at - 1);
        int found = 0;
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            if (row[i] != '%')
                continue;
            found += row[i + 1] == 's' ? 1 : 0;
            EXPECT_TRUE(row[i + 1] == 's' || row[i + 1] == '%') << row;
            // Steps over the second character of the pair, so in "%%s" the two percent signs count
            // as one literal and the s is not taken for a placeholder.
            ++i;
        }
        EXPECT_EQ(found, arguments) << row;
    }
}

} // namespace
