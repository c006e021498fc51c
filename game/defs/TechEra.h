#pragma once
// The three technology eras, each opened by its drive tech. Section definitions
// name their era in files; the strategy layer shows its display name.
#include <string>

enum TechEra {
    TECHERA_FISSION = 0,
    TECHERA_FUSION = 1,
    TECHERA_ANTIMATTER = 2,
    TECHERA_COUNT = 3,
};

// The era of a name as written in files ("fission", "fusion", "antimatter",
// any case); TECHERA_COUNT (3) for an unknown name.
int TechEraFromName(const char* name);
// The drive tech that opens the era; empty outside 0 to 2.
std::string TechEraDriveTech(int era);
// The era's display text; empty outside 0 to 2.
std::string TechEraDisplayName(int era);
// The string-table label of the era's display text; empty outside 0 to 2.
std::string TechEraDisplayLabel(int era);
