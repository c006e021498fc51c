/*
 * Holds the pie chart colours as a table of RGBA rows and ties each row to a named constant in
 * "Data/globals.txt". The values written here are the starting colours; the entries are given the
 * rows themselves, and GetPieChartColour reads from the same table.
 */
#include "game/ui/controls/PieChartColours.h"

#include "engine/core/GlobalConsts.h"

namespace {

// Rows are matched to the PIECHARTCOLOR_ values by position, so a new value needs its row at the
// same place. A value without a row would get four zeros, alpha included, and its slice would be
// invisible.
float s_Colours[PIECHARTCOLOR_COUNT][4] = {
    {0.27f, 0.75f, 0.35f, 1.0f}, {0.78f, 0.27f, 0.24f, 1.0f}, {0.9f, 0.59f, 0.24f, 1.0f},
    {0.67f, 0.16f, 0.16f, 1.0f}, {0.35f, 0.51f, 0.82f, 1.0f}, {0.67f, 0.39f, 0.82f, 1.0f},
    {0.82f, 0.55f, 0.9f, 1.0f},  {0.86f, 0.78f, 0.24f, 1.0f}, {0.24f, 0.75f, 0.78f, 1.0f},
    {0.59f, 0.59f, 0.59f, 1.0f}, {0.35f, 0.39f, 0.43f, 1.0f},
};

// Being constexpr, the name is ready before the entries below are constructed at start-up.
constexpr const char* kFile = "Data/globals.txt";
GlobalConstEntry s_Income(s_Colours[PIECHARTCOLOR_INCOME], "PIECHARTCOLOR_INCOME", ParseConstColor, kFile);
GlobalConstEntry s_Fleets(s_Colours[PIECHARTCOLOR_COST_FLEETS], "PIECHARTCOLOR_COST_FLEETS", ParseConstColor,
                          kFile);
GlobalConstEntry s_Queued(s_Colours[PIECHARTCOLOR_COST_FLEETS_QUEUED], "PIECHARTCOLOR_COST_FLEETS_QUEUED",
                          ParseConstColor, kFile);
GlobalConstEntry s_FleetsTotal(s_Colours[PIECHARTCOLOR_COST_FLEETS_TOTAL], "PIECHARTCOLOR_COST_FLEETS_TOTAL",
                               ParseConstColor, kFile);
GlobalConstEntry s_Systems(s_Colours[PIECHARTCOLOR_COST_SYSTEMS], "PIECHARTCOLOR_COST_SYSTEMS",
                           ParseConstColor, kFile);
GlobalConstEntry s_Research(s_Colours[PIECHARTCOLOR_COST_RESEARCH], "PIECHARTCOLOR_COST_RESEARCH",
                            ParseConstColor, kFile);
GlobalConstEntry s_ResearchAid(s_Colours[PIECHARTCOLOR_COST_RESEARCH_AID], "PIECHARTCOLOR_COST_RESEARCH_AID",
                               ParseConstColor, kFile);
GlobalConstEntry s_Interest(s_Colours[PIECHARTCOLOR_COST_INTEREST], "PIECHARTCOLOR_COST_INTEREST",
                            ParseConstColor, kFile);
GlobalConstEntry s_Projects(s_Colours[PIECHARTCOLOR_COST_PROJECTS], "PIECHARTCOLOR_COST_PROJECTS",
                            ParseConstColor, kFile);
GlobalConstEntry s_Misc(s_Colours[PIECHARTCOLOR_COST_MISC], "PIECHARTCOLOR_COST_MISC", ParseConstColor,
                        kFile);
GlobalConstEntry s_Default(s_Colours[PIECHARTCOLOR_DEFAULT], "PIECHARTCOLOR_DEFAULT", ParseConstColor, kFile);

} // namespace

void RegisterPieChartColoursLabels()
{
    // The lookup goes by this file's name, so the call has to stay in the file that declares the
    // entries.
    RegisterConstantsDeclaredIn(__FILE__);
}

const float* GetPieChartColour(int32_t which)
{
    // An index outside the table, such as -1, gives the default row. The result points into the
    // table and is no copy; PieChart::AddSlice copies the four floats, so an existing slice keeps
    // its colour if the row changes later.
    return s_Colours[which >= 0 && which < PIECHARTCOLOR_COUNT ? which : PIECHARTCOLOR_DEFAULT];
}
