#pragma once
// The six plague kinds: names, display names, the techs that make each one a
// weapon and protect against it, and the fixed parameters of kinds 0 to 4.
#include <cstdint>

enum PlagueType : int32_t {
    PLAGUE_BASIC = 0,
    PLAGUE_RETRO = 1,
    PLAGUE_BEAST = 2,
    PLAGUE_ASSIMILATION = 3,
    PLAGUE_NANO = 4,
    PLAGUE_VARU = 5,
    PLAGUE_TYPE_COUNT = 6,
};

// "Plague", "RetroPlague", ...; empty and logged for any other kind.
const char* PlagueTypeName(int32_t kind);
// The localised display name; empty and logged for any other kind.
const char* PlagueTypeUIName(int32_t kind);
// The weapon tech of kinds 0 to 4; empty for 5 and any other value.
const char* PlagueWeaponTech(int32_t kind);
// 0 to 4 for the five weapon techs (any case), -1 for any other name.
int32_t PlagueTypeFromTech(const char* techName);
// The vaccine tech of kinds 0 to 4, empty for 5, the universal antidote otherwise.
const char* PlagueVaccineTech(int32_t kind);
// The tech that protects against kinds 0 to 3.
const char* GetUniversalAntidoteTech();
// True for a vaccine tech (mask = the bit of its kind) or the universal antidote
// (mask = bits 0 to 3); false and mask 0 otherwise. The mask may be null.
bool IsVaccineTech(const char* techName, uint32_t* mask);
// Registers the display-name labels with the string table; the game calls it
// at start-up, before the table loads.
void RegisterPlagueLabels();

struct PlagueParams {
    float m_SpreadChance = 0.0f;
    float m_GrowthRate = 0.0f;
    float m_InfectedDeathRate = 1.0f;
    float m_UninfectedDeathRate = 0.0f;
    float m_ContainmentChance = 1.0f;
    bool m_bFlagB = false;
    bool m_bHaltsGrowth = false;
    float m_DragFactor = 0.0f;

    // Fills the kind's values; a kind outside 0 to 4 gets the neutral set above
    // and false.
    bool Preset(int32_t kind);
};
