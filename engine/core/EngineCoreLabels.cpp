#include "engine/core/EngineCoreLabels.h"

// One per file of this library that declares texts or constants.
void RegisterCommonLabels();
void RegisterGlobalConstsLabels();

void RegisterEngineCoreLabels()
{
    RegisterCommonLabels();
    RegisterGlobalConstsLabels();
}
