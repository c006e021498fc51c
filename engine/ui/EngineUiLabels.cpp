#include "engine/ui/EngineUiLabels.h"

// One per file of this library that declares texts or constants.
void RegisterMessageDialogLabels();
void RegisterUIMetricsLabels();

void RegisterEngineUiLabels()
{
    RegisterMessageDialogLabels();
    RegisterUIMetricsLabels();
}
