/*
 * Maps scenario ids to their names and back through one table indexed by id.
 */
#include "game/encounters/scenarios/ScenarioIds.h"

namespace {

// The order must follow the ScenarioId values: entry 5 is "SCENARIO_UPSTARTAPES" because
// SCENARIO_UPSTARTAPES is 5.
constexpr const char* kScenarioNames[kScenarioIdCount] = {
    "SCENARIO_NONE",         "SCENARIO_JEWELSOFTHECROWN", "SCENARIO_HOLYLANDS",  "SCENARIO_REZIDINVASION",
    "SCENARIO_CIVILWAR",     "SCENARIO_UPSTARTAPES",      "SCENARIO_TOURNAMENT", "SCENARIO_MASTERVOICE",
    "SCENARIO_BROKENEMPIRE", "SCENARIO_ENDFLESH",
};

} // namespace

const char* ScenarioIdName(int32_t id)
{
    return id >= 0 && id < kScenarioIdCount ? kScenarioNames[id] : "";
}

std::optional<int32_t> ParseScenarioId(std::string_view name)
{
    for (int32_t id = 0; id < kScenarioIdCount; ++id)
        if (name == kScenarioNames[id])
            return id;
    return std::nullopt;
}
