#pragma once
// The scenario set-up screen's map preview: when a scenario is chosen, the
// screen asks for the galaxy the scenario would build and shows it. No
// strategy server runs then, so the preview's seed comes from the clock and
// the layout shown is not the one the game will get.
#include <cstdint>

class MapGenParams;

// A map preview: shows the positions and rows of a record.
class IScenarioMapPreview {
public:
    virtual ~IScenarioMapPreview() = default;
    virtual void ShowMap(const MapGenParams& map) = 0;
};

// What the scenario set-up screen offers the preview.
class IScenarioSetupScreen {
public:
    virtual ~IScenarioSetupScreen() = default;
    // Null when the screen has no map preview.
    virtual IScenarioMapPreview* GetMapPreview() = 0;
    virtual void SetPreviewPending(bool pending) = 0;
};

// For a scenario that builds its own galaxy (ids 1, 3, 4, 5, 6, 8 and 9) and
// a screen with a preview: the scenario's BuildMap fills a fresh record, the
// preview shows it and the screen's preview-pending flag is cleared. Any
// other id, or a screen without a preview, changes nothing. False when
// nothing was shown.
bool PreviewScenarioMap(int32_t scenarioId, IScenarioSetupScreen& screen);
