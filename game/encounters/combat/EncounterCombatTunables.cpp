/*
 * Defines the encounter constants and ties them to their keys in the data file. The globals start
 * at zero or empty, and under them stand the entry objects, which couple the address of a global
 * with its key, a parser and the file to read. RegisterEncounterCombatTunables later hands these
 * entries over and adds the swarm's own. A new constant therefore needs its extern in the header,
 * its definition here and an entry here. EncounterSeedIndex stands apart from the table: it turns
 * one step of the battle's seed into an index.
 */
#include "game/encounters/combat/EncounterCombatTunables.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Random.h"
#include "game/encounters/combat/SwarmTunables.h"

#include <climits>
#include <cstdlib>

// Numbers with constant initialisers hold their zero before any constructor of the program runs,
// so an entry may take their address at start-up without regard to order.
float g_BlasteroidsEncounterThinkPeriod = 0.0f;
int32_t g_BlasteroidsNumApproachGroups = 0;
float g_BlasteroidsApproachGroupHeadingSep = 0.0f;
float g_BlasteroidsStartRange = 0.0f;
float g_BlasteroidsStartPosWidthVariation = 0.0f;
float g_BlasteroidsStartPosLengthVariation = 0.0f;
float g_BlasteroidsStartPosHeightVariation = 0.0f;
float g_BlasteroidsVelocity = 0.0f;
float g_BlasteroidsVelocityVariation = 0.0f;
float g_BlasteroidsRotVelocity = 0.0f;
float g_BlasteroidsRotVelocityVariation = 0.0f;
float g_BlasteroidsDensity = 0.0f;
// Objects of one source file are initialised in the order of their definitions. The strings must
// stay above the entries that point at them, so that they are constructed first.
std::string g_BlasteroidsCollideSoundName;
std::string g_BlasteroidsCollidePsysName;

float g_AsteroidMonitorRotateSpeed = 0.0f;
float g_AsteroidMonitorStartRange = 0.0f;
float g_AsteroidMonitorEncounterThinkPeriod = 0.0f;
float g_AsteroidMonitorInitialWeaponsFreeDelay = 0.0f;

float g_DerelictInitialWeaponsFreeDelay = 0.0f;
float g_DerelictStartRange = 0.0f;
float g_DerelictRotVelocity = 0.0f;
float g_DerelictRotVelocityVariation = 0.0f;
float g_DerelictNeutralizedResearchBonus = 0.0f;
int32_t g_DerelictNeutralizedResearchBonusTurns = 0;
// The index is one less than the number in the key: DERELICT_SECTION_01 fills element 0 and
// DERELICT_SECTION_05 fills element 4.
std::string g_DerelictSections[5];

float g_SlaversRefuelThinkPeriod = 0.0f;
int32_t g_SlaversRefuelMinAssaultShips = 0;
int32_t g_SlaversRefuelMaxAssaultShips = 0;
std::string g_SlaversRefuelTankerCommand;
std::string g_SlaversRefuelTankerMission;
std::string g_SlaversRefuelTankerEngine;
std::string g_SlaversRefuelAssaultCommand;
std::string g_SlaversRefuelAssaultMission;
std::string g_SlaversRefuelAssaultEngine;

namespace {

// Shared by the entries below, so a change of path here moves all these constants to another file
// together.
const char kTunablesFile[] = "Data/encounters.txt";

// The parser has to suit the type behind the pointer: ParseConstFloat or ParseConstDegrees for a
// float, ParseConstInt for an int32_t, ParseConstString for a std::string.
GlobalConstEntry s_BlThink(&g_BlasteroidsEncounterThinkPeriod, "BLASTEROIDS_ENCOUNTER_THINK_PERIOD",
                           ParseConstFloat, kTunablesFile);
GlobalConstEntry s_BlGroups(&g_BlasteroidsNumApproachGroups, "BLASTEROIDS_NUM_APPROACHGROUPS", ParseConstInt,
                            kTunablesFile);
// An angle written in degrees and held in radians: 90 in the file becomes about 1.5708 here. Code
// that reads the global must not convert it again.
GlobalConstEntry s_BlSep(&g_BlasteroidsApproachGroupHeadingSep, "BLASTEROIDS_APPROACHGROUP_HEADING_SEP",
                         ParseConstDegrees, kTunablesFile);
GlobalConstEntry s_BlRange(&g_BlasteroidsStartRange, "BLASTEROIDS_START_RANGE", ParseConstFloat,
                           kTunablesFile);
GlobalConstEntry s_BlWidth(&g_BlasteroidsStartPosWidthVariation, "BLASTEROIDS_START_POS_WIDTH_VARIATION",
                           ParseConstFloat, kTunablesFile);
GlobalConstEntry s_BlLength(&g_BlasteroidsStartPosLengthVariation, "BLASTEROIDS_START_POS_LENGTH_VARIATION",
                            ParseConstFloat, kTunablesFile);
GlobalConstEntry s_BlHeight(&g_BlasteroidsStartPosHeightVariation, "BLASTEROIDS_START_POS_HEIGHT_VARIATION",
                            ParseConstFloat, kTunablesFile);
GlobalConstEntry s_BlVelocity(&g_BlasteroidsVelocity, "BLASTEROIDS_VELOCITY", ParseConstFloat, kTunablesFile);
GlobalConstEntry s_BlVelocityVar(&g_BlasteroidsVelocityVariation, "BLASTEROIDS_VELOCITY_VARIATION",
                                 ParseConstFloat, kTunablesFile);
// Turning rates go through the degrees parser, unlike the linear BLASTEROIDS_VELOCITY above, which
// is kept as written.
GlobalConstEntry s_BlRot(&g_BlasteroidsRotVelocity, "BLASTEROIDS_ROTVELOCITY", ParseConstDegrees,
                         kTunablesFile);
GlobalConstEntry s_BlRotVar(&g_BlasteroidsRotVelocityVariation, "BLASTEROIDS_ROTVELOCITY_VARIATION",
                            ParseConstDegrees, kTunablesFile);
GlobalConstEntry s_BlDensity(&g_BlasteroidsDensity, "BLASTEROIDS_DENSITY", ParseConstFloat, kTunablesFile);
GlobalConstEntry s_BlSound(&g_BlasteroidsCollideSoundName, "BLASTEROIDS_COLLIDE_SOUND_NAME", ParseConstString,
                           kTunablesFile);
GlobalConstEntry s_BlPsys(&g_BlasteroidsCollidePsysName, "BLASTEROIDS_COLLIDE_PSYS_NAME", ParseConstString,
                          kTunablesFile);

// Also an angle: 180 in the file is held as about 3.1416.
GlobalConstEntry s_MonRotate(&g_AsteroidMonitorRotateSpeed, "ASTEROIDMONITOR_ROTATE_SPEED", ParseConstDegrees,
                             kTunablesFile);
GlobalConstEntry s_MonRange(&g_AsteroidMonitorStartRange, "ASTEROIDMONITOR_START_RANGE", ParseConstFloat,
                            kTunablesFile);
GlobalConstEntry s_MonThink(&g_AsteroidMonitorEncounterThinkPeriod, "ASTEROIDMONITOR_ENCOUNTER_THINK_PERIOD",
                            ParseConstFloat, kTunablesFile);
GlobalConstEntry s_MonHold(&g_AsteroidMonitorInitialWeaponsFreeDelay,
                           "ASTEROIDMONITOR_INITIAL_WEAPONSFREE_DELAY", ParseConstFloat, kTunablesFile);

GlobalConstEntry s_DerHold(&g_DerelictInitialWeaponsFreeDelay, "DERELICT_INITIAL_WEAPONSFREE_DELAY",
                           ParseConstFloat, kTunablesFile);
GlobalConstEntry s_DerRange(&g_DerelictStartRange, "DERELICT_START_RANGE", ParseConstFloat, kTunablesFile);
GlobalConstEntry s_DerRot(&g_DerelictRotVelocity, "DERELICT_ROTVELOCITY", ParseConstDegrees, kTunablesFile);
GlobalConstEntry s_DerRotVar(&g_DerelictRotVelocityVariation, "DERELICT_ROTVELOCITY_VARIATION",
                             ParseConstDegrees, kTunablesFile);
GlobalConstEntry s_DerBonus(&g_DerelictNeutralizedResearchBonus, "DERELICT_NEUTRALIZED_RESEARCH_BONUS",
                            ParseConstFloat, kTunablesFile);
// The bonus itself is a float, but its duration is a whole number of turns and so takes the
// integer parser.
GlobalConstEntry s_DerBonusTurns(&g_DerelictNeutralizedResearchBonusTurns,
                                 "DERELICT_NEUTRALIZED_RESEARCH_BONUS_TURNS", ParseConstInt, kTunablesFile);
GlobalConstEntry s_DerSection1(&g_DerelictSections[0], "DERELICT_SECTION_01", ParseConstString,
                               kTunablesFile);
GlobalConstEntry s_DerSection2(&g_DerelictSections[1], "DERELICT_SECTION_02", ParseConstString,
                               kTunablesFile);
GlobalConstEntry s_DerSection3(&g_DerelictSections[2], "DERELICT_SECTION_03", ParseConstString,
                               kTunablesFile);
GlobalConstEntry s_DerSection4(&g_DerelictSections[3], "DERELICT_SECTION_04", ParseConstString,
                               kTunablesFile);
GlobalConstEntry s_DerSection5(&g_DerelictSections[4], "DERELICT_SECTION_05", ParseConstString,
                               kTunablesFile);

GlobalConstEntry s_SlvThink(&g_SlaversRefuelThinkPeriod, "SLAVERSREFUEL_THINK_PERIOD", ParseConstFloat,
                            kTunablesFile);
// The lower and upper numbers of assault ships are separate keys, filled independently of each
// other.
GlobalConstEntry s_SlvMin(&g_SlaversRefuelMinAssaultShips, "SLAVERSREFUEL_MIN_ASSAULT_SHIPS", ParseConstInt,
                          kTunablesFile);
GlobalConstEntry s_SlvMax(&g_SlaversRefuelMaxAssaultShips, "SLAVERSREFUEL_MAX_ASSAULT_SHIPS", ParseConstInt,
                          kTunablesFile);
GlobalConstEntry s_SlvTankerCommand(&g_SlaversRefuelTankerCommand, "SLAVERSREFUEL_TANKER_COMMAND",
                                    ParseConstString, kTunablesFile);
GlobalConstEntry s_SlvTankerMission(&g_SlaversRefuelTankerMission, "SLAVERSREFUEL_TANKER_MISSION",
                                    ParseConstString, kTunablesFile);
GlobalConstEntry s_SlvTankerEngine(&g_SlaversRefuelTankerEngine, "SLAVERSREFUEL_TANKER_ENGINE",
                                   ParseConstString, kTunablesFile);
GlobalConstEntry s_SlvAssaultCommand(&g_SlaversRefuelAssaultCommand, "SLAVERSREFUEL_ASSAULT_COMMAND",
                                     ParseConstString, kTunablesFile);
GlobalConstEntry s_SlvAssaultMission(&g_SlaversRefuelAssaultMission, "SLAVERSREFUEL_ASSAULT_MISSION",
                                     ParseConstString, kTunablesFile);
GlobalConstEntry s_SlvAssaultEngine(&g_SlaversRefuelAssaultEngine, "SLAVERSREFUEL_ASSAULT_ENGINE",
                                    ParseConstString, kTunablesFile);

} // namespace

// Takes one step of the caller's seed and maps it to 0 up to count - 1. The seed is changed in
// place, so the order of calls decides what later draws give.
int32_t EncounterSeedIndex(uint32_t& seed, int32_t count)
{
    // The step comes before the test of count, so a call with nothing to choose from still uses up
    // one draw. Testing first would shift the draws that follow.
    const auto value = static_cast<int32_t>(RandomStep(seed));
    // Both cases would be undefined below: a remainder by zero, and std::abs of INT32_MIN, whose
    // magnitude does not fit an int32_t. A negative count also ends here.
    if (count <= 0 || value == INT32_MIN)
        return 0;
    // A state of 0xFFFFFFF9 reads as -7; with a count of 5 the magnitude 7 gives index 2. Without
    // std::abs the remainder would be -2, no valid index.
    return std::abs(value) % count;
}

// Part of start-up registration; the globals keep their zero or empty values until the data file
// has been read into them.
void RegisterEncounterCombatTunables()
{
    // The argument is the path of this source file, not of the data file, so the entries belong in
    // the same file as this call.
    RegisterConstantsDeclaredIn(__FILE__);
    // The swarm's constants are declared in a file of their own and need their own registration.
    RegisterSwarmTunables();
}
