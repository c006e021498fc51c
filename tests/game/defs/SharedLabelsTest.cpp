/*
 * Checks the shared text labels against the English string table, and the player colour record
 * through its three forms: four float components, a four-byte code, and lines in a text stream.
 * The label test loads the table from the data folder and reads the global pointers afterwards.
 * The colour tests go from floats to code, from code to stream and back, and from code to
 * components by way of the colour table. That table, the default colour and the file system are
 * shared by the whole process, so each test that changes them puts them back before it ends.
 */
#include "game/defs/SharedLabels.h"
#include "game/defs/PlayerColor.h"

#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/core/TextFileStream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Every shared label receives a text from the English table.
TEST(SharedLabels, EnglishTableFillsEveryLabel)
{
    // Shutting down first drops whatever an earlier test left mounted, so the strings come from
    // the data folder given here.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    // The labels are read after the file system is gone, so their texts must not depend on an open
    // file.
    FileSystem::Shutdown();

    // Holds the addresses of the label pointers, not the texts. A failure prints the index in this
    // list, counted from 0: "label 6" is g_strCommonOn.
    const char* const* labels[] = {
        &g_strCommonPercent,
        &g_strCommonEtaStalled,
        &g_strCommonEtaOneTurn,
        &g_strCommonEtaNTurns,
        &g_strCommonPending,
        &g_strCommonSpeed,
        &g_strCommonOn,
        &g_strCommonOff,
        &g_strCommonEnabled,
        &g_strCommonDisabled,
        &g_strCommonTeam,
        &g_strCommon1Ship,
        &g_strCommonNShips,
        &g_strCommon1Turn,
        &g_strCommonNTurns,
        &g_strCommonMoveToTop,
        &g_strCommonMoveToBottom,
        &g_strChatErrCannotSend,
        &g_strChatErrSystemNick,
        &g_strMiscTurn,
        &g_strMiscDestinationAbbr,
        &g_strCommonDefaultPlayerName,
        &g_strCommonGamePaused,
    };
    for (size_t i = 0; i < sizeof(labels) / sizeof(labels[0]); ++i)
        EXPECT_STRNE(*labels[i], "") << "label " << i;
    // Two exact texts catch a label tied to the wrong row, which the test for non-empty text would
    // let through.
    EXPECT_STREQ(g_strCommonOn, "On");
    EXPECT_STREQ(g_strCommonMoveToBottom, "Move to Bottom");
    StringTable::ClearLoadedFlags();
}

// Byte 0 of the code is 255 for a custom colour, and bytes 1 to 3 hold red, green and blue times
// 255 with the fraction dropped: 0.5 gives 127.5 and so 127, where rounding would give 128.
TEST(PlayerColor, ColorFromFloatsTruncatesEachComponent)
{
    int owner = 0;
    PlayerColor c = ColorFromFloats(1.0f, 0.5f, 0.0f, &owner);
    EXPECT_EQ(c.m_Code[0], 255);
    EXPECT_EQ(c.m_Code[1], 255);
    EXPECT_EQ(c.m_Code[2], 127);
    EXPECT_EQ(c.m_Code[3], 0);
    // The float keeps the value passed in; going back through the byte would give 127 / 255, about
    // 0.498.
    EXPECT_FLOAT_EQ(c.m_Green, 0.5f);
    EXPECT_EQ(c.m_pOwner, &owner);

    // Out-of-range components saturate instead of wrapping.
    PlayerColor wide = ColorFromFloats(1.5f, -0.25f, 0.999f);
    EXPECT_EQ(wide.m_Code[1], 255);
    EXPECT_EQ(wide.m_Code[2], 0);
    // 0.999 * 255 is about 254.7, so a component just below 1 does not reach 255.
    EXPECT_EQ(wide.m_Code[3], 254);
}

// A table colour is saved as one byte, a custom one as four; both read back.
TEST(PlayerColor, SaveCodeWritesOneOrFourBytes)
{
    qvtest::ScopedTempDir dir;
    PlayerColor table;
    table.m_Code[0] = 3;
    table.m_Code[1] = 9; // not custom: never written
    // These components become the bytes 51, 102 and 153; the last is above 127 and so is written
    // as 153 - 256 = -103.
    PlayerColor custom = ColorFromFloats(0.2f, 0.4f, 0.6f);
    {
        TextFileStream out;
        ASSERT_TRUE(out.OpenWrite("color.txt"));
        EXPECT_TRUE(table.SaveCode(out));
        EXPECT_TRUE(custom.SaveCode(out));
        ASSERT_TRUE(out.Close());
    }
    // After the TXT header the first colour takes one line, 3, and the second takes four, starting
    // with the 255 that is written as -1.
    std::string text = qvtest::ReadFile("color.txt");
    // Bytes travel as sign-extended 8-bit integers.
    EXPECT_EQ(text, "TXT\n 3\n -1\n 51\n 102\n -103\n");

    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    PlayerColor a, b;
    EXPECT_TRUE(a.LoadCode(in));
    EXPECT_TRUE(b.LoadCode(in));
    EXPECT_EQ(a.m_Code[0], 3);
    // The 9 set above was never written, so the loaded colour keeps 0 there.
    EXPECT_EQ(a.m_Code[1], 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.m_Code[i], custom.m_Code[i]);

    // A custom code cut short leaves the colour untouched.
    std::string cut = "TXT\n -1\n 51\n";
    TextFileStream shortIn;
    ASSERT_TRUE(shortIn.OpenReadBuffer(cut.data(), cut.size()));
    PlayerColor c;
    // A value to recognise: it must survive the failed load below.
    c.m_Code[0] = 7;
    // Descriptor 2 is stderr, where the failed load reports itself by name.
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(c.LoadCode(shortIn));
    EXPECT_EQ(c.m_Code[0], 7);
    EXPECT_NE(err.Text().find("PlayerColor::LoadCode"), std::string::npos);
}

// The colour record as slots and players read it: the code gives the colour.
TEST(PlayerColor, ACodeReadsAsItsColour)
{
    // The entry sits at index 0 but carries code 3, so the lookup must compare codes and not use
    // the code as an index.
    GetPlayerColorTable().emplace_back();
    GetPlayerColorTable()[0].m_Color.m_Code[0] = 3;
    const float orange[4] = {1.0f, 0.5f, 0.0f, 0.75f};
    std::copy(orange, orange + 4, GetPlayerColorTable()[0].m_Values);

    // 255 and three bytes; 0; a code the table lacks; a code it holds.
    const std::string text = "TXT\n -1\n 0\n 0\n -1\n 0\n 9\n 3\n";
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    PlayerColor colors[4];
    // The number of values taken depends on the first one: -1, 0, 0, -1 make the first colour,
    // then 0, 9 and 3 make one colour each.
    for (PlayerColor& color : colors) {
        // 0.25 appears nowhere in the expected values, so a component that loading fails to set
        // shows up.
        color.m_Red = color.m_Green = color.m_Blue = color.m_Alpha = 0.25f;
        ASSERT_TRUE(color.LoadCode(in));
    }
    // The components were worked out during loading, so the checks below no longer need the table.
    GetPlayerColorTable().clear();

    const float expected[4][4] = {
        {0.0f, 0.0f, 1.0f, 1.0f},  // the three bytes / 255, alpha 1
        {1.0f, 1.0f, 1.0f, 1.0f},  // index 0: white
        {1.0f, 1.0f, 1.0f, 1.0f},  // unknown: the default colour
        {1.0f, 0.5f, 0.0f, 0.75f}, // the table's entry
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(colors[i].m_Red, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(colors[i].m_Green, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(colors[i].m_Blue, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(colors[i].m_Alpha, expected[i][3]) << i;
    }
    EXPECT_EQ(colors[0].m_Code[3], 255);
    EXPECT_EQ(colors[2].m_Code[0], 9) << "the code stays as it came";

    // The default colour is what an unknown code takes.
    GetDefaultPlayerColor().m_Green = 0.0f;
    PlayerColor unknown;
    unknown.m_Code[0] = 200;
    unknown.ResolveComponents();
    EXPECT_FLOAT_EQ(unknown.m_Green, 0.0f);
    // Puts the shared default back, since new table entries are copied from it.
    GetDefaultPlayerColor() = PlayerColor();

    // Inside a record a colour cut short fails the stream.
    const std::string cut = "TXT\n -1\n 51\n";
    TextFileStream shortIn;
    ASSERT_TRUE(shortIn.OpenReadBuffer(cut.data(), cut.size()));
    PlayerColor cutColor;
    PlayerColorObject object(cutColor);
    qvtest::CaptureFd err(2);
    // The result shows in the stream's state here, not in a return value as with LoadCode.
    object.Load(shortIn);
    EXPECT_TRUE(shortIn.HasFailed());
}

TEST(PlayerColor, TableEntriesCopyTheDefaultColour)
{
    // Holds only if earlier tests left the table empty.
    EXPECT_EQ(PlayerColorCount(), 0);
    GetDefaultPlayerColor() = ColorFromFloats(0.0f, 1.0f, 0.0f);
    GetPlayerColorTable().emplace_back();
    EXPECT_EQ(PlayerColorCount(), 1);
    const PlayerColorEntry& entry = GetPlayerColorTable()[0];
    // Byte 2 is green; the entry took the default as it stood when it was added.
    EXPECT_EQ(entry.m_Color.m_Code[2], 255);
    EXPECT_FLOAT_EQ(entry.m_Values[3], 1.0f);
    EXPECT_FALSE(entry.m_bExcluded);
    GetPlayerColorTable().clear();
    GetDefaultPlayerColor() = PlayerColor();

    // -1 means that nothing is set, while 0 is a valid value and counts as set.
    EXPECT_FALSE(IsSet(-1));
    EXPECT_TRUE(IsSet(0));
}

} // namespace
