#include "game/combat/entities/PlanetConstants.h"

#include "engine/core/GlobalConsts.h"

namespace {

float s_PlanetTacSensorRange = 0;
GlobalConstEntry s_PlanetTacSensorRangeEntry(&s_PlanetTacSensorRange, "PLANET_TAC_SENSOR_RANGE",
                                             ParseConstFloat, "Data/Combat/planet.txt");
float s_PlanetSpotterRange = 0;
GlobalConstEntry s_PlanetSpotterRangeEntry(&s_PlanetSpotterRange, "PLANET_SPOTTER_RANGE", ParseConstFloat,
                                           "Data/Combat/planet.txt");

} // namespace

const float& PLANET_TAC_SENSOR_RANGE = s_PlanetTacSensorRange;
const float& PLANET_SPOTTER_RANGE = s_PlanetSpotterRange;

void RegisterPlanetConstants()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
