/*
 * Starts a branch with odds of 1 for each species and builds a tech family's icon name.
 */
#include "game/defs/Tech.h"

TechBranch::TechBranch()
{
    for (float& odds : m_Odds)
        odds = 1.0f;
}

float TechBranch::GetOdds(int species) const
{
    if (species < 0 || species >= kTechSpeciesCount)
        return 0.0f;
    return m_Odds[species];
}

std::string Tech::GetFamilyIconName() const
{
    return "TECHICON_" + m_Family + "_ROOT";
}
