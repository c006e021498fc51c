// The scenario framework: scenario ids by their exact names, the factory of
// the scenario objects, the key files' "script_object" read through the
// encounter links, a scenario's own galaxy in place of the set-up's, the
// map preview of the set-up screen, and a saved scenario game loaded again.
#include "ScenarioGameRig.h"

#include "game/encounters/scenarios/SVSOCivilWar.h"
#include "game/encounters/scenarios/SVSOTournament.h"
#include "game/encounters/scenarios/SVScenarioObject.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioMapPreview.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/server/ScriptObject.h"

#include <gtest/gtest.h>

namespace {

using scenariotest::ScenarioGameRig;

// Turns each id into its name and back, so a name missing from either direction or shared by two
// ids breaks the round trip.
TEST(ScenarioIds, NamesAreExactAndCaseSensitive)
{
    for (int32_t id = 0; id < kScenarioIdCount; ++id)
        EXPECT_EQ(ParseScenarioId(ScenarioIdName(id)), std::optional<int32_t>(id)) << id;
    EXPECT_EQ(ParseScenarioId("SCENARIO_NONE"), std::optional<int32_t>(0));
    EXPECT_EQ(ParseScenarioId("SCENARIO_CIVILWAR"), std::optional<int32_t>(SCENARIO_CIVILWAR));
    // The match takes the whole name as it is: other case, a trailing space or an added character
    // at the end is refused, not trimmed or cut.
    for (const char* wrong : {"scenario_civilwar", "SCENARIO_CIVILWAR ", "", "SCENARIO_ENDFLESH2"})
        EXPECT_FALSE(ParseScenarioId(wrong).has_value()) << wrong;
    EXPECT_STREQ(ScenarioIdName(-1), "");
    EXPECT_STREQ(ScenarioIdName(10), "");
}

TEST(ScenarioIds, TheFactoryMakesTheBuiltScenariosWithTheirIds)
{
    InstallEncounterFramework();
    // Scenario 0 and ids outside the range give a null pointer, which a caller has to expect.
    EXPECT_EQ(CreateScenarioScriptObject(SCENARIO_NONE), nullptr);
    EXPECT_EQ(CreateScenarioScriptObject(10), nullptr);
    EXPECT_EQ(CreateScenarioScriptObject(-3), nullptr);
    for (int32_t id : {1, 2, 4, 6, 9}) {
        std::unique_ptr<ScriptObject> made = CreateScenarioScriptObject(id);
        // The cast gives null both for a missing object and for one of another type, so the single
        // ASSERT covers the two. The object stays owned by "made" and lives until the end of the
        // loop pass.
        auto* scenario = dynamic_cast<SVScenarioObject*>(made.get());
        ASSERT_NE(scenario, nullptr) << id;
        EXPECT_EQ(scenario->GetScenarioId(), id);
    }
    auto civilWar = CreateScenarioScriptObject(SCENARIO_CIVILWAR);
    EXPECT_FALSE(static_cast<SVSOCivilWar*>(civilWar.get())->IsCapitalRuined());
}

// Adds nothing to the rig; it only gives these tests a suite name of their own.
class ScenarioFramework : public ScenarioGameRig {};

TEST_F(ScenarioFramework, ShippedKeyFilesNameTheirObjectsThroughTheEncounterLinks)
{
    const struct {
        const char* m_File;
        int32_t m_Id;
    } cases[] = {{"Scenarios/CivilWar.txt", SCENARIO_CIVILWAR},
                 {"Scenarios/Tournament.txt", SCENARIO_TOURNAMENT},
                 {"Scenarios/EndFlesh.txt", SCENARIO_ENDFLESH},
                 {"Scenarios/CrownJewels.txt", SCENARIO_JEWELSOFTHECROWN},
                 {"Scenarios/HolyLands.txt", SCENARIO_HOLYLANDS}};
    for (const auto& c : cases) {
        ScenarioKeyFile keyFile;
        // Parse() already turns the script object's name into the scenario id, so the numeric id
        // can be compared directly.
        keyFile.Parse(c.m_File);
        EXPECT_EQ(keyFile.m_ScriptObjectId, c.m_Id) << c.m_File;
        EXPECT_FALSE(keyFile.m_Image.empty()) << c.m_File;
        EXPECT_TRUE(FileSystem::Get()->Exists(keyFile.m_Image)) << keyFile.m_Image;
        EXPECT_FALSE(keyFile.m_Description.empty()) << c.m_File;
    }
    // A name in another case is no scenario: the key file keeps id 0.
    WriteKeyFile("Lower.txt", "script_object scenario_civilwar\nnumplayers 2\n");
    ScenarioKeyFile lower;
    lower.Parse("Scenarios/Lower.txt");
    EXPECT_EQ(lower.m_ScriptObjectId, SCENARIO_NONE);
}

TEST_F(ScenarioFramework, AScenarioThatBuildsItsGalaxyIgnoresTheSetUpsMapSettings)
{
    // The set-up asks for 150 systems in a spiral; the key file decides.
    ASSERT_TRUE(Launch(NewGame("Tournament", {SPECIES_HUMAN, SPECIES_HUMAN, SPECIES_HUMAN, SPECIES_HUMAN})));
    ASSERT_NE(dynamic_cast<SVScenarioObject*>(ScenarioObject()), nullptr);
    EXPECT_EQ(m_pServer->m_ScenarioId, SCENARIO_TOURNAMENT);
    // 40 systems and the tournament shape, not the 150 and the spiral: the scenario's map replaces
    // both settings.
    EXPECT_EQ(m_pServer->GetSystemCount(), 40);
    EXPECT_EQ(m_pServer->m_Map, StarMapShape::SHAPE_TOURNAMENT);
}

TEST_F(ScenarioFramework, AKeyFileNamingNoObjectPlaysWithoutScenarioRules)
{
    // The file asks for 30 systems, but without a scenario object nobody builds a map from it, so
    // the set-up's 150 stand. The name is still taken over.
    WriteKeyFile("Plain.txt", "name Plain\nscript_object SCENARIO_NONE\nnumplayers 2\nnumsystems 30\n");
    ASSERT_TRUE(Launch(NewGame("Plain", {SPECIES_HUMAN, SPECIES_REZID})));
    EXPECT_EQ(ScenarioObject(), nullptr);
    EXPECT_EQ(m_pServer->m_ScenarioName, "Plain");
    // The set-up's own galaxy.
    EXPECT_EQ(m_pServer->GetSystemCount(), 150);
}

TEST_F(ScenarioFramework, ACivilWarSaveLoadsWithItsFlagCleared)
{
    // The game is saved right after its launch, while the capital still stands, so the loaded flag
    // must be false. The id and the name show that the right scenario object was made again.
    ASSERT_TRUE(Launch(
        NewGame("CivilWar", {SPECIES_HUMAN, SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU})));
    std::filesystem::create_directories("SavedGames");
    ASSERT_TRUE(SaveGame::Write(m_pServer.get(), "SavedGames/civilwar.sav", false, {}));
    GameSetupParams load;
    load.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    load.m_Game.m_SavedGame.m_Text = "civilwar";
    ASSERT_TRUE(Launch(load));
    auto* loaded = dynamic_cast<SVSOCivilWar*>(ScenarioObject());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetScenarioId(), SCENARIO_CIVILWAR);
    EXPECT_FALSE(loaded->IsCapitalRuined());
    EXPECT_EQ(m_pServer->m_ScenarioName, "CivilWar");
}

TEST_F(ScenarioFramework, PlayersBeyondAScenariosTablesGetNoSystemsWithALogLine)
{
    // Both files ask for more players than the scenario has places for. The two scenarios answer
    // differently, as the start list counts below show.
    WriteKeyFile("CivilWar.txt", "script_object SCENARIO_CIVILWAR\nnumplayers 6\nnumsystems 50\n");
    WriteKeyFile("Tournament.txt", "script_object SCENARIO_TOURNAMENT\nnumplayers 16\nnumsystems 60\n");
    {
        // The inner block ends this capture before the second one starts, so each log is searched
        // on its own.
        modeltest::LogCapture log(2);
        MapGenParams map;
        // A temporary object is enough, since BuildMap() needs only the key file and the map to
        // fill, not a running game.
        ASSERT_TRUE(SVSOCivilWar().BuildMap(map));
        // The civil war keeps a start list for all six players: the first gets 8 systems, the
        // sixth an empty row.
        EXPECT_EQ(map.GetStartListCount(), 6);
        EXPECT_EQ(map.GetRowValue(0), 8);
        EXPECT_EQ(map.GetRowValue(5), 0);
        EXPECT_NE(log.Err().find("SVSOCivilWar: 6 players named"), std::string::npos) << log.Err();
    }
    modeltest::LogCapture log(2);
    MapGenParams map;
    ASSERT_TRUE(SVSOTournament().BuildMap(map));
    // The tournament cuts the list instead: of 16 players 14 remain, each with one system, and the
    // last two have no row at all.
    EXPECT_EQ(map.GetStartListCount(), 14);
    for (int32_t p = 0; p < 14; ++p)
        EXPECT_EQ(map.GetRowValue(p), 1) << p;
    EXPECT_NE(log.Err().find("SVSOTournament: 16 players named, 14 hold systems"), std::string::npos)
        << log.Err();
}

// The set-up screen as the preview sees it, until the real screen comes.
class StandInScreen : public IScenarioSetupScreen, public IScenarioMapPreview {
public:
    IScenarioMapPreview* GetMapPreview() override { return m_bHasPreview ? this : nullptr; }
    void SetPreviewPending(bool pending) override { m_bPending = pending; }
    void ShowMap(const MapGenParams& map) override
    {
        m_Shown = map.GetPositionCount();
        m_Rows = map.GetStartListCount();
    }

    bool m_bHasPreview = true;
    bool m_bPending = true;
    int32_t m_Shown = -1;
    int32_t m_Rows = -1;
};

TEST_F(ScenarioFramework, ThePreviewShowsTheScenariosOwnGalaxyWithoutAServer)
{
    StandInScreen screen;
    // A successful preview does two things: it hands the map to the screen and takes back the
    // pending mark.
    EXPECT_TRUE(PreviewScenarioMap(SCENARIO_TOURNAMENT, screen));
    EXPECT_EQ(screen.m_Shown, 40);
    EXPECT_EQ(screen.m_Rows, 4);
    EXPECT_FALSE(screen.m_bPending);

    StandInScreen civil;
    EXPECT_TRUE(PreviewScenarioMap(SCENARIO_CIVILWAR, civil));
    EXPECT_EQ(civil.m_Shown, 60);

    // No galaxy of its own, no object yet, no scenario, or no preview: nothing.
    for (int32_t id : {0, 2, 7, 10}) {
        StandInScreen other;
        EXPECT_FALSE(PreviewScenarioMap(id, other)) << id;
        EXPECT_EQ(other.m_Shown, -1);
        EXPECT_TRUE(other.m_bPending);
    }
    StandInScreen blind;
    // The tournament has a map to show, so the refusal here comes from the missing preview alone.
    blind.m_bHasPreview = false;
    EXPECT_FALSE(PreviewScenarioMap(SCENARIO_TOURNAMENT, blind));
    EXPECT_TRUE(blind.m_bPending);
}

} // namespace
