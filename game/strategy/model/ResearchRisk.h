#pragma once
// Research that can go wrong: the plague techs, the AI techs with their chance
// of rebellion, and the saturating money sum that savings use.
#include <cstdint>

class Tech;

struct AITechEntry {
    const char* m_TechName;
    float m_Chance;     // chance that researching the tech ends in an AI rebellion
    float m_BonusValue; // what the tech adds to its AI bonus while the bonus is on
};

constexpr int32_t kAITechCount = 6;
extern const AITechEntry AITechTable[kAITechCount];

// The tech is one of the five plague techs (plague types 0 to 4).
bool IsPlagueResearch(const Tech* tech);
// The tech is in AITechTable; null when it is not.
bool IsAIResearch(const Tech* tech);
const AITechEntry* FindAITech(const char* techName);
// The first species (0 to 5) whose node-tracking tech is this one (any case);
// -1 when none or no tech.
int32_t SpeciesForNodeTrackingTech(const Tech* tech);
// a + b kept within +-2,000,000,000; an overflowing sum saturates by b's sign.
int32_t SaturatingAdd(int32_t a, int32_t b);
// Plague outbreak odds from a plague's base containment: research contains
// three times as much, at most 0.9; the rest, scaled by aggression.
float PlagueOutbreakOdds(float baseContainment, float aggression, float* researchContainment = nullptr);
