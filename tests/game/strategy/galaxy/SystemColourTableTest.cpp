#include "game/strategy/galaxy/SystemColourTable.h"

#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RandomSource.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using modeltest::LogCapture;

class SystemColourFileTest : public ::testing::Test {
protected:
    void SetUp() override { FileSystem::Shutdown(); }
    void TearDown() override { FileSystem::Shutdown(); }

    // Loads the text as the star colour file; the warnings go to outWarnings.
    bool Load(const std::string& text, SystemColourTable& table, std::string& outWarnings)
    {
        std::filesystem::create_directories("Data/Strategy");
        qvtest::WriteFile(SystemColourTable::kDefaultFile, text);
        FileSystem::Initialise({"."});
        LogCapture log;
        const bool loaded = table.LoadFromFile(SystemColourTable::kDefaultFile);
        outWarnings = log.Err();
        return loaded;
    }

    qvtest::ScopedTempDir m_Dir;
};

void ExpectColour(const SystemColourTable::Entry& entry, const char* name, float red, float green, float blue,
                  float alpha)
{
    EXPECT_EQ(entry.m_Name, name);
    EXPECT_NEAR(entry.m_Colour.m_Red, red, 1e-5f) << name;
    EXPECT_NEAR(entry.m_Colour.m_Green, green, 1e-5f) << name;
    EXPECT_NEAR(entry.m_Colour.m_Blue, blue, 1e-5f) << name;
    EXPECT_NEAR(entry.m_Colour.m_Alpha, alpha, 1e-5f) << name;
}

// Numbers are on the 0 to 255 scale, a missing one is 255, and entries keep
// the file's order; comments and blank lines are no entries.
TEST_F(SystemColourFileTest, ReadsNamedColoursInFileOrder)
{
    SystemColourTable table;
    std::string warnings;
    ASSERT_TRUE(Load("// star colours\n"
                     "Red \"255 0 0\"\n"
                     "\n"
                     "Pale 128\n"
                     "Dim \"51 102 153 0\"\n"
                     "Plain \"\"\n",
                     table, warnings));
    EXPECT_EQ(warnings, "");
    ASSERT_EQ(table.GetEntryCount(), 4);
    ExpectColour(table.m_Entries[0], "Red", 1.0f, 0.0f, 0.0f, 1.0f);
    ExpectColour(table.m_Entries[1], "Pale", 0.50196f, 1.0f, 1.0f, 1.0f);
    ExpectColour(table.m_Entries[2], "Dim", 0.2f, 0.4f, 0.6f, 0.0f);
    ExpectColour(table.m_Entries[3], "Plain", 1.0f, 1.0f, 1.0f, 1.0f);
}

// Every broken line is logged and skipped; the lines around it still load.
TEST_F(SystemColourFileTest, SkipsBrokenLinesWithALogLine)
{
    struct Case {
        const char* m_pLine;
        const char* m_pLogged;
    };
    const Case cases[] = {
        {"\"\" \"10 20 30\"\n", "bad colour \"\""},    {"Hot \"300 0 0\"\n", "bad colour \"Hot\""},
        {"Cold \"-1 0 0\"\n", "bad colour \"Cold\""},  {"Word \"12 green 7\"\n", "bad colour \"Word\""},
        {"Glued \"12x 7\"\n", "bad colour \"Glued\""}, {"Many \"1 2 3 4 5\"\n", "bad colour \"Many\""},
        {"Odd nan\n", "bad colour \"Odd\""},           {"Block {\n}\n", "bad colour \"Block\""},
    };
    for (const Case& c : cases) {
        SystemColourTable table;
        table.AddEntry("Stale", StarColour());
        std::string warnings;
        ASSERT_TRUE(
            Load(std::string("Before \"0 0 255\"\n") + c.m_pLine + "After \"0 255 0\"\n", table, warnings))
            << c.m_pLine;
        EXPECT_NE(warnings.find("SystemColourTable::LoadFromFile: "), std::string::npos) << warnings;
        EXPECT_NE(warnings.find(c.m_pLogged), std::string::npos) << warnings;
        ASSERT_EQ(table.GetEntryCount(), 2) << c.m_pLine;
        EXPECT_EQ(table.m_Entries[0].m_Name, "Before");
        EXPECT_EQ(table.m_Entries[1].m_Name, "After");
    }
}

// A name that ends the file without a value is logged; the rest stays.
TEST_F(SystemColourFileTest, LogsANameWithoutValueAtTheEnd)
{
    SystemColourTable table;
    std::string warnings;
    ASSERT_TRUE(Load("Blue \"0 0 255\"\nLonely", table, warnings));
    EXPECT_NE(warnings.find("\"Lonely\" has no value"), std::string::npos) << warnings;
    ASSERT_EQ(table.GetEntryCount(), 1);
    EXPECT_EQ(table.m_Entries[0].m_Name, "Blue");
}

// Without the file the table is empty, and drawing from it gives white
// without a draw.
TEST_F(SystemColourFileTest, MissingFileGivesAnEmptyTable)
{
    FileSystem::Initialise({"."});
    SystemColourTable table;
    table.AddEntry("Stale", StarColour());
    LogCapture log;
    EXPECT_FALSE(table.LoadFromFile(SystemColourTable::kDefaultFile));
    EXPECT_NE(log.Err().find("SystemColourTable::LoadFromFile: cannot read Data/Strategy/starcolors.txt"),
              std::string::npos)
        << log.Err();
    EXPECT_EQ(table.GetEntryCount(), 0);
    EXPECT_FALSE(table.LoadFromFile(nullptr));

    RandomSource random(7);
    RandomSource untouched(7);
    const StarColour colour = table.PickColor(&random);
    EXPECT_EQ(colour.m_Red, 1.0f);
    EXPECT_EQ(colour.m_Alpha, 1.0f);
    EXPECT_EQ(random.StateChecksum(), untouched.StateChecksum());
}

// A table made from a missing file or from one without entries still has a
// colour to draw: white, named "Default", with the warning.
TEST_F(SystemColourFileTest, AnEmptyTableHoldsWhiteAsTheDefault)
{
    std::filesystem::create_directories("Data/Strategy");
    qvtest::WriteFile("Data/Strategy/comments.txt", "// nothing but a comment\n");
    FileSystem::Initialise({"."});
    for (const char* path : {"Data/Strategy/missing.txt", "Data/Strategy/comments.txt"}) {
        LogCapture log;
        const SystemColourTable table(path);
        EXPECT_NE(log.Err().find("Empty system color table, adding white as a default.\n"), std::string::npos)
            << path << ": " << log.Err();
        ASSERT_EQ(table.GetEntryCount(), 1) << path;
        ExpectColour(table.m_Entries[0], "Default", 1.0f, 1.0f, 1.0f, 1.0f);
    }
    LogCapture log;
    qvtest::WriteFile(SystemColourTable::kDefaultFile, "Red \"255 0 0\"\n");
    const SystemColourTable table(SystemColourTable::kDefaultFile);
    EXPECT_EQ(log.Err(), "");
    ASSERT_EQ(table.GetEntryCount(), 1);
    ExpectColour(table.m_Entries[0], "Red", 1.0f, 0.0f, 0.0f, 1.0f);
}

// The shipped file loads without a warning, and its names are single words
// that the battles' sky names can carry (they split at "-") and that name one
// colour each.
TEST_F(SystemColourFileTest, ShippedFileLoadsCleanly)
{
    FileSystem::Initialise({qvtest::DataDir().string()});
    SystemColourTable table;
    LogCapture log;
    ASSERT_TRUE(table.LoadFromFile(SystemColourTable::kDefaultFile));
    EXPECT_EQ(log.Err(), "");
    EXPECT_GE(table.GetEntryCount(), 5);
    std::set<std::string> names;
    for (const SystemColourTable::Entry& entry : table.m_Entries) {
        EXPECT_EQ(entry.m_Name.find_first_of("- \t"), std::string::npos) << entry.m_Name;
        EXPECT_TRUE(names.insert(entry.m_Name).second) << entry.m_Name;
        EXPECT_EQ(table.FindColourName(entry.m_Colour), entry.m_Name);
        EXPECT_GT(entry.m_Colour.m_Alpha, 0.0f) << entry.m_Name;
    }
}

} // namespace
