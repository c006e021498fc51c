/*
 * Translates researched technologies into combat figures. ComputeCombatTechMask turns a player's
 * tech tree into a mask of two 32-bit words, using the name-to-bit tables, and the getters test
 * bits of those words and return the matching number from one shared set of variables.
 * CTInitStatic fills that set from a script; until it has run, the getters return the defaults of
 * CombatTechVariables. Where several techs of a family are present, most getters pick one by a
 * fixed order of tests and do not add them up.
 */
#include "game/strategy/model/CombatTechVars.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"

#include <strings.h>

#include <cfloat>
#include <cstdlib>
#include <string>

namespace {

// The one set that the getters read. SetVariables overwrites it in place, so a reference obtained
// from GetVariables shows the new values afterwards.
CombatTechVariables s_Variables;

// Case must not matter, because the spellings differ between tables: the tech is IND_RefCoat,
// while its variable key starts with IND_REFCOAT. Neither pointer may be null; the callers test
// for that first.
bool SameName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

const CombatTechVariables& V()
{
    return s_Variables;
}

// Reads the key-and-value lines of the block into the variables.
class CombatTechVarsHandler : public ScriptHandler {
public:
    // Keeps a reference, so the variables must outlive the handler.
    explicit CombatTechVarsHandler(CombatTechVariables& variables) : m_Variables(variables) {}
    int Handle(ScriptReader& reader) override
    {
        // The result of SetVariableFromText is dropped, so a line with an unknown key changes
        // nothing and does not stop the read.
        return ForEachScriptValue(reader, [this](const ScriptEntry& entry) {
            CombatTechVars::SetVariableFromText(m_Variables, entry.m_Key, entry.m_Value);
        });
    }

private:
    CombatTechVariables& m_Variables;
};

} // namespace

// The getters repeat these bits as literals, so a bit changed here must change there too. All 32
// bits of the word are taken; a further tech needs a bit in the high word. The count must match
// the list, since a longer array would be padded with null names, which SameName cannot compare.
const CombatTechVars::Entry CombatTechVars::kLowTechs[kLowCount] = {
    {"IND_RefCoat", 0x1},         {"IND_ImpRfCt", 0x2},        {"IND_PlyAlloy", 0x4},
    {"IND_MagLat", 0x8},          {"IND_QrkRes", 0x10},        {"IND_AdmAly", 0x20},
    {"IND_PredGun", 0x40},        {"SLD_ErgAb", 0x100},        {"SLD_Def", 0x80},
    {"SLD_MkOne", 0x200},         {"SLD_MkTwo", 0x400},        {"SLD_MkThree", 0x800},
    {"SLD_MkFour", 0x1000},       {"SLD_Clk", 0x2000},         {"SLD_ImpClk", 0x4000},
    {"SLD_Intang", 0x8000},       {"WEP_VRFtech", 0x10000},    {"WEP_NukeWhd", 0x20000},
    {"WEP_GmaWhd", 0x40000},      {"WEP_FusWhd", 0x80000},     {"WEP_AmWhd", 0x100000},
    {"WEP_NeutRnd", 0x200000},    {"CCC_IntSens", 0x400000},   {"CCC_SnsJam", 0x800000},
    {"CCC_QntChaf", 0x1000000},   {"CCC_AdvCnC", 0x8000000},   {"CCC_CmbtAlg", 0x2000000},
    {"CCC_HoloTac", 0x4000000},   {"CCC_AdvSens", 0x10000000}, {"DRV_McroFus", 0x20000000},
    {"DRV_IncThrst", 0x40000000}, {"DRV_SmlFus", 0x80000000},
};

// These bits belong to the second word and reuse the values of the first: 0x200 is SLD_MesShld
// here but SLD_MkOne in the low word. Passing the words in the wrong order would therefore select
// unrelated techs without any error.
const CombatTechVars::Entry CombatTechVars::kHighTechs[kHighCount] = {
    {"DRV_Node", 0x1},      {"DRV_NodFoc", 0x2},    {"DRV_NodPath", 0x4},   {"DRV_StrWrp", 0x8},
    {"DRV_ImpStWrp", 0x10}, {"DRV_Flicker", 0x20},  {"DRV_Hyper", 0x40},    {"DRV_HyprFld", 0x80},
    {"DRV_Warp", 0x100},    {"SLD_MesShld", 0x200}, {"SLD_GrvShld", 0x400}, {"CCC_AIFrCon", 0x800},
    {"DRV_Rip", 0x1000},    {"DRV_Rend", 0x2000},   {"DRV_Rad", 0x4000},    {"BIO_ConNan", 0x8000},
};

// Each row sets exactly one of the two member pointers, and SetVariableFromText chooses the number
// format by which one is set.
#define CT_FLOAT(key, member)                                                                                \
    {                                                                                                        \
        key, &CombatTechVariables::member, nullptr                                                           \
    }
#define CT_INT(key, member)                                                                                  \
    {                                                                                                        \
        key, nullptr, &CombatTechVariables::member                                                           \
    }

// A variable can be set from the script only if it has a row here. As with the tech tables, the
// count must equal the number of rows, or the search would reach a null key.
const CombatTechVars::VariableKey CombatTechVars::kVariableKeys[kVariableCount] = {
    CT_FLOAT("IND_REFCOAT_RicMod", m_RefCoatRicMod),
    CT_FLOAT("IND_IMPRFCT_RicMod", m_ImpRfCtRicMod),
    CT_FLOAT("IND_PLYALLOY_RicMod", m_PlyAlloyRicMod),
    CT_FLOAT("IND_MAGLAT_RicMod", m_MagLatRicMod),
    CT_FLOAT("IND_QRKRES_RicMod", m_QrkResRicMod),
    CT_FLOAT("IND_ADMALY_RicMod", m_AdmAlyRicMod),
    CT_FLOAT("SLD_DEF_RicMod", m_DefRicMod),
    CT_FLOAT("IND_PLYALLOY_HealthMod", m_PlyAlloyHealthMod),
    CT_FLOAT("IND_MAGLAT_HealthMod", m_MagLatHealthMod),
    CT_FLOAT("IND_QRKRES_HealthMod", m_QrkResHealthMod),
    CT_FLOAT("IND_ADMALY_HealthMod", m_AdmAlyHealthMod),
    CT_FLOAT("SLD_MKONE_Health", m_MkOneHealth),
    CT_FLOAT("SLD_MKTWO_Health", m_MkTwoHealth),
    CT_FLOAT("SLD_MKTHREE_Health", m_MkThreeHealth),
    CT_FLOAT("SLD_MKFOUR_Health", m_MkFourHealth),
    CT_FLOAT("SLD_MesShld_Health", m_MesShldHealth),
    CT_FLOAT("SLD_GrvShld_Health", m_GrvShldHealth),
    CT_FLOAT("SLD_DEF_Recharge", m_DefRecharge),
    CT_FLOAT("SLD_MKONE_Recharge", m_MkOneRecharge),
    CT_FLOAT("SLD_MKTWO_Recharge", m_MkTwoRecharge),
    CT_FLOAT("SLD_MKTHREE_Recharge", m_MkThreeRecharge),
    CT_FLOAT("SLD_MKFOUR_Recharge", m_MkFourRecharge),
    CT_FLOAT("SLD_MesShld_Recharge", m_MesShldRecharge),
    CT_FLOAT("SLD_GrvShld_Recharge", m_GrvShldRecharge),
    CT_FLOAT("SLD_CLK_Recharge", m_ClkRecharge),
    CT_FLOAT("SLD_IMPCLK_Recharge", m_ImpClkRecharge),
    CT_FLOAT("SLD_INTANG_Recharge", m_IntangRecharge),
    CT_FLOAT("WEP_VRFtech_ChargeMod", m_VRFtechChargeMod),
    CT_FLOAT("SLD_IMPCLK_ChargeMod", m_ImpClkChargeMod),
    CT_FLOAT("SLD_INTANG_Duration", m_IntangDuration),
    CT_FLOAT("WEP_NukeWhd_DamMod", m_NukeWhdDamMod),
    CT_FLOAT("WEP_GmaWhd_DamMod", m_GmaWhdDamMod),
    CT_FLOAT("WEP_FusWhd_DamMod", m_FusWhdDamMod),
    CT_FLOAT("WEP_AmWhd_DamMod", m_AmWhdDamMod),
    CT_FLOAT("WEP_NeutRnd_DamMod", m_NeutRndDamMod),
    CT_FLOAT("SLD_ErgAb_DamMod", m_ErgAbDamMod),
    CT_FLOAT("BIO_ConNan_DamMod", m_ConNanDamMod),
    CT_FLOAT("WEP_NeutRnd_MassMod", m_NeutRndMassMod),
    CT_FLOAT("IND_PREDGUN_AccMod", m_PredGunAccMod),
    CT_FLOAT("CCC_AIFrCon_AccMod", m_AIFrConAccMod),
    CT_FLOAT("DRV_McroFus_SpdMod", m_McroFusSpdMod),
    CT_FLOAT("DRV_IncThrst_SpdMod", m_IncThrstSpdMod),
    CT_FLOAT("DRV_SmlFus_SpdMod", m_SmlFusSpdMod),
    CT_FLOAT("SLD_CLK_SpdMod", m_ClkSpdMod),
    CT_FLOAT("SLD_Intang_SpdMod", m_IntangSpdMod),
    CT_INT("CCC_CmbtAlg_CmdMod", m_CmbtAlgCmdMod),
    CT_INT("CCC_HoloTac_CmdMod", m_HoloTacCmdMod),
    CT_FLOAT("DRV_NodPath_FTLPrepTime", m_NodPathFTLPrepTime),
    CT_FLOAT("DRV_NodFoc_FTLPrepTime", m_NodFocFTLPrepTime),
    CT_FLOAT("DRV_Node_FTLPrepTime", m_NodeFTLPrepTime),
    CT_FLOAT("DRV_Flicker_FTLPrepTime", m_FlickerFTLPrepTime),
    CT_FLOAT("DRV_ImpStWrp_FTLPrepTime", m_ImpStWrpFTLPrepTime),
    CT_FLOAT("DRV_StrWrp_FTLPrepTime", m_StrWrpFTLPrepTime),
    CT_FLOAT("DRV_Hyper_FTLPrepTime", m_HyperFTLPrepTime),
    CT_FLOAT("DRV_HyprFld_FTLPrepTime", m_HyprFldFTLPrepTime),
    CT_FLOAT("DRV_Warp_FTLPrepTime", m_WarpFTLPrepTime),
    CT_FLOAT("DRV_Rad_FTLPrepTime", m_RadFTLPrepTime),
    CT_FLOAT("DRV_Rend_FTLPrepTime", m_RendFTLPrepTime),
    CT_FLOAT("DRV_Rip_FTLPrepTime", m_RipFTLPrepTime),
};

#undef CT_FLOAT
#undef CT_INT

// Yields at most one bit, in one of the two words. A null or unknown name gives the default mask,
// so callers that go on to test bits find none.
CombatTechMask CombatTechVars::FindByName(const char* techName)
{
    CombatTechMask mask;
    if (!techName)
        return mask;
    for (const Entry& entry : kLowTechs) {
        if (SameName(entry.m_Name, techName)) {
            mask.m_Low = entry.m_Bit;
            return mask;
        }
    }
    for (const Entry& entry : kHighTechs) {
        if (SameName(entry.m_Name, techName)) {
            mask.m_High = entry.m_Bit;
            return mask;
        }
    }
    return mask;
}

const CombatTechVariables& CombatTechVars::GetVariables()
{
    return s_Variables;
}

void CombatTechVars::SetVariables(const CombatTechVariables& variables)
{
    s_Variables = variables;
}

// Returns whether the key is known, not whether the value was a number: text without a leading
// number stores 0 and still returns true. Parsing stops at the first character that does not fit,
// so an integer variable given "2.7" becomes 2.
bool CombatTechVars::SetVariableFromText(CombatTechVariables& variables, const char* key, const char* value)
{
    if (!key || !value)
        return false;
    for (const VariableKey& entry : kVariableKeys) {
        if (!SameName(entry.m_Key, key))
            continue;
        if (entry.m_pInt)
            variables.*entry.m_pInt = static_cast<int32_t>(strtol(value, nullptr, 10));
        else
            variables.*entry.m_pFloat = strtof(value, nullptr);
        return true;
    }
    return false;
}

float CombatTechVars::GetArmourBonus(const char* techName)
{
    // 0x3c keeps the four armour bits 0x4, 0x8, 0x10 and 0x20. IND_QrkRes maps to 0x10 and gives
    // m_QrkResHealthMod; a tech that is no armour gives 0.
    return GetArmourHealthMod(FindByName(techName).m_Low & 0x3c);
}

float CombatTechVars::GetLaserRicochetMod(uint32_t low)
{
    // The improved coating replaces the plain one: a word of 0x3 yields m_ImpRfCtRicMod alone, not
    // the sum.
    if (low & 0x2)
        return V().m_ImpRfCtRicMod;
    if (low & 0x1)
        return V().m_RefCoatRicMod;
    return 0.0f;
}

float CombatTechVars::GetBallisticRicochetMod(uint32_t low)
{
    // Tested from the highest armour bit down, so only one armour counts. A word of 0x2c holds
    // 0x20, 0x8 and 0x4 and yields m_AdmAlyRicMod.
    if (low & 0x20)
        return V().m_AdmAlyRicMod;
    if (low & 0x10)
        return V().m_QrkResRicMod;
    if (low & 0x8)
        return V().m_MagLatRicMod;
    if (low & 0x4)
        return V().m_PlyAlloyRicMod;
    return 0.0f;
}

float CombatTechVars::GetArmourHealthMod(uint32_t low)
{
    if (low & 0x20)
        return V().m_AdmAlyHealthMod;
    if (low & 0x10)
        return V().m_QrkResHealthMod;
    if (low & 0x8)
        return V().m_MagLatHealthMod;
    if (low & 0x4)
        return V().m_PlyAlloyHealthMod;
    return 0.0f;
}

bool CombatTechVars::HasShieldTech(uint32_t low, uint32_t high)
{
    // 0x1e80 is the deflector bit 0x80 plus the four marks 0x200 to 0x1000; it leaves out 0x100,
    // the energy absorber. 0x600 covers the two shields of the high word.
    return (low & 0x1e80) != 0 || (high & 0x600) != 0;
}

bool CombatTechVars::HasDeflectorTech(uint32_t low)
{
    return (low & 0x80) != 0;
}

// Numbers the shields from 1 for the deflector, through 2 to 5 for the four marks, to 6 and 7 for
// the two in the high word; 0 means none. The highest number present wins.
int32_t CombatTechVars::GetShieldType(uint32_t low, uint32_t high)
{
    if (high & 0x400)
        return 7;
    if (high & 0x200)
        return 6;
    if (low & 0x1000)
        return 5;
    if (low & 0x800)
        return 4;
    if (low & 0x400)
        return 3;
    if (low & 0x200)
        return 2;
    if (low & 0x80)
        return 1;
    return 0;
}

float CombatTechVars::GetShieldRicochetMod(uint32_t low)
{
    return (low & 0x80) ? V().m_DefRicMod : 0.0f;
}

// The marks of the low word are tested before the shields of the high word, the reverse of
// GetShieldType. A deflector alone has no health and gives 0.
float CombatTechVars::GetShieldHealth(uint32_t low, uint32_t high, int32_t shipClass)
{
    float health = 0.0f;
    if (low & 0x1000)
        health = V().m_MkFourHealth;
    else if (low & 0x800)
        health = V().m_MkThreeHealth;
    else if (low & 0x400)
        health = V().m_MkTwoHealth;
    else if (low & 0x200)
        health = V().m_MkOneHealth;
    else if (high & 0x200)
        health = V().m_MesShldHealth;
    else if (high & 0x400)
        health = V().m_GrvShldHealth;
    // Class numbers start at 0, so the configured health is that of the smallest class: 100
    // becomes 300 for class 2.
    if (health != 0.0f)
        health *= static_cast<float>(shipClass + 1);
    return health;
}

// With low 0x280, deflector plus first mark, this returns m_DefRecharge, while GetShieldHealth
// returns the health of the first mark.
float CombatTechVars::GetShieldRecharge(uint32_t low, uint32_t high)
{
    // The deflector is tested first, unlike for the health.
    if (low & 0x80)
        return V().m_DefRecharge;
    if (low & 0x1000)
        return V().m_MkFourRecharge;
    if (low & 0x800)
        return V().m_MkThreeRecharge;
    if (low & 0x400)
        return V().m_MkTwoRecharge;
    if (low & 0x200)
        return V().m_MkOneRecharge;
    if (high & 0x200)
        return V().m_MesShldRecharge;
    if (high & 0x400)
        return V().m_GrvShldRecharge;
    // Absence is reported as FLT_MAX, not 0, so a caller must not scale or add to the result
    // without checking for it. GetCloakRecharge follows the same rule.
    return FLT_MAX;
}

float CombatTechVars::GetRechargeChargeMod(uint32_t low)
{
    return (low & 0x10000) ? V().m_VRFtechChargeMod : 0.0f;
}

float CombatTechVars::GetWarheadDamageMod(uint32_t low)
{
    // The latest warhead replaces the earlier ones: 0x60000 holds the nuclear and gamma bits and
    // yields m_GmaWhdDamMod only.
    if (low & 0x100000)
        return V().m_AmWhdDamMod;
    if (low & 0x80000)
        return V().m_FusWhdDamMod;
    if (low & 0x40000)
        return V().m_GmaWhdDamMod;
    if (low & 0x20000)
        return V().m_NukeWhdDamMod;
    return 0.0f;
}

// Mines look at the first two warhead techs only. With all four, 0x1e0000, missiles get
// m_AmWhdDamMod but mines get m_GmaWhdDamMod; with 0x80000 alone mines get 0.
float CombatTechVars::GetMineWarheadDamageMod(uint32_t low)
{
    if (low & 0x40000)
        return V().m_GmaWhdDamMod;
    if (low & 0x20000)
        return V().m_NukeWhdDamMod;
    return 0.0f;
}

float CombatTechVars::GetAccuracyMod(uint32_t low, uint32_t high)
{
    // The tech in the high word replaces the predictive one in the low word; the two do not add
    // up.
    if (high & 0x800)
        return V().m_AIFrConAccMod;
    if (low & 0x40)
        return V().m_PredGunAccMod;
    return 0.0f;
}

bool CombatTechVars::HasSensorJammer(uint32_t low)
{
    // The shifted form names the same bit as the table: 1u << 23 is 0x800000, CCC_SnsJam. The
    // tests below follow the same pattern.
    return (low & (1u << 23)) != 0;
}

bool CombatTechVars::HasQuantumChaff(uint32_t low)
{
    return (low & (1u << 24)) != 0;
}

bool CombatTechVars::HasAdvancedCnC(uint32_t low)
{
    return (low & (1u << 27)) != 0;
}

bool CombatTechVars::HasCloakTech(uint32_t low)
{
    // Looks at the basic cloak only; a word holding just 0x4000 answers false here and true in
    // HasImprovedCloakTech.
    return (low & (1u << 13)) != 0;
}

bool CombatTechVars::HasImprovedCloakTech(uint32_t low)
{
    return (low & (1u << 14)) != 0;
}

bool CombatTechVars::HasIntangTech(uint32_t low)
{
    return (low & (1u << 15)) != 0;
}

bool CombatTechVars::HasIntelSensors(uint32_t low)
{
    return (low & (1u << 22)) != 0;
}

float CombatTechVars::GetCloakRecharge(uint32_t low)
{
    if (low & 0x4000)
        return V().m_ImpClkRecharge;
    if (low & 0x2000)
        return V().m_ClkRecharge;
    return FLT_MAX;
}

// Takes no mask and returns the value whether or not a player has the tech, so the caller has to
// test for the tech first. The same holds for the cloak speed and the intangibility getters.
float CombatTechVars::GetImprovedCloakChargeMod()
{
    return V().m_ImpClkChargeMod;
}

float CombatTechVars::GetCloakSpeedMod()
{
    return V().m_ClkSpdMod;
}

float CombatTechVars::GetIntangSpeedMod()
{
    return V().m_IntangSpdMod;
}

float CombatTechVars::GetMicroFusionSpeedMod(uint32_t low)
{
    return (low & 0x20000000) ? V().m_McroFusSpdMod : 0.0f;
}

float CombatTechVars::GetIncreasedThrustSpeedMod(uint32_t low)
{
    return (low & 0x40000000) ? V().m_IncThrstSpdMod : 0.0f;
}

float CombatTechVars::GetSmallFusionSpeedMod(uint32_t low)
{
    return (low & 0x80000000u) ? V().m_SmlFusSpdMod : 0.0f;
}

// Both techs count together here, unlike the getters that pick one: modifiers of 2 and 3 give 5.
int32_t CombatTechVars::GetCommandMod(uint32_t low)
{
    int32_t bonus = 0;
    if (low & CTLOW_COMBAT_ALGORITHMS)
        bonus += V().m_CmbtAlgCmdMod;
    if (low & CTLOW_HOLO_TACTICAL)
        bonus += V().m_HoloTacCmdMod;
    return bonus;
}

float CombatTechVars::GetIntangDuration()
{
    return V().m_IntangDuration;
}

float CombatTechVars::GetIntangRecharge()
{
    return V().m_IntangRecharge;
}

float CombatTechVars::GetNeutroniumDamageMod(uint32_t low)
{
    return (low & 0x200000) ? V().m_NeutRndDamMod : 0.0f;
}

float CombatTechVars::GetNeutroniumMassMod(uint32_t low)
{
    // The same bit drives the damage modifier above, so one tech changes both damage and mass.
    return (low & 0x200000) ? V().m_NeutRndMassMod : 0.0f;
}

float CombatTechVars::GetEnergyAbsorberDamageMod(uint32_t low)
{
    return (low & 0x100) ? V().m_ErgAbDamMod : 0.0f;
}

float CombatTechVars::GetNaniteDamageMod(uint32_t high)
{
    // Needs the high word: in the low word 0x8000 is SLD_Intang.
    return (high & 0x8000) ? V().m_ConNanDamMod : 0.0f;
}

bool CombatTechVars::HasEnergyAbsorber(uint32_t low)
{
    return (low & (1u << 8)) != 0;
}

// The order of the tests decides, not the size of the bit or the shortest time. 0xc0 holds
// DRV_Hyper and DRV_HyprFld and returns m_HyperFTLPrepTime; 0x12 returns the time of DRV_NodFoc,
// although 0x10 is the higher bit.
float CombatTechVars::GetFTLPrepTime(uint32_t high)
{
    // Node drives, then the warp family, then hyper drives (lowest bit first),
    // then the rift drives.
    if (high & 0x4)
        return V().m_NodPathFTLPrepTime;
    if (high & 0x2)
        return V().m_NodFocFTLPrepTime;
    if (high & 0x1)
        return V().m_NodeFTLPrepTime;
    if (high & 0x20)
        return V().m_FlickerFTLPrepTime;
    if (high & 0x10)
        return V().m_ImpStWrpFTLPrepTime;
    if (high & 0x8)
        return V().m_StrWrpFTLPrepTime;
    if (high & 0x40)
        return V().m_HyperFTLPrepTime;
    if (high & 0x80)
        return V().m_HyprFldFTLPrepTime;
    if (high & 0x100)
        return V().m_WarpFTLPrepTime;
    if (high & 0x4000)
        return V().m_RadFTLPrepTime;
    if (high & 0x2000)
        return V().m_RendFTLPrepTime;
    if (high & 0x1000)
        return V().m_RipFTLPrepTime;
    // No drive gives 0, not FLT_MAX as in the recharge getters, so the result alone does not tell
    // a missing drive from a zero time.
    return 0.0f;
}

bool CombatTechVars::HasNodeDrive(uint32_t high)
{
    // 0x7 joins DRV_Node, DRV_NodFoc and DRV_NodPath.
    return (high & 0x7) != 0;
}

bool CTInitStatic()
{
    // The script is read into a local copy, so a read that fails halfway never reaches the
    // getters. Keys the script does not mention keep their defaults.
    CombatTechVariables variables;
    CombatTechVarsHandler handler(variables);
    bool found = false;
    if (LoadScript(handler, CombatTechVars::kFileName, CombatTechVars::kBlockName, &found) != SCRIPT_OK) {
        LogWarning("CTInitStatic: %s read failed\n", CombatTechVars::kBlockName);
        // A failed read also discards the values of an earlier successful one and puts the
        // defaults back.
        CombatTechVars::SetVariables(CombatTechVariables());
        return false;
    }
    CombatTechVars::SetVariables(variables);
    return true;
}

// The result is a snapshot: a tech researched later shows up only after computing the mask again.
// A tree without a master tree gives the default mask.
CombatTechMask ComputeCombatTechMask(const TechTree& tree, bool quiet)
{
    CombatTechMask mask;
    const MasterTechTree* master = tree.GetMaster();
    if (!master)
        return mask;
    auto addList = [&](const CombatTechVars::Entry* list, int count, uint32_t& word) {
        for (int i = 0; i < count; ++i) {
            const Tech* tech = master->FindTech(list[i].m_Name);
            // A table name the tree lacks leaves its bit clear and the loop goes on; quiet
            // suppresses only the warning.
            if (!tech) {
                if (!quiet)
                    LogWarning("Combat tech: \"%s\" does not exist in tech tree\n", list[i].m_Name);
                continue;
            }
            if (tree.IsResearched(tech))
                word |= list[i].m_Bit;
        }
    };
    addList(CombatTechVars::kLowTechs, CombatTechVars::kLowCount, mask.m_Low);
    addList(CombatTechVars::kHighTechs, CombatTechVars::kHighCount, mask.m_High);
    return mask;
}

void LogCombatTechs(uint32_t low, uint32_t high, unsigned level)
{
    auto logList = [level](const CombatTechVars::Entry* list, int count, uint32_t word) {
        bool first = true;
        for (int i = 0; i < count; ++i) {
            if ((word & list[i].m_Bit) == 0)
                continue;
            // Names come out in table order, not bit order: 0x180 prints SLD_ErgAb before SLD_Def.
            LogPrint(level, first ? "%s" : ",%s", list[i].m_Name);
            first = false;
        }
    };
    logList(CombatTechVars::kLowTechs, CombatTechVars::kLowCount, low);
    logList(CombatTechVars::kHighTechs, CombatTechVars::kHighCount, high);
}

float TacGetMissileDamageMod(const CombatTechMask* playerTechs)
{
    // A null mask counts as having no warhead tech. The modifier is a fraction, so 0.25 is logged
    // as 25.00%.
    const float mod = playerTechs ? CombatTechVars::GetWarheadDamageMod(playerTechs->m_Low) : 0.0f;
    LogPrint(4, "TacGetMissileDamageMod: missile damage modifier %0.2f%%\n", mod * 100.0f);
    return mod;
}

float GetNukeMineDamageMod(const CombatTechMask* playerTechs)
{
    // Uses the shorter mine list of warheads, so the same mask can give a different figure than it
    // does for missiles.
    const float mod = playerTechs ? CombatTechVars::GetMineWarheadDamageMod(playerTechs->m_Low) : 0.0f;
    LogPrint(4, "Mine::GetNukeMineDamageMod: mine damage modifier %0.2f%%\n", mod * 100.0f);
    return mod;
}
