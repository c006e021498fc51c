/*
 * Defines the three scuttle factors, ties each to its key in the strategy variables file through a
 * static entry, and picks one by ship class.
 */
#include "game/strategy/model/ShipActionTunables.h"

#include "engine/core/GlobalConsts.h"

float g_ShipScuttleDEOutputBoostFactor = 1.0f;
float g_ShipScuttleCROutputBoostFactor = 1.0f;
float g_ShipScuttleDNOutputBoostFactor = 1.0f;

namespace {

const char kStrategyVarsFile[] = "Data/Strategy/StrategyVars.txt";

GlobalConstEntry s_ShipScuttleDEEntry(&g_ShipScuttleDEOutputBoostFactor, "SHIPSCUTTLE_DE_OUTPUT_BOOST_FACTOR",
                                      ParseConstFloat, kStrategyVarsFile);
GlobalConstEntry s_ShipScuttleCREntry(&g_ShipScuttleCROutputBoostFactor, "SHIPSCUTTLE_CR_OUTPUT_BOOST_FACTOR",
                                      ParseConstFloat, kStrategyVarsFile);
GlobalConstEntry s_ShipScuttleDNEntry(&g_ShipScuttleDNOutputBoostFactor, "SHIPSCUTTLE_DN_OUTPUT_BOOST_FACTOR",
                                      ParseConstFloat, kStrategyVarsFile);

} // namespace

float ShipScuttleOutputBoostFactor(int shipClass)
{
    // Class 0 takes the default branch, and so does the -1 that ShipBlueprint::GetShipClass
    // returns when it cannot find the mission section.
    switch (shipClass) {
    case 1:
        return g_ShipScuttleCROutputBoostFactor;
    case 2:
        return g_ShipScuttleDNOutputBoostFactor;
    default:
        return g_ShipScuttleDEOutputBoostFactor;
    }
}

void RegisterShipActionTunablesLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
