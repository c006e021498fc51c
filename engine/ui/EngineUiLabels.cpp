#include "engine/ui/EngineUiLabels.h"

#include <cstdint>

// One per file of this library that declares texts or constants.
void RegisterUIMetricsLabels();
int32_t RegisterKeyLabels();

void RegisterEngineUiLabels()
{
    RegisterUIMetricsLabels();
    RegisterKeyLabels();
}
