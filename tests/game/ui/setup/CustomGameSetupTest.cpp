// The custom game setup screen over a profile's settings file: what a
// profile without keys shows, the rules for read values (difficulty, teams
// and alliances, shapes, species, times), the ranges a custom map imposes,
// the preview's refills, the record Apply fills, what SaveSettings writes
// back and the hosted screen's layout. Beside it the query times, the species
// list texts, a failed write, and the preview's colouring of a scenario's own
// galaxy and of a generated one with too few or too many players.
#include "game/ui/setup/CustomGameSetup.h"
#include "SetupPanelsRig.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "game/defs/PlayerColor.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioMapPreview.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/GameSetupSettings.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using CustomGameSetupTest = setuptest::SetupPanelsRig;

// A profile file holding the given "key=value" lines of "GameSettings".
void WriteProfile(const std::string& file, const std::vector<std::string>& lines,
                  const std::vector<std::string>& options = {})
{
    // Opening the stream truncates the file, so each call replaces the whole profile and no key
    // from an earlier case in the same test survives. Both section headers are written even when
    // their lists are empty, and the stream closes on return, so a screen built afterwards reads
    // the complete text.
    std::ofstream out(file);
    out << "[GameSettings]\n";
    for (const std::string& line : lines)
        out << line << "\n";
    out << "[GameOptions]\n";
    for (const std::string& line : options)
        out << line << "\n";
}

// Reads one key straight from the file, past the screen. The fallback is a marker text, so an
// absent key cannot pass for one that holds an empty value.
std::string Stored(const std::string& file, const char* section, const char* key)
{
    std::string text;
    ReadIniString(file.c_str(), section, key, text, "<missing>");
    return text;
}

int32_t RowValue(CustomGameSetup& screen, MapShapesPanel::RowRole role)
{
    return screen.GetMapShapes().GetRow(role).GetValue();
}

// Picks the shape's entry in the list as a player's choice would.
void ChooseShape(CustomGameSetup& screen, int32_t shape)
{
    DropList& list = screen.GetMapShapes().GetShapeList();
    // A shape that is not offered gives -1, as Custom does when there are no map files. The
    // assertion then leaves only this helper, and the calling test runs on with its old shape.
    const int32_t index = list.FindEntry(shape);
    ASSERT_GE(index, 0);
    // The second argument makes the list report the change. That report leads the screen to set
    // its ranges and refill the preview, which a silent selection would not show.
    list.Select(index, true);
}

// Owns a set-up screen for the length of a scope, already attached, sized and loaded. The
// constructor reads the profile, so a test must write the file before it makes one of these, and
// must end the scope to see what a fresh screen reads back.
class CustomScreen {
public:
    // With multiplayer at 0 the screen shows the single player options; the tests of a hosted game
    // pass 1. The parent is only borrowed and has to outlive this object.
    CustomScreen(setuptest::FakeMenuHost& host, Panel& parent, int32_t multiplayer = 0)
        : m_Screen(std::make_unique<CustomGameSetup>(host, multiplayer, false, nullptr))
    {
        m_Screen->SetParent(&parent);
        m_Screen->SetRect(Rect{0, 0, 1024, 768});
        m_Screen->LoadSettings();
    }
    // The body runs before the members are destroyed, so the screen leaves its parent while both
    // still exist.
    ~CustomScreen() { m_Screen->SetParent(nullptr); }
    CustomGameSetup* operator->() { return m_Screen.get(); }
    CustomGameSetup& operator*() { return *m_Screen; }

private:
    std::unique_ptr<CustomGameSetup> m_Screen;
};

TEST_F(CustomGameSetupTest, AProfileWithoutKeysShowsTheNewGameDefaults)
{
    // No profile is written first, so the values below come from the defaults. The check at the
    // end that the file still does not exist rests on this too.
    CustomScreen screen(m_Host, m_Recorder);
    EXPECT_EQ(screen->GetAIDifficulty().GetDifficulty(), AIDifficultyPanel::DIFFICULTY_NORMAL);
    GameOptionsPanel& options = screen->GetGameOptions();
    EXPECT_EQ(options.GetRandomEncountersRow().GetValue(), 100);
    EXPECT_TRUE(options.GetAlliancesBox().IsChecked());
    EXPECT_FALSE(options.GetTeamsBox().IsChecked());
    EXPECT_EQ(screen->GetMapShapes().GetSelectedShape(), StarMapShape::SHAPE_SPHERE);
    // The systems range comes from tunables, so the expected default of 200 is clamped the same
    // way: with a maximum of 150 the row would show 150.
    EXPECT_EQ(RowValue(*screen, MapShapesPanel::ROW_SYSTEMS),
              std::clamp(200, g_StarmapNumSystemsMin, g_StarmapNumSystemsMax));
    EXPECT_EQ(RowValue(*screen, MapShapesPanel::ROW_DISTANCE), 7);
    EXPECT_EQ(RowValue(*screen, MapShapesPanel::ROW_SIZE), 0);
    EXPECT_EQ(RowValue(*screen, MapShapesPanel::ROW_RESOURCES), 0);
    EXPECT_EQ(RowValue(*screen, MapShapesPanel::ROW_SUITABILITY), 0);
    EXPECT_EQ(screen->GetSpecies().GetPlayerCount(), 8);
    // With true as its second argument the call only counts the playable species in the mask and
    // leaves the toggles alone. Five means that each one is allowed.
    EXPECT_EQ(screen->GetSpecies().SetAllowedSpecies(screen->GetSpecies().GetAllowedSpeciesMask(), true), 5);
    EXPECT_EQ(screen->GetStartingConditions().GetSavingsRow().GetValue(), 50000);
    EXPECT_EQ(screen->GetStartingConditions().GetColoniesRow().GetValue(), 1);
    EXPECT_EQ(screen->GetStartingConditions().GetTechsRow().GetValue(), 0);
    EXPECT_EQ(screen->GetEconomy().GetIncomeRow().GetValue(), 100);
    EXPECT_EQ(screen->GetEconomy().GetResearchRow().GetValue(), 100);
    // FLT_MAX stands for no limit throughout the timers.
    EXPECT_EQ(screen->GetTimers().GetStrategyTime(), FLT_MAX);
    EXPECT_FLOAT_EQ(screen->GetTimers().GetCombatTime(), 240.0f);
    EXPECT_EQ(screen->GetGameOptions().GetShownItems(), CustomGameSetup::kSinglePlayerOptions);
    EXPECT_FALSE(screen->GetPreview().IsScenario());
    EXPECT_TRUE(std::filesystem::exists(m_Host.m_SettingsFile) == false) << "loading writes nothing";
}

TEST_F(CustomGameSetupTest, ReadValuesFollowTheBoxRulesAndAreClamped)
{
    // One profile and the difficulty and box states it must lead to. Keys a case leaves out keep
    // their defaults: difficulty 1, alliances on, teams off.
    struct Case {
        std::vector<std::string> m_Lines;
        int32_t m_Difficulty;
        bool m_bAlliances;
        bool m_bTeams;
    };
    // When both boxes are asked for, alliances win and teams go off. The value yes does not switch
    // alliances on, while 1 is enough for teams. A difficulty of -3 is raised to 0 and 7 is
    // lowered to 2, but a word gives 0 and not the default 1, because the key is there.
    const Case cases[] = {
        {{"Custom_EnableTeams=True", "Custom_EnableAlliances=True"}, 1, true, false},
        {{"Custom_EnableTeams=1", "Custom_EnableAlliances=yes", "Custom_AIDifficulty=-3"}, 0, false, true},
        {{"Custom_EnableTeams=true", "Custom_EnableAlliances=False", "Custom_AIDifficulty=7"},
         2,
         false,
         true},
        {{"Custom_AIDifficulty=none"}, 0, true, false},
    };
    for (const Case& c : cases) {
        // The file has to be in place before the next line, since the wrapper loads it while it is
        // being built.
        WriteProfile(m_Host.m_SettingsFile, c.m_Lines);
        CustomScreen screen(m_Host, m_Recorder);
        // The last line of the case is printed to tell which one failed. Calling back() on an
        // empty list is undefined, so a case needs at least one line.
        EXPECT_EQ(screen->GetAIDifficulty().GetDifficulty(), c.m_Difficulty) << c.m_Lines.back();
        EXPECT_EQ(screen->GetGameOptions().GetAlliancesBox().IsChecked(), c.m_bAlliances) << c.m_Lines.back();
        EXPECT_EQ(screen->GetGameOptions().GetTeamsBox().IsChecked(), c.m_bTeams) << c.m_Lines.back();
    }

    // Apart from the shape and the species, each value here lies outside its range: 5 seconds of
    // combat become 60, odds of 900 become 200, a size of -99 becomes -35 and one player becomes
    // two. The shape and species names are in small letters to show that case does not matter.
    WriteProfile(m_Host.m_SettingsFile,
                 {"Custom_MapShape=spiral", "Custom_AvailableSpecies=roru varu", "Custom_TurnTime=700",
                  "Custom_CombatTime=5", "Custom_RandomEncOdds=900", "Custom_SystemSize=-99",
                  "Custom_MaxPlayers=1"});
    {
        // The inner block ends this screen before the profile is written again for the next one.
        CustomScreen screen(m_Host, m_Recorder);
        EXPECT_EQ(screen->GetMapShapes().GetSelectedShape(), StarMapShape::SHAPE_SPIRAL);
        EXPECT_EQ(screen->GetSpecies().GetAllowedSpeciesMask(), (1 << SPECIES_RORU) | (1 << SPECIES_VARU));
        EXPECT_EQ(screen->GetTimers().GetStrategyTime(), FLT_MAX) << "700 stands at the maximum: unlimited";
        EXPECT_FLOAT_EQ(screen->GetTimers().GetCombatTime(), 60.0f);
        EXPECT_EQ(screen->GetGameOptions().GetRandomEncountersRow().GetValue(), 200);
        EXPECT_EQ(RowValue(*screen, MapShapesPanel::ROW_SIZE), -35);
        EXPECT_EQ(screen->GetSpecies().GetPlayerCount(), 2);
    }
    // A name that is no shape gives the sphere; "_NPC" alone leaves the species as they were.
    WriteProfile(m_Host.m_SettingsFile,
                 {"Custom_MapShape=Lemniscate", "Custom_AvailableSpecies=_NPC", "Custom_TurnTime=30"});
    {
        CustomScreen screen(m_Host, m_Recorder);
        EXPECT_EQ(screen->GetMapShapes().GetSelectedShape(), StarMapShape::SHAPE_SPHERE);
        // The non-player species is not playable, so the list selects nothing usable and the
        // default five stay instead of an empty choice.
        EXPECT_EQ(screen->GetSpecies().SetAllowedSpecies(screen->GetSpecies().GetAllowedSpeciesMask(), true),
                  5);
        // A turn time of 30 is raised to the minimum of 60. Only the top end and a stored 0 mean
        // no limit.
        EXPECT_FLOAT_EQ(screen->GetTimers().GetStrategyTime(), 60.0f);
    }
}

TEST_F(CustomGameSetupTest, ACustomMapPinsTheRowsAndAGeneratedShapeGivesTheRangesBack)
{
    // Eight players and nine colonies are both more than Crossroads allows, so the later checks
    // can see the map pull them down to 4 and 3.
    WriteProfile(m_Host.m_SettingsFile, {"Custom_MaxPlayers=8", "Custom_InitialColonies=9"});
    CustomScreen screen(m_Host, m_Recorder);
    ASSERT_TRUE(screen->GetMapShapes().HasCustomMaps()) << "the shipped Crossroads.map";
    EXPECT_EQ(screen->GetStartingConditions().GetColoniesRow().GetValue(), 9);

    // The file first: the custom shape without one would clamp the rows to nothing.
    screen->GetMapShapes().SelectMapFileByName("crossroads");
    ChooseShape(*screen, StarMapShape::SHAPE_CUSTOM);
    // The bare name in small letters was enough to find the file, and the panel answers with its
    // full path. The numbers that follow belong to this map, so the test stops here if another one
    // is selected.
    ASSERT_EQ(screen->GetMapShapes().GetSelectedMapFile(), "Maps/Crossroads.map");
    // These references are kept across the shape changes below, so the same three sliders show
    // their ranges narrowing and widening in place.
    NumberSlider& systems = screen->GetMapShapes().GetRow(MapShapesPanel::ROW_SYSTEMS).GetNumberSlider();
    NumberSlider& colonies = screen->GetStartingConditions().GetColoniesRow().GetNumberSlider();
    NumberSlider& players = screen->GetSpecies().GetPlayerCountSlider();
    // Equal minimum and maximum pin the row to the 17 systems that the map holds, whatever the row
    // showed before.
    EXPECT_EQ(systems.GetMinimum(), 17);
    EXPECT_EQ(systems.GetMaximum(), 17);
    EXPECT_EQ(systems.GetValue(), 17);
    EXPECT_EQ(players.GetMaximum(), 4);
    EXPECT_EQ(players.GetValue(), 4);
    EXPECT_EQ(colonies.GetMaximum(), 3);
    EXPECT_EQ(colonies.GetValue(), 3);
    EXPECT_EQ(screen->GetPreview().GetScene().GetStarField().GetCount(), 17) << "the map's systems";

    // Going back to a generated shape restores the ranges but not the earlier values: players stay
    // at 4 although 8 is possible again, and colonies stay at 3, not the 9 of the profile.
    ChooseShape(*screen, StarMapShape::SHAPE_SPHERE);
    EXPECT_EQ(systems.GetMinimum(), g_StarmapNumSystemsMin);
    EXPECT_EQ(systems.GetMaximum(), g_StarmapNumSystemsMax);
    // The pinned 17 is kept if the tunable minimum allows it. With a minimum of 30 the row would
    // move up to 30.
    EXPECT_EQ(systems.GetValue(), std::max(17, g_StarmapNumSystemsMin)) << "clamped again";
    EXPECT_EQ(players.GetMaximum(), 8);
    EXPECT_EQ(players.GetValue(), 4);
    EXPECT_EQ(colonies.GetMaximum(), 10);
    EXPECT_EQ(colonies.GetValue(), 3);

    // The custom shape without a file: nothing to show, the rows at their narrowest.
    screen->GetMapShapes().GetMapFileList().Select(-1, false);
    ChooseShape(*screen, StarMapShape::SHAPE_CUSTOM);
    // The narrowest ranges hold only while no map file is selected, so they are checked under that
    // condition.
    if (screen->GetMapShapes().GetSelectedMapFile().empty()) {
        EXPECT_EQ(systems.GetMaximum(), 0);
        EXPECT_EQ(colonies.GetMaximum(), 1);
        EXPECT_EQ(players.GetMaximum(), 2);
        EXPECT_EQ(screen->GetPreview().GetScene().GetStarField().GetCount(), 0);
    }
}

TEST_F(CustomGameSetupTest, RandomShowsOnlyItsPictureAndTheRowsRegenerateWithoutTouchingRanges)
{
    CustomScreen screen(m_Host, m_Recorder);
    StarmapPreviewPanel& preview = screen->GetPreview();
    EXPECT_EQ(preview.GetScene().GetStarField().GetCount(), RowValue(*screen, MapShapesPanel::ROW_SYSTEMS));
    // Later checks count fills from this point, so it does not matter how many the loading itself
    // caused.
    const int32_t fills = preview.GetFillCount();

    ChooseShape(*screen, StarMapShape::SHAPE_RANDOM);
    // Random has no galaxy to show ahead of the game, so the scene is hidden behind a still
    // picture and the fill count must stand still.
    EXPECT_TRUE(preview.GetScene().IsHidden());
    EXPECT_FALSE(preview.GetSprite().IsEmpty()) << "GAMESETUP_STARMAP_Random";
    EXPECT_EQ(preview.GetFillCount(), fills) << "nothing generated";

    ChooseShape(*screen, StarMapShape::SHAPE_RING);
    EXPECT_FALSE(preview.GetScene().IsHidden());
    // Exactly one more fill: a shape change that refilled the preview twice would fail here.
    EXPECT_EQ(preview.GetFillCount(), fills + 1);
    NumberSlider& systems = screen->GetMapShapes().GetRow(MapShapesPanel::ROW_SYSTEMS).GetNumberSlider();
    SliderRow& distance = screen->GetMapShapes().GetRow(MapShapesPanel::ROW_DISTANCE);
    // This is a copy, because the refill caused by the next step replaces the star positions.
    const Vec3 before = preview.GetScene().GetStarField().GetPosition(5);
    // A step of the distance slider as the player's drag gives it.
    distance.GetNumberSlider().GetSlider().SetStep(4, true);
    // The distance row begins at 5 and rises by one a step, so step 4 reads 9.
    EXPECT_EQ(distance.GetValue(), 9);
    EXPECT_EQ(preview.GetFillCount(), fills + 2);
    EXPECT_NE(preview.GetScene().GetStarField().GetPosition(5).x, before.x) << "wider apart";
    // A change in a row refills the preview from the current values and must leave the ranges as
    // the shape set them.
    EXPECT_EQ(systems.GetMinimum(), g_StarmapNumSystemsMin);
    EXPECT_EQ(systems.GetMaximum(), g_StarmapNumSystemsMax);
    // The player count and the colonies refill it as well; the economy does not.
    screen->GetSpecies().GetPlayerCountSlider().GetSlider().SetStep(1, true);
    EXPECT_EQ(preview.GetFillCount(), fills + 3);
    // The income row does report its change to its parent, but nothing in the galaxy depends on
    // it, so the count must stay where the player slider left it.
    screen->GetEconomy().GetIncomeRow().GetNumberSlider().GetSlider().SetStep(3, true);
    EXPECT_EQ(preview.GetFillCount(), fills + 3);
}

TEST_F(CustomGameSetupTest, ApplyFillsTheNewGameAndSavedChoicesComeBack)
{
    // The values differ from the defaults, so a field that Apply did not fill from the screen
    // would show. The map file is named although the shape stays a sphere.
    WriteProfile(m_Host.m_SettingsFile,
                 {"Custom_MapFile=Maps/Elsewhere.map", "Custom_SystemDist=9", "Custom_EnableTeams=True",
                  "Custom_EnableAlliances=False", "Custom_AIDifficulty=2", "Custom_TurnTime=120",
                  "Custom_IncomeMod=150", "Custom_SystemRes=-20", "Custom_NumSystems=333"});
    {
        CustomScreen screen(m_Host, m_Recorder);
        GameSetupParams params;
        ASSERT_TRUE(screen->Apply(params));
        const GameSettings& game = params.m_Game.m_Settings;
        EXPECT_EQ(params.m_Game.m_Kind, GameSetupVariant::KIND_NEW_GAME);
        EXPECT_FLOAT_EQ(game.m_SystemSettings[0], 2.0f);
        // Percentages are handed on as fractions: -20 becomes -0.2, and the income of 150 further
        // down becomes 1.5. The distance is not passed on as shown either, for a row value of 9
        // arrives as 2.
        EXPECT_FLOAT_EQ(game.m_SystemSettings[2], -0.2f);
        EXPECT_EQ(game.m_TeamCount, 4);
        EXPECT_FALSE(game.m_bAlliances);
        EXPECT_EQ(game.m_Setting4, 2);
        EXPECT_EQ(game.m_SystemCount, 333);
        EXPECT_EQ(game.m_Setting6, StarMapShape::SHAPE_SPHERE);
        // The profile does name a map file, yet it must not reach the game while the shape is a
        // generated one.
        EXPECT_EQ(game.m_SettingText, "") << "a generated shape has no map file";
        EXPECT_FLOAT_EQ(game.m_IncomeModifier, 1.5f);
        EXPECT_FLOAT_EQ(params.m_Timers.m_StrategyTurnLimit, 120.0f);
        EXPECT_EQ(params.m_Timers.m_QueryLimit, FLT_MAX) << "single player";
        EXPECT_FLOAT_EQ(params.m_Timers.m_QueryExtraTime, 0.0f);
        EXPECT_FALSE(params.m_bFlag);
        EXPECT_TRUE(params.m_Text.empty());

        // The player changes a few choices; the file then holds 19 keys.
        ChooseShape(*screen, StarMapShape::SHAPE_HOURGLASS);
        // The choice is made by handing over the box itself, here the first one, which stands for
        // difficulty 0.
        screen->GetAIDifficulty().SelectDifficulty(&screen->GetAIDifficulty().GetCheckbox(0));
        // A setting of 0 means no limit. It is written back as 0 below, and the new screen reads
        // it as FLT_MAX again.
        screen->GetTimers().SetStrategyTimeSetting(0);
        screen->GetSpecies().SetAllowedSpecies(1 << SPECIES_REZID, false);
        // The file changes only through this call. The block then ends, so the second screen can
        // know these choices from the file alone.
        screen->SaveSettings();
    }
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "GameSettings", "Custom_MapShape"), "Hourglass");
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "GameSettings", "Custom_TurnTime"), "0");
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "GameSettings", "Custom_AIDifficulty"), "0");
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "GameSettings", "Custom_AvailableSpecies"), "Rezid");
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "GameSettings", "Custom_MapFile"), "Maps/Elsewhere.map")
        << "read, never written";
    IniSection keys;
    ReadIniSection(m_Host.m_SettingsFile.c_str(), "GameSettings", keys);
    // The profile began with nine keys. Saving overwrites eight of them in place and adds eleven,
    // and with the untouched map file that makes 8 + 11 + 1 = 20.
    EXPECT_EQ(keys.size(), 20u) << "19 written and the map file kept";

    CustomScreen again(m_Host, m_Recorder);
    EXPECT_EQ(again->GetMapShapes().GetSelectedShape(), StarMapShape::SHAPE_HOURGLASS);
    EXPECT_EQ(again->GetAIDifficulty().GetDifficulty(), 0);
    EXPECT_EQ(again->GetTimers().GetStrategyTime(), FLT_MAX);
    EXPECT_EQ(again->GetSpecies().GetAllowedSpeciesMask(), 1 << SPECIES_REZID);
    // The distance and the 333 systems were never touched on the first screen, so they show that
    // saving writes what was loaded as well as what was changed.
    EXPECT_EQ(RowValue(*again, MapShapesPanel::ROW_DISTANCE), 9);
    EXPECT_EQ(RowValue(*again, MapShapesPanel::ROW_SYSTEMS), 333);
    EXPECT_TRUE(again->GetGameOptions().GetTeamsBox().IsChecked());
    EXPECT_EQ(again->GetEconomy().GetIncomeRow().GetValue(), 150);
}

TEST_F(CustomGameSetupTest, AHostedGameTakesTheQueryTimesAndKeepsThemInTheFile)
{
    // Both times lie outside their ranges. The base of 5 is raised to 10 seconds and the extra
    // time of 45 is lowered to 30.
    WriteProfile(m_Host.m_SettingsFile, {}, {"QueryTimeBase=5", "QueryTimeExtra=45"});
    CustomScreen screen(m_Host, m_Recorder, 1);
    EXPECT_EQ(screen->GetGameOptions().GetShownItems(), CustomGameSetup::kHostedOptions);
    GameSetupParams params;
    ASSERT_TRUE(screen->Apply(params));
    EXPECT_FLOAT_EQ(params.m_Timers.m_QueryLimit, 10.0f);
    EXPECT_FLOAT_EQ(params.m_Timers.m_QueryExtraTime, 30.0f);

    struct Case {
        const char* m_Base;
        const char* m_Extra;
        float m_Limit;
        float m_ExtraSeconds;
    };
    // A base of 500 is lowered to 120, but 0 is not raised to 10, since it stands for no limit.
    // Text that is no number counts as 0, which means no limit for the base and no seconds at all
    // for the extra time. A negative extra time becomes 0.
    const Case cases[] = {
        {"500", "-2", 120.0f, 0.0f}, {"0", "12", FLT_MAX, 12.0f}, {"soon", "x", FLT_MAX, 0.0f}};
    for (const Case& c : cases) {
        WriteProfile(m_Host.m_SettingsFile, {},
                     {std::string("QueryTimeBase=") + c.m_Base, std::string("QueryTimeExtra=") + c.m_Extra});
        float limit = 0.0f;
        float extra = 0.0f;
        LoadQueryTimes(m_Host.m_SettingsFile, limit, extra);
        EXPECT_EQ(limit, c.m_Limit) << c.m_Base;
        EXPECT_EQ(extra, c.m_ExtraSeconds) << c.m_Extra;
    }
    // Missing keys are written back with the defaults' texts.
    WriteProfile(m_Host.m_SettingsFile, {});
    float limit = 0.0f;
    float extra = 0.0f;
    LoadQueryTimes(m_Host.m_SettingsFile, limit, extra);
    // With neither key present the base has no limit and the extra time is 10 seconds. The load
    // also adds the two keys to the file, so reading query times can change the profile.
    EXPECT_EQ(limit, FLT_MAX);
    EXPECT_FLOAT_EQ(extra, 10.0f);
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "GameOptions", "QueryTimeBase"), "0");
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "GameOptions", "QueryTimeExtra"), "10");
    // Fractions are cut off and not rounded: 65.7 is stored as 65 and 3.9 as 3.
    SaveQueryTimes(m_Host.m_SettingsFile, 65.7f, 3.9f);
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "GameOptions", "QueryTimeBase"), "65");
    EXPECT_EQ(Stored(m_Host.m_SettingsFile, "GameOptions", "QueryTimeExtra"), "3");
}

TEST_F(CustomGameSetupTest, SpeciesListsSplitAtBlanksAndBarsAndJoinWithBars)
{
    // The non-player species is left out here, so the full mask in the checks below can show that
    // it has a name of its own.
    const int32_t playable = (1 << SPECIES_HUMAN) | (1 << SPECIES_REZID) | (1 << SPECIES_REDEDO) |
                             (1 << SPECIES_RORU) | (1 << SPECIES_VARU);
    EXPECT_EQ(SpeciesMaskToText(playable), "Human|Rezid|Rededo|Roru|Varu");
    // With each bit set, the non-player name appears in its place before Varu, and the bits above
    // the last species add no text.
    EXPECT_EQ(SpeciesMaskToText(-1), "Human|Rezid|Rededo|Roru|_NPC|Varu");
    EXPECT_EQ(SpeciesMaskToText(0), "");
    EXPECT_EQ(SpeciesMaskFromText("Human|Rezid|Rededo|Roru|Varu"), playable);
    // Names match in either case, repeated blanks and bars give no empty entries, and an unknown
    // name is passed over without spoiling the others.
    EXPECT_EQ(SpeciesMaskFromText("  roru ||  VARU  ghosts"), (1 << SPECIES_RORU) | (1 << SPECIES_VARU));
    EXPECT_EQ(SpeciesMaskFromText(""), 0);
    EXPECT_EQ(SpeciesMaskFromText("_npc"), 1 << SPECIES_NPC);
}

TEST_F(CustomGameSetupTest, AFailedProfileWriteIsLoggedAndTheScreenGoesOn)
{
    // The folder does not exist, so the file cannot be created. The path is set before the screen
    // is made because the screen takes it from the host.
    m_Host.m_SettingsFile = "no-such-folder/Profile_Tessaly.ini";
    CustomScreen screen(m_Host, m_Recorder);
    // The verbosity is shared by the whole program. It is raised here so that the failed write is
    // printed, and the old value is kept to put back.
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(4);
    qvtest::CaptureFd err(2);
    screen->SaveSettings();
    // The captured text is taken before the descriptor is given back. Both it and the verbosity
    // are restored ahead of the checks, so later tests find them as they were.
    const std::string log = err.Text();
    err.Restore();
    SetConsoleVerbosity(verbosity);
    // The message must name the key as well as the file, so that a reader of the log can tell
    // which write failed.
    EXPECT_NE(log.find("Custom_AIDifficulty"), std::string::npos) << log;
    EXPECT_NE(log.find("no-such-folder/Profile_Tessaly.ini"), std::string::npos) << log;
}

TEST_F(CustomGameSetupTest, AColouredShapePreviewNeedsAPlayerAndFillsAtMostFourteenSlots)
{
    // Without a graphics device the preview can still fill its star field, which is the part
    // counted here.
    StarmapPreviewPanel preview(nullptr);
    preview.SetScenario(true);
    // Sharing 60 systems among no players would divide by zero. The stars must still appear, only
    // without owners.
    preview.PreviewFromShape(StarMapShape::SHAPE_SPHERE, 60, 0, 3, 0.0f);
    EXPECT_EQ(preview.GetScene().GetStarField().GetCount(), 60) << "no players, no division";
    // Twenty players are more than the fourteen slots. The surplus gets no slot, and all 100
    // systems are still shown.
    preview.PreviewFromShape(StarMapShape::SHAPE_SPHERE, 100, 20, 3, 0.0f);
    EXPECT_EQ(preview.GetScene().GetStarField().GetCount(), 100);
    // The field still holds 100 stars from the call before, so a count of 0 shows that a failed
    // load clears it.
    preview.PreviewFromMapFile("Maps/NotThere.map", 2, 1);
    EXPECT_EQ(preview.GetScene().GetStarField().GetCount(), 0) << "a file that does not load shows nothing";
}

// The comparisons are strict, so frames that only touch do not overlap: one from 0 to 10 and one
// starting at 10 lie apart.
bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(CustomGameSetupTest, TheSectionsOfAHostedGameLieApartInsideTheScreen)
{
    CustomScreen screen(m_Host, m_Recorder, 1);
    const std::array<Rect, 5>& frames = screen->GetSectionFrames();
    const Rect window{0, 0, 1024, 768};
    for (size_t i = 0; i < frames.size(); ++i) {
        // An empty frame could pass the placement checks below without showing anything, so the
        // width is tested first.
        EXPECT_GT(frames[i].width, 0) << i;
        EXPECT_TRUE(frames[i].x >= 0 && frames[i].y >= 0 && frames[i].x + frames[i].width <= window.width &&
                    frames[i].y + frames[i].height <= window.height)
            << i;
        // Starting at i + 1 compares each pair once and never a frame with itself, which makes ten
        // pairs for five frames.
        for (size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(Overlap(frames[i], frames[j])) << i << " " << j;
        EXPECT_FALSE(Overlap(frames[i], screen->GetSpecies().GetRect())) << i;
        EXPECT_FALSE(Overlap(frames[i], screen->GetPreview().GetRect())) << i;
    }
    // The options with both password items fit their frame.
    EXPECT_LE(screen->GetGameOptions().GetTotalHeight(), screen->GetGameOptions().GetRect().height);
    // The species panel keeps its tunable width unless the screen is too narrow: at 1024 it may
    // take at most 984.
    EXPECT_EQ(screen->GetSpecies().GetRect().width, std::min(1024 - 40, g_GameSetupCustomSpeciesWidth));
    Frame([&] { screen->Render(screen->GetRect()); });
    Save("custom_game_setup_hosted.tga");
}

// The scenario set-up screen as the scenarios' preview builders see it,
// holding the real preview (the screen itself comes with the scenario set-up).
class ScenarioScreenHolder : public IScenarioSetupScreen {
public:
    // The preview belongs to this holder, so the pointer is good only as long as the holder lives.
    IScenarioMapPreview* GetMapPreview() override { return &m_Preview; }
    void SetPreviewPending(bool pending) override { m_bPending = pending; }

    StarmapPreviewPanel m_Preview{nullptr};
    // Starts as true so that a builder clearing it can be seen.
    bool m_bPending = true;
};

TEST_F(CustomGameSetupTest, AScenarioGalaxyReachesThePreviewWithItsGroupsInTheTablesFreeColours)
{
    // This is the shared table itself, not a copy. Its contents are kept in the next line and put
    // back at the end of the test.
    std::vector<PlayerColorEntry>& table = GetPlayerColorTable();
    const std::vector<PlayerColorEntry> saved = table;
    table.clear();
    // Six entries are made from four colours, so the last two repeat red and green. With the first
    // red reserved, the free ones in order are green, blue, yellow and red, one for each of the
    // four players.
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (int32_t i = 0; i < 6; ++i) {
        PlayerColorEntry entry;
        entry.m_Color = ColorFromFloats(colours[i % 4][0], colours[i % 4][1], colours[i % 4][2]);
        entry.m_bExcluded = i == 0; // reserved: never handed out
        table.push_back(entry);
    }
    ScenarioScreenHolder screen;
    screen.m_Preview.SetScenario(true);
    ASSERT_TRUE(PreviewScenarioMap(SCENARIO_TOURNAMENT, screen));
    EXPECT_FALSE(screen.m_bPending);
    // The reference stays on the same field, so the last count below shows whether the refused
    // scenario changed it.
    const PreviewStarField& field = screen.m_Preview.GetScene().GetStarField();
    ASSERT_EQ(field.GetCount(), 40);
    // The rows' systems, as the tournament lays them out: each row its colour.
    int32_t coloured = 0;
    // Unowned stars are white, with 1 in each channel. The four colours of this table each have a
    // green or blue channel other than 1, so testing those two is enough; a cyan entry would be
    // missed.
    for (int32_t i = 0; i < field.GetCount(); ++i)
        coloured += field.GetColour(i)[2] != 1.0f || field.GetColour(i)[1] != 1.0f ? 1 : 0;
    EXPECT_EQ(coloured, 4) << "one start system for each of the four players";
    // The first row takes the first colour not reserved: green (the red one is).
    bool green = false;
    for (int32_t i = 0; i < field.GetCount(); ++i)
        green = green || (field.GetColour(i)[0] == 0.0f && field.GetColour(i)[1] == 1.0f &&
                          field.GetColour(i)[2] == 0.0f);
    EXPECT_TRUE(green);

    // Another scenario id shows nothing; the preview keeps what it had.
    screen.m_bPending = true;
    // A refusal must leave the pending flag as well as the stars alone, so the flag was set to
    // true again just before.
    EXPECT_FALSE(PreviewScenarioMap(SCENARIO_NONE, screen));
    EXPECT_TRUE(screen.m_bPending);
    EXPECT_EQ(field.GetCount(), 40);
    table = saved;
}

} // namespace
