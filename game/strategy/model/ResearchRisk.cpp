/*
 * Looks up techs by name in the plague, AI and species data, and does the bounded arithmetic for
 * money and outbreak odds.
 */
#include "game/strategy/model/ResearchRisk.h"

#include "game/defs/PlagueTypes.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

const AITechEntry AITechTable[kAITechCount] = {
    {"CCC_AI", 0.1f, 0.5f},      {"CCC_AIAdmin", 0.1f, 0.5f}, {"CCC_AIFac", 0.1f, 0.5f},
    {"CCC_AIFrCon", 0.2f, 0.0f}, {"CCC_AIVrus", 0.0f, 0.0f},  {"CCC_AISlv", 0.0f, 0.0f},
};

bool IsPlagueResearch(const Tech* tech)
{
    return tech && PlagueTypeFromTech(tech->GetName().c_str()) >= 0;
}

const AITechEntry* FindAITech(const char* techName)
{
    if (!techName)
        return nullptr;
    for (const AITechEntry& entry : AITechTable) {
        if (strcasecmp(entry.m_TechName, techName) == 0)
            return &entry;
    }
    return nullptr;
}

bool IsAIResearch(const Tech* tech)
{
    return tech && FindAITech(tech->GetName().c_str()) != nullptr;
}

int32_t SpeciesForNodeTrackingTech(const Tech* tech)
{
    if (!tech)
        return -1;
    for (int32_t species = 0; species < 6; ++species) {
        const std::string& name = SpeciesInfo::Get(species).m_NodeTrackingTech;
        // A species without a node-tracking tech is skipped, so its empty name can't match
        // anything.
        if (!name.empty() && strcasecmp(name.c_str(), tech->GetName().c_str()) == 0)
            return species;
    }
    return -1;
}

int32_t SaturatingAdd(int32_t a, int32_t b)
{
    constexpr int32_t kLimit = 2000000000;
    int32_t sum = 0;
    // Overflow needs both operands of one sign, so b's sign gives the direction. 1.5 billion + 1
    // billion overflows and returns 2 billion; 1.2 + 0.9 billion fits but is clamped to the same
    // limit.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kLimit : -kLimit;
    return std::clamp(sum, -kLimit, kLimit);
}

float PlagueOutbreakOdds(float baseContainment, float aggression, float* researchContainment)
{
    float contained = baseContainment * 3.0f;
    // The negated test also turns NaN into 0.9. A base of 0.4 triples to 1.2 and is cut to 0.9, so
    // aggression 0.5 gives odds of 0.05.
    if (!(contained < 0.9f))
        contained = 0.9f;
    if (researchContainment)
        *researchContainment = contained;
    return aggression * (1.0f - contained);
}
