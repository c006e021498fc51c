#pragma once
// Combat technologies: the fixed table that gives each of them one bit of a
// 64-bit mask (a low and a high word), and the variables the technologies
// modify in battle. The strategy model reads the bits of option names, the
// armour bonus that armour technologies add to a section's health, and the
// command bonus of command technologies; the values are the built-in defaults.
#include <cstdint>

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

// The variables the strategy model reads, with their built-in defaults.
struct CombatTechVariables {
    float m_PlyAlloyHealthMod = 1.0f; // IND_PLYALLOY_HealthMod
    float m_MagLatHealthMod = 1.0f;   // IND_MAGLAT_HealthMod
    float m_QrkResHealthMod = 1.0f;   // IND_QRKRES_HealthMod
    float m_AdmAlyHealthMod = 1.0f;   // IND_ADMALY_HealthMod
    int32_t m_CmbtAlgCmdMod = 2;      // CCC_CmbtAlg_CmdMod
    int32_t m_HoloTacCmdMod = 2;      // CCC_HoloTac_CmdMod
};

class CombatTechVars {
public:
    struct Entry {
        const char* m_Name;
        uint32_t m_Bit;
    };
    static constexpr int kLowCount = 32;
    static constexpr int kHighCount = 16;
    // In listing order.
    static const Entry kLowTechs[kLowCount];
    static const Entry kHighTechs[kHighCount];

    // The bit of the named technology in whichever list holds it (names compare
    // without regard to case); both words 0 for any other name.
    static CombatTechMask FindByName(const char* techName);

    static const CombatTechVariables& GetVariables();
    // For tests and a future data file: replaces the values.
    static void SetVariables(const CombatTechVariables& variables);

    // The health bonus (a fraction of the section's health) that an armour
    // technology gives; 0 for any other name.
    static float GetArmourBonus(const char* techName);
    // The armour health modifier of the best armour bit of a low word.
    static float GetArmourHealthMod(uint32_t low);
    // The command quota bonus of the command technology bits of a low word.
    static int32_t GetCommandMod(uint32_t low);
};
