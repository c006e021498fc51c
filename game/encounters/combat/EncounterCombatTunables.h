#pragma once
// The tunable constants of Data/encounters.txt that the battle's encounter
// entities read: the meteor shower's launch, the asteroid monitor, the
// derelict wreck, the slavers' escort and the pirates' sections. A key the
// file lacks leaves 0 (or an empty text); angles given in degrees are held in
// radians. The constants that the automatic resolution shares (meteor counts,
// pirate numbers and bounties) live with the strategy model's encounter rules.
#include <cstdint>
#include <string>

extern float g_BlasteroidsEncounterThinkPeriod;    // BLASTEROIDS_ENCOUNTER_THINK_PERIOD
extern int32_t g_BlasteroidsNumApproachGroups;     // BLASTEROIDS_NUM_APPROACHGROUPS
extern float g_BlasteroidsApproachGroupHeadingSep; // BLASTEROIDS_APPROACHGROUP_HEADING_SEP
extern float g_BlasteroidsStartRange;              // BLASTEROIDS_START_RANGE
extern float g_BlasteroidsStartPosWidthVariation;  // BLASTEROIDS_START_POS_WIDTH_VARIATION
extern float g_BlasteroidsStartPosLengthVariation; // BLASTEROIDS_START_POS_LENGTH_VARIATION
extern float g_BlasteroidsStartPosHeightVariation; // BLASTEROIDS_START_POS_HEIGHT_VARIATION
extern float g_BlasteroidsVelocity;                // BLASTEROIDS_VELOCITY
extern float g_BlasteroidsVelocityVariation;       // BLASTEROIDS_VELOCITY_VARIATION
extern float g_BlasteroidsRotVelocity;             // BLASTEROIDS_ROTVELOCITY
extern float g_BlasteroidsRotVelocityVariation;    // BLASTEROIDS_ROTVELOCITY_VARIATION
extern float g_BlasteroidsDensity;                 // BLASTEROIDS_DENSITY
extern std::string g_BlasteroidsCollideSoundName;  // BLASTEROIDS_COLLIDE_SOUND_NAME
extern std::string g_BlasteroidsCollidePsysName;   // BLASTEROIDS_COLLIDE_PSYS_NAME

extern float g_AsteroidMonitorRotateSpeed;             // ASTEROIDMONITOR_ROTATE_SPEED
extern float g_AsteroidMonitorStartRange;              // ASTEROIDMONITOR_START_RANGE
extern float g_AsteroidMonitorEncounterThinkPeriod;    // ASTEROIDMONITOR_ENCOUNTER_THINK_PERIOD
extern float g_AsteroidMonitorInitialWeaponsFreeDelay; // ASTEROIDMONITOR_INITIAL_WEAPONSFREE_DELAY

extern float g_DerelictInitialWeaponsFreeDelay;         // DERELICT_INITIAL_WEAPONSFREE_DELAY
extern float g_DerelictStartRange;                      // DERELICT_START_RANGE
extern float g_DerelictRotVelocity;                     // DERELICT_ROTVELOCITY
extern float g_DerelictRotVelocityVariation;            // DERELICT_ROTVELOCITY_VARIATION
extern float g_DerelictNeutralizedResearchBonus;        // DERELICT_NEUTRALIZED_RESEARCH_BONUS
extern int32_t g_DerelictNeutralizedResearchBonusTurns; // DERELICT_NEUTRALIZED_RESEARCH_BONUS_TURNS
// DERELICT_SECTION_01 to DERELICT_SECTION_05.
extern std::string g_DerelictSections[5];

extern float g_SlaversRefuelThinkPeriod;       // SLAVERSREFUEL_THINK_PERIOD
extern int32_t g_SlaversRefuelMinAssaultShips; // SLAVERSREFUEL_MIN_ASSAULT_SHIPS
extern int32_t g_SlaversRefuelMaxAssaultShips; // SLAVERSREFUEL_MAX_ASSAULT_SHIPS
// The section names of the slavers' tanker and of an assault ship, by slot
// (SLAVERSREFUEL_TANKER_COMMAND, _MISSION, _ENGINE and the ASSAULT_ three).
extern std::string g_SlaversRefuelTankerCommand;
extern std::string g_SlaversRefuelTankerMission;
extern std::string g_SlaversRefuelTankerEngine;
extern std::string g_SlaversRefuelAssaultCommand;
extern std::string g_SlaversRefuelAssaultMission;
extern std::string g_SlaversRefuelAssaultEngine;

// The battle's integer draw of the encounters: one step of the battle's seed,
// the magnitude of the new state read as a signed value, modulo count. The
// one state whose magnitude has no positive value (-2147483648) gives 0.
int32_t EncounterSeedIndex(uint32_t& seed, int32_t count);

// Registers the constants above; part of the encounters' labels.
void RegisterEncounterCombatTunables();
