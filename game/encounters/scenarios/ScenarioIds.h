#pragma once
// The built-in scenario objects by id: a scenario's key file names one under
// "script_object" with the exact text of its name, case and all.
#include <cstdint>
#include <optional>
#include <string_view>

enum ScenarioId : int32_t {
    SCENARIO_NONE = 0,
    SCENARIO_JEWELSOFTHECROWN = 1,
    SCENARIO_HOLYLANDS = 2,
    SCENARIO_REZIDINVASION = 3,
    SCENARIO_CIVILWAR = 4,
    SCENARIO_UPSTARTAPES = 5,
    SCENARIO_TOURNAMENT = 6,
    SCENARIO_MASTERVOICE = 7,
    SCENARIO_BROKENEMPIRE = 8,
    SCENARIO_ENDFLESH = 9,
};

constexpr int32_t kScenarioIdCount = 10;

// "SCENARIO_NONE" ... "SCENARIO_ENDFLESH"; "" for any other value.
const char* ScenarioIdName(int32_t id);
// The first id, from 0 up, whose name equals the text byte for byte; none
// when no name does.
std::optional<int32_t> ParseScenarioId(std::string_view name);
