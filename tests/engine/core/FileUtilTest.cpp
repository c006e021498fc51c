/*
 * Exercises the file helpers against real files that each fixture test writes into its own
 * temporary current directory. The fixture mounts that directory through the process-wide
 * FileSystem, so reads by relative name reach what the test has just written. Expected results are
 * fixed by hand or taken from the mounted listing, and warnings are checked by capturing
 * descriptor 2 around the failing call. The file name checks touch no files and run without the
 * fixture. The directory tests look at the disk through std::filesystem, so they do not depend on
 * the code under test.
 */
#include "engine/core/FileUtil.h"

#include "engine/core/CsvReader.h"
#include "engine/core/FileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// A fresh current directory mounted as the only data source.
class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FileSystem is shared by the whole process, so an instance left by another test is
        // dropped before this directory is mounted.
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
    }
    void TearDown() override { FileSystem::Shutdown(); }
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the
    // directory outlives the mount.
    qvtest::ScopedTempDir m_Dir;
};

TEST_F(FileUtilTest, SizeExistenceAndCrc)
{
    qvtest::WriteFile("check.txt", "123456789");
    EXPECT_EQ(GetFileSize("check.txt"), 9u);
    EXPECT_EQ(GetFileSize("missing.txt"), 0u);
    EXPECT_TRUE(FileExists("check.txt"));
    EXPECT_FALSE(FileExists("missing.txt"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));

    // The standard check value of CRC-32.
    EXPECT_EQ(ComputeFileCrc("check.txt"), 0xCBF43926u);
    qvtest::WriteFile("empty.txt", "");
    EXPECT_EQ(ComputeFileCrc("empty.txt"), 0u);
    qvtest::CaptureFd err(2);
    // A missing file gives the same 0 as an empty one; the warning is what tells them apart.
    EXPECT_EQ(ComputeFileCrc("missing.txt"), 0u);
    EXPECT_EQ(err.Text(), "Warning: crc file load failed (missing.txt)\n");
}

TEST_F(FileUtilTest, PickRandomFileIsReproducible)
{
    for (const char* name : {"m1.ogg", "m2.ogg", "m3.ogg", "other.txt"})
        qvtest::WriteFile(name, "x");
    std::vector<std::string> listed;
    // The picks below index into this listing, so the test relies on its order and not on the
    // order in which the files were written.
    FileSystem::Get()->ListFiles("*.ogg", listed);
    ASSERT_EQ(listed.size(), 3u);

    int32_t seedA = 5, seedB = 5;
    std::string first, second;
    // The seed is advanced in place first and the new value picks the file, so equal seeds give
    // equal picks and equal follow-up seeds.
    ASSERT_TRUE(PickRandomFile(&first, "*.ogg", seedA));
    ASSERT_TRUE(PickRandomFile(&second, "*.ogg", seedB));
    EXPECT_EQ(first, second);
    EXPECT_EQ(seedA, seedB);
    EXPECT_EQ(seedA, static_cast<int32_t>(5u * 1664525u + 1013904223u));
    // Seed 5 becomes 1022226848, which leaves 2 modulo 3, so the third listed file is expected.
    EXPECT_EQ(first, listed[static_cast<uint32_t>(seedA) % 3]);

    // A seed that turns negative picks by its magnitude, INT32_MIN included.
    int32_t toMinimum = static_cast<int32_t>(0xA5D60FE5u);
    ASSERT_TRUE(PickRandomFile(&first, "*.ogg", toMinimum));
    EXPECT_EQ(toMinimum, INT32_MIN);
    // The magnitude of INT32_MIN does not fit in int32_t, so the expected index is computed
    // unsigned: 2147483648 % 3 is 2.
    EXPECT_EQ(first, listed[2147483648u % 3]);

    // Without a name wanted the seed stays; without matches the result is false.
    int32_t untouched = 9;
    EXPECT_TRUE(PickRandomFile(nullptr, "*.ogg", untouched));
    EXPECT_EQ(untouched, 9);
    EXPECT_FALSE(PickRandomFile(&first, "*.wav", untouched));
}

TEST_F(FileUtilTest, TimestampShape)
{
    // regex_match must cover the whole string: four digits, then four groups of a dash and two
    // digits, with nothing before or after.
    EXPECT_TRUE(std::regex_match(FormatTimestamp(), std::regex("[0-9]{4}(-[0-9]{2}){4}")));
}

// Joins the rows it is handed into one string, so a single comparison checks their content, number
// and order.
class CountingRows : public CsvRowHandler {
public:
    // ParseRow reads cells[0] and cells[1], so this count must not drop below 2.
    int GetColumnCount() override { return 2; }
    bool ParseRow(char** cells, const char* path, int lineNumber) override
    {
        m_Text += std::string(cells[0]) + "=" + cells[1] + ";";
        return true;
    }
    std::string m_Text;
};

TEST_F(FileUtilTest, ParseCsvFileReadsThroughTheFileSystem)
{
    qvtest::WriteFile("Table.csv", "# label,text\r\nHELLO,\"Hi, there\"\r\nBYE,Later\r\n");
    CountingRows rows;
    // The file was written as Table.csv, so the lookup has to ignore case. The # line yields no
    // row, the quoted comma stays inside its cell, and no carriage return reaches the text.
    EXPECT_TRUE(ParseCSVFile("table.csv", rows));
    EXPECT_EQ(rows.m_Text, "HELLO=Hi, there;BYE=Later;");

    CsvReader reader;
    // Open refuses a null path, and a column count of zero even when the file exists.
    EXPECT_FALSE(reader.Open(nullptr, 2));
    EXPECT_FALSE(reader.Open("table.csv", 0));

    qvtest::CaptureFd err(2);
    EXPECT_FALSE(ParseCSVFile("missing.csv", rows));
    EXPECT_EQ(err.Text(), "Warning: [missing.csv] Failed to read CSV file.\n");
}

} // namespace

TEST(FileNameTest, ValidNamesHoldNoneOfTheNineCharacters)
{
    EXPECT_STREQ(InvalidFileNameChars(), "\\/:*?\"<>|");
    EXPECT_TRUE(IsValidFileName("My Game 2"));
    // Only forbidden characters are looked for, so the empty name passes.
    EXPECT_TRUE(IsValidFileName(""));
    for (const char* bad : {"a:b", "what?", "a/b", "a\\b", "x*", "\"q\"", "<", ">", "|"})
        EXPECT_FALSE(IsValidFileName(bad)) << bad;
}

TEST_F(FileUtilTest, CreateDirectoriesMakesEveryPrefix)
{
    namespace fs = std::filesystem;
    // With true the last component counts as a file name: SavedGames and SavedGames/Team are made,
    // file.sav is not.
    EXPECT_TRUE(CreateDirectories("SavedGames/Team/file.sav", true));
    EXPECT_TRUE(fs::is_directory("SavedGames/Team"));
    EXPECT_FALSE(fs::exists("SavedGames/Team/file.sav"));

    // A trailing separator and backslashes; an existing directory stays.
    EXPECT_TRUE(CreateDirectories("Temp\\Incoming/Maps/", false));
    EXPECT_TRUE(fs::is_directory("Temp/Incoming/Maps"));
    EXPECT_TRUE(CreateDirectories("SavedGames", false));
    EXPECT_TRUE(fs::is_directory("SavedGames/Team"));
}

// Runs accepted and refused paths through CreateDirectories and checks the return value, the disk
// and the log for each.
TEST_F(FileUtilTest, CreateDirectoriesStaysInsideTheWorkingFolder)
{
    namespace fs = std::filesystem;
    // The working folder sits one level down, so whatever escapes it still
    // lands inside the test's own folder, where the test can look for it.
    const fs::path outer = m_Dir.Path();
    fs::create_directories(outer / "work");
    fs::current_path(outer / "work");
    const std::string absolute = (outer / "abs" / "deeper").string();
    std::string backslashed = (outer / "abs2" / "x").string();
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    struct Case {
        std::string path;
        bool hasFileName;
        bool made;
        const char* madeOrNot; // relative to the outer folder
    };
    // Parent steps are refused even where they would end inside the folder, as in Maps/.., and
    // work/Maps must then be absent: a refused path leaves no leading part behind. Names that
    // merely begin with dots, such as ..x and ..., are ordinary directories.
    const Case cases[] = {
        {"../escaped/deeper", false, false, "escaped"},
        {"..\\escaped2\\deeper", false, false, "escaped2"},
        {"Maps/../../outside/x.map", true, false, "outside"},
        {"Maps/../../outside2/x.map", false, false, "work/Maps"},
        {"Maps/..", false, false, "work/Maps"},
        {absolute, false, false, "abs"},
        {absolute + "/f.sav", true, false, "abs"},
        {backslashed, false, false, "abs2"},
        {"C:\\Games\\x.sav", true, false, "work/C:"},
        {"Maps/..x/y.map", true, true, "work/Maps/..x"},
        {"Maps/.../y", false, true, "work/Maps/.../y"},
        {"./Saved/./Team", false, true, "work/Saved/Team"},
    };
    for (const Case& c : cases) {
        std::string logged;
        {
            // The inner scope limits the capture to this one call, and the text is copied out
            // before the capture object goes.
            qvtest::CaptureFd err(2);
            EXPECT_EQ(CreateDirectories(c.path.c_str(), c.hasFileName), c.made) << c.path;
            logged = err.Text();
        }
        EXPECT_EQ(fs::exists(outer / c.madeOrNot), c.made) << c.path;
        if (c.made)
            EXPECT_EQ(logged, "") << c.path;
        else
            EXPECT_NE(logged.find("CreateDirectories: refused " + c.path), std::string::npos)
                << c.path << ": " << logged;
    }
    EXPECT_FALSE(CreateDirectories(nullptr, false));
    // Goes back to the fixture's directory, so the test ends in the folder it started from.
    fs::current_path(outer);
}
