#pragma once
// The AI's ship roles: what a ship the AI wants is for. The names are the
// identifiers of the AI data files and the AI log; each role may fall back
// to a broader one when the player's species has no section rules for it.
#include <cstdint>

enum AIShipRole : int32_t {
    AISHIPROLE_ANY = 0,
    AISHIPROLE_DEFAULT = 1,
    AISHIPROLE_COLONIZE = 2,
    AISHIPROLE_COLONIZE_CHEAP = 3,
    AISHIPROLE_GATE = 4,
    AISHIPROLE_TANKER = 5,
    AISHIPROLE_REFINERY = 6,
    AISHIPROLE_MINER = 7,
    AISHIPROLE_DAMAGE_CM = 8,
    AISHIPROLE_LAS_CM = 9,
    AISHIPROLE_BAL_CM = 10,
    AISHIPROLE_MISSILE_CM = 11,
    AISHIPROLE_MINE_CM = 12,
    AISHIPROLE_MINELAYER = 13,
    AISHIPROLE_ENERGY_CM = 14,
    AISHIPROLE_REFLECT_CM = 15,
    AISHIPROLE_DEFLECTOR_CM = 16,
    AISHIPROLE_SCOUT = 17,
    AISHIPROLE_PLANET_ATTACK = 18,
    AISHIPROLE_PLANET_ATTACK_BIO = 19,
    AISHIPROLE_ORBIT_DEF_ATTACK = 20,
    AISHIPROLE_ORBIT_DEF = 21,
    AISHIPROLE_CNC_AID = 22,
    AISHIPROLE_BAL_AID = 23,
    AISHIPROLE_JAMMER_AID = 24,
    AISHIPROLE_SENSOR_AID = 25,
    AISHIPROLE_REPAIR_AID = 26,
    AISHIPROLE_CLOAKING_AID = 27,
    AISHIPROLE_SHIELD_CM = 28,
    AISHIPROLE_NODEBORE = 29,
    AISHIPROLE_FREIGHTER = 30,
    AISHIPROLE_COUNT = 31,
};

// The role's name; "" outside 0-30.
const char* AIShipRoleName(int32_t role);
// The first role whose name equals the text without regard to case; false,
// out untouched, for a null text or no match.
bool AIShipRoleFromName(const char* text, int32_t& out);

// The role the given one falls back to; false when the table has no entry
// for it or the entry names the role itself (the chain ends there).
bool AIShipRoleFallbackOf(int32_t role, int32_t& out);

// The role's fallback chain: the role, its fallback, the fallback's
// fallback ...; returns the length (at most capacity).
int32_t AIShipRoleChain(int32_t role, int32_t* out, int32_t capacity);
