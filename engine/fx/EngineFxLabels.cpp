#include "engine/fx/EngineFxLabels.h"

// One per file of this library that declares texts or constants.
void RegisterCameraTunablesLabels();

void RegisterEngineFxLabels()
{
    RegisterCameraTunablesLabels();
}
