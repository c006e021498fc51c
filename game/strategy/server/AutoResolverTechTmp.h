/*
 * Tests tech mask bits for shields and deflectors, and makes code that names CombatTechVars use
 * this struct.
 */
#pragma once
// TEMPORARY until the combat technology lookups land.
#include <cstdint>
struct ResolveTechTmp {
    static bool HasShieldTech(uint32_t low, uint32_t high) { return (low & 0x1E80) || (high & 0x600); }
    static bool HasDeflectorTech(uint32_t low) { return (low & 0x80) != 0; }
    static float GetShieldHealth(uint32_t, uint32_t, int32_t) { return 0.0f; }
    static float GetNeutroniumDamageMod(uint32_t) { return 0.0f; }
    static float GetWarheadDamageMod(uint32_t) { return 0.0f; }
    static float GetMineWarheadDamageMod(uint32_t) { return 0.0f; }
};
// A header declaring CombatTechVars must come before this line, or its declaration is renamed too.
#define CombatTechVars ResolveTechTmp
