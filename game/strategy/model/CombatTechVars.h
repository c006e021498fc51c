#pragma once
// Combat technologies: the fixed table that gives each of them one bit of a
// 64-bit mask (a low and a high word), the variables the technologies modify
// in battle, and the lookups that map a mask to the value in force. The
// variables are read once at start-up (CTInitStatic) from
// Data/Combat/ctechvars.txt; without that file the built-in defaults below
// stay. The callers (ships, shields, guns, munitions, the automatic
// resolution) own the rules that use the values.
#include <cstdint>

class TechTree;

struct CombatTechMask {
    uint32_t m_Low = 0;
    uint32_t m_High = 0;

    CombatTechMask& operator|=(const CombatTechMask& other)
    {
        m_Low |= other.m_Low;
        m_High |= other.m_High;
        return *this;
    }
    bool operator==(const CombatTechMask& other) const = default;
};

// Low-word bits the strategy model tests by value.
enum CombatTechLowBits : uint32_t {
    CTLOW_COMBAT_ALGORITHMS = 0x2000000, // CCC_CmbtAlg
    CTLOW_HOLO_TACTICAL = 0x4000000,     // CCC_HoloTac
};

// The variables with their built-in defaults, in the record's order: each
// member is named after its file key.
struct CombatTechVariables {
    float m_RefCoatRicMod = 3.4028235e38f;  // IND_REFCOAT_RicMod
    float m_ImpRfCtRicMod = 3.4028235e38f;  // IND_IMPRFCT_RicMod
    float m_PlyAlloyRicMod = 3.4028235e38f; // IND_PLYALLOY_RicMod
    float m_MagLatRicMod = 3.4028235e38f;   // IND_MAGLAT_RicMod
    float m_QrkResRicMod = 3.4028235e38f;   // IND_QRKRES_RicMod
    float m_AdmAlyRicMod = 3.4028235e38f;   // IND_ADMALY_RicMod
    float m_DefRicMod = 3.4028235e38f;      // SLD_DEF_RicMod
    float m_PlyAlloyHealthMod = 1.0f;       // IND_PLYALLOY_HealthMod
    float m_MagLatHealthMod = 1.0f;         // IND_MAGLAT_HealthMod
    float m_QrkResHealthMod = 1.0f;         // IND_QRKRES_HealthMod
    float m_AdmAlyHealthMod = 1.0f;         // IND_ADMALY_HealthMod
    float m_MkOneHealth = 0.0f;             // SLD_MKONE_Health
    float m_MkTwoHealth = 0.0f;             // SLD_MKTWO_Health
    float m_MkThreeHealth = 0.0f;           // SLD_MKTHREE_Health
    float m_MkFourHealth = 0.0f;            // SLD_MKFOUR_Health
    float m_MesShldHealth = 0.0f;           // SLD_MesShld_Health
    float m_GrvShldHealth = 0.0f;           // SLD_GrvShld_Health
    float m_DefRecharge = 60.0f;            // SLD_DEF_Recharge
    float m_MkOneRecharge = 60.0f;          // SLD_MKONE_Recharge
    float m_MkTwoRecharge = 60.0f;          // SLD_MKTWO_Recharge
    float m_MkThreeRecharge = 60.0f;        // SLD_MKTHREE_Recharge
    float m_MkFourRecharge = 60.0f;         // SLD_MKFOUR_Recharge
    float m_MesShldRecharge = 60.0f;        // SLD_MesShld_Recharge
    float m_GrvShldRecharge = 60.0f;        // SLD_GrvShld_Recharge
    float m_ClkRecharge = 30.0f;            // SLD_CLK_Recharge
    float m_ImpClkRecharge = 20.0f;         // SLD_IMPCLK_Recharge
    float m_IntangRecharge = 10.0f;         // SLD_INTANG_Recharge
    float m_VRFtechChargeMod = 0.2f;        // WEP_VRFtech_ChargeMod
    float m_ImpClkChargeMod = -0.5f;        // SLD_IMPCLK_ChargeMod
    float m_IntangDuration = 30.0f;         // SLD_INTANG_Duration
    float m_NukeWhdDamMod = 0.25f;          // WEP_NukeWhd_DamMod
    float m_GmaWhdDamMod = 0.5f;            // WEP_GmaWhd_DamMod
    float m_FusWhdDamMod = 2.0f;            // WEP_FusWhd_DamMod
    float m_AmWhdDamMod = 9.0f;             // WEP_AmWhd_DamMod
    float m_NeutRndDamMod = 0.5f;           // WEP_NeutRnd_DamMod
    float m_ErgAbDamMod = -0.33f;           // SLD_ErgAb_DamMod
    float m_ConNanDamMod = -0.5f;           // BIO_ConNan_DamMod
    float m_NeutRndMassMod = 0.5f;          // WEP_NeutRnd_MassMod
    float m_PredGunAccMod = 0.0f;           // IND_PREDGUN_AccMod
    float m_AIFrConAccMod = 0.0f;           // CCC_AIFrCon_AccMod
    float m_McroFusSpdMod = 0.5f;           // DRV_McroFus_SpdMod
    float m_IncThrstSpdMod = 0.5f;          // DRV_IncThrst_SpdMod
    float m_SmlFusSpdMod = 0.5f;            // DRV_SmlFus_SpdMod
    float m_ClkSpdMod = -0.15f;             // SLD_CLK_SpdMod
    float m_IntangSpdMod = -0.7f;           // SLD_Intang_SpdMod
    int32_t m_CmbtAlgCmdMod = 2;            // CCC_CmbtAlg_CmdMod
    int32_t m_HoloTacCmdMod = 2;            // CCC_HoloTac_CmdMod
    float m_NodPathFTLPrepTime = 0.0f;      // DRV_NodPath_FTLPrepTime
    float m_NodFocFTLPrepTime = 0.0f;       // DRV_NodFoc_FTLPrepTime
    float m_NodeFTLPrepTime = 0.0f;         // DRV_Node_FTLPrepTime
    float m_FlickerFTLPrepTime = 0.0f;      // DRV_Flicker_FTLPrepTime
    float m_ImpStWrpFTLPrepTime = 0.0f;     // DRV_ImpStWrp_FTLPrepTime
    float m_StrWrpFTLPrepTime = 0.0f;       // DRV_StrWrp_FTLPrepTime
    float m_HyperFTLPrepTime = 0.0f;        // DRV_Hyper_FTLPrepTime
    float m_HyprFldFTLPrepTime = 0.0f;      // DRV_HyprFld_FTLPrepTime
    float m_WarpFTLPrepTime = 0.0f;         // DRV_Warp_FTLPrepTime
    float m_RadFTLPrepTime = 0.0f;          // DRV_Rad_FTLPrepTime
    float m_RendFTLPrepTime = 0.0f;         // DRV_Rend_FTLPrepTime
    float m_RipFTLPrepTime = 0.0f;          // DRV_Rip_FTLPrepTime
};

class CombatTechVars {
public:
    static constexpr const char* kFileName = "Data/Combat/ctechvars.txt";
    static constexpr const char* kBlockName = "combattechvars";

    struct Entry {
        const char* m_Name;
        uint32_t m_Bit;
    };
    static constexpr int kLowCount = 32;
    static constexpr int kHighCount = 16;
    // In listing order.
    static const Entry kLowTechs[kLowCount];
    static const Entry kHighTechs[kHighCount];

    // A file key and the member it sets (exactly one of the two is set).
    struct VariableKey {
        const char* m_Key;
        float CombatTechVariables::*m_pFloat;
        int32_t CombatTechVariables::*m_pInt;
    };
    static constexpr int kVariableCount = 59;
    // In the record's order.
    static const VariableKey kVariableKeys[kVariableCount];

    // The bit of the named technology in whichever list holds it (names compare
    // without regard to case); both words 0 for any other name.
    static CombatTechMask FindByName(const char* techName);

    static const CombatTechVariables& GetVariables();
    // Replaces the values (start-up reading, tests).
    static void SetVariables(const CombatTechVariables& variables);
    // Sets the variable of that key (compared without regard to case) from
    // the text: a decimal number, an integer for the two int values. False
    // for a key not in the table.
    static bool SetVariableFromText(CombatTechVariables& variables, const char* key, const char* value);

    // The health bonus (a fraction of the section's health) that an armour
    // technology gives; 0 for any other name.
    static float GetArmourBonus(const char* techName);

    // Lookups: the first matching bit wins.
    static float GetLaserRicochetMod(uint32_t low);
    static float GetBallisticRicochetMod(uint32_t low);
    // The armour health modifier of the best armour bit of a low word.
    static float GetArmourHealthMod(uint32_t low);
    static bool HasShieldTech(uint32_t low, uint32_t high);
    static bool HasDeflectorTech(uint32_t low);
    // 0 none, 1 deflector, 2 to 5 marks one to four, 6 meson, 7 graviton.
    static int32_t GetShieldType(uint32_t low, uint32_t high);
    static float GetShieldRicochetMod(uint32_t low);
    // The shield's health for a ship of that class (0 to 2).
    static float GetShieldHealth(uint32_t low, uint32_t high, int32_t shipClass);
    // FLT_MAX without a shield.
    static float GetShieldRecharge(uint32_t low, uint32_t high);
    static float GetRechargeChargeMod(uint32_t low);
    static float GetWarheadDamageMod(uint32_t low);
    static float GetMineWarheadDamageMod(uint32_t low);
    static float GetAccuracyMod(uint32_t low, uint32_t high);
    static bool HasSensorJammer(uint32_t low);
    static bool HasQuantumChaff(uint32_t low);
    static bool HasAdvancedCnC(uint32_t low);
    static bool HasCloakTech(uint32_t low);
    static bool HasImprovedCloakTech(uint32_t low);
    static bool HasIntangTech(uint32_t low);
    // Intelligence sensors (CCC_IntSens): what a battle asks of a player's low word.
    static bool HasIntelSensors(uint32_t low);
    // FLT_MAX without a cloak.
    static float GetCloakRecharge(uint32_t low);
    static float GetImprovedCloakChargeMod();
    static float GetCloakSpeedMod();
    static float GetIntangSpeedMod();
    static float GetMicroFusionSpeedMod(uint32_t low);
    static float GetIncreasedThrustSpeedMod(uint32_t low);
    static float GetSmallFusionSpeedMod(uint32_t low);
    // The command quota bonus of the command technology bits of a low word.
    static int32_t GetCommandMod(uint32_t low);
    static float GetIntangDuration();
    static float GetIntangRecharge();
    static float GetNeutroniumDamageMod(uint32_t low);
    static float GetNeutroniumMassMod(uint32_t low);
    static float GetEnergyAbsorberDamageMod(uint32_t low);
    static float GetNaniteDamageMod(uint32_t high);
    static bool HasEnergyAbsorber(uint32_t low);
    static float GetFTLPrepTime(uint32_t high);
    static bool HasNodeDrive(uint32_t high);
};

// Start-up: reads the block "combattechvars" of Data/Combat/ctechvars.txt
// into the variables, starting from the defaults. A missing file logs
// "CTInitStatic: combattechvars read failed" and keeps the defaults (false);
// a file without the block keeps them silently.
bool CTInitStatic();

// The combat technologies a tree has researched: every tech of the low list,
// then of the high list, looked up in the tree's master; a name the master
// lacks is logged unless quiet (the player records refresh their mask every
// turn and from saved games, where a smaller tree is no news). A tree without
// a master gives an empty mask.
CombatTechMask ComputeCombatTechMask(const TechTree& tree, bool quiet = false);

// Logs the names of the set bits at the level: the low list, then the high
// list, each in its own order, the first name of a list as "%s" and every
// further one as ",%s".
void LogCombatTechs(uint32_t low, uint32_t high, unsigned level);

// The warhead damage modifier of a player's technologies (null: no player, 0),
// logged at level 4 as a percentage.
float TacGetMissileDamageMod(const CombatTechMask* playerTechs);
// The nuclear mine damage modifier of a player's technologies (null: 0),
// logged at level 4 as a percentage.
float GetNukeMineDamageMod(const CombatTechMask* playerTechs);
