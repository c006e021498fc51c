/*
 * Draws a long run of fleet names from fake players and checks that the suffixes follow the count
 * and that a second player gets the same sequence. The fixture sets up the file system first,
 * because the string table loads through a relative path, and shuts it down after each test.
 */
#include "game/strategy/model/FleetNames.h"
#include "ModelFakes.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"

#include <gtest/gtest.h>

namespace {

class FleetNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Initialise({qvtest::DataDir().string()});
        ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    }
    void TearDown() override { FileSystem::Shutdown(); }
};

TEST_F(FleetNamesTest, NamesCycleWithSuffixes)
{
    modeltest::TestPlayer player;
    std::vector<std::string> names;
    // A cycle has 24 names, so 241 draws make ten full cycles and one more. Index 215 is 8 * 24 +
    // 23, the last name of cycle 9, and index 240 opens cycle 11, where digits replace Roman
    // numerals.
    for (int32_t i = 0; i < 241; ++i)
        names.push_back(player.NextFleetName());
    EXPECT_EQ(names[0], "Alpha Fleet");
    EXPECT_EQ(names[23], "Omega Fleet");
    EXPECT_EQ(names[24], "Alpha Fleet II");
    EXPECT_EQ(names[215], "Omega Fleet IX");
    EXPECT_EQ(names[216], "Alpha Fleet X");
    EXPECT_EQ(names[240], "Alpha Fleet 11");
    EXPECT_EQ(player.GetNameCounter(), 241);

    // Another machine making the same fleets gets the same names.
    modeltest::TestPlayer twin;
    for (int32_t i = 0; i < 241; ++i)
        ASSERT_EQ(twin.NextFleetName(), names[static_cast<size_t>(i)]);
}

TEST_F(FleetNamesTest, CycleSuffixRule)
{
    EXPECT_EQ(AppendCycleSuffix("Name", "-", -3), "Name");
    EXPECT_EQ(AppendCycleSuffix("Name", "-", 1), "Name");
    EXPECT_EQ(AppendCycleSuffix("Name", "-", 4), "Name -IV");
    EXPECT_EQ(AppendCycleSuffix("Name", "", 11), "Name 11");
    // A counter from a damaged saved game still names a fleet.
    int32_t counter = -1;
    EXPECT_FALSE(NextFleetNameFromCounter(counter).empty());
}

} // namespace
