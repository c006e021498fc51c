#pragma once
// The AI's research tables: the research themes with their species weights,
// the tech groups a theme favours, the per-species tech weights, the techs
// that supersede others, the category orders, the AI-core techs and the
// plague cures. Tech names match without regard to case.
#include <cstddef>
#include <cstdint>

// The tables' row counts.
constexpr int32_t kAIResearchThemeCount = 6;
constexpr int32_t kAIThemeGroupPairCount = 8;
constexpr int32_t kAITechGroupCount = 79;
constexpr int32_t kAISupersededTechCount = 24;
constexpr int32_t kAIPlayableSpeciesCount = 5;

struct AIResearchTheme {
    int32_t m_Theme;
    int32_t m_Area;
    float m_Factor;
    // Percent, by species index 0 to 5; -1 for species 4.
    int32_t m_SpeciesWeights[6];
};
extern const AIResearchTheme kAIResearchThemeTable[kAIResearchThemeCount];

struct AIThemeGroupPair {
    int32_t m_Theme;
    int32_t m_Group;
};
extern const AIThemeGroupPair kAIThemeGroupPairs[kAIThemeGroupPairCount];

struct AITechGroupEntry {
    int32_t m_Group;
    const char* m_Tech;
};
extern const AITechGroupEntry kAITechGroupTable[kAITechGroupCount];

// Weights of a tech for Human, Rezid, Rededo, Roru and Varu, in tenths.
struct AITechSpeciesWeightRow {
    const char* m_Tech;
    int32_t m_Weights[kAIPlayableSpeciesCount];
};
// The 172 listed rows, then rows for our techs the list leaves out.
constexpr size_t kAITechSpeciesWeightListedRows = 172;
extern const AITechSpeciesWeightRow kAITechSpeciesWeights[];
extern const size_t kAITechSpeciesWeightRowCount;

// Mode 0: the older tech is superseded once the newer one is researchable,
// being researched or researched; mode 1: once it is researched.
struct AISupersededTech {
    const char* m_Newer;
    const char* m_Older;
    int32_t m_Mode;
};
extern const AISupersededTech kAISupersededTechs[kAISupersededTechCount];

// The first category by completed techs mod 7: normal, and while invading.
extern const int32_t kAIResearchCategoryOrder[2][7];
extern const char* const kAICoreTechs[16];

// The cure list of each plague type that has one (types 0 to 4).
struct AIPlagueCureList {
    const char* const* m_Techs;
    size_t m_Count;
};
extern const AIPlagueCureList kAIPlagueCures[5];
