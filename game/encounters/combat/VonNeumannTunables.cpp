/*
 * Defines the tunable globals of the Von Neumann machines and ties each to its key in the
 * encounters data file. Every global has one GlobalConstEntry holding its address, its key and the
 * parser for its type, and RegisterVonNeumannTunables hands the entries of this source file to the
 * constants system. Other code reads the globals directly, so a value read before the data is
 * loaded is still zero or empty. A new tunable needs its extern in the header, its definition and
 * its entry here.
 */
#include "game/encounters/combat/VonNeumannTunables.h"

#include "engine/core/GlobalConsts.h"

// The numbers start at zero, which is also what a key absent from the data leaves behind, so code
// that divides by one of them has to allow for zero.
float g_VNeumannThinkPeriod = 0.0f;
int32_t g_VNeumannChildPlanetRUCapacity = 0;
int32_t g_VNeumannRUTransferRateVsPlanet = 0;
int32_t g_VNeumannRUTransferRate = 0;
float g_VNeumannMomRadius = 0.0f;
float g_VNeumannMomRotateSpeed = 0.0f;
float g_VNeumannChildRadius = 0.0f;
float g_VNeumannChildReseekDelay = 0.0f;
float g_VNeumannChildCollectProximity = 0.0f;
float g_VNeumannChildCollectPlanetProximity = 0.0f;
float g_VNeumannChildEmitProximity = 0.0f;
int32_t g_VNeumannMinChildren = 0;
float g_VNeumannChildIntegrateTime = 0.0f;
float g_VNeumannMomIntegrateTime = 0.0f;
float g_VNeumannMomArriveAtRange = 0.0f;
float g_VNeumannMomOrbitAtRange = 0.0f;
float g_VNeumannFleeToRange = 0.0f;
float g_VNeumannReachedFleeDest = 0.0f;
float g_VNeumannHPBonusPerTurnScale = 0.0f;
// Strings are constructed at startup in the order they are defined in this file. They stay above
// the entries that take their addresses, so that they exist before those entries do.
std::string g_VNeumannIntegrateChildSound;
std::string g_VNeumannIntegrateMomSound;
std::string g_VNeumannDisintegrateTargetSound;
std::string g_VNeumannTransferToMomSound;
int32_t g_VNeumannChildRUCost = 0;
int32_t g_VNeumannMomRUCost = 0;
int32_t g_VNeumannBerserkerRUCost = 0;
int32_t g_VNeumannBerserkerMinTurn = 0;

namespace {

// A constant array needs no construction at startup, so it is ready when the entries below are
// built with it.
const char kTunablesFile[] = "Data/encounters.txt";

// The parser has to match the variable behind the pointer: ParseConstInt for int32_t,
// ParseConstFloat for float, ParseConstString for std::string.
GlobalConstEntry s_VNeumannThinkPeriod(&g_VNeumannThinkPeriod, "VNEUMANN_THINK_PERIOD", ParseConstFloat,
                                       kTunablesFile);
GlobalConstEntry s_VNeumannChildPlanetRUCapacity(&g_VNeumannChildPlanetRUCapacity,
                                                 "VNEUMANN_CHILD_PLANETRU_CAPACITY", ParseConstInt,
                                                 kTunablesFile);
GlobalConstEntry s_VNeumannRUTransferRateVsPlanet(&g_VNeumannRUTransferRateVsPlanet,
                                                  "VNEUMANN_RU_TRANSFER_RATE_VS_PLANET", ParseConstInt,
                                                  kTunablesFile);
GlobalConstEntry s_VNeumannRUTransferRate(&g_VNeumannRUTransferRate, "VNEUMANN_RU_TRANSFER_RATE",
                                          ParseConstInt, kTunablesFile);
GlobalConstEntry s_VNeumannMomRadius(&g_VNeumannMomRadius, "VNEUMANN_MOM_RADIUS", ParseConstFloat,
                                     kTunablesFile);
// The one entry parsed as degrees: 180 in the data is held as about 3.1416, which
// VonNeumannNavigator::Compute uses directly as a rotation speed. Plain ParseConstFloat here would
// make the hull spin about 57 times too fast.
GlobalConstEntry s_VNeumannMomRotateSpeed(&g_VNeumannMomRotateSpeed, "VNEUMANN_MOM_ROTATE_SPEED",
                                          ParseConstDegrees, kTunablesFile);
// The mother's first row of children is spaced by twice this value, so a radius of 20 puts them 40
// apart and zero puts them on one spot.
GlobalConstEntry s_VNeumannChildRadius(&g_VNeumannChildRadius, "VNEUMANN_CHILD_RADIUS", ParseConstFloat,
                                       kTunablesFile);
GlobalConstEntry s_VNeumannChildReseekDelay(&g_VNeumannChildReseekDelay, "VNEUMANN_CHILD_RESEEK_DELAY",
                                            ParseConstFloat, kTunablesFile);
GlobalConstEntry s_VNeumannChildCollectProximity(&g_VNeumannChildCollectProximity,
                                                 "VNEUMANN_CHILD_COLLECT_PROXIMITY", ParseConstFloat,
                                                 kTunablesFile);
GlobalConstEntry s_VNeumannChildCollectPlanetProximity(&g_VNeumannChildCollectPlanetProximity,
                                                       "VNEUMANN_CHILD_COLLECT_PLANET_PROXIMITY",
                                                       ParseConstFloat, kTunablesFile);
GlobalConstEntry s_VNeumannChildEmitProximity(&g_VNeumannChildEmitProximity, "VNEUMANN_CHILD_EMIT_PROXIMITY",
                                              ParseConstFloat, kTunablesFile);
GlobalConstEntry s_VNeumannMinChildren(&g_VNeumannMinChildren, "VNEUMANN_MIN_CHILDREN", ParseConstInt,
                                       kTunablesFile);
GlobalConstEntry s_VNeumannChildIntegrateTime(&g_VNeumannChildIntegrateTime, "VNEUMANN_CHILD_INTEGRATE_TIME",
                                              ParseConstFloat, kTunablesFile);
GlobalConstEntry s_VNeumannMomIntegrateTime(&g_VNeumannMomIntegrateTime, "VNEUMANN_MOM_INTEGRATE_TIME",
                                            ParseConstFloat, kTunablesFile);
GlobalConstEntry s_VNeumannMomArriveAtRange(&g_VNeumannMomArriveAtRange, "VNEUMANN_MOM_ARRIVE_AT_RANGE",
                                            ParseConstFloat, kTunablesFile);
GlobalConstEntry s_VNeumannMomOrbitAtRange(&g_VNeumannMomOrbitAtRange, "VNEUMANN_MOM_ORBIT_AT_RANGE",
                                           ParseConstFloat, kTunablesFile);
// VonNeumannFleePoint multiplies a unit direction by this, so zero would make the battle's centre
// the destination while the velocity still points outward.
GlobalConstEntry s_VNeumannFleeToRange(&g_VNeumannFleeToRange, "VNEUMANN_FLEE_TO_RANGE", ParseConstFloat,
                                       kTunablesFile);
GlobalConstEntry s_VNeumannReachedFleeDest(&g_VNeumannReachedFleeDest, "VNEUMANN_REACHED_FLEE_DEST",
                                           ParseConstFloat, kTunablesFile);
// Multiplied by the turn number in the machines' loadout: 0.5 on turn 40 adds 20 to a
// section-health override, and zero leaves the overrides as they are.
GlobalConstEntry s_VNeumannHPBonusPerTurnScale(&g_VNeumannHPBonusPerTurnScale,
                                               "VNEUMANN_HPBONUS_PER_TURN_SCALE", ParseConstFloat,
                                               kTunablesFile);
GlobalConstEntry s_VNeumannIntegrateChildSound(&g_VNeumannIntegrateChildSound,
                                               "VNEUMANN_INTEGRATE_CHILD_SOUND", ParseConstString,
                                               kTunablesFile);
GlobalConstEntry s_VNeumannIntegrateMomSound(&g_VNeumannIntegrateMomSound, "VNEUMANN_INTEGRATE_MOM_SOUND",
                                             ParseConstString, kTunablesFile);
GlobalConstEntry s_VNeumannDisintegrateTargetSound(&g_VNeumannDisintegrateTargetSound,
                                                   "VNEUMANN_DISINTEGRATE_TARGET_SOUND", ParseConstString,
                                                   kTunablesFile);
GlobalConstEntry s_VNeumannTransferToMomSound(&g_VNeumannTransferToMomSound, "VNEUMANN_TRANSFER_TO_MOM_SOUND",
                                              ParseConstString, kTunablesFile);
GlobalConstEntry s_VNeumannChildRUCost(&g_VNeumannChildRUCost, "VNEUMANN_CHILD_RU_COST", ParseConstInt,
                                       kTunablesFile);
// Also the amount a mother has to save on the Berserker mission before she flees, so changing it
// shifts the length of those battles too.
GlobalConstEntry s_VNeumannMomRUCost(&g_VNeumannMomRUCost, "VNEUMANN_MOM_RU_COST", ParseConstInt,
                                     kTunablesFile);
GlobalConstEntry s_VNeumannBerserkerRUCost(&g_VNeumannBerserkerRUCost, "VNEUMANN_BERSERKER_RU_COST",
                                           ParseConstInt, kTunablesFile);
GlobalConstEntry s_VNeumannBerserkerMinTurn(&g_VNeumannBerserkerMinTurn, "VNEUMANN_BERSERKER_MINTURN",
                                            ParseConstInt, kTunablesFile);

} // namespace

void RegisterVonNeumannTunables()
{
    // The path of this source file selects the entries, so an entry moved to another file is no
    // longer covered by this call.
    RegisterConstantsDeclaredIn(__FILE__);
}
