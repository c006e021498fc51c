/*
 * Defines the tunable variables and ties each one to its key in the strategy file through a static
 * entry object. The entries are built during static initialisation, while the values themselves
 * are constants set before that, so an entry never points at a variable still waiting for its
 * initial value. A new tunable needs a definition, an entry here and a declaration in the header.
 */
#include "game/strategy/galaxy/SystemTunables.h"

#include "engine/core/GlobalConsts.h"

// Initial values are what the rules use when the data file lacks the key.
int32_t g_SlavesMaxPerSystem = 0;
float g_SlavesDeathRate = 0.0f;
float g_SlavesDeathRateByHazard = 0.0f;
float g_SlavesDeathRateByOutput = 0.0f;
int32_t g_SlavesMinDeaths = 0;
// The initial 0 is a real limit; it takes a negative value to mean no limit.
int32_t g_SlavesMaxDeaths = 0;
float g_SlavesIncomeMod = 0.0f;
float g_SlavesOutputMod = 0.0f;
float g_SlavesRepairMod = 0.0f;

// Unlike the slave constants, these start with working values, so a key missing from the file does
// not switch the bonus figures to 0.
int32_t g_SystemBonusMinTurns = 20;
float g_SystemBonusPopBonus = 0.2f;
float g_SystemBonusInfraBonus = 0.2f;
float g_SystemBonusPopBonusHome = 1.0f;
float g_SystemBonusInfraBonusHome = 1.0f;
// A step of 0.005 fits 40 times into the 0.2 above and 200 times into the home system's 1.0.
float g_SystemBonusPopBonusInc = 0.005f;
float g_SystemBonusInfraBonusInc = 0.005f;

namespace {

// A constant array, so it is ready before the first entry's constructor receives it.
const char kStrategyVarsFile[] = "Data/Strategy/StrategyVars.txt";

// No code here uses the entries by name; constructing them is their whole purpose. The parser has
// to fit the variable's type: ParseConstInt for int32_t, ParseConstFloat for float.
GlobalConstEntry s_SlavesMaxPerSystemEntry(&g_SlavesMaxPerSystem, "SLAVES_MAX_PERSYSTEM", ParseConstInt,
                                           kStrategyVarsFile);
GlobalConstEntry s_SlavesDeathRateEntry(&g_SlavesDeathRate, "SLAVES_DEATH_RATE", ParseConstFloat,
                                        kStrategyVarsFile);
GlobalConstEntry s_SlavesDeathRateByHazardEntry(&g_SlavesDeathRateByHazard, "SLAVES_DEATH_RATE_BYHAZARD",
                                                ParseConstFloat, kStrategyVarsFile);
GlobalConstEntry s_SlavesDeathRateByOutputEntry(&g_SlavesDeathRateByOutput, "SLAVES_DEATH_RATE_BYOUTPUT",
                                                ParseConstFloat, kStrategyVarsFile);
GlobalConstEntry s_SlavesMinDeathsEntry(&g_SlavesMinDeaths, "SLAVES_MIN_DEATHS", ParseConstInt,
                                        kStrategyVarsFile);
GlobalConstEntry s_SlavesMaxDeathsEntry(&g_SlavesMaxDeaths, "SLAVES_MAX_DEATHS", ParseConstInt,
                                        kStrategyVarsFile);
GlobalConstEntry s_SlavesIncomeModEntry(&g_SlavesIncomeMod, "SLAVES_INCOME_MOD", ParseConstFloat,
                                        kStrategyVarsFile);
GlobalConstEntry s_SlavesOutputModEntry(&g_SlavesOutputMod, "SLAVES_OUTPUT_MOD", ParseConstFloat,
                                        kStrategyVarsFile);
GlobalConstEntry s_SlavesRepairModEntry(&g_SlavesRepairMod, "SLAVES_REPAIR_MOD", ParseConstFloat,
                                        kStrategyVarsFile);
// The bonus entries follow the same pattern; the minimum number of turns is the only whole number
// among them.
GlobalConstEntry s_SystemBonusMinTurnsEntry(&g_SystemBonusMinTurns, "SYSTEMBONUS_MINTURNS", ParseConstInt,
                                            kStrategyVarsFile);
GlobalConstEntry s_SystemBonusPopBonusEntry(&g_SystemBonusPopBonus, "SYSTEMBONUS_POPBONUS", ParseConstFloat,
                                            kStrategyVarsFile);
GlobalConstEntry s_SystemBonusInfraBonusEntry(&g_SystemBonusInfraBonus, "SYSTEMBONUS_INFRABONUS",
                                              ParseConstFloat, kStrategyVarsFile);
GlobalConstEntry s_SystemBonusPopBonusHomeEntry(&g_SystemBonusPopBonusHome, "SYSTEMBONUS_POPBONUS_HOME",
                                                ParseConstFloat, kStrategyVarsFile);
GlobalConstEntry s_SystemBonusInfraBonusHomeEntry(&g_SystemBonusInfraBonusHome, "SYSTEMBONUS_INFRABONUS_HOME",
                                                  ParseConstFloat, kStrategyVarsFile);
GlobalConstEntry s_SystemBonusPopBonusIncEntry(&g_SystemBonusPopBonusInc, "SYSTEMBONUS_POPBONUS_INC",
                                               ParseConstFloat, kStrategyVarsFile);
GlobalConstEntry s_SystemBonusInfraBonusIncEntry(&g_SystemBonusInfraBonusInc, "SYSTEMBONUS_INFRABONUS_INC",
                                                 ParseConstFloat, kStrategyVarsFile);

} // namespace

void RegisterSystemTunablesLabels()
{
    // __FILE__ expands to the path of this source file, so the call has to stay in the same file
    // as the entries above.
    RegisterConstantsDeclaredIn(__FILE__);
}
