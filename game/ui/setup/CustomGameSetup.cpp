/*
 * Runs the setup page for a custom game: it owns the option panels, keeps their ranges in step
 * with the chosen map, and moves their values to and from the profile's settings file and the game
 * parameters. A panel's notification arrives in OnNotify, which calls UpdateLimits when the map
 * changes and then UpdatePreview, in that order, because the limits can change values the preview
 * reads. LoadSettings and SaveSettings use the same keys and units, percentages and offset
 * distances, while Apply converts to the game's own units. OnResize computes the frames and strips
 * that Draw later paints.
 */
#include "game/ui/setup/CustomGameSetup.h"

#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/galaxy/CustomMap.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/ui/controls/TitleBar.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/GameSetupSettings.h"
#include "game/ui/setup/MainMenuHost.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include <algorithm>
#include <climits>

using gamesetup::kSettingsSection;

namespace {

// Notifications carry a pointer to a number. A missing one becomes -1, so it is not mistaken for
// code 0, which the species and starting conditions panels use for a change.
int32_t Code(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

// Turns a factor into the whole number a slider holds, 1.5 into 150, cutting off any fraction.
// Apply goes the other way with a factor of 0.01.
int32_t Percent(float value)
{
    return int32_t(value * 100.0f);
}

// A changed range clamps the value again and shows it; an unchanged one is left alone.
void SetRowRange(NumberSlider& slider, int32_t minimum, int32_t maximum)
{
    if (slider.GetMinimum() == minimum && slider.GetMaximum() == maximum)
        return;
    slider.SetRange(minimum, maximum);
    slider.SetValue(slider.GetValue());
}

// The panel's rectangle inside a frame whose outer rectangle is given.
Rect InnerOf(const FrameStyle* frame, const Rect& outer)
{
    Rect inner = outer;
    if (frame)
        frame->GetInnerRect(&inner, outer);
    return inner;
}

// Gives the outer size a frame needs around content of this size, so that InnerOf can then hand
// the panel its rectangle. Without a frame both sizes are the same, here and in OuterWidth.
int32_t OuterHeight(const FrameStyle* frame, int32_t height)
{
    return frame ? frame->OuterHeight(height) : height;
}

int32_t OuterWidth(const FrameStyle* frame, int32_t width)
{
    return frame ? frame->OuterWidth(width) : width;
}

} // namespace

CustomGameSetup::CustomGameSetup(IMainMenuHost& host, int32_t multiplayer, bool localNetwork,
                                 DrawDevice* device)
    : GameSetup(host, multiplayer, localNetwork, g_strGamesetupCustomTitle)
{
    m_pMapShapes = std::make_unique<MapShapesPanel>();
    m_pPreview = std::make_unique<StarmapPreviewPanel>(device);
    m_pPreview->SetScenario(false);
    m_pSpecies = std::make_unique<SpeciesPanel>();
    m_pAIDifficulty = std::make_unique<AIDifficultyPanel>();
    m_pEconomy = std::make_unique<EconomyPanel>();
    m_pStartingConditions = std::make_unique<StartingConditionsPanel>();
    // The list of options shown depends on whether the game is hosted for several players or
    // played alone.
    m_pGameOptions = std::make_unique<GameOptionsPanel>(multiplayer ? kHostedOptions : kSinglePlayerOptions);
    m_pTimers = std::make_unique<TimersPanel>(false);
    for (Panel* panel : std::initializer_list<Panel*>{
             m_pMapShapes.get(), m_pPreview.get(), m_pSpecies.get(), m_pAIDifficulty.get(), m_pEconomy.get(),
             m_pStartingConditions.get(), m_pGameOptions.get(), m_pTimers.get()})
        panel->SetParent(this);
    // Both calls read the map, species and starting conditions panels, so they have to come after
    // all panels exist.
    UpdateLimits();
    UpdatePreview();
}

CustomGameSetup::~CustomGameSetup()
{
    // Releasing the panels here, in the body, lets them go while the dialog that is their parent
    // still has its other members and its base.
    m_pPreview.reset();
    m_pMapShapes.reset();
    m_pSpecies.reset();
    m_pAIDifficulty.reset();
    m_pEconomy.reset();
    m_pStartingConditions.reset();
    m_pGameOptions.reset();
    m_pTimers.reset();
}

void CustomGameSetup::Update(float seconds)
{
    m_pPreview->GetScene().Update(seconds);
}

bool CustomGameSetup::OnNotify(Panel* sender, const void* data)
{
    // The base class has first say; what it handles never reaches the panels' cases below.
    if (GameSetup::OnNotify(sender, data))
        return true;
    const int32_t code = Code(data);
    if (sender == m_pMapShapes.get()) {
        // Limits depend on the shape and the map file alone, so the other changes skip them.
        // System size, resources and suitability cause no update at all, as the preview does not
        // use them.
        if (code == MapShapesPanel::CHANGED_MAP) {
            UpdateLimits();
            UpdatePreview();
        } else if (code == MapShapesPanel::CHANGED_SYSTEMS || code == MapShapesPanel::CHANGED_DISTANCE) {
            UpdatePreview();
        }
    } else if ((sender == m_pSpecies.get() || sender == m_pStartingConditions.get()) && code == 0) {
        UpdatePreview();
    }
    return true;
}

// Sets the ranges of three sliders: systems, colonies and players. Generated shapes use the
// general limits. A custom map sets its own: the system count is fixed to the map's by an equal
// minimum and maximum, each player needs a colony group, and no player can start with more
// colonies than the smallest group has systems.
void CustomGameSetup::UpdateLimits()
{
    int32_t systemsMin = g_StarmapNumSystemsMin;
    int32_t systemsMax = g_StarmapNumSystemsMax;
    int32_t coloniesMax = kColoniesMax;
    int32_t playersMax = kPlayersMax;
    if (m_pMapShapes->GetSelectedShape() == StarMapShape::SHAPE_CUSTOM) {
        // No file, or one that does not load, counts as a map of nothing.
        CustomMap map;
        // Assigning an empty map also drops anything a failed load may have put in, so only a
        // complete file counts.
        const std::string file = m_pMapShapes->GetSelectedMapFile();
        if (file.empty() || !map.Load(file))
            map = CustomMap();
        systemsMin = systemsMax = map.GetSystemCount();
        // Starting from INT_MAX works only if the loop runs at least once; with no groups it would
        // become the colony limit, hence the 0.
        int32_t smallest = map.GetColonyGroupCount() > 0 ? INT_MAX : 0;
        for (const CustomMapColonyGroup& group : map.GetColonyGroups())
            smallest = std::min(smallest, int32_t(group.m_Systems.size()));
        // Groups of 5, 3 and 4 systems allow 3 colonies and, in the next line, 3 players. A map
        // with no groups still allows 1 colony and 2 players, so the sliders keep a usable
        // maximum.
        coloniesMax = smallest < 2 ? 1 : smallest;
        playersMax = map.GetColonyGroupCount() < 3 ? 2 : map.GetColonyGroupCount();
    }
    SetRowRange(m_pMapShapes->GetRow(MapShapesPanel::ROW_SYSTEMS).GetNumberSlider(), systemsMin, systemsMax);
    NumberSlider& colonies = m_pStartingConditions->GetColoniesRow().GetNumberSlider();
    // Only the upper end moves; the minimum is the slider's own. A value cut down by a small map
    // is not remembered, so going back to a wider range does not bring it back.
    SetRowRange(colonies, colonies.GetMinimum(), coloniesMax);
    NumberSlider& players = m_pSpecies->GetPlayerCountSlider();
    SetRowRange(players, players.GetMinimum(), playersMax);
}

// Reads every value from the controls anew, so it can be called after any change but must follow
// UpdateLimits when the map has changed.
void CustomGameSetup::UpdatePreview()
{
    const int32_t shape = m_pMapShapes->GetSelectedShape();
    const std::string file = m_pMapShapes->GetSelectedMapFile();
    const int32_t systems = m_pMapShapes->GetRow(MapShapesPanel::ROW_SYSTEMS).GetValue();
    const int32_t players = m_pSpecies->GetPlayerCount();
    const int32_t colonies = m_pStartingConditions->GetColoniesRow().GetValue();
    const int32_t distance = m_pMapShapes->GetRow(MapShapesPanel::ROW_DISTANCE).GetValue();

    m_pPreview->ShowShapePicture(shape);
    // A random shape has nothing to preview: the scene is hidden, its picture stands alone, and
    // neither branch below runs.
    m_pPreview->GetScene().SetHidden(shape == StarMapShape::SHAPE_RANDOM);
    // A custom map is shown from its file, without the systems and distance sliders. Other shapes
    // are generated from them, with the distance passed as an offset from the slider's centre, so
    // the centre position gives 0.
    if (shape == StarMapShape::SHAPE_CUSTOM)
        m_pPreview->PreviewFromMapFile(file, players, colonies);
    else if (shape != StarMapShape::SHAPE_RANDOM)
        m_pPreview->PreviewFromShape(shape, systems, players, colonies, float(distance - kDistanceCentre));
}

// Reads all values first and then sets the controls. The order of the second half matters: the map
// comes before the sliders whose ranges it decides.
void CustomGameSetup::LoadSettings()
{
    const std::string file = GetHost().GetProfileSettingsFile();
    // Freshly made parameters supply the default for each key the file lacks, converted to the
    // form the file uses.
    const GameSetupParams fresh;
    const GameSettings& game = fresh.m_Game.m_Settings;
    const GameTimers& timers = fresh.m_Timers;
    auto readInt = [&](const char* key, int32_t defaultValue) {
        return ReadSetupInt(file, kSettingsSection, key, defaultValue);
    };
    auto readBool = [&](const char* key, bool defaultValue) {
        return ReadSetupBool(file, kSettingsSection, key, defaultValue);
    };
    auto readText = [&](const char* key, const std::string& defaultText) {
        return ReadSetupSetting(file, kSettingsSection, key, defaultText);
    };

    const int32_t difficulty = readInt("Custom_AIDifficulty", game.m_Setting4);
    const int32_t encounters = readInt("Custom_RandomEncOdds", Percent(game.m_EncounterRate));
    const bool alliances = readBool("Custom_EnableAlliances", game.m_bAlliances);
    const bool teams = readBool("Custom_EnableTeams", game.m_TeamCount > 0);
    const std::string shapeName = readText("Custom_MapShape", StarMapShape::GetName(game.m_Setting6));
    const std::string mapFile = readText("Custom_MapFile", game.m_SettingText);
    const int32_t systems = readInt("Custom_NumSystems", game.m_SystemCount);
    // The game keeps the distance as an offset around 0 and the slider shows it moved up by
    // kDistanceCentre, so an offset of 0 is stored as the centre itself.
    const int32_t distance =
        readInt("Custom_SystemDist", int32_t(game.m_SystemSettings[0] + kDistanceCentre));
    const int32_t size = readInt("Custom_SystemSize", Percent(game.m_SystemSettings[1]));
    const int32_t resources = readInt("Custom_SystemRes", Percent(game.m_SystemSettings[2]));
    const int32_t suitability = readInt("Custom_SystemSuit", Percent(game.m_SystemSettings[3]));
    const int32_t players = readInt("Custom_MaxPlayers", game.m_MaxPlayers);
    const std::string species =
        readText("Custom_AvailableSpecies", SpeciesMaskToText(int32_t(game.m_SpeciesMask)));
    const int32_t savings = readInt("Custom_InitialSavings", game.m_InitialSavings);
    const int32_t colonies = readInt("Custom_InitialColonies", game.m_InitialColonies);
    const int32_t techs = readInt("Custom_InitialTechs", game.m_InitialTechs);
    const int32_t income = readInt("Custom_IncomeMod", Percent(game.m_IncomeModifier));
    const int32_t research = readInt("Custom_ResearchMod", Percent(game.m_ResearchModifier));
    // In the file 0 means no limit on the turn; SaveSettings writes it the same way.
    const int32_t turnTime =
        readInt("Custom_TurnTime",
                timers.m_StrategyTurnLimit == GameTimers::kNoLimit ? 0 : int32_t(timers.m_StrategyTurnLimit));
    const int32_t combatTime = readInt("Custom_CombatTime", int32_t(timers.m_CombatLimit));

    // The file may hold any number, but there are just three difficulties.
    m_pAIDifficulty->SetDifficulty(std::clamp(difficulty, 0, 2));
    m_pGameOptions->GetRandomEncountersRow().SetValue(encounters);
    // Teams first: a file with both on keeps the alliances.
    m_pGameOptions->SetTeams(teams);
    m_pGameOptions->SetAlliances(alliances);
    // Gives the shape a defined value before FromName is asked to find the stored name.
    int32_t shape = StarMapShape::SHAPE_SPHERE;
    StarMapShape::FromName(&shape, shapeName.c_str());
    m_pMapShapes->SelectShape(shape);
    // Notifies as the player's choice would: the limits and preview follow.
    m_pMapShapes->SelectMapFileByName(mapFile);
    // These sliders are set once the map has brought its limits. Set earlier, a value could be cut
    // to the range of the shape selected before.
    m_pMapShapes->GetRow(MapShapesPanel::ROW_SYSTEMS).SetValue(systems);
    m_pMapShapes->GetRow(MapShapesPanel::ROW_DISTANCE).SetValue(distance);
    m_pMapShapes->GetRow(MapShapesPanel::ROW_SIZE).SetValue(size);
    m_pMapShapes->GetRow(MapShapesPanel::ROW_RESOURCES).SetValue(resources);
    m_pMapShapes->GetRow(MapShapesPanel::ROW_SUITABILITY).SetValue(suitability);
    m_pSpecies->GetPlayerCountSlider().SetValue(players);
    const int32_t mask = SpeciesMaskFromText(species);
    // The second call, with false, is made only if the first, with true, returns more than 0 for
    // the same mask.
    if (m_pSpecies->SetAllowedSpecies(mask, true) > 0)
        m_pSpecies->SetAllowedSpecies(mask, false);
    m_pStartingConditions->GetSavingsRow().SetValue(savings);
    m_pStartingConditions->GetColoniesRow().SetValue(colonies);
    m_pStartingConditions->GetTechsRow().SetValue(techs);
    m_pEconomy->GetIncomeRow().SetValue(income);
    m_pEconomy->GetResearchRow().SetValue(research);
    m_pTimers->SetStrategyTimeSetting(turnTime);
    m_pTimers->GetCombatRow().SetValue(combatTime);
    // Repeated at the end because the preview made while the map was being selected still used the
    // old slider values.
    UpdateLimits();
    UpdatePreview();
}

// Writes the controls under the keys LoadSettings reads, in the sliders' own units; a key or unit
// changed here has to change there as well.
void CustomGameSetup::SaveSettings()
{
    const std::string file = GetHost().GetProfileSettingsFile();
    auto writeInt = [&](const char* key, int32_t value) {
        WriteSetupInt(file, kSettingsSection, key, value);
    };
    auto writeBool = [&](const char* key, bool value) { WriteSetupBool(file, kSettingsSection, key, value); };

    // Easy when its box is on; normal unless only the difficult box is.
    const bool easy = m_pAIDifficulty->GetCheckbox(AIDifficultyPanel::DIFFICULTY_EASY).IsChecked();
    const bool normal = m_pAIDifficulty->GetCheckbox(AIDifficultyPanel::DIFFICULTY_NORMAL).IsChecked();
    const bool difficult = m_pAIDifficulty->GetCheckbox(AIDifficultyPanel::DIFFICULTY_DIFFICULT).IsChecked();
    // With easy off, normal and difficult both on give 1, difficult alone gives 2, and no box at
    // all gives 1. These are the numbers LoadSettings clamps to.
    writeInt("Custom_AIDifficulty", easy ? 0 : (normal || !difficult) ? 1 : 2);
    writeInt("Custom_RandomEncOdds", m_pGameOptions->GetRandomEncountersRow().GetValue());
    writeBool("Custom_EnableAlliances", m_pGameOptions->GetAlliancesBox().IsChecked());
    writeBool("Custom_EnableTeams", m_pGameOptions->GetTeamsBox().IsChecked());
    WriteSetupSetting(file, kSettingsSection, "Custom_MapShape",
                      StarMapShape::GetName(m_pMapShapes->GetSelectedShape()));
    // "Custom_MapFile" is read but never written: the file keeps what it holds.
    writeInt("Custom_NumSystems", m_pMapShapes->GetRow(MapShapesPanel::ROW_SYSTEMS).GetValue());
    writeInt("Custom_SystemDist", m_pMapShapes->GetRow(MapShapesPanel::ROW_DISTANCE).GetValue());
    writeInt("Custom_SystemSize", m_pMapShapes->GetRow(MapShapesPanel::ROW_SIZE).GetValue());
    writeInt("Custom_SystemRes", m_pMapShapes->GetRow(MapShapesPanel::ROW_RESOURCES).GetValue());
    writeInt("Custom_SystemSuit", m_pMapShapes->GetRow(MapShapesPanel::ROW_SUITABILITY).GetValue());
    writeInt("Custom_MaxPlayers", m_pSpecies->GetPlayerCount());
    WriteSetupSetting(file, kSettingsSection, "Custom_AvailableSpecies",
                      SpeciesMaskToText(m_pSpecies->GetAllowedSpeciesMask()));
    writeInt("Custom_InitialSavings", m_pStartingConditions->GetSavingsRow().GetValue());
    writeInt("Custom_InitialColonies", m_pStartingConditions->GetColoniesRow().GetValue());
    writeInt("Custom_InitialTechs", m_pStartingConditions->GetTechsRow().GetValue());
    writeInt("Custom_IncomeMod", m_pEconomy->GetIncomeRow().GetValue());
    writeInt("Custom_ResearchMod", m_pEconomy->GetResearchRow().GetValue());
    const SliderRow& turn = m_pTimers->GetStrategyRow();
    // The top of the slider stands for no limit and is stored as 0. With a maximum of 60, for
    // example, 60 is written as 0 and 59 as 59.
    writeInt("Custom_TurnTime", turn.GetValue() == turn.GetNumberSlider().GetMaximum() ? 0 : turn.GetValue());
    writeInt("Custom_CombatTime", m_pTimers->GetCombatRow().GetValue());
}

// Copies the controls into the parameters in the game's units. Fields not named here keep what the
// caller had in them, and the result is true in every case.
bool CustomGameSetup::Apply(GameSetupParams& params)
{
    params.m_bFlag = m_pGameOptions->GetLobbyPasswordBox().IsChecked();
    // A password typed before the box was switched off is not passed on.
    params.m_Text = params.m_bFlag ? m_pGameOptions->GetLobbyPassword() : std::string();
    params.m_bPasswordsEnabled = m_pGameOptions->GetPlayerPasswordBox().IsChecked();
    params.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    GameSettings& game = params.m_Game.m_Settings;
    game.m_bAlliances = m_pGameOptions->GetAlliancesBox().IsChecked();
    game.m_TeamCount = m_pGameOptions->GetTeamsBox().IsChecked() ? kTeamCount : 0;
    game.m_SpeciesMask = uint32_t(m_pSpecies->GetAllowedSpeciesMask());
    game.m_MaxPlayers = m_pSpecies->GetPlayerCount();
    game.m_SystemCount = m_pMapShapes->GetRow(MapShapesPanel::ROW_SYSTEMS).GetValue();
    // Takes the slider's centre off again, the reverse of the step in LoadSettings.
    game.m_SystemSettings[0] =
        float(m_pMapShapes->GetRow(MapShapesPanel::ROW_DISTANCE).GetValue()) - float(kDistanceCentre);
    // Percentages become factors: a slider at 150 gives 1.5.
    game.m_SystemSettings[1] = float(m_pMapShapes->GetRow(MapShapesPanel::ROW_SIZE).GetValue()) * 0.01f;
    game.m_SystemSettings[2] = float(m_pMapShapes->GetRow(MapShapesPanel::ROW_RESOURCES).GetValue()) * 0.01f;
    game.m_SystemSettings[3] =
        float(m_pMapShapes->GetRow(MapShapesPanel::ROW_SUITABILITY).GetValue()) * 0.01f;
    game.m_Setting6 = m_pMapShapes->GetSelectedShape();
    // The file name goes along only with the custom shape, so a map picked earlier does not stay
    // attached to a generated one.
    game.m_SettingText =
        game.m_Setting6 == StarMapShape::SHAPE_CUSTOM ? m_pMapShapes->GetSelectedMapFile() : std::string();
    game.m_InitialSavings = m_pStartingConditions->GetSavingsRow().GetValue();
    game.m_InitialColonies = m_pStartingConditions->GetColoniesRow().GetValue();
    game.m_InitialTechs = m_pStartingConditions->GetTechsRow().GetValue();
    game.m_GameName = GetGameName();
    game.m_Setting2 = int32_t(DrawSetupSeed());
    game.m_EncounterRate = float(m_pGameOptions->GetRandomEncountersRow().GetValue()) * 0.01f;
    game.m_Setting4 = m_pAIDifficulty->GetDifficulty();
    game.m_IncomeModifier = float(m_pEconomy->GetIncomeRow().GetValue()) * 0.01f;
    game.m_ResearchModifier = float(m_pEconomy->GetResearchRow().GetValue()) * 0.01f;
    params.m_Timers.m_CombatLimit = float(m_pTimers->GetCombatRow().GetValue());
    // Takes the panel's time value rather than the raw slider position, which SaveSettings has to
    // translate itself.
    params.m_Timers.m_StrategyTurnLimit = m_pTimers->GetStrategyTime();
    // Query times are not on this page: a multiplayer game takes them from the profile's settings
    // file, and a single-player game has no limit.
    if (GetMultiplayer()) {
        LoadQueryTimes(GetHost().GetProfileSettingsFile(), params.m_Timers.m_QueryLimit,
                       params.m_Timers.m_QueryExtraTime);
    } else {
        params.m_Timers.m_QueryLimit = GameTimers::kNoLimit;
        params.m_Timers.m_QueryExtraTime = 0.0f;
    }
    return true;
}

// Works from the bottom up: the band of options has a fixed height above the lowest strip, the
// species row sits above the band, and the map shapes and preview get what is left under the
// title. Each part uses rectangles computed before it, so the order of the blocks matters.
void CustomGameSetup::OnResize(const Rect& rect)
{
    // Has to come first, as the title bar's rectangle read below is the start of the free area.
    GameSetup::OnResize(rect);
    const FrameStyle* frame = GetSectionFrame();
    const int32_t separation = GetPanelSeparation();
    const Rect& title = GetTitleBar().GetRect();
    const int32_t top = title.y + title.height + separation;
    const int32_t left = rect.x + 20;
    const int32_t content = rect.width - 40;
    const int32_t half = content / 2;

    m_Strips[0] = Rect{left, rect.y + rect.height - 12, content, 2};
    const int32_t bandHeight = g_GameSetupCustomOptionsHeight;
    // Leaves 10 between the band and the lowest strip. With a height of 900 and a band of 300, the
    // strip is at 888 and the band runs from 578 to 878.
    const int32_t band = rect.y + rect.height - 12 - bandHeight - 10;
    const int32_t bandBottom = band + bandHeight;

    // Left half: the timers, and below them one frame with the options and the
    // difficulty side by side.
    m_SectionFrames[1] = Rect{left, band, half, OuterHeight(frame, m_pTimers->GetPreferredHeight())};
    m_pTimers->SetRect(InnerOf(frame, m_SectionFrames[1]));
    const int32_t optionsTop = m_SectionFrames[1].y + m_SectionFrames[1].height + separation;
    // Takes the height the timers leave over, so the left column ends exactly at the bottom of the
    // band.
    m_SectionFrames[2] = Rect{left, optionsTop, half, bandBottom - optionsTop};
    const Rect optionsInner = InnerOf(frame, m_SectionFrames[2]);
    const int32_t aiWidth =
        m_pAIDifficulty->GetIconWidth() + m_pAIDifficulty->GetWidestCheckbox() + separation + 10;
    // The difficulty keeps its full width at the right edge, and the options get the rest. In a
    // narrow window that rest could fall below zero, which the max below prevents.
    const int32_t aiLeft = optionsInner.x + optionsInner.width - aiWidth;
    m_pAIDifficulty->SetRect(Rect{aiLeft, optionsInner.y, aiWidth, optionsInner.height});
    m_pGameOptions->SetRect(Rect{optionsInner.x, optionsInner.y,
                                 std::max(aiLeft - separation - optionsInner.x, 0), optionsInner.height});

    // Right half: the starting conditions over the economy, their columns lined up.
    const int32_t rightLeft = left + half + 20;
    // The 60 is the margin of 20 on both sides and the 20 between the halves. At a width of 1200,
    // half is 580, so the right column runs from 620 to 1180, where the strips end too.
    const int32_t rightWidth = rect.width - half - 60;
    // The widest label and the widest value of both panels set the columns for both, so the
    // sliders line up across the two frames.
    const int32_t labelColumn =
        std::max({m_pStartingConditions->GetWidestLabel(), m_pEconomy->GetIncomeRow().GetLabelWidth(),
                  m_pEconomy->GetResearchRow().GetLabelWidth()});
    const int32_t valueColumn =
        std::max({m_pStartingConditions->GetWidestValue(), m_pEconomy->GetIncomeRow().GetValueWidth(),
                  m_pEconomy->GetResearchRow().GetValueWidth()});
    m_pStartingConditions->SetColumnWidths(labelColumn, valueColumn);
    m_pEconomy->SetColumnWidths(labelColumn, valueColumn);
    // Room for three rows: savings, colonies and techs, or for the icon if that is taller.
    const int32_t startHeight =
        std::max(m_pStartingConditions->GetIconHeight(), 3 * m_pStartingConditions->GetTallestRow());
    m_SectionFrames[3] = Rect{rightLeft, band, rightWidth, OuterHeight(frame, startHeight)};
    m_pStartingConditions->SetRect(InnerOf(frame, m_SectionFrames[3]));
    // The icon of the starting conditions counts here as well, so the economy panel is never lower
    // than that icon.
    const int32_t economyHeight =
        std::max({m_pStartingConditions->GetIconHeight(), m_pEconomy->GetIconHeight(),
                  m_pEconomy->GetIncomeRow().GetPreferredHeight() +
                      m_pEconomy->GetResearchRow().GetPreferredHeight()});
    m_SectionFrames[4] = Rect{rightLeft, m_SectionFrames[3].y + m_SectionFrames[3].height + separation,
                              rightWidth, OuterHeight(frame, economyHeight)};
    m_pEconomy->SetRect(InnerOf(frame, m_SectionFrames[4]));

    // The species between two strips above the band.
    m_Strips[1] = Rect{left, band - 12, content, 2};
    // The row is 110 high with 10 free on each side. With the band at 578 it runs from 446 to 556,
    // between strips at 434 and 566, each 2 thick.
    const int32_t speciesTop = band - 132;
    const int32_t speciesWidth = std::min(content, g_GameSetupCustomSpeciesWidth);
    m_pSpecies->SetRect(Rect{rect.x + (rect.width - speciesWidth) / 2, speciesTop, speciesWidth, 110});
    m_Strips[2] = Rect{left, speciesTop - 12, content, 2};

    // The map shapes at the top left, the preview beside them down to the strip.
    m_SectionFrames[0] = Rect{left, top, OuterWidth(frame, m_pMapShapes->GetPreferredWidth()),
                              OuterHeight(frame, m_pMapShapes->GetPreferredHeight())};
    m_pMapShapes->SetRect(InnerOf(frame, m_SectionFrames[0]));
    const int32_t previewLeft = m_SectionFrames[0].x + m_SectionFrames[0].width + separation;
    // Fills the width up to the right margin and ends 10 above the upper strip, so m_Strips[2]
    // must be set by now. In a small window both sizes stop at 0 instead of turning negative.
    m_pPreview->SetRect(Rect{previewLeft, top, std::max(left + content - previewLeft, 0),
                             std::max(m_Strips[2].y - 10 - top, 0)});
}

void CustomGameSetup::Draw()
{
    GameSetup::Draw();
    // Strips and frames use the rectangles from the last OnResize and go over what the base class
    // has drawn. If the resources or the frame style are missing, that part is left out.
    if (GUIResources* resources = GUIResources::Get())
        for (const Rect& strip : m_Strips)
            resources->GetSelection().Draw(strip, g_GameSetupBorderColor, 0);
    if (const FrameStyle* frame = GetSectionFrame())
        for (const Rect& section : m_SectionFrames)
            frame->Draw(section, g_GameSetupShadowColor);
}
