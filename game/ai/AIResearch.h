#pragma once
// The AI's research choice. Each Process Turn the context picks the tech to
// research next: it resumes a half-researched tech when nothing runs, else
// walks a chain of special-purpose pickers, else picks by research category,
// ranking techs by the AI's research themes, the species weights and the
// turns a tech still needs (lower scores first).
//
// Lockstep: candidates in tree order, stable sorts, draws only from the
// client's random source (the pool pick and the theme tosses).
#include <cstdint>
#include <string>
#include <vector>

class AIPlayerContext;
class StrategyPlayer;
class Tech;
class TechTree;

// Categories of AITechInCategory.
constexpr int32_t kAIResearchMilitary = 0;
constexpr int32_t kAIResearchDrive = 1;
constexpr int32_t kAIResearchOther = 2;

// Appends one theme per theme area, tossing for each area's themes in the
// order of their weight for the species (needs a client on the script stack).
void AIChooseResearchThemes(int32_t species, std::vector<int32_t>& themes);
// T x W x N: the theme factors, the species weight (the largest float when
// not positive or when the tech has no row) and the turns still needed (1
// for -1; read for the pushed client's player). Lower is better.
double AITechScore(const StrategyPlayer& player, const std::vector<int32_t>& themes, const Tech& tech);
// The species integer of the tech divided by 10; -1 without a row.
float AITechSpeciesWeight(int32_t species, const char* techName);
double AITechThemesFactor(const std::vector<int32_t>& themes, const char* techName);
bool AITechInCategory(const char* techName, int32_t category);
// The researchable techs in tree order, less the superseded ones.
void AIResearchCandidates(const TechTree& tree, std::vector<Tech*>& out);
bool AITechSuperseded(const TechTree& tree, const char* techName);
// The species' own drive tech; empty for a species without one.
const char* AISpeciesDriveTech(int32_t species);
