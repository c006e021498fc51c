#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RandomSource.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/server/SystemNameGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using modeltest::LogCapture;
using servertest::ServerWorld;

std::vector<std::string> Draw(SystemNameGenerator& generator, RandomSource& random, int32_t species,
                              int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(generator.GetName(random, species));
    return names;
}

std::multiset<std::string> Set(const std::vector<std::string>& names, size_t first, size_t count)
{
    return std::multiset<std::string>(names.begin() + static_cast<std::ptrdiff_t>(first),
                                      names.begin() + static_cast<std::ptrdiff_t>(first + count));
}

// Each pass hands out every name once in random order; the next pass adds
// the next numeral.
TEST(SystemNameGenerator, ThreeNamesDrawnSevenTimes)
{
    SystemNameGenerator generator = SystemNameGenerator::FromText("Roru {\nAlpha\nBeta\nGamma\n}\n");
    RandomSource random(17);
    const std::vector<std::string> names = Draw(generator, random, SPECIES_RORU, 7);
    EXPECT_EQ(Set(names, 0, 3), (std::multiset<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Set(names, 3, 3), (std::multiset<std::string>{"Alpha II", "Beta II", "Gamma II"}));
    EXPECT_TRUE(names[6].ends_with(" III")) << names[6];
    EXPECT_EQ(generator.GetTotalCount(), 7);

    // The order is the random source's: the same seed, the same names.
    SystemNameGenerator twin = SystemNameGenerator::FromText("Roru {\nAlpha\nBeta\nGamma\n}\n");
    RandomSource twinRandom(17);
    EXPECT_EQ(Draw(twin, twinRandom, SPECIES_RORU, 7), names);
}

// From the eleventh pass on the numeral is the pass number.
TEST(SystemNameGenerator, OneNameCountsItsPasses)
{
    SystemNameGenerator generator = SystemNameGenerator::FromText("general {\nSolo\n}\n");
    RandomSource random(3);
    const std::vector<std::string> names = Draw(generator, random, -1, 12);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Solo", "Solo II", "Solo III", "Solo IV", "Solo V", "Solo VI",
                                        "Solo VII", "Solo VIII", "Solo IX", "Solo X", "Solo 11", "Solo 12"}));
}

// A species without names falls back to the general list, and without
// general names to numbered names that count every name handed out.
TEST(SystemNameGenerator, EmptyListsFallBack)
{
    SystemNameGenerator generator =
        SystemNameGenerator::FromText("Human {\nHearth\n}\ngeneral {\nCommon\n}\n");
    RandomSource random(5);
    EXPECT_EQ(generator.GetName(random, SPECIES_VARU), "Common");
    EXPECT_EQ(generator.GetName(random, SPECIES_HUMAN), "Hearth");
    EXPECT_EQ(generator.GetName(random, 9), "Common II");

    SystemNameGenerator empty = SystemNameGenerator::FromText("");
    EXPECT_EQ(Draw(empty, random, SPECIES_HUMAN, 3),
              (std::vector<std::string>{"System 001", "System 002", "System 003"}));
}

// Block names ignore case, lines are names whole, empty lines are skipped and
// a name read before (in any block) is ignored; anything else is logged.
TEST(SystemNameGenerator, ReadsBlocksOfWholeLines)
{
    LogCapture log;
    SystemNameGenerator generator = SystemNameGenerator::FromText("// a comment\n"
                                                                  "GENERAL {\n"
                                                                  "  Far  Harbour \n"
                                                                  "\n"
                                                                  "Tor\n"
                                                                  "}\n"
                                                                  "stray value\n"
                                                                  "Moons {\n"
                                                                  "Lost\n"
                                                                  "}\n"
                                                                  "lonely\n"
                                                                  "varu { // the hive\n"
                                                                  "Tor\n"
                                                                  "Kesh\n"
                                                                  "}\n");
    EXPECT_EQ(generator.GetNames(-1), (std::vector<std::string>{"Far  Harbour", "Tor"}));
    EXPECT_EQ(generator.GetNames(SPECIES_VARU), (std::vector<std::string>{"Kesh"}));
    EXPECT_TRUE(generator.GetNames(SPECIES_HUMAN).empty());
    const std::string warnings = log.Warnings();
    EXPECT_NE(warnings.find("SystemNameGenerator: field outside of name block\n"), std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("  [Moons] unrecognized species\n"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("SystemNameGenerator: unsupported block: Moons\n"), std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("SystemNameGenerator: ignoring duplicate: Tor\n"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("Lost"), std::string::npos) << warnings;
}

// The shipped file names a 400-system galaxy from its general block alone,
// and every playable species has names of its own.
TEST(SystemNameGenerator, ShippedFileHasEnoughNames)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    LogCapture log;
    SystemNameGenerator generator(SystemNameGenerator::kDefaultFile);
    FileSystem::Shutdown();
    EXPECT_EQ(log.Warnings(), "");
    EXPECT_GE(generator.GetNames(-1).size(), 300u);
    size_t total = generator.GetNames(-1).size();
    for (int32_t species : kPlayableSpecies) {
        EXPECT_GE(generator.GetNames(species).size(), 40u) << SpeciesName(species);
        total += generator.GetNames(species).size();
    }
    EXPECT_GE(total, 400u);
}

class NameSystemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        std::filesystem::create_directories("Data/Strategy");
    }
    void TearDown() override { FileSystem::Shutdown(); }
    void WriteNames(const std::string& text)
    {
        qvtest::WriteFile(SystemNameGenerator::kDefaultFile, text);
        FileSystem::Initialise({"."});
    }

    qvtest::ScopedTempDir m_Dir;
};

// Colonies first, then the systems near each home, nearest first (of equally
// near ones the later), then the rest from the general names; a named system
// keeps its name.
TEST_F(NameSystemsTest, HomesNameTheirSurroundings)
{
    WriteNames("general {\nOpen\n}\nHuman {\nHearth\n}\n");
    ServerWorld world(2, 0);
    StrategyServer& server = world.m_Server;
    const float xs[] = {0.0f, 10.0f, -10.0f, 90.0f, 30.0f, 500.0f};
    for (size_t i = 0; i < std::size(xs); ++i) {
        StarSystem* system = server.CreateSystem(servertest::SystemId(static_cast<int32_t>(i)));
        system->m_Position = Vec3(xs[i], 0.0f, 0.0f);
    }
    world.Player(0).m_Species = SPECIES_HUMAN;
    server.SetUpColony(&world.Player(0), server.GetStarSystem(0), true);
    // A colony far away of a player without a home.
    world.Player(1).m_Species = SPECIES_VARU;
    server.GetStarSystem(5)->m_pOwner = &world.Player(1);
    server.GetStarSystem(4)->m_Name = "Kept";

    server.NameSystems();
    const std::vector<std::string> expected = {"Hearth",  "Hearth III", "Hearth II",
                                               "Open II", "Kept",       "Open"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(server.GetStarSystem(static_cast<int32_t>(i))->m_Name, expected[i]) << i;
}

// Without the name file every system is numbered in the order names are
// handed out.
TEST_F(NameSystemsTest, MissingFileNumbersTheSystems)
{
    FileSystem::Initialise({"."});
    ServerWorld world(1, 0);
    StrategyServer& server = world.m_Server;
    for (int32_t i = 0; i < 3; ++i)
        server.CreateSystem(servertest::SystemId(i))->m_Position = Vec3(static_cast<float>(i) * 500.0f, 0, 0);
    server.GetStarSystem(2)->m_pOwner = &world.Player(0);
    server.NameSystems();
    EXPECT_EQ(server.GetStarSystem(2)->m_Name, "System 001");
    EXPECT_EQ(server.GetStarSystem(0)->m_Name, "System 002");
    EXPECT_EQ(server.GetStarSystem(1)->m_Name, "System 003");
}

} // namespace
