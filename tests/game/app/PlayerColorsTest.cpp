// The player colour file read into the colour table, the colours' stream form
// over the loaded table, the shipped colour file, and the application's
// start-up and shutdown of the colour, badge and avatar lists.
#include "game/app/PlayerColors.h"
#include "engine/core/FileSystem.h"
#include "engine/core/TextFileStream.h"
#include "game/app/Application.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"
#include "game/defs/PlayerColor.h"

#include <gtest/gtest.h>

#include "LoggedCall.h"
#include "TestSupport.h"

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace {

// A folder of its own with the colour file written into it, mounted as the
// only data folder.
class PlayerColorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mounts from an earlier test are dropped so that the temporary folder is the only place
        // the colour file can come from.
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
        std::filesystem::create_directories("Data/Strategy");
    }
    void TearDown() override
    {
        // The colour table is shared by the whole program, so entries left in it would reach the
        // next test.
        PlayerColors::Clear();
        FileSystem::Shutdown();
    }

    // Loads the text as the colour file; what the load wrote to stderr.
    std::string LoadText(const std::string& text)
    {
        qvtest::WriteFile("Data/Strategy/playercolors.txt", text);
        // The capture starts after the file is written, so only output of the load itself is
        // collected. The load must succeed even when no line gives a usable colour, as with the
        // reserved ids below.
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(PlayerColors::Load());
        return err.Text();
    }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(PlayerColorsTest, ALineGivesATableColourWithBothColoursAndNoExclusion)
{
    EXPECT_EQ(LoadText("3 255 128 0\n"), "");
    ASSERT_EQ(PlayerColorCount(), 1);
    const PlayerColorEntry* entry = GetPlayerColor(0);
    ASSERT_NE(entry, nullptr);
    // The id fills only the first byte of the code and the other three stay 0.
    const uint8_t code[4] = {3, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entry->m_Color.m_Code[i], code[i]) << i;
    // The line gives 0 to 255 per channel and the table holds 0 to 1, so 128 becomes about 0.502.
    // Alpha is not in the line and comes out as 1.
    const float expected[4] = {1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
    const float colour[4] = {entry->m_Color.m_Red, entry->m_Color.m_Green, entry->m_Color.m_Blue,
                             entry->m_Color.m_Alpha};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(colour[i], expected[i]) << i;
        EXPECT_FLOAT_EQ(entry->m_Values[i], expected[i]) << i;
    }
    EXPECT_NEAR(entry->m_Color.m_Green, 0.502f, 0.0005f);
    EXPECT_FALSE(entry->m_bExcluded);
    // With one colour loaded, 1 is the first index past the end. Both sides of the range answer
    // with null.
    EXPECT_EQ(GetPlayerColor(1), nullptr);
    EXPECT_EQ(GetPlayerColor(-1), nullptr);
}

TEST_F(PlayerColorsTest, ReservedShortAndRepeatedLinesAreLeftOut)
{
    // Each row: file text, the colours loaded as id:red, what the log must hold.
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"0 10 10 10\n", "", "PlayerColors: Color ID 0 is reserved.\n"},
        {"255 1 2 3\n", "", "PlayerColors: Color ID -1 is reserved.\n"},
        {"256 1 2 3\n", "", "PlayerColors: Color ID 0 is reserved.\n"},
        {"5 10 0 0\n5 20 0 0\n", "5:10 ", ""},
        // Values are taken modulo 256; a short line is dropped silently and
        // lends no numbers to the next one.
        {"7 300 0 0\n8 1 2\n9 3 0 0\n", "7:44 9:3 ", ""},
        {"// colours\n\n4 1 1 1 // red-ish\r\n", "4:1 ", ""},
    };
    // The cases share one table without clearing it, so each load must replace the colours of the
    // one before. Ids wrap into a signed byte: 255 is reported as -1 and 256 as 0. Red wraps as
    // well, 300 becoming 44, and of two lines with id 5 the first one stays.
    for (const auto& [text, colours, warning] : cases) {
        const std::string log = LoadText(text);
        std::string loaded;
        // Half is added before the cut to a whole number, because 44 / 255 * 255 in floats may
        // land just below 44 and would otherwise print as 43.
        for (const PlayerColorEntry& entry : GetPlayerColorTable())
            loaded += std::to_string(entry.m_Color.m_Code[0]) + ":" +
                      std::to_string(static_cast<int>(entry.m_Color.m_Red * 255.0f + 0.5f)) + " ";
        EXPECT_EQ(loaded, colours) << text;
        // A case without a warning demands a silent load; a case with one only has to contain it.
        if (*warning)
            EXPECT_NE(log.find(warning), std::string::npos) << text << log;
        else
            EXPECT_EQ(log, "") << text;
    }
}

TEST_F(PlayerColorsTest, AMissingFileFailsAndKeepsTheTable)
{
    LoadText("2 1 2 3\n");
    std::filesystem::remove("Data/Strategy/playercolors.txt");
    qvtest::CaptureFd err(2);
    // The load has to find the file missing before it touches the table, or the colour loaded
    // above would be lost.
    EXPECT_FALSE(PlayerColors::Load());
    EXPECT_NE(err.Text().find("PlayerColors: cannot open Data/Strategy/playercolors.txt"), std::string::npos);
    EXPECT_EQ(PlayerColorCount(), 1);
}

TEST_F(PlayerColorsTest, StreamColoursResolveOverTheLoadedTable)
{
    LoadText("3 255 128 0\n");
    PlayerColor key;
    key.m_Code[0] = 3;
    ASSERT_NE(FindPlayerColor(key), nullptr);
    key.m_Code[1] = 1;
    EXPECT_EQ(FindPlayerColor(key), nullptr) << "the whole code is the key";

    // Id 255 with bytes 0, 0, 255; id 9, which the table lacks; id 3, which it holds.
    const std::string text = "TXT\n -1\n 0\n 0\n -1\n 9\n 3\n";
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    const float expected[3][4] = {
        {0.0f, 0.0f, 1.0f, 1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 128.0f / 255.0f, 0.0f, 1.0f},
    };
    // The three colours are read one after another from the same stream. Id 255 takes three more
    // values for its channels and the others take none, so a wrong count in one would spoil those
    // after it. The unknown id 9 gives white.
    for (const auto& want : expected) {
        PlayerColor colour;
        // 0.25 appears in none of the expected colours, so a channel that LoadCode left alone
        // would be noticed.
        colour.m_Red = colour.m_Green = colour.m_Blue = colour.m_Alpha = 0.25f;
        ASSERT_TRUE(colour.LoadCode(in));
        const float got[4] = {colour.m_Red, colour.m_Green, colour.m_Blue, colour.m_Alpha};
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], want[i]) << i;
    }
}

TEST_F(PlayerColorsTest, TheShippedFileHoldsDistinctUsableColours)
{
    // The fixture mounted the temporary folder; this test needs the shipped data instead.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    qvtest::CaptureFd err(2);
    ASSERT_TRUE(PlayerColors::Load());
    EXPECT_EQ(err.Text(), "");
    EXPECT_GE(PlayerColorCount(), 14);
    std::set<std::tuple<float, float, float>> colours;
    for (const PlayerColorEntry& entry : GetPlayerColorTable()) {
        // 0 and 255 are the reserved ids, which leaves 1 to 254.
        EXPECT_GE(entry.m_Color.m_Code[0], 1);
        EXPECT_LE(entry.m_Color.m_Code[0], 254);
        colours.emplace(entry.m_Values[0], entry.m_Values[1], entry.m_Values[2]);
    }
    // The set merges equal triples, so equal sizes mean that no two players can get the same
    // colour.
    EXPECT_EQ(colours.size(), GetPlayerColorTable().size());

    // The badge lookups of the shipped table ignore letter case.
    ASSERT_TRUE(BadgeTable::Load());
    const BadgeEntry* first = FindRaceEntryByIndex(0, 0);
    ASSERT_NE(first, nullptr);
    std::string upper = first->m_Name;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(FindRaceEntryByName(upper.c_str()), first);
    // The fixture clears only the colours, so the badges loaded here are cleared by hand.
    BadgeDictionary::Get().Clear();
}

TEST(PlayerColorsStartUp, TheApplicationReadsTheColoursAndClearsTheListsAtShutdown)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    Application application;
    StartupInfo info;
    info.m_ShowCommand = 0;
    bool started = false;
    const std::string log = qvtest::Logged([&] { started = application.Startup(info); });
    ASSERT_TRUE(started) << log;
    // The lists must be filled first, or the zeros after Shutdown would prove nothing.
    EXPECT_GE(PlayerColorCount(), 14);
    EXPECT_GT(BadgeCount(0), 0);
    EXPECT_GT(AvatarCount(0), 0);
    application.Shutdown();
    EXPECT_EQ(PlayerColorCount(), 0);
    EXPECT_EQ(BadgeCount(0), 0);
    EXPECT_EQ(AvatarCount(0), 0);
}

} // namespace
