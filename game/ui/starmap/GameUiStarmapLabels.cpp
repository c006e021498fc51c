#include "game/ui/starmap/GameUiStarmapLabels.h"

#include "game/ui/starmap/GateLineAnimation.h"

void RegisterGameUiStarmapLabels()
{
    RegisterGateLineLabels();
}
