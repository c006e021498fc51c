#include "game/ui/starmap/GameUiStarmapLabels.h"

#include "game/ui/starmap/GateLineAnimation.h"

// One per file of this library that declares texts or constants.
void RegisterFleetSensorPanelLabels();
void RegisterHudTrackerLabels();
void RegisterMiniMeshPainterLabels();
void RegisterPoliticalMapLabels();
void RegisterPoliticalMapPanelLabels();

void RegisterGameUiStarmapLabels()
{
    RegisterGateLineLabels();
    RegisterFleetSensorPanelLabels();
    RegisterHudTrackerLabels();
    RegisterMiniMeshPainterLabels();
    RegisterPoliticalMapLabels();
    RegisterPoliticalMapPanelLabels();
}
