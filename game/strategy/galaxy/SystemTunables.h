#pragma once
// Tunable constants of the star system rules: slaves and the system bonus,
// from Data/Strategy/StrategyVars.txt. GlobalConsts::LoadAll fills them; a key
// the file lacks keeps the value given here (0 where nothing else is said).
// Readers use the variables directly; only the loader and tests write them.
//
// They live in a file of their own, so a program holds them only once it links
// the system rules that read them: a program loads the strategy file only when
// it holds one of its constants, and then it must hold every one.
#include <cstdint>

// Slaves (Data/Strategy/StrategyVars.txt). A negative capacity or limit means
// none; a missing capacity (0) lets a colony hold no slaves.
extern int32_t g_SlavesMaxPerSystem;    // SLAVES_MAX_PERSYSTEM
extern float g_SlavesDeathRate;         // SLAVES_DEATH_RATE: per turn
extern float g_SlavesDeathRateByHazard; // SLAVES_DEATH_RATE_BYHAZARD: per unit of suitability distance
extern float g_SlavesDeathRateByOutput; // SLAVES_DEATH_RATE_BYOUTPUT: per unit of the labour rate
extern int32_t g_SlavesMinDeaths;       // SLAVES_MIN_DEATHS: per species and turn
extern int32_t g_SlavesMaxDeaths;       // SLAVES_MAX_DEATHS: per species and turn
extern float g_SlavesIncomeMod;         // SLAVES_INCOME_MOD
extern float g_SlavesOutputMod;         // SLAVES_OUTPUT_MOD
extern float g_SlavesRepairMod;         // SLAVES_REPAIR_MOD

// System bonus (Data/Strategy/StrategyVars.txt): 20, 0.2, 0.2, 1.0, 1.0, 0.005
// and 0.005 until the file sets them. Fractions are of the planet's caps.
extern int32_t g_SystemBonusMinTurns;     // SYSTEMBONUS_MINTURNS
extern float g_SystemBonusPopBonus;       // SYSTEMBONUS_POPBONUS
extern float g_SystemBonusInfraBonus;     // SYSTEMBONUS_INFRABONUS
extern float g_SystemBonusPopBonusHome;   // SYSTEMBONUS_POPBONUS_HOME
extern float g_SystemBonusInfraBonusHome; // SYSTEMBONUS_INFRABONUS_HOME
extern float g_SystemBonusPopBonusInc;    // SYSTEMBONUS_POPBONUS_INC: per turn
extern float g_SystemBonusInfraBonusInc;  // SYSTEMBONUS_INFRABONUS_INC: per turn
