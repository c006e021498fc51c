/*
 * Checks how named constants travel from text data files into program variables. A
 * GlobalConstEntry ties a variable to a key, a parser and a data file, but stays out of the table
 * until RegisterConstantsDeclaredIn is called with the source file that declares it. LoadAll then
 * reads the data files and hands each value to its entry's parser. The table is shared by the
 * whole program, so the fixture copies it before a test and rebuilds it afterwards.
 */
#include "engine/core/GlobalConsts.h"
#include "engine/core/FileSystem.h"
#include "engine/core/ScriptReader.h"

#include "ConstLoadSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// Restores the program's registrations after a test that resets or loads them.
class GlobalConstsTest : public ::testing::Test {
protected:
    // The copy holds pointers to the entries, so putting them back later restores the very same
    // objects. Shutting the file system down lets each test choose its own search root.
    void SetUp() override
    {
        m_Saved = GlobalConsts::GetEntries();
        FileSystem::Shutdown();
    }
    void TearDown() override
    {
        FileSystem::Shutdown();
        // Reset has to come before the loop: entries made inside a test are locals that are gone
        // by now, and the table would otherwise keep pointing at them.
        GlobalConsts::Reset();
        for (auto& [key, entry] : m_Saved)
            GlobalConsts::Register(entry);
    }
    void Put(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        qvtest::WriteFile(path, text);
    }
    GlobalConstTable m_Saved;
    qvtest::ScopedTempDir m_Dir;
};

TEST_F(GlobalConstsTest, LoadAllReadsEachFileOnceAndWarns)
{
    // The text mixes a key in another case, a repeated key, a block with a nested block, and an
    // unknown key. SHIP_B stands after the block, so it gets its value only if reading resumes at
    // the right brace.
    Put("Data/Combat/Ship.txt", "ship_a 5\n"
                                "SHIP_COLOR \"300 -5 128\"\n"
                                "SHIP_A 7\n"
                                "Extra {\n SHIP_C 9\n Inner { x y }\n}\n"
                                "UNKNOWN_KEY 1\n"
                                "SHIP_B 2.5\n");
    GlobalConsts::Reset();
    // These starting values differ from what the file holds, so a variable that was not written
    // can be told from one that was.
    int32_t a = -1, c = -1, missing = 11;
    float b = 0.0f;
    float color[4] = {};
    // The four paths differ in letter case and slash direction yet must be taken as one file. None
    // of them has to match the spelling on disk.
    GlobalConstEntry ea(&a, "SHIP_A", ParseConstInt, "Data/Combat/ship.txt");
    GlobalConstEntry eb(&b, "SHIP_B", ParseConstFloat, "Data/Combat/Ship.txt");
    GlobalConstEntry ec(&c, "SHIP_C", ParseConstInt, "DATA/combat/SHIP.TXT");
    GlobalConstEntry ecolor(color, "SHIP_COLOR", ParseConstColor, "data\\Combat\\ship.txt");
    GlobalConstEntry em(&missing, "GONE", ParseConstInt, "Data/absent.txt");
    // Made, not registered, until this file's entries are.
    EXPECT_TRUE(GlobalConsts::GetEntries().empty());
    // Entries are picked by the source path that declared them, so naming another file leaves
    // these five waiting.
    RegisterConstantsDeclaredIn("engine/core/Other.cpp");
    EXPECT_TRUE(GlobalConsts::GetEntries().empty());
    RegisterConstantsDeclaredIn(__FILE__);
    EXPECT_EQ(GlobalConsts::GetEntries().size(), 5u);
    FileSystem::Initialise({"."});

    qvtest::CaptureFd err(2);
    // An absent file, a repeated key and a missing key produce warnings but do not make the load
    // fail.
    EXPECT_TRUE(GlobalConsts::LoadAll());
    std::string warnings = err.Text();
    err.Restore();

    EXPECT_EQ(a, 5); // the first value wins
    EXPECT_FLOAT_EQ(b, 2.5f);
    EXPECT_EQ(c, -1); // inside a block: skipped
    EXPECT_EQ(missing, 11);
    // Components are clamped to 0..255 and divided by 255: 300 gives 1, -5 gives 0, 128 gives
    // about 0.502. The alpha that was left out becomes 1.
    EXPECT_FLOAT_EQ(color[0], 1.0f);
    EXPECT_FLOAT_EQ(color[1], 0.0f);
    EXPECT_NEAR(color[2], 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(color[3], 1.0f);
    EXPECT_TRUE(GlobalConsts::IsLoaded());
    // One group for the four spellings, named as written by the first key (SHIP_A).
    const std::string expected =
        "Warning: GlobalConsts: Could not open Data/absent.txt.\n"
        "Warning: [Data/Combat/ship.txt] SHIP_A not recognized or is multiply defined.\n"
        "Warning: [Data/Combat/ship.txt] UNKNOWN_KEY not recognized or is multiply defined.\n"
        "Warning: [Data/Combat/ship.txt] SHIP_C expected but not found.\n";
    // The exact match also fixes the order: complaints about lines come in reading order, and a
    // key that was not found is reported after its file has been read.
    EXPECT_EQ(warnings, expected);

    qvtest::CaptureFd late(2);
    int32_t lateValue = 0;
    GlobalConstEntry lateEntry(&lateValue, "LATE", ParseConstInt, "Data/globals.txt");
    RegisterConstantsDeclaredIn(__FILE__);
    EXPECT_NE(late.Text().find("GlobalConsts: LATE being registered after loading const table.\n"),
              std::string::npos);
}

TEST_F(GlobalConstsTest, RegisteringAKeyTwiceOverrides)
{
    GlobalConsts::Reset();
    int32_t first = 0, second = 0;
    GlobalConstEntry e1(&first, "TWICE", ParseConstInt, "Data/t.txt");
    RegisterConstantsDeclaredIn(__FILE__);
    qvtest::CaptureFd err(2);
    // The key differs from e1's in case alone, which is enough to collide. The warning uses the
    // newer spelling.
    GlobalConstEntry e2(&second, "twice", ParseConstInt, "Data/t.txt");
    // e1 again changes nothing; e2 replaces it.
    RegisterConstantsDeclaredIn(__FILE__);
    EXPECT_EQ(err.Text(),
              "Warning: GlobalConsts: twice already registered. Overriding previous definition.\n");
    err.Restore();
    ASSERT_EQ(GlobalConsts::GetEntries().size(), 1u);
    EXPECT_EQ(GlobalConsts::GetEntries().begin()->second, &e2);
}

TEST(GlobalConstParsers, Conversions)
{
    float degrees = 7.0f;
    // 90 * pi / 180 is 1.5708. Text that is not a number leaves the earlier result in place.
    ParseConstDegrees(&degrees, "90");
    EXPECT_FLOAT_EQ(degrees, 1.57079633f);
    ParseConstDegrees(&degrees, "junk");
    EXPECT_FLOAT_EQ(degrees, 1.57079633f);
    int32_t rect[4] = {9, 9, 9, 9};
    // A short rectangle is filled up with zeros, unlike ParseConstVec3 below, which keeps the old
    // value of each component the text lacks.
    ParseConstIntRect(rect, "1 2");
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{1, 2, 0, 0}));
    float v[3] = {4, 5, 6};
    ParseConstVec3(v, "1");
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1, 5, 6}));
    float color[4];
    // 51 / 255 is 0.2 and 102 / 255 is 0.4; here the fourth number sets alpha.
    ParseConstColor(color, "0 51 255 102");
    const float expected[4] = {0.0f, 0.2f, 1.0f, 0.4f};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(color[k], expected[k], 1e-6f);
    std::string text;
    ParseConstString(&text, "a b");
    EXPECT_EQ(text, "a b");
    int32_t i = 3;
    ParseConstInt(&i, "");
    EXPECT_EQ(i, 3);
}

// Every constant the program registers has a value in its data file.
TEST_F(GlobalConstsTest, EveryRegisteredConstantHasAValue)
{
    // With an empty table the loop below would pass without checking anything.
    ASSERT_FALSE(m_Saved.empty());
    FileSystem::Initialise({qvtest::DataDir().string()});
    std::map<std::string, std::set<std::string, CaseInsensitiveLess>, CaseInsensitiveLess> keysByFile;
    for (const auto& [key, entry] : m_Saved) {
        // Each data file is parsed once, when the first constant that names it comes up; later
        // constants reuse the collected keys.
        auto found = keysByFile.find(entry->m_DataFile);
        if (found == keysByFile.end()) {
            found = keysByFile.emplace(entry->m_DataFile, std::set<std::string, CaseInsensitiveLess>()).first;
            ScriptReader reader;
            ASSERT_TRUE(reader.Open(entry->m_DataFile))
                << "no data file " << entry->m_DataFile << " for " << key;
            ScriptEntry line;
            // Top-level values alone are collected, because LoadAll ignores those inside blocks.
            // The opening brace has already been read, so SkipBlock starts at depth 1.
            while (reader.ReadEntry(line) == SCRIPT_OK) {
                if (line.m_Kind == SCRIPT_ENTRY_VALUE)
                    found->second.insert(line.m_Key);
                else if (line.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN && reader.SkipBlock(1) != SCRIPT_OK)
                    break;
            }
        }
        EXPECT_TRUE(found->second.count(key)) << key << " has no value in " << entry->m_DataFile;
    }
    // Loading the shipped data warns about nothing but the keys of the game's
    // own libraries, which this program does not hold.
    GlobalConsts::Reset();
    for (auto& [key, entry] : m_Saved)
        GlobalConsts::Register(entry);
    qvtest::CaptureFd err(2);
    GlobalConsts::LoadAll();
    EXPECT_EQ(qvtest::WithoutUnregisteredKeyWarnings(err.Text()), "");
    err.Restore();
    EXPECT_EQ(g_BrimTextMargin, 4);
}

} // namespace
