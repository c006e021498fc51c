#pragma once
// The scenario game's setup screen: the scripted scenarios in a drop list
// with the chosen one's picture, name, description, rules and objectives and
// a preview of its galaxy, beside the few settings a scenario leaves open:
// the computer players' difficulty, the time limits and, where the scenario's
// key file allows it, teams, alliances and the odds of random encounters (a
// hosted networked game also offers the passwords). In tutorial mode it lists
// the tutorial's scenarios only. The screen remembers its choices in the
// "Scenario_" keys of the current profile's settings file; the choices for
// the open options are kept per option, not per scenario, so they carry over
// to the next scenario that leaves the same option open.
//
// The main menu creates it and calls LoadSettings at once; on a confirmation
// it calls Apply, then SaveSettings, and starts the game.
#include "game/encounters/scenarios/ScenarioMapPreview.h"
#include "game/ui/setup/GameOptionsPanel.h"
#include "game/ui/setup/GameSetup.h"
#include "game/ui/setup/IconPanels.h"
#include "game/ui/setup/ScenarioPanels.h"
#include "game/ui/setup/StarmapPreviewPanel.h"
#include "game/ui/setup/TimersPanel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class DrawDevice;

class ScenarioGameSetup : public GameSetup, public IScenarioSetupScreen {
public:
    static constexpr int32_t kHostedOptions = 11;
    static constexpr int32_t kSinglePlayerOptions = 8;
    static constexpr int32_t kTeamCount = 4;
    static constexpr int32_t kColumnWidth = 450;
    // The most players the generated preview gives start systems to.
    static constexpr int32_t kPreviewPlayersMax = 14;
    static constexpr int32_t kNoColonyLimit = 2147483647;

    // Reads the key files of the scenario folder (the tutorial's with the
    // flag) and shows the first. Without a device the preview keeps its
    // points but draws nothing.
    ScenarioGameSetup(IMainMenuHost& host, int32_t multiplayer, bool localNetwork, bool tutorial,
                      DrawDevice* device);
    ~ScenarioGameSetup() override;

    void Draw() override;
    // Always true.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void Update(float seconds) override;

    // False with no scenario selected.
    bool Apply(GameSetupParams& params) override;
    void LoadSettings() override;
    void SaveSettings() override;

    // Keeps the open options' choices of the scenario shown so far, then
    // shows the given one (null: only the keeping).
    void SelectScenario(const ScenarioKeyFile* scenario);

    IScenarioMapPreview* GetMapPreview() override { return m_pPreview.get(); }
    void SetPreviewPending(bool pending) override { m_bPreviewNeeded = pending; }
    bool IsPreviewPending() const { return m_bPreviewNeeded; }

    ScenarioImagePanel& GetImage() { return *m_pImage; }
    ScenarioInfoTabs& GetInfoTabs() { return *m_pInfoTabs; }
    ScenarioListPanel& GetScenarioList() { return *m_pScenarioList; }
    TimersPanel& GetTimers() { return *m_pTimers; }
    StarmapPreviewPanel& GetPreview() { return *m_pPreview; }
    GameOptionsPanel& GetGameOptions() { return *m_pGameOptions; }
    AIDifficultyPanel& GetAIDifficulty() { return *m_pAIDifficulty; }
    const std::string& GetKeyFilePath() const { return m_KeyFilePath; }
    bool GetRememberedTeams() const { return m_bTeams; }
    bool GetRememberedAlliances() const { return m_bAlliances; }
    int32_t GetRememberedEncounterOdds() const { return m_EncounterOdds; }
    const std::array<Rect, 2>& GetStrips() const { return m_Strips; }
    const std::array<Rect, 4>& GetSectionFrames() const { return m_SectionFrames; }

private:
    void ShowPreview(const ScenarioKeyFile& scenario);

    std::unique_ptr<ScenarioImagePanel> m_pImage;
    std::unique_ptr<ScenarioInfoTabs> m_pInfoTabs;
    std::unique_ptr<ScenarioListPanel> m_pScenarioList;
    std::unique_ptr<TimersPanel> m_pTimers;
    std::unique_ptr<StarmapPreviewPanel> m_pPreview;
    std::unique_ptr<GameOptionsPanel> m_pGameOptions;
    std::unique_ptr<AIDifficultyPanel> m_pAIDifficulty;
    std::string m_KeyFilePath;
    bool m_bTeams = false;
    bool m_bAlliances = false;
    int32_t m_EncounterOdds = 0;
    bool m_bPreviewNeeded = true;
    std::array<Rect, 2> m_Strips{};
    std::array<Rect, 4> m_SectionFrames{};
};
