// Scenario key files read from a small data tree of test scenarios, and the
// lobby's slot list set up from the game setup.
#include "game/strategy/model/ScenarioKeyFile.h"
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGameFile.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The test scenarios mounted as the data tree; the working folder is a fresh
// one (saved games are written there).
class ScenarioTree {
public:
    // The member m_Dir is built before this body runs, so "." already means the fresh folder. Two
    // roots are mounted: that folder for files the tests write, and the scenario data of the
    // source tree for files they read.
    ScenarioTree()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({".", std::string(QV_SOURCE_DIR) + "/tests/game/strategy/model/scenariodata"});
    }
    // This body runs before m_Dir is destroyed, so the FileSystem lets go of the folder first.
    ~ScenarioTree() { FileSystem::Shutdown(); }

private:
    qvtest::ScopedTempDir m_Dir;
};

class ScenarioIds : public IEncounterLinks {
public:
    // Knows a single name, in any letter case, and leaves outId untouched for every other one.
    bool ParseScenarioId(const char* name, int32_t& outId) const override
    {
        if (strcasecmp(name, "Siege") != 0)
            return false;
        outId = 9;
        return true;
    }
};

// Parses one key file while its messages are captured, and hands them over only if the caller
// asks. Both output streams are joined, so a test can search for a message without knowing which
// of them it went to. The text has to be fetched before the capture goes out of scope.
ScenarioKeyFile ParseLogged(const char* path, std::string* log = nullptr)
{
    ScenarioKeyFile file;
    modeltest::LogCapture capture(2);
    file.Parse(path);
    if (log)
        *log = capture.Err() + capture.Out();
    return file;
}

TEST(ScenarioKeyFile, ReadsEveryKeyAndThePlayerBlocks)
{
    ScenarioTree tree;
    const ScenarioKeyFile file = ParseLogged("Scenarios/Frontier.txt");
    EXPECT_EQ(file.m_KeyFilePath, "Scenarios/Frontier.txt");
    EXPECT_EQ(file.m_Name, "Frontier Wars");
    EXPECT_EQ(file.m_DisplayName, "Frontier Wars");
    EXPECT_TRUE(strcasecmp(file.m_ScriptPath.c_str(), "Scenarios/Frontier.lua") == 0) << file.m_ScriptPath;
    EXPECT_EQ(file.m_Image, "frontier.tga");
    EXPECT_EQ(file.m_NumPlayers, 4);
    // A count of 0 is raised to 1, which is also the value of a file that could not be read.
    EXPECT_EQ(file.m_NumSystems, 1); // "numsystems" 0
    EXPECT_EQ(file.m_MapShape, StarMapShape::SHAPE_SPIRAL);
    EXPECT_TRUE(file.m_CustomMapPath.empty());
    EXPECT_EQ(file.m_Description, "Hold the frontier.");
    EXPECT_EQ(file.m_Rules, "No treaties.");
    EXPECT_EQ(file.m_Objectives, "Survive.");
    EXPECT_TRUE(file.m_bHostSpecies);
    EXPECT_EQ(file.m_ScriptObjectId, 0);

    // Optional first: the later value is ignored. Fixed first: the later
    // "optional" is ignored.
    EXPECT_TRUE(file.m_Teams.m_bOptional);
    EXPECT_FALSE(file.m_Teams.m_bFixed);
    EXPECT_FALSE(file.m_Alliances.m_bOptional);
    EXPECT_TRUE(file.m_Alliances.m_bFixed);
    EXPECT_FALSE(file.m_Alliances.m_bValue);
    // No random encounter key at all: optional.
    EXPECT_TRUE(file.m_RandomEncounters.m_bOptional);
    EXPECT_FALSE(file.m_RandomEncounters.m_bFixed);

    // The file describes five slots for four players. Parsing keeps them all; the surplus one is
    // dropped later, when PlayerSlotList::Setup builds the lobby.
    ASSERT_EQ(file.m_Slots.size(), 5u);
    const PlayerSlotSettings& warden = file.m_Slots[0];
    EXPECT_TRUE(warden.m_bFixedName);
    EXPECT_EQ(warden.m_FixedName, "@SCENARIO_FRONTIER_WARDEN");
    EXPECT_TRUE(warden.m_bFixedSpecies);
    EXPECT_EQ(warden.m_FixedSpecies, SPECIES_REZID);
    EXPECT_TRUE(warden.m_bRequired);
    EXPECT_EQ(warden.m_Team, 3); // the nested block's team is skipped
    const PlayerSlotSettings& second = file.m_Slots[1];
    // An unknown species name costs the slot only its fixed species, not its place in the list.
    EXPECT_FALSE(second.m_bFixedSpecies); // unknown species
    EXPECT_FALSE(second.m_bPlay);
    // Team 4 is out of range and leaves -1, whereas the first slot may hold 3.
    EXPECT_EQ(second.m_Team, -1); // team 4
    EXPECT_EQ(file.m_Slots[2].m_Team, -1);
    EXPECT_EQ(file.m_Slots[3].m_FixedName, "Lone");
    EXPECT_FALSE(file.m_Slots[3].m_bRequired);
}

// When a key file names a custom map, the map supplies the number of systems and the shape. The
// file's own keys for them are dropped with a message each, so the 3 expected here comes from the
// map.
TEST(ScenarioKeyFile, CustomMapDecidesSystemsAndShape)
{
    ScenarioTree tree;
    std::string log;
    const ScenarioKeyFile file = ParseLogged("Scenarios/Crossing.txt", &log);
    EXPECT_TRUE(strcasecmp(file.m_CustomMapPath.c_str(), "Maps/Crossing.map") == 0) << file.m_CustomMapPath;
    EXPECT_EQ(file.m_NumSystems, 3);
    EXPECT_EQ(file.m_MapShape, StarMapShape::SHAPE_CUSTOM);
    EXPECT_NE(log.find("'numsystems' ignored for Scenarios/Crossing.txt, systems are defined by custom map "
                       "Maps/Crossing.map\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("'mapshape' ignored for Scenarios/Crossing.txt, shape is defined by custom map "
                       "Maps/Crossing.map\n"),
              std::string::npos)
        << log;
    // A script outside the data tree is looked for beside the key file only.
    EXPECT_EQ(file.m_ScriptPath, "Scenarios/outside.lua");
    EXPECT_NE(log.find("leaves the data tree"), std::string::npos) << log;
    // Fixed first, then "optional": fixed off and not optional.
    EXPECT_TRUE(file.m_Teams.m_bFixed);
    // Fixed and value are separate flags: fixed with a false value means switched off for good,
    // which differs from a setting that was never given.
    EXPECT_FALSE(file.m_Teams.m_bValue);
    EXPECT_FALSE(file.m_Teams.m_bOptional);
    // A random encounter key was given: not made optional afterwards.
    EXPECT_FALSE(file.m_RandomEncounters.m_bOptional);
}

TEST(ScenarioKeyFile, TutorialFileAndABlockWithoutItsBrace)
{
    ScenarioTree tree;
    const ScenarioKeyFile file = ParseLogged("Scenarios/Tutorial/Lesson.txt");
    EXPECT_EQ(file.m_Name, "Lesson");
    // Here the setting is fixed to on, so the default of optional, used when the key is absent,
    // must not be applied.
    EXPECT_TRUE(file.m_RandomEncounters.m_bFixed);
    EXPECT_TRUE(file.m_RandomEncounters.m_bValue);
    EXPECT_FALSE(file.m_RandomEncounters.m_bOptional);
    // The player block without its opening brace adds no slot, not even an empty one.
    EXPECT_TRUE(file.m_Slots.empty());
}

TEST(ScenarioKeyFile, ScriptObjectNamesAScenario)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // This test mounts only its own folder, because it writes the key files itself. The temporary
    // folder has to exist before "." is mounted and the relative paths below are used.
    FileSystem::Initialise({"."});
    std::filesystem::create_directory("Scenarios");
    qvtest::WriteFile("Scenarios/Siege.txt", "script_object Siege\n");
    qvtest::WriteFile("Scenarios/Odd.txt", "script_object Nowhere\n");
    ScenarioIds ids;
    // The links are a global pointer to a local object, so they must be set before parsing and
    // reset to null before ids goes out of scope.
    SetEncounterLinks(&ids);
    EXPECT_EQ(ParseLogged("Scenarios/Siege.txt").m_ScriptObjectId, 9);
    std::string log;
    // ScenarioIds rejects "Nowhere", so the id stays 0 and the name appears in the log.
    EXPECT_EQ(ParseLogged("Scenarios/Odd.txt", &log).m_ScriptObjectId, 0);
    EXPECT_NE(log.find("ScenarioKeyFile: Unrecognized script object id: Nowhere\n"), std::string::npos)
        << log;
    SetEncounterLinks(nullptr);
    FileSystem::Shutdown();
}

TEST(ScenarioKeyFile, OnlyFilesOfTheScenarioFoldersAreRead)
{
    ScenarioTree tree;
    // Covers a file outside the scenario folders, the same file reached through "..", an absolute
    // path, an empty path and a missing file. All end alike: the path asked for is kept, the other
    // checked fields have their defaults, and a message is logged.
    for (const char* path : {"Maps/Crossing.map", "Scenarios/../Maps/Crossing.map", "/etc/passwd", "",
                             "Scenarios/Missing.txt"}) {
        SCOPED_TRACE(path);
        std::string log;
        const ScenarioKeyFile file = ParseLogged(path, &log);
        EXPECT_EQ(file.m_KeyFilePath, path);
        EXPECT_EQ(file.m_NumSystems, 1);
        EXPECT_TRUE(file.m_Slots.empty());
        EXPECT_TRUE(file.m_RandomEncounters.m_bOptional);
        EXPECT_NE(log.find("ScenarioKeyFile: "), std::string::npos) << log;
    }

    std::string found;
    EXPECT_TRUE(ScenarioKeyFile::FindKeyFile("Frontier", found));
    EXPECT_EQ(found, "Scenarios/Frontier.txt");
    // Only the last part of the name is used, so foreign folders in front of it don't matter, and
    // ".txt" may be given or left out.
    EXPECT_TRUE(ScenarioKeyFile::FindKeyFile("../../elsewhere/Frontier.txt", found));
    EXPECT_EQ(found, "Scenarios/Frontier.txt");
    // Lesson is not in the main folder, so the search has to include the tutorial folder as well.
    EXPECT_TRUE(ScenarioKeyFile::FindKeyFile("Lesson", found));
    EXPECT_EQ(found, "Scenarios/Tutorial/Lesson.txt");
    EXPECT_FALSE(ScenarioKeyFile::FindKeyFile("Missing", found));
    // Nothing remains after the last slash, so there is no name to look for.
    EXPECT_FALSE(ScenarioKeyFile::FindKeyFile("Scenarios/", found));
    EXPECT_FALSE(ScenarioKeyFile::FindKeyFile("..", found));
}

// --- The slot list set up from the game setup ---

GameSetupParams NewGame(int32_t players, const char* scenario)
{
    GameSetupParams params;
    // The kind selects what Setup goes by: the settings below for a new game, or m_SavedGame for a
    // saved one.
    params.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    params.m_Game.m_Settings.m_MaxPlayers = players;
    // An empty name means a game without a scenario.
    params.m_Game.m_Settings.m_ScenarioName = scenario;
    return params;
}

TEST(ScenarioList, EveryKeyFileOfTheFolder)
{
    ScenarioTree tree;
    // Starts with three stale entries, so the count of two shows that Refresh replaces the list
    // instead of adding to it. Lesson.txt is not expected, since subfolders are not searched.
    std::vector<ScenarioKeyFile> list(3);
    {
        modeltest::LogCapture capture(2);
        ScenarioList::Refresh("Scenarios/", list);
    }
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_KeyFilePath, "Scenarios/Crossing.txt");
    EXPECT_EQ(list[1].m_KeyFilePath, "Scenarios/Frontier.txt");
    // A folder that yields no key files must empty the list filled just before.
    ScenarioList::Refresh("Scenarios/Empty/", list);
    EXPECT_TRUE(list.empty());
}

TEST(PlayerSlotSetup, ScenarioSlotsFillTheFirstSlots)
{
    ScenarioTree tree;
    SpeciesInfo::Init();
    GameSetupParams params = NewGame(4, "Frontier");
    params.m_Game.m_Settings.m_TeamCount = 2;
    // Human, Rezid, Rededo and the non-player species selected.
    params.m_Game.m_Settings.m_SpeciesMask =
        (1u << SPECIES_HUMAN) | (1u << SPECIES_REZID) | (1u << SPECIES_REDEDO) | (1u << SPECIES_NPC);
    PlayerSlotList list;
    std::string log;
    {
        modeltest::LogCapture capture(2);
        list.Setup(params);
        log = capture.Err() + capture.Out();
    }
    // Five slots meet a limit of four, so the slots at index 0 to 3 are taken over and the fifth
    // is left out.
    EXPECT_NE(log.find("Script described 5 slots, but max players is 4.\n"), std::string::npos) << log;
    ASSERT_EQ(list.GetSlotCount(), 4);
    EXPECT_EQ(list.GetSlot(0)->m_Settings.m_FixedSpecies, SPECIES_REZID);
    EXPECT_EQ(list.GetSlot(3)->m_Settings.m_FixedName, "Lone");
    // The required slot is a computer player; the others stay open (a
    // scenario game gets no computer player in its second slot).
    EXPECT_EQ(list.GetSlot(0)->GetOccupant(), PlayerSlotInfo::OCCUPANT_COMPUTER);
    EXPECT_EQ(list.GetSlot(1)->GetOccupant(), PlayerSlotInfo::OCCUPANT_NONE);
    EXPECT_EQ(list.GetTeamCount(), 2);
    EXPECT_EQ(list.GetForcedSpecies(), PlayerSlotRuntime::kRandomSpecies); // "host_species"
    // The expected mask has every bit from SPECIES_COUNT upwards set, plus the three playable
    // species chosen above. With a count of 8, for example, the upper part would be 0xFFFFFF00.
    // SPECIES_NPC was requested too but is not among the bits named here.
    const uint32_t expected = (0xFFFFFFFFu << SPECIES_COUNT) | (1u << SPECIES_HUMAN) | (1u << SPECIES_REZID) |
                              (1u << SPECIES_REDEDO);
    EXPECT_EQ(list.GetAllowedSpecies(), expected);
    // In a saved game this field carries the player's rank; a new game has none, so it is -1.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(list.GetSlot(i)->m_FurtherSetting, -1);
}

TEST(PlayerSlotSetup, GameWithoutScenario)
{
    ScenarioTree tree;
    PlayerSlotList list;
    // Nine old slots must not survive, because Setup sizes the list by the player count.
    list.GetSlots().resize(9);
    list.Setup(NewGame(3, ""));
    ASSERT_EQ(list.GetSlotCount(), 3);
    EXPECT_EQ(list.GetSlot(0)->GetOccupant(), PlayerSlotInfo::OCCUPANT_NONE);
    // Without a scenario the second slot gets a computer player at once, unlike in the scenario
    // game above.
    EXPECT_EQ(list.GetSlot(1)->GetOccupant(), PlayerSlotInfo::OCCUPANT_COMPUTER);
    EXPECT_EQ(list.GetForcedSpecies(), -1);

    // A player count from another machine that no game can have.
    modeltest::LogCapture capture(2);
    // The count is held between 0 and kMaxSlots: 100000 gives kMaxSlots slots, and -3 gives none.
    list.Setup(NewGame(100000, ""));
    EXPECT_EQ(list.GetSlotCount(), PlayerSlotList::kMaxSlots);
    list.Setup(NewGame(-3, ""));
    EXPECT_EQ(list.GetSlotCount(), 0);
}

TEST(PlayerSlotSetup, SavedGameGivesSlotsAndRanks)
{
    ScenarioTree tree;
    std::filesystem::create_directory("SavedGames");
    {
        GameInfo summary;
        summary.m_Players.resize(2);
        summary.m_Players[0].m_Slot.m_FixedName = "Ada";
        summary.m_Players[0].m_Slot.m_bFixedName = true;
        summary.m_Players[0].m_Slot.SetPassword("secret");
        summary.m_Players[0].m_Rank = 2;
        summary.m_Players[1].m_Slot.m_bDead = true;
        summary.m_Players[1].m_Rank = 0;
        std::unique_ptr<IDataStream> stream;
        ASSERT_TRUE(SaveGameFile::OpenForWrite("SavedGames/Campaign.sav", stream, false));
        // The file holds a summary and no game state, so the slots must come from the summary
        // alone. The stream is closed before Setup reads the file.
        stream->WriteObject("Summary", &summary);
        ASSERT_TRUE(SaveGameFile::Close(stream, false));
    }
    GameSetupParams params;
    params.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    params.m_Game.m_SavedGame.m_Text = "Campaign";
    params.m_Game.m_Settings.m_TeamCount = 3; // not a new game: ignored
    for (bool passwords : {false, true}) {
        SCOPED_TRACE(passwords);
        params.m_bPasswordsEnabled = passwords;
        PlayerSlotList list;
        list.Setup(params);
        ASSERT_EQ(list.GetSlotCount(), 2);
        EXPECT_EQ(list.GetSlot(0)->m_Settings.m_FixedName, "Ada");
        // With passwords disabled, the one stored in the save must not reach the slot; with them
        // enabled it must be kept.
        EXPECT_EQ(list.GetSlot(0)->m_Settings.HasPassword(), passwords);
        // Ranks are taken over player by player. Rank 0 is a real rank and must stay distinct from
        // the -1 of a new game.
        EXPECT_EQ(list.GetSlot(0)->m_FurtherSetting, 2);
        EXPECT_EQ(list.GetSlot(1)->m_FurtherSetting, 0);
        EXPECT_TRUE(list.GetSlot(1)->IsDead());
        // All bits are set, so a saved game places no limit on species.
        EXPECT_EQ(list.GetAllowedSpecies(), 0xFFFFFFFFu);
        EXPECT_EQ(list.GetTeamCount(), 0);
        EXPECT_EQ(list.ArePasswordsEnabled(), passwords);
    }

    // A saved game that is not there gives an empty list, logged.
    params.m_Game.m_SavedGame.m_Text = "Missing";
    PlayerSlotList list;
    // The two old slots make sure that the failed load empties the list and does not just leave it
    // alone.
    list.GetSlots().resize(2);
    modeltest::LogCapture capture(2);
    list.Setup(params);
    EXPECT_EQ(list.GetSlotCount(), 0);
}

} // namespace
