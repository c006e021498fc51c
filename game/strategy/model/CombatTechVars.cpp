#include "game/strategy/model/CombatTechVars.h"

#include <strings.h>

namespace {

CombatTechVariables s_Variables;

bool SameName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

} // namespace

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

const CombatTechVars::Entry CombatTechVars::kHighTechs[kHighCount] = {
    {"DRV_Node", 0x1},      {"DRV_NodFoc", 0x2},    {"DRV_NodPath", 0x4},   {"DRV_StrWrp", 0x8},
    {"DRV_ImpStWrp", 0x10}, {"DRV_Flicker", 0x20},  {"DRV_Hyper", 0x40},    {"DRV_HyprFld", 0x80},
    {"DRV_Warp", 0x100},    {"SLD_MesShld", 0x200}, {"SLD_GrvShld", 0x400}, {"CCC_AIFrCon", 0x800},
    {"DRV_Rip", 0x1000},    {"DRV_Rend", 0x2000},   {"DRV_Rad", 0x4000},    {"BIO_ConNan", 0x8000},
};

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

float CombatTechVars::GetArmourBonus(const char* techName)
{
    return GetArmourHealthMod(FindByName(techName).m_Low & 0x3c);
}

float CombatTechVars::GetArmourHealthMod(uint32_t low)
{
    if (low & 0x20)
        return s_Variables.m_AdmAlyHealthMod;
    if (low & 0x10)
        return s_Variables.m_QrkResHealthMod;
    if (low & 0x8)
        return s_Variables.m_MagLatHealthMod;
    if (low & 0x4)
        return s_Variables.m_PlyAlloyHealthMod;
    return 0.0f;
}

int32_t CombatTechVars::GetCommandMod(uint32_t low)
{
    int32_t bonus = 0;
    if (low & CTLOW_COMBAT_ALGORITHMS)
        bonus += s_Variables.m_CmbtAlgCmdMod;
    if (low & CTLOW_HOLO_TACTICAL)
        bonus += s_Variables.m_HoloTacCmdMod;
    return bonus;
}
