// The scenario setup screen over records of our own: what each option shows
// when a scenario frees it, fixes it or says nothing, the choices carried
// across scenarios and written back, the record Apply fills, an empty
// scenario folder, the preview's fills; and its three scenario panels (the
// empire count, the exact key file lookup, the fitted picture, the tab
// indent).
#include "game/ui/setup/ScenarioGameSetup.h"
#include "SetupPanelsRig.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/ui/LCRButton.h"
#include "game/defs/PlayerColor.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using ScenarioGameSetupTest = setuptest::SetupPanelsRig;

// An option the scenario leaves to the player.
ScenarioOption Optional()
{
    ScenarioOption option;
    option.m_bOptional = true;
    return option;
}

// An option the scenario decides itself, either way; the player gets no control for it.
ScenarioOption Fixed(bool value)
{
    ScenarioOption option;
    option.m_bFixed = true;
    option.m_bValue = value;
    return option;
}

// A key file record as the reader leaves it: random encounters optional
// unless the test says otherwise.
ScenarioKeyFile Record(const std::string& path, int32_t players = 4, int32_t systems = 30)
{
    // Teams and alliances are left as a new record has them, neither optional nor fixed, which is
    // the case of a scenario that says nothing about them.
    ScenarioKeyFile record;
    record.m_KeyFilePath = path;
    record.m_DisplayName = path;
    record.m_NumPlayers = players;
    record.m_NumSystems = systems;
    record.m_MapShape = StarMapShape::SHAPE_SPHERE;
    record.m_RandomEncounters = Optional();
    return record;
}

// Reads one key back from the profile. The fallback "<missing>" tells a key that was never written
// from one written empty.
std::string Stored(const std::string& file, const char* key)
{
    std::string text;
    ReadIniString(file.c_str(), "GameSettings", key, text, "<missing>");
    return text;
}

// Owns a setup screen filled with the test's records instead of the folder's, and keeps it
// attached to the parent for as long as it lives. Tests reach the screen through the arrow
// operator.
class ScenarioScreen {
public:
    ScenarioScreen(setuptest::FakeMenuHost& host, Panel& parent, std::vector<ScenarioKeyFile> records,
                   int32_t multiplayer = 0)
        : m_Screen(std::make_unique<ScenarioGameSetup>(host, multiplayer, false, false, nullptr))
    {
        m_Screen->SetParent(&parent);
        m_Screen->SetRect(Rect{0, 0, 1024, 768});
        // As the screen's construction does with the folder's records: the
        // first is shown, then the profile is read.
        const bool any = !records.empty();
        // The records are moved away here, which is why emptiness was noted beforehand.
        m_Screen->GetScenarioList().SetScenarios(std::move(records));
        if (any)
            Choose(0);
        // Comes last, because a scenario named in the profile has to be found among the records
        // and then replaces the first one as the choice.
        m_Screen->LoadSettings();
    }
    // Detached before the member releases the screen, since the parent is the fixture's and
    // outlives it.
    ~ScenarioScreen() { m_Screen->SetParent(nullptr); }
    ScenarioGameSetup* operator->() { return m_Screen.get(); }
    // Shows the record at the index as the drop list's choice would.
    void Choose(int32_t index) { m_Screen->GetScenarioList().GetList().Select(index, true); }

private:
    std::unique_ptr<ScenarioGameSetup> m_Screen;
};

TEST_F(ScenarioGameSetupTest, EachOptionShowsTheFixedValueTheRememberedChoiceOrTheGamesDefault)
{
    m_Host.m_SettingsFile = "Profile_Tessaly.ini";
    {
        std::ofstream out(m_Host.m_SettingsFile);
        // These values are the opposite of the game's defaults for teams and alliances, so the
        // cases below can tell a remembered choice from a default. The file has to exist before
        // the screen is built and reads it.
        out << "[GameSettings]\nScenario_EnableTeams=True\nScenario_EnableAlliances=False\n"
               "Scenario_RandomEncOdds=40\n";
    }
    ScenarioKeyFile silent = Record("Scenarios/Silent.txt");
    ScenarioKeyFile fixedTeams = Record("Scenarios/FixedTeams.txt");
    fixedTeams.m_Teams = Fixed(true);
    ScenarioKeyFile open = Record("Scenarios/Open.txt");
    open.m_Teams = Optional();
    open.m_Alliances = Optional();
    ScenarioKeyFile closed = Record("Scenarios/Closed.txt");
    closed.m_Teams = Fixed(false);
    closed.m_Alliances = Fixed(true);
    closed.m_RandomEncounters = Fixed(false);
    // The order matters: the first number of each case below is an index into this list.
    ScenarioScreen screen(m_Host, m_Recorder, {silent, fixedTeams, open, closed});
    GameOptionsPanel& options = screen->GetGameOptions();

    struct Case {
        int32_t m_Index;
        int32_t m_Items;
        bool m_bTeams, m_bAlliances;
        int32_t m_Odds;
    };
    // Teams and alliances never show on together: teams on turns alliances off.
    const Case cases[] = {
        {0, GameOptionsPanel::ITEM_RANDOM_ENCOUNTERS, false, true, 40},
        {1, GameOptionsPanel::ITEM_RANDOM_ENCOUNTERS, true, false, 40},
        {2,
         GameOptionsPanel::ITEM_TEAMS | GameOptionsPanel::ITEM_ALLIANCES |
             GameOptionsPanel::ITEM_RANDOM_ENCOUNTERS,
         true, false, 40},
        {3, 0, false, true, 0},
    };
    // Silent ignores the profile and shows the defaults, teams off and alliances on. FixedTeams
    // turns teams on, which switches alliances off. Open takes both from the profile. Closed fixes
    // everything, so no item is shown, and its encounters fixed off read as odds of 0 in place of
    // the remembered 40.
    for (const Case& c : cases) {
        screen.Choose(c.m_Index);
        // Names the key file in any failure, as the checks are the same for each case.
        SCOPED_TRACE(screen->GetKeyFilePath());
        EXPECT_EQ(options.GetShownItems(), c.m_Items);
        EXPECT_EQ(options.GetTeamsBox().IsChecked(), c.m_bTeams);
        EXPECT_EQ(options.GetAlliancesBox().IsChecked(), c.m_bAlliances);
        EXPECT_EQ(options.GetRandomEncountersRow().GetValue(), c.m_Odds);
    }
}

TEST_F(ScenarioGameSetupTest, AnOptionalChoiceCarriesAcrossScenariosAndSurvivesOnesThatFixIt)
{
    ScenarioKeyFile open = Record("Scenarios/Open.txt");
    open.m_Teams = Optional();
    ScenarioKeyFile fixedTeams = Record("Scenarios/FixedTeams.txt");
    fixedTeams.m_Teams = Fixed(false);
    ScenarioKeyFile alsoOpen = Record("Scenarios/AlsoOpen.txt");
    alsoOpen.m_Teams = Optional();
    ScenarioScreen screen(m_Host, m_Recorder, {open, fixedTeams, alsoOpen});
    GameOptionsPanel& options = screen->GetGameOptions();
    EXPECT_FALSE(options.GetTeamsBox().IsChecked()) << "no profile: teams off";

    options.SetTeams(true);
    options.GetRandomEncountersRow().SetValue(70);
    screen.Choose(1);
    EXPECT_FALSE(options.GetTeamsBox().IsChecked()) << "fixed off";
    // The remembered choice is held apart from the box. If the box were the only place for it, the
    // value fixed by this scenario would overwrite what the player picked.
    EXPECT_TRUE(screen->GetRememberedTeams());
    screen.Choose(0);
    EXPECT_TRUE(options.GetTeamsBox().IsChecked()) << "the box comes back on";
    EXPECT_EQ(options.GetRandomEncountersRow().GetValue(), 70);
    screen.Choose(2);
    EXPECT_TRUE(options.GetTeamsBox().IsChecked()) << "kept per option, not per scenario";

    // Saved while a scenario fixes teams off: the player's own choice is written.
    screen.Choose(1);
    screen->SaveSettings();
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "Scenario_KeyFile"), "Scenarios/FixedTeams.txt");
    // The box shows off at this moment, so writing the box's state would store "False" and lose
    // the player's choice.
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "Scenario_EnableTeams"), "True");
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "Scenario_RandomEncOdds"), "70");
    // An unlimited turn is stored as 0, not as the large number used for it in memory.
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "Scenario_TurnTime"), "0") << "no limit";

    // A new screen reads the scenario and the choices back.
    ScenarioScreen again(m_Host, m_Recorder, {open, fixedTeams, alsoOpen});
    // Building the screen chose record 0 first, so this path can only have come from the profile.
    EXPECT_EQ(again->GetKeyFilePath(), "Scenarios/FixedTeams.txt");
    again.Choose(0);
    EXPECT_TRUE(again->GetGameOptions().GetTeamsBox().IsChecked());
}

TEST_F(ScenarioGameSetupTest, ApplyTakesTheGalaxyFromTheKeyFileAndTheRestFromThePanels)
{
    ScenarioKeyFile mapped = Record("Scenarios/Mapped.txt", 3, 12);
    mapped.m_CustomMapPath = "Maps/Nowhere.map";
    mapped.m_MapShape = StarMapShape::SHAPE_CUSTOM;
    mapped.m_Teams = Optional();
    ScenarioScreen screen(m_Host, m_Recorder, {Record("Scenarios/First.txt"), mapped}, 1);
    // The mask 3 picks the two lowest item bits, and both must be set. They show for a multiplayer
    // game whatever the scenario says.
    EXPECT_EQ(screen->GetGameOptions().GetShownItems() & 3, 3) << "a hosted game offers the passwords";
    screen.Choose(1);
    // Teams are optional in the mapped record, so this choice stands. It leads to the team count
    // and to the alliances being off further down, although alliances are on by default.
    screen->GetGameOptions().SetTeams(true);
    screen->GetAIDifficulty().SetDifficulty(AIDifficultyPanel::DIFFICULTY_DIFFICULT);
    // Confirm hands over the name, and Apply then copies it into the record, so the order of the
    // two matters.
    screen->Confirm("Vela");
    GameSetupParams params;
    ASSERT_TRUE(screen->Apply(params));
    const GameSettings& game = params.m_Game.m_Settings;
    EXPECT_EQ(params.m_Game.m_Kind, GameSetupVariant::KIND_NEW_GAME);
    EXPECT_EQ(game.m_GameName, "Vela");
    EXPECT_EQ(game.m_ScenarioName, "Scenarios/Mapped.txt");
    // 12 systems and 3 players are the numbers given to the mapped record. The first record has 30
    // and 4, so a mix-up of the two would show.
    EXPECT_EQ(game.m_SystemCount, 12);
    EXPECT_EQ(game.m_MaxPlayers, 3);
    EXPECT_EQ(game.m_Setting6, StarMapShape::SHAPE_CUSTOM);
    EXPECT_EQ(game.m_SettingText, "Maps/Nowhere.map");
    EXPECT_EQ(game.m_TeamCount, ScenarioGameSetup::kTeamCount);
    EXPECT_FALSE(game.m_bAlliances);
    EXPECT_EQ(game.m_Setting4, 2);
    EXPECT_EQ(params.m_Timers.m_StrategyTurnLimit, GameTimers::kNoLimit);
    // Compared with a newly made GameSettings instead of a number, so the check follows the
    // default if that changes.
    EXPECT_EQ(game.m_InitialSavings, GameSettings().m_InitialSavings) << "kept from a fresh record";
}

TEST_F(ScenarioGameSetupTest, AnEmptyScenarioFolderShowsNothingAndAppliesNothing)
{
    // Only the test's own folder is mounted: it has no Scenarios/.
    FileSystem::Shutdown();
    // The mounted folders are global state. They are put back at the end of the test, this time
    // with the data folder, for the code that runs afterwards.
    FileSystem::Initialise({m_Dir.Path().string()});
    {
        // The inner block ends the screen's life before the folders are mounted again.
        ScenarioGameSetup screen(m_Host, 0, false, false, nullptr);
        screen.LoadSettings();
        EXPECT_EQ(screen.GetScenarioList().GetList().GetEntryCount(), 0);
        EXPECT_EQ(screen.GetScenarioList().GetSelectedScenario(), nullptr);
        EXPECT_TRUE(screen.GetScenarioList().GetCountText().GetText().empty());
        EXPECT_TRUE(screen.GetImage().GetCaption().GetText().empty());
        GameSetupParams params;
        // A marker value: besides returning false, Apply must leave the caller's record as it was.
        params.m_Game.m_Settings.m_GameName = "untouched";
        EXPECT_FALSE(screen.Apply(params));
        EXPECT_EQ(params.m_Game.m_Settings.m_GameName, "untouched");
    }
    FileSystem::Shutdown();
    FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
}

TEST_F(ScenarioGameSetupTest, TheTutorialListsOnlyItsOwnFolder)
{
    ScenarioGameSetup screen(m_Host, 0, false, true, nullptr);
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_GT(screen.GetScenarioList().GetScenarios().size(), 0u);
    for (const ScenarioKeyFile& scenario : screen.GetScenarioList().GetScenarios())
        EXPECT_EQ(scenario.m_KeyFilePath.rfind("Scenarios/Tutorial/", 0), 0u) << scenario.m_KeyFilePath;
}

TEST_F(ScenarioGameSetupTest, ThePreviewShowsTheShapeOrTheMapAndColoursOnlyPlayersItCanSeat)
{
    // A map file seats each player on a whole colony group (no limit); a
    // generated shape asks for no start systems.
    std::vector<PlayerColorEntry>& table = GetPlayerColorTable();
    // The colour table is global, so a copy is kept and put back on the last line. The checks in
    // between are all EXPECT, so a failing one still lets the test reach that line.
    const std::vector<PlayerColorEntry> saved = table;
    // Four entries, all green, so that a star coloured for a player can't be mistaken for a white
    // one.
    table.assign(4, PlayerColorEntry{});
    for (PlayerColorEntry& entry : table)
        entry.m_Color = ColorFromFloats(0.0f, 1.0f, 0.0f);
    ScenarioKeyFile mapped = Record("Scenarios/Mapped.txt", 2, 1);
    mapped.m_CustomMapPath = "Maps/Crossroads.map";
    // Copied from the first record, so both name the same map and must give the same number of
    // stars. Only the path and the number of players differ.
    ScenarioKeyFile mappedMany = mapped;
    mappedMany.m_KeyFilePath = "Scenarios/MappedMany.txt";
    mappedMany.m_NumPlayers = 20;
    ScenarioKeyFile shaped = Record("Scenarios/Shaped.txt", 4, 40);
    ScenarioScreen screen(m_Host, m_Recorder, {mapped, mappedMany, shaped});
    // A reference into the live preview, so the counts below follow each new fill without fetching
    // the field again.
    const PreviewStarField& stars = screen->GetPreview().GetScene().GetStarField();
    // Counts the stars that are not pure white. Comparing floats exactly works here because 1.0
    // has an exact representation.
    auto coloured = [&] {
        int32_t count = 0;
        for (int32_t i = 0; i < stars.GetCount(); ++i) {
            const float* c = stars.GetColour(i);
            count += c[0] == 1.0f && c[1] == 1.0f && c[2] == 1.0f ? 0 : 1;
        }
        return count;
    };
    EXPECT_GT(stars.GetCount(), 0) << "the map's systems";
    EXPECT_GT(coloured(), 0) << "two players' colony groups";
    const int32_t mapSystems = stars.GetCount();

    // The fill count must rise by exactly one for each choice, which catches a preview that is not
    // refreshed as well as one that is filled twice.
    int32_t fills = screen->GetPreview().GetFillCount();
    screen.Choose(1);
    EXPECT_EQ(screen->GetPreview().GetFillCount(), fills + 1);
    EXPECT_EQ(stars.GetCount(), mapSystems);
    EXPECT_EQ(coloured(), 0) << "more players than the preview seats: no colours";

    fills = screen->GetPreview().GetFillCount();
    screen.Choose(2);
    EXPECT_EQ(screen->GetPreview().GetFillCount(), fills + 1);
    // With no map file, the number of stars comes from the record's 40 systems.
    EXPECT_EQ(stars.GetCount(), 40);
    EXPECT_EQ(coloured(), 0);
    table = saved;
}

TEST_F(ScenarioGameSetupTest, TheListCountsPlayableEmpiresAndFindsKeyFilesExactly)
{
    ScenarioListPanel list(false);
    list.SetParent(&m_Recorder);
    ScenarioKeyFile three = Record("Scenarios/Three.txt", 4);
    // Only closed slots are taken off the number of players: 4 players with one of two slots
    // closed leaves 3.
    three.m_Slots.resize(2);
    three.m_Slots[1].m_bPlay = false;
    ScenarioKeyFile none = Record("Scenarios/None.txt", 1);
    // One player and three closed slots would give 1 - 3 = -2, so this record checks that the
    // count stops at 0.
    none.m_Slots.resize(3);
    for (PlayerSlotSettings& slot : none.m_Slots)
        slot.m_bPlay = false;
    // The braces copy both records into the list, so the local ones are not the list's own
    // elements.
    list.SetScenarios({three, none});
    EXPECT_TRUE(list.GetCountText().GetText().empty()) << "nothing selected yet";
    list.GetList().Select(0, true);
    EXPECT_EQ(list.GetCountText().GetText(), "Empires: 3");
    list.GetList().Select(1, true);
    EXPECT_EQ(list.GetCountText().GetText(), "Empires: 0");
    ASSERT_FALSE(m_Recorder.m_Codes.empty());
    EXPECT_EQ(m_Recorder.m_Codes.back(), 0) << "the selection goes on to the parents";

    EXPECT_EQ(list.FindScenario("Scenarios/Three.txt"), &list.GetScenarios()[0]);
    EXPECT_EQ(list.FindScenario("scenarios/three.txt"), nullptr) << "case counts";
    EXPECT_EQ(list.FindScenario(""), nullptr);
    // The index is found by address and not by content, which is why the local three, equal to the
    // first element, gives -1 below.
    EXPECT_EQ(list.IndexOfScenario(&list.GetScenarios()[1]), 1);
    EXPECT_EQ(list.IndexOfScenario(&three), -1) << "a record not in the list";
    EXPECT_EQ(list.IndexOfScenario(nullptr), -1);
    list.SetParent(nullptr);
}

TEST_F(ScenarioGameSetupTest, ThePictureFitsAboveTheCaptionAndTheTabsArePushedRight)
{
    ScenarioImagePanel image;
    ScenarioKeyFile plain = Record("Scenarios/Plain.txt");
    image.SetRect(Rect{10, 20, 400, 400});
    image.ShowScenario(&plain);
    // The sprite's rectangle is four integers, with the width at 2 and the height at 3. The width
    // is checked first because it is a divisor below.
    const int32_t* size = image.GetSprite().GetRect();
    ASSERT_GT(size[2], 0) << "the static picture stands in";
    const Rect& caption = image.GetCaption().GetRect();
    EXPECT_EQ(caption.y + caption.height, 420);
    const Rect& picture = image.GetPictureRect();
    EXPECT_EQ(picture.width, 400) << "wider than tall: the area's width";
    // The height follows the picture's proportions: an 800 by 600 picture would become 400 by 300.
    // The tolerance of 1 allows for rounding.
    EXPECT_NEAR(picture.height, 400 * size[3] / size[2], 1);
    const int32_t area = 400 - caption.height;
    // Centring uses only the space above the caption. With a caption 20 high that is 380, so a
    // picture 300 high would start 40 below the top.
    EXPECT_NEAR(picture.y - 20, (area - picture.height) / 2, 1) << "centred vertically";
    image.ShowScenario(nullptr);
    EXPECT_TRUE(image.GetSprite().IsEmpty());
    EXPECT_TRUE(image.GetCaption().GetText().empty());

    ScenarioInfoTabs tabs;
    // Tab widths are added up from the buttons themselves, so the expected indent does not depend
    // on the font or the labels.
    int32_t buttons = 0;
    for (int32_t i = 0; i < tabs.GetTabCount(); ++i)
        buttons += tabs.GetTabButton(i)->GetPreferredWidth();
    tabs.SetRect(Rect{0, 0, 450, 300});
    // The tabs are pushed right until they and the margin just fill the width: buttons totalling
    // 300 would start at 150 less the margin.
    EXPECT_EQ(tabs.GetTabsLeft(), 450 - (buttons + ScenarioInfoTabs::kTabMargin));
    EXPECT_LE(tabs.GetTabButton(2)->GetRect().x + tabs.GetTabButton(2)->GetRect().width, 450);
    // Here the control is exactly as wide as the buttons, so the same sum gives minus the margin,
    // and the indent has to stop at 0.
    tabs.SetRect(Rect{0, 0, buttons, 300});
    EXPECT_EQ(tabs.GetTabsLeft(), 0) << "tabs wider than the control get no indent";
    // No tab was chosen in this test, so this is the page a new control opens on, and the two
    // layouts did not change it.
    EXPECT_EQ(tabs.GetSelectedIndex(), ScenarioInfoTabs::PAGE_DESCRIPTION);
}

} // namespace
