#pragma once
// The Von Neumann machines' tunable constants of Data/encounters.txt: the
// think period, the mother's and children's ranges and times, the costs in
// resource units (RUs), the sounds of their transfers and what the strategy
// script reads to send a Berserker. A key the file lacks leaves 0 (or an
// empty text); the spin is given in degrees and held in radians. The counts
// the automatic resolution shares (ships and platforms per child, RUs per
// planet unit, the salvage bonus) live with the strategy model's encounter
// rewards (EncounterRewardTunables.h).
#include <cstdint>
#include <string>

extern float g_VNeumannThinkPeriod;                   // VNEUMANN_THINK_PERIOD
extern int32_t g_VNeumannChildPlanetRUCapacity;       // VNEUMANN_CHILD_PLANETRU_CAPACITY
extern int32_t g_VNeumannRUTransferRateVsPlanet;      // VNEUMANN_RU_TRANSFER_RATE_VS_PLANET
extern int32_t g_VNeumannRUTransferRate;              // VNEUMANN_RU_TRANSFER_RATE
extern float g_VNeumannMomRadius;                     // VNEUMANN_MOM_RADIUS
extern float g_VNeumannMomRotateSpeed;                // VNEUMANN_MOM_ROTATE_SPEED
extern float g_VNeumannChildRadius;                   // VNEUMANN_CHILD_RADIUS
extern float g_VNeumannChildReseekDelay;              // VNEUMANN_CHILD_RESEEK_DELAY
extern float g_VNeumannChildCollectProximity;         // VNEUMANN_CHILD_COLLECT_PROXIMITY
extern float g_VNeumannChildCollectPlanetProximity;   // VNEUMANN_CHILD_COLLECT_PLANET_PROXIMITY
extern float g_VNeumannChildEmitProximity;            // VNEUMANN_CHILD_EMIT_PROXIMITY
extern int32_t g_VNeumannMinChildren;                 // VNEUMANN_MIN_CHILDREN
extern float g_VNeumannChildIntegrateTime;            // VNEUMANN_CHILD_INTEGRATE_TIME
extern float g_VNeumannMomIntegrateTime;              // VNEUMANN_MOM_INTEGRATE_TIME
extern float g_VNeumannMomArriveAtRange;              // VNEUMANN_MOM_ARRIVE_AT_RANGE
extern float g_VNeumannMomOrbitAtRange;               // VNEUMANN_MOM_ORBIT_AT_RANGE
extern float g_VNeumannFleeToRange;                   // VNEUMANN_FLEE_TO_RANGE
extern float g_VNeumannReachedFleeDest;               // VNEUMANN_REACHED_FLEE_DEST
extern float g_VNeumannHPBonusPerTurnScale;           // VNEUMANN_HPBONUS_PER_TURN_SCALE
extern std::string g_VNeumannIntegrateChildSound;     // VNEUMANN_INTEGRATE_CHILD_SOUND
extern std::string g_VNeumannIntegrateMomSound;       // VNEUMANN_INTEGRATE_MOM_SOUND
extern std::string g_VNeumannDisintegrateTargetSound; // VNEUMANN_DISINTEGRATE_TARGET_SOUND
extern std::string g_VNeumannTransferToMomSound;      // VNEUMANN_TRANSFER_TO_MOM_SOUND
extern int32_t g_VNeumannChildRUCost;                 // VNEUMANN_CHILD_RU_COST
extern int32_t g_VNeumannMomRUCost;                   // VNEUMANN_MOM_RU_COST
extern int32_t g_VNeumannBerserkerRUCost;             // VNEUMANN_BERSERKER_RU_COST
extern int32_t g_VNeumannBerserkerMinTurn;            // VNEUMANN_BERSERKER_MINTURN

// Registers the constants above; part of the encounters' labels.
void RegisterVonNeumannTunables();
