/*
 * Backs the planet's combat tunables with file-local variables, each paired with an entry that
 * ties its address to a key, a parser and the planet data file. Other code reads them through
 * const references, so it sees whatever value a variable holds at that moment but cannot write it.
 * Every variable starts at zero, which is what a reader gets until a value is stored.
 */
#include "game/combat/entities/PlanetConstants.h"

#include "engine/core/GlobalConsts.h"

namespace {

constexpr const char* kPlanetFile = "Data/Combat/planet.txt";

float s_PlanetTacSensorRange = 0;
// The entry takes the variable's address, so the parser has to match its type: ParseConstFloat for
// a float, ParseConstInt for an int32_t.
GlobalConstEntry s_PlanetTacSensorRangeEntry(&s_PlanetTacSensorRange, "PLANET_TAC_SENSOR_RANGE",
                                             ParseConstFloat, kPlanetFile);
float s_PlanetSpotterRange = 0;
GlobalConstEntry s_PlanetSpotterRangeEntry(&s_PlanetSpotterRange, "PLANET_SPOTTER_RANGE", ParseConstFloat,
                                           kPlanetFile);
float s_PlanetThinkPeriod = 0;
GlobalConstEntry s_PlanetThinkPeriodEntry(&s_PlanetThinkPeriod, "PLANET_THINK_PERIOD", ParseConstFloat,
                                          kPlanetFile);
float s_PlanetInitialHoldFireDelay = 0;
GlobalConstEntry s_PlanetInitialHoldFireDelayEntry(&s_PlanetInitialHoldFireDelay,
                                                   "PLANET_INITIAL_HOLDFIRE_DELAY", ParseConstFloat,
                                                   kPlanetFile);
float s_PlanetTargetSeekRange = 0;
GlobalConstEntry s_PlanetTargetSeekRangeEntry(&s_PlanetTargetSeekRange, "PLANET_TARGET_SEEK_RANGE",
                                              ParseConstFloat, kPlanetFile);
// ChooseTarget raises this to at least 1 before dividing by it, so zero means the nearest
// candidate is taken.
int32_t s_PlanetSelectFromNearest = 0;
GlobalConstEntry s_PlanetSelectFromNearestEntry(&s_PlanetSelectFromNearest,
                                                "PLANET_SELECT_TARGET_FROM_X_NEAREST", ParseConstInt,
                                                kPlanetFile);
int32_t s_PlanetMinVolleys = 0;
GlobalConstEntry s_PlanetMinVolleysEntry(&s_PlanetMinVolleys, "PLANET_TARGET_MIN_VOLLEYS", ParseConstInt,
                                         kPlanetFile);
int32_t s_PlanetMaxVolleys = 0;
GlobalConstEntry s_PlanetMaxVolleysEntry(&s_PlanetMaxVolleys, "PLANET_TARGET_MAX_VOLLEYS", ParseConstInt,
                                         kPlanetFile);
float s_PlanetGroundUnitLeaveDelay = 0.0f;
GlobalConstEntry s_PlanetGroundUnitLeaveDelayEntry(&s_PlanetGroundUnitLeaveDelay,
                                                   "PLANET_GROUNDUNIT_LEAVE_DELAY", ParseConstFloat,
                                                   kPlanetFile);

} // namespace

// Each reference binds to a variable of this same file, so it does not depend on the start-up
// order of other source files.
const float& PLANET_TAC_SENSOR_RANGE = s_PlanetTacSensorRange;
const float& PLANET_SPOTTER_RANGE = s_PlanetSpotterRange;
const float& PLANET_THINK_PERIOD = s_PlanetThinkPeriod;
const float& PLANET_INITIAL_HOLDFIRE_DELAY = s_PlanetInitialHoldFireDelay;
const float& PLANET_TARGET_SEEK_RANGE = s_PlanetTargetSeekRange;
const int32_t& PLANET_SELECT_TARGET_FROM_X_NEAREST = s_PlanetSelectFromNearest;
const int32_t& PLANET_TARGET_MIN_VOLLEYS = s_PlanetMinVolleys;
const int32_t& PLANET_TARGET_MAX_VOLLEYS = s_PlanetMaxVolleys;
const float& PLANET_GROUNDUNIT_LEAVE_DELAY = s_PlanetGroundUnitLeaveDelay;

void RegisterPlanetConstants()
{
    // __FILE__ expands to the path of this source file, so the call belongs beside the entries;
    // moved elsewhere it would pass a different path.
    RegisterConstantsDeclaredIn(__FILE__);
}
