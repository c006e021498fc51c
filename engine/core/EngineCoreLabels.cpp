#include "engine/core/EngineCoreLabels.h"

// One per file of this library that declares texts or constants.
void RegisterGlobalConstsLabels();

void RegisterEngineCoreLabels()
{
    RegisterGlobalConstsLabels();
}
