#pragma once
// The slice colours of the budget pie charts ("PIECHARTCOLOR_*" in
// Data/globals.txt), by what the slice stands for.
#include <cstdint>

enum PieChartColour : int32_t {
    PIECHARTCOLOR_INCOME = 0,
    PIECHARTCOLOR_COST_FLEETS,
    PIECHARTCOLOR_COST_FLEETS_QUEUED,
    PIECHARTCOLOR_COST_FLEETS_TOTAL,
    PIECHARTCOLOR_COST_SYSTEMS,
    PIECHARTCOLOR_COST_RESEARCH,
    PIECHARTCOLOR_COST_RESEARCH_AID,
    PIECHARTCOLOR_COST_INTEREST,
    PIECHARTCOLOR_COST_PROJECTS,
    PIECHARTCOLOR_COST_MISC,
    PIECHARTCOLOR_DEFAULT,
    PIECHARTCOLOR_COUNT
};

// Four floats; the default colour for a value outside the list.
const float* GetPieChartColour(int32_t which);
