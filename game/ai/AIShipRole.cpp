/*
 * Translates ship roles to and from their text names and follows the fallback from a narrow role
 * to a broader one. Both rest on constant tables: names are looked up by role value, fallbacks by
 * a linear search, and AIShipRoleChain repeats that search until it finds no further step.
 */
#include "game/ai/AIShipRole.h"

#include <strings.h>

namespace {

// Indexed by role value, so the order must match the enum. A name left out would shift those after
// it and leave a null at the end, which AIShipRoleFromName would pass to strcasecmp.
const char* const kRoleNames[AISHIPROLE_COUNT] = {
    "any",
    "default",
    "colonize",
    "colonize_cheap",
    "gate",
    "tanker",
    "refinery",
    "miner",
    "damage_cm",
    "las_cm",
    "bal_cm",
    "missile_cm",
    "mine_cm",
    "minelayer",
    "energy_cm",
    "reflect_cm",
    "deflector_cm",
    "scout",
    "planet_attack",
    "planet_attack_bio",
    "orbit_def_attack",
    "orbit_def",
    "cnc_aid",
    "bal_aid",
    "jammer_aid",
    "sensor_aid",
    "repair_aid",
    "cloaking_aid",
    "shield_cm",
    "nodebore",
    "freighter",
};

struct FallbackPair {
    int32_t m_Role;
    int32_t m_Fallback;
};

// Searched in this order; the first entry for a role counts.
const FallbackPair kFallbacks[] = {
    {AISHIPROLE_DAMAGE_CM, AISHIPROLE_DEFAULT},        {AISHIPROLE_LAS_CM, AISHIPROLE_DAMAGE_CM},
    {AISHIPROLE_BAL_CM, AISHIPROLE_DAMAGE_CM},         {AISHIPROLE_MISSILE_CM, AISHIPROLE_DAMAGE_CM},
    {AISHIPROLE_MINE_CM, AISHIPROLE_DAMAGE_CM},        {AISHIPROLE_MINELAYER, AISHIPROLE_DAMAGE_CM},
    {AISHIPROLE_ENERGY_CM, AISHIPROLE_DAMAGE_CM},      {AISHIPROLE_SHIELD_CM, AISHIPROLE_DEFAULT},
    {AISHIPROLE_REFLECT_CM, AISHIPROLE_DEFAULT},       {AISHIPROLE_DEFLECTOR_CM, AISHIPROLE_DEFAULT},
    {AISHIPROLE_PLANET_ATTACK, AISHIPROLE_DEFAULT},    {AISHIPROLE_PLANET_ATTACK_BIO, AISHIPROLE_DEFAULT},
    {AISHIPROLE_ORBIT_DEF_ATTACK, AISHIPROLE_DEFAULT}, {AISHIPROLE_BAL_AID, AISHIPROLE_DEFAULT},
    {AISHIPROLE_JAMMER_AID, AISHIPROLE_DEFAULT},       {AISHIPROLE_SENSOR_AID, AISHIPROLE_DEFAULT},
    {AISHIPROLE_FREIGHTER, AISHIPROLE_FREIGHTER},      {AISHIPROLE_COLONIZE_CHEAP, AISHIPROLE_COLONIZE},
};

} // namespace

const char* AIShipRoleName(int32_t role)
{
    return role >= 0 && role < AISHIPROLE_COUNT ? kRoleNames[role] : "";
}

bool AIShipRoleFromName(const char* text, int32_t& out)
{
    if (!text)
        return false;
    for (int32_t role = 0; role < AISHIPROLE_COUNT; ++role) {
        if (strcasecmp(kRoleNames[role], text) == 0) {
            out = role;
            return true;
        }
    }
    return false;
}

bool AIShipRoleFallbackOf(int32_t role, int32_t& out)
{
    for (const FallbackPair& pair : kFallbacks) {
        if (pair.m_Role != role)
            continue;
        // The freighter entry names itself; reporting it as a fallback would keep callers that
        // loop until false running forever.
        if (pair.m_Fallback == role)
            return false;
        out = pair.m_Fallback;
        return true;
    }
    return false;
}

// AISHIPROLE_LAS_CM (9) gives 9, 8, 1 and returns 3. A capacity of 0 writes nothing.
int32_t AIShipRoleChain(int32_t role, int32_t* out, int32_t capacity)
{
    int32_t count = 0;
    while (count < capacity) {
        out[count++] = role;
        if (!AIShipRoleFallbackOf(role, role))
            break;
    }
    return count;
}
