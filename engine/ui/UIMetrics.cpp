/*
 * Keeps the gap between dialog parts in a file-local variable tied to a named entry for
 * Data/globals.txt; it starts at 8.
 */
#include "engine/ui/UIMetrics.h"

#include "engine/core/GlobalConsts.h"

namespace {
int32_t s_PanelSeparation = 8;
GlobalConstEntry s_PanelSeparationEntry(&s_PanelSeparation, "PANEL_SEPARATION", ParseConstInt,
                                        "Data/globals.txt");
} // namespace

int32_t GetPanelSeparation()
{
    return s_PanelSeparation;
}

void RegisterUIMetricsLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
