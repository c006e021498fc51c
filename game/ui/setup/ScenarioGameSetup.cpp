/*
 * Shows the chosen scenario in a set of panels and carries the setup between those panels, the
 * settings file and the game parameters. SelectScenario is the centre: list notices and
 * LoadSettings both lead to it, and it saves the player's open choices, fills the panels and
 * requests the preview. The fields m_bTeams, m_bAlliances and m_EncounterOdds hold those choices
 * while a scenario fixes the option. Apply and SaveSettings read the controls, which therefore
 * have to be up to date with the selected scenario.
 */
#include "game/ui/setup/ScenarioGameSetup.h"

#include "engine/core/Log.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/ui/controls/TitleBar.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/GameSetupSettings.h"
#include "game/ui/setup/MainMenuHost.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include <algorithm>

using gamesetup::kSettingsSection;

namespace {

// A null frame leaves the rectangle unchanged, so the layout also works without frame graphics.
Rect InnerOf(const FrameStyle* frame, const Rect& outer)
{
    Rect inner = outer;
    if (frame)
        frame->GetInnerRect(&inner, outer);
    return inner;
}

// The reverse direction of InnerOf, for heights: how tall a section must be to hold content of the
// given height.
int32_t OuterHeight(const FrameStyle* frame, int32_t height)
{
    return frame ? frame->OuterHeight(height) : height;
}

} // namespace

ScenarioGameSetup::ScenarioGameSetup(IMainMenuHost& host, int32_t multiplayer, bool localNetwork,
                                     bool tutorial, DrawDevice* device)
    : GameSetup(host, multiplayer, localNetwork, g_strGamesetupScenarioTitle)
{
    m_pImage = std::make_unique<ScenarioImagePanel>();
    m_pInfoTabs = std::make_unique<ScenarioInfoTabs>();
    m_pScenarioList = std::make_unique<ScenarioListPanel>(tutorial);
    m_pTimers = std::make_unique<TimersPanel>(false);
    m_pPreview = std::make_unique<StarmapPreviewPanel>(device);
    m_pPreview->SetScenario(true);
    m_pGameOptions = std::make_unique<GameOptionsPanel>(multiplayer ? kHostedOptions : kSinglePlayerOptions);
    m_pAIDifficulty = std::make_unique<AIDifficultyPanel>();
    for (Panel* panel : std::initializer_list<Panel*>{
             m_pImage.get(), m_pInfoTabs.get(), m_pScenarioList.get(), m_pTimers.get(), m_pPreview.get(),
             m_pGameOptions.get(), m_pAIDifficulty.get()})
        panel->SetParent(this);
    // The list is filled once all panels exist and have their parent, because selecting the first
    // row with notification leads through OnNotify to SelectScenario, which writes to the picture,
    // tabs, options and preview. An empty list selects nothing, and Apply then returns false.
    m_pScenarioList->Refresh();
    if (m_pScenarioList->GetList().GetEntryCount() > 0)
        m_pScenarioList->GetList().Select(0, true);
}

ScenarioGameSetup::~ScenarioGameSetup()
{
    // Frees the panels in the order they were made, while this object, their parent, is still
    // whole; leaving it to the members would destroy them in reverse order after this body.
    m_pImage.reset();
    m_pInfoTabs.reset();
    m_pScenarioList.reset();
    m_pTimers.reset();
    m_pPreview.reset();
    m_pGameOptions.reset();
    m_pAIDifficulty.reset();
    m_KeyFilePath.clear();
}

void ScenarioGameSetup::Update(float seconds)
{
    m_pPreview->GetScene().Update(seconds);
}

bool ScenarioGameSetup::OnNotify(Panel* sender, const void* data)
{
    // The base class gets each notice first, and what it handles does not reach the list test
    // below.
    if (GameSetup::OnNotify(sender, data))
        return true;
    // Other codes from the list are dropped. A notice with no row selected passes null, which only
    // saves the open choices.
    if (sender == m_pScenarioList.get() && data && *static_cast<const int32_t*>(data) == 0)
        SelectScenario(m_pScenarioList->GetSelectedScenario());
    return true;
}

void ScenarioGameSetup::SelectScenario(const ScenarioKeyFile* scenario)
{
    // Has to run before m_KeyFilePath changes, since the controls still show the old scenario.
    // Only open options are read, because a fixed one shows the scenario's value and not the
    // player's. For example, odds of 40 chosen in an open scenario survive a visit to one that
    // fixes them at 100 and return with the next open one. A path the list does not know saves
    // nothing.
    if (const ScenarioKeyFile* shown = m_pScenarioList->FindScenario(m_KeyFilePath)) {
        if (shown->m_Teams.m_bOptional)
            m_bTeams = m_pGameOptions->GetTeamsBox().IsChecked();
        if (shown->m_Alliances.m_bOptional)
            m_bAlliances = m_pGameOptions->GetAlliancesBox().IsChecked();
        if (shown->m_RandomEncounters.m_bOptional)
            m_EncounterOdds = m_pGameOptions->GetRandomEncountersRow().GetValue();
    }
    if (!scenario)
        return;
    m_KeyFilePath = scenario->m_KeyFilePath;
    // Set before PreviewScenarioMap below, which receives this screen and can reach the flag
    // through SetPreviewPending.
    m_bPreviewNeeded = true;
    if (m_pScenarioList->GetSelectedScenario() != scenario) {
        // Quietly: through the list's notification this would run again with
        // the new path and keep the old scenario's values as the choices.
        m_pScenarioList->GetList().Select(m_pScenarioList->IndexOfScenario(scenario), false);
        m_pScenarioList->UpdatePlayerCount();
    }
    m_pImage->ShowScenario(scenario);
    m_pInfoTabs->ShowScenario(scenario);

    // Only what the player may change is shown: a fixed option is hidden, though its control is
    // still set further down. The password items depend on multiplayer, not on the scenario.
    int32_t items = 0;
    if (scenario->m_Teams.m_bOptional)
        items |= GameOptionsPanel::ITEM_TEAMS;
    if (scenario->m_Alliances.m_bOptional)
        items |= GameOptionsPanel::ITEM_ALLIANCES;
    if (scenario->m_RandomEncounters.m_bOptional)
        items |= GameOptionsPanel::ITEM_RANDOM_ENCOUNTERS;
    if (GetMultiplayer())
        items |= GameOptionsPanel::ITEM_LOBBY_PASSWORD | GameOptionsPanel::ITEM_PLAYER_PASSWORD;
    m_pGameOptions->SetShownItems(items);
    // The rectangle stays the same; the call lays the panel out again for the new set of items.
    m_pGameOptions->OnResize(m_pGameOptions->GetRect());

    // A fixed value wins, then the remembered choice if the option is open; with neither, teams
    // are off.
    const bool teams =
        scenario->m_Teams.m_bFixed ? scenario->m_Teams.m_bValue : scenario->m_Teams.m_bOptional && m_bTeams;
    // Teams rule alliances out, even alliances the scenario fixes as on. Without teams the order
    // is the same as above, but the fallback is on.
    bool alliances = false;
    if (!teams)
        alliances = scenario->m_Alliances.m_bFixed      ? scenario->m_Alliances.m_bValue
                    : scenario->m_Alliances.m_bOptional ? m_bAlliances
                                                        : true;
    // The key file fixes encounters as a yes or no, which becomes 100 or 0 percent; only an open
    // option can give a value in between, and neither fixed nor open means 100.
    const int32_t odds = scenario->m_RandomEncounters.m_bFixed
                             ? (scenario->m_RandomEncounters.m_bValue ? 100 : 0)
                         : scenario->m_RandomEncounters.m_bOptional ? m_EncounterOdds
                                                                    : 100;
    m_pGameOptions->SetTeams(teams);
    m_pGameOptions->SetAlliances(alliances);
    m_pGameOptions->GetRandomEncountersRow().SetValue(odds);

    PreviewScenarioMap(scenario->m_ScriptObjectId, *this);
    // Still set means the scenario's own preview did not take over, so the galaxy described by the
    // key file is shown.
    if (m_bPreviewNeeded)
        ShowPreview(*scenario);
}

void ScenarioGameSetup::ShowPreview(const ScenarioKeyFile& scenario)
{
    // A count from 1 to 14 is passed on as it is; 16, for example, becomes 0.
    int32_t players = scenario.m_NumPlayers;
    // The generator gives start systems to at most its slots' players: a key
    // file outside that range shows its galaxy without player colours.
    if (players <= 0 || players > kPreviewPlayersMax) {
        LogWarningLevel(2, "ScenarioGameSetup: %s has %d players; the preview shows no start systems.\n",
                        scenario.m_KeyFilePath.c_str(), players);
        players = 0;
    }
    m_pPreview->ShowShapePicture(scenario.m_MapShape);
    // A custom map file takes precedence over the shape; the number of systems matters only for a
    // generated galaxy.
    if (!scenario.m_CustomMapPath.empty())
        m_pPreview->PreviewFromMapFile(scenario.m_CustomMapPath, players, kNoColonyLimit);
    else
        m_pPreview->PreviewFromShape(scenario.m_MapShape, scenario.m_NumSystems, players, 0, 0.0f);
}

void ScenarioGameSetup::LoadSettings()
{
    const std::string file = GetHost().GetProfileSettingsFile();
    // A freshly built parameter set supplies the defaults for keys the settings file lacks.
    const GameSetupParams fresh;
    const GameSettings& game = fresh.m_Game.m_Settings;
    const GameTimers& timers = fresh.m_Timers;
    const std::string keyFile = ReadSetupSetting(file, kSettingsSection, "Scenario_KeyFile", std::string());
    const int32_t difficulty = ReadSetupInt(file, kSettingsSection, "Scenario_AIDifficulty", game.m_Setting4);
    const bool teams = ReadSetupBool(file, kSettingsSection, "Scenario_EnableTeams", game.m_TeamCount > 0);
    const bool alliances =
        ReadSetupBool(file, kSettingsSection, "Scenario_EnableAlliances", game.m_bAlliances);
    // The file holds whole percent while the game settings hold a fraction: a default of 0.25 is
    // read as 25.
    const int32_t odds = ReadSetupInt(file, kSettingsSection, "Scenario_RandomEncOdds",
                                      int32_t(game.m_EncounterRate * 100.0f));
    // In the file 0 stands for no turn limit, so the default is translated to it; SaveSettings
    // writes the same 0.
    const int32_t turnTime = ReadSetupInt(
        file, kSettingsSection, "Scenario_TurnTime",
        timers.m_StrategyTurnLimit == GameTimers::kNoLimit ? 0 : int32_t(timers.m_StrategyTurnLimit));
    const int32_t combatTime =
        ReadSetupInt(file, kSettingsSection, "Scenario_CombatTime", int32_t(timers.m_CombatLimit));

    // A remembered key file that is no longer in the list gives null, and the selection made by
    // the constructor stays.
    const ScenarioKeyFile* scenario = m_pScenarioList->FindScenario(keyFile);
    if (scenario)
        SelectScenario(scenario);
    // Brings a value from the file into range: 7 becomes 2 and -1 becomes 0.
    m_pAIDifficulty->SetDifficulty(std::clamp(difficulty, 0, 2));
    m_pTimers->SetStrategyTimeSetting(turnTime);
    m_pTimers->GetCombatRow().SetValue(combatTime);
    // Assigned after SelectScenario, which overwrites these fields with the control states of the
    // scenario shown before. For the same reason the controls it has just filled are set again
    // below.
    m_bTeams = teams;
    m_bAlliances = alliances;
    m_EncounterOdds = odds;
    // The scenario shown (the one read or the list's first) takes the
    // remembered choices for what it leaves open.
    if (!scenario)
        scenario = m_pScenarioList->GetSelectedScenario();
    // Options the scenario does not leave open are skipped, so their controls keep the values
    // SelectScenario gave them.
    if (scenario) {
        if (scenario->m_Teams.m_bOptional)
            m_pGameOptions->SetTeams(m_bTeams);
        if (scenario->m_Alliances.m_bOptional)
            m_pGameOptions->SetAlliances(m_bAlliances);
        if (scenario->m_RandomEncounters.m_bOptional)
            m_pGameOptions->GetRandomEncountersRow().SetValue(m_EncounterOdds);
    }
}

void ScenarioGameSetup::SaveSettings()
{
    const std::string file = GetHost().GetProfileSettingsFile();
    const ScenarioKeyFile* scenario = m_pScenarioList->GetSelectedScenario();
    WriteSetupSetting(file, kSettingsSection, "Scenario_KeyFile",
                      scenario ? scenario->m_KeyFilePath : std::string());
    WriteSetupInt(file, kSettingsSection, "Scenario_AIDifficulty", m_pAIDifficulty->GetDifficulty());
    const SliderRow& turn = m_pTimers->GetStrategyRow();
    // The slider's far end means no limit and is written as 0: with a maximum of 60, a setting of
    // 60 is saved as 0 and 45 as 45.
    WriteSetupInt(file, kSettingsSection, "Scenario_TurnTime",
                  turn.GetValue() == turn.GetNumberSlider().GetMaximum() ? 0 : turn.GetValue());
    WriteSetupInt(file, kSettingsSection, "Scenario_CombatTime", m_pTimers->GetCombatRow().GetValue());
    // An option the scenario fixes keeps the player's own choice.
    const bool teamsOpen = scenario && scenario->m_Teams.m_bOptional;
    // Without a selected scenario all three options count as closed, and the remembered values are
    // written.
    const bool alliancesOpen = scenario && scenario->m_Alliances.m_bOptional;
    const bool encountersOpen = scenario && scenario->m_RandomEncounters.m_bOptional;
    // An open option is read from its control, because the remembered field is refreshed only when
    // a scenario is selected or settings are loaded and may lag behind the player's last click.
    WriteSetupBool(file, kSettingsSection, "Scenario_EnableTeams",
                   teamsOpen ? m_pGameOptions->GetTeamsBox().IsChecked() : m_bTeams);
    WriteSetupBool(file, kSettingsSection, "Scenario_EnableAlliances",
                   alliancesOpen ? m_pGameOptions->GetAlliancesBox().IsChecked() : m_bAlliances);
    WriteSetupInt(file, kSettingsSection, "Scenario_RandomEncOdds",
                  encountersOpen ? m_pGameOptions->GetRandomEncountersRow().GetValue() : m_EncounterOdds);
}

// Reads teams, alliances and odds from the controls whether they are shown or not; SelectScenario
// has put a scenario's fixed values there, so no separate case is needed for them.
bool ScenarioGameSetup::Apply(GameSetupParams& params)
{
    const ScenarioKeyFile* scenario = m_pScenarioList->GetSelectedScenario();
    // Leaves before anything is written, so the caller's parameters stay untouched on failure.
    if (!scenario)
        return false;
    params.m_bFlag = m_pGameOptions->GetLobbyPasswordBox().IsChecked();
    // Text typed into the password field counts only while its box is checked; otherwise an empty
    // string replaces any earlier one.
    params.m_Text = params.m_bFlag ? m_pGameOptions->GetLobbyPassword() : std::string();
    params.m_bPasswordsEnabled = m_pGameOptions->GetPlayerPasswordBox().IsChecked();
    params.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    GameSettings& game = params.m_Game.m_Settings;
    game.m_GameName = GetGameName();
    game.m_Setting2 = int32_t(DrawSetupSeed());
    game.m_ScenarioName = scenario->m_KeyFilePath;
    game.m_bAlliances = m_pGameOptions->GetAlliancesBox().IsChecked();
    // The checkbox becomes a count, 4 or 0; LoadSettings goes the other way and takes any count
    // above 0 as on.
    game.m_TeamCount = m_pGameOptions->GetTeamsBox().IsChecked() ? kTeamCount : 0;
    game.m_SystemCount = scenario->m_NumSystems;
    game.m_MaxPlayers = scenario->m_NumPlayers;
    game.m_Setting6 = scenario->m_MapShape;
    game.m_SettingText = scenario->m_CustomMapPath;
    // Percent back to a fraction, so 40 on the slider gives about 0.4.
    game.m_EncounterRate = float(m_pGameOptions->GetRandomEncountersRow().GetValue()) * 0.01f;
    game.m_Setting4 = m_pAIDifficulty->GetDifficulty();
    params.m_Timers.m_CombatLimit = float(m_pTimers->GetCombatRow().GetValue());
    params.m_Timers.m_StrategyTurnLimit = m_pTimers->GetStrategyTime();
    // The query times have no control on this screen: a multiplayer game takes them from the
    // profile's settings file, a single-player game gets no limit and no extra time.
    if (GetMultiplayer()) {
        LoadQueryTimes(GetHost().GetProfileSettingsFile(), params.m_Timers.m_QueryLimit,
                       params.m_Timers.m_QueryExtraTime);
    } else {
        params.m_Timers.m_QueryLimit = GameTimers::kNoLimit;
        params.m_Timers.m_QueryExtraTime = 0.0f;
    }
    return true;
}

void ScenarioGameSetup::OnResize(const Rect& rect)
{
    // The base class lays out first, because the title bar's rectangle read below sets the top of
    // both columns.
    GameSetup::OnResize(rect);
    const FrameStyle* frame = GetSectionFrame();
    const int32_t separation = GetPanelSeparation();
    const Rect& title = GetTitleBar().GetRect();
    const int32_t top = title.y + title.height + separation;
    const int32_t left = rect.x + 20;

    // For a 1024 by 768 screen at the origin, left is 20 and this strip lies at y 756 with a width
    // of 984.
    m_Strips[0] = Rect{left, rect.y + rect.height - 12, rect.width - 40, 2};

    // The left column: the picture, the list, a strip and the description tabs.
    m_SectionFrames[0] = Rect{left, top, kColumnWidth, rect.height / 3};
    m_pImage->SetRect(InnerOf(frame, m_SectionFrames[0]));
    m_SectionFrames[1] = Rect{left, m_SectionFrames[0].y + m_SectionFrames[0].height + separation,
                              kColumnWidth, OuterHeight(frame, m_pScenarioList->GetPreferredHeight())};
    m_pScenarioList->SetRect(InnerOf(frame, m_SectionFrames[1]));
    m_Strips[1] = Rect{left, m_SectionFrames[1].y + m_SectionFrames[1].height + 20, kColumnWidth, 2};
    const int32_t tabsTop = m_Strips[1].y + 4;
    // The tabs take the height that is left, ending 10 pixels above the bottom strip; on a low
    // screen the height stops at 0 instead of going negative.
    m_pInfoTabs->SetRect(Rect{left, tabsTop, kColumnWidth, std::max(rect.y + rect.height - 22 - tabsTop, 0)});

    // The right column: one frame with the options and the difficulty 80
    // pixels above the bottom, the timers above it, the preview above them.
    const int32_t column = left + kColumnWidth + 20;
    // On the same 1024-pixel screen the right column starts at 490 and is 514 wide.
    const int32_t columnWidth = std::max(rect.x + rect.width - column - 20, 0);
    // Both panels share one frame, so it is as tall as the tallest of the options, their icon and
    // the difficulty panel need.
    const int32_t optionsHeight = std::max(
        OuterHeight(frame, std::max(m_pGameOptions->GetFullHeight(), m_pGameOptions->GetIconHeight())),
        OuterHeight(frame, m_pAIDifficulty->GetPreferredHeight()));
    m_SectionFrames[3] = Rect{column, rect.y + rect.height - optionsHeight - 80, columnWidth, optionsHeight};
    const Rect optionsInner = InnerOf(frame, m_SectionFrames[3]);
    const int32_t aiWidth =
        m_pAIDifficulty->GetIconWidth() + m_pAIDifficulty->GetWidestCheckbox() + separation + 10;
    // The difficulty panel has a fixed width against the right edge; the options get what remains
    // to its left, down to 0.
    const int32_t aiLeft = optionsInner.x + optionsInner.width - aiWidth;
    m_pAIDifficulty->SetRect(Rect{aiLeft, optionsInner.y, aiWidth, m_pAIDifficulty->GetPreferredHeight()});
    m_pGameOptions->SetRect(Rect{optionsInner.x, optionsInner.y,
                                 std::max(aiLeft - separation - optionsInner.x, 0), optionsInner.height});
    // The right column is built from the bottom up, so frame 3 must be set before frame 2, and
    // frame 2 before the preview. With frame 3 at 588, a separation of 10 and timers 90 high, the
    // timers start at 488 and the preview ends at 468.
    const int32_t timersHeight = OuterHeight(frame, m_pTimers->GetPreferredHeight());
    m_SectionFrames[2] =
        Rect{column, m_SectionFrames[3].y - separation - timersHeight, columnWidth, timersHeight};
    m_pTimers->SetRect(InnerOf(frame, m_SectionFrames[2]));
    m_pPreview->SetRect(Rect{column, top, columnWidth, std::max(m_SectionFrames[2].y - 20 - top, 0)});
}

void ScenarioGameSetup::Draw()
{
    GameSetup::Draw();
    // Strips and frames come from the last OnResize. Without GUI resources the strips are left
    // out, and without a section frame the four sections are; the description tabs and the preview
    // have no frame of their own here.
    if (GUIResources* resources = GUIResources::Get())
        for (const Rect& strip : m_Strips)
            resources->GetSelection().Draw(strip, g_GameSetupBorderColor, 0);
    if (const FrameStyle* frame = GetSectionFrame())
        for (const Rect& section : m_SectionFrames)
            frame->Draw(section, g_GameSetupShadowColor);
}
