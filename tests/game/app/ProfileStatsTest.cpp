// A profile's game statistics: the scrambler, the byte lists and plain texts,
// the "Data" section with its conversion from the older format, and recording
// games, wins and losses in real profile files.
#include "game/app/ProfileStats.h"
#include "engine/core/IniSettings.h"
#include "game/app/PlayerProfiles.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

// The tests first run the pure helpers on texts in memory, then use a fixture to run load, save
// and record on a real ini file in a temporary directory. The data takes one path: a list or table
// becomes plain text such as "17.2.305.", that text is scrambled with the profile's id as key, and
// the scrambled bytes are stored as decimal numbers under Data1 to Data6. Loading goes the same
// way back. The file tests look at the stored form through ReadData as well as at the loaded
// table, so a change to either form shows up here.
const char* const kProfile = "Profile_Test.ini";

std::string ReadData(const char* key)
{
    std::string value;
    ReadIniString(kProfile, "Data", key, value, "<none>");
    return value;
}

// Takes the ids up to the closing zero, so {17, 2, 305, 0} gives three. The capacity bound only
// stops the loop in a list without that zero.
std::vector<int32_t> Ids(const int32_t* list)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < kProfileRecentCapacity && list[i] != 0; ++i)
        ids.push_back(list[i]);
    return ids;
}

TEST(ProfileStatsTest, ScramblingTwiceRestoresAnyTextAndKeepsByteRanges)
{
    std::string every;
    for (int b = 1; b < 256; ++b)
        every += char(b);
    // The four ranges are 0 to 31, 32 to 63, 64 to 127 and 128 to 255. Scrambling may move a byte
    // only within its own range: 'H' (72) becomes something from 64 to 127, and a digit or a dot
    // stays between 32 and 63. Printable text therefore never turns into control characters or
    // line ends.
    const auto range = [](uint8_t b) { return b < 32 ? 0 : b < 64 ? 1 : b < 128 ? 2 : 3; };
    // The last key holds bytes 127 and 255, which checks key characters outside plain ASCII, where
    // a signed char would be negative.
    for (const std::string key : {"1", "3000000000", "QVPROF0", "\x7f\xff key"}) {
        std::string once = ScrambleProfileText(every, key);
        EXPECT_NE(once, every) << key;
        // The same call with the same key undoes the scrambling, so there is no separate function
        // to restore a text.
        EXPECT_EQ(ScrambleProfileText(once, key), every) << key;
        for (size_t i = 0; i < every.size(); ++i) {
            EXPECT_EQ(range(uint8_t(once[i])), range(uint8_t(every[i]))) << key << " byte " << i;
            // Control bytes are not merely kept in their range but left exactly as they are.
            if (uint8_t(every[i]) < 32) {
                EXPECT_EQ(once[i], every[i]);
            }
        }
    }
    EXPECT_EQ(ScrambleProfileText("text", ""), "text");
    EXPECT_EQ(ScrambleProfileText("", "key"), "");
}

TEST(ProfileStatsTest, ByteListsRoundTripAndStopAtTheFirstBadNumber)
{
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += char(b);
    // The text includes byte 0, so both directions must go by the string's length and not stop at
    // a zero.
    EXPECT_EQ(DecodeByteList(EncodeByteList(every)), every);
    // Bytes are written as signed numbers, so 0xff becomes -1, and a dot closes each number, the
    // last one too.
    EXPECT_EQ(EncodeByteList("H\xff"), "72.-1.");
    // Decoding reports no error: it returns the bytes read before the first number it can't take.
    // "72.300.105." gives only "H", because 300 fits no byte, and -129 lies just below the signed
    // range. A missing last dot and a leading plus are accepted.
    const struct {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"", ""},          {"72.105.", "Hi"},
        {"72.105", "Hi"},  {"72.300.105.", "H"},
        {"72x105.", "H"},  {"72.-129.105.", "H"},
        {".72.", ""},      {"+72.105.", "Hi"},
        {"72..105.", "H"}, {"99999999999999999999.72.", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeByteList(c.text), c.bytes) << c.text;
}

TEST(ProfileStatsTest, IdListsParseUpToTenNonZeroIds)
{
    int32_t list[kProfileRecentCapacity];
    // Id lists are stricter than byte lists: the last number needs its dot too, so "17.5" fails
    // and keeps only 17. Numbers are read as unsigned 32-bit values, so 4294967295 is stored as
    // -1, while 4294967296 and a minus sign are refused. After a failure the ids before the bad
    // one remain in the list.
    const struct {
        const char* text;
        bool ok;
        std::vector<int32_t> ids;
    } cases[] = {
        {"", true, {}},
        {"17.2.305.", true, {17, 2, 305}},
        {"4294967295.", true, {-1}},
        {"1.2.3.4.5.6.7.8.9.10.", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"1.2.3.4.5.6.7.8.9.10.11.", false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"17.0.5.", false, {17}},
        {"17.5", false, {17}},
        {"17..", false, {17}},
        {"17.x5.", false, {17}},
        {"-3.", false, {}},
        {"4294967296.", false, {}},
    };
    for (const auto& c : cases) {
        // Filling the list with 99 first makes a closing zero that was never written visible.
        std::fill(std::begin(list), std::end(list), 99);
        EXPECT_EQ(ParseIdList(c.text, list, kProfileRecentCapacity), c.ok) << c.text;
        EXPECT_EQ(Ids(list), c.ids) << c.text;
        // For the rows with ten ids this reads list[10], so the capacity has to cover ten ids and
        // the closing zero.
        EXPECT_EQ(list[c.ids.size()], 0) << c.text;
    }
    const int32_t ids[] = {17, 2, 305, 0};
    EXPECT_EQ(IdListToText(ids), "17.2.305.");
}

TEST(ProfileStatsTest, SpeciesRowsNameTheFivePlayableSpecies)
{
    // The six slots are Human, Rezid, Rededo, Roru, a non-playable one at index 4, and Varu at
    // index 5. The 7 at index 4 is not written out, which is why it reads back as 0 below.
    const int32_t counts[kProfileSpeciesCount] = {3, 0, 0, 1, 7, 0};
    EXPECT_EQ(SpeciesCountsToText(counts), "Human.3.Rezid.0.Rededo.0.Roru.1.Varu.0.");
    int32_t parsed[kProfileSpeciesCount];
    ASSERT_TRUE(ParseSpeciesCounts("Human.3.Rezid.0.Rededo.0.Roru.1.Varu.0.", parsed));
    EXPECT_EQ(std::vector<int32_t>(parsed, parsed + 6), (std::vector<int32_t>{3, 0, 0, 1, 0, 0}));
    // Names match in any case, and "_npc" is accepted for index 4 although it is never written.
    // Species the text leaves out become 0: the 3 left in the Human slot by the parse before is
    // gone.
    ASSERT_TRUE(ParseSpeciesCounts("varu.12._npc.2.", parsed));
    EXPECT_EQ(std::vector<int32_t>(parsed, parsed + 6), (std::vector<int32_t>{0, 0, 0, 0, 2, 12}));
    EXPECT_TRUE(ParseSpeciesCounts("", parsed));
    // Each name needs a number and each number its dot, so a text that breaks off anywhere inside
    // a pair is refused as a whole.
    for (const char* bad : {"Klingon.1.", "Human.-1.", "Human.3", "Human.", "Human", "Human..", "Human.3x.",
                            ".3.", "Human.3.Roru"})
        EXPECT_FALSE(ParseSpeciesCounts(bad, parsed)) << bad;
}

TEST(ProfileStatsTest, AddingRecentIdsRefusesRepeatsAndDropsTheOldest)
{
    int32_t list[kProfileRecentCapacity] = {};
    EXPECT_FALSE(AddRecentGameId(0, kProfileRecentCapacity, list));
    // A capacity of 1 has room for the closing zero only, so no id can be added.
    EXPECT_FALSE(AddRecentGameId(5, 1, list));
    EXPECT_FALSE(AddRecentGameId(5, kProfileRecentCapacity, nullptr));
    // Eleven ids go into ten places, so adding 11 pushes out 1 and the order stays oldest first.
    for (int32_t id = 1; id <= 11; ++id)
        ASSERT_TRUE(AddRecentGameId(id, kProfileRecentCapacity, list));
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(AddRecentGameId(7, kProfileRecentCapacity, list));
}

TEST(ProfileStatsTest, UnlockTestsCompareInLowerCase)
{
    ProfileStats table;
    // Index 3 is Roru, so the 25 wins meet "roru_gw25" exactly; one fewer, further down, no longer
    // does.
    table.m_WinsPerSpecies[3] = 25;
    EXPECT_TRUE(IsUnlockedByStats(table, "Roru_GW25_Valor"));
    EXPECT_FALSE(IsUnlockedByStats(table, "human_gw25_valor"));
    EXPECT_FALSE(IsUnlockedByStats(table, "roru_valor"));
    EXPECT_FALSE(IsUnlockedByStats(table, "roru_gw100"));
    table.m_WinsPerSpecies[3] = 24;
    EXPECT_FALSE(IsUnlockedByStats(table, "roru_gw25_valor"));
    // The "all" badge looks at each of the five playable species on its own. With one of them at
    // 24 the sum is still 124, and the test fails all the same. Index 4 stays at 0 and does not
    // count.
    for (int32_t species : {0, 1, 2, 3, 5})
        table.m_WinsPerSpecies[species] = 25;
    EXPECT_TRUE(IsUnlockedByStats(table, "ALL_GW100"));
    table.m_WinsPerSpecies[5] = 24;
    EXPECT_FALSE(IsUnlockedByStats(table, "all_gw100"));
    EXPECT_FALSE(IsUnlockedByStats(table, nullptr));
}

// Gives each test a fresh profile that has an id but no "[Data]" section. The id 3000000123 is
// above the largest signed 32-bit number, 2147483647, so it must be handled as unsigned wherever
// it becomes the key. Tests that need other contents overwrite the file.
class ProfileStatsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::WriteFile(kProfile, "[Identity]\nProfileName=Tester\nProfileID=3000000123\n");
    }
    qvtest::ScopedTempDir m_Dir;
};

TEST_F(ProfileStatsFileTest, ANewProfileConvertsToVersionTwoAndReadsZeros)
{
    ProfileStats table;
    // A count set beforehand shows that loading clears the table instead of adding to it.
    table.m_GamesPerSpecies[2] = 9;
    ASSERT_TRUE(LoadProfileStats(kProfile, table));
    // Loading writes to the file here: a profile without a version is converted and marked as 2,
    // though no empty Data texts are added.
    EXPECT_EQ(ReadData("DataVersion"), "2");
    ProfileStats zeros;
    EXPECT_EQ(memcmp(&table, &zeros, sizeof(table)), 0);
    EXPECT_EQ(ReadData("Data1"), "<none>");
}

TEST_F(ProfileStatsFileTest, SavedStatisticsReadBackAndStayPrintable)
{
    ProfileStats table;
    table.m_RecentGames[0] = 17;
    // A negative id is legal and has to survive the round trip. Since the parser refuses a minus
    // sign, it must be stored as its unsigned value, 4294967291.
    table.m_RecentGames[1] = -5;
    table.m_RecentWins[0] = 17;
    table.m_GamesPerSpecies[0] = 2;
    table.m_WinsPerSpecies[5] = 1;
    table.m_LossesPerSpecies[3] = 4;
    ASSERT_TRUE(SaveProfileStats(kProfile, table));
    EXPECT_EQ(ReadData("DataVersion"), "2");
    for (const char* key : {"Data1", "Data2", "Data3", "Data4", "Data5", "Data6"}) {
        std::string bytes = DecodeByteList(ReadData(key));
        // Encoding the decoded bytes again must give the stored text, which proves that decoding
        // did not stop early at a bad number.
        EXPECT_EQ(EncodeByteList(bytes), ReadData(key)) << key;
        for (char c : bytes)
            EXPECT_TRUE(c >= 32 && c <= 127) << key;
    }
    EXPECT_EQ(ScrambleProfileText(DecodeByteList(ReadData("Data4")), "3000000123"),
              "Human.2.Rezid.0.Rededo.0.Roru.0.Varu.0.");
    ProfileStats loaded;
    ASSERT_TRUE(LoadProfileStats(kProfile, loaded));
    EXPECT_EQ(memcmp(&table, &loaded, sizeof(table)), 0);

    // Another id is another key: the old texts no longer read.
    WriteProfileID(kProfile, 42);
    EXPECT_FALSE(LoadProfileStats(kProfile, loaded));
}

TEST_F(ProfileStatsFileTest, AGameIsRecordedOnceAndWonOrLostOnce)
{
    // A species must be an index from 0 to 5 and a game id must not be 0. The refused calls below
    // use 502, an id not yet recorded, so only the species can be the reason.
    EXPECT_TRUE(RecordGamePlayed(kProfile, 501, 3));
    EXPECT_FALSE(RecordGamePlayed(kProfile, 501, 3));
    EXPECT_FALSE(RecordGamePlayed(kProfile, 0, 3));
    EXPECT_FALSE(RecordGamePlayed(kProfile, 502, 6));
    EXPECT_FALSE(RecordGamePlayed(kProfile, 502, -1));
    EXPECT_TRUE(RecordLoss(kProfile, 501, 3));
    // A game has one outcome: being among the recent losses blocks a win, and a second loss too.
    EXPECT_FALSE(RecordWin(kProfile, 501, 3));
    EXPECT_FALSE(RecordLoss(kProfile, 501, 3));

    ProfileStats table;
    ASSERT_TRUE(LoadProfileStats(kProfile, table));
    EXPECT_EQ(Ids(table.m_RecentGames), std::vector<int32_t>{501});
    EXPECT_EQ(Ids(table.m_RecentLosses), std::vector<int32_t>{501});
    EXPECT_TRUE(Ids(table.m_RecentWins).empty());
    EXPECT_EQ(table.m_GamesPerSpecies[3], 1);
    EXPECT_EQ(table.m_LossesPerSpecies[3], 1);
    EXPECT_EQ(table.m_WinsPerSpecies[3], 0);
}

TEST_F(ProfileStatsFileTest, ElevenWinsKeepTheLastTenAndTwentyFiveUnlockTheBadge)
{
    // A win can be recorded without the game having been recorded as played. These are ids 1001 to
    // 1024, one win short of the badge.
    for (int32_t id = 1; id <= 24; ++id)
        ASSERT_TRUE(RecordWin(kProfile, 1000 + id, 3));
    EXPECT_FALSE(CheckProfileUnlock(kProfile, "roru_gw25_valor"));
    ASSERT_TRUE(RecordWin(kProfile, 1025, 3));
    EXPECT_TRUE(CheckProfileUnlock(kProfile, "roru_gw25_valor"));
    EXPECT_FALSE(CheckProfileUnlock(kProfile, "varu_gw25_valor"));

    ProfileStats table;
    ASSERT_TRUE(LoadProfileStats(kProfile, table));
    // The count goes on growing while the list keeps only the last ten ids.
    EXPECT_EQ(table.m_WinsPerSpecies[3], 25);
    EXPECT_EQ(Ids(table.m_RecentWins),
              (std::vector<int32_t>{1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025}));
    // A win that dropped out of the last ten counts again.
    EXPECT_TRUE(RecordWin(kProfile, 1001, 3));
}

TEST_F(ProfileStatsFileTest, ADamagedSectionFailsToLoadAndIsReplacedAtTheNextRecord)
{
    std::string key = "3000000123";
    // Data1 is sound, while Data4 breaks off at an unknown species after a good "Human.2.". The
    // load reports failure but still hands over what it could read.
    qvtest::WriteFile(kProfile, "[Identity]\nProfileID=" + key + "\n[Data]\nDataVersion=2\nData1=" +
                                    EncodeByteList(ScrambleProfileText("7.8.", key)) + "\nData4=" +
                                    EncodeByteList(ScrambleProfileText("Human.2.Klingon.1.", key)) + "\n");
    ProfileStats table;
    EXPECT_FALSE(LoadProfileStats(kProfile, table));
    EXPECT_EQ(Ids(table.m_RecentGames), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(table.m_GamesPerSpecies[0], 2);
    EXPECT_FALSE(CheckProfileUnlock(kProfile, "human_gw25"));

    // Recording does not give up on the damaged section: it builds on the readable part, so 9
    // joins 7 and 8 and Human goes from 2 to 3. Saving then writes a whole section, which loads
    // again.
    EXPECT_TRUE(RecordGamePlayed(kProfile, 9, 0));
    ASSERT_TRUE(LoadProfileStats(kProfile, table));
    EXPECT_EQ(Ids(table.m_RecentGames), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(table.m_GamesPerSpecies[0], 3);
}

TEST_F(ProfileStatsFileTest, TheOlderFormatIsConvertedToByteLists)
{
    // Version 1 kept the scrambled text itself, blanks at its ends included.
    std::string key = "3000000123";
    std::string games = ScrambleProfileText("11.12.", key);
    std::string wins = ScrambleProfileText("Human.0.Rezid.0.Rededo.0.Roru.0.Varu.4.", key);
    // The older section must be found despite the blanks and lower case in its header, the
    // indented key and the mixed line ends. DataX is passed over, and the Data2 under "[Other]"
    // must not be taken for recent wins.
    qvtest::WriteFile(kProfile, "[Identity]\nProfileID=" + key + "\n[ data ]\n  Data1 =" + games +
                                    "\r\nData5=" + wins + "\nDataX=1\n[Other]\nData2=" + games + "\n");
    ProfileStats table;
    ASSERT_TRUE(LoadProfileStats(kProfile, table));
    EXPECT_EQ(Ids(table.m_RecentGames), (std::vector<int32_t>{11, 12}));
    EXPECT_TRUE(Ids(table.m_RecentWins).empty());
    EXPECT_EQ(table.m_WinsPerSpecies[5], 4);
    EXPECT_EQ(ReadData("DataVersion"), "2");
    // Conversion leaves the scrambled bytes as they were and only writes them as a number list.
    EXPECT_EQ(DecodeByteList(ReadData("Data1")), games);
    EXPECT_EQ(ReadData("Data1_v1"), "<none>");
}

TEST_F(ProfileStatsFileTest, AnUnreadableOlderSectionKeepsItsOldTexts)
{
    std::string key = "3000000123";
    // The text unscrambles well but fails to parse at "x". The section still becomes version 2,
    // and the old text is kept under Data1_v1.
    std::string bad = ScrambleProfileText("11.x.", key);
    qvtest::WriteFile(kProfile, "[Identity]\nProfileID=" + key + "\n[Data]\nData1=" + bad + "\n");
    ProfileStats table;
    EXPECT_FALSE(LoadProfileStats(kProfile, table));
    EXPECT_EQ(ReadData("DataVersion"), "2");
    EXPECT_EQ(ReadData("Data1_v1"), bad);
    // The kept copy does not take the converted text's place.
    ProfileStatsTexts texts;
    ReadStatsSection(kProfile, texts);
    EXPECT_EQ(texts[0], EncodeByteList(bad));
}

TEST_F(ProfileStatsFileTest, AProfileWithoutIdUsesTheFallbackKey)
{
    qvtest::WriteFile(kProfile, "[Identity]\nProfileName=NoId\n");
    std::string key;
    ASSERT_TRUE(ReadProfileIDText(kProfile, key));
    EXPECT_EQ(key.size(), 7u);
    ASSERT_TRUE(RecordGamePlayed(kProfile, 77, 1));
    // Unscrambling with the text ReadProfileIDText returned gives back the list, so recording used
    // that same fallback as its key.
    EXPECT_EQ(ScrambleProfileText(DecodeByteList(ReadData("Data1")), key), "77.");
}

} // namespace
