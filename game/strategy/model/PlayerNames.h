#pragma once
// Display names of the strategy layer's small tables: the ranking statistics,
// the trade route states and the species choice of a slot.
#include <cstdint>

// The statistic's name; "???" (and a debug line) for a kind outside 0-5.
const char* StatToString(int32_t kind);
// The state's name for 1-5; "" for any other value.
const char* TradeRouteStatusName(int32_t status);
// The species' name; the "random species" text for 6.
const char* SpeciesDisplayName(int32_t species);
