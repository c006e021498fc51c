#include "engine/core/app/EngineCoreAppLabels.h"

// One per file of this library that declares texts or constants.
void RegisterEngineApplicationLabels();

void RegisterEngineCoreAppLabels()
{
    RegisterEngineApplicationLabels();
}
