#pragma once
// The custom game's setup screen: the galaxy's shape (or a custom map file)
// with its size and character, the allowed species and the player count, the
// starting conditions, the economy, the game options, the computer players'
// difficulty and the time limits, beside a preview of the galaxy that
// follows every change of the shape panel, the player count and the initial
// colonies. The screen remembers its choices in the "Custom_" keys of the
// current profile's settings file and hands them to the new game in Apply.
//
// The main menu creates it for a single-player or a hosted networked game and
// calls LoadSettings at once; on a confirmation it calls Apply, then
// SaveSettings, and starts the game.
#include "game/ui/setup/GameOptionsPanel.h"
#include "game/ui/setup/GameSetup.h"
#include "game/ui/setup/IconPanels.h"
#include "game/ui/setup/MapShapesPanel.h"
#include "game/ui/setup/SpeciesPanel.h"
#include "game/ui/setup/StarmapPreviewPanel.h"
#include "game/ui/setup/TimersPanel.h"

#include <array>
#include <cstdint>
#include <memory>

class DrawDevice;

class CustomGameSetup : public GameSetup {
public:
    // The options shown: lobby and player passwords only when hosting.
    static constexpr int32_t kHostedOptions = 31;
    static constexpr int32_t kSinglePlayerOptions = 28;
    // Teams when the box is on.
    static constexpr int32_t kTeamCount = 4;
    // The distance row's value that stands for no change of the separation.
    static constexpr int32_t kDistanceCentre = 7;
    static constexpr int32_t kColoniesMax = 10;
    static constexpr int32_t kPlayersMax = 8;

    // Without a device the preview keeps its points but draws nothing.
    CustomGameSetup(IMainMenuHost& host, int32_t multiplayer, bool localNetwork, DrawDevice* device);
    ~CustomGameSetup() override;

    void Draw() override;
    // Always true.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // Per frame: the preview's camera.
    void Update(float seconds) override;

    bool Apply(GameSetupParams& params) override;
    void LoadSettings() override;
    void SaveSettings() override;

    // The systems, colonies and player count rows' ranges for the shape or map
    // file; a row whose range changes clamps its value again.
    void UpdateLimits();
    // The shape's picture and the galaxy the settings give (none for Random).
    void UpdatePreview();

    MapShapesPanel& GetMapShapes() { return *m_pMapShapes; }
    StarmapPreviewPanel& GetPreview() { return *m_pPreview; }
    SpeciesPanel& GetSpecies() { return *m_pSpecies; }
    AIDifficultyPanel& GetAIDifficulty() { return *m_pAIDifficulty; }
    EconomyPanel& GetEconomy() { return *m_pEconomy; }
    StartingConditionsPanel& GetStartingConditions() { return *m_pStartingConditions; }
    GameOptionsPanel& GetGameOptions() { return *m_pGameOptions; }
    TimersPanel& GetTimers() { return *m_pTimers; }
    // The separator strips and the section frames as the last layout placed them.
    const std::array<Rect, 3>& GetStrips() const { return m_Strips; }
    const std::array<Rect, 5>& GetSectionFrames() const { return m_SectionFrames; }

private:
    std::unique_ptr<StarmapPreviewPanel> m_pPreview;
    std::unique_ptr<MapShapesPanel> m_pMapShapes;
    std::unique_ptr<SpeciesPanel> m_pSpecies;
    std::unique_ptr<AIDifficultyPanel> m_pAIDifficulty;
    std::unique_ptr<EconomyPanel> m_pEconomy;
    std::unique_ptr<StartingConditionsPanel> m_pStartingConditions;
    std::unique_ptr<GameOptionsPanel> m_pGameOptions;
    std::unique_ptr<TimersPanel> m_pTimers;
    std::array<Rect, 3> m_Strips{};
    std::array<Rect, 5> m_SectionFrames{};
};
