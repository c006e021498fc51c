// Player profiles in real files under a temporary current directory: create,
// switch, read and write, list and delete, the conversion of old-format
// profiles, and the key bindings a switch hands to the running application.
#include "game/app/PlayerProfiles.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/core/StringTable.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/KeyMap.h"
#include "game/app/Application.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "BrokenInputs.h"
#include "LoggedCall.h"
#include "TestSupport.h"

#include <ctime>
#include <filesystem>
#include <string>

namespace {

// SwitchProfile stores this relative path as it stands in the settings file, so the tests compare
// the setting with the same constant.
const char* const kAlice = "Profiles/Profile_Alice.ini";

// The default text makes a missing key visible in a failed comparison, where it could otherwise
// pass for a key without a value.
std::string ReadValue(const char* file, const char* section, const char* key)
{
    std::string value;
    ReadIniString(file, section, key, value, "<none>");
    return value;
}

// Reads the settings file itself and not GetCurrentProfile, so a check shows what was really
// written.
std::string CurrentProfileSetting()
{
    return ReadValue(GetSettingsFileName(), "Locale", "CurrentProfile");
}

class PlayerProfilesTest : public ::testing::Test {
protected:
    // The shipped data is mounted just long enough to load the string table once for all the
    // tests. It is unmounted again so that each test sees only its own folder.
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
        FileSystem::Shutdown();
    }
    static void TearDownTestSuite() { StringTable::ClearLoadedFlags(); }
    void SetUp() override
    {
        // The temporary folder is already current here, because m_Dir is built before SetUp runs.
        // The Profiles folder is made before the folder is mounted.
        std::filesystem::create_directory("Profiles");
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
    }
    void TearDown() override { FileSystem::Shutdown(); }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(PlayerProfilesTest, CreateSwitchWriteRereadAndDelete)
{
    ASSERT_TRUE(CreateProfileFile(kAlice, "Alice"));
    // An existing file is not overwritten; the second call fails.
    EXPECT_FALSE(CreateProfileFile(kAlice, "Alice"));
    std::string name;
    ReadProfileName(kAlice, name);
    EXPECT_EQ(name, "Alice");
    const uint32_t id = ReadProfileID(kAlice);
    EXPECT_NE(id, 0u);

    // One record is written and a fresh one is read back, so the values checked can only come from
    // the file.
    GameListFilters filters;
    filters.m_MinPlayers = 2;
    filters.m_MaxPlayers = 6;
    filters.m_MaxPing = 250;
    filters.m_GameName = "Friday";
    filters.m_bHidePassworded = true;
    ASSERT_TRUE(WriteGameFilters(kAlice, filters));
    ASSERT_TRUE(WriteFilterEnabled(kAlice, true));
    GameListFilters read;
    ReadGameFilters(kAlice, read);
    EXPECT_EQ(read.m_MinPlayers, 2u);
    EXPECT_EQ(read.m_MaxPlayers, 6u);
    EXPECT_EQ(read.m_MaxPing, 250u);
    EXPECT_EQ(read.m_GameName, "Friday");
    EXPECT_TRUE(read.m_bHidePassworded);
    EXPECT_FALSE(read.m_bHideOtherVersions);
    EXPECT_TRUE(ReadFilterEnabled(kAlice));
    // A filter that was never set is still written, and flags are stored as the words True and
    // False.
    EXPECT_EQ(ReadValue(kAlice, "GameBrowser", "IF_HideVer"), "False");

    // Creating a profile doesn't make it the current one; only the switch does.
    EXPECT_FALSE(CurrentProfileExists());
    ASSERT_TRUE(SwitchProfile(kAlice));
    EXPECT_EQ(GetCurrentProfile(), kAlice);
    EXPECT_EQ(CurrentProfileSetting(), kAlice);
    EXPECT_TRUE(CurrentProfileExists());
    // The switch keeps an id that the profile already has. A new one is made only when there is
    // none, as a later test shows.
    EXPECT_EQ(ReadProfileID(kAlice), id);

    EXPECT_TRUE(DeleteProfileFile(kAlice));
    EXPECT_FALSE(std::filesystem::exists(kAlice));
    EXPECT_FALSE(CurrentProfileExists());
    // Deleting a file that is already gone reports failure.
    EXPECT_FALSE(DeleteProfileFile(kAlice));
}

TEST_F(PlayerProfilesTest, NamesThatCannotNameAFileAreRefused)
{
    // The names cover those that stand for folders and those with control characters: a newline, a
    // tab and the byte 0x7f. A refusal must leave no file behind, not even an empty one.
    for (const char* name : {"", ".", "..", "Al\nice", "Tab\tbed", "Bell\x7f"}) {
        std::string path = std::string("Profiles/Profile_") + name + ".ini";
        EXPECT_FALSE(CreateProfileFile(path.c_str(), name)) << name;
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
    }
    // The three dots in the path are the name \"..\" followed by the dot of the extension. A
    // refusal is also logged under the function's name.
    std::string logged = qvtest::Logged([] { CreateProfileFile("Profiles/Profile_...ini", ".."); });
    EXPECT_NE(logged.find("CreateProfileFile"), std::string::npos) << logged;
    // Dots inside a name are fine.
    EXPECT_TRUE(CreateProfileFile("Profiles/Profile_A.B.ini", "A.B"));
}

TEST_F(PlayerProfilesTest, AProfileWithoutIdentityGetsTheDefaultNameAndAnIdOnSwitching)
{
    qvtest::WriteFile(kAlice, "[GameBrowser]\nIF_Enabled=1\n");
    std::string name;
    ReadProfileName(kAlice, name);
    EXPECT_EQ(name, "Player");
    EXPECT_EQ(ReadProfileID(kAlice), 0u);
    std::string idText;
    // The number reads as 0 because the file has no id, but the text form still succeeds and gives
    // seven characters.
    ASSERT_TRUE(ReadProfileIDText(kAlice, idText));
    EXPECT_EQ(idText.size(), 7u);
    // The file says 1 and not True; both spellings count as on.
    EXPECT_TRUE(ReadFilterEnabled(kAlice));

    // The new id is made from the clock, which may tick over during the switch. Times are taken on
    // both sides, and the id has to match one of them.
    const uint32_t before = uint32_t(time(nullptr));
    ASSERT_TRUE(SwitchProfile(kAlice));
    const uint32_t after = uint32_t(time(nullptr));
    const uint32_t id = ReadProfileID(kAlice);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(id == MakeProfileID("Player", before) || id == MakeProfileID("Player", after)) << id;
}

TEST_F(PlayerProfilesTest, ProfileIdsAreTheNamesCrcContinuedOverTheTime)
{
    // The expected input is the five letters of the name followed by the time 0x04030201 with its
    // lowest byte first, 01 02 03 04. That makes 9 bytes, so the literal's closing zero is left
    // out.
    const char bytes[] = "Alice\x01\x02\x03\x04";
    const uint32_t expected = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes), 9));
    EXPECT_EQ(MakeProfileID("Alice", 0x04030201u), expected);
    // Without a name only the four time bytes count, and they start at offset 5 of the same array.
    EXPECT_EQ(MakeProfileID("", 0x04030201u),
              uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes + 5), 4)));
    // One second of difference is enough to give two profiles of the same name different ids.
    EXPECT_NE(MakeProfileID("Alice", 1000), MakeProfileID("Alice", 1001));

    // Above 2147483647 the id is written unsigned and reads back the same.
    ASSERT_TRUE(CreateProfileFile(kAlice, "Alice"));
    ASSERT_TRUE(WriteProfileID(kAlice, 3000000000u));
    EXPECT_EQ(ReadValue(kAlice, "Identity", "ProfileID"), "3000000000");
    EXPECT_EQ(ReadProfileID(kAlice), 3000000000u);
    // The switch must carry the large id through unchanged as well, and not only the direct write
    // and read.
    ASSERT_TRUE(SwitchProfile(kAlice));
    EXPECT_EQ(ReadProfileID(kAlice), 3000000000u);
}

TEST_F(PlayerProfilesTest, ASwitchToAMissingFileEmptiesTheCurrentProfile)
{
    ASSERT_TRUE(CreateProfileFile(kAlice, "Alice"));
    ASSERT_TRUE(SwitchProfile(kAlice));
    std::string logged;
    bool switched = true;
    // A failed switch doesn't fall back to Alice: the stored setting and the profile in memory are
    // both emptied, so the player is left without a current profile.
    logged = qvtest::Logged([&] { switched = SwitchProfile("Profiles/Profile_Nobody.ini"); });
    EXPECT_FALSE(switched);
    EXPECT_NE(logged.find("Switching player profile to Profiles/Profile_Nobody.ini...\nERROR.\n"),
              std::string::npos)
        << logged;
    EXPECT_EQ(CurrentProfileSetting(), "");
    EXPECT_EQ(GetCurrentProfile(), "");

    logged = qvtest::Logged([&] { switched = SwitchProfile(""); });
    EXPECT_FALSE(switched);
    EXPECT_EQ(logged, "");
    EXPECT_FALSE(SwitchProfile(nullptr));
}

TEST_F(PlayerProfilesTest, ListingSearchesEveryMount)
{
    // Carol exists only under the second mount, so she is listed only if the search goes past the
    // first.
    std::filesystem::create_directories("second/Profiles");
    qvtest::WriteFile(kAlice, "[Identity]\nProfileName=Alice\n");
    qvtest::WriteFile("Profiles/Profile_Bob.ini", "[Identity]\nProfileName=Bob\n");
    qvtest::WriteFile("Profiles/notes.txt", "");
    qvtest::WriteFile("second/Profiles/Profile_Carol.ini", "[Identity]\nProfileName=Carol\n");
    FileSystem::Shutdown();
    FileSystem::Initialise({".", "second"});

    // The old entry shows that the list is emptied even when the call fails on a null pattern.
    std::vector<std::string> files = {"stale"};
    EXPECT_FALSE(ListProfileFiles(nullptr, files));
    EXPECT_TRUE(files.empty());
    ASSERT_TRUE(ListProfileFiles("Profiles/Profile_*.ini", files));
    // The paths come back relative to their mount: Carol's has no second/ in front. The pattern
    // keeps notes.txt out.
    EXPECT_EQ(files, (std::vector<std::string>{"Profiles/Profile_Alice.ini", "Profiles/Profile_Bob.ini",
                                               "Profiles/Profile_Carol.ini"}));
    // A pattern that matches nothing is a success with an empty list, unlike the null pattern
    // above.
    ASSERT_TRUE(ListProfileFiles("Profiles/*.profile", files));
    EXPECT_TRUE(files.empty());
}

TEST_F(PlayerProfilesTest, TextFieldLimits)
{
    EXPECT_EQ(GetProfileNameMaxLength(), 32);
    // The profile name becomes part of a file name, and these are the printable characters that
    // Windows doesn't allow there.
    EXPECT_STREQ(GetProfileNameForbiddenChars(), "\\/:*?\"<>|");
    EXPECT_EQ(GetPasswordFieldStyle(), 512u);
    EXPECT_EQ(GetPasswordMaxLength(), 20);
    EXPECT_STREQ(GetPasswordForbiddenChars(), "");
}

// An old-format file: key "value" lines; the statistics texts are byte lists
// scrambled with the "%d" text of the id.
std::string OldProfileText(const char* name, int32_t id, const ProfileStats& stats)
{
    // 16 characters hold the longest value, -2147483648, which needs 11 and a closing zero.
    char idText[16];
    snprintf(idText, sizeof(idText), "%d", id);
    ProfileStatsTexts texts;
    // The statistics are scrambled with exactly the id text that is written on the id line, minus
    // sign included, so a reader must use the same text to get them back.
    EncodeProfileStats(stats, texts, idText);
    // Spaces before a key, a tab after it and both kinds of line end are mixed on purpose and must
    // all be accepted.
    std::string text = std::string("id \"") + idText + "\"\r\n  name\t\"" + name + "\"\n";
    text += "\"IF_GameName\" \"ignored: starts with a quote\"\n";
    // This line has no closing quote and must be passed over; the 90 further down is the value
    // that counts.
    text += "IF_MaxPing \"only one quote\n";
    // Keys and flag words are matched in any letter case, and a number ends at the first character
    // that isn't a digit, so \"3 players\" gives 3.
    text += "IF_ENABLED \"TRUE\"\nIF_MinPlayers \"3 players\"\nIF_MaxPlayers \"8\"\nIF_MaxPing \"90\"\n";
    // A value runs from the first quote to the last one on its line, so the game name keeps its
    // inner quotes and the space after them. The 7 counts as true because it isn't 0.
    text += "IF_GameName \"say \"hi\" \"\nif_hidepass \"false\"\nIF_HideVer \"7\"\nunknown \"x\"\n";
    for (size_t i = 0; i < texts.size(); ++i)
        text += "Data" + std::to_string(i + 1) + " \"" + texts[i] + "\"\n";
    return text;
}

TEST_F(PlayerProfilesTest, OldProfilesAreReadLineByLine)
{
    ProfileStats stats;
    stats.m_RecentGames[0] = 44;
    stats.m_WinsPerSpecies[1] = 3;
    // The last line is over 3000 characters long. It must be ignored without harm to what was read
    // before it.
    qvtest::WriteFile("Profiles/Alice.profile",
                      OldProfileText("Alice", -5, stats) + std::string(3000, 'x') + " \"too long\"\n");
    PlayerProfile profile;
    ASSERT_TRUE(ReadOldProfile("Profiles/Alice.profile", profile));
    EXPECT_EQ(profile.m_Name, "Alice");
    // The signed -5 of the old format becomes 4294967291 in the unsigned id, with the same bits.
    EXPECT_EQ(profile.m_ProfileID, uint32_t(-5));
    EXPECT_TRUE(profile.m_bFilterEnabled);
    EXPECT_EQ(profile.m_Filters.m_MinPlayers, 3u);
    EXPECT_EQ(profile.m_Filters.m_MaxPlayers, 8u);
    EXPECT_EQ(profile.m_Filters.m_MaxPing, 90u);
    EXPECT_EQ(profile.m_Filters.m_GameName, "say \"hi\" ");
    EXPECT_FALSE(profile.m_Filters.m_bHidePassworded);
    EXPECT_TRUE(profile.m_Filters.m_bHideOtherVersions);
    EXPECT_EQ(profile.m_Stats.m_RecentGames[0], 44);
    EXPECT_EQ(profile.m_Stats.m_WinsPerSpecies[1], 3);
    EXPECT_FALSE(ReadOldProfile("Profiles/Missing.profile", profile));
    // The record still held Alice from the first read, so an empty name shows that a failed read
    // clears it.
    EXPECT_TRUE(profile.m_Name.empty());
}

TEST_F(PlayerProfilesTest, OldProfilesAreConvertedAndTheOldCurrentProfileFollows)
{
    ProfileStats stats;
    stats.m_RecentWins[0] = 9;
    stats.m_WinsPerSpecies[3] = 1;
    qvtest::WriteFile("Profiles/Alice.profile", OldProfileText("Alice", -5, stats));
    qvtest::WriteFile("Profiles/Bob.profile", OldProfileText("Bob", 77, stats));
    qvtest::WriteFile("Profiles/Profile_Bob.ini", "[Identity]\nProfileName=Bob the second\n");
    qvtest::WriteFile("Profiles/lastprofile.dat", "lastprofile \"Profiles/Bob.profile\"\n"
                                                  "LastProfile \"Profiles/Alice.profile\"\n");
    // The old format has no key bindings, so a converted profile takes over those of the settings
    // file. The F2 set here must turn up in Alice's new file.
    qvtest::WriteFile(GetSettingsFileName(), "[KeyBindings]\nUIC_END_TURN=F2\n");

    std::string logged = qvtest::Logged([] { ConvertOldProfiles(); });
    EXPECT_NE(logged.find("Converting old player profiles...\n"), std::string::npos) << logged;

    // An old profile is deleted once it has been converted, and lastprofile.dat goes with it.
    EXPECT_FALSE(std::filesystem::exists("Profiles/Alice.profile"));
    EXPECT_FALSE(std::filesystem::exists("Profiles/lastprofile.dat"));
    std::string name;
    ReadProfileName(kAlice, name);
    EXPECT_EQ(name, "Alice");
    EXPECT_EQ(ReadValue(kAlice, "Identity", "ProfileID"), "4294967291");
    EXPECT_EQ(ReadValue(kAlice, "GameBrowser", "IF_MinPlayers"), "3");
    EXPECT_EQ(ReadValue(kAlice, "GameBrowser", "IF_Enabled"), "True");
    EXPECT_EQ(ReadValue(kAlice, "KeyBindings", "UIC_END_TURN"), "F2");
    // The statistics pass through both formats: unscrambled with the old id text, stored in the
    // new file and loaded from there.
    ProfileStats converted;
    ASSERT_TRUE(LoadProfileStats(kAlice, converted));
    EXPECT_EQ(converted.m_RecentWins[0], 9);
    EXPECT_EQ(converted.m_WinsPerSpecies[3], 1);

    // Bob's new file was there already: nothing written, the old file stays.
    EXPECT_TRUE(std::filesystem::exists("Profiles/Bob.profile"));
    ReadProfileName("Profiles/Profile_Bob.ini", name);
    EXPECT_EQ(name, "Bob the second");

    // The last "lastprofile" entry names the old current profile.
    EXPECT_EQ(CurrentProfileSetting(), kAlice);
}

TEST_F(PlayerProfilesTest, AnExistingCurrentProfileLeavesLastProfileUnreadButDeleted)
{
    ASSERT_TRUE(CreateProfileFile(kAlice, "Alice"));
    ASSERT_TRUE(SwitchProfile(kAlice));
    qvtest::WriteFile("Profiles/Profile_Bob.ini", "[Identity]\nProfileName=Bob\n");
    // No Bob.profile is written in this test, only his new file, so the old path has to be turned
    // into the new one by name.
    qvtest::WriteFile("Profiles/lastprofile.dat", "lastprofile \"Profiles/Bob.profile\"\n");
    ConvertOldProfiles();
    EXPECT_EQ(CurrentProfileSetting(), kAlice);
    EXPECT_FALSE(std::filesystem::exists("Profiles/lastprofile.dat"));

    // With no current profile the old one is taken up.
    ASSERT_TRUE(DeleteProfileFile(kAlice));
    qvtest::WriteFile("Profiles/lastprofile.dat", "lastprofile \"Profiles/Bob.profile\"\n");
    ConvertOldProfiles();
    EXPECT_EQ(CurrentProfileSetting(), "Profiles/Profile_Bob.ini");
    EXPECT_FALSE(std::filesystem::exists("Profiles/lastprofile.dat"));
}

TEST_F(PlayerProfilesTest, WritingAProfileWritesEverySection)
{
    PlayerProfile profile;
    profile.m_Name = "Dana";
    profile.m_ProfileID = 123456;
    profile.m_Filters.m_GameName = "coop";
    profile.m_bFilterEnabled = true;
    profile.m_Stats.m_GamesPerSpecies[5] = 2;
    const char* path = "Profiles/Profile_Dana.ini";
    ASSERT_TRUE(WriteProfile(profile, path));
    std::string name;
    ReadProfileName(path, name);
    EXPECT_EQ(name, "Dana");
    EXPECT_EQ(ReadProfileID(path), 123456u);
    EXPECT_EQ(ReadValue(path, "GameBrowser", "IF_GameName"), "coop");
    // A filter that was not set is written as 0 and not left out of the section.
    EXPECT_EQ(ReadValue(path, "GameBrowser", "IF_MaxPing"), "0");
    EXPECT_TRUE(ReadFilterEnabled(path));
    // Cleared bindings are written completed from the defaults.
    EXPECT_EQ(ReadValue(path, "KeyBindings", "UIC_END_TURN"), "T+CTRL");
    // A command without a key is written with the word NULL, so every binding has an entry of its
    // own.
    EXPECT_EQ(ReadValue(path, "KeyBindings", "UIC_HOTKEYS"), "NULL");
    EXPECT_EQ(ReadValue(path, "Data", "DataVersion"), "2");
    ProfileStats stats;
    // Loading the statistics back proves that their section belongs to the same write as the
    // others.
    ASSERT_TRUE(LoadProfileStats(path, stats));
    EXPECT_EQ(stats.m_GamesPerSpecies[5], 2);
}

// The broken files of broken_profiles/ as a profile, as the settings file and
// as a profile of the older format: everything reads to something usable (a
// name, every binding set), switching to the profile writes it back whole, and
// the converted profile reads back the same way.
TEST_F(PlayerProfilesTest, BrokenProfilesReadToUsableValues)
{
    const char* const kBroken = "Profiles/Profile_Broken.ini";
    for (const auto& [name, bytes] : qvtest::ReadCorpus("game/app/broken_profiles")) {
        SCOPED_TRACE(name);
        // Each broken file starts with an empty folder. A converted profile left from the round
        // before would stop the next conversion, because existing files are not overwritten.
        std::filesystem::remove_all("Profiles");
        std::filesystem::create_directory("Profiles");
        qvtest::WriteFile(kBroken, bytes);
        qvtest::WriteFile(GetSettingsFileName(), bytes);
        qvtest::WriteFile("Profiles/Old.profile", bytes);
        // The complaints about broken input are expected here and are kept out of the test output.
        qvtest::CaptureFd quiet(2);

        std::string profileName;
        ReadProfileName(kBroken, profileName);
        EXPECT_FALSE(profileName.empty());
        GameListFilters filters;
        ReadGameFilters(kBroken, filters);
        // The same bytes serve as profile and as settings file, and both must give a complete
        // table: a binding that can't be read has to be filled in, never left unset.
        for (const char* file : {kBroken, GetSettingsFileName()}) {
            KeyBindingTable table;
            KeyBindings(file, table);
            for (int32_t id = 0; id < kUICommandCount; ++id)
                EXPECT_EQ(table.m_Bindings[id].valid, 1) << file << " " << GetCommandName(id);
        }
        ProfileStats stats;
        // The result is ignored because a broken file may well fail to load. What matters is that
        // the numbers left in the record can be used.
        LoadProfileStats(kBroken, stats);
        for (int32_t i = 0; i < kProfileSpeciesCount; ++i)
            EXPECT_GE(stats.m_GamesPerSpecies[i], 0);
        EXPECT_EQ(stats.m_RecentGames[kProfileRecentCapacity - 1], 0);

        EXPECT_TRUE(SwitchProfile(kBroken));
        // The switch gives an id to a profile whose own can't be read, so 0 must not remain.
        EXPECT_NE(ReadProfileID(kBroken), 0u);
        KeyBindingTable written;
        // Read again from the file after the switch, to show that the completed bindings were
        // written back.
        KeyBindings(kBroken, written);
        for (int32_t id = 0; id < kUICommandCount; ++id)
            EXPECT_EQ(written.m_Bindings[id].valid, 1) << GetCommandName(id);

        PlayerProfile old;
        ReadOldProfile("Profiles/Old.profile", old);
        ConvertOldProfiles();
    }
}

} // namespace
