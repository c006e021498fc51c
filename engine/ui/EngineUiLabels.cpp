#include "engine/ui/EngineUiLabels.h"

// One per file of this library that declares texts or constants.
void RegisterUIMetricsLabels();

void RegisterEngineUiLabels()
{
    RegisterUIMetricsLabels();
}
