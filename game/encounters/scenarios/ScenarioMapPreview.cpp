/*
 * Builds a throwaway scenario object just to fill a map record for the screen to show.
 */
#include "game/encounters/scenarios/ScenarioMapPreview.h"

#include "game/encounters/scenarios/SVScenarioObject.h"
#include "game/strategy/galaxy/MapGenParams.h"

bool PreviewScenarioMap(int32_t scenarioId, IScenarioSetupScreen& screen)
{
    IScenarioMapPreview* preview = screen.GetMapPreview();
    if (!preview)
        return false;
    std::unique_ptr<ScriptObject> object = MakeScenarioObject(scenarioId);
    // An id without an object gives null here, which the test before BuildMap catches.
    auto* scenario = dynamic_cast<SVScenarioObject*>(object.get());
    MapGenParams map;
    map.Clear();
    if (!scenario || !scenario->BuildMap(map))
        return false;
    preview->ShowMap(map);
    screen.SetPreviewPending(false);
    return true;
}
